// studio-session.ini read back into the first window.
#include "studio/session_restore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "studio/log.h"
#include "studio/session.h"
#include "studio/tabs.h"
#include "studio/win_state.h"

namespace studio {

namespace {

// A tab as read_tab hands it on: hist holds at least one page and hist[pos] is page itself, so
// restore_session can copy the three fields into g without checking them again.
struct RestoredTab {
  int page = 0;
  std::vector<int> hist;
  int pos = 0;
};

const std::string* find(const IniMap& keys, const std::string& key) {
  const auto it = keys.find(key);
  return it == keys.end() ? nullptr : &it->second;
}

// One tab's "page|history|position"; none for a tab to drop: its page is no page here, or
// one of its numbers does not fit an int.
std::optional<RestoredTab> read_tab(std::string_view v) {
  const size_t bar1 = v.find('|');
  const std::optional<int> first = read_decimal(v.substr(0, bar1));
  if (!first) return std::nullopt;
  RestoredTab tab;
  tab.page = page_from_number(*first);
  if (tab.page == kNoPage) return std::nullopt;
  // Without a first bar there is no second to look for: npos + 1 would wrap to 0 and start the
  // search at the front again.
  const size_t bar2 = bar1 == std::string_view::npos ? bar1 : v.find('|', bar1 + 1);
  bool kept = false;
  if (bar2 != std::string_view::npos) {
    std::string_view rest = v.substr(bar1 + 1, bar2 - bar1 - 1);
    // The pieces are bounded by the value's length: each one ends at a comma or the end.
    for (;;) {
      const size_t comma = rest.find(',');
      const std::optional<int> n = read_decimal(rest.substr(0, comma));
      if (!n) return std::nullopt;
      const int p = page_from_number(*n);
      // An entry that is no page is left out, which moves the later ones down. Three entries with
      // the second left out keep places 0 and 1, so a saved position of 2 fails the test below and
      // the history is given up.
      if (p != kNoPage) tab.hist.push_back(p);
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    const std::optional<int> at = read_decimal(v.substr(bar2 + 1));
    if (!at) return std::nullopt;
    // The range is tested before the entry is read, and the entry must be the page the tab shows;
    // otherwise the tab gets a history of that one page.
    kept = !tab.hist.empty() && *at >= 0 && size_t(*at) < tab.hist.size() && tab.hist[size_t(*at)] == tab.page;
    if (kept) tab.pos = *at;
  }
  if (!kept) {
    tab.hist = {tab.page};
    tab.pos = 0;
  }
  return tab;
}

// Fills g.style_of from pairs such as "12:3,40:1", which set 12 to 3 and 40 to 1. A malformed
// pair, or one whose second number is below 1, is passed over alone, and the pairs after it still
// count.
void read_styles(std::string_view v) {
  for (;;) {
    const size_t comma = v.find(',');
    const std::string_view piece = v.substr(0, comma);
    size_t end = 0;
    const std::optional<int> a = read_decimal(piece, &end);
    // "%d:%d" as it was written: a number, a colon, a number, each of them whole.
    const bool a_digits = end > 0 && piece.find_first_of("0123456789") < end;
    if (a && a_digits && end < piece.size() && piece[end] == ':') {
      const std::string_view rest = piece.substr(end + 1);
      size_t end_b = 0;
      const std::optional<int> b = read_decimal(rest, &end_b);
      if (b && rest.find_first_of("0123456789") < end_b && *b >= 1) g.style_of[*a] = *b;
    }
    if (comma == std::string_view::npos) break;
    v.remove_prefix(comma + 1);
  }
}

// A place's scroll as "%f" reads it: leading blanks, a number; anything else, a number
// that is not finite and a negative one give 0.
float scroll_of(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // std::from_chars takes a minus sign but no plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)ptr;
  if (ec != std::errc() || !std::isfinite(value)) return 0;
  return std::max(0.0f, value);
}

// Reads each editor's "place_" key as a page number and, after a comma, its scroll. An editor page
// is taken only under its own editor's key; other pages only under the first key, which also sets
// last_mon. kHome and kSettings are not kept as places.
void read_places(const IniMap& keys) {
  for (int e = 0; e < kEditorCount; ++e) {
    const std::string* v = find(keys, std::string("place_") + kEditors[e]);
    if (!v) continue;
    size_t end = 0;
    const std::optional<int> k = read_decimal(*v, &end);
    if (!k || v->find_first_of("0123456789") >= end) continue;
    float s = 0;
    if (end < v->size() && (*v)[end] == ',') s = scroll_of(std::string_view(*v).substr(end + 1));
    if (*k == kHome || *k == kSettings) continue;
    if (page_editor(*k)) {
      if (*k == editor_page(e)) g.places[e] = {*k, s};
      continue;
    }
    if (*k < 0 || e != 0) continue;
    const int p = page_from_number(*k);
    if (p == kNoPage || p < 0) continue;
    g.places[0] = {p, s};
    g.last_mon = p;
  }
}

}  // namespace

// Takes the session out of g at once, so a second call finds nothing unless g.session has been
// filled again. Where no tab can be read it returns false before any other state in g is touched.
bool restore_session() {
  IniMap keys = std::move(g.session);
  g.session.clear();
  if (keys.empty()) return false;
  static_assert(size_t(kSessionTabKeys) <= kMaxTabs, "a window holds every tab a session brings back");
  std::vector<RestoredTab> tabs;
  for (int t = 0; t < kSessionTabKeys; ++t) {
    const std::string* v = find(keys, "tab" + std::to_string(t));
    // The first missing number ends the list, while a tab that read_tab refuses is just skipped:
    // with tab0, tab1 and tab3 saved, tab3 is not read.
    if (!v) break;
    std::optional<RestoredTab> tab = read_tab(*v);
    if (!tab) continue;
    tabs.push_back(std::move(*tab));
  }
  if (tabs.empty()) return false;

  if (const std::string* page = find(keys, "page")) {
    static const char* const kNames[6] = {"overview", "moves", "looks", "sound", "animations", "status"};
    for (int k = 0; k < 6; ++k) {
      if (*page == kNames[k]) g.tab = k;
    }
  }
  g.learn_group = std::clamp(session_num(keys, "learn_group", 0), 0, 2);
  g.anim_sel = session_num(keys, "anim_sel", -1);
  g.anim_for = -2;
  g.an_stage = std::clamp(session_num(keys, "animations_stage", 0), 0, 2);
  g.learn_move = session_num(keys, "learn_move", 0);
  g.turn = session_num(keys, "turn", 2) == 1 ? 1 : 2;
  g.parts = std::clamp(session_num(keys, "parts", 0), 0, 2);
  const std::string* stage = find(keys, "stage");
  g.arena = stage && *stage == "arena";
  g.plain = g.arena || (stage && *stage == "plain");
  const std::string* ov = find(keys, "overview_stage");
  g.ov_stage = ov && *ov == "arena" ? 2 : ov && *ov == "plain" ? 1 : 0;
  const std::string* shiny = find(keys, "shiny");
  g.shiny = shiny && *shiny == "yes";
  g.settings_pane = std::max(0, session_num(keys, "settings_pane", 0));
  if (const std::string* styles = find(keys, "styles")) read_styles(*styles);

  const size_t n = tabs.size();
  // page_tabs, tab_hist, tab_pos and tab_sel run in parallel under the same tab number, so all
  // four are rebuilt to n entries before open_page runs.
  g.page_tabs.clear(), g.tab_hist.clear(), g.tab_pos.clear();
  for (RestoredTab& t : tabs) {
    g.page_tabs.push_back(t.page);
    g.tab_hist.push_back(std::move(t.hist));
    g.tab_pos.push_back(t.pos);
  }
  g.tab_sel.assign(n, 0);
  g.navigating = true;
  // n is at least 1 here, so the upper bound never drops below the lower one, which std::clamp
  // needs.
  g.cur_tab = std::clamp(session_num(keys, "current_tab", 0), 0, int(n) - 1);
  open_page(g.page_tabs[size_t(g.cur_tab)], false);
  g.navigating = false;

  // Taken only when g.forms has an entry of that number marked available; otherwise form_at_start
  // keeps its value.
  const int form = session_num(keys, "form", 0);
  if (form > 0 && size_t(form) < g.forms.size() && g.forms[size_t(form)].available) g.form_at_start = form;
  g.pscroll = float(std::max(0, session_num(keys, "page_scroll", 0)));
  read_places(keys);
  logf(Level::Info, "session", "restored: %zu tabs, the shown one %d", n, g.cur_tab);
  return true;
}

}  // namespace studio
