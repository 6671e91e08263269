// The frame timeline.
#include "studio/timeline.h"

#include <math.h>

#include <algorithm>
#include <string>

#include "studio/lang.h"
#include "studio/win_state.h"

namespace studio {

// Draws a frame ruler whose tick spacing adapts to per, the pixels between frames. timeline_steps
// takes the smallest step that keeps labels 40 pixels apart, or 500 if none does: at 3 pixels, 20
// gives 60, with minor ticks every 4. draw_timeline also leaves the ruler's ends and frame count
// in g.
TimelineSteps timeline_steps(float per) {
  TimelineSteps s;
  if (per >= 40) return s;
  if (2 * per >= 40) return {2, 1};
  if (5 * per >= 40) return {5, 1};
  s.label = 500;
  for (int step : {10, 20, 50, 100, 200}) {
    if (float(step) * per >= 40) {
      s.label = step;
      break;
    }
  }
  s.minor = s.label / 5;
  return s;
}

void draw_timeline(Canvas& c, const PageLook& look, float px, float y, float pw, int frames, int len, int playhead) {
  const Palette& P = *look.pal;
  const float x0 = px + 14, x1 = px + pw - 14;
  c.round_fill(Rect{px, y, pw, kTimelineH}, 7, P.card2);
  c.round_line(Rect{px, y, pw, kTimelineH}, 7, P.line, 1);
  g.tl_x0 = x0, g.tl_x1 = x1;
  g.tl_frames = std::max(0, frames);
  // Avoids dividing by zero below; such a bar has no ticks and takes no hits, though g is already
  // updated.
  if (frames <= 1) return;
  const float per = (x1 - x0) / float(frames - 1);
  const TimelineSteps st = timeline_steps(per);
  // Tints from frame number len, at index len - 1, to just past the last frame.
  if (len > 0 && len < frames) {
    const float xe = floorf(x0 + float(len - 1) * per);
    c.fill(Rect{xe, y + 3, x1 + 8 - xe, 28}, alpha(P.accent, 0.1f));
    c.fill(Rect{xe, y + 3, 1, 28}, alpha(P.accent, 0.45f));
  }
  {
    const TextStyle figures(true, 0);
    for (int f = 0; f < frames; ++f) {
      const int n = f + 1;
      const float x = floorf(x0 + float(f) * per);
      // Numbers count from 1, and the first frame is labelled whatever the step.
      if (f == 0 || n % st.label == 0) {
        c.fill(Rect{x, y + 21, 1, 9}, P.line2);
        c.text(widen(std::to_string(n)), Rect{x - 24, y + 3, 48, 15}, 10.5f, P.mute, Weight::Normal, Align::Centre,
               false);
      } else if (st.minor > 0 && n % st.minor == 0 && float(st.minor) * per >= 6) {
        c.fill(Rect{x, y + 26, 1, 4}, P.line);
      }
    }
  }
  if (playhead >= 0) {
    const float h = floorf(x0 + float(playhead) * per);
    c.fill(Rect{x0, y + 30, std::max(0.0f, h - x0), 2}, P.accent);
    c.fill(Rect{h - 1, y + 3, 2, 28}, P.accent);
    c.round_fill(Rect{h - 4, y, 8, 8}, 4, P.accent);
  }
  if (look.hits) hit(*look.hits, Rect{px, y, pw, kTimelineH}, HIT_TIMELINE);
}

}  // namespace studio
