// studio-session.ini's lines.
#include "studio/session.h"

#include <algorithm>
#include <cstdio>

#include "doredo/io.hpp"
#include "studio/log.h"

namespace studio {

namespace {

// A number in its printf form; named apart from the other sources' formatters, which a batch
// of sources would otherwise offer side by side, the closer match winning.
std::string number_text(const char* f, double v) {
  char buf[64];
  snprintf(buf, sizeof buf, f, v);
  return buf;
}

// A tab outside 0 to 5 is saved as "overview", the same word as tab 0, so the line holds a known
// name whatever g.tab is.
const char* sub_page_name(int tab) {
  static const char* const kNames[6] = {"overview", "moves", "looks", "sound", "animations", "status"};
  return tab >= 0 && tab < 6 ? kNames[tab] : "overview";
}

}  // namespace

std::filesystem::path session_ini() { return g.settings_dir / "studio-session.ini"; }

// The special pages and the editors go out as their own numbers. Another page is a position in
// g.all and goes out as that entry's index, so the saved number does not depend on the list's
// order; a position past the list's end becomes kHome.
int page_number(int page) {
  if (page == kHome || page == kSettings || page_editor(page)) return page;
  if (page >= 0 && size_t(page) < g.all.size()) return g.all[size_t(page)].index;
  return kHome;
}

std::string session_text() {
  std::string out =
      "# Velmaris Studio's last session: where you were when the window closed (rewritten on every close;\n"
      "# delete this file to start fresh). Vexlorn by National Kiv number; -1 Home, -2 Settings,\n"
      "# -11 .. -17 the Move, Item, Trainer, People, Type, Ability and Battle editors\n";
  out += "window = " + std::to_string(g.normal[0]) + "," + std::to_string(g.normal[1]) + "," +
         std::to_string(g.normal[2]) + "," + std::to_string(g.normal[3]) + "\n";
  out += std::string("maximized = ") + (g.restore_maximized ? "yes" : "no") + "\n";
  out += "# each tab: its page | its Back / Forward history | where it is in that history\n";
  for (size_t t = 0; t < g.page_tabs.size(); ++t) {
    // A tab without a stored position counts as being at 0, and one without a history writes an
    // empty middle field.
    const int at = t < g.tab_pos.size() ? g.tab_pos[t] : 0;
    std::string hist;
    int pos = at;
    if (t < g.tab_hist.size()) {
      const std::vector<int>& h = g.tab_hist[t];
      const long n = long(h.size());
      // At most kSavedHistory pages are kept: the last ones, or those from the current page on if
      // it lies further back, so the current page stays in the slice. With kSavedHistory + 5
      // pages, being at 2 saves from 2 on; being at the last page saves from 5 on.
      const long from = std::max(0L, std::min(long(at), n - long(kSavedHistory)));
      const long to = std::min(n, from + long(kSavedHistory));
      for (long i = from; i < to; ++i) hist += (i > from ? "," : "") + std::to_string(page_number(h[size_t(i)]));
      // The place is counted from the slice's start, since the pages before it are not written.
      pos = int(long(at) - from);
    }
    out += "tab" + std::to_string(t) + " = " + std::to_string(page_number(g.page_tabs[t])) + "|" + hist + "|" +
           std::to_string(pos) + "\n";
  }
  out += "current_tab = " + std::to_string(g.cur_tab) + "\n";
  out += std::string("page = ") + sub_page_name(g.tab) + "\n";
  out += "form = " + std::to_string(g.form) + "\n";
  out += "page_scroll = " + number_text("%.0f", double(g.pscroll)) + "\n";
  out += "learn_group = " + std::to_string(g.learn_group) + "\n";
  out += "learn_move = " + std::to_string(g.learn_move) + "\n";
  out += "turn = " + std::to_string(g.turn) + "\n";
  out += "parts = " + std::to_string(g.parts) + "\n";
  out += "anim_sel = " + std::to_string(g.anim_sel) + "\n";
  out += "animations_stage = " + std::to_string(g.an_stage) + "\n";
  out += std::string("stage = ") + (g.arena ? "arena" : g.plain ? "plain" : "studio") + "\n";
  out += std::string("overview_stage = ") + (g.ov_stage == 2 ? "arena" : g.ov_stage == 1 ? "plain" : "studio") + "\n";
  out += std::string("shiny = ") + (g.shiny ? "yes" : "no") + "\n";
  out += "settings_pane = " + std::to_string(g.settings_pane) + "\n";
  std::string styles;
  // Style 0 is what style_now falls back to, so it is left out; the others become pairs such as
  // 124:1.
  for (const auto& [species, style] : g.style_of) {
    if (style > 0) styles += (styles.empty() ? "" : ",") + std::to_string(species) + ":" + std::to_string(style);
  }
  if (!styles.empty()) out += "styles = " + styles + "\n";
  out += "# each editor's last place (its rail icon goes back there): page, scroll\n";
  for (int e = 0; e < kEditorCount; ++e) {
    const WinState::Place& p = g.places[e];
    // INT_MIN marks an editor without a place to go back to; it gets no line.
    if (p.page == INT_MIN) continue;
    out += std::string("place_") + kEditors[e] + " = " + std::to_string(page_number(p.page)) + "," +
           number_text("%.0f", double(p.scroll)) + "\n";
  }
  return out;
}

void save_session(const std::filesystem::path& to) {
  // An empty path means the regular session file, which a screenshot run or a run with a given
  // selection leaves as it is. A named path, as the report passes, is written even then.
  if (to.empty() && (!g.screenshot.empty() || g.select_given)) return;
  if (!g.disc || g.all.empty() || g.window == 0) return;
  const std::string text = session_text();
  const std::filesystem::path file = to.empty() ? session_ini() : to;
  // A file that can't be written leaves the old one, and no trace.
  if (!doredo::io::write_file_atomic(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())))
    return;
  if (to.empty()) logf(Level::Info, "session", "saved: %zu tabs, the shown one %d", g.page_tabs.size(), g.cur_tab);
}

// The default stands in both for a missing key and for a value that read_decimal can't read.
int session_num(const IniMap& session, const char* key, int def) {
  const auto it = session.find(key);
  if (it == session.end()) return def;
  return read_decimal(it->second).value_or(def);
}

}  // namespace studio
