// The playback tests' fakes of the engine (sequence_play_fakes.cpp): the call log, the
// model names, and the answers the tests steer.
#pragma once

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
};

Fakes& fakes();
std::string name_of(const void* model);
void log(const std::string& line);

}  // namespace seqtest
