// Cost of the immediate-mode vertex writers: one call per vertex component, appended to the
// command stream. The stream is emptied between batches, as at the end of a frame, so that it
// never has to grow; the emptying is timed with the writes (pausing the clock would cost more
// than the writes it leaves out). Each row prints its time a call (ns_per_call) and a scalar
// (ns_per_scalar), the one-scalar index writes (the models' own vertices) apart from the
// three-scalar ones.
//
// The reference in the same run, BM_CursorInMemory, is the least a writer whose place in the
// stream lives in memory can cost a call: the place read, moved on and stored, the value
// stored big-endian behind it, with the room test. Each call's place is the previous call's
// store, so calls cannot overlap by more than the processor's store-to-load forwarding
// allows; a one-scalar writer at the reference's time is at the floor of its shape.
// Goals: the one-scalar write at most 1.3 times the reference's call in the same run, so
// that a slower host moves both; the models' indexed vertex at most 1 ns a scalar.
#include <string.h>

#include <benchmark/benchmark.h>

#include "bench_run.h"
#include "doredo/gx/fifo.hpp"
#include "pelorin/gx.h"

namespace {

namespace fifo = doredo::gx::fifo;
constexpr int kBatch = 4096;

[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    {.figure = {"BM_Position1x16", "ns_per_call"}, .at_most = 1.3, .of = {"BM_CursorInMemory", "ns_per_call"}},
    {.figure = {"BM_Position1x8", "ns_per_call"}, .at_most = 1.3, .of = {"BM_CursorInMemory", "ns_per_call"}},
    {.figure = {"BM_Normal1x16", "ns_per_call"}, .at_most = 1.3, .of = {"BM_CursorInMemory", "ns_per_call"}},
    {.figure = {"BM_Color1x16", "ns_per_call"}, .at_most = 1.3, .of = {"BM_CursorInMemory", "ns_per_call"}},
    {.figure = {"BM_TexCoord1x16", "ns_per_call"}, .at_most = 1.3, .of = {"BM_CursorInMemory", "ns_per_call"}},
    // Within 1 ns in the sitting the goals were set from, whose calibration step was 11.8 ns.
    {.figure = {"BM_IndexedVertex", "ns_per_scalar"},
     .at_most = 0.085,
     .of = {"BM_Calibration", "step_time"},
     .unit = "ns",
     .of_scale = 1e9},
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    {.figure = {"BM_Position3f32", "ns_per_call"}, .at_most = 1.2, .of = {"BM_CursorInMemory", "ns_per_call"}},
    {.figure = {"BM_Position3s16", "ns_per_call"}, .at_most = 1.5, .of = {"BM_CursorInMemory", "ns_per_call"}},
    {.figure = {"BM_Normal3f32", "ns_per_call"}, .at_most = 1.2, .of = {"BM_CursorInMemory", "ns_per_call"}},
    {.figure = {"BM_Color4u8", "ns_per_call"}, .at_most = 0.92, .of = {"BM_CursorInMemory", "ns_per_call"}},
    {.figure = {"BM_Color4f32", "ns_per_call"}, .at_most = 5.2, .of = {"BM_CursorInMemory", "ns_per_call"}},
    {.figure = {"BM_TexCoord2f32", "ns_per_call"}, .at_most = 1.2, .of = {"BM_CursorInMemory", "ns_per_call"}},
    {.figure = {"BM_Vertex", "ns_per_call"}, .at_most = 1.7, .of = {"BM_CursorInMemory", "ns_per_call"}},
});

struct Fifo {
  Fifo() { fifo::init(); }
  ~Fifo() { fifo::shutdown(); }
};

void per_call(benchmark::State& state, int scalarsPerCall) {
  using C = benchmark::Counter;
  state.counters["ns_per_call"] = C(1e-9 * kBatch, C::kIsIterationInvariantRate | C::kInvert);
  state.counters["ns_per_scalar"] = C(1e-9 * kBatch * scalarsPerCall, C::kIsIterationInvariantRate | C::kInvert);
}

template <typename Write>
void run(benchmark::State& state, Write write, int bytesPerCall, int scalarsPerCall = 3) {
  Fifo stream;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) write(i);
    fifo::clear_buffer();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.SetBytesProcessed(state.iterations() * kBatch * bytesPerCall);
  per_call(state, scalarsPerCall);
}

// The reference's stream: its own buffer, size and room, the size read and written with the
// same relaxed built-ins as the command stream's.
struct CursorStream {
  uint8_t data[2 * kBatch + 64];
  uint32_t size = 0;
  uint32_t capacity = sizeof data;
};
CursorStream sCursor;
[[gnu::noinline]] void cursor_full() { benchmark::DoNotOptimize(sCursor.size); }

void BM_CursorInMemory(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      const uint32_t size = __atomic_load_n(&sCursor.size, __ATOMIC_RELAXED);
      if (sCursor.capacity - size < 2) {
        cursor_full();
        continue;
      }
      __atomic_store_n(&sCursor.size, size + 2, __ATOMIC_RELAXED);
      const uint16_t be = __builtin_bswap16(static_cast<uint16_t>(i));
      memcpy(sCursor.data + size, &be, 2);
    }
    benchmark::DoNotOptimize(sCursor.data);
    __atomic_store_n(&sCursor.size, 0, __ATOMIC_RELAXED);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  per_call(state, 1);
}

void BM_Position3f32(benchmark::State& state) {
  run(
      state, [](int i) { GXPosition3f32(static_cast<f32>(i), 1.0f, 2.0f); }, 12);
}
void BM_Position3s16(benchmark::State& state) {
  run(
      state, [](int i) { GXPosition3s16(static_cast<s16>(i), 1, 2); }, 6);
}
void BM_Normal3f32(benchmark::State& state) {
  run(
      state, [](int i) { GXNormal3f32(0.0f, static_cast<f32>(i), 1.0f); }, 12);
}
void BM_Color4u8(benchmark::State& state) {
  run(
      state, [](int i) { GXColor4u8(static_cast<u8>(i), 2, 3, 4); }, 4, 4);
}
void BM_Color4f32(benchmark::State& state) {
  run(
      state, [](int i) { GXColor4f32(static_cast<f32>(i & 1), 0.5f, 0.25f, 1.0f); }, 4, 4);
}
void BM_TexCoord2f32(benchmark::State& state) {
  run(
      state, [](int i) { GXTexCoord2f32(static_cast<f32>(i), 0.5f); }, 8, 2);
}
void BM_Position1x16(benchmark::State& state) {
  run(
      state, [](int i) { GXPosition1x16(static_cast<u16>(i)); }, 2, 1);
}
void BM_Position1x8(benchmark::State& state) {
  run(
      state, [](int i) { GXPosition1x8(static_cast<u8>(i)); }, 1, 1);
}
void BM_Normal1x16(benchmark::State& state) {
  run(
      state, [](int i) { GXNormal1x16(static_cast<u16>(i)); }, 2, 1);
}
void BM_Color1x16(benchmark::State& state) {
  run(
      state, [](int i) { GXColor1x16(static_cast<u16>(i)); }, 2, 1);
}
void BM_TexCoord1x16(benchmark::State& state) {
  run(
      state, [](int i) { GXTexCoord1x16(static_cast<u16>(i)); }, 2, 1);
}
// An indexed vertex of the models' shape, its four writers called one after another as
// inline code calls them: position, normal, colour and texture coordinate, each one index.
// (The engine's vertex state sends each component from a function of its own, through its
// table of writers, so there every call stands alone.)
void BM_IndexedVertex(benchmark::State& state) {
  run(
      state,
      [](int i) {
        GXPosition1x16(static_cast<u16>(i));
        GXNormal1x16(static_cast<u16>(i));
        GXColor1x16(static_cast<u16>(i));
        GXTexCoord1x16(static_cast<u16>(i));
      },
      8, 4);
}
// A whole vertex of position, colour and texture coordinate.
void BM_Vertex(benchmark::State& state) {
  run(
      state,
      [](int i) {
        GXPosition3f32(static_cast<f32>(i), 1.0f, 2.0f);
        GXColor4u8(1, 2, 3, 4);
        GXTexCoord2f32(0.5f, 0.5f);
      },
      24, 9);
}

}  // namespace

BENCHMARK(BM_Position3f32);
BENCHMARK(BM_Position3s16);
BENCHMARK(BM_Normal3f32);
BENCHMARK(BM_Color4u8);
BENCHMARK(BM_Color4f32);
BENCHMARK(BM_TexCoord2f32);
BENCHMARK(BM_Position1x16);
BENCHMARK(BM_Position1x8);
BENCHMARK(BM_Normal1x16);
BENCHMARK(BM_Color1x16);
BENCHMARK(BM_TexCoord1x16);
BENCHMARK(BM_IndexedVertex);
BENCHMARK(BM_Vertex);
BENCHMARK(BM_CursorInMemory);

VASK_BENCH_MAIN()
