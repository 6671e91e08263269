// The frame clock the engine's cameras and lights share for their scene-graph animations:
// one step of the current frame by the frame step and rate, in play-once, loop or
// back-and-forth mode. Only those two files use it.
#pragma once

#include "pelorin/types.h"

namespace kxanim {

// A play-once animation stops this far before its last frame.
constexpr f32 kOnceStop = 0.1f;

struct Clock {
  f32& frame;
  s8& direction;
  s8& ended;
  u8& running;
};

// Moves the frame by one update; `endFrame` is the animation's end frame + 1.
inline void step(Clock c, s32 mode, f32 endFrame, f32 rate, u32 frameStep) {
  const f32 by = f32(frameStep) * rate;
  if (c.direction < 0) c.frame -= by;
  else if (c.direction > 0) c.frame += by;
  const f32 end = endFrame - 1.0f;
  switch (mode) {
    case 1:
      if (c.frame >= end) c.frame -= end;
      break;
    case 2:
      if (c.frame >= end) c.direction = -1;
      else if (c.frame <= 0.0f) c.direction = 1;
      break;
    default:
      if (c.frame >= end - kOnceStop) {
        c.ended = 1;
        c.direction = 0;
        c.running = 0;
        c.frame = end - kOnceStop;
      }
      break;
  }
}

}  // namespace kxanim
