// The frame timeline under the Moves and Animations previews: a track with a tick and a
// number every so many frames (never closer than 40 DIPs, unless even 500 frames are), minor
// ticks between, the effect's tail after the animation shaded, and the playhead. It notes
// where its first and last frames lie so that presses and drags map back to a frame.
#pragma once

#include "studio/canvas.h"
#include "studio/draw.h"

namespace studio {

inline constexpr float kTimelineH = 34;

struct TimelineSteps {
  int label = 1;  // a number every this many frames
  int minor = 0;  // a minor tick every this many frames; 0 none
};
// The steps for frames `per` DIPs apart.
TimelineSteps timeline_steps(float per);
// The timeline from (px, y), `pw` wide, for `frames` frames of which the animation's own are
// `len`; `playhead` the frame being played, or -1. With `frames` 0 the track is empty.
void draw_timeline(Canvas& c, const PageLook& look, float px, float y, float pw, int frames, int len, int playhead);

}  // namespace studio
