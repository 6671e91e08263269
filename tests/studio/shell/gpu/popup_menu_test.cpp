#include "studio/linux/popup_menu.h"

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <filesystem>

#include "studio/compose.h"
#include "studio/linux/fonts.h"
#include "studio/perf_timer.h"
#include "studio/window.h"
#include "doredo/config.h"
#include "support/temp_folder.h"

using namespace studio;

namespace {

void push_key(SDL_Keycode k) {
  SDL_Event e{};
  e.type = SDL_EVENT_KEY_DOWN;
  e.key.key = k;
  e.key.down = true;
  SDL_PushEvent(&e);
}

}  // namespace

// A shown parent window on the WebGPU device, with the shipped fonts to draw the menu in.
class StudioPopupMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) GTEST_SKIP() << "no display: " << SDL_GetError();
    video_ = true;
    // Dawn's blob cache of this test, not the working folder's, which other tests share.
    doredo::g_config.cachePath = gpu_cache_.path().c_str();
    if (!gpu_open()) GTEST_SKIP() << "no WebGPU device";
    gpu_ = true;
    fonts_ = &Fonts::load(cache_.path(), cache_.path());
    parent_ = create_window("Velmaris Studio", 300, 200);
    ASSERT_NE(parent_, nullptr);
    SDL_ShowWindow(parent_);
  }
  void TearDown() override {
    if (parent_) SDL_DestroyWindow(parent_);
    if (gpu_) gpu_drop();
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  int show(const std::vector<MenuItem>& items, int theme = 1) {
    return popup_menu(parent_, 20, 30, items, *fonts_, make_palette(theme));
  }
  vask_test::TempFolder gpu_cache_{"studio_gpu"};
  vask_test::TempFolder cache_{"studio_fonts"};
  Fonts* fonts_ = nullptr;
  SDL_Window* parent_ = nullptr;
  bool video_ = false, gpu_ = false;
};

// The menu's own loop takes the keys: Down highlights the first item and Enter chooses it;
// Escape dismisses the menu with 0.
TEST_F(StudioPopupMenu, KeysChooseOrDismiss) {
  const std::vector<MenuItem> items = {{2, u"Copy", true}, {0, u"", true}, {3, u"Close tab", true}};
  push_key(SDLK_DOWN);
  push_key(SDLK_RETURN);
  EXPECT_EQ(show(items), 2);
  push_key(SDLK_DOWN);
  push_key(SDLK_DOWN);
  push_key(SDLK_RETURN);
  EXPECT_EQ(show(items, 2), 3) << "the separator is passed over";
  push_key(SDLK_DOWN);
  push_key(SDLK_ESCAPE);
  EXPECT_EQ(show(items), 0);
}

// While a menu is open the thread's one-second watch keeps ticking (it would otherwise take
// a menu held open for ten seconds for a hung studio); the windows' own timers wait for
// the menu to close. The watch's tick itself closes the menu here; on a loaded machine the
// events queued before the Escape may take past the next second, so a second tick is fair.
TEST_F(StudioPopupMenu, AnOpenMenuKeepsTheOneSecondWatchTicking) {
  static int ticks;
  ticks = 0;
  PerfSources sources;
  sources.start_watchdog = [](const volatile uint32_t*, unsigned) {};
  sources.discs_watch = [] {
    if (++ticks == 1) push_key(SDLK_ESCAPE);
  };
  set_perf_sources(&sources);
  const uint64_t now = SDL_GetTicks();
  window_timers().set(0, kPerfTimerId, 1000, now - 1000);
  window_timers().set(77, 4, 1000, now - 1000);
  // Only bounds a menu that never sees the tick.
  const SDL_TimerID bound = SDL_AddTimer(
      20000,
      [](void*, SDL_TimerID, Uint32) -> Uint32 {
        push_key(SDLK_ESCAPE);
        return 0;
      },
      nullptr);
  const uint32_t beat = perf_heartbeat();
  EXPECT_EQ(show({{2, u"Copy", true}}), 0);
  SDL_RemoveTimer(bound);
  EXPECT_GE(ticks, 1);
  EXPECT_EQ(perf_heartbeat(), beat + uint32_t(ticks)) << "each tick of the watch beats once";
  EXPECT_EQ(window_timers().due_of(77, SDL_GetTicks()).size(), 1u) << "the window's timer is still due";
  window_timers().kill_all(0);
  window_timers().kill_all(77);
  set_perf_sources(nullptr);
  perf_reset();
}
