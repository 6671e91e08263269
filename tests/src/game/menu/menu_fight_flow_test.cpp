// The battle menus as the engine's selection thread runs them, on battle records and scripted
// pads: fight, move and target in turn; and the party screen for a switch: the party menu
// without the secret layout, and the secret layout's party choice (a stick direction, Y or X
// names a slot; R shows the party in overlays; a creature already on the field is refused;
// with several creatures out the player then points at the field).
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../records/records_fixture.h"
#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle/fight_vexlorn.h"
#include "draw_record.h"
#include "menu_fakes.h"
#include "kx/kx_input.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "menu/menu.h"
#include "menu/menu_fight_command.h"
#include "menu/menu_fight_secret.h"
#include "menu/party_menu.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "msg/msgctrl.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"
#include "vask/bridge/hooks.h"
#include "screen_fixture.h"

using namespace screentest;

namespace {

constexpr uint16_t kPadL = 0x0040, kPadY = 0x0800;

class FightMenus : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    tables.menus.resize(270);
    tables.items.resize(4800);
    // The header (item 4568), then one row.
    item(4568, 0x00, 0, int16_t(rows(3000, 1)), reinterpret_cast<const void*>(&menuFightDrawCmdMsg));
    menu(MENU_FIGHT_SECRET_PARTY, 2, 0, 4, 4568, nullptr,
         reinterpret_cast<const void*>(&menuFightButtonSecretVexlornTop),
         reinterpret_cast<const void*>(&menuFightCtrlSecretVexlornTop));
    menu(MENU_FIGHT_SECRET_TARGET, 2, 0, 4, rows(3010, 1), nullptr,
         reinterpret_cast<const void*>(&menuFightButtonTargetSecret));
    // The top menu (header 180, commands 181-184), the move menu (header items 193-195, rows
    // 196-199) and the target menu (items 4696-4699), with their handlers.
    item(180, 0x00, 0, int16_t(rows(181, 4)));
    menu(MENU_FIGHT_TOP, 2, 1, 1, 180, nullptr, nullptr, reinterpret_cast<const void*>(&menuFightMainCtrl));
    item(193, 0x00, 0, 194);
    item(194, 0x00, 0, 195);
    item(195, 0x00, 0, int16_t(rows(196, 4)));
    menu(MENU_FIGHT_WAZA, 2, 1, 4, 193, nullptr, reinterpret_cast<const void*>(&menuFightWazaButton),
         reinterpret_cast<const void*>(&menuFightWazaCtrl));
    menu(MENU_FIGHT_TARGET, 3, 1, 1, rows(4696, 4), nullptr, nullptr,
         reinterpret_cast<const void*>(&menuFightCtrlTarget));
    install();
    rectest::clear_species();
    rectest::SpeciesSpec empty;
    empty.name = 0;
    rectest::SpeciesSpec a;
    a.name = 700;
    a.learn[0] = {1, 1};
    rectest::publish_species({empty, a});
    rectest::publish_cubic_growth(0);
    rectest::publish_moves(std::vector<rectest::MoveSpec>(400));
    // Fight type 0 puts out one creature per trainer, type 1 two.
    kxtest::Bytes types;
    for (uint8_t out : {1, 2}) types.u8(1).u8(6).u8(out).u8(0).u32(0);
    fight_type_data = kxtest::addr32(types.place());
    kxtest::Bytes count;
    count.u32(2);
    fight_type_data_number = kxtest::addr32(count.place());
    uint32_t* stamp = rectest::low_record<uint32_t>();
    memcpy(stamp, "\x0B\x03\x02\x02", 4);
    f_ = fightFloorGetNowPtr();
    memset(f_, 0, sizeof *f_);
    t_ = &f_->sides[0].trainers[0];
    // Slots 0, 1, 2 and 4 hold creatures; 3 and 5 are empty.
    for (int i : {0, 1, 2, 4}) {
      Vexlorn* v = rectest::low_record<Vexlorn>();
      vexlornCreate(v, 1, 10, stamp);
      FightVexlorn* bc = &t_->vexlorn[i];
      bc->moto = kxtest::addr32(v);
      memcpy(&bc->buff, v, sizeof(Vexlorn));
      bc->entryId = int16_t(i);
    }
    fo_ = &t_->out[0];
    fo_->moto = fo_->current = kxtest::addr32(&t_->vexlorn[0]);
    fo_->irekaeTarget = -1;
    result_ = 99;
  }
  void TearDown() override {
    memset(f_, 0, sizeof *f_);
    _inputPads[0].current.substickX = _inputPads[0].current.substickY = 0;
    fight_type_data = fight_type_data_number = 0;
    fight_encount_data = fight_encount_data_number = 0;
    lbl_8047B5D8 = 0;
    VaskHook_BattleMessage = nullptr;
    menuVexlornWork = MenuVexlornWork{};
    rectest::clear_species();
    Screen::TearDown();
  }
  void open(uint32_t fightType, uint8_t cancelAllowed, uint8_t secret) {
    start([this, fightType, cancelAllowed, secret] {
      result_ = menuFightOpenVexlorn(t_, fo_, fightType, cancelAllowed, secret);
    });
  }
  // One frame with the right stick at (x, y), then one at rest.
  void flick(int8_t x, int8_t y) {
    _inputPads[0].current.substickX = x;
    _inputPads[0].current.substickY = y;
    step(0);
    _inputPads[0].current.substickX = _inputPads[0].current.substickY = 0;
    step(0);
  }
  // Open and not closing (a closed window lingers while it closes).
  bool up(uint32_t id) {
    const WindowWork* w = windowSearchID(s32(id));
    return w != nullptr && w->closeFlag == 0;
  }
  // One item of an overlay (80 x 16, shown) drawn afresh: the prints start empty.
  static WinSprite draw(WindowWork* w, int item, void (*fn)(WindowWork*, WinSprite*)) {
    printed().clear();
    msgctrlSetValue(55, 0);
    WinSprite s{};
    s.itemId = s16(item);
    s.width = 80;
    s.height = 16;
    s.flags = 0x02;
    fn(w, &s);
    return s;
  }
  bool shown(uint32_t id) {
    const WindowWork* w = windowSearchID(s32(id));
    return w != nullptr && (w->state & 0x02) != 0;
  }

  FightFloor* f_ = nullptr;
  FightTrainer* t_ = nullptr;
  FightOutVexlorn* fo_ = nullptr;
  s32 result_ = 99;
};

// Fight, then the move in slot 2 (row 0 has no name and cannot be chosen), then the target:
// the answer is the index of the record's entry the chosen item stands for.
TEST_F(FightMenus, FightMoveAndTargetAnswerTheCommandTheSlotAndTheEntryIndex) {
  Vexlorn* v = &t_->vexlorn[0].buff;
  vexlornWazaCreate(v, 1, 2);
  vexlornWazaCreate(v, 2, 3);
  static MenuFightCommand command;
  command = MenuFightCommand{};
  command.fourCommands = 1;
  static MenuFightWazaStatus moves;
  moves = MenuFightWazaStatus{};
  moves.rows[1].name = 0x100;
  moves.rows[2].name = 0x200;
  moves.fightOut = kxtest::addr32(fo_);
  static MenuFightTarget target;
  target = MenuFightTarget{};
  target.entries[0].position = 71;  // item 4696
  target.entries[1].position = 70;  // item 4698, where the cursor starts
  target.count = 2;
  struct Case {
    const char* what;
    uint16_t targetKeys;  // before A in the target menu
    s32 index;
  } cases[] = {{"the cursor's start", 0, 1}, {"up to the other entry", kPadUp, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s32 top = -9, slot = -9, index = -9;
    start([&] {
      s32 cursor = 0;
      top = fn_80011A1C(&command, &cursor, 1);
      menuFightCloseTop(0);
      slot = menuFightOpenWaza(&moves, 0, 1);
      menuFightCloseWaza(0);
      index = menuFightOpenTarget(&target, 0, 1);
      menuFightCloseTarget(0);
    });
    ASSERT_TRUE(wait_ready(MENU_FIGHT_TOP));
    press(kPadA);
    ASSERT_TRUE(wait_ready(MENU_FIGHT_WAZA));
    EXPECT_EQ(top, 0) << "fight";
    press(kPadDown);
    press(kPadA);
    ASSERT_TRUE(wait_ready(MENU_FIGHT_TARGET));
    EXPECT_EQ(slot, 2);
    if (c.targetKeys != 0) press(c.targetKeys);
    press(kPadA);
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(index, c.index);
    for (int i = 0; i < 20 && windowSearchID(MENU_FIGHT_TARGET) != nullptr; ++i) step(0);
  }
}

std::vector<uint32_t> g_battleMessages;

// A move the engine refuses (one without PP) shows its battle message;
// in a secret battle the message gives way without a key once the battle is decided, and the
// move menu opens again.
TEST_F(FightMenus, ARefusedMovesMessageGivesWayWhenASecretBattleIsDecided) {
  static MenuFightWazaStatus moves;
  moves = MenuFightWazaStatus{};
  moves.rows[0].name = 0x100;
  moves.fightOut = kxtest::addr32(fo_);
  vexlornSetStatus(&t_->vexlorn[0].buff, 0, 128, 0, 0);
  // The battle's encounter is of fight kind 16, and the battle is decided.
  kxtest::Bytes encounters;
  encounters.u8(16);
  while (encounters.size() < 56) encounters.u8(0);
  fight_encount_data = kxtest::addr32(encounters.place());
  kxtest::Bytes count;
  count.u32(1);
  fight_encount_data_number = kxtest::addr32(count.place());
  f_->encountId = 0;
  ASSERT_EQ(fn_801F18DC(nullptr), 1);
  lbl_8047B5D8 = 1;
  g_battleMessages.clear();
  // A message of the disc takes frames to come up: the A that chose the move is past by then.
  VaskHook_BattleMessage = [](uint32_t id) {
    g_battleMessages.push_back(id);
    _threadSwitch();
    _threadSwitch();
  };
  s32 slot = 9;
  start([&] {
    slot = menuFightOpenWaza(&moves, 0, 1);
    menuFightCloseWaza(0);
  });
  ASSERT_TRUE(wait_ready(MENU_FIGHT_WAZA));
  press(kPadA);
  for (int i = 0; i < 10 && g_battleMessages.empty(); ++i) step(0);
  EXPECT_EQ(g_battleMessages, std::vector<uint32_t>{30305});
  EXPECT_TRUE(wait_ready(MENU_FIGHT_WAZA)) << "open again without a key";
  EXPECT_FALSE(finished());
  press(kPadB);
  EXPECT_TRUE(wait_finished());
  EXPECT_LT(slot, 0);
  for (int i = 0; i < 20 && windowSearchID(MENU_FIGHT_WAZA) != nullptr; ++i) step(0);
}

TEST_F(FightMenus, TheCommandMenuWritesItsFrameTimeLineOnlyWhenTheLogCoversTheFrame) {
  static MenuFightCommand command;
  command = MenuFightCommand{};
  command.fourCommands = 1;
  for (const int active : {1, 0}) {
    SCOPED_TRACE(active);
    menu_fakes().frameTimes = active;
    s32 top = -9;
    testing::internal::CaptureStdout();
    start([&] {
      s32 cursor = 0;
      top = fn_80011A1C(&command, &cursor, 1);
      menuFightCloseTop(0);
    });
    ASSERT_TRUE(wait_ready(MENU_FIGHT_TOP));
    press(kPadA);
    const bool finished = wait_finished();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(finished);
    EXPECT_EQ(top, 0);
    const size_t at = out.find("[frametime] battle command menu opens (menu 0x4B)\n");
    if (active) {
      EXPECT_NE(at, std::string::npos) << out;
    } else {
      EXPECT_EQ(out.find("[frametime]"), std::string::npos) << out;
    }
    for (int i = 0; i < 20 && windowSearchID(MENU_FIGHT_TOP) != nullptr; ++i) step(0);
  }
  menu_fakes().frameTimes = 0;
}

TEST_F(FightMenus, WithoutTheSecretLayoutThePartyMenuChoosesWithTheFightTypesLayout) {
  struct Case {
    uint32_t fightType;
    uint8_t cancelAllowed;
    int8_t layout;
  } cases[] = {{0, 1, 0}, {1, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fightType);
    screen_fakes().calls.clear();
    open(c.fightType, c.cancelAllowed, 0);
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(screen_fakes().count("warp 911"), 1) << "the party menu's room";
    EXPECT_EQ(menuVexlornWork.mode, 2);
    EXPECT_EQ(menuVexlornWork.fieldCreature, kxtest::addr32(fo_));
    EXPECT_EQ(menuVexlornWork.trainer, kxtest::addr32(t_));
    EXPECT_EQ(menuVexlornWork.cancelAllowed, c.cancelAllowed);
    EXPECT_EQ(menuVexlornWork.layout, 1) << "the party menu's own layout afterwards";
    EXPECT_FALSE(up(MENU_FIGHT_SECRET_PARTY));
  }
}

TEST_F(FightMenus, TheStickYAndXNameSlotsAndAnEmptySlotFallsThroughToL) {
  struct Case {
    const char* what;
    uint8_t cancelAllowed;
    int8_t x, y;  // the stick's flick, none when both 0
    uint16_t pad;  // then a press
    s32 result;  // 99: still choosing
  } cases[] = {
      {"stick toward slot 2", 1, 0, 100, 0, 2},
      {"stick toward slot 1", 0, 100, 0, 0, 1},
      {"Y names slot 4", 0, 0, 0, kPadY, 4},
      {"X names the empty slot 5", 1, 0, 0, kPadX, 99},
      {"stick toward the empty slot 3, with L", 1, -100, 0, kPadL, -1},
      {"L without cancelling allowed", 0, 0, 0, kPadL, 99},
      {"the stick on a diagonal", 1, 60, 60, 0, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    result_ = 99;
    open(0, c.cancelAllowed, 1);
    ASSERT_TRUE(wait_ready(MENU_FIGHT_SECRET_PARTY));
    if (c.x != 0 || c.y != 0) {
      _inputPads[0].current.substickX = c.x;
      _inputPads[0].current.substickY = c.y;
    }
    if (c.pad != 0) {
      press(c.pad);
    } else {
      step(0);
      step(0);
    }
    _inputPads[0].current.substickX = _inputPads[0].current.substickY = 0;
    for (int i = 0; i < 10 && !finished(); ++i) step(0);
    EXPECT_EQ(result_, c.result);
    if (!finished()) {
      // Still choosing: Y ends the choice on slot 4.
      press(kPadY);
      ASSERT_TRUE(wait_finished());
      EXPECT_EQ(result_, 4);
    }
    EXPECT_FALSE(up(MENU_FIGHT_SECRET_PARTY)) << "closed before returning";
  }
}

TEST_F(FightMenus, TheCreatureOnTheFieldIsRefusedWith30460AndTheChoiceOpensAgain) {
  open(0, 1, 1);
  ASSERT_TRUE(wait_ready(MENU_FIGHT_SECRET_PARTY));
  flick(0, -100);  // slot 0: the creature on the field
  for (int i = 0; i < 10 && menu_fakes().count("message 1 30460") == 0; ++i) step(0);
  EXPECT_EQ(menu_fakes().count("message 1 30460"), 1);
  EXPECT_EQ(msgctrlGetValue(13), kxtest::addr32(t_->vexlorn[0].buff.nickname));
  press(kPadA);
  ASSERT_TRUE(wait_ready(MENU_FIGHT_SECRET_PARTY));
  EXPECT_FALSE(finished());
  flick(0, 100);
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(result_, 2);
}

TEST_F(FightMenus, RShowsThePartyAndWithADirectionOneCreature) {
  open(0, 1, 1);
  ASSERT_TRUE(wait_ready(MENU_FIGHT_SECRET_PARTY));
  struct Case {
    const char* what;
    uint16_t pad;
    uint32_t overlay;  // 0 none
    s32 slot;
  } cases[] = {
      {"R alone: the whole party", kPadR, MENU_FIGHT_SECRET_PARTY_ALL, -1},
      {"R and down: slot 2", kPadR | kPadDown, MENU_FIGHT_SECRET_PARTY_ONE, 2},
      {"R, up and left: slot 4", kPadR | kPadUp | kPadLeft, MENU_FIGHT_SECRET_PARTY_ONE, 4},
      {"R, up and right: the empty slot 5", kPadR | kPadUp | kPadRight, MENU_FIGHT_SECRET_PARTY_ALL, -1},
      {"R and left: the empty slot 3", kPadR | kPadLeft, MENU_FIGHT_SECRET_PARTY_ALL, -1},
      {"R released", 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    step(c.pad);
    step(c.pad);
    const uint32_t other =
        c.overlay == MENU_FIGHT_SECRET_PARTY_ALL ? MENU_FIGHT_SECRET_PARTY_ONE : MENU_FIGHT_SECRET_PARTY_ALL;
    if (c.overlay != 0) {
      EXPECT_TRUE(up(c.overlay));
      EXPECT_FALSE(up(other));
      EXPECT_FALSE(shown(MENU_FIGHT_SECRET_PARTY)) << "the parent hides under an overlay";
      EXPECT_EQ(menuFightSecretVexlornSlot, c.slot);
      WindowWork* o = windowSearchID(s32(c.overlay));
      ASSERT_NE(o, nullptr);
      EXPECT_EQ(windowGetParam(o, 0), kxtest::addr32(t_));
      if (c.overlay == MENU_FIGHT_SECRET_PARTY_ONE) {
        EXPECT_EQ(windowGetParam(o, 1), kxtest::addr32(&menuFightSecretVexlornSlot));
      }
    } else {
      EXPECT_FALSE(up(MENU_FIGHT_SECRET_PARTY_ALL));
      EXPECT_FALSE(up(MENU_FIGHT_SECRET_PARTY_ONE));
      EXPECT_TRUE(shown(MENU_FIGHT_SECRET_PARTY));
    }
  }
  EXPECT_FALSE(finished());
  press(kPadY);
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(result_, 4);
}

TEST_F(FightMenus, WithTwoOutThePlayerPointsAtTheFieldAndBackingOutChoosesAgain) {
  open(1, 1, 1);
  ASSERT_TRUE(wait_ready(MENU_FIGHT_SECRET_PARTY));
  press(kPadY);
  ASSERT_TRUE(wait_ready(MENU_FIGHT_SECRET_TARGET));
  const MenuFightTarget* t = kx_ptr<const MenuFightTarget>(windowGetParam(windowSearchID(MENU_FIGHT_SECRET_TARGET), 0));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->secret, 1);
  for (const auto& e : t->entries) EXPECT_EQ(e.position, 0) << "nobody on this test's field";
  press(kPadL);
  ASSERT_TRUE(wait_ready(MENU_FIGHT_SECRET_PARTY));
  EXPECT_FALSE(up(MENU_FIGHT_SECRET_TARGET));
  EXPECT_FALSE(finished());
  press(kPadL);
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(result_, -1);

  // Without cancelling there is nothing to point at: the slot comes back at once.
  open(1, 0, 1);
  ASSERT_TRUE(wait_ready(MENU_FIGHT_SECRET_PARTY));
  press(kPadY);
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(result_, 4);
}

TEST_F(FightMenus, TheHeaderNamesTheCreatureOnTheFieldWhenCancellingIsAllowed) {
  for (uint8_t cancelAllowed : {1, 0}) {
    SCOPED_TRACE(int(cancelAllowed));
    printed().clear();
    msgctrlSetValue(54, 0);
    open(0, cancelAllowed, 1);
    ASSERT_TRUE(wait_ready(MENU_FIGHT_SECRET_PARTY));
    WindowWork* w = windowSearchID(MENU_FIGHT_SECRET_PARTY);
    WinSprite* header = windowSearchItemID(w, 4568);
    ASSERT_NE(header, nullptr);
    menuFightDrawCmdMsg(w, header);
    ASSERT_FALSE(printed().empty());
    EXPECT_EQ(printed().back().key, cancelAllowed ? 406u : 425u);
    EXPECT_EQ(printed().back().y, -2);
    EXPECT_EQ(msgctrlGetValue(54), cancelAllowed ? kxtest::addr32(t_->vexlorn[0].buff.nickname) : 0u);
    press(kPadY);
    ASSERT_TRUE(wait_finished());
  }
}

// The overlays' items: the party overview's groups run slot 5 down to 0, an empty slot draws
// nothing; the detail window shows its slot's marker and the creature's moves, PP and level.
TEST_F(FightMenus, ThePartyOverlaysDrawTheTrainersCreaturesBySlot) {
  menu_fakes().msgRect = 10u << 16;
  menuOpenCustom(MENU_FIGHT_SECRET_PARTY_ALL, 0, nullptr, 0, 0, 1, kxtest::addr32(t_));
  WindowWork* all = windowSearchID(MENU_FIGHT_SECRET_PARTY_ALL);
  ASSERT_NE(all, nullptr);
  Vexlorn* slot0 = &t_->vexlorn[0].buff;
  Vexlorn* slot4 = &t_->vexlorn[4].buff;
  draw(all, 4647, &menuFightDrawSecretVexlorn);  // slot 5: empty
  EXPECT_TRUE(printed().empty());
  draw(all, 4648, &menuFightDrawSecretVexlorn);  // slot 4's nickname
  ASSERT_EQ(printed().size(), 1u);
  EXPECT_EQ(printed()[0].key, 231u);
  EXPECT_EQ(msgctrlGetValue(55), kxtest::addr32(slot4->nickname));
  draw(all, 4640, &menuFightDrawSecretVexlorn);  // slot 0's HP
  ASSERT_EQ(printed().size(), 4u);
  EXPECT_EQ(printed()[0].key, 424u);
  EXPECT_EQ(printed()[1].key, 407u);
  EXPECT_EQ(printed()[1].x, (80 - 10) / 2) << "the separator in the middle";
  EXPECT_EQ(printed()[2].slot52, uint32_t(slot0->hp));
  EXPECT_EQ(printed()[2].w, 35);
  EXPECT_EQ(printed()[3].slot52, vexlornGetStatus(slot0, 0, 135, 0));
  EXPECT_EQ(printed()[3].w, 80);
  draw(all, 4646, &menuFightDrawSecretVexlorn);  // slot 0's level, right after its label
  ASSERT_EQ(printed().size(), 2u);
  EXPECT_EQ(printed()[0].key, 423u);
  EXPECT_EQ(printed()[1].key, 210u);
  EXPECT_EQ(printed()[1].x, 10);
  EXPECT_EQ(printed()[1].slot52, 10u);

  static s32 chosen;
  chosen = 4;
  menuOpenCustom(MENU_FIGHT_SECRET_PARTY_ONE, 0, nullptr, 0, 0, 2, kxtest::addr32(t_), kxtest::addr32(&chosen));
  WindowWork* one = windowSearchID(MENU_FIGHT_SECRET_PARTY_ONE);
  ASSERT_NE(one, nullptr);
  for (int item = 4661; item <= 4666; ++item) {
    EXPECT_EQ(winSpriteGetDisp(&static_cast<const WinSprite&>(draw(one, item, &menuFightDrawSecretVexlornStatus))),
              item == 4666 ? 1 : 0)
        << "marker " << item;
  }
  draw(one, 4681, &menuFightDrawSecretVexlornStatus);  // move slot 0's name
  EXPECT_EQ(printed().size(), 1u);
  draw(one, 4680, &menuFightDrawSecretVexlornStatus);  // move slot 1: none
  EXPECT_TRUE(printed().empty());
  draw(one, 4677, &menuFightDrawSecretVexlornStatus);  // move slot 0's PP
  ASSERT_EQ(printed().size(), 3u);
  EXPECT_EQ(printed()[1].slot52, vexlornGetStatus(slot4, 0, 128, 0));
  EXPECT_EQ(printed()[2].slot52, uint32_t(vexlornWazaGetMaxPP(slot4, 0)));
  draw(one, 4686, &menuFightDrawSecretVexlornStatus);
  EXPECT_EQ(msgctrlGetValue(55), kxtest::addr32(slot4->nickname));
  chosen = 3;  // an empty slot: nothing but the markers
  draw(one, 4686, &menuFightDrawSecretVexlornStatus);
  EXPECT_TRUE(printed().empty());
  menu_fakes().msgRect = 0;
}

// The move overlays read the move choice's copy: the overview's groups run rows 2, 3, 0, 1
// (item 4569 row 1), a row without a move is hidden; the detail shows the chosen row.
TEST_F(FightMenus, TheMoveOverlaysReadTheMoveChoicesCopy) {
  menu_fakes().msgRect = 10u << 16;
  menuOpenCustom(MENU_FIGHT_SECRET_WAZA, 0, nullptr, 0, 0, 0);
  WindowWork* parent = windowSearchID(MENU_FIGHT_SECRET_WAZA);
  ASSERT_NE(parent, nullptr);
  auto* copy = static_cast<MenuFightWazaStatus*>(windowAllocMemory(parent, sizeof(MenuFightWazaStatus)));
  ASSERT_NE(copy, nullptr);
  memset(copy, 0, sizeof *copy);
  copy->rows[2] = {0x200, 0, 0, 30, 12};
  copy->rows[0] = {0x100, 0, 0, 20, 5};
  copy->fightOut = kxtest::addr32(fo_);
  Vexlorn* v = &t_->vexlorn[0].buff;
  vexlornWazaCreate(v, 2, 3);
  menuOpenCustom(MENU_FIGHT_SECRET_WAZA_ALL, 0, nullptr, 0, 0, 1, u32(MENU_FIGHT_SECRET_WAZA));
  WindowWork* all = windowSearchID(MENU_FIGHT_SECRET_WAZA_ALL);
  ASSERT_NE(all, nullptr);
  struct Case {
    int item;
    uint8_t shown;
    uint32_t name;  // value slot 55 after a name item
  } cases[] = {{4586, 1, 0x200}, {4588, 1, 0x100}, {4589, 0, 0}, {4569, 0, 0}, {4572, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    const WinSprite s = draw(all, c.item, &menuFightDrawSecretWazaSelect);
    EXPECT_EQ(winSpriteGetDisp(&s), c.shown);
    if (c.name != 0) EXPECT_EQ(msgctrlGetValue(55), c.name);
  }
  draw(all, 4582, &menuFightDrawSecretWazaSelect);  // row 2's PP
  ASSERT_EQ(printed().size(), 3u);
  EXPECT_EQ(printed()[1].key, 222u);
  EXPECT_EQ(printed()[1].slot52, 12u);
  EXPECT_EQ(printed()[2].slot52, 30u);

  static s32 chosen;
  chosen = 2;
  menuOpenCustom(MENU_FIGHT_SECRET_WAZA_ONE, 0, nullptr, 0, 0, 2, u32(MENU_FIGHT_SECRET_WAZA), kxtest::addr32(&chosen));
  WindowWork* one = windowSearchID(MENU_FIGHT_SECRET_WAZA_ONE);
  ASSERT_NE(one, nullptr);
  for (int item = 4596; item <= 4599; ++item) {
    const WinSprite s = draw(one, item, &menuFightDrawSecretWazaDoc);
    EXPECT_EQ(winSpriteGetDisp(&s), item == 4598 ? 1 : 0) << "marker " << item;
  }
  draw(one, 4604, &menuFightDrawSecretWazaDoc);  // power 0: the no-value text
  ASSERT_EQ(printed().size(), 1u);
  EXPECT_EQ(printed()[0].key, 11234u);
  draw(one, 4602, &menuFightDrawSecretWazaDoc);  // accuracy 100
  ASSERT_EQ(printed().size(), 1u);
  EXPECT_EQ(printed()[0].key, 210u);
  EXPECT_EQ(printed()[0].slot52, 100u);
  draw(one, 4607, &menuFightDrawSecretWazaDoc);
  EXPECT_EQ(msgctrlGetValue(55), 0x200u);
  chosen = -1;
  draw(one, 4607, &menuFightDrawSecretWazaDoc);
  EXPECT_TRUE(printed().empty()) << "no chosen row: nothing";
  menu_fakes().msgRect = 0;
}

}  // namespace
