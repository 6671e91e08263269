// studio-session.ini from arbitrary bytes, read into a window over a made-up species list,
// written back and read again. Whatever the bytes, the tab lists run parallel with every
// position inside its history on the tab's page, a window holds at most its limit of tabs,
// every editor's place is its own page, and the tabs a written session brings back are the
// tabs that were written.
#include <stdint.h>
#include <stdlib.h>

#include <climits>
#include <string_view>
#include <vector>

#include "studio/ini.h"
#include "studio/session.h"
#include "studio/session_restore.h"
#include "studio/tabs.h"
#include "studio/win_state.h"

namespace {

void fresh_window() {
  studio::win_state_reset();
  for (int number : {0, 1, 4, 7, 25, 30, 251, 386}) {
    studio::Entry e;
    e.index = number;
    studio::g.all.push_back(e);
    studio::g.by_index[number] = int(studio::g.all.size()) - 1;
  }
  studio::window_added(1);
}

void check_tab_model() {
  using studio::g;
  const size_t n = g.page_tabs.size();
  if (n > studio::kMaxTabs || g.tab_hist.size() != n || g.tab_pos.size() != n || g.tab_sel.size() != n) abort();
  if ((g.cur_tab < 0) != (n == 0) || (n > 0 && size_t(g.cur_tab) >= n)) abort();
  for (size_t t = 0; t < n; ++t) {
    if (g.tab_pos[t] < 0 || size_t(g.tab_pos[t]) >= g.tab_hist[t].size()) abort();
    if (g.tab_hist[t][size_t(g.tab_pos[t])] != g.page_tabs[t] || !studio::is_page(g.page_tabs[t])) abort();
    for (int p : g.tab_hist[t])
      if (!studio::is_page(p)) abort();
  }
  if (!g.session.empty()) abort();
  // An editor's place is its own page (a species for the species editor), or none.
  for (int e = 0; e < studio::kEditorCount; ++e) {
    const studio::WinState::Place& p = g.places[e];
    if (p.page == INT_MIN) continue;
    const bool own = e == 0 ? p.page >= 0 && size_t(p.page) < g.all.size() : p.page == studio::editor_page(e);
    if (!own || !(p.scroll >= 0)) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using studio::g;
  fresh_window();
  g.session = studio::parse_ini(std::string_view(reinterpret_cast<const char*>(data), size));
  const bool got = studio::restore_session();
  check_tab_model();
  if (got != !g.page_tabs.empty()) abort();
  if (g.learn_group < 0 || g.learn_group > 2 || g.parts < 0 || g.parts > 2 || g.an_stage < 0 || g.an_stage > 2) abort();
  if ((g.turn != 1 && g.turn != 2) || g.settings_pane < 0 || g.pscroll < 0 || (g.arena && !g.plain)) abort();
  if (!got) return 0;
  const std::vector<int> tabs = g.page_tabs;
  const std::vector<std::vector<int>> hist = g.tab_hist;
  const std::vector<int> pos = g.tab_pos;
  const int cur = g.cur_tab;
  const std::string text = studio::session_text();
  fresh_window();
  g.session = studio::parse_ini(text);
  if (!studio::restore_session()) abort();
  check_tab_model();
  if (g.page_tabs != tabs || g.cur_tab != cur) abort();
  // A history longer than the file keeps is written as the part around its position.
  for (size_t t = 0; t < tabs.size(); ++t) {
    if (hist[t].size() <= studio::kSavedHistory && (g.tab_hist[t] != hist[t] || g.tab_pos[t] != pos[t])) abort();
  }
  return 0;
}
