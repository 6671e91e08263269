// The shortcuts and navigation buttons on a window's tabs (Ctrl+T, Ctrl+W, Ctrl+Tab,
// Ctrl+1 .. Ctrl+9, Ctrl+comma, Alt+Left / Alt+Right, the mouse's back and forward buttons
// and a middle press on a tab), and the summary copy that only says "copied" when the
// clipboard took it.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "studio/commands.h"
#include "studio/hit.h"
#include "studio/keys.h"
#include "studio/lang.h"
#include "studio/log.h"
#include "studio/services/services_test_support.h"
#include "studio/start_options.h"
#include "studio/tabs.h"
#include "studio/trail.h"
#include "studio/win_state.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

// Feeds shortcuts, mouse presses and clicks straight to the studio's handlers and reads the
// outcome from the shared state g, g_drag and the log file, with no real window. SetUp resets that
// state, then opens the log, registers window 6 and fills a three-entry list. A test then lays out
// its tabs with tabs_of, or grows a history with open_page, before it sends input. key takes a key
// code and modifiers, while key_event takes a whole SDL event and so covers the mouse too.
class StudioKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    win_state_reset();
    log_open(dir_.path() + "/logs", false);
    window_added(6);
    trail_set_sink(log_trail_line);
    // Tab pages are positions in g.all, not these numbers: page 2 is the entry numbered 7, and
    // by_index[7] is 2.
    for (int number : {1, 4, 7}) {
      Entry e;
      e.index = number;
      e.name = u"Kiv";
      g.all.push_back(e);
      g.by_index[number] = int(g.all.size()) - 1;
    }
  }
  void TearDown() override {
    trail_set_sink(nullptr);
    win_state_reset();
  }
  // The per-tab vectors must stay as long as page_tabs. Each tab starts unselected, with its own
  // page as its whole history; cur is -1 when no tab is current.
  void tabs_of(const std::vector<int>& pages, int cur) {
    g.page_tabs = pages;
    g.tab_hist.clear();
    for (int p : pages) g.tab_hist.push_back({p});
    g.tab_pos.assign(pages.size(), 0);
    g.tab_sel.assign(pages.size(), 0);
    g.cur_tab = cur;
  }
  std::string log() {
    // Flushed first, so that lines still buffered are in the file when it is read.
    log_flush();
    return studio_test::read_all(log_file_path().string());
  }
  static SDL_Event key_down(SDL_Keycode k, SDL_Keymod mods) {
    SDL_Event e{};
    e.type = SDL_EVENT_KEY_DOWN;
    e.key.key = k;
    e.key.mod = mods;
    e.key.down = true;
    return e;
  }
  static SDL_Event button(Uint8 which, float x = 0, float y = 0) {
    SDL_Event e{};
    e.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
    e.button.button = which;
    e.button.down = true;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  vask_test::TempFolder dir_{"studio_keys"};
};

TEST_F(StudioKeys, CtrlTabAndTheNumbersSwitchTabs) {
  struct Case {
    SDL_Keycode k;
    SDL_Keymod mods;
    int tabs, cur, cur_after;
  };
  // Stepping wraps at both ends. With no current tab (-1), forward lands on 0 and backward on the
  // last tab, 2; plain wrapping, (-1 - 1 + 3) % 3, would give 1. Ctrl+9 means the last tab,
  // however many there are, while Ctrl+8 means index 7.
  const Case cases[] = {
      {SDLK_TAB, SDL_KMOD_LCTRL, 3, 2, 0},  {SDLK_TAB, SDL_KMOD_LCTRL | SDL_KMOD_LSHIFT, 3, 0, 2},
      {SDLK_TAB, SDL_KMOD_RCTRL, 3, -1, 0}, {SDLK_TAB, SDL_KMOD_LCTRL | SDL_KMOD_RSHIFT, 3, -1, 2},
      {SDLK_1, SDL_KMOD_LCTRL, 3, 2, 0},    {SDLK_3, SDL_KMOD_LCTRL, 3, 0, 2},
      {SDLK_5, SDL_KMOD_LCTRL, 3, 1, 1},  // no fifth tab: used, nothing changes
      {SDLK_8, SDL_KMOD_LCTRL, 9, 0, 7},    {SDLK_9, SDL_KMOD_LCTRL, 3, 0, 2},
      {SDLK_9, SDL_KMOD_LCTRL, 9, 0, 8},
  };
  for (const Case& c : cases) {
    std::vector<int> pages;
    for (int t = 0; t < c.tabs; ++t) pages.push_back(t % 2 ? kSettings : kHome);
    tabs_of(pages, c.cur);
    const SDL_Event e = key_down(c.k, c.mods);
    EXPECT_TRUE(key_event(e)) << SDL_GetKeyName(c.k);
    EXPECT_EQ(g.cur_tab, c.cur_after) << SDL_GetKeyName(c.k) << " from " << c.cur;
  }
  tabs_of({}, -1);
  EXPECT_FALSE(key(SDLK_TAB, SDL_KMOD_LCTRL));  // no tabs: nothing to switch to
  // Unlike Ctrl+Tab, a number key counts as used even with no tabs.
  EXPECT_TRUE(key(SDLK_9, SDL_KMOD_LCTRL));
  EXPECT_NE(log().find("[do] key     Ctrl+Shift+Tab"), std::string::npos);
}

TEST_F(StudioKeys, CtrlTOpensHomeInANewTabAndCtrlWClosesTheSelectedTabs) {
  tabs_of({0, 1, 2, kSettings}, 1);
  EXPECT_TRUE(key(SDLK_T, SDL_KMOD_LCTRL));
  EXPECT_EQ(g.page_tabs, (std::vector<int>{0, 1, 2, kSettings, kHome}));
  EXPECT_EQ(g.cur_tab, 4);
  EXPECT_FALSE(key(SDLK_T, SDL_KMOD_LCTRL | SDL_KMOD_LSHIFT));
  g.cur_tab = 1;
  // Tabs 2 and 4 are selected and tab 1 is current; Ctrl+W closes all three, leaving the tabs at 0
  // and 3.
  g.tab_sel = {0, 0, 1, 0, 1};
  EXPECT_TRUE(key(SDLK_W, SDL_KMOD_LCTRL));
  EXPECT_EQ(g.page_tabs, (std::vector<int>{0, kSettings}));
  // The last tab of the only window gives way to Home.
  tabs_of({2}, 0);
  EXPECT_TRUE(key(SDLK_W, SDL_KMOD_RCTRL));
  EXPECT_EQ(g.page_tabs, std::vector<int>{kHome});
  EXPECT_EQ(g.cur_tab, 0);
}

TEST_F(StudioKeys, CtrlWOnTheLastTabOfOneOfSeveralWindowsClosesThatWindow) {
  ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_EVENTS));
  // Events queued earlier are dropped, so a close request found below comes from this key press.
  SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
  // Joins window 6 from SetUp, so the last tab can close without Home taking its place.
  window_added(11);
  tabs_of({kSettings}, 0);
  EXPECT_TRUE(key(SDLK_W, SDL_KMOD_LCTRL));
  EXPECT_TRUE(g.page_tabs.empty());
  EXPECT_EQ(g.cur_tab, -1);
  // The window is asked to close through the SDL event queue, so the queue is drained in search of
  // a request that names window 11.
  bool asked = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) asked |= e.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED && e.window.windowID == 11;
  EXPECT_TRUE(asked);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(StudioKeys, EscapeEndsAPressedTabDrag) {
  tabs_of({0, 1}, 0);
  g_drag.pressed = true;
  g_drag.src = g.window;
  g_drag.press_tab = 1;
  EXPECT_TRUE(key(SDLK_ESCAPE, SDL_KMOD_NONE));
  EXPECT_FALSE(g_drag.pressed);
  EXPECT_EQ(g_drag.press_tab, -1);
  EXPECT_FALSE(key(SDLK_ESCAPE, SDL_KMOD_NONE));  // nothing left to end
}

TEST_F(StudioKeys, CtrlCommaFindsTheSettingsTabOrOpensOne) {
  // Settings already sits at index 1, so the current tab moves from 2 to 1 and no tab is added.
  tabs_of({0, kSettings, 1}, 2);
  EXPECT_TRUE(key(SDLK_COMMA, SDL_KMOD_LCTRL));
  EXPECT_EQ(g.cur_tab, 1);
  tabs_of({0, 1}, 0);
  EXPECT_TRUE(key(SDLK_COMMA, SDL_KMOD_LCTRL));
  EXPECT_EQ(g.page_tabs, (std::vector<int>{0, 1, kSettings}));
  EXPECT_EQ(g.cur_tab, 2);
}

// The key hints Home shows beside its Settings and Report buttons, in the program's own
// words: pressing what a hint names does what its button does.
TEST_F(StudioKeys, TheKeysHomeNamesBesideItsButtonsDoWhatTheButtonsDo) {
  StartFolders folders;
  folders.exe_dir = std::filesystem::path(VASK_STUDIO_PATH).parent_path();
  // Must come before press, which reads the hints from the loaded texts.
  lang_load(program_files(folders, {}).lang_dir, "en");
  // Turns a hint into a key press: "Ctrl+Shift+R" would lose "Ctrl+", then "Shift+", and leave "R"
  // for SDL to look up. The prefixes are tried once each in that order, so "Shift+Ctrl+R" would
  // leave "Ctrl+R", which is no key name.
  const auto press = [](const char* hint_key) {
    std::string hint = narrow(tx(hint_key));
    int mods = SDL_KMOD_NONE;
    for (const auto& [word, mod] :
         {std::pair<std::string, int>{"Ctrl+", SDL_KMOD_LCTRL}, {"Shift+", SDL_KMOD_LSHIFT}}) {
      if (hint.rfind(word, 0) == 0) hint.erase(0, word.size()), mods |= mod;
    }
    const SDL_Keycode k = SDL_GetKeyFromName(hint.c_str());
    EXPECT_NE(k, SDLK_UNKNOWN) << hint_key << ": " << narrow(tx(hint_key));
    return key(k, SDL_Keymod(mods));
  };
  tabs_of({kHome}, 0);
  EXPECT_TRUE(press("studio.settings.keys"));
  EXPECT_EQ(cur_page(), kSettings);
  EXPECT_FALSE(g.report_open);
  EXPECT_TRUE(press("studio.report.keys"));
  EXPECT_TRUE(g.report_open);
}

TEST_F(StudioKeys, AltArrowsAndTheMouseButtonsStepTheHistory) {
  // The three pages opened this way share one tab, whose history becomes 0, 1, 2 with the last one
  // shown.
  open_page(0, false);
  open_page(1, false);
  open_page(2, false);
  EXPECT_TRUE(key_event(key_down(SDLK_LEFT, SDL_KMOD_LALT)));
  EXPECT_EQ(cur_page(), 1);
  EXPECT_TRUE(key_event(button(SDL_BUTTON_X1)));
  EXPECT_EQ(cur_page(), 0);
  EXPECT_TRUE(key_event(button(SDL_BUTTON_X1)));  // at the start: used, nothing moves
  EXPECT_EQ(cur_page(), 0);
  EXPECT_TRUE(key_event(button(SDL_BUTTON_X2)));
  EXPECT_EQ(cur_page(), 1);
  EXPECT_TRUE(key_event(key_down(SDLK_RIGHT, SDL_KMOD_RALT)));
  EXPECT_EQ(cur_page(), 2);
  // Stepping back and forth only moves the position; the history itself keeps its pages.
  EXPECT_EQ(g.tab_hist[0], (std::vector<int>{0, 1, 2}));
  // The arrows alone are list keys, which a page without a disc does not use.
  EXPECT_FALSE(key_event(key_down(SDLK_LEFT, SDL_KMOD_NONE)));
  EXPECT_FALSE(key_event(button(SDL_BUTTON_LEFT)));
}

TEST_F(StudioKeys, AMiddlePressClosesTheTabUnderIt) {
  tabs_of({0, 1, 2}, 0);
  g.scale = 2;
  // Nothing is painted here, so the click areas are recorded by hand. They are in DIPs, and the
  // offset from HIT_PTAB is the tab's index.
  hit(g.hits, Rect{100, 0, 80, 36}, HIT_PTAB + 1);
  hit(g.hits, Rect{180, 0, 80, 36}, HIT_PTAB + 2);
  hit(g.hits, Rect{0, 40, 300, 300}, HIT_ROW);
  EXPECT_FALSE(key_event(button(SDL_BUTTON_MIDDLE, 40, 200)));  // over a list row
  EXPECT_EQ(g.page_tabs.size(), 3u);
  // Events carry pixels: at scale 2, (380, 20) becomes (190, 10), inside the area of tab 2. Taken
  // unscaled, the point would miss all three areas.
  EXPECT_TRUE(key_event(button(SDL_BUTTON_MIDDLE, 2 * 190, 2 * 10)));
  EXPECT_EQ(g.page_tabs, (std::vector<int>{0, 1}));
  EXPECT_NE(log().find("[do] click   close page tab 2"), std::string::npos);
}

TEST_F(StudioKeys, WhileTheReportIsOpenOnlyEscapeDoesSomething) {
  tabs_of({0, 1}, 0);
  g.report_open = true;
  // The open report uses up keys without acting on them: Ctrl+T returns true, yet the tab count
  // stays at 2.
  EXPECT_TRUE(key(SDLK_T, SDL_KMOD_LCTRL));
  EXPECT_TRUE(key(SDLK_A, SDL_KMOD_NONE));
  EXPECT_TRUE(key(SDLK_LSHIFT, SDL_KMOD_LSHIFT));
  EXPECT_EQ(g.page_tabs.size(), 2u);
  EXPECT_TRUE(key(SDLK_ESCAPE, SDL_KMOD_NONE));
  EXPECT_FALSE(g.report_open);
  // The same keys go unused once the report is closed, so it was the report that took them.
  EXPECT_FALSE(key(SDLK_A, SDL_KMOD_NONE));
  EXPECT_FALSE(key(SDLK_LSHIFT, SDL_KMOD_LSHIFT));
}

TEST_F(StudioKeys, CopySaysCopiedOnlyWhenTheClipboardTookTheSummary) {
  g.selected = 0;
  g.all[0].s.base_stats[0] = 45;
  // Without video SDL has no clipboard: the refusal is a Warn line and no message.
  ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
  click(HIT_COPY);
  EXPECT_TRUE(g.toast.empty());
  EXPECT_NE(log().find("[app] copy: the clipboard refused the summary"), std::string::npos);

  // SDL picks its video driver at initialisation, so the hint has to be set before that.
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
  if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) GTEST_SKIP() << "no offscreen video";
  click(HIT_COPY);
  // Either outcome is accepted from this driver; the message only has to agree with what the
  // clipboard really holds.
  const bool took = SDL_HasClipboardText();
  if (took) EXPECT_FALSE(g.toast.empty());
  else EXPECT_TRUE(g.toast.empty());
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // Nothing selected: nothing to copy.
  g.toast.clear();
  g.selected = -1;
  click(HIT_COPY);
  EXPECT_TRUE(g.toast.empty());
}

}  // namespace
