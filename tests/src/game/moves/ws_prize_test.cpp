// Prize money and the messages that name a creature by how the fight went, on FakeBattle:
// the multiplier, levels and per-battle factor of the prize, the pool that takes it
// instead, and the message variants read from the damage a creature dealt and from the
// opponents' remaining HP, at both sides of every boundary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "moves/ws_rewards.h"
#include "moves_fixture.h"
#include "msg/msgctrl.h"
#include "records/savedata.h"

namespace wstest {
namespace {

class WsPrize : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    set_moves({{1}});
    set_creature(out(0), Creature{});
    set_creature(out(1), Creature{});
    engage(1);
    kind_ = static_cast<uint8_t*>(fightKindDataBiosGetPtr(0));
    ASSERT_NE(kind_, nullptr);
  }
  void TearDown() override {
    kind_[37 - 28] = 0;
    kind_[38 - 28] = 0;
    FakeBattle::TearDown();
  }
  static FightTrainer* hero() { return &side(0)->trainers[0]; }
  static void* hero_record() { return reinterpret_cast<void*>(uintptr_t(fightTrainerGetStatus(hero(), 0, 68, 0))); }
  // The opponent's prize multiplier, read through the same records the rule reads.
  static uint32_t multiplier() {
    FightTrainer* o = &side(1)->trainers[0];
    return fightTrainerKindDataBiosGetSyoukinBairitu(fightTrainerKindDataBiosGetPtr(
        fightTrainerDataBiosGetKindDataId(fightTrainerDataBiosGetPtr(u16(fightTrainerGetStatus(o, 0, 67, 0))))));
  }
  uint8_t* kind_ = nullptr;
};

TEST_F(WsPrize, PrizeMoneyNeedsTheMoneyFlag) {
  EXPECT_EQ(run_one("wsCmd5D", {}, true), 2);
  kind_[37 - 28] = 1;
  hero()->okaneBai = 2;
  record(out(1))->level = 30;
  const s32 before = heroBiosGetVexldoru(hero_record());
  EXPECT_EQ(run_one("wsCmd5D", {}, true), 1);
  // The best level counts the opponent's party, not the hero's own (it joined no battle).
  const s32 amount = s32(multiplier() * 2 * 30);
  EXPECT_EQ(heroBiosGetVexldoru(hero_record()), before + amount);
  EXPECT_EQ(msgctrlGetValue(47), u32(amount));
  EXPECT_EQ(msgctrlGetValue(75), u32(amount));
  EXPECT_EQ(msgctrlGetValue(19), u32(before + amount));
  // A creature that joined the party in this battle counts with its level.
  fightVexlornBiosSetCatchEntryFlag(&hero()->vexlorn[0], 1);
  record(out(0))->level = 45;
  const s32 again = heroBiosGetVexldoru(hero_record());
  EXPECT_EQ(run_one("wsCmd5D", {}, true), 1);
  EXPECT_EQ(heroBiosGetVexldoru(hero_record()), again + s32(multiplier() * 2 * 45));
  // The pool takes it fourfold, and the script goes on at the address.
  kind_[38 - 28] = 1;
  const s32 kept = heroBiosGetVexldoru(hero_record());
  EXPECT_EQ(run_one("wsCmd5D", {}, true), 2);
  EXPECT_EQ(heroBiosGetVexldoru(hero_record()), kept);
}

TEST_F(WsPrize, TheDamageDealtChoosesTheMessage) {
  FightOutVexlornEnemy& e = out(0)->enemy[0];
  struct Case {
    uint16_t initHp, damage;
    uint8_t variant;
  } cases[] = {{100, 0, 0}, {100, 1, 1}, {100, 29, 1}, {100, 30, 2}, {100, 69, 2}, {100, 70, 3}, {50, 40, 3}};
  for (const Case& c : cases) {
    e.target = kxtest::addr32(out(1));
    e.initHp = c.initHp;
    e.damage = c.damage;
    EXPECT_EQ(run_one("wsCmd74", {17}), 1);
    EXPECT_EQ(variant(), c.variant) << c.damage << " of " << c.initHp;
  }
  EXPECT_EQ(msgctrlGetValue(13), msgctrlGetValue(22));
  EXPECT_EQ(msgctrlGetValue(35), fightTrainerGetNamePtr(hero()));
  // Nobody remembered: variant 1.
  for (auto& m : out(0)->enemy) m = FightOutVexlornEnemy{};
  EXPECT_EQ(run_one("wsCmd74", {17}), 1);
  EXPECT_EQ(variant(), 1);
  // An opponent's creature of a trainer with a class: variant 4.
  EXPECT_EQ(run_one("wsCmd74", {18}), 1);
  EXPECT_EQ(variant(), 4);
}

TEST_F(WsPrize, TheOpponentsRemainingHpChoosesTheMessage) {
  struct Case {
    uint16_t hp;
    uint8_t variant;
  } cases[] = {{18, 3}, {20, 2}, {78, 2}, {80, 1}, {138, 1}, {140, 0}, {200, 0}};
  for (const Case& c : cases) {
    record(out(1))->hp = c.hp;  // of 200
    EXPECT_EQ(run_one("wsCmd73", {17}), 1);
    EXPECT_EQ(variant(), c.variant) << c.hp;
  }
  // Nobody left on the other side: variant 0.
  record(out(1))->hp = 0;
  EXPECT_EQ(run_one("wsCmd73", {17}), 1);
  EXPECT_EQ(variant(), 0);
}

}  // namespace
}  // namespace wstest
