// Opcodes of moves that call, copy or forbid moves and of the item-moving moves, on
// FakeBattle: each calling move's candidates and its one draw, the move it goes on with
// (the script of its sequence id), copying and spiting a move with the transform copy's
// PP, abilities, the seal, stages, types, and held items swapped, given back and dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/fight_floor.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "moves/fight_move_lists.h"
#include "moves/ws_called_moves.h"
#include "moves_fixture.h"
#include "records/game_tables.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"

namespace wstest {
namespace {

constexpr uint32_t kMarker = 0x80379000u;
constexpr uint32_t kCalledScripts = 0x80378800u;

class WsCalledMoves : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    // Sequence ids name the moves' scripts: move 33 uses 5, 60 uses 26 (a charging move),
    // every other move 1.
    std::vector<MoveDef> moves;
    for (uint16_t id : {1, 2, 7, 33, 60, 118, 286, 354}) moves.push_back({id, 40, 0, 0, 1});
    moves[3].sequence = 5;
    moves[4].sequence = 26;
    set_moves(moves);
    for (uint32_t seq : {0u, 1u, 5u, 26u}) {
      // Reaching the script of sequence id s stores 10 + s.
      Asm s(kCalledScripts + seq * 16);
      s.op("wsCmd2E").u32(kMarker).u8(uint8_t(10 + seq)).op("WS_SEQRET");
      set_script(seq, s.place());
    }
    const u16 list[5] = {2, 0xFFFE, 7, 0xFFFF, 0};
    memset(YubihuriNGTbl, 0, sizeof YubihuriNGTbl);
    memcpy(YubihuriNGTbl, list, sizeof list);
    share_slot(39, 56);
    reset();
  }
  void TearDown() override {
    memset(YubihuriNGTbl, 0, sizeof YubihuriNGTbl);
    FakeBattle::TearDown();
  }
  void reset() { fresh(1, 0x400u); }
  static uint32_t used() { return wazaGetStatus(move_record(out(0)), 0, 40, 0); }
  static uint16_t called() { return *reinterpret_cast<uint16_t*>(uintptr_t(WS_CALLED_MOVE)); }
  static void learn(FightOutVexlorn* fo, uint32_t slot, uint16_t move) { vexlornWazaCreate(record(fo), slot, move); }
};

TEST_F(WsCalledMoves, TheRandomMoveDrawsAmongTheMovesNotExcluded) {
  // 352 candidates, 1, 3 to 6 and 8 to 354: a draw of 1 takes move 3, 352 wraps to 1.
  // Moves 1 and 354 have sequence id 1, the others 0.
  struct Case {
    uint32_t roll;
    uint16_t move;
    uint8_t script;
  } cases[] = {{0, 1, 11}, {1, 3, 10}, {4, 6, 10}, {5, 8, 10}, {351, 354, 11}, {352, 1, 11}};
  for (const Case& c : cases) {
    reset();
    ScriptedRand::arm({c.roll, 0});  // the move, then its target
    EXPECT_EQ(run_one("wsCmd9E"), c.script) << c.roll;
    ScriptedRand::disarm();
    EXPECT_EQ(used(), c.move) << c.roll;
    EXPECT_EQ(wsGetServerStatusFlag() & 0x400u, 0u);
  }
}

TEST_F(WsCalledMoves, TheCalledMoveRunsItsOwnScript) {
  *reinterpret_cast<uint16_t*>(uintptr_t(WS_CALLED_MOVE)) = 33;
  EXPECT_EQ(run_one("wsCmd63", {0}), 15);
  EXPECT_EQ(used(), 33u);
  EXPECT_EQ(move_field(39), 33);
  // Kept: the selected move stays.
  reset();
  EXPECT_EQ(run_one("wsCmd63", {1}), 15);
  EXPECT_EQ(move_field(39), 1);
}

TEST_F(WsCalledMoves, SleepTalkTakesOnlyUsableSlots) {
  learn(out(0), 0, 118);
  learn(out(0), 1, 60);  // a charging move
  learn(out(0), 2, 33);
  vexlornSetStatus(record(out(0)), 0, 127, 3, 0);
  ScriptedRand::arm({7, 0});  // the slot, then the target
  EXPECT_EQ(run_one("wsCmdA9", {}, true), 2);
  ScriptedRand::disarm();
  EXPECT_EQ(called(), 33);
  EXPECT_EQ(move_field(38), 2);
  EXPECT_EQ(wsGetServerStatusFlag() & 0x400u, 0u);
  // A slot without PP may still be called in sleep.
  vexlornSetStatus(record(out(0)), 0, 128, 2, 0);
  ScriptedRand::arm({0, 0});
  EXPECT_EQ(run_one("wsCmdA9", {}, true), 2);
  ScriptedRand::disarm();
  // Nothing left to call: +5, no draw.
  vexlornSetStatus(record(out(0)), 0, 127, 2, 118);
  EXPECT_EQ(run_one("wsCmdA9", {}, true), 1);
}

TEST_F(WsCalledMoves, TheMirrorMoveFallsBackOnTheOpponentsMemory) {
  vexlornSetStatus(out(0), 0, 247, 0, 33);
  ScriptedRand::arm({0});  // the target
  EXPECT_EQ(run_one("wsCmd7C"), 15);
  ScriptedRand::disarm();
  EXPECT_EQ(used(), 33u);
  // Nothing remembered: the attacker pays no extra PP and the script goes on.
  reset();
  vexlornSetStatus(out(0), 0, 247, 0, 357);
  EXPECT_EQ(run_one("wsCmd7C"), 1);
  EXPECT_EQ(vexlornGetStatus(out(0), 0, 280, 0), 1u);
  // Remembered for the opponent: that one, drawn among them.
  reset();
  vexlornSetStatus(out(0), 0, 247, 0, 0);
  out(0)->enemy[1].target = kxtest::addr32(out(1));
  out(0)->enemy[1].oumu = 1;
  ScriptedRand::arm({0, 0});
  EXPECT_EQ(run_one("wsCmd7C"), 11);
  ScriptedRand::disarm();
  EXPECT_EQ(used(), 1u);
}

TEST_F(WsCalledMoves, TheTerrainsMoveShowsItselfFirst) {
  const u16 terrain = u16(fightFloorGetStatus(nullptr, 0, 15, 0));
  ASSERT_LT(terrain, 9u);
  const u32 savedCount = tikei_data_number;
  tikei_data_number = 9;
  uint8_t saved[12];
  memcpy(saved, tikei_data[terrain], 12);
  const u16 move = 33;
  memcpy(&tikei_data[terrain][4], &move, 2);
  ASSERT_EQ(tikeiDataBiosGetWazaId(terrain), 33);
  Asm shown(WS_TERRAIN_MOVE_SCRIPT);
  shown.op("wsCmd2E").u32(kMarker + 1).u8(1).op("WS_SEQRET");
  shown.place();
  *reinterpret_cast<uint8_t*>(uintptr_t(kMarker + 1)) = 0;
  EXPECT_EQ(run_one("wsCmdCC"), 15);
  EXPECT_EQ(*reinterpret_cast<uint8_t*>(uintptr_t(kMarker + 1)), 1);
  EXPECT_EQ(used(), 33u);
  memcpy(tikei_data[terrain], saved, 12);
  tikei_data_number = savedCount;
}

TEST_F(WsCalledMoves, CopyingTheLastMoveIntoTheTransformCopy) {
  vexlornSetStatus(out(1), 0, 240, 0, 33);
  wazaSetStatus(move_record(out(0)), 0, 38, 0, 1);
  EXPECT_EQ(run_one("wsCmd9D", {}, true), 1);
  EXPECT_EQ(fightOutVexlornIsUseHensinBuff(out(0)), 1);
  EXPECT_EQ(vexlornGetStatus(record(out(0)), 0, 127, 1), 33u);
  EXPECT_EQ(vexlornGetStatus(record(out(0)), 0, 128, 1), 5u);
  EXPECT_TRUE(has(out(0), 49));
  EXPECT_EQ(fightOutVexlornGetVexlornJoutai08(out(0), 49), 1u << 1);
  EXPECT_EQ(move_field(39), 0xFFFF);
  // Known already, never used, excluded from copying: a jump, with the choice cleared.
  for (uint16_t m : {uint16_t(33), uint16_t(0xFFFF), uint16_t(2)}) {
    wazaSetStatus(move_record(out(0)), 0, 39, 0, 1);
    vexlornSetStatus(out(1), 0, 240, 0, m);
    EXPECT_EQ(run_one("wsCmd9D", {}, true), 2) << m;
    EXPECT_EQ(move_field(39), 0xFFFF);
  }
}

TEST_F(WsCalledMoves, SpiteTakesTwoToFivePpButNoMoreThanThereIs) {
  learn(out(1), 0, 33);
  vexlornSetStatus(out(1), 0, 240, 0, 33);
  lbl_80279C90[0] = 34;
  joutaiWriteJoutaiDataId(out(1), 34, 0);
  vexlornSetStatus(record(out(1)), 0, 128, 0, 10);
  ScriptedRand::arm({1});
  EXPECT_EQ(run_one("wsCmdAD", {}, true), 1);
  EXPECT_EQ(vexlornGetStatus(record(out(1)), 0, 128, 0), 7u);
  EXPECT_TRUE(has(out(1), 34));
  // PP 3 against a draw of 5: three go and the keep conditions with them.
  vexlornSetStatus(record(out(1)), 0, 128, 0, 3);
  ScriptedRand::arm({3});
  EXPECT_EQ(run_one("wsCmdAD", {}, true), 1);
  EXPECT_EQ(vexlornGetStatus(record(out(1)), 0, 128, 0), 0u);
  EXPECT_FALSE(has(out(1), 34));
  // PP 1: no draw, a jump.
  vexlornSetStatus(record(out(1)), 0, 128, 0, 1);
  EXPECT_EQ(run_one("wsCmdAD", {}, true), 2);
  ScriptedRand::disarm();
  lbl_80279C90[0] = 0;
}

TEST_F(WsCalledMoves, AbilitiesCopiedAndSwapped) {
  out(1)->tokusei = 7;
  EXPECT_EQ(run_one("WS_NARIKIRI", {}, true), 1);
  EXPECT_EQ(out(0)->tokusei, 7);
  out(1)->tokusei = 25;
  EXPECT_EQ(run_one("WS_NARIKIRI", {}, true), 2);
  // The swap needs a hit and no ability 25 on either side.
  out(0)->tokusei = 3;
  out(1)->tokusei = 9;
  EXPECT_EQ(run_one("wsCmdDA", {}, true), 1);
  EXPECT_EQ(out(0)->tokusei, 9);
  EXPECT_EQ(out(1)->tokusei, 3);
  out(1)->tokusei = 25;
  EXPECT_EQ(run_one("wsCmdDA", {}, true), 2);
  out(1)->tokusei = 4;
  fightWazaWriteJoutaiDataId(move_record(out(0)), 64, 0);
  EXPECT_EQ(run_one("wsCmdDA", {}, true), 2);
  out(0)->tokusei = 0;
  out(1)->tokusei = 0;
}

TEST_F(WsCalledMoves, TheSealNeedsAnOpponentThatKnowsAMoveAndPaysForPressure) {
  learn(out(0), 0, 1);
  learn(out(0), 1, 286);
  learn(out(1), 0, 33);
  EXPECT_EQ(run_one("wsCmdDB", {}, true), 2);
  EXPECT_FALSE(has(out(0), 39));
  learn(out(1), 1, 1);
  out(1)->tokusei = 46;
  EXPECT_EQ(run_one("wsCmdDB", {}, true), 1);
  EXPECT_TRUE(has(out(0), 39));
  EXPECT_EQ(vexlornGetStatus(record(out(0)), 0, 128, 1), 9u);  // one opponent with pressure
  out(1)->tokusei = 0;
}

TEST_F(WsCalledMoves, StagesAndTypesTakenOver) {
  out(1)->abicnt[2] = 10;
  out(1)->abicnt[6] = 1;
  EXPECT_EQ(run_one("WS_JIKOANJI", {0, 0, 0, 0}), 1);
  EXPECT_EQ(out(0)->abicnt[2], 10);
  EXPECT_EQ(out(0)->abicnt[6], 1);
  // Types from the user's own moves: 3 and 5, the draw takes the second.
  set_moves({{1, 40, 3}, {2, 40, 5}});
  learn(out(0), 0, 1);
  learn(out(0), 1, 2);
  ScriptedRand::arm({1});
  EXPECT_EQ(run_one("wsCmd90", {}, true), 1);
  ScriptedRand::disarm();
  EXPECT_EQ(out(0)->zokusei[0], 5);
  EXPECT_EQ(out(0)->zokusei[1], 5);
}

TEST_F(WsCalledMoves, ItemsSwappedGivenBackAndDropped) {
  auto held = [](FightOutVexlorn* fo) { return vexlornGetStatus(record(fo), 0, 130, 0); };
  auto hold = [](FightOutVexlorn* fo, uint32_t item) { vexlornSetStatus(record(fo), 0, 130, 0, item); };
  // Only the attacker holds one: it goes straight across, no stock.
  hold(out(0), 2);
  EXPECT_EQ(run_one("wsCmdD2", {}, true), 1);
  EXPECT_EQ(held(out(0)), 0u);
  EXPECT_EQ(held(out(1)), 2u);
  EXPECT_EQ(vexlornGetStatus(out(0), 0, 251, 0), 0u);
  EXPECT_EQ(variant(), 1);
  // Both hold one: the attacker's new one waits as its stocked item.
  hold(out(0), 3);
  EXPECT_EQ(run_one("wsCmdD2", {}, true), 1);
  EXPECT_EQ(held(out(0)), 0u);
  EXPECT_EQ(held(out(1)), 3u);
  EXPECT_EQ(vexlornGetStatus(out(0), 0, 251, 0), 2u);
  EXPECT_EQ(variant(), 2);
  // Neither holds one, or one holds the item that may never be traded.
  hold(out(1), 0);
  EXPECT_EQ(run_one("wsCmdD2", {}, true), 2);
  hold(out(1), 175);
  EXPECT_EQ(run_one("wsCmdD2", {}, true), 2);
  // A defender with ability 60 keeps its item: the script says so.
  hold(out(1), 4);
  out(1)->tokusei = 60;
  EXPECT_EQ(run_one("wsCmdD2", {}, true, {WS_STICKY_HOLD_SCRIPT}), 3);
  EXPECT_EQ(held(out(1)), 4u);
  out(1)->tokusei = 0;

  // Dropping marks the item used up; giving it back needs empty hands.
  EXPECT_EQ(run_one("wsCmd6A", {18}), 1);
  EXPECT_EQ(held(out(1)), 0u);
  EXPECT_EQ(vexlornGetStatus(out(1), 0, 250, 0), 4u);
  fightFloorSetStatus(nullptr, 0, 54, 0, kxtest::addr32(out(1)));
  EXPECT_EQ(run_one("wsCmdEA", {}, true), 1);
  EXPECT_EQ(held(out(1)), 4u);
  EXPECT_EQ(vexlornGetStatus(out(1), 0, 250, 0), 0u);
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 86, 0), 4u);
  EXPECT_EQ(run_one("wsCmdEA", {}, true), 2);
}

class WsCalledMovesDoubles : public WsCalledMoves {
 protected:
  void SetUp() override {
    doubles_ = true;
    WsCalledMoves::SetUp();
  }
};

TEST_F(WsCalledMovesDoubles, AssistBorrowsThePartnersMoves) {
  learn(out(0, 1), 0, 33);
  learn(out(0, 1), 1, 118);  // never lent
  vexlornSetStatus(record(out(0, 1)), 0, 127, 2, 0);
  vexlornSetStatus(record(out(0, 1)), 0, 127, 3, 0);
  ScriptedRand::arm({0, 0});
  EXPECT_EQ(run_one("wsCmdDE", {}, true), 1);
  ScriptedRand::disarm();
  EXPECT_EQ(called(), 33);
  EXPECT_EQ(wsGetServerStatusFlag() & 0x400u, 0u);
  // Without a partner to borrow from, nothing is called.
  vexlornSetStatus(record(out(0, 1)), 0, 127, 0, 118);
  EXPECT_EQ(run_one("wsCmdDE", {}, true), 2);
}

}  // namespace
}  // namespace wstest
