// The 3D view without a device: the draw state and its key, the material block, the
// numbers of its pacing and blinks, and every query of a view that was never created.
#include <gtest/gtest.h>

#include <string.h>

#include "studio/viewer.h"
#include "viewer_impl.hpp"

using namespace studio;

namespace {

VaskMesh mesh_with(uint32_t render_mode) {
  VaskMesh m{};
  m.render_mode = render_mode;
  m.alpha = 1;
  m.texture = -1;
  return m;
}

}  // namespace

TEST(ViewDrawState, RenderModeFlagsChooseBlendDepthAndAlphaTest) {
  struct Case {
    uint32_t rm;
    int blend;
    bool z_write;
    int z_comp;
    int a_comp;
  } cases[] = {
      {0, 0, true, 3, 7},
      {1u << 30, 1, true, 3, 4},  // translucent, writes depth: drops alpha 0
      {(1u << 30) | (1u << 29), 1, false, 3, 7},  // translucent without depth: no test
      {1u << 27, 0, true, 7, 7},  // depth test always, still written
  };
  for (const Case& c : cases) {
    const DrawStateW s = draw_state(mesh_with(c.rm));
    EXPECT_EQ(s.blend_type, c.blend) << c.rm;
    EXPECT_EQ(s.z_write, c.z_write) << c.rm;
    EXPECT_EQ(s.z_comp, c.z_comp) << c.rm;
    EXPECT_EQ(s.a_comp0, c.a_comp) << c.rm;
    EXPECT_EQ(s.a_comp1, c.a_comp) << c.rm;
    if (c.blend) {
      EXPECT_EQ(s.src, 4);
      EXPECT_EQ(s.dst, 5);
    }
  }
}

TEST(ViewDrawState, PixelEngineBytesAndTheKeyWithoutTheAlphaTest) {
  VaskMesh m = mesh_with(0);
  m.has_pe = 1;
  const uint8_t pe[12] = {0x30, 10, 20, 0, 1, 4, 5, 0, 3, 6, 1, 7};
  memcpy(m.pe, pe, 12);
  m.cull = 2;
  const DrawStateW s = draw_state(m);
  EXPECT_EQ(s.blend_type, 1);
  EXPECT_EQ(s.src, 4);
  EXPECT_EQ(s.dst, 5);
  EXPECT_TRUE(s.z_test);
  EXPECT_TRUE(s.z_write);
  EXPECT_EQ(s.a_comp0, 6);
  EXPECT_EQ(s.a_ref0, 10);
  EXPECT_EQ(s.a_op, 1);
  EXPECT_EQ(s.a_ref1, 20);
  EXPECT_EQ(s.key(), 1u | 4u << 2 | 5u << 5 | 1u << 8 | 1u << 9 | 3u << 10 | 2u << 13);
  // Meshes that differ only in their alpha test share a key.
  m.pe[9] = 2, m.pe[1] = 99;
  EXPECT_EQ(draw_state(m).key(), s.key());
  // A damaged blend type stays within the key's two bits.
  m.pe[4] = 200;
  EXPECT_LT(draw_state(m).key() & 3u, 4u);
  EXPECT_EQ(draw_state(m).key() >> 15, 0u);
}

TEST(ViewMaterial, DefaultBlockAndStagesWithoutPicturesBindWhite) {
  MaterialBlock b;
  StageBinding st[8];
  fill_material(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, b, st);
  EXPECT_EQ(b.diffuse[0], 1);
  EXPECT_EQ(b.at[0], 7);
  EXPECT_EQ(b.at[3], 7);
  VaskMesh m = mesh_with(4);
  m.stage_count = 2;
  m.stages[0].texture = 1;  // the number of pictures: white
  m.stages[1].texture = 0;
  m.stages[1].wrap_s = 1, m.stages[1].wrap_t = 2;
  const int32_t over[8] = {-1, -2, 0, 0, 0, 0, 0, 0};
  fill_material(&m, over, nullptr, nullptr, nullptr, nullptr, 1, b, st);
  EXPECT_EQ(st[0].picture, -1);
  EXPECT_EQ(st[1].picture, 0);  // -2 falls back to the stage's own picture
  EXPECT_EQ(st[1].wrap_s, 1);
  EXPECT_EQ(st[1].wrap_t, 2);
  for (int s = 2; s < 8; ++s) EXPECT_EQ(st[s].picture, -1);
  EXPECT_EQ(b.mode[2], 1);
  EXPECT_EQ(b.mode[3], 2);
}

TEST(ViewMaterial, BlendingIsQuantisedAndAlphaClamped) {
  VaskMesh m = mesh_with(0);
  m.stage_count = 4;
  const float blend[8] = {1.0f, 0.5f, -0.2f, 1.5f, 0, 0, 0, 0};
  MaterialBlock b;
  StageBinding st[8];
  m.alpha = 1.7f;
  fill_material(&m, nullptr, blend, nullptr, nullptr, nullptr, 0, b, st);
  EXPECT_FLOAT_EQ(b.k[0][0], 1.0f);
  EXPECT_FLOAT_EQ(b.k[1][0], 127.0f / 255.0f);
  EXPECT_FLOAT_EQ(b.k[2][0], 0.0f);
  EXPECT_FLOAT_EQ(b.k[3][0], 1.0f);
  EXPECT_EQ(b.diffuse[3], 1);
  m.alpha = -0.3f;
  fill_material(&m, nullptr, blend, nullptr, nullptr, nullptr, 0, b, st);
  EXPECT_EQ(b.diffuse[3], 0);
  float mat[104] = {};
  mat[3] = 1.5f;  // an override's alpha is taken as it is
  fill_material(&m, nullptr, nullptr, nullptr, mat, nullptr, 0, b, st);
  EXPECT_EQ(b.diffuse[3], 1.5f);
}

// The coordinate set goes to the program as the mesh gives it, a negative one as 0: a set
// past the fourth is no fourth set but the plain coordinates, which the program reads for
// any value it doesn't know.
TEST(ViewMaterial, AStagesCoordinateSetIsPassedAsTheMeshGivesIt) {
  VaskMesh m = mesh_with(0);
  m.stage_count = 4;
  const int sets[4] = {-1, 2, 4, 5};
  for (int s = 0; s < 4; ++s) m.stages[s].uv_set = sets[s];
  MaterialBlock b;
  StageBinding st[8];
  fill_material(&m, nullptr, nullptr, nullptr, nullptr, nullptr, 0, b, st);
  EXPECT_EQ(b.k[0][1], 0);
  EXPECT_EQ(b.k[1][1], 2);
  EXPECT_EQ(b.k[2][1], 4);
  EXPECT_EQ(b.k[3][1], 5) << "not the fourth set";
}

TEST(ViewMaterial, ShinySwapSkipsMeshesWithABumpStage) {
  VaskModel model{};
  model.shiny_swap_on = 1;
  const uint8_t sw[4] = {2, 1, 0, 3};
  memcpy(model.shiny_swap, sw, 4);
  VaskMesh m = mesh_with(0);
  m.stage_count = 1;
  MaterialBlock b;
  StageBinding st[8];
  fill_material(&m, nullptr, nullptr, nullptr, nullptr, &model, 0, b, st);
  EXPECT_EQ(b.shon[0], 1);
  EXPECT_EQ(b.shsw[0], 2);
  EXPECT_EQ(b.shmod[0], 0.5f);
  m.stages[0].flags = 1u << 24;
  fill_material(&m, nullptr, nullptr, nullptr, nullptr, &model, 0, b, st);
  EXPECT_EQ(b.shon[0], 0);
}

TEST(ViewPacing, TimerAndPacerPeriods) {
  EXPECT_EQ(timer_period_ms(0), 16u);
  EXPECT_EQ(timer_period_ms(64), 15u);
  EXPECT_EQ(pacer_period_100ns(65), 153846);
  EXPECT_EQ(pacer_period_100ns(1000), 10000);
  EXPECT_EQ(pacer_period_100ns(0), 10000000);
}

TEST(ViewBlinks, ChanceTableAndTheCanonicalDouble) {
  for (int n = 0; n <= 9; ++n) EXPECT_EQ(blink_chance(n), 0) << n;
  EXPECT_EQ(blink_chance(10), 0);
  EXPECT_NEAR(blink_chance(35), (2 - 0.5) * 0.5 / 60, 1e-12);
  EXPECT_EQ(blink_chance(60), 1.0 / 60);
  EXPECT_EQ(blink_chance(179), 1.0 / 60);
  EXPECT_EQ(blink_chance(180), 1);
  EXPECT_EQ(canonical_from(0, 0), 0.0);
  EXPECT_EQ(canonical_from(0, 0x80000000u), 0.5);
  EXPECT_LT(canonical_from(0xFFFFFFFFu, 0xFFFFFFFFu), 1.0);
  // The standard library's own canonical double from the same generator state agrees.
  std::mt19937 a(7), b(7);
  const uint32_t w0 = a(), w1 = a();
  const double want = std::generate_canonical<double, 64>(b);
  EXPECT_EQ(canonical_from(w0, w1), want);
}

TEST(ViewMatrices, ColumnMajorProductAndProjection) {
  const Mat4 t = mat_translate(1, 2, 3);
  EXPECT_EQ(t[12], 1);
  const Mat4 p = mul(t, mat_translate(1, 0, 0));
  EXPECT_EQ(p[12], 2);
  const Mat4 pr = mat_perspective(0.7f, 1, 1, 32768);
  EXPECT_NEAR(pr[5], 2.7395122f, 1e-5);
  EXPECT_NEAR(pr[10], -1.0000305f, 1e-6);
  EXPECT_NEAR(pr[14], -1.0000305f, 1e-6);
  EXPECT_EQ(pr[11], -1);
}

TEST(ViewWithoutRecord, QueriesGiveTheirEmptyValues) {
  Viewer v;
  EXPECT_EQ(v.playing(), -1);
  EXPECT_EQ(v.once_frame(), 0);
  EXPECT_EQ(v.rate(), 0);
  EXPECT_TRUE(v.idle());
  EXPECT_FALSE(v.spin());
  EXPECT_FALSE(v.has_idle());
  EXPECT_FALSE(v.has_model());
  EXPECT_FALSE(v.paused());
  EXPECT_FALSE(v.cut());
  EXPECT_FALSE(v.framed());
  EXPECT_FALSE(v.held());
  EXPECT_FALSE(v.plain_stage());
  EXPECT_FALSE(v.has_arena_model());
  EXPECT_FALSE(v.particles());
  EXPECT_FALSE(v.game_lighting());
  EXPECT_FALSE(v.has_particles());
  EXPECT_FALSE(v.view_moved());
  EXPECT_EQ(v.shared_frames(), 0);
  int w = 5, h = 5;
  v.shared_frame_size(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(v.animation_frames(0), 0);
  EXPECT_EQ(v.timeline_frames(0), 0);
  EXPECT_EQ(v.slot_animation(0), -1);
  EXPECT_EQ(v.slot_own(0), -2);
  EXPECT_EQ(v.animation_count(), 0);
  EXPECT_FALSE(v.eye_animation(0));
  EXPECT_FALSE(v.share_into(nullptr, 4, 4));
  v.hold_frame(3);  // stored without a record
  v.render();
  v.destroy();
  v.destroy();
  // A model handed to an empty view is freed and the caller's record zeroed.
  VaskModel m{};
  m.mesh_count = 1;
  m.meshes = static_cast<VaskMesh*>(calloc(1, sizeof(VaskMesh)));
  v.set_model(&m);
  EXPECT_EQ(m.meshes, nullptr);
  EXPECT_EQ(m.mesh_count, 0);
}
