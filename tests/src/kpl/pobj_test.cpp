// Polygons and display objects: shape blending (interpolated, clamped, weighted), culling,
// arrays and descriptors sent once for polygons sharing them, envelope matrices against an
// independent CPU sum, the joint's drawing order, the matrix marks, vertex counts and billboards.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "kpl/dobj.h"
#include "kpl/jobj.h"
#include "kpl/mobj.h"
#include "kpl/pobj.h"
#include "kpl_scene_env.h"
#include "pelorin/gx.h"
#include "vask/bridge/debug.h"
#include "vask/bridge/hooks.h"

using Mat = std::array<float, 12>;

// What the library handed GX, recorded by the substitutes below.
struct GxLog {
  // Matrix slot and the twelve floats loaded into it, in call order.
  std::vector<std::pair<u32, Mat>> pos_mtx;
  // Sizes in bytes; tests tell display lists apart by them.
  std::vector<u32> display_lists;
  std::vector<std::pair<u32, u32>> vtx_desc;
  std::vector<Vec> positions;
  // Addresses of the vertex arrays as sent, which are 32 bits wide.
  std::vector<u32> arrays;
  // Assigning a fresh object also empties any field added later.
  void clear() { *this = GxLog{}; }
};
// Global because the substitutes keep the signatures of the GX functions and have no other way to
// reach a test.
GxLog g_gx;

extern "C" {
// Like the other substitutes, this one records and does not call the real function. The matrix is
// copied because the caller may reuse its storage.
void __wrap_GXLoadPosMtxImm(const Mtx m, u32 id) {
  Mat a;
  // Row by row: element 7 is row 1, column 3.
  for (int i = 0; i < 12; ++i) a[i] = m[i / 4][i % 4];
  g_gx.pos_mtx.push_back({id, a});
}
void __wrap_GXCallDisplayList(const void*, u32 nbytes) { g_gx.display_lists.push_back(nbytes); }
void __wrap_GXSetVtxDesc(GXAttr attr, GXAttrType type) { g_gx.vtx_desc.push_back({u32(attr), u32(type)}); }
void __wrap_GXPosition3f32(f32 x, f32 y, f32 z) { g_gx.positions.push_back(Vec{x, y, z}); }
void __wrap_fn_800B84E0(uint32_t, uint32_t address, uint8_t) { g_gx.arrays.push_back(address); }
}

namespace {

using kpltest::Archive;

class KplPolygon : public testing::Test {
 protected:
  void SetUp() override {
    kpltest::init_library();
    kpltest::reset_archives();
    // Descriptors and matrix marks already sent are remembered by the library across draws.
    // Without these two calls a test could miss a load that an earlier test had made.
    KPL_ClearVtxDesc();
    KPL_PObjClearMtxMark(nullptr, 0);
    // Cleared last, so that calls made by the set-up itself do not count.
    g_gx.clear();
    // The positions are watched at their writer's symbol, which a write stored in place
    // would pass by.
    doredo::gx::fifo::set_writes_in_place_for_tests(false);
  }
  void TearDown() override {
    doredo::gx::fifo::set_writes_in_place_for_tests(true);
    // The current joint is dropped before the joints are released, and the polygon goes before
    // them too, because an envelope polygon refers to joints.
    KPL_JObjSetCurrent(nullptr);
    // pobj_ is still null in tests that load no polygon.
    KPL_PObjRemoveAll(pobj_);
    for (KPL_JObj* r : roots_) KPL_JObjUnref(r);
  }
  // Keeps the base to which the offsets returned by the writers are added. The result is null when
  // parsing fails, so tests assert on it before loading.
  uint8_t* parse(const Archive& a) { return data_ = kpltest::parse(a); }
  // Loading takes two steps: build the polygon, then resolve its references from the same
  // description. Joints named by envelopes must be loaded beforehand. The call overwrites pobj_,
  // so a test that loads another polygon has to remove the first one itself.
  KPL_PObj* load_pobj(uint32_t desc) {
    pobj_ = KPL_PObjLoadDesc(reinterpret_cast<const KPL_PObjDesc*>(data_ + desc));
    KPL_PObjResolveRefsAll(pobj_, reinterpret_cast<const KPL_PObjDesc*>(data_ + desc));
    return pobj_;
  }
  KPL_JObj* load_joint(uint32_t desc) {
    KPL_JObj* j = KPL_JObjLoadJoint(reinterpret_cast<const KPL_Joint*>(data_ + desc));
    roots_.push_back(j);
    return j;
  }
  // Finds a loaded joint by the address of its description, cut to 32 bits, which is its key in
  // the library's id table.
  KPL_JObj* joint(uint32_t desc) const {
    return static_cast<KPL_JObj*>(KPL_IDGetDataFromTable(nullptr, u32(uintptr_t(data_ + desc)), nullptr));
  }
  static void identity(Mtx m) { C_MTXIdentity(m); }

  uint8_t* data_ = nullptr;
  KPL_PObj* pobj_ = nullptr;
  std::vector<KPL_JObj*> roots_;
};

// Three shapes of three vertices; shape k's vertex i is (10k + i, k, 0). One triangle
// draws the blended vertices 0, 1, 2.
uint32_t write_shape_polygon(Archive& a, uint16_t ss_flags) {
  // Shape 1's vertex 2, for example, is (12, 1, 0). The nine vertices lie in one array, shape
  // after shape.
  std::vector<float> verts;
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 3; ++i) verts.insert(verts.end(), {float(10 * k + i), float(k), 0.0f});
  }
  const uint32_t array = a.floats(verts);
  std::vector<uint32_t> idx_arrays;
  for (int k = 0; k < 3; ++k) {
    // Big-endian 16-bit indices into that array; shape 2 gets 6, 7 and 8.
    idx_arrays.push_back(a.bytes({0, uint8_t(3 * k), 0, uint8_t(3 * k + 1), 0, uint8_t(3 * k + 2)}));
  }
  kpltest::VtxAttr pos;
  pos.attr = GX_VA_POS;
  pos.type = GX_INDEX16;
  pos.cnt = GX_POS_XYZ;
  pos.comp = GX_F32;
  // Three floats of four bytes.
  pos.stride = 12;
  pos.array = array;
  kpltest::ShapeSet s;
  s.flags = ss_flags;
  s.nb_shape = 3;
  s.nb_vertex_index = 3;
  s.vertex_desc = kpltest::vtx_desc(a, pos);
  s.vertex_idx_list = kpltest::ptr_list(a, idx_arrays);
  const uint32_t ss = kpltest::shape_set(a, s);
  kpltest::VtxAttr list_pos = pos;
  // The polygon's own descriptor has no array: the display list's indices 0, 1 and 2 name blended
  // vertices, not entries of the nine above.
  list_pos.array = 0;
  const uint32_t verts_desc = kpltest::vtx_descs(a, {list_pos});
  kpltest::DisplayList dl;
  dl.prim(GX_TRIANGLES, 3).u16(0).u16(1).u16(2);
  // The length comes back in blocks of 32 bytes.
  const auto [dl_at, dl_n] = kpltest::display_list(a, dl);
  kpltest::PObj p;
  p.verts = verts_desc;
  p.flags = POBJ_SHAPEANIM;
  p.n_display = dl_n;
  p.display = dl_at;
  p.u = ss;
  return kpltest::pobj(a, p);
}

TEST_F(KplPolygon, ShapeBlendingInterpolatesClampsAndWeighs) {
  struct Case {
    uint16_t flags;
    std::vector<std::pair<u32, float>> tracks;
    float x0, y0, x2;
  };
  // In the weighted case shape 1's weight of -0.5 counts as 0. Vertex 2 is then 2 + 0.5 x 22 = 13:
  // the whole of shape 2 is added, not its difference from shape 0, which would give 12. In the
  // first case vertex 0 is 0.75 x 10 + 0.25 x 20 = 12.5.
  const Case cases[] = {
      {1, {{1, 1.25f}}, 12.5f, 1.25f, 14.5f},  // 75 % of shape 1, 25 % of shape 2
      {1, {{1, 7.0f}}, 20.0f, 2.0f, 22.0f},  // clamps to the last shape
      {0x200, {{2, -0.5f}, {3, 0.5f}}, 10.0f, 1.0f, 13.0f},  // shape 0 + 0.5 x shape 2
  };
  for (const Case& c : cases) {
    kpltest::reset_archives();
    Archive a;
    const uint32_t pd = write_shape_polygon(a, c.flags);
    ASSERT_NE(parse(a), nullptr);
    KPL_PObj* p = load_pobj(pd);
    ASSERT_NE(p, nullptr);
    for (const auto& [track, value] : c.tracks) {
      KPL_ObjData v;
      v.fv = value;
      kplPObj.update(p, track, &v);
    }
    // Drops anything recorded while loading, so that the positions below come from this draw.
    g_gx.clear();
    Mtx m;
    identity(m);
    KPL_PObjDisp(p, m, m, 0);
    ASSERT_EQ(g_gx.positions.size(), 3u);
    EXPECT_FLOAT_EQ(g_gx.positions[0].x, c.x0);
    EXPECT_FLOAT_EQ(g_gx.positions[0].y, c.y0);
    EXPECT_FLOAT_EQ(g_gx.positions[2].x, c.x2);
    KPL_PObjRemoveAll(pobj_);
    // Cleared so that the next case and TearDown do not remove the same polygon again.
    pobj_ = nullptr;
  }
}

// A shape-set polygon whose display list also carries a direct attribute shape sets cannot
// send (21, after the last texture coordinate): the line that says so comes once for the
// object, not once a vertex, however often it is drawn.
TEST_F(KplPolygon, AnAttributeShapeSetsCannotSendIsReportedOncePerObject) {
  Archive a;
  std::vector<float> verts;
  for (int i = 0; i < 30; ++i) verts.insert(verts.end(), {float(i), 0.0f, 0.0f});
  kpltest::VtxAttr pos;
  pos.attr = GX_VA_POS;
  pos.type = GX_INDEX16;
  pos.cnt = GX_POS_XYZ;
  pos.comp = GX_F32;
  pos.stride = 12;
  pos.array = a.floats(verts);
  kpltest::Bytes index;
  for (int i = 0; i < 30; ++i) index.insert(index.end(), {0, uint8_t(i)});
  kpltest::ShapeSet ss;
  // With a single shape there is nothing to blend; the test is about walking the display list.
  ss.nb_shape = 1;
  ss.nb_vertex_index = 30;
  ss.vertex_desc = kpltest::vtx_desc(a, pos);
  ss.vertex_idx_list = kpltest::ptr_list(a, {a.bytes(index)});
  kpltest::VtxAttr list_pos = pos;
  list_pos.array = 0;
  kpltest::VtxAttr odd;
  odd.attr = 21;
  odd.type = GX_DIRECT;
  odd.cnt = 1;
  odd.comp = GX_F32;
  kpltest::DisplayList dl;
  dl.prim(GX_TRIANGLES, 30);
  // Each vertex is a two-byte position index followed by two floats for the odd attribute. The
  // walk has to step over those eight bytes even though it cannot send them, or the next index
  // would be read from the wrong place.
  for (int i = 0; i < 30; ++i) dl.u16(uint16_t(i)).f32(0.0f).f32(0.0f);
  const auto [dl_at, dl_n] = kpltest::display_list(a, dl);
  kpltest::PObj p;
  p.verts = kpltest::vtx_descs(a, {list_pos, odd});
  p.flags = POBJ_SHAPEANIM;
  p.n_display = dl_n;
  p.display = dl_at;
  p.u = kpltest::shape_set(a, ss);
  const uint32_t pd = kpltest::pobj(a, p);
  ASSERT_NE(parse(a), nullptr);
  KPL_PObj* po = load_pobj(pd);
  ASSERT_NE(po, nullptr);
  Mtx m;
  identity(m);
  // The message goes to standard output, so both draws run under one capture and the lines are
  // counted over the two together.
  testing::internal::CaptureStdout();
  KPL_PObjDisp(po, m, m, 0);
  KPL_PObjDisp(po, m, m, 0);
  const std::string out = testing::internal::GetCapturedStdout();
  size_t lines = 0;
  // Searching again from one past the last hit finds the next line and not the same one.
  for (size_t at = out.find("attr(21) is not supported by syspelorin\n"); at != std::string::npos;
       at = out.find("attr(21) is not supported by syspelorin\n", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 1u);
  EXPECT_EQ(g_gx.positions.size(), 60u);  // every vertex still drawn, both times
}

// A shape set whose vertices hold no bytes (its one attribute is not present): a header
// would stand for 65535 vertices that never move the walk on. The walk ends at the first
// such primitive with one line.
TEST_F(KplPolygon, AShapeSetWhoseVerticesHoldNoBytesIsNotWalked) {
  Archive a;
  kpltest::VtxAttr none;
  none.attr = GX_VA_CLR0;
  // An attribute of type GX_NONE takes no bytes in the list.
  none.type = GX_NONE;
  kpltest::DisplayList dl;
  // Sixty headers claiming 65535 vertices each: walking them all would take nearly four million
  // steps without reading any vertex data.
  for (int i = 0; i < 60; ++i) dl.prim(GX_TRIANGLES, 65535);
  const auto [dl_at, dl_n] = kpltest::display_list(a, dl);
  kpltest::PObj p;
  p.verts = kpltest::vtx_descs(a, {none});
  p.flags = POBJ_SHAPEANIM;
  p.n_display = dl_n;
  p.display = dl_at;
  p.u = kpltest::shape_set(a, kpltest::ShapeSet{});
  const uint32_t pd = kpltest::pobj(a, p);
  ASSERT_NE(parse(a), nullptr);
  KPL_PObj* po = load_pobj(pd);
  ASSERT_NE(po, nullptr);
  Mtx m;
  identity(m);
  testing::internal::CaptureStdout();
  KPL_PObjDisp(po, m, m, 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[kpl] display-list vertices out of range\n"), std::string::npos) << out.substr(0, 200);
  // The message is 41 bytes long, so one for each of the sixty primitives would come to 2460.
  EXPECT_LT(out.size(), 200u);
}

// Joint and polygon of each call. The hooks are plain function pointers, so the lambdas assigned
// to them cannot capture and write to globals instead.
std::vector<std::pair<const void*, const void*>> g_model_draws;

// What the move viewer's two polygon logs were told.
struct MtxLogCall {
  u32 flags;
  const void* jobj;
  // -1 for the polygon's position matrix, then the index of the envelope matrix.
  s32 slot;
  const void* envelope;
  // Copied during the call, since the log is handed pointers.
  Mat view, loaded;
  // Whether the call came with an envelope model matrix and with a skinning matrix.
  bool model, skin;
};
std::vector<MtxLogCall> g_mtx_log;
// Joint, polygon and render mode, the pointers kept as integers so that one array holds all three.
std::vector<std::array<uintptr_t, 3>> g_tex_log;
Mat mat(const float* m) {
  // A null matrix becomes twelve zeros.
  Mat a{};
  if (m != nullptr) std::copy(m, m + 12, a.begin());
  return a;
}

TEST_F(KplPolygon, CulledPolygonIsSkippedWithoutTheHooks) {
  Archive a;
  const uint32_t verts = kpltest::vtx_descs(a, {kpltest::VtxAttr{}});
  kpltest::DisplayList dl;
  dl.prim(GX_TRIANGLES, 3).f32(0).f32(0).f32(0).f32(1).f32(0).f32(0).f32(0).f32(1).f32(0);
  const auto [dl_at, dl_n] = kpltest::display_list(a, dl);
  kpltest::PObj culled;
  culled.verts = verts;
  // With every cull bit set neither face could show, so the draw returns before any hook or GX
  // call.
  culled.flags = POBJ_CULL_MASK;
  culled.n_display = dl_n;
  culled.display = dl_at;
  const uint32_t cd = kpltest::pobj(a, culled);
  kpltest::PObj drawn = culled;
  // Same vertices and display list; the flags are the one difference between the two polygons.
  drawn.flags = 0x8000;
  const uint32_t dd = kpltest::pobj(a, drawn);
  ASSERT_NE(parse(a), nullptr);
  g_model_draws.clear();
  VaskHook_ModelDraw = [](const void* j, const void* p) { g_model_draws.push_back({j, p}); };
  g_tex_log.clear();
  pc_waza_viewer_texlog_log = [](const void* j, const void* p, u32 mode) {
    g_tex_log.push_back({uintptr_t(j), uintptr_t(p), mode});
  };
  Mtx m;
  identity(m);
  KPL_PObj* c = load_pobj(cd);
  KPL_PObjDisp(c, m, m, 0);
  EXPECT_TRUE(g_model_draws.empty());
  EXPECT_TRUE(g_tex_log.empty());
  EXPECT_TRUE(g_gx.display_lists.empty());
  // load_pobj is about to overwrite pobj_, so the first polygon is removed here.
  KPL_PObjRemoveAll(pobj_);
  KPL_PObj* d = load_pobj(dd);
  KPL_PObjDisp(d, m, m, 0);
  // Both hooks are taken off before the checks, because a failing ASSERT leaves the test at once
  // and would leave them set for later tests.
  VaskHook_ModelDraw = nullptr;
  pc_waza_viewer_texlog_log = nullptr;
  EXPECT_EQ(g_tex_log.size(), 1u);
  // The hook is called twice for one drawn polygon: with the polygon before it is drawn and with
  // null afterwards.
  ASSERT_EQ(g_model_draws.size(), 2u);
  EXPECT_EQ(g_model_draws[0].second, d);
  EXPECT_EQ(g_model_draws[1].second, nullptr);
  EXPECT_EQ(g_gx.display_lists, std::vector<u32>{u32(dl_n) * 32});
}

TEST_F(KplPolygon, PolygonsSharingADescriptionSendArraysAndDescriptorsOnce) {
  Archive a;
  const uint32_t array = a.floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
  kpltest::VtxAttr pos;
  pos.type = GX_INDEX8;
  pos.cnt = GX_POS_XYZ;
  pos.comp = GX_F32;
  pos.stride = 12;
  pos.array = array;
  const uint32_t verts = kpltest::vtx_descs(a, {pos});
  kpltest::DisplayList dl;
  dl.prim(GX_TRIANGLES, 3).u8(0).u8(1).u8(2);
  const auto [dl_at, dl_n] = kpltest::display_list(a, dl);
  kpltest::PObj second;
  second.verts = verts;
  second.n_display = dl_n;
  second.display = dl_at;
  const uint32_t sd = kpltest::pobj(a, second);
  // The copy keeps the same offset for the vertex descriptors, and that shared description is what
  // lets the second polygon skip sending them.
  kpltest::PObj first = second;
  first.next = sd;
  const uint32_t fd = kpltest::pobj(a, first);
  ASSERT_NE(parse(a), nullptr);
  KPL_PObj* p = load_pobj(fd);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->next, nullptr);
  Mtx m;
  identity(m);
  for (KPL_PObj* q = p; q != nullptr; q = q->next) KPL_PObjDisp(q, m, m, 0);
  // One entry for two polygons: the address of the array in the parsed data.
  EXPECT_EQ(g_gx.arrays, std::vector<u32>{u32(uintptr_t(data_ + array))});
  EXPECT_EQ(g_gx.vtx_desc.size(), 1u);
  EXPECT_EQ(g_gx.display_lists.size(), 2u);
  // One matrix load for the current joint's position matrix: the mark keeps the second.
  EXPECT_EQ(g_gx.pos_mtx.size(), 1u);

  u32 vertices = 0;
  u32 triangles = 0;
  // The count follows the next links: two polygons of three vertices and one triangle each.
  KPL_PObjCountVertices(p, &vertices, &triangles);
  EXPECT_EQ(vertices, 6u);
  EXPECT_EQ(triangles, 2u);
}

// a x b in the form the log uses, so that expected and loaded matrices compare element by element.
Mat product(const Mtx a, const Mtx b) {
  Mtx r;
  C_MTXConcat(a, b, r);
  Mat out;
  for (int i = 0; i < 12; ++i) out[i] = r[i / 4][i % 4];
  return out;
}

TEST_F(KplPolygon, EnvelopeMatricesEqualTheWeightedSumOfSkinningMatrices) {
  Archive a;
  const float inv_a[12] = {1, 0, 0, -1, 0, 1, 0, 0, 0, 0, 1, 0};
  // A quarter turn about z with a shift of -2 along y. Together with the scale on the other joint
  // this makes the result depend on the order of multiplication.
  const float inv_b[12] = {0, -1, 0, 0, 1, 0, 0, -2, 0, 0, 1, 0};
  // Descriptions are written from the last to the first, since each one needs the offset of its
  // sibling or child.
  kpltest::Joint jb;
  jb.position[1] = 2;
  jb.rotation[2] = 0.7f;
  jb.mtx = kpltest::matrix34(a, inv_b);
  const uint32_t bd = kpltest::joint(a, jb);
  kpltest::Joint ja;
  ja.position[0] = 1;
  ja.scale[0] = 2;
  ja.mtx = kpltest::matrix34(a, inv_a);
  ja.next = bd;
  const uint32_t ad = kpltest::joint(a, ja);
  kpltest::Joint root;
  root.flags = JOBJ_SKELETON_ROOT;
  root.child = ad;
  root.position[2] = -3;
  const uint32_t rd = kpltest::joint(a, root);
  kpltest::PObj p;
  p.flags = POBJ_ENVELOPE;
  // Two envelopes: the first belongs wholly to one joint, the second mixes both with weights that
  // add up to 1.
  p.u = kpltest::envelopes(a, {{{ad, 1.0f}}, {{ad, 0.25f}, {bd, 0.75f}}});
  const uint32_t pd = kpltest::pobj(a, p);
  ASSERT_NE(parse(a), nullptr);
  // The joints are loaded first because load_pobj resolves the envelopes' references to them.
  KPL_JObj* r = load_joint(rd);
  ASSERT_NE(r, nullptr);
  KPL_PObj* poly = load_pobj(pd);
  ASSERT_NE(poly, nullptr);

  Mtx view;
  C_MTXTrans(view, 0.5f, 0.0f, -5.0f);
  // KPL_PObjDisp takes no joint, so it learns from this setting which joint holds the polygon.
  KPL_JObjSetCurrent(r);
  g_mtx_log.clear();
  g_tex_log.clear();
  pc_waza_viewer_drawmtx_log = [](u32 flags, const void* j, s32 slot, const void* env, const float* v, const float* e,
                                  const float* m, const float* loaded) {
    g_mtx_log.push_back({flags, j, slot, env, mat(v), mat(loaded), e != nullptr, m != nullptr});
  };
  pc_waza_viewer_texlog_log = [](const void* j, const void* p, u32 mode) {
    g_tex_log.push_back({uintptr_t(j), uintptr_t(p), mode});
  };
  KPL_PObjDisp(poly, view, view, 3);
  pc_waza_viewer_drawmtx_log = nullptr;
  pc_waza_viewer_texlog_log = nullptr;
  ASSERT_EQ(g_gx.pos_mtx.size(), 2u);
  // The viewer's logs: the polygon before its set-up, then each envelope matrix as loaded.
  ASSERT_EQ(g_tex_log.size(), 1u);
  EXPECT_EQ(g_tex_log[0], (std::array<uintptr_t, 3>{uintptr_t(r), uintptr_t(poly), 3}));
  // One entry for the position matrix and one for each of the two envelopes.
  ASSERT_EQ(g_mtx_log.size(), 3u);
  const Mat viewMat = mat(&view[0][0]);
  KPL_SList* node = poly->u.envelope_list;
  // k is the slot number in the log: -1 is entry 0, the position matrix, and 0 and 1 are the
  // envelopes in list order.
  for (s32 k = -1; k < 2; ++k) {
    SCOPED_TRACE(k);
    const MtxLogCall& c = g_mtx_log[size_t(k + 1)];
    EXPECT_EQ(c.flags, u32(poly->flags));
    EXPECT_EQ(c.jobj, r);
    EXPECT_EQ(c.slot, k);
    EXPECT_EQ(c.view, viewMat);
    if (k < 0) {
      EXPECT_EQ(c.envelope, nullptr);
      EXPECT_EQ(c.loaded, viewMat) << "the position matrix given";
      EXPECT_FALSE(c.skin);
    } else {
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(c.envelope, node->data) << "the node's first envelope";
      // Compared exactly: the log must show the same floats that went to GX.
      EXPECT_EQ(c.loaded, g_gx.pos_mtx[size_t(k)].second);
      EXPECT_TRUE(c.skin);
      node = node->next;
    }
    EXPECT_FALSE(c.model) << "a joint without an envelope model matrix";
  }

  // The expected matrices, summed on the CPU from the joints' world and bind matrices.
  KPL_JObj* A = joint(ad);
  KPL_JObj* B = joint(bd);
  Mtx skin_a;
  Mtx skin_b;
  C_MTXConcat(A->mtx, A->envelopemtx, skin_a);
  C_MTXConcat(B->mtx, B->envelopemtx, skin_b);
  Mtx blend;
  for (int i = 0; i < 12; ++i) blend[i / 4][i % 4] = 0.25f * skin_a[i / 4][i % 4] + 0.75f * skin_b[i / 4][i % 4];
  // On the skeleton's root (no envelope model matrix) the whole-weight envelope takes its
  // joint's world matrix alone; the blended one sums the skinning matrices.
  const Mat want[2] = {product(view, A->mtx), product(view, blend)};
  // Envelopes fill the matrix slots in list order.
  const u32 slots[2] = {GX_PNMTX0, GX_PNMTX1};
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(g_gx.pos_mtx[k].first, slots[k]);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(g_gx.pos_mtx[k].second[i], want[k][i], 1e-5f) << k << " " << i;
  }
}

TEST_F(KplPolygon, BelowTheSkeletonsRootBothEnvelopeKindsTakeTheModelMatrix) {
  Archive a;
  const float inv_a[12] = {1, 0, 0, -1, 0, 1, 0, 0, 0, 0, 1, 0};
  const float inv_b[12] = {0, -1, 0, 0, 1, 0, 0, -2, 0, 0, 1, 0};
  kpltest::Joint jb;
  jb.position[1] = 2;
  jb.mtx = kpltest::matrix34(a, inv_b);
  const uint32_t bd = kpltest::joint(a, jb);
  kpltest::Joint ja;
  ja.position[0] = 1;
  ja.mtx = kpltest::matrix34(a, inv_a);
  ja.next = bd;
  const uint32_t ad = kpltest::joint(a, ja);
  kpltest::Joint mesh;  // the joint that holds the polygon: neither skeleton bit
  mesh.position[2] = 4;
  mesh.rotation[1] = 0.3f;
  mesh.next = ad;
  const uint32_t md = kpltest::joint(a, mesh);
  kpltest::Joint root;
  root.flags = JOBJ_SKELETON_ROOT;
  root.child = md;
  root.position[0] = -2;
  const uint32_t rd = kpltest::joint(a, root);
  kpltest::PObj p;
  p.flags = POBJ_ENVELOPE;
  p.u = kpltest::envelopes(a, {{{ad, 1.0f}}, {{ad, 0.5f}, {bd, 0.5f}}});
  const uint32_t pd = kpltest::pobj(a, p);
  ASSERT_NE(parse(a), nullptr);
  KPL_JObj* r = load_joint(rd);
  ASSERT_NE(r, nullptr);
  KPL_PObj* poly = load_pobj(pd);
  ASSERT_NE(poly, nullptr);
  KPL_JObj* m = joint(md);
  // The world matrices are brought up to date by hand, because both the draw and the expected
  // values below depend on them.
  KPL_JObjSetupMatrix(m);
  KPL_JObj* A = joint(ad);
  KPL_JObj* B = joint(bd);
  KPL_JObjSetupMatrix(A);
  KPL_JObjSetupMatrix(B);

  Mtx view;
  C_MTXTrans(view, 0.5f, 0.0f, -5.0f);
  // The polygon now hangs on a joint below the skeleton's root, and this is what brings in the
  // extra matrix E.
  KPL_JObjSetCurrent(m);
  KPL_PObjDisp(poly, view, view, 0);
  ASSERT_EQ(g_gx.pos_mtx.size(), 2u);

  // E = inverse(root) x mesh, worked out here; every matrix is the skinning one times E.
  Mtx root_inv;
  // The inversion reports failure for a singular matrix, so it is checked before the result is
  // used.
  ASSERT_TRUE(C_MTXInverse(r->mtx, root_inv));
  Mtx e;
  // The mesh's world matrix is the root's times its own local one, so E comes out as the local
  // part: a turn of 0.3 about y and a shift of 4 along z.
  C_MTXConcat(root_inv, m->mtx, e);
  Mtx skin_a, skin_b, blend;
  C_MTXConcat(A->mtx, A->envelopemtx, skin_a);
  C_MTXConcat(B->mtx, B->envelopemtx, skin_b);
  for (int i = 0; i < 12; ++i) blend[i / 4][i % 4] = 0.5f * skin_a[i / 4][i % 4] + 0.5f * skin_b[i / 4][i % 4];
  Mtx whole, mixed;
  // Here the whole-weight envelope uses its bind matrix too, unlike on the root, where the joint's
  // world matrix is taken alone.
  C_MTXConcat(skin_a, e, whole);
  C_MTXConcat(blend, e, mixed);
  const Mat want[2] = {product(view, whole), product(view, mixed)};
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(g_gx.pos_mtx[k].second[i], want[k][i], 1e-5f) << k << " " << i;
  }
}

TEST_F(KplPolygon, JointDrawsOpaqueThenTextureEdgeThenTranslucent) {
  Archive a;
  const uint32_t verts = kpltest::vtx_descs(a, {kpltest::VtxAttr{}});
  // Three display objects, each with one polygon whose display list is 1, 2 or 3 blocks
  // long, so the order of the calls names them.
  uint32_t dobj_next = 0;
  // Built from the back, since each object needs the offset of the next. The finished list
  // therefore runs 1, 2, 3 blocks.
  for (int blocks = 3; blocks >= 1; --blocks) {
    kpltest::DisplayList dl;
    // A three-byte header and twelve bytes of position fit in one block. The zeros added below are
    // no-operations to GX, so they change the length and nothing else.
    dl.prim(GX_POINTS, 1).f32(0).f32(0).f32(0);
    while (dl.n32() < blocks) dl.u8(0);
    const auto [dl_at, dl_n] = kpltest::display_list(a, dl);
    kpltest::PObj p;
    p.verts = verts;
    p.n_display = dl_n;
    p.display = dl_at;
    dobj_next = kpltest::dobj(a, dobj_next, 0, kpltest::pobj(a, p));
  }
  kpltest::Joint hidden_sibling;  // no polygons below: never visited
  const uint32_t sd = kpltest::joint(a, hidden_sibling);
  kpltest::Joint j;
  j.flags = JOBJ_OPA | JOBJ_XLU | JOBJ_TEXEDGE;
  j.u = dobj_next;
  j.next = sd;
  const uint32_t jd = kpltest::joint(a, j);
  kpltest::Joint r;
  // The root sets no kind itself; the root bits checked below are gathered from its child while
  // loading.
  r.child = jd;
  const uint32_t rd = kpltest::joint(a, r);
  ASSERT_NE(parse(a), nullptr);
  KPL_JObj* root = load_joint(rd);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->flags & JOBJ_ROOT_MASK, JOBJ_ROOT_OPA | JOBJ_ROOT_XLU | JOBJ_ROOT_TEXEDGE);
  // Without materials the kinds are given by hand: 1 block translucent, 2 opaque, 3 edge.
  KPL_DObj* d = joint(jd)->u.dobj;
  ASSERT_NE(d, nullptr);
  // The kind sits one bit higher in the flags than in the KPL_TRSP_ masks.
  d->flags = KPL_TRSP_XLU << 1;
  d->next->flags = KPL_TRSP_OPA << 1;
  d->next->next->flags = KPL_TRSP_TEXEDGE << 1;
  Mtx view;
  identity(view);
  KPL_JObjDispAll(root, view, KPL_TRSP_ALL, 0);
  // Opaque 2 x 32 = 64, edge 3 x 32 = 96, translucent 32. List order would have given 32, 64, 96.
  EXPECT_EQ(g_gx.display_lists, (std::vector<u32>{64, 96, 32}));
  g_gx.clear();
  KPL_JObjDispAll(root, view, KPL_TRSP_OPA, 0);
  EXPECT_EQ(g_gx.display_lists, (std::vector<u32>{64}));
  // Drawing leaves no current joint behind.
  EXPECT_EQ(KPL_JObjGetCurrent(), nullptr);
}

TEST_F(KplPolygon, MarkSlotTwoIsIgnored) {
  int obj = 0;
  KPL_PObjSetMtxMark(0, &obj, 1);
  KPL_PObjSetMtxMark(2, &obj, 7);
  // Both results start out non-empty, so the null and the 0 below must have been written by the
  // call.
  void* got = &obj;
  u32 mark = 9;
  KPL_PObjGetMtxMark(2, &got, &mark);
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(mark, 0u);
  KPL_PObjGetMtxMark(0, &got, &mark);
  EXPECT_EQ(got, &obj);
  EXPECT_EQ(mark, 1u);
  // Slot 1 is still empty from SetUp: the mark meant for slot 2 did not spill into a neighbour.
  KPL_PObjGetMtxMark(1, &got, &mark);
  EXPECT_EQ(got, nullptr);
}

TEST_F(KplPolygon, FacingBillboardTurnsToTheViewAxisKeepingScale) {
  Archive a;
  kpltest::Joint j;
  j.flags = 0x200;
  // This turn has to disappear. Left in place it would give p[0][0] = 2 cos 0.9, about 1.24, and
  // p[2][0] about -1.57.
  j.rotation[1] = 0.9f;
  j.scale[0] = 2;
  j.position[0] = 3;
  const uint32_t jd = kpltest::joint(a, j);
  ASSERT_NE(parse(a), nullptr);
  KPL_JObj* b = load_joint(jd);
  KPL_JObjSetupMatrix(b);
  Mtx view;
  C_MTXIdentity(view);
  Mtx p;
  KPL_JObjMakePositionMtx(b, view, p);
  EXPECT_NEAR(p[0][0], 2.0f, 1e-4f);
  EXPECT_NEAR(p[2][0], 0.0f, 1e-4f);
  EXPECT_NEAR(p[2][2], 1.0f, 1e-4f);
  // The position is kept as it was.
  EXPECT_NEAR(p[0][3], 3.0f, 1e-6f);
}

TEST_F(KplPolygon, UnknownBillboardKindStops) {
  Archive a;
  kpltest::Joint j;
  j.flags = 0xA00;
  const uint32_t jd = kpltest::joint(a, j);
  ASSERT_NE(parse(a), nullptr);
  KPL_JObj* b = load_joint(jd);
  Mtx view;
  C_MTXIdentity(view);
  // EXPECT_DEATH runs the block in a child process and matches its standard error. The message is
  // printed to standard output, so that is redirected first and made unbuffered, or the text could
  // be lost when the process stops. The other death tests do the same.
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        Mtx p;
        KPL_JObjMakePositionMtx(b, view, p);
      },
      "unkown type of billboard.");
}

using KplPolygonDeathTest = KplPolygon;

// gtest runs suites whose names end in DeathTest before the others, which is why the fixture has
// this second name.
TEST_F(KplPolygonDeathTest, APolygonOfBothKindsStops) {
  Archive a;
  kpltest::PObj p;
  // A polygon's u field holds either a shape set or an envelope list, so both flags together
  // cannot be loaded.
  p.flags = POBJ_SHAPEANIM | POBJ_ENVELOPE;
  const uint32_t pd = kpltest::pobj(a, p);
  ASSERT_NE(parse(a), nullptr);
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_PObjLoadDesc(reinterpret_cast<const KPL_PObjDesc*>(data_ + pd));
      },
      "pobj: unexected type.");
}

TEST_F(KplPolygonDeathTest, AShapeOfAnUnknownComponentTypeStops) {
  Archive a;
  const uint32_t pd = write_shape_polygon(a, 1);
  ASSERT_NE(parse(a), nullptr);
  // The shape set's position description: component type 5 is no vertex type. The
  // polygon's word 20 points to the shape set, whose word 8 points to the description.
  auto word = [](const uint8_t* at) {
    // The archive is big-endian, so the word is put together byte by byte.
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
  };
  // Parsing has already turned offsets into addresses, so the words can be followed as pointers;
  // before parse() they would still be offsets.
  const auto* shape_set = reinterpret_cast<const uint8_t*>(uintptr_t(word(data_ + pd + 20)));
  auto* vertex_desc = reinterpret_cast<uint8_t*>(uintptr_t(word(shape_set + 8)));
  vertex_desc[15] = 5;  // the component type's low byte
  // Loading does not look at the component type, so it succeeds and the stop comes with the first
  // draw.
  KPL_PObj* poly = load_pobj(pd);
  ASSERT_NE(poly, nullptr);
  Mtx m;
  identity(m);
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_PObjDisp(poly, m, m, 0);
      },
      "unexpected vertex type.");
}

TEST_F(KplPolygonDeathTest, AMaterialWithoutZUpdateOrBlendingStops) {
  Archive a;
  kpltest::MObj m;
  // The mode in the message also has the toon bit, which loading adds to the one given here.
  m.render_mode = RM_NO_Z_UPDATE | 1u;
  m.mat = kpltest::material(a, {}, {}, {}, 1.0f, 1.0f);
  // No polygon is needed, because the mode is checked while the display object loads its material.
  const uint32_t dd = kpltest::dobj(a, 0, kpltest::mobj(a, m), 0);
  ASSERT_NE(parse(a), nullptr);
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_DObjLoadDesc(reinterpret_cast<const KPL_DObjDesc*>(data_ + dd));
      },
      "bad render mode 0x20001001 of a material: no z update without blending.");
}

}  // namespace
