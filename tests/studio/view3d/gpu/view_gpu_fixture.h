// The 3D view's device tests' fixture: a view on the WebGPU device (Dawn on the software
// Vulkan driver here) sharing its frames into a page texture that the test reads back, the
// clock put in by the test, SDL's queue fed to the view, the log read back, and hand-made
// or writer-made models.
#pragma once

#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <iterator>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "doredo/config.h"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "studio/compose.h"
#include "studio/log.h"
#include "studio/view_handle.h"
#include "studio/viewer.h"
#include "studio/window.h"
#include "support/game_disc_writer.h"
#include "support/gpu_wait.h"
#include "support/scoped_env.h"
#include "support/studio_model_writer.h"
#include "support/temp_folder.h"
#include "support/wzx_writer.h"
#include "vask/formats.hpp"
#include "viewer_impl.hpp"

using namespace studio;

// Shared by every test file of the program: the view's clock is the test's.
inline uint64_t g_now = 1'000'000;
// The two clock functions and advance_seconds agree on one unit: at a frequency of 1,000,000 a
// tick is one microsecond. Time stands still between calls, so two renders in a row see the same
// moment.
inline uint64_t now_counter() { return g_now; }
inline uint64_t now_frequency() { return 1'000'000; }
// The part below a microsecond is dropped: 1.0 / 30 adds 33333 ticks, just short of a frame at 30
// a second, so a test that steps frame by frame adds a little more. The argument must not be
// negative.
inline void advance_seconds(double s) { g_now += uint64_t(s * 1'000'000); }

// Keeps the view's calls in order as plain strings, so that a test can ask for the last one
// ("timer 16", "kill") or count the drags.
struct Host : ViewHost {
  SDL_WindowID window = 7;
  std::vector<std::string> calls;
  float yaw_at_drag = -1;
  Viewer* view = nullptr;
  SDL_WindowID view_window() override { return window; }
  void view_drag_started() override {
    calls.push_back("drag");
    // The yaw is taken inside the callback, which shows whether the drag is announced before it
    // turns the model. A host without a view, or whose view has no impl, leaves the -1.
    if (view && view->impl()) yaw_at_drag = view->impl()->yaw;
  }
  void view_set_timer(uint32_t ms) override { calls.push_back("timer " + std::to_string(ms)); }
  void view_kill_timer() override { calls.push_back("kill"); }
  bool minimised = false;
  bool view_minimised() override { return minimised; }
};

using Pixel = std::array<int, 3>;  // R, G, B

// A square of two triangles at depth z, its corners (x0, y0) to (x1, y1), facing +z.
inline void square(VaskMesh& m, float x0, float y0, float x1, float y1, float z, const float clr[4]) {
  m.vertex_count = 6;
  m.vertices = static_cast<VaskVertex*>(calloc(6, sizeof(VaskVertex)));
  // Both triangles run clockwise seen from +z; the normal is set by hand below and does not come
  // from this order.
  const float c[6][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x0, y0}, {x1, y1}, {x1, y0}};
  for (int i = 0; i < 6; ++i) {
    VaskVertex& v = m.vertices[i];
    v.pos[0] = c[i][0], v.pos[1] = c[i][1], v.pos[2] = z;
    v.nrm[2] = 1;
    for (int k = 0; k < 4; ++k) v.clr[k] = clr[k];
  }
}

// A hand-made model of `n` meshes (none drawn until a test gives them corners).
inline VaskModel blank_model(int n) {
  VaskModel m{};
  m.mesh_count = n;
  m.meshes = static_cast<VaskMesh*>(calloc(size_t(n), sizeof(VaskMesh)));
  // Zeroed memory is not neutral here: texture 0 would name the first picture and alpha 0 would
  // make the mesh fully clear.
  for (int i = 0; i < n; ++i) m.meshes[i].texture = -1, m.meshes[i].alpha = 1;
  m.idle_animation = -1;
  // -1 means no animation, since 0 is a valid index.
  for (int& e : m.eye_texanim) e = -1;
  m.bounds_min[0] = m.bounds_min[1] = m.bounds_min[2] = -0.5f;
  m.bounds_max[0] = m.bounds_max[1] = m.bounds_max[2] = 0.5f;
  return m;
}

inline void colour(VaskMesh& m, int r, int g, int b) {
  m.diffuse[0] = uint8_t(r), m.diffuse[1] = uint8_t(g), m.diffuse[2] = uint8_t(b), m.diffuse[3] = 255;
}

inline constexpr float kWhite[4] = {1, 1, 1, 1};

class StudioView : public ::testing::Test {
 protected:
  // The clock goes in before the view is created. A skip or a failed assertion ends only SetUp;
  // TearDown still runs, so it has to cope with a view that was never created.
  void SetUp() override {
    log_open(logs_.path(), true);
    doredo::g_config.cachePath = gpu_cache_.path().c_str();
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_EVENTS));
    // Static because the view code is handed its address, which must hold until TearDown takes the
    // clock out again.
    static const ViewClock clock{now_counter, now_frequency};
    set_view_clock(&clock);
    if (!gpu_open()) GTEST_SKIP() << "no WebGPU device on this machine";
    host_.view = &view_;
    ASSERT_TRUE(view_.create(&host_)) << view_.error();
    view_.set_cut(false);
    view_.move(0, 0, kW, kH);
    texture_ = make_share(kW, kH);
    ASSERT_TRUE(view_.share_into(texture_.Get(), kW, kH));
  }
  void TearDown() override {
    view_.set_model(nullptr);
    view_.destroy();
    // Released by hand because the member itself outlives TearDown, and the texture has to go
    // before gpu_drop.
    texture_ = nullptr;
    set_view_clock(nullptr);
    gpu_drop();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }

  static wgpu::Texture make_share(int w, int h) {
    WGPUTextureDescriptor d{};
    // CopySrc is what lets read() copy the texture out again.
    d.usage = WGPUTextureUsage_CopyDst | WGPUTextureUsage_CopySrc | WGPUTextureUsage_TextureBinding;
    d.dimension = WGPUTextureDimension_2D;
    d.size = {uint32_t(w), uint32_t(h), 1};
    d.format = WGPUTextureFormat_BGRA8Unorm;
    d.mipLevelCount = 1;
    d.sampleCount = 1;
    return wgpu::Texture::Acquire(doredo::webgpu::api().wgpuDeviceCreateTexture(doredo::webgpu::device().Get(), &d));
  }

  // The page's texture as R, G, B rows.
  std::vector<uint8_t> read(int w = kW, int h = kH) {
    const auto& a = doredo::webgpu::api();
    // WebGPU wants the rows of a texture-to-buffer copy at multiples of 256 bytes: 64 pixels take
    // exactly 256, while 50 pixels (200 bytes) are padded to 256.
    const uint32_t row = (uint32_t(w) * 4 + 255) & ~255u;
    WGPUBufferDescriptor bd{};
    bd.usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst;
    bd.size = uint64_t(row) * uint64_t(h);
    const wgpu::Buffer buf = wgpu::Buffer::Acquire(a.wgpuDeviceCreateBuffer(doredo::webgpu::device().Get(), &bd));
    const wgpu::CommandEncoder enc =
        wgpu::CommandEncoder::Acquire(a.wgpuDeviceCreateCommandEncoder(doredo::webgpu::device().Get(), nullptr));
    WGPUTexelCopyTextureInfo from{};
    from.texture = texture_.Get();
    from.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyBufferInfo to{};
    to.buffer = buf.Get();
    to.layout.bytesPerRow = row;
    to.layout.rowsPerImage = uint32_t(h);
    const WGPUExtent3D size{uint32_t(w), uint32_t(h), 1};
    a.wgpuCommandEncoderCopyTextureToBuffer(enc.Get(), &from, &to, &size);
    const wgpu::CommandBuffer cb = wgpu::CommandBuffer::Acquire(a.wgpuCommandEncoderFinish(enc.Get(), nullptr));
    const WGPUCommandBuffer list[1] = {cb.Get()};
    a.wgpuQueueSubmit(doredo::webgpu::queue().Get(), 1, list);
    bool ok = false;
    WGPUBufferMapCallbackInfo info{};
    // With this mode the callback runs only inside the wait below, while ok is still in scope.
    info.mode = WGPUCallbackMode_WaitAnyOnly;
    info.callback = [](WGPUMapAsyncStatus s, WGPUStringView, void* p, void*) {
      *static_cast<bool*>(p) = s == WGPUMapAsyncStatus_Success;
    };
    info.userdata1 = &ok;
    const WGPUFuture f = a.wgpuBufferMapAsync(buf.Get(), WGPUMapMode_Read, 0, size_t(bd.size), info);
    // Sized before the wait, so a failed read gives a black picture of full size and at() stays in
    // range.
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    if (!vask_test::wait_gpu(a, doredo::webgpu::instance().Get(), f, "the page's texture") || !ok) return rgb;
    const auto* p = static_cast<const uint8_t*>(a.wgpuBufferGetConstMappedRange(buf.Get(), 0, size_t(bd.size)));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The source steps by the padded row, the result by the bare width; the texture's B, G, R,
        // A bytes 50, 100, 200, 255 become 200, 100, 50.
        const uint8_t* s = p + size_t(y) * row + size_t(x) * 4;
        uint8_t* d = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
        d[0] = s[2], d[1] = s[1], d[2] = s[0];
      }
    a.wgpuBufferUnmap(buf.Get());
    return rgb;
  }
  static Pixel at(const std::vector<uint8_t>& rgb, int x, int y, int w = kW) {
    // The width must be the one given to read(), or the rows shift.
    const uint8_t* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
    return {p[0], p[1], p[2]};
  }
  static void near(const Pixel& p, const Pixel& want, int tolerance = 3) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], want[i], tolerance) << "channel " << i;
  }
  // Feeds SDL's queue to the view and counts the view's messages by code.
  std::map<int, int> pump() {
    // Calling this also empties the queue, so a test pumps once beforehand to count only what
    // comes later.
    std::map<int, int> seen;
    SDL_Event e;
    // A poll ends at the queue's sentinel: what the view posts meanwhile comes next round.
    for (bool got = true; got;) {
      got = false;
      SDL_PumpEvents();
      while (SDL_PollEvent(&e)) {
        got = true;
        if (e.type == app_event_type()) {
          ++seen[e.user.code];
          // The view's other messages are only counted, not handed back to it.
          if (e.user.code == kViewFrameRequest || e.user.code == kViewPacerTick) view_.proc(e);
        } else {
          view_.proc(e);
        }
      }
    }
    return seen;
  }
  static void push_mouse(SDL_EventType type, float x, float y, int clicks = 1) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_EVENT_MOUSE_MOTION) {
      e.motion.x = x, e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.clicks = uint8_t(clicks);
      e.button.x = x, e.button.y = y;
    }
    // Only queued: the view sees nothing until pump() runs.
    SDL_PushEvent(&e);
  }
  static void push_wheel(float y) {
    SDL_Event e{};
    e.type = SDL_EVENT_MOUSE_WHEEL;
    // Positive values bring the camera nearer, negative ones take it away.
    e.wheel.y = y;
    SDL_PushEvent(&e);
  }
  size_t log_count(const std::string& text) const {
    // Lines still buffered would be missing from the file. The count covers the whole log, so
    // tests compare it before and after, and end a frame number with its bar so that 1 does not
    // match 10.
    log_flush();
    std::ifstream in(log_file_path());
    std::stringstream s;
    s << in.rdbuf();
    const std::string all = s.str();
    size_t n = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
    return n;
  }
  // The copy is shallow and the view takes over its buffers, so build a new model for each call.
  void show(VaskModel m) {
    view_.set_model(&m);
    view_.set_yaw(0);
    view_.render();
  }

  static constexpr int kW = 64, kH = 48;
  vask_test::TempFolder logs_, gpu_cache_;
  // Declared before the view, and so destroyed after it, as the view holds a pointer to it.
  Host host_;
  Viewer view_;
  wgpu::Texture texture_;
};

class StudioViewClock : public StudioView {
 protected:
  void load() {
    VaskModel m{};
    ASSERT_TRUE(vask::parse_kpl_model(modeltest::creature_model(0), &m));
    // Without blinks, pictures of the same frame can be compared byte for byte.
    m.eye_texanim[2] = -1;
    view_.set_model(&m);
  }
};
