// One scene of every kind the library draws, written by the test-side archive writer:
// rigid, shape-set and enveloped polygons, a lit textured material with its own
// pixel-engine description (and a second, equal one), a camera, two lights, joint curves of
// every key opcode, a two-bone IK chain, an aim constraint, a byte-code expression and a
// joint that follows a path spline. It is parsed, loaded, animated for 30 frames and drawn
// through GX and the FIFO; the command processor's decoder hands every command to the
// recording handler. Frames 1 and 30 must equal the checked-in log golden/scene_frames.log;
// its key lines are also asserted here on their own (the material's TEV words, the pixel
// engine sent once for the two equal materials, the IK effector on its target, the
// envelope matrices against a CPU sum of weight x joint x inverse bind).
//
// To write the log again after an intended change, run the test with
// VASK_KPL_SCENE_GOLDEN=write; it then writes the file in the source tree and passes. Read
// the difference before committing it.
//
// The archive and everything the library allocates lie at fixed console addresses, so the
// addresses the stream carries (vertex arrays, the texture image) are the same on every run.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "doredo/gx/command_processor.hpp"
#include "doredo/gx/fifo.hpp"
#include "extern/doredo/lib/pelorin/gx/gx_api_fixture.hpp"
#include "kpl/cobj.h"
#include "kpl/dobj.h"
#include "kpl/init.h"
#include "kpl/jobj.h"
#include "kpl/lobj.h"
#include "kpl/mobj.h"
#include "kpl/pobj.h"
#include "kpl/shadow.h"
#include "kpl/state.h"
#include "kpl/vi.h"
#include "pc_mem.h"
#include "pelorin/gx.h"
#include "src/kpl/kpl_scene_env.h"
#include "vask/bridge/hooks.h"

namespace {

namespace fifo = doredo::gx::fifo;
using kpltest::Archive;
using kpltest::Bytes;

constexpr u32 kActive = ROBJ_ACTIVE;
constexpr uintptr_t kArchiveAt = 0x80400000u;
constexpr size_t kArchiveBytes = 0x100000u;
constexpr uintptr_t kHeapAt = 0x80800000u;
constexpr size_t kHeapBytes = 0x400000u;
constexpr float kEye[3] = {0.0f, 1.0f, 6.0f};
constexpr float kInterest[3] = {0.0f, 0.5f, 0.0f};

// The library's memory: a bump allocator over a fixed stretch of console memory.
uintptr_t g_heap_next = kHeapAt;
void* heap_alloc(u32 size, u32, u32) {
  const uintptr_t at = (g_heap_next + 31) & ~uintptr_t(31);
  if (at + size > kHeapAt + kHeapBytes) return nullptr;
  g_heap_next = at + size;
  memset(reinterpret_cast<void*>(at), 0, size);
  return reinterpret_cast<void*>(at);
}
void heap_free(void*) {}

// Where each polygon's drawing begins and ends in the stream.
struct Mark {
  uint32_t offset;
  const void* joint;  // null: the end of a polygon
};
std::vector<Mark> g_marks;
void mark_draw(const void* joint, const void* polygon) {
  g_marks.push_back({fifo::get_buffer_size(), polygon != nullptr ? joint : nullptr});
}

// Offsets of the scene's descriptions in the archive.
struct Scene {
  uint32_t root, rigid, shape, bone_a, bone_b, ik_upper, ik_lower, effector, target, aim, expression, path, follower;
  uint32_t anim, shape_anim, camera, lights;
};

// Inverse bind matrices of the two envelope bones (rows of four).
constexpr float kInvBindA[12] = {1, 0, 0, -1, 0, 1, 0, 0, 0, 0, 1, 0};
constexpr float kInvBindB[12] = {0, -1, 0, 0, 1, 0, 0, -2, 0, 0, 1, 0};
constexpr float kBoneBRotZ = 0.7f;
constexpr float kEnvWeightA = 0.25f;  // second matrix: 0.25 of A and 0.75 of B

Bytes push_f(Bytes b, float f) {
  b.push_back(6);
  const uint32_t v = kpltest::float_bits(f);
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
  return b;
}

kpltest::VtxAttr attr(uint32_t a, uint32_t type, uint32_t cnt, uint32_t comp) {
  kpltest::VtxAttr v;
  v.attr = a;
  v.type = type;
  v.cnt = cnt;
  v.comp = comp;
  return v;
}

uint32_t write_texture(Archive& a) {
  // A 4 x 4 RGB565 image: one 32-byte block of two alternating colours.
  Bytes texels;
  for (int i = 0; i < 16; ++i) {
    const uint16_t c = (i + i / 4) % 2 == 0 ? 0xF800 : 0x07E0;
    texels.push_back(uint8_t(c >> 8));
    texels.push_back(uint8_t(c));
  }
  return kpltest::image(a, 4, 4, GX_TF_RGB565, texels);
}

// A lit, textured material (texture modulating the diffuse colour) with its own pixel-engine
// description. Two calls give two equal materials of their own descriptions.
uint32_t write_lit_material(Archive& a, uint32_t image) {
  kpltest::TObj t;
  t.id = GX_TEXMAP0;
  t.flags = TEX_COORD_UV | TEX_LIGHTMAP_DIFFUSE | (4u << 16);  // modulate
  t.image = image;
  kpltest::MObj m;
  m.render_mode = RM_LIT | 1u;
  m.tobj = kpltest::tobj(a, t);
  m.mat = kpltest::material(a, {40, 40, 40, 255}, {200, 150, 100, 255}, {255, 255, 255, 255}, 1.0f, 20.0f);
  const uint8_t pe[12] = {PE_COLOR_UPDATE | PE_ALPHA_UPDATE | PE_Z_COMP | PE_Z_UPDATE | PE_DITHER,
                          0,
                          0,
                          255,
                          GX_BM_NONE,
                          GX_BL_ONE,
                          GX_BL_ZERO,
                          GX_LO_COPY,
                          GX_LEQUAL,
                          GX_ALWAYS,
                          GX_AOP_AND,
                          GX_ALWAYS};
  m.pe = kpltest::pe_desc(a, pe);
  return kpltest::mobj(a, m);
}

// An unlit material of one colour, for the envelope and the marker triangles.
uint32_t write_plain_material(Archive& a) {
  kpltest::MObj m;
  m.render_mode = 1u;
  m.mat = kpltest::material(a, {0, 0, 0, 255}, {90, 180, 250, 255}, {0, 0, 0, 255}, 1.0f, 1.0f);
  return kpltest::mobj(a, m);
}

// A quad of positions, normals and texture coordinates, all in the display list.
uint32_t write_rigid_polygon(Archive& a) {
  const uint32_t verts = kpltest::vtx_descs(
      a, {attr(GX_VA_POS, GX_DIRECT, GX_POS_XYZ, GX_F32), attr(GX_VA_NRM, GX_DIRECT, GX_NRM_XYZ, GX_F32),
          attr(GX_VA_TEX0, GX_DIRECT, GX_TEX_ST, GX_F32)});
  kpltest::DisplayList dl;
  dl.prim(GX_QUADS, 4);
  const float corners[4][2] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
  for (const auto& c : corners) {
    dl.f32(c[0]).f32(c[1]).f32(0).f32(0).f32(0).f32(1).f32(c[0] + 0.5f).f32(0.5f - c[1]);
  }
  const auto [at, n] = kpltest::display_list(a, dl);
  kpltest::PObj p;
  p.verts = verts;
  p.n_display = n;
  p.display = at;
  return kpltest::pobj(a, p);
}

// Three shapes of a triangle (shape k's vertex i is (i - 1 + 0.25k, k * 0.5 + (i == 1), 0)),
// normals of their own, texture coordinates in the display list.
uint32_t write_shape_polygon(Archive& a) {
  std::vector<float> pos, nrm;
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 3; ++i) {
      pos.insert(pos.end(), {float(i - 1) + 0.25f * float(k), 0.5f * float(k) + (i == 1 ? 1.0f : 0.0f), 0.0f});
      nrm.insert(nrm.end(), {0.0f, 0.0f, 1.0f});
    }
  }
  const uint32_t pos_array = a.floats(pos);
  const uint32_t nrm_array = a.floats(nrm);
  std::vector<uint32_t> pos_idx, nrm_idx;
  for (int k = 0; k < 3; ++k) {
    const Bytes idx{0, uint8_t(3 * k), 0, uint8_t(3 * k + 1), 0, uint8_t(3 * k + 2)};
    pos_idx.push_back(a.bytes(idx));
    nrm_idx.push_back(a.bytes(idx));
  }
  kpltest::VtxAttr p = attr(GX_VA_POS, GX_INDEX16, GX_POS_XYZ, GX_F32);
  p.stride = 12;
  p.array = pos_array;
  kpltest::VtxAttr n = attr(GX_VA_NRM, GX_INDEX16, GX_NRM_XYZ, GX_F32);
  n.stride = 12;
  n.array = nrm_array;
  kpltest::ShapeSet s;
  s.flags = 1;  // one blend value
  s.nb_shape = 3;
  s.nb_vertex_index = 3;
  s.nb_normal_index = 3;
  s.vertex_desc = kpltest::vtx_desc(a, p);
  s.vertex_idx_list = kpltest::ptr_list(a, pos_idx);
  s.normal_desc = kpltest::vtx_desc(a, n);
  s.normal_idx_list = kpltest::ptr_list(a, nrm_idx);
  const uint32_t ss = kpltest::shape_set(a, s);
  p.array = 0;
  n.array = 0;
  const uint32_t verts = kpltest::vtx_descs(a, {p, n, attr(GX_VA_TEX0, GX_DIRECT, GX_TEX_ST, GX_F32)});
  kpltest::DisplayList dl;
  dl.prim(GX_TRIANGLES, 3);
  for (uint16_t i = 0; i < 3; ++i) dl.u16(i).u16(i).f32(0.5f * i).f32(0.0f);
  const auto [at, count] = kpltest::display_list(a, dl);
  kpltest::PObj po;
  po.verts = verts;
  po.flags = POBJ_SHAPEANIM;
  po.n_display = count;
  po.display = at;
  po.u = ss;
  return kpltest::pobj(a, po);
}

// A triangle skinned by two matrices: one of bone A alone, one blending A and B.
uint32_t write_envelope_polygon(Archive& a, uint32_t bone_a, uint32_t bone_b) {
  const uint32_t verts =
      kpltest::vtx_descs(a, {attr(GX_VA_PNMTXIDX, GX_DIRECT, 0, 0), attr(GX_VA_POS, GX_DIRECT, GX_POS_XYZ, GX_F32)});
  kpltest::DisplayList dl;
  dl.prim(GX_TRIANGLES, 3);
  dl.u8(0).f32(0).f32(0).f32(0);
  dl.u8(3).f32(1).f32(0).f32(0);
  dl.u8(3).f32(0).f32(1).f32(0);
  const auto [at, n] = kpltest::display_list(a, dl);
  kpltest::PObj p;
  p.verts = verts;
  p.flags = POBJ_ENVELOPE;
  p.n_display = n;
  p.display = at;
  p.u = kpltest::envelopes(a, {{{bone_a, 1.0f}}, {{bone_a, kEnvWeightA}, {bone_b, 1.0f - kEnvWeightA}}});
  return kpltest::pobj(a, p);
}

// A small triangle of positions only; every marker joint draws one, all sharing the
// attribute list and display list.
struct Marker {
  uint32_t verts = 0, dl = 0;
  uint16_t dl_n = 0;
};
Marker write_marker_shape(Archive& a) {
  Marker m;
  m.verts = kpltest::vtx_descs(a, {attr(GX_VA_POS, GX_DIRECT, GX_POS_XYZ, GX_F32)});
  kpltest::DisplayList dl;
  dl.prim(GX_TRIANGLES, 3).f32(0).f32(0.1f).f32(0).f32(-0.1f).f32(-0.1f).f32(0).f32(0.1f).f32(-0.1f).f32(0);
  std::tie(m.dl, m.dl_n) = kpltest::display_list(a, dl);
  return m;
}
uint32_t write_marker_polygon(Archive& a, const Marker& m) {
  kpltest::PObj p;
  p.verts = m.verts;
  p.n_display = m.dl_n;
  p.display = m.dl;
  return kpltest::pobj(a, p);
}

kpltest::Curve curve(uint8_t track, const std::vector<kpltest::Key>& keys, uint8_t frac = 0) {
  kpltest::Curve c;
  c.type = track;
  c.frac_value = frac;
  c.frac_slope = frac;
  c.keys = kpltest::encode_keys(frac, frac, keys);
  return c;
}

Scene write_scene(Archive& a) {
  Scene s{};
  const uint32_t image = write_texture(a);
  const uint32_t lit_a = write_lit_material(a, image);
  const uint32_t lit_b = write_lit_material(a, image);
  const uint32_t plain = write_plain_material(a);
  const Marker shape_of_marker = write_marker_shape(a);
  auto marker = [&] { return kpltest::dobj(a, 0, plain, write_marker_polygon(a, shape_of_marker)); };

  // The root's children, written last to first so that each knows its next sibling:
  // rigid, shape, bone a, bone b, IK chain, aim, expression, IK target, path, follower.
  kpltest::Joint follower;  // runs along the path by its track 4
  follower.flags = JOBJ_OPA;
  follower.u = marker();
  s.follower = kpltest::joint(a, follower);

  kpltest::Spline sp;
  sp.numcv = 3;
  sp.total = 1.0f;
  sp.cv = {-1, -1, 0, 0, -1.5f, 0, 2, -1, 0};
  sp.seg = {0, 0.4f, 1};
  kpltest::Joint path;
  path.flags = JOBJ_SPLINE;
  path.u = kpltest::spline(a, sp);
  path.position[2] = -1.0f;
  path.next = s.follower;
  s.path = kpltest::joint(a, path);

  kpltest::Joint target;  // the IK chain's target, moved by its curve
  target.flags = JOBJ_OPA;
  target.u = marker();
  target.position[0] = 1.2f;
  target.position[1] = -0.2f;
  target.position[2] = 0.3f;
  target.next = s.path;
  s.target = kpltest::joint(a, target);

  // translate x = 2 x the target's translate x (value mask bit 4), in byte code.
  Bytes code{2, 0, 0};
  code = push_f(code, 2.0f);
  code.push_back(25);  // multiply
  code.push_back(1);  // end
  kpltest::Joint expression;
  expression.flags = JOBJ_OPA;
  expression.u = marker();
  expression.position[1] = -1.5f;
  expression.robj = kpltest::robj_bytecode(a, 0, kActive | REFTYPE_BYTECODE | 5, code, {{0x10, s.target}});
  expression.next = s.target;
  s.expression = kpltest::joint(a, expression);

  kpltest::Joint aim;
  aim.flags = JOBJ_OPA;
  aim.u = marker();
  aim.position[0] = -1.0f;
  aim.position[1] = -2.0f;
  aim.robj = kpltest::robj_joint(a, 0, kActive | REFTYPE_JOBJ | ROBJ_AIM, s.target);
  aim.next = s.expression;
  s.aim = kpltest::joint(a, aim);

  kpltest::Joint effector;
  effector.flags = JOBJ_EFFECTOR | JOBJ_OPA;
  effector.u = marker();
  effector.robj = kpltest::robj_joint(a, 0, kActive | REFTYPE_JOBJ | ROBJ_POSITION, s.target);
  s.effector = kpltest::joint(a, effector);
  kpltest::Joint lower;
  lower.flags = JOBJ_JOINT2;
  lower.child = s.effector;
  lower.robj = kpltest::robj_hint(a, 0, kActive | REFTYPE_IKHINT, kpltest::ik_hint(a, 1, 0));
  s.ik_lower = kpltest::joint(a, lower);
  kpltest::Joint upper;
  upper.flags = JOBJ_JOINT1;
  upper.child = s.ik_lower;
  upper.position[1] = -1.0f;
  upper.robj = kpltest::robj_hint(a, 0, kActive | REFTYPE_IKHINT, kpltest::ik_hint(a, 1, 0));
  upper.next = s.aim;
  s.ik_upper = kpltest::joint(a, upper);

  kpltest::Joint bone_b;
  bone_b.position[1] = 2.0f;
  bone_b.rotation[2] = kBoneBRotZ;
  bone_b.mtx = kpltest::matrix34(a, kInvBindB);
  bone_b.next = s.ik_upper;
  s.bone_b = kpltest::joint(a, bone_b);
  kpltest::Joint bone_a;
  bone_a.position[0] = 1.0f;
  bone_a.scale[0] = 2.0f;
  bone_a.mtx = kpltest::matrix34(a, kInvBindA);
  bone_a.next = s.bone_b;
  s.bone_a = kpltest::joint(a, bone_a);

  kpltest::Joint shape;
  shape.flags = JOBJ_LIGHTING | JOBJ_OPA;
  shape.u = kpltest::dobj(a, 0, lit_b, write_shape_polygon(a));
  shape.position[0] = 1.5f;
  shape.position[1] = 0.5f;
  shape.next = s.bone_a;
  s.shape = kpltest::joint(a, shape);

  kpltest::Joint rigid;
  rigid.flags = JOBJ_LIGHTING | JOBJ_OPA;
  rigid.u = kpltest::dobj(a, 0, lit_a, write_rigid_polygon(a));
  rigid.position[0] = -1.5f;
  rigid.position[1] = 1.0f;
  rigid.next = s.shape;
  s.rigid = kpltest::joint(a, rigid);

  kpltest::Joint root;
  root.flags = JOBJ_SKELETON_ROOT | JOBJ_OPA;
  root.u = kpltest::dobj(a, 0, plain, write_envelope_polygon(a, s.bone_a, s.bone_b));
  root.child = s.rigid;
  s.root = kpltest::joint(a, root);

  // Animations: the rigid joint carries a curve of every key opcode; the IK target moves,
  // the follower runs along the path, the shape set blends.
  using kpltest::Key;
  const std::vector<kpltest::Curve> rigid_curves = {
      curve(2, kpltest::keys_of(kpltest::kOpSpline0, {0.0f, 0.6f, 1.2f}, 15)),
      curve(5, {Key{kpltest::kOpConstant, -1.5f, 0, 10}, Key{kpltest::kOpLinear, -1.5f, 0, 20},
                Key{kpltest::kOpLinear, -1.0f, 0, 10}}),
      curve(6, {Key{kpltest::kOpSpline, 1.0f, 0.05f, 15}, Key{kpltest::kOpSlope, 0, 0.02f, -1},
                Key{kpltest::kOpSpline, 1.5f, 0.0f, 15}}),
      curve(3,
            {Key{kpltest::kOpKey, 0.0f, 0, 10}, Key{kpltest::kOpKey, 0.25f, 0, 10}, Key{kpltest::kOpKey, 0.5f, 0, 10}},
            0x20 | 8),
  };
  const uint32_t rigid_aobj = kpltest::aobj(a, 0, 30, kpltest::curves(a, rigid_curves));
  const uint32_t target_aobj =
      kpltest::aobj(a, 0, 30, kpltest::curves(a, {curve(5, kpltest::keys_of(kpltest::kOpLinear, {1.2f, 0.4f}, 29))}));
  const uint32_t follower_aobj = kpltest::aobj(
      a, 0, 30, kpltest::curves(a, {curve(4, kpltest::keys_of(kpltest::kOpLinear, {0.0f, 1.0f}, 29))}), s.path);

  // The animation trees follow the joint tree: root, then its children from last to first.
  uint32_t next = kpltest::anim_joint(a, 0, 0, follower_aobj);  // follower
  next = kpltest::anim_joint(a, 0, next, 0);  // path
  next = kpltest::anim_joint(a, 0, next, target_aobj);  // target
  next = kpltest::anim_joint(a, 0, next, 0);  // expression
  next = kpltest::anim_joint(a, 0, next, 0);  // aim
  const uint32_t eff_anim = kpltest::anim_joint(a, 0, 0, 0);
  const uint32_t lower_anim = kpltest::anim_joint(a, eff_anim, 0, 0);
  next = kpltest::anim_joint(a, lower_anim, next, 0);  // upper
  next = kpltest::anim_joint(a, 0, next, 0);  // bone b
  next = kpltest::anim_joint(a, 0, next, 0);  // bone a
  next = kpltest::anim_joint(a, 0, next, 0);  // shape
  next = kpltest::anim_joint(a, 0, next, rigid_aobj);  // rigid
  s.anim = kpltest::anim_joint(a, next, 0, 0);  // root

  const uint32_t blend_aobj =
      kpltest::aobj(a, 0, 30, kpltest::curves(a, {curve(1, kpltest::keys_of(kpltest::kOpLinear, {0.0f, 2.0f}, 29))}));
  const uint32_t shape_dobjs = kpltest::shape_anim_dobj(a, 0, kpltest::shape_anim(a, 0, blend_aobj));
  next = 0;
  for (int i = 0; i < 5; ++i) next = kpltest::shape_anim_joint(a, 0, next, 0);  // follower .. aim
  const uint32_t eff_shape = kpltest::shape_anim_joint(a, 0, 0, 0);
  const uint32_t lower_shape = kpltest::shape_anim_joint(a, eff_shape, 0, 0);
  next = kpltest::shape_anim_joint(a, lower_shape, next, 0);  // upper
  next = kpltest::shape_anim_joint(a, 0, next, 0);  // bone b
  next = kpltest::shape_anim_joint(a, 0, next, 0);  // bone a
  next = kpltest::shape_anim_joint(a, 0, next, shape_dobjs);  // shape
  next = kpltest::shape_anim_joint(a, 0, next, 0);  // rigid
  s.shape_anim = kpltest::shape_anim_joint(a, next, 0, 0);  // root

  // The camera and the two lights: an infinite one and a point one.
  kpltest::Camera cam;
  cam.eye = kpltest::wobj(a, kEye[0], kEye[1], kEye[2]);
  cam.interest = kpltest::wobj(a, kInterest[0], kInterest[1], kInterest[2]);
  cam.params[0] = 40.0f;
  s.camera = kpltest::camera(a, cam);
  kpltest::Light point;
  point.flags = LOBJ_POINT | LOBJ_DIFFUSE;
  point.colour = {120, 120, 160, 255};
  point.position = kpltest::wobj(a, -1.0f, 2.0f, 2.0f);
  point.params = kpltest::point_light_params(a, 0.5f, 10.0f, GX_DA_MEDIUM);
  kpltest::Light sun;
  sun.flags = LOBJ_INFINITE | LOBJ_DIFFUSE;
  sun.colour = {230, 220, 200, 255};
  sun.position = kpltest::wobj(a, 1.0f, 2.0f, 3.0f);
  sun.next = kpltest::light(a, point);
  s.lights = kpltest::light(a, sun);
  return s;
}

}  // namespace

namespace {

// What the recording handler saw of frames 1 and 30, with the polygons' drawing marked:
// "== draw <joint>" where a polygon's matrices and display list begin, "== end" after it.
struct Frame {
  // Per drawn polygon (in order): the joint's name and the lines of its drawing.
  std::vector<std::pair<std::string, std::vector<std::string>>> draws;
  // The lines before each drawing (the material's set-up), keyed like draws.
  std::vector<std::vector<std::string>> setups;
};

class KplScene : public testing::Test {
 protected:
  void SetUp() override {
    if (pc_mem_committed() == 0) {
      ASSERT_EQ(pc_mem_reserve(0x1000000), 1) << "console memory could not be mapped";
    }
    g_heap_next = kHeapAt;
    fifo::init();
    GXInit(nullptr, 0);
    GXFlush();
    decode();  // the decoder learns the start-up's vertex formats
    static const __mem_cb memory{heap_alloc, heap_free, nullptr, nullptr, nullptr};
    kpltest::init_library(&memory);
    KPL_RenderInitAllocData();
    KPL_ZListInitAllocData();
    KPL_ShadowInitAllocData();
    GXRenderModeObj mode{};
    mode.fbWidth = 640;
    mode.efbHeight = 480;
    mode.xfbHeight = 480;
    mode.viHeight = 480;
    memcpy(lbl_80466BC0, &mode, sizeof mode);
    KPL_StateInvalidate(KPL_STATE_ALL);
    KPL_PObjClearMtxMark(nullptr, 0);
    KPL_ClearVtxDesc();
    VaskHook_ModelDraw = mark_draw;
  }
  void TearDown() override {
    VaskHook_ModelDraw = nullptr;
    KPL_CObjEndCurrent();
    fifo::clear_buffer();
    fifo::shutdown();
  }

  // Decodes what was written since the last call, with the drawing marks in place, and
  // empties the stream. The vertex layout the stream set up carries over between calls.
  std::vector<std::string> decode() {
    gxapi_test::LayoutRecorder recorder;
    recorder.layout = layout_;
    const uint8_t* data = fifo::get_buffer_data();
    const uint32_t size = fifo::get_buffer_size();
    std::vector<std::string> out;
    size_t seen = 0;
    auto take_lines = [&] {
      const auto all = recorder.log();
      out.insert(out.end(), all.begin() + long(seen), all.end());
      seen = all.size();
    };
    uint32_t pos = 0;
    for (size_t mark = 0; pos < size || mark < g_marks.size();) {
      const uint32_t stop = mark < g_marks.size() ? g_marks[mark].offset : size;
      while (pos < stop) {
        const auto r = fifo::process(data + pos, stop - pos, recorder);
        if (r.bytesProcessed == 0) {
          ADD_FAILURE() << "the decoder stopped at byte " << pos;
          pos = stop;
          break;
        }
        pos += r.bytesProcessed;
        if (r.drawDone) recorder.add("drawdone");
      }
      take_lines();
      if (mark < g_marks.size()) {
        const Mark& m = g_marks[mark++];
        out.push_back(m.joint != nullptr ? "== draw " + name_of(m.joint) : "== end");
      }
    }
    layout_ = recorder.layout;
    g_marks.clear();
    fifo::clear_buffer();
    return out;
  }

  std::string name_of(const void* joint) const {
    const auto it = names_.find(joint);
    return it != names_.end() ? it->second : "?";
  }

  KPL_JObj* joint(uint32_t desc) const {
    return static_cast<KPL_JObj*>(KPL_IDGetDataFromTable(nullptr, u32(uintptr_t(data_ + desc)), nullptr));
  }

  static Frame split(const std::vector<std::string>& lines) {
    Frame f;
    std::vector<std::string> before;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].rfind("== draw ", 0) == 0) {
        std::vector<std::string> body;
        size_t k = i + 1;
        for (; k < lines.size() && lines[k] != "== end"; ++k) body.push_back(lines[k]);
        f.draws.push_back({lines[i].substr(8), body});
        f.setups.push_back(before);
        before.clear();
        i = k;
      } else {
        before.push_back(lines[i]);
      }
    }
    return f;
  }

  doredo::gx::VertexLayout layout_;
  uint8_t* data_ = nullptr;
  std::map<const void*, std::string> names_;
};

// The 12 floats of an XF load of `count` words at `address` (big-endian words in the line).
bool xf_matrix(const std::string& line, uint16_t address, float out[12]) {
  char head[16];
  snprintf(head, sizeof head, "xf %04x 12 ", address);
  if (line.rfind(head, 0) != 0) return false;
  std::istringstream in(line.substr(strlen(head)));
  for (int i = 0; i < 12; ++i) {
    std::string w;
    if (!(in >> w)) return false;
    const uint32_t bits = uint32_t(strtoul(w.c_str(), nullptr, 16));
    memcpy(&out[i], &bits, 4);
  }
  return true;
}

// The first load of position matrix 0 in a drawing's lines.
bool first_position_matrix(const std::vector<std::string>& lines, uint16_t address, float out[12]) {
  for (const std::string& l : lines) {
    if (xf_matrix(l, address, out)) return true;
  }
  return false;
}

size_t count_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
  size_t n = 0;
  for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
  return n;
}

std::string join(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// a x b for 3 x 4 matrices (rows of four; the fourth row 0 0 0 1).
void concat(const float a[12], const float b[12], float out[12]) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      float v = c == 3 ? a[4 * r + 3] : 0.0f;
      for (int k = 0; k < 3; ++k) v += a[4 * r + k] * b[4 * k + c];
      out[4 * r + c] = v;
    }
  }
}

// The camera's viewing matrix, worked out here from its eye, interest and the Y up.
void look_at(float out[12]) {
  float z[3] = {kEye[0] - kInterest[0], kEye[1] - kInterest[1], kEye[2] - kInterest[2]};
  const float zl = sqrtf(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
  for (float& v : z) v /= zl;
  const float up[3] = {0, 1, 0};
  float x[3] = {up[1] * z[2] - up[2] * z[1], up[2] * z[0] - up[0] * z[2], up[0] * z[1] - up[1] * z[0]};
  const float xl = sqrtf(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  for (float& v : x) v /= xl;
  const float y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
  const float* rows[3] = {x, y, z};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) out[4 * r + c] = rows[r][c];
    out[4 * r + 3] = -(rows[r][0] * kEye[0] + rows[r][1] * kEye[1] + rows[r][2] * kEye[2]);
  }
}

TEST_F(KplScene, ASceneOfEveryKindDrawsItsFramesAsRecorded) {
  Archive a;
  const Scene s = write_scene(a);
  data_ = kpltest::parse_into(a, reinterpret_cast<uint8_t*>(kArchiveAt), kArchiveBytes);
  ASSERT_NE(data_, nullptr);
  auto desc = [&](uint32_t at) { return static_cast<const void*>(data_ + at); };

  KPL_JObj* root = KPL_JObjLoadJoint(static_cast<const KPL_Joint*>(desc(s.root)));
  ASSERT_NE(root, nullptr);
  const std::pair<uint32_t, const char*> named[] = {
      {s.root, "root"},        {s.rigid, "rigid"},       {s.shape, "shape"},           {s.bone_a, "bone_a"},
      {s.bone_b, "bone_b"},    {s.ik_upper, "ik_upper"}, {s.ik_lower, "ik_lower"},     {s.effector, "ik_effector"},
      {s.target, "ik_target"}, {s.aim, "aim"},           {s.expression, "expression"}, {s.path, "path"},
      {s.follower, "follower"}};
  for (const auto& [at, name] : named) {
    ASSERT_NE(joint(at), nullptr) << name;
    names_[joint(at)] = name;
  }
  fn_801A2B5C(root, static_cast<const KPL_AnimJoint*>(desc(s.anim)), nullptr,
              static_cast<const KPL_ShapeAnimJoint*>(desc(s.shape_anim)));
  KPL_JObjReqAnimAll(root, 0.0f);
  KPL_CObj* cam = KPL_CObjLoadDesc(static_cast<const KPL_CObjDesc*>(desc(s.camera)));
  ASSERT_NE(cam, nullptr);
  KPL_LObj* lights = KPL_LObjLoadDesc(static_cast<const KPL_LightDesc*>(desc(s.lights)));
  ASSERT_NE(lights, nullptr);
  KPL_LObjAddCurrentAll(lights);
  decode();

  std::vector<std::string> frames[2];
  for (int frame = 1; frame <= 30; ++frame) {
    KPL_StartRender(KPL_RP_SCREEN);
    ASSERT_TRUE(KPL_CObjSetCurrent(cam));
    KPL_LObjSetup(cam);
    KPL_JObjAnimAll(root);
    KPL_JObjDispAll(root, KPL_CObjGetViewingMtxPtr(cam), KPL_TRSP_ALL, 0);
    KPL_CObjEndCurrent();
    GXFlush();
    std::vector<std::string> lines = decode();
    if (frame == 1) frames[0] = lines;
    if (frame == 30) frames[1] = lines;
  }

  std::string text = "== frame 1\n" + join(frames[0]) + "== frame 30\n" + join(frames[1]);
  const char* mode = getenv("VASK_KPL_SCENE_GOLDEN");
  if (mode != nullptr && strcmp(mode, "write") == 0) {
    std::ofstream out(VASK_KPL_SCENE_GOLDEN);
    out << text;
    ASSERT_TRUE(out.good()) << "could not write " << VASK_KPL_SCENE_GOLDEN;
  }
  std::ifstream in(VASK_KPL_SCENE_GOLDEN);
  ASSERT_TRUE(in.good()) << "no log at " << VASK_KPL_SCENE_GOLDEN << " (VASK_KPL_SCENE_GOLDEN=write makes it)";
  std::stringstream golden;
  golden << in.rdbuf();
  if (text != golden.str()) {
    // The first line that differs, rather than two whole logs.
    std::istringstream got(text), want(golden.str());
    std::string g, w;
    int line = 1;
    while (std::getline(got, g) && std::getline(want, w) && g == w) ++line;
    ADD_FAILURE() << "frames 1 and 30 differ from the checked-in log at line " << line << ":\n  got:  " << g
                  << "\n  want: " << w;
  }

  // The key lines of the log, checked by hand and asserted on their own.
  const Frame frame[2] = {split(frames[0]), split(frames[1])};
  for (const Frame& f : frame) ASSERT_EQ(f.draws.size(), 8u) << "root, rigid, shape and five markers";
  auto index_of = [](const Frame& f, const std::string& name) {
    for (size_t i = 0; i < f.draws.size(); ++i) {
      if (f.draws[i].first == name) return i;
    }
    ADD_FAILURE() << "no drawing of " << name;
    return size_t(0);
  };
  auto last_with = [](const std::vector<std::string>& lines, const std::string& prefix) {
    std::string found = "none";
    for (const std::string& l : lines) {
      if (l.rfind(prefix, 0) == 0) found = l;
    }
    return found;
  };

  // The lit textured material, in TEV registers (BP 0xC0 + 2 n colour, 0xC1 + 2 n alpha:
  // d bits 0-3, c 4-7, b 8-11, a 12-15, clamp bit 19; alpha: d 4-6, c 7-9, b 10-12, a 13-15):
  // stage 0 colour 0 x (1 - TEXC) + C0 x TEXC + 0 = the diffuse colour times the texture;
  // stage 1 colour PREV x RASC = that times the light; stage 1 alpha A0 x (1 - RASA), the
  // material alpha against the channel's alpha; stage 0's alpha reads nothing (unused).
  // Order: stage 0 texture map 0 with coordinate 0 and no channel, stage 1 channel
  // COLOR0A0. C0 holds the diffuse colour (200, 150, 100) with alpha 255; two stages, one
  // coordinate, one channel.
  const size_t rigid = index_of(frame[0], "rigid");
  const std::vector<std::string>& lit = frame[0].setups[rigid];
  EXPECT_EQ(last_with(lit, "bp 28"), "bp 280003c0");
  EXPECT_EQ(last_with(lit, "bp c0"), "bp c008f28f");
  EXPECT_EQ(last_with(lit, "bp c1"), "bp c100fff0");
  EXPECT_EQ(last_with(lit, "bp c2"), "bp c208f0af");
  EXPECT_EQ(last_with(lit, "bp c3"), "bp c3083ef0");
  EXPECT_EQ(last_with(lit, "bp e2"), "bp e20ff0c8");
  EXPECT_EQ(last_with(lit, "bp e3"), "bp e3096064");
  EXPECT_EQ(last_with(frame[0].draws[rigid].second, "bp 00"), "bp 00000411");

  // The second, equal material right after it: the same TEV words, and the pixel engine
  // (blend 0x41, z 0x40, destination alpha 0x42, alpha compare 0xF3) and material colours
  // (XF 0x100A-0x100D) are not sent again, while the first one sent its blend mode.
  const size_t shape = index_of(frame[0], "shape");
  ASSERT_EQ(shape, rigid + 1);
  const std::vector<std::string>& equal = frame[0].setups[shape];
  for (const char* p : {"bp 28", "bp c0", "bp c1", "bp c2", "bp c3", "bp e2", "bp e3"}) {
    EXPECT_EQ(last_with(equal, p), last_with(lit, p)) << p;
  }
  EXPECT_GE(count_prefix(lit, "bp 41"), 1u);
  for (const char* p : {"bp 40", "bp 41", "bp 42", "bp f3", "xf 100a", "xf 100b", "xf 100c", "xf 100d"}) {
    EXPECT_EQ(count_prefix(equal, p), 0u) << p;
  }

  // The IK effector sits on its target in both frames (the target moves between them):
  // the translation of their position matrices (view x joint) agree.
  float eff[2][12], tgt[2][12];
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(first_position_matrix(frame[k].draws[index_of(frame[k], "ik_effector")].second, 0, eff[k]));
    ASSERT_TRUE(first_position_matrix(frame[k].draws[index_of(frame[k], "ik_target")].second, 0, tgt[k]));
    for (int r = 0; r < 3; ++r) {
      EXPECT_NEAR(eff[k][4 * r + 3], tgt[k][4 * r + 3], 1e-4f) << "frame " << k << " row " << r;
    }
  }
  EXPECT_GT(fabsf(tgt[0][3] - tgt[1][3]), 0.5f);

  // The envelope matrices loaded for the root's polygon equal view x sum of weight x joint x
  // inverse bind, with the joints' world matrices worked out here from their descriptions
  // (under the root at the origin: bone A at x 1 scaled 2 in x, bone B at y 2 turned 0.7
  // about z).
  float view[12];
  look_at(view);
  const float c = cosf(kBoneBRotZ), sn = sinf(kBoneBRotZ);
  const float world_a[12] = {2, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0};
  const float world_b[12] = {c, -sn, 0, 0, sn, c, 0, 2, 0, 0, 1, 0};
  float skin_a[12], skin_b[12], blend[12];
  concat(world_a, kInvBindA, skin_a);
  concat(world_b, kInvBindB, skin_b);
  for (int i = 0; i < 12; ++i) blend[i] = kEnvWeightA * skin_a[i] + (1.0f - kEnvWeightA) * skin_b[i];
  float want[2][12];
  // The root is the skeleton's root: its whole-weight envelope takes bone A's world matrix
  // alone, without the inverse bind.
  concat(view, world_a, want[0]);
  concat(view, blend, want[1]);
  for (int k = 0; k < 2; ++k) {
    const std::vector<std::string>& env = frame[k].draws[index_of(frame[k], "root")].second;
    for (int slot = 0; slot < 2; ++slot) {
      float got[12];
      ASSERT_TRUE(first_position_matrix(env, uint16_t(12 * slot), got)) << "matrix " << slot;
      for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(got[i], want[slot][i], 1e-5f) << "frame " << k << " matrix " << slot << " element " << i;
      }
    }
  }

  KPL_LObjRemoveAll(lights);
  KPL_ObjUnref(cam);
  KPL_JObjUnref(root);
}

}  // namespace
