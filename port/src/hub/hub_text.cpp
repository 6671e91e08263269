// Name fitting and the save line. A name is cut between letters as a player sees them
// (grapheme clusters), so a mark never loses its letter and a flag is never halved.
#include "hub_text.h"

#include <string.h>

#include <vector>

#include "pc_grapheme.h"
#include "pc_paths.h"
#include "pc_rtl.h"
#include "pc_text.h"
#include "rml_tree.h"

namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";
constexpr const char* kReference = "Mmmmmmmmmmm";  // 11 letters: the room a name gets

bool turns_here(int shaped) { return (shaped < 0 ? pc_ui_text_shaped() : shaped) == 0; }

std::string displayed(const std::string& name, bool turn) {
  if (!turn) return name;
  std::vector<char> out(name.size() * 2 + 16);
  pc_rtl_display_utf8(name.c_str(), out.data(), out.size(), PC_RTL_MARKS_AFTER_BASE);
  return out.data();
}

// Byte offsets where letters (grapheme clusters) start, and the end. A cluster's start
// does not depend on what follows it, so each is the last one of the text before it.
std::vector<size_t> letter_starts(const std::string& s) {
  std::vector<size_t> at{s.size()};
  for (size_t end = s.size(); end > 0;) {
    const size_t start = pc_grapheme_utf8_last(s.data(), end);
    if (start >= end) break;  // no cluster ends here: the walk would not move
    at.push_back(end = start);
  }
  if (at.back() != 0) at.push_back(0);
  return {at.rbegin(), at.rend()};
}

// `shown` keeping `keep` letters: the first ones, or for a right-to-left name (shown turned)
// the last ones, with the ellipsis on the side that was cut.
std::string shortened(const std::string& shown, const std::vector<size_t>& at, size_t keep, bool rtl) {
  const size_t letters = at.size() - 1;
  if (rtl) {
    std::string rest = shown.substr(at[letters - keep]);
    const size_t lead = rest.find_first_not_of(' ');
    return kEllipsis + (lead == std::string::npos ? std::string() : rest.substr(lead));
  }
  std::string head = shown.substr(0, at[keep]);
  const size_t tail = head.find_last_not_of(' ');
  head.erase(tail == std::string::npos ? 0 : tail + 1);
  return head + kEllipsis;
}

}  // namespace

std::string hub_fit_name(vask::ui::UiElement* element, const std::string& name, int shaped) {
  if (name.empty()) return name;
  const bool turn = turns_here(shaped);
  const std::string shown = displayed(name, turn);
  if (element == nullptr) return shown;
  const float room = element->text_width(kReference);
  if (element->text_width(shown) <= room) return shown;
  // A name left in its own order is cut at its end whichever way it reads.
  const bool rtl = turn && pc_rtl_base_rtl_utf8(name.c_str()) != 0;
  const std::vector<size_t> at = letter_starts(shown);
  for (size_t keep = at.size() - 1; keep-- > 0;) {
    const std::string s = shortened(shown, at, keep, rtl);
    if (keep == 0 || element->text_width(s) <= room) return s;
  }
  return shown;
}

std::string hub_fit_name_px(vask::ui::UiElement* element, const std::string& name, float room,
                            const std::function<std::string(const std::string&)>& wrap, int shaped) {
  const bool turn = turns_here(shaped);
  const std::string shown = displayed(name, turn);
  if (element == nullptr || room <= 0 || element->text_width(wrap(shown)) <= room) {
    return vask::ui::rml_escape(wrap(shown));
  }
  const bool rtl = turn && pc_rtl_base_rtl_utf8(name.c_str()) != 0;
  const std::vector<size_t> at = letter_starts(shown);
  std::string s;
  for (size_t keep = at.size() - 1; keep-- > 0;) {
    s = shortened(shown, at, keep, rtl);
    if (element->text_width(wrap(s)) <= room) break;
  }
  return vask::ui::rml_escape(wrap(s));
}

std::string hub_save_line_rml(const PcSaveInfo& info, const std::string& trainer, const std::string& time,
                              const std::string& date, bool, const char* badge_id) {
  // The values go in as markers, the whole text is escaped, then each marker becomes its
  // escaped value: so a translation's own "&" is escaped as well as a trainer's "<".
  const bool badge = info.region >= 1 && info.region <= 3;
  std::string line = badge ? tx("saves.row.region", {{"region", "\x01r\x01"},
                                                     {"trainer", "\x01t\x01"},
                                                     {"time", "\x01m\x01"},
                                                     {"date",
                                                      "\x01"
                                                      "d\x01"}})
                           : tx("saves.row", {{"trainer", "\x01t\x01"},
                                              {"time", "\x01m\x01"},
                                              {"date",
                                               "\x01"
                                               "d\x01"}});
  line = vask::ui::rml_escape(line);
  const std::string region =
      badge ? std::string("<span id=\"") + vask::ui::rml_escape(badge_id != nullptr ? badge_id : "") +
                  "\" class=\"region r" + std::to_string(info.region) + "\">" +
                  vask::ui::rml_escape(tx(("saves.region." + std::to_string(info.region)).c_str())) + "</span>"
            : std::string();
  const std::pair<const char*, std::string> values[] = {{"\x01r\x01", region},
                                                        {"\x01t\x01", vask::ui::rml_escape(trainer)},
                                                        {"\x01m\x01", vask::ui::rml_escape(time)},
                                                        {"\x01"
                                                         "d\x01",
                                                         vask::ui::rml_escape(date)}};
  for (const auto& [marker, value] : values) {
    for (size_t at = line.find(marker); at != std::string::npos; at = line.find(marker, at + value.size())) {
      line.replace(at, strlen(marker), value);
    }
  }
  return line;
}

std::string pc_paths_str(int place, const char* name) {
  char out[1400];
  return pc_paths_get(static_cast<PcPlace>(place), name, out, sizeof out);
}
