// The UI renderer's frames on the headless device: what a frame records (passes, layer
// handles, clip nesting, the composite paths, mask snapshots, saved layers) and what it
// draws (textures, the inverse clip mask, gradients, blur, glass, image fades).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "doredo/config.h"
#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/png.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/rmlui/render_interface.hpp"
#include "doredo/rmlui/ui_effects.hpp"
#include "support/png_test_writer.h"
#include "support/temp_folder.h"
#include "ui_gpu_support.hpp"

namespace {

using namespace doredo::rmlui;
using ui_gpu::UiGpuTest;

// How many passes of the last frame bear the label.
long passes_named(const RenderInterface& r, std::string_view label) {
  const auto& passes = r.trace().passes;
  return std::count_if(passes.begin(), passes.end(), [&](const char* p) { return label == p; });
}

const float kOrigin[2] = {0, 0};

// A 16 x 16 game picture of opaque red, to seed the base layer with.
auto red_scene() {
  auto scene = ui_gpu::make_target(16, 16);
  std::vector<uint8_t> red(16 * 16 * 4, 0);
  for (size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
  ui_gpu::fill(scene, red);
  return scene;
}

TEST_F(UiGpuTest, NothingDrawnRecordsNoPass) {
  RenderInterface r;
  const auto target = ui_gpu::make_target(8, 8);
  ui_gpu::begin(r, target);
  EXPECT_FALSE(ui_gpu::end(r));
  EXPECT_TRUE(r.trace().passes.empty());
  EXPECT_EQ(r.trace().draws, 0u);
}

TEST_F(UiGpuTest, LayerHandlesCountUpWithinAFrameAndStartAgain) {
  RenderInterface r;
  const auto target = ui_gpu::make_target(8, 8);
  ui_gpu::begin(r, target);
  EXPECT_EQ(r.PushLayer(), 1u);
  EXPECT_EQ(r.PushLayer(), 2u);
  EXPECT_EQ(r.PushLayer(), 3u);
  r.PopLayer();
  r.PopLayer();
  r.PopLayer();
  EXPECT_EQ(r.PushLayer(), 4u);
  EXPECT_TRUE(ui_gpu::end(r));
  EXPECT_EQ(r.layer_target_count(), 5u);
  ui_gpu::begin(r, target);
  EXPECT_EQ(r.PushLayer(), 1u);
  ui_gpu::end(r);
  EXPECT_EQ(r.layer_target_count(), 5u) << "the targets are kept for later frames";
}

TEST_F(UiGpuTest, PopLayerWithOnlyTheBaseWarns) {
  RenderInterface r;
  const auto target = ui_gpu::make_target(8, 8);
  ui_gpu::LogCapture log;
  ui_gpu::begin(r, target);
  r.PopLayer();
  EXPECT_EQ(r.active_layer(), 0u);
  ui_gpu::end(r);
  EXPECT_EQ(log.count("RmlUi requested PopLayer with no pushed layer"), 1u);
}

TEST_F(UiGpuTest, ClipNestingStopsAtTheStencilsCapacityAndWarnsOnce) {
  RenderInterface r;
  const auto target = ui_gpu::make_target(8, 8);
  const GeometryHandle g = ui_gpu::quad(r, 0, 0, 8, 8);
  ui_gpu::LogCapture log;
  ui_gpu::begin(r, target);
  r.EnableClipMask(true);
  r.RenderToClipMask(ClipMaskOperation::Set, g, kOrigin);
  for (int i = 0; i < 254; ++i) r.RenderToClipMask(ClipMaskOperation::Intersect, g, kOrigin);
  EXPECT_EQ(r.stencil_ref(), 255u);
  EXPECT_EQ(log.count("nesting exceeded stencil capacity"), 0u);
  r.RenderToClipMask(ClipMaskOperation::Intersect, g, kOrigin);
  EXPECT_EQ(r.stencil_ref(), 255u);
  ui_gpu::end(r);
  EXPECT_EQ(log.count("RmlUi clip mask nesting exceeded stencil capacity; further nested clipping may be incorrect"),
            1u);
  r.ReleaseGeometry(g);
}

// Each composite takes its way by its list of active filters, and the general way's passes
// are the copy into work target A, each filter's own (a blur of sigma 2 never halves: its
// transfer, vertical, horizontal and upscale passes) and the composite. Each pass draws the
// kinds listed, the composite's through the layer's stencil at 4 samples.
TEST_F(UiGpuTest, EachCompositeListTakesItsPath) {
  using K = PipelineKind;
  struct Case {
    const char* name;
    std::vector<FilterDesc> filters;
    bool mask;
    bool self;
    // The passes after the layer's own, each with the kinds drawn in it.
    std::vector<std::pair<std::string, std::vector<K>>> passes;
  };
  const std::vector<std::pair<std::string, std::vector<K>>> shadowBlur = {{"RmlUi blur transfer pass", {K::Blit}},
                                                                          {"RmlUi vertical blur pass", {K::Blur}},
                                                                          {"RmlUi horizontal blur pass", {K::Blur}},
                                                                          {"RmlUi blur upscale pass", {K::RegionBlit}}};
  std::vector<std::pair<std::string, std::vector<K>>> opacityShadow = {{"RmlUi layer copy pass", {K::Blit}},
                                                                       {"RmlUi opacity pass", {K::SimpleFilter}},
                                                                       {"RmlUi drop shadow pass", {K::DropShadow}}};
  opacityShadow.insert(opacityShadow.end(), shadowBlur.begin(), shadowBlur.end());
  opacityShadow.push_back({"RmlUi drop shadow source composite pass", {K::Blit}});
  opacityShadow.push_back({"RmlUi layer composite pass", {K::Blit}});
  const std::vector<Case> cases = {
      {"nothing active",
       {OpacityFilter{1.0f}, BlurFilter{0.3f}},
       false,
       false,
       {{"RmlUi layer direct composite pass", {K::Blit}}}},
      {"two colour matrices",
       {ColorMatrixFilter{ColorMatrixKind::Brightness, 0.5f}, ColorMatrixFilter{ColorMatrixKind::Contrast, 2}},
       false,
       false,
       {{"RmlUi simple filter composite pass", {K::SimpleFilter}}}},
      {"opacity then shadow",
       {OpacityFilter{0.5f}, DropShadowFilter{2, {1, 1}, {0, 0, 0, 255}}},
       false,
       false,
       opacityShadow},
      {"a mask alone", {}, true, false, {{"RmlUi mask composite pass", {K::MaskImage}}}},
      {"a mask and an opacity",
       {OpacityFilter{0.5f}},
       true,
       false,
       {{"RmlUi layer copy pass", {K::Blit}},
        {"RmlUi opacity pass", {K::SimpleFilter}},
        {"RmlUi mask image pass", {K::MaskImage}},
        {"RmlUi layer composite pass", {K::Blit}}}},
      {"onto itself",
       {},
       false,
       true,
       {{"RmlUi layer copy pass", {K::Blit}}, {"RmlUi layer composite pass", {K::Blit}}}},
  };
  const auto target = ui_gpu::make_target(16, 16);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderInterface r;
    const GeometryHandle dot = ui_gpu::quad(r, 4, 4, 8, 8, {0, 100, 200, 255});
    ui_gpu::begin(r, target);
    const LayerHandle layer = r.PushLayer();
    r.RenderGeometry(dot, kOrigin, 0);
    std::vector<FilterHandle> handles;
    for (const FilterDesc& f : c.filters) handles.push_back(r.CompileFilter(f));
    if (c.mask) {
      handles.push_back(r.SaveLayerAsMaskImage());
      r.RenderGeometry(dot, kOrigin, 0);
    }
    const size_t before = r.trace().passes.size();
    const size_t drawsBefore = r.trace().drawKinds.size();
    r.CompositeLayers(layer, c.self ? layer : 0, CompositeMode::Blend, handles);
    std::vector<std::pair<std::string, std::vector<K>>> seen;
    for (size_t i = before; i < r.trace().passes.size(); ++i) seen.push_back({r.trace().passes[i], {}});
    for (size_t i = drawsBefore; i < r.trace().drawKinds.size(); ++i) {
      const auto& [kind, pass] = r.trace().drawKinds[i];
      ASSERT_GE(pass, before);
      seen[pass - before].second.push_back(kind);
    }
    EXPECT_EQ(seen, c.passes);
    EXPECT_EQ(r.active_layer(), layer) << "the top of the stack is active again";
    ui_gpu::end(r);
    for (const FilterHandle h : handles) r.ReleaseFilter(h);
    r.ReleaseGeometry(dot);
  }
}

// A frame's passes as its operations begin them: the base layer's first pass (cleared, or
// the seed and then the base layer's own pass), a pushed layer's pass at its push, and a
// layer's pass begun again, loading, at the next draw after another pass ended it. Untextured
// geometry and the clip mask draw with the geometry pipeline and the white texture.
TEST_F(UiGpuTest, AFramesPassesFollowItsOperations) {
  using K = PipelineKind;
  const auto scene = red_scene();
  const auto target = ui_gpu::make_target(16, 16);
  struct Case {
    const char* name;
    bool seeded;
    std::function<void(RenderInterface&, GeometryHandle)> run;
    std::vector<std::string> passes;
    std::vector<K> kinds;
  };
  const std::vector<Case> cases = {
      {"a draw on the base",
       false,
       [](RenderInterface& r, GeometryHandle g) { r.RenderGeometry(g, kOrigin, 0); },
       {"RmlUi transparent base layer pass"},
       {K::Geometry}},
      {"a draw on the seeded base",
       true,
       [](RenderInterface& r, GeometryHandle g) { r.RenderGeometry(g, kOrigin, 0); },
       {"RmlUi base layer seed pass", "RmlUi base layer pass"},
       {K::SeedResample, K::Geometry}},
      {"a pushed layer composited, popped, then a draw on the base",
       false,
       [](RenderInterface& r, GeometryHandle g) {
         const LayerHandle layer = r.PushLayer();
         r.RenderGeometry(g, kOrigin, 0);
         r.CompositeLayers(layer, 0, CompositeMode::Blend, {});
         r.PopLayer();
         r.RenderGeometry(g, kOrigin, 0);
       },
       {"RmlUi transparent base layer pass", "RmlUi pushed layer pass", "RmlUi layer direct composite pass",
        "RmlUi resumed geometry layer pass"},
       {K::Geometry, K::Blit, K::Geometry}},
      {"a clip mask, a draw through it, and a saved layer",
       false,
       [](RenderInterface& r, GeometryHandle g) {
         r.EnableClipMask(true);
         r.RenderToClipMask(ClipMaskOperation::Set, g, kOrigin);
         r.RenderGeometry(g, kOrigin, 0);
         r.EnableClipMask(false);
         r.SetScissorRegion({0, 0, 8, 8});
         const TextureHandle saved = r.SaveLayerAsTexture();
         EXPECT_NE(saved, 0u);
         r.ReleaseTexture(saved);
       },
       {"RmlUi transparent base layer pass", "RmlUi saved layer restore pass"},
       {K::Geometry, K::Geometry, K::Geometry}},
      {"a mask image saved from a pushed layer, then a draw on it",
       false,
       [](RenderInterface& r, GeometryHandle g) {
         r.PushLayer();
         r.RenderGeometry(g, kOrigin, 0);
         const FilterHandle mask = r.SaveLayerAsMaskImage();
         EXPECT_NE(mask, 0u);
         r.RenderGeometry(g, kOrigin, 0);
         r.ReleaseFilter(mask);
       },
       {"RmlUi transparent base layer pass", "RmlUi pushed layer pass", "RmlUi mask image save pass",
        "RmlUi resumed geometry layer pass"},
       {K::Geometry, K::Blit, K::Geometry}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderInterface r;
    const GeometryHandle g = ui_gpu::quad(r, 2, 2, 10, 10, {0, 100, 200, 255});
    ui_gpu::begin(r, target, c.seeded ? BaseLayerContent::Scene : BaseLayerContent::Transparent, &scene);
    c.run(r, g);
    ASSERT_TRUE(ui_gpu::end(r));
    EXPECT_EQ(std::vector<std::string>(r.trace().passes.begin(), r.trace().passes.end()), c.passes);
    std::vector<K> kinds;
    for (const auto& [kind, pass] : r.trace().drawKinds) kinds.push_back(kind);
    EXPECT_EQ(kinds, c.kinds);
    r.ReleaseGeometry(g);
  }
}

TEST_F(UiGpuTest, InvalidCompositeHandlesWarnAndDrawNothing) {
  RenderInterface r;
  const auto target = ui_gpu::make_target(8, 8);
  ui_gpu::LogCapture log;
  ui_gpu::begin(r, target);
  r.CompositeLayers(5, 0, CompositeMode::Blend, {});
  ui_gpu::end(r);
  EXPECT_EQ(log.count("RmlUi requested composite with invalid layer handles: 5 -> 0"), 1u);
}

TEST_F(UiGpuTest, MaskSnapshotIsReusedOnceReleased) {
  RenderInterface r;
  const auto target = ui_gpu::make_target(8, 8);
  for (int frame = 0; frame < 2; ++frame) {
    ui_gpu::begin(r, target);
    r.PushLayer();
    const FilterHandle mask = r.SaveLayerAsMaskImage();
    EXPECT_NE(mask, 0u);
    ui_gpu::end(r);
    r.ReleaseFilter(mask);
    EXPECT_EQ(r.mask_snapshot_count(), 1u) << frame;
  }
}

TEST_F(UiGpuTest, SavedLayersClampOrGiveNothing) {
  RenderInterface r;
  const auto target = ui_gpu::make_target(16, 16);
  ui_gpu::LogCapture log;
  EXPECT_EQ(r.SaveLayerAsTexture(), 0u);
  EXPECT_EQ(log.count("RmlUi requested SaveLayerAsTexture outside a frame"), 1u);
  ui_gpu::begin(r, target);
  r.SetScissorRegion({10, 12, 40, 30});
  const TextureHandle partly = r.SaveLayerAsTexture();
  ASSERT_NE(partly, 0u);
  EXPECT_EQ(r.TextureSize(partly), (std::array<int, 2>{6, 4}));
  r.SetScissorRegion({20, 20, 30, 30});
  EXPECT_EQ(r.SaveLayerAsTexture(), 0u);
  r.SetScissorRegion({10, 10, 5, 20});
  EXPECT_EQ(r.SaveLayerAsTexture(), 0u);
  ui_gpu::end(r);
  EXPECT_EQ(log.count("without a valid scissor region"), 1u);
  EXPECT_EQ(log.count("SaveLayerAsTexture"), 2u) << "the region wholly outside says nothing";
  r.ReleaseTexture(partly);
}

// ---- Pixels ----

TEST_F(UiGpuTest, StraightAlphaPngTexelIsPremultipliedOnce) {
  vask_test::TempFolder folder("velmaris-ui-png");
  const std::string path = std::string(folder.path()) + "/texel.png";
  ASSERT_TRUE(doredo::png::write_rgba(path, std::vector<uint8_t>{255, 0, 0, 128}.data(), 1, 1));
  RenderInterface r;
  const auto target = ui_gpu::make_target(4, 4);
  ui_gpu::begin(r, target);
  int dims[2] = {0, 0};
  const TextureHandle tex = r.LoadTexture(dims, path);
  ASSERT_NE(tex, 0u);
  EXPECT_EQ(dims[0], 1);
  const GeometryHandle g = ui_gpu::quad(r, 0, 0, 4, 4);
  r.RenderGeometry(g, kOrigin, tex);
  ASSERT_TRUE(ui_gpu::end(r));
  const ui_gpu::Pixels px = ui_gpu::read(target);
  ASSERT_FALSE(px.rgba.empty());
  EXPECT_EQ(std::vector<uint8_t>(px.at(2, 2), px.at(2, 2) + 4), (std::vector<uint8_t>{128, 0, 0, 128}));
  r.ReleaseGeometry(g);
  r.ReleaseTexture(tex);
}

TEST_F(UiGpuTest, APictureNamedRelativeOrAsAFileUrlIsReadFromTheResourcesFolder) {
  vask_test::TempFolder folder("velmaris-ui-res");
  ASSERT_TRUE(doredo::png::write_rgba(folder.path() + "/art.png", std::vector<uint8_t>{9, 8, 7, 255}.data(), 2, 1));
  const std::string resources = folder.path() + "/";
  const char* saved = doredo::g_config.resourcesPath;
  doredo::g_config.resourcesPath = resources.c_str();
  RenderInterface r;
  for (const char* source : {"art.png", "file://art.png"}) {
    SCOPED_TRACE(source);
    int dims[2] = {0, 0};
    const TextureHandle tex = r.LoadTexture(dims, source);
    EXPECT_NE(tex, 0u);
    EXPECT_EQ(dims[0], 2);
    EXPECT_EQ(dims[1], 1);
    r.ReleaseTexture(tex);
  }
  doredo::g_config.resourcesPath = saved;
}

TEST_F(UiGpuTest, DamagedAndOversizedPicturesGiveTheLinesAndNoTexture) {
  vask_test::TempFolder folder("velmaris-ui-png");
  const std::string wide = std::string(folder.path()) + "/wide.png";
  const std::vector<uint8_t> header = vask_test::png_header_only(16385, 1);
  FILE* f = std::fopen(wide.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(header.data(), 1, header.size(), f);
  std::fclose(f);
  RenderInterface r;
  ui_gpu::LogCapture log;
  int dims[2] = {7, 7};
  EXPECT_EQ(r.LoadTexture(dims, wide), 0u);
  EXPECT_EQ(r.LoadTexture(dims, std::string(folder.path()) + "/missing.png"), 0u);
  EXPECT_EQ(dims[0], 7);
  EXPECT_EQ(log.count("Failed to load image '"), 2u);
  EXPECT_EQ(log.count("Failed to load texture! Path: "), 2u);
  // Sides of 0 and past the device's limit never reach the device.
  const int zero[2] = {0, 4}, huge[2] = {1 << 30, 1 << 30};
  EXPECT_EQ(r.GenerateTexture({}, zero), 0u);
  EXPECT_EQ(r.GenerateTexture({}, huge), 0u);
  EXPECT_EQ(log.count("Failed to generate texture"), 2u);
}

TEST_F(UiGpuTest, RuntimeTexturesAreCheckedBeforeTheDevice) {
  std::vector<uint8_t> bytes(100000 * 4, 255);
  uint32_t width = 4, height = 4;
  size_t given = 63;
  register_texture_provider("testpic", [&](std::string_view) -> std::optional<RuntimeTexture> {
    return RuntimeTexture{width, height, std::span<const uint8_t>(bytes.data(), given), false, true};
  });
  RenderInterface r;
  ui_gpu::LogCapture log;
  int dims[2] = {0, 0};
  // Too few bytes for the size it claims.
  EXPECT_EQ(r.LoadTexture(dims, "testpic://short"), 0u);
  // Past the device's 2D limit: refused before the device sees it.
  width = 100000, height = 1, given = bytes.size();
  EXPECT_EQ(r.LoadTexture(dims, "testpic://wide"), 0u);
  EXPECT_EQ(log.count("Runtime texture provider returned invalid texture! Path: testpic://"), 2u);
  // A good one gets its mip chain: 5 x 3, 2 x 1, 1 x 1.
  width = 5, height = 3, given = 5 * 3 * 4;
  const TextureHandle good = r.LoadTexture(dims, "testpic://good");
  ASSERT_NE(good, 0u);
  EXPECT_EQ(dims[0], 5);
  EXPECT_EQ(dims[1], 3);
  r.ReleaseTexture(good);
  unregister_texture_provider("testpic");
}

TEST_F(UiGpuTest, AnEmptyRuntimeTextureFallsBackToThePictureFile) {
  // "<folder>/pic://a.png" has the scheme "<folder>/pic" and is also the file pic:/a.png.
  vask_test::TempFolder folder("velmaris-ui-pic");
  std::filesystem::create_directory(folder.path() + "/pic:");
  ASSERT_TRUE(doredo::png::write_rgba(folder.path() + "/pic:/a.png", std::vector<uint8_t>{1, 2, 3, 255}.data(), 1, 1));
  const std::string source = folder.path() + "/pic://a.png";
  int asked = 0;
  register_texture_provider(folder.path() + "/pic", [&](std::string_view) -> std::optional<RuntimeTexture> {
    ++asked;
    return RuntimeTexture{0, 0, {}, true, false};
  });
  RenderInterface r;
  int dims[2] = {0, 0};
  const TextureHandle tex = r.LoadTexture(dims, source);
  EXPECT_EQ(asked, 1);
  ASSERT_NE(tex, 0u);
  EXPECT_EQ(dims[0], 1);
  EXPECT_EQ(dims[1], 1);
  r.ReleaseTexture(tex);
  unregister_texture_provider(folder.path() + "/pic");
}

TEST_F(UiGpuTest, InverseClipOverTheLeftHalfKeepsTheRight) {
  RenderInterface r;
  const auto target = ui_gpu::make_target(8, 4);
  const GeometryHandle left = ui_gpu::quad(r, 0, 0, 4, 4);
  const GeometryHandle all = ui_gpu::quad(r, 0, 0, 8, 4);
  ui_gpu::begin(r, target);
  r.EnableClipMask(true);
  r.RenderToClipMask(ClipMaskOperation::SetInverse, left, kOrigin);
  r.RenderGeometry(all, kOrigin, 0);
  ASSERT_TRUE(ui_gpu::end(r));
  const ui_gpu::Pixels px = ui_gpu::read(target);
  ASSERT_FALSE(px.rgba.empty());
  for (uint32_t x = 0; x < 8; ++x) {
    EXPECT_EQ(px.at(x, 2)[3], x < 4 ? 0 : 255) << x;
    EXPECT_EQ(px.at(x, 2)[0], x < 4 ? 0 : 255) << x;
  }
  r.ReleaseGeometry(left);
  r.ReleaseGeometry(all);
}

TEST_F(UiGpuTest, EachGeometryDrawPushesItsBlockAndRecordsItsOwnDraw) {
  // Four quads, the first three at the same translation: each pushes its own uniform block
  // and records its own draw of its own indices, and every quad's pixels are drawn where it
  // lies.
  RenderInterface r;
  const auto target = ui_gpu::make_target(8, 2);
  const GeometryHandle cell = ui_gpu::quad(r, 0, 0, 1, 2);
  const GeometryHandle second = ui_gpu::quad(r, 2, 0, 3, 2);
  ui_gpu::begin(r, target);
  const doredo::gfx::detail::FramePacket* packet = doredo::gfx::detail::recording_packet();
  ASSERT_NE(packet, nullptr);
  const float moved[2] = {5, 0};
  const struct {
    GeometryHandle g;
    const float* at;
  } draws[] = {{cell, kOrigin}, {second, kOrigin}, {cell, kOrigin}, {cell, moved}};
  for (const auto& d : draws) {
    const size_t uniforms = packet->uniforms.size();
    r.RenderGeometry(d.g, d.at, 0);
    EXPECT_GE(packet->uniforms.size(), uniforms + sizeof(UniformBlock));
    DrawData last;
    const void* payload = doredo::gfx::get_last_draw_payload(&render_command);
    ASSERT_NE(payload, nullptr);
    std::memcpy(&last, payload, sizeof(last));
    EXPECT_EQ(last.indexCount, 6u) << "a draw of its own";
    EXPECT_EQ(last.vertexRange.size, 4 * sizeof(Vertex));
  }
  EXPECT_EQ(r.trace().draws, 4u);
  ASSERT_TRUE(ui_gpu::end(r));
  const ui_gpu::Pixels px = ui_gpu::read(target);
  ASSERT_FALSE(px.rgba.empty());
  for (uint32_t x = 0; x < 8; ++x) {
    const bool drawn = x == 0 || x == 2 || x == 5;
    EXPECT_EQ(px.at(x, 1)[3], drawn ? 255 : 0) << x;
  }
  r.ReleaseGeometry(cell);
  r.ReleaseGeometry(second);
}

TEST_F(UiGpuTest, LinearGradientReadsItsStopsAtItsEnds) {
  RenderInterface r;
  const auto target = ui_gpu::make_target(100, 2);
  Vertex v[4];
  const float corners[4][2] = {{0, 0}, {100, 0}, {100, 2}, {0, 2}};
  for (int i = 0; i < 4; ++i) {
    v[i].position[0] = v[i].texCoord[0] = corners[i][0];
    v[i].position[1] = v[i].texCoord[1] = corners[i][1];
  }
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  const GeometryHandle g = r.CompileGeometry(v, indices);
  const ShaderHandle shader =
      r.CompileShader(LinearGradient{{0, 0}, {100, 0}, false, {{{0, 0, 0, 255}, 0}, {{255, 255, 255, 255}, 1}}});
  ASSERT_NE(shader, 0u);
  ui_gpu::begin(r, target);
  r.RenderShader(shader, g, kOrigin, 0);
  ASSERT_TRUE(ui_gpu::end(r));
  const ui_gpu::Pixels px = ui_gpu::read(target);
  ASSERT_FALSE(px.rgba.empty());
  EXPECT_EQ(px.at(0, 1)[0], 0);
  EXPECT_EQ(px.at(99, 1)[0], 255);
  EXPECT_EQ(px.at(99, 1)[3], 255);
  EXPECT_LT(px.at(25, 1)[0], px.at(75, 1)[0]);
  r.ReleaseShader(shader);
  r.ReleaseGeometry(g);
}

TEST_F(UiGpuTest, BlurredDotKeepsItsSumAndStaysInItsRegion) {
  RenderInterface r;
  const auto target = ui_gpu::make_target(32, 32);
  const GeometryHandle dot = ui_gpu::quad(r, 15, 15, 17, 17);
  const GeometryHandle frame = ui_gpu::quad(r, 0, 0, 32, 32, {0, 0, 255, 255});
  const FilterHandle blur = r.CompileFilter(BlurFilter{2.0f});
  ui_gpu::begin(r, target);
  // The base outside the region must stay blue. (The composite blends: on the CPU driver a
  // multisampled pass's scissor lets samples of the ring just outside it through.)
  r.RenderGeometry(frame, kOrigin, 0);
  const LayerHandle layer = r.PushLayer();
  r.RenderGeometry(dot, kOrigin, 0);
  r.EnableScissorRegion(true);
  r.SetScissorRegion({6, 6, 26, 26});
  r.CompositeLayers(layer, 0, CompositeMode::Blend, std::vector<FilterHandle>{blur});
  r.PopLayer();
  ASSERT_TRUE(ui_gpu::end(r));
  const ui_gpu::Pixels px = ui_gpu::read(target);
  ASSERT_FALSE(px.rgba.empty());
  double sum = 0;
  for (uint32_t y = 6; y < 26; ++y) {
    for (uint32_t x = 6; x < 26; ++x) sum += px.at(x, y)[0];
  }
  EXPECT_NEAR(sum, 4 * 255.0, 4 * 255.0 * 0.01);
  EXPECT_GT(px.at(18, 16)[0], 0) << "the dot spread";
  for (uint32_t y = 0; y < 32; ++y) {
    for (uint32_t x = 0; x < 32; ++x) {
      if (x >= 6 && x < 26 && y >= 6 && y < 26) continue;
      ASSERT_EQ(px.at(x, y)[2], 255) << x << "," << y;
      ASSERT_EQ(px.at(x, y)[0], 0) << x << "," << y;
    }
  }
  r.ReleaseFilter(blur);
  r.ReleaseGeometry(dot);
  r.ReleaseGeometry(frame);
}

// A blur halves its image once a pass, L times for its sigma, copies it to the scratch
// target when L is even, blurs it in two separable passes (vertical, then horizontal) and
// stretches the reduced rectangle back over the region, with a second stretch when the
// region is not a multiple of 2^L. The halvings and the weights keep a flat field's colour
// where the taps stay inside the region, and nothing reaches outside it.
TEST_F(UiGpuTest, ABlurHalvesOnceAPassAndBlursInTwoSeparablePasses) {
  using K = PipelineKind;
  const struct {
    float sigma;
    Rectangle region;
    int halvings;
    bool transfer;
    bool powerOfTwo;
  } cases[] = {{2.0f, {0, 0, 192, 192}, 0, true, false},  {3.0f, {0, 0, 192, 192}, 1, false, false},
               {6.0f, {0, 0, 192, 192}, 2, true, false},  {12.0f, {0, 0, 192, 192}, 3, false, false},
               {24.0f, {0, 0, 192, 192}, 4, true, false}, {12.0f, {0, 0, 188, 190}, 3, false, true}};
  const auto target = ui_gpu::make_target(256, 256);
  RenderInterface r;
  // A pixel in from the region's edge, so that what it touches stays inside.
  const GeometryHandle inside = ui_gpu::quad(r, 1, 1, 187, 189, {40, 120, 200, 255});
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sigma " << c.sigma << ", region to " << c.region.right);
    const FilterHandle blur = r.CompileFilter(BlurFilter{c.sigma});
    ui_gpu::begin(r, target);
    const LayerHandle layer = r.PushLayer();
    r.RenderGeometry(inside, kOrigin, 0);
    r.EnableScissorRegion(true);
    r.SetScissorRegion(c.region);
    r.CompositeLayers(layer, 0, CompositeMode::Blend, std::vector<FilterHandle>{blur});
    r.EnableScissorRegion(false);
    r.PopLayer();
    ASSERT_TRUE(ui_gpu::end(r));
    std::vector<std::string> want = {"RmlUi transparent base layer pass", "RmlUi pushed layer pass",
                                     "RmlUi layer copy pass"};
    std::vector<K> kinds = {K::Geometry, K::Blit};
    for (int i = 0; i < c.halvings; ++i) want.push_back("RmlUi blur downsample pass"), kinds.push_back(K::Blit);
    if (c.transfer) want.push_back("RmlUi blur transfer pass"), kinds.push_back(K::Blit);
    for (const char* pass : {"RmlUi vertical blur pass", "RmlUi horizontal blur pass"}) {
      want.push_back(pass), kinds.push_back(K::Blur);
    }
    want.push_back("RmlUi blur upscale pass"), kinds.push_back(K::RegionBlit);
    if (c.powerOfTwo) want.push_back("RmlUi blur power-of-two upscale pass"), kinds.push_back(K::RegionBlit);
    want.push_back("RmlUi layer composite pass"), kinds.push_back(K::Blit);
    EXPECT_EQ(std::vector<std::string>(r.trace().passes.begin(), r.trace().passes.end()), want);
    std::vector<K> drawn;
    for (const auto& [kind, pass] : r.trace().drawKinds) drawn.push_back(kind);
    EXPECT_EQ(drawn, kinds);
    const ui_gpu::Pixels px = ui_gpu::read(target);
    ASSERT_FALSE(px.rgba.empty());
    const uint8_t want_colour[4] = {40, 120, 200, 255};
    for (const auto& [x, y] : {std::pair{96u, 96u}, std::pair{80u, 80u}, std::pair{112u, 112u}}) {
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(px.at(x, y)[k], want_colour[k], 2) << x << "," << y << " channel " << k;
    }
    for (uint32_t y = 0; y < 256; ++y) ASSERT_EQ(px.at(200, y)[3], 0) << "outside the region, row " << y;
    r.ReleaseFilter(blur);
  }
  r.ReleaseGeometry(inside);
}

TEST_F(UiGpuTest, GlassLeavesTheBackdropAloneOutsideItsShape) {
  const uint32_t W = 64, H = 48;
  std::vector<uint8_t> board(size_t(W) * H * 4);
  for (uint32_t y = 0; y < H; ++y) {
    for (uint32_t x = 0; x < W; ++x) {
      const uint8_t v = ((x / 4 + y / 4) % 2) != 0 ? 255 : 0;
      uint8_t* p = &board[(size_t(y) * W + x) * 4];
      p[0] = v, p[1] = uint8_t(255 - v), p[2] = 64, p[3] = 255;
    }
  }
  const auto scene = ui_gpu::make_target(W, H);
  ui_gpu::fill(scene, board);
  const auto target = ui_gpu::make_target(W, H);
  RenderInterface r;
  GlassRecord glass;
  const float rect[2] = {32, 24}, radii[4] = {6, 6, 6, 6};
  GlassFilterParams params = resolve_glass(glass, 1.0f, rect, radii);
  params.refraction = 8, params.bezel = 6;
  const FilterHandle filter = r.CompileFilter(params);
  ui_gpu::begin(r, target, BaseLayerContent::Scene, &scene);
  // The element's box (16, 12)-(48, 36) grown by its ink: refraction + 1.
  const int e = 9;
  r.EnableScissorRegion(true);
  r.SetScissorRegion({16 - e, 12 - e, 48 + e, 36 + e});
  const LayerHandle layer = r.PushLayer();
  r.CompositeLayers(0, layer, CompositeMode::Replace, std::vector<FilterHandle>{filter});
  r.CompositeLayers(layer, 0, CompositeMode::Blend, {});
  r.PopLayer();
  ASSERT_TRUE(ui_gpu::end(r));
  const ui_gpu::Pixels px = ui_gpu::read(target);
  ASSERT_FALSE(px.rgba.empty());
  // Signed distance to the rounded rectangle centred at (32, 24), half size (16, 12).
  const auto distance = [](float x, float y) {
    const float qx = std::abs(x - 32) - 16 + 6, qy = std::abs(y - 24) - 12 + 6;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - 6;
  };
  size_t changedInside = 0;
  for (uint32_t y = 0; y < H; ++y) {
    for (uint32_t x = 0; x < W; ++x) {
      const uint8_t* got = px.at(x, y);
      const uint8_t* want = &board[(size_t(y) * W + x) * 4];
      const float d = distance(x + 0.5f, y + 0.5f);
      if (d > 0.75f) {
        for (int c = 0; c < 4; ++c) ASSERT_NEAR(got[c], want[c], 1) << x << "," << y << " channel " << c;
      } else if (d < -2 && std::memcmp(got, want, 4) != 0) {
        ++changedInside;
      }
    }
  }
  EXPECT_GT(changedInside, 0u) << "the glass refracts inside its shape";
  r.ReleaseFilter(filter);
}

TEST_F(UiGpuTest, RowsPastTheFadesEndAreTransparent) {
  RenderInterface r;
  const auto target = ui_gpu::make_target(8, 16);
  const std::vector<uint8_t> white(8 * 8 * 4, 255);
  const int size[2] = {8, 8};
  const TextureHandle tex = r.GenerateTexture(white, size);
  ui_gpu::begin(r, target);
  const float origin[2] = {0, 0}, box[2] = {8, 16};
  ImageDraw image(r, tex, ImageFit::Fill, origin, box);
  image.render(kOrigin, {255, 255, 255, 255}, 1.0f, 0.25f, 0.5f, 0.0f);
  EXPECT_TRUE(image.uses_shader());
  ASSERT_TRUE(ui_gpu::end(r));
  const ui_gpu::Pixels px = ui_gpu::read(target);
  ASSERT_FALSE(px.rgba.empty());
  EXPECT_EQ(px.at(3, 1)[3], 255) << "above the fade";
  EXPECT_GT(px.at(3, 6)[3], 0);
  EXPECT_LT(px.at(3, 6)[3], 255) << "in the fade";
  for (uint32_t y = 8; y < 16; ++y) EXPECT_EQ(px.at(3, y)[3], 0) << y;
  // The same fade again compiles nothing; without fade or desaturation no shader is used.
  ui_gpu::begin(r, target);
  image.render(kOrigin, {255, 255, 255, 255}, 1.0f, 0.25f, 0.5f, 0.0f);
  EXPECT_EQ(image.shader_compiles(), 1u);
  EXPECT_EQ(image.geometry_builds(), 1u);
  ui_gpu::end(r);
  r.ReleaseTexture(tex);
}

// A picture made again at another size rebuilds its quad at the next draw, and only then;
// a change of the fade alone compiles the shader again and leaves the quad.
TEST_F(UiGpuTest, ImageQuadFollowsItsTexturesSizeAndFadesOnlyRecompile) {
  RenderInterface r;
  const auto target = ui_gpu::make_target(128, 64);
  const std::vector<uint8_t> small(64 * 64 * 4, 255), large(128 * 128 * 4, 255);
  const int smallSize[2] = {64, 64}, wideSize[2] = {128, 64}, largeSize[2] = {128, 128};
  const TextureHandle first = r.GenerateTexture(small, smallSize);
  const TextureHandle same = r.GenerateTexture(small, smallSize);
  const TextureHandle wide = r.GenerateTexture(large, wideSize);
  const TextureHandle grown = r.GenerateTexture(large, largeSize);
  ASSERT_NE(first, 0u);
  ASSERT_NE(grown, 0u);
  const float origin[2] = {0, 0}, box[2] = {128, 64};
  ImageDraw image(r, first, ImageFit::Contain, origin, box);
  EXPECT_EQ(image.quad().extent[0], 64);
  EXPECT_EQ(image.quad().position[0], 32);

  ui_gpu::begin(r, target);
  image.render(kOrigin, {255, 255, 255, 255}, 1.0f, 1.0f, 1.0f, 0.0f);
  image.set_texture(same);
  image.render(kOrigin, {255, 255, 255, 255}, 1.0f, 1.0f, 1.0f, 0.0f);
  EXPECT_EQ(image.geometry_builds(), 1u) << "a texture of the same size keeps the quad";
  image.set_texture(wide);
  image.render(kOrigin, {255, 255, 255, 255}, 1.0f, 1.0f, 1.0f, 0.0f);
  EXPECT_EQ(image.geometry_builds(), 2u);
  EXPECT_EQ(image.quad().extent[0], 128) << "a 2:1 picture fills the 2:1 box";
  image.set_texture(grown);
  image.render(kOrigin, {255, 255, 255, 255}, 1.0f, 1.0f, 1.0f, 0.0f);
  EXPECT_EQ(image.geometry_builds(), 3u);
  EXPECT_EQ(image.quad().extent[0], 64) << "a square picture is letterboxed again";
  EXPECT_EQ(image.shader_compiles(), 0u) << "no fade and no grey: no shader";
  ASSERT_TRUE(ui_gpu::end(r));

  ui_gpu::begin(r, target);
  image.render(kOrigin, {255, 255, 255, 255}, 1.0f, 0.5f, 1.0f, 0.0f);
  image.render(kOrigin, {255, 255, 255, 255}, 1.0f, 0.5f, 1.0f, 0.0f);
  image.render(kOrigin, {255, 255, 255, 255}, 1.0f, 0.25f, 1.0f, 0.0f);
  EXPECT_EQ(image.shader_compiles(), 2u) << "once for each change of the fade";
  EXPECT_EQ(image.geometry_builds(), 3u);
  ASSERT_TRUE(ui_gpu::end(r));
  const ui_gpu::Pixels px = ui_gpu::read(target);
  ASSERT_FALSE(px.rgba.empty());
  EXPECT_EQ(px.at(64, 4)[3], 255) << "inside the letterboxed picture, above the fade";
  EXPECT_EQ(px.at(4, 4)[3], 0) << "beside it";
  for (const TextureHandle t : {first, same, wide, grown}) r.ReleaseTexture(t);
}

// The game picture seeds the base layer inside its box only, the box's origin and size each
// cut to whole pixels: the column and row past the cut size stay transparent although the
// fractional viewport reaches over them.
TEST_F(UiGpuTest, SceneBoxCutsTheSeedToWholePixels) {
  const auto scene = red_scene();
  const auto target = ui_gpu::make_target(16, 16);
  RenderInterface r;
  r.SetSceneViewport({2.7f, 3.2f, 8.9f, 6.5f, 0, 1});
  ui_gpu::begin(r, target, BaseLayerContent::Scene, &scene);
  // Any draw starts the frame's rendering, and with it the seed; this one adds nothing.
  const GeometryHandle g = ui_gpu::quad(r, 0, 0, 1, 1, {0, 0, 0, 0});
  r.RenderGeometry(g, kOrigin, 0);
  r.ReleaseGeometry(g);
  ASSERT_TRUE(ui_gpu::end(r));
  const ui_gpu::Pixels px = ui_gpu::read(target);
  ASSERT_FALSE(px.rgba.empty());
  for (uint32_t y = 0; y < 16; ++y) {
    for (uint32_t x = 0; x < 16; ++x) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      // Column 2 and row 3 lie under the viewport's fractional edge: partly covered.
      if (x == 2 || y == 3) continue;
      const bool inside = x >= 3 && x < 10 && y >= 4 && y < 9;
      EXPECT_EQ(px.at(x, y)[3], inside ? 255 : 0);
      if (inside) {
        EXPECT_EQ(px.at(x, y)[0], 255);
      }
    }
  }
}

// The game picture goes into the base layer in a seed pass of its own; the UI's draws over
// it go into the base layer's pass that follows, which loads it, with the frame's viewport
// and scissor again.
TEST_F(UiGpuTest, TheSeedHasItsPassAndTheDrawsOverItTheBaseLayerPass) {
  const auto scene = red_scene();
  const auto target = ui_gpu::make_target(16, 16);
  RenderInterface r;
  ui_gpu::begin(r, target, BaseLayerContent::Scene, &scene);
  r.EnableScissorRegion(true);
  r.SetScissorRegion({0, 0, 8, 16});
  const GeometryHandle g = ui_gpu::quad(r, 0, 0, 16, 16, {0, 255, 0, 255});
  r.RenderGeometry(g, kOrigin, 0);
  r.ReleaseGeometry(g);
  r.EnableScissorRegion(false);
  ASSERT_TRUE(ui_gpu::end(r));
  EXPECT_EQ(std::vector<std::string>(r.trace().passes.begin(), r.trace().passes.end()),
            (std::vector<std::string>{"RmlUi base layer seed pass", "RmlUi base layer pass"}));
  const ui_gpu::Pixels px = ui_gpu::read(target);
  ASSERT_FALSE(px.rgba.empty());
  for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{7u, 15u}}) {
    EXPECT_EQ(px.at(x, y)[0], 0) << x << "," << y;
    EXPECT_EQ(px.at(x, y)[1], 255) << "the draw, with its scissor, over the seed: " << x << "," << y;
  }
  for (const auto& [x, y] : {std::pair{8u, 0u}, std::pair{15u, 15u}}) {
    EXPECT_EQ(px.at(x, y)[0], 255) << "the seed past the scissor: " << x << "," << y;
    EXPECT_EQ(px.at(x, y)[1], 0) << x << "," << y;
    EXPECT_EQ(px.at(x, y)[3], 255) << x << "," << y;
  }
}

// A filter that reads the seeded base layer sees the seed and the draws over it.
TEST_F(UiGpuTest, AFilterReadingTheSeededBaseSeesTheSeedAndItsDraws) {
  const auto scene = red_scene();
  const auto target = ui_gpu::make_target(16, 16);
  RenderInterface r;
  const FilterHandle greyed = r.CompileFilter(ColorMatrixFilter{ColorMatrixKind::Grayscale, 1});
  ui_gpu::begin(r, target, BaseLayerContent::Scene, &scene);
  const GeometryHandle g = ui_gpu::quad(r, 0, 0, 8, 16, {0, 255, 0, 255});
  r.RenderGeometry(g, kOrigin, 0);
  r.ReleaseGeometry(g);
  const LayerHandle layer = r.PushLayer();
  r.CompositeLayers(0, layer, CompositeMode::Replace, std::vector<FilterHandle>{greyed});
  r.CompositeLayers(layer, 0, CompositeMode::Replace, {});
  r.PopLayer();
  ASSERT_TRUE(ui_gpu::end(r));
  const ui_gpu::Pixels px = ui_gpu::read(target);
  ASSERT_FALSE(px.rgba.empty());
  // Green and red greyed: 0.7152 and 0.2126 of full.
  for (const auto& [x, y, grey] : {std::tuple{2u, 5u, 182}, std::tuple{12u, 5u, 54}}) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(px.at(x, y)[c], grey, 2) << x << "," << y << " channel " << c;
    EXPECT_EQ(px.at(x, y)[3], 255) << x << "," << y;
  }
  r.ReleaseFilter(greyed);
}

// Four shapes on a 16 x 16 frame: all of it (transparent, for clip masks), its left half
// in red, its top right quarter in blue and a small square below that in green.
struct Shapes {
  RenderInterface& r;
  GeometryHandle all = ui_gpu::quad(r, 0, 0, 16, 16, {0, 0, 0, 0});
  GeometryHandle left = ui_gpu::quad(r, 0, 0, 8, 16, {255, 0, 0, 255});
  GeometryHandle corner = ui_gpu::quad(r, 8, 0, 16, 8, {0, 0, 255, 255});
  GeometryHandle square = ui_gpu::quad(r, 10, 10, 14, 14, {0, 255, 0, 255});
  explicit Shapes(RenderInterface& renderer) : r(renderer) {}
  ~Shapes() {
    for (const GeometryHandle g : {all, left, corner, square}) r.ReleaseGeometry(g);
  }
};

struct PixelAt {
  uint32_t x, y;
  int r, g, b, a;
};

// The picture has each colour at its place, every channel within `tolerance`.
void expect_pixels(const ui_gpu::Pixels& px, std::initializer_list<PixelAt> seen, int tolerance = 0) {
  ASSERT_FALSE(px.rgba.empty());
  for (const PixelAt& s : seen) {
    const uint8_t* p = px.at(s.x, s.y);
    const int want[4] = {s.r, s.g, s.b, s.a};
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(p[c], want[c], tolerance) << s.x << "," << s.y << " channel " << c;
  }
}

// Under a clip mask the base layer's pass ends whenever another layer draws and begins again,
// loading its samples and the stencil, for the composites; what each pass drew is there, and
// each layer's composite is clipped by the mask.
TEST_F(UiGpuTest, ALayerWhosePassesEndOftenKeepsWhatEachDrew) {
  const auto target = ui_gpu::make_target(16, 16);
  RenderInterface r;
  const Shapes shapes(r);
  const FilterHandle greyed = r.CompileFilter(ColorMatrixFilter{ColorMatrixKind::Grayscale, 1});
  ui_gpu::begin(r, target);
  r.EnableClipMask(true);
  r.RenderToClipMask(ClipMaskOperation::Set, shapes.all, kOrigin);
  r.RenderGeometry(shapes.left, kOrigin, 0);
  for (const GeometryHandle g : {shapes.corner, shapes.square}) {
    // The base layer's pass ends here and begins again for the composite.
    const LayerHandle layer = r.PushLayer();
    r.RenderGeometry(g, kOrigin, 0);
    r.PopLayer();
    r.CompositeLayers(layer, 0, CompositeMode::Blend,
                      g == shapes.square ? std::vector<FilterHandle>{greyed} : std::vector<FilterHandle>{});
  }
  r.EnableClipMask(false);
  ASSERT_TRUE(ui_gpu::end(r));
  expect_pixels(ui_gpu::read(target),
                {{2, 2, 255, 0, 0, 255},
                 {12, 2, 0, 0, 255, 255},
                 {12, 12, 182, 182, 182, 255},
                 {4, 12, 255, 0, 0, 255},
                 {9, 12, 0, 0, 0, 0}},
                2);
  r.ReleaseFilter(greyed);
}

// What the base drew before a layer was pushed stays; a layer popped without being composited
// shows nowhere.
TEST_F(UiGpuTest, ALayerPoppedWithoutItsCompositeShowsNowhere) {
  const auto target = ui_gpu::make_target(16, 16);
  RenderInterface r;
  const Shapes shapes(r);
  ui_gpu::begin(r, target);
  r.RenderGeometry(shapes.left, kOrigin, 0);
  r.PushLayer();
  r.RenderGeometry(shapes.corner, kOrigin, 0);
  r.PopLayer();
  ASSERT_TRUE(ui_gpu::end(r));
  // The layer nobody composited shows nowhere.
  expect_pixels(ui_gpu::read(target), {{2, 2, 255, 0, 0, 255}, {12, 2, 0, 0, 0, 0}});
}

// Drawing on a layer again after its composite does not reach the composite, which shows
// the layer as it was.
TEST_F(UiGpuTest, ALayerDrawnOnAfterItsCompositeShowsOnlyWhatWasDrawnBefore) {
  const auto target = ui_gpu::make_target(16, 16);
  RenderInterface r;
  const Shapes shapes(r);
  ui_gpu::begin(r, target);
  r.RenderGeometry(shapes.left, kOrigin, 0);
  const LayerHandle layer = r.PushLayer();
  r.RenderGeometry(shapes.corner, kOrigin, 0);
  // Still the top layer: the base's composite pass is set aside behind it.
  r.CompositeLayers(layer, 0, CompositeMode::Blend, {});
  r.RenderGeometry(shapes.square, kOrigin, 0);
  r.PopLayer();
  ASSERT_TRUE(ui_gpu::end(r));
  expect_pixels(ui_gpu::read(target), {{2, 2, 255, 0, 0, 255}, {12, 2, 0, 0, 255, 255}, {12, 12, 0, 0, 0, 0}});
}

// A composite onto the layer below the top one ends that layer's pass; the next draws on it,
// after the pop, begin it again, loading, with or without a clip mask.
TEST_F(UiGpuTest, DrawsBackOnALayerAfterItsCompositeBeginItsPassAgain) {
  const auto target = ui_gpu::make_target(16, 16);
  RenderInterface r;
  const Shapes shapes(r);
  for (const bool maskFirst : {false, true}) {
    SCOPED_TRACE(maskFirst ? "under a clip mask from the start" : "a clip mask after the composite");
    ui_gpu::begin(r, target);
    if (maskFirst) {
      r.EnableClipMask(true);
      r.RenderToClipMask(ClipMaskOperation::Set, shapes.all, kOrigin);
    }
    r.RenderGeometry(shapes.left, kOrigin, 0);
    const LayerHandle layer = r.PushLayer();
    r.RenderGeometry(shapes.corner, kOrigin, 0);
    r.CompositeLayers(layer, 0, CompositeMode::Blend, {});
    r.PopLayer();
    if (!maskFirst) {
      r.EnableClipMask(true);
      r.RenderToClipMask(ClipMaskOperation::Set, shapes.all, kOrigin);
    }
    r.RenderGeometry(shapes.square, kOrigin, 0);
    r.EnableClipMask(false);
    ASSERT_TRUE(ui_gpu::end(r));
    EXPECT_EQ(
        passes_named(r, "RmlUi resumed clip mask layer pass") + passes_named(r, "RmlUi resumed geometry layer pass"),
        1);
    expect_pixels(ui_gpu::read(target),
                  {{2, 2, 255, 0, 0, 255}, {12, 2, 0, 0, 255, 255}, {12, 12, 0, 255, 0, 255}, {9, 12, 0, 0, 0, 0}});
  }
}

// A window of another size between frames: the next frame makes its layers, work targets
// and stencil at the new size, and a filtered layer covers the whole of the larger target.
TEST_F(UiGpuTest, AFrameOfAnotherSizeMakesItsTargetsAnew) {
  RenderInterface r;
  const FilterHandle greyed = r.CompileFilter(ColorMatrixFilter{ColorMatrixKind::Grayscale, 1});
  const FilterHandle shadow = r.CompileFilter(DropShadowFilter{1, {1, 1}, {0, 0, 0, 255}});
  for (const auto& [w, h] : {std::pair{16u, 16u}, std::pair{40u, 24u}, std::pair{8u, 8u}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const auto target = ui_gpu::make_target(w, h);
    const GeometryHandle all = ui_gpu::quad(r, 0, 0, float(w), float(h), {0, 255, 0, 255});
    ui_gpu::begin(r, target);
    r.EnableClipMask(true);
    r.RenderToClipMask(ClipMaskOperation::Set, all, kOrigin);
    const LayerHandle layer = r.PushLayer();
    r.RenderGeometry(all, kOrigin, 0);
    // The general way (work targets), then a simple one, both through the clip mask.
    r.CompositeLayers(layer, 0, CompositeMode::Blend, std::vector<FilterHandle>{greyed, shadow});
    r.PopLayer();
    r.EnableClipMask(false);
    ASSERT_TRUE(ui_gpu::end(r));
    r.ReleaseGeometry(all);
    const ui_gpu::Pixels px = ui_gpu::read(target);
    ASSERT_FALSE(px.rgba.empty());
    for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{w - 1, h - 1}, std::pair{w / 2, h / 2}}) {
      EXPECT_EQ(px.at(x, y)[3], 255) << x << "," << y;
      EXPECT_NEAR(px.at(x, y)[1], 182, 2) << "green greyed: " << x << "," << y;
    }
  }
  r.ReleaseFilter(greyed);
  r.ReleaseFilter(shadow);
}

// Colours are given in the sRGB encoding; into an sRGB target the shaders raise them to 2.2
// first, so that the target's encoding gives the same byte back. A plain target takes them
// as they are.
TEST_F(UiGpuTest, ColoursReadBackAsGivenInPlainAndSrgbTargets) {
  for (const WGPUTextureFormat format : {WGPUTextureFormat_RGBA8Unorm, WGPUTextureFormat_RGBA8UnormSrgb}) {
    SCOPED_TRACE(format == WGPUTextureFormat_RGBA8Unorm ? "plain" : "sRGB");
    doredo::webgpu::TextureWithSampler target = ui_gpu::make_target(4, 4);
    WGPUTextureDescriptor desc{};
    desc.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc | WGPUTextureUsage_TextureBinding;
    desc.dimension = WGPUTextureDimension_2D;
    desc.size = {4, 4, 1};
    desc.format = format;
    desc.mipLevelCount = 1;
    desc.sampleCount = 1;
    const doredo::webgpu::Api& a = doredo::webgpu::api();
    target.texture = wgpu::Texture::Acquire(a.wgpuDeviceCreateTexture(doredo::webgpu::device().Get(), &desc));
    target.view = wgpu::TextureView::Acquire(a.wgpuTextureCreateView(target.texture.Get(), nullptr));
    target.format = format;
    RenderInterface r;
    ASSERT_TRUE(doredo::gfx::begin_frame());
    r.SetRenderTargetFormat(format);
    r.CreateDeviceObjects();
    r.SetWindowSize(4, 4);
    r.BeginFrame(target, target, BaseLayerContent::Transparent);
    const GeometryHandle g = ui_gpu::quad(r, 0, 0, 4, 4, {128, 64, 200, 255});
    r.RenderGeometry(g, kOrigin, 0);
    r.ReleaseGeometry(g);
    ASSERT_TRUE(ui_gpu::end(r));
    const ui_gpu::Pixels px = ui_gpu::read(target);
    ASSERT_FALSE(px.rgba.empty());
    EXPECT_NEAR(px.at(1, 1)[0], 128, 2);
    EXPECT_NEAR(px.at(1, 1)[1], 64, 2);
    EXPECT_NEAR(px.at(1, 1)[2], 200, 2);
    EXPECT_EQ(px.at(1, 1)[3], 255);
  }
}


// ---- Layers resolved at the end of their passes ----

// Triangles of several colours (premultiplied) with slanted edges, so that pixels hold
// samples of different colours and partial coverage.
std::vector<GeometryHandle> mixed_edges(RenderInterface& r, float dx, float dy) {
  std::vector<GeometryHandle> out;
  const struct {
    float x0, y0, x1, y1, x2, y2;
    Colour c;
  } tris[] = {{1.3f, 2.1f, 13.7f, 5.2f, 4.4f, 14.9f, {200, 10, 40, 255}},
              {6.1f, 0.6f, 15.2f, 11.3f, 2.2f, 9.7f, {0, 90, 150, 180}},
              {3.5f, 3.5f, 11.8f, 7.25f, 7.1f, 13.3f, {30, 30, 20, 60}}};
  for (const auto& t : tris) {
    Vertex v[3];
    const float p[3][2] = {{t.x0 + dx, t.y0 + dy}, {t.x1 + dx, t.y1 + dy}, {t.x2 + dx, t.y2 + dy}};
    for (int i = 0; i < 3; ++i) {
      v[i].position[0] = p[i][0], v[i].position[1] = p[i][1];
      const uint8_t premultiplied[4] = {t.c.r, t.c.g, t.c.b, t.c.a};
      std::copy(premultiplied, premultiplied + 4, v[i].colour);
    }
    const int indices[3] = {0, 1, 2};
    out.push_back(r.CompileGeometry(v, indices));
  }
  return out;
}

// Every layer, the base too, resolves its samples at the end of its passes: the bytes of the
// driver's own resolve, whether the shapes reach the base directly or through a pushed
// layer.
TEST_F(UiGpuTest, ALayerDrawnAtABoxResolvesToTheBytesOfTheDriversResolve) {
  const float scale[16] = {1.5f, 0, 0, 0, 0, 1.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const struct {
    const char* name;
    float dx, dy;
    const float* transform;
    Rectangle scissor;  // right < left: none
  } cases[] = {{"at the corner", 0, 0, nullptr, {0, 0, -1, -1}},
               {"inside the frame", 21.5f, 9.25f, nullptr, {0, 0, -1, -1}},
               {"under a transform", 8, 4, scale, {0, 0, -1, -1}},
               {"cut by a scissor", 10, 10, nullptr, {14, 12, 22, 20}}};
  for (const WGPUTextureFormat format : {WGPUTextureFormat_RGBA8Unorm, WGPUTextureFormat_RGBA8UnormSrgb})
    for (const auto& c : cases) {
      SCOPED_TRACE(format == WGPUTextureFormat_RGBA8Unorm ? "plain" : "sRGB");
      SCOPED_TRACE(c.name);
      const auto target = ui_gpu::make_target(48, 32, format);
      ui_gpu::Pixels pictures[2];
      for (int pushed = 0; pushed < 2; ++pushed) {
        RenderInterface r;
        const std::vector<GeometryHandle> shapes = mixed_edges(r, c.dx, c.dy);
        ui_gpu::begin(r, target);
        const LayerHandle layer = pushed ? r.PushLayer() : 0;
        r.SetTransform(c.transform);
        if (c.scissor.right >= c.scissor.left) {
          r.EnableScissorRegion(true);
          r.SetScissorRegion(c.scissor);
        }
        for (const GeometryHandle g : shapes) r.RenderGeometry(g, kOrigin, 0);
        r.SetTransform(nullptr);
        r.EnableScissorRegion(false);
        if (pushed) {
          r.CompositeLayers(layer, 0, CompositeMode::Replace, {});
          r.PopLayer();
        }
        ASSERT_TRUE(ui_gpu::end(r));
        pictures[pushed] = ui_gpu::read(target);
        for (const GeometryHandle g : shapes) r.ReleaseGeometry(g);
        if (!pushed) {
          const ui_gpu::Pixels driver = ui_gpu::driver_resolve(r.layer_samples(0), 48, 32, format);
          EXPECT_EQ(pictures[0].rgba, driver.rgba) << "the driver's resolve";
        }
      }
      ASSERT_FALSE(pictures[0].rgba.empty());
      size_t inked = 0;
      for (size_t i = 3; i < pictures[0].rgba.size(); i += 4) inked += pictures[0].rgba[i] != 0;
      EXPECT_GT(inked, 20u) << "the shapes drew";
      EXPECT_EQ(pictures[1].rgba, pictures[0].rgba);
    }
}

// Every filtered composite of a frame reads the work targets the one before left: six
// elements in one frame give the pixels each gives alone, and frames after it on the same
// targets keep nothing of it.
TEST_F(UiGpuTest, FilteredLayersOfOneFrameEachGiveWhatTheyGiveAlone) {
  constexpr int kElements = 6;
  const auto target = ui_gpu::make_target(16 * kElements, 16);
  RenderInterface r;
  const GeometryHandle backdrop = ui_gpu::quad(r, 0, 0, 16.0f * kElements, 16, {0, 0, 80, 255});
  const FilterHandle shadow = r.CompileFilter(DropShadowFilter{1.0f, {1, 1}, {0, 0, 0, 255}});
  const FilterHandle blur = r.CompileFilter(BlurFilter{1.0f});
  std::vector<GeometryHandle> boxes;
  for (int e = 0; e < kElements; ++e) {
    const float x = 16.0f * e;
    boxes.push_back(ui_gpu::quad(r, x + 5, 5, x + 10, 10, {uint8_t(40 * e), 200, 0, 255}));
  }
  // -1: every element; -2: none.
  const auto draw = [&](int only) {
    ui_gpu::begin(r, target);
    r.RenderGeometry(backdrop, kOrigin, 0);
    for (int e = 0; e < kElements; ++e) {
      if (only != -1 && e != only) continue;
      const int x = 16 * e;
      const LayerHandle layer = r.PushLayer();
      r.RenderGeometry(boxes[size_t(e)], kOrigin, 0);
      r.EnableScissorRegion(true);
      r.SetScissorRegion({x, 0, x + 16, 16});
      r.CompositeLayers(layer, 0, CompositeMode::Blend, std::vector<FilterHandle>{e % 2 ? blur : shadow});
      r.EnableScissorRegion(false);
      r.PopLayer();
    }
    EXPECT_TRUE(ui_gpu::end(r));
    return ui_gpu::read(target);
  };
  const ui_gpu::Pixels all = draw(-1);
  ASSERT_FALSE(all.rgba.empty());
  for (int e = 0; e < kElements; ++e) {
    SCOPED_TRACE(e);
    const ui_gpu::Pixels alone = draw(e);
    ASSERT_FALSE(alone.rgba.empty());
    for (uint32_t y = 0; y < 16; ++y) {
      for (uint32_t x = 0; x < 16u * kElements; ++x) {
        const bool inside = x > 16u * e && x + 1 < 16u * (e + 1);
        const std::vector<uint8_t> want =
            inside ? std::vector<uint8_t>(all.at(x, y), all.at(x, y) + 4) : std::vector<uint8_t>{0, 0, 80, 255};
        if (!inside && x >= 16u * e && x < 16u * (e + 1)) continue;  // the ring the composite may reach
        ASSERT_EQ(std::vector<uint8_t>(alone.at(x, y), alone.at(x, y) + 4), want) << x << "," << y;
      }
    }
  }
  const ui_gpu::Pixels none = draw(-2);
  ASSERT_FALSE(none.rgba.empty());
  for (size_t i = 0; i < none.rgba.size(); i += 4) {
    ASSERT_EQ(std::vector<uint8_t>(none.rgba.begin() + ptrdiff_t(i), none.rgba.begin() + ptrdiff_t(i + 4)),
              (std::vector<uint8_t>{0, 0, 80, 255}))
        << i / 4;
  }
  for (const GeometryHandle g : boxes) r.ReleaseGeometry(g);
  r.ReleaseGeometry(backdrop);
  r.ReleaseFilter(shadow);
  r.ReleaseFilter(blur);
}

// The filters read the copy of the layer in work target A, whatever the layer wrote outside
// the region they work in: a shape past what the composite reaches changes nothing, for
// every chain.
TEST_F(UiGpuTest, FiltersReadTheLayersCopyAndOnlyInsideTheirRegion) {
  const auto target = ui_gpu::make_target(64, 32);
  RenderInterface r;
  const GeometryHandle backdrop = ui_gpu::quad(r, 0, 0, 64, 32, {0, 0, 80, 255});
  const std::vector<GeometryHandle> shapes = mixed_edges(r, 8, 8);
  const GeometryHandle outside = ui_gpu::quad(r, 52, 24, 60, 30, {250, 250, 250, 255});
  GlassFilterParams glass;
  glass.tint = {255, 255, 255, 40};
  glass.bezel = 6, glass.refraction = 12;
  glass.rectSize[0] = 36, glass.rectSize[1] = 24;
  const struct {
    const char* name;
    std::vector<FilterDesc> filters;
  } chains[] = {{"a small blur", {BlurFilter{1.5f}}},
                {"a blur that halves twice", {BlurFilter{6.0f}}},
                {"a blur that halves three times", {BlurFilter{12.0f}}},
                {"a blur that halves four times", {BlurFilter{24.0f}}},
                {"a drop shadow", {DropShadowFilter{2.0f, {2, 1}, {0, 0, 0, 200}}}},
                {"a drop shadow that halves", {DropShadowFilter{6.0f, {2, 1}, {0, 0, 0, 200}}}},
                {"an opacity then a blur", {OpacityFilter{0.5f}, BlurFilter{3.0f}}},
                {"a blur then a drop shadow", {BlurFilter{1.0f}, DropShadowFilter{1.0f, {-1, 2}, {90, 0, 0, 255}}}},
                {"a glass", {glass}},
                {"a glass then a blur", {glass, BlurFilter{1.5f}}}};
  for (const auto& chain : chains) {
    SCOPED_TRACE(chain.name);
    std::vector<FilterHandle> filters;
    for (const FilterDesc& f : chain.filters) filters.push_back(r.CompileFilter(f));
    ui_gpu::Pixels pictures[2];
    for (int copied = 0; copied < 2; ++copied) {
      ui_gpu::begin(r, target);
      r.RenderGeometry(backdrop, kOrigin, 0);
      const LayerHandle layer = r.PushLayer();
      for (const GeometryHandle g : shapes) r.RenderGeometry(g, kOrigin, 0);
      if (copied) r.RenderGeometry(outside, kOrigin, 0);
      r.EnableScissorRegion(true);
      r.SetScissorRegion({0, 0, 44, 32});
      r.CompositeLayers(layer, 0, CompositeMode::Blend, filters);
      r.EnableScissorRegion(false);
      r.PopLayer();
      ASSERT_TRUE(ui_gpu::end(r));
      pictures[copied] = ui_gpu::read(target);
      EXPECT_EQ(passes_named(r, "RmlUi layer copy pass"), 1);
    }
    ASSERT_FALSE(pictures[0].rgba.empty());
    EXPECT_EQ(pictures[1].rgba, pictures[0].rgba);
    for (const FilterHandle f : filters) r.ReleaseFilter(f);
  }
  for (const GeometryHandle g : shapes) r.ReleaseGeometry(g);
  r.ReleaseGeometry(outside);
  r.ReleaseGeometry(backdrop);
}

// The base starts each frame cleared: the same target keeps nothing of the earlier frame,
// and a target new to the renderer (here one holding other bytes) is transparent wherever
// nothing was drawn.
TEST_F(UiGpuTest, TheBaseOfAFrameKeepsNothingOfWhatItsTargetHeldBefore) {
  RenderInterface r;
  const GeometryHandle big = ui_gpu::quad(r, 1, 1, 20, 14, {200, 100, 0, 255});
  const GeometryHandle small = ui_gpu::quad(r, 24, 4, 28, 8, {0, 100, 200, 255});
  const auto first = ui_gpu::make_target(32, 16);
  const auto second = ui_gpu::make_target(32, 16);
  ui_gpu::fill(second, std::vector<uint8_t>(32 * 16 * 4, 0x5a));
  const struct {
    const char* name;
    const doredo::webgpu::TextureWithSampler* target;
    GeometryHandle shape;
  } frames[] = {{"a large shape", &first, big},
                {"a small one on the same target", &first, small},
                {"a small one on a target that held other bytes", &second, small}};
  for (const auto& f : frames) {
    SCOPED_TRACE(f.name);
    ui_gpu::begin(r, *f.target);
    r.RenderGeometry(f.shape, kOrigin, 0);
    ASSERT_TRUE(ui_gpu::end(r));
    const ui_gpu::Pixels px = ui_gpu::read(*f.target);
    ASSERT_FALSE(px.rgba.empty());
    const bool large = f.shape == big;
    for (uint32_t y = 0; y < 16; ++y) {
      for (uint32_t x = 0; x < 32; ++x) {
        const bool inside = large ? x >= 1 && x < 20 && y >= 1 && y < 14 : x >= 24 && x < 28 && y >= 4 && y < 8;
        ASSERT_EQ(px.at(x, y)[3], inside ? 255 : 0) << x << "," << y;
      }
    }
  }
  r.ReleaseGeometry(big);
  r.ReleaseGeometry(small);
}

// A pushed layer is cleared by the pass its push begins, whatever is drawn on it after.
TEST_F(UiGpuTest, ALayerOrFilterOfAnEarlierFrameLeavesNothingBehind) {
  enum class Second { Draws, Backdrop, Nothing };
  const struct {
    const char* name;
    bool shadow;
    Second second;  // what the second frame does with the layer
  } cases[] = {{"a plain layer", false, Second::Draws},
               {"a drop shadow", true, Second::Draws},
               {"a backdrop composited into the layer", false, Second::Backdrop},
               {"a layer read with nothing drawn on it", false, Second::Nothing}};
  const auto target = ui_gpu::make_target(32, 16);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RenderInterface r;
    const GeometryHandle left = ui_gpu::quad(r, 2, 2, 14, 14, {200, 100, 0, 255});
    const GeometryHandle right = ui_gpu::quad(r, 18, 2, 30, 14, {0, 100, 200, 255});
    const FilterHandle shadow = r.CompileFilter(DropShadowFilter{1.0f, {1, 1}, {0, 0, 0, 255}});
    ui_gpu::Pixels frames[2];
    for (int frame = 0; frame < 2; ++frame) {
      ui_gpu::begin(r, target);
      const bool backdrop = frame == 1 && c.second == Second::Backdrop;
      if (backdrop) r.RenderGeometry(right, kOrigin, 0);
      const LayerHandle layer = r.PushLayer();
      if (frame == 0 || c.second == Second::Draws) r.RenderGeometry(frame == 0 ? left : right, kOrigin, 0);
      r.EnableScissorRegion(true);
      if (backdrop) {
        // Over the right half only: the left half of the layer stays as its clear left it.
        r.SetScissorRegion({16, 0, 32, 16});
        r.CompositeLayers(0, layer, CompositeMode::Replace, {});
      }
      // The first frame's composite covers its element; the second's the whole frame.
      r.SetScissorRegion(frame == 0 ? Rectangle{0, 0, 16, 16} : Rectangle{0, 0, 32, 16});
      r.CompositeLayers(layer, 0, CompositeMode::Blend,
                        c.shadow ? std::vector<FilterHandle>{shadow} : std::vector<FilterHandle>{});
      r.EnableScissorRegion(false);
      r.PopLayer();
      ASSERT_TRUE(ui_gpu::end(r));
      frames[frame] = ui_gpu::read(target);
      ASSERT_FALSE(frames[frame].rgba.empty());
    }
    EXPECT_EQ(passes_named(r, "RmlUi pushed layer pass"), 1) << "the push's own pass";
    EXPECT_GT(frames[0].at(8, 8)[3], 0) << "the first frame drew";
    if (c.second != Second::Nothing) EXPECT_GT(frames[1].at(24, 8)[3], 0) << "the second frame drew";
    for (uint32_t y = 0; y < 16; ++y) {
      for (uint32_t x = 0; x < 16; ++x) ASSERT_EQ(frames[1].at(x, y)[3], 0) << x << "," << y;
    }
    r.ReleaseFilter(shadow);
    r.ReleaseGeometry(left);
    r.ReleaseGeometry(right);
  }
}

}  // namespace
