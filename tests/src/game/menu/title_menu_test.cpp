/*
 * Plays through the title's top menu, from the room's start to a new game, a continue, the options
 * or a cancel. The tests run titleMenuMain or titleNewContinueSelect inside start() and follow the
 * windows: 170 is the top menu, 17 a yes/no question, 110 the name entry and 123 the options. What
 * the code did is read from the recorded engine calls and menu messages. The cursor, context and
 * choice live in globals shared by the title code, so the fixture or the test sets them before
 * each run, and titleIntroStart must come first where the room's model or the saved cursor
 * matters.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "battle_mode/bz_section.h"
#include "game/main.h"
#include "kx/kx_texture.h"
#include "menu/menu.h"
#include "menu/menu_model.h"
#include "menu/name_entry.h"
#include "menu/title_menu.h"
#include "menu/window.h"
#include "msg/msgctrl.h"
#include "records/savedata.h"
#include "vask/bridge/hooks.h"
#include "draw_record.h"
#include "menu_fakes.h"
#include "menu_model_fakes.h"
#include "screen_fixture.h"
#include "title_fakes.h"

using namespace screentest;

namespace {

class TitleMenu : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    // The top menu: item 2318 (its draw copies the cursor into the choice), then five rows.
    item(2318, 0x00, 0, 3700, reinterpret_cast<const void*>(&titleDrawContinueInfo));
    // Five rows are the game's own; the port-row test lays down a sixth and installs again.
    rows(3700, 5);
    menu(170, 1, 1, 1, 2318);
    menu(123, 0, 0, 1, rows(3710, 1), nullptr, nullptr, reinterpret_cast<const void*>(&fn_80020618));
    menu(110, 0, 4, 4, rows(3800, 1), reinterpret_cast<const void*>(&menuNameEntryCursor),
         reinterpret_cast<const void*>(&menuNameEntryButton), reinterpret_cast<const void*>(&menuNameEntryCtrl));
    install();
    auto& t = screen_fakes().texts;
    // The only letter row offered by the name entry, so pad steps to the right and left walk
    // through the alphabet from A.
    t[5000] = u"ABCDEFGHIJKLMNO";
    t[12025] = u" ";
    t[12028] = u"*";
    t[6000] = u"HERO";
    nameEntryLetterSets[0].rows[0] = 5000;
    nameEntryKinds[0] = {12013, 7, 0, 0};
    nameEntryDefaultNames[0] = 6000;
    // These globals outlive a test, and a leftover choice would open the menu on another row.
    titleMenuChoice = 0;
    titleSavedCursor = 0;
    // A fresh object also restarts the object numbers, which is why tests can expect the first
    // placed model to be 0x7FFE0001.
    title_fakes() = TitleFakes{};
    title_fakes().on = true;
    KXtextureInit(16);
  }
  void TearDown() override {
    // Switched off first, so that whatever the base class calls while closing reaches the real
    // functions.
    title_fakes().on = false;
    // Tests set these hooks and leave them set; a hook kept past its test would change the menu's
    // answers in the next one.
    VaskHook_ContinueSpot = nullptr;
    VaskHook_TopMenuHelp = nullptr;
    VaskHook_TopMenuHelpDrawn = nullptr;
    VaskHook_TopMenuChoice = nullptr;
    nameEntryKinds[0] = {};
    nameEntryLetterSets[0] = {};
    nameEntryDefaultNames[0] = 0;
    Screen::TearDown();
  }
};

TEST_F(TitleMenu, ANewGameWithATypedNameCreatesTheSaveAndLinksToRoom928) {
  titleIntroStart();
  // No test expects -9, so a matching choice shows that titleMenuMain returned.
  s32 choice = -9;
  start([&] { choice = titleMenuMain(); });
  ASSERT_TRUE(wait_ready(170));
  press(kPadA);  // new game
  ASSERT_TRUE(wait_ready(17));
  EXPECT_EQ(menuGetCursor(17), 1) << "the question starts on no";
  press(kPadUp);
  press(kPadA);
  ASSERT_TRUE(wait_ready(110));
  // Right and A type B, left and A type A, two steps right and A type C, and Start ends the entry:
  // the name is BAC.
  for (uint16_t pad : {kPadRight, kPadA, kPadLeft, kPadA, kPadRight, kPadRight, kPadA, kPadStart}) press(pad);
  // A second question follows the name. It is accepted with A alone, without moving the cursor.
  ASSERT_TRUE(wait_ready(17));
  press(kPadA);
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(choice, 0);
  const auto& calls = screen_fakes().calls;
  // The short text matches any create record and the longer one only that with the typed name, so
  // together they say that one save was made and that it was for BAC.
  ASSERT_EQ(screen_fakes().count("create"), 1);
  EXPECT_EQ(screen_fakes().count("create BAC"), 1);
  EXPECT_EQ(calls.back(), "link 928 0");
  EXPECT_EQ(screen_fakes().count("sync partner"), 1);
  EXPECT_EQ(windowSearchID(170), nullptr);
  // Gives a call's position in the record. A call that is not there gives the list's size, so a
  // missing removal fails the comparison.
  const auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
  EXPECT_LT(at("object remove 0x7FFE0001"), at("music 1")) << "the room's model goes before the name entry";
}

TEST_F(TitleMenu, ANoToTheNewGameQuestionGoesBackAndACancelAsksTheRoomManager) {
  s32 choice = -9;
  start([&] { choice = titleMenuMain(); });
  ASSERT_TRUE(wait_ready(170));
  press(kPadA);
  ASSERT_TRUE(wait_ready(17));
  // The question starts on no, so A without a cursor move declines it.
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

// A cancel the port's choice hook keeps opens the menu again on its first row, not on the
// cancel's -1, which as a cursor byte would lie past every row.
TEST_F(TitleMenu, ACancelTheChoiceHookKeepsOpensTheMenuAgainOnItsFirstRow) {
  // Static because the hook is a plain function pointer and its lambda can capture nothing; set to
  // 0 separately, since a static initialiser would run only once.
  static s32 s_cancels;
  s_cancels = 0;
  // The hook keeps a choice by answering 1. It does so for the first cancel only: s_cancels
  // becomes 1 and the menu stays, then 2 and the cancel goes through. Other choices stop at the
  // first comparison and are not counted.
  VaskHook_TopMenuChoice = +[](s32 choice, s32*) -> s32 { return choice == -1 && ++s_cancels == 1 ? 1 : 0; };
  s32 choice = -9;
  start([&] { choice = titleMenuMain(); });
  ASSERT_TRUE(wait_ready(170));
  // The cursor leaves the first row before the cancel, so finding it at 0 afterwards shows that it
  // was set back and not merely left alone.
  press(kPadDown);
  press(kPadB);  // kept by the hook
  ASSERT_TRUE(wait_ready(170));
  const WindowWork* menu = windowSearchID(170);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->cursor.base, 0);
  EXPECT_EQ(menu->cursor.offset, 0) << "the cursor on the first row";
  press(kPadA);  // the first row: a new game
  ASSERT_TRUE(wait_ready(17));
  press(kPadA);  // no
  ASSERT_TRUE(wait_ready(170));
  press(kPadB);  // not kept: the room manager is asked
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(choice, -1);
  // Two cancels, each put to the hook once; the new-game choice in between did not count.
  EXPECT_EQ(s_cancels, 2);
}

TEST_F(TitleMenu, CancellingTheOptionsRestoresBothSettingsAndTheLastRowKeepsThem) {
  struct Case {
    const char* what;
    std::vector<uint16_t> pads;
    int sound;
    uint8_t noVibration;
  };
  // Both start from sound 1 and vibration allowed. Right on the first row sets the sound to 0, and
  // right on the second sets the no-vibration flag to 1. B there brings back 1 and 0, while going
  // down to the last row and pressing A keeps 0 and 1.
  const Case cases[] = {
      {"cancel", {kPadRight, kPadDown, kPadRight, kPadB}, 1, 0},
      {"done row", {kPadRight, kPadDown, kPadRight, kPadDown, kPadA}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set in every round, so a case does not depend on what the one before it left behind.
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
  // The stored flag is reversed: 1 means no vibration, so switching vibration on must bring it to
  // 0.
  gamedatasaveBiosSetOptionNoVibration(nullptr, 1);
  start([] { titleNewContinueSelect(); });
  ASSERT_TRUE(wait_ready(123));
  press(kPadDown);
  press(kPadLeft);
  EXPECT_EQ(gamedatasaveBiosGetOptionNoVibration(nullptr), 0);
  EXPECT_EQ(screen_fakes().count("rumble"), 1);
  // Choosing the setting that already holds must not rumble again, so the count stays at 1.
  press(kPadLeft);
  EXPECT_EQ(screen_fakes().count("rumble"), 1) << "already on";
  press(kPadDown);
  press(kPadA);
  ASSERT_TRUE(wait_finished());
}

// The room's start places its model, camera and music and restores the cursor; its exit
// closes the menus and removes the model. A restored room (back from a pushed room) keeps
// what it had.
TEST_F(TitleMenu, TheRoomStartPlacesItsModelAndTheExitRemovesIt) {
  titleSavedCursor = 3;
  // A room kind of 1 makes titleIntroStart treat the room as restored; with 0 it does the full
  // set-up below.
  title_fakes().roomKind = 1;
  titleIntroStart();
  EXPECT_EQ(screen_fakes().calls.size(), 0u) << "a restored room sets up nothing";
  title_fakes().roomKind = 0;
  titleIntroStart();
  const std::vector<std::string> expected = {"music 1094", "object place 0xFFE1000 as 0x7FFE0001",
                                             "camera 1586 0xFFF1800 loop 1", "scene mode 4"};
  // The whole list is compared, so an extra call or a changed order fails as well.
  EXPECT_EQ(screen_fakes().calls, expected);
  EXPECT_EQ(titleMenuChoice, 3);
  EXPECT_EQ(titleMenuContext, 0);
  titleTopMenuExit();
  // The second exit finds no model left to remove, so the record must still hold a single removal.
  titleTopMenuExit();
  EXPECT_EQ(screen_fakes().count("object remove 0x7FFE0001"), 1) << "removed once";
}

// Continue from a card: the save's facts, the hero's model, a question; yes leaves for the
// saved room or the port's spot, no goes back to the top menu. The model is freed either way.
TEST_F(TitleMenu, ContinuingFromACardGoesToTheSavedRoomOrThePortsSpot) {
  struct Case {
    const char* what;
    int spotRoom;  // -1: no hook
    bool yes;
    const char* leaves;
  };
  const Case cases[] = {
      {"the saved room", -1, true, "saved room"},
      {"the port's spot", 55, true, "change 55"},
      {"a spot without a room", 0, true, "saved room"},
      {"no", -1, false, nullptr},
  };
  // Static so that the hook's lambda, which cannot capture the case, can read the room.
  static int s_room;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen_fakes().calls.clear();
    menu_fakes().events.clear();
    s_room = c.spotRoom;
    // The plus turns the lambda into a function pointer, without which it and nullptr would have
    // no common type. The hook answers 1 even when the room is 0, and that case must still lead to
    // the saved room.
    VaskHook_ContinueSpot = c.spotRoom < 0 ? nullptr : +[](VaskFieldSpot* spot) -> s32 {
      spot->room = u32(s_room);
      return 1;
    };
    // A save count above 0 is what makes the continue find a save to offer.
    gamedatasaveBiosSetSavecount(nullptr, 2);
    gamedataSetPlaytime(754.0f);
    // Set before titleIntroStart, which copies it into titleMenuChoice and so opens the menu on
    // the continue row.
    titleSavedCursor = 1;
    titleIntroStart();
    s32 choice = -9;
    start([&] { choice = titleMenuMain(); });
    ASSERT_TRUE(wait_ready(170));
    EXPECT_EQ(menuGetCursor(170), 1) << "the cursor the title chose";
    press(kPadA);
    ASSERT_TRUE(wait_ready(17));
    EXPECT_EQ(msgctrlGetValue(0x4C), 754u) << "the play time in seconds";
    EXPECT_NE(windowSearchID(22), nullptr) << "the save's facts";
    EXPECT_EQ(menu_fakes().count("message 1 15394"), 1);
    EXPECT_EQ(lbl_8047AD40, 1) << "the hero's model is set up";
    // The question starts on no: yes needs a step up first, no only the A press.
    if (c.yes) press(kPadUp);
    press(kPadA);
    if (c.yes) {
      ASSERT_TRUE(wait_finished());
      EXPECT_EQ(choice, 1);
      // Read only in the yes branch, so the null text of the last case is never used.
      EXPECT_EQ(screen_fakes().count(c.leaves), 1);
      EXPECT_EQ(screen_fakes().count("sync partner"), 1);
      EXPECT_EQ(screen_fakes().count("object remove"), 1) << "the room's model goes";
      EXPECT_EQ(titleSavedCursor, 1);
    } else {
      ASSERT_TRUE(wait_ready(170));
      EXPECT_EQ(screen_fakes().count("saved room") + screen_fakes().count("change"), 0);
      EXPECT_EQ(screen_fakes().count("object remove"), 0);
    }
    EXPECT_EQ(lbl_8047AD40, 0) << "the hero's model is freed";
    EXPECT_EQ(windowSearchID(22), nullptr);
    EXPECT_EQ(mainPlaytimeCounting, 1) << "play time counts again";
    // After a no the top menu is still running, and it has to be cancelled before the next round
    // can start another.
    if (!c.yes) {
      press(kPadB);
      ASSERT_TRUE(wait_finished());
    }
    // Closes the round's room. In the no case the model is still placed, and this is what removes
    // it before titleIntroStart places another.
    titleTopMenuExit();
  }
}

TEST_F(TitleMenu, ContinueWithoutASaveSaysSoAndGoesBack) {
  for (bool cardUsed : {false, true}) {
    SCOPED_TRACE(cardUsed);
    menu_fakes().events.clear();
    screen_fakes().cardUsed = cardUsed;
    // The choice is set directly, without titleIntroStart, so the menu opens on the continue row.
    titleMenuChoice = 1;
    start([] { titleMenuMain(); });
    ASSERT_TRUE(wait_ready(170));
    press(kPadA);
    // Presses and releases A until the expected message is recorded, then stops so that no further
    // press reaches the reopened menu. The limit of 30 rounds turns a message that never comes
    // into a failed check instead of an endless wait.
    for (int i = 0; i < 30 && menu_fakes().count(cardUsed ? "message 2 17483" : "message 2 17642") == 0; ++i) {
      step(kPadA);
      step(0);
    }
    EXPECT_EQ(menu_fakes().count(cardUsed ? "message 2 17483" : "message 2 17642"), 1);
    ASSERT_TRUE(wait_ready(170)) << "back to the top menu";
    EXPECT_EQ(mainPlaytimeCounting, 0) << "play time stopped for the continue";
    press(kPadB);
    ASSERT_TRUE(wait_finished());
  }
}

TEST_F(TitleMenu, TheNewGameQuestionWarnsOfASaveAndOfTheBattleModesSavedHero) {
  struct Case {
    const char* what;
    s32 saveCount;
    u16 savedHero;  // the trainer of the battle mode's saved hero, 0 for none
    const char* message;
  };
  // Trainer 1 is the story's hero. Only that trainer together with a save brings the special
  // warning 17609; trainer 2 gets the same message as a save without any saved hero.
  const Case cases[] = {
      {"no save", 0, 0, "message 2 15418"},
      {"a save", 3, 0, "message 2 15413"},
      {"a save with the story's hero in battle mode", 3, 1, "message 2 17609"},
      {"a save with another saved hero", 3, 2, "message 2 15413"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    menu_fakes().events.clear();
    gamedatasaveBiosSetSavecount(nullptr, c.saveCount);
    // savedataGetStatus returns the address as a number, so it is widened to pointer size and cast
    // to reach the record itself.
    auto* battle = reinterpret_cast<MenuBZBattle*>(uintptr_t(savedataGetStatus(nullptr, 14)));
    ASSERT_NE(battle, nullptr);
    // Written in every round, because the save data keeps the values of the case before.
    battle->backupValid = c.savedHero != 0 ? 1 : 0;
    battle->backupSlot.trainerId = c.savedHero;
    titleMenuChoice = 0;
    start([] { titleMenuMain(); });
    ASSERT_TRUE(wait_ready(170));
    press(kPadA);
    ASSERT_TRUE(wait_ready(17));
    EXPECT_EQ(menu_fakes().count(c.message), 1);
    press(kPadA);  // no
    ASSERT_TRUE(wait_ready(170));
    press(kPadB);
    ASSERT_TRUE(wait_finished());
  }
}

TEST_F(TitleMenu, APortRowAboveTheFifthIsSavedAsTheFirst) {
  // A sixth row gives index 5, the first above the game's rows 0 to 4. The new rows need another
  // install() to reach the menu.
  rows(3700, 6);
  install();
  titleMenuChoice = 5;
  s32 choice = -9;
  start([&] { choice = titleMenuMain(); });
  ASSERT_TRUE(wait_ready(170));
  press(kPadA);
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(choice, 5);
  EXPECT_EQ(screen_fakes().calls.back(), "request 900") << "no hook takes the row";
  EXPECT_EQ(titleRequest, 1);
  EXPECT_EQ(titleSavedCursor, 0);
}

TEST_F(TitleMenu, TheHelpLineFollowsTheContextTheChoiceAndThePortsHooks) {
  titleHelpKeys[2] = 4002;
  titleOptionHelpKeys[1] = 4101;
  titleHelpLines[1] = 4201;
  struct Case {
    const char* what;
    s32 context, choice, row;
    u32 hooked;  // VaskHook_TopMenuHelp's answer, 0: no hook
    u32 printed;  // 0: nothing
    bool toldDrawn;
  };
  // Context 4 takes the text from the option row, and row -1 prints nothing. Context 1 goes by the
  // choice: a game row uses its own key unless the hook gives another (4002 against 999), while
  // row 7 has no key and prints only what the hook supplies. The drawn hook is told about game
  // rows alone.
  const Case cases[] = {
      {"an option row", 4, 0, 1, 0, 4101, false},
      {"the options closed", 4, 0, -1, 0, 0, false},
      {"the new-game question", 5, 2, 0, 0, 0, false},
      {"after a cancel", 1, -1, 0, 0, 0, false},
      {"a game row", 1, 2, 0, 0, 4002, true},
      {"a game row the port words", 1, 2, 0, 999, 999, true},
      {"a port row without words", 1, 7, 0, 0, 0, false},
      {"a port row", 1, 7, 0, 555, 555, false},
  };
  static u32 s_hooked;
  static std::vector<std::string> s_told;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    printed().clear();
    s_told.clear();
    s_hooked = c.hooked;
    VaskHook_TopMenuHelp = c.hooked == 0 ? nullptr : +[](s32) -> u32 { return s_hooked; };
    VaskHook_TopMenuHelpDrawn = +[](s32 choice, u32 key, u8 alpha, void*) {
      // The alpha is a u8, which to_string takes as a number, so 128 is written as digits.
      s_told.push_back(std::to_string(choice) + " " + std::to_string(key) + " " + std::to_string(alpha));
    };
    titleMenuContext = c.context;
    titleMenuChoice = c.choice;
    titleOptionWork.row = c.row;
    WinSprite sprite{};
    sprite.color[3] = 128;
    titleDrawOptionHelp(nullptr, &sprite);
    if (c.printed == 0) {
      EXPECT_TRUE(printed().empty());
    } else {
      ASSERT_EQ(printed().size(), 1u);
      EXPECT_EQ(printed()[0].key, c.printed);
      EXPECT_EQ(printed()[0].x, 0);
      EXPECT_EQ(printed()[0].y, -8);
      // The item's alpha of 128 is 0x80, the last byte of the colour.
      EXPECT_EQ(u32(printed()[0].colour), 0xFFFFFF80u) << "white with the item's alpha";
    }
    if (c.toldDrawn) {
      // For the plain game row this is "2 4002 128", and for the one worded by the port "2 999
      // 128": the hook hears the key that was printed.
      EXPECT_EQ(s_told, std::vector<std::string>{"2 " + std::to_string(c.printed) + " 128"});
    } else {
      EXPECT_TRUE(s_told.empty());
    }
  }
  printed().clear();
  // The other help line ignores choice and context and takes its key by titleHelpIndex, here entry
  // 1 with key 4201. It prints at height 0, not at -8.
  titleHelpIndex = 1;
  WinSprite line{};
  line.color[3] = 255;
  fn_800205C8(nullptr, &line);
  ASSERT_EQ(printed().size(), 1u);
  EXPECT_EQ(printed()[0].key, 4201u);
  EXPECT_EQ(printed()[0].y, 0);
  // The key tables and the index are globals the fixture does not reset, so the test puts them
  // back to 0 itself.
  titleHelpKeys[2] = titleOptionHelpKeys[1] = titleHelpLines[1] = 0;
  titleHelpIndex = 0;
}

}  // namespace
