// One frame of a skinned model through the scene graph: a 64-joint skeleton animated on
// every joint, two enveloped polygons of ten matrices each and a 2,000-vertex shape set of
// four shapes, matrices set up and everything written to the command FIFO. The budget is
// 1 % of a 60 Hz frame (167 us). The display object's lit material is set up each frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "bench_run.h"
#include "doredo/gx/fifo.hpp"
#include "kpl/aobj.h"
#include "kpl/archive.h"
#include "kpl/dobj.h"
#include "kpl/state.h"
#include "kpl/texp.h"
#include "kpl/jobj.h"
#include "kpl/mtx.h"
#include "kpl/pobj.h"
#include "kpl/robj.h"
#include "pelorin/gx.h"
#include "support/kpl_archive_writer.h"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

// The goals as multiples of the calibration, from the absolute goals above over the
// calibration of the sitting the goals were set from (its walk 770 us of processor time, its
// step 11.8 ns):
// 167 us a frame (0.22 walks).
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    vask_bench::at_most_walks("BM_SkinnedModelFrame", 0.22),
});

namespace fifo = doredo::gx::fifo;
using kpltest::Archive;

constexpr int kJoints = 64;
constexpr int kShapeVertices = 2000;

void* heap_alloc(u32 size, u32, u32) { return calloc(1, size); }
void heap_free(void* p) { free(p); }

alignas(32) uint8_t g_buffer[1 << 20];

// The model's archive; returns the root joint's description offset.
uint32_t write_model(Archive& a) {
  const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  const uint32_t bind = kpltest::matrix34(a, identity);

  // Two enveloped polygons: ten matrix slots of two joints each; one triangle strip of 12
  // vertices (matrix index, position index).
  const uint32_t positions = a.floats(std::vector<float>(3 * 16, 0.5f));
  kpltest::VtxAttr mtx_idx;
  mtx_idx.attr = GX_VA_PNMTXIDX;
  mtx_idx.type = GX_DIRECT;
  kpltest::VtxAttr pos;
  pos.attr = GX_VA_POS;
  pos.type = GX_INDEX8;
  pos.cnt = GX_POS_XYZ;
  pos.comp = GX_F32;
  pos.stride = 12;
  pos.array = positions;
  const uint32_t env_verts = kpltest::vtx_descs(a, {mtx_idx, pos});
  kpltest::DisplayList strip;
  strip.prim(GX_TRIANGLESTRIP, 12);
  for (int i = 0; i < 12; ++i) strip.u8(uint8_t(3 * (i % 10))).u8(uint8_t(i));
  const auto [strip_at, strip_n] = kpltest::display_list(a, strip);

  // The joints: a chain under the root, written child first so that each knows its child.
  std::vector<uint32_t> joint_desc(kJoints);
  uint32_t child = 0;
  // Rotation x of every joint: a looping linear curve over 30 frames.
  kpltest::Curve curve;
  curve.type = 1;
  curve.keys = kpltest::encode_keys(0, 0, kpltest::keys_of(kpltest::kOpLinear, {0.0f, 1.0f, 0.0f}, 15, false));
  std::vector<uint32_t> anim_desc(kJoints);
  uint32_t anim_child = 0;
  for (int i = kJoints - 1; i >= 0; --i) {
    kpltest::Joint j;
    j.child = child;
    j.position[1] = 1.0f;
    j.mtx = bind;
    j.flags = i == 0 ? (JOBJ_SKELETON_ROOT | JOBJ_OPA) : JOBJ_SKELETON;
    joint_desc[i] = kpltest::joint(a, j);
    child = joint_desc[i];
    const uint32_t fobj = kpltest::curves(a, {curve});
    anim_desc[i] = kpltest::anim_joint(a, anim_child, 0, kpltest::aobj(a, AOBJ_LOOP, 30.0f, fobj));
    anim_child = anim_desc[i];
  }
  std::vector<std::vector<std::pair<uint32_t, float>>> envs;
  for (int m = 0; m < 10; ++m) envs.push_back({{joint_desc[3 * m], 0.5f}, {joint_desc[3 * m + 1], 0.5f}});
  kpltest::PObj env_poly;
  env_poly.verts = env_verts;
  env_poly.flags = POBJ_ENVELOPE;
  env_poly.n_display = strip_n;
  env_poly.display = strip_at;
  env_poly.u = kpltest::envelopes(a, envs);
  const uint32_t env2 = kpltest::pobj(a, env_poly);

  // The shape set: four shapes of 2,000 vertices, blended by per-shape weights; 666
  // triangles draw 1,998 of them.
  std::vector<float> shape_verts;
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i < kShapeVertices; ++i) shape_verts.insert(shape_verts.end(), {float(i), float(k), 0.0f});
  }
  const uint32_t shape_array = a.floats(shape_verts);
  std::vector<uint32_t> idx_arrays;
  for (int k = 0; k < 4; ++k) {
    kpltest::Bytes idx;
    for (int i = 0; i < kShapeVertices; ++i) {
      const int v = k * kShapeVertices + i;
      idx.push_back(uint8_t(v >> 8));
      idx.push_back(uint8_t(v));
    }
    idx_arrays.push_back(a.bytes(idx));
  }
  kpltest::VtxAttr shape_pos = pos;
  shape_pos.type = GX_INDEX16;
  shape_pos.array = shape_array;
  kpltest::ShapeSet ss;
  ss.flags = 0x200;
  ss.nb_shape = 4;
  ss.nb_vertex_index = kShapeVertices;
  ss.vertex_desc = kpltest::vtx_desc(a, shape_pos);
  ss.vertex_idx_list = kpltest::ptr_list(a, idx_arrays);
  kpltest::VtxAttr list_pos = shape_pos;
  list_pos.array = 0;
  kpltest::DisplayList tris;
  tris.prim(GX_TRIANGLES, 1998);
  for (int i = 0; i < 1998; ++i) tris.u16(uint16_t(i));
  const auto [tris_at, tris_n] = kpltest::display_list(a, tris);
  kpltest::PObj shape_poly;
  shape_poly.verts = kpltest::vtx_descs(a, {list_pos});
  shape_poly.flags = POBJ_SHAPEANIM;
  shape_poly.n_display = tris_n;
  shape_poly.display = tris_at;
  shape_poly.u = kpltest::shape_set(a, ss);
  shape_poly.next = env2;
  const uint32_t env1_desc = [&] {
    kpltest::PObj p = env_poly;
    p.next = kpltest::pobj(a, shape_poly);
    return kpltest::pobj(a, p);
  }();
  // A lit material of one colour.
  kpltest::MObj material;
  material.render_mode = RM_LIT | 0x1u;
  material.mat = kpltest::material(a, {40, 40, 40, 255}, {200, 150, 100, 255}, {255, 255, 255, 255}, 1.0f, 20.0f);
  const uint32_t dobj = kpltest::dobj(a, 0, kpltest::mobj(a, material), env1_desc);
  // The root carries the display object; rewrite its pointer slot.
  a.ptr(joint_desc[0] + 16, dobj);
  a.add_public("anim", anim_desc[0]);
  return joint_desc[0];
}

void BM_SkinnedModelFrame(benchmark::State& state) {
  static const __mem_cb callbacks{heap_alloc, heap_free, nullptr, nullptr, nullptr};
  _KPL_MemSetCallbacks(&callbacks, sizeof callbacks);
  KPL_ListInitAllocData();
  KPL_IDInitAllocData();
  KPL_IDSetup();
  KPL_VecInitAllocData();
  KPL_MtxInitAllocData();
  KPL_FObjInitAllocData();
  KPL_AObjInitAllocData();
  KPL_RObjInitAllocData();
  KPL_RenderInitAllocData();
  fifo::init();

  Archive a;
  const uint32_t root_desc = write_model(a);
  const kpltest::Bytes file = a.finish();
  memcpy(g_buffer, file.data(), file.size());
  KPL_Archive archive;
  if (KPL_ArchiveParse(&archive, g_buffer, uint32_t(file.size())) != 0) {
    state.SkipWithError("the model archive does not parse");
    return;
  }
  KPL_JObj* root = KPL_JObjLoadJoint(reinterpret_cast<const KPL_Joint*>(archive.data + root_desc));
  fn_801A2B5C(root, static_cast<const KPL_AnimJoint*>(KPL_ArchiveGetPublicAddress(&archive, "anim")), nullptr, nullptr);
  KPL_JObjReqAnimAll(root, 0.0f);
  if (((root->u.dobj->flags >> 1) & KPL_TRSP_OPA) == 0) {
    state.SkipWithError("the material did not make the display object opaque");
    return;
  }
  KPL_PObj* shape = root->u.dobj->pobj->next;
  for (u32 k = 0; k < 3; ++k) shape->u.shape_set->blend.bp[k] = 0.25f * f32(k + 1);
  Mtx view;
  C_MTXTrans(view, 0.0f, 0.0f, -20.0f);

  for (auto _ : state) {
    KPL_JObjAnimAll(root);
    KPL_JObjDispAll(root, view, KPL_TRSP_ALL, 0);
    state.PauseTiming();
    fifo::clear_buffer();
    state.ResumeTiming();
  }
  KPL_JObjUnref(root);
  fifo::shutdown();
}
BENCHMARK(BM_SkinnedModelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

VASK_BENCH_MAIN()
