// The room collision's queries on a room of 20,000 ground and wall triangles in 64 x 64
// cells, 256 event triangles, with a moving object of 200 triangles: nanoseconds per ground query, wall sweep
// and thru query, and one frame of 48 room characters in a crowd each committing a 2-unit
// move through the characters' own commit (the thru events, the cylinder check against
// the other 47, the wall sweep, the pass events and the ground). The goal for the frame is
// 2 % of a 16.68 ms frame (334 us) on one core.
#include <stdint.h>
#include <string.h>

#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_run.h"
#include "colsys_file_writer.h"
#include "field/colsys.h"
#include "people/people.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kx/kx_model.h"
#include "pc_lowmem.h"

namespace {

// The goal is a multiple of the calibration's walk in the same run (770 us in the sitting
// the goals were set from): the frame's 48 moves within 334 us there (0.43 walks).
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    {.figure = {"BM_FrameOf48Commits"}, .at_most = 0.43, .of = {"BM_Calibration"}, .unit = "us"},
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    vask_bench::at_most_steps("BM_GroundQuery", 14),
    vask_bench::at_most_steps("BM_WallSweep", 130),
    vask_bench::at_most_steps("BM_ThruQuery", 30),
});

constexpr int kCells = 64;
constexpr float kCell = 2.0f;
constexpr float kMin = -64.0f;

std::vector<std::vector<uint32_t>> cells_of(const std::vector<colwriter::Tri>& tris) {
  std::vector<std::vector<uint32_t>> cells(kCells * kCells);
  for (uint32_t i = 0; i < tris.size(); ++i) {
    const auto& v = tris[i].v;
    float x0 = std::min({v[0], v[3], v[6]}), x1 = std::max({v[0], v[3], v[6]});
    float z0 = std::min({v[2], v[5], v[8]}), z1 = std::max({v[2], v[5], v[8]});
    const int cx0 = std::max(0, int((x0 - kMin) / kCell)), cx1 = std::min(kCells - 1, int((x1 - kMin) / kCell));
    const int cz0 = std::max(0, int((z0 - kMin) / kCell)), cz1 = std::min(kCells - 1, int((z1 - kMin) / kCell));
    for (int z = cz0; z <= cz1; ++z) {
      for (int x = cx0; x <= cx1; ++x) cells[x + z * kCells].push_back(i);
    }
  }
  return cells;
}

struct Room {
  Room() {
    static uint8_t* const area = static_cast<uint8_t*>(pc_lowmem_alloc(kHeap));
    KXlogInit(0, 0);
    KXmemInit(0, area, area + kHeap);
    memset(&KXcolsys2, 0, sizeof KXcolsys2);
    fn_8010D170();

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(kMin + 1, -kMin - 1), len(0.5f, 1.5f);
    std::vector<colwriter::Tri> ground;
    for (int z = 0; z < kCells; ++z) {
      for (int x = 0; x < kCells; ++x) {
        const float x0 = kMin + x * kCell, z0 = kMin + z * kCell;
        for (const auto& t : colwriter::floor_square(x0, z0, x0 + kCell, z0 + kCell, 0.0f, 0x12, 0x10)) {
          ground.push_back(t);
        }
      }
    }
    std::vector<colwriter::Tri> walls;
    while (ground.size() + walls.size() < 20000) {
      const float x = at(rng), z = at(rng), w = len(rng);
      colwriter::Tri t;
      // Taller than a character's raised sweep (8.5 above its feet), so that commits meet them.
      t.v = {x, 0, z, x, 0, z + w, x, 12, z};
      t.n = {-1, 0, 0};
      t.b49 = 7;
      t.id = uint16_t(walls.size() % 500 + 1);
      walls.push_back(t);
    }
    // The room's event planes (doorways and triggers a character walks through): 256 of
    // them, as the thru and pass queries walk every event triangle.
    std::vector<colwriter::Tri> events;
    while (events.size() < 256) {
      const float x = at(rng), z = at(rng), w = len(rng) * 4;
      colwriter::Tri t;
      t.v = {x, 0, z, x + w, 0, z, x, 12, z};
      t.n = {0, 0, -1};
      t.b49 = 7;
      t.id = uint16_t(events.size() % 64 + 1);
      events.push_back(t);
    }
    std::vector<colwriter::Tri> moving;
    for (int i = 0; i < 100; ++i) {
      for (const auto& t : colwriter::floor_square(10 + i * 0.1f, 10, 10.1f + i * 0.1f, 11, 1.0f, 0x12, 0x10)) {
        moving.push_back(t);
      }
    }
    colwriter::File f(2);
    const uint32_t g = f.tris(ground), w = f.tris(walls), ev = f.tris(events), m = f.tris(moving);
    colwriter::Object fixed;
    fixed.models[COL_WALK] =
        f.grid(g, uint32_t(ground.size()), kCells, kCells, kCell, kCell, kMin, kMin, cells_of(ground));
    const uint32_t wallGrid =
        f.grid(w, uint32_t(walls.size()), kCells, kCells, kCell, kCell, kMin, kMin, cells_of(walls));
    fixed.models[COL_HIT] = wallGrid;
    fixed.models[COL_THRU] =
        f.grid(ev, uint32_t(events.size()), kCells, kCells, kCell, kCell, kMin, kMin, cells_of(events));
    f.object(0, fixed);
    colwriter::Object mover;
    mover.flags = 1;
    mover.models[COL_WALK] = f.grid(m, uint32_t(moving.size()), 0, 0, 0, 0, 0, 0, {});
    mover.models[COL_HIT] = f.grid(m, uint32_t(moving.size()), 0, 0, 0, 0, 0, 0, {});
    f.object(1, mover);
    const u16 handle = KXmemAlloc(uint32_t(f.bytes().size()), 32);
    auto* p = static_cast<uint8_t*>(KXmemLock(handle));
    memcpy(p, f.bytes().data(), f.bytes().size());
    if (!fn_8010CFE4(p) || KXcolsys2GetCCDFileHead() == nullptr) abort();
    fn_8010CD6C();
    for (int i = 0; i < 4096; ++i) points.push_back(Vec{at(rng), 1.0f, at(rng)});
    crowd();
  }
  // 48 characters that walk into walls, the ground and each other, 5 units apart in an 8
  // by 6 block (each 3 units wide), with their cylinders on the room's floor. Their models
  // are bare records: the commit only places them.
  void crowd() {
    if (peopleInit(kCharacters) == nullptr) abort();
    auto* models = static_cast<KXmodel*>(pc_lowmem_alloc(sizeof(KXmodel) * kCharacters));
    if (models == nullptr) abort();
    memset(models, 0, sizeof(KXmodel) * kCharacters);
    for (u32 c = 0; c < kCharacters; ++c) {
      PeopleEntry* e = peopleCreate();
      if (e == nullptr) abort();
      e->groupId = 1;
      e->index = 1000 + c;
      e->modelHandle = &models[c];
      e->visible = 1;
      e->flags = PEOPLE_WALLS | PEOPLE_GROUND | PEOPLE_HUMANS | PEOPLE_EVENTS;
      const KXColFloorEvent cylinder{1, s32(1000 + c), 3.0f, 17.0f, 0, 0};
      u32 slot = 0;
      if (KXcolsys2HumanAddCurrentFloor(&slot, &cylinder) != 0) abort();
      e->shadowId = s32(slot);
      const KXvec at{-20.0f + 5.0f * f32(c % 8), 0.0f, -15.0f + 5.0f * f32(c / 8)};
      KXmodelSetPosition(e->modelHandle, &at);
      e->transform = at;
      people.push_back(e);
    }
  }
  static constexpr size_t kHeap = 64u << 20;
  static constexpr u32 kCharacters = 48;
  std::vector<Vec> points;
  std::vector<PeopleEntry*> people;
};

Room& room() {
  static Room r;
  return r;
}

void BM_GroundQuery(benchmark::State& state) {
  Room& r = room();
  size_t i = 0;
  ColWalkHit hits[8];
  for (auto _ : state) {
    benchmark::DoNotOptimize(KXcolsys2WalkGetHeight(&r.points[i++ & 4095], hits));
  }
}
BENCHMARK(BM_GroundQuery);

void BM_WallSweep(benchmark::State& state) {
  Room& r = room();
  size_t i = 0;
  Vec out;
  for (auto _ : state) {
    const Vec& a = r.points[i++ & 4095];
    const Vec b = {a.x + 1.4f, a.y, a.z + 1.4f};
    benchmark::DoNotOptimize(colsysWallSweep(&a, &b, 1.0f, &out));
  }
}
BENCHMARK(BM_WallSweep);

void BM_ThruQuery(benchmark::State& state) {
  Room& r = room();
  size_t i = 0;
  KXfieldQueryTriangle out[4];
  for (auto _ : state) {
    const Vec& a = r.points[i++ & 4095];
    const Vec b = {a.x + 1.4f, a.y, a.z + 1.4f};
    benchmark::DoNotOptimize(KXcolsys2ThruGetEventID(&a, &b, 1.0f, out));
  }
}
BENCHMARK(BM_ThruQuery);

// One frame: each of the 48 characters takes a 2-unit step from where it stood at the
// frame's start, alternately towards its neighbours and back, through the characters'
// commit.
void BM_FrameOf48Commits(benchmark::State& state) {
  Room& r = room();
  size_t frame = 0;
  for (auto _ : state) {
    const f32 towards = (frame & 1) != 0 ? -1.0f : 1.0f;
    for (PeopleEntry* e : r.people) {
      const KXvec from = e->transform;
      const KXvec to{from.x + 1.2f * towards, from.y, from.z + 1.6f * towards};
      benchmark::DoNotOptimize(peopleMoveCommit(e, &to, &from));
    }
    ++frame;
  }
}
BENCHMARK(BM_FrameOf48Commits)->Unit(benchmark::kMicrosecond);

}  // namespace

VASK_BENCH_MAIN()
