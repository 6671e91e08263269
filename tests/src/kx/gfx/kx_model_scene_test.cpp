// Models over real scene-graph trees with geometry: model-wide material changes and their
// shared list, joint handles, placement and attachment, added nulls, animation stepping and
// its end events, the bound from the polygons, the frame's draw selection, and the shadow
// slots.
#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "../../kpl/kpl_scene_env.h"
#include "kx/kx_camera.h"
#include "kx/kx_light.h"
#include "kx/kx_material.h"
#include "kx/kx_model.h"
#include "kx/kx_texture.h"
#include "gfx_test_support.h"
#include "kpl/jobj.h"
#include "kpl/mobj.h"
#include "kpl/shadow.h"
#include "kpl/state.h"
#include "kpl/types.h"
#include "pelorin/gx.h"
#include "vask/bridge/video.h"

namespace {

using kpltest::Archive;

constexpr uint32_t kDrawnJoint = JOBJ_OPA | JOBJ_ROOT_OPA;

void expect_vec(const KXvec& got, f32 x, f32 y, f32 z, f32 tolerance = 1e-4f) {
  EXPECT_NEAR(got.x, x, tolerance);
  EXPECT_NEAR(got.y, y, tolerance);
  EXPECT_NEAR(got.z, z, tolerance);
}

// One triangle of direct float positions, with a material.
uint32_t triangle_dobj(Archive& a, const std::vector<float>& corners) {
  kpltest::VtxAttr pos;
  pos.attr = GX_VA_POS;
  pos.type = GX_DIRECT;
  pos.cnt = GX_POS_XYZ;
  pos.comp = GX_F32;
  const uint32_t verts = kpltest::vtx_descs(a, {pos});
  kpltest::DisplayList dl;
  dl.prim(GX_TRIANGLES, 3);
  for (float c : corners) dl.f32(c);
  const auto [at, n] = kpltest::display_list(a, dl);
  kpltest::PObj p;
  p.verts = verts;
  p.n_display = n;
  p.display = at;
  const uint32_t pobj = kpltest::pobj(a, p);
  kpltest::MObj m;
  m.mat = kpltest::material(a, {}, {200, 200, 200, 255}, {}, 0.5f, 1.0f);
  return kpltest::dobj(a, 0, kpltest::mobj(a, m), pobj);
}

class ModelScene : public gfxtest::Layer {
 protected:
  void SetUp() override {
    Layer::SetUp();
    kpltest::init_library();
    kpltest::reset_archives();
    KPL_ShadowInitAllocData();
    KXmaterialInit(64);
    KXpartInit(8);
    KXmodelInit(64);
    kxgfxState->recordMode = 0;
  }
  void TearDown() override {
    for (u32 i = 0; i < fn_800E3B3C(); ++i) KXmodelFree(fn_800E3B08(i));
    KPL_MObjSetDefaultClass(nullptr);
    Layer::TearDown();
  }
  // A root at `at` (rotated by `turn` about y) with `children` children, each a triangle
  // around (i + 1, 0, 0) on the ground; `anims` joint animations whose last frame is `end`.
  KXmodel* make(int children, KXvec at = {0, 0, 0}, int anims = -1, float end = 30.0f, float turn = 0.0f) {
    Archive a;
    uint32_t first = 0;
    for (int i = children - 1; i >= 0; --i) {
      kpltest::Joint j;
      j.flags = kDrawnJoint;
      j.next = first;
      const float x = float(i + 1);
      j.u = triangle_dobj(a, {x, 0, 0, x + 1, 0, 0, x, 2, 1});
      first = kpltest::joint(a, j);
    }
    kpltest::Joint root;
    root.flags = kDrawnJoint;
    root.child = first;
    root.position[0] = at.x, root.position[1] = at.y, root.position[2] = at.z;
    root.rotation[1] = turn;
    const uint32_t r = kpltest::joint(a, root);
    kpltest::ModelSet set;
    set.joint = r;
    for (int i = 0; i < anims; ++i) set.anims.push_back(kpltest::anim_joint(a, 0, 0, kpltest::aobj(a, 0, end, 0)));
    const uint32_t res = kpltest::model_set(a, set);
    uint8_t* data = kpltest::parse(a);
    if (data == nullptr) return nullptr;
    return static_cast<KXmodel*>(KXmodelLoad(data + res));
  }
};

// ---- Materials

TEST_F(ModelScene, ModulationTwiceThenOnceKeepsTheListAndASecondUndoFreesIt) {
  KXmodel* m = make(2);
  ASSERT_NE(m, nullptr);
  const u8 tint[4] = {200, 100, 50, 255};
  KXmodelEnableModulation(m, tint);
  ASSERT_NE(m->materialList, nullptr);
  EXPECT_EQ(m->materialCount, 2);
  EXPECT_EQ(m->modulationRefCount, 1);
  KXmodelEnableModulation(m, tint);
  EXPECT_EQ(m->modulationRefCount, 2);
  KXmaterial* first = m->materialList[0];
  EXPECT_EQ(KXmaterialOfMObj(first->mobj), first);
  EXPECT_EQ(KXmodelIsModulationEnabled(m), 1);
  u8 got[4];
  KXmodelGetModulationColor(m, got);
  EXPECT_EQ(memcmp(got, tint, 4), 0);
  KXmodelDisableModulation(m);
  EXPECT_EQ(m->modulationRefCount, 1);
  ASSERT_NE(m->materialList, nullptr);
  EXPECT_EQ(first->extensions & KXMAT_EXT_MODULATE, 0u);
  EXPECT_EQ(first->modulate[0], 127);
  KXmodelDisableModulation(m);
  EXPECT_EQ(m->modulationRefCount, 0);
  EXPECT_EQ(m->materialList, nullptr);
  EXPECT_EQ(first->inUse, 0);
  KXmodelGetModulationColor(m, got);
  EXPECT_EQ(got[0], 127);
  EXPECT_EQ(got[3], 255);
  KXmodelDisableModulation(m);  // nothing in force: nothing changes
  EXPECT_EQ(m->modulationRefCount, 0);
}

TEST_F(ModelScene, AChangeOnAModelWithoutMaterialsIsCountedAndUndone) {
  KXmodel* m = make(0);
  ASSERT_NE(m, nullptr);
  KXtextureHandle texture{};
  KXmodelSetTextureChange(m, &texture);
  EXPECT_EQ(m->modulationRefCount, 1);
  EXPECT_EQ(m->materialList, nullptr);
  KXmodelResetTextureChange(m);
  EXPECT_EQ(m->modulationRefCount, 0);
}

TEST_F(ModelScene, RenderFlagsMapBetweenTheEngineAndTheMaterial) {
  KXmodel* m = make(1);
  ASSERT_NE(m, nullptr);
  KXmodelInitMaterialAlpha(m);
  ASSERT_EQ(m->materialCount, 1);
  KXmaterial* mat = m->materialList[0];
  EXPECT_EQ(mat->alpha, 127);  // 0.5 of 255, truncated
  struct Case {
    u32 engine;
    u32 render;
  } cases[] = {{0x13, 0x40000003u}, {0x60, 0x6000u}, {0x0F, 0xFu}};
  for (const Case& c : cases) {
    const u32 before = KPL_MObjGetFlags(mat->mobj);
    KXmaterialSetFlags(mat, c.engine);
    EXPECT_EQ(KPL_MObjGetFlags(mat->mobj) & 0x4000600Fu, c.render) << c.engine;
    EXPECT_EQ(KXmaterialGetFlags(mat), c.engine);
    KXmaterialResetFlags(mat);
    EXPECT_EQ(KPL_MObjGetFlags(mat->mobj), before);
  }
  KXmodelSetMaterialAlpha(m, 0.5f);  // the kept alpha times the factor
  EXPECT_NEAR(mat->mobj->mat->alpha, 127.0f * 0.5f / 255.0f, 1e-6f);
  KXmodelResetMaterialAlpha(m);
  EXPECT_EQ(m->materialList, nullptr);
}

// ---- Parts

TEST_F(ModelScene, PartsComeFromAPoolOfEightAndKeepTheirIndexUnderANull) {
  KXmodel* m = make(2, {10, 0, 5});
  ASSERT_NE(m, nullptr);
  std::vector<void*> held;
  for (int i = 0; i < 8; ++i) held.push_back(KXmodelGetPart(m, 0));
  for (void* p : held) ASSERT_NE(p, nullptr);
  EXPECT_EQ(KXmodelGetPart(m, 0), nullptr);
  KXpartFree(held[3]);
  EXPECT_EQ(KXmodelGetPart(m, 1), held[3]);
  for (void* p : held) KXpartFree(p);
  EXPECT_EQ(KXmodelGetPart(m, 7), nullptr);  // no such joint

  KXvec p, r, s;
  void* part = KXmodelGetPart(m, 0);
  KXpartGetTransform(part, &p, &r, &s);
  KXpartFree(part);
  expect_vec(p, 10, 0, 5);
  expect_vec(r, 0, 0, 0);
  expect_vec(s, 1, 1, 1);
  EXPECT_EQ(KXmodelWalkJObjs(m), 3u);
  KPL_JObj* loaded = m->renderJObj;
  const KXvec off{1, 2, 3};
  KXmodelAddNull(m, &off, nullptr, nullptr);
  EXPECT_EQ(KXmodelIsRootNullAdded(m), 1);
  EXPECT_EQ(KXmodelWalkJObjs(m), 3u);
  auto* p0 = static_cast<KXpart*>(KXmodelGetPart(m, 0));
  ASSERT_NE(p0, nullptr);
  EXPECT_EQ(p0->jobj, loaded);
  KXpartGetTransform(p0, &p, nullptr, nullptr);
  KXpartFree(p0);
  expect_vec(p, 11, 2, 8);  // the model keeps its place, the root moves inside the null
  const KXvec off2{0, 1, 0};
  KXmodelAddNull(m, &off2, nullptr, nullptr);  // only moves the root inside the null
  EXPECT_EQ(m->renderJObj->child, loaded);
  KXvec rootPos;
  KXmodelGetRootPosition(m, &rootPos);
  expect_vec(rootPos, 0, 1, 0);
  KXmodelRemoveNull(m);
  EXPECT_EQ(m->renderJObj, loaded);
  EXPECT_EQ(loaded->translate.x, 10.0f);
  EXPECT_EQ(loaded->translate.z, 5.0f);
  EXPECT_EQ(KXpartGetJObjIndex(m->renderJObj, m->renderJObj->child->next), 2u);
  EXPECT_EQ(KXpartGetJObjIndex(m->renderJObj, nullptr), 0xFFFFFFFFu);
}

TEST_F(ModelScene, RotationOverridesTakeFourEntriesOncePerPart) {
  KXmodel* m = make(2);
  ASSERT_NE(m, nullptr);
  f32 values[3] = {0.1f, 0.2f, 0.3f};
  for (int i = 0; i < 5; ++i) {  // parts 0..4 (joints 3 and 4 need not exist for registering)
    KXpart part{1, u16(i), m, m->renderJObj};
    KXpartRegisterRotation(&part, values, 2);
  }
  for (int i = 0; i < 4; ++i) EXPECT_EQ(m->partAnimMix[i].partIndex, i);
  KXpart again{1, 1, m, m->renderJObj};
  KXpartRegisterRotation(&again, values, 1);  // a second one for part 1
  EXPECT_EQ(m->partAnimMix[1].type, 2);
  fn_800EE288(&again);  // part 1 sits in the second entry: left in force
  EXPECT_EQ(m->partAnimMix[1].type, 2);
  KXpart zero{1, 0, m, m->renderJObj};
  fn_800EE288(&zero);
  EXPECT_EQ(m->partAnimMix[0].type, 0);
  EXPECT_EQ(m->partAnimMix[0].partIndex, -1);
}

// ---- Placement and attachment

TEST_F(ModelScene, AnAttachedModelFollowsItsJointByType) {
  KXmodel* host = make(1, {10, 0, 0}, -1, 30.0f, float(M_PI / 2));
  KXmodel* rider = make(0);
  ASSERT_NE(host, nullptr);
  ASSERT_NE(rider, nullptr);
  const KXvec hostScale{2, 2, 2};
  KXmodelSetScale(host, &hostScale);
  struct Case {
    s32 type;
    KXvec position, rotationY, scale;
  } cases[] = {
      {1, {10, 0, -1}, {0, 0, 0}, {1, 1, 1}},  // offset (1,0,0) turned a quarter about y
      {3, {1, 0, 0}, {0, 0, 0}, {2, 2, 2}},  // scale only; the offsets stay absolute
      {7, {10, 0, -1}, {0, float(M_PI / 2), 0}, {2, 2, 2}},
  };
  for (const Case& c : cases) {
    void* part = KXmodelGetPart(host, 0);
    KXmodelAttachToKXpart(rider, part, c.type, 0, 1);
    KXpartFree(part);
    const KXvec off{1, 0, 0};
    KXmodelSetPosition(rider, &off);
    expect_vec(rider->u.attach.overridePosition, 1, 0, 0);
    expect_vec(rider->position, 0, 0, 0);
    KXmodelApplyAll();
    expect_vec(rider->position, c.position.x, c.position.y, c.position.z);
    EXPECT_NEAR(rider->rotation.y, c.rotationY.y, 1e-4f) << c.type;
    expect_vec(rider->scale, c.scale.x, c.scale.y, c.scale.z);
    EXPECT_EQ(rider->flags & (1u << 19), 1u << 19);  // applied every frame
    KXmodelDetachFromKXpart(rider, 0);
    EXPECT_EQ(rider->u.attach.transformOverride, 0);
  }
}

TEST_F(ModelScene, ASavedStateComesBack) {
  KXmodel* m = make(1, {1, 2, 3}, 2);
  ASSERT_NE(m, nullptr);
  KXmodelState saved;
  KXmodelSetVisibility(m, 1);
  KXmodelSetAnimIndex(m, 1);
  KXmodelStartAnimation(m);
  KXmodelPushState(m, &saved);
  static_assert(sizeof(KXmodelState) == 108, "callers keep 108 bytes");
  const KXvec elsewhere{7, 7, 7};
  KXmodelSetPosition(m, &elsewhere);
  KXmodelSetVisibility(m, 0);
  KXmodelSetAnimIndex(m, 0);
  KXmodelPopState(m, &saved);
  expect_vec(m->position, 1, 2, 3);
  EXPECT_EQ(KXmodelGetVisibility(m), 1);
  EXPECT_EQ(m->animIndex, 1u);
  EXPECT_EQ(KXmodelIsAnimating(m), 1);
}

// ---- Animation

TEST_F(ModelScene, AOnceAnimationEndsAfterSixtyFramesWithEventFlagsOne) {
  KXmodel* m = make(1, {0, 0, 0}, 1, 30.0f);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->animRate, 0.5f);
  EXPECT_EQ(m->animType, 1u);
  EXPECT_EQ(KXmodelIsAnimating(m), 0);
  EXPECT_EQ(m->animEndFrame, 30.0f);
  struct Seen {
    std::vector<KXanimEnded> ended;
  } seen;
  KXmodelSetAnimEndedCallback(
      m,
      [](void* model, const KXanimEnded* e) {
        static_cast<Seen*>(static_cast<KXmodel*>(model)->animEndedCallbackArg)->ended.push_back(*e);
      },
      &seen);
  KXmodelSetAnimType(m, 0);
  KXmodelStartAnimation(m);
  for (int i = 0; i < 60; ++i) {
    KXmodelAdvanceAll(1, 0);
    modelApplyAnimation(m);
  }
  EXPECT_EQ(m->animFrame, 30.0f);
  EXPECT_TRUE(seen.ended.empty());
  KXmodelAdvanceAll(1, 0);  // the reached frame caught up: the end bit is set
  modelApplyAnimation(m);
  EXPECT_EQ(KXmodelHasAnimationEnded(m), 1);
  KXmodelAdvanceAll(1, 0);
  ASSERT_EQ(seen.ended.size(), 1u);
  EXPECT_EQ(seen.ended[0].kind, 1u);
  EXPECT_EQ(seen.ended[0].index, 0);
  EXPECT_EQ(KXmodelIsAnimating(m), 0);
  KXmodelSetAnimIndex(m, 1);  // beyond the count: nothing
  EXPECT_EQ(m->animIndex, 0u);
  m->animFrame = 29.8f;  // a loop wraps by subtraction
  KXmodelSetAnimType(m, 1);
  KXmodelStartAnimation(m);
  KXmodelAdvanceAnimation(m, 1.0f);
  EXPECT_NEAR(m->animFrame, 0.3f, 1e-4f);
}

TEST_F(ModelScene, FrameSteps) {
  struct Case {
    u32 type;
    f32 counter, reached, end, want;
  } cases[] = {
      {1, 10.5f, 10.0f, 30.0f, 0.5f}, {1, 2.0f, 28.0f, 30.0f, 4.0f}, {0, 2.0f, 28.0f, 30.0f, 0.0f},
      {0, 31.0f, 29.0f, 30.0f, 1.0f}, {1, 5.0f, 5.0f, 30.0f, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(KXmodelFrameStep(c.type, 1, c.counter, c.reached, c.end, 0.5f), c.want, 1e-5f) << c.counter;
  KXmodel* m = make(1, {0, 0, 0}, 1);
  ASSERT_NE(m, nullptr);
  KXmodelSetBlendFactor(m, 1.5f);  // not blending: nothing
  EXPECT_EQ(m->blendFactor, 0.0f);
}

// The menu renderer's creature holds a half-stepped animation for the frame it was published
// and the next, at a frame step of 1 only; other models and later frames move.
TEST_F(ModelScene, TheCadenceModelHoldsAHalfStepOnlyRightAfterItWasPublished) {
  struct Case {
    bool published;
    u32 since;  // game frames since it was published
    u32 frameStep;
    f32 want;  // the animation objects' frame after one apply
  } cases[] = {{true, 0, 1, 0.0f}, {true, 1, 1, 0.0f}, {true, 2, 1, 0.5f}, {true, 0, 2, 0.5f}, {false, 0, 1, 0.5f}};
  for (const Case& c : cases) {
    KXmodel* m = make(1, {0, 0, 0}, 1);
    ASSERT_NE(m, nullptr);
    KXmodelStartAnimation(m);
    kxgfxState->frameRetraces = c.frameStep;
    KXmodelAdvanceAll(1, 0);
    pc_console_cadence_model = c.published ? m : nullptr;
    pc_console_cadence_frame = pc_vi_heartbeat - c.since;
    modelApplyAnimation(m);
    EXPECT_NEAR(m->animRequestedFrame, c.want, 1e-5f) << c.since << " " << c.frameStep;
    KXmodelFree(m);
  }
  pc_console_cadence_model = nullptr;
}

// The watched model logs each apply and its joints; a model's state prints on one line; room
// models are remembered and their materials logged within the asked frames, skipping the
// freed ones.
TEST_F(ModelScene, DiagnosticsLogTheWatchedModelAndTheRememberedRoomModels) {
  KXmodel* m = make(2, {0, 0, 0}, 1);
  KXmodel* gone = make(1, {0, 0, 0}, 1);
  ASSERT_NE(m, nullptr);
  ASSERT_NE(gone, nullptr);
  KXmodelStartAnimation(m);
  KXmodelAdvanceAll(1, 0);
  pc_menumodel_watch = m;
  testing::internal::CaptureStdout();
  modelApplyAnimation(m);
  pc_model_debug_print(m, "look");
  std::string out = testing::internal::GetCapturedStdout();
  pc_menumodel_watch = nullptr;
  EXPECT_NE(out.find("[menumodel] apply: game frame "), std::string::npos) << out;
  EXPECT_NE(out.find("[mmj] "), std::string::npos) << out;
  size_t joints = 0;
  for (size_t at = out.find("[mmj] "); at != std::string::npos; at = out.find("[mmj] ", at + 1)) ++joints;
  EXPECT_EQ(joints, 3u);  // the root and its two children
  EXPECT_NE(out.find("[model] look: flags 0x"), std::string::npos) << out;
  EXPECT_NE(out.find(" child flags 0x"), std::string::npos) << out;

  setenv("VASK_MAPOBJ_LOG", "1", 1);
  setenv("VASK_MAPOBJ_FRAMES", "5-6", 1);
  testing::internal::CaptureStdout();
  pc_mapobj_debug(7, m, 1, "std115");
  pc_mapobj_debug(9, gone, 0, "std115");
  KXmodelFree(gone);
  pc_mapobj_tick(4);
  const std::string before = testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  pc_mapobj_tick(5);
  pc_mapobj_tick(7);
  out = testing::internal::GetCapturedStdout();
  unsetenv("VASK_MAPOBJ_LOG");
  unsetenv("VASK_MAPOBJ_FRAMES");
  EXPECT_NE(before.find("[mapobj] std115 object 7 anim 1: model "), std::string::npos) << before;
  EXPECT_NE(before.find("[mapobj]   jobj "), std::string::npos) << before;
  EXPECT_NE(before.find("[mapobj]     jobj "), std::string::npos) << before;  // a child, one level deeper
  EXPECT_NE(before.find(" dobj "), std::string::npos) << before;
  EXPECT_EQ(before.find("[mapmat]"), std::string::npos) << before;
  EXPECT_NE(out.find("[mapmat] 5 obj 7 anim 1 frame "), std::string::npos) << out;
  EXPECT_NE(out.find(" dif C8C8C8FF"), std::string::npos) << out;
  EXPECT_EQ(out.find("obj 9"), std::string::npos) << out;
  EXPECT_EQ(out.find("[mapmat] 7 "), std::string::npos) << out;
}

TEST_F(ModelScene, ACloneInstancesTheSourceTreeAndEachModelAdvancesInItsPhase) {
  KXmodel* source = make(2, {0, 0, 0}, 1);
  ASSERT_NE(source, nullptr);
  auto* clone = static_cast<KXmodel*>(KXmodelClone(source));
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone->renderJObj->flags & JOBJ_INSTANCE, 0u);
  EXPECT_EQ(clone->renderJObj->child, source->renderJObj);
  EXPECT_EQ(clone->resource, source->resource);
  EXPECT_EQ(clone->animCount, 1u);
  expect_vec(clone->bound.centerStart, source->bound.centerStart.x, source->bound.centerStart.y,
             source->bound.centerStart.z);
  expect_vec(clone->bound.centerEnd, source->bound.centerEnd.x, source->bound.centerEnd.y, source->bound.centerEnd.z);
  KXmodelSet60fpsAnimFlag(clone, 1);
  KXmodelStartAnimation(source);
  KXmodelStartAnimation(clone);
  KXmodelAdvanceAll(2, 0);  // the game frame's step: models stepped at 30 a second
  EXPECT_EQ(source->animFrame, 1.0f);
  EXPECT_EQ(clone->animFrame, 0.0f);
  KXmodelAdvanceAll(1, 1);  // once per retrace: the 60-fps model
  EXPECT_EQ(source->animFrame, 1.0f);
  EXPECT_EQ(clone->animFrame, 0.5f);
  KXmodelAllPauseAnimation();
  KXmodelAdvanceAll(1, 1);
  EXPECT_EQ(clone->animFrame, 0.5f);
  KXmodelAllUnpauseAnimation();
  KXmodelFree(clone);
  EXPECT_EQ(source->renderJObj->parent, nullptr);  // the source keeps its tree
}

// ---- The bound and the draw selection

TEST_F(ModelScene, TheBoundIsTheBoxOfTheTransformedPositions) {
  KXmodel* m = make(2, {0, 0, 0}, -1, 30.0f, float(M_PI / 2));
  ASSERT_NE(m, nullptr);
  // Two triangles x in 1..2 and 2..3, y 0..2, z 0..1, turned a quarter about y: x' = z,
  // z' = -x.
  expect_vec(m->bound.centerStart, 0, 0, -3);
  expect_vec(m->bound.centerEnd, 1, 2, -1);
  expect_vec(m->bound.size, 1, 2, 2);
  EXPECT_EQ(m->bound.empty, 0);
  EXPECT_EQ(m->vertexCount, 6);
  KXmodel* empty = make(0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->bound.empty, 1);
}

// One triangle whose material puts it in the pass of `render_mode`, the next display object
// `next` after it.
uint32_t pass_dobj(Archive& a, uint32_t next, uint32_t render_mode, const std::vector<float>& corners) {
  kpltest::VtxAttr pos;
  pos.attr = GX_VA_POS;
  pos.type = GX_DIRECT;
  pos.cnt = GX_POS_XYZ;
  pos.comp = GX_F32;
  kpltest::DisplayList dl;
  dl.prim(GX_TRIANGLES, 3);
  for (float c : corners) dl.f32(c);
  const auto [at, n] = kpltest::display_list(a, dl);
  kpltest::PObj p;
  p.verts = kpltest::vtx_descs(a, {pos});
  p.n_display = n;
  p.display = at;
  kpltest::MObj m;
  m.render_mode = render_mode;
  m.mat = kpltest::material(a, {}, {200, 200, 200, 255}, {}, 0.5f, 1.0f);
  return kpltest::dobj(a, next, kpltest::mobj(a, m), kpltest::pobj(a, p));
}

// What the walk handed over for one polygon: its first corner's x as the list holds it, the
// position matrix's x shift, and the skin matrices.
struct Visit {
  float firstX, shiftX;
  const Mtx* skin;
  bool skinZeroIsPosition;
};

void record_visit(KPL_PObj* p, const Mtx, const Mtx pmtx, const Mtx* skin, void* arg) {
  // The corner follows the primitive's opcode and vertex count.
  const uint32_t bits = uint32_t(p->display[3]) << 24 | uint32_t(p->display[4]) << 16 | uint32_t(p->display[5]) << 8 |
                        uint32_t(p->display[6]);
  float x;
  memcpy(&x, &bits, 4);
  const bool same = skin != nullptr && memcmp(skin[0], pmtx, sizeof(Mtx)) == 0;
  static_cast<std::vector<Visit>*>(arg)->push_back({x, pmtx[0][3], skin, same});
}

TEST_F(ModelScene, TheWalkMeetsThePolygonsPassByPassAndSkipsHiddenJoints) {
  Archive a;
  // A hidden joint far out, then a drawn one shifted 5 along x.
  kpltest::Joint hidden;
  hidden.flags = kDrawnJoint | JOBJ_HIDDEN;
  hidden.position[0] = 100;
  hidden.u = pass_dobj(a, 0, 0, {100, 0, 0, 101, 0, 0, 100, 50, 50});
  const uint32_t h = kpltest::joint(a, hidden);
  kpltest::Joint shifted;
  shifted.flags = kDrawnJoint;
  shifted.next = h;
  shifted.position[0] = 5;
  shifted.u = pass_dobj(a, 0, 0, {0, 0, -1, 1, 1, 0, 0, 0, 0});
  const uint32_t s = kpltest::joint(a, shifted);
  // The root's translucent polygon comes first in its list, its opaque one second.
  kpltest::Joint root;
  root.flags = kDrawnJoint | JOBJ_XLU;
  root.child = s;
  root.u = pass_dobj(a, pass_dobj(a, 0, 0, {1, 0, 0, 2, 0, 0, 1, 2, 0}), 0x60000000u, {3, 0, 0, 4, 0, 0, 3, 1, 0});
  kpltest::ModelSet set;
  set.joint = kpltest::joint(a, root);
  const uint32_t res = kpltest::model_set(a, set);
  uint8_t* data = kpltest::parse(a);
  ASSERT_NE(data, nullptr);
  KXmodel* m = static_cast<KXmodel*>(KXmodelLoad(data + res));
  ASSERT_NE(m, nullptr);

  for (const u8 visible : {u8(0), u8(1)}) {
    SCOPED_TRACE(int(visible));
    std::vector<Visit> visits;
    KXmodelParse(m, visible, record_visit, &visits);
    // The opaque pass before the translucent one, then the child; the hidden joint gives none.
    ASSERT_EQ(visits.size(), 3u);
    const float firstX[3] = {1, 3, 0}, shiftX[3] = {0, 0, 5};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(visits[i].firstX, firstX[i]);
      EXPECT_NEAR(visits[i].shiftX, shiftX[i], 1e-5f);
      // A rigid polygon of no other joint has the position matrix as its first skin matrix.
      EXPECT_EQ(visits[i].skin != nullptr, visible != 0);
      EXPECT_EQ(visits[i].skinZeroIsPosition, visible != 0);
    }
  }
  // The bound holds the drawn corners only, the child's moved with it; the hidden joint's
  // lie beyond x 100.
  expect_vec(m->bound.centerStart, 1, 0, -1);
  expect_vec(m->bound.centerEnd, 6, 2, 0);
  expect_vec(m->bound.size, 5, 2, 1);
}

// A model of one drawn joint with one polygon of the given vertex descriptions and display
// list. `array`, when given, is written into the first description's array word as it
// stands (not relocated); `behind` goes right after the parsed data block, where the
// model's archive ends; `blocks` replaces the list's length in 32-byte blocks.
struct Polygon {
  std::vector<kpltest::VtxAttr> attrs;
  kpltest::DisplayList list;
  std::vector<float> arrayFloats;  // a position array in the archive, when not empty
  uint32_t outsideArray = 0;
  uint16_t blocks = 0;
  kpltest::Bytes behind;
};

KXmodel* make_polygon(Polygon poly) {
  Archive a;
  if (!poly.arrayFloats.empty()) {
    const uint32_t array = a.floats(poly.arrayFloats);
    poly.attrs[0].array = array;
  }
  const uint32_t verts = kpltest::vtx_descs(a, poly.attrs);
  if (poly.outsideArray != 0) a.u32(verts + 20, poly.outsideArray);
  kpltest::PObj p;
  p.verts = verts;
  const uint32_t pobj = kpltest::pobj(a, p);
  kpltest::MObj m;
  m.mat = kpltest::material(a, {}, {200, 200, 200, 255}, {}, 0.5f, 1.0f);
  kpltest::Joint j;
  j.flags = kDrawnJoint;
  j.u = kpltest::dobj(a, 0, kpltest::mobj(a, m), pobj);
  const uint32_t joint = kpltest::joint(a, j);
  kpltest::ModelSet set;
  set.joint = joint;
  const uint32_t res = kpltest::model_set(a, set);
  // The list comes last, so that its end is the data block's.
  const auto [at, n] = kpltest::display_list(a, poly.list);
  a.ptr(pobj + 16, at);
  a.u16(pobj + 14, poly.blocks != 0 ? poly.blocks : n);
  uint8_t* data = kpltest::parse(a);
  if (data == nullptr) return nullptr;
  memcpy(data + a.data().size(), poly.behind.data(), poly.behind.size());
  return static_cast<KXmodel*>(KXmodelLoad(data + res));
}

kpltest::VtxAttr position(uint32_t type, uint32_t cnt, uint32_t comp, uint8_t frac = 0, uint16_t stride = 0) {
  kpltest::VtxAttr v;
  v.attr = GX_VA_POS;
  v.type = type;
  v.cnt = cnt;
  v.comp = comp;
  v.frac = frac;
  v.stride = stride;
  return v;
}

TEST_F(ModelScene, TheBoundReadsEachPositionInTheFormatItsDescriptionGives) {
  struct Case {
    const char* what;
    Polygon poly;
    float maxZ;
  };
  std::vector<Case> cases;
  {
    Polygon p;  // s16 with 4 fraction bits: 16ths
    p.attrs = {position(GX_DIRECT, GX_POS_XYZ, GX_S16, 4)};
    p.list.prim(GX_TRIANGLES, 3);
    for (int16_t v : {16, 0, 0, 32, 0, 0, 16, 32, 16}) p.list.s16(v);
    cases.push_back({"s16 XYZ", p, 1});
  }
  {
    Polygon p;  // u8 with one fraction bit
    p.attrs = {position(GX_DIRECT, GX_POS_XYZ, GX_U8, 1)};
    p.list.prim(GX_TRIANGLES, 3);
    for (uint8_t v : {2, 0, 0, 4, 0, 0, 2, 4, 2}) p.list.u8(v);
    cases.push_back({"u8 XYZ", p, 1});
  }
  {
    Polygon p;  // two components: z is 0
    p.attrs = {position(GX_DIRECT, GX_POS_XY, GX_S8, 0)};
    p.list.prim(GX_TRIANGLES, 3);
    for (int v : {1, 0, 2, 0, 1, 2}) p.list.u8(uint8_t(int8_t(v)));
    cases.push_back({"s8 XY", p, 0});
  }
  {
    Polygon p;  // floats by 16-bit index from an array of the archive
    p.attrs = {position(GX_INDEX16, GX_POS_XYZ, GX_F32, 0, 12)};
    p.arrayFloats = {9, 9, 9, 1, 0, 0, 2, 0, 0, 1, 2, 1};
    p.list.prim(GX_TRIANGLES, 3);
    for (uint16_t i : {1, 2, 3}) p.list.u16(i);
    cases.push_back({"indexed f32 XYZ", p, 1});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KXmodel* m = make_polygon(c.poly);
    ASSERT_NE(m, nullptr);
    expect_vec(m->bound.centerStart, 1, 0, 0);
    expect_vec(m->bound.centerEnd, 2, 2, c.maxZ);
    KXmodelFree(m);
  }
}

TEST_F(ModelScene, TheBoundReadsNothingOutsideTheModelsArchive) {
  // Past the data block lies a primitive of a far corner: a list that claims more 32-byte
  // blocks than the archive holds is read to the archive's end, not into it.
  {
    Polygon p;
    p.attrs = {position(GX_DIRECT, GX_POS_XYZ, GX_F32)};
    p.list.prim(GX_TRIANGLES, 3);
    for (float v : {1.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 1.0f, 2.0f, 1.0f}) p.list.f32(v);
    kpltest::DisplayList far;
    far.prim(GX_POINTS, 1).f32(100).f32(100).f32(100);
    p.behind = far.padded();
    p.blocks = 8;
    KXmodel* m = make_polygon(p);
    ASSERT_NE(m, nullptr);
    expect_vec(m->bound.centerEnd, 2, 2, 1);
    KXmodelFree(m);
  }
  // Indexed positions from an array that lies in no archive are not read.
  {
    alignas(32) static uint8_t outside[64];
    for (int i = 0; i < 16; ++i) {
      const uint32_t bits = kpltest::float_bits(100.0f);
      outside[4 * i] = uint8_t(bits >> 24), outside[4 * i + 1] = uint8_t(bits >> 16);
      outside[4 * i + 2] = uint8_t(bits >> 8), outside[4 * i + 3] = uint8_t(bits);
    }
    Polygon p;
    p.attrs = {position(GX_INDEX8, GX_POS_XYZ, GX_F32, 0, 12)};
    p.outsideArray = uint32_t(reinterpret_cast<uintptr_t>(outside));
    p.list.prim(GX_TRIANGLES, 3).u8(0).u8(1).u8(2);
    KXmodel* m = make_polygon(p);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->bound.empty, 1);
    KXmodelFree(m);
  }
}

TEST_F(ModelScene, DrawAllDrawsTheStageAndTheModelsInView) {
  KXmodel* a = make(1);
  KXmodel* b = make(1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  fn_800D2AD4(32);
  KXcamera* camera = KXcameraCreate();
  ASSERT_NE(camera, nullptr);
  fn_800D258C(camera);
  KXmodelSetVisibility(a, 1);
  KXmodelSetVisibility(b, 1);
  fn_800E3CC8(b, 1);
  KXmodelApplyAll();
  struct Case {
    u8 stage;
    u32 flags;
    u32 vertices;
  } cases[] = {{0, 0x10, 3}, {1, 0x10, 3}, {0, 0x2000, 0}};
  for (const Case& c : cases) {
    KXmodelDrawnVertices = 0;
    KXmodelDrawAll(s32(c.flags), c.stage);
    EXPECT_EQ(KXmodelDrawnVertices, c.vertices) << int(c.stage);
  }
  KXmodelSetVisibility(a, 0);
  KXmodelApplyAll();
  KXmodelDrawnVertices = 0;
  KXmodelDrawAll(0x10, 0);
  EXPECT_EQ(KXmodelDrawnVertices, 0u);
  KXmodelDrawModel(a, 0x10);  // drawn by itself whatever its bits
  EXPECT_EQ(KXmodelDrawnVertices, 3u);
  KXcameraFree(camera);
}

// ---- Shadow slots

// Casters made of the one-triangle model (largest side 2), scaled to the wanted size, cast
// always onto their floors from one directional light; the pass then sorts them into slots.
class ShadowSlots : public ModelScene {
 protected:
  void SetUp() override {
    ModelScene::SetUp();
    KXlightInit(4);
    light_ = KXlightCreate();
    ASSERT_NE(light_, nullptr);
    KXlightSetType(light_, 1);
    const KXvec above{0, 10, 5};
    KXlightSetPosition(light_, &above);
  }
  void TearDown() override {
    KXmodelFreeAllShadowTextures();
    KXlightFree(light_);
    ModelScene::TearDown();
  }
  KXmodel* caster(u32 size, KXmodel* floor) {
    KXmodel* m = make(1);
    if (m == nullptr) return nullptr;
    const f32 k = f32(size) / 2.0f;
    const KXvec scale{k, k, k};
    KXmodelSetScale(m, &scale);
    KXmodelSetShadowLight(m, light_);
    KXmodelSetShadowFlags(m, 2);
    const u32 surface = u32(reinterpret_cast<uintptr_t>(floor));
    KXmodelSetShadowSurface(m, 1, &surface);
    return m;
  }
  static int slot_of(const KXmodel* caster) {
    for (int i = 0; i < 6; ++i)
      for (KXmodel* c : lbl_80401490[i].receivers)
        if (c == caster) return i;
    return -1;
  }
  KXlight* light_ = nullptr;
};

TEST_F(ShadowSlots, CastersShareASlotOnlyWithinAThirdOfItsSizes) {
  KXmodel* floor = make(1);
  ASSERT_NE(floor, nullptr);
  KXmodel* two = caster(2, floor);
  KXmodel* ten = caster(10, floor);
  KXmodel* five = caster(5, floor);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(modelShadowCasterSize(ten), 10u);
  modelShadowRender();
  EXPECT_EQ(slot_of(two), 0);
  EXPECT_EQ(slot_of(ten), 1);  // 10 > 2 and 10 > 3 x 2
  EXPECT_EQ(slot_of(five), 0);  // 5 is neither below a third of 2 nor above 6
  EXPECT_EQ(lbl_80401490[0].minSize, 2u);
  EXPECT_EQ(lbl_80401490[0].maxSize, 5u);
  EXPECT_EQ(lbl_80401490[0].model, floor);
  EXPECT_EQ(lbl_80401490[0].flag, 1);
  EXPECT_EQ(lbl_80401490[2].model, nullptr);
}

TEST_F(ShadowSlots, WithSixSlotsTakenACasterJoinsASlotOfItsOwnSurfaceOrNone) {
  std::vector<KXmodel*> floors, casters;
  for (int i = 0; i < 7; ++i) floors.push_back(make(1));
  for (int i = 0; i < 7; ++i) casters.push_back(caster(2, floors[size_t(i)]));
  KXmodel* big = caster(30, floors[0]);  // too big for the first floor's slot
  ASSERT_NE(big, nullptr);
  modelShadowRender();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(slot_of(casters[size_t(i)]), i);
  EXPECT_EQ(slot_of(casters[6]), -1);  // no slot of its floor: no shadow
  EXPECT_EQ(slot_of(big), 0);  // the floor's slot, without the size test
  KXmodelSetShadowFlags(casters[0], 4);  // keeps its slot to itself
  modelShadowRender();
  EXPECT_EQ(slot_of(big), -1);
  // Switched on around the floor's drawing only.
  modelShadowPrepare(floors[0], 1);
  KPL_MObj* mobj = floors[0]->renderJObj->child->u.dobj->mobj;
  EXPECT_NE(KPL_MObjGetFlags(mobj) & RM_SHADOW, 0u);
  EXPECT_EQ(lbl_80401490[0].obj->active, TRUE);
  modelShadowPrepare(floors[0], 0);
  EXPECT_EQ(KPL_MObjGetFlags(mobj) & RM_SHADOW, 0u);
  EXPECT_EQ(lbl_80401490[0].obj->active, FALSE);
}

}  // namespace
