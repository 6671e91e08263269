// A frame-smoothing planner for the kept-step tests, linked in place of the real planner (it
// defines every function of the planner's header, so none of the planner's own objects is
// linked): it moves as many items as the test says and counts what the frame core asked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "doredo/gfx/smooth_camera.hpp"

namespace smooth_camera_fake {

struct Calls {
  int plans = 0;
  int prepares = 0;
  int begins = 0;
  int ends = 0;
  int uniformAsks = 0;  // override_uniform while armed
  bool history = false;
  uint32_t retrace = 0;
  float fraction = -1.0f;
  size_t keptCameras = 0;
  size_t previousCameras = 0;
  size_t twoBackCameras = 0;
};

// Forgets the calls; nothing moves.
void reset();
// What prepare reports from now on.
void set_moving(uint32_t items);
Calls calls();

}  // namespace smooth_camera_fake
