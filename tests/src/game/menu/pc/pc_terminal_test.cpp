/*
 * Drives the PC terminal's callbacks and its item storage screens, and checks the wheel, the row
 * animations, the quantity entry and the list. Most tests call a callback directly on a hand-made
 * WindowWork or WinSprite and read the sprite or the global it changed. The quantity entry and the
 * storage loop run as whole flows instead: menus are registered, installed, started on a thread
 * and steered with pad presses. The terminal keeps its state in globals, so SetUp puts them back
 * to known values before each test and TearDown removes the hooks.
 */
#include <math.h>
#include <string.h>

#include <gtest/gtest.h>

#include "../screen_fixture.h"
#include "menu/menu.h"
#include "menu/pc_terminal.h"
#include "menu/window.h"
#include "pc_fakes.h"
#include "vask/bridge/hooks.h"

using namespace screentest;

namespace {

constexpr float kPi = 3.14159265f;

class PcTerminal : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    pc_fakes() = PcFakes{};
    pcWheelSelectedRow = pcWheelLastRow = 0;
    pcWheelAngle = pcWheelTargetAngle = pcWheelLastStep = 0.0f;
    // One call of a callback then stands for 1/60 second. The expected values below rest on it,
    // such as a velocity growing by 60/60 = 1 per call.
    pcFrameFactor = 1.0f / 60.0f;
    memset(pcWheelRowTargets, 0, sizeof pcWheelRowTargets);
    memset(pcCursorPlaces, 0, sizeof pcCursorPlaces);
    memset(pcRowAnims, 0, sizeof pcRowAnims);
    storageTop = storageCursor = 0;
    storageScroll = 0.0f;
    storageScrollShift = 0;
    storagePicked = -1;
  }
  // The hooks are global pointers, so one left set would change the rows of whichever test runs
  // next.
  void TearDown() override {
    VaskHook_PcMenuWheel = nullptr;
    VaskHook_PcMenuRowPlace = nullptr;
    VaskHook_PcMenuCursor = nullptr;
    Screen::TearDown();
  }
  // Builds a window whose cursor stands on the given row. Full window alpha keeps it from dimming
  // the row pieces, whose alpha is checked later.
  static WindowWork window_at_row(int row) {
    WindowWork w{};
    w.cursor.offset = int8_t(row);
    w.color[3] = 255;
    return w;
  }
};

// The port's rows beyond the console's four: the hooks give the fifth row's wheel angle,
// step and spread and its cursor place.
void wheel_hook(s32 row, f32* target, f32* stepFactor, f32* spread) {
  // Just the fifth row, index 4, gets a target here; for the others the caller's value stays. The
  // step factor and spread are set for each row.
  if (row == 4) *target = 2.0f;
  *stepFactor = 0.5f;
  *spread = 1.0f;
}
void row_place_hook(s32 row, f32* x, f32* y) {
  *x = 100.0f + float(row);
  *y = 300.0f;
}

TEST_F(PcTerminal, AFifthRowTakesItsPlaceAndAngleFromTheHooks) {
  // Row 2 gets a place in the table, so the first case can tell a table lookup from the hook. Row
  // 4 without a hook is expected at 0, 0, and with it at 100 + 4 = 104, 300.
  pcCursorPlaces[2][0] = 40.0f;
  pcCursorPlaces[2][1] = 50.0f;
  struct Case {
    const char* what;
    bool hooks;
    int row;
    int16_t x, y;
  };
  const Case cases[] = {
      {"table row", false, 2, 40, 50}, {"fifth row, no hook", false, 4, 0, 0}, {"fifth row, hook", true, 4, 104, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VaskHook_PcMenuRowPlace = c.hooks ? &row_place_hook : nullptr;
    WindowWork w = window_at_row(c.row);
    WinSprite cursor{};
    pcMenuCursorPlaceCB(&w, &cursor);
    EXPECT_EQ(pcWheelSelectedRow, c.row);
    EXPECT_EQ(cursor.x, c.x);
    EXPECT_EQ(cursor.y, c.y);
    EXPECT_NE(cursor.flags & 0x02, 0);
  }
  // While a row still slides in, the cursor hides.
  pcRowAnims[0][1].offset = -10.0f;
  WindowWork w = window_at_row(1);
  WinSprite cursor{};
  // Bit 0x02 starts set, so the check proves the callback cleared it rather than never having set
  // it.
  cursor.flags = 0x03;
  pcMenuCursorPlaceCB(&w, &cursor);
  EXPECT_EQ(cursor.flags & 0x02, 0);

  // The refreshing icon stores the hook's target; the hook's half step factor makes each
  // step 2.4 x 0.5 radians a second.
  VaskHook_PcMenuWheel = &wheel_hook;
  pcWheelSelectedRow = 4;
  WinSprite icon{};
  pdaUpdateOrbitSprite(&icon, 0.0f, 1);
  EXPECT_FLOAT_EQ(pcWheelTargetAngle, 2.0f);
  EXPECT_FLOAT_EQ(pcWheelAngle, 1.2f / 60.0f);
  EXPECT_FLOAT_EQ(pcWheelLastStep, 1.2f / 60.0f);
  // Each step is 1.2 / 60 = 0.02 radians, so 2.0 radians take 100 steps. One was made above, which
  // leaves 99; the tolerance of one covers float rounding. The limit of 1000 ends the loop if the
  // wheel never lands exactly on its target.
  int frames = 0;
  while (pcWheelAngle != pcWheelTargetAngle && frames < 1000) {
    pdaUpdateOrbitSprite(&icon, 0.0f, 1);
    ++frames;
  }
  EXPECT_FLOAT_EQ(pcWheelAngle, 2.0f);
  EXPECT_EQ(pcWheelLastStep, 0.0f);
  EXPECT_NEAR(frames, 99, 1);
}

// The PC screen's buttons 848 to 851 and labels 853 to 856 are the rows' two pieces: each
// slides in from its own record, fading in, and the labels take white on the chosen row and
// blue on the others; an item of neither is left as it is.
TEST_F(PcTerminal, EachRowsButtonAndLabelSlideInFromTheirRecordsAndTheChosenLabelIsWhite) {
  for (int piece = 0; piece < 2; ++piece) {
    for (int row = 0; row < 4; ++row) {
      PcRowAnim& r = pcRowAnims[piece][row];
      r.offset = -100.0f;
      r.velocity = 30.0f;
      r.acceleration = 60.0f;
      // Each record gets its own base, so the resulting x shows which record the callback used:
      // piece 1, row 2 has base 120 and ends at 120 - 70 = 50.
      r.baseX = float(100 * piece + 10 * row);
    }
  }
  WindowWork w = window_at_row(2);
  struct Case {
    int16_t item;
    int piece, row;
  };
  for (const Case& c : {Case{848, 0, 0}, Case{851, 0, 3}, Case{853, 1, 0}, Case{855, 1, 2}}) {
    SCOPED_TRACE(c.item);
    WinSprite s{};
    s.itemId = c.item;
    // The value 9 is neither of the label colours, so an untouched button can be told from a
    // coloured label.
    s.color[0] = s.color[1] = s.color[2] = 9;
    pcMenuRowCB(&w, &s);
    // Alpha from the offset before the step, then one step: -100 + 30, the velocity 30 + 60/60.
    EXPECT_EQ(s.color[3], 155);
    EXPECT_FLOAT_EQ(pcRowAnims[c.piece][c.row].offset, -70.0f);
    EXPECT_FLOAT_EQ(pcRowAnims[c.piece][c.row].velocity, 31.0f);
    EXPECT_EQ(s.x, int16_t(100 * c.piece + 10 * c.row - 70));
    if (c.piece == 0) {
      EXPECT_EQ(s.color[0], 9) << "a button keeps its colour";
    } else if (c.row == 2) {
      EXPECT_EQ(s.color[0], 255);
      EXPECT_EQ(s.color[2], 255);
    } else {
      EXPECT_EQ(s.color[0], 70);
      EXPECT_EQ(s.color[1], 143);
      EXPECT_EQ(s.color[2], 180);
    }
  }
  // The offset rises to rest and stays there.
  WinSprite s{};
  s.itemId = 849;
  // Item 849 uses the record of piece 0, row 1, which no case above has moved. Its steps are 30,
  // 31 and 32, giving offset -7; the fourth would pass zero and is held there. The remaining calls
  // show that it stays at rest, with x at its base of 10.
  for (int i = 0; i < 10; ++i) pcMenuRowCB(&w, &s);
  EXPECT_FLOAT_EQ(pcRowAnims[0][1].offset, 0.0f);
  EXPECT_EQ(s.x, 10);
  EXPECT_EQ(s.color[3], 255);
  WinSprite other{};
  // Item 852 lies in the gap between the buttons and the labels, so its x must survive the call.
  other.itemId = 852;
  other.x = 7;
  pcMenuRowCB(&w, &other);
  EXPECT_EQ(other.x, 7);
}

// The expected places fit a circle of radius 130 around (544, 215), with x = 544 + 130 sin(angle)
// and y = 215 + 130 cos(angle). Angle 0 thus gives (544, 345), the lowest point.
TEST_F(PcTerminal, IconsSitOnTheWheelAndTheFrontPlaceIsLeftOfTheCentre) {
  struct Case {
    float angle, base;
    int16_t x, y;
  };
  // 3*pi/2 is the front place: (544 - 130, 215).
  const Case cases[] = {{1.5f * kPi, 0.0f, 414, 215}, {0.0f, 0.0f, 544, 345}, {0.5f * kPi, 0.0f, 674, 215}};
  for (const Case& c : cases) {
    // Angle equal to target and an unchanged row keep the wheel at rest, so the icon is placed for
    // exactly the angle of the case.
    pcWheelAngle = pcWheelTargetAngle = c.angle;
    pcWheelSelectedRow = pcWheelLastRow = 0;
    WinSprite icon{};
    pdaUpdateOrbitSprite(&icon, c.base, 0);
    EXPECT_NEAR(icon.x, c.x, 1) << c.angle;
    EXPECT_NEAR(icon.y, c.y, 1) << c.angle;
  }
  // A row change with the wheel at rest gives the direction of the last step.
  pcWheelSelectedRow = 2;
  // Going from row 1 to row 2 gives a positive step of 2.4 / 60 = 0.04. The last row then catches
  // up, so one change is noticed once.
  pcWheelLastRow = 1;
  WinSprite icon{};
  pdaUpdateOrbitSprite(&icon, 0.0f, 0);
  EXPECT_FLOAT_EQ(pcWheelLastStep, 2.4f / 60.0f);
  EXPECT_EQ(pcWheelLastRow, 2);
}

TEST_F(PcTerminal, QuantityDigitsWrapWithinTheRange) {
  struct Case {
    const char* what;
    int minimum, maximum, start, digit;
    uint16_t key;
    int expected;
    bool sound;
  };
  // A digit is stepped alone and the result brought back into range. Tens up from 115 would give
  // 125, above 120, so the tens go to 0 and leave 105. Hundreds up from 100 would give 200, so
  // they go to 0; the 0 left over is below the minimum and becomes 1.
  const Case cases[] = {
      {"units up past the maximum", 1, 5, 5, 0, MENU_KEY_UP, 1, true},
      {"units down past the minimum", 1, 5, 1, 0, MENU_KEY_DOWN, 5, true},
      {"units up", 1, 5, 3, 0, MENU_KEY_UP, 4, true},
      {"hundreds past the largest digit wrap to 0, then the minimum", 1, 120, 100, 2, MENU_KEY_UP, 1, false},
      {"hundreds down from 0 take the largest digit", 1, 120, 5, 2, MENU_KEY_DOWN, 105, true},
      {"tens up within the maximum", 1, 120, 105, 1, MENU_KEY_UP, 115, true},
      {"tens up past it wrap to 0", 1, 120, 115, 1, MENU_KEY_UP, 105, true},
      {"one value only: nothing moves", 7, 7, 7, 0, MENU_KEY_UP, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc_fakes().sounds.clear();
    storageQuantityMin = c.minimum;
    storageQuantityMax = c.maximum;
    storageQuantity = c.start;
    storageDigit = c.digit;
    winSysWork.keyInfo.repeatKeys = c.key;
    WindowWork w{};
    itemStorageQuantityCursorCB(&w);
    EXPECT_EQ(storageQuantity, c.expected);
    // A case with sound expects exactly one play of sound 965, which is why the list is cleared
    // before each case.
    EXPECT_EQ(pc_fakes().sounds == std::vector<uint32_t>{965}, c.sound);
  }
  // Right and left move the digit cursor between the units and the hundreds.
  storageDigit = 0;
  // The digit cursor stops at both ends instead of wrapping: right at 0 stays 0, and the third
  // left stays at 2. The range is still 7 to 7 from the last case, so the cursor moves even when
  // the quantity cannot.
  const uint16_t moves[] = {MENU_KEY_RIGHT, MENU_KEY_LEFT, MENU_KEY_LEFT, MENU_KEY_LEFT, MENU_KEY_RIGHT};
  const int digits[] = {0, 1, 2, 2, 1};
  for (int i = 0; i < 5; ++i) {
    winSysWork.keyInfo.repeatKeys = moves[i];
    WindowWork w{};
    itemStorageQuantityCursorCB(&w);
    EXPECT_EQ(storageDigit, digits[i]) << i;
  }
  // The key state is global and would otherwise still hold the last move.
  winSysWork.keyInfo.repeatKeys = 0;
}

TEST_F(PcTerminal, TheQuantityEntryAnswersTheQuantityOrMinusOneWhenCancelled) {
  menu(38, 1, 4, 4, rows(3700, 1), reinterpret_cast<const void*>(&itemStorageQuantityCursorCB),
       reinterpret_cast<const void*>(&menuButtonNormal), reinterpret_cast<const void*>(&itemStorageQuantityTick));
  install();
  struct Case {
    std::vector<uint16_t> pads;
    int expected;
  };
  // The range is 1 to 5 and the entry starts at 1: two ups give 3, one down wraps to 5, and
  // cancelling gives -1 whatever was dialled.
  const Case cases[] = {{{kPadUp, kPadUp, kPadA}, 3}, {{kPadDown, kPadA}, 5}, {{kPadUp, kPadB}, -1}};
  for (const Case& c : cases) {
    // A value the entry does not answer with in these cases, so a result that was never written is
    // noticed.
    int result = -9;
    start([&] { result = fn_8003ACE8(1, 1, 5); });
    ASSERT_TRUE(wait_ready(38));
    for (uint16_t pad : c.pads) press(pad);
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(result, c.expected);
  }
}

TEST_F(PcTerminal, AnEmptyStorageListsOnlyTheExitRow) {
  install();
  ASSERT_EQ(itemStorageCount(), 0);
  WindowWork w = window_at_row(0);
  WinSprite list{};
  itemStorageListDrawCB(&w, &list);
  ASSERT_EQ(pc_fakes().prints.size(), 1u);
  EXPECT_EQ(pc_fakes().prints[0].key, 7015u);
  EXPECT_EQ(pc_fakes().prints[0].y, 0);
  // No arrows; the help line says there is nothing to describe.
  WinSprite down{}, up{};
  down.flags = up.flags = 0x03;
  itemStorageArrowDownCB(&w, &down);
  itemStorageArrowUpCB(&w, &up);
  EXPECT_EQ(down.flags & 0x02, 0);
  EXPECT_EQ(up.flags & 0x02, 0);
  // Phase 0, frame 0 is the first frame of the list's opening. The stale pick and scroll set below
  // must be cleared there, or the list would start with an old choice.
  w.phase = 0;
  w.phaseFrame = 0;
  w.id = 37;
  storagePicked = 3;
  storageScroll = 31.0f;
  itemStorageListSeq(&w);
  EXPECT_EQ(storageDocId, 7016);
  EXPECT_EQ(storagePicked, -1);
  EXPECT_EQ(storageScroll, 0.0f);
}

TEST_F(PcTerminal, TheListsRowAnimationMovesSevenPixelsTowardRest) {
  WindowWork w{};
  w.phase = 2;
  storageScroll = -31.0f;
  // Seven is added per call, and the step from -3 stops at 0 instead of overshooting to 4.
  const float expected[] = {-24.0f, -17.0f, -10.0f, -3.0f, 0.0f, 0.0f};
  for (float e : expected) {
    itemStorageListSeq(&w);
    EXPECT_EQ(storageScroll, e);
  }
}

TEST_F(PcTerminal, TheRunLoopSwapsTheBagsArchiveAroundTheBagAndReopensTheFrame) {
  menu(36, 1, 4, 4, rows(3720, 4), reinterpret_cast<const void*>(&itemStorageTopCursorCB),
       reinterpret_cast<const void*>(&menuButtonNormal));
  install();
  start([] { itemStorageRun(); });
  ASSERT_TRUE(wait_ready(36));
  press(kPadDown);
  press(kPadA);  // row 1: the bag
  ASSERT_TRUE(wait_ready(36));
  // This refers to the shared object itself, so the counts further down include calls made after
  // this point.
  const PcFakes& f = pc_fakes();
  const int load = f.index("load 1647"), bag = f.index("bag 4"), release = f.index("release 1647");
  // A missing call has index -1. With load at 0 or above and the two orderings after it, none of
  // the three can be missing.
  ASSERT_GE(load, 0);
  EXPECT_LT(load, bag);
  EXPECT_LT(bag, release);
  EXPECT_EQ(f.index("group 1647"), release + 1);
  // The cursor starts on the previous choice: one down is row 2, throwing away.
  press(kPadDown);
  press(kPadA);
  ASSERT_TRUE(wait_ready(36));
  EXPECT_EQ(f.count("transfer 1"), 1);
  press(kPadDown);
  press(kPadA);  // row 3 leaves
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(f.count("transfer"), 1);
  EXPECT_EQ(f.count("bag"), 1);
}

}  // namespace
