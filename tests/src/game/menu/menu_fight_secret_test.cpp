// The secret layout: the right stick's directions with their dead zone and diagonals, the
// face-button commands and the targets chosen by direction.
#include "menu/menu_fight_secret.h"

#include <string.h>

#include <gtest/gtest.h>

#include "src/kx/kx_test_support.h"
#include "draw_record.h"
#include "menu/menu_fight_command.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "msg/msgctrl.h"

namespace {

TEST(FightSecret, TheStickNamesADirectionOnlyOffTheDiagonals) {
  struct Case {
    int32_t x, y;
    int32_t slot;
  } cases[] = {
      {0, 100, 2},    {0, -100, 0},   {100, 0, 1},   {-100, 0, 3},  // the four ways
      {40, 41, 2},    {41, 40, 1},    {-41, -40, 3}, {-40, -41, 0},  // either side of a diagonal
      {40, 40, -1},   {-40, 40, -1},  {40, -40, -1}, {-40, -40, -1},  // exactly pi/4 and 3pi/4
      {32, 32, -1},   {-32, 0, -1},   {33, 0, 1},    {0, -33, 0},  // the dead zone
      {127, 127, -1}, {-128, 127, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(menuFightStickDirection(c.x, c.y), c.slot) << c.x << ", " << c.y;
}

class FightSecretWindow : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    kxtest::EngineHeap::SetUp();
    windowInit(24);
    w_ = reinterpret_cast<WindowWork*>(uintptr_t(winSysWork.works));
    w_->state = 0x07;
    w_->phase = 2;
    winSysWork.windows = kxtest::addr32(w_);
  }
  void TearDown() override {
    winSysWork.keyInfo.pressedKeys = winSysWork.keyInfo.keys = 0;
    kxtest::EngineHeap::TearDown();
  }
  void press(uint16_t keys) {
    w_->close = w_->back = 0;
    w_->value = 0x55;
    winSysWork.keyInfo.pressedKeys = keys;
  }
  WindowWork* w_ = nullptr;
};

TEST_F(FightSecretWindow, FaceButtonsGiveTheCommands) {
  w_->id = MENU_FIGHT_SECRET_TOP;
  struct Case {
    uint16_t keys;
    uint32_t value;
    uint8_t close, back;
  } cases[] = {{0x0010, 0, 1, 0},           {0x0020, 2, 1, 0}, {0x0800, 3, 1, 0},
               {0x0200, 0xFFFFFFFFu, 1, 1}, {0x0030, 0, 1, 0}, {0x0000, 0x55, 0, 0}};
  for (const Case& c : cases) {
    press(c.keys);
    menuFightButtonSecretMain(w_);
    EXPECT_EQ(w_->value, c.value) << c.keys;
    EXPECT_EQ(w_->close, c.close) << c.keys;
    EXPECT_EQ(w_->back, c.back) << c.keys;
  }
}

TEST_F(FightSecretWindow, ATargetDirectionWithoutAnEntryIsIgnored) {
  w_->id = MENU_FIGHT_SECRET_TARGET;
  kxtest::Bytes b;
  for (size_t i = 0; i < sizeof(MenuFightTarget); ++i) b.u8(0);
  MenuFightTarget* t = reinterpret_cast<MenuFightTarget*>(b.place());
  t->entries[0].position = 72;
  t->entries[1].position = 70;
  w_->params[0] = kxtest::addr32(t);
  struct Case {
    uint16_t keys;
    uint32_t value;
    uint8_t close;
  } cases[] = {
      {0x0001, 0, 1},  // up: the entry with position 70, code 0 (not its index 1)
      {0x0008, 0x55, 0},  // right: position 69 is not offered
      {0x0004, 2, 1},  // left: 71 or 72
      {0x0200, 0xFFFFFFFFu, 1},  // L backs out
  };
  for (const Case& c : cases) {
    press(c.keys);
    menuFightButtonTargetSecret(w_);
    EXPECT_EQ(w_->value, c.value) << c.keys;
    EXPECT_EQ(w_->close, c.close) << c.keys;
  }
}

// The headers: the top menu names the creature with message 207, the secret layout's top
// and move choice with 406 (value slot 54), each from the window's own copy.
TEST_F(FightSecretWindow, TheHeadersNameTheCreatureFromTheWindowsCopy) {
  struct Case {
    int32_t menu;
    uint32_t key, slot;
  } cases[] = {{75, 207, 55}, {MENU_FIGHT_SECRET_TOP, 406, 54}, {MENU_FIGHT_SECRET_WAZA, 406, 54}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menu);
    w_->id = c.menu;
    uint32_t nickname = 0;
    if (c.menu == MENU_FIGHT_SECRET_WAZA) {
      auto* copy = static_cast<MenuFightWazaStatus*>(windowAllocMemory(w_, sizeof(MenuFightWazaStatus)));
      ASSERT_NE(copy, nullptr);
      memset(copy, 0, sizeof *copy);
      copy->nickname = nickname = 0x1234;
    } else {
      auto* copy = static_cast<MenuFightCommand*>(windowAllocMemory(w_, sizeof(MenuFightCommand)));
      ASSERT_NE(copy, nullptr);
      memset(copy, 0, sizeof *copy);
      nickname = kxtest::addr32(copy->nickname);
    }
    msgctrlSetValue(54, 0);
    msgctrlSetValue(55, 0);
    printed().clear();
    WinSprite header{};
    header.itemId = 4557;
    menuFightDrawCmdMsg(w_, &header);
    ASSERT_EQ(printed().size(), 1u);
    EXPECT_EQ(printed()[0].key, c.key);
    EXPECT_EQ(printed()[0].y, -2);
    EXPECT_EQ(msgctrlGetValue(c.slot), nickname);
  }
}

}  // namespace
