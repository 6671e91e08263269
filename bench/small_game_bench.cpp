// The small game's frames through the game's own room system on the small game's disc, as
// the room tests run it (small_game_room.h), over the default settings; the frames'
// drawing is not part of either. Measured in wall time and in the CPU time of every thread
// of the process. Run pinned, e.g. `taskset -c 3 small_game_bench --benchmark_repetitions=3`.
// - A field frame: the room manager and its jobs, the common main script moving the hero,
//   the 48 room characters (the hero, the partner and the room's 46) updated by peopleMain
//   with their collision, and the menus' and messages' daemons (goal for the whole field
//   frame: 1 ms).
// - A battle turn of encounter 2 (a computer trainer's LEAFLET against the wild SPARKIT,
//   both chosen by the real AI): both choices, both moves through the small game's move
//   scripts and damage rules, and the turn end, over the frames the turn takes (goal:
//   167 us). Both creatures' HP and PP are put back after every turn so that the battle
//   goes on, and the turn counter, which stops at 255, is taken back before it gets there.
// - A double battle turn of encounter 3 (two computer trainers, a LEAFLET and a SPARKIT out
//   a side, all four chosen by the real AI): the four moves through the small game's own
//   move scripts (the hit and its critical hits and misses, the paralysing move with the
//   paralysed creature that cannot move, the two-turn move's charge and strike) and the
//   turn end, with the battle's presentation (windows, lines, models and sequences) as the
//   disc gives it (goal: 167 us). HP (a thousand, so that no creature faints), PP and the
//   turn counter are put back after every turn; the conditions stay, as in a long battle.
//   The event log is the settings' default (on) and its lines go to standard output: run it
//   with VASK_BATTLE_LOG=1 for every battle line written (the most a battle writes before
//   its cap), and with VASK_EVENT_LOG=0 for none, e.g.
//   `VASK_BATTLE_LOG=1 taskset -c 3 small_game_bench --benchmark_filter=Double >log`.
#include <time.h>

#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "battle/battle.h"
#include "battle/fight_main.h"
#include "battle/fight_floor.h"
#include "battle/fight_vexlorn.h"
#include "bench_run.h"
#include "field/field_natives.h"
#include "field/floor.h"
#include "kx/kx_thread.h"
#include "records/vexlorn.h"
#include "people/people.h"
#include "small_game/harness/small_game_room.h"

namespace {

struct FieldRoom : smallgametest::SmallGameRoom {
  void TestBody() override {}
  static void frame() { logic_frame(); }
  bool start() {
    SetUp();
    if (HasFailure()) return false;
    fn_801128A0();
    return frames_until([] { return pc_floor_step() == 4; }, "the field room running", logic_frame);
  }
};

double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_FieldFrame48(benchmark::State& state) {
  static FieldRoom room;
  static bool started = room.start();
  if (!started) {
    state.SkipWithError("the field room did not start");
    return;
  }
  u32 people = 0;
  for (s32 i = 0; i < 48; ++i)
    if (PeopleEntry* e = peopleGetEntry(i); e != nullptr && e->active != 0) ++people;
  if (people != 48) {
    state.SkipWithError("the room did not open its 48 characters");
    return;
  }
  const double cpu0 = process_cpu_seconds();
  for (auto _ : state) FieldRoom::frame();
  state.counters["process_cpu_us"] =
      benchmark::Counter((process_cpu_seconds() - cpu0) * 1e6, benchmark::Counter::kAvgIterations);
  state.counters["characters"] = people;
}
BENCHMARK(BM_FieldFrame48)->Unit(benchmark::kMicrosecond)->UseRealTime();

struct BattleRoom : FieldRoom {
  explicit BattleRoom(u32 id = smallgame::kAiEncounter, u32 sides = 1) : sides_(sides) { encounter_id = id; }
  static inline u32 encounter_id = smallgame::kAiEncounter;
  static u32 encounter(u32, u32, u32, u32, u32, u32, u32, u32) {
    fieldStartEncount(encounter_id, 1, 0);
    for (;;) _threadSwitch();
  }
  static FightOutVexlorn* out(u32 slot) {
    return reinterpret_cast<FightOutVexlorn*>(uintptr_t(fightFloorBiosGetFightFloorPtr()->outAry[slot]));
  }
  u32 sides_;
  bool start_battle() {
    if (!start()) return false;
    install_battle();
    // The creatures' panels count their bars' animations down, which the battle waits for.
    smallgametest::use_battle_menus(game_.pieces);
    if (KXthreadCreate(1, floorGetCurrentContext(), 0x4000, 1, 1, reinterpret_cast<void*>(encounter)) == nullptr)
      return false;
    const u32 creatures = 2 * sides_;
    return frames_until([creatures] { return creatures_out() == creatures; }, "every creature out", logic_frame);
  }
  static u32 creatures_out() {
    u32 n = 0;
    for (u32 slot = 0; slot < 8; ++slot) n += out(slot) != nullptr ? 1 : 0;
    return n;
  }
  // The PP left in every slot of the creatures out, in all.
  static u32 pp_left() {
    u32 n = 0;
    for (u32 slot = 0; slot < 8; ++slot)
      if (FightOutVexlorn* fo = out(slot); fo != nullptr)
        for (u32 m = 0; m < 4; ++m) n += vexlornGetStatus(fightOutVexlornGetVexlornPtr(fo), 0, 128, m) & 0xFF;
    return n;
  }
  static constexpr u32 kPp = 30;
  void heal() const {
    for (u32 slot = 0; slot < 8; ++slot) {
      if (out(slot) == nullptr) continue;
      Vexlorn* v = fightOutVexlornGetVexlornPtr(out(slot));
      if (sides_ == 2) v->status[VEXLORN_STAT_MAXHP] = 999;
      v->hp = v->status[VEXLORN_STAT_MAXHP];
      for (u32 m = 0; m < 4; ++m) vexlornSetStatus(v, 0, 128, m, kPp);
    }
    // The game's turn counter stops at 255; the benchmark's turns go on past it.
    FightFloor* f = fightFloorBiosGetFightFloorPtr();
    if (f->turnCount >= 200) f->turnCount = 2;
  }
};

// The frames of one turn, counted into `frames`; false (the state told why) when the turn
// does not end within 100,000 frames or the battle ends first.
bool play_one_turn(benchmark::State& state, uint64_t& frames) {
  const u16 turn = fightFloorBiosGetFightFloorPtr()->turnCount;
  for (uint32_t f = 0; fightFloorBiosGetFightFloorPtr()->turnCount == turn; ++f) {
    if (f == 100000 || std103_battleGetResult() != 0) {
      state.SkipWithError("a turn did not end within 100,000 frames, or the battle ended");
      return false;
    }
    BattleRoom::frame();
    ++frames;
  }
  return true;
}

void BM_BattleTurn(benchmark::State& state) {
  static BattleRoom battle;
  static bool started = battle.start_battle();
  if (!started) {
    state.SkipWithError("the battle did not open");
    return;
  }
  const double cpu0 = process_cpu_seconds();
  uint64_t frames = 0;
  for (auto _ : state) {
    if (!play_one_turn(state, frames)) return;
    state.PauseTiming();
    battle.heal();
    state.ResumeTiming();
  }
  state.counters["process_cpu_us"] =
      benchmark::Counter((process_cpu_seconds() - cpu0) * 1e6, benchmark::Counter::kAvgIterations);
  state.counters["frames_per_turn"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BattleTurn)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DoubleBattleTurn(benchmark::State& state) {
  static BattleRoom battle(smallgame::kDoubleEncounter, 2);
  static bool started = battle.start_battle();
  if (!started) {
    state.SkipWithError("the double battle did not open");
    return;
  }
  battle.heal();
  const double cpu0 = process_cpu_seconds();
  uint64_t frames = 0, moves = 0;
  u32 pp = BattleRoom::pp_left();
  for (auto _ : state) {
    if (!play_one_turn(state, frames)) return;
    state.PauseTiming();
    // The moves made: the PP they spent (the two-turn move's strike pays none).
    moves += pp - BattleRoom::pp_left();
    battle.heal();
    pp = BattleRoom::pp_left();
    state.ResumeTiming();
  }
  state.counters["process_cpu_us"] =
      benchmark::Counter((process_cpu_seconds() - cpu0) * 1e6, benchmark::Counter::kAvgIterations);
  state.counters["frames_per_turn"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
  state.counters["pp_per_turn"] = benchmark::Counter(double(moves), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DoubleBattleTurn)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A ring of `slots` places `stride` words apart, each holding the index of the next in one
// fixed shuffled order: a walk through it reads every place once a lap, each read waiting
// on the one before.
std::vector<uint32_t> shuffled_ring(uint32_t slots, uint32_t stride) {
  std::vector<uint32_t> order(slots);
  for (uint32_t i = 0; i < slots; ++i) order[i] = i;
  uint32_t x = 2463534242u;
  for (uint32_t i = slots - 1; i > 0; --i) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    std::swap(order[i], order[x % (i + 1)]);
  }
  std::vector<uint32_t> next(size_t(slots) * stride);
  for (uint32_t i = 0; i < slots; ++i) next[size_t(order[i]) * stride] = order[(i + 1) % slots] * stride;
  return next;
}

// The calibration printed beside the turns, which have no reference of their own: a fixed
// walk of 65,536 dependent steps through a 1 MiB ring in a shuffled order (the battle's
// state spread over console memory is read the same way, a record at a time) with a little
// arithmetic at each step. A slower host shows here first.
void BM_Calibration(benchmark::State& state) {
  static const std::vector<uint32_t> ring = shuffled_ring((1u << 20) / sizeof(uint32_t), 1);
  uint32_t at = 0, sum = 0;
  for (auto _ : state) {
    for (uint32_t i = 0; i < 65536; ++i) {
      at = ring[at];
      sum = sum * 31u + at;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_Calibration)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The calibration of the rows that start from memory (the cold shader, our share of a UI
// frame begun after the driver's rasteriser, a frame after every cache was emptied): 65,536
// dependent reads, a cache line each, through a 256 MiB ring in a shuffled order, far past
// the last-level cache and its page translations, so that each read waits on memory as a
// cold frame's misses do. The walk above stays within the caches and cannot show a host
// whose memory alone became slower.
void BM_CalibrationMemory(benchmark::State& state) {
  static const std::vector<uint32_t> ring = shuffled_ring((256u << 20) / 64, 64 / sizeof(uint32_t));
  uint32_t at = 0;
  for (auto _ : state) {
    for (uint32_t i = 0; i < 65536; ++i) at = ring[at];
    benchmark::DoNotOptimize(at);
  }
  state.counters["ns_per_read"] =
      benchmark::Counter(65536e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CalibrationMemory)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

VASK_BENCH_MAIN()
