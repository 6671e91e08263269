// The computer trainer's item choice on FakeBattle: the trainer's bag (the first twenty
// items of its normal pocket), the item classes from synthetic item parameter records, the
// trial use on a copy of the battle, and the records that rate healing (46) and curing
// (47), which a dark creature never earns.
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "ai_fixture.h"
#include "records/item_pocket.h"
#include "records/savedata.h"
#include "records/vexlorn_dark.h"

namespace aitest {
namespace {

// Items of the bag: 1 heals 20 HP, 2 cures poison, 3 has no parameters (never usable).
enum : uint16_t { kPotion = 1, kAntidote = 2, kNothing = 3 };

class TrainerAiItems : public AiBattle {
 protected:
  void SetUp() override {
    AiBattle::SetUp();
    publish({{10}});
    give_moves(ai_creature(), {10});
    rectest::publish_items(std::vector<rectest::ItemSpec>(8));
    // Parameter records: 0 none, 1 the potion (HP up 20), 2 the antidote (poison cure).
    kxtest::Bytes b;
    for (int r = 0; r < 3; ++r) {
      for (int i = 0; i < 16; ++i) b.u8(r == 1 && i == 10 ? 20 : r == 2 && i == 3 ? 0x10 : 0);
    }
    item_param_data = kxtest::addr32(b.place());
    item_param_number = 3;
    static_cast<uint8_t*>(itemDataBiosGetPtr(kPotion))[4] = 1;
    static_cast<uint8_t*>(itemDataBiosGetPtr(kAntidote))[4] = 2;
    // Poison (3) is kept on the creature record, where the antidote cures it.
    uint8_t* row = lbl_8035BBA8 + 3 * 20;
    memset(row, 0, 20);
    row[0] = 5;
    row[9] = 124;
    records({{46, 10}, {47, 20}});
    ai(36, 1);  // conditions seen
    ai(44, 50);  // HP at most 50 % counts as low
    set_creature(ai_creature(), Creature{});
  }

  void TearDown() override {
    item_param_data = item_param_number = 0;
    AiBattle::TearDown();
  }

  static void bag(const std::vector<uint16_t>& items) {
    for (u32 i = 0; i < 20; ++i) {
      ItemBiosData* slot = heroBiosGetItemNormalPtr(ai_trainer()->hero, i);
      ASSERT_NE(slot, nullptr);
      itemBiosSetItemDataId(slot, i < items.size() ? items[i] : 0);
      itemBiosSetNum(slot, i < items.size() ? 1 : 0);
    }
    EXPECT_EQ(heroBiosGetItemNormalPtr(ai_trainer()->hero, 20), nullptr);
  }

  // The item of the use-item action the creature holds, 0 when it holds none.
  static uint16_t queued_item(FightOutVexlorn* fo) {
    if (!fightActionCheckValid(&fo->action) || fightActionGetKindDataId(&fo->action) != 18) return 0;
    return fo->item.item;
  }
};

TEST_F(TrainerAiItems, HealingAndCuringRecordsChooseTheItem) {
  std::vector<uint16_t> twentieth(19, kNothing);
  twentieth.push_back(kPotion);
  struct Case {
    const char* name;
    std::vector<uint16_t> bag;
    uint16_t hp;
    bool poisoned, dark;
    uint16_t item;
  } cases[] = {
      {"a potion at 25 % HP", {kPotion}, 50, false, false, kPotion},
      {"a potion at 75 % HP is worth nothing", {kPotion}, 150, false, false, 0},
      {"a potion for a dark creature at 25 % HP", {kPotion}, 50, false, true, 0},
      {"an antidote for a poisoned creature", {kPotion, kAntidote}, 200, true, false, kAntidote},
      {"an antidote for a poisoned dark creature", {kAntidote}, 200, true, true, 0},
      {"the twentieth bag item still counts", twentieth, 50, false, false, kPotion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fightOutVexlornInitFightActionBuff(ai_creature());
    bag(c.bag);
    Creature a;
    a.hp = c.hp;
    set_creature(ai_creature(), a);
    Vexlorn* v = record(ai_creature());
    vexlornInitPersistentJoutai(v, 3);
    if (c.poisoned) vexlornWriteJoutaiDataId(v, 3, 0);
    ASSERT_EQ(vexlornIsJoutaiNormal(v), c.poisoned ? 0 : 1);
    v->darkvexlornDataId = c.dark ? 1 : 0;
    v->dp = 0;
    ASSERT_EQ(vexlornIsDarkVexlorn(v), c.dark ? 1 : 0);
    // One best item is chosen without a draw.
    ScriptedRand::arm({});
    const u32 used = fightTrainerAiSelectFightActionItem(ai_trainer(), ai_creature(), fight_type());
    EXPECT_EQ(ScriptedRand::draws(), 0u);
    ScriptedRand::disarm();
    EXPECT_EQ(used, c.item != 0 ? 1u : 0u);
    EXPECT_EQ(queued_item(ai_creature()), c.item);
    // The trial use leaves the creature as it was.
    EXPECT_EQ(vexlornGetStatus(v, 0, 131, 0), c.hp);
  }
}

}  // namespace
}  // namespace aitest
