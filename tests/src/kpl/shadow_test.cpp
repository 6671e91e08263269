// Projected shadows: the image kept while its size stays, the viewing rectangle, the log
// window, activation, casters, the silhouette render, the projective matrix of each camera
// kind (a perspective shadow camera frames its rectangle in degrees), the light's eye.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kpl/engine.h"
#include "kpl/init.h"
#include "kpl/lobj.h"
#include "kpl/shadow.h"
#include "kpl/state.h"
#include "kpl/vi.h"
#include "kpl_scene_env.h"
#include "pelorin/gx.h"
#include "vask/bridge/video.h"

namespace {

// Exercises projected shadows end to end against real library code, with GX calls intercepted and
// an engine heap replaced by fixed blocks. The wrapped GX functions write what they see into one
// shared recorder, and the heap functions count successful allocations and frees, so a test can
// check draw order, copy targets and image lifetime without a GPU. The fixture resets both before
// creating a shadow and its camera, which makes counts start at zero in each test. Expected values
// are mostly small geometric results that can be worked out by hand.
struct ShadowGx {
  u32 quads = 0;
  std::vector<void*> copies;
  std::vector<u8> mat_levels;
};
ShadowGx g_sgx;

// The engine heap: eight 32-byte aligned blocks of the test program's data (below 4 GB).
alignas(32) u8 g_blocks[8][8192];
// Entry i belongs to block i and to handle i + 1, which keeps handle 0 free to mean failure.
bool g_in_use[8];
u32 g_allocs = 0;
u32 g_frees = 0;

// First fit: the lowest free block is taken whatever the size, up to 8192 bytes. A larger request,
// or a ninth block while eight are held, returns 0 and leaves the count alone. The second argument
// is ignored.
u16 heap_alloc_high(u32 size, u16) {
  if (size > sizeof g_blocks[0]) return 0;
  for (u16 i = 0; i < 8; ++i) {
    if (!g_in_use[i]) {
      g_in_use[i] = true;
      ++g_allocs;
      return u16(i + 1);
    }
  }
  return 0;
}
// Blocks never move, so a handle locks to the same address each time and unlocking has nothing to
// undo.
void* heap_lock(u16 handle) { return handle != 0 ? g_blocks[handle - 1] : nullptr; }
s32 heap_unlock(u16) { return 1; }
// Handle 0 and a block that is already free are refused without counting, so g_frees equals the
// number of blocks really given back.
s32 heap_free(u16 handle) {
  if (handle == 0 || !g_in_use[handle - 1]) return 0;
  g_in_use[handle - 1] = false;
  ++g_frees;
  return 1;
}
// Matches only the start of a block; a pointer into its middle gives 0. Whether the block is in
// use is not checked.
u16 heap_handle_of(void* p) {
  for (u16 i = 0; i < 8; ++i)
    if (p == g_blocks[i]) return u16(i + 1);
  return 0;
}

KPL_Engine make_engine() {
  // Value initialisation leaves every callback not set below null.
  KPL_Engine e{};
  e.mem_alloc_high = heap_alloc_high;
  e.mem_lock = heap_lock;
  e.mem_unlock = heap_unlock;
  e.mem_free = heap_free;
  e.mem_handle_of = heap_handle_of;
  return e;
}
const KPL_Engine g_engine = make_engine();

// The image descriptor holds big-endian fields whatever the host's byte order, so tests read it
// byte by byte: address at offset 0, width at 4, height at 6, format at 8.
u32 be32(const u8* p) { return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3]; }
u32 be16(const u8* p) { return u32(p[0]) << 8 | p[1]; }

}  // namespace

extern "C" {
void __real_GXBegin(GXPrimitive type, GXVtxFmt fmt, u16 n);
// The wrap and real names follow the linker's symbol wrapping: calls to GXBegin land here and are
// passed on after counting. Only quads are counted, so other primitives don't disturb the totals.
void __wrap_GXBegin(GXPrimitive type, GXVtxFmt fmt, u16 n) {
  if (type == GX_QUADS) ++g_sgx.quads;
  __real_GXBegin(type, fmt, n);
}
// Records the destination and does not forward, so no pixels are written into the image; tests can
// check where a copy goes but not what it holds.
void __wrap_GXCopyTex(void* dest, GXBool) { g_sgx.copies.push_back(dest); }
void __real_GXSetChanMatColor(GXChannelID chan, GXColor c);
void __wrap_GXSetChanMatColor(GXChannelID chan, GXColor c) {
  // Red alone stands for the grey level. The order of entries is the order in which colours were
  // set, which the render test compares as a whole.
  g_sgx.mat_levels.push_back(c.r);
  __real_GXSetChanMatColor(chan, c);
}
}

namespace {

class KplShadow : public testing::Test {
 protected:
  void SetUp() override {
    kpltest::init_library();
    KPL_ShadowInitAllocData();
    KPL_SetEngine(&g_engine);
    memset(g_in_use, 0, sizeof g_in_use);
    g_allocs = g_frees = 0;
    // Cleared after the library's initialisation, so GX calls made there are not counted against
    // the test.
    g_sgx = ShadowGx{};
    KPL_StateInvalidate(0xFFFFFFFFu);
    // Fields other than the two sizes stay zero. The mode is copied into place before rendering
    // starts.
    GXRenderModeObj mode{};
    mode.fbWidth = 640;
    mode.efbHeight = 480;
    memcpy(lbl_80466BC0, &mode, sizeof mode);
    KPL_StartRender(KPL_RP_OFFSCREEN);
    shadow_ = KPL_ShadowAlloc();
    ASSERT_NE(shadow_, nullptr);
    // Eye and interest are one unit apart and the near plane is at half a unit. The frustum and
    // field of view numbers in the projection test depend on these distances.
    const Vec eye{0, 0, 1}, at{0, 0, 0};
    KPL_CObjSetEyePosition(shadow_->camera, &eye);
    KPL_CObjSetInterest(shadow_->camera, &at);
    KPL_CObjSetNear(shadow_->camera, 0.5f);
    KPL_CObjSetFar(shadow_->camera, 10.0f);
  }
  void TearDown() override {
    KPL_ShadowSetActive(shadow_, FALSE);
    KPL_ShadowDeleteObject(shadow_, nullptr);
    KPL_ShadowSetDebug(0);
    KPL_ObjUnref(shadow_->camera);  // a released camera stops being current
    KPL_StartRender(KPL_RP_SCREEN);
    KPL_SetEngine(nullptr);
    unsetenv("VASK_SHADOW_LOG");
    // Forgetting comes after the variable is removed, so a log window set by one test does not
    // carry over to the next.
    _KPL_ShadowForgetLogSetting();
  }
  // The texture coordinate (s, t) that the shadow's matrix gives a world point.
  void project(const Vec& p, f32* s, f32* t) {
    MtxPtr m = shadow_->texture->mtx;
    // The third row gives the divisor. Dividing by it lets one helper serve orthographic, frustum
    // and perspective matrices alike.
    const f32 q = m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3];
    *s = (m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3]) / q;
    *t = (m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3]) / q;
  }
  u32 image_address() const { return be32(shadow_->texture->imagedesc); }
  KPL_Shadow* shadow_ = nullptr;
};

TEST_F(KplShadow, ANewShadowIsAOneTexelClampedIntensityTextureWithTheHalfMapping) {
  const u8* d = shadow_->texture->imagedesc;
  // Address 0 means that no image has been allocated yet, although the texture already reports a
  // size of one by one.
  EXPECT_EQ(be32(d), 0u);
  EXPECT_EQ(be16(d + 4), 1u);
  EXPECT_EQ(be16(d + 6), 1u);
  EXPECT_EQ(be32(d + 8), u32(GX_TF_I4));
  EXPECT_EQ(shadow_->texture->flags, 0x540103u);
  EXPECT_EQ(shadow_->texture->wrap_s, GX_CLAMP);
  // Half scales take the range -1 to 1 onto a width of 1, and the negative T flips it because t
  // grows downwards. With a half added, the top edge at 1 gives -0.5 + 0.5 = 0 and the bottom edge
  // at -1 gives 1.
  EXPECT_EQ(shadow_->scaleS, 0.5f);
  EXPECT_EQ(shadow_->scaleT, -0.5f);
  // The camera starts with a 256 viewport while the texture is one texel; KPL_ShadowSetSize brings
  // the two into step.
  EXPECT_EQ(shadow_->camera->viewport.xmax, 256.0f);
  EXPECT_EQ(shadow_->camera->scissor.bottom, 256u);
}

TEST_F(KplShadow, TheSameSizeKeepsTheImageAndANewSizeReplacesIt) {
  KPL_ShadowSetSize(shadow_, 64, 32);
  EXPECT_EQ(g_allocs, 1u);
  const u32 first = image_address();
  EXPECT_NE(first, 0u);
  EXPECT_EQ(be16(shadow_->texture->imagedesc + 4), 64u);
  EXPECT_EQ(be16(shadow_->texture->imagedesc + 6), 32u);
  EXPECT_EQ(shadow_->camera->viewport.xmax, 64.0f);
  EXPECT_EQ(shadow_->camera->viewport.ymax, 32.0f);
  KPL_ShadowSetSize(shadow_, 64, 32);
  EXPECT_EQ(g_allocs, 1u);
  EXPECT_EQ(image_address(), first);
  // Changing only the width is enough to replace the image: one new allocation, and the old block
  // is freed.
  KPL_ShadowSetSize(shadow_, 32, 32);
  EXPECT_EQ(g_allocs, 2u);
  EXPECT_EQ(g_frees, 1u);
  // Releases the image and zeroes its address in the descriptor, leaving no stale pointer behind.
  fn_801B06DC(shadow_);
  EXPECT_EQ(g_frees, 2u);
  EXPECT_EQ(image_address(), 0u);
}

TEST_F(KplShadow, ActivationActsOnChangesOnly) {
  KPL_ShadowSetActive(shadow_, TRUE);
  // The size used is the texture's one by one, not the camera's 256: a 256 by 256 image at four
  // bits a texel takes 32768 bytes, which this heap would refuse.
  EXPECT_EQ(g_allocs, 1u);  // the missing image is made at the current size
  EXPECT_EQ(shadow_->active, TRUE);
  KPL_ShadowSetActive(shadow_, TRUE);
  EXPECT_EQ(g_allocs, 1u);
  KPL_ShadowSetActive(shadow_, FALSE);
  EXPECT_EQ(shadow_->active, FALSE);
  KPL_ShadowSetActive(shadow_, FALSE);
  EXPECT_EQ(shadow_->active, FALSE);
}

TEST_F(KplShadow, CastersHoldOneReferenceAndDeletingAStrangerChangesNothing) {
  KPL_JObj* a = KPL_JObjAlloc();
  KPL_JObj* b = KPL_JObjAlloc();
  const u16 before = a->object.ref_count;
  KPL_ShadowAddObject(shadow_, a);
  // Adding the same caster again, or null, must neither take another reference nor append a second
  // entry.
  KPL_ShadowAddObject(shadow_, a);
  KPL_ShadowAddObject(shadow_, nullptr);
  EXPECT_EQ(a->object.ref_count, before + 1);
  ASSERT_NE(shadow_->objects, nullptr);
  EXPECT_EQ(shadow_->objects->next, nullptr);
  KPL_ShadowDeleteObject(shadow_, b);
  EXPECT_EQ(a->object.ref_count, before + 1);
  EXPECT_NE(shadow_->objects, nullptr);
  KPL_ShadowDeleteObject(shadow_, a);
  EXPECT_EQ(a->object.ref_count, before);
  EXPECT_EQ(shadow_->objects, nullptr);
}

TEST_F(KplShadow, RenderDrawsTheBackgroundThenTheCastersInTheirGrey) {
  KPL_ShadowSetSize(shadow_, 64, 64);
  KPL_CObjSetProjectionType(shadow_->camera, PROJ_ORTHO);
  KPL_CObjSetOrtho(shadow_->camera, 1, -1, -1, 1);
  KPL_ShadowStartRender(shadow_);
  EXPECT_EQ(g_sgx.quads, 0u);  // no casters: nothing
  KPL_JObj* caster = KPL_JObjAlloc();
  KPL_ShadowAddObject(shadow_, caster);
  shadow_->intensity = 96;
  KPL_ShadowStartRender(shadow_);
  EXPECT_EQ(g_sgx.quads, 1u);
  // The background is set to full white first, then the caster to the shadow's intensity. The
  // caster has no geometry, so the single quad is the background.
  EXPECT_EQ(g_sgx.mat_levels, (std::vector<u8>{255, 96}));

  g_sgx = ShadowGx{};
  // Emptying the recorder and invalidating the state together let the second render report its
  // full colour sequence, rather than depend on what the first one left set.
  KPL_StateInvalidate(0xFFFFFFFFu);
  KPL_ShadowSetDebug(1);
  KPL_ShadowStartRender(shadow_);
  EXPECT_EQ(g_sgx.quads, 3u);  // white, a black frame, white inside
  EXPECT_EQ(g_sgx.mat_levels, (std::vector<u8>{255, 0, 255, 96}));
  KPL_ShadowDeleteObject(shadow_, nullptr);
  KPL_JObjUnref(caster);
}

TEST_F(KplShadow, EndRenderCopiesIntoTheImageAndProjectsEachCameraKind) {
  KPL_ShadowSetSize(shadow_, 32, 32);
  // Orthographic: the rectangle's corners map to the texture's corners.
  KPL_CObjSetProjectionType(shadow_->camera, PROJ_ORTHO);
  KPL_ShadowSetViewingRect(shadow_, 1, -1, -2, 2);
  KPL_ShadowEndRender(shadow_);
  ASSERT_EQ(g_sgx.copies.size(), 1u);
  // Narrowing the pointer to 32 bits loses nothing because the heap blocks lie below 4 GB.
  EXPECT_EQ(u32(reinterpret_cast<uintptr_t>(g_sgx.copies[0])), image_address());
  f32 s = 0, t = 0;
  // The rectangle is given as top, bottom, left, right, so its top right corner is (2, 1) and must
  // land at s = 1, t = 0.
  project({2, 1, 0}, &s, &t);
  EXPECT_NEAR(s, 1.0f, 1e-5f);
  EXPECT_NEAR(t, 0.0f, 1e-5f);
  project({-2, -1, 0}, &s, &t);
  EXPECT_NEAR(s, 0.0f, 1e-5f);
  EXPECT_NEAR(t, 1.0f, 1e-5f);

  // Frustum: the rectangle at the interest's distance is scaled to the near plane.
  KPL_CObjSetProjectionType(shadow_->camera, PROJ_FRUSTUM);
  // Set again after each change of projection type, because the same rectangle becomes different
  // camera parameters for each kind. Here near over distance is 0.5 / 1, so top 1 becomes 0.5 and
  // left -2 becomes -1.
  KPL_ShadowSetViewingRect(shadow_, 1, -1, -2, 2);
  EXPECT_NEAR(KPL_CObjGetTop(shadow_->camera), 0.5f, 1e-6f);
  EXPECT_NEAR(KPL_CObjGetLeft(shadow_->camera), -1.0f, 1e-6f);
  KPL_ShadowEndRender(shadow_);
  project({2, 1, 0}, &s, &t);
  EXPECT_NEAR(s, 1.0f, 1e-5f);
  EXPECT_NEAR(t, 0.0f, 1e-5f);

  // Perspective: a field of view in degrees that frames the same rectangle (twice the
  // angle to its top edge: 90 degrees at distance 1), the aspect its width over height.
  KPL_CObjSetProjectionType(shadow_->camera, PROJ_PERSPECTIVE);
  KPL_ShadowSetViewingRect(shadow_, 1, -1, -2, 2);
  EXPECT_NEAR(KPL_CObjGetFov(shadow_->camera), 90.0f, 1e-4f);
  EXPECT_NEAR(KPL_CObjGetAspect(shadow_->camera), 2.0f, 1e-6f);
  KPL_ShadowEndRender(shadow_);
  project({2, 1, 0}, &s, &t);
  EXPECT_NEAR(s, 1.0f, 1e-5f);
  EXPECT_NEAR(t, 0.0f, 1e-5f);
  // The interest lies on the view axis, so it must map to the texture's centre.
  project({0, 0, 0}, &s, &t);
  EXPECT_NEAR(s, 0.5f, 1e-5f);
  EXPECT_NEAR(t, 0.5f, 1e-5f);
}

TEST_F(KplShadow, AnInfiniteLightPutsTheEyeAtTheDistanceAlongItsDirection) {
  KPL_LObj* sun = KPL_LObjAlloc();
  KPL_LObjSetFlags(sun, LOBJ_INFINITE);
  // The length is 5, so the unit direction is (0, 0.6, 0.8) and a distance of 10 puts the eye at
  // (0, 6, 8). An unnormalised direction would give 30 and 40.
  const Vec dir{0, 3, 4};
  KPL_LObjSetPosition(sun, &dir);
  KPL_ShadowSetLight(shadow_, sun, 10.0f);
  Vec eye{};
  KPL_CObjGetEyePosition(shadow_->camera, &eye);
  EXPECT_NEAR(eye.y, 6.0f, 1e-5f);
  EXPECT_NEAR(eye.z, 8.0f, 1e-5f);
  KPL_LObj* lamp = KPL_LObjAlloc();
  KPL_LObjSetFlags(lamp, LOBJ_POINT);
  const Vec at{1, 2, 3};
  KPL_LObjSetPosition(lamp, &at);
  // A point light gives the eye its own position; the distance of 10 does not move it.
  KPL_ShadowSetLight(shadow_, lamp, 10.0f);
  KPL_CObjGetEyePosition(shadow_->camera, &eye);
  EXPECT_EQ(eye.x, 1.0f);
  EXPECT_EQ(eye.z, 3.0f);
}

TEST_F(KplShadow, AViewingRectangleGrowsAroundWhatLiesInFront) {
  KPL_ViewingRect r;
  const Vec eye{0, 0, 10}, at{0, 0, 0}, up{0, 1, 0};
  KPL_ViewingRectInit(&r, &eye, &at, &up, 1);
  EXPECT_FALSE(KPL_ViewingRectCheck(&r));
  // The eye at z = 10 looks towards the origin, so z = 20 is behind it. The rectangle stays empty,
  // and the check keeps returning false.
  const Vec behind{0, 0, 20};
  KPL_ViewingRectAddRect(&r, &behind, 1, -1, -1, 1);
  EXPECT_FALSE(KPL_ViewingRectCheck(&r));  // nothing in front of the eye was added
  // Five units from the eye against ten to the interest gives a scale of 2. Around x = 1 the
  // rectangle spans 0 to 2, which becomes 0 to 4.
  const Vec half_way{1, 0, 5};
  KPL_ViewingRectAddRect(&r, &half_way, 1, -1, -1, 1);
  ASSERT_TRUE(KPL_ViewingRectCheck(&r));
  // Half the distance: everything doubles on the interest's plane.
  EXPECT_NEAR(r.right, 4.0f, 1e-5f);
  EXPECT_NEAR(r.left, 0.0f, 1e-5f);
  EXPECT_NEAR(r.top, 2.0f, 1e-5f);
  EXPECT_NEAR(r.bottom, -2.0f, 1e-5f);

  // With a last argument of 0 there is no scaling by depth, so the same input keeps its span of 0
  // to 2. Initialising again also drops the earlier bounds, or right would still be 4.
  KPL_ViewingRectInit(&r, &eye, &at, &up, 0);
  KPL_ViewingRectAddRect(&r, &half_way, 1, -1, -1, 1);
  EXPECT_NEAR(r.right, 2.0f, 1e-5f);
  EXPECT_NEAR(r.left, 0.0f, 1e-5f);
}

TEST_F(KplShadow, TheLogShowsTheFramesOfItsWindowOnly) {
  KPL_ShadowSetSize(shadow_, 16, 16);
  KPL_CObjSetProjectionType(shadow_->camera, PROJ_ORTHO);
  setenv("VASK_SHADOW_LOG", "10-20", 1);
  _KPL_ShadowForgetLogSetting();
  std::string out;
  // Both ends of the window are included: 10 and 20 are logged, their outer neighbours 9 and 21
  // are not.
  for (u32 frame : {9u, 10u, 20u, 21u}) {
    pc_vi_heartbeat = frame;
    testing::internal::CaptureStdout();
    KPL_ShadowEndRender(shadow_);
    out += testing::internal::GetCapturedStdout();
  }
  // The trailing space ends the number, so a longer frame number beginning with the same digit
  // cannot match.
  EXPECT_EQ(out.find("frame 9 "), std::string::npos);
  EXPECT_NE(out.find("[shadow] frame 10 shadow "), std::string::npos);
  EXPECT_NE(out.find("frame 20 "), std::string::npos);
  EXPECT_NE(out.find("16x16 casters 0"), std::string::npos);
  EXPECT_EQ(out.find("frame 21 "), std::string::npos);

  // A single number without a dash is not a window and logs nothing, even on that very frame.
  setenv("VASK_SHADOW_LOG", "10", 1);
  _KPL_ShadowForgetLogSetting();
  pc_vi_heartbeat = 10;
  testing::internal::CaptureStdout();
  KPL_ShadowEndRender(shadow_);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // The frame counter is global, so it is put back for the tests that follow.
  pc_vi_heartbeat = 0;
}

using KplShadowDeathTest = KplShadow;

// The stop's lines go to standard output; the child sends them to the error stream.
#define EXPECT_STOP(statement, text)         \
  EXPECT_DEATH(                              \
      {                                      \
        dup2(2, 1);                          \
        setvbuf(stdout, nullptr, _IONBF, 0); \
        statement;                           \
      },                                     \
      text)

// Each statement runs in a child process, so a stop there leaves this process's shadow and lights
// usable for the next check. The death test suffix on the suite name makes the framework run it
// ahead of ordinary suites.
TEST_F(KplShadowDeathTest, MisuseStopsWithItsAssertion) {
  EXPECT_STOP(KPL_ShadowSetSize(shadow_, 0, 8), "width > 0");
  KPL_LObj* ambient = KPL_LObjAlloc();
  KPL_LObjSetFlags(ambient, LOBJ_AMBIENT);
  // An ambient light is neither infinite nor a point light and gives no place for the eye, so it
  // ends in the unconditional assertion.
  EXPECT_STOP(KPL_ShadowSetLight(shadow_, ambient, 1.0f), "assertion \"0\" failed");
  KPL_LObj* sun = KPL_LObjAlloc();
  KPL_LObjSetFlags(sun, LOBJ_INFINITE);
  // The distance must be strictly positive: zero would put the eye of an infinite light on top of
  // its interest.
  EXPECT_STOP(KPL_ShadowSetLight(shadow_, sun, 0.0f), "distance > 0.0F");
  EXPECT_STOP(shadow_stripped_radius_assert(0.0f), "radius > 0.0F");
  EXPECT_STOP(shadow_stripped_a_assert(-1.0f), "a > 0.0F");
  KPL_ViewingRect r;
  const Vec eye{0, 0, 1};
  KPL_ViewingRectInit(&r, &eye, &eye, &eye, 1);
  EXPECT_STOP(KPL_ViewingRectAddRect(&r, nullptr, 1, 1, 1, 1), "position");
}

}  // namespace
