// The window procedure's pointer input on SDL's offscreen driver, against hit areas
// recorded as a paint records them: the hover, a press on a tab and its release, the held
// timeline, the wheels over the strip, the list and the page, the tab menu on a right
// release, and the window timers of the toast and a new tab.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "front_test_support.h"
#include "studio/hit.h"
#include "studio/hover.h"
#include "studio/log.h"
#include "studio/services/services_test_support.h"
#include "studio/search_rows.h"
#include "studio/species_data.h"
#include "studio/layout.h"
#include "studio/tab_bar.h"
#include "studio/tabs.h"
#include "studio/win_state.h"
#include "studio/window.h"
#include "studio/wnd_proc.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

int g_menus = 0;
int count_menu(const std::vector<TabMenuItem>&) {
  ++g_menus;
  return 0;
}

class StudioWndInput : public ::testing::Test {
 protected:
  void SetUp() override {
    studio_test::fresh_window(canvas_);
    wnd_proc_reset();
    log_open(dir_.path() + "/logs", false);
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
    video_ = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  void TearDown() override {
    set_tab_menu_show(nullptr);
    g_drag = TabDrag{};
    if (window_) {
      window_timers().kill_all(SDL_GetWindowID(window_));
      SDL_DestroyWindow(window_);
    }
    set_measure_canvas(nullptr);
    win_state_reset();
    wnd_proc_reset();
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool make_window() {
    if (!video_) return false;
    window_ = create_window("studio", 1000, 700);
    if (!window_) return false;
    window_added(SDL_GetWindowID(window_));
    window_made(window_, true);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    return true;
  }
  // A point in DIPs as the window's pointer events give it.
  float pt(float dip) const { return dip / dips_per_point(); }
  SDL_Event motion(float x, float y) {
    SDL_Event e{};
    e.type = SDL_EVENT_MOUSE_MOTION;
    e.motion.windowID = g.window;
    e.motion.x = pt(x), e.motion.y = pt(y);
    return e;
  }
  SDL_Event button(bool down, uint8_t which, float x, float y) {
    SDL_Event e{};
    e.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
    e.button.windowID = g.window;
    e.button.button = which;
    e.button.down = down;
    e.button.clicks = 1;
    e.button.x = pt(x), e.button.y = pt(y);
    return e;
  }
  SDL_Event wheel(float x, float y, float notches, float across = 0) {
    SDL_Event e{};
    e.type = SDL_EVENT_MOUSE_WHEEL;
    e.wheel.windowID = g.window;
    e.wheel.x = across, e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouse_x = pt(x), e.wheel.mouse_y = pt(y);
    return e;
  }
  void tabs(int n) {
    g.page_tabs.assign(size_t(n), kHome);
    g.tab_hist.assign(size_t(n), std::vector<int>{kHome});
    g.tab_pos.assign(size_t(n), 0);
    g.cur_tab = 0;
    for (int t = 0; t < n; ++t) hit(g.hits, Rect{292 + 182.0f * float(t), 5, 158, 31}, HIT_PTAB + t);
  }

  vask_test::RecordingCanvas canvas_;
  vask_test::TempFolder dir_{"studio_wnd_input"};
  bool video_ = false;
  SDL_Window* window_ = nullptr;
};

TEST_F(StudioWndInput, ThePointerHoversTheTopmostAreaAndLeavingForgetsIt) {
  if (!make_window()) GTEST_SKIP() << "no offscreen windows";
  hit(g.hits, Rect{100, 100, 200, 50}, HIT_SETTINGS);
  hit(g.hits, Rect{150, 110, 20, 20}, HIT_PTAB_ADD);  // recorded later: on top
  struct Case {
    float x, y;
    int hover;
  } cases[] = {
      {120, 120, HIT_SETTINGS}, {155, 115, HIT_PTAB_ADD}, {300, 120, HIT_NONE}, {299.5f, 149.5f, HIT_SETTINGS}};
  for (const Case& c : cases) {
    EXPECT_TRUE(input_event(motion(c.x, c.y)));
    EXPECT_EQ(g.hover, c.hover) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(g.mouse_x, c.x);
    EXPECT_FLOAT_EQ(g.mouse_y, c.y);
  }
  input_event(motion(120, 120));
  SDL_Event leave{};
  leave.type = SDL_EVENT_WINDOW_MOUSE_LEAVE;
  leave.window.windowID = g.window;
  EXPECT_FALSE(window_event(leave));  // not a window change: the pointer's
  EXPECT_TRUE(input_event(leave));
  EXPECT_EQ(g.hover, HIT_NONE);
}

TEST_F(StudioWndInput, APressOnATabHoldsItUntilTheReleaseAndTheTimelineUntilItsOwn) {
  if (!make_window()) GTEST_SKIP() << "no offscreen windows";
  tabs(3);
  input_event(button(true, SDL_BUTTON_LEFT, 300 + 182, 20));
  EXPECT_TRUE(g_drag.pressed);
  EXPECT_EQ(g_drag.src, g.window);
  EXPECT_EQ(g_drag.press_tab, 1);
  input_event(button(false, SDL_BUTTON_LEFT, 300 + 182, 20));
  EXPECT_FALSE(g_drag.pressed);
  EXPECT_EQ(g_drag.press_tab, -1);
  // The timeline is held from its press to the release, or until the capture is lost.
  hit(g.hits, Rect{400, 500, 300, 20}, HIT_TIMELINE);
  input_event(button(true, SDL_BUTTON_LEFT, 450, 505));
  EXPECT_TRUE(g.scrubbing);
  input_event(button(false, SDL_BUTTON_LEFT, 460, 505));
  EXPECT_FALSE(g.scrubbing);
  input_event(button(true, SDL_BUTTON_LEFT, 450, 505));
  EXPECT_TRUE(g.scrubbing);
  SDL_Event lost{};
  lost.type = SDL_EVENT_WINDOW_FOCUS_LOST;
  lost.window.windowID = g.window;
  EXPECT_TRUE(window_event(lost));
  EXPECT_FALSE(g.scrubbing);
  // A right release on a tab opens its menu; elsewhere nothing.
  g_menus = 0;
  set_tab_menu_show(&count_menu);
  input_event(button(false, SDL_BUTTON_RIGHT, 300, 20));
  input_event(button(false, SDL_BUTTON_RIGHT, 900, 600));
  EXPECT_EQ(g_menus, 1);
}

TEST_F(StudioWndInput, TheWheelScrollsWhatLiesUnderThePointer) {
  if (!make_window()) GTEST_SKIP() << "no offscreen windows";
  tabs(3);
  // A species page in the first tab: the list stands beside it.
  g.page_tabs[0] = 0;
  g.tab_hist[0] = {0};
  g.strip_step = 120;
  g.shown.assign(40, 0);  // 40 rows of 50 in a list 700 - 140 high
  struct Case {
    float x, y, notches, across;
    float tab_scroll, scroll;
  } cases[] = {
      {500, 20, -2, 0, 240, 0},  // over the strip: two steps on
      {500, 20, 1, 0, 120, 0},
      {100, 300, -1, 0, 120, 150},  // over the list: three rows a notch
      {100, 300, -100, 0, 120, 40 * 50 - 560},  // never past its end
      {100, 300, 100, 0, 120, 0},
      {500, 300, 0, 1, 240, 0},  // the horizontal wheel moves the strip anywhere
      {30, 20, -1, 0, 240, 0},  // over Back and Forward nothing scrolls
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(input_event(wheel(c.x, c.y, c.notches, c.across)));
    EXPECT_FLOAT_EQ(g.tab_scroll, c.tab_scroll) << c.x << "," << c.y << " " << c.notches;
    EXPECT_FLOAT_EQ(g.scroll, c.scroll) << c.x << "," << c.y << " " << c.notches;
  }
  // The page scrolls 60 a notch within its limit.
  g.pscroll_max = 100;
  input_event(wheel(600, 400, -1));
  EXPECT_FLOAT_EQ(g.pscroll, 0);  // no content in this window: clamped back
}

TEST_F(StudioWndInput, TheToastAndTheNewTabTimersStopThemselves) {
  if (!make_window()) GTEST_SKIP() << "no offscreen windows";
  show_toast(u"copied");
  EXPECT_EQ(g.toast, u"copied");
  EXPECT_TRUE(window_timer(TIMER_TOAST));
  EXPECT_TRUE(g.toast.empty());
  const size_t before = window_timers().size();
  window_timers().set(g.window, kTabBornTimer, kTabBornMs, SDL_GetTicks());
  g.tab_born = -1;
  EXPECT_TRUE(window_timer(kTabBornTimer));
  EXPECT_EQ(window_timers().size(), before);
  EXPECT_FALSE(window_timer(77));
}

}  // namespace

namespace {

using namespace studio;

// A further window is made as the first was: its minimum size, the run's missing view said
// again, and the theme in force.
TEST_F(StudioWndInput, AFurtherWindowIsMadeAsTheFirstWas) {
  if (!make_window()) GTEST_SKIP() << "no offscreen windows";
  set_window_made_hook(&further_window_made);
  const uint32_t first = g.window;
  NewWindowTabs init;
  init.tabs = {kHome, kSettings};
  init.cur = 1;
  const uint32_t id = open_window(init);
  set_window_made_hook(nullptr);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(g.window, id);
  SDL_Window* made = SDL_GetWindowFromID(id);
  int w = 0, h = 0;
  SDL_GetWindowMinimumSize(made, &w, &h);
  EXPECT_EQ(w, int(std::lround(kMinTrackW * g.scale)));
  EXPECT_EQ(g.page_tabs, (std::vector<int>{kHome, kSettings}));
  EXPECT_EQ(g.cur_tab, 1);
  log_flush();
  const std::string text = studio_test::read_all(log_file_path().string());
  size_t said = 0;
  for (size_t at = text.find("3D view: turned off (--no-3d)"); at != std::string::npos;
       at = text.find("3D view: turned off (--no-3d)", at + 1))
    ++said;
  EXPECT_EQ(said, 2u);
  window_timers().kill_all(id);
  window_removed();
  SDL_DestroyWindow(made);
  EXPECT_TRUE(activate(first));
}

int move_to_new(const std::vector<TabMenuItem>&) { return 1; }

// The tab menu's "move to a new window": the tab leaves with its history for a window of its
// own, which shows it; the source keeps the rest.
TEST_F(StudioWndInput, TheTabMenuMovesATabToANewWindowWithItsHistory) {
  if (!make_window()) GTEST_SKIP() << "no offscreen windows";
  set_window_made_hook(&further_window_made);
  set_tab_menu_show(&move_to_new);
  const uint32_t first = g.window;
  tabs(3);
  g.page_tabs[1] = kSettings;
  g.tab_hist[1] = {kHome, kSettings};
  g.tab_pos[1] = 1;
  tab_menu(1);
  set_window_made_hook(nullptr);
  EXPECT_EQ(g.window, first);
  EXPECT_EQ(g.page_tabs, (std::vector<int>{kHome, kHome}));
  ASSERT_EQ(g_windows.size(), 2u);
  const uint32_t made = g_windows[1].window;
  ASSERT_TRUE(activate(made));
  EXPECT_EQ(g.page_tabs, (std::vector<int>{kSettings}));
  EXPECT_EQ(g.tab_hist, (std::vector<std::vector<int>>{{kHome, kSettings}}));
  EXPECT_EQ(g.tab_pos, (std::vector<int>{1}));
  EXPECT_EQ(g.cur_tab, 0);
  window_timers().kill_all(made);
  window_removed();
  SDL_DestroyWindow(SDL_GetWindowFromID(made));
  EXPECT_TRUE(activate(first));
}

}  // namespace

#include "studio/preview.h"

namespace {

using namespace studio;

// Only the newest model read reaches the view; a species without one says so.
TEST_F(StudioWndInput, OnlyTheNewestModelArrivesAndAMissingOneIsSaid) {
  studio_test::FrontDisc disc;
  if (!disc.open()) GTEST_SKIP() << "no test disc";
  g.selected = 0;
  g.model_generation = 3;
  struct Case {
    int generation;
    bool ok;
    int answer;
  } cases[] = {{2, true, 0}, {3, false, -1}, {3, true, 1}};
  for (const Case& c : cases) {
    auto r = std::make_unique<ModelResult>();
    r->generation = c.generation;
    r->ok = c.ok;
    r->ms = 4;
    EXPECT_EQ(model_arrived(std::move(r)), c.answer) << c.generation << " " << c.ok;
  }
  EXPECT_EQ(model_arrived(nullptr), 0);
  log_flush();
  const std::string text = studio_test::read_all(log_file_path().string());
  EXPECT_NE(text.find("[model] no model for "), std::string::npos);
  EXPECT_NE(text.find(": 0 triangles, 0 parts, 0 textures, read in 4.0 ms"), std::string::npos);
  // Both current results are measured by the resource watch; the overtaken one is not.
  const std::string watched = "'s model: private ";
  size_t watches = 0;
  for (size_t at = text.find(watched); at != std::string::npos; at = text.find(watched, at + 1)) ++watches;
  EXPECT_EQ(watches, 2u) << text;
}

}  // namespace

namespace {

using namespace studio;

TEST_F(StudioWndInput, AReadListIsCountedAndEveryWindowTakesIt) {
  if (!make_window()) GTEST_SKIP() << "no offscreen windows";
  studio_test::FrontDisc disc;
  if (!disc.open()) GTEST_SKIP() << "no test disc";
  const uint32_t first = g.window;
  window_added(first + 1000);  // a second window's slot: now the current one
  g.pscroll = -50;  // out of range: placed, it comes back
  activate(first);
  list_arrived(false, g.all.size(), 12, 1);
  EXPECT_EQ(g.window, first);
  log_flush();
  const std::string text = studio_test::read_all(log_file_path().string());
  EXPECT_NE(text.find("[load] " + std::to_string(g.all.size()) + " Vexlorn with mug shots in 12 ms"),
            std::string::npos);
  // The first list's memory is the watch's level for later growth.
  EXPECT_NE(text.find("[watch] after first load:"), std::string::npos) << text;
  ASSERT_EQ(g_windows.size(), 2u);
  EXPECT_FLOAT_EQ(g_windows[1].parked.pscroll, 0);
}

}  // namespace

namespace {

using namespace studio;

// A test run's tab switches: selections land on the tabs there are, and a move of tabs
// that repeat or do not exist is refused with its line.
TEST_F(StudioWndInput, TestTabSwitchesSelectWhatIsOpenAndRefuseBadMoves) {
  if (!make_window()) GTEST_SKIP() << "no offscreen windows";
  tabs(3);
  open_start_tabs("", "0, 2, 9, -1", "");
  EXPECT_EQ(g.tab_sel, (std::vector<uint8_t>{1, 0, 1}));
  for (const char* bad : {"1,1>0", "5>0", ">2", "-1>0"}) open_start_tabs("", "", bad);
  open_start_tabs("", "", "2");  // no ">": no move asked for
  log_flush();
  const std::string text = studio_test::read_all(log_file_path().string());
  size_t refused = 0;
  for (size_t at = text.find("nothing moved"); at != std::string::npos; at = text.find("nothing moved", at + 1))
    ++refused;
  EXPECT_EQ(refused, 4u);
  EXPECT_NE(text.find("[tabs] --tab-move 1,1>0: the tabs must be distinct and open; nothing moved"), std::string::npos);
}

}  // namespace

#include "studio/shell/quiet_view.h"

namespace {

using namespace studio;

// A view that takes every pointer event it is given and keeps them.
class TakingView : public studio_test::QuietView {
 public:
  explicit TakingView(std::vector<SDL_Event>* seen) : seen_(seen) {}
  bool proc(const SDL_Event& e) override {
    seen_->push_back(e);
    return true;
  }

 private:
  std::vector<SDL_Event>* seen_;
};

// Over the stage the left press, the moves of its drag, its release and the wheel go to the
// 3D view in the view's own pixels; elsewhere the page keeps them.
TEST_F(StudioWndInput, InputOverTheStageGoesToTheView) {
  if (!make_window()) GTEST_SKIP() << "no offscreen windows";
  studio_test::FrontDisc disc;
  if (!disc.open()) GTEST_SKIP() << "no test disc";
  g.page_tabs = {0};
  g.tab_hist = {{0}};
  g.tab_pos = {0};
  g.cur_tab = 0;
  g.selected = 0;
  g.tab = 0;
  std::vector<SDL_Event> seen;
  g.viewer = ViewHandle(std::make_unique<TakingView>(&seen));
  const Layout L = layout();
  ASSERT_GT(visible_stage(L).w, 0);
  const float sx = L.stage.x + 40, sy = L.stage.y + 30;
  input_event(button(true, SDL_BUTTON_LEFT, sx, sy));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FLOAT_EQ(seen[0].button.x, 40 * g.scale);
  EXPECT_FLOAT_EQ(seen[0].button.y, 30 * g.scale);
  input_event(motion(sx + 10, sy));  // the drag's move, wherever the pointer goes
  input_event(button(false, SDL_BUTTON_LEFT, sx + 10, sy));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].type, SDL_EVENT_MOUSE_MOTION);
  EXPECT_FLOAT_EQ(seen[1].motion.x, 50 * g.scale);
  EXPECT_EQ(seen[2].type, SDL_EVENT_MOUSE_BUTTON_UP);
  g.pscroll_max = 500;
  input_event(wheel(sx, sy, -1));
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[3].type, SDL_EVENT_MOUSE_WHEEL);
  EXPECT_FLOAT_EQ(g.pscroll, 0);  // the page did not scroll
  // Outside the stage, and with the palette over it, the view gets nothing.
  input_event(motion(L.page.x + 2, L.page.y + 2));
  input_event(button(true, SDL_BUTTON_LEFT, L.page.x + 2, L.page.y + 2));
  g.palette_open = true;
  input_event(button(true, SDL_BUTTON_LEFT, sx, sy));
  EXPECT_EQ(seen.size(), 4u);
  g.palette_open = false;
  // The search drop-down open over the stage: a press on it is the page's, a press on the
  // stage beside it still the view's.
  // On a narrow Moves tab scrolled down, the preview's stage stands right under the global
  // field.
  g.tab = 1;
  g.pscroll = 150;
  g.sres.assign(kSResDropRows, SRes{});
  g.drop_open = true;
  const Layout M = layout();
  const Rect d = drop_rect(M.w, g.sres.size(), false);
  const Rect vis = visible_stage(M);
  const float ox = std::max(d.x, vis.x) + 4, oy = std::max(d.y, vis.y) + 4;
  ASSERT_TRUE(ox < std::min(d.x + d.w, vis.x + vis.w) && oy < std::min(d.y + d.h, vis.y + vis.h))
      << "the drop-down lies over the stage: " << d.x << "," << d.y << " " << d.w << "x" << d.h << " stage " << vis.x
      << "," << vis.y << " " << vis.w << "x" << vis.h;
  input_event(button(true, SDL_BUTTON_LEFT, ox, oy));
  EXPECT_EQ(seen.size(), 4u);
  input_event(button(true, SDL_BUTTON_LEFT, vis.x + vis.w - 4, vis.y + vis.h - 4));
  EXPECT_EQ(seen.size(), 5u);
  g.viewer.destroy();
}

}  // namespace

#include "studio/keys.h"

namespace {

using namespace studio;

// The side buttons, a middle press on a tab and Alt+arrows are the shortcuts': the window
// procedure's entry hands them there, and the pointer's own handler leaves them alone, so
// the event loop's one pass over both acts on each once.
TEST_F(StudioWndInput, TheShortcutsTakeTheSideButtonsAndTheMiddlePressOnce) {
  if (!make_window()) GTEST_SKIP() << "no offscreen windows";
  const auto key_down = [](SDL_Keycode k, SDL_Keymod mod) {
    SDL_Event e{};
    e.type = SDL_EVENT_KEY_DOWN;
    e.key.windowID = g.window;
    e.key.key = k;
    e.key.mod = mod;
    e.key.down = true;
    return e;
  };
  struct Case {
    const char* what;
    SDL_Event e;
    int start;  // the current tab's place in its history before
    int pos;  // and afterwards
    size_t tabs;  // the tabs left
  } cases[] = {
      {"back button", button(true, SDL_BUTTON_X1, 600, 300), 2, 1, 3},
      {"forward button", button(true, SDL_BUTTON_X2, 600, 300), 1, 2, 3},
      {"Alt+Left", key_down(SDLK_LEFT, SDL_KMOD_LALT), 2, 1, 3},
      {"Alt+Right", key_down(SDLK_RIGHT, SDL_KMOD_LALT), 1, 2, 3},
      {"middle press on tab 2", button(true, SDL_BUTTON_MIDDLE, 292 + 182 * 2 + 20, 20), 2, 2, 2},
      {"middle press off the tabs", button(true, SDL_BUTTON_MIDDLE, 600, 300), 2, 2, 3},
  };
  for (const bool through_the_window : {false, true}) {
    for (const Case& c : cases) {
      tabs(3);
      g.tab_hist[0] = {kHome, kSettings, -12};
      g.tab_pos[0] = c.start;
      g.page_tabs[0] = g.tab_hist[0][size_t(c.start)];
      // The event loop's pass: the window procedure's entry first, the pointer's handler
      // only for what it leaves.
      if (through_the_window) {
        if (!window_event(c.e)) input_event(c.e);
      } else {
        input_event(c.e);
      }
      EXPECT_EQ(g.tab_pos[0], through_the_window ? c.pos : c.start) << c.what;
      EXPECT_EQ(g.page_tabs.size(), through_the_window ? c.tabs : 3u) << c.what;
    }
  }
}

}  // namespace
