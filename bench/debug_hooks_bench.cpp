// The automation tools' costs on the game's hot paths, through the product's own hooks:
// a random draw through the counter and the replayer on the generator's hook (goal: under
// 30 ns), a replayed draw alone, the input recorder's hook on an unchanged read (goal: under
// 50 ns), the frame-length replay's answer at a frame end, and one frame dump's conversion
// and stored PNG file (640 x 480; goal: well inside a 16.7 ms frame), and a 2D draw through
// the 2D inventory's hook once its pieces are known (goal: under 100 ns).
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_run.h"
#include "doredo/png.hpp"
#include "pc_frame_dump.h"
#include "pc_frame_times.h"
#include "pc_pad_record.h"
#include "pc_rolls.h"
#include "pc_smooth.h"
#include "pelorin/pad.h"
#include "vask/bridge/debug.h"
#include "vask/bridge/hooks.h"

namespace {

// The goals are multiples of the calibration of the same run, on the processor clock: of
// its step (11.8 ns in the sitting the goals were set from) for the rows of nanoseconds and
// microseconds, of its walk (770 us there) for the longer ones. A counted and replayed draw
// within 30 ns there (2.5 steps), the recorder on an unchanged read within 50 ns (4.2), a
// 2D draw through the inventory within 100 ns (8.5), a frame dump well inside a 16.7 ms
// frame (21 walks).
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    vask_bench::at_most_steps("BM_CountedReplayedDraw", 2.5),
    vask_bench::at_most_steps("BM_RecordUnchangedRead", 4.2),
    vask_bench::at_most_steps("BM_InventoryDraw", 8.5),
    vask_bench::at_most_walks("BM_FrameDumpWritten", 21),
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    vask_bench::at_most_steps("BM_FrameLengthAnswer", 0.65),
    vask_bench::at_most_steps("BM_ReplayedDraw", 1.4),
});

char g_bench_folder[512];

void remove_bench_folder() {
  std::error_code error;
  std::filesystem::remove_all(g_bench_folder, error);
}

std::string bench_folder() {
  if (g_bench_folder[0] == '\0') {
    std::string pattern = (std::filesystem::temp_directory_path() / "vask_debug_bench-XXXXXX").string();
    if (pattern.size() >= sizeof g_bench_folder || mkdtemp(pattern.data()) == nullptr) abort();
    snprintf(g_bench_folder, sizeof g_bench_folder, "%s", pattern.c_str());
    atexit(remove_bench_folder);
  }
  return g_bench_folder;
}

void battle_context(PcRollContext* out) {
  out->battle_thread = 0x100;
  out->active_thread = 0x100;
  out->battle_serial = 1;
}

// A console list long enough that the timed draws never run past it.
void start_replay(bool counting) {
  std::string text = "battle1\n";
  for (int i = 0; i < (1 << 22); ++i) text += "1234ABCD\n";
  const std::string path = bench_folder() + "/seeds.txt";
  FILE* f = fopen(path.c_str(), "w");
  if (f == nullptr) abort();
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
  pc_rolls_set_context(battle_context);
  fflush(stderr);
  pc_rolls::start_from(("@file:" + path).c_str(), nullptr, counting ? "1" : nullptr);
  pc_rolls::frame(1);
}

void BM_CountedReplayedDraw(benchmark::State& state) {
  start_replay(true);
  uint32_t seed = 1;
  for (auto _ : state) {
    VaskHook_RngBeforeDraw(&seed);
    benchmark::DoNotOptimize(seed);
  }
  pc_rolls::reset();
}
BENCHMARK(BM_CountedReplayedDraw)->Iterations(2000000);

void BM_ReplayedDraw(benchmark::State& state) {
  start_replay(false);
  uint32_t seed = 1;
  for (auto _ : state) {
    VaskHook_RngBeforeDraw(&seed);
    benchmark::DoNotOptimize(seed);
  }
  pc_rolls::reset();
}
BENCHMARK(BM_ReplayedDraw)->Iterations(2000000);

void BM_RecordUnchangedRead(benchmark::State& state) {
  if (pc_pad_record::open_recording(bench_folder() + "/bench.vaskpad", "bench", 0) != 1) abort();
  PADStatus pads[4] = {};
  pads[0].button = 0x0100;
  pc_pad_record::on_read(pads);
  for (auto _ : state) {
    pc_pad_record::on_read(pads);
    benchmark::ClobberMemory();
  }
  pc_pad_record::close_recording();
}
BENCHMARK(BM_RecordUnchangedRead);

void BM_FrameLengthAnswer(benchmark::State& state) {
  const std::string text = "1 100000000*2 1*1\n";
  pc_frame_times::Replay replay;
  replay.load(pc_frame_times::parse_lines(text.data(), text.size()));
  uint32_t now = 0;
  replay.room_entered(1, now);
  for (auto _ : state) {
    now += 2;
    benchmark::DoNotOptimize(replay.next(now));
  }
}
BENCHMARK(BM_FrameLengthAnswer);

// The GPU's part is not here: the readback's bytes are handed as they arrive.
uint64_t bench_stream() { return 1; }
bool bench_capture(uint64_t, const void*, uint64_t) { return true; }
bool bench_fetch(uint64_t, uint64_t, void* dest, uint32_t size) {
  auto* bytes = static_cast<uint8_t*>(dest);
  for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  return true;
}

void BM_FrameDumpWritten(benchmark::State& state) {
  pc_frame_dump::Host host;
  host.create_stream = bench_stream;
  host.capture = bench_capture;
  host.fetch = bench_fetch;
  pc_frame_dump::Dumper dumper(host, bench_folder());
  std::string list;
  for (int i = 1; i <= 4000; ++i) list += std::to_string(i) + ",";
  dumper.set_lists(list.c_str(), nullptr);
  uint32_t frame = 1;
  fflush(stderr);
  for (auto _ : state) dumper.end_of_frame(frame++);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_FrameDumpWritten)->Iterations(vask_bench::iterations(30))->Unit(benchmark::kMillisecond);

// A frame's worth of 64 sprite pieces of two windows, each drawn again and again once the
// inventory has written its "new" line for it: the cost every 2D draw pays while the
// inventory runs.
void BM_InventoryDraw(benchmark::State& state) {
  setenv("VASK_UI_INVENTORY", "1", 1);  // before any other thread starts
  pc_ui_inventory_init();
  if (VaskHook_Ui2DDraw == nullptr) {
    state.SkipWithError("the 2D inventory did not start");
    return;
  }
  std::vector<VaskUi2DPiece> pieces(64);
  for (size_t i = 0; i < pieces.size(); ++i) {
    VaskUi2DPiece& p = pieces[i];
    p.source = VASK_UI2D_SPRITE;
    p.window = 0x80400000u + static_cast<uint32_t>(i / 32) * 0x100u;
    p.activeWindow = 0x80400000u;
    p.item = static_cast<int32_t>(i);
    p.texture = 0x81000000u + static_cast<uint32_t>(i) * 0x40u;
    p.x = static_cast<int16_t>(i * 8);
    p.w = p.h = 16;
    p.caller = &pieces;
  }
  for (const VaskUi2DPiece& p : pieces) VaskHook_Ui2DDraw(&p);  // their "new" lines
  size_t next = 0;
  for (auto _ : state) {
    VaskHook_Ui2DDraw(&pieces[next]);
    next = (next + 1) & 63;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_InventoryDraw)->Iterations(2000000);

}  // namespace

VASK_BENCH_MAIN()
