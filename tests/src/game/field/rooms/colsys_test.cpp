/*
 * Builds small big-endian collision files in memory, has the engine convert them in place inside
 * an engine heap block, and checks what the queries then answer. The Collision fixture resets the
 * global KXcolsys2 for each test. Its room() makes the standard two-object file and its load()
 * installs it, after which ground heights, layers, wall sweeps and the debug view are asked about
 * it. The Refused and Aliased suites go through the same loader with spoiled or overlapping files,
 * and expect either a full conversion or bytes left untouched. The remaining tests cover the layer
 * stack, the plane, line and triangle helpers, and the calls recorded by the fake graphics layer.
 */
#include "field/colsys.h"

#include <math.h>
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "colsys_file_writer.h"
#include "kx/kx_mem.h"
#include "src/kx/kx_movie_fakes.h"
#include "src/kx/kx_test_support.h"

using colwriter::File;
using colwriter::Object;
using colwriter::Tri;

namespace {

// Reads four bytes in the host's order through memcpy, so p needs no alignment. The result is
// meaningful for words that have already been converted, not for the file's big-endian ones.
float bits_float(const uint8_t* p) {
  float f;
  memcpy(&f, p, 4);
  return f;
}

// The wall plane x = 5, front towards -x, as one big triangle.
Tri big_wall(uint8_t edges) {
  Tri t;
  // The long edge falls from z = 10 at y = -10 to z = -10 at y = 30. At y = 1 the triangle
  // therefore spans z from -10 to 4.5, and the sweeps below at y = 1, z = 0 meet its face and not
  // an edge.
  t.v = {5, -10, -10, 5, -10, 10, 5, 30, -10};
  t.n = {-1, 0, 0};
  t.b49 = edges;
  return t;
}

// A small wall triangle with its corner v0 at (5, 0, 0).
Tri corner_wall(uint8_t edges) {
  Tri t;
  // The whole triangle has y and z of 0 or more, so for a centre with both negative the nearest
  // point is v0 itself. That lets a test reach the corner without touching the face.
  t.v = {5, 0, 0, 5, 0, 10, 5, 10, 0};
  t.n = {-1, 0, 0};
  t.b49 = edges;
  return t;
}

// Each test gets a fresh engine heap and a cleared KXcolsys2. A file loaded here stays in its heap
// block for the whole test, because the converted data points into that block.
class Collision : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    // KXcolsys2 is a global that outlives a test, so anything left by the previous one must be
    // wiped before fn_8010D170 sets it up.
    memset(&KXcolsys2, 0, sizeof KXcolsys2);
    fn_8010D170();
  }
  void TearDown() override {
    // Unload before the base class takes its turn, since the collision state still refers to a
    // block in the engine heap.
    KXcolsys2UnloadCCD();
    EngineHeap::TearDown();
  }

  // Copies the file into an engine heap block and loads it as the room's collision.
  uint8_t* load(const File& f) {
    // The file's length is the block's length, and the conversion rewrites the bytes where they
    // lie. The writer's own copy in f stays big-endian, so tests can compare the two.
    const u16 handle = KXmemAlloc(u32(f.bytes().size()), 32);
    EXPECT_NE(handle, 0);
    auto* p = static_cast<uint8_t*>(KXmemLock(handle));
    memcpy(p, f.bytes().data(), f.bytes().size());
    // fn_8010CFE4 answers 1 when the file was accepted and converted, and 0 when it was refused.
    EXPECT_EQ(fn_8010CFE4(p), 1u);
    fn_8010CD6C();
    return p;
  }

  // The room of the tests: object 0 a fixed floor on a 2 x 2 grid (-10..10) with a wall
  // at x = 5; object 1 a moving object whose walk model shares the floor's triangles.
  File room(uint8_t wallEdges = 0, uint8_t floorB48 = 0x3F, uint8_t floorB49 = 0xF2) {
    // The two floor bytes each pack two nibbles. 0x3F in b48 is surface 3 and attribute 15; 0xF2
    // in b49 is layer 15 and sub layer 2. Tests that expect particular values from a hit depend on
    // these defaults.
    File f(2);
    const auto floor = colwriter::floor_square(-10, -10, 10, 10, 0.0f, floorB48, floorB49);
    floorTris_ = f.tris(floor);
    // One list for each of the 2 x 2 cells, and each names both floor triangles, so the cell a
    // point falls in does not decide which triangle can be found.
    const std::vector<std::vector<uint32_t>> both(4, {0, 1});
    const uint32_t walk = f.grid(floorTris_, 2, 2, 2, 10.0f, 10.0f, -10.0f, -10.0f, both);
    const uint32_t wallTris = f.tris({big_wall(wallEdges)});
    const uint32_t hit = f.grid(wallTris, 1, 2, 2, 10.0f, 10.0f, -10.0f, -10.0f, both_one());
    Object fixed;
    fixed.models[COL_WALK] = walk;
    fixed.models[COL_HIT] = hit;
    f.object(0, fixed);
    Object moving;
    moving.flags = 1;
    moving.trans = {100, 0, 0};  // its placement is not used while it is enabled
    // The same triangle offset and count as the fixed floor's grid, but no cells. This is what
    // makes the block shared, and it means the object's triangles are met through the plain list
    // and not by cell.
    moving.models[COL_WALK] = f.grid(floorTris_, 2, 0, 0, 0, 0, 0, 0, {});
    f.object(1, moving);
    return f;
  }
  // Four cells that each list triangle 0, so the single wall is found from every cell of the grid.
  static std::vector<std::vector<uint32_t>> both_one() { return std::vector<std::vector<uint32_t>>(4, {0}); }

  // Offset of the floor's triangles from the start of the file, set by room() and 0 until then. It
  // indexes the writer's bytes and the loaded block alike, because conversion does not move
  // anything.
  uint32_t floorTris_ = 0;
};

// Both objects' walk grids name one triangle block. If the conversion visited it once per grid,
// the second swap would undo the first and leave the words big-endian again.
TEST_F(Collision, TheConversionSwapsASharedBlockOnceAndTurnsOffsetsIntoAddresses) {
  File f = room();
  const std::vector<uint8_t> original = f.bytes();
  uint8_t* p = load(f);
  const auto* head = KXcolsys2GetCCDFileHead();
  ASSERT_EQ(reinterpret_cast<const uint8_t*>(head), p);
  EXPECT_EQ(head->count, 2u);
  // The head is two words, so the records begin at byte 8. What was an offset in the file must now
  // be the 32-bit address of that byte in the loaded block.
  EXPECT_EQ(head->records, kxtest::addr32(p + 8));
  // Every word of the shared triangles is one swap of the original; the two bytes at 48
  // and 49 stay as stored.
  for (int t = 0; t < 2; ++t) {
    // A triangle takes 52 bytes: twelve words for three corners and a normal, which fill bytes 0
    // to 47, and then single bytes that must not be swapped.
    const uint8_t* was = original.data() + floorTris_ + 52 * t;
    const uint8_t* now = p + floorTris_ + 52 * t;
    for (int w = 0; w < 12; ++w) {
      // Assembles the value from the file's big-endian bytes without relying on the host's order:
      // 40 A0 00 00 becomes 0x40A00000, which is 5.0 as a float.
      const uint32_t be =
          uint32_t(was[4 * w]) << 24 | uint32_t(was[4 * w + 1]) << 16 | uint32_t(was[4 * w + 2]) << 8 | was[4 * w + 3];
      uint32_t native;
      memcpy(&native, now + 4 * w, 4);
      EXPECT_EQ(native, be) << "triangle " << t << " word " << w;
    }
    EXPECT_EQ(now[48], was[48]);
    EXPECT_EQ(now[49], was[49]);
  }
  // The converted fields are 32-bit addresses, so they are widened through uintptr_t before they
  // become host pointers.
  const auto* records = reinterpret_cast<const CcdOffsetRecord*>(uintptr_t(head->records));
  const auto* grid0 = reinterpret_cast<const ColGrid*>(uintptr_t(records[0].models[COL_WALK]));
  const auto* grid1 = reinterpret_cast<const ColGrid*>(uintptr_t(records[1].models[COL_WALK]));
  // Sharing survives the conversion: both grids hold the same address, not two copies of the
  // triangles.
  EXPECT_EQ(grid0->tris, grid1->tris);
  EXPECT_EQ(grid0->tris, kxtest::addr32(p + floorTris_));
  EXPECT_EQ(grid0->cellCountX, 2);
  EXPECT_EQ(grid0->minX, -10.0f);
  EXPECT_EQ(records[1].flags, 1);
  EXPECT_EQ(records[1].trans[0], 100.0f);
  // Nine corner floats fill bytes 0 to 35 and the normal starts at 36, so its y is at 40. The
  // floor faces up, which makes it 1.
  EXPECT_EQ(bits_float(p + floorTris_ + 40), 1.0f);  // the first normal's y
}

struct GroundCase {
  const char* what;
  Vec point;
  // Counts objects that were hit, not triangles. A point on the diagonal lies on two triangles of
  // each object, yet each object adds one hit.
  uint32_t hits;
};

class Ground : public Collision, public testing::WithParamInterface<GroundCase> {};

TEST_P(Ground, HitsPerObjectAndHeights) {
  // 0xF3 replaces the default so that the surface nibble is 15, the one value that is reported
  // widened, as 0xFFFF. The low nibble gives the attribute 3.
  load(room(0, 0xF3, 0xF2));
  const GroundCase& c = GetParam();
  // The query is not told the array's length, so it must have room for one hit per object; the
  // room has two.
  ColWalkHit hits[8];
  ASSERT_EQ(KXcolsys2WalkGetHeight(&c.point, hits), c.hits) << c.what;
  for (uint32_t i = 0; i < c.hits; ++i) {
    EXPECT_EQ(hits[i].height, 0.0f);
    EXPECT_EQ(hits[i].surface, 0xFFFF);  // nibble 15
    EXPECT_EQ(hits[i].attr, 3);
    EXPECT_EQ(hits[i].layer, 15);
    EXPECT_EQ(hits[i].subLayer, 2);
  }
}

// A cell number is the distance from the grid's corner divided by the width of 10. For x = 10 that
// is 20 / 10 = 2, while the last cell is 1; for x = -10.5 it is -0.05, which truncates to 0. The
// tests are named by index because the descriptions contain spaces, which a test name may not.
INSTANTIATE_TEST_SUITE_P(Cases, Ground,
                         testing::Values(
                             // One height from the floor's two triangles (the diagonal), one from the moving object.
                             GroundCase{"on the diagonal", {2, 5, 2}, 2},
                             GroundCase{"inside one triangle", {-3, 1, 4}, 2},
                             // The far corner falls in cell 2, past the grid: only the moving object's list sees it.
                             GroundCase{"on the outer corner", {10, 0, 10}, 1},
                             // Left of the grid by less than a cell: cell 0, but no triangle reaches there.
                             GroundCase{"left of the grid", {-10.5f, 0, 0}, 0},
                             GroundCase{"past the grid", {25, 0, 0}, 0}),
                         [](const testing::TestParamInfo<GroundCase>& i) { return std::to_string(i.index); });

TEST_F(Collision, TheLayerIsTheNearestHitsAndObjectsCanBeSwitchedOff) {
  load(room());
  u8 layer = 0, sub = 0;
  const Vec p = {1, 3, 1};
  ASSERT_EQ(KXcolsys2WalkGetLayer(&p, &layer, &sub), 1u);
  EXPECT_EQ(layer, 15);
  EXPECT_EQ(sub, 2);
  // Both objects have a floor under the point, so both must be off before the layer query finds
  // nothing.
  EXPECT_EQ(KXcolsys2SetObjEnable(0, 0), 0u);
  EXPECT_EQ(KXcolsys2SetObjEnable(1, 0), 0u);
  EXPECT_EQ(KXcolsys2WalkGetLayer(&p, &layer, &sub), 0u);
  // The 7 is a marker: a call that fails must not write to it. The answers tell the failures
  // apart, with 2 for an index outside the file's objects and 1 when no file is loaded.
  u32 on = 7;
  EXPECT_EQ(KXcolsys2GetObjEnable(2, &on), 2u);
  EXPECT_EQ(KXcolsys2GetObjEnable(-1, &on), 2u);
  EXPECT_EQ(on, 7u);
  KXcolsys2UnloadCCD();
  EXPECT_EQ(KXcolsys2GetObjEnable(0, &on), 1u);
  ColWalkHit hits[8];
  EXPECT_EQ(KXcolsys2WalkGetHeight(&p, hits), 0u);
}

// With the centre exactly on the face, the vector from the hit point to the centre has length 0,
// and normalizing it would give NaN. The expected answer is still a push along the wall's normal,
// to x = 5 - 1.0001 = 3.9999.
TEST_F(Collision, AWalkIntoTheWallEndsExactlyTheMarginAwayAndNeverNaN) {
  load(room());
  const f32 r = 1.0f;
  struct Case {
    const char* what;
    Vec centre;
    u32 hit;
    f32 x;  // the pushed centre's x
  };
  // With a radius of 1, x = 4.5 is 0.5 from the wall and touches, and x = 3.5 is 1.5 away and does
  // not. At 5.5 the sphere overlaps the plane as well, but from behind, and the wall only pushes
  // towards its front.
  const Case cases[] = {
      {"in front, touching", {4.5f, 1, 0}, 1, 5.0f - (r + 0.0001f)},
      {"behind the plane", {5.5f, 1, 0}, 0, 0},
      {"exactly on the face", {5.0f, 1, 0}, 1, 5.0f - (r + 0.0001f)},
      {"clear of the wall", {3.5f, 1, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    Vec out = {-1, -1, -1};
    // Start and end are the same point, so the sweep comes down to testing one position.
    EXPECT_EQ(colsysWallSweep(&c.centre, &c.centre, r, &out), c.hit) << c.what;
    // The expected x of a miss is a filler, so nothing about the output is checked.
    if (!c.hit) continue;
    EXPECT_TRUE(isfinite(out.x) && isfinite(out.y) && isfinite(out.z)) << c.what;
    EXPECT_FLOAT_EQ(out.x, c.x) << c.what;
    EXPECT_EQ(out.y, c.centre.y);
    EXPECT_EQ(out.z, c.centre.z);
    const Vec hitPoint = {5.0f, c.centre.y, c.centre.z};
    // The hit point takes its y and z from the centre, which were just shown to be unchanged, so
    // the distance is the difference in x alone.
    EXPECT_FLOAT_EQ(sqrtf((out.x - hitPoint.x) * (out.x - hitPoint.x)), r + 0.0001f) << c.what;
  }
  // A sweep from afar stops at the first sample that touches.
  const Vec from = {-5, 1, 0}, to = {4.8f, 1, 0};
  Vec out;
  ASSERT_EQ(colsysWallSweep(&from, &to, r, &out), 1u);
  // The end at 4.8 is 0.2 from the wall, but the result is the same 3.9999 as for a standing
  // sphere: where the sweep started and ended does not shift the margin.
  EXPECT_FLOAT_EQ(out.x, 5.0f - (r + 0.0001f));
}

TEST_F(Collision, ACornerPushesOnlyWhenBothItsEdgesAreFlagged) {
  struct Case {
    uint8_t edges;
    u32 hit;
  };
  // v0's edges are v0-v1 (bit 0) and v2-v0 (bit 2).
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{4, 0}, Case{5, 1}, Case{7, 1}}) {
    // Drops the file of the previous round before the next is loaded. In the first round nothing
    // is loaded yet, and the call is still allowed.
    KXcolsys2UnloadCCD();
    File f(1);
    const uint32_t tris = f.tris({corner_wall(c.edges)});
    Object o;
    // One cell, 40 wide from -20, covers the wall and the query point, so the grid has no
    // influence on the result.
    o.models[COL_HIT] = f.grid(tris, 1, 1, 1, 40.0f, 40.0f, -20.0f, -20.0f, {{0}});
    f.object(0, o);
    load(f);
    // The distance to v0 is sqrt(3 x 0.25), about 0.866, which is inside the radius of 1. The
    // point's projection onto the plane lies outside the triangle, so the face cannot push.
    const Vec s = {4.5f, -0.5f, -0.5f};
    Vec out = {0, 0, 0};
    ASSERT_EQ(colsysWallSweep(&s, &s, 1.0f, &out), c.hit) << int(c.edges);
    if (c.hit) {
      const f32 dx = out.x - 5, dy = out.y, dz = out.z;
      // The push leads straight away from the corner, so the new centre is the radius plus the
      // 0.0001 margin from v0.
      EXPECT_FLOAT_EQ(sqrtf(dx * dx + dy * dy + dz * dz), 1.0001f);
    }
  }
}

struct BadFile {
  const char* what;
  // Damages one thing in an otherwise good room(), so a refusal can be put down to that change.
  void (*spoil)(File& f);
};

class Refused : public Collision, public testing::WithParamInterface<BadFile> {};

// The file has to be checked completely before the first byte is converted. If a fault were found
// halfway, the block would be left partly swapped and the memcmp would fail.
TEST_P(Refused, ABrokenFileIsLeftAsItIsAndTheRoomHasNoCollision) {
  File f = room();
  GetParam().spoil(f);
  const std::vector<uint8_t> before = f.bytes();
  const u16 handle = KXmemAlloc(u32(before.size()), 32);
  auto* p = static_cast<uint8_t*>(KXmemLock(handle));
  memcpy(p, before.data(), before.size());
  EXPECT_EQ(fn_8010CFE4(p), 0u) << "a refused file is reported refused";
  EXPECT_EQ(KXcolsys2GetCCDFileHead(), nullptr);
  EXPECT_EQ(memcmp(p, before.data(), before.size()), 0);
  // In an undamaged room this centre touches the wall (see the sweep test), so an answer of 0
  // shows that no collision was installed.
  const Vec s = {4.5f, 1, 0};
  EXPECT_EQ(colsysWallSweep(&s, &s, 1.0f, nullptr), 0u);
}

// The edits rely on the file's layout. Records are 64 bytes each, at 8 and 72, with the walk
// model's offset at 36 and the hit model's at 40. The "model" case uses the file's own size as an
// offset, which is the first byte past its end.
INSTANTIATE_TEST_SUITE_P(Files, Refused,
                         testing::Values(BadFile{"count", [](File& f) { f.put32(4, 65); }},
                                         BadFile{"records", [](File& f) { f.put32(0, 0x7FFFFFF0u); }},
                                         BadFile{"model", [](File& f) { f.put32(8 + 36, uint32_t(f.bytes().size())); }},
                                         BadFile{"triangles",
                                                 [](File& f) {
                                                   // the wall's grid names 1000 triangles
                                                   const uint32_t hit = uint32_t(f.bytes()[8 + 40]) << 24 |
                                                                        f.bytes()[8 + 41] << 16 |
                                                                        f.bytes()[8 + 42] << 8 | f.bytes()[8 + 43];
                                                   // The word at 4 of a grid header is its triangle
                                                   // count. 1000 triangles of 52 bytes would need 52000
                                                   // bytes, far more than the file holds.
                                                   f.put32(hit + 4, 1000);
                                                 }},
                                         BadFile{"indices",
                                                 [](File& f) {
                                                   // a grid without cells whose index offset lies far past the file
                                                   const uint32_t walk = uint32_t(f.bytes()[72 + 36]) << 24 |
                                                                         f.bytes()[72 + 37] << 16 |
                                                                         f.bytes()[72 + 38] << 8 | f.bytes()[72 + 39];
                                                   // The word at 12 is the offset of the indices. No
                                                   // cell of this grid would ever read them, but the
                                                   // offset is still refused.
                                                   f.put32(walk + 12, 0xF0000000u);
                                                 }},
                                         BadFile{"index",
                                                 [](File& f) {
                                                   const uint32_t hit = uint32_t(f.bytes()[8 + 40]) << 24 |
                                                                        f.bytes()[8 + 41] << 16 |
                                                                        f.bytes()[8 + 42] << 8 | f.bytes()[8 + 43];
                                                   f.put32(hit + 4, 0);  // no triangle for the cells' index 0
                                                 }}),
                         [](const testing::TestParamInfo<BadFile>& i) { return std::string(i.param.what); });

// Files whose blocks name one offset as two things. Each is built so that the query
// point (1, 5, 1) lies over a floor that a converted file would answer with one hit.
struct AliasedFile {
  const char* what;
  File (*build)();
  bool accepted;  // with one ground hit at the query point
};

class Aliased : public Collision, public testing::WithParamInterface<AliasedFile> {};

// An accepted file must both load and answer correctly. A block that was converted twice or as the
// wrong kind could still be accepted, and the height query is there to notice it.
TEST_P(Aliased, OneOffsetIsOneBlockOrTheFileIsRefused) {
  const File f = GetParam().build();
  const u16 handle = KXmemAlloc(u32(f.bytes().size()), 32);
  auto* p = static_cast<uint8_t*>(KXmemLock(handle));
  memcpy(p, f.bytes().data(), f.bytes().size());
  EXPECT_EQ(fn_8010CFE4(p), GetParam().accepted ? 1u : 0u);
  fn_8010CD6C();
  const Vec at = {1, 5, 1};
  ColWalkHit hits[8];
  // A refusal must leave no file installed, no byte changed and no ground to find.
  if (!GetParam().accepted) {
    EXPECT_EQ(KXcolsys2GetCCDFileHead(), nullptr);
    EXPECT_EQ(memcmp(p, f.bytes().data(), f.bytes().size()), 0);
    EXPECT_EQ(KXcolsys2WalkGetHeight(&at, hits), 0u);
    return;
  }
  ASSERT_NE(KXcolsys2GetCCDFileHead(), nullptr);
  // Exactly one hit: in the accepted files the second object has no triangles, so the floor is all
  // that can answer.
  ASSERT_EQ(KXcolsys2WalkGetHeight(&at, hits), 1u);
  EXPECT_EQ(hits[0].height, 0.0f);
}

// A fixed floor on a 2 x 2 grid over (-10, -10)..(10, 10): its triangles and its header.
uint32_t floor_grid(File& f, uint32_t* tris = nullptr) {
  const uint32_t t = f.tris(colwriter::floor_square(-10, -10, 10, 10, 0.0f, 0x3F, 0xF2));
  if (tris != nullptr) *tris = t;
  return f.grid(t, 2, 2, 2, 10.0f, 10.0f, -10.0f, -10.0f, std::vector<std::vector<uint32_t>>(4, {0, 1}));
}

INSTANTIATE_TEST_SUITE_P(Files, Aliased,
                         testing::Values(AliasedFile{"GridHeaderAlsoACheckList",
                                                     [] {
                                                       File f(2);
                                                       const uint32_t grid = floor_grid(f);
                                                       Object a, b;
                                                       a.models[COL_CHECK] =
                                                           grid;  // read first, as an 8-byte list header
                                                       // The same offset now stands for a grid header,
                                                       // which is longer than the list header it was first
                                                       // read as.
                                                       b.models[COL_WALK] = grid;
                                                       f.object(0, a);
                                                       f.object(1, b);
                                                       return f;
                                                     },
                                                     false},
                                         AliasedFile{"CheckListAlsoAGridHeader",
                                                     [] {
                                                       File f(2);
                                                       const uint32_t grid = floor_grid(f);
                                                       Object a, b;
                                                       // The previous case with the order of the objects
                                                       // reversed: the refusal must not depend on which
                                                       // reading comes first.
                                                       a.models[COL_WALK] = grid;
                                                       b.models[COL_CHECK] = grid;
                                                       f.object(0, a);
                                                       f.object(1, b);
                                                       return f;
                                                     },
                                                     false},
                                         AliasedFile{"TrianglesOfTwoSizes",
                                                     [] {
                                                       File f(2);
                                                       uint32_t tris = 0;
                                                       Object a, b;
                                                       a.models[COL_WALK] = floor_grid(f, &tris);
                                                       b.flags = 1;
                                                       // Names the floor's two triangles as one, so a
                                                       // single offset stands for 104 bytes in one grid and
                                                       // 52 in the other.
                                                       b.models[COL_WALK] = f.grid(tris, 1, 0, 0, 0, 0, 0, 0, {});
                                                       f.object(0, a);
                                                       f.object(1, b);
                                                       return f;
                                                     },
                                                     false},
                                         AliasedFile{"WallTrianglesAlsoCheckTriangles",
                                                     [] {
                                                       File f(2);
                                                       uint32_t tris = 0;
                                                       Object a, b;
                                                       a.models[COL_WALK] = floor_grid(f, &tris);
                                                       // Offset and count agree with the floor's grid, but
                                                       // here the block is named through a check list, and
                                                       // that difference alone is enough for a refusal.
                                                       b.models[COL_CHECK] = f.list(tris, 2);
                                                       f.object(0, a);
                                                       f.object(1, b);
                                                       return f;
                                                     },
                                                     false},
                                         AliasedFile{"EmptyArrayInsideAHeader",
                                                     [] {
                                                       File f(2);
                                                       Object a, b;
                                                       a.models[COL_WALK] = floor_grid(f);
                                                       b.flags = 1;
                                                       // No triangles, at an offset 4 bytes into the
                                                       // floor's header. An empty array may sit where a
                                                       // block begins, as the cases below show, but not
                                                       // inside one.
                                                       b.models[COL_WALK] =
                                                           f.grid(a.models[COL_WALK] + 4, 0, 0, 0, 0, 0, 0, 0, {});
                                                       f.object(0, a);
                                                       f.object(1, b);
                                                       return f;
                                                     },
                                                     false},
                                         // An array of no elements where the next block begins, as a file written block
                                         // after block has it, before and after that block is named.
                                         AliasedFile{"EmptyCellsWhereAHeaderBegins",
                                                     [] {
                                                       File f(2);
                                                       Object a, b;
                                                       b.models[COL_WALK] = floor_grid(f);
                                                       // Writes an empty grid, whose cell offset is then
                                                       // pointed at the floor's header. Its object is the
                                                       // first, so the empty array is named before the
                                                       // header.
                                                       a.models[COL_WALK] = f.grid(0, 0, 0, 0, 0, 0, 0, 0, {});
                                                       f.put32(a.models[COL_WALK] + 8,
                                                               b.models[COL_WALK]);  // no cells, at the floor's header
                                                       f.object(0, a);
                                                       f.object(1, b);
                                                       return f;
                                                     },
                                                     true},
                                         AliasedFile{"HeaderWhereEmptyCellsBegin",
                                                     [] {
                                                       File f(2);
                                                       Object a, b;
                                                       a.models[COL_WALK] = floor_grid(f);
                                                       b.models[COL_WALK] = f.grid(0, 0, 0, 0, 0, 0, 0, 0, {});
                                                       // The same overlap in the other order: the header
                                                       // belongs to object 0 and is already known when the
                                                       // empty cells name it.
                                                       f.put32(b.models[COL_WALK] + 8, a.models[COL_WALK]);
                                                       f.object(0, a);
                                                       f.object(1, b);
                                                       return f;
                                                     },
                                                     true},
                                         AliasedFile{"EmptyTrianglesWhereCellsBegin",
                                                     [] {
                                                       File f(2);
                                                       Object a, b;
                                                       a.models[COL_WALK] = floor_grid(f);
                                                       // Reads the floor's cell offset back from byte 8 of
                                                       // its header. The file is still big-endian, so the
                                                       // bytes are put together by hand.
                                                       const uint32_t cells =
                                                           uint32_t(f.bytes()[a.models[COL_WALK] + 8]) << 24 |
                                                           f.bytes()[a.models[COL_WALK] + 9] << 16 |
                                                           f.bytes()[a.models[COL_WALK] + 10] << 8 |
                                                           f.bytes()[a.models[COL_WALK] + 11];
                                                       b.flags = 1;
                                                       b.models[COL_WALK] = f.grid(cells, 0, 0, 0, 0, 0, 0, 0, {});
                                                       f.object(0, a);
                                                       f.object(1, b);
                                                       return f;
                                                     },
                                                     true}),
                         [](const testing::TestParamInfo<AliasedFile>& i) { return std::string(i.param.what); });

// The active layer runs from 0 to 3, with -1 meaning none. Three steps up reach 3 and the fourth
// is refused; four steps down reach -1 and the fifth is refused. A refused step leaves the number
// as it was.
TEST_F(Collision, LayersPushAndPopWithinTheirBounds) {
  EXPECT_EQ(KXcolsys2.activeLayer, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(fn_8010D064(), 1u);
  EXPECT_EQ(fn_8010D064(), 0u);
  EXPECT_EQ(KXcolsys2.activeLayer, 3);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(fn_8010D038(), 1u);
  EXPECT_EQ(KXcolsys2.activeLayer, -1);
  EXPECT_EQ(fn_8010D038(), 0u);
  // With no active layer there is no current floor, so callers get null here.
  EXPECT_EQ(KXcolsys2GetCurFloor(), nullptr);
  File f = room();
  const u16 handle = KXmemAlloc(u32(f.bytes().size()), 32);
  auto* p = static_cast<uint8_t*>(KXmemLock(handle));
  memcpy(p, f.bytes().data(), f.bytes().size());
  EXPECT_EQ(fn_8010CFE4(p), 0u);  // no layer: the file stays as it is
  EXPECT_EQ(memcmp(p, f.bytes().data(), f.bytes().size()), 0);
}

TEST_F(Collision, ABlockNamedAgainIsCheckedAsFarAsItsLongestNamingReaches) {
  // Two grids over one wall. The first's cells are named by the second as they are, as
  // four cells (running into the first's indices), as its indices; or the first has no
  // cells and names the second's header as its cell block: an empty block claims no
  // offset, so the header is converted once, as the second's own.
  enum Shape { kShared, kLonger, kIndicesAsCells, kEmptyCellsOnAHeader };
  struct Case {
    const char* what;
    Shape shape;
    u32 converted;
  };
  static const Case kCases[] = {
      {"one cell block for both", kShared, 1},
      {"a longer naming running into another block", kLonger, 0},
      {"indices named as cells", kIndicesAsCells, 0},
      {"an empty cell block on another grid's header", kEmptyCellsOnAHeader, 1},
  };
  const auto be32 = [](const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  };
  for (const Case& c : kCases) {
    File f(1);
    const uint32_t tris = f.tris({big_wall(7)});
    // Both grids start out complete, with cells and indices of their own. Each shape then patches
    // header words: cells at 8, indices at 12, the two 16-bit cell counts at 16.
    const uint32_t first = f.grid(tris, 1, 1, 1, 40.0f, 40.0f, -20.0f, -20.0f, {{0}});
    const uint32_t second = f.grid(tris, 1, 1, 1, 40.0f, 40.0f, -20.0f, -20.0f, {{0}});
    const uint32_t firstCells = be32(f.bytes().data() + first + 8);
    const uint32_t firstIndices = be32(f.bytes().data() + first + 12);
    switch (c.shape) {
      case kShared: f.put32(second + 8, firstCells); break;
      case kLonger:
        f.put32(second + 8, firstCells);
        // Claims 2 x 2 = 4 cells where the block holds one, so the other three reach into whatever
        // follows it.
        f.put32(second + 16, 0x00020002);
        break;
      case kIndicesAsCells: f.put32(second + 8, firstIndices); break;
      case kEmptyCellsOnAHeader:
        f.put32(first + 8, second);
        // Once the counts are zero neither array is read. The cell offset stays on the second
        // header, which is the overlap being tested.
        f.put32(first + 12, 0);
        f.put32(first + 16, 0);
        break;
    }
    Object fixed;
    fixed.models[COL_WALK] = first;
    fixed.models[COL_HIT] = second;
    f.object(0, fixed);
    const u16 handle = KXmemAlloc(u32(f.bytes().size()), 32);
    ASSERT_NE(handle, 0);
    auto* file = static_cast<uint8_t*>(KXmemLock(handle));
    memcpy(file, f.bytes().data(), f.bytes().size());
    // Calls the conversion itself, passing the file's length as the limit for every offset, and
    // not the loader the other tests use.
    EXPECT_EQ(pc_colsys_offset_ccd(reinterpret_cast<CCD_FILEHEAD*>(file), f.bytes().size()), c.converted) << c.what;
    if (c.converted == 0) {
      EXPECT_EQ(memcmp(file, f.bytes().data(), f.bytes().size()), 0) << c.what << ": a refused file stays as it is";
    } else {
      // Each header converted exactly once: its cell width reads as written.
      for (const uint32_t header : {first, second}) {
        // The word at 20 is the cell width. 40.0 is 0x42200000; a header that was skipped, or
        // swapped twice, would read as 0x00002042 on a little-endian host, a number close to zero.
        float width = 0;
        memcpy(&width, file + header + 20, sizeof width);
        EXPECT_EQ(width, 40.0f) << c.what;
      }
    }
  }
}

TEST_F(Collision, GeometryEdgeCases) {
  Vec out = {9, 9, 9};
  f32 t = 7;
  // The line runs along x at y = 1 and the normal is y, so their dot product is 0 and there is no
  // crossing. The markers 9 and 7 show that neither output is written in that case.
  const Vec n = {0, 1, 0}, planePoint = {0, 0, 0}, a = {0, 1, 0}, b = {5, 1, 0};
  EXPECT_EQ(KXcolsys2UtilGetCpPlaneLine(&out, &t, &n, &planePoint, &a, &b), 0u);  // parallel
  EXPECT_EQ(out.x, 9.0f);
  EXPECT_EQ(t, 7.0f);
  EXPECT_EQ(KXcolsys2UtilGetCpLinePoint(&out, &a, &a, &b), 0.0f);  // a degenerate line
  EXPECT_EQ(out.x, a.x);
  // Seen from above, the triangle holds the points with x no greater than z. (1, 0, 0) breaks
  // that, while the edge and the corner meet it with equality and count as inside, so triangles
  // that share an edge leave no gap between them.
  const Vec v0 = {0, 0, 0}, v1 = {0, 0, 1}, v2 = {1, 0, 1};
  const Vec onEdge = {0, 0, 0.5f}, onCorner = {1, 0, 1}, outside = {1, 0, 0};
  EXPECT_EQ(KXcolsy2UtilChkInTri(&onEdge, &v0, &v1, &v2, &n), 1u);
  EXPECT_EQ(KXcolsy2UtilChkInTri(&onCorner, &v0, &v1, &v2, &n), 1u);
  EXPECT_EQ(KXcolsy2UtilChkInTri(&outside, &v0, &v1, &v2, &n), 0u);
}

}  // namespace

namespace {

// Compares whole strings, so a call recorded with different arguments is not counted.
size_t count_of(const std::vector<std::string>& calls, const std::string& call) {
  size_t n = 0;
  for (const std::string& c : calls) n += c == call;
  return n;
}

}  // namespace

// The debug view: the moving object every frame, the fixed one captured once into a
// display list that every frame then draws. The floor's walk triangles (layer 15, surface 3,
// attribute 15) are tinted (252, 153, 0); the wall shows as white edges.
TEST_F(Collision, TheDebugViewCapturesTheFixedObjectsOnceAndTintsTheWalkTriangles) {
  load(room());
  // Empties the log so that the counts below belong to one drawn frame.
  g_fake_gfx.calls.clear();
  fn_8010D8D4();
  // A copy, because the log is cleared again for the second frame.
  const std::vector<std::string> first = g_fake_gfx.calls;
  EXPECT_EQ(count_of(first, "dlbegin 524288"), 1u);
  EXPECT_EQ(count_of(first, "dldraw"), 1u);
  EXPECT_EQ(count_of(first, "flush"), 1u);
  // Two walk models of two triangles (the moving object's and the floor's), one wall.
  EXPECT_EQ(count_of(first, "colour 252 153 0 192"), 12u);
  // Each of the wall's three edges sets the colour at both of its ends, 3 x 2 = 6. The 12 tinted
  // calls above are four triangles with three corners each.
  EXPECT_EQ(count_of(first, "colour 255 255 255 255"), 6u);
  EXPECT_EQ(first.front(), "cull 1");
  g_fake_gfx.calls.clear();
  fn_8010D8D4();
  // The second frame replays the kept list without opening a new one. The floor's six tinted calls
  // are inside that list, so they are not recorded again.
  EXPECT_EQ(count_of(g_fake_gfx.calls, "dlbegin 524288"), 0u);
  EXPECT_EQ(count_of(g_fake_gfx.calls, "dldraw"), 1u);
  EXPECT_EQ(count_of(g_fake_gfx.calls, "colour 252 153 0 192"), 6u);  // the moving object only
  KXcolsys2UnloadCCD();
  // Unloading must forget the list as well, or the next room would be drawn with the old room's
  // walls.
  EXPECT_EQ(KXcolsys2.displayList, 0u);
  g_fake_gfx.calls.clear();
  fn_8010D8D4();  // no file: nothing
  EXPECT_TRUE(g_fake_gfx.calls.empty());
}

// A debug view whose display list cannot be opened prints the message the disc's code forms
// for it, or its own words where the disc gives none or one that would read an argument the
// message never passes; it draws no list, and tries again on the next frame.
TEST_F(Collision, ADebugViewWithoutADisplayListPrintsTheDiscsMessage) {
  load(room());
  // Each pair is the text taken from the disc, or null, followed by what must be printed. The %s
  // of the third would make the print read an argument nobody passes, so that text must be passed
  // over.
  const char* cases[][2] = {
      {"KXcolsys2Draw : KXgfxDLBegin failed\n", "KXcolsys2Draw : KXgfxDLBegin failed\n"},
      {nullptr, "KXcolsys2Draw: no display list for the collision view\n"},
      {"KXcolsys2Draw : %s\n", "KXcolsys2Draw: no display list for the collision view\n"},
  };
  // Makes the fake refuse to open a display list until it is reset at the end.
  g_fake_gfx.noDisplayList = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c[1]);
    colsysDrawTexts.noDisplayList = c[0];
    g_fake_gfx.calls.clear();
    testing::internal::CaptureStdout();
    fn_8010D8D4();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, c[1]);
    // The log is cleared for every case, so one new dlbegin each time shows that a failed attempt
    // is repeated on the next draw and not remembered as done.
    EXPECT_EQ(count_of(g_fake_gfx.calls, "dlbegin 524288"), 1u);
    EXPECT_EQ(count_of(g_fake_gfx.calls, "dldraw"), 0u);
    EXPECT_EQ(KXcolsys2.displayList, 0u);
  }
  // Both the fake's switch and the texts are globals that outlast this test, so they are put back
  // for the tests that follow.
  g_fake_gfx.noDisplayList = false;
  colsysDrawTexts = ColsysDrawTexts{};
  KXcolsys2UnloadCCD();
}
