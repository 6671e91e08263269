// The hover card, the pointer's cursor and the toast as the window's own picture shows
// them: the pointer over Back with history to go back to brings the card, leaving it takes
// the card away, a toast lies in the page until its timer takes it, and a click on Back is
// noted in the trail with its words.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "doredo/config.h"
#include "front_test_support.h"
#include "studio/compose.h"
#include "studio/hit.h"
#include "studio/hover.h"
#include "studio/log.h"
#include "studio/paint.h"
#include "studio/trail.h"
#include "studio/win_state.h"
#include "studio/window.h"
#include "studio/wnd_proc.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

class StudioHoverScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    studio_test::fresh_window(canvas_);
    wnd_proc_reset();
    log_open(dir_.path() + "/logs", false);
    // The pictures are painted on the device where there is one: its cache stays here.
    doredo::g_config.cachePath = gpu_cache_.path().c_str();
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
    video_ = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  void TearDown() override {
    if (window_) {
      window_timers().kill_all(SDL_GetWindowID(window_));
      if (activate(SDL_GetWindowID(window_))) paint_window_closed();
      SDL_DestroyWindow(window_);
    }
    gpu_drop();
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
  SDL_Event motion(float x, float y) {
    SDL_Event e{};
    e.type = SDL_EVENT_MOUSE_MOTION;
    e.motion.windowID = g.window;
    e.motion.x = x / dips_per_point(), e.motion.y = y / dips_per_point();
    return e;
  }
  struct Picture {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // The pixel at a point in DIPs.
    uint32_t at(float x, float y) const {
      const float s = g.scale > 0 ? g.scale : 1;
      const int px = int(std::lround(x * s)), py = int(std::lround(y * s));
      if (px < 0 || py < 0 || px >= w || py >= h) return 0;
      const uint8_t* p = rgba.data() + (size_t(py) * size_t(w) + size_t(px)) * 4;
      return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
  };
  // Pixels that differ between two pictures inside a rectangle of DIPs.
  static int changes(const Picture& a, const Picture& b, const Rect& r) {
    int n = 0;
    for (float y = r.y; y < r.y + r.h; y += 1)
      for (float x = r.x; x < r.x + r.w; x += 1) n += a.at(x, y) != b.at(x, y);
    return n;
  }
  Picture picture() {
    Picture p;
    EXPECT_TRUE(window_picture(p.rgba, p.w, p.h));
    return p;
  }

  vask_test::RecordingCanvas canvas_;
  studio_test::FrontDisc disc_;
  vask_test::TempFolder dir_{"studio_hover_screen"};
  vask_test::TempFolder gpu_cache_{"studio_hover_screen_gpu"};
  bool video_ = false;
  SDL_Window* window_ = nullptr;
};

TEST_F(StudioHoverScreen, TheCardAndTheToastShowInTheWindowsPicture) {
  if (!disc_.open()) GTEST_SKIP() << "no test disc";
  if (!make_window()) GTEST_SKIP() << "no offscreen windows";
  // Settings, reached from Home: Back can go, Forward can't.
  g.page_tabs = {kSettings};
  g.tab_hist = {{kHome, kSettings}};
  g.tab_pos = {1};
  g.cur_tab = 0;
  const Picture plain = picture();
  ASSERT_GT(plain.w, 0);
  float bx = -1, by = 20;
  for (float x = 0; x < 200 && bx < 0; x += 1)
    if (hit_at(g.hits, x, by) == HIT_BACK) bx = x + 4;
  ASSERT_GE(bx, 0) << "Back is drawn in the tab bar";
  input_event(motion(bx, by));
  EXPECT_EQ(g.hover, HIT_BACK);
  SDL_Cursor* over_back = SDL_GetCursor();
  const Picture card = picture();
  // The card lies under and right of the pointer: its outline and its words change the
  // picture there and nowhere the pointer has not been.
  const Rect card_box{bx + 14, by + 16, 290, 50};
  EXPECT_GT(changes(card, plain, card_box), 50);
  EXPECT_EQ(changes(card, plain, Rect{400, 300, 300, 200}), 0);
  // Away from anything: no card, and the picture as before.
  input_event(motion(600, 400));
  EXPECT_NE(hit_at(g.hits, 600, 400), HIT_BACK);
  const Picture away = picture();
  EXPECT_EQ(changes(away, plain, card_box), 0);
  SDL_Cursor* hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_POINTER);
  if (hand && over_back) EXPECT_NE(SDL_GetCursor(), over_back) << "the hand over Back, else the arrow";
  if (hand) SDL_DestroyCursor(hand);
  // A toast lies at the foot of the page until its timer takes it; the card stays while
  // the pointer does.
  input_event(motion(bx, by));
  show_toast(u"copied");
  const Picture toast = picture();
  const Layout L = layout();
  const Rect toast_band{L.page.x, L.h - 54, L.page.w, 34};
  EXPECT_GT(changes(toast, card, toast_band), 30);
  EXPECT_EQ(changes(toast, card, card_box), 0);
  EXPECT_TRUE(window_timer(TIMER_TOAST));
  EXPECT_TRUE(g.toast.empty());
  const Picture after = picture();
  EXPECT_EQ(changes(after, card, toast_band), 0);
  EXPECT_EQ(changes(after, card, card_box), 0);
  // A click on Back is noted with its words, and goes back: Forward can now go.
  SDL_Event press{};
  press.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
  press.button.windowID = g.window;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.down = true;
  press.button.clicks = 1;
  press.button.x = bx / dips_per_point(), press.button.y = by / dips_per_point();
  SDL_Event release = press;
  release.type = SDL_EVENT_MOUSE_BUTTON_UP;
  release.button.down = false;
  input_event(press);
  input_event(release);
  char last[256] = {};
  ASSERT_EQ(trail_last(1, last, sizeof last), 1);
  EXPECT_NE(std::string(last).find("click"), std::string::npos) << last;
  EXPECT_NE(std::string(last).find("Back"), std::string::npos) << last;
  EXPECT_EQ(g.tab_pos[0], 0);
  EXPECT_TRUE(does_something(HIT_FORWARD));
  EXPECT_FALSE(does_something(HIT_BACK));
}

}  // namespace
