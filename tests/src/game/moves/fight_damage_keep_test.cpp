// The simulated damages the AI keeps while it weighs a creature's move: with the battle
// log off nearly everything is kept (hits and simulations alike), and every choice must be
// the one the AI makes when it asks everything anew.
#include <stdlib.h>
#include <string.h>

#include "weighing_battles.h"

#include "moves/fight_damage.h"
#include "vask/bridge/debug.h"

namespace aitest {
namespace {

// The battle log is decided once per process: off before anything asks (by default the event
// log would turn it on, and its capped lines would differ between two runs of a battle).
const bool kLogOff = (setenv("VASK_EVENT_LOG", "0", 1), true);

TEST_F(WeighingBattle, EveryRowChoosesAsIfAskedAnew) { weigh_every_row(); }

// Both trainers choose within one turn's selection, the plain simulations held from the
// first trainer's choice to the second's.
TEST_F(WeighingBattle, EveryRowChoosesAsIfAskedAnewWithTheTurnsDamagesHeld) { weigh_every_row(true); }

TEST_F(WeighingBattle, HitsOnATieInSpeedChooseAsIfAskedAnew) { weigh_a_tie(); }

// What a held simulation outlives and what drops it: a creature's queued move leaves it,
// a full forget, a suspension (a creature tried in another's place) and the end of the
// selection drop it; a simulation with a pre-step is never held past the choice.
TEST_F(WeighingBattle, AHeldDamageLastsUntilTheBattleMayHaveChanged) {
  publish({{10, 60}});
  give_moves(out(0), {10});
  const u32 t = kxtest::addr32(trainer(0)), a = kxtest::addr32(out(0)), d = kxtest::addr32(out(1));
  auto damage = [&](FightSeqDamageCallback pre = nullptr) {
    return fightSeqGetNromalWazaDamage(t, 10, a, d, 0, 0, pre, nullptr);
  };
  u16& defence = record(out(1))->status[VEXLORN_STAT_DEF];
  // Between two defences, each giving its own damage.
  const u16 base = defence;
  auto harder = [&] { defence = defence == base ? u16(base * 3) : base; };
  const u32 first = damage();
  ASSERT_GT(first, 1u);

  ASSERT_EQ(fightTrainerAiChoicesBegin(), 1);
  const u32 held = damage();
  harder();
  fightSeqDamageKeepForgetChoice();
  EXPECT_EQ(damage(), held) << "a queued move leaves the held simulation";
  fightSeqDamageKeepForget();
  const u32 after = damage();
  EXPECT_NE(after, held) << "a full forget asks anew";
  harder();
  const u32 depth = fightSeqDamageKeepSuspend();
  const u32 tried = damage();
  EXPECT_NE(tried, after) << "while suspended nothing is held";
  fightSeqDamageKeepResume(depth);
  harder();
  EXPECT_NE(damage(), tried) << "the suspension dropped what was held before it";
  // A pre-step's view is its trainer's: asked anew outside a weighing.
  static u32 pres;
  pres = 0;
  auto pre = [](u32, u32, u32, u32) { ++pres; };
  damage(pre);
  damage(pre);
  EXPECT_EQ(pres, 2u);
  fightTrainerAiChoicesEnd(1);
  const u32 last = damage();
  harder();
  EXPECT_NE(damage(), last) << "outside the selection nothing is held";

  // With weighing off nothing is held at all.
  fightTrainerAiSetWeighingPC(0);
  EXPECT_EQ(fightTrainerAiChoicesBegin(), 0);
  const u32 off = damage();
  harder();
  EXPECT_NE(damage(), off);
  fightTrainerAiChoicesEnd(0);
}

// With the battle log off, the sort over speeds read before asks for no line but the first
// and still draws at every tie as the plain sort does: four creatures, all alike, two
// pairs alike, one pair alike, none alike, with the empty places between them.
TEST_F(WeighingBattle, WithTheLogOffTheSortOverSpeedsReadBeforeDrawsAsThePlainSort) {
  ASSERT_EQ(pc_battle_log_on(), 0);
  const u16 cases[][4] = {{80, 80, 80, 80}, {50, 90, 50, 90}, {70, 30, 70, 10}, {40, 60, 20, 100}};
  FightOutVexlorn* const creatures[4] = {out(0), out(1), out(0, 1), out(1, 1)};
  uint32_t drawn = 0;
  for (const auto& speeds : cases) {
    SCOPED_TRACE(speeds[0] * 1000 + speeds[2]);
    for (u32 i = 0; i < 4; ++i) record(creatures[i])->status[VEXLORN_STAT_SPEED] = speeds[i];
    // Empty places between the creatures: the sort moves them last.
    FightOutVexlorn* all[8] = {};
    for (u32 i = 0; i < 4; ++i) all[2 * i + (i & 1)] = creatures[i];
    for (u32 seed = 1; seed <= 8; ++seed) {
      *lbl_80478C94 = seed * 2654435761u;
      FightOutVexlorn* plain[8];
      memcpy(plain, all, sizeof plain);
      fightFloorSortFightOutVexlornPtrArySub(nullptr, plain, 8, 0);
      const u32 plainRng = *lbl_80478C94;
      *lbl_80478C94 = seed * 2654435761u;
      u32 read[8];
      fightFloorGetFightOutVexlornSortSpeeds(nullptr, all, 8, read);
      FightOutVexlorn* given[8];
      memcpy(given, all, sizeof given);
      fightFloorSortFightOutVexlornPtrAryBySpeeds(nullptr, given, 8, read);
      EXPECT_EQ(*lbl_80478C94, plainRng);
      for (u32 i = 0; i < 8; ++i) EXPECT_EQ(given[i], plain[i]) << i;
      drawn += plainRng != seed * 2654435761u;
    }
  }
  EXPECT_GT(drawn, 0u) << "the ties drew";
}

}  // namespace
}  // namespace aitest
