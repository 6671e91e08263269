// The TEV expression compiler: a one-stage material, and an adversarial graph of 16
// stages shaped as a balanced tree. The tree needs one register more than the four there
// are, so no stage order fits: the search walks its many legal orders until its cap and
// the compile gives up with its line (the target is well under 50 ms a compile).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "bench_run.h"
#include "kpl/class.h"
#include "kpl/mobj.h"
#include "kpl/state.h"
#include "kpl/texp.h"
#include "kpl/tobj.h"
#include "pelorin/gx.h"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

// The goals as multiples of the calibration, from the absolute goals above over the
// calibration of the sitting the goals were set from (its walk 770 us of processor time, its
// step 11.8 ns):
// 50 ms for the sixteen-stage tree to give up (65 walks), 1 ms the largest material's
// compile (1.3).
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    vask_bench::at_most_walks("BM_SixteenStageTree", 65),
    vask_bench::at_most_walks("BM_LargestMaterial", 1.3),
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    vask_bench::at_most_steps("BM_OneStageModulate", 55),
});

void* bench_alloc(u32 size, u32, u32) { return calloc(1, size); }
void bench_free(void* p) { free(p); }

void use_heap() {
  const __mem_cb callbacks{bench_alloc, bench_free, nullptr, nullptr, nullptr};
  _KPL_MemSetCallbacks(&callbacks, sizeof callbacks);
}

KPL_TObj* texture() {
  static u8 fake[64];
  return reinterpret_cast<KPL_TObj*>(fake);
}

// A stage adding its two inputs' colour and alpha (the texture and rasterised colour for a
// leaf).
KPL_TExp* stage(KPL_TExp** list, KPL_TExp* a, KPL_TExp* b) {
  KPL_TExp* t = KPL_TExpTev(list);
  KPL_TExpOrder(t, texture(), GX_COLOR0A0);
  KPL_TExpColorOp(t, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE);
  KPL_TExpColorIn(t, KPL_TE_RGB, a, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_RGB, b);
  KPL_TExpAlphaOp(t, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE);
  KPL_TExpAlphaIn(t, KPL_TE_A, a, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_A, b);
  return t;
}

void compile_and_free(KPL_TExp* root, KPL_TExp** list) {
  KPL_TevDesc* desc = nullptr;
  benchmark::DoNotOptimize(KPL_TExpCompile(root, &desc, list));
  KPL_TExpFreeTevDesc(desc);
  *list = KPL_TExpFreeList(*list, KPL_TE_ALL, 1);
}

void BM_OneStageModulate(benchmark::State& state) {
  use_heap();
  for (auto _ : state) {
    KPL_TExp* list = nullptr;
    KPL_TExp* t = KPL_TExpTev(&list);
    KPL_TExpOrder(t, texture(), GX_COLOR0A0);
    KPL_TExpColorOp(t, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE);
    KPL_TExpColorIn(t, KPL_TE_0, nullptr, KPL_TE_RGB, KPL_TEXP_TEX, KPL_TE_RGB, KPL_TEXP_RAS, KPL_TE_0, nullptr);
    KPL_TExpAlphaOp(t, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE);
    KPL_TExpAlphaIn(t, KPL_TE_0, nullptr, KPL_TE_A, KPL_TEXP_TEX, KPL_TE_A, KPL_TEXP_RAS, KPL_TE_0, nullptr);
    compile_and_free(t, &list);
  }
}
BENCHMARK(BM_OneStageModulate);

void BM_SixteenStageTree(benchmark::State& state) {
  use_heap();
  for (auto _ : state) {
    KPL_TExp* list = nullptr;
    KPL_TExp* level[8];
    for (int k = 0; k < 8; ++k) level[k] = stage(&list, KPL_TEXP_TEX, KPL_TEXP_RAS);
    for (int width = 4; width >= 1; width /= 2) {
      for (int k = 0; k < width; ++k) level[k] = stage(&list, level[2 * k], level[2 * k + 1]);
    }
    KPL_TExp* root = stage(&list, level[0], KPL_TEXP_RAS);  // the sixteenth
    compile_and_free(root, &list);
    state.counters["orders"] = double(KPL_TExpLastOrdersTried());
  }
}
BENCHMARK(BM_SixteenStageTree)->Unit(benchmark::kMillisecond);

// The largest material the material builder makes: lit, specular, four light-map textures
// (diffuse, specular, ambient, extra) and a bump, compiled once per iteration (the target is
// under 1 ms a compile).
void BM_LargestMaterial(benchmark::State& state) {
  use_heap();
  KPL_ListInitAllocData();
  KPL_RenderInitAllocData();
  KPL_MObj* m = KPL_MObjAlloc();
  m->mat = KPL_MaterialAlloc();
  m->rendermode = RM_LIT | RM_SPECULAR | 0x1u;
  const u32 kinds[5] = {TEX_LIGHTMAP_DIFFUSE, TEX_LIGHTMAP_SPECULAR, TEX_LIGHTMAP_AMBIENT, TEX_LIGHTMAP_EXT,
                        TEX_LIGHTMAP_DIFFUSE | TEX_BUMP};
  KPL_TObj* prev = nullptr;
  for (u32 kind : kinds) {
    KPL_TObj* t = KPL_TObjAlloc();
    t->flags = kind | (2u << 16) | (1u << 20);  // colour and alpha modulate
    t->blending = 1.0f;
    if (prev == nullptr) {
      m->tobj = t;
    } else {
      prev->next = t;
    }
    prev = t;
  }
  for (auto _ : state) {
    KPL_MObjCompileTev(m);
    benchmark::DoNotOptimize(m->tevdesc);
  }
  int n = 0;
  for (const KPL_TevDesc* d = m->tevdesc; d != nullptr; d = d->next) ++n;
  state.counters["stages"] = double(n);
  state.counters["orders"] = double(KPL_TExpLastOrdersTried());
}
BENCHMARK(BM_LargestMaterial)->Unit(benchmark::kMicrosecond);

}  // namespace

VASK_BENCH_MAIN()
