// The owner motion player: entry, idle and single motions, multi-step motions advanced on
// animation ends, random blinks and the eyes closed while the aura state holds.
#include "battle/owner_motion.h"

#include "battle_internal.h"
#include "kx/kx_gfx.h"
#include "kx/kx_math.h"
#include "moves/move_scripts.h"

using namespace battle;

namespace {

// Drives the owner's body and eye animations from per-phase motion records of key and animation
// pairs. A motion starts from its record's animation; when a body animation ends, fn_801DE698 uses
// up the record's repeats, then walks motionStep through the pairs until none is left and the
// owner's animation is cleared. The eyes normally follow the body, and eyeState tells when they
// run a texture animation of their own, which _eyeTexAnimEnded settles once it ends. The stop flag
// holds back most new motions, and motionBusy shuts out both the idle and the stepping.
constexpr f32 kRate = 0.5f;
// Phases whose motions loop when no move sequence animates the owner.
constexpr u32 kLoopingPhases = 0x43D;

void* model_of(const WazaEffect* o) { return o->model != 0 ? at<u8>(o->model) : nullptr; }
bool stopped(const WazaEffect* o) { return (o->flags & WAZA_EFFECT_STOP) != 0; }
// 0x43D has bits 0, 2, 3, 4, 5 and 10 set, so those phases loop. The bound comes first because
// shifting a 32-bit value by 32 or more is undefined.
bool looping_phase(u32 phase) { return phase < 32 && ((kLoopingPhases >> phase) & 1) != 0; }

// Null past the records the owner's file brought: a species file may hold fewer than the
// entry motion's or the alternate idle's, and the phase comes from a sequence's kind.
const u8* motion_record(const WazaEffect* o, u32 phase) {
  // level serves as the number of records: with 11, phases 0 to 10 can be read and 16 gives null.
  if (o->motionTable == 0 || phase >= o->level) return nullptr;
  return at<u8>(o->motionTable) + size_t(phase) * MOTION_RECORD_SIZE;
}
s32 word(const u8* record, u32 offset) {
  s32 v;
  memcpy(&v, record + offset, sizeof v);
  return v;
}
void set_word(u8* record, u32 offset, s32 v) { memcpy(record + offset, &v, sizeof v); }
s32 step_count(const u8* record) {
  // The clamp keeps every later step_key and step_anim inside the record, and a negative count
  // makes the step loops run zero times.
  const s32 n = word(record, MOTION_STEP_COUNT);
  return n < 0 ? 0 : (n > MOTION_MAX_STEPS ? MOTION_MAX_STEPS : n);
}
s32 step_key(const u8* record, u32 step) { return word(record, MOTION_STEPS + step * 8); }
s32 step_anim(const u8* record, u32 step) { return word(record, MOTION_STEPS + step * 8 + 4); }

// The animation of the record's first step keyed 0, else 0.
s32 motion_of(const u8* record) {
  if (record == nullptr) return 0;
  for (s32 i = 0; i < step_count(record); ++i) {
    if (step_key(record, u32(i)) == 0) return step_anim(record, u32(i));
  }
  return 0;
}

// Unless the aura holds the eyes, they follow the body again.
void relink(WazaEffect* o) {
  // Leaving early keeps both the eye state and the link, so a body motion started under the aura
  // does not reopen the eyes.
  if (o->flags & WAZA_EFFECT_AURA_ON) return;
  o->eyeState = EYE_FOLLOW;
  KXmodelLinkTexAnimToAnim(model_of(o), 1);
}

void play(WazaEffect* o, s32 animation, u32 type) {
  void* m = model_of(o);
  KXmodelSetAnimIndex(m, animation);
  KXmodelSetAnimFrame(m, 0.0f);
  KXmodelSetAnimRate(m, kRate);
  KXmodelSetAnimType(m, type);
  KXmodelStartAnimation(m);
}

// The idle, switched to only when it differs from what plays or what plays has ended.
void play_idle(WazaEffect* o, u32 type, bool force) {
  void* m = model_of(o);
  const s32 idle = wazaSequenceOwnerFindAnim(o);
  KXmodelSetAnimType(m, type);
  KXmodelSetAnimRate(m, kRate);
  s32 current = -1;
  KXmodelGetAnimIndex(m, &current, nullptr);
  // An idle that already plays and has not ended keeps its frame and takes on only the new type
  // and rate, so repeated calls do not make it jump.
  if (idle != current || force || KXmodelHasAnimationEnded(m)) {
    KXmodelSetAnimIndex(m, idle);
    KXmodelSetAnimFrame(m, 0.0f);
  }
  KXmodelStartAnimation(m);
}

void entry_motion(WazaEffect* o) {
  // Unlike relink, this links the eyes to the body even while the aura flag is set.
  o->eyeState = EYE_FOLLOW;
  KXmodelLinkTexAnimToAnim(model_of(o), 1);
  play(o, motion_of(motion_record(o, 10)), o->animActive ? 0 : 1);
  if (o->animActive) {
    // With animActive set the motion plays once and its end must not advance any steps, so the
    // callback is taken off and motionBusy keeps the idle away.
    KXmodelSetAnimEndedCallback(model_of(o), nullptr, nullptr);
    o->motionBusy = 1;
  }
}

void play_tex(WazaEffect* o, s32 animation) {
  void* m = model_of(o);
  KXmodelLinkTexAnimToAnim(m, 0);
  KXmodelSetTexAnimIndex(m, animation);
  KXmodelSetTexAnimType(m, 0);
  KXmodelSetTexAnimRate(m, kRate);
  KXmodelSetTexAnimFrame(m, 0.0f);
  KXmodelStartTexAnimation(m);
}

// The owner of an ended animation, when the ended model is the owner's own.
WazaEffect* owner_of(u32 model, const KXanimEnded* ended) {
  if (ended == nullptr || ended->owner == nullptr) return nullptr;
  WazaEffect* o = static_cast<WazaEffect*>(ended->owner);
  // A zero model is refused because an owner without a model holds zero as well and would match.
  return o->model == model && model != 0 ? o : nullptr;
}

}  // namespace

extern "C" {

s32 wazaSequenceOwnerFindAnim(WazaEffect* o) {
  if (o == nullptr) return 0;
  const u8* alternate = motion_record(o, 16);
  // Record 16 replaces record 0 only when the flag is set, the table reaches that far and the
  // record does not switch itself off with a 1.
  const bool useAlternate = (o->flags & WAZA_EFFECT_NULL) && o->level > 16 && alternate != nullptr &&
                            word(alternate, MOTION_ALT_IDLE_OFF) != 1;
  return motion_of(motion_record(o, useAlternate ? 16 : 0));
}

void wazaSequenceOwnerStartMotion(WazaEffect* o) {
  if (o != nullptr) entry_motion(o);
}

void wazaSequenceOwnerPlayIdle(WazaEffect* o, s32 type, s32 forceRestart) {
  if (o == nullptr || o->motionBusy || stopped(o)) return;
  relink(o);
  play_idle(o, u32(type), forceRestart != 0);
}

void wazaSequenceOwnerPlayMotion(WazaEffect* o, u32 animation, u32 type) {
  if (o == nullptr) return;
  // The caller's type gives way to looping here, so a one-shot request in phase 0 still loops
  // while animActive is clear.
  if (!o->animActive && looping_phase(o->motionPhase)) type = 1;
  if (stopped(o)) return;
  relink(o);
  play(o, s32(animation), type);
}

void fn_801DE698(u32 model, const KXanimEnded* ended) {
  // Only kinds whose low three bits are exactly 1 pass; the eye handler takes those that are
  // exactly 2, so no event is handled by both.
  if (ended == nullptr || (ended->kind & 7) != 1) return;
  WazaEffect* o = owner_of(model, ended);
  if (o == nullptr || o->motionBusy) return;
  u8* record = const_cast<u8*>(motion_record(o, o->motionPhase));
  if (record == nullptr) return;
  // The count lives in the record and is lowered in place. With 2 repeats, the first two ends play
  // the idle and leave 1, then 0; the third goes on to step 1.
  if (o->motionStep == 0 && word(record, MOTION_REPEAT) != 0) {
    set_word(record, MOTION_REPEAT, word(record, MOTION_REPEAT) - 1);
    if (!o->motionBusy && !stopped(o)) {
      relink(o);
      play_idle(o, 0, false);
    }
    return;
  }
  ++o->motionStep;
  if (o->motionStep >= step_count(record)) {
    // These two phases return without an idle or a clear, so the model stays as its last motion
    // left it.
    if (o->motionPhase == 9 || o->motionPhase == 10) return;
    if (!stopped(o)) {
      relink(o);
      play_idle(o, 1, false);
    }
    wazaSequenceOwnerSetAnim(o, nullptr);
    return;
  }
  const s32 key = step_key(record, o->motionStep);
  // A step with a nonzero key plays the idle instead of its own animation. The restart is forced
  // because the idle may be running already, and it must run from frame 0 to its end to bring the
  // next step.
  if (key != 0) {
    if (!stopped(o)) {
      relink(o);
      play_idle(o, 0, true);
    }
  } else if (o->motionPhase == 10) {
    entry_motion(o);
  } else if (!stopped(o)) {
    relink(o);
    play(o, step_anim(record, o->motionStep), !o->animActive && looping_phase(o->motionPhase) ? 1 : 0);
  }
}

void _eyeTexAnimEnded(u32 model, const KXanimEnded* ended) {
  if (ended == nullptr || (ended->kind & 3) != 2 || (ended->kind & 4) != 0) return;
  WazaEffect* o = owner_of(model, ended);
  if (o == nullptr || stopped(o)) return;
  if (ended->index != o->eyeCloseAnim && ended->index != o->blinkAnim && ended->index != o->eyeOpenAnim) return;
  void* m = model_of(o);
  switch (o->eyeState) {
    // The link is not restored here, so the lids stay shut until the opening animation has run.
    case EYE_CLOSING: o->eyeState = EYE_CLOSED; break;
    case EYE_OPENING:
    case EYE_BLINKING:
      KXmodelLinkTexAnimToAnim(m, 1);
      if (KXmodelIsAnimating(m)) {
        s32 current = -1;
        KXmodelGetAnimIndex(m, &current, nullptr);
        const f32 rate = KXmodelGetAnimRate(m);
        KXmodelSetTexAnimIndex(m, current);
        // The eyes rejoin one step ahead of the frame just read: body frame 12 at rate 0.5 with a
        // frame step of 1 gives 12.5.
        KXmodelSetTexAnimFrame(m, KXmodelGetAnimFrame(m) + f32(KXgetFrameStep()) * rate);
        KXmodelSetTexAnimRate(m, rate);
        KXmodelSetTexAnimType(m, KXmodelGetAnimType(m));
        KXmodelStartTexAnimation(m);
      }
      o->eyeState = EYE_FOLLOW;
      break;
    default: OSReport("[owner] eye animation %d ended in eye state %u\n", ended->index, o->eyeState); break;
  }
}

void wazaSequenceOwnerUpdateBlink(WazaEffect* o) {
  if (o == nullptr || wazaSequenceOwnerIsPlaying(o) || stopped(o)) return;
  if (o->eyeState != EYE_FOLLOW) {
    o->blinkTimer = 0;
    return;
  }
  if (o->blinkAnim < 0) return;
  o->blinkTimer = u16(o->blinkTimer + KXgetFrameStep());
  const u32 t = o->blinkTimer;
  if (t < 10) return;
  f32 p;
  // The chance per call climbs from 0 at 10 to 1/60 at 60; at 35, x is 0.5 and p is 0.75 / 60 =
  // 0.0125. It then stays level until 180, where it becomes 1.
  if (t < 60) {
    const f32 x = f32(t - 10) / 50.0f;
    p = x * (2.0f - x) / 60.0f;
  } else if (t < 180) {
    p = 1.0f / 60.0f;
  } else {
    p = 1.0f;
  }
  if (KXrandf() <= p && o->model != 0) {
    o->eyeState = EYE_BLINKING;
    play_tex(o, o->blinkAnim);
    o->blinkTimer = 0;
  }
}

void wazaSequenceOwnerTexAnimOn(WazaEffect* o) {
  // A blink or an opening in progress is cut short by the closing, but a closing already under way
  // is not restarted.
  if (o == nullptr || o->eyeCloseAnim < 0 || o->eyeState == EYE_CLOSING || o->eyeState == EYE_CLOSED) return;
  o->eyeState = EYE_CLOSING;
  play_tex(o, o->eyeCloseAnim);
}

void wazaSequenceOwnerTexAnimOff(WazaEffect* o) {
  if (o == nullptr || o->eyeOpenAnim < 0 || o->eyeState != EYE_CLOSED) return;
  o->eyeState = EYE_OPENING;
  play_tex(o, o->eyeOpenAnim);
}

}  // extern "C"
