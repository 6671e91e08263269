// The engine's request buffer: recording a frame of 10,000 textured 2D vertices (2,500
// quads: about 40,000 commands), replaying it into the GX interface, and making the same
// calls directly, so that the replay's cost can be set against the direct calls'.
#include <benchmark/benchmark.h>

#include <string.h>

#include <stdlib.h>

#include "bench_run.h"
#include "doredo/config.h"
#include "doredo/gx/fifo.hpp"
#include "kx/kx_gfx.h"
#include "kx/kx_gfx_tables.h"
#include "game/main.h"
#include "pc_lowmem.h"
#include "pc_mem.h"
#include "pelorin/gx.h"
#include "pelorin/os.h"
#include "shell/pc_platform.h"
#include "vask/bridge/host.h"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

[[maybe_unused]] const bool kGoals = vask_bench::goals({
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    vask_bench::at_most_walks("BM_RecordFrame", 0.53),
    vask_bench::at_most_walks("BM_ReplayFrame", 1.2),
    vask_bench::at_most_walks("BM_DirectFrame", 0.89),
});

namespace fifo = doredo::gx::fifo;
constexpr int kQuads = 2500;

struct Layer {
  Layer() {
    // Console memory, the arena and the engine heap as the program lays them out: the
    // engine's start-up takes its frame buffers and FIFO from the arena.
    if (!pc_mem_reserve(0x1800000) || !pc_mem_map_locked_cache() || !pc_lowmem_init()) abort();
    pc_platform_fill_config(&doredo::g_config, 1, "", "", BACKEND_NULL, nullptr, -1, -1, 0, 0);
    OSInit();
    mainMemoryInit(0, nullptr);
    fifo::init();
    KXgfxTables& t = kx_gamedata_gfx_tables;
    const u32 prims[8] = {GX_POINTS,        GX_LINES,       GX_LINESTRIP, GX_TRIANGLES,
                          GX_TRIANGLESTRIP, GX_TRIANGLEFAN, GX_QUADS,     GX_QUADS};
    memcpy(t.primitive, prims, sizeof prims);
    for (u32 i = 0; i < 8; ++i) t.compare[i] = i, t.blendFactor[i] = i, t.texCoord[i] = i, t.texMap[i] = i;
    t.attrType[0] = GX_DIRECT;
    t.compCount[1] = GX_POS_XYZ, t.compCount[6] = GX_CLR_RGBA, t.compCount[8] = GX_TEX_ST;
    t.compType[4] = GX_F32, t.compType[10] = GX_RGBA8;
    t.slotAttr[1] = GX_VA_POS, t.slotAttr[4] = GX_VA_CLR0, t.slotAttr[6] = GX_VA_TEX0;
    for (u32 i = 0; i < 10; ++i) t.posMtx[i] = i * 3;
    // A frame of 10,000 textured vertices takes about 590,000 bytes: more than the game's 450,000.
    KXgfxInit(1u << 20, 16, 8, 32, 1, 480);
  }
  ~Layer() { fifo::shutdown(); }
};

Layer& layer() {
  static Layer l;
  return l;
}

// One frame of textured 2D quads, as menus draw them.
void frame() {
  gfxSetFlags(3);
  gfxSetPrimitive(6);
  for (int q = 0; q < kQuads; ++q) {
    const f32 x = f32(q % 64) * 10.0f, y = f32(q / 64) * 10.0f;
    gfxBegin(4);
    gfxVtxPos(x, y, 0.0f);
    gfxVtxColor4u8(0, 255, 255, 255, 255);
    gfxVtxTexCoord(0, 0.0f, 0.0f);
    gfxVtxPos(x + 8.0f, y, 0.0f);
    gfxVtxColor4u8(0, 255, 255, 255, 255);
    gfxVtxTexCoord(0, 1.0f, 0.0f);
    gfxVtxPos(x + 8.0f, y + 8.0f, 0.0f);
    gfxVtxColor4u8(0, 255, 255, 255, 255);
    gfxVtxTexCoord(0, 1.0f, 1.0f);
    gfxVtxPos(x, y + 8.0f, 0.0f);
    gfxVtxColor4u8(0, 255, 255, 255, 255);
    gfxVtxTexCoord(0, 0.0f, 1.0f);
    gfxEnd();
  }
}

// Flags and primitive, then per quad its begin, four vertices of three calls and its end.
constexpr u32 kCommands = 2 + kQuads * 14;

void BM_RecordFrame(benchmark::State& state) {
  layer();
  kxgfxState->recordMode = 1;
  for (auto _ : state) {
    gfxResetRequests();
    frame();
    benchmark::DoNotOptimize(kxgfxState->requestBufferPos);
  }
  state.counters["commands"] = kCommands;
  state.counters["s_per_command"] = benchmark::Counter(double(state.iterations()) * kCommands,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ReplayFrame(benchmark::State& state) {
  layer();
  kxgfxState->recordMode = 1;
  gfxResetRequests();
  frame();
  kxgfxState->recordMode = 2;
  kxgfxState->drawMask = 0x10;
  for (auto _ : state) {
    gfxPlayAll();
    state.PauseTiming();
    fifo::clear_buffer();
    state.ResumeTiming();
  }
  kxgfxState->recordMode = 1;
}

void BM_DirectFrame(benchmark::State& state) {
  layer();
  kxgfxState->recordMode = 2;
  kxgfxState->drawMask = 0x10;
  size_t bytes = 0;
  for (auto _ : state) {
    frame();
    state.PauseTiming();
    bytes = fifo::get_buffer_size();
    fifo::clear_buffer();
    state.ResumeTiming();
  }
  // What the command processor is handed for each quad.
  state.counters["stream_bytes_per_quad"] = double(bytes) / kQuads;
  kxgfxState->recordMode = 1;
}

}  // namespace

BENCHMARK(BM_RecordFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplayFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectFrame)->Unit(benchmark::kMicrosecond);
VASK_BENCH_MAIN()
