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
    open_battle();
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
