/*
 * Drives the PDA's top screen against fake menus, flags and drawing, and checks layout,
 * navigation, colours and ring angles. The fixture builds item and menu tables in which menu 114
 * takes the choice, 113 ticks and 115 receives the keys of the mail list. Some tests run a whole
 * menu sequence through key presses and waits; others call one PDA function directly and read the
 * result from the shared pdaTopWork, the item table or the recorded primitives.
 */
#include <math.h>
#include <string.h>

#include <gtest/gtest.h>

#include "../menu/menu_fakes.h"
#include "../menu/screen_fixture.h"
#include "doredo/byte_order.hpp"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "pda/pda.h"
#include "menu/window.h"
#include "pda_fakes.h"

using namespace screentest;

namespace {

constexpr uint32_t kMemoFlag = 1008;

// Reads the item's y back from the table itself, a big-endian 16-bit value at byte 4, so it shows
// what the layout code wrote.
int16_t table_y(int id) { return int16_t(doredo::load_be16(menuItemBiosGetPtr(id) + 4)); }

class PdaShell : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    pda_fakes() = PdaFakes{};
    for (int id : {1763, 1764, 1765, 1766, 1767, 1768, 1769}) item(id, 0x00, 0, 0);
    for (int id = 1885; id <= 1893; ++id) item(id, 0x00, 0, 0);
    // The choice menu (114): the four labels, drawn by the top screen's sprite callback.
    const void* draw = reinterpret_cast<const void*>(&pdaTrainerDataDraw);
    for (int k = 0; k < 4; ++k) {
      // k = 0 builds item 1079 with 1080 as its link; k = 3 builds 1082 with flags 0xC0 and link
      // 0, which ends the chain. The starting y values (0, 20, 40, 60) match no expected layout
      // position.
      item(1079 + k, uint8_t(0x80 | (k == 3 ? 0x40 : 0)), int16_t(20 * k), int16_t(k == 3 ? 0 : 1080 + k), draw);
    }
    menu(114, 1, 1, 1, 1079);
    // The top screen (113) ticks; the mail list (115) takes the keys.
    menu(113, 0, 0, 0, rows(3700, 1), nullptr, nullptr, reinterpret_cast<const void*>(&pdaTopCtrl));
    menu(115, 1, 4, 1, rows(3710, 12), reinterpret_cast<const void*>(&pdaMailListKey));
    install();
  }
};

TEST_F(PdaShell, OpeningWarpsToThePdaRoom) {
  start([] { menuPdaOpen(); });
  ASSERT_TRUE(wait_finished(5));
  EXPECT_EQ(screen_fakes().calls, (std::vector<std::string>{"warp 914", "fade script 0 0"}));
}

TEST_F(PdaShell, RankIconIsTheHighestThresholdReached) {
  kxtest::Bytes t;
  for (uint32_t v : {10u, 100u, 1000u, 5000u, 9000u}) t.u32(v);
  pdaRankThresholdData = kxtest::addr32(t.place());
  pdaRankThresholdData_number = 5;
  // The icon follows the number of thresholds reached: 100 reaches two and gives 340, 8999 reaches
  // four and gives 338. Reaching none gives the same icon as reaching one.
  const struct {
    uint32_t coupons;
    uint16_t icon;
  } cases[] = {
      {0, 337},          {9, 337},    {10, 337},   {99, 337},   {100, 340},
      {999, 340},        {1000, 339}, {5000, 338}, {8999, 338}, {9000, 337} /* a fifth rank counts as the first */,
      {0xFFFFFFFFu, 337}};
  for (const auto& c : cases) EXPECT_EQ(pdaRankIconSprite(c.coupons), c.icon) << c.coupons;
  // These globals outlive the test, so they are cleared here; that also sets up the empty-table
  // case below.
  pdaRankThresholdData = 0;
  pdaRankThresholdData_number = 0;
  EXPECT_EQ(pdaRankIconSprite(12345), 337) << "no table";
}

TEST_F(PdaShell, LayoutPutsALockedMemoLast) {
  const struct {
    bool unlocked;
    // Slots are 56 apart from 143. Locking moves memo from 199 to 311 and lifts mail and leave one
    // slot each; the mail ring stays 7 below its label (255 + 7 = 262, 199 + 7 = 206).
    int16_t snag, memo, mail, leave, mailRing;
  } cases[] = {{true, 143, 199, 255, 311, 262}, {false, 143, 311, 199, 255, 206}};
  for (const auto& c : cases) {
    pda_fakes().flags[kMemoFlag] = c.unlocked;
    pdaSetupItemLayout();
    EXPECT_EQ(table_y(1079), c.snag);
    EXPECT_EQ(table_y(1080), c.memo);
    EXPECT_EQ(table_y(1764), c.memo);
    EXPECT_EQ(table_y(1081), c.mail);
    EXPECT_EQ(table_y(1082), c.leave);
    EXPECT_EQ(table_y(1888), c.mailRing);
    EXPECT_EQ(table_y(1767), 150);
    EXPECT_EQ(menuItemBiosGetSelectFlag(1080) != 0, c.unlocked);
  }
}

TEST_F(PdaShell, WithoutTheMemoTheCursorReturnsToMailAndCancelLeaves) {
  pda_fakes().flags[kMemoFlag] = false;
  start([] { std027_unkMenuSequence27(); });
  ASSERT_TRUE(wait_ready(114));
  EXPECT_EQ(pda_fakes().count("sound raw 1096"), 1) << "the opening's sound";
  EXPECT_EQ(menuGetSelectItemNum(114), 3) << "the memo cannot be chosen";
  press(kPadDown);
  EXPECT_EQ(menuGetCursorItemID(114), 1081) << "mail is second";
  press(kPadA);
  ASSERT_TRUE(wait_ready(115, 120));
  // The choice counts from item 1079, not by screen position: mail is 1081, so 2, although it is
  // shown second.
  EXPECT_EQ(pdaTopWork.choice, 2);
  EXPECT_EQ(pdaTopWork.running, 1);
  EXPECT_EQ(pdaTitleMessage, 14003u);
  EXPECT_EQ(pdaTopWork.slideX, 400.0f);
  press(kPadB);
  ASSERT_TRUE(wait_ready(114, 120));
  EXPECT_EQ(pdaTopWork.running, 0);
  EXPECT_EQ(pdaTitleMessage, 14002u);
  EXPECT_EQ(menuGetCursorItemID(114), 1081) << "the cursor is back on mail";
  press(kPadB);
  ASSERT_TRUE(wait_finished(200));
  EXPECT_EQ(pdaTopWork.choice, -1);
  EXPECT_EQ(pdaTopWork.leaving, 1);
  EXPECT_EQ(screen_fakes().count("fade 3"), 1);
  EXPECT_EQ(screen_fakes().count("fade 2"), 1);
  EXPECT_EQ(screen_fakes().calls.back(), "fade script 0 0");
  for (int id : {113, 151, 240}) EXPECT_EQ(windowSearchID(id), nullptr) << "menu " << id;
}

TEST_F(PdaShell, BackgroundIsAPanelLinesAndFadingScanLines) {
  pdaTopWork = PdaTopWork{};
  // Value and target start equal, so the first draw already has full alpha, 255.
  pdaTopWork.panelAlpha = pdaTopWork.panelAlphaTarget = 1.0f;
  pdaTopWork.offscreenShown = 1;
  pdaScrollOffset = 0.0f;
  WindowWork w;
  memset(&w, 0, sizeof w);
  WinSprite s;
  memset(&s, 0, sizeof s);
  s.width = 640;
  s.height = 480;
  menu_fakes().clear();
  pdaBackgroundDraw(&w, &s);
  const auto& prims = menu_fakes().prims;
  // The order matters to the indexes below: the panel, then 480 / 4 = 120 lines, then 12 scan
  // lines.
  ASSERT_EQ(prims.size(), 1u + 120u + 12u);
  EXPECT_EQ(prims[0].primitive, 7);
  EXPECT_EQ(std::vector<uint8_t>(prims[0].rgba, prims[0].rgba + 4), (std::vector<uint8_t>{3, 20, 14, 255}));
  for (int i = 0; i < 120; ++i) {
    const DrawnPrim& p = prims[size_t(1 + i)];
    ASSERT_EQ(p.primitive, 1);
    EXPECT_EQ(p.xy[1], float(4 * i));
    EXPECT_EQ(p.rgba[3], 128);
  }
  for (int j = 0; j < 12; ++j) {
    const DrawnPrim& p = prims[size_t(121 + j)];
    float f = 0.0f - float(4 * j) / 480.0f;
    // Scan lines above the top wrap to the bottom: j = 1 gives -4/480, which becomes y = 476 with
    // alpha 233.
    if (f < 0.0f) f += 1.0f;
    EXPECT_FLOAT_EQ(p.xy[1], f * 480.0f) << "scan line " << j;
    EXPECT_EQ(p.rgba[3], uint8_t((1.0f - float(j) / 12.0f) * 255.0f)) << "scan line " << j;
  }
  // While the memo runs the panel fades out and nothing is drawn.
  pdaTopWork.choice = 1;
  pdaTopWork.running = 1;
  menu_fakes().clear();
  pdaBackgroundDraw(&w, &s);
  EXPECT_TRUE(menu_fakes().prims.empty());
  EXPECT_EQ(pdaTopWork.panelAlphaTarget, 0.0f);
  EXPECT_EQ(pdaTopWork.offscreenShown, 0);
}

TEST_F(PdaShell, RingsTurnAtTheirPeriods) {
  pdaTopWork = PdaTopWork{};
  menu_fakes().frameStep = 6;  // a tenth of a second at 60 Hz
  // Must run before the rings are placed, since the expected angles use pdaTopWork.frameTime.
  pdaTopCtrl(nullptr);
  WindowWork w;
  memset(&w, 0, sizeof w);
  for (int r = 0; r < 3; ++r) {
    WinSprite s;
    memset(&s, 0, sizeof s);
    s.itemId = int16_t(1767 + r);
    pdaTrainerDataPlace(&w, &s);
    const float period[3] = {14.0f, -12.0f, 10.0f};
    float want = 6.2831855f / period[r] * pdaTopWork.frameTime;
    // Angles stay non-negative: with a 0.1 s frame, ring 1 turns by -0.0524 and is stored as about
    // 6.2308.
    if (want < 0.0f) want += 6.2831855f;
    EXPECT_NEAR(pdaTopWork.ringAngle[r], want, 1e-5f) << "ring " << r;
    EXPECT_EQ(s.rotation, pdaTopWork.ringAngle[r]);
  }
}

}  // namespace
