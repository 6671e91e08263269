// The owner motion player against a recording model: blinks by their chance curve, the
// eyes closed and opened by the aura, multi-step motions advanced on animation ends, and
// the stop state that freezes everything.
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "battle/owner_motion.h"
#include "battle_fixture.h"
#include "kx/kx_math.h"
#include "vask/bridge/hooks.h"

namespace battletest {
namespace {

// What the recording model holds: the joint and texture animation last set and started.
struct FakeModel {
  s32 anim = -1;
  u32 type = 0;
  f32 frame = -1.0f;
  f32 rate = 0.0f;
  u32 starts = 0;
  u8 animating = 0;
  u8 ended = 0;
  s32 tex = -1;
  u32 texType = 9;
  f32 texFrame = -1.0f;
  u32 texStarts = 0;
  s32 linked = -1;
  u32 callbackRemoved = 0;
};
FakeModel* g_model = nullptr;
bool g_playing = false;
u32 g_setAnimNull = 0;

FakeModel& m(void* p) { return *static_cast<FakeModel*>(p); }

// Seeds the shared generator as the boot does with a fixed seed.
void seed_rng(u32 value) {
  VaskHook_FixedRngSeed = value;
  VaskHook_FixedRngSeedSet = 1;
  fn_800E0C78();
  VaskHook_FixedRngSeedSet = 0;
}

}  // namespace
}  // namespace battletest

using battletest::m;

extern "C" {
void __wrap_KXmodelSetAnimIndex(void* p, s32 i) {
  if (p) m(p).anim = s32(i);
}
void __wrap_KXmodelSetAnimFrame(void* p, f32 f) {
  if (p) m(p).frame = f;
}
void __wrap_KXmodelSetAnimRate(void* p, f32 r) {
  if (p) m(p).rate = r;
}
void __wrap_KXmodelSetAnimType(void* p, u32 t) {
  if (p) m(p).type = t;
}
void __wrap_KXmodelStartAnimation(void* p) {
  if (p) ++m(p).starts, m(p).animating = 1;
}
u8 __wrap_KXmodelIsAnimating(void* p) { return p ? m(p).animating : 0; }
u8 __wrap_KXmodelHasAnimationEnded(void* p) { return p ? m(p).ended : 0; }
void __wrap_KXmodelGetAnimIndex(void* p, s32* current, s32* second) {
  if (current) *current = p ? m(p).anim : -1;
  if (second) *second = -1;
}
f32 __wrap_KXmodelGetAnimFrame(void* p) { return p ? m(p).frame : 0.0f; }
f32 __wrap_KXmodelGetAnimRate(void* p) { return p ? m(p).rate : 0.0f; }
u32 __wrap_KXmodelGetAnimType(void* p) { return p ? m(p).type : 0; }
void __wrap_KXmodelSetAnimEndedCallback(void* p, KXanimEndedCallback callback, void*) {
  if (p && callback == nullptr) ++m(p).callbackRemoved;
}
void __wrap_KXmodelSetTexAnimIndex(void* p, s32 i) {
  if (p) m(p).tex = s32(i);
}
void __wrap_KXmodelSetTexAnimFrame(void* p, f32 f) {
  if (p) m(p).texFrame = f;
}
void __wrap_KXmodelSetTexAnimRate(void*, f32) {}
void __wrap_KXmodelSetTexAnimType(void* p, u32 t) {
  if (p) m(p).texType = t;
}
void __wrap_KXmodelStartTexAnimation(void* p) {
  if (p) ++m(p).texStarts;
}
void __wrap_KXmodelLinkTexAnimToAnim(void* p, u32 follow) {
  if (p) m(p).linked = s32(follow);
}
u8 wazaSequenceOwnerIsPlaying(void*) { return battletest::g_playing ? 1 : 0; }
void wazaSequenceOwnerSetAnim(void*, void* sequence) {
  if (sequence == nullptr) ++battletest::g_setAnimNull;
}
void wazaSequenceOwnerSetState(void* owner, u8 mask) {
  if (owner != nullptr) static_cast<battletest::FakeOwner*>(owner)->flags |= mask;
}
void wazaSequenceOwnerClearState(void* owner, u8 mask) {
  if (owner != nullptr) static_cast<battletest::FakeOwner*>(owner)->flags &= u8(~mask);
}
// The owner's other state calls of the battle's scenes, on the same fake owner.
void wazaSequenceSetDownFlag(WazaEffect*, u8) {}
void wazaSequenceOwnerResetFlags(WazaEffect* owner) {
  if (owner != nullptr) reinterpret_cast<battletest::FakeOwner*>(owner)->flags = 0;
}
}  // extern "C"

namespace battletest {
namespace {

class OwnerMotion : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    g_playing = false;
    g_setAnimNull = 0;
    u8* base = memory_.place();
    model_ = new (base) FakeModel{};
    owner_ = new (base + 128) WazaEffect{};
    owner_->model = addr32(model_);
    owner_->eyeCloseAnim = 1;
    owner_->blinkAnim = 2;
    owner_->eyeOpenAnim = 3;
    table_ = base + 1024;
    owner_->motionTable = addr32(table_);
    owner_->level = 17;  // the records the table has room for
  }

  // Record `phase`: its steps as (key, animation) pairs.
  void motion(u32 phase, std::vector<std::pair<s32, s32>> steps) {
    u8* r = table_ + phase * MOTION_RECORD_SIZE;
    const s32 n = s32(steps.size());
    memcpy(r + MOTION_STEP_COUNT, &n, 4);
    for (size_t i = 0; i < steps.size(); ++i) {
      memcpy(r + MOTION_STEPS + i * 8, &steps[i].first, 4);
      memcpy(r + MOTION_STEPS + i * 8 + 4, &steps[i].second, 4);
    }
  }
  void joint_end() {
    const KXanimEnded e{1, model_->anim, owner_};
    fn_801DE698(owner_->model, &e);
  }
  void tex_end(s32 index) {
    const KXanimEnded e{2, index, owner_};
    _eyeTexAnimEnded(owner_->model, &e);
  }

  Bytes memory_ = [] {
    Bytes b;
    b.data.resize(1024 + 17 * MOTION_RECORD_SIZE);
    return b;
  }();
  FakeModel* model_ = nullptr;
  WazaEffect* owner_ = nullptr;
  u8* table_ = nullptr;
};

TEST_F(OwnerMotion, NoBlinkBeforeTheTenthFrameAndACertainOneAtFrame180) {
  kxgfxState->frameRetraces = 1;
  // Nine frames: no draw is made and nothing blinks.
  seed_rng(1234);
  const u32 expected = KXrand();
  seed_rng(1234);
  for (int f = 1; f <= 9; ++f) wazaSequenceOwnerUpdateBlink(owner_);
  EXPECT_EQ(owner_->blinkTimer, 9u);
  EXPECT_EQ(owner_->eyeState, EYE_FOLLOW);
  EXPECT_EQ(KXrand(), expected) << "no random draw before frame 10";
  // At frame 180 a blink is certain, whatever the generator draws.
  for (u32 seed : {1u, 77u, 0xFFFFFFu}) {
    seed_rng(seed);
    owner_->eyeState = EYE_FOLLOW;
    owner_->blinkTimer = 179;
    wazaSequenceOwnerUpdateBlink(owner_);
    EXPECT_EQ(owner_->eyeState, EYE_BLINKING) << seed;
    EXPECT_EQ(owner_->blinkTimer, 0u);
    EXPECT_EQ(model_->tex, 2);
    EXPECT_EQ(model_->texType, 0u);
    EXPECT_EQ(model_->linked, 0);
  }
  // From a fresh blink, the next comes between frame 10 and frame 180.
  for (u32 seed = 1; seed <= 20; ++seed) {
    seed_rng(seed);
    owner_->eyeState = EYE_FOLLOW;
    owner_->blinkTimer = 0;
    int frame = 0;
    while (owner_->eyeState == EYE_FOLLOW && frame < 400) {
      ++frame;
      wazaSequenceOwnerUpdateBlink(owner_);
    }
    EXPECT_GE(frame, 10) << seed;
    EXPECT_LE(frame, 180) << seed;
  }
  // The blink ends: the eyes follow the body again, at the body's frame.
  model_->anim = 4;
  model_->frame = 6.0f;
  model_->rate = 0.5f;
  model_->animating = 1;
  tex_end(2);
  EXPECT_EQ(owner_->eyeState, EYE_FOLLOW);
  EXPECT_EQ(model_->linked, 1);
  EXPECT_EQ(model_->tex, 4);
  EXPECT_FLOAT_EQ(model_->texFrame, 6.5f);
}

TEST_F(OwnerMotion, TheAuraClosesAndOpensTheEyesAndNoBlinkComesWhileClosed) {
  wazaSequenceOwnerTexAnimOn(owner_);
  EXPECT_EQ(owner_->eyeState, EYE_CLOSING);
  EXPECT_EQ(model_->tex, 1);
  tex_end(1);
  EXPECT_EQ(owner_->eyeState, EYE_CLOSED);
  owner_->blinkTimer = 500;
  for (int f = 0; f < 300; ++f) wazaSequenceOwnerUpdateBlink(owner_);
  EXPECT_EQ(owner_->eyeState, EYE_CLOSED) << "no blink while held closed";
  EXPECT_EQ(owner_->blinkTimer, 0u);
  wazaSequenceOwnerTexAnimOn(owner_);
  EXPECT_EQ(model_->texStarts, 1u) << "closing twice starts nothing";
  wazaSequenceOwnerTexAnimOff(owner_);
  EXPECT_EQ(owner_->eyeState, EYE_OPENING);
  EXPECT_EQ(model_->tex, 3);
  tex_end(3);
  EXPECT_EQ(owner_->eyeState, EYE_FOLLOW);
  // An end of another texture animation, or of another model, changes nothing.
  owner_->eyeState = EYE_CLOSING;
  tex_end(9);
  EXPECT_EQ(owner_->eyeState, EYE_CLOSING);
  const KXanimEnded other{2, 1, owner_};
  _eyeTexAnimEnded(owner_->model + 4, &other);
  EXPECT_EQ(owner_->eyeState, EYE_CLOSING);
  // While playing a sequence no blink is counted.
  owner_->eyeState = EYE_FOLLOW;
  owner_->blinkTimer = 0;
  g_playing = true;
  wazaSequenceOwnerUpdateBlink(owner_);
  EXPECT_EQ(owner_->blinkTimer, 0u);
}

TEST_F(OwnerMotion, MultiStepMotionsAdvanceOnJointEndsAndFallBackToTheIdle) {
  motion(0, {{1, 40}, {0, 5}});  // idle: the first step keyed 0 gives animation 5
  motion(3, {{0, 0}, {0, 8}, {2, 0}});  // repeat counter 0, then animation 8, then a keyed step
  motion(10, {{0, 12}});
  motion(16, {{0, 6}});
  EXPECT_EQ(wazaSequenceOwnerFindAnim(owner_), 5);
  owner_->flags = WAZA_EFFECT_NULL;
  owner_->level = 17;
  EXPECT_EQ(wazaSequenceOwnerFindAnim(owner_), 6) << "the alternate idle";
  owner_->level = 16;
  EXPECT_EQ(wazaSequenceOwnerFindAnim(owner_), 5);
  owner_->flags = 0;

  owner_->motionPhase = 3;
  wazaSequenceOwnerPlayMotion(owner_, 7, 0);
  EXPECT_EQ(model_->anim, 7);
  EXPECT_EQ(model_->type, 1u) << "phase 3 loops when no sequence animates the owner";
  joint_end();
  EXPECT_EQ(owner_->motionStep, 1u);
  EXPECT_EQ(model_->anim, 8);
  EXPECT_EQ(model_->type, 1u);
  joint_end();
  EXPECT_EQ(owner_->motionStep, 2u);
  EXPECT_EQ(model_->anim, 5) << "a keyed step plays the idle";
  EXPECT_EQ(model_->type, 0u);
  joint_end();
  EXPECT_EQ(model_->anim, 5);
  EXPECT_EQ(model_->type, 1u) << "past the last step the idle loops";
  EXPECT_EQ(g_setAnimNull, 1u);

  // A repeat counter at step 0 counts down and replays the idle once.
  motion(4, {{0, 2}});
  owner_->motionPhase = 4;
  owner_->motionStep = 0;
  joint_end();
  EXPECT_EQ(owner_->motionStep, 0u);
  s32 counter;
  memcpy(&counter, table_ + 4 * MOTION_RECORD_SIZE + MOTION_REPEAT, 4);
  EXPECT_EQ(counter, 1);

  // The entry motion with a sequence animating the owner holds the model: no idle.
  owner_->animActive = 1;
  wazaSequenceOwnerStartMotion(owner_);
  EXPECT_EQ(model_->anim, 12);
  EXPECT_EQ(model_->type, 0u);
  EXPECT_EQ(owner_->motionBusy, 1u);
  EXPECT_EQ(model_->callbackRemoved, 1u);
  const u32 starts = model_->starts;
  wazaSequenceOwnerPlayIdle(owner_, 1, 1);
  joint_end();
  EXPECT_EQ(model_->starts, starts);
}

// A species file of one record (its idle) leaves the entry motion, the alternate idle and
// a sequence's phase past its table: what lies there belongs to something else.
TEST_F(OwnerMotion, AnOwnerOfOneRecordReadsNoMotionPastIt) {
  motion(0, {{0, 1}});
  motion(10, {{0, 12}});
  motion(16, {{0, 6}});
  motion(5, {{0, 0}, {0, 9}});
  owner_->level = 1;
  owner_->flags = WAZA_EFFECT_NULL;
  EXPECT_EQ(wazaSequenceOwnerFindAnim(owner_), 1);
  owner_->flags = 0;

  wazaSequenceOwnerStartMotion(owner_);
  EXPECT_EQ(model_->anim, 0) << "no entry motion: the first animation, not record 10's";
  EXPECT_EQ(model_->type, 1u);

  owner_->motionPhase = 5;
  owner_->motionStep = 0;
  const u32 starts = model_->starts;
  joint_end();
  EXPECT_EQ(owner_->motionStep, 0u) << "no record of phase 5 to step through";
  EXPECT_EQ(model_->starts, starts);
}

TEST_F(OwnerMotion, InTheStopStateNothingStarts) {
  motion(0, {{0, 5}});
  motion(2, {{0, 0}, {0, 9}});
  owner_->flags = WAZA_EFFECT_STOP;
  owner_->motionPhase = 2;
  owner_->blinkTimer = 179;
  wazaSequenceOwnerUpdateBlink(owner_);
  wazaSequenceOwnerPlayIdle(owner_, 1, 1);
  wazaSequenceOwnerPlayMotion(owner_, 3, 0);
  joint_end();
  owner_->eyeState = EYE_CLOSING;
  tex_end(1);
  EXPECT_EQ(model_->starts, 0u);
  EXPECT_EQ(model_->texStarts, 0u);
  EXPECT_EQ(owner_->eyeState, EYE_CLOSING);
  EXPECT_EQ(owner_->blinkTimer, 179u);
}

}  // namespace
}  // namespace battletest
