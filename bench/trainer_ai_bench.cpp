// One computer trainer's whole turn in a double battle: two AI creatures with four damaging
// moves each against two opponents with four moves each, with every AI data flag on except
// the three that replace the scoring with a random pick. The turn is measured in CPU time;
// the simulated damage is counted and timed alone so that its share of the turn shows.
#include <benchmark/benchmark.h>

#include "bench_run.h"
#include "src/game/ai/ai_fixture.h"

extern "C" {
u32 __real_fightSeqGetNromalWazaDamage(u32 trainer, u32 move, u32 attacker, u32 defender, u8 rollCritical, u8 vary,
                                       FightSeqDamageCallback before, FightSeqDamageCallback after);
u32 __wrap_fightSeqGetNromalWazaDamage(u32 trainer, u32 move, u32 attacker, u32 defender, u8 rollCritical, u8 vary,
                                       FightSeqDamageCallback before, FightSeqDamageCallback after);
}

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

[[maybe_unused]] const bool kGoals = vask_bench::goals({
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    vask_bench::at_most_walks("BM_TrainerAiDoubleTurn", 0.17),
    vask_bench::at_most_steps("BM_SimulatedDamage", 82),
});

uint64_t g_simulated = 0;

struct AiTurn : aitest::AiBattle {
  void TestBody() override {}
  void start() {
    SetUp();
    make_double();
    publish({{10, 40}, {11, 60}, {12, 80, 3}, {13, 100, 10}, {20, 50}, {21, 70, 4}, {22, 90}, {23, 30, 11}});
    records(weighing_records());
    for (uint16_t selector = 31; selector <= 56; ++selector) ai(selector, 1);
    ai(31, 0);  // random send-in
    ai(48, 0);  // random target
    ai(49, 0);  // random move
    ai(37, 100);
    ai(38, 100);
    ai(39, 0);
    ai(44, 30);
    ai(46, 50);
    ai(53, 80);
    ai(55, 20);
    ai(56, 0);
    for (FightOutVexlorn* fo : {ai_creature(), partner()}) give_moves(fo, {10, 11, 12, 13});
    for (FightOutVexlorn* fo : {opponent(), second_opponent()}) give_moves(fo, {20, 21, 22, 23});
  }
  void turn() {
    fightOutVexlornInitFightActionBuff(ai_creature());
    fightOutVexlornInitFightActionBuff(partner());
    fightTrainerAiSelectFightAction(ai_trainer(), fight_type());
  }
  s32 damage_once() { return fightTrainerAiWazaDamage000(ai_trainer(), ai_creature(), 12, opponent()); }
};

AiTurn& battle() {
  static AiTurn b;
  static bool started = false;
  if (!started) {
    started = true;
    b.start();
  }
  return b;
}

void BM_TrainerAiDoubleTurn(benchmark::State& state) {
  AiTurn& b = battle();
  g_simulated = 0;
  for (auto _ : state) b.turn();
  state.counters["simulated_damage_per_turn"] =
      benchmark::Counter(double(g_simulated), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TrainerAiDoubleTurn)->Unit(benchmark::kMicrosecond);

void BM_SimulatedDamage(benchmark::State& state) {
  AiTurn& b = battle();
  for (auto _ : state) benchmark::DoNotOptimize(b.damage_once());
}
BENCHMARK(BM_SimulatedDamage)->Unit(benchmark::kMicrosecond);

}  // namespace

extern "C" u32 __wrap_fightSeqGetNromalWazaDamage(u32 trainer, u32 move, u32 attacker, u32 defender, u8 rollCritical,
                                                  u8 vary, FightSeqDamageCallback before,
                                                  FightSeqDamageCallback after) {
  ++g_simulated;
  return __real_fightSeqGetNromalWazaDamage(trainer, move, attacker, defender, rollCritical, vary, before, after);
}

VASK_BENCH_MAIN()
