// One turn of a headless double battle (two creatures out a side): the selection, the
// creatures' actions in speed order and the turn end, over the engine frames they take,
// measured in CPU time per turn. The battle runs on the battle tests' synthetic tables and
// fakes, with a move runner that takes nothing off, so it never ends by itself.
#include <benchmark/benchmark.h>

#include "field/floor.h"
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
    // The battle room's own record (group 0: no camera offset motion), so that the camera
    // choice at each turn finds it instead of reporting a missing room with its call stack.
    static uint8_t room[0x4C] = {};
    room[0x0F] = 7;
    fn_800FF81C(room, 1);
    KXThread* t = KXthreadCreate(10, floorGetCurrentContext(), 0x8000, 1, 1, reinterpret_cast<void*>(battle_thread));
    KXthreadSetArgs(t, 1, 1u);
  }
  // Runs engine frames until the next turn end; the frame count of the turn, 0 when no
  // turn ended within kMaxFrames (a battle that stopped progressing).
  static constexpr uint32_t kMaxFrames = 100000;
  uint32_t one_turn() {
    const uint32_t before = battletest::fakes().turnsCounted;
    uint32_t frames = 0;
    while (battletest::fakes().turnsCounted == before) {
      if (frames == kMaxFrames) return 0;
      KXthreadExecuteAll();
      ++frames;
    }
    return frames;
  }
};

void BM_BattleTurn(benchmark::State& state) {
  static TurnBattle battle;
  static bool started = false;
  static bool opened = false;
  if (!started) {
    started = true;
    battle.start();
    // The opening, the entrances, the start post and a first turn.
    opened = battle.one_turn() != 0;
  }
  if (!opened) {
    state.SkipWithError("the battle never reached its first turn end");
    return;
  }
  uint64_t frames = 0;
  const size_t hits = battletest::fakes().hits;
  for (auto _ : state) {
    const uint32_t turn = battle.one_turn();
    if (turn == 0) {
      state.SkipWithError("a turn did not end within 100,000 frames");
      break;
    }
    frames += turn;
  }
  state.counters["frames_per_turn"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
  // Four creatures out: four moves a turn.
  const size_t moves = battletest::fakes().hits - hits;
  state.counters["moves_per_turn"] = benchmark::Counter(double(moves), benchmark::Counter::kAvgIterations);
  if (moves != 4 * size_t(state.iterations())) state.SkipWithError("the turns did not make four moves each");
}
BENCHMARK(BM_BattleTurn)->Iterations(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
