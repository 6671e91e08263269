#include <gtest/gtest.h>

#include "kx/kx_texture.h"
#include "menu/menu.h"
#include "menu/menu_model.h"
#include "menu/name_entry.h"
#include "menu/window.h"
#include "records/pcbox.h"
#include "records/savedata.h"
#include "menu_model_fakes.h"
#include "screen_fixture.h"

using namespace screentest;

namespace {

class NameEntry : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    // The screen's figure renders into a texture: a pool on this test's heap (a pool left by
    // an earlier test points into a heap that is gone).
    KXtextureInit(16);
    menu(110, 0, 4, 4, rows(3800, 1), reinterpret_cast<const void*>(&menuNameEntryCursor),
         reinterpret_cast<const void*>(&menuNameEntryButton), reinterpret_cast<const void*>(&menuNameEntryCtrl));
    menu(112, 1, 1, 4, rows(3810, 4), nullptr, reinterpret_cast<const void*>(&menuNameEntrySelectButton),
         reinterpret_cast<const void*>(&menuNameEntrySelectCtrl));
    install();
    auto& t = screen_fakes().texts;
    t[5000] = u"ABCDEFGHIJKLMNO";
    t[5001] = u"abc*";
    t[5002] = u"0123";
    t[5003] = u"+-";
    t[12025] = u" ";
    t[12028] = u"*";
    t[12023] = u"aAbB";  // exchange pairs: plain, marked
    nameEntryLetterSets[0].rows[0] = 5000;
    nameEntryLetterSets[0].rows[1] = 5001;
    nameEntryLetterSets[0].rows[2] = 5002;
    nameEntryLetterSets[0].rows[3] = 5003;
    nameEntryKinds[3] = {12015, 8, 0, 0};
    const std::vector<uint16_t> box = game_text(u"BOX2");
    pcboxSetVexlornBoxName(nullptr, 1, box.data());
  }
  void TearDown() override {
    nameEntryKinds[3] = {};
    nameEntryLetterSets[0] = {};
    Screen::TearDown();
  }
  std::u16string box_name(uint32_t box) { return from_game_text(kxtest_ptr(pcboxGetVexlornBoxName(nullptr, box))); }
  static const void* kxtest_ptr(uint32_t a) { return reinterpret_cast<const void*>(uintptr_t(a)); }
};

TEST_F(NameEntry, TypesABoxNameReplacesTheLastLetterWhenFullAndStoresTheDefaultForBlanks) {
  struct Case {
    const char* what;
    int maxLetters;
    std::vector<uint16_t> pads;
    std::u16string stored;
    int result;
  };
  const Case cases[] = {
      {"three letters then START", 8, {kPadA, kPadRight, kPadA, kPadRight, kPadA, kPadStart}, u"ABC", 1},
      // Full at three: the cursor jumps to OK (column 15, row 3); up twice reaches row 0 of the
      // command column, left the last letter, which takes the last place; A on OK ends.
      {"full name", 3, {kPadA, kPadRight, kPadA, kPadRight, kPadA, kPadUp, kPadUp, kPadLeft, kPadA, kPadA}, u"ABO", 1},
      // Column 3 of row 1 is the empty cell: a blank; a blank-only name is the default.
      {"blank only", 8, {kPadDown, kPadRight, kPadRight, kPadRight, kPadA, kPadStart}, u"BOX2", 0},
      {"nothing typed", 8, {kPadStart}, u"BOX2", 0},
      // B deletes; R turns a plain letter into its marked form.
      {"delete and exchange", 8, {kPadA, kPadB, kPadDown, kPadA, kPadR, kPadStart}, u"A", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint16_t> box = game_text(u"BOX2");
    pcboxSetVexlornBoxName(nullptr, 1, box.data());
    nameEntryKinds[3].maxLetters = c.maxLetters;
    int result = -9;
    start([&] { result = menuNameEntryCall(3, 1); });
    ASSERT_TRUE(wait_ready(110));
    for (uint16_t pad : c.pads) press(pad);
    ASSERT_TRUE(wait_ready(17));
    press(kPadA);  // yes
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(box_name(1), c.stored);
    EXPECT_EQ(windowSearchID(110), nullptr);
    EXPECT_EQ(windowSearchID(111), nullptr);
  }
}

TEST_F(NameEntry, ANoAnswerKeepsTheLettersAndRefusedArgumentsShowNothing) {
  int result = -9;
  start([&] { result = menuNameEntryCall(3, 0); });
  ASSERT_TRUE(wait_ready(110));
  press(kPadA);
  press(kPadStart);
  ASSERT_TRUE(wait_ready(17));
  press(kPadDown);
  press(kPadA);  // no: back to the grid with "A"
  ASSERT_TRUE(wait_ready(110));
  press(kPadRight);
  press(kPadA);
  press(kPadStart);
  ASSERT_TRUE(wait_ready(17));
  press(kPadA);
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(box_name(0), u"AB");

  EXPECT_EQ(menuNameEntryCall(3, 3), 0) << "box 3 does not exist";
  EXPECT_EQ(menuNameEntryCall(4, 0), 0);
  EXPECT_EQ(menuNameEntryCall(2, 0), 0) << "no creature in party slot 0";
  EXPECT_EQ(windowSearchID(111), nullptr);
}

TEST_F(NameEntry, TheKindsFigureIsReadyBeforeTheScreenOpensAndDrawnOnlyByItsItem) {
  reset_model_fakes();
  nameEntryModelIds[3] = 85;  // item 3385 gives no size: the texture is the smallest, 256 x 256
  int result = -9;
  start([&] { result = menuNameEntryCall(3, 1); });
  ASSERT_TRUE(wait_ready(110));
  EXPECT_EQ(model_fakes().count("texture create 256 x 256"), 1);
  EXPECT_EQ(model_fakes().count("object open 85"), 1);
  // The model was ready before the screen's first menu opened.
  EXPECT_EQ(model_fakes().count("model 0 anim type 1"), 1);
  WinSprite sprite{};
  sprite.width = 120;
  sprite.height = 90;
  menu_fakes().prims.clear();
  menuNameEntryBackDrawVexlornModel(nullptr, &sprite);  // not this kind's item
  EXPECT_TRUE(menu_fakes().prims.empty());
  menuNameEntryBackDrawHumanModel(nullptr, &sprite);
  ASSERT_EQ(menu_fakes().prims.size(), 1u);
  const DrawnPrim& p = menu_fakes().prims[0];
  EXPECT_EQ(p.primitive, 7);
  EXPECT_EQ(p.xy, (std::vector<float>{0, 0, 120, 90}));
  EXPECT_EQ(p.st, (std::vector<float>{0, 0, 1, 1}));
  EXPECT_EQ(p.rgba[0], 255);
  EXPECT_EQ(p.rgba[3], 255);
  EXPECT_NE(p.texture, nullptr);
  press(kPadStart);
  ASSERT_TRUE(wait_ready(17));
  press(kPadA);
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(model_fakes().count("model free 0"), 1);  // torn down with the screen
  EXPECT_EQ(lbl_8047AD40, 0);
  menu_fakes().prims.clear();
  menuNameEntryBackDrawHumanModel(nullptr, &sprite);
  EXPECT_TRUE(menu_fakes().prims.empty());
  nameEntryModelIds[3] = 0;
}

TEST_F(NameEntry, ExchangeTurnsPairsBothWaysAndLeavesOthers) {
  EXPECT_EQ(exchangeDakuon(u'a', 1), u'A');
  EXPECT_EQ(exchangeDakuon(u'A', 0), u'a');
  EXPECT_EQ(exchangeDakuon(u'A', 1), u'A');
  EXPECT_EQ(exchangeDakuon(u'z', 1), 0);
  EXPECT_EQ(exchangeDakuon(u'z', 0), u'z');
}

}  // namespace

TEST_F(NameEntry, ThePresetListIsReadAsTheDiscStoresItAndAChosenPresetIsTheName) {
  auto& t = screen_fakes().texts;
  t[6000] = u"RUI";
  t[6100] = u"ZED";
  t[6101] = u"YAN";
  t[6102] = u"XIA";
  // The kind's preset list in the disc's data: big-endian message ids 6100 to 6102.
  alignas(4) static uint8_t list[12] = {0, 0, 0x17, 0xD4, 0, 0, 0x17, 0xD5, 0, 0, 0x17, 0xD6};
  nameEntryKinds[0] = {12013, 7, uint32_t(uintptr_t(list)), 3};
  nameEntryDefaultNames[0] = 6000;
  int result = -9;
  start([&] { result = menuNameEntryCall(0, 0); });
  ASSERT_TRUE(wait_ready(112));
  press(kPadDown);  // row 0 types a name; rows 1 to 3 are the presets
  press(kPadDown);
  press(kPadA);
  ASSERT_TRUE(wait_ready(17));
  press(kPadA);  // yes
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(result, 1);
  u16 last[NAME_ENTRY_LETTERS];
  menuNameEntryGetLastName(last);
  EXPECT_EQ(from_game_text(last), u"YAN");
  EXPECT_EQ(windowSearchID(112), nullptr);
  nameEntryKinds[0] = {};
  nameEntryDefaultNames[0] = 0;
}
