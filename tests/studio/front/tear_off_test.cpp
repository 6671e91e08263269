// Tab drags between offscreen windows: a wobble that stays a click, a reorder, a tear-off
// into a new window with the tab's history, a whole window moved by its tabs, a dock into
// another window's strip, and a dock into a full window that moves nothing.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "studio/keys.h"
#include "studio/log.h"
#include "studio/services/services_test_support.h"
#include "studio/tabs.h"
#include "studio/tear_off.h"
#include "studio/win_state.h"
#include "studio/window.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

class StudioTearOff : public ::testing::Test {
 protected:
  void SetUp() override {
    win_state_reset();
    log_open(dir_.path() + "/logs", false);
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
    video_ = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  void TearDown() override {
    drag_end();
    win_state_reset();
    for (SDL_Window* w : windows_) SDL_DestroyWindow(w);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // A shown studio window at `x`, 100 with tabs on `pages`, current; 0 without video.
  uint32_t window_at(int x, const std::vector<int>& pages) {
    if (!video_) return 0;
    const SDL_Point at{x, 100};
    SDL_Window* w = create_window("studio", 1000, 700, &at);
    if (!w) return 0;
    windows_.push_back(w);
    SDL_ShowWindow(w);
    window_added(SDL_GetWindowID(w));
    g.scale = 1;
    g.strip_x0 = 0;
    g.strip_step = 100;
    g.page_tabs = pages;
    g.tab_hist.clear();
    for (int p : pages) g.tab_hist.push_back({p});
    g.tab_pos.assign(pages.size(), 0);
    g.tab_sel.assign(pages.size(), 0);
    g.cur_tab = 0;
    SDL_Point client{};
    SDL_GetWindowPosition(w, &client.x, &client.y);
    if (client.x != x || client.y != 100) return 0;  // this desktop places windows itself
    return SDL_GetWindowID(w);
  }
  // A press on tab t of the current window at its strip point (cx, 18).
  void press(int t, float cx) {
    g_drag.src = g.window;
    g_drag.press_tab = t;
    g_drag.pressed = true;
    const SDL_Point p = screen(g.window, cx, 18);
    g_drag.press_x = p.x, g_drag.press_y = p.y;
    tab_press(t, false, false);
  }
  SDL_Point screen(uint32_t id, float cx, float cy) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(SDL_GetWindowFromID(id), &x, &y);
    return {x + int(cx), y + int(cy)};
  }
  void move(float cx, float cy) { drag_move(screen(g.window, cx, cy), cx, cy); }
  std::string log() {
    log_flush();
    return studio_test::read_all(log_file_path().string());
  }
  vask_test::TempFolder dir_{"studio_tear_off"};
  bool video_ = false;
  std::vector<SDL_Window*> windows_;
};

TEST_F(StudioTearOff, AWobbleStaysAClickAndAReleaseClearsAPressedGroup) {
  if (!window_at(100, {kHome, kSettings, -11, -12})) GTEST_SKIP() << "no placed offscreen windows";
  g.tab_sel = {0, 1, 1, 0};
  press(2, 250);
  EXPECT_TRUE(g_drag.clear_on_up);
  move(255, 18);  // 5 DIPs: below the start distance
  EXPECT_FALSE(g_drag.active);
  drag_drop(screen(g.window, 255, 18));
  EXPECT_EQ(g.cur_tab, 2);
  EXPECT_EQ(g.tab_sel, (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_FALSE(g_drag.pressed);
}

TEST_F(StudioTearOff, ADragInTheBandReordersTheTabs) {
  if (!window_at(100, {kHome, kSettings, -11, -12})) GTEST_SKIP() << "no placed offscreen windows";
  press(1, 150);
  move(157, 20);  // the start: the tab is held where it was pressed, 50 DIPs from its left edge
  ASSERT_TRUE(g_drag.active);
  EXPECT_FALSE(g_drag.torn);
  EXPECT_EQ(g_drag.insert, 1);
  move(217, 20);  // more than half a step to the right
  EXPECT_EQ(g_drag.insert, 2);
  move(900, 20);
  EXPECT_EQ(g_drag.insert, 3);  // never past the tabs not dragged
  move(217, 20);
  drag_drop(screen(g.window, 217, 20));
  EXPECT_EQ(g.page_tabs, (std::vector<int>{kHome, -11, kSettings, -12}));
  EXPECT_EQ(g.cur_tab, 2);
  EXPECT_NE(log().find("[tabs] 1 tab(s) moved to place 2"), std::string::npos);
}

TEST_F(StudioTearOff, ATornTabOpensANewWindowWithItsHistory) {
  const uint32_t first = window_at(100, {kHome, kSettings, -11});
  if (!first) GTEST_SKIP() << "no placed offscreen windows";
  g.tab_hist[2] = {kHome, -13, -11};
  g.tab_pos[2] = 2;
  press(2, 250);
  move(250, 300);  // below the band: torn
  ASSERT_TRUE(g_drag.torn);
  EXPECT_EQ(g_drag.dock, 0u);
  move(250, 20);  // back in the band: the chip hides
  EXPECT_FALSE(g_drag.torn);
  if (g_drag.preview) EXPECT_TRUE(SDL_GetWindowFlags(g_drag.preview) & SDL_WINDOW_HIDDEN);
  move(250, 400);
  drag_drop(screen(g.window, 250, 400));
  ASSERT_EQ(g_windows.size(), 2u);
  EXPECT_NE(g.window, first);
  windows_.push_back(SDL_GetWindowFromID(g.window));
  EXPECT_EQ(g.page_tabs, std::vector<int>{-11});
  EXPECT_EQ(g.editor, 1);  // its page is shown
  EXPECT_EQ(g.tab_hist[0], (std::vector<int>{kHome, -13, -11}));
  EXPECT_EQ(g.tab_pos[0], 2);
  ASSERT_TRUE(activate(first));
  EXPECT_EQ(g.page_tabs, (std::vector<int>{kHome, kSettings}));
  EXPECT_FALSE(g_drag.pressed);
  EXPECT_EQ(g_drag.preview, nullptr);
}

// While a tab is pressed, another window's pointer input is the drag's, at the event's own
// place: a move there tears the tab off, the left release there opens it in a window of its
// own, and the keys the chip gets go to the source. Once the press ends, each window keeps
// its own input.
TEST_F(StudioTearOff, WhileATabIsPressedAnotherWindowsPointerInputIsTheDrags) {
  const uint32_t first = window_at(100, {kHome, kSettings, -11});
  const uint32_t second = window_at(1300, {-12});
  if (!first || !second) GTEST_SKIP() << "no placed offscreen windows";
  ASSERT_TRUE(activate(first));
  press(2, 250);
  SDL_Event moved{};
  moved.type = SDL_EVENT_MOUSE_MOTION;
  moved.motion.windowID = second;
  moved.motion.x = 30, moved.motion.y = 300;
  EXPECT_TRUE(drag_pointer_event(moved));
  EXPECT_TRUE(g_drag.active);
  EXPECT_TRUE(g_drag.torn);
  if (g_drag.preview) {
    SDL_Event typed{};
    typed.type = SDL_EVENT_KEY_DOWN;
    typed.key.windowID = SDL_GetWindowID(g_drag.preview);
    EXPECT_FALSE(drag_pointer_event(typed));
    EXPECT_EQ(typed.key.windowID, first);
  }
  SDL_Event right{};
  right.type = SDL_EVENT_MOUSE_BUTTON_UP;
  right.button.button = SDL_BUTTON_RIGHT;
  right.button.windowID = second;
  EXPECT_FALSE(drag_pointer_event(right));
  EXPECT_TRUE(g_drag.pressed);
  SDL_Event up = right;
  up.button.button = SDL_BUTTON_LEFT;
  up.button.x = 30, up.button.y = 300;
  EXPECT_TRUE(drag_pointer_event(up));
  EXPECT_FALSE(g_drag.pressed);
  ASSERT_EQ(g_windows.size(), 3u);
  windows_.push_back(SDL_GetWindowFromID(g.window));
  EXPECT_EQ(g.page_tabs, std::vector<int>{-11});
  EXPECT_FALSE(drag_pointer_event(up));
  EXPECT_FALSE(drag_pointer_event(moved));
}

// A release that reached no window (the desktop's button is up and no input waits): the
// press's watch drops the tabs where the pointer is, and says so.
TEST_F(StudioTearOff, AReleaseThatReachedNoWindowStillDrops) {
  const uint32_t first = window_at(100, {kHome, kSettings, -11});
  if (!first) GTEST_SKIP() << "no placed offscreen windows";
  press(2, 250);
  move(250, 300);
  ASSERT_TRUE(g_drag.torn);
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_EVENT_MOUSE_MOTION, SDL_EVENT_MOUSE_BUTTON_UP);
  drag_watch();
  EXPECT_FALSE(g_drag.pressed);
  EXPECT_EQ(g_drag.preview, nullptr);
  ASSERT_EQ(g_windows.size(), 2u);
  windows_.push_back(SDL_GetWindowFromID(g.window));
  EXPECT_EQ(g.page_tabs, std::vector<int>{-11});
  EXPECT_NE(log().find("the tab's release reached no window: dropped at "), std::string::npos);
}

TEST_F(StudioTearOff, AllTheTabsMoveTheirWindow) {
  const uint32_t id = window_at(100, {kHome, kSettings});
  if (!id) GTEST_SKIP() << "no placed offscreen windows";
  g.tab_sel = {1, 1};
  press(0, 40);
  move(40, 300);
  ASSERT_EQ(g_drag.tabs.size(), 2u);
  const SDL_Point drop = screen(id, 140, 350);
  // Whether this desktop moves a shown window when asked (the offscreen one may not).
  SDL_Window* probe = create_window("probe", 200, 200, &drop);
  windows_.push_back(probe);
  SDL_ShowWindow(probe);
  SDL_SetWindowPosition(probe, drop.x + 7, drop.y);
  SDL_SyncWindow(probe);
  int px = 0, py = 0;
  const bool moves = SDL_GetWindowPosition(probe, &px, &py) && px == drop.x + 7;
  drag_drop(drop);
  EXPECT_EQ(g_windows.size(), 1u);
  EXPECT_EQ(g.page_tabs.size(), 2u);
  if (moves) {
    int x = 0, y = 0;
    SDL_SyncWindow(SDL_GetWindowFromID(id));
    SDL_GetWindowPosition(SDL_GetWindowFromID(id), &x, &y);
    EXPECT_EQ(x, 100 + 100);  // the pointer moved 100 right and 332 down: the window with it
    EXPECT_EQ(y, 100 + 332);
  }
  EXPECT_NE(log().find("[tabs] window moved by its 2 tab(s)"), std::string::npos);
}

TEST_F(StudioTearOff, TabsDockIntoAnotherWindowsStripUnlessItIsFull) {
  const uint32_t first = window_at(100, {kHome, kSettings, -11});
  const uint32_t second = window_at(1300, {-12, -13});
  if (!first || !second) GTEST_SKIP() << "no placed offscreen windows";
  if (!desktop_coordinates()) GTEST_SKIP() << "no desktop coordinates: no docking";
  ASSERT_TRUE(activate(first));
  press(1, 150);
  const SDL_Point over = screen(second, 130, 20);  // between its first and second tab
  drag_move(over, float(over.x - 100), 20);
  ASSERT_TRUE(g_drag.torn);
  EXPECT_EQ(g_drag.dock, second);
  EXPECT_EQ(g_drag.dock_at, 1);
  drag_drop(over);
  EXPECT_EQ(g.window, second);
  EXPECT_EQ(g.page_tabs, (std::vector<int>{-12, kSettings, -13}));
  EXPECT_EQ(g.cur_tab, 1);
  ASSERT_TRUE(activate(first));
  EXPECT_EQ(g.page_tabs, (std::vector<int>{kHome, -11}));
  EXPECT_NE(log().find("[tabs] 1 tab(s) moved to another window"), std::string::npos);

  // A window at its limit takes nothing, and the source keeps its tab.
  ASSERT_TRUE(activate(second));
  g.page_tabs.assign(kMaxTabs, kHome);
  g.tab_hist.assign(kMaxTabs, {kHome});
  g.tab_pos.assign(kMaxTabs, 0);
  g.tab_sel.assign(kMaxTabs, 0);
  ASSERT_TRUE(activate(first));
  press(1, 150);
  drag_move(over, float(over.x - 100), 20);
  ASSERT_EQ(g_drag.dock, second);
  drag_drop(over);
  ASSERT_TRUE(activate(first));
  EXPECT_EQ(g.page_tabs, (std::vector<int>{kHome, -11}));
  ASSERT_TRUE(activate(second));
  EXPECT_EQ(g.page_tabs.size(), kMaxTabs);
  EXPECT_NE(log().find("[tabs] dock of 1 tab(s) refused: the window has 200 and holds at most 200"), std::string::npos);
}

TEST_F(StudioTearOff, OnlyTheStudiosOwnShownWindowsAreFound) {
  const uint32_t first = window_at(100, {kHome});
  const uint32_t second = window_at(1300, {kHome});
  if (!first || !second) GTEST_SKIP() << "no placed offscreen windows";
  EXPECT_EQ(studio_window_at(screen(second, 500, 300)), second);
  EXPECT_EQ(studio_window_at(screen(first, 10, 10)), first);
  EXPECT_EQ(studio_window_at(SDL_Point{5000, 5000}), 0u);
  g_drag.src = first;  // the source is looked past
  EXPECT_EQ(studio_window_at(screen(first, 10, 10)), 0u);
  g_drag.src = 0;
  SDL_HideWindow(SDL_GetWindowFromID(second));
  EXPECT_EQ(studio_window_at(screen(second, 500, 300)), 0u);
}

TEST_F(StudioTearOff, CtrlShiftNOpensAWindowOnHome) {
  const uint32_t first = window_at(100, {-12, -13});
  if (!first) GTEST_SKIP() << "no placed offscreen windows";
  EXPECT_TRUE(key(SDLK_N, SDL_KMOD_LCTRL | SDL_KMOD_LSHIFT));
  ASSERT_EQ(g_windows.size(), 2u);
  windows_.push_back(SDL_GetWindowFromID(g.window));
  EXPECT_NE(g.window, first);
  EXPECT_EQ(g.page_tabs, std::vector<int>{kHome});
  EXPECT_EQ(g.cur_tab, 0);
  ASSERT_TRUE(activate(first));
  EXPECT_EQ(g.page_tabs, (std::vector<int>{-12, -13}));
}

}  // namespace
