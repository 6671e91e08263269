// The window procedure on SDL's events, in-process on offscreen windows: the making of a
// window, the program's activation re-reading the shared settings once per return to the
// studio, the end of a move, and the placement lines of the size states.
#include <stdlib.h>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "pc_paths.h"
#include "studio/lang.h"
#include "studio/log.h"
#include "studio/preview.h"
#include "studio/shell/quiet_view.h"
#include "studio/start_options.h"
#include "studio/view_handle.h"
#include "studio/prefs.h"
#include "studio/services/services_test_support.h"
#include "studio/win_state.h"
#include "studio/window.h"
#include "studio/wnd_proc.h"
#include "support/studio_model_writer.h"
#include "support/temp_folder.h"
#include "vask/formats.hpp"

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
  // The model card says why: the reason is the view's failure.
  EXPECT_EQ(g.viewer.failure(), "turned off (--no-3d)");
  EXPECT_NE(log().find("[viewer] 3D view unavailable: turned off (--no-3d)"), std::string::npos) << log();
}

// A view that notes what the window asks of it.
struct NotingView : studio_test::QuietView {
  static inline std::vector<std::string> said;
  void set_particles(bool on) override { said.push_back(std::string("particles ") + (on ? "on" : "off")); }
  void set_game_lighting(bool on) override { said.push_back(std::string("lighting ") + (on ? "game" : "studio")); }
  void set_battle_camera(bool on) override { said.push_back(std::string("camera ") + (on ? "on" : "off")); }
  void set_rate(int hz) override { said.push_back("rate " + std::to_string(hz)); }
  void hold_frame(int f) override { said.push_back("hold " + std::to_string(f)); }
  void set_particle_warmup(int f) override { said.push_back("warmup " + std::to_string(f)); }
  void set_yaw(float y) override { said.push_back("yaw " + std::to_string(int(y * 100))); }
  void set_battle_camera_shot(const float* eye, const float* at, float fov) override {
    said.push_back("shot " + std::to_string(int(eye[0])) + " " + std::to_string(int(at[2])) + " " +
                   std::to_string(int(fov)));
  }
  void set_game_camera(const float* view, float fov, float, const float*, const float*) override {
    said.push_back("game camera " + std::to_string(int(view[3])) + " fov " + std::to_string(int(fov)));
  }
  void set_model(VaskModel* m) override {
    said.push_back("model");
    vask_model_free(m);
  }
};

// The saved settings and the start options reach the view when its window is made and when
// its model arrives, and the model line tells what arrived.
TEST_F(StudioWndProc, TheSettingsAndStartOptionsReachTheViewAndTheModelLineTellsItsSize) {
  if (!video_) GTEST_SKIP() << "no offscreen windows";
  NotingView::said.clear();
  set_view_handle_maker([](uint32_t) -> std::unique_ptr<ViewHandleImpl> { return std::make_unique<NotingView>(); });
  g.prefs.particles_on = false;
  g.prefs.game_light = false;
  g.prefs.battle_cam = true;
  g.prefs.preview_rate = 144;
  const std::filesystem::path cam = dir_.path() + "/camera.txt";
  std::ofstream(cam) << "camera view matrix row 0: 1 0 0 7\ncamera view matrix row 1: 0 1 0 0\n"
                        "camera view matrix row 2: 0 0 1 0\ncamera fov 45 aspect 1.5\n";
  ViewStart start;
  start.hold_frame = 12;
  start.yaw = 1.25f, start.has_yaw = true;
  start.game_camera = cam;
  start.shot_camera = {3, 0, 0, 0, 0, 9, 30};
  set_view_start(start);
  window_ = create_window("studio", 1000, 700);
  ASSERT_NE(window_, nullptr);
  window_added(SDL_GetWindowID(window_));
  window_made(window_, false);
  EXPECT_EQ(NotingView::said, (std::vector<std::string>{"hold 12", "warmup 60", "particles off", "lighting studio",
                                                        "camera on", "shot 3 9 30", "rate 144"}));
  // A model read for this window: the view takes it, then its turn and the game's camera.
  NotingView::said.clear();
  StartFolders beside;
  beside.exe_dir = std::filesystem::path(VASK_STUDIO_PATH).parent_path();
  lang_load(program_files(beside, {}).lang_dir, "en");
  auto r = std::make_unique<ModelResult>();
  r->generation = g.model_generation;
  ASSERT_TRUE(vask::parse_kpl_model(modeltest::creature_model(0), &r->model));
  r->ok = true;
  int triangles = 0, parts = 0;
  for (int32_t i = 0; i < r->model.mesh_count; ++i) {
    if (r->model.meshes[i].hidden) continue;
    triangles += r->model.meshes[i].vertex_count / 3;
    ++parts;
  }
  const int textures = int(r->model.texture_count);
  ASSERT_GT(triangles, 0);
  EXPECT_EQ(model_arrived(std::move(r)), 1);
  EXPECT_EQ(NotingView::said, (std::vector<std::string>{"model", "yaw 125", "game camera 7 fov 45"}));
  // Looks › Model tells what arrived, in words.
  EXPECT_EQ(narrow(g.model_info), std::to_string(triangles) + " triangles, " + std::to_string(parts) + " parts, " +
                                      std::to_string(textures) + " textures");
  set_view_start(ViewStart{});
  set_view_handle_maker(nullptr);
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
    int theme;  // the theme setting after it
  } steps[] = {
      {SDL_EVENT_WINDOW_FOCUS_GAINED, nullptr, 2},  // the studio comes forward
      {SDL_EVENT_WINDOW_FOCUS_GAINED, "ui_appearance = 1\n", 2},  // another of its windows
      {SDL_EVENT_WINDOW_FOCUS_LOST, nullptr, 2},
      {SDL_EVENT_WINDOW_FOCUS_LOST, nullptr, 2},  // now none has it
      {SDL_EVENT_WINDOW_FOCUS_GAINED, nullptr, 1},  // back: read again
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
