// The playback tests' fakes of the engine (sequence_play_fakes.cpp): the call log, the
// model names, and the answers the tests steer.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "pelorin/types.h"

namespace seqtest {

struct ModelState {
  s32 anim = -1;
  bool ended = false;
  f32 frames = 30;
  u8 shown = 0xFF;
  bool modulated = false;
  u8 modulation[4] = {};
};

struct FakeEffect {
  void* data = nullptr;
  BOOL (*init)(void*, u32) = nullptr;
  void (*destroy)(void*) = nullptr;
  BOOL (*start)(void*, u32) = nullptr;
  void (*stop)(void*) = nullptr;
  bool running = false;
};

struct Fakes {
  std::vector<std::string> calls;
  std::map<const void*, std::string> names;
  std::map<const void*, ModelState> models;
  std::map<const void*, s32> particle_life;  // frames a generator still emits
  std::map<u32, u32> sound_status;
  s32 sound_frames = 2;  // a started sound plays this many polls
  s32 next_life = 2;
  u32 models_made = 0;
  u32 rate = 60;
  u8 threads_running = 0;
  bool refuse_particles = false;
  std::vector<FakeEffect> effects;  // by id - 1
  s32 effect_frames = 3;  // polls a started effect still runs
  // The field camera and the move camera's draws (sequence_camera_fakes.cpp): the camera
  // calls go into their own log; the draws come from the scripts (0 once they run out) and
  // count the ones made while pc_move_camera_depth was not raised.
  std::vector<std::string> camera;
  std::deque<f32> randf;
  std::deque<u32> below;
  u32 draws = 0, draws_outside = 0;
  f32 eye[3] = {0, 10, 40}, target[3] = {0, 0, 0}, rotation[3] = {0, 0, 0};
  f32 model_z = 0;  // the owner model's position z
  u16 trainer_out = 0;
  u32 move_ended = 0;
  u32 version_minor = 0;
  // Drawing an owner and model 308's spots (sequence_play_fakes.cpp).
  bool camera_active = false;
  bool spots_fail = false;
  // The move viewer's screen and pad (waza_viewer_fakes.cpp): what it draws and prints goes
  // into its own log; the pad answers from these.
  std::vector<std::string> screen;
  u16 held = 0, changed = 0;
  s8 left_x = 0, left_y = 0, right_y = 0;
  s32 vtr_mode = 2;
  bool debug_menu = false;
  bool menu_120 = false;
  bool world_camera = true;
};

Fakes& fakes();
std::string name_of(const void* model);
void log(const std::string& line);

}  // namespace seqtest
