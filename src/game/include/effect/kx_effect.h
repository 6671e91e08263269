// The effect pool: every visual effect of a move animation runs under it. A kind supplies a
// data block and five callbacks; the pool owns the block and calls the callbacks from its
// update task (127, held and stepped with the game by the VTR frame control) and its draw
// task (128). The move-effect sequences use effects only through these calls, by id.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef BOOL (*KXEffectStartFunc)(void* data, u32 param);
typedef void (*KXEffectStopFunc)(void* data);
typedef BOOL (*KXEffectUpdateFunc)(void* data, u32 frameStep);
typedef void (*KXEffectRenderFunc)(void* data);

typedef struct KXEffectInstance {
  u16 id;
  u16 dataSize;
  s32 state;  // -1 free, 0 allocated, 1 set up or stopped, 2 running
  KXEffectStartFunc startFunc;
  KXEffectStopFunc destroyFunc;
  KXEffectStartFunc triggerFunc;
  KXEffectStopFunc stopFunc;
  KXEffectUpdateFunc updateFunc;
  KXEffectRenderFunc renderFunc;
  void* extraParam;
  void* userData;
  u16 memHandle;
  struct KXEffectInstance* next;
  struct KXEffectInstance* prev;
} KXEffectInstance;

typedef struct KXEffectGlobals {
  u32 maxEffects;
  u16 memHandle;
  u32 freeListHead;  // console addresses of records, 0 = none
  u32 instanceTable;
  u32 activeListHead;
} KXEffectGlobals;

void KXeffectInit(u32 maxEffects);
u16 KXeffectCreate(const void* initial, u16 dataSize);
void KXeffectSetCallbacks(u16 id, KXEffectStartFunc startFunc, KXEffectStopFunc destroyFunc,
                          KXEffectStartFunc triggerFunc, KXEffectStopFunc stopFunc, void* extraParam,
                          KXEffectUpdateFunc updateFunc, KXEffectRenderFunc renderFunc);
void KXeffectSetup(u16 id, u32 param);
BOOL KXeffect(u16 id);
void KXeffectStop(u16 id);
BOOL KXeffectIsRunning(u16 id);
void KXeffectFree(u16 id);
void* KXeffectGetData(u16 id);
// The two tasks' bodies.
void _KXeffectUpdateAll(u32 taskId, void* param);
void _KXeffectDrawAll(u32 taskId, void* param);
const KXEffectGlobals* KXeffectGetGlobalsPC(void);

#ifdef __cplusplus
}  // extern "C"
#endif
