// The battle command menus' checks and handlers: the target menu's items and the entry a
// chosen item names, a hidden move that cannot be decided, and the switch-in refusals.
#include "menu/menu_fight_command.h"

#include <string.h>

#include <gtest/gtest.h>

#include "../records/records_fixture.h"
#include "battle/fight_floor.h"
#include "battle/fight_vexlorn.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/window.h"
#include "menu_fakes.h"
#include "msg/msgctrl.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"

namespace {

using rectest::MoveSpec;
using rectest::SpeciesSpec;

// The shared fixture starts the window system afresh and empties the recorded events for each
// test, because menu_fakes() hands out one recorder that outlives a test.
class FightCommand : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    windowInit(24);
    menu_fakes().clear();
  }
  void TearDown() override {
    rectest::clear_species();
    rectest::Tables::TearDown();
  }
  // Item tables with the four target items (4696-4699) and the move rows.
  void install_items() {
    // Item ids index the table directly, so 4700 entries make 4699 the last usable id. Tests that
    // read or set an item's select flag need this call first.
    menutest::Tables t;
    t.menus.resize(2);
    t.items.resize(4700);
    t.install();
  }
  // An open window of that menu id in the first slot.
  WindowWork* open(int32_t id) {
    // Fills the slot by hand instead of going through the menu core, so no menu table entry is
    // needed for the id. The window becomes the whole list: both links are 0 and the list head
    // points at it. Calling this again reuses the same slot.
    WindowWork* w = reinterpret_cast<WindowWork*>(uintptr_t(winSysWork.works));
    w->state = 0x07;
    w->phase = 2;
    w->id = id;
    w->next = w->prev = 0;
    winSysWork.windows = kxtest::addr32(w);
    return w;
  }
};

// An item stands for a field position, and the index is wherever the record holds that position.
// Item 4698 stands for 70, which is in entries[1], so the answer is 1; item 4696 stands for 71, in
// entries[0]. Items 4697 and 4699 stand for positions the record lacks, and -1 and 180 are no
// target items, so all four give -1.
TEST_F(FightCommand, TargetItemsMapToTheEntriesTheyName) {
  MenuFightTarget record = {};
  record.entries[0].position = 71;
  record.entries[1].position = 70;
  struct Case {
    int32_t item;
    int32_t index;
  } cases[] = {{4698, 1}, {4696, 0}, {4699, -1}, {4697, -1}, {-1, -1}, {180, -1}};
  for (const Case& c : cases) EXPECT_EQ(menuFightTargetIndex(&record, c.item), c.index) << c.item;
  // Position to item and back must be lossless for the four field positions.
  for (int32_t position : {69, 70, 71, 72}) {
    EXPECT_EQ(menuFightTargetPosition(menuFightTargetItem(position)), position);
  }
  EXPECT_EQ(menuFightTargetItem(0), 0);

  install_items();
  // Clears all four flags first so that each later expectation depends just on the flags set here.
  // 4699 stays selectable when 4698 is added, which shows that 4698 takes precedence.
  for (int16_t item = 4696; item <= 4699; ++item) menuItemBiosSetSelectFlag(item, 0);
  EXPECT_EQ(menuFightTargetStartItem(), 0) << "nothing selectable: cursor position 0";
  menuItemBiosSetSelectFlag(4699, 1);
  EXPECT_EQ(menuFightTargetStartItem(), 4699);
  menuItemBiosSetSelectFlag(4698, 1);
  EXPECT_EQ(menuFightTargetStartItem(), 4698) << "4698 first when present";
}

class FightCommandBattle : public FightCommand {
 protected:
  void SetUp() override {
    FightCommand::SetUp();
    rectest::clear_species();
    SpeciesSpec empty;
    empty.name = 0;
    SpeciesSpec a;
    a.name = 700;
    a.learn[0] = {1, 1};
    // The list position is the species number: entry 0 is the nameless one, and the creatures
    // below are created as species 1.
    rectest::publish_species({empty, a});
    rectest::publish_cubic_growth(0);
    // 400 entries keep move 357, used by the hidden move test, inside the table.
    rectest::publish_moves(std::vector<MoveSpec>(400));
    stamp_ = rectest::low_record<uint32_t>();
    memcpy(stamp_, "\x0B\x03\x02\x02", 4);
    f_ = fightFloorGetNowPtr();
    memset(f_, 0, sizeof *f_);
    t_ = &f_->sides[0].trainers[0];
    for (int i = 0; i < 2; ++i) {
      // Each creature exists twice: the party record that moto points at, and the battle copy in
      // buff. The copy is made once, byte for byte, so the tests' later changes to buff leave the
      // party record as created.
      party_[i] = rectest::low_record<Vexlorn>();
      vexlornCreate(party_[i], 1, 10, stamp_);
      FightVexlorn* bc = &t_->vexlorn[i];
      bc->moto = kxtest::addr32(party_[i]);
      memcpy(&bc->buff, party_[i], sizeof(Vexlorn));
      bc->entryId = int16_t(i);
    }
    fo_ = &t_->out[0];
    // Puts slot 0 on the field, which is what makes choosing slot 0 a refusal.
    fo_->moto = fo_->current = kxtest::addr32(&t_->vexlorn[0]);
    fo_->irekaeTarget = -1;
    // A and B answer every refusal at once.
    winSysWork.portKeyInfo[0].pressedKeys = 0x0010;
  }
  void TearDown() override {
    // The floor is shared by all tests and holds addresses of this test's records, so it is wiped
    // before they go stale.
    memset(f_, 0, sizeof *f_);
    winSysWork.portKeyInfo[0].pressedKeys = 0;
    FightCommand::TearDown();
  }
  uint32_t* stamp_ = nullptr;
  FightFloor* f_ = nullptr;
  FightTrainer* t_ = nullptr;
  FightOutVexlorn* fo_ = nullptr;
  Vexlorn* party_[2] = {};
};

TEST_F(FightCommandBattle, SwitchingInIsRefusedWithItsReason) {
  ASSERT_NE(fightTrainerGetValidFightVexlornPtr(t_, 0), nullptr);
  struct Case {
    const char* what;
    int slot;
    uint16_t hp;
    uint8_t expected;
    uint32_t nickname;  // value slot 13: 0 none set
    uint32_t message;  // 0 none shown
  } cases[] = {
      {"the creature already on the field", 0, 20, 0, kxtest::addr32(t_->vexlorn[0].buff.nickname), 30460},
      {"a creature that can fight", 1, 20, 1, 0, 0},
      {"a fainted creature", 1, 0, 0, kxtest::addr32(t_->vexlorn[1].buff.nickname), 30462},
      {"an empty slot", 4, 20, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Slot 1's HP is written in every case, whichever slot is asked about; it decides the answer
    // just in the two slot 1 cases.
    t_->vexlorn[1].buff.hp = c.hp;
    // Without this reset, a nickname left by an earlier refusal would still be there in a case
    // that expects none.
    msgctrlSetValue(13, 0);
    EXPECT_EQ(menuVexlornCheckVexlornChange(kxtest::addr32(fo_), kxtest::addr32(t_), c.slot), c.expected);
    EXPECT_EQ(msgctrlGetValue(13), c.nickname);
    EXPECT_EQ(menu_fakes().count("message 1 " + std::to_string(c.message)), c.message != 0 ? 1 : 0);
    menu_fakes().clear();
  }
}

TEST_F(FightCommandBattle, AHiddenMoveCannotBeDecidedButBackStillWorks) {
  WindowWork* w = open(MENU_FIGHT_WAZA);
  // The button handler receives just the window, so the move status has to live in the window's
  // own memory.
  MenuFightWazaStatus* s = static_cast<MenuFightWazaStatus*>(windowAllocMemory(w, sizeof(MenuFightWazaStatus)));
  ASSERT_NE(s, nullptr);
  memset(s, 0, sizeof *s);
  s->fightOut = kxtest::addr32(fo_);
  Vexlorn* v = &t_->vexlorn[0].buff;
  // Slot 0 gets the hidden move 357 and slot 1 the ordinary move 1. A (0x0010) on slot 0 leaves
  // close and back at 0, while on slot 1 it sets close alone; B (0x0020) sets both on either slot.
  vexlornWazaCreate(v, 0, 357);
  vexlornWazaCreate(v, 1, 1);
  struct Case {
    int8_t slot;
    uint16_t keys;
    uint8_t close, back;
  } cases[] = {{0, 0x0010, 0, 0}, {0, 0x0020, 1, 1}, {1, 0x0010, 1, 0}, {1, 0x0020, 1, 1}};
  for (const Case& c : cases) {
    w->close = w->back = 0;
    // The row under the cursor is base plus offset, so with offset 0 the base is the slot itself.
    w->cursor.base = c.slot;
    w->cursor.offset = 0;
    winSysWork.keyInfo.pressedKeys = c.keys;
    menuFightWazaButton(w);
    EXPECT_EQ(w->close, c.close) << int(c.slot) << " " << c.keys;
    EXPECT_EQ(w->back, c.back) << int(c.slot) << " " << c.keys;
  }
  winSysWork.keyInfo.pressedKeys = 0;
}

// In reorder mode A, X or Y swaps the marked move with the one under the cursor, refills the
// copy but its tail, and goes back to choosing; with no move marked the swap finds nothing to
// move but the mode still goes back. B goes back without a swap.
TEST_F(FightCommandBattle, ReorderModeSwapsOnAXOrYAndReturnsToChoosing) {
  WindowWork* w = open(MENU_FIGHT_WAZA);
  MenuFightWazaStatus* s = static_cast<MenuFightWazaStatus*>(windowAllocMemory(w, sizeof(MenuFightWazaStatus)));
  ASSERT_NE(s, nullptr);
  Vexlorn* v = &t_->vexlorn[0].buff;
  struct Case {
    const char* what;
    // The slot picked up for the swap; 255 means none.
    uint8_t marked;
    uint16_t keys;
    uint8_t mode;  // afterwards
    uint16_t slot0, slot1;  // the creature's moves afterwards
  } cases[] = {
      {"A swaps", 1, 0x0010, 0, 2, 1},
      {"Y swaps", 1, 0x0080, 0, 2, 1},
      {"A with nothing marked", 255, 0x0010, 0, 1, 2},
      {"B", 1, 0x0020, 0, 1, 2},
      {"another key", 1, 0x0001, 1, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    memset(s, 0, sizeof *s);
    // These two tail fields get nonzero values so that a refill that overwrote them would show in
    // the checks at the end.
    s->fightOut = kxtest::addr32(fo_);
    s->secret = 1;
    // A swap changes the creature itself, so the moves are put back to 1, 2 for each case. With
    // slot 1 marked and the cursor on slot 0, A turns them into 2, 1.
    vexlornWazaCreate(v, 0, 1);
    vexlornWazaCreate(v, 1, 2);
    // freeWork[0] is the mode, 1 for reordering and 0 for choosing; freeWork[2] is the marked
    // slot.
    w->freeWork[0] = 1;
    w->freeWork[2] = c.marked;
    w->cursor.base = 0;
    w->cursor.offset = 0;
    winSysWork.keyInfo.pressedKeys = c.keys;
    menuFightWazaButton(w);
    EXPECT_EQ(w->freeWork[0], c.mode);
    // Leaving reorder mode also drops the mark, with or without a swap. A key the mode ignores
    // keeps both: 0x0001 leaves mode 1 and mark 1.
    EXPECT_EQ(w->freeWork[2], c.mode == 0 ? 255 : c.marked);
    EXPECT_EQ(vexlornGetStatus(v, 0, 127, 0), c.slot0);
    EXPECT_EQ(vexlornGetStatus(v, 0, 127, 1), c.slot1);
    EXPECT_EQ(s->fightOut, kxtest::addr32(fo_)) << "the tail is kept";
    EXPECT_EQ(s->secret, 1);
  }
  // The key state is global and would otherwise carry into the next test.
  winSysWork.keyInfo.pressedKeys = 0;
}

}  // namespace
