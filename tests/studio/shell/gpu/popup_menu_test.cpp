#include "studio/linux/popup_menu.h"

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <filesystem>

#include "studio/compose.h"
#include "studio/linux/fonts.h"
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
