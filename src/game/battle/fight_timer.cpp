// The battle's time limits.
#include "battle/fight_timer.h"
#include "kx/data_decl.h"

#include "battle_mode/battle_mode.h"
#include "battle_internal.h"
#include "field/field.h"
#include "kx/kx_gfx.h"
#include "kx/kx_thread.h"

using namespace battle;

extern "C" {

BrekkatonBattleTimerState lbl_80478800, lbl_80478810;

}  // extern "C"

namespace {

void init(BrekkatonBattleTimerState& s, s32 value) {
  // A running thread still holds this state's address and would go on adding to elapsed, so it is
  // ended before the fields are reset.
  if (s.thread != 0) KXthreadTerminate(s.thread);
  s.done = 0;
  s.elapsed = 0.0f;
  // A negative limit means no limit: the timer then does not start, is never over and shows -3600
  // seconds left.
  s.forceDone = value < 0 ? 1 : 0;
  s.limit = s.forceDone ? -3600.0f : f32(value);
  s.thread = 0;
}

void start(BrekkatonBattleTimerState& s) {
  if (s.forceDone) return;
  KXThread* t =
      KXthreadCreate(1, floorGetCurrentContext(), 0x4000, 1, 1, reinterpret_cast<void*>(fightTimerThreadFunc));
  if (t == nullptr) return;
  s.thread = BATTLE_A32(t);
  KXthreadSetArgs(t, 1, BATTLE_A32(&s));
}

u8 is_over(const BrekkatonBattleTimerState& s) {
  if (s.forceDone) return 0;
  // Without a thread a limited timer counts as over, so it reads as over between init and start,
  // and also when the thread could not be created.
  return s.thread == 0 ? 1 : s.done;
}

f32 left(const BrekkatonBattleTimerState& s) {
  if (s.forceDone) return -3600.0f;
  // Elapsed is in frames and the limit in seconds: a limit of 45 after 600 frames leaves 45 - 600
  // / 60 = 35.
  return s.thread == 0 ? 0.0f : s.limit - s.elapsed / 60.0f;
}

u8 block(const BrekkatonBattleTimerState& s) {
  if (s.forceDone || s.thread == 0) return 0;
  KXthreadBlock(at<void>(s.thread));
  return 1;
}

void terminate(BrekkatonBattleTimerState& s) {
  if (s.thread != 0) KXthreadTerminate(s.thread);
  // Clearing also drops forceDone, so after this even a timer without a limit reads as over with 0
  // seconds left.
  s = BrekkatonBattleTimerState{};
}

}  // namespace

extern "C" {

void fightTimerCommandInit(void) {
  const s16 value = menuBZRule_GetCommandTimeLimit();
  OSReport("[timer] command init: limit %.2f\n", f64(value));
  init(lbl_80478800, value);
}
void fightTimerCommandStart(void) { start(lbl_80478800); }
u8 fightTimerCommandIsOver(void) { return is_over(lbl_80478800); }
f32 fightTimerCommandGetNokoriTime(void) { return left(lbl_80478800); }
u8 fightTimerCommandBlock(void) { return block(lbl_80478800); }
void fightTimerCommandTerminate(void) { terminate(lbl_80478800); }
void fightTimerAllInit(void) { init(lbl_80478810, menuBZRule_GetBattleTimeLimit()); }
void fightTimerAllStart(void) { start(lbl_80478810); }
u8 fightTimerAllIsOver(void) { return is_over(lbl_80478810); }
f32 fightTimerAllGetNokoriTime(void) { return left(lbl_80478810); }
u8 fightTimerAllBlock(void) { return block(lbl_80478810); }
void fightTimerAllTerminate(void) { terminate(lbl_80478810); }
f32 fightTimerFramesToSeconds(u32 frames) { return f32(frames) / 60.0f; }

u32 fightTimerThreadFunc(u32 state, u32, u32, u32, u32, u32, u32, u32) {
  BrekkatonBattleTimerState* s = at<BrekkatonBattleTimerState>(state);
  s->elapsed = 0.0f;
  while (s->elapsed < s->limit * 60.0f) {
    _threadSwitch();
    s->elapsed += f32(KXgetFrameStep());
  }
  OSReport("[timer] %p done: elapsed %.1f limit %.2f\n", static_cast<void*>(s), f64(s->elapsed), f64(s->limit));
  s->done = 1;
  // The thread idles instead of returning, so the handle kept in s.thread remains one that init
  // and terminate can end.
  for (;;) _threadSwitch();
}

}  // extern "C"

// The per-command and whole-battle timers.
VASK_DATA_ZERO(lbl_80478800, 0x80478800);
VASK_DATA_ZERO(lbl_80478810, 0x80478810);
