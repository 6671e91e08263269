// The page layout's rectangles for a few window sizes and scales: the list column and the
// page, the bar band, the Overview's two and three columns, and the Moves and Animations
// tabs' cards with the preview that sticks under the page top.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "front_test_support.h"
#include "studio/disc_folders.h"
#include "studio/layout.h"
#include "studio/win_state.h"

namespace {

using namespace studio;

void expect_rect(const Rect& r, float x, float y, float w, float h, const char* what) {
  EXPECT_FLOAT_EQ(r.x, x) << what;
  EXPECT_FLOAT_EQ(r.y, y) << what;
  EXPECT_FLOAT_EQ(r.w, w) << what;
  EXPECT_FLOAT_EQ(r.h, h) << what;
}

class StudioLayout : public ::testing::Test {
 protected:
  void SetUp() override { studio_test::fresh_window(canvas_); }
  void TearDown() override {
    set_measure_canvas(nullptr);
    discs_reset();
    win_state_reset();
  }
  // A species page in the current tab.
  void species_page(int position, int tab) {
    g.page_tabs = {position};
    g.tab_hist = {{position}};
    g.tab_pos = {0};
    g.cur_tab = 0;
    g.selected = position;
    g.tab = tab;
  }
  // `rows` level-up rows taken as the species' learnset.
  void learnset(int rows) {
    g.learn_for = g.selected;
    g.learn_form = g.form;
    g.learn.assign(size_t(rows), LearnRow{});
  }
  vask_test::RecordingCanvas canvas_;
  studio_test::FrontDisc disc_;
};

TEST_F(StudioLayout, TheFrameKeepsTheListAndThePageAtEverySizeAndScale) {
  struct Case {
    int px_w, px_h;
    float scale;
    float page_w, content_w;
  } cases[] = {
      {1000, 700, 1, 708, 652},  // the list shown: 1000 - 56 - 236
      {1500, 1050, 1.5f, 708, 652},  // the same window at 150 %
      {400, 300, 1, 200, 144},  // never narrower than 200
      {1200, 800, 1, 908, 852},
  };
  species_page(0, 0);  // a species tab keeps the list, with a disc or without
  for (const Case& c : cases) {
    g.scale = c.scale;
    const Layout L = layout_of(c.px_w, c.px_h);
    const float h = float(c.px_h) / c.scale;
    expect_rect(L.tabbar, 0, 0, float(c.px_w) / c.scale, 36, "tab bar");
    expect_rect(L.list, 56, 36, 236, h - 36, "list");
    expect_rect(L.page, 292, 36, c.page_w, h - 36, "page");
    EXPECT_FLOAT_EQ(L.content.w, c.content_w);
    EXPECT_FLOAT_EQ(L.hero_y, 58);
    EXPECT_FLOAT_EQ(L.body_y, 58 + 76 + 16 + 30 + 12 + 38 + 18);
    expect_rect(L.insp, L.w, 0, 0, 0, "inspector");
    EXPECT_FLOAT_EQ(L.model.w, 0);  // no species: no cards
  }
}

TEST_F(StudioLayout, AnAppPageHidesTheListAndTheBarsTakeTheirBand) {
  // Without a disc no list is drawn, and Home stands where it does with one.
  Layout L = layout_of(1000, 700);
  EXPECT_FLOAT_EQ(L.list.w, 0);
  expect_rect(L.page, 56, 36, 944, 664, "home page without a disc");
  if (!disc_.open()) GTEST_SKIP() << "no test disc";
  g_discs.path[0] = "/discs/us.iso";  // the disc in use is still in its folder
  L = layout_of(1000, 700);
  EXPECT_FLOAT_EQ(L.list.w, 0);
  expect_rect(L.page, 56, 36, 944, 664, "home page");
  // The crash bar takes the band in the first window only.
  g.crash_bar = true;
  g_windows.clear();
  g_windows.push_back(WindowSlot{7, {}, true});
  g_windows.push_back(WindowSlot{8, {}, false});
  g.window = 7;
  L = layout_of(1000, 700);
  EXPECT_FLOAT_EQ(L.page.y, 100);
  EXPECT_FLOAT_EQ(L.hero_y, 122);
  g.window = 8;
  EXPECT_FLOAT_EQ(layout_of(1000, 700).page.y, 36);
  // The bar about a removed disc shows in every window, unless dismissed or forced.
  g_discs.path[0].clear();
  EXPECT_FLOAT_EQ(layout_of(1000, 700).page.y, 100);
  g_discs.gone_hidden = true;
  EXPECT_FLOAT_EQ(layout_of(1000, 700).page.y, 36);
  g_discs.gone_hidden = false;
  g.disc_forced = true;
  EXPECT_FLOAT_EQ(layout_of(1000, 700).page.y, 36);
  g_windows.clear();
}

TEST_F(StudioLayout, TheOverviewHasTwoColumnsBelow820AndThreeFromThere) {
  if (!disc_.open()) GTEST_SKIP() << "no test disc";
  g_discs.path[0] = "/discs/us.iso";
  species_page(1, 0);
  Layout L = layout_of(1000, 800);  // cw 652
  EXPECT_FALSE(L.three);
  const float x0 = 292 + 28, y0 = L.body_y;
  const float c = std::floor((652 - 14) * 0.5f);
  expect_rect(L.model, x0, y0, 652, 380, "model, two columns");
  expect_rect(L.stats, x0, y0 + 394, c, 272, "stats, two columns");
  expect_rect(L.train, x0 + c + 14, y0 + 394, 652 - c - 14, 272, "training, two columns");
  EXPECT_FLOAT_EQ(L.abil.y, y0 + 680);
  EXPECT_FLOAT_EQ(L.evo.y, y0 + 680 + 184 + 14);
  EXPECT_FLOAT_EQ(L.stage.x, L.model.x + 1);
  EXPECT_FLOAT_EQ(L.stage.w, L.model.w - 2);
  L = layout_of(1200, 800);  // cw 852
  EXPECT_TRUE(L.three);
  const float c1 = std::trunc(0.95f * (852 - 28) / 2.95f), c2 = std::floor((852 - 28 - c1) * 0.5f);
  expect_rect(L.model, x0, y0, c1, 470, "model, three columns");
  expect_rect(L.stats, x0 + c1 + 14, y0, c2, 272, "stats, three columns");
  expect_rect(L.match, x0 + c1 + 14 + c2 + 14, y0 + 286, x0 + 852 - (x0 + c1 + c2 + 28), 184, "matchups");
  EXPECT_FLOAT_EQ(L.evo.y, y0 + 470 + 14);
  // The one-form species has no forms card and the page ends with the evolution card.
  EXPECT_FLOAT_EQ(L.forms.h, 0);
  EXPECT_FLOAT_EQ(L.bottom, L.evo.y + L.evo.h);
}

TEST_F(StudioLayout, TheMovesPreviewSticksUnderThePageTopUntilTheListEnds) {
  if (!disc_.open()) GTEST_SKIP() << "no test disc";
  g_discs.path[0] = "/discs/us.iso";
  species_page(2, 1);
  learnset(60);
  struct Case {
    int px_w;
    float pscroll;
    bool two;
  } cases[] = {{1300, 0, true}, {1300, 500, true}, {1300, 1900, true}, {1100, 0, false}};
  for (const Case& c : cases) {
    g.pscroll = c.pscroll;
    const Layout L = layout_of(c.px_w, 900);
    const float cw = L.content.w, x0 = L.content.x, y0 = L.body_y;
    const MovesGeo& m = L.mv;
    const float lh = 60 * 32 + 114 + 16;
    ASSERT_EQ(cw >= 900, c.two);
    if (c.two) {
      const float lw = std::trunc((cw - 14) * 1.05f / 2.05f);
      expect_rect(m.learn, x0, y0, lw, lh, "learnset beside");
      EXPECT_FLOAT_EQ(m.prev.x, x0 + lw + 14);
      EXPECT_FLOAT_EQ(m.prev.w, cw - lw - 14);
      EXPECT_FLOAT_EQ(m.prev.y, std::max(y0, std::min(y0 + lh - m.prev.h, 36.0f + 12)));
    } else {
      EXPECT_FLOAT_EQ(m.prev.y, y0);
      expect_rect(m.learn, x0, y0 + m.prev.h + 14, cw, lh, "learnset below");
    }
    const float inner = m.prev.w - 32;
    expect_rect(m.stage, m.prev.x + 16, m.prev.y + 84, inner,
                std::min(380.0f, std::max(240.0f, std::floor(0.64f * inner))), "stage");
    expect_rect(L.stage, m.stage.x, m.stage.y, m.stage.w, m.stage.h, "the layout's stage");
    EXPECT_FLOAT_EQ(m.tl_y, m.stage.y + m.stage.h + 10);
    EXPECT_FLOAT_EQ(m.sub_y, m.tl_y + 44 + 36 + 44 + 150 + 88);
    EXPECT_FLOAT_EQ(m.used.w, 0);
    // Sticking never changes the page's height.
    EXPECT_FLOAT_EQ(L.bottom, std::max(y0 + m.prev.h, m.learn.y + m.learn.h));
  }
  // Scrolled half way the preview sits 12 DIPs under the top; far down it goes with the list.
  g.pscroll = 500;
  EXPECT_FLOAT_EQ(layout_of(1300, 900).mv.prev.y, 48);
  g.pscroll = 1900;
  const Layout far = layout_of(1300, 900);
  EXPECT_FLOAT_EQ(far.mv.prev.y + far.mv.prev.h, far.mv.learn.y + far.mv.learn.h);
}

TEST_F(StudioLayout, TheAnimationsTabCountsTheAnimationsAndKeepsACardOfUses) {
  if (!disc_.open()) GTEST_SKIP() << "no test disc";
  g_discs.path[0] = "/discs/us.iso";
  species_page(0, 4);
  learnset(5);
  const Layout L = layout_of(1300, 900);
  // Without a view there are no animations: one row.
  EXPECT_FLOAT_EQ(L.mv.learn.h, 32 + 74 + 16);
  expect_rect(L.mv.used, L.content.x, L.mv.learn.y + L.mv.learn.h + 14, L.mv.learn.w, 100, "used card");
  EXPECT_FLOAT_EQ(L.bottom, std::max(L.body_y + L.mv.prev.h, L.mv.used.y + L.mv.used.h));
  // An empty learnset on the Moves tab keeps a card of 162.
  g.tab = 1;
  g.learn.clear();
  EXPECT_FLOAT_EQ(layout_of(1300, 900).mv.learn.h, 162);
}

TEST_F(StudioLayout, ThePageScrollIsClampedToItsContent) {
  if (!disc_.open()) GTEST_SKIP() << "no test disc";
  g_discs.path[0] = "/discs/us.iso";
  species_page(2, 1);
  learnset(60);
  // No SDL window: the client is empty, so everything lies below it.
  g.pscroll = -40;
  clamp_page_scroll();
  EXPECT_FLOAT_EQ(g.pscroll, 0);
  EXPECT_GT(g.pscroll_max, 0);
  g.pscroll = 1e9f;
  clamp_page_scroll();
  EXPECT_FLOAT_EQ(g.pscroll, g.pscroll_max);
}

}  // namespace
