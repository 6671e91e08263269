// The model pool over real scene-graph joint trees: the 65th model fails and a freed record
// is the next one taken, the animation lists' bits, the pool lookups, and the centre null
// (counted, refused on a root without children).
#include <string.h>

#include <vector>

#include "../../kpl/kpl_scene_env.h"
#include "kx/kx_model.h"
#include "gfx_test_support.h"
#include "kpl/jobj.h"
#include "kpl/types.h"

namespace {

using kpltest::Archive;

KXmodel* load(const KXmodelResource* r) { return static_cast<KXmodel*>(KXmodelLoad(r)); }

class Model : public gfxtest::Layer {
 protected:
  void SetUp() override {
    Layer::SetUp();
    kpltest::init_library();
    kpltest::reset_archives();
    KXpartInit(8);
    KXmodelInit(64);
  }
  void TearDown() override {
    for (u32 i = 0; i < fn_800E3B3C(); ++i) KXmodelFree(fn_800E3B08(i));
    Layer::TearDown();
  }
  // A resource of a root joint at (1, 2, 3) with `children` children; `anims` gives the
  // joint animation list: -1 none, else that many entries (no real animation behind them).
  const KXmodelResource* resource(int children, int anims = -1) {
    Archive a;
    uint32_t first = 0;
    for (int i = 0; i < children; ++i) {
      kpltest::Joint j;
      j.next = first;
      j.position[0] = float(i);
      first = kpltest::joint(a, j);
    }
    kpltest::Joint root;
    root.child = first;
    root.position[0] = 1, root.position[1] = 2, root.position[2] = 3;
    const uint32_t r = kpltest::joint(a, root);
    uint32_t list = 0;
    if (anims >= 0) {
      list = a.reserve(4u * uint32_t(anims + 1));
      for (int i = 0; i < anims; ++i) a.ptr(list + 4u * uint32_t(i), r);  // any address: never read here
    }
    const uint32_t res = a.reserve(16);
    a.ptr(res, r);
    a.ptr_or_null(res + 4, list);
    uint8_t* data = kpltest::parse(a);
    return data != nullptr ? reinterpret_cast<const KXmodelResource*>(data + res) : nullptr;
  }
};

TEST_F(Model, TheSixtyFifthModelFailsAndAFreedRecordIsTakenFirst) {
  const KXmodelResource* r = resource(1);
  ASSERT_NE(r, nullptr);
  std::vector<KXmodel*> models;
  for (int i = 0; i < 64; ++i) {
    models.push_back(load(r));
    ASSERT_NE(models.back(), nullptr) << "model " << i;
  }
  EXPECT_EQ(load(r), nullptr);
  EXPECT_EQ(fn_800E3B3C(), 64u);
  EXPECT_EQ(fn_800E3B08(10), models[10]);
  EXPECT_EQ(fn_800E3B08(64), nullptr);
  KXmodelFree(models[10]);
  EXPECT_EQ(fn_800E3B08(10), nullptr);
  EXPECT_EQ(load(r), models[10]);
  KXmodel* m = models[0];
  // Active, texture animation linked; the bound centre's joint query applied the model.
  EXPECT_EQ(m->flags, 0x2001u | (1u << 12) | (1u << 16));
  EXPECT_EQ(m->kxParticleLinkAttachMode, 1u);
  EXPECT_EQ(m->position.x, 1.0f);
  EXPECT_EQ(m->position.z, 3.0f);
  EXPECT_EQ(m->scale.y, 1.0f);
  EXPECT_EQ(m->boundCenter.y, 0.0f);  // joint 1 at its rest height
  EXPECT_EQ(m->boundYOffset, 2.0f);
  EXPECT_EQ(m->bound.position, &m->boundCenter);
  EXPECT_EQ(m->partAnimMix[3].partIndex, -1);
  EXPECT_EQ(KXmodelSearchModelList(m->renderJObj), m);
  EXPECT_EQ(KXmodelSearchModelList(nullptr), nullptr);
}

TEST_F(Model, AnEmptyAnimationListStillCountsAsAnimatedAndNoListDoesNot) {
  KXmodel* none = load(resource(1, -1));
  KXmodel* empty = load(resource(1, 0));
  KXmodel* two = load(resource(1, 2));
  ASSERT_NE(none, nullptr);
  ASSERT_NE(empty, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(none->flags & 4u, 0u);
  EXPECT_EQ(empty->flags & 4u, 4u);
  EXPECT_EQ(empty->animCount, 0u);
  EXPECT_EQ(two->flags & 4u, 4u);
  EXPECT_EQ(two->animCount, 2u);
}

TEST_F(Model, TheCentreNullSitsAtTheBoundsMiddleAndGoesWithItsLastUser) {
  KXmodel* m = load(resource(2));
  ASSERT_NE(m, nullptr);
  m->bound.centerStart.set(-2, 0, 4);
  m->bound.centerEnd.set(2, 10, 8);
  KPL_JObj* last = m->renderJObj->child->next;
  ASSERT_NE(last, nullptr);
  ASSERT_EQ(last->next, nullptr);
  EXPECT_EQ(KXmodelCenterNull(m), 1);
  KPL_JObj* null = last->next;
  ASSERT_NE(null, nullptr);
  EXPECT_EQ(null->parent, m->renderJObj);
  EXPECT_EQ(null->translate.x, 0.0f);
  EXPECT_EQ(null->translate.y, 5.0f);
  EXPECT_EQ(null->translate.z, 6.0f);
  EXPECT_EQ(KXmodelCenterNull(m), 1);
  EXPECT_EQ(last->next, null);
  EXPECT_EQ(null->next, nullptr);
  EXPECT_EQ(m->centerNullState, 2);
  modelRemoveCenterNull(m);
  EXPECT_EQ(last->next, null);
  modelRemoveCenterNull(m);
  EXPECT_EQ(last->next, nullptr);
  EXPECT_EQ(m->centerNullState, 0);
  modelRemoveCenterNull(m);  // nothing left to remove
  EXPECT_EQ(m->renderJObj->child->next, last);
}

TEST_F(Model, ACentreNullOnARootWithoutChildrenIsRefused) {
  KXmodel* m = load(resource(0));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(KXmodelCenterNull(m), 0);
  EXPECT_EQ(m->centerNullState, 0);
  EXPECT_EQ(m->renderJObj->child, nullptr);
  EXPECT_EQ(KXmodelCenterNull(nullptr), 0);
}

}  // namespace
