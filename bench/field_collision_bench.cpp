// The room collision's queries on a room of 20,000 ground and wall triangles in 64 x 64
// cells with a moving object of 200 triangles: nanoseconds per ground query, wall sweep
// and thru query, and one frame of 48 characters each committing a 2-unit move (a wall
// sweep and a ground query, as a character's step does). The goal for the frame is 2 %
// of a 16.68 ms frame (334 us) on one core.
#include <stdint.h>
#include <string.h>

#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "colsys_file_writer.h"
#include "field/colsys.h"
#include "game/kx_log.h"
#include "game/kx_mem.h"
#include "pc_lowmem.h"

namespace {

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
      t.v = {x, 0, z, x, 0, z + w, x, 3, z};
      t.n = {-1, 0, 0};
      t.b49 = 7;
      t.id = uint16_t(walls.size() % 500 + 1);
      walls.push_back(t);
    }
    std::vector<colwriter::Tri> moving;
    for (int i = 0; i < 100; ++i) {
      for (const auto& t : colwriter::floor_square(10 + i * 0.1f, 10, 10.1f + i * 0.1f, 11, 1.0f, 0x12, 0x10)) {
        moving.push_back(t);
      }
    }
    colwriter::File f(2);
    const uint32_t g = f.tris(ground), w = f.tris(walls), m = f.tris(moving);
    colwriter::Object fixed;
    fixed.models[COL_WALK] = f.grid(g, uint32_t(ground.size()), kCells, kCells, kCell, kCell, kMin, kMin, cells_of(ground));
    const uint32_t wallGrid = f.grid(w, uint32_t(walls.size()), kCells, kCells, kCell, kCell, kMin, kMin, cells_of(walls));
    fixed.models[COL_HIT] = wallGrid;
    fixed.models[COL_THRU] = wallGrid;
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
  }
  static constexpr size_t kHeap = 64u << 20;
  std::vector<Vec> points;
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

// One frame: 48 characters each move 2 units, swept against the walls, then put on the
// ground.
void BM_FrameOf48Commits(benchmark::State& state) {
  Room& r = room();
  size_t frame = 0;
  for (auto _ : state) {
    for (size_t c = 0; c < 48; ++c) {
      const Vec& a = r.points[(frame * 48 + c) & 4095];
      Vec b = {a.x + 1.2f, a.y, a.z + 1.6f};
      Vec out;
      if (colsysWallSweep(&a, &b, 1.0f, &out)) b = out;
      ColWalkHit hits[8];
      benchmark::DoNotOptimize(KXcolsys2WalkGetHeight(&b, hits));
    }
    ++frame;
  }
}
BENCHMARK(BM_FrameOf48Commits)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
