// The room queries' quick walks against the walks they stand for: the sphere test that
// keeps only the triangles a pass could meet, the pass events that skip triangles whose
// box misses the segment, and the cylinders that look each character up once a move.
// Every answer and every written bit must be the plain walk's, on rooms made to sit on
// the edges: touching spheres, slanted and wrong normals, NaN and huge corners.
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colsys_file_writer.h"
#include "colsys_internal.h"
#include "field/colsys.h"
#include "people/people.h"
#include "floor_read_fakes.h"
#include "kx/kx_mem.h"
#include "src/kx/kx_test_support.h"

using colwriter::File;
using colwriter::Object;
using colwriter::Tri;

namespace {

constexpr int kCells = 8;
constexpr float kCell = 4.0f;
constexpr float kMin = -16.0f;

// The cells whose squares the triangle's box covers, and now and then a cell it misses:
// the grid's lists are the file's, and the walk must keep to them.
std::vector<std::vector<uint32_t>> cells_of(const std::vector<Tri>& tris, std::mt19937& rng) {
  std::vector<std::vector<uint32_t>> cells(kCells * kCells);
  for (uint32_t i = 0; i < tris.size(); ++i) {
    const auto& v = tris[i].v;
    const float x0 = std::min({v[0], v[3], v[6]}), x1 = std::max({v[0], v[3], v[6]});
    const float z0 = std::min({v[2], v[5], v[8]}), z1 = std::max({v[2], v[5], v[8]});
    const auto cell = [](float c) { return std::clamp(int(floorf((c - kMin) / kCell)), 0, kCells - 1); };
    if (!(x0 == x0 && x1 == x1 && z0 == z0 && z1 == z1)) {
      cells[rng() % cells.size()].push_back(i);
      continue;
    }
    for (int z = cell(z0); z <= cell(z1); ++z) {
      for (int x = cell(x0); x <= cell(x1); ++x) cells[x + z * kCells].push_back(i);
    }
    if (rng() % 16 == 0) cells[rng() % cells.size()].push_back(i);
  }
  return cells;
}

Tri tri(std::array<float, 9> v, std::array<float, 3> n, uint8_t edges, uint16_t id) {
  Tri t;
  t.v = v;
  t.n = n;
  t.b49 = edges;
  t.id = id;
  return t;
}

// The normal of the corners, or a wrong one now and then.
std::array<float, 3> normal_of(const std::array<float, 9>& v) {
  const float ax = v[3] - v[0], ay = v[4] - v[1], az = v[5] - v[2];
  const float bx = v[6] - v[0], by = v[7] - v[1], bz = v[8] - v[2];
  const float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
  const float len = sqrtf(nx * nx + ny * ny + nz * nz);
  if (!(len > 0.0f)) return {0, 1, 0};
  return {nx / len, ny / len, nz / len};
}

// Walls along the axes (as rooms mostly are), slanted faces, faces with normals that are
// not theirs (tiny, zero, huge, along an axis while the face is not), degenerate faces,
// and corners that are NaN, infinite or a million and more away.
std::vector<Tri> mixed_triangles(std::mt19937& rng, size_t count) {
  std::uniform_real_distribution<float> at(kMin + 1, -kMin - 1), len(0.2f, 6.0f), unit(-1.0f, 1.0f);
  std::vector<Tri> out;
  while (out.size() < count) {
    const uint8_t edges = uint8_t(rng() % 8);
    const uint16_t id = uint16_t(out.size() % 50 + 1);
    const float x = at(rng), y = at(rng) * 0.25f, z = at(rng), w = len(rng), h = len(rng);
    switch (rng() % 10) {
      case 0: out.push_back(tri({x, y, z, x, y, z + w, x, y + h, z}, {-1, 0, 0}, edges, id)); break;
      case 1: out.push_back(tri({x, y, z, x, y + h, z, x, y, z + w}, {1, 0, 0}, edges, id)); break;
      case 2: out.push_back(tri({x, y, z, x + w, y, z, x, y + h, z}, {0, 0, -1}, edges, id)); break;
      case 3: out.push_back(tri({x, y, z, x, y, z + w, x + h, y, z}, {0, 1, 0}, edges, id)); break;
      case 4:
      case 5: {
        std::array<float, 9> v = {x,
                                  y,
                                  z,
                                  x + w * unit(rng),
                                  y + h * unit(rng),
                                  z + w * unit(rng),
                                  x + h * unit(rng),
                                  y + w * unit(rng),
                                  z + h * unit(rng)};
        out.push_back(tri(v, normal_of(v), edges, id));
        break;
      }
      case 6: {
        std::array<float, 9> v = {x,
                                  y,
                                  z,
                                  x + w * unit(rng),
                                  y + h * unit(rng),
                                  z + w * unit(rng),
                                  x + h * unit(rng),
                                  y + w * unit(rng),
                                  z + h * unit(rng)};
        static const std::array<std::array<float, 3>, 6> kWrong = {
            {{1e-20f, 0, 0}, {0, 0, 0}, {3e4f, -2e4f, 1e4f}, {0, 0, 1}, {0.6f, 0.0f, 0.8f}, {1e-3f, 1.0f, 0}}};
        out.push_back(tri(v, kWrong[rng() % kWrong.size()], edges, id));
        break;
      }
      case 7: out.push_back(tri({x, y, z, x, y, z, x, y, z}, {0, 0, 1}, edges, id)); break;
      case 8: {
        std::array<float, 9> v = {x, y, z, x + w, y, z, x, y + h, z + w};
        v[3 + rng() % 6] = (rng() % 3 == 0) ? NAN : (rng() % 2 ? INFINITY : 2.0e6f);
        out.push_back(tri(v, normal_of({x, y, z, x + w, y, z, x, y + h, z + w}), edges, id));
        break;
      }
      default: {
        // Slanted walls standing on the floor, as ramps and rocks are.
        const float dx = unit(rng), dz = unit(rng);
        std::array<float, 9> v = {x, y, z, x + dx * w, y, z + dz * w, x + dz * 0.3f, y + h, z - dx * 0.3f};
        out.push_back(tri(v, normal_of(v), edges, id));
        break;
      }
    }
  }
  return out;
}

// Centres at and about the places where the passes decide: on the planes, edges and
// corners at the radius, a few roundings in and out, and anywhere.
Vec centre_near(const Tri& t, float r, std::mt19937& rng) {
  std::uniform_real_distribution<float> unit(0.0f, 1.0f), any(kMin, -kMin);
  const float a = unit(rng), b = unit(rng) * (1.0f - a);
  Vec p = {t.v[0] + a * (t.v[3] - t.v[0]) + b * (t.v[6] - t.v[0]),
           t.v[1] + a * (t.v[4] - t.v[1]) + b * (t.v[7] - t.v[1]),
           t.v[2] + a * (t.v[5] - t.v[2]) + b * (t.v[8] - t.v[2])};
  switch (rng() % 5) {
    case 0: p = {t.v[0], t.v[1], t.v[2]}; break;
    case 1: p = {(t.v[0] + t.v[3]) * 0.5f, (t.v[1] + t.v[4]) * 0.5f, (t.v[2] + t.v[5]) * 0.5f}; break;
    case 2: return Vec{any(rng), any(rng) * 0.25f, any(rng)};
    default: break;
  }
  float nx = t.n[0], ny = t.n[1], nz = t.n[2];
  if (rng() % 3 == 0) nx = unit(rng) - 0.5f, ny = unit(rng) - 0.5f, nz = unit(rng) - 0.5f;
  const float len = sqrtf(nx * nx + ny * ny + nz * nz);
  if (!(len > 1e-6f) || !(len < 1e6f)) return p;
  const int k = int(rng() % 9) - 4;
  const float d = r * (1.0f + float(k) * 0x1p-23f);
  return Vec{p.x + nx / len * d, p.y + ny / len * d, p.z + nz / len * d};
}

class RoomQueries : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    memset(&KXcolsys2, 0, sizeof KXcolsys2);
    fn_8010D170();
  }
  void TearDown() override {
    KXcolsys2UnloadCCD();
    EngineHeap::TearDown();
  }

  // Loads the file into `block` (a fresh engine heap block when null) and answers it.
  uint8_t* load(const File& f, uint8_t* block = nullptr) {
    if (block == nullptr) {
      const u16 handle = KXmemAlloc(u32(f.bytes().size()), 32);
      EXPECT_NE(handle, 0);
      block = static_cast<uint8_t*>(KXmemLock(handle));
    }
    memcpy(block, f.bytes().data(), f.bytes().size());
    EXPECT_EQ(fn_8010CFE4(block), 1u);
    fn_8010CD6C();
    return block;
  }

  // One fixed object whose walls (and events) are the given triangles on the 8 x 8 grid.
  static File room(const std::vector<Tri>& walls, const std::vector<Tri>& events, std::mt19937& rng) {
    File f(1);
    Object fixed;
    if (!walls.empty()) {
      const uint32_t w = f.tris(walls);
      fixed.models[COL_HIT] =
          f.grid(w, uint32_t(walls.size()), kCells, kCells, kCell, kCell, kMin, kMin, cells_of(walls, rng));
    }
    if (!events.empty()) {
      const uint32_t e = f.tris(events);
      fixed.models[COL_THRU] =
          f.grid(e, uint32_t(events.size()), kCells, kCells, kCell, kCell, kMin, kMin, cells_of(events, rng));
    }
    f.object(0, fixed);
    return f;
  }

  static const ColGrid* model(int kind) {
    const CCD_FILEHEAD* head = KXcolsys2GetCCDFileHead();
    const auto* r = reinterpret_cast<const CcdOffsetRecord*>(uintptr_t(head->records));
    return reinterpret_cast<const ColGrid*>(uintptr_t(r->models[kind]));
  }

  // A character of group 1 under this id whose model is `model`.
  static void add_person(FakeRoomModel& model, u32 id) {
    PeopleEntry* e = peopleCreate();
    ASSERT_NE(e, nullptr);
    e->groupId = 1;
    e->index = id;
    e->modelHandle = &model;
  }

  // The quick sphere test against the plain one at one centre, with and without a result.
  static void expect_same_sphere(const ColGrid* g, const Vec& c, float r) {
    Vec quick = {1234, 1234, 1234}, plain = quick;
    const u32 a = colsysWallSphere(&c, g, r, &quick);
    const u32 b = colsys_wall_sphere_plain(&c, g, r, &plain);
    ASSERT_EQ(a, b) << "centre " << c.x << " " << c.y << " " << c.z << " radius " << r;
    ASSERT_EQ(memcmp(&quick, &plain, sizeof quick), 0) << "centre " << c.x << " " << c.y << " " << c.z;
    ASSERT_EQ(colsysWallSphere(&c, g, r, nullptr), a);
  }
};

TEST_F(RoomQueries, TheSphereTestMeetsWhatTheFullWalkMeets) {
  std::mt19937 rng(11);
  const std::vector<Tri> walls = mixed_triangles(rng, 1500);
  load(room(walls, {}, rng));
  const ColGrid* g = model(COL_HIT);
  ASSERT_NE(g, nullptr);
  static const float kRadii[] = {3.0f, 1.0f, 0.25f, 0.0f, -2.0f, 7.5f, 1e-30f};
  u32 hits = 0;
  for (int i = 0; i < 40000; ++i) {
    const float r = kRadii[rng() % (sizeof kRadii / sizeof kRadii[0])];
    const Vec c = centre_near(walls[rng() % walls.size()], fabsf(r), rng);
    expect_same_sphere(g, c, r);
    Vec out;
    hits += colsysWallSphere(&c, g, r, &out);
  }
  // The room is made to be met: a test that met nothing would prove nothing.
  EXPECT_GT(hits, 5000u);
  // Centres that are not numbers, and huge ones.
  for (const Vec& c : {Vec{NAN, 0, 0}, Vec{0, INFINITY, 0}, Vec{3e7f, 0, 3e7f}, Vec{-1e30f, 1, 1}}) {
    expect_same_sphere(g, c, 3.0f);
    expect_same_sphere(g, c, INFINITY);
  }
  expect_same_sphere(g, Vec{0, 0, 0}, NAN);
}

TEST_F(RoomQueries, ACrowdedCellIsWalkedInFull) {
  // More triangles under one sphere than the quick walk keeps: it gives way to the plain one.
  std::vector<Tri> walls;
  for (int i = 0; i < 700; ++i) {
    const float z = -1.0f + 0.002f * float(i);
    walls.push_back(tri({1, -5, z, 1, -5, z + 3, 1, 5, z}, {-1, 0, 0}, uint8_t(i % 8), uint16_t(i + 1)));
  }
  std::mt19937 rng(3);
  load(room(walls, {}, rng));
  const ColGrid* g = model(COL_HIT);
  for (int i = 0; i < 200; ++i) {
    std::uniform_real_distribution<float> near(-3.0f, 3.0f);
    expect_same_sphere(g, Vec{near(rng), near(rng), near(rng)}, 2.0f);
  }
}

TEST_F(RoomQueries, ARoomLoadedOverAnotherIsMetAsItIsNow) {
  // Two rooms of the same layout in the same memory: what the walk kept of the first
  // must not answer for the second.
  std::mt19937 rng(5);
  const std::vector<Tri> first = {tri({5, -10, -10, 5, -10, 10, 5, 30, -10}, {-1, 0, 0}, 0, 1)};
  const std::vector<Tri> second = {tri({-5, -10, -10, -5, 30, -10, -5, -10, 10}, {1, 0, 0}, 0, 1)};
  uint8_t* block = load(room(first, {}, rng));
  const Vec c = {3.5f, 0.0f, 0.0f};
  Vec out;
  EXPECT_EQ(colsysWallSphere(&c, model(COL_HIT), 2.0f, &out), 1u);
  load(room(second, {}, rng), block);
  EXPECT_EQ(colsysWallSphere(&c, model(COL_HIT), 2.0f, &out), 0u);
  const Vec d = {-3.5f, 0.0f, 0.0f};
  EXPECT_EQ(colsysWallSphere(&d, model(COL_HIT), 2.0f, &out), 1u);
  expect_same_sphere(model(COL_HIT), d, 2.0f);
}

TEST_F(RoomQueries, PassEventsAreTheOnesEveryTriangleGives) {
  std::mt19937 rng(17);
  const std::vector<Tri> events = mixed_triangles(rng, 600);
  load(room({}, events, rng));
  std::uniform_real_distribution<float> step(-4.0f, 4.0f);
  u32 found = 0;
  for (int i = 0; i < 20000; ++i) {
    const Tri& t = events[rng() % events.size()];
    const Vec a = centre_near(t, 1.5f, rng);
    Vec b = {a.x + step(rng), a.y + step(rng) * 0.25f, a.z + step(rng)};
    if (rng() % 8 == 0) b = centre_near(t, 0.0f, rng);  // ends on the face
    KXfieldQueryTriangle quick[4], plain[4];
    memset(quick, 0xA5, sizeof quick);
    memset(plain, 0xA5, sizeof plain);
    const u32 n = colsysPassGetEventID(&a, &b, quick);
    ASSERT_EQ(n, colsys_pass_event_id_plain(&a, &b, plain));
    ASSERT_EQ(memcmp(quick, plain, sizeof quick), 0);
    found += n;
  }
  EXPECT_GT(found, 2000u);
}

TEST_F(RoomQueries, CylindersSeeEachCharacterAsALookUpEachTimeWould) {
  ASSERT_NE(peopleInit(48), nullptr);
  std::vector<FakeRoomModel> models(20);
  std::mt19937 rng(23);
  std::uniform_real_distribution<float> at(-6.0f, 6.0f);
  for (u32 c = 0; c < 20; ++c) {
    add_person(models[c], 100 + c);
    models[c].position = KXvec{at(rng), 0.0f, at(rng)};
  }
  // Cylinders of every character, of one that is asked under another group (found by its
  // id, with a warning each time), and of one nobody is.
  for (u32 c = 0; c < 20; ++c) {
    const KXColFloorEvent cylinder{c == 7 ? 2 : 1, s32(100 + c), 1.5f, 10.0f, 0, 0};
    u32 slot = 0;
    ASSERT_EQ(KXcolsys2HumanAddCurrentFloor(&slot, &cylinder), 0u);
  }
  const KXColFloorEvent nobody{1, 999, 1.5f, 10.0f, 0, 0};
  u32 slot = 0;
  ASSERT_EQ(KXcolsys2HumanAddCurrentFloor(&slot, &nobody), 0u);
  const auto warnings = [] {
    size_t n = 0;
    for (const std::string& line : kxtest::log_lines()) n += line.find("group is different") != std::string::npos;
    return n;
  };
  // The log holds the warnings of the first moves; the rest are held to their answers.
  size_t warned = 0;
  for (int i = 0; i < 400; ++i) {
    const u32 own = rng() % 20;
    const KXvec& p = models[own].position;
    const Vec from = {p.x, p.y, p.z};
    const Vec to = {p.x + at(rng), p.y + at(rng) * 0.1f, p.z + at(rng)};
    Vec quick = {7, 7, 7}, plain = quick;
    const size_t before = warnings();
    const u32 a = KXcolsys2HumanCollision(own, &from, &to, &quick);
    const size_t quickWarnings = warnings() - before;
    const u32 b = colsys_human_collision_plain(own, &from, &to, &plain);
    const size_t plainWarnings = warnings() - before - quickWarnings;
    ASSERT_EQ(a, b);
    ASSERT_EQ(memcmp(&quick, &plain, sizeof quick), 0);
    if (i < 12) {
      ASSERT_EQ(quickWarnings, plainWarnings);
      warned += quickWarnings;
    }
  }
  EXPECT_GT(warned, 12u);
}

TEST_F(RoomQueries, CylindersFollowThePoolAsItChanges) {
  // Between moves characters leave and come, change group, id and model, and slots change
  // whom they name: every move is still the plain lookups' move.
  ASSERT_NE(peopleInit(24), nullptr);
  std::vector<FakeRoomModel> models(40);
  std::mt19937 rng(29);
  std::uniform_real_distribution<float> at(-4.0f, 4.0f);
  for (FakeRoomModel& m : models) m.position = KXvec{at(rng), 0.0f, at(rng)};
  std::vector<PeopleEntry*> people;
  for (u32 c = 0; c < 16; ++c) {
    PeopleEntry* e = peopleCreate();
    e->groupId = 1, e->index = 100 + c, e->modelHandle = &models[c];
    people.push_back(e);
    const KXColFloorEvent cylinder{1, s32(100 + c), 1.5f, 10.0f, 0, 0};
    u32 slot = 0;
    ASSERT_EQ(KXcolsys2HumanAddCurrentFloor(&slot, &cylinder), 0u);
  }
  KXColFloor* floor = KXcolsys2GetCurFloor();
  for (int i = 0; i < 600; ++i) {
    PeopleEntry* e = people[rng() % people.size()];
    switch (rng() % 6) {
      case 0: peopleFree(e); break;
      case 1: e->active = 1; break;
      case 2: e->groupId = rng() % 3; break;
      case 3: e->index = 100 + rng() % 20; break;
      case 4: e->modelHandle = &models[rng() % models.size()]; break;
      default: floor->events[rng() % 16].key1 = s32(100 + rng() % 20); break;
    }
    const u32 own = rng() % 16;
    const Vec from = {at(rng), 0.0f, at(rng)};
    const Vec to = {from.x + at(rng), 0.0f, from.z + at(rng)};
    Vec quick = {7, 7, 7}, plain = quick;
    const u32 a = KXcolsys2HumanCollision(own, &from, &to, &quick);
    ASSERT_EQ(a, colsys_human_collision_plain(own, &from, &to, &plain)) << "move " << i;
    ASSERT_EQ(memcmp(&quick, &plain, sizeof quick), 0) << "move " << i;
  }
}

TEST_F(RoomQueries, ACrowdEveryoneOfWhomIsFoundPushesAsTheLookUpsWould) {
  // Every character is found quietly, so each move after the first reads the kept
  // positions: a crowd at two heights with one slot switched off, two characters on one
  // spot, and moves that push many times; with and without a result.
  ASSERT_NE(peopleInit(48), nullptr);
  std::vector<FakeRoomModel> models(40);
  std::mt19937 rng(31);
  std::uniform_real_distribution<float> at(-5.0f, 5.0f);
  for (u32 c = 0; c < 40; ++c) {
    add_person(models[c], 100 + c);
    models[c].position = KXvec{at(rng), c % 5 == 0 ? 12.0f : 0.0f, at(rng)};
    const KXColFloorEvent cylinder{1, s32(100 + c), c % 3 == 0 ? 2.5f : 1.0f, 10.0f, 0, 0};
    u32 slot = 0;
    ASSERT_EQ(KXcolsys2HumanAddCurrentFloor(&slot, &cylinder), 0u);
  }
  models[1].position = models[2].position;
  ASSERT_EQ(KXcolsys2HumanEnable(9, 0), 0u);
  u32 pushed = 0;
  for (int i = 0; i < 600; ++i) {
    const u32 own = rng() % 40;
    const KXvec& p = models[own].position;
    const Vec from = {p.x, p.y, p.z};
    const Vec to = i % 7 == 0 ? from : Vec{p.x + at(rng), p.y + at(rng), p.z + at(rng)};
    Vec quick = {7, 7, 7}, plain = quick;
    const u32 a = KXcolsys2HumanCollision(own, &from, &to, &quick);
    ASSERT_EQ(a, colsys_human_collision_plain(own, &from, &to, &plain)) << "move " << i;
    ASSERT_EQ(memcmp(&quick, &plain, sizeof quick), 0) << "move " << i;
    ASSERT_EQ(KXcolsys2HumanCollision(own, &from, &to, nullptr),
              colsys_human_collision_plain(own, &from, &to, nullptr));
    pushed += a == 6 ? 1 : 0;
  }
  EXPECT_GT(pushed, 200u);
}

TEST_F(RoomQueries, AMovingObjectIsPushedFromAsItsMatricesWouldPushIt) {
  // The wall pushes against a moving object while it is enabled (its matrices the
  // identity, so its stored corners are met) go as through its matrices, pass by pass,
  // and an object switched off pushes nothing.
  std::mt19937 rng(31);
  const std::vector<Tri> walls = mixed_triangles(rng, 300);
  File f(1);
  Object mover;
  mover.flags = 1;
  mover.trans = {40, 0, 0};
  mover.rot = {0.5f, 0.25f, 0};
  mover.models[COL_HIT] = f.grid(f.tris(walls), uint32_t(walls.size()), 0, 0, 0, 0, 0, 0, {});
  f.object(0, mover);
  load(f);
  const ColGrid* g = model(COL_HIT);
  ASSERT_NE(g, nullptr);
  // The pushes of colsysWallAll, one object's, through the placement matrices.
  const auto through_matrices = [g](Vec c, float r, Vec* out) -> u32 {
    for (int pass = 0; pass < 10; ++pass) {
      Mtx srt, rot;
      u32 on = 0;
      Vec moved;
      const bool hit = KXcolsys2GetObjEnable(0, &on) == 0 && on != 0 && colsysMakeSRTMatrix(srt, 0) &&
                       colsysMakeRotMatrix(rot, 0) && colsysCheckHitMdl(&c, g, srt, rot, r, &moved) != 0;
      if (!hit) {
        if (pass == 0) return 0;
        *out = c;
        return 1;
      }
      c = moved;
    }
    *out = c;
    return 1;
  };
  u32 pushed = 0;
  for (int i = 0; i < 3000; ++i) {
    if (i == 2500) ASSERT_EQ(KXcolsys2SetObjEnable(0, 0), 0u);
    const float r = (i % 3 == 0) ? 0.5f : 2.0f;
    const Vec c = centre_near(walls[rng() % walls.size()], r, rng);
    Vec quick = {9, 9, 9}, plain = quick;
    const u32 a = colsysWallAll(nullptr, &c, r, &quick, 0);
    ASSERT_EQ(a, through_matrices(c, r, &plain)) << "centre " << i;
    ASSERT_EQ(memcmp(&quick, &plain, sizeof quick), 0) << "centre " << i;
    ASSERT_EQ(colsysWallAll(nullptr, &c, r, nullptr, 0), a) << "centre " << i;
    if (i >= 2500) ASSERT_EQ(a, 0u);
    pushed += a;
  }
  EXPECT_GT(pushed, 500u);
}

}  // namespace
