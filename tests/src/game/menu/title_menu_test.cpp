#include <gtest/gtest.h>

#include "menu/menu.h"
#include "menu/name_entry.h"
#include "menu/title_menu.h"
#include "menu/window.h"
#include "records/savedata.h"
#include "screen_fixture.h"

using namespace screentest;

namespace {

class TitleMenu : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    // The top menu: item 2318 (its draw copies the cursor into the choice), then five rows.
    item(2318, 0x00, 0, 3700, reinterpret_cast<const void*>(&titleDrawContinueInfo));
    rows(3700, 5);
    menu(170, 1, 1, 1, 2318);
    menu(123, 0, 0, 1, rows(3710, 1), nullptr, nullptr, reinterpret_cast<const void*>(&fn_80020618));
    menu(110, 0, 4, 4, rows(3800, 1), reinterpret_cast<const void*>(&menuNameEntryCursor),
         reinterpret_cast<const void*>(&menuNameEntryButton), reinterpret_cast<const void*>(&menuNameEntryCtrl));
    install();
    auto& t = screen_fakes().texts;
    t[5000] = u"ABCDEFGHIJKLMNO";
    t[12025] = u" ";
    t[12028] = u"*";
    t[6000] = u"HERO";
    nameEntryLetterSets[0].rows[0] = 5000;
    nameEntryKinds[0] = {12013, 7, 0, 0};
    nameEntryDefaultNames[0] = 6000;
    titleMenuChoice = 0;
    titleSavedCursor = 0;
  }
  void TearDown() override {
    nameEntryKinds[0] = {};
    nameEntryLetterSets[0] = {};
    nameEntryDefaultNames[0] = 0;
    Screen::TearDown();
  }
};

TEST_F(TitleMenu, ANewGameWithATypedNameCreatesTheSaveAndLinksToRoom928) {
  s32 choice = -9;
  start([&] { choice = titleMenuMain(); });
  ASSERT_TRUE(wait_ready(170));
  press(kPadA);  // new game
  ASSERT_TRUE(wait_ready(17));
  EXPECT_EQ(menuGetCursor(17), 1) << "the question starts on no";
  press(kPadUp);
  press(kPadA);
  ASSERT_TRUE(wait_ready(110));
  for (uint16_t pad : {kPadRight, kPadA, kPadLeft, kPadA, kPadRight, kPadRight, kPadA, kPadStart}) press(pad);
  ASSERT_TRUE(wait_ready(17));
  press(kPadA);
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(choice, 0);
  const auto& calls = screen_fakes().calls;
  ASSERT_EQ(screen_fakes().count("create"), 1);
  EXPECT_EQ(screen_fakes().count("create BAC"), 1);
  EXPECT_EQ(calls.back(), "link 928 0");
  EXPECT_EQ(screen_fakes().count("sync partner"), 1);
  EXPECT_EQ(windowSearchID(170), nullptr);
}

TEST_F(TitleMenu, ANoToTheNewGameQuestionGoesBackAndACancelAsksTheRoomManager) {
  s32 choice = -9;
  start([&] { choice = titleMenuMain(); });
  ASSERT_TRUE(wait_ready(170));
  press(kPadA);
  ASSERT_TRUE(wait_ready(17));
  press(kPadA);  // no
  ASSERT_TRUE(wait_ready(170));
  press(kPadB);
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(choice, -1);
  EXPECT_EQ(screen_fakes().count("create"), 0);
  EXPECT_EQ(screen_fakes().calls.back(), "request 900");
  EXPECT_EQ(titleRequest, 1);
  EXPECT_EQ(titleSavedCursor, 0);
}

TEST_F(TitleMenu, CancellingTheOptionsRestoresBothSettingsAndTheLastRowKeepsThem) {
  struct Case {
    const char* what;
    std::vector<uint16_t> pads;
    int sound;
    uint8_t noVibration;
  };
  const Case cases[] = {
      {"cancel", {kPadRight, kPadDown, kPadRight, kPadB}, 1, 0},
      {"done row", {kPadRight, kPadDown, kPadRight, kPadDown, kPadA}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen_fakes().soundMode = 1;
    gamedatasaveBiosSetOptionNoVibration(nullptr, 0);
    start([] { titleNewContinueSelect(); });
    ASSERT_TRUE(wait_ready(123));
    for (uint16_t pad : c.pads) press(pad);
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(screen_fakes().soundMode, c.sound);
    EXPECT_EQ(gamedatasaveBiosGetOptionNoVibration(nullptr), c.noVibration);
    EXPECT_EQ(titleGetState(), -1);
    EXPECT_EQ(windowSearchID(128), nullptr);
    EXPECT_EQ(windowSearchID(124), nullptr) << "the option windows close with their frame";
  }
}

TEST_F(TitleMenu, TheOptionsSwitchVibrationOnWithARumble) {
  gamedatasaveBiosSetOptionNoVibration(nullptr, 1);
  start([] { titleNewContinueSelect(); });
  ASSERT_TRUE(wait_ready(123));
  press(kPadDown);
  press(kPadLeft);
  EXPECT_EQ(gamedatasaveBiosGetOptionNoVibration(nullptr), 0);
  EXPECT_EQ(screen_fakes().count("rumble"), 1);
  press(kPadLeft);
  EXPECT_EQ(screen_fakes().count("rumble"), 1) << "already on";
  press(kPadDown);
  press(kPadA);
  ASSERT_TRUE(wait_finished());
}

}  // namespace
