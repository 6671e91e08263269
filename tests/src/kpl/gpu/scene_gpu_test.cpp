// A lit material quad seen by a scene-graph camera and lit by a scene-graph light, drawn
// through GX, the frame core and the device (the CPU Vulkan driver), read back and compared
// with the lighting formula worked out here. Without a device the test is skipped.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "gx_gpu_support.hpp"
#include "kpl/aobj.h"
#include "kpl/class.h"
#include "kpl/cobj.h"
#include "kpl/dobj.h"
#include "kpl/init.h"
#include "kpl/jobj.h"
#include "kpl/lobj.h"
#include "kpl/mobj.h"
#include "kpl/mtx.h"
#include "kpl/robj.h"
#include "kpl/texp.h"
#include "kpl/vi.h"
#include "pelorin/gx.h"
#include "pelorin/gx_doredo.h"
#include "src/kpl/kpl_scene_env.h"
#include "support/studio_model_writer.h"

namespace {

namespace gfx = doredo::gfx;

void* lib_alloc(u32 size, u32, u32) { return calloc(1, size); }
void lib_free(void* p) { free(p); }

void start_library(u32 width, u32 height) {
  static const __mem_cb callbacks{lib_alloc, lib_free, nullptr, nullptr, nullptr};
  _KPL_MemSetCallbacks(&callbacks, sizeof callbacks);
  KPL_ListInitAllocData();
  KPL_IDInitAllocData();
  KPL_IDSetup();
  KPL_VecInitAllocData();
  KPL_MtxInitAllocData();
  KPL_FObjInitAllocData();
  KPL_AObjInitAllocData();
  KPL_RObjInitAllocData();
  KPL_RenderInitAllocData();
  KPL_ZListInitAllocData();
  GXRenderModeObj mode{};
  mode.fbWidth = static_cast<u16>(width);
  mode.efbHeight = static_cast<u16>(height);
  mode.xfbHeight = static_cast<u16>(height);
  memcpy(lbl_80466BC0, &mode, sizeof mode);
  KPL_StateInvalidate(KPL_STATE_ALL);
}

class KplGpuScene : public gx_gpu::GpuTest {
 protected:
  void SetUp() override {
    gx_gpu::GpuTest::SetUp();
    if (IsSkipped()) return;
    gfx::initialize();
    started_ = true;
  }
  void TearDown() override {
    if (started_) gfx::shutdown();
    gx_gpu::GpuTest::TearDown();
  }

  // A frame opened on the device with a black clear, the library started and a screen pass
  // begun; false when the frame does not open.
  bool open_frame() {
    w_ = doredo::webgpu::frame_buffer().size.width;
    h_ = doredo::webgpu::frame_buffer().size.height;
    if (w_ == 0 || !gx_gpu::begin_gx_frame()) return false;
    start_library(w_, h_);
    KPL_StartRender(KPL_RP_SCREEN);
    return true;
  }

  // A camera at `eye` looking at `at` over the whole 640 x 480 screen, made current.
  KPL_CObj* camera(const Vec& eye, const Vec& at) const {
    KPL_CObj* cam = KPL_CObjAlloc();
    KPL_CObjSetEyePosition(cam, &eye);
    KPL_CObjSetInterest(cam, &at);
    KPL_CObjSetNear(cam, 1.0f);
    KPL_CObjSetFar(cam, 100.0f);
    KPL_CObjSetPerspective(cam, 30.0f, f32(w_) / f32(h_));
    KPL_CObjSetViewportfx4(cam, 0, 640, 0, 480);
    KPL_CObjSetScissorx4(cam, 0, 640, 0, 480);
    return KPL_CObjSetCurrent(cam) ? cam : nullptr;
  }

  // The frame ended, drawn and read back.
  gx_gpu::Picture close_frame() const {
    gx_gpu::end_gx_frame();
    return gx_gpu::read_frame_buffer();
  }

  bool started_ = false;
  uint32_t w_ = 0, h_ = 0;
};

TEST_F(KplGpuScene, ALitQuadMatchesTheLightingFormula) {
  ASSERT_TRUE(open_frame());
  const uint32_t w = w_, h = h_;

  // The camera 10 in front of the quad, looking at its centre.
  KPL_CObj* cam = camera(Vec{0, 0, 10}, Vec{0, 0, 0});
  ASSERT_NE(cam, nullptr);

  // A light from above and in front: N · L = 0.8 for the quad facing the camera.
  const GXColor light_colour{200, 160, 120, 255};
  KPL_LObj* sun = KPL_LObjAlloc();
  KPL_LObjSetFlags(sun, LOBJ_INFINITE | LOBJ_DIFFUSE);
  KPL_LObjSetColor(sun, light_colour);
  const Vec towards_light{0.0f, 0.6f, 0.8f};
  KPL_LObjSetPosition(sun, &towards_light);
  KPL_LObjAddCurrent(sun);
  KPL_LObjSetup(cam);

  // A lit material whose colour is its diffuse colour.
  const GXColor diffuse{255, 128, 64, 255};
  KPL_MObj* m = KPL_MObjAlloc();
  m->mat = KPL_MaterialAlloc();
  m->mat->ambient = GXColor{0, 0, 0, 255};
  m->mat->diffuse = diffuse;
  m->mat->alpha = 1.0f;
  m->rendermode = RM_LIT | 0x1u;
  KPL_MObjCompileTev(m);
  KPL_MObjSetup(m, m->rendermode);

  MtxPtr view = KPL_CObjGetViewingMtxPtr(cam);
  Mtx normal;
  ASSERT_TRUE(C_MTXInvXpose(view, normal));
  GXLoadPosMtxImm(view, GX_PNMTX0);
  GXLoadNrmMtxImm(normal, GX_PNMTX0);
  GXSetCurrentMtx(GX_PNMTX0);
  GXSetCullMode(GX_CULL_NONE);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  const f32 corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
  for (const auto& c : corners) {
    GXPosition3f32(c[0], c[1], 0.0f);
    GXNormal3f32(0.0f, 0.0f, 1.0f);
  }
  GXEnd();
  KPL_CObjEndCurrent();

  const gx_gpu::Picture px = close_frame();
  ASSERT_EQ(px.rgba.size(), size_t{w} * h * 4);
  // Material × light × N · L, each channel in 0..1.
  const u8 d[3] = {diffuse.r, diffuse.g, diffuse.b};
  const u8 l[3] = {light_colour.r, light_colour.g, light_colour.b};
  const uint8_t* centre = px.at(w / 2, h / 2);
  for (int c = 0; c < 3; ++c) {
    const double want = d[c] / 255.0 * (l[c] / 255.0 * 0.8) * 255.0;
    EXPECT_NEAR(centre[c], want, 2.0) << "channel " << c;
  }
  // Outside the quad (it spans about a fifth of the height): the clear colour.
  const uint8_t* corner = px.at(2, 2);
  EXPECT_LE(corner[0], 1);
  EXPECT_LE(corner[1], 1);
  EXPECT_LE(corner[2], 1);

  KPL_LObjDeleteCurrent(sun);
  KPL_MObjRemove(m);
}

// A joint walk draws with the draw's render mode 0, yet each material keeps its own: the
// small game's box, unlit and coloured by its vertices, loaded from an archive and drawn by
// the walk, shows the colour of the face the camera sees, not the white of the material's
// register.
TEST_F(KplGpuScene, AJointWalkDrawsEachMaterialWithItsOwnColourSource) {
  ASSERT_TRUE(open_frame());
  const uint32_t w = w_, h = h_;

  kpltest::Archive a;
  modeltest::Box box;
  box.size[0] = box.size[1] = box.size[2] = 2.0f;
  const uint32_t front = 0xC82840FF;  // +z, towards the camera
  box.colours[4] = front;
  const uint32_t set = modeltest::box(a, box);
  const uint8_t* data = kpltest::parse(a);
  ASSERT_NE(data, nullptr);
  const uint32_t joint =
      uint32_t(data[set]) << 24 | uint32_t(data[set + 1]) << 16 | uint32_t(data[set + 2]) << 8 | data[set + 3];
  KPL_JObj* root = KPL_JObjLoadJoint(reinterpret_cast<const KPL_Joint*>(uintptr_t(joint)));
  ASSERT_NE(root, nullptr);

  KPL_CObj* cam = camera(Vec{0, 1, 10}, Vec{0, 1, 0});
  ASSERT_NE(cam, nullptr);
  KPL_JObjDispAll(root, KPL_CObjGetViewingMtxPtr(cam), KPL_TRSP_ALL, 0);
  KPL_CObjEndCurrent();

  const gx_gpu::Picture px = close_frame();
  ASSERT_EQ(px.rgba.size(), size_t{w} * h * 4);
  const uint8_t* centre = px.at(w / 2, h / 2);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(centre[c], (front >> (24 - 8 * c)) & 0xFF, 2) << "channel " << c;
  const uint8_t* corner = px.at(2, 2);
  for (int c = 0; c < 3; ++c) EXPECT_LE(corner[c], 1) << "channel " << c;
  KPL_JObjRemoveAll(root);
}

}  // namespace
