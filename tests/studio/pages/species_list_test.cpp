// The species list drawn on the recording canvas: rows clipped at their top, each row's
// click area, the chosen and hovered rows, numbers of any length, pictures only where the
// disc has them, the line for a filter that keeps nothing, the clear button and the thumb.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "studio/lang.h"
#include "studio/species_list.h"
#include "studio/win_state.h"
#include "support/studio_recording_canvas.h"

namespace {

using namespace studio;
using vask_test::RecordingCanvas;

class StudioSpeciesList : public ::testing::Test {
 protected:
  void SetUp() override {
    lang_load(VASK_STUDIO_LANG_DIR, "en");
    win_state_reset();
    const struct {
      const char16_t* name;
      int kiv;
      bool mug;
    } rows[] = {{u"Sevel", 7, true},
                {u"Pikkal", 25, false},
                {u"Ivybo", 386, true},
                {u"Bulbo", 1000, true},
                {u"Raikkal", 26, true}};
    for (const auto& r : rows) {
      Entry e;
      e.name = r.name;
      e.s.national_kiv = uint16_t(r.kiv);
      if (r.mug) e.mug.assign(42 * 42 * 4, 200);
      g.all.push_back(std::move(e));
    }
    g.shown = {0, 1, 2, 3, 4};
    pal = make_palette(1);
    look = PageLook{&pal, {}, HIT_NONE, &hits};
  }
  void TearDown() override { win_state_reset(); }
  std::vector<std::string> with(const std::string& part) const {
    std::vector<std::string> out;
    for (const std::string& call : canvas.calls)
      if (call.find(part) != std::string::npos) out.push_back(call);
    return out;
  }
  const HitArea* area(int id) const {
    for (const HitArea& a : hits)
      if (a.id == id) return &a;
    return nullptr;
  }
  std::string hex(Colour c) const { return RecordingCanvas::hex(c); }

  Palette pal;
  HitList hits;
  PageLook look;
  RecordingCanvas canvas;
};

TEST_F(StudioSpeciesList, RowsAreClippedAtTheirTopAndRecordTheirAreas) {
  g.scroll = 20;
  draw_list(canvas, look, 0, 220, 300, ListBox{});
  EXPECT_EQ(with("clip ").at(0), "clip 0 132 220 168");
  // The first row begins above the clip: its area starts at 132 and stays 50 high.
  ASSERT_NE(area(HIT_ROW), nullptr);
  EXPECT_EQ(area(HIT_ROW)->r.y, 132);
  EXPECT_EQ(area(HIT_ROW)->r.h, 50);
  EXPECT_EQ(area(HIT_ROW + 1)->r.y, 162);
  // The fifth row's top lies below the window: it is neither drawn nor clickable.
  EXPECT_NE(area(HIT_ROW + 3), nullptr);
  EXPECT_EQ(area(HIT_ROW + 4), nullptr);
  EXPECT_TRUE(with("'Raikkal'").empty());
  EXPECT_EQ(with("unclip").size(), 1u);
  // Scrolled past whole rows, drawing starts at the first row still visible.
  hits.clear();
  g.scroll = 120;
  draw_list(canvas, look, 0, 220, 300, ListBox{});
  EXPECT_EQ(area(HIT_ROW + 1), nullptr);
  EXPECT_EQ(area(HIT_ROW + 2)->r.y, 132);
}

TEST_F(StudioSpeciesList, NumbersNamesAndPicturesKeepTheirPlaces) {
  draw_list(canvas, look, 10, 220, 800, ListBox{});
  const std::string mute = hex(pal.mute);
  EXPECT_EQ(with("'No. 007'").at(0), "text 'No. 007' 74 158 144 18 s11.5 " + mute + " w400 a0");
  EXPECT_EQ(with("'No. 386'").size(), 1u);
  EXPECT_EQ(with("'No. 1000'").size(), 1u);  // more digits are shown whole
  // A species without a picture has its name where the others have theirs.
  EXPECT_EQ(with("'Pikkal'").at(0), "text 'Pikkal' 74 189 144 20 s13.5 " + hex(pal.text) + " w400 a0");
  EXPECT_EQ(with("picture ").size(), 4u);
  EXPECT_EQ(with("'VEXLORN'").at(0), "text 'VEXLORN' 24 46 192 26 s11 " + mute + " w600 a0");
  // Everything fits: no thumb.
  EXPECT_TRUE(with("r1.5 ").empty());
}

TEST_F(StudioSpeciesList, TheChosenRowKeepsItsLookUnderTheMouse) {
  g.selected = 2;
  look.hover = HIT_ROW + 2;
  draw_list(canvas, look, 0, 220, 800, ListBox{});
  EXPECT_EQ(with("round_fill 6 234 207 46 r8 ").at(0), "round_fill 6 234 207 46 r8 " + hex(pal.accent_bg));
  EXPECT_EQ(with("fill 6 238 2 38 ").at(0), "fill 6 238 2 38 " + hex(pal.accent));
  EXPECT_TRUE(with(hex(pal.hover)).empty());
  EXPECT_EQ(with("'Ivybo'").at(0).find(" w600 "), with("'Ivybo'").at(0).rfind(" w600 "));
  EXPECT_NE(with("'Ivybo'").at(0).find(" w600 "), std::string::npos);
  canvas.calls.clear();
  look.hover = HIT_ROW + 1;
  draw_list(canvas, look, 0, 220, 800, ListBox{});
  EXPECT_EQ(with("round_fill 6 184 207 46 r8 ").at(0), "round_fill 6 184 207 46 r8 " + hex(pal.hover));
}

TEST_F(StudioSpeciesList, AFilterThatKeepsNothingSaysSo) {
  g.shown.clear();
  draw_list(canvas, look, 0, 220, 800, ListBox{true, true, u"zzz"});
  EXPECT_EQ(with("'No Vexlorn match").at(0),
            "text 'No Vexlorn match \"zzz\".' 16 140 188 60 s13 " + hex(pal.mute) + " w400 a0 wrap");
  EXPECT_EQ(with("round_line 10 82 200 34 r8").at(0), "round_line 10 82 200 34 r8 " + hex(pal.accent) + " w1");
  // Nothing loaded: nothing to say.
  canvas.calls.clear();
  g.all.clear();
  draw_list(canvas, look, 0, 220, 800, ListBox{true, false, u"zzz"});
  EXPECT_TRUE(with("No Vexlorn").empty());
  EXPECT_EQ(with("round_line 10 82 200 34 r8").at(0), "round_line 10 82 200 34 r8 " + hex(pal.line2) + " w1");
}

TEST_F(StudioSpeciesList, TheClearButtonShowsOnlyWithText) {
  draw_list(canvas, look, 0, 220, 800, ListBox{true, true, u""});
  EXPECT_EQ(area(HIT_SEARCH_CLEAR), nullptr);
  draw_list(canvas, look, 0, 220, 800, ListBox{true, true, u"pi"});
  ASSERT_NE(area(HIT_SEARCH_CLEAR), nullptr);
  EXPECT_EQ(area(HIT_SEARCH_CLEAR)->r.x, 182);
  EXPECT_EQ(area(HIT_SEARCH_CLEAR)->r.y, 87);
  EXPECT_EQ(with("round_fill 186 91 16 16 r8").back(), "round_fill 186 91 16 16 r8 " + hex(pal.faint));
  look.hover = HIT_SEARCH_CLEAR;
  draw_list(canvas, look, 0, 220, 800, ListBox{true, true, u"pi"});
  EXPECT_EQ(with("round_fill 186 91 16 16 r8").back(), "round_fill 186 91 16 16 r8 " + hex(pal.text));
  // The cross, twice over the three paints with text.
  EXPECT_EQ(with("line 190.8 95.8 197.2 102.2 " + hex(pal.bg) + " w1.6").size(), 2u);
  EXPECT_EQ(with("line 190.8 102.2 197.2 95.8 " + hex(pal.bg) + " w1.6").size(), 2u);
}

TEST_F(StudioSpeciesList, TheThumbIsNeverShorterThanThirty) {
  const struct {
    size_t rows;
    float scroll, y, h;
  } cases[] = {
      {400, 0, 132, 30},  // a long list: the thumb stays 30
      {400, 20000 - 168, 270, 30},  // at the end it touches the bottom
      {6, 0, 132, 168.0f * 168 / 300},
      {3, 0, 0, 0},  // everything fits: none
  };
  for (const auto& c : cases) {
    const Rect t = list_thumb(0, 220, 300, c.rows, c.scroll);
    EXPECT_FLOAT_EQ(t.h, c.h) << c.rows;
    if (c.h > 0) {
      EXPECT_FLOAT_EQ(t.y, c.y) << c.rows;
      EXPECT_EQ(t.x, 214);
    }
  }
  g.shown.assign(400, 0);
  draw_list(canvas, look, 0, 220, 300, ListBox{});
  EXPECT_EQ(with("r1.5 ").at(0), "round_fill 214 132 3 30 r1.5 " + hex(alpha(pal.mute, 0.45f)));
}

}  // namespace
