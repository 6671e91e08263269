// The learnset card on the recording canvas: the animation column goes first, then the kind
// column, the move column never under 60; power and accuracy dashes; an empty group's line;
// the egg group without a first head; each row's click area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "studio/lang.h"
#include "studio/learnset_card.h"
#include "studio/win_state.h"
#include "support/studio_recording_canvas.h"

namespace {

using namespace studio;
using vask_test::RecordingCanvas;

class StudioLearnsetCard : public ::testing::Test {
 protected:
  void SetUp() override {
    lang_load(VASK_STUDIO_LANG_DIR, "en");
    win_state_reset();
    pal = make_palette(1);
    look = PageLook{&pal, "/nowhere", HIT_NONE, &hits};
    e.name = u"Pikkal";
    const struct {
      int group, move, how, power, accuracy, pp;
    } rows[] = {{0, 33, 5, 35, 95, 35}, {0, 45, 9, 0, 100, 40}, {0, 84, 13, 1, 0, 30}, {2, 200, 0, 90, 100, 10}};
    for (const auto& r : rows) {
      LearnRow l;
      l.group = r.group, l.move = r.move, l.how = r.how;
      l.mv.power = int16_t(r.power), l.mv.accuracy = uint8_t(r.accuracy), l.mv.pp = uint8_t(r.pp);
      l.name = u"Move" + widen(std::to_string(r.move));
      g.learn.push_back(l);
    }
  }
  void TearDown() override { win_state_reset(); }
  std::vector<std::string> with(const std::string& part) const {
    std::vector<std::string> out;
    for (const std::string& call : canvas.calls)
      if (call.find(part) != std::string::npos) out.push_back(call);
    return out;
  }
  Palette pal;
  HitList hits;
  PageLook look;
  RecordingCanvas canvas;
  Entry e;
};

TEST_F(StudioLearnsetCard, ColumnsDropAnimationFirstThenKind) {
  const struct {
    float iw, anim, kind, move;
  } cases[] = {{600, 90, 70, 158}, {560, 90, 0, 188}, {490, 0, 70, 138}, {470, 0, 0, 188}, {250, 0, 0, 60}};
  for (const auto& c : cases) {
    const LearnColumns k = learn_columns(canvas, c.iw, 0);
    EXPECT_EQ(k.anim, c.anim) << c.iw;
    EXPECT_EQ(k.kind, c.kind) << c.iw;
    EXPECT_EQ(k.move, c.move) << c.iw;
    EXPECT_EQ(k.lv, 48);
    EXPECT_EQ(k.type, 96);
  }
}

TEST_F(StudioLearnsetCard, RowsShowTheirNumbersAndRecordTheirAreas) {
  g.learn_move = 45;
  draw_learnset_card(canvas, look, Rect{0, 0, 632, 600}, e);
  std::vector<int> rows;
  for (const HitArea& a : hits)
    if (a.id >= HIT_LROW && a.id <= HIT_LROW_END) rows.push_back(a.id - HIT_LROW);
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 2}));  // the level group only
  // Power 0, power 1 and accuracy 0, and the animation column of three rows without one.
  EXPECT_EQ(with("'\xE2\x80\x94'").size(), 6u);
  EXPECT_EQ(with("fill 8 146 616 32 " + RecordingCanvas::hex(pal.accent_bg)).size(), 1u);  // the chosen move
  EXPECT_EQ(with("'LV'").size(), 1u);
  EXPECT_EQ(with("'Status'").size(), 3u);  // without a disc's type chart every move reads as status
}

TEST_F(StudioLearnsetCard, EmptyAndEggGroups) {
  g.learn_group = 1;
  draw_learnset_card(canvas, look, Rect{0, 0, 632, 600}, e);
  EXPECT_EQ(with("'" + narrow(tx("studio.moves.none_tm", {{"name", u"Pikkal"}})) + "'").size(), 1u);
  EXPECT_EQ(with("'TM'").size(), 1u);
  canvas.calls.clear();
  g.learn_group = 2;
  draw_learnset_card(canvas, look, Rect{0, 0, 632, 600}, e);
  EXPECT_TRUE(with("'LV'").empty());
  EXPECT_TRUE(with("'TM'").empty());
  EXPECT_EQ(with("text '\xE2\x80\x94' 16 114 ").size(), 1u);  // the egg row's first column
  EXPECT_EQ(move_number(90, 2), u"90");
  EXPECT_EQ(move_number(1, 2), u"\u2014");
}

}  // namespace
