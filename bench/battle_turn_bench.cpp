// One turn of a headless double battle (two creatures out a side): the selection, the
// creatures' actions in speed order and the turn end, over the engine frames they take,
// measured in CPU time per turn. The battle runs on the battle tests' synthetic tables and
// fakes, with a move runner that takes nothing off, so it never ends by itself.
#include <benchmark/benchmark.h>

#include "src/game/battle/battle_fixture.h"

namespace {

struct TurnBattle : battletest::BattleFixture {
  void TestBody() override {}
  void start() {
    SetUp();
    battletest::BattleSpec spec;
    spec.entries = 2;
    spec.out = 2;
    using battletest::Trainer;
    using battletest::TrainerCreature;
    publish_battle(spec, {Trainer{}, Trainer{0, 1, 0, 1, 0, 11}, Trainer{1, 2, 1, 1, 0, 12}},
                   {TrainerCreature{0}, TrainerCreature{1}, TrainerCreature{1}, TrainerCreature{0}, TrainerCreature{2},
                    TrainerCreature{2}},
                   {1, 2});
    give_hero(4);
    give_hero(5);
    battletest::fakes().damage = {0};
    KXThread* t = KXthreadCreate(10, floorGetCurrentContext(), 0x8000, 1, 1, reinterpret_cast<void*>(battle_thread));
    KXthreadSetArgs(t, 1, 1u);
  }
  // Runs engine frames until the next turn end; the frame count of the turn.
  uint32_t one_turn() {
    const uint32_t before = battletest::fakes().turnsCounted;
    uint32_t frames = 0;
    while (battletest::fakes().turnsCounted == before && frames < 100000) {
      KXthreadExecuteAll();
      ++frames;
    }
    return frames;
  }
};

void BM_BattleTurn(benchmark::State& state) {
  static TurnBattle battle;
  static bool started = false;
  if (!started) {
    started = true;
    battle.start();
    battle.one_turn();  // the opening, the entrances, the start post and a first turn
  }
  uint64_t frames = 0;
  const size_t hits = battletest::fakes().hits;
  for (auto _ : state) frames += battle.one_turn();
  state.counters["frames_per_turn"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
  // Four creatures out: four moves a turn.
  state.counters["moves_per_turn"] =
      benchmark::Counter(double(battletest::fakes().hits - hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BattleTurn)->Iterations(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
