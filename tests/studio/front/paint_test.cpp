// The frame's layers through the recording canvas: the rail's items and their areas, the
// hover card kept inside the window and under the toast, and the palette's dimming that
// takes every click outside it.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "front_test_support.h"
#include "studio/hit.h"
#include "studio/hover.h"
#include "studio/paint.h"
#include "studio/search.h"
#include "studio/search_rows.h"
#include "studio/watch.h"
#include "studio/win_state.h"

namespace {

using namespace studio;

class StudioPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    studio_test::fresh_window(canvas_);
    g.window = 5;
    L_ = layout_of(1000, 700);
  }
  void TearDown() override {
    g_tab_cut[0] = false;
    set_measure_canvas(nullptr);
    win_state_reset();
  }
  // The index of the first call that starts with `prefix`, or -1.
  int call(const std::string& prefix) const {
    for (size_t i = 0; i < canvas_.calls.size(); ++i) {
      if (canvas_.calls[i].rfind(prefix, 0) == 0) return int(i);
    }
    return -1;
  }
  // The hover card's box as drawn; false when none was.
  bool card_box(Rect& r) const {
    for (const std::string& c : canvas_.calls) {
      float x, y, w, h;
      char rest[8];
      if (sscanf(c.c_str(), "round_fill %f %f %f %f r9%1s", &x, &y, &w, &h, rest) == 5 && w == 290) {
        r = Rect{x, y, w, h};
        return true;
      }
    }
    return false;
  }
  vask_test::RecordingCanvas canvas_;
  studio_test::FrontDisc disc_;
  Layout L_;
};

TEST_F(StudioPaint, TheRailRecordsHomeAndEveryEditorInItsOrder) {
  paint_base(canvas_, L_);
  const float tops[8] = {94, 140, 186, 243, 289, 392, 346, 438};  // by editor number
  for (int ed = 0; ed < 8; ++ed) {
    const HitArea* found = nullptr;
    for (const HitArea& a : g.hits) found = a.id == HIT_RAIL + ed ? &a : found;
    ASSERT_NE(found, nullptr) << ed;
    EXPECT_FLOAT_EQ(found->r.y, tops[ed]) << ed;
    EXPECT_FLOAT_EQ(found->r.x, 7);
  }
  EXPECT_EQ(hit_at(g.hits, 20, 60), HIT_HOME);
  // Home shown (no tabs): its button is the selected one and no editor carries the bar.
  EXPECT_GE(call("round_fill 7 44 42 42 r10"), 0);
  EXPECT_EQ(call("round_fill 0 104 3 22"), -1);
  // Hovering an editor names it beside the rail, level with its item.
  g.hover = HIT_RAIL + 1;
  canvas_.calls.clear();
  paint_top(canvas_, L_);
  EXPECT_GE(call("round_fill 52 147 "), 0);
}

TEST_F(StudioPaint, TheHoverCardStaysInsideTheWindowAndTheToastLiesOverIt) {
  if (!disc_.open()) GTEST_SKIP() << "no test disc";
  g.page_tabs = {kHome};
  g.tab_hist = {{kHome}};
  g.tab_pos = {0};
  g.cur_tab = 0;
  g_tab_cut[0] = true;  // its label was cut: the card shows it whole
  g.hover = HIT_PTAB;
  struct Case {
    float mx, my;
    float x;  // the card's left edge
    bool above;
  } cases[] = {{100, 100, 114, false}, {990, 100, 1000 - 298, false}, {100, 690, 114, true}};
  for (const Case& c : cases) {
    g.mouse_x = c.mx, g.mouse_y = c.my;
    canvas_.calls.clear();
    paint_top(canvas_, L_);
    Rect drawn;
    ASSERT_TRUE(card_box(drawn));
    EXPECT_FLOAT_EQ(drawn.x, c.x);
    EXPECT_FLOAT_EQ(drawn.w, 290);
    if (c.above) EXPECT_FLOAT_EQ(drawn.y + drawn.h, c.my - 8);
    else EXPECT_FLOAT_EQ(drawn.y, c.my + 16);
  }
  // With a toast the card comes first and the toast over it.
  g.mouse_x = 400, g.mouse_y = 620;
  g.toast = u"copied";
  canvas_.calls.clear();
  paint_top(canvas_, L_);
  const int card = call("round_fill 414 "), toast = call("text 'copied'");
  ASSERT_GE(card, 0);
  ASSERT_GE(toast, 0);
  EXPECT_LT(card, toast);
  // An unknown pointer or a drag shows no card.
  g.toast.clear();
  g.mouse_x = -1;
  canvas_.calls.clear();
  paint_top(canvas_, L_);
  Rect none;
  EXPECT_FALSE(card_box(none));
}

TEST_F(StudioPaint, AnOpenPaletteDimsTheWindowAndTakesItsClicks) {
  if (!disc_.open()) GTEST_SKIP() << "no test disc";
  g.palette_open = true;
  g.page_tabs = {kHome};
  g.tab_hist = {{kHome}};
  g.tab_pos = {0};
  g.cur_tab = 0;
  g_tab_cut[0] = true;
  g.hover = HIT_PTAB;
  g.mouse_x = 100, g.mouse_y = 100;
  paint_base(canvas_, L_);
  paint_top(canvas_, L_);
  EXPECT_EQ(hit_at(g.hits, 20, 60), HIT_PAL_BG);  // the rail's Home lies under it
  EXPECT_EQ(hit_at(g.hits, 320, 20), HIT_PAL_BG);  // and the tab
  EXPECT_GE(call("fill 0 0 1000 700 #0000004d"), 0);
  Rect card;
  EXPECT_FALSE(card_box(card));  // no hover card over the palette
}

// The results under the global field and in the palette record their rows' ids, over the
// palette's dimming inside it; outside the palette a click still only closes it.
TEST_F(StudioPaint, TheDropDownAndThePaletteDrawTheResultsRows) {
  if (!disc_.open()) GTEST_SKIP() << "no test disc";
  ASSERT_FALSE(g.all.empty());
  g.page_tabs = {kHome};
  g.tab_hist = {{kHome}};
  g.tab_pos = {0};
  g.cur_tab = 0;
  g.sres.clear();
  for (int k = 0; k < 3; ++k) {
    SRes r;
    r.idx = k % int(g.all.size());
    g.sres.push_back(r);
  }
  for (const bool palette : {false, true}) {
    SCOPED_TRACE(palette ? "palette" : "drop-down");
    g.palette_open = palette;
    g.drop_open = !palette;
    g.hits.clear();
    canvas_.calls.clear();
    paint_top(canvas_, L_);
    const Rect r = palette ? pal_rect(L_.w, g.sres.size(), false) : drop_rect(L_.w, g.sres.size(), false);
    const float y0 = palette ? r.y + 58 : r.y + 6;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(hit_at(g.hits, r.x + 20, y0 + kSResRow * float(k) + 20), HIT_SRES + k);
    EXPECT_EQ(hit_at(g.hits, r.x + r.w + 10, r.y + r.h + 40), palette ? HIT_PAL_BG : -1);
  }
}

// The developer view (Ctrl+Shift+D): a box of the resource watch's lines in the bottom
// right corner, over the page.
TEST_F(StudioPaint, TheDeveloperViewShowsTheWatchsLines) {
  char want[96];
  paint_top(canvas_, L_);
  EXPECT_EQ(call("round_line " + std::to_string(int(L_.w - 476))), -1);  // not asked for
  g.dev_view = true;
  canvas_.calls.clear();
  paint_top(canvas_, L_);
  const std::vector<std::u16string> lines = watch_lines();
  ASSERT_FALSE(lines.empty());
  const float bh = float(lines.size()) * 20 + 30;
  snprintf(want, sizeof want, "round_line %g %g 460 %g r10", L_.w - 476, L_.h - bh - 16, bh);
  EXPECT_GE(call(want), 0) << want;
  for (size_t i = 0; i < lines.size(); ++i) {
    snprintf(want, sizeof want, "' %g %g 432 20 s12", L_.w - 476 + 14, L_.h - bh - 16 + 14 + 20 * float(i));
    bool found = false;
    for (const std::string& c : canvas_.calls) found = found || (c.rfind("text '" + narrow(lines[i]) + want, 0) == 0);
    EXPECT_TRUE(found) << narrow(lines[i]);
  }
}

}  // namespace
