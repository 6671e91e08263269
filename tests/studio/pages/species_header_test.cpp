// The species header on the recording canvas: the mug shot's size at each scale, the name's
// type chips and their colours, the measurements, the era row's separators and its drop to
// seven options, the page tabs, and the matchup card's chip lines and height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "studio/lang.h"
#include "studio/overview_cards.h"
#include "studio/species_header.h"
#include "studio/win_state.h"
#include "support/studio_recording_canvas.h"

namespace {

using namespace studio;
using vask_test::RecordingCanvas;

class StudioSpeciesHeader : public ::testing::Test {
 protected:
  void SetUp() override {
    lang_load(VASK_STUDIO_LANG_DIR, "en");
    win_state_reset();
    pal = make_palette(2);
    look = PageLook{&pal, "/nowhere", HIT_NONE, &hits};
    e.index = 25;
    e.name = u"Pikkal";
    e.category = u"Mouse";
    e.s.national_kiv = 25;
    e.s.types[0] = e.s.types[1] = 13;
    e.s.height = 203;
    e.s.weight = 1005;
  }
  void TearDown() override { win_state_reset(); }
  std::vector<std::string> with(const std::string& part) const {
    std::vector<std::string> out;
    for (const std::string& call : canvas.calls)
      if (call.find(part) != std::string::npos) out.push_back(call);
    return out;
  }
  std::vector<int> ids_in(int from, int to) const {
    std::vector<int> out;
    for (const HitArea& a : hits)
      if (a.id >= from && a.id <= to) out.push_back(a.id);
    return out;
  }
  std::string hex(Colour c) const { return RecordingCanvas::hex(c); }
  Palette pal;
  HitList hits;
  PageLook look;
  RecordingCanvas canvas;
  Entry e;
};

TEST_F(StudioSpeciesHeader, TheMugShotIsAWholeMultipleOfItsPixels) {
  const struct { float scale, size; } cases[] = {{1, 84}, {1.25f, 67.2f}, {1.5f, 84}, {2, 84}};
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(mug_size(76, c.scale), c.size) << c.scale;
    RecordingCanvas scaled(c.scale);
    draw_header(scaled, look, Rect{0, 36, 1200, 800}, 60, 180, 230, e);
    char frame[64];
    snprintf(frame, sizeof frame, " %g %g r12 ", double(c.size), double(c.size));
    bool found = false;
    for (const std::string& call : scaled.calls)
      found |= call.rfind("round_line", 0) == 0 && call.find(frame) != std::string::npos;
    EXPECT_TRUE(found) << c.scale;  // the frame is drawn even without a picture
  }
}

TEST_F(StudioSpeciesHeader, TheShownFormsMugShotIsDrawnFromItsPixels) {
  Pic p;
  p.w = p.h = 42;
  p.rgba.assign(42 * 42 * 4, 0x40);
  g.mugs.push_back(p);
  draw_header(canvas, look, Rect{0, 36, 1200, 800}, 60, 180, 230, e);
  EXPECT_EQ(with("picture 42x42 28 ").size(), 1u);  // 28 DIPs in from the page's left
  EXPECT_NE(g.mugs[0].bmp, nullptr);
}

TEST_F(StudioSpeciesHeader, ChipsMeasurementsAndTabs) {
  g.tab = 1;
  draw_header(canvas, look, Rect{0, 36, 1200, 800}, 60, 180, 230, e);
  EXPECT_EQ(ids_in(HIT_TYPE, HIT_TYPE + 17), (std::vector<int>{HIT_TYPE + 13}));  // one type, one chip
  EXPECT_EQ(with(hex(type_dot(13))).size(), 1u);
  EXPECT_EQ(with("'2\xE2\x80\xB2"
                 "03\xE2\x80\xB3 \xC2\xB7 100.5 lbs'")
                .size(),
            1u);
  EXPECT_EQ(ids_in(HIT_TAB, HIT_TAB + 5), (std::vector<int>{200, 202, 204, 201, 203, 205}));
  // The Moves tab is the fourth from the left and underlined.
  const HitArea* moves = nullptr;
  for (const HitArea& a : hits)
    if (a.id == HIT_TAB + 1) moves = &a;
  ASSERT_NE(moves, nullptr);
  char underline[80];
  snprintf(underline, sizeof underline, "fill %g 265 ", double(moves->r.x + 6));
  EXPECT_EQ(with(underline).size(), 1u);
  EXPECT_EQ(with(underline)[0].find(hex(pal.accent)) != std::string::npos, true);
  EXPECT_EQ(ids_in(HIT_CREATE_MOD, HIT_CREATE_MOD).size(), 1u);
  EXPECT_EQ(type_dot(30).r, type_dot(0).r);  // a type past the table takes the first colour
}

TEST_F(StudioSpeciesHeader, EraSeparatorsAndTheDropToSeven) {
  const struct {
    int era;
    std::vector<size_t> seps;
  } cases[] = {{0, {1, 7}}, {3, {1, 3, 4, 7}}, {6, {1, 6, 7}}};
  for (const auto& c : cases) {
    const std::vector<EraOpt> opts = era_options(c.era);
    ASSERT_EQ(opts.size(), 10u);
    std::vector<size_t> seps;
    for (size_t k = 0; k < opts.size(); ++k)
      if (opts[k].sep_before) seps.push_back(k);
    EXPECT_EQ(seps, c.seps) << c.era;
  }
  EXPECT_EQ(era_options(3)[3].s, u"Gen 6");
  EXPECT_EQ(era_options(0)[3].s, u"6");
  draw_era_row(canvas, look, 28, 180, 2000, 0);
  EXPECT_EQ(ids_in(HIT_ERA, HIT_ERA + 9), (std::vector<int>{341, 342, 343, 344, 345, 346, 347, 348, 349}));
  hits.clear();
  draw_era_row(canvas, look, 28, 180, 300, 0);  // too narrow: the game's era and generations 4 to 9
  EXPECT_EQ(ids_in(HIT_ERA, HIT_ERA + 9), (std::vector<int>{341, 342, 343, 344, 345, 346}));
}

TEST_F(StudioSpeciesHeader, MatchupChipsWrapAndSizeTheCard) {
  const MatchLists lists = {{}, {10, 11}, {}, {}, {}};
  EXPECT_EQ(match_label_w(canvas, lists), 100);
  EXPECT_EQ(chip_lines(canvas, {10, 11}, 116, 286), 1);
  EXPECT_EQ(chip_lines(canvas, {10, 11}, 116, 186), 2);
  EXPECT_EQ(match_height(canvas, lists, 300), 48 + 36);
  EXPECT_EQ(match_height(canvas, lists, 200), 48 + 66);
  EXPECT_EQ(match_height(canvas, MatchLists(5), 300), 48);  // rows without attackers take no room
  e.s.types[1] = 2;
  draw_match_card(canvas, look, Rect{0, 0, 200, 114}, e, lists);
  EXPECT_EQ(ids_in(HIT_MATCH, HIT_MATCH + 17), (std::vector<int>{430, 431}));
  EXPECT_EQ(with("'Electric \xC2\xB7 Flying'").size(), 1u);
  EXPECT_EQ(hits[1].r.y, hits[0].r.y + 30);  // the second chip wrapped
}

}  // namespace
