// One synthetic model drawn by the engine's model layer under its active camera, through GX,
// the frame core and the device (the CPU Vulkan driver), read back. Without a device the
// test is skipped.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include "../../kpl/kpl_scene_env.h"
#include "../kx_test_support.h"
#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/gx/fifo.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "kx/kx_camera.h"
#include "kx/kx_gfx.h"
#include "kx/kx_light.h"
#include "kx/kx_material.h"
#include "kx/kx_model.h"
#include "../gfx/gfx_tables_support.h"
#include "gx_gpu_support.hpp"
#include "kpl/dobj.h"
#include "kpl/init.h"
#include "kpl/mobj.h"
#include "kpl/state.h"
#include "kpl/texp.h"
#include "kpl/vi.h"
#include "pelorin/gx.h"
#include "pelorin/gx_doredo.h"

namespace {

namespace gfx = doredo::gfx;
namespace fifo = doredo::gx::fifo;

class ModelGpu : public gx_gpu::GpuTest {
 protected:
  void SetUp() override {
    gx_gpu::GpuTest::SetUp();
    if (IsSkipped()) return;
    heap_.set_up();
    gfx::initialize();
    started_ = true;
  }
  void TearDown() override {
    if (started_) gfx::shutdown();
    gx_gpu::GpuTest::TearDown();
  }
  struct Heap : kxtest::EngineHeap {
    void TestBody() override {}
    void set_up() { SetUp(); }
  } heap_;
  bool started_ = false;
};

// A model of one triangle 10 in front of the origin, facing it, in an unlit material of
// the given colour.
const void* triangle_model(GXColor colour) {
  kpltest::Archive a;
  kpltest::VtxAttr pos;
  pos.attr = GX_VA_POS;
  pos.type = GX_DIRECT;
  pos.cnt = GX_POS_XYZ;
  pos.comp = GX_F32;
  const uint32_t verts = kpltest::vtx_descs(a, {pos});
  kpltest::DisplayList dl;
  dl.prim(GX_TRIANGLES, 3);
  const float corners[9] = {-5, -5, 10, 0, 5, 10, 5, -5, 10};
  for (float c : corners) dl.f32(c);
  const auto [at, n] = kpltest::display_list(a, dl);
  kpltest::PObj p;
  p.verts = verts;
  p.n_display = n;
  p.display = at;
  kpltest::MObj m;
  m.mat = kpltest::material(a, {}, {colour.r, colour.g, colour.b, 255}, {}, 1.0f, 1.0f);
  kpltest::Joint j;
  j.flags = JOBJ_OPA | JOBJ_ROOT_OPA;
  j.u = kpltest::dobj(a, 0, kpltest::mobj(a, m), kpltest::pobj(a, p));
  kpltest::ModelSet set;
  set.joint = kpltest::joint(a, j);
  const uint32_t res = kpltest::model_set(a, set);
  uint8_t* data = kpltest::parse(a);
  return data != nullptr ? data + res : nullptr;
}

TEST_F(ModelGpu, DrawAllShowsAModelUnderTheActiveCamera) {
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

  KXmaterialInit(16);
  KXpartInit(8);
  KXmodelInit(8);
  fn_800D2AD4(4);
  KXlightInit(4);
  KXcamera* camera = KXcameraCreate();  // at the origin, looking along +z
  ASSERT_NE(camera, nullptr);
  fn_800D258C(camera);
  const GXColor colour{200, 100, 50, 255};
  void* model = KXmodelLoad(triangle_model(colour));
  ASSERT_NE(model, nullptr);
  KXmodelSetVisibility(model, 1);
  KXmodelApplyAll();
  KXmodelDrawAll(0x10, 0);

  fifo::drain();
  gfx::finish();
  gfx::end_frame(gx_gpu::submit);
  gfx::synchronize();
  fifo::end_frame();
  fifo::shutdown();

  const gx_gpu::Picture px = gx_gpu::read_frame_buffer();
  ASSERT_EQ(px.rgba.size(), size_t{w} * h * 4);
  const uint8_t* centre = px.at(w / 2, h / 2);
  EXPECT_NEAR(centre[0], colour.r, 2);
  EXPECT_NEAR(centre[1], colour.g, 2);
  EXPECT_NEAR(centre[2], colour.b, 2);
  const uint8_t* corner = px.at(2, 2);  // outside the triangle: the clear colour
  EXPECT_LE(corner[0], 1);
  EXPECT_LE(corner[1], 1);
  KXmodelFree(model);
  KXcameraFree(camera);
  KPL_MObjSetDefaultClass(nullptr);
}

// The engine's primitives as menus draw them, one state for many quads: each sends its
// set-up (the vertex descriptor, the channel and the stages) ahead of itself into the
// command stream, the same state as the one before it too.
TEST_F(ModelGpu, EveryPrimitiveSendsItsSetUpWhenTheStateIsTheSame) {
  fifo::init();
  GXInit(nullptr, 0);
  fifo::drain();
  ASSERT_TRUE(gfx::begin_frame());
  fifo::begin_frame();
  gfxtest::install_tables();
  kxgfxState = &lbl_80400248;
  KXgfxState* st = kxgfxState;
  memset(st, 0, sizeof *st);
  st->recordMode = 2;  // at once
  st->drawMask = 0xFFFFFFFFu;
  st->drawEnable = 0x10;
  st->layerDraw = 0;
  gfxMatrixStackInit(4);
  gfxVtxDescPoolInit(4);
  st->defaultVtxDesc = gfxVtxDescAlloc();
  gfxSetFlags(1);  // vertex colour
  gfxSetPrimitive(6);  // quads
  auto quads = [](u16 vertices) {
    const uint32_t before = fifo::get_buffer_size();
    gfxBegin(vertices);
    for (u16 i = 0; i < vertices; ++i) {
      gfxVtxPos(f32(i), 1, 0);
      gfxVtxColor4u8(0, 255, 255, 255, 255);
    }
    gfxEnd();
    return fifo::get_buffer_size() - before;
  };
  quads(4);  // the first sets GX's state from its start
  const uint32_t one = quads(4);
  const uint32_t two = quads(8);
  const uint32_t again = quads(4);
  // What the primitive itself takes: its header and its vertices, four more in the second.
  const uint32_t vertexBytes = (two - one) / 4;
  ASSERT_GT(vertexBytes, 0u);
  const uint32_t primitive = 3 + 4 * vertexBytes;
  EXPECT_GT(one, primitive) << "a primitive of the same state went out without its set-up";
  EXPECT_EQ(again, one);

  fifo::drain();
  gfx::finish();
  gfx::end_frame(gx_gpu::submit);
  gfx::synchronize();
  fifo::end_frame();
  fifo::shutdown();
}

}  // namespace
