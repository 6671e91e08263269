// The condition opcodes that need more than a write on FakeBattle: the stat change with
// its quiet refusal, the rampage's kept move, the delayed attack's stored damage, the
// perish song and its PP toll, the uproar that keeps a target awake, the party cures, the
// spikes' stack, the rapid spin's three releases and the terrain's type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/fight_floor.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "moves/fight_damage.h"
#include "moves/fight_item_use.h"
#include "moves/fight_stages.h"
#include "moves/ws_conditions.h"
#include "moves_fixture.h"
#include "records/game_tables.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"

namespace wstest {
namespace {

class WsConditionMoves : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    set_moves({{1}, {195}, {215}, {248}, {312}, {353}});
    // Perish (30), the trap (14) and seeding (28) share slots of conditions unused here.
    share_slot(30, 56);
    share_slot(14, 57);
    share_slot(28, 58);
    // Spikes stack to three layers.
    condition_row(74, 8, 4, 4, 6);
    lbl_8035BBA8[74 * 20 + 3] = 3;
    reset();
  }
  void reset() {
    fresh();
    joutaiInitAry(side(0)->joutai, 6);
    joutaiInitAry(side(1)->joutai, 6);
  }
};

TEST_F(WsConditionMoves, TheStatChangeReadsTheCodeByteAndTakesTheFailurePath) {
  wsSetWorkByte(WS_STAT_CHANGE_CODE, 0x11);  // +1 attack
  EXPECT_EQ(run_one("wsCmd89", {0x40}, true), 1);
  EXPECT_EQ(out(0)->abicnt[0], 7);
  // At the top, a quiet refusal jumps rather than being asked again.
  out(0)->abicnt[0] = 12;
  EXPECT_EQ(run_one("wsCmd89", {0x40}, true), 2);
  EXPECT_EQ(variant(), 2);
  // Asked to be told, it goes on with the fail mark.
  EXPECT_EQ(run_one("wsCmd89", {0x41}, true), 1);
  EXPECT_TRUE(fightWazaIsJoutaiDataId(move_record(out(0)), 64));
  // -2 on the defender's special defence.
  wsSetWorkByte(WS_STAT_CHANGE_CODE, 0xA5);
  EXPECT_EQ(run_one("wsCmd89", {0x00}, true), 1);
  EXPECT_EQ(out(1)->abicnt[fightSeqCondChgActTypeToVexlornStatusId(5) - 230], 4);
}

TEST_F(WsConditionMoves, TheRampageKeepsItsMoveRecord) {
  vexlornSetStatus(out(0), 0, 245, 0, 77);
  EXPECT_EQ(run_one("wsCmd8B"), 1);
  EXPECT_TRUE(has(out(0), 12));
  EXPECT_TRUE(has(out(0), 34));
  EXPECT_EQ(out(0)->keepWaza.useWaza, 1);
  EXPECT_EQ(vexlornGetStatus(out(0), 0, 245, 0), 0u);
  // Already raging: the record is kept again all the same.
  out(0)->keepWaza.useWaza = 0;
  lbl_8035BBA8[12 * 20 + 2] = 3;
  EXPECT_EQ(run_one("wsCmd8B"), 1);
  EXPECT_EQ(out(0)->keepWaza.useWaza, 1);
}

TEST_F(WsConditionMoves, TheDelayedAttackStoresItsDamage) {
  engage(248);
  FightWaza* w = move_record(out(0));
  const s32 d = fightSeqCalcDamage(kxtest::addr32(out(0)), kxtest::addr32(out(1)), kxtest::addr32(side(1)), 248,
                                   wazaGetStatus(w, 0, 47, 0), s32(wazaGetStatus(w, 0, 48, 0)));
  ASSERT_GT(d, 0);
  EXPECT_EQ(run_one("wsCmdC3", {}, true), 1);
  EXPECT_TRUE(has(out(1), 52));
  EXPECT_EQ(fightOutVexlornGetJoutaiParam(out(1), 52) & 0xFFFF, relative(out(0)));
  EXPECT_EQ(fightOutVexlornGetVexlornJoutai0C(out(1), 52), 248);
  EXPECT_EQ(s32(fightOutVexlornGetVexlornJoutai08(out(1), 52)), d);
  EXPECT_EQ(variant(), 0);
  // Helped: worth 15/10; the other delayed move names itself with variant 1.
  reset();
  engage(353);
  joutaiWriteJoutaiDataId(out(0), 50, 0);
  EXPECT_EQ(run_one("wsCmdC3", {}, true), 1);
  EXPECT_EQ(s32(fightOutVexlornGetVexlornJoutai08(out(1), 52)), d * 15 / 10);
  EXPECT_EQ(variant(), 1);
  // One at a time.
  lbl_8035BBA8[52 * 20 + 2] = 3;
  EXPECT_EQ(run_one("wsCmdC3", {}, true), 2);
}

TEST_F(WsConditionMoves, ThePerishSongSparesTheSoundproofAndPaysForPressure) {
  vexlornWazaCreate(record(out(0)), 1, 195);
  engage(195);
  out(1)->tokusei = 46;
  EXPECT_EQ(run_one("wsCmdB2", {}, true), 1);
  EXPECT_TRUE(has(out(0), 30));
  EXPECT_TRUE(has(out(1), 30));
  EXPECT_EQ(vexlornGetStatus(record(out(0)), 0, 128, 1), 9u);
  // Nobody left to take it: a jump, the toll paid all the same.
  lbl_8035BBA8[30 * 20 + 2] = 3;
  EXPECT_EQ(run_one("wsCmdB2", {}, true), 2);
  EXPECT_EQ(vexlornGetStatus(record(out(0)), 0, 128, 1), 8u);
  // A soundproof creature is skipped.
  reset();
  lbl_8035BBA8[30 * 20 + 2] = 1;
  out(1)->tokusei = 43;
  EXPECT_EQ(run_one("wsCmdB2", {}, true), 1);
  EXPECT_TRUE(has(out(0), 30));
  EXPECT_FALSE(has(out(1), 30));
}

TEST_F(WsConditionMoves, AnUproarKeepsTheTargetAwake) {
  struct Case {
    const char* name;
    uint32_t noisy;  // 0 none, 1 the defender, 2 the attacker
    uint16_t ability;
    uint8_t ending, variant;
  } cases[] = {
      {"quiet", 0, 0, 1, 9},
      {"the target itself", 1, 0, 2, 0},
      {"another creature", 2, 0, 2, 1},
      {"soundproof target", 2, 43, 1, 9},
      {"insomnia", 0, 15, 2, 2},
      {"vital spirit", 0, 72, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    out(1)->tokusei = c.ability;
    if (c.noisy != 0) joutaiWriteJoutaiDataId(out(c.noisy == 1 ? 1 : 0), 11, 0);
    EXPECT_EQ(run_one("wsCmd84", {}, true), c.ending);
    EXPECT_EQ(variant(), c.variant);
    if (c.noisy != 0 && c.ending == 2) {
      EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 75, 0), kxtest::addr32(out(c.noisy == 1 ? 1 : 0)));
    }
  }
}

TEST_F(WsConditionMoves, PartyCures) {
  // Poison is kept in the creature record, as the game's major conditions are.
  condition_row(3, 5, 0, 1, 124);
  auto poison = [] { fightOutVexlornWriteVexlornJoutaiDataId(out(0), 3, 0); };
  // The bell: a user soundproof on the field is skipped (variant bit 1), but the party
  // pass asks the ability of the record, whose species has none here, and cures it.
  poison();
  ASSERT_TRUE(has(out(0), 3));
  engage(215);
  out(0)->tokusei = 43;
  EXPECT_EQ(run_one("wsCmdAE"), 1);
  EXPECT_EQ(variant(), 1);
  EXPECT_FALSE(has(out(0), 3));
  // The aroma: variant 4, the user cured whatever its ability.
  engage(312);
  EXPECT_EQ(run_one("wsCmdAE"), 1);
  EXPECT_EQ(variant(), 4);
  EXPECT_FALSE(has(out(0), 3));
  // A plain user is cured by the bell, variant 0.
  out(0)->tokusei = 0;
  poison();
  engage(215);
  EXPECT_EQ(run_one("wsCmdAE"), 1);
  EXPECT_EQ(variant(), 0);
  EXPECT_FALSE(has(out(0), 3));
}

TEST_F(WsConditionMoves, SpikesStackToTheirMaximum) {
  for (int layer = 1; layer <= 3; ++layer) {
    EXPECT_EQ(run_one("wsCmdB0", {}, true), 1) << layer;
    EXPECT_EQ(fightSideGetCountAsJoutaiDataId(side(1), 74), layer);
  }
  EXPECT_EQ(run_one("wsCmdB0", {}, true), 2);
  EXPECT_EQ(vexlornGetStatus(out(0), 0, 280, 0), 1u);
  EXPECT_FALSE(fightSideIsJoutaiDataId(side(0), 74));
}

TEST_F(WsConditionMoves, TheRapidSpinFreesTheAttacker) {
  fightOutVexlornWriteVexlornJoutaiDataId(out(0), 14, u16(relative(out(1))));
  fightOutVexlornSetVexlornJoutai0C(out(0), 14, 1);
  joutaiWriteJoutaiDataId(out(0), 28, 0);
  fightSideWriteJoutaiDataId(side(0), 74, 0);
  fightFloorSetStatus(nullptr, 0, 66, 0, 0);
  // The three releases each run their script; the marker keeps the last.
  for (uint32_t at :
       {uint32_t(WS_SPIN_FREED_SCRIPT), uint32_t(WS_SPIN_SEEDS_SCRIPT), uint32_t(WS_SPIN_SPIKES_SCRIPT)}) {
    Asm s(at);
    s.op("wsCmd2F").u32(0x80379010u + (at - WS_SPIN_FREED_SCRIPT) / 20).u8(1).op("WS_SEQRET");
    s.place();
  }
  memset(reinterpret_cast<void*>(uintptr_t(0x80379010u)), 0, 4);
  EXPECT_EQ(run_one("wsCmdBE"), 1);
  EXPECT_FALSE(has(out(0), 14));
  EXPECT_FALSE(has(out(0), 28));
  EXPECT_FALSE(fightSideIsJoutaiDataId(side(0), 74));
  const uint8_t* ran = reinterpret_cast<const uint8_t*>(uintptr_t(0x80379010u));
  EXPECT_EQ(ran[0], 1);
  EXPECT_EQ(ran[1], 1);
  EXPECT_EQ(ran[2], 1);
  // The defender is put back after the trap's message.
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 66, 0), 0u);
}

TEST_F(WsConditionMoves, TheTerrainGivesItsType) {
  const u16 terrain = u16(fightFloorGetStatus(nullptr, 0, 15, 0));
  ASSERT_LT(terrain, 9u);
  const u32 savedCount = tikei_data_number;
  tikei_data_number = 9;
  const u8 savedType = tikei_data[terrain][0];
  tikei_data[terrain][0] = 12;
  EXPECT_EQ(run_one("wsCmdEB", {}, true), 1);
  EXPECT_EQ(out(0)->zokusei[0], 12);
  EXPECT_EQ(out(0)->zokusei[1], 12);
  EXPECT_EQ(run_one("wsCmdEB", {}, true), 2);
  tikei_data[terrain][0] = savedType;
  tikei_data_number = savedCount;
  // The forecast check over the field only advances here (no creature has its ability).
  EXPECT_EQ(run_one("wsCmdE7"), 1);
}

}  // namespace
}  // namespace wstest
