// The end-of-move callbacks over the field: stocked items handed out (also through a
// transform copy) and empty substitutes removed, each run through the floor's loop.
#include <gtest/gtest.h>

#include "battle/fight_floor.h"
#include "battle/fight_vexlorn_bios.h"
#include "moves/fight_field_callbacks.h"
#include "moves_fixture.h"

namespace wstest {
namespace {

class FieldCallbacks : public FakeBattle {
 protected:
  static u32 run_over_field(FightOutVexlornLoopCallback callback) {
    return fightFloorLoopValidFightOutVexlorn(nullptr, callback, nullptr, 0);
  }
  // Makes the creature act through its transform copy, a copy of its real battle creature.
  static void use_transform_copy(FightOutVexlorn* fo) {
    FightVexlorn* real = reinterpret_cast<FightVexlorn*>(uintptr_t(fightOutVexlornBiosGetMotoFightVexlornPtr(fo)));
    FightVexlorn* copy = fightOutVexlornBiosGetFightVexlornHensinBuffPtr(fo);
    *copy = *real;
    fightOutVexlornBiosSetFightVexlornPtr(fo, u32(uintptr_t(copy)));
  }
  // The substitute's HP is its condition's 32-bit buffer, in the slot the fixture gives it.
  static void set_substitute_hp(FightOutVexlorn* fo, u32 hp) {
    u32 slot = 0;
    while (kCreatureConditions[slot] != 20) ++slot;
    fightOutVexlornBiosGetFightoutJoutaiPtr(fo, slot)->value = hp;
  }
  static u16 real_item(FightOutVexlorn* fo) {
    return reinterpret_cast<FightVexlorn*>(uintptr_t(fightOutVexlornBiosGetMotoFightVexlornPtr(fo)))->buff.itemDataId;
  }
};

TEST_F(FieldCallbacks, StockedItemsBecomeHeldItems) {
  struct Case {
    const char* name;
    u16 held, stocked;
    bool transformed;
    u16 heldAfter, realAfter;
  } cases[] = {
      {"a stocked item replaces the held one", 12, 40, false, 40, 40},
      {"no stocked item leaves the held one", 12, 0, false, 12, 12},
      {"through a transform copy the real record keeps it too", 0, 41, true, 41, 41},
      {"through a copy with nothing stocked the real record keeps its own", 7, 0, true, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_battle();
    FightOutVexlorn* a = out(0);
    record(a)->itemDataId = c.held;
    if (c.transformed) use_transform_copy(a);
    fightOutVexlornBiosSetStockItemDataId(a, c.stocked);
    // The other creature has nothing stocked and keeps its item.
    record(out(1))->itemDataId = 3;
    fightOutVexlornBiosSetStockItemDataId(out(1), 0);

    EXPECT_EQ(_fightOutVexlornDoStockItemSub(a, 0, nullptr), 1u);
    EXPECT_EQ(record(a)->itemDataId, c.heldAfter);
    EXPECT_EQ(real_item(a), c.realAfter);
    EXPECT_EQ(fightOutVexlornBiosGetStockItemDataId(a), 0);
    EXPECT_EQ(run_over_field(_fightOutVexlornDoStockItemSub), 1u);
    EXPECT_EQ(record(out(1))->itemDataId, 3);
  }
  EXPECT_EQ(_fightOutVexlornDoStockItemSub(nullptr, 0, nullptr), 1u);
}

TEST_F(FieldCallbacks, OnlyEmptySubstitutesAreRemoved) {
  struct Case {
    const char* name;
    bool substitute;
    u32 hp;
    bool after;
  } cases[] = {
      {"an empty substitute goes", true, 0, false},
      {"a substitute with HP stays", true, 25, true},
      {"a substitute with one HP stays", true, 1, true},
      {"no substitute, nothing happens", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FightOutVexlorn* a = out(0);
    FightOutVexlorn* d = out(1);
    joutaiInitAry(a->joutai, 52);
    joutaiInitAry(d->joutai, 52);
    // The other creature's full substitute and its other conditions are left alone.
    joutaiWriteJoutaiDataId(d, 20, 0);
    set_substitute_hp(d, 10);
    joutaiWriteJoutaiDataId(a, 21, 0);
    if (c.substitute) {
      joutaiWriteJoutaiDataId(a, 20, 0);
      set_substitute_hp(a, c.hp);
    }
    EXPECT_EQ(run_over_field(_WsWkcActSubJoutaiMigawari), 1u);
    EXPECT_EQ(joutaiIsJoutaiDataId(a, 20) != 0, c.after);
    if (c.after) EXPECT_EQ(joutaiGetBuff(a, 20), c.hp);
    EXPECT_TRUE(joutaiIsJoutaiDataId(a, 21));
    EXPECT_TRUE(joutaiIsJoutaiDataId(d, 20));
    EXPECT_EQ(_WsWkcActSubJoutaiMigawari(a, 0, nullptr), 1u);
  }
  EXPECT_EQ(_WsWkcActSubJoutaiMigawari(nullptr, 0, nullptr), 1u);
}

}  // namespace
}  // namespace wstest
