// The frame timeline on the recording canvas: label and minor steps for close and far frames,
// an empty track without frames, the shaded tail, the playhead, and the ends it notes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "studio/timeline.h"
#include "studio/win_state.h"
#include "support/studio_recording_canvas.h"

namespace {

using namespace studio;
using vask_test::RecordingCanvas;

class StudioTimeline : public ::testing::Test {
 protected:
  void SetUp() override {
    win_state_reset();
    pal = make_palette(1);
    look = PageLook{&pal, "/nowhere", HIT_NONE, &hits};
  }
  void TearDown() override { win_state_reset(); }
  size_t count(const std::string& part) const {
    size_t n = 0;
    for (const std::string& call : canvas.calls) n += call.find(part) != std::string::npos;
    return n;
  }
  Palette pal;
  HitList hits;
  PageLook look;
  RecordingCanvas canvas;
};

TEST_F(StudioTimeline, StepsKeepLabelsFortyApart) {
  const struct {
    float per;
    int label, minor;
  } cases[] = {{40, 1, 0}, {20, 2, 1}, {8, 5, 1}, {1.003f, 50, 10}, {0.05f, 500, 100}, {3, 20, 4}};
  for (const auto& c : cases) {
    const TimelineSteps s = timeline_steps(c.per);
    EXPECT_EQ(s.label, c.label) << c.per;
    EXPECT_EQ(s.minor, c.minor) << c.per;
  }
}

TEST_F(StudioTimeline, ThreeHundredFramesOnAThreeHundredDipTrack) {
  draw_timeline(canvas, look, 0, 100, 328, 300, 300, -1);  // 300 DIPs between the ends
  EXPECT_EQ(g.tl_x0, 14);
  EXPECT_EQ(g.tl_x1, 314);
  EXPECT_EQ(g.tl_frames, 300);
  EXPECT_EQ(count("s10.5 "), 7u);  // 1, 50, 100, ..., 300
  EXPECT_EQ(count(" 126 1 4 "), 24u);  // minor ticks every 10 between the labels
  EXPECT_EQ(hits.size(), 1u);
  // 6000 frames: labels every 500 although closer than 40, and no minor ticks.
  canvas.calls.clear();
  draw_timeline(canvas, look, 0, 100, 328, 6000, 6000, -1);
  EXPECT_EQ(count("s10.5 "), 13u);
  EXPECT_EQ(count(" 126 1 4 "), 0u);
}

TEST_F(StudioTimeline, EmptyTracksTailsAndThePlayhead) {
  draw_timeline(canvas, look, 0, 100, 328, 0, 0, -1);
  EXPECT_EQ(g.tl_frames, 0);
  EXPECT_EQ(canvas.calls.size(), 2u);  // the track only
  EXPECT_TRUE(hits.empty());
  draw_timeline(canvas, look, 0, 100, 328, 1, 1, -1);  // one frame: no ticks and no area
  EXPECT_TRUE(hits.empty());
  canvas.calls.clear();
  draw_timeline(canvas, look, 0, 100, 328, 31, 21, 10);  // 10 DIPs a frame, a tail of 10 frames
  EXPECT_EQ(count("fill 214 103 108 28 " + RecordingCanvas::hex(alpha(pal.accent, 0.1f))), 1u);
  EXPECT_EQ(count("fill 14 130 100 2 " + RecordingCanvas::hex(pal.accent)), 1u);  // played up to frame 10
  EXPECT_EQ(count("fill 113 103 2 28 "), 1u);
}

}  // namespace
