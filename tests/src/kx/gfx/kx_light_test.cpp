// The engine's lights over real scene-graph lights: the default light and its pool, kind
// and colour, the active lights handed over in slot order, animation in back-and-forth
// mode, and saved states.
#include <string.h>

#include <vector>

#include "../../kpl/kpl_scene_env.h"
#include "kx/kx_light.h"
#include "gfx_test_support.h"
#include "kpl/lobj.h"

extern "C" {
// The scene graph's light set-up loads GX lights; the tests watch that it is asked for.
void __wrap_KPL_LObjSetup(KPL_CObj* camera);
}

namespace {

// The cameras passed to the wrapped light set-up, in call order; SetUp empties it so that each
// test counts its own calls.
std::vector<KPL_CObj*> g_setups;

using kpltest::Archive;

// Every light a test makes through make or make_animated is entered in made_, which TearDown
// frees. A test that frees one itself has to take it out of made_ first.
class Light : public gfxtest::Layer {
 protected:
  void SetUp() override {
    Layer::SetUp();
    kpltest::init_library();
    kpltest::reset_archives();
    KXlightInit(32);
    g_setups.clear();
  }
  void TearDown() override {
    // The current list is emptied while the lights it may name still exist; freeing them comes
    // after.
    KPL_LObjDeleteCurrentAll(nullptr);
    for (KXlight* l : made_) KXlightFree(l);
    Layer::TearDown();
  }
  KXlight* make() {
    KXlight* l = KXlightCreate();
    if (l != nullptr) made_.push_back(l);
    return l;
  }
  // A point light with one animation whose last key frame is `last`.
  KXlight* make_animated(f32 last) {
    Archive a;
    const uint32_t position = a.reserve(20);
    a.f32(position + 4, 5.0f);
    const uint32_t d = a.reserve(28);
    a.u16(d + 8, LOBJ_POINT | LOBJ_DIFFUSE);
    a.u8(d + 12, 200);
    a.ptr(d + 16, position);
    const uint32_t animation = a.reserve(16);
    a.ptr(animation + 4, kpltest::aobj(a, 0, last, 0));
    // Room for two pointers with only the first filled: index 0 is the animation, and index 1
    // finds none.
    const uint32_t list = a.reserve(8);
    a.ptr(list, animation);
    const uint32_t light = a.reserve(8);
    a.ptr(light, d);
    a.ptr(light + 4, list);
    uint8_t* data = kpltest::parse(a);
    if (data == nullptr) return nullptr;
    KXlight* l = static_cast<KXlight*>(KXlightLoad(data + light));
    if (l != nullptr) made_.push_back(l);
    return l;
  }
  std::vector<KXlight*> made_;
};

TEST_F(Light, TheDefaultLightIsAGreyAmbientDiffuseLightAndThePoolHoldsThirtyTwo) {
  KXlight* l = make();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->allocated, 1);
  EXPECT_EQ(l->active, 0);
  // Only the diffuse bit is set; the kind bits are 0, which stands for ambient.
  EXPECT_EQ(KPL_LObjGetFlags(l->lobj), 0x0004u);
  const GXColor c = KPL_LObjGetColor(l->lobj);
  EXPECT_EQ(c.r, 128);
  EXPECT_EQ(c.b, 128);
  EXPECT_EQ(c.a, 0);
  EXPECT_EQ(l->shininess, 16.0f);
  EXPECT_EQ(KXlightCanAnimate(l), 0u);
  // Counting starts at 1 because the light above already holds one of the 32 places, so 31 more
  // fill the pool and the next request gets null.
  for (int i = 1; i < 32; ++i) ASSERT_NE(make(), nullptr) << "light " << i;
  EXPECT_EQ(KXlightCreate(), nullptr);
}

TEST_F(Light, KindAndColourReachTheSceneGraphLight) {
  KXlight* l = make();
  ASSERT_NE(l, nullptr);
  struct Case {
    s32 kind;
    u32 bits;
  };
  // The order matters: kind 1 straight after 2 would read as 3 if the old bits were not cleared
  // first. Kind 7 gives no kind bits, yet the type field still keeps the 7.
  for (const Case& k : {Case{2, 2}, Case{1, 1}, Case{3, 3}, Case{7, 0}, Case{0, 0}}) {
    KXlightSetType(l, k.kind);
    EXPECT_EQ(KPL_LObjGetFlags(l->lobj), 0x0004u | k.bits) << k.kind;
    EXPECT_EQ(l->type, k.kind);
  }
  // The fractions show that conversion cuts off instead of rounding: 12.9 becomes 12 and 0.5
  // becomes 0.
  const KXlightColor colour{12.9f, 255.0f, 0.5f};
  KXlightSetColor(l, &colour);
  const GXColor c = KPL_LObjGetColor(l->lobj);
  EXPECT_EQ(c.r, 12);
  EXPECT_EQ(c.g, 255);
  EXPECT_EQ(c.b, 0);
  EXPECT_EQ(c.a, 0);
}

TEST_F(Light, ActiveLightsAreHandedOverInSlotOrder) {
  std::vector<KXlight*> lights;
  for (int i = 0; i < 6; ++i) lights.push_back(make());
  for (KXlight* l : lights) KXlightSetType(l, 1);
  // Switched on as 5, 2, 4, so a hand-over in order of activation would put 5 ahead of 2.
  KXlightSetActive(lights[5], 1);
  KXlightSetActive(lights[2], 1);
  KXlightSetActive(lights[4], 1);
  KXlightFree(lights[4]);  // active but freed: never handed over
  // Both vectors were filled together, so place 4 is the same light; left in, it would be freed
  // again by TearDown.
  made_.erase(made_.begin() + 4);
  // A mere marker: the wrapped set-up stores the pointer without reading through it.
  KPL_CObj* camera = reinterpret_cast<KPL_CObj*>(0x1234);
  KXlightSetupLights(camera);
  ASSERT_EQ(g_setups.size(), 1u);
  EXPECT_EQ(g_setups[0], camera);
  EXPECT_EQ(lights[2]->lobj->next, lights[5]->lobj);
  EXPECT_EQ(lights[5]->lobj->next, nullptr);
  EXPECT_EQ(KPL_LObjGetCurrentByType(1), lights[2]->lobj);
  // Without an active light only the set-up runs, and nothing stays current.
  KXlightSetActive(lights[2], 0);
  KXlightSetActive(lights[5], 0);
  KXlightSetupLights(camera);
  EXPECT_EQ(g_setups.size(), 2u);
  EXPECT_EQ(KPL_LObjGetCurrentByType(1), nullptr);
}

TEST_F(Light, BackAndForthRunsUpToTheEndDownToZeroAndUpAgain) {
  KXlight* l = make_animated(30.0f);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(KXlightCanAnimate(l), 1u);
  // The end frame is one past the last key: 30 gives 31.
  EXPECT_EQ(l->animEndFrame, 31.0f);
  EXPECT_EQ(l->animMode, 1);
  KXlightSetAnimType(l, 2);
  KXlightStartAnimation(l);
  std::vector<f32> frames;
  for (int i = 0; i < 70; ++i) {
    KXlightUpdate(1);
    frames.push_back(l->animFrame);
  }
  // frames[i] is the frame after i + 1 updates. Thirty steps up from 0 reach 30, the next turns
  // back to 29, thirty steps down end at 0 on update 60, and update 61 climbs to 1.
  EXPECT_EQ(frames[29], 30.0f);
  EXPECT_EQ(frames[30], 29.0f);
  EXPECT_EQ(frames[59], 0.0f);
  EXPECT_EQ(frames[60], 1.0f);
  // An index past the last animation leaves the light without one.
  KXlightSetAnimIndex(l, 1);
  EXPECT_EQ(l->lobj->aobj, nullptr);
}

TEST_F(Light, APoppedStateRestoresPlaceFrameAndRateButNotTheRunningFlag) {
  KXlight* l = make_animated(100.0f);
  ASSERT_NE(l, nullptr);
  KXlightSetActive(l, 1);
  const KXvec where{1, 2, 3};
  KXlightSetPosition(l, &where);
  KXlightSetAnimRate(l, 0.5f);
  KXlightSetAnimFrame(l, 20.0f);
  u8 block[KX_LIGHT_SNAPSHOT_BYTES];
  KXlightPushState(l, block);
  // Place, active flag and frame are all changed after the push, so the values checked below can
  // only come from the block.
  const KXvec elsewhere{9, 9, 9};
  KXlightSetPosition(l, &elsewhere);
  KXlightSetActive(l, 0);
  KXlightSetAnimFrame(l, 70.0f);
  KXlightPopState(l, block);
  EXPECT_EQ(l->active, 1);
  Vec p{};
  ASSERT_EQ(KPL_LObjGetPosition(l->lobj, &p), 1);
  EXPECT_EQ(p.x, 1.0f);
  EXPECT_EQ(p.z, 3.0f);
  EXPECT_EQ(l->animFrame, 20.0f);
  EXPECT_EQ(l->animRate, 0.5f);
  EXPECT_EQ(l->isAnimating, 0);  // it was not running, and restoring does not start it
  KXlightStartAnimation(l);
  KXlightUpdate(1);
  // One update adds the restored rate to the restored frame: 20 + 0.5.
  EXPECT_EQ(l->animFrame, 20.5f);
}

}  // namespace

// The linker's wrap option matches plain symbol names, hence the C linkage. The real set-up is not
// called from here, so the tests see only the request.
extern "C" void __wrap_KPL_LObjSetup(KPL_CObj* camera) { g_setups.push_back(camera); }
