// The status screen's dark gauge over a dark creature whose gauge maximum comes from the
// save's dark-creature table: five cells filled in fifths of the maximum.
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

constexpr u16 kDarkId = 5;

class StatusGauge : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    install();
    std::vector<rectest::SpeciesSpec> species(2);
    for (auto& s : species) s.grow = 1;
    rectest::publish_species(species);
    // The save's entry for dark creature 5: a gauge of 50 points.
    darkVexlornSaveSet4A6(kDarkId, 50);
    memset(&creature, 0, sizeof creature);
    creature.vexlornDataId = 1;
    memset(creature.attest, 1, sizeof creature.attest);
    vexlornSetDarkVexlornStatus(&creature, kDarkId);
    vexlornStatusMenuWork.creature = menutest::fn_addr(&creature);
    window = WindowWork{};
    window.color[3] = 255;
  }
  void TearDown() override {
    vexlornStatusMenuWork.creature = 0;
    rectest::clear_species();
    Screen::TearDown();
  }
  // The filled width of each of the five cells (0 when the cell draws nothing).
  std::vector<int> cells() {
    std::vector<int> out;
    for (int item : {1429, 4792, 4793, 4794, 4795}) {
      stretched().clear();
      WinSprite s{};
      s.itemId = s16(item);
      s.width = 100;
      s.height = 8;
      menuStatusDrawVexlornInfo(&window, &s);
      out.push_back(stretched().empty() ? 0 : stretched()[0].w);
      if (!stretched().empty()) {
        EXPECT_EQ(stretched()[0].sprite, 278);
        EXPECT_EQ(stretched()[0].h, 8);
      }
    }
    return out;
  }
  static inline Vexlorn creature;
  static inline WindowWork window;
};

TEST_F(StatusGauge, TheCellsFillInFifthsOfTheTablesMaximum) {
  ASSERT_EQ(vexlornGetStatus(&creature, 0, 196, 0), 50u) << "the maximum comes from the save's table";
  ASSERT_EQ(vexlornGetDp(&creature), 50.0f) << "made dark with a full gauge";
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
