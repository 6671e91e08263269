// The lens flare drawn by the engine's immediate-mode layer through GX, the frame core and
// the device (the CPU Vulkan driver), read back: the sun's sprite where the camera sees the
// sun, lit by the glare, and the glare alone over the rest of the screen. Without a device
// the test is skipped.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <cmath>
#include <vector>

#include "src/kpl/kpl_scene_env.h"
#include "src/kx/gfx/gfx_tables_support.h"
#include "src/kx/kx_test_support.h"
#include "battle/battle.h"
#include "doredo/byte_order.hpp"
#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/gx/fifo.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "kx/kx_camera.h"
#include "kx/kx_gfx.h"
#include "kx/kx_texture.h"
#include "kpl/dobj.h"
#include "kpl/init.h"
#include "kpl/state.h"
#include "kpl/texp.h"
#include "kpl/vi.h"
#include "gx_gpu_support.hpp"
#include "pc_lowmem.h"
#include "pelorin/gx.h"
#include "pelorin/gx_doredo.h"

namespace {

namespace gfx = doredo::gfx;
namespace fifo = doredo::gx::fifo;

class FlareGpu : public gx_gpu::GpuTest {
 protected:
  void SetUp() override {
    gx_gpu::GpuTest::SetUp();
    if (IsSkipped()) return;
    heap_.set_up();
    gfx::initialize();
    started_ = true;
  }
  void TearDown() override {
    flareRelease();
    if (started_) gfx::shutdown();
    gx_gpu::GpuTest::TearDown();
  }
  struct Heap : kxtest::EngineHeap {
    void TestBody() override {}
    void set_up() { SetUp(); }
  } heap_;
  bool started_ = false;
};

// The immediate-mode layer drawing at once, as the replay of the 2D overlay layer's pass
// does (the flare draws in that layer), over the whole frame buffer.
void start_immediate_layer(uint32_t w, uint32_t h) {
  gfxtest::install_tables();
  kxgfxState = &lbl_80400248;
  KXgfxState* st = kxgfxState;
  memset(st, 0, sizeof *st);
  st->recordMode = 2;
  st->drawMask = 0xFFFFFFFFu;
  st->drawEnable = 0x10;
  st->primType = 3;
  st->layerDraw = 1;
  gfxMatrixStackInit(4);
  gfxVtxDescPoolInit(4);
  st->defaultVtxDesc = gfxVtxDescAlloc();
  gfxSetScissor(0, 0, u16(w - 1), u16(h - 1));
  gfxSetViewport(0, 0, u16(w - 1), u16(h - 1));
  gfxSetUpdates(1, 1, 1);
  gfxSetCullMode(0);
  for (u8 i = 0; i < 4; ++i) gfxSetTevStage(i, 0, i, i, 0);
}

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { doredo::store_be32(&b[at], v); }
void putf(std::vector<uint8_t>& b, size_t at, float v) {
  uint32_t bits;
  memcpy(&bits, &v, 4);
  put32(b, at, bits);
}

// A flare of one sprite on the sun (a 16 x 16 I8 texture of intensity `grey`) with its
// distances and on-screen glare strength, in low memory as the room loader leaves it.
uint8_t* flare_file(uint32_t far, uint32_t mid, uint32_t nearD, float glare, uint8_t grey, uint32_t* size) {
  constexpr size_t kHeader = 64;  // header 28, one element 12, one texture entry 8, padding
  std::vector<uint8_t> b(kHeader + 0x80 + 256, 0);
  b[0] = 0x7B, b[1] = 0x1E, b[2] = 0xE3, b[3] = 0xF0;
  doredo::store_be16(&b[4], 1);
  doredo::store_be16(&b[6], 1);
  put32(b, 8, far);
  put32(b, 12, mid);
  put32(b, 16, nearD);
  putf(b, 20, glare);
  putf(b, 24, 0.0f);
  b[28] = 1;  // on the sun
  doredo::store_be16(&b[30], 0);
  putf(b, 32, 0.0f);
  putf(b, 36, 1.0f);
  doredo::store_be16(&b[40], 0);  // texture id 0
  put32(b, 44, kHeader);
  doredo::store_be16(&b[kHeader], 16);
  doredo::store_be16(&b[kHeader + 2], 16);
  b[kHeader + 5] = 1;  // one level
  put32(b, kHeader + 8, 66);  // I8
  put32(b, kHeader + 0x28, 0x80);
  memset(&b[kHeader + 0x80], grey, 256);
  *size = uint32_t(b.size());
  auto* out = static_cast<uint8_t*>(pc_lowmem_alloc(b.size()));
  memcpy(out, b.data(), b.size());
  return out;
}

TEST_F(FlareGpu, TheSunsSpriteAndTheGlareReachTheFrameBuffer) {
  const uint32_t w = doredo::webgpu::frame_buffer().size.width;
  const uint32_t h = doredo::webgpu::frame_buffer().size.height;
  ASSERT_GT(w, 0u);
  fifo::init();
  GXInit(nullptr, 0);
  DoredoSetDrawsBlocking(true);
  GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
  fifo::drain();
  ASSERT_TRUE(gfx::begin_frame());
  fifo::begin_frame();
  // The scene graph's cameras and the screen pass the layer draws in.
  kpltest::init_library();
  kpltest::reset_archives();
  KPL_RenderInitAllocData();
  KPL_ZListInitAllocData();
  GXRenderModeObj mode{};
  mode.fbWidth = static_cast<u16>(w);
  mode.efbHeight = static_cast<u16>(h);
  mode.xfbHeight = static_cast<u16>(h);
  memcpy(lbl_80466BC0, &mode, sizeof mode);
  KPL_StateInvalidate(KPL_STATE_ALL);
  KPL_StartRender(KPL_RP_SCREEN);
  start_immediate_layer(w, h);

  KXtextureInit(16);
  fn_800D2AD4(4);
  KXcamera* camera = KXcameraCreate();  // at the origin, looking along +z
  ASSERT_NE(camera, nullptr);
  fn_800D258C(camera);
  // The sun ahead and to one side: where the camera puts it on the 640 x 480 screen.
  const KXvec sun{-150.0f, 0.0f, -500.0f};
  KXvec screen{};
  ASSERT_EQ(gfxWorldToScreen(&sun, &screen), 2);
  const float d = std::hypot(320.0f - screen.x, 240.0f - screen.y);
  ASSERT_GT(d, 60.0f);
  ASSERT_LT(d, 150.0f);
  // Far 400, mid 200: the sprite at full brightness; near d - 50, so that the glare is
  // (mid - d) / (mid - near) of its strength 0.5.
  const uint32_t nearD = uint32_t(d - 50.0f);
  uint32_t size = 0;
  uint8_t* file = flare_file(400, 200, nearD, 0.5f, 0x80, &size);
  flareInit(file, size);
  flareSetSunPos(&sun);
  flareSetEnable(1);
  const float g = std::min(1.0f, std::max(0.0f, ((200.0f - nearD) - (d - nearD)) / (200.0f - nearD) * 0.5f));
  const int glare = int(g * 255.0f);
  flareDraw();

  fifo::drain();
  gfx::finish();
  gfx::end_frame(gx_gpu::submit);
  gfx::synchronize();
  fifo::end_frame();
  fifo::shutdown();

  const gx_gpu::Picture px = gx_gpu::read_frame_buffer();
  ASSERT_EQ(px.rgba.size(), size_t{w} * h * 4);
  auto pixel = [&](float x, float y) {
    return px.at(uint32_t(x * float(w) / 640.0f), uint32_t(y * float(h) / 480.0f));
  };
  // Inside the 16 x 16 sprite: its grey added to the glare.
  const uint8_t* on = pixel(screen.x, screen.y);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(on[c], std::min(255, 0x80 + glare), 3) << "channel " << c;
  // Away from it: the glare alone, over the black clear.
  for (const auto& [x, y] : {std::pair{20.0f, 20.0f}, std::pair{620.0f, 460.0f}, std::pair{screen.x + 30, screen.y}}) {
    const uint8_t* off = pixel(x, y);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(off[c], glare, 2) << x << "," << y << " channel " << c;
  }
  KXcameraFree(camera);
}

}  // namespace
