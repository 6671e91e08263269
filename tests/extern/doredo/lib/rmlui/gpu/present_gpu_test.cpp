// The UI target and the window picture on the headless device: a frame with nothing to
// show is empty, the present blends the UI over the game picture or, for a backdrop, draws
// the UI target in its place, and an overlay frame draws the panel over the last picture.
// The window picture is drawn into a texture of the surface's format, as the present step
// draws it into the surface's.
#include <gtest/gtest.h>

#include <vector>

#include "doredo/doredo.h"
#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/platform.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/gfx/render_worker.hpp"
#include "doredo/imgui.hpp"
#include "imgui_internal.h"
#include "doredo/rmlui/ui_target.hpp"
#include "doredo/webgpu/api.hpp"
#include "support/gpu_wait.h"
#include "ui_gpu_support.hpp"

namespace {

namespace gfx = doredo::gfx;
namespace present = doredo::present;
namespace rml = doredo::rmlui;
using namespace doredo::webgpu;

class PresentGpuTest : public ui_gpu::UiGpuTest {
 protected:
  void SetUp() override {
    ui_gpu::UiGpuTest::SetUp();
    if (IsSkipped()) return;
    const auto& surface = graphics_config().surfaceConfiguration;
    const TextureWithSampler& source = present_source();
    if (surface.format == WGPUTextureFormat_Undefined || !source.texture) GTEST_SKIP() << "no picture to present";
    w_ = source.size.width, h_ = source.size.height;
    DoredoWindowSize size{};
    size.width = size.native_fb_width = w_;
    size.height = size.native_fb_height = h_;
    size.scale = 1;
    rml::initialize(size);
  }
  void TearDown() override {
    rml::set_painter({});
    rml::shutdown();
  }

  // Draws the window picture of `layer` into a texture of the surface's size and format.
  ui_gpu::Pixels window_picture(const present::WindowLayer& layer) {
    TextureWithSampler target;
    WGPUTextureDescriptor desc{};
    desc.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc;
    desc.dimension = WGPUTextureDimension_2D;
    desc.size = {w_, h_, 1};
    desc.format = graphics_config().surfaceConfiguration.format;
    desc.mipLevelCount = 1;
    desc.sampleCount = 1;
    target.texture = wgpu::Texture::Acquire(api().wgpuDeviceCreateTexture(device().Get(), &desc));
    target.view = wgpu::TextureView::Acquire(api().wgpuTextureCreateView(target.texture.Get(), nullptr));
    target.size = desc.size;
    // The game picture, after the frame's own pass cleared it: opaque blue.
    const TextureWithSampler& source = present_source();
    std::vector<uint8_t> blue(size_t(w_) * h_ * 4);
    const bool bgra =
        source.format == WGPUTextureFormat_BGRA8Unorm || source.format == WGPUTextureFormat_BGRA8UnormSrgb;
    for (size_t i = 0; i < blue.size(); i += 4) blue[i + (bgra ? 0 : 2)] = 255, blue[i + 3] = 255;
    ui_gpu::fill(source, blue);
    gfx::render_worker::enqueue_work([&] {
      wgpu::CommandEncoder encoder =
          wgpu::CommandEncoder::Acquire(api().wgpuDeviceCreateCommandEncoder(device().Get(), nullptr));
      present::encode_window_layers(encoder, target.view, w_, h_, layer);
      wgpu::CommandBuffer commands =
          wgpu::CommandBuffer::Acquire(api().wgpuCommandEncoderFinish(encoder.Get(), nullptr));
      WGPUCommandBuffer handle = commands.Get();
      api().wgpuQueueSubmit(queue().Get(), 1, &handle);
    });
    gfx::render_worker::synchronize();
    ui_gpu::Pixels px = ui_gpu::read(target);
    if (desc.format == WGPUTextureFormat_BGRA8Unorm || desc.format == WGPUTextureFormat_BGRA8UnormSrgb) {
      for (size_t i = 0; i + 3 < px.rgba.size(); i += 4) std::swap(px.rgba[i], px.rgba[i + 2]);
    }
    return px;
  }

  // Records the UI layer in a frame-core frame, as the end of a frame does.
  rml::RecordedFrame record(const Viewport& viewport) {
    EXPECT_TRUE(gfx::begin_frame());
    // The game's picture of this frame: a pass that clears it to opaque blue.
    gfx::ColorPassDescriptor game;
    game.label = "test game picture";
    game.colorView = present_source().view;
    game.colorFormat = present_source().format;
    game.targetSize = {w_, h_, 1};
    game.clearColor = {0, 0, 1, 1};
    gfx::begin_color_pass(game);
    gfx::end_color_pass();
    const rml::RecordedFrame frame = rml::record_frame(viewport);
    gfx::finish();
    gfx::end_frame([](wgpu::CommandEncoder& encoder, std::vector<std::function<void()>> after) {
      wgpu::CommandBuffer commands =
          wgpu::CommandBuffer::Acquire(api().wgpuCommandEncoderFinish(encoder.Get(), nullptr));
      WGPUCommandBuffer handle = commands.Get();
      api().wgpuQueueSubmit(queue().Get(), 1, &handle);
      gfx::after_present();
      for (auto& work : after) work();
    });
    gfx::synchronize();
    return frame;
  }

  Viewport whole() const { return {0, 0, float(w_), float(h_), 0, 1}; }

  uint32_t w_ = 0, h_ = 0;
};

// A painter's draw data: one rectangle in a colour over the white texture, then the
// commands given.
struct Painting {
  ImDrawListSharedData shared;
  ImDrawList list{&shared};
  ImDrawData data;
  rml::TextureHandle white = 0;

  const ImDrawData* paint(rml::RenderInterface& r, float w, float h, ImU32 colour, const rml::UiCommand* before) {
    if (white == 0) {
      const uint8_t px[4] = {255, 255, 255, 255};
      const int size[2] = {1, 1};
      white = r.GenerateTexture(px, size);
    }
    list._ResetForNewFrame();
    list.PushClipRect(ImVec2(0, 0), ImVec2(w, h));
    list.PushTexture(ImTextureRef(static_cast<ImTextureID>(white)));
    if (before != nullptr) rml::add_command(list, *before);
    list.AddRectFilled(ImVec2(w * 0.25f, h * 0.25f), ImVec2(w * 0.75f, h * 0.75f), colour);
    data.Clear();
    data.Valid = true;
    data.DisplaySize = ImVec2(w, h);
    data.FramebufferScale = ImVec2(1, 1);
    data.AddDrawList(&list);
    return &data;
  }
};

TEST_F(PresentGpuTest, NothingToShowGivesAnEmptyFrame) {
  const rml::RecordedFrame frame = record(whole());
  EXPECT_FALSE(frame.bindGroup);
  EXPECT_FALSE(frame.overlay);
  EXPECT_EQ(frame.target.size.width, 0u);
  EXPECT_EQ(frame.target.size.height, 1u);
}

// The mouse leaving the window is passed to whoever ends the hover; other window events and
// a stopped UI pass nothing.
TEST_F(PresentGpuTest, TheMouseLeavingTheWindowEndsTheHover) {
  int left = 0;
  rml::set_pointer_leave([&left] { ++left; });
  SDL_Event event{};
  event.type = SDL_EVENT_WINDOW_MOUSE_ENTER;
  rml::handle_window_event(event);
  EXPECT_EQ(left, 0);
  event.type = SDL_EVENT_WINDOW_MOUSE_LEAVE;
  rml::handle_window_event(event);
  EXPECT_EQ(left, 1);
  rml::shutdown();
  rml::handle_window_event(event);
  EXPECT_EQ(left, 1);
  rml::set_pointer_leave({});
}

// A window of no pixels at start gives a UI of one by one; the first recorded frame takes
// the surface's size.
TEST_F(PresentGpuTest, AWindowOfNoPixelsStartsTheUiAtOneByOne) {
  rml::shutdown();
  rml::initialize(DoredoWindowSize{});
  EXPECT_EQ(rml::metrics().width, 1);
  EXPECT_EQ(rml::metrics().height, 1);
  rml::set_ui_scale(2);
  record(whole());
  EXPECT_EQ(rml::metrics().width, int(w_));
  EXPECT_EQ(rml::metrics().height, int(h_));
  EXPECT_FLOAT_EQ(rml::metrics().dpRatio, 2) << "the chosen scale, at the next frame";
  rml::set_ui_scale(0);
}

TEST_F(PresentGpuTest, PresentBlendsTheUiOverTheGamePicture) {
  Painting painting;
  rml::set_painter([&](const rml::Metrics& m, rml::RenderInterface& r) {
    return painting.paint(r, float(m.width), float(m.height), IM_COL32(255, 0, 0, 128), nullptr);
  });
  const rml::RecordedFrame frame = record(whole());
  ASSERT_TRUE(frame.bindGroup);
  EXPECT_TRUE(frame.overlay);
  const ui_gpu::Pixels px = window_picture({whole(), {frame.bindGroup, frame.overlay, frame.target}, {}});
  ASSERT_FALSE(px.rgba.empty());
  const uint8_t* inside = px.at(w_ / 2, h_ / 2);
  EXPECT_NEAR(inside[0], 128, 1);
  EXPECT_NEAR(inside[2], 127, 1);
  EXPECT_EQ(inside[3], 255);
  const uint8_t* outside = px.at(2, 2);
  EXPECT_EQ(outside[0], 0);
  EXPECT_EQ(outside[2], 255);
}

TEST_F(PresentGpuTest, BackdropFrameHoldsThePictureAndIsNoOverlay) {
  Painting painting;
  rml::UiCommand backdrop;
  backdrop.kind = rml::UiCommandKind::Composite;
  backdrop.backdrop = true;
  backdrop.filterCount = 1;
  backdrop.filters[0] = rml::ColorMatrixFilter{rml::ColorMatrixKind::Grayscale, 1};
  rml::UiCommand layBack;
  layBack.kind = rml::UiCommandKind::Composite;
  rml::set_painter([&](const rml::Metrics& m, rml::RenderInterface& r) {
    const ImDrawData* data = painting.paint(r, float(m.width), float(m.height), IM_COL32(0, 255, 0, 255), &backdrop);
    rml::add_command(painting.list, layBack);
    return data;
  });
  const rml::RecordedFrame frame = record(whole());
  ASSERT_TRUE(frame.bindGroup);
  EXPECT_FALSE(frame.overlay);
  const ui_gpu::Pixels px = window_picture({whole(), {frame.bindGroup, frame.overlay, frame.target}, {}});
  ASSERT_FALSE(px.rgba.empty());
  // The layer holds the picture greyed by the backdrop filter, and the green rectangle.
  const uint8_t* outside = px.at(2, 2);
  EXPECT_NEAR(outside[0], 18, 2);
  EXPECT_NEAR(outside[1], 18, 2);
  EXPECT_NEAR(outside[2], 18, 2);
  const uint8_t* inside = px.at(w_ / 2, h_ / 2);
  EXPECT_EQ(inside[1], 255);
  EXPECT_EQ(inside[0], 0);
}

TEST_F(PresentGpuTest, OverlayFrameDrawsThePanelOverTheLastPicture) {
  rml::install();
  const char* user = doredo::g_config.userPath;
  const char* cache = doredo::g_config.cachePath;
  doredo::g_config.userPath = nullptr;
  doredo::g_config.cachePath = nullptr;
  present::ui_hooks().createPanelContext();
  doredo::imgui::initialize();
  // What the video interface's overlay step calls.
  doredo_overlay_frame_begin();
  ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(8, 8), IM_COL32(0, 255, 0, 255));
  const present::PanelFrame panel = present::ui_hooks().freezePanel();
  ASSERT_TRUE(panel);
  const ui_gpu::Pixels px = window_picture({whole(), {}, panel});
  ASSERT_FALSE(px.rgba.empty());
  EXPECT_EQ(px.at(4, 4)[1], 255);
  EXPECT_EQ(px.at(4, 4)[2], 0) << "the panel over the picture";
  EXPECT_EQ(px.at(w_ / 2, h_ / 2)[2], 255) << "the picture elsewhere";
  doredo::imgui::shutdown();
  present::set_ui_hooks({});
  doredo::g_config.userPath = user;
  doredo::g_config.cachePath = cache;
}

}  // namespace
