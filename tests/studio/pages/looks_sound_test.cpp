// The Looks and Sound tabs on the recording canvas: one look row and its card's height, the
// picture sections stacked or side by side and a mug shot at whole device pixels, the sound
// row's widths, marks and ids, and the Sound tab's cards at 759 and 760 DIPs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "studio/lang.h"
#include "studio/looks_sound.h"
#include "studio/win_state.h"
#include "support/studio_recording_canvas.h"

namespace {

using namespace studio;
using vask_test::RecordingBitmap;
using vask_test::RecordingCanvas;

class StudioLooksSound : public ::testing::Test {
 protected:
  void SetUp() override {
    lang_load(VASK_STUDIO_LANG_DIR, "en");
    win_state_reset();
    pal = make_palette(1);
    look = PageLook{&pal, "/nowhere", HIT_NONE, &hits};
    Entry e;
    e.index = 25;
    e.name = u"Pikkal";
    g.all.push_back(e);
    g.selected = 0;
  }
  void TearDown() override { win_state_reset(); }
  std::vector<std::string> with(const std::string& part) const {
    std::vector<std::string> out;
    for (const std::string& call : canvas.calls)
      if (call.find(part) != std::string::npos) out.push_back(call);
    return out;
  }
  std::vector<int> ids() const {
    std::vector<int> out;
    for (const HitArea& a : hits) out.push_back(a.id);
    return out;
  }
  Palette pal;
  HitList hits;
  PageLook look;
  RecordingCanvas canvas;
};

TEST_F(StudioLooksSound, OneLookRowAndThePicturesBelowThePartsCard) {
  draw_styles(canvas, look, Rect{300, 200, 900, 600});
  EXPECT_EQ(with("round_fill 300 200 324 112 r12 ").size(), 1u);  // 40 + 66 + 6
  EXPECT_EQ(ids(), (std::vector<int>{HIT_STYLE}));
  EXPECT_EQ(with("'" + narrow(tx("studio.styles.src_disc")) + "'").size(), 1u);
  EXPECT_EQ(with("'" + narrow(tx("studio.styles.viewing")) + "'").size(), 1u);
  EXPECT_TRUE(with("'" + narrow(tx("studio.styles.in_game")) + "'").empty());
  // The parts card (284) is the taller: the sections start 298 below the content's top.
  EXPECT_EQ(with("round_fill 300 498 443 188 r12 ").size(), 1u);  // an empty list keeps one row
}

TEST_F(StudioLooksSound, PictureSectionsStackBelow640AndKeepWholePixels) {
  draw_looks(canvas, look, Rect{0, 0, 639, 600}, 0);
  EXPECT_EQ(with("round_fill 0 202 639 188 r12 ").size(), 1u);  // stacked: 188 + 14 lower
  canvas.calls.clear();
  draw_looks(canvas, look, Rect{0, 0, 640, 600}, 0);
  EXPECT_EQ(with("round_fill 327 0 313 188 r12 ").size(), 1u);  // side by side
  EXPECT_EQ(picture_section_height(640, 9), 2 * 142 + 46);
  const struct {
    float scale;
    int w;
    float drawn;
  } cases[] = {{1, 42, 42}, {2, 42, 63}, {1, 100, 100}};
  for (const auto& c : cases) {
    g.mugs.clear();
    // Pixels only, as the form's pictures arrive: the drawing makes the bitmap.
    Pic p;
    p.w = p.h = c.w;
    p.rgba.assign(size_t(c.w) * size_t(c.w) * 4, 0x80);
    g.mugs.push_back(p);
    RecordingCanvas scaled(c.scale);
    draw_looks(scaled, look, Rect{0, 0, 640, 600}, 0);
    bool found = false;
    for (const std::string& call : scaled.calls) {
      char part[64];
      snprintf(part, sizeof part, " %g %g from 0 0 ", double(c.drawn), double(c.drawn));
      found |= call.rfind("bitmap", 0) == 0 && call.find(part) != std::string::npos;
    }
    EXPECT_TRUE(found) << c.w << " at " << c.scale;
    EXPECT_NE(g.mugs[0].bmp, nullptr);  // made once, kept for the next paint
  }
}

// Neighbouring tiles' labels and sizes keep apart however long their texts are: each text's
// box lies inside its tile's 110-DIP share of the row, centred under the picture.
TEST_F(StudioLooksSound, LongLabelsOfNeighbouringTilesNeverMeet) {
  for (int k = 0; k < 4; ++k) {
    Pic p;
    p.label = u"facing the other way, shiny, a long label of many words";
    g.mugs.push_back(p);
  }
  draw_looks(canvas, look, Rect{0, 0, 900, 600}, 0);
  std::vector<std::pair<float, float>> spans;  // left and right of each label's box
  for (const std::string& call : with("'facing the other way")) {
    float x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(sscanf(call.c_str() + call.rfind('\'') + 1, " %f %f %f %f", &x, &y, &w, &h), 4) << call;
    EXPECT_GT(w, 90.0f) << call;
    spans.push_back({x, x + w});
  }
  ASSERT_GE(spans.size(), 3u);
  for (size_t k = 1; k < spans.size(); ++k)
    if (spans[k].first > spans[k - 1].first) EXPECT_LE(spans[k - 1].second, spans[k].first) << k;
}

TEST_F(StudioLooksSound, TheLookRowShowsTheFormsFirstMugShotFromItsPixels) {
  Pic p;
  p.w = p.h = 42;
  p.rgba.assign(42 * 42 * 4, 0x40);
  g.mugs.push_back(p);
  Pic bad;  // pixels that don't match the size: no bitmap, the tile stays
  bad.w = bad.h = 42;
  bad.rgba.assign(10, 0);
  g.mugs.push_back(bad);
  draw_styles(canvas, look, Rect{300, 200, 900, 600});
  // The look row's 44-DIP mug, and the two tiles' pictures below: one with pixels.
  EXPECT_EQ(with("bitmap 42x42").size() + with("picture 42x42").size(), 2u);
  EXPECT_EQ(g.mugs[1].bmp, nullptr);
}

TEST_F(StudioLooksSound, SoundRowsLeaveRoomAndRecordOnlyPlayableRows) {
  cry_row(canvas, look, 10, 20, 300, -1, u"Add", u"", u"", true, false);
  EXPECT_EQ(with("text 'Add' 54 20 248 38 ").size(), 1u);  // the whole width less 52
  EXPECT_EQ(with("text '+' ").size(), 1u);
  EXPECT_TRUE(hits.empty());
  canvas.calls.clear();
  look.hover = HIT_CRY;
  cry_row(canvas, look, 10, 20, 300, HIT_CRY, u"Cry", u"in use", u"1.2 s", false, true);
  EXPECT_EQ(ids(), (std::vector<int>{HIT_CRY}));
  EXPECT_EQ(with("round_fill 20 27 24 24 r12 " + RecordingCanvas::hex(pal.accent)).size(), 1u);
  EXPECT_EQ(with("round_line 10 20 300 38 r9 " + RecordingCanvas::hex(pal.accent_line)).size(), 1u);
  EXPECT_EQ(with("'1.2 s'").size(), 1u);
}

TEST_F(StudioLooksSound, TheSoundCardsStackBelow760) {
  draw_sound(canvas, look, Rect{300, 200, 759, 900}, 220);
  EXPECT_EQ(with("round_fill 300 590 759 280 r12 ").size(), 1u);  // the where card 370 lower
  EXPECT_TRUE(hits.empty());  // no disc: no cry, nothing plays
  EXPECT_EQ(with("'" + narrow(tx("studio.cries.none")) + "'").size(), 1u);
  canvas.calls.clear();
  draw_sound(canvas, look, Rect{300, 200, 760, 900}, 220);
  EXPECT_EQ(with("round_fill 300 220 440 356 r12 ").size(), 1u);
  EXPECT_EQ(with("round_fill 754 220 306 280 r12 ").size(), 1u);
}

}  // namespace
