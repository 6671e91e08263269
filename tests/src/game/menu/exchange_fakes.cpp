/*
 * Answers the exchange flow's outside calls from one shared ExchangeFakes while its on flag is
 * set, and passes them to the __real_ functions otherwise. Link words and readiness answers are
 * taken from queues that a test fills, one per call, and the card calls step a small state machine
 * held in cardState. Many calls are also logged as text lines, which the tests compare word for
 * word, so a format changed here has to be changed there too.
 */
#include "exchange_fakes.h"

#include <stdio.h>

#include <string>

#include "field/camera.h"
#include "field/field_map_objects.h"
#include "field/floor_read.h"
#include "kx/kx_res.h"
#include "kx/kx_sound.h"
#include "link/link.h"
#include "records/card_task.h"
#include "records/vexlorn.h"
#include "screen_fixture.h"

extern "C" {
s32 __real_fn_80073A44(s32 port, u16* keys);
s32 __wrap_fn_80073A44(s32 port, u16* keys);
s32 __real_tbxCommandChangeVexlorn(s32 port, Vexlorn* creature, u32 slot, u16 species);
s32 __wrap_tbxCommandChangeVexlorn(s32 port, Vexlorn* creature, u32 slot, u16 species);
s32 __real_tbxCommandChangeVexlornIsPrepared(s32 port);
s32 __wrap_tbxCommandChangeVexlornIsPrepared(s32 port);
s32 __real_tbxCommandSetKeyState(s32 port, s32 state);
s32 __wrap_tbxCommandSetKeyState(s32 port, s32 state);
void __real_memcardStartTask(s32 kind, s32 windowKind, s32 channel);
void __wrap_memcardStartTask(s32 kind, s32 windowKind, s32 channel);
s32 __real_memcardGetTaskResult(void);
s32 __wrap_memcardGetTaskResult(void);
void __real_memcardEndTask(void);
void __wrap_memcardEndTask(void);
BOOL __real_memcardIsRetrying(void);
BOOL __wrap_memcardIsRetrying(void);
void __real_fn_801D046C(BOOL goOn);
void __wrap_fn_801D046C(BOOL goOn);
u32 __real_cameraWaitSyncAnime(u32 sync);
u32 __wrap_cameraWaitSyncAnime(u32 sync);
void __real_floorSetMapVisibility(u8 visible);
void __wrap_floorSetMapVisibility(u8 visible);
void __real_std115_mapObjectPlayAnimation(u32 id, s32 animation, s32 frame, u32 loop);
void __wrap_std115_mapObjectPlayAnimation(u32 id, s32 animation, s32 frame, u32 loop);
u32 __real_std093_getCurrentGroupID(void);
u32 __wrap_std093_getCurrentGroupID(void);
void* __real_KXresGetResource(u32 group, u32 id);
void* __wrap_KXresGetResource(u32 group, u32 id);
u32 __real_soundStartRaw(u32 id, u32 start, u32 volume);
u32 __wrap_soundStartRaw(u32 id, u32 start, u32 volume);
}

ExchangeFakes& exchange_fakes() {
  static ExchangeFakes f;
  return f;
}

namespace {

// Given as the current group and matched again in the resource lookup below, so both have to use
// the same number for the model to be found.
constexpr u32 kRoomGroup = 7;

bool on() { return exchange_fakes().on; }

// A format uses up to four values; snprintf ignores the spare zeros and cuts a line at 95
// characters.
void rec(const char* fmt, unsigned a = 0, unsigned b = 0, unsigned c = 0, unsigned d = 0) {
  char line[96];
  snprintf(line, sizeof line, fmt, a, b, c, d);
  screentest::screen_fakes().calls.emplace_back(line);
}

}  // namespace

extern "C" {

s32 __wrap_fn_80073A44(s32 port, u16* keys) {
  if (!on()) return __real_fn_80073A44(port, keys);
  ExchangeFakes& f = exchange_fakes();
  const int read = f.wordReads++;
  // Reads count from 0 and the failure lasts: with linkFailsAt 2, reads 0 and 1 succeed, while
  // read 2 and later ones return 3 and leave keys and the queue untouched.
  if (f.linkFailsAt >= 0 && read >= f.linkFailsAt) return 3;
  u16 word = 0;
  if (!f.words.empty()) {
    word = f.words.front();
    f.words.pop_front();
  }
  if (keys != nullptr) *keys = word;
  return 0;
}

s32 __wrap_tbxCommandChangeVexlorn(s32 port, Vexlorn* creature, u32 slot, u16 species) {
  if (!on()) return __real_tbxCommandChangeVexlorn(port, creature, slot, species);
  rec("send %u species %u slot %u before %u", unsigned(port), creature != nullptr ? creature->vexlornDataId : 0u, slot,
      species);
  return exchange_fakes().sendResult;
}

s32 __wrap_tbxCommandChangeVexlornIsPrepared(s32 port) {
  if (!on()) return __real_tbxCommandChangeVexlornIsPrepared(port);
  ExchangeFakes& f = exchange_fakes();
  // An empty queue keeps answering -1, which the flow takes as not ready yet and asks again.
  s32 r = -1;
  if (!f.prepared.empty()) {
    r = f.prepared.front();
    f.prepared.pop_front();
  }
  rec("prepared %u answers %d", unsigned(port), unsigned(r));
  return r;
}

s32 __wrap_tbxCommandSetKeyState(s32 port, s32 state) {
  if (!on()) return __real_tbxCommandSetKeyState(port, state);
  rec("key state %u %u", unsigned(port), unsigned(state));
  return 0;
}

void __wrap_memcardStartTask(s32 kind, s32 windowKind, s32 channel) {
  if (!on()) return __real_memcardStartTask(kind, windowKind, channel);
  rec("card start %u %u %u", unsigned(kind), unsigned(windowKind), unsigned(channel));
  ExchangeFakes& f = exchange_fakes();
  f.cardFrames = 0;
  // A negative cardResult is finished at once with that answer, so the flow never sees it waiting;
  // otherwise the answer stays 0 until permission comes.
  f.cardState = f.cardResult < 0 ? 3 : 1;
  f.cardAnswer = f.cardResult < 0 ? f.cardResult : 0;
}

s32 __wrap_memcardGetTaskResult(void) {
  if (!on()) return __real_memcardGetTaskResult();
  ExchangeFakes& f = exchange_fakes();
  // Time passes only by asking: with cardFramesToRetry 2 the second call moves writing to waiting.
  // Both calls still return 0, as only state 3 gives the answer.
  if (f.cardState == 1 && ++f.cardFrames >= f.cardFramesToRetry) f.cardState = 2;
  return f.cardState == 3 ? f.cardAnswer : 0;
}

void __wrap_memcardEndTask(void) {
  if (!on()) return __real_memcardEndTask();
  rec("card end");
  exchange_fakes().cardState = 0;
}

BOOL __wrap_memcardIsRetrying(void) {
  if (!on()) return __real_memcardIsRetrying();
  return exchange_fakes().cardState == 2 ? TRUE : FALSE;
}

void __wrap_fn_801D046C(BOOL goOn) {
  if (!on()) return __real_fn_801D046C(goOn);
  rec("card go on %u", unsigned(goOn));
  ExchangeFakes& f = exchange_fakes();
  // Permission counts only in the waiting state: there a true goOn gives cardResult, while a false
  // one, or a call in another state, gives -1. Either way the task is done.
  f.cardAnswer = f.cardState == 2 && goOn ? f.cardResult : -1;
  f.cardState = 3;
}

u32 __wrap_cameraWaitSyncAnime(u32 sync) {
  if (!on()) return __real_cameraWaitSyncAnime(sync);
  rec("camera wait %u", sync);
  return 0;
}

void __wrap_floorSetMapVisibility(u8 visible) {
  if (!on()) return __real_floorSetMapVisibility(visible);
  rec("map %u", visible);
}

void __wrap_std115_mapObjectPlayAnimation(u32 id, s32 animation, s32 frame, u32 loop) {
  if (!on()) return __real_std115_mapObjectPlayAnimation(id, animation, frame, loop);
  rec("object animation 0x%X %u %u loop %u", id, unsigned(animation), unsigned(frame), loop);
}

u32 __wrap_std093_getCurrentGroupID(void) { return on() ? kRoomGroup : __real_std093_getCurrentGroupID(); }

void* __wrap_KXresGetResource(u32 group, u32 id) {
  // The high half of the id picks the model, so 0x7FFE0001 and 0x7FFE0042 in the room's group both
  // give it; other ids still reach the real lookup.
  if (!on() || group != kRoomGroup || (id >> 16) != 0x7FFE) return __real_KXresGetResource(group, id);
  return exchange_fakes().machineModel;
}

u32 __wrap_soundStartRaw(u32 id, u32 start, u32 volume) {
  if (!on()) return __real_soundStartRaw(id, start, volume);
  rec("sound %u", id);
  return 1;
}

}  // extern "C"
