// A frame of the small game's field room with its characters, on the small game's disc
// and through the game's own room system, as the room tests run it (small_game_room.h):
// the room manager and its jobs, the common main script moving the hero, the 48 room
// characters (the hero, the partner and the room's 46) updated by peopleMain with their
// collision, and the menus' and messages' daemons, over the default settings; the frame's
// drawing is not part of it. Measured in wall time and in the CPU time of every thread of
// the process, per frame (goal for the whole field frame: 1 ms). Run pinned, e.g.
// `taskset -c 3 small_game_bench --benchmark_repetitions=3`.
#include <time.h>

#include <benchmark/benchmark.h>

#include "field/floor.h"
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

}  // namespace

BENCHMARK_MAIN();
