// Cost of the immediate-mode vertex writers: one call per vertex component, appended to the
// command stream. The stream is emptied between batches, as at the end of a frame, so that it
// never has to grow; the emptying is timed with the writes (pausing the clock would cost more
// than the writes it leaves out). Goal: 1 ns a scalar.
#include <benchmark/benchmark.h>

#include "doredo/gx/fifo.hpp"
#include "pelorin/gx.h"

namespace {

namespace fifo = doredo::gx::fifo;
constexpr int kBatch = 4096;

struct Fifo {
  Fifo() { fifo::init(); }
  ~Fifo() { fifo::shutdown(); }
};

template <typename Write>
void run(benchmark::State& state, Write write, int bytesPerCall) {
  Fifo stream;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) write(i);
    fifo::clear_buffer();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.SetBytesProcessed(state.iterations() * kBatch * bytesPerCall);
}

void BM_Position3f32(benchmark::State& state) {
  run(state, [](int i) { GXPosition3f32(static_cast<f32>(i), 1.0f, 2.0f); }, 12);
}
void BM_Position3s16(benchmark::State& state) {
  run(state, [](int i) { GXPosition3s16(static_cast<s16>(i), 1, 2); }, 6);
}
void BM_Normal3f32(benchmark::State& state) {
  run(state, [](int i) { GXNormal3f32(0.0f, static_cast<f32>(i), 1.0f); }, 12);
}
void BM_Color4u8(benchmark::State& state) {
  run(state, [](int i) { GXColor4u8(static_cast<u8>(i), 2, 3, 4); }, 4);
}
void BM_Color4f32(benchmark::State& state) {
  run(state, [](int i) { GXColor4f32(static_cast<f32>(i & 1), 0.5f, 0.25f, 1.0f); }, 4);
}
void BM_TexCoord2f32(benchmark::State& state) {
  run(state, [](int i) { GXTexCoord2f32(static_cast<f32>(i), 0.5f); }, 8);
}
void BM_Position1x16(benchmark::State& state) {
  run(state, [](int i) { GXPosition1x16(static_cast<u16>(i)); }, 2);
}
// A whole vertex of position, colour and texture coordinate.
void BM_Vertex(benchmark::State& state) {
  run(state,
      [](int i) {
        GXPosition3f32(static_cast<f32>(i), 1.0f, 2.0f);
        GXColor4u8(1, 2, 3, 4);
        GXTexCoord2f32(0.5f, 0.5f);
      },
      24);
}

}  // namespace

BENCHMARK(BM_Position3f32);
BENCHMARK(BM_Position3s16);
BENCHMARK(BM_Normal3f32);
BENCHMARK(BM_Color4u8);
BENCHMARK(BM_Color4f32);
BENCHMARK(BM_TexCoord2f32);
BENCHMARK(BM_Position1x16);
BENCHMARK(BM_Vertex);

BENCHMARK_MAIN();
