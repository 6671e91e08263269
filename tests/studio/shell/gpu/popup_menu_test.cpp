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

// The menu's own loop takes the keys: Down highlights the first item and Enter chooses it;
// Escape dismisses the menu with 0.
TEST(StudioPopupMenu, KeysChooseOrDismiss) {
  if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) GTEST_SKIP() << "no display: " << SDL_GetError();
  // Dawn's blob cache of this test, not the working folder's, which other tests share.
  vask_test::TempFolder gpu_cache("studio_gpu");
  doredo::g_config.cachePath = gpu_cache.path().c_str();
  if (!gpu_open()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    GTEST_SKIP() << "no WebGPU device";
  }
  vask_test::TempFolder cache("studio_fonts");
  Fonts& fonts = Fonts::load(cache.path(), cache.path());
  SDL_Window* parent = create_window("Velmaris Studio", 300, 200);
  ASSERT_NE(parent, nullptr);
  SDL_ShowWindow(parent);
  const std::vector<MenuItem> items = {{2, u"Copy", true}, {0, u"", true}, {3, u"Close tab", true}};
  push_key(SDLK_DOWN);
  push_key(SDLK_RETURN);
  EXPECT_EQ(popup_menu(parent, 20, 30, items, fonts, make_palette(1)), 2);
  push_key(SDLK_DOWN);
  push_key(SDLK_DOWN);
  push_key(SDLK_RETURN);
  EXPECT_EQ(popup_menu(parent, 20, 30, items, fonts, make_palette(2)), 3) << "the separator is passed over";
  push_key(SDLK_DOWN);
  push_key(SDLK_ESCAPE);
  EXPECT_EQ(popup_menu(parent, 20, 30, items, fonts, make_palette(1)), 0);
  SDL_DestroyWindow(parent);
  gpu_drop();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// While a menu is open the thread's one-second watch keeps ticking (it would otherwise take
// a menu held open for ten seconds for a hung studio); the windows' own timers wait for
// the menu to close. The watch's tick itself closes the menu here.
TEST(StudioPopupMenu, AnOpenMenuKeepsTheOneSecondWatchTicking) {
  if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) GTEST_SKIP() << "no display: " << SDL_GetError();
  vask_test::TempFolder gpu_cache("studio_gpu");
  doredo::g_config.cachePath = gpu_cache.path().c_str();
  if (!gpu_open()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    GTEST_SKIP() << "no WebGPU device";
  }
  vask_test::TempFolder cache("studio_fonts");
  Fonts& fonts = Fonts::load(cache.path(), cache.path());
  SDL_Window* parent = create_window("Velmaris Studio", 300, 200);
  ASSERT_NE(parent, nullptr);
  SDL_ShowWindow(parent);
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
  const SDL_TimerID bound = SDL_AddTimer(20000, [](void*, SDL_TimerID, Uint32) -> Uint32 {
    push_key(SDLK_ESCAPE);
    return 0;
  }, nullptr);
  const uint32_t beat = perf_heartbeat();
  EXPECT_EQ(popup_menu(parent, 20, 30, {{2, u"Copy", true}}, fonts, make_palette(1)), 0);
  SDL_RemoveTimer(bound);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(perf_heartbeat(), beat + 1);
  EXPECT_EQ(window_timers().due_of(77, SDL_GetTicks()).size(), 1u) << "the window's timer is still due";
  window_timers().kill_all(0);
  window_timers().kill_all(77);
  set_perf_sources(nullptr);
  perf_reset();
  SDL_DestroyWindow(parent);
  gpu_drop();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
