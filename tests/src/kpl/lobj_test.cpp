// Lights: hardware slots in priority order (eight and the ambient one), specular ids after
// the diffuse ones, the spot's smallest reference distance, the animation tracks, loads sent
// only when something changed, and the current list holding each light once.
#include <gtest/gtest.h>

#include <vector>

#include "kpl/lobj.h"
#include "kpl_scene_env.h"
#include "pelorin/gx.h"

// Ids of the loaded lights in call order; SetUp empties it, so a test sees just the loads made
// since then or since its own clear().
std::vector<u32> g_light_loads;

// Named after the linker's --wrap convention. It records the id and forwards nothing, so the log
// is the sole effect of a load here.
extern "C" void __wrap_GXLoadLightObjImm(GXLightObj*, GXLightID id) { g_light_loads.push_back(u32(id)); }

namespace {

class KplLight : public testing::Test {
 protected:
  void SetUp() override {
    kpltest::init_library();
    g_light_loads.clear();
  }
  void TearDown() override {
    // The current list is global and outlives a test. It is emptied before the fixture gives up
    // its own references, because adding a light takes one for the list.
    KPL_LObjDeleteCurrentAll(nullptr);
    for (KPL_LObj* l : lights_) KPL_LObjUnrefThis(l);
  }
  KPL_LObj* make(u32 flags, u16 priority = 0) {
    KPL_LObj* l = KPL_LObjAlloc();
    l->flags = static_cast<u16>(flags);
    l->priority = priority;
    l->color = GXColor{200, 100, 50, 255};
    const Vec p{1, 2, 3};
    // The type is masked out first, since flags also carries the diffuse and specular bits. An
    // ambient light gets no position.
    if ((flags & LOBJ_TYPE_MASK) != LOBJ_AMBIENT) KPL_LObjSetPosition(l, &p);
    lights_.push_back(l);
    return l;
  }
  std::vector<KPL_LObj*> lights_;
};

TEST_F(KplLight, TenDiffuseLightsTakeEightSlotsAndTheAmbientItsOwn) {
  // Priority equals the creation index, so lights 8 and 9 are the two left without a slot.
  for (int i = 0; i < 10; ++i) KPL_LObjAddCurrent(make(LOBJ_INFINITE | LOBJ_DIFFUSE, u16(i)));
  // Priority 20 comes after all ten others, yet the ambient light is still set up, because it does
  // not compete for the eight slots.
  KPL_LObj* ambient = make(LOBJ_AMBIENT | LOBJ_DIFFUSE, 20);
  KPL_LObjAddCurrent(ambient);
  KPL_LObjSetup(nullptr);
  EXPECT_EQ(KPL_LObjGetNbActive(), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(KPL_LObjGetActiveByIndex(i), lights_[i]);
    // An id is a single bit: light 0 has 1, light 3 has 8, light 7 has 128. Together they make the
    // mask 0xFF.
    EXPECT_EQ(lights_[i]->id, u32(GX_LIGHT0) << i);
  }
  EXPECT_EQ(KPL_LObjGetLightMaskDiffuse(), 0xFFu);
  EXPECT_EQ(KPL_LObjGetActiveByID(KPL_LIGHT_AMBIENT_ID), ambient);
  EXPECT_EQ(g_light_loads, (std::vector<u32>{1, 2, 4, 8, 16, 32, 64, 128}));
}

TEST_F(KplLight, SpecularPartTakesTheFirstIdAfterTheDiffuseLights) {
  // These take ids 1, 2 and 4, so the fourth light gets 8 for its diffuse part and 16 for its
  // specular part.
  for (int i = 0; i < 3; ++i) KPL_LObjAddCurrent(make(LOBJ_POINT | LOBJ_DIFFUSE, u16(i)));
  KPL_LObj* both = make(LOBJ_INFINITE | LOBJ_DIFFUSE | LOBJ_SPECULAR, 5);
  KPL_LObjAddCurrent(both);
  KPL_LObjSetup(nullptr);
  EXPECT_EQ(both->id, u32(GX_LIGHT3));
  EXPECT_EQ(both->spec_id, s32(GX_LIGHT4));
  EXPECT_EQ(KPL_LObjGetLightMaskSpecular(), u32(GX_LIGHT4));
  // Bits 1, 2 and 4 are the point lights; the infinite light adds none.
  EXPECT_EQ(KPL_LObjGetLightMaskAttnFunc(), 0x7u);
}

TEST_F(KplLight, SpotReferenceDistanceIsRaisedPointIsNot) {
  KPL_LObj* spot = make(LOBJ_SPOT | LOBJ_DIFFUSE);
  KPL_LObj* point = make(LOBJ_POINT | LOBJ_DIFFUSE);
  KPL_LObjAddCurrent(spot);
  KPL_LObjAddCurrent(point);
  KPL_LObjSetup(nullptr);
  EXPECT_FLOAT_EQ(spot->u.spot.ref_dist, 0.001f);
  EXPECT_EQ(point->u.point.ref_dist, 0.0f);
}

TEST_F(KplLight, TracksSwitchAndClampTheColour) {
  KPL_LObj* l = make(LOBJ_INFINITE | LOBJ_DIFFUSE);
  KPL_ObjData v;
  // Track 12 switches at one half: 0.49 hides the light and 0.5 shows it.
  v.fv = 0.49f;
  kplLObj.update(l, 12, &v);
  EXPECT_TRUE(l->flags & LOBJ_HIDDEN);
  v.fv = 0.5f;
  kplLObj.update(l, 12, &v);
  EXPECT_FALSE(l->flags & LOBJ_HIDDEN);
  v.fv = 1.7f;
  kplLObj.update(l, 9, &v);
  v.fv = -0.2f;
  kplLObj.update(l, 10, &v);
  EXPECT_EQ(l->color.r, 255);
  EXPECT_EQ(l->color.g, 0);
}

TEST_F(KplLight, SecondEqualSpecularSetUpLoadsNothing) {
  KPL_LObj* l = make(LOBJ_INFINITE | LOBJ_DIFFUSE | LOBJ_SPECULAR);
  KPL_LObjAddCurrent(l);
  KPL_LObjSetup(nullptr);
  g_light_loads.clear();
  KPL_LObjSetupSpecular(l, l->color, 30.0f);
  EXPECT_EQ(g_light_loads, (std::vector<u32>{u32(l->spec_id)}));
  g_light_loads.clear();
  KPL_LObjSetupSpecular(l, l->color, 30.0f);
  EXPECT_TRUE(g_light_loads.empty());
}

TEST_F(KplLight, AddingTwiceKeepsOneEntryAndOneReference) {
  KPL_LObj* l = make(LOBJ_INFINITE | LOBJ_DIFFUSE);
  // Read after make(), so the difference counts the list's reference alone.
  const u16 before = l->parent.ref_count;
  KPL_LObjAddCurrent(l);
  KPL_LObjAddCurrent(l);
  EXPECT_EQ(l->parent.ref_count, u16(before + 1));
  KPL_LObjSetup(nullptr);
  EXPECT_EQ(KPL_LObjGetNbActive(), 1);
}

}  // namespace
