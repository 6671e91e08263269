// The UI renderer's tables without a device: pipeline groups per kind, filter matrices and
// their activity, blur plans and weights, gradient records, image fits, the glass record,
// scissor clamps, the UI scale and light direction, runtime texture sources and mip chains.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "doredo/rmlui/pipeline.hpp"
#include "doredo/rmlui/render_interface.hpp"
#include "doredo/rmlui/ui_effects.hpp"
#include "doredo/rmlui/ui_target.hpp"

namespace {

using namespace doredo::rmlui;

bool is_identity(const std::array<float, 16>& m) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      if (std::abs(m[size_t(c * 4 + r)] - (c == r ? 1.0f : 0.0f)) > 1e-6f) return false;
    }
  }
  return true;
}

TEST(UiPipelineTables, GroupsPerKindAndKindsPastTheTableDrawAsBlits) {
  const uint32_t want[12] = {0, 1, 0, 0, 2, 2, 2, 2, 2, 3, 2, 2};
  for (uint32_t kind = 0; kind < 12; ++kind) EXPECT_EQ(layout_groups(kind), want[kind]) << kind;
  // Every kind past ImageEffects is a blit: its shader and its groups, common and image.
  for (const uint32_t kind : {12u, 13u, 14u, 15u, 16u, 99u}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(layout_groups(kind), 0u);
    EXPECT_STREQ(fragment_source(kind), fragment_source(static_cast<uint32_t>(PipelineKind::Blit)));
  }
  EXPECT_STREQ(vertex_source(7), vertex_source(static_cast<uint32_t>(VertexLayoutKind::Fullscreen)));
  EXPECT_EQ(sizeof(PipelineConfig), 36u);
}

TEST(UiFilterTables, ColourMatricesAndIdentities) {
  // Invert 2 is invert 1: diagonal -1, fourth column (1, 1, 1, 1).
  const auto invert = color_matrix({ColorMatrixKind::Invert, 2});
  EXPECT_EQ(invert, color_matrix({ColorMatrixKind::Invert, 1}));
  EXPECT_FLOAT_EQ(invert[0], -1);
  EXPECT_FLOAT_EQ(invert[5], -1);
  EXPECT_FLOAT_EQ(invert[10], -1);
  for (int r = 0; r < 4; ++r) EXPECT_FLOAT_EQ(invert[size_t(12 + r)], 1) << r;
  const ColorMatrixFilter identities[] = {{ColorMatrixKind::Contrast, 1}, {ColorMatrixKind::Brightness, 1},
                                          {ColorMatrixKind::Saturate, 1}, {ColorMatrixKind::Grayscale, 0},
                                          {ColorMatrixKind::Sepia, 0},    {ColorMatrixKind::HueRotate, 0}};
  for (const ColorMatrixFilter& f : identities) {
    EXPECT_TRUE(is_identity(color_matrix(f))) << int(f.kind);
    EXPECT_FALSE(filter_is_active(compile_filter_record(f))) << int(f.kind);
  }
  EXPECT_TRUE(filter_is_active(compile_filter_record(ColorMatrixFilter{ColorMatrixKind::Brightness, 0.5f})));
  // Contrast 2: 2 on the diagonal, -0.5 added.
  const auto contrast = color_matrix({ColorMatrixKind::Contrast, 2});
  EXPECT_FLOAT_EQ(contrast[0], 2);
  EXPECT_FLOAT_EQ(contrast[12], -0.5f);
}

TEST(UiFilterTables, ActivityAndCompiledColours) {
  EXPECT_FALSE(filter_is_active(compile_filter_record(OpacityFilter{1.0f})));
  EXPECT_TRUE(filter_is_active(compile_filter_record(OpacityFilter{0.5f})));
  EXPECT_FALSE(filter_is_active(compile_filter_record(BlurFilter{0.3f})));
  EXPECT_TRUE(filter_is_active(compile_filter_record(BlurFilter{0.5f})));
  EXPECT_TRUE(filter_is_active(compile_filter_record(DropShadowFilter{})));
  GlassFilterParams still;
  still.refraction = 0.4f, still.specular = 0, still.tint = {0, 0, 0, 0}, still.saturation = 1, still.dome = 0;
  EXPECT_FALSE(filter_is_active(compile_filter_record(still)));
  still.dome = 0.1f;
  EXPECT_TRUE(filter_is_active(compile_filter_record(still)));
  // A shadow colour is kept premultiplied; without one it is opaque black.
  DropShadowFilter shadow;
  shadow.colour = {255, 0, 0, 128};
  EXPECT_EQ(compile_filter_record(shadow).color, (Colour{128, 0, 0, 128}));
  EXPECT_EQ(compile_filter_record(DropShadowFilter{}).color, (Colour{0, 0, 0, 255}));
}

TEST(UiBlurTables, LevelsPassesAndRegions) {
  const Rectangle frame{0, 0, 64, 64};
  struct Case {
    float sigma;
    bool draws;
    int levels;
    float radius;
    bool transfer;  // an even count of halvings (none too) leaves the image where it was read
  };
  const Case cases[] = {{0.4f, false, 0, 0, false},    {0.5f, true, 0, 0.5f, true},   {2.9f, true, 0, 2.9f, true},
                        {3.0f, true, 1, 1.5f, false},  {6.0f, true, 2, 1.5f, true},   {12.0f, true, 3, 1.5f, false},
                        {24.0f, true, 4, 1.5f, true},  {48.0f, true, 5, 1.5f, false}, {96.0f, true, 6, 1.5f, true},
                        {192.0f, true, 7, 1.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sigma);
    const BlurPlan plan = plan_blur(c.sigma, frame);
    EXPECT_EQ(plan.draws, c.draws);
    if (!c.draws) continue;
    EXPECT_EQ(plan.levels, c.levels);
    EXPECT_FLOAT_EQ(plan.radius, c.radius);
    EXPECT_EQ(plan.transfer, c.transfer);
  }
  const BlurPlan odd = plan_blur(3.0f, {3, 3, 11, 11});
  EXPECT_EQ(odd.reduced, (Rectangle{2, 2, 5, 5}));
  EXPECT_TRUE(odd.powerOfTwoPass);
  const BlurPlan exact = plan_blur(6.0f, {0, 0, 1024, 512});
  EXPECT_EQ(exact.levels, 2);
  EXPECT_FALSE(exact.powerOfTwoPass);
  EXPECT_FALSE(plan_blur(5.0f, {4, 4, 4, 10}).draws) << "an empty region";
}

TEST(UiBlurTables, RadiusOneWeightsSumToOne) {
  const auto w = blur_weights(1.0f);
  EXPECT_NEAR(w[0], 0.3991f, 1e-4f);
  EXPECT_NEAR(w[1], 0.2420f, 1e-4f);
  EXPECT_NEAR(w[2], 0.0540f, 1e-4f);
  EXPECT_NEAR(w[3], 0.0044f, 1e-4f);
  EXPECT_NEAR(w[0] + 2 * (w[1] + w[2] + w[3]), 1.0f, 1e-6f);
  EXPECT_EQ(blur_weights(0.05f), (std::array<float, 4>{1, 0, 0, 0}));
}

TEST(UiShaderTables, GradientsAndTheRepeatOfNoLength) {
  LinearGradient linear{{0, 0}, {100, 0}, true, {{{0, 0, 0, 255}, 0.25f}, {{255, 255, 255, 255}, 0.75f}}};
  auto record = compile_shader_record(linear);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->gradient.function, 3);
  EXPECT_FLOAT_EQ(record->gradient.v[0], 100);
  // First and last stop at one position: the repeat has no length and the shader's repeat
  // would divide by zero, so, as a mend, it is drawn once, a hard edge at that position.
  linear.stops = {{{0, 0, 0, 255}, 0.5f}, {{255, 0, 0, 255}, 0.5f}};
  record = compile_shader_record(linear);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->gradient.function, 0);
  // One stop is one colour, repeated or not: it keeps its repeating code.
  linear.stops = {{{0, 0, 0, 255}, 0.5f}};
  EXPECT_EQ(compile_shader_record(linear)->gradient.function, 3);
  // More than 16 stops keep the first 16; none gives no shader.
  linear.stops.assign(20, ColourStop{{1, 2, 3, 4}, 0.1f});
  EXPECT_EQ(compile_shader_record(linear)->gradient.numStops, 16);
  linear.stops.clear();
  EXPECT_FALSE(compile_shader_record(linear));
  const auto conic = compile_shader_record(ConicGradient{{0, 0}, float(M_PI / 2), false, {{{}, 0}}});
  EXPECT_NEAR(conic->gradient.v[0], 0, 1e-6f);
  EXPECT_NEAR(conic->gradient.v[1], 1, 1e-6f);
  const auto radial = compile_shader_record(RadialGradient{{5, 5}, {2, 4}, false, {{{}, 0}}});
  EXPECT_FLOAT_EQ(radial->gradient.v[0], 0.5f);
  EXPECT_FLOAT_EQ(radial->gradient.v[1], 0.25f);
}

TEST(UiEffectTables, ImageFits) {
  const float origin[2] = {0, 0}, box[2] = {100, 100}, picture[2] = {200, 100};
  const ImageQuad contain = fit_image(ImageFit::Contain, origin, box, picture);
  EXPECT_FLOAT_EQ(contain.position[1], 25);
  EXPECT_FLOAT_EQ(contain.extent[0], 100);
  EXPECT_FLOAT_EQ(contain.extent[1], 50);
  EXPECT_FLOAT_EQ(contain.texCoordMin[0], 0);
  EXPECT_FLOAT_EQ(contain.texCoordMax[0], 1);
  const ImageQuad cover = fit_image(ImageFit::Cover, origin, box, picture);
  EXPECT_FLOAT_EQ(cover.extent[0], 100);
  EXPECT_FLOAT_EQ(cover.extent[1], 100);
  EXPECT_FLOAT_EQ(cover.texCoordMin[0], 0.25f);
  EXPECT_FLOAT_EQ(cover.texCoordMax[0], 0.75f);
  EXPECT_FLOAT_EQ(cover.texCoordMax[1], 1);
  const ImageQuad fill = fit_image(ImageFit::Fill, origin, box, picture);
  EXPECT_FLOAT_EQ(fill.extent[0], 100);
  EXPECT_FLOAT_EQ(fill.texCoordMax[0], 1);
  const float thin[2] = {0, 100};
  EXPECT_TRUE(fit_image(ImageFit::Fill, origin, thin, picture).empty);
  // The vertex colour is premultiplied by the colour's alpha and the opacity.
  EXPECT_EQ(image_vertex_colour({255, 128, 0, 255}, 0.5f), (Colour{127, 64, 0, 127}));
}

TEST(UiEffectTables, GlassRecordDefaultsAndInk) {
  const GlassRecord glass;
  const float rect[2] = {200, 100}, radii[4] = {8, 8, 8, 8};
  const GlassFilterParams p = resolve_glass(glass, 2.0f, rect, radii);
  EXPECT_FLOAT_EQ(p.bezel, 60);
  EXPECT_FLOAT_EQ(p.refraction, 70);
  EXPECT_FLOAT_EQ(p.specular, 0.3f);
  EXPECT_EQ(p.tint, (Colour{0, 0, 0, 0}));
  EXPECT_FLOAT_EQ(p.saturation, 1);
  EXPECT_FLOAT_EQ(p.profile, 0);
  EXPECT_FLOAT_EQ(p.dome, 0);
  EXPECT_FLOAT_EQ(p.edges, -1);
  EXPECT_FLOAT_EQ(p.rectSize[0], 200);
  EXPECT_FLOAT_EQ(glass_ink_extension(glass, 2.0f), 71);
  GlassRecord zero;
  zero.refraction = {0, false};
  EXPECT_FLOAT_EQ(glass_ink_extension(zero, 2.0f), 1);
}

TEST(UiEffectTables, GlassRimsByBitsOrByTheFramesBorders) {
  const float frame[2] = {100, 80}, half[2] = {20, 10};
  struct Case {
    float edges;
    float centre[2];
    std::array<float, 4> want;  // top, right, bottom, left
  };
  const Case cases[] = {
      {5, {50, 40}, {1, 0, 1, 0}},  // top and bottom only
      {15, {20, 10}, {1, 1, 1, 1}},  // all four, even on the border
      {0, {50, 40}, {0, 0, 0, 0}},     {-1, {50, 40}, {1, 1, 1, 1}},  // inside the frame: every rim
      {-1, {20, 40}, {1, 1, 1, 0}},  // touching the left border
      {-1, {21, 40}, {1, 1, 1, 0}},  // within a pixel of it
      {-1, {21.5f, 40}, {1, 1, 1, 1}}, {-1, {80, 70}, {1, 0, 0, 1}},  // the right and bottom borders
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.edges << " at " << c.centre[0] << "," << c.centre[1]);
    EXPECT_EQ(glass_edge_fades(c.edges, c.centre, half, frame), c.want);
  }
}

TEST(UiTargetTables, ScaleAndLightDirection) {
  struct Case {
    float in, want;
  };
  for (const Case c : {Case{0.1f, 0.25f}, Case{10, 4}, Case{1.5f, 1.5f}, Case{0, 0}, Case{-1, 0}, Case{NAN, 0}}) {
    set_ui_scale(c.in);
    EXPECT_FLOAT_EQ(get_ui_scale(), c.want) << c.in;
  }
  set_glass_light_dir(3, 4);
  EXPECT_FLOAT_EQ(glass_light_dir()[0], 0.6f);
  EXPECT_FLOAT_EQ(glass_light_dir()[1], 0.8f);
  set_glass_light_dir(0, 0);
  EXPECT_FLOAT_EQ(glass_light_dir()[0], 0.6f) << "a null direction keeps the old one";
}

TEST(UiScissorTables, ActiveRegionClamps) {
  RenderInterface r;
  r.SetWindowSize(100, 80);
  r.EnableScissorRegion(true);
  r.SetScissorRegion({-10, -10, 50, 50});
  EXPECT_EQ(r.GetActiveScissorRegion(), (Rectangle{0, 0, 50, 50}));
  r.SetScissorRegion({60, 10, 20, 30});  // right left of left: the whole window
  EXPECT_EQ(r.GetActiveScissorRegion(), (Rectangle{0, 0, 100, 80}));
  r.SetScissorRegion({90, 70, 500, 500});
  EXPECT_EQ(r.GetActiveScissorRegion(), (Rectangle{90, 70, 100, 80}));
  r.EnableScissorRegion(false);
  EXPECT_EQ(r.GetActiveScissorRegion(), (Rectangle{0, 0, 100, 80}));
}

TEST(UiTextureTables, SourcesPremultiplyAndMips) {
  EXPECT_EQ(source_scheme("hubicon://disc/3"), "hubicon");
  EXPECT_EQ(source_scheme("C:/pictures/a.png"), "");
  EXPECT_EQ(source_scheme("a:b://c"), "a:b");
  std::string seen;
  register_texture_provider("hubicon://", [&](std::string_view source) -> std::optional<RuntimeTexture> {
    seen = std::string(source);
    return std::nullopt;
  });
  EXPECT_FALSE(load_runtime_texture("hubicon://disc/3"));
  EXPECT_EQ(seen, "hubicon://disc/3");
  unregister_texture_provider("hubicon");
  seen.clear();
  EXPECT_FALSE(load_runtime_texture("hubicon://disc/3"));
  EXPECT_TRUE(seen.empty());
  unregister_texture_provider("never");

  std::vector<uint8_t> px = {255, 0, 0, 128, 10, 20, 30, 255};
  premultiply(px);
  EXPECT_EQ(px, (std::vector<uint8_t>{128, 0, 0, 128, 10, 20, 30, 255}));
  // 5 x 3 gets 2 x 1 and 1 x 1; the 2 x 1 level's second texel averages columns 2, 3 of rows 0, 1.
  std::vector<uint8_t> image(5 * 3 * 4);
  for (uint32_t y = 0; y < 3; ++y) {
    for (uint32_t x = 0; x < 5; ++x) image[(y * 5 + x) * 4] = uint8_t(x * 10 + y * 100);
  }
  EXPECT_EQ(build_mip_chain(image, 5, 3), 3u);
  ASSERT_EQ(image.size(), size_t(5 * 3 + 2 + 1) * 4);
  EXPECT_EQ(image[(15 + 1) * 4], (20 + 30 + 120 + 130) / 4);
}

}  // namespace
