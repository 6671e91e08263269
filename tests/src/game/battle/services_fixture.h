// The battle of the services tests: one trainer a side, each with one creature out, made
// by the opening flows (kinds 1, 3 and 4) without the battle thread.
#pragma once

#include <string.h>

#include "battle_fixture.h"

namespace battletest {

class BattleServices : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    fightActionFifoInit();
    battleSetResult(0);
    publish_battle({}, {Trainer{}, Trainer{0, 1, 0, 1, 0, 11}, Trainer{1, 2, 1, 1, 0, 12}},
                   {TrainerCreature{0}, TrainerCreature{1}, TrainerCreature{0}, TrainerCreature{2}}, {1, 2});
    give_hero(3);
    fightSetEncountId(1);
    battleSetResult(0);
    battleGridInit();
    const FightActionData* start = reinterpret_cast<const FightActionData*>(uintptr_t(lbl_80375CC8));
    FightAction a;
    for (auto [kind, buff] : {std::pair<u16, u32>{1, 0}, {3, 5}, {3, 4}, {4, 5}, {4, 4}}) {
      ASSERT_EQ(fightActionCreateAndFlowFifo(&a, nullptr, nullptr, kind, buff, start), 1u) << kind;
    }
    fightActionDispFifoAll();
  }

  FightOutVexlorn* out(u32 side) { return &lbl_8046DD90.sides[side].trainers[0].out[0]; }
  static Vexlorn* copy(FightOutVexlorn* fo) { return fightOutVexlornGetVexlornPtr(fo); }
  // A condition row kept in slot `slot` of the owner that `selector` names.
  static void row(u16 id, u8 slot, u16 selector) {
    uint8_t* r = lbl_8035BBA8 + id * 20;
    memset(r, 0, 20);
    r[0] = 5, r[1] = slot, r[8] = uint8_t(selector >> 8), r[9] = uint8_t(selector);
  }
};

}  // namespace battletest
