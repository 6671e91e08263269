// A Settings window set up for real through its own set-up, over the recording fake with
// the product's settings.rml copied into a temporary program folder, and a test clock that
// the test steps. Everything the set-up registers is taken away again at the end.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "doredo/input/clock.hpp"
#include "doredo/input/router.hpp"
#include "doredo/rmlui/render_interface.hpp"
#include "pc_options.h"
#include "pc_overlay.h"
#include "pc_paths.h"
#include "pc_settings.h"
#include "pc_text.h"
#include "pc_ui_look.h"
#include "pelorin/pad.h"
#include "settings_rows.h"
#include "settings_window.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/ui_doc_fake.h"
#include "ui_window.h"

namespace settings_window_test {

namespace so = settings_overlay;
using doredo::input::InputEvent;

// The static in an inline function is one counter for all test files that include this header. It
// comes back by reference, so a test moves time with clock_ms() += 16.
inline uint64_t& clock_ms() {
  static uint64_t ms = 0;
  return ms;
}

// SetUp only installs the window's hooks; a test calls set_up() to build the document. Until then
// s_win holds its initial state.
class SettingsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path program = std::filesystem::path(temp_.path()) / "program";
    std::filesystem::create_directories(program / "ui" / "lang");
    std::filesystem::copy_file(VASK_SOURCE_DIR "/ui/settings.rml", program / "ui" / "settings.rml");
    // Without the recursive option this copies the files directly inside icons, but none from
    // folders below it.
    std::filesystem::copy(VASK_SOURCE_DIR "/ui/icons", program / "ui" / "icons");  // the switches are drawn from them
    // With only these two lines every other key has no text and shows as itself, so tests can look
    // for keys in the page.
    std::ofstream(program / "ui" / "lang" / "en.txt", std::ios::binary)
        << "language.name = English\nplural = one-other\n";
    env_.set("VASK_LANG", "en");
    env_.set("VASK_ROOT", (std::filesystem::path(temp_.path()) / "user").c_str());
    env_.set("VASK_PRESET", nullptr);
    env_.set("VASK_WINDOW", "minimized");
    // These variables script the window or the pad. One left over in the shell would open, steer
    // or close the window in the middle of a test.
    for (const char* name :
         {"VASK_SETTINGS_OPEN_AT", "VASK_SETTINGS_TEST_PAUSE", "VASK_SETTINGS_TAB", "VASK_SETTINGS_FOCUS",
          "VASK_SETTINGS_TEST_QUIT", "VASK_SETTINGS_TEST_CTRL", "VASK_SETTINGS_TEST_PICK", "VASK_TEST_BADGE_HOLD",
          "VASK_PAD_SCRIPT", "VASK_SETTINGS_TEST_FF_LINK", "VASK_SETTINGS_TEST_GOBACK", "VASK_SETTINGS_TEST_REPORT"}) {
      env_.set(name, nullptr);
    }
    pc_paths_reset();
    pc_paths_setup((program.string() + "/").c_str());
    pc_text_init();
    settings_ = temp_.path() + "/settings/";
    std::filesystem::create_directories(settings_);
    std::ofstream(settings_ + "settings.ini") << "";
    pc_options_reset();
    pc_settings_reset();
    pc_settings_load(settings_.c_str());
    clock_ms() = 1000;
    // The input clock counts in nanoseconds: 1000 ms becomes 1,000,000,000. It is in place before
    // the input state is reset, so nothing there starts from the real time.
    doredo::input::set_clock([] { return clock_ms() * 1000000u; });
    doredo::input::detail::reset();
    so::reset_rows();
    so::reset_document();
    so::s_win = so::WindowState{};
    // The fake context has to be known before the install and before set_up() asks for a document.
    vask::ui::set_window_context(&ui_);
    pc_settings_overlay_install();
  }
  // Runs before the members are destroyed, so ui_ and the folder still exist here. The hooks go
  // first, then the state behind them, and the context is withdrawn only after the document is
  // reset.
  void TearDown() override {
    PADSetFilterHook(nullptr);
    doredo::rmlui::unregister_texture_provider("menuicon");
    doredo::input::detail::reset();
    doredo::input::set_clock(nullptr);
    // A request still pending would be taken up by the first frame of the next test.
    so::s_open_request.store(false);
    so::s_quit_request.store(false);
    so::s_win = so::WindowState{};
    so::s_entry = nullptr;
    so::set_update_client(nullptr);
    so::forget_life();
    so::forget_input();
    so::forget_frames();
    so::reset_document();
    so::reset_rows();
    pc_ui_fonts_reset();
    vask::ui::set_window_context(nullptr);
    pc_options_reset();
    pc_settings_reset();
    pc_paths_reset();
  }
  // Sets the window up as the game's first frame would, the window belonging to the game.
  void set_up() {
    so::init();
    // A fatal check leaves only this helper; the calling test carries on, so it must not rely on
    // the document without looking.
    ASSERT_NE(so::s_win.doc, nullptr);
    so::s_win.game_running = true;
    so::s_win.in_hub = false;
  }
  // The scan code is looked up from the key under SDL's current layout, so both fields of the
  // event agree.
  static InputEvent key(SDL_Keycode k, bool pressed = true, bool repeat = false) {
    InputEvent e;
    e.source = doredo::input::keyboard_source();
    e.payload = doredo::input::KeyChanged{SDL_GetScancodeFromKey(k, nullptr), k, 0, pressed, repeat};
    return e;
  }
  // The source is a parameter so that a test can play several controllers at once.
  static InputEvent button(doredo::input::SourceId source, SDL_GamepadButton b, bool pressed = true) {
    InputEvent e;
    e.source = {source, doredo::input::InputSource::Kind::Controller};
    e.payload = doredo::input::ButtonChanged{b, pressed};
    return e;
  }
  static InputEvent axis(doredo::input::SourceId source, SDL_GamepadAxis a, float v) {
    InputEvent e;
    e.source = {source, doredo::input::InputSource::Kind::Controller};
    e.payload = doredo::input::AxisChanged{a, v};
    return e;
  }
  // Gives a position in s_win.items, or -1 if there is none. The index counts only for categories;
  // for any other kind the first item of that kind is taken.
  static int item_of(so::ItemKind kind, int index = 0) {
    for (size_t i = 0; i < so::s_win.items.size(); ++i) {
      if (so::s_win.items[i].kind == kind && (kind != so::IT_CAT || so::s_win.items[i].index == index)) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }
  // -1 means that the row isn't in the list as it is built now, for instance because another tab
  // is shown.
  static int item_of_row(so::Live live) {
    for (size_t i = 0; i < so::s_win.items.size(); ++i) {
      if (so::s_win.items[i] == so::Item{so::IT_ROW, so::row_index(live)}) return static_cast<int>(i);
    }
    return -1;
  }

  vask_test::TempFolder temp_{"vask_settings_window"};
  vasktest::ScopedEnv env_;
  vask_test::FakeUiContext ui_;
  std::string settings_;
};

}  // namespace settings_window_test
