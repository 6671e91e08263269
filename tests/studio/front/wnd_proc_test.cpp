// The window procedure on SDL's events, in-process on offscreen windows: the making of a
// window, the program's activation re-reading the shared settings once per return to the
// studio, the end of a move, and the placement lines of the size states.
#include <stdlib.h>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "pc_paths.h"
#include "studio/log.h"
#include "studio/prefs.h"
#include "studio/services/services_test_support.h"
#include "studio/win_state.h"
#include "studio/window.h"
#include "studio/wnd_proc.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

class StudioWndProc : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    setenv("VASK_ROOT", dir_.path().c_str(), 1);
    pc_paths_reset();
    win_state_reset();
    wnd_proc_reset();
    log_open(dir_.path() + "/logs", false);
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
    video_ = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  void TearDown() override {
    if (window_) SDL_DestroyWindow(window_);
    win_state_reset();
    wnd_proc_reset();
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("VASK_ROOT");
    pc_paths_reset();
  }
  // One offscreen studio window, current; false when this machine has none.
  bool make_window() {
    if (!video_) return false;
    window_ = create_window("studio", 1000, 700);
    if (!window_) return false;
    window_added(SDL_GetWindowID(window_));
    window_made(window_, true);
    return true;
  }
  SDL_Event window_event_of(SDL_EventType type) {
    SDL_Event e{};
    e.type = type;
    e.window.windowID = g.window;
    return e;
  }
  std::string log() {
    log_flush();
    return studio_test::read_all(log_file_path().string());
  }
  void shared(const std::string& text) { std::ofstream(shared_settings_file(), std::ios::binary) << text; }

  vask_test::TempFolder dir_{"studio_wnd_proc"};
  bool video_ = false;
  SDL_Window* window_ = nullptr;
};

TEST_F(StudioWndProc, AMadeWindowKeepsItsMinimumSizeAndSaysWhyItHasNoView) {
  if (!make_window()) GTEST_SKIP() << "no offscreen windows";
  int w = 0, h = 0;
  SDL_GetWindowMinimumSize(window_, &w, &h);
  EXPECT_EQ(w, int(std::lround(kMinTrackW * g.scale)));
  EXPECT_EQ(h, int(std::lround(kMinTrackH * g.scale)));
  EXPECT_FALSE(g.viewer.has_impl());
  EXPECT_NE(log().find("[viewer] 3D view: turned off (--no-3d)"), std::string::npos);
}

// The game program may change the shared settings while the studio is in the background:
// they are read again when the studio comes back, not on every focus change between its
// own windows.
TEST_F(StudioWndProc, TheSharedSettingsAreReadAgainWhenTheStudioComesBack) {
  if (!make_window()) GTEST_SKIP() << "no offscreen windows";
  std::filesystem::create_directories(shared_settings_file().parent_path());
  shared("ui_appearance = 2\n");
  struct Step {
    SDL_EventType type;
    const char* file;  // written before the event, or null
    int theme;         // the theme setting after it
  } steps[] = {
      {SDL_EVENT_WINDOW_FOCUS_GAINED, nullptr, 2},       // the studio comes forward
      {SDL_EVENT_WINDOW_FOCUS_GAINED, "ui_appearance = 1\n", 2},  // another of its windows
      {SDL_EVENT_WINDOW_FOCUS_LOST, nullptr, 2},
      {SDL_EVENT_WINDOW_FOCUS_LOST, nullptr, 2},         // now none has it
      {SDL_EVENT_WINDOW_FOCUS_GAINED, nullptr, 1},       // back: read again
  };
  for (const Step& s : steps) {
    if (s.file) shared(s.file);
    EXPECT_TRUE(window_event(window_event_of(s.type)));
    EXPECT_EQ(g.prefs.theme_setting, s.theme);
  }
}

TEST_F(StudioWndProc, AMoveEndsAfterItsLastEventAndSizeStatesAreLoggedOnceShown) {
  if (!make_window()) GTEST_SKIP() << "no offscreen windows";
  // Before the window's place was first logged a size state says nothing.
  EXPECT_TRUE(window_event(window_event_of(SDL_EVENT_WINDOW_MAXIMIZED)));
  EXPECT_EQ(log().find("(maximised)"), std::string::npos);
  log_window_place("opened");
  SDL_SetWindowPosition(window_, 40, 30);
  EXPECT_TRUE(window_event(window_event_of(SDL_EVENT_WINDOW_MOVED)));
  const size_t timers = window_timers().size();
  EXPECT_GE(timers, 1u);
  EXPECT_TRUE(window_event(window_event_of(SDL_EVENT_WINDOW_MOVED)));  // the same timer again
  EXPECT_EQ(window_timers().size(), timers);
  window_move_ended();
  EXPECT_EQ(window_timers().size(), timers - 1);
  EXPECT_NE(log().find("(moved or resized)"), std::string::npos) << log();
  SDL_MaximizeWindow(window_);
  EXPECT_TRUE(window_event(window_event_of(SDL_EVENT_WINDOW_MAXIMIZED)));
  EXPECT_TRUE(window_event(window_event_of(SDL_EVENT_WINDOW_RESTORED)));
  EXPECT_FALSE(window_event(window_event_of(SDL_EVENT_WINDOW_MOUSE_ENTER)));
}

}  // namespace
