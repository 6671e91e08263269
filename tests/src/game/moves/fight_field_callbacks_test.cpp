// The end-of-move callbacks over the field: stocked items handed out (also through a
// transform copy) and empty substitutes removed, each run through the floor's loop.
#include <gtest/gtest.h>

#include "battle/fight_floor.h"
#include "battle/fight_vexlorn_bios.h"
#include "moves/fight_field_callbacks.h"
#include "moves_fixture.h"
#include "records/vexlorn.h"
#include "records/waza_data.h"
#include "ws_asm.h"

namespace wstest {
namespace {

// Calls the per-creature callbacks directly, and two of them also through the floor's loop, then
// checks the creature they should change and the one they should not. A creature can act through
// its real battle creature or through a transform copy, and the helpers switch between the two, so
// a test can tell which of them received a change. Condition values are written into the slot the
// fixture gave that condition. A copy stays in use until it is dropped, so tests drop it between
// cases.
class FieldCallbacks : public FakeBattle {
 protected:
  static u32 run_over_field(FightOutVexlornLoopCallback callback) {
    return fightFloorLoopValidFightOutVexlorn(nullptr, callback, nullptr, 0);
  }
  // Makes the creature act through its transform copy, a copy of its real battle creature.
  static void use_transform_copy(FightOutVexlorn* fo) {
    // The game keeps pointers as 32-bit values, hence the casts through uintptr_t. This getter
    // gives the real creature even while a copy is in use.
    FightVexlorn* real = reinterpret_cast<FightVexlorn*>(uintptr_t(fightOutVexlornBiosGetMotoFightVexlornPtr(fo)));
    FightVexlorn* copy = fightOutVexlornBiosGetFightVexlornHensinBuffPtr(fo);
    *copy = *real;
    // From here on record(fo) reads and writes the copy, while real_of(fo) still reaches the
    // original.
    fightOutVexlornBiosSetFightVexlornPtr(fo, u32(uintptr_t(copy)));
  }
  // The substitute's HP is its condition's 32-bit buffer, in the slot the fixture gives it.
  static void set_substitute_hp(FightOutVexlorn* fo, u32 hp) {
    u32 slot = 0;
    while (kCreatureConditions[slot] != 20) ++slot;
    fightOutVexlornBiosGetFightoutJoutaiPtr(fo, slot)->value = hp;
  }
  // The search has no end check, so the id must be one of those in kCreatureConditions.
  static void set_condition_buffer(FightOutVexlorn* fo, u16 id, u32 value) {
    u32 slot = 0;
    while (kCreatureConditions[slot] != id) ++slot;
    fightOutVexlornBiosGetFightoutJoutaiPtr(fo, slot)->value = value;
  }
  static void drop_transform_copy(FightOutVexlorn* fo) {
    // Only the pointer changes back; what was written to the copy is not carried over to the real
    // creature.
    fightOutVexlornBiosSetFightVexlornPtr(fo, fightOutVexlornBiosGetMotoFightVexlornPtr(fo));
  }
  static FightVexlorn* real_of(FightOutVexlorn* fo) {
    return reinterpret_cast<FightVexlorn*>(uintptr_t(fightOutVexlornBiosGetMotoFightVexlornPtr(fo)));
  }
  static u16 real_item(FightOutVexlorn* fo) { return real_of(fo)->buff.itemDataId; }
};

// Snatch (condition 51) takes a snatchable move (move data field 16 = 1): the stealer loses
// its condition, becomes the appointed creature, runs the stealing script and is handed
// back; against the pressure ability it pays one more PP of its snatching move 289.
TEST_F(FieldCallbacks, SnatchTakesSnatchableMovesAndPaysPressure) {
  constexpr u32 kMark = 0x80379F80u;
  // ppAfter is the PP in the real record and copyPpAfter the PP in the record in use. Without a
  // transform both name the same record and must agree.
  struct Case {
    const char* name;
    bool snatching, snatchable, onField;
    u16 actorAbility;
    u8 pp;
    bool transformed, copiedSlot;
    bool stolen;
    u8 ppAfter, copyPpAfter;
  } cases[] = {
      {"a snatchable move is stolen", true, true, true, 0, 5, false, false, true, 5, 5},
      {"a move that cannot be snatched is not", true, false, true, 0, 5, false, false, false, 5, 5},
      {"without snatch nothing happens", false, true, true, 0, 5, false, false, false, 5, 5},
      {"a creature out of the fight does not steal", true, true, false, 0, 5, false, false, false, 5, 5},
      {"pressure costs one more PP", true, true, true, 46, 5, false, false, true, 4, 4},
      {"pressure on an empty move leaves 0", true, true, true, 46, 0, false, false, true, 0, 0},
      {"pressure through a copy lowers the copy too", true, true, true, 46, 5, true, false, true, 4, 4},
      {"a slot the copy took over keeps its PP", true, true, true, 46, 5, true, true, true, 4, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_moves({{10}, {289}});
    wazaDataBiosSetYokodori(wazaDataBiosGetPtr(10), c.snatchable ? 1 : 0);
    FightOutVexlorn* actor = out(0);
    FightOutVexlorn* x = out(1);
    set_creature(actor, Creature{.ability = c.actorAbility});
    set_creature(x, Creature{});
    fightOutVexlornSetUseWazaDataId(actor, 10);
    // Move 289 goes into slot 1 with its PP before the copy is made, so the copy starts with the
    // same values as the real record.
    vexlornSetStatus(record(x), 0, 127, 1, 289);
    vexlornSetStatus(record(x), 0, 128, 1, c.pp);
    if (c.transformed) {
      use_transform_copy(x);
      joutaiWriteJoutaiDataId(x, 49, 0);
      // The value of condition 49 is a bit mask of move slots the copy took over. 0x2 is slot 1,
      // where move 289 sits, so only the real record pays. 0x1 is slot 0, so slot 1 is still
      // shared and both records pay.
      set_condition_buffer(x, 49, c.copiedSlot ? 0x2u : 0x1u);
    }
    if (c.snatching) joutaiWriteJoutaiDataId(x, 51, 0);
    // A null battle creature stands for being out of the fight. Condition 51 stays set, so only
    // the missing creature can prevent the theft.
    if (!c.onField) fightOutVexlornBiosSetFightVexlornPtr(x, 0);
    fightFloorSetStatus(nullptr, 0, 75, 0, 0);
    // The cleared range runs to 0x80379FFF and so covers kMark; a mark from an earlier case would
    // otherwise count as a run.
    memset(reinterpret_cast<void*>(uintptr_t(0x80378000u)), 0, 0x2000);
    Asm a(FIGHT_YOKODORI_SCRIPT);
    a.op("wsCmd2E").u32(kMark).u8(1).op("WS_SEQRET");
    a.place();

    // The callback learns the acting creature from the first field and reports the thief in
    // stealer, which starts at 0 and stays 0 when nobody steals.
    FightYokodoriWork work{u32(uintptr_t(actor)), 0};
    EXPECT_EQ(_fightCheckYokodoriSub(x, 0, &work), 1u);
    EXPECT_EQ(work.stealer, c.stolen ? u32(uintptr_t(x)) : 0u);
    EXPECT_EQ(*reinterpret_cast<u8*>(uintptr_t(kMark)), c.stolen ? 1 : 0);
    EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 75, 0), c.stolen ? u32(uintptr_t(x)) : 0u);
    // The pointer must be back before the PP checks, since record(x) goes through it.
    if (!c.onField) fightOutVexlornBiosSetFightVexlornPtr(x, fightOutVexlornBiosGetMotoFightVexlornPtr(x));
    // Snatch is used up only by a theft: a creature that was snatching and stole nothing still has
    // the condition.
    EXPECT_EQ(joutaiIsJoutaiDataId(x, 51) != 0, c.snatching && !c.stolen);
    // With ability 46 on the actor, 5 PP become 4, while 0 PP stay 0 and do not wrap round to 255.
    EXPECT_EQ(u8(vexlornGetStatus(&real_of(x)->buff, 0, 128, 1)), c.ppAfter);
    EXPECT_EQ(u8(vexlornGetStatus(record(x), 0, 128, 1)), c.copyPpAfter);
    drop_transform_copy(x);
  }
}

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
    FightOutVexlorn* a = out(0);
    // A copy left by the previous case is dropped first, so the held item goes into the real
    // record. The new copy is made afterwards and starts with the same item.
    drop_transform_copy(a);
    record(a)->itemDataId = c.held;
    if (c.transformed) use_transform_copy(a);
    fightOutVexlornBiosSetStockItemDataId(a, c.stocked);
    // The other creature has nothing stocked and keeps its item.
    record(out(1))->itemDataId = 3;
    fightOutVexlornBiosSetStockItemDataId(out(1), 0);

    EXPECT_EQ(_fightOutVexlornDoStockItemSub(a, 0, nullptr), 1u);
    // With 41 stocked and a copy in use, both the copy and the real record must end with 41; an
    // item written only to the copy would be lost with it.
    EXPECT_EQ(record(a)->itemDataId, c.heldAfter);
    EXPECT_EQ(real_item(a), c.realAfter);
    // The stock is empty after the call, so the run over the field below finds nothing to hand out
    // and must leave the other creature's item 3 alone.
    EXPECT_EQ(fightOutVexlornBiosGetStockItemDataId(a), 0);
    EXPECT_EQ(run_over_field(_fightOutVexlornDoStockItemSub), 1u);
    EXPECT_EQ(record(out(1))->itemDataId, 3);
  }
  // A null creature is accepted and answers 1 like the others.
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
    // Both condition arrays are emptied, so a substitute that survived one case cannot show up in
    // the next.
    joutaiInitAry(a->joutai, 52);
    joutaiInitAry(d->joutai, 52);
    // The other creature's full substitute and its other conditions are left alone.
    joutaiWriteJoutaiDataId(d, 20, 0);
    set_substitute_hp(d, 10);
    // Condition 21 is a bystander on the same creature: removing condition 20 must not take it
    // along.
    joutaiWriteJoutaiDataId(a, 21, 0);
    if (c.substitute) {
      joutaiWriteJoutaiDataId(a, 20, 0);
      set_substitute_hp(a, c.hp);
    }
    EXPECT_EQ(run_over_field(_WsWkcActSubJoutaiMigawari), 1u);
    EXPECT_EQ(joutaiIsJoutaiDataId(a, 20) != 0, c.after);
    // A surviving substitute must also keep its HP, so 25 stays 25 and 1 stays 1.
    if (c.after) EXPECT_EQ(joutaiGetBuff(a, 20), c.hp);
    EXPECT_TRUE(joutaiIsJoutaiDataId(a, 21));
    EXPECT_TRUE(joutaiIsJoutaiDataId(d, 20));
    // Called again on the state the loop left, with the substitute either gone or still holding
    // HP, and the answer is 1 both times.
    EXPECT_EQ(_WsWkcActSubJoutaiMigawari(a, 0, nullptr), 1u);
  }
  EXPECT_EQ(_WsWkcActSubJoutaiMigawari(nullptr, 0, nullptr), 1u);
}

}  // namespace
}  // namespace wstest
