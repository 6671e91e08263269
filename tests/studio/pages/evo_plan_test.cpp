// The evolution diagram's layout on the recording canvas's measures: a line, a two-way
// split, a fan of eight branches, arrows sharing a narrow row, the way to the open species,
// stages missing from the list, and families whose parents loop.
#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>

#include <string>
#include <vector>

#include "studio/evo_plan.h"
#include "studio/lang.h"
#include "studio/win_state.h"
#include "support/studio_recording_canvas.h"

namespace {

using namespace studio;
using vask_test::RecordingCanvas;

class StudioEvoPlan : public ::testing::Test {
 protected:
  void SetUp() override {
    lang_load(VASK_STUDIO_LANG_DIR, "en");
    win_state_reset();
    for (int k = 1; k <= 20; ++k) {
      Entry e;
      e.index = k;
      e.name = u"Mon" + widen(std::to_string(k));
      e.s.national_kiv = uint16_t(k);
      g.by_index[k] = int(g.all.size());
      g.all.push_back(std::move(e));
    }
  }
  void TearDown() override { win_state_reset(); }
  static EvoStep step(int index, int parent, int kind = 4, int param = 16) {
    return EvoStep{index, kind, param, parent, 0};
  }
  RecordingCanvas canvas;
};

TEST_F(StudioEvoPlan, ALineIsOneRow) {
  const std::vector<EvoStep> fam = {step(1, -1, 0, 0), step(2, 0), step(3, 1, 4, 36)};
  const EvoPlan p = evo_plan(canvas, fam, 2, 16, 46, 1000);
  EXPECT_EQ(p.h, 58);
  ASSERT_EQ(p.nodes.size(), 3u);
  EXPECT_EQ(p.nodes[0].r.x, 16);
  EXPECT_EQ(p.nodes[1].r.x, 280);
  EXPECT_EQ(p.nodes[2].r.x, 544);
  for (const EvoNode& n : p.nodes) {
    EXPECT_EQ(n.r.y, 46);
    EXPECT_EQ(n.r.w, 132);
    EXPECT_EQ(n.r.h, kEvoNodeH);
  }
  EXPECT_EQ(p.nodes[1].sub, u"No. 002");
  ASSERT_EQ(p.arrows.size(), 2u);
  EXPECT_EQ(p.arrows[0].x0, 150);
  EXPECT_EQ(p.arrows[0].x1, 276);
  EXPECT_EQ(p.arrows[0].y0, 75);
  EXPECT_EQ(p.arrows[0].label_w, 0);
  for (const EvoArrow& a : p.arrows) EXPECT_FALSE(a.lit);  // a line has nothing to light
  EXPECT_TRUE(p.segs.empty());
}

TEST_F(StudioEvoPlan, ATwoWaySplitContinuesTheRowAndDropsAnElbow) {
  const std::vector<EvoStep> fam = {step(1, -1, 0, 0), step(2, 0), step(3, 0, 7, 95), step(4, 2, 4, 30)};
  const EvoPlan p = evo_plan(canvas, fam, 3, 16, 46, 1000);
  EXPECT_EQ(p.h, 160);
  ASSERT_EQ(p.nodes.size(), 4u);
  EXPECT_EQ(p.nodes[1].i, 1);
  EXPECT_EQ(p.nodes[1].r.x, 280);
  EXPECT_EQ(p.nodes[2].i, 2);  // the second branch starts under the first branch's node
  EXPECT_EQ(p.nodes[2].r.x, 280);
  EXPECT_EQ(p.nodes[2].r.y, 148);
  EXPECT_EQ(p.nodes[3].r.y, 148);
  const EvoArrow& elbow = p.arrows[1];
  EXPECT_EQ(elbow.style, 1);
  EXPECT_EQ(elbow.i, 2);
  EXPECT_EQ(elbow.x0, 82);
  EXPECT_EQ(elbow.y0, 106);
  EXPECT_EQ(elbow.x1, 276);
  EXPECT_EQ(elbow.y1, 177);
  // The way to the open species, down the second branch.
  EXPECT_FALSE(p.arrows[0].lit);
  EXPECT_TRUE(elbow.lit);
  EXPECT_TRUE(p.arrows[2].lit);
}

TEST_F(StudioEvoPlan, EightBranchesFanFromASpine) {
  std::vector<EvoStep> fam = {step(1, -1, 0, 0)};
  for (int k = 0; k < 8; ++k) fam.push_back(step(2 + k, 0, 4, 10 + k));
  fam.push_back(step(12, 4, 4, 50));  // the fourth branch goes on
  for (int cur : {-1, 0}) {  // none open, or the branching stage itself: nothing lit
    const EvoPlan p = evo_plan(canvas, fam, cur, 16, 46, 1000);
    EXPECT_EQ(p.h, 534);
    for (const EvoArrow& a : p.arrows) EXPECT_FALSE(a.lit);
    for (const EvoSeg& s : p.segs) EXPECT_FALSE(s.lit);
  }
  const EvoPlan p = evo_plan(canvas, fam, 9, 16, 46, 1000);
  int spine = 0;
  for (const EvoArrow& a : p.arrows) {
    if (a.style != 2 || a.x0 != 174) continue;
    EXPECT_EQ(a.x1 - a.x0, 106);  // all spine arrows as wide as the widest chip needs
    EXPECT_EQ(a.y0, 46 + 68 * spine + 29);
    EXPECT_EQ(a.lit, spine == 3) << spine;
    ++spine;
  }
  EXPECT_EQ(spine, 8);
  for (const EvoNode& n : p.nodes) {
    if (n.i >= 1 && n.i <= 8) {
      EXPECT_EQ(n.r.x, 284);
    }
  }
  ASSERT_EQ(p.segs.size(), 3u);
  EXPECT_TRUE(p.segs[0].lit);
  EXPECT_FALSE(p.segs[1].lit);
  EXPECT_EQ(p.segs[1].y1, 46 + 68 * 7 + 29);
  EXPECT_TRUE(p.segs[2].lit);
  EXPECT_EQ(p.segs[2].y1, 46 + 68 * 3 + 29);
  // And on along the branch's row.
  const auto onward = std::find_if(p.arrows.begin(), p.arrows.end(), [](const EvoArrow& a) { return a.i == 9; });
  ASSERT_NE(onward, p.arrows.end());
  EXPECT_TRUE(onward->lit);
  EXPECT_EQ(onward->style, 2);
  EXPECT_EQ(onward->y0, 46 + 68 * 3 + 29);
}

TEST_F(StudioEvoPlan, ANarrowRowSharesItsRoomButNeverBelowSixtyFour) {
  const std::vector<EvoStep> fam = {step(1, -1, 0, 0), step(2, 0), step(3, 1), step(4, 2)};
  const struct { float width, aw; } cases[] = {{1000, 132}, {800, 272.0f / 3}, {400, 64}, {100, 64}};
  for (const auto& c : cases) {
    const EvoPlan p = evo_plan(canvas, fam, -1, 16, 46, c.width);
    ASSERT_EQ(p.arrows.size(), 3u);
    for (const EvoArrow& a : p.arrows) {
      EXPECT_FLOAT_EQ(a.x1 - a.x0 + 6, c.aw) << c.width;
      EXPECT_GE(a.x1 - a.x0 + 6, kEvoArrMin);
      EXPECT_FLOAT_EQ(a.label_w, c.aw == 132 ? 0 : c.aw - 8) << c.width;
    }
  }
}

TEST_F(StudioEvoPlan, MissingStagesKeepTheirPlaceAndLoopsEnd) {
  const std::vector<EvoStep> missing = {step(1, -1, 0, 0), step(99, 0), step(3, 1)};
  EvoPlan p = evo_plan(canvas, missing, -1, 0, 0, 1000);
  ASSERT_EQ(p.nodes.size(), 3u);
  EXPECT_EQ(p.nodes[1].r.w, 132);
  EXPECT_TRUE(p.nodes[1].sub.empty());
  // Parents that point at themselves or round in a circle end the rows.
  const std::vector<std::vector<EvoStep>> loops = {
      {step(1, 0, 0, 0), step(2, 0)},
      {step(1, -1, 0, 0), step(2, 2), step(3, 1)},
      {step(1, 2, 0, 0), step(2, 0), step(3, 1)},
  };
  for (const auto& fam : loops) {
    p = evo_plan(canvas, fam, 1, 0, 0, 1000);
    EXPECT_TRUE(isfinite(p.h));
    EXPECT_LE(p.nodes.size(), fam.size() * 2);
  }
  EXPECT_TRUE(evo_plan(canvas, {}, -1, 0, 0, 1000).nodes.empty());
}

TEST_F(StudioEvoPlan, MethodWidthsMakeRoomForLinkIcons) {
  EXPECT_FLOAT_EQ(method_text_w(canvas, 4, 16, false), 8 * 5.75f);  // "Level 16"
  EXPECT_FLOAT_EQ(method_text_w(canvas, 5, 0, false), 5 * 5.75f + 0);
  EXPECT_FLOAT_EQ(method_text_w(canvas, 2, 0, false), 17 * 5.75f + 17);  // "Friendship by day"
  EXPECT_EQ(method_text(3, 0, true), tx("studio.evo.kind.1"));  // a chip reads plain friendship
  EXPECT_TRUE(method_is_item(6) && method_is_item(7) && !method_is_item(5));
  EXPECT_TRUE(method_is_friend(1) && method_is_friend(3) && !method_is_friend(4));
}

}  // namespace
