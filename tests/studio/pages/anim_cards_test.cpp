// The Animations tab's cards on the recording canvas with a view of our own: the chips of
// the moves that play the chosen animation wrap into lines, one chip per move, clamped to
// the area; five lines scroll by at most 68 and a half-shown chip is clickable only where
// it shows; the list rows and the role line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "studio/anim_cards.h"
#include "studio/lang.h"
#include "studio/shell/quiet_view.h"
#include "studio/win_state.h"
#include "support/studio_recording_canvas.h"

namespace {

using namespace studio;
using vask_test::RecordingCanvas;

// Effect slot s plays animation s; animations 0 to 3 fill their own slots.
class SlotView : public studio_test::QuietView {
 public:
  int animation_count() const override { return 4; }
  int animation_frames(int) const override { return 20; }
  int slot_animation(int slot) const override { return slot; }
  int slot_own(int slot) const override { return slot < 4 ? slot : -2; }
};

class StudioAnimCards : public ::testing::Test {
 protected:
  void SetUp() override {
    lang_load(VASK_STUDIO_LANG_DIR, "en");
    win_state_reset();
    g.viewer = ViewHandle(std::make_unique<SlotView>());
    pal = make_palette(1);
    look = PageLook{&pal, "/nowhere", HIT_NONE, &hits};
    e.name = u"Pikkal";
  }
  void TearDown() override { win_state_reset(); }
  void learn(int moves, int slot) {
    for (int k = 0; k < moves; ++k) {
      LearnRow r;
      r.group = 0;
      r.move = 100 + k;
      r.how = 5;
      r.name = u"Tackle";
      r.slot = slot;
      r.has_effect = true;
      g.learn.push_back(r);
    }
  }
  std::vector<HitArea> chips_hit() const {
    std::vector<HitArea> out;
    for (const HitArea& a : hits)
      if (a.id >= HIT_USED && a.id <= HIT_USED_END) out.push_back(a);
    return out;
  }
  Palette pal;
  HitList hits;
  PageLook look;
  RecordingCanvas canvas;
  Entry e;
};

TEST_F(StudioAnimCards, ChipsWrapOnePerMoveAndKeepToTheArea) {
  g.anim_sel = 2;
  learn(10, 2);
  LearnRow again = g.learn[0];
  again.group = 2;  // the same move again as an egg move: no second chip
  g.learn.push_back(again);
  LearnRow other = g.learn[0];
  other.move = 500, other.slot = 3;  // plays another animation
  g.learn.push_back(other);
  int rows = 0;
  std::vector<UsedChip> chips = used_chips(canvas, 200, &rows);
  EXPECT_EQ(chips.size(), 10u);
  EXPECT_EQ(rows, 5);
  EXPECT_EQ(chips[1].x, 95.5f);
  EXPECT_EQ(chips[2].y, 34);
  chips = used_chips(canvas, 60, &rows);  // narrower than one chip: each clamped to the area
  EXPECT_EQ(chips[0].w, 60);
  EXPECT_EQ(rows, 10);
  g.learn.clear();
  EXPECT_TRUE(used_chips(canvas, 200, &rows).empty());
  EXPECT_EQ(rows, 0);
  // With no animation chosen, moves that play none are no uses of it.
  g.anim_sel = -1;
  learn(3, -1);
  EXPECT_TRUE(used_chips(canvas, 200, &rows).empty());
  EXPECT_EQ(rows, 0);
}

TEST_F(StudioAnimCards, FiveLinesScrollByAtMostSixtyEight) {
  g.anim_sel = 2;
  learn(10, 2);
  g.used_scroll = 500;
  draw_anim_cards(canvas, look, Rect{0, 0, 400, 300}, Rect{0, 320, 232, 200}, e);
  EXPECT_EQ(g.used_scroll, 68);
  hits.clear();
  g.used_scroll = 17;  // the first line half above the area
  draw_anim_cards(canvas, look, Rect{0, 0, 400, 300}, Rect{0, 320, 232, 200}, e);
  const std::vector<HitArea> shown = chips_hit();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0].r.y, 360);
  EXPECT_EQ(shown[0].r.h, 11);
  // Four lines' chips at most touch the three-line area.
  for (const HitArea& a : shown) EXPECT_LE(a.r.y + a.r.h, 360 + 102);
}

TEST_F(StudioAnimCards, TheListAndTheRoleLine) {
  g.anim_sel = 0;
  draw_anim_cards(canvas, look, Rect{0, 0, 400, 300}, Rect{0, 320, 232, 200}, e);
  std::vector<int> rows;
  for (const HitArea& a : hits)
    if (a.id >= HIT_AROW && a.id <= HIT_AROW_END) rows.push_back(a.id - HIT_AROW);
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3}));
  bool role = false, none = false;
  for (const std::string& call : canvas.calls) {
    role |= call.find(narrow(tx("studio.anim.role.idle", {{"name", u"Pikkal"}}))) != std::string::npos;
    none |= call.find(narrow(tx("studio.anim.used_none", {{"name", u"Pikkal"}}))) != std::string::npos;
  }
  EXPECT_TRUE(role);
  EXPECT_TRUE(none);
}

}  // namespace
