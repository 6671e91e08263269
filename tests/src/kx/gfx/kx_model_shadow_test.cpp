// The projected shadows' per-model settings: the surface list always matches its block
// (a count with no list frees the block and leaves no count; nothing is copied from null),
// a light casts only when it has a direction, the role bits, the texture size's limits, and
// the shared extents and distance.
#include <string.h>

#include "../../kpl/kpl_scene_env.h"
#include "kx/kx_light.h"
#include "kx/kx_mem.h"
#include "kx/kx_model.h"
#include "gfx_test_support.h"
#include "kpl/lobj.h"

namespace {

class ModelShadow : public gfxtest::Layer {
 protected:
  void SetUp() override {
    Layer::SetUp();
    kpltest::init_library();
    memset(&model_, 0, sizeof model_);
    modelShadowInit();
  }
  void TearDown() override {
    modelShadowFreeModelList(&model_);
    Layer::TearDown();
  }
  KXmodel model_;
};

TEST_F(ModelShadow, TheSurfaceCountAlwaysDescribesItsBlock) {
  const u32 three[3] = {0x80001000u, 0x80002000u, 0x80003000u};
  const u32 other[3] = {1, 2, 3};
  const u32 allocs = _kxmemActiveAllocs;
  KXmodelSetShadowSurface(&model_, 3, three);
  EXPECT_EQ(_kxmemActiveAllocs, allocs + 1);
  ASSERT_EQ(model_.shadowSurfaceCount, 3u);
  ASSERT_NE(model_.shadowSurfaces, nullptr);
  EXPECT_NE(model_.shadowSurfaceHandle, 0);
  EXPECT_EQ(memcmp(model_.shadowSurfaces, three, sizeof three), 0);
  // The same count copies over the old list; with null it copies nothing.
  KXmodelSetShadowSurface(&model_, 3, other);
  EXPECT_EQ(memcmp(model_.shadowSurfaces, other, sizeof other), 0);
  KXmodelSetShadowSurface(&model_, 3, nullptr);
  EXPECT_EQ(memcmp(model_.shadowSurfaces, other, sizeof other), 0);
  // Another count with null frees the block, and the count goes with it.
  KXmodelSetShadowSurface(&model_, 2, nullptr);
  EXPECT_EQ(model_.shadowSurfaceCount, 0u);
  EXPECT_EQ(model_.shadowSurfaces, nullptr);
  EXPECT_EQ(model_.shadowSurfaceHandle, 0);
  EXPECT_EQ(_kxmemActiveAllocs, allocs);
  KXmodelSetShadowSurface(&model_, 1, three);
  EXPECT_EQ(model_.shadowSurfaceCount, 1u);
  EXPECT_EQ(model_.shadowSurfaces[0], three[0]);
  KXmodelSetShadowSurface(&model_, 0, three);
  EXPECT_EQ(model_.shadowSurfaceCount, 0u);
  EXPECT_EQ(model_.shadowSurfaces, nullptr);
  EXPECT_EQ(_kxmemActiveAllocs, allocs);
}

TEST_F(ModelShadow, OnlyALightWithADirectionCastsAndTheRolesAreBitsTwentyEightToThirty) {
  KXlightInit(4);
  KXlight* light = KXlightCreate();
  ASSERT_NE(light, nullptr);
  KXmodelSetShadowLight(&model_, light);  // ambient: no direction
  EXPECT_EQ(model_.shadowLight, nullptr);
  KXlightSetType(light, 1);
  KXmodelSetShadowLight(&model_, light);
  EXPECT_EQ(model_.shadowLight, light);
  KXmodelSetShadowLight(&model_, nullptr);
  EXPECT_EQ(model_.shadowLight, nullptr);
  KXlightFree(light);

  model_.flags = 0x2001;
  KXmodelSetShadowFlags(&model_, 1 | 4);
  EXPECT_EQ(model_.flags, 0x50002001u);
  KXmodelSetShadowFlags(&model_, 2);
  KXmodelClearShadowFlags(&model_, 1);
  EXPECT_EQ(model_.flags, 0x60002001u);
}

TEST_F(ModelShadow, TheTextureSizeIsRaisedToEvenAndKeptWithinTheScreen) {
  struct Case {
    s32 width, height;
    u32 wantX, wantY;
  };
  const Case cases[] = {
      {641, 480, 384, 384},  // too wide: nothing changes
      {639, 479, 640, 480}, {1, 1, 2, 2}, {0, 100, 2, 2}, {-3, 8, 2, 2}, {640, 482, 2, 2},
  };
  for (const Case& c : cases) {
    if (c.width == 641) modelShadowInit();
    KXmodelSetShadowTextureSize(c.width, c.height);
    EXPECT_EQ(_modelShadowXsize, c.wantX) << c.width << " x " << c.height;
    EXPECT_EQ(_modelShadowYsize, c.wantY) << c.width << " x " << c.height;
  }
  KXmodelSetShadowBoundExpansion(11, 7);
  EXPECT_EQ(lbl_8047AB84, 11u);
  EXPECT_EQ(lbl_8047AB80, 7u);
  KXmaterialSetDistanceThreshold(80.0f);
  EXPECT_EQ(lbl_8047AB88, 6400.0f);
  EXPECT_EQ(lbl_8047AB94, 128);
}

}  // namespace
