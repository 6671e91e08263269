// Window states: the park-and-activate swaps between windows, the tab history steps, the
// tab labels and the placement line.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "studio/lang.h"
#include "studio/log.h"
#include "studio/services/services_test_support.h"
#include "studio/win_state.h"
#include "studio/window.h"
#include "studio/shell/shell_test_support.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

class StudioWinState : public ::testing::Test {
 protected:
  void SetUp() override {
    win_state_reset();
    log_open(dir_.path() + "/logs", false);
  }
  void TearDown() override { win_state_reset(); }
  std::string log() { return studio_test::read_all(log_file_path().string()); }
  vask_test::TempFolder dir_{"studio_win_state"};
};

TEST_F(StudioWinState, TwoWindowsKeepTheirStatesAcrossSwitches) {
  g.settings_dir = "/shared";  // the process's part stays whatever window is current
  window_added(11);
  g.page_tabs = {-1, 3};
  g.tab_hist = {{-1}, {0, 3}};
  g.tab_pos = {0, 1};
  g.cur_tab = 1;
  g.place_logged = "a place";
  g.places[2].page = -12;
  window_added(22);
  EXPECT_EQ(g.win_no, 2);
  EXPECT_TRUE(g.page_tabs.empty());  // a later window starts fresh
  EXPECT_EQ(g.cur_tab, -1);
  g.page_tabs = {-2};
  g.cur_tab = 0;
  // A, B, A: each comes back as it was, the other intact in its slot.
  ASSERT_TRUE(activate(11));
  EXPECT_EQ(g.window, 11u);
  EXPECT_EQ(g.win_no, 1);
  EXPECT_EQ(g.page_tabs, (std::vector<int>{-1, 3}));
  EXPECT_EQ(g.tab_hist[1], (std::vector<int>{0, 3}));
  EXPECT_EQ(g.place_logged, "a place");
  EXPECT_EQ(g.places[2].page, -12);
  EXPECT_EQ(g.settings_dir, "/shared");
  ASSERT_EQ(g_windows.size(), 2u);
  EXPECT_EQ(g_windows[1].parked.page_tabs, (std::vector<int>{-2}));
  EXPECT_TRUE(g_windows[0].active);
  EXPECT_FALSE(g_windows[1].active);
  EXPECT_TRUE(g_windows[0].parked.page_tabs.empty());  // the spare
  ASSERT_TRUE(activate(22));
  EXPECT_EQ(g.page_tabs, (std::vector<int>{-2}));
  ASSERT_TRUE(activate(11));
  EXPECT_EQ(g.page_tabs, (std::vector<int>{-1, 3}));
  EXPECT_EQ(g_windows[1].parked.page_tabs, (std::vector<int>{-2}));
  // Null, the current window and an unknown one.
  EXPECT_TRUE(activate(0));
  EXPECT_TRUE(activate(11));
  EXPECT_FALSE(activate(33));
  EXPECT_EQ(g.window, 11u);
  // Closing the current window makes the first remaining one current, as it was.
  ASSERT_TRUE(activate(22));
  window_removed();
  EXPECT_EQ(g.window, 11u);
  EXPECT_EQ(g.page_tabs, (std::vector<int>{-1, 3}));
  EXPECT_EQ(g_windows.size(), 1u);
  EXPECT_NE(log().find("[window] w2 closed (1 open)"), std::string::npos) << log();
  // A window is noted open with no tabs of its own; the tabs are counted once a second.
  log_exit(1, 0);
  EXPECT_NE(log().find("at most 2 window(s) and 0 tab(s) open"), std::string::npos) << log();
  // The last window's close writes no such line: the program's end has its own.
  window_removed();
  EXPECT_TRUE(g_windows.empty());
  EXPECT_EQ(log().find("closed (0 open)"), std::string::npos) << log();
}

// A state made fresh, and the one a reset leaves, hold the values the pages test for before
// anything has written them: no page, no tab, no pointer, the box as the target, and the
// palette dark with its colours unset until a window applies the theme.
TEST_F(StudioWinState, AFreshStateHoldsItsStartingValues) {
  const auto fresh = std::make_unique<App>();
  for (const App* a : std::initializer_list<const App*>{fresh.get(), &g}) {
    EXPECT_TRUE(a->pal.dark);
    EXPECT_FLOAT_EQ(a->scale, 1.0f);
    EXPECT_TRUE(a->report_tick[0] && a->report_tick[1]);
    EXPECT_EQ(a->selected, -1);
    EXPECT_EQ(a->cur_tab, -1);
    EXPECT_EQ(a->tab_followed, -2);
    EXPECT_EQ(a->tab_born, -1);
    EXPECT_EQ(a->last_mon, -1);
    EXPECT_EQ(a->places[7].page, INT_MIN);
    EXPECT_EQ(a->tab_anchor, -1);
    EXPECT_FLOAT_EQ(a->strip_step, 182.0f);
    EXPECT_FLOAT_EQ(a->mouse_x, -1.0f);
    EXPECT_EQ(a->anim_for, -1);
    EXPECT_EQ(a->turn, 2);
    EXPECT_EQ(a->hover, -1);
    EXPECT_EQ(a->target_loaded, -1);
    EXPECT_EQ(a->prefs.target_species, -1);
    EXPECT_EQ(a->prefs.studio_theme, -1);
    EXPECT_EQ(a->prefs.theme_forced, -1);
    EXPECT_TRUE(a->prefs.particles_on && a->prefs.game_light && a->prefs.battle_cam && a->prefs.update_check);
  }
}

TEST_F(StudioWinState, HistoryStepsAndLabels) {
  window_added(5);
  EXPECT_FALSE(can_go(-1));  // no tab
  g.page_tabs = {-1};
  g.tab_hist = {{-1, -2, -11}};
  g.tab_pos = {0};
  g.cur_tab = 0;
  EXPECT_FALSE(can_go(-1));
  EXPECT_TRUE(can_go(1));
  g.tab_pos = {2};
  EXPECT_TRUE(can_go(-1));
  EXPECT_FALSE(can_go(1));
  EXPECT_EQ(page_editor(-13), 3);
  EXPECT_EQ(page_editor(-10), std::nullopt);
  EXPECT_EQ(page_editor(-18), std::nullopt);
  EXPECT_EQ(editor_page(7), -17);
  g.all = {studio_test::entry(1, u"Kivvet")};
  EXPECT_EQ(tab_label(0), u"Kivvet");
  EXPECT_EQ(tab_label(-13), tx("studio.editor.trainer"));
  EXPECT_EQ(tab_label(-1), tx("studio.home.tab"));
}

TEST_F(StudioWinState, ThePlacementLineOnlyWhenItChanged) {
  if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) GTEST_SKIP() << "no display: " << SDL_GetError();
  SDL_Window* window = create_window("Velmaris Studio", 320, 200);
  ASSERT_NE(window, nullptr);
  window_added(SDL_GetWindowID(window));
  log_window_place("opened");
  log_window_place("opened");
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  const std::string text = log();
  const size_t first = text.find("[window] place (opened): ");
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_EQ(text.find("[window] place (opened): ", first + 1), std::string::npos) << text;
  EXPECT_NE(text.find(", normal, on display 1, scaling 100%"), std::string::npos) << text;
}

}  // namespace
