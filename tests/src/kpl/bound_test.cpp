// Model bounds: growing from a reset, the placement by the model's vectors, the on-screen
// classes through the engine's projection, the debug strip round the side faces, the table.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "kpl/bound.h"
#include "kpl/engine.h"

namespace {

// The engine's projection for the test: screen x is world x, screen y world y; z < 0 lies
// behind the camera.
s32 project(const Vec* w, Vec* s) {
  *s = *w;
  return w->z < 0.0f ? 1 : 2;
}
std::vector<Vec> g_strip;
u16 g_begun = 0;
void begin(u16 n) { g_begun = n; }
void pos(f32 x, f32 y, f32 z) { g_strip.push_back(Vec{x, y, z}); }
void end() {}

alignas(32) KPL_ModelBound g_table_space[4];
u16 tool_alloc(u32 size) { return size <= sizeof g_table_space ? 7 : 0; }
void* lock(u16 handle) { return handle == 7 ? g_table_space : nullptr; }

KPL_Engine make_engine() {
  KPL_Engine e{};
  e.world_to_screen = project;
  e.gfx_begin = begin;
  e.gfx_vtx_pos = pos;
  e.gfx_end = end;
  e.tool_alloc = tool_alloc;
  e.mem_lock = lock;
  return e;
}
const KPL_Engine g_engine = make_engine();

class KplBound : public testing::Test {
 protected:
  void SetUp() override {
    KPL_SetEngine(&g_engine);
    g_strip.clear();
    memset(&b_, 0, sizeof b_);
  }
  void TearDown() override { KPL_SetEngine(nullptr); }
  KPL_ModelBound b_;
};

TEST_F(KplBound, AResetBoundStartsAtTheNextPointAndGrows) {
  fn_80191460(&b_);
  fn_80191358(&b_, 1, 2, 3);
  Vec size{};
  ObjInfoInit(&b_, &size);
  EXPECT_EQ(size.x, 0.0f);
  fn_80191358(&b_, -1, 5, 3);
  fn_80191358(&b_, 0, 0, 7);
  EXPECT_EQ(b_.min.x, -1.0f);
  EXPECT_EQ(b_.min.y, 0.0f);
  EXPECT_EQ(b_.max.y, 5.0f);
  EXPECT_EQ(b_.max.z, 7.0f);
  ObjInfoInit(&b_, &size);
  EXPECT_EQ(size.x, 2.0f);
  EXPECT_EQ(size.y, 5.0f);
  EXPECT_EQ(size.z, 4.0f);
}

TEST_F(KplBound, CornersAreClassifiedAgainstTheScreenMargins) {
  struct Case {
    Vec lo, hi;
    s32 expected;
  };
  const Case cases[] = {
      {{-150, 0, 1}, {-120, 10, 1}, 0},  // both left of the margin
      {{-150, 0, 1}, {100, 10, 1}, 1},  // one outside
      {{10, 0, 1}, {100, 10, 1}, 2},  // both inside
      {{10, 0, -1}, {100, 10, -1}, 0},  // both behind
      {{10, 0, -1}, {100, 10, 1}, 1},  // one behind
      {{10, 600, 1}, {100, 590, 1}, 0},  // both below
  };
  for (const Case& c : cases) {
    fn_80191460(&b_);
    fn_80191358(&b_, c.lo.x, c.lo.y, c.lo.z);
    b_.max = c.hi;  // corners as given, not sorted
    b_.min = c.lo;
    EXPECT_EQ(fn_80191118(&b_), c.expected) << c.lo.x << " " << c.hi.x;
  }
  KPL_SetEngine(nullptr);
  EXPECT_EQ(fn_80191118(&b_), 2);  // no camera to tell
}

TEST_F(KplBound, ThePlacementMovesTheCornersAndTheStripWrapsTheSides) {
  fn_80191460(&b_);
  fn_80191358(&b_, 0, 0, 0);
  fn_80191358(&b_, 1, 2, 3);
  Vec position{10, 0, 0}, rotation{0, 0, 0}, scale{2, 2, 2};
  fn_8019147C(&b_, &position);
  fn_80191474(&b_, &rotation);
  fn_8019146C(&b_, &scale);
  fn_80190E60(&b_);
  EXPECT_EQ(g_begun, 10u);
  ASSERT_EQ(g_strip.size(), 10u);
  // Scale after translation: (10 + x) × 2.
  EXPECT_EQ(g_strip[0].x, 20.0f);
  EXPECT_EQ(g_strip[1].y, 4.0f);
  EXPECT_EQ(g_strip[2].x, 22.0f);
  EXPECT_EQ(g_strip[4].z, 6.0f);
  EXPECT_EQ(g_strip[8].x, g_strip[0].x);
  EXPECT_EQ(g_strip[9].y, g_strip[1].y);
}

TEST_F(KplBound, TheTableClearsEachRecordsFlag) {
  memset(g_table_space, 0xAB, sizeof g_table_space);
  fn_80191484(4);
  EXPECT_EQ(kpl_bound_count, 4u);
  ASSERT_EQ(kpl_bound_table, g_table_space);
  for (const KPL_ModelBound& r : g_table_space) EXPECT_EQ(r.flag, 0u);
  fn_80191484(100);  // the heap gives nothing
  EXPECT_EQ(kpl_bound_count, 100u);
  EXPECT_EQ(kpl_bound_table, nullptr);
}

}  // namespace
