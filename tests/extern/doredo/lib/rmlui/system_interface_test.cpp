// The clipboard through SDL, and text input: without a window nothing but the area it would
// set, with a window of no size nothing at all.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include "doredo/rmlui/system_interface.hpp"
#include "doredo/window.hpp"

namespace {

namespace rml = doredo::rmlui;

TEST(SystemInterface, ClipboardKeepsUtf8Text) {
  if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) GTEST_SKIP() << "no video: " << SDL_GetError();
  const std::string before = rml::clipboard_text();
  rml::set_clipboard_text("h\xC3\xA9llo \xE2\x82\xAC");
  EXPECT_EQ(rml::clipboard_text(), "h\xC3\xA9llo \xE2\x82\xAC");
  rml::set_clipboard_text("");
  EXPECT_EQ(rml::clipboard_text(), "");
  rml::set_clipboard_text(before);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(SystemInterface, TextInputWithoutAWindowGivesTheAreaOnly) {
  // 800 x 600 points over 1600 x 1200 pixels, a 1280 x 720 UI letterboxed in it.
  const DoredoWindowSize window{800, 600, 1600, 1200, 1600, 1200, 2};
  const auto area = rml::activate_keyboard(window, 1280, 720, 100, 200, 0.5f);
  ASSERT_TRUE(area.has_value());
  EXPECT_EQ(*area, (rml::TextInputArea{63, 201, 1, 1})) << "one line under the caret, at least a point high";
  EXPECT_FALSE(rml::keyboard_active());
  rml::deactivate_keyboard();
  EXPECT_FALSE(rml::activate_keyboard(DoredoWindowSize{}, 1280, 720, 100, 200, 20).has_value());
}

// With the window there, text input starts only when the area can be placed: a window of
// no size starts nothing, and the next activation with a size does.
TEST(SystemInterface, AWindowOfNoSizeStartsNoTextInput) {
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
  if (!doredo::window::initialize() || !doredo::window::create_window(BACKEND_NULL)) {
    SDL_ResetHint(SDL_HINT_VIDEO_DRIVER);
    GTEST_SKIP() << "no window: " << SDL_GetError();
  }
  EXPECT_FALSE(rml::activate_keyboard(DoredoWindowSize{}, 1280, 720, 100, 200, 20).has_value());
  EXPECT_FALSE(rml::keyboard_active());
  const DoredoWindowSize window{800, 600, 1600, 1200, 1600, 1200, 2};
  EXPECT_TRUE(rml::activate_keyboard(window, 1280, 720, 100, 200, 20).has_value());
  EXPECT_TRUE(rml::keyboard_active());
  rml::deactivate_keyboard();
  EXPECT_FALSE(rml::keyboard_active());
  doredo::window::destroy_window();
  doredo::window::shutdown();
  SDL_ResetHint(SDL_HINT_VIDEO_DRIVER);
}

}  // namespace
