// The search results as rows on the recording canvas: the rectangles of the drop-down and
// the palette, which rows show around the chosen one, Up and Down at the ends, the note and
// the no-results line, the lit title, click areas only for the ids that are results', and the
// keys of the three boxes.
#include <SDL3/SDL_keycode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "studio/lang.h"
#include "studio/search.h"
#include "studio/search_rows.h"
#include "studio/win_state.h"
#include "support/studio_recording_canvas.h"

namespace {

using namespace studio;
using vask_test::RecordingCanvas;

class StudioSearchRows : public ::testing::Test {
 protected:
  void SetUp() override {
    lang_load(VASK_STUDIO_LANG_DIR, "en");
    win_state_reset();
    for (int k = 0; k < 130; ++k) {
      Entry e;
      e.name = k == 0 ? u"Mr. Mimo" : u"Zub " + widen(std::to_string(k));
      e.s.national_kiv = uint16_t(k + 1);
      g.all.push_back(std::move(e));
    }
    pal = make_palette(2);
    look = PageLook{&pal, {}, HIT_NONE, &hits};
  }
  void TearDown() override { win_state_reset(); }
  void results(int n) {
    g.sres.clear();
    for (int k = 0; k < n; ++k) g.sres.push_back(SRes{0, k, 1, 0, {}, {}});
  }
  std::vector<int> ids() const {
    std::vector<int> out;
    for (const HitArea& a : hits) out.push_back(a.id);
    return out;
  }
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
};

TEST(StudioSearchBoxes, DropDownAndPaletteRectangles) {
  const struct {
    bool palette;
    float w;
    size_t n;
    bool note;
    Rect r;
  } cases[] = {
      {false, 200, 0, false, {72, 38, 360, 52}},   {false, 1200, 20, true, {72, 38, 360, 358}},
      {false, 1200, 3, false, {72, 38, 360, 132}}, {true, 400, 3, false, {20, 64, 360, 214}},
      {true, 2000, 0, false, {720, 64, 560, 134}}, {true, 2000, 12, true, {720, 64, 560, 520}},
  };
  for (const auto& c : cases) {
    const Rect r = c.palette ? pal_rect(c.w, c.n, c.note) : drop_rect(c.w, c.n, c.note);
    EXPECT_EQ(r.x, c.r.x);
    EXPECT_EQ(r.y, c.r.y);
    EXPECT_EQ(r.w, c.r.w) << c.w;
    EXPECT_EQ(r.h, c.r.h) << c.n;
  }
}

TEST_F(StudioSearchRows, UpAndDownStopAtTheEnds) {
  sres_step(1);  // no results: nothing moves
  EXPECT_EQ(g.ssel, 0);
  results(3);
  sres_step(-1);
  EXPECT_EQ(g.ssel, 0);
  sres_step(1), sres_step(1), sres_step(1);
  EXPECT_EQ(g.ssel, 2);
  sres_step(-1);
  EXPECT_EQ(g.ssel, 1);
}

TEST_F(StudioSearchRows, TheBoxesRouteTheirKeys) {
  results(3);
  g.ssel = 2;
  EXPECT_EQ(search_box_key(Box::Global, {SDLK_DOWN}), BoxKey::Swallow);  // at the end: stays
  EXPECT_EQ(g.ssel, 2);
  EXPECT_EQ(search_box_key(Box::Palette, {SDLK_UP}), BoxKey::Swallow);
  EXPECT_EQ(g.ssel, 1);
  const struct {
    Box box;
    KeyPress k;
    BoxKey out;
  } cases[] = {
      {Box::Global, {SDLK_RETURN}, BoxKey::Choose},
      {Box::Global, {SDLK_RETURN, true}, BoxKey::Choose},  // Ctrl asks for a new tab
      {Box::Global, {SDLK_ESCAPE}, BoxKey::ClearAndClose},
      {Box::Palette, {SDLK_ESCAPE}, BoxKey::Close},  // the palette's text stays
      {Box::List, {SDLK_ESCAPE}, BoxKey::ClearFilter},
      {Box::List, {SDLK_RETURN, true}, BoxKey::FocusWindow},
      {Box::List, {SDLK_DOWN}, BoxKey::PassToKey},
      {Box::List, {SDLK_D, true, true}, BoxKey::PassToKey},
      {Box::List, {SDLK_A}, BoxKey::Default},
      {Box::Palette, {SDLK_K, true}, BoxKey::OpenPalette},
      {Box::Global, {SDLK_T, true}, BoxKey::PassToKey},
      {Box::Global, {SDLK_F8}, BoxKey::PassToKey},
      {Box::Global, {SDLK_A}, BoxKey::Default},
  };
  for (const auto& c : cases) EXPECT_EQ(search_box_key(c.box, c.k), c.out) << int(c.box) << " " << c.k.key;
  g.sres.clear();
  g.ssel = 0;
  EXPECT_EQ(search_box_key(Box::Global, {SDLK_DOWN}), BoxKey::Swallow);  // no results: nothing moves
  EXPECT_EQ(g.ssel, 0);
}

TEST_F(StudioSearchRows, TheChosenRowIsAlwaysShown) {
  EXPECT_EQ(sres_first(10, 12, kSResDropRows), 3);
  EXPECT_EQ(sres_first(10, 12, kSResPalRows), 1);
  EXPECT_EQ(sres_first(0, 12, kSResDropRows), 0);
  EXPECT_EQ(sres_first(2, 3, kSResPalRows), 0);
  results(12);
  g.ssel = 10;
  draw_sres_rows(canvas, look, 72, 38, 360, kSResDropRows, u"zub");
  EXPECT_EQ(ids(), (std::vector<int>{7403, 7404, 7405, 7406, 7407, 7408, 7409, 7410}));
  EXPECT_EQ(hits[0].r.y, 38);
  EXPECT_EQ(with("round_fill 76 320 352 36 r7 ").at(0),
            "round_fill 76 320 352 36 r7 " + RecordingCanvas::hex(pal.accent_bg));
  hits.clear();
  draw_sres_rows(canvas, look, 0, 0, 560, kSResPalRows, u"zub");
  EXPECT_EQ(ids(), (std::vector<int>{7401, 7402, 7403, 7404, 7405, 7406, 7407, 7408, 7409, 7410}));
}

TEST_F(StudioSearchRows, RowsPastTheHundredthHaveNoClickArea) {
  results(130);  // a number search is never cut
  g.ssel = 105;
  draw_sres_rows(canvas, look, 0, 0, 560, kSResPalRows, u"1");
  EXPECT_EQ(ids(), (std::vector<int>{7496, 7497, 7498, 7499}));
  EXPECT_EQ(with("'No. 106'").size(), 1u);  // the chosen row is drawn all the same
  hits.clear();
  g.ssel = 129;
  draw_sres_rows(canvas, look, 0, 0, 560, kSResPalRows, u"1");
  EXPECT_TRUE(hits.empty());
}

TEST_F(StudioSearchRows, TheNoteAndTheNoResultsLine) {
  g.snote = u"\"pikal\" read as \"Pikkal\"";
  results(1);
  draw_sres_rows(canvas, look, 0, 100, 400, kSResDropRows, u"pikal");
  EXPECT_EQ(canvas.calls.at(0).rfind("text '\"pikal\" read as \"Pikkal\"' 14 100 372 26 s12 ", 0), 0u);
  EXPECT_EQ(hits.at(0).r.y, 126);  // the rows start below the note
  canvas.calls.clear();
  g.snote.clear();
  g.sres.clear();
  const std::u16string typed(200, u'q');
  draw_sres_rows(canvas, look, 0, 100, 400, kSResDropRows, typed);
  ASSERT_EQ(canvas.calls.size(), 1u);
  EXPECT_EQ(canvas.calls[0], "text 'Nothing found for \"" + std::string(127, 'q') + "\"' 14 100 372 40 s13 " +
                                 RecordingCanvas::hex(pal.mute) + " w400 a0");
}

TEST_F(StudioSearchRows, TitlesLightTheirMarksAndRowsShowHowTheyWereFound) {
  g.sres = {SRes{0, 0, 1, 0, {}, {u"mimo"}}, SRes{0, 1, 3, 0, u"Electric type", {}}, SRes{1, 1, 1, 0, {}, {u"mov"}}};
  g.ssel = 2;
  draw_sres_rows(canvas, look, 0, 0, 500, kSResPalRows, u"q");
  const std::string text = RecordingCanvas::hex(pal.text), lit = RecordingCanvas::hex(pal.accent2);
  // 'Mr. ' then 'Mimo' 4 x 6.75 further on, lit; clipped to the title's box.
  EXPECT_EQ(with("clip 52 0 340 40").size(), 1u);
  EXPECT_EQ(with("text 'Mr. ' 52 0 ").at(0).find(text), with("text 'Mr. ' 52 0 ").at(0).find('#'));
  EXPECT_EQ(with("text 'Mimo' 79 0 ").at(0).find(lit), with("text 'Mimo' 79 0 ").at(0).find('#'));
  // The number after the title, the line it was found through, and its kind.
  EXPECT_EQ(with("'No. 002'").size(), 1u);
  EXPECT_EQ(with("'\xC2\xB7 Electric type'").size(), 1u);
  EXPECT_EQ(with("'Vexlorn' 390 ").size(), 2u);
  EXPECT_EQ(with("text 'Editor' 390 80 96 40 s11.5 ").size(), 1u);
  EXPECT_EQ(with("text 'Mov' 52 80 ").at(0).find(lit), with("text 'Mov' 52 80 ").at(0).find('#'));
  EXPECT_EQ(with("text 'es' ").size(), 1u);
  // A mark met twice lights its first match only.
  canvas.calls.clear();
  text_marked(canvas, u"Abab", {u"ab"}, Rect{0, 0, 100, 40}, 10, Weight::Medium, pal.text, pal.accent2);
  EXPECT_EQ(with("text 'Ab' 0 0 ").size(), 1u);
  EXPECT_EQ(with("text 'ab' 10 0 ").at(0).find(text), with("text 'ab' 10 0 ").at(0).find('#'));
}

TEST_F(StudioSearchRows, PicturesAreMadeOnceForTheLoadedList) {
  g.all[0].mug.assign(42 * 42 * 4, 9);
  const Bitmap* first = entry_mug(canvas, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(entry_mug(canvas, 0), first);
  EXPECT_EQ(entry_mug(canvas, 1), nullptr);  // no picture on the disc
  EXPECT_EQ(entry_mug(canvas, 500), nullptr);  // no such species
  g.all[2].mug.assign(10, 1);  // too short to be a picture
  EXPECT_EQ(entry_mug(canvas, 2), nullptr);
  ++g.disc_serial;  // another list: pictures are made again
  EXPECT_NE(entry_mug(canvas, 0), nullptr);
  EXPECT_EQ(g.entry_mugs_serial, g.disc_serial);
}

}  // namespace
