// The status screen's summary page: the numbers it prints, the experience bar, the dark
// creature's hidden trainer id and its dark gauge.
#include <math.h>
#include <string.h>

#include <gtest/gtest.h>

#include "../records/records_fixture.h"
#include "battle/fight_main.h"
#include "draw_record.h"
#include "menu/status_screen.h"
#include "menu/window.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"
#include "screen_fixture.h"

namespace {

using namespace screentest;

class StatusDraw : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    install();
    std::vector<rectest::SpeciesSpec> species(2);
    for (auto& s : species) s.grow = 1;
    rectest::publish_species(species);
    rectest::publish_cubic_growth(1);
    memset(&creature, 0, sizeof creature);
    creature.vexlornDataId = 1;
    memset(creature.attest, 1, sizeof creature.attest);
    vexlornStatusMenuWork.creature = menutest::fn_addr(&creature);
    window = WindowWork{};
    window.color[3] = 255;
    printed().clear();
    stretched().clear();
  }
  void TearDown() override {
    vexlornStatusMenuWork.creature = 0;
    rectest::clear_species();
    Screen::TearDown();
  }
  void set(u32 field, u32 value) { vexlornSetStatus(&creature, 0, field, 0, value); }
  void draw(int itemId, int w = 100, int h = 8) {
    WinSprite s{};
    s.itemId = s16(itemId);
    s.width = s16(w);
    s.height = s16(h);
    menuStatusDrawVexlornInfo(&window, &s);
  }
  static inline Vexlorn creature;
  static inline WindowWork window;
};

TEST_F(StatusDraw, TheExperienceBarAndTheRestToTheNextLevel) {
  const u32 from = vexlornGetLevelToExp(&creature, 5), to = vexlornGetLevelToExp(&creature, 6);
  ASSERT_GT(to, from + 3);
  set(121, from + (to - from) / 3);
  set(122, 5);
  ASSERT_EQ(vexlornGetStatus(&creature, 0, 122, 0), 5u);
  draw(323);
  draw(344, 90);
  ASSERT_EQ(printed().size(), 1u);
  EXPECT_EQ(printed()[0].key, 222u);
  EXPECT_EQ(printed()[0].slot52, to - (from + (to - from) / 3));
  ASSERT_EQ(stretched().size(), 1u);
  EXPECT_EQ(stretched()[0].sprite, 279);
  EXPECT_EQ(stretched()[0].w, int32_t(ceilf(90.0f * f32((to - from) / 3) / f32(to - from))));
  EXPECT_EQ(stretched()[0].h, 8);

  // At the top level: no bar and nothing left to gain.
  printed().clear();
  stretched().clear();
  set(121, vexlornGetLevelToExp(&creature, 100));
  set(122, 100);
  ASSERT_EQ(vexlornGetStatus(&creature, 0, 122, 0), 100u);
  draw(323);
  draw(344, 90);
  ASSERT_EQ(printed().size(), 1u);
  EXPECT_EQ(printed()[0].slot52, 0u);
  EXPECT_TRUE(stretched().empty());
}

TEST_F(StatusDraw, TheTrainerIdShowsFiveDigitsUnlessTheCreatureIsDark) {
  set(117, 1234);
  draw(340);
  ASSERT_EQ(printed().size(), 5u);
  const uint32_t digits[5] = {0, 1, 2, 3, 4};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(printed()[k].key, 202u);
    EXPECT_EQ(printed()[k].slot52, digits[k]);
    EXPECT_EQ(printed()[k].x, 13 * k);
  }
  printed().clear();
  vexlornBiosSetDarkvexlornDataId(&creature, 1);
  vexlornBiosSetDp(&creature, 10);
  ASSERT_NE(vexlornGetStatus(&creature, 0, 194, 0), 0u);
  draw(1425);
  ASSERT_EQ(printed().size(), 1u);
  EXPECT_EQ(printed()[0].key, 11120u);
}

TEST_F(StatusDraw, HpShowsCurrentAndMaximumAndNothingIsDrawnWithoutACreature) {
  set(135, 40);
  set(131, 25);
  draw(332, 120);
  ASSERT_EQ(printed().size(), 3u);
  EXPECT_EQ(printed()[0].slot52, vexlornGetStatus(&creature, 0, 131, 0));
  EXPECT_EQ(printed()[0].w, 55);
  EXPECT_EQ(printed()[1].key, 11220u);
  EXPECT_EQ(printed()[1].x, 55);
  EXPECT_EQ(printed()[2].slot52, vexlornGetStatus(&creature, 0, 135, 0));
  EXPECT_EQ(printed()[2].w, 120);

  printed().clear();
  vexlornStatusMenuWork.creature = 0;
  for (int item : {323, 324, 332, 340, 344, 1410, 1429}) draw(item);
  EXPECT_TRUE(printed().empty());
  EXPECT_TRUE(stretched().empty());
}

// The dark gauge over the save's dark-creature table: creature 5's gauge holds 50 points, and
// the five cells fill in fifths of it.
TEST_F(StatusDraw, TheDarkGaugeFillsItsCellsInFifthsOfTheTablesMaximum) {
  darkVexlornSaveSet4A6(5, 50);
  vexlornSetDarkVexlornStatus(&creature, 5);
  ASSERT_EQ(vexlornGetStatus(&creature, 0, 196, 0), 50u) << "the maximum comes from the save's table";
  ASSERT_EQ(vexlornGetDp(&creature), 50.0f) << "made dark with a full gauge";
  const auto cells = [this] {
    std::vector<int> out;
    for (int item : {1429, 4792, 4793, 4794, 4795}) {
      stretched().clear();
      draw(item);
      out.push_back(stretched().empty() ? 0 : stretched()[0].w);
      if (!stretched().empty()) {
        EXPECT_EQ(stretched()[0].sprite, 278);
        EXPECT_EQ(stretched()[0].h, 8);
      }
    }
    return out;
  };
  struct Case {
    float points;
    std::vector<int> widths;
  };
  const Case cases[] = {
      {50.0f, {100, 100, 100, 100, 100}},
      {25.0f, {100, 100, 50, 0, 0}},  // half: cells 0 and 1 full, cell 2 half
      {45.0f, {100, 100, 100, 100, 50}},
      {12.5f, {100, 25, 0, 0, 0}},
      {0.0f, {0, 0, 0, 0, 0}},
      {80.0f, {100, 100, 100, 100, 100}},  // above the maximum: full
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    vexlornSetDp(&creature, c.points);
    EXPECT_EQ(cells(), c.widths);
  }
}

}  // namespace
