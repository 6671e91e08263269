// The call command with its rolls, the step between the action passes, and the callbacks
// for a creature leaving the field, on FakeBattle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/fight_action.h"
#include "battle/fight_floor.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "moves/fight_field_callbacks.h"
#include "moves/move_scripts.h"
#include "msg/kx_msg_text.h"
#include "moves_fixture.h"
#include "msg/msgctrl.h"
#include "records/vexlorn_data.h"

namespace wstest {
namespace {

// The match is on the whole string, so "message 3047" would not be found in "message 30470".
bool saw(const std::string& event) {
  for (const std::string& e : recorder().events) {
    if (e == event) return true;
  }
  return false;
}

// A battle whose creatures may know move 2 or move 99, with a nature table of its own. The table
// starts zeroed, so the call rate is 0 until call_rate() fills it in.
class CallCommand : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    set_moves({MoveDef{2}, MoveDef{99}});
    // The game keeps the table as a 32-bit address, so it has to come from low memory; a host heap
    // pointer might not fit.
    natures_ = static_cast<uint8_t*>(pc_lowmem_alloc(25 * VEXLORN_SEIKAKU_SIZE));
    memset(natures_, 0, 25 * VEXLORN_SEIKAKU_SIZE);
    vexlorn_seikaku_data = kxtest::addr32(natures_);
    vexlorn_seikaku_data_number = battletest::count_word(25);
    // The call test overwrites these two fields of the record, so their values are kept here and
    // written back in TearDown().
    dark_ = record(out(0))->darkvexlornDataId;
    dp_ = record(out(0))->dp;
  }
  void TearDown() override {
    // This has to come before FakeBattle::TearDown(), since the record is reached through the
    // battle that the base fixture set up.
    record(out(0))->darkvexlornDataId = dark_;
    record(out(0))->dp = dp_;
    FakeBattle::TearDown();
  }
  // Every nature calls back at `rate` percent at every dark level.
  void call_rate(uint8_t rate) {
    // Seven consecutive bytes, 31 to 37 of a record, hold the rates, one for each dark level.
    // Filling them all in all 25 records makes the rate independent of the creature's nature and
    // level.
    for (uint32_t n = 0; n < 25; ++n) memset(natures_ + n * VEXLORN_SEIKAKU_SIZE + 31, rate, 7);
  }
  // The step between the passes on a KX thread, as the battle runs it: the action it
  // queues lives on that thread's stack, in memory the game can see.
  static void between_the_passes() {
    EXPECT_TRUE(on_battle_thread(fightActionFlowAllFightOutVexlornDoFightActionPost))
        << "the step between the passes did not finish on its thread within 100 frames";
  }
  uint8_t* natures_ = nullptr;
  uint16_t dark_ = 0;
  decltype(Vexlorn{}.dp) dp_{};
};

// Conditions 8 and 62 stand for sleep and hyper mode. The rows give the scripted draws, the
// closing message, and whether the two conditions are gone afterwards.
TEST_F(CallCommand, TheCallWakesAndCalmsByItsRolls) {
  struct Case {
    const char* name;
    bool dark, hyper, asleep;
    uint8_t rate;
    std::vector<uint32_t> draws;
    uint32_t message;
    bool awake, calm;
  };
  // A roll succeeds when it is below its limit. At rate 50 a draw of 50 does not calm; the second
  // draw is then held against 25, so 24 wakes the creature and 25 leaves it asleep. Rate 0 fails
  // even on a draw of 0, and rate 100 passes on 99. In that last row the one roll that calms also
  // wakes.
  const Case cases[] = {
      {"a normal creature awake: no effect", false, false, false, 0, {}, 30473, true, false},
      {"a normal creature asleep wakes", false, false, true, 0, {}, 30470, true, false},
      {"a dark creature without hyper mode: no effect", true, false, false, 50, {}, 30493, true, false},
      {"rate 0 never calms", true, true, false, 0, {0}, 30472, true, false},
      {"rate 100 calms with one roll", true, true, true, 100, {99}, 30471, true, true},
      {"no calm, asleep: a second roll under half the rate wakes", true, true, true, 50, {50, 24}, 30472, true, false},
      {"no calm, asleep: a second roll at half the rate does not", true, true, true, 50, {50, 25}, 30472, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creature a;
    if (c.asleep) a.conditions.push_back(8);
    if (c.hyper) a.conditions.push_back(62);
    set_creature(out(0), a);
    set_creature(out(1), Creature{});
    engage(2);
    record(out(0))->darkvexlornDataId = c.dark ? 1 : 0;
    record(out(0))->dp = 0;
    call_rate(c.rate);
    // Cleared after the setup and for every case, because the check on waits below compares the
    // whole list: a second case would otherwise see 64 twice.
    recorder().clear();
    ScriptedRand::arm(c.draws);
    fightActionCallMain();
    ScriptedRand::disarm();
    EXPECT_TRUE(saw("message 30468"));
    EXPECT_TRUE(saw("message 30469"));
    EXPECT_TRUE(saw("message " + std::to_string(c.message)));
    EXPECT_EQ(recorder().waits, std::vector<uint32_t>{64});
    EXPECT_EQ(!fightOutVexlornIsVexlornJoutaiDataId(out(0), 8), c.awake);
    // Without c.hyper in the expression, a creature that never had condition 62 would count as
    // calmed.
    EXPECT_EQ(c.hyper && !fightOutVexlornIsVexlornJoutaiDataId(out(0), 62), c.calm);
  }
  // With no creature acting (selector 54 names none) the call shows and waits for nothing.
  fightFloorSetStatus(nullptr, 0, 54, 0, 0);
  // Cleared again so that the two empty checks cover this last call alone.
  recorder().clear();
  fightActionCallMain();
  EXPECT_TRUE(recorder().events.empty());
  EXPECT_TRUE(recorder().waits.empty());
}

// Condition 19 is the rage and 99 the move that keeps it up. With move 2 chosen the condition must
// be gone after the step; with 99 it must still be there.
TEST_F(CallCommand, BetweenThePassesRageEndsUnlessTheRageMoveWasChosen) {
  for (uint16_t move : {uint16_t(2), uint16_t(99)}) {
    SCOPED_TRACE(move);
    Creature a;
    a.conditions = {19};
    set_creature(out(0), a);
    set_creature(out(1), Creature{});
    engage(move);
    // Both work bytes start at nonzero values, so reading 0 afterwards proves that the step
    // cleared them.
    wsSetWorkByte(WS_PENDING_EFFECT, 5);
    wsSetWorkByte(WS_ANIM_COUNT_B, 2);
    // The speed order walks the floor's list of creatures on the field.
    fightFloorCreateFightOutVexlornPtrAry(nullptr);
    // A direct call is enough here: neither move is the focus move 264, so no action is queued
    // that would have to live on a game thread's stack.
    fightActionFlowAllFightOutVexlornDoFightActionPost();
    EXPECT_EQ(fightOutVexlornIsVexlornJoutaiDataId(out(0), 19) != 0, move == 99);
    EXPECT_EQ(wsGetWorkByte(WS_PENDING_EFFECT), 0);
    EXPECT_EQ(wsGetWorkByte(WS_ANIM_COUNT_B), 0);
  }
}

// Between the passes a creature that chose the focus move 264 gets an action of kind 12
// that runs the focus script, unless it sleeps, idles this turn or has no action.
TEST_F(CallCommand, BetweenThePassesTheFocusMoveQueuesItsChargingAction) {
  // The address the queued action must carry as its buffData. A lone return is placed there, so
  // the script ends at once if it is run.
  constexpr uint32_t kFocusScript = 0x803791FEu;
  Asm(kFocusScript).op("WS_SEQRET").place();
  struct Case {
    const char* name;
    uint16_t move;
    bool asleep;
    uint8_t idle;
    bool acts;
    bool queued;
  } cases[] = {
      {"the focus move is queued", 264, false, 0, true, true}, {"not while asleep", 264, true, 0, true, false},
      {"not on an idle turn", 264, false, 1, true, false},     {"not without an action", 264, false, 0, false, false},
      {"not for another move", 2, false, 0, true, false},
  };
  const FightActionData* list = reinterpret_cast<const FightActionData*>(uintptr_t(lbl_80375D30));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creature a;
    if (c.asleep) a.conditions.push_back(8);
    set_creature(out(0), a);
    set_creature(out(1), Creature{});
    engage(2);
    // These writes follow engage(2) because they replace the choice it made: selector 219 takes
    // the chosen move and 249 the idle mark.
    vexlornSetStatus(out(0), 0, 219, 0, c.move);
    vexlornSetStatus(out(0), 0, 249, 0, c.idle);
    // Selector 254 yields the address of a creature's own action. Both are reset so that an action
    // created for an earlier case cannot make the "without an action" row look as if it had one.
    for (FightOutVexlorn* fo : {out(0), out(1)}) {
      fightActionInit(reinterpret_cast<FightAction*>(uintptr_t(vexlornGetStatus(fo, 0, 254, 0))));
    }
    if (c.acts) {
      FightAction* own = reinterpret_cast<FightAction*>(uintptr_t(vexlornGetStatus(out(0), 0, 254, 0)));
      ASSERT_EQ(fightActionCreate(own, nullptr, out(0), 7, 0, list), 1u);
    }
    fightActionFifoInit();
    fightFloorCreateFightOutVexlornPtrAry(nullptr);
    // The counter doubles as the index of the next free queue entry, so its old value tells where
    // a newly queued action will be found.
    const uint32_t before = lbl_8047B5E8;
    between_the_passes();
    // An unchanged counter means nothing was queued; this is how the rows that expect no action
    // are checked.
    EXPECT_EQ(lbl_8047B5E8 != before, c.queued);
    if (c.queued) {
      const FightAction& q = lbl_8046D790[before];
      EXPECT_EQ(q.kind, 12);
      EXPECT_EQ(q.buffData, kFocusScript);
      EXPECT_EQ(q.actorTarget, kxtest::addr32(out(0)));
    }
  }
  // The queue is global, so it is emptied before other tests run.
  fightActionFifoInit();
}

// Conditions 10 and 29 on the opponent store the id of the creature they name. Each row names
// either the creature that leaves or the one that stays, then runs one of the two ways of leaving.
TEST_F(CallCommand, CreaturesForgetOnlyTheOneLeaving) {
  const uint32_t type = fightFloorGetStatus(nullptr, 0, 20, 0);
  const uint16_t leaving = uint16_t(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(out(0), type));
  const uint16_t staying = uint16_t(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(out(1), type));
  // A count29 of -1 marks a row in which condition 29 is gone, so its counter is not looked at.
  struct Case {
    const char* name;
    uint16_t named;
    int mode;  // -1 the faint or capture loop, else the switch with its mode
    bool keeps10, keeps29;
    int32_t count29;
  };
  const Case cases[] = {
      {"a faint clears what names it", leaving, -1, false, true, 3},
      {"a faint leaves what names another", staying, -1, true, true, 3},
      {"a switch clears 29 too", leaving, 0, false, false, -1},
      {"passing on restarts the opponent's 29", leaving, 127, false, true, 0},
      {"a switch leaves what names another", staying, 0, true, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_creature(out(0), Creature{});
    set_creature(out(1), Creature{});
    joutaiWriteJoutaiDataId(out(1), 10, c.named);
    joutaiWriteJoutaiDataId(out(1), 29, c.named);
    // The counter stands at 3 of 5. Since 3 differs from both 5 and 0, the check can tell a
    // counter left alone from one that was restarted, as mode 127 does.
    joutaiSetKaisuuJoutaiDataId(out(1), 29, 5);
    joutaiSetNowKaisuuJoutaiDataId(out(1), 29, 3);
    if (c.mode < 0) {
      fn_80232FE4(out(0));
    } else {
      // The work record carries the leaving creature and the mode to the callback, which the loop
      // runs for the creatures on the field.
      FightLockOnWork w{kxtest::addr32(out(0)), uint16_t(c.mode)};
      fightFloorLoopValidFightOutVexlorn(nullptr, _fightCheckLockOnSub, &w, 0);
    }
    EXPECT_EQ(fightOutVexlornIsVexlornJoutaiDataId(out(1), 10) != 0, c.keeps10);
    EXPECT_EQ(fightOutVexlornIsVexlornJoutaiDataId(out(1), 29) != 0, c.keeps29);
    if (c.keeps29) EXPECT_EQ(fightOutVexlornGetNowKaisuuJoutaiDataId(out(1), 29), c.count29);
  }
}

// The per-creature callbacks that opcodes run over the field, two on two.
class FieldLoops : public FakeBattle {
 protected:
  // Set in the constructor because gtest runs it before SetUp(), so the flag already holds when
  // the base fixture builds the battle.
  FieldLoops() { doubles_ = true; }
  void SetUp() override {
    FakeBattle::SetUp();
    set_moves({MoveDef{2}, MoveDef{3}, MoveDef{4}, MoveDef{5}});
    for (FightOutVexlorn* fo : {out(0), out(0, 1), out(1), out(1, 1)}) set_creature(fo, Creature{});
    engage(2);
  }
  // The list is padded with 0 to four moves, so all four slots are written and no move from an
  // earlier case survives.
  static void knows(FightOutVexlorn* fo, std::vector<uint16_t> moves) {
    moves.resize(4, 0);
    for (uint32_t slot = 0; slot < 4; ++slot) vexlornSetStatus(record(fo), 0, 127, slot, moves[slot]);
  }
};

// The script placed at the announcement's address adds 1 to the byte at kRuns, which turns the
// number of announcements into something the test can read.
TEST_F(FieldLoops, TheAbilityIsAnnouncedToEveryAbleOpponent) {
  constexpr uint32_t kRuns = 0x80379F00u;
  Asm(FIGHT_ANNOUNCE_ABILITY_SCRIPT).op("wsCmd2F").u32(kRuns).u8(1).op("WS_SEQRET").place();
  out(0)->tokusei = 22;
  // Ability 22 is named by message 31022.
  const uint32_t savedCount = vexlorn_tokusei_data_number;
  // The ability table is shared, so the 12 bytes of record 22 and the table's count are saved and
  // put back at the end. The count becomes 23 because ids start at 0 and 22 must lie inside it.
  uint8_t saved[12];
  memcpy(saved, vexlorn_tokusei_data[22], sizeof saved);
  vexlorn_tokusei_data_number = 23;
  const uint32_t name = 31022;
  memcpy(&vexlorn_tokusei_data[22][4], &name, 4);
  ASSERT_EQ(vexlornTokuseiDataBiosGetName(vexlornTokuseiDataBiosGetPtr(22)), name);
  for (bool fainted : {false, true}) {
    SCOPED_TRACE(fainted);
    *reinterpret_cast<uint8_t*>(uintptr_t(kRuns)) = 0;
    // HP 0 takes the second opponent out: the script then runs once instead of twice, and floor
    // selector 66 is left on the first opponent, the last one announced.
    record(out(1, 1))->hp = fainted ? 0 : 200;
    fightFloorLoopValidFightOutVexlorn(nullptr, _wsAnnounceEnemyTokuseiSub, out(0), 0);
    EXPECT_EQ(*reinterpret_cast<uint8_t*>(uintptr_t(kRuns)), fainted ? 1 : 2) << "never the partner";
    EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 66, 0), kxtest::addr32(fainted ? out(1) : out(1, 1)));
    EXPECT_EQ(msgctrlGetValue(13), kxtest::addr32(KXmsgGetKXchar(name))) << "the text of the ability's name";
  }
  memcpy(vexlorn_tokusei_data[22], saved, sizeof saved);
  vexlorn_tokusei_data_number = savedCount;
}

// The creature asking knows 3 and 4, and one of these on an able opponent is enough. The unused
// slots hold 0 on both sides, yet the partner-only row expects nothing found, so two empty slots
// must not count as a shared move.
TEST_F(FieldLoops, ASharedMoveIsFoundOnlyOnAnAbleOpponent) {
  struct Case {
    const char* name;
    std::vector<uint16_t> partner, first, second;
    bool secondFainted;
    bool found;
  } cases[] = {
      {"the second opponent knows move 4", {}, {5}, {2, 4}, false, true},
      {"the first opponent knows move 3", {}, {5, 3}, {}, false, true},
      {"only the partner knows it", {3, 4}, {5}, {5}, false, false},
      {"a fainted opponent does not count", {}, {5}, {4}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    knows(out(0), {3, 4});
    knows(out(0, 1), c.partner);
    knows(out(1), c.first);
    knows(out(1, 1), c.second);
    record(out(1, 1))->hp = c.secondFainted ? 0 : 200;
    // A new record for every case, with found at 0, so a hit from the row before cannot carry
    // over.
    FightHasWazaWork w{kxtest::addr32(out(0)), 0};
    fightFloorLoopValidFightOutVexlorn(nullptr, fightCheckTargetHasWaza, &w, 0);
    EXPECT_EQ(w.found, c.found ? 1 : 0);
  }
}

}  // namespace
}  // namespace wstest
