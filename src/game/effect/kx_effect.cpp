// The effect pool: a table of records on the engine heap, a free and an active list, and the
// update and draw tasks that run the running effects' callbacks once per frame.
#include "effect/kx_effect.h"

#include <string.h>

#include "kx/kx_gapp.h"
#include "kx/kx_gfx.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kx/kx_movie.h"
#include "kx/kx_uses.h"

namespace {

KXEffectGlobals g_effects;

// A record on the free list is kFree. Creation makes it kAllocated, setup kSetUp and KXeffect
// kRunning; stopping returns it to kSetUp, from where it can be started again.
constexpr s32 kFree = -1, kAllocated = 0, kSetUp = 1, kRunning = 2;

KXEffectInstance* rec(u32 address) { return kx_ptr<KXEffectInstance>(address); }
u32 addr(const KXEffectInstance* r) { return r != nullptr ? kx_addr32(r, "src/game/effect/kx_effect", __LINE__) : 0; }

// The record of a valid, not free id.
KXEffectInstance* live(u16 id) {
  // Ids count from 1, so 0 can mean no effect: id 3 is table[2]. If the table could not be
  // allocated, maxEffects is 0 and every id is refused here.
  if (id == 0 || id > g_effects.maxEffects) return nullptr;
  KXEffectInstance* r = rec(g_effects.instanceTable) + (id - 1);
  return r->state == kFree ? nullptr : r;
}

void push(u32& head, KXEffectInstance* r) {
  KXEffectInstance* old = rec(head);
  r->prev = nullptr;
  r->next = old;
  if (old != nullptr) old->prev = r;
  head = addr(r);
}

// The head must belong to the list that holds the record: a record without a predecessor is taken
// to be first, and the head is moved on to its successor.
void unlink(u32& head, KXEffectInstance* r) {
  if (r->prev != nullptr) r->prev->next = r->next;
  else head = addr(r->next);
  if (r->next != nullptr) r->next->prev = r->prev;
  r->next = r->prev = nullptr;
}

void stop_running(KXEffectInstance* r) {
  // Set before the callback, so a KXeffectStop made from inside it finds nothing running and
  // cannot recurse.
  r->state = kSetUp;
  if (r->stopFunc != nullptr) r->stopFunc(r->userData);
}

}  // namespace

extern "C" {

const KXEffectGlobals* KXeffectGetGlobalsPC(void) { return &g_effects; }

void KXeffectInit(u32 maxEffects) {
  // Leaves an empty pool if the table cannot be had: KXeffectCreate then returns 0, while the two
  // tasks are still created and walk an empty list.
  g_effects = KXEffectGlobals{};
  const u16 h = maxEffects != 0 ? _toolentryAlloc(u32(sizeof(KXEffectInstance) * maxEffects)) : 0;
  auto* table = h != 0 ? static_cast<KXEffectInstance*>(KXmemLock(h)) : nullptr;
  if (table != nullptr) {
    memset(table, 0, sizeof(KXEffectInstance) * maxEffects);
    for (u32 i = 0; i < maxEffects; ++i) {
      table[i].id = u16(i + 1);
      table[i].state = kFree;
      table[i].next = i + 1 < maxEffects ? &table[i + 1] : nullptr;
      table[i].prev = i > 0 ? &table[i - 1] : nullptr;
    }
    g_effects.maxEffects = maxEffects;
    g_effects.memHandle = h;
    g_effects.instanceTable = addr(table);
    g_effects.freeListHead = addr(table);
  }
  const u32 update = KXgappCreate(KXGAPP_FRAME, 127, nullptr, _KXeffectUpdateAll);
  KXvtrRegisterKXgapp(update);
  KXgappCreate(KXGAPP_FRAME, 128, nullptr, _KXeffectDrawAll);
}

u16 KXeffectCreate(const void* initial, u16 dataSize) {
  KXEffectInstance* r = rec(g_effects.freeListHead);
  if (r == nullptr) return 0;
  const u16 h = _toolentryAlloc(dataSize);
  if (h == 0) return 0;
  void* block = KXmemLock(h);
  (void)kx_addr32(block, "src/game/effect/kx_effect", __LINE__);
  // Needs to precede the memset, which wipes the links. The id is carried across because it is the
  // record's fixed place in the table.
  unlink(g_effects.freeListHead, r);
  const u16 id = r->id;
  memset(r, 0, sizeof(*r));
  r->id = id;
  push(g_effects.activeListHead, r);
  r->memHandle = h;
  r->userData = block;
  if (initial != nullptr && dataSize != 0) memcpy(block, initial, dataSize);
  r->dataSize = dataSize;
  r->state = kAllocated;
  return id;
}

void KXeffectSetCallbacks(u16 id, KXEffectStartFunc startFunc, KXEffectStopFunc destroyFunc,
                          KXEffectStartFunc triggerFunc, KXEffectStopFunc stopFunc, void* extraParam,
                          KXEffectUpdateFunc updateFunc, KXEffectRenderFunc renderFunc) {
  KXEffectInstance* r = live(id);
  if (r == nullptr) return;
  r->startFunc = startFunc;
  r->destroyFunc = destroyFunc;
  r->triggerFunc = triggerFunc;
  r->stopFunc = stopFunc;
  r->extraParam = extraParam;
  r->updateFunc = updateFunc;
  r->renderFunc = renderFunc;
}

void KXeffectSetup(u16 id, u32 param) {
  KXEffectInstance* r = live(id);
  if (r == nullptr) return;
  if (r->startFunc != nullptr) r->startFunc(r->userData, param);
  r->state = kSetUp;
}

BOOL KXeffect(u16 id) {
  KXEffectInstance* r = live(id);
  if (r == nullptr) return FALSE;
  if (r->state == kAllocated) {
    KXlogWrite("KXeffect: effect %d is not set up\n", int(id));
    return FALSE;
  }
  // Set before the trigger runs. If the trigger refuses, stop_running undoes this and calls
  // stopFunc, so stopFunc must cope with a start that got only partway. An effect without a
  // trigger keeps running, yet FALSE is returned.
  r->state = kRunning;
  if (r->triggerFunc == nullptr) return FALSE;
  if (r->triggerFunc(r->userData, 0)) return TRUE;
  stop_running(r);
  return FALSE;
}

void KXeffectStop(u16 id) {
  KXEffectInstance* r = live(id);
  if (r != nullptr && r->state == kRunning) stop_running(r);
}

BOOL KXeffectIsRunning(u16 id) {
  if (id == 0 || id > g_effects.maxEffects) return FALSE;
  return rec(g_effects.instanceTable)[id - 1].state == kRunning;
}

void KXeffectFree(u16 id) {
  KXEffectInstance* r = live(id);
  if (r == nullptr) return;
  // Stop comes before destroy, and both get the user data while its block still exists. A record
  // that was never set up skips the destroy callback.
  if (r->state == kRunning && r->stopFunc != nullptr) r->stopFunc(r->userData);
  if (r->state != kAllocated && r->destroyFunc != nullptr) r->destroyFunc(r->userData);
  r->state = kFree;
  unlink(g_effects.activeListHead, r);
  push(g_effects.freeListHead, r);
  fn_800E24B0(r->memHandle);
  KXmemFree(r->memHandle);
  r->memHandle = 0;
  r->userData = nullptr;
}

void* KXeffectGetData(u16 id) {
  KXEffectInstance* r = live(id);
  return r != nullptr ? r->userData : nullptr;
}

void _KXeffectUpdateAll(u32, void*) {
  const u32 step = KXgetFrameStep();
  KXEffectInstance* r = rec(g_effects.activeListHead);
  while (r != nullptr) {
    // A zero result from the update stops the effect but keeps its record and data. Effects
    // created during this walk go to the head of the list, so the walk does not reach them.
    if (r->updateFunc != nullptr && r->state == kRunning && !r->updateFunc(r->userData, step)) stop_running(r);
    r = r->next;
  }
}

void _KXeffectDrawAll(u32, void*) {
  // Runs from the newest created effect to the oldest, because creation pushes at the head.
  KXEffectInstance* r = rec(g_effects.activeListHead);
  while (r != nullptr) {
    if (r->renderFunc != nullptr && r->state == kRunning) r->renderFunc(r->userData);
    r = r->next;
  }
}

}  // extern "C"
