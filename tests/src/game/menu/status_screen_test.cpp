/*
 * Drives the creature status screen with pad presses against faked engine calls, then reads the
 * result from the screen's work record, the open windows and the creatures themselves. Most tests
 * open the screen inside start() through one of its entry functions, wait until window 83 is ready
 * and press from there; the ribbon and room-resource tests call their functions directly. The
 * fixture publishes species and move tables before it builds three creatures, and takes the tables
 * down again afterwards.
 */
#include <string.h>

#include <gtest/gtest.h>

#include "../records/records_fixture.h"
#include "kx/kx_res.h"
#include "kx/kx_texture.h"
#include "menu/menu.h"
#include "menu/menu_model.h"
#include "menu/status_screen.h"
#include "menu/window.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"
#include "exchange_fakes.h"
#include "field/floor_read.h"
#include "menu_model_fakes.h"
#include "screen_fixture.h"

using namespace screentest;

namespace {

// Moves 1-4; move 2 may not be forgotten.
class StatusScreen : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    // A fatal assertion in the base set-up only leaves that function, so it has to be asked about
    // here before anything is built on top of it.
    ASSERT_FALSE(HasFatalFailure());
    menu(83, 1, 4, 4, rows(3100, 3), reinterpret_cast<const void*>(&fn_80096FA0),
         reinterpret_cast<const void*>(&menuVexlornStatusButton), reinterpret_cast<const void*>(&fn_800973EC));
    install();
    // Four entries cover indexes 0 to 3; the creatures use species 1 to 3, so entry 0 is only a
    // filler.
    std::vector<rectest::SpeciesSpec> species(4);
    for (auto& s : species) s.grow = 1;
    rectest::publish_species(species);
    std::vector<rectest::MoveSpec> moves(5);
    moves[2].hidden = 1;
    rectest::publish_moves(moves);
    for (int i = 0; i < 3; ++i) make(&creatures[i], uint16_t(i + 1));
  }
  // The published tables outlive the fixture object, so they are withdrawn here, before the base
  // class takes down the rest.
  void TearDown() override {
    rectest::clear_species();
    rectest::clear_published();
    Screen::TearDown();
  }
  // Builds a creature from zeroed memory with moves 1 and 2 in slots 0 and 1. The slots after them
  // stay zero, which the forget test relies on when the cursor must not go down to slot 2.
  static void make(Vexlorn* v, uint16_t species) {
    memset(v, 0, sizeof *v);
    v->vexlornDataId = species;
    memset(v->attest, 1, sizeof v->attest);
    vexlornBiosSetVexlornWazaDataId(v, 0, 1);
    vexlornBiosSetVexlornWazaDataId(v, 1, 2);
  }
  static u16 move(Vexlorn* v, u32 slot) { return vexlornBiosGetVexlornWazaDataId(v, slot); }
  // The browse callback over the three creatures: index in the argument's list.
  static void* browse(void* current, s32 direction, u32) {
    // Direction 1 steps to the lower index, anything else to the higher one. From creature 1 that
    // gives 0 or 2; from creature 2 a step up the indexes gives t = 3, which is out of range, so
    // the current creature comes back and the screen stays put. A pointer outside the list gives
    // null.
    for (int i = 0; i < 3; ++i) {
      if (current != &creatures[i]) continue;
      const int t = direction == 1 ? i - 1 : i + 1;
      return t >= 0 && t < 3 ? &creatures[t] : current;
    }
    return nullptr;
  }
  // Static because browse() is passed as a plain function pointer and has no fixture to reach
  // through. SetUp rebuilds all three for each test.
  static inline Vexlorn creatures[3];
  // No test expects -99, so a matching result shows that the call under test really returned.
  s32 result = -99;
};

TEST_F(StatusScreen, InForgetModeAMoveThatMayNotBeForgottenIsRefusedAndTheScreenOpensAgain) {
  start([this] { result = fn_80097B04(&creatures[0], 3); });
  ASSERT_TRUE(wait_ready(83));
  EXPECT_EQ(vexlornStatusMenuWork.state, 7);
  EXPECT_NE(windowSearchID(86), nullptr) << "the moves page with the extra move";
  press(kPadDown);
  EXPECT_EQ(vexlornStatusMenuWork.selection, 1);
  press(kPadDown);
  EXPECT_EQ(vexlornStatusMenuWork.selection, 1) << "slot 2 holds no move";
  // Selection 1 is slot 1, which holds move 2, the one published with hidden set. The refusal
  // closes the screen for its message, hence the second wait for window 83.
  press(kPadA);
  ASSERT_TRUE(wait_ready(83, 200)) << "the screen opens again after the refusal";
  EXPECT_EQ(menu_fakes().count("message 2 11241"), 1);
  EXPECT_EQ(vexlornStatusMenuWork.state, 7) << "still choosing";
  press(kPadUp);
  EXPECT_EQ(vexlornStatusMenuWork.selection, 0);
  // Slot 0 holds move 1, which is not hidden, so this press ends the call.
  press(kPadA);
  ASSERT_TRUE(wait_finished(200));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(windowSearchID(83), nullptr);
  EXPECT_EQ(windowSearchID(86), nullptr);
}

// The states run 1 (first page), 2 (moves page), 3 (a move selected) and 4 (a move marked for
// swapping). A goes forward from 2 to 3 to 4, and a finished swap returns to 3; B goes 4, 3, 2 and
// then out with -1.
TEST_F(StatusScreen, MovesAreSwappedAndBBacksOutOneStepAtATime) {
  start([this] { result = fn_80097D94(&creatures[0], nullptr, 0); });
  ASSERT_TRUE(wait_ready(83));
  EXPECT_EQ(vexlornStatusMenuWork.state, 1);
  EXPECT_NE(windowSearchID(84), nullptr);
  press(kPadRight);
  EXPECT_EQ(vexlornStatusMenuWork.state, 2);
  // One more frame without input, after which the old page's window must be gone and the new one
  // open.
  step(0);
  EXPECT_EQ(windowSearchID(84), nullptr);
  EXPECT_NE(windowSearchID(87), nullptr);
  press(kPadA);  // select slot 0
  press(kPadA);  // mark it
  EXPECT_EQ(vexlornStatusMenuWork.state, 4);
  press(kPadDown);
  press(kPadA);  // swap with slot 1
  EXPECT_EQ(move(&creatures[0], 0), 2);
  EXPECT_EQ(move(&creatures[0], 1), 1);
  EXPECT_EQ(vexlornStatusMenuWork.state, 3);
  press(kPadA);  // mark slot 1
  press(kPadB);  // cancel the swap, stay on the move
  EXPECT_EQ(vexlornStatusMenuWork.state, 3);
  EXPECT_EQ(vexlornStatusMenuWork.selection, 1);
  // 255 means that no slot is marked; the selection itself stays on slot 1.
  EXPECT_EQ(vexlornStatusMenuWork.marked, 255);
  press(kPadB);
  EXPECT_EQ(vexlornStatusMenuWork.state, 2);
  press(kPadB);
  ASSERT_TRUE(wait_finished(200));
  EXPECT_EQ(result, -1);
  EXPECT_EQ(move(&creatures[0], 0), 2) << "the swap stays";
}

TEST_F(StatusScreen, UpAndDownBrowseThroughTheCallersList) {
  KXtextureInit(16);
  reset_model_fakes();
  start([this] { result = fn_80097CD0(&creatures[1], &StatusScreen::browse, 0); });
  ASSERT_TRUE(wait_ready(83));
  MenuModel* model = &vexlornStatusMenuModel;
  EXPECT_NE(model->texture, 0u) << "the screen's model is made when it opens";
  EXPECT_TRUE(menuVexlornModelIsLoaded(model, &creatures[1]));
  press(kPadDown);
  // The work record holds the creature as a 32-bit address, so the pointer is converted before
  // comparing.
  EXPECT_EQ(vexlornStatusMenuWork.creature, kxtest::addr32(&creatures[2]));
  EXPECT_TRUE(menuVexlornModelIsLoaded(model, &creatures[2])) << "the model follows the creature shown";
  press(kPadDown);
  EXPECT_EQ(vexlornStatusMenuWork.creature, kxtest::addr32(&creatures[2])) << "the list's end";
  // Two steps back from creature 2 pass creature 1 and stop at creature 0.
  press(kPadUp);
  press(kPadUp);
  EXPECT_EQ(vexlornStatusMenuWork.creature, kxtest::addr32(&creatures[0]));
  press(kPadB);
  ASSERT_TRUE(wait_finished(200));
  EXPECT_EQ(model->texture, 0u) << "and freed when it ends";
  EXPECT_EQ(lbl_8047AD40, 0);
}

TEST_F(StatusScreen, RibbonsFillTheirRowsInReadingOrder) {
  // Both tables are emptied first so that only the three groups set below can add to the count.
  memset(statusRibbonGroups, 0, sizeof statusRibbonGroups);
  memset(statusExtraRibbonGroups, 0, sizeof statusExtraRibbonGroups);
  // Field 114 (the met level) stands in for a ribbon count: 3 of a group of at most 4, and
  // 1 of a group of at most 1.
  statusRibbonGroups[0] = {114, 10, 4};
  statusRibbonGroups[1] = {114, 20, 4};
  statusExtraRibbonGroups[0] = {114, 40, 1};
  Vexlorn* v = &creatures[0];
  vexlornSetStatus(v, 0, 114, 0, 3);
  ASSERT_EQ(vexlornGetStatus(v, 0, 114, 0), 3u);
  VexlornRibbonGrid grid;
  fn_80093F64(v, &grid);
  // The status value 3 is under the first table's limit of 4, so each of its groups fills three
  // cells: 0 to 2, then 3 to 5. The extra group is cut to its limit of 1, which makes 3 + 3 + 1 =
  // 7. Cell 6 stays -1 because the second table starts at cell 27, three rows of nine further on.
  const int per = 3;
  EXPECT_EQ(grid.count, u32(2 * per + 1));
  EXPECT_EQ(grid.cells[0], 10);
  EXPECT_EQ(grid.cells[per], 20);
  EXPECT_EQ(grid.cells[27], 40) << "the second table fills row 3";
  EXPECT_EQ(grid.cells[2 * per], -1);
  // The tables are globals, so the test's groups are removed before another test reads them.
  memset(statusRibbonGroups, 0, sizeof statusRibbonGroups);
  memset(statusExtraRibbonGroups, 0, sizeof statusExtraRibbonGroups);
}

// The resource is looked up in the current room's resource group, not under its thread group.
TEST_F(StatusScreen, TheRoomResourceIsTheCurrentGroupsOwn) {
  KXresInit(8);
  exchange_fakes().on = true;  // the room's resource group is 7, its thread group 5
  const uint32_t group = std093_getCurrentGroupID();
  // With equal numbers the lookup below could not tell the two groups apart, and the test would
  // prove nothing.
  ASSERT_NE(group, screen_fakes().roomContext);
  static uint8_t mine[4], other[4];
  // The thread group's entry goes in alone first: the lookup must still come back empty, and must
  // find a resource only once the current group has its own.
  KXresRegisterResource(other, screen_fakes().roomContext, 0x12670000, nullptr);
  EXPECT_EQ(fn_80097FD0(), nullptr) << "only the thread group's number has one";
  KXresRegisterResource(mine, group, 0x12670000, nullptr);
  EXPECT_EQ(fn_80097FD0(), mine);
  fn_80097FCC();
  fn_80097FF8();
  EXPECT_EQ(fn_80097FD0(), mine) << "the two beside it change nothing";
  exchange_fakes().on = false;
}

}  // namespace
