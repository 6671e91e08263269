// The engine's task scheduler: a fixed pool of callback tasks in one run list ordered by
// a priority byte (0 first). The main loop runs the per-frame tasks, the retrace
// callback the per-retrace tasks and the OS idle thread the background tasks.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KXGAPP_FREE 0
#define KXGAPP_FRAME 1
#define KXGAPP_BACKGROUND 2
#define KXGAPP_RETRACE 3

typedef void (*KXgappCallback)(u32 taskId, void* param);

typedef struct KXgappTask {
  struct KXgappTask* prev;
  struct KXgappTask* next;  // for a background task not yet merged: next pending task
  s32 state;  // KXGAPP_*
  u8 priority;
  u8 blocked;
  u8 _pad[2];
  void* param;
  KXgappCallback callback;
} KXgappTask;

extern KXgappTask* _gappStructList;
extern u16 _gappStructHandle;
extern KXgappTask* _gappListTop;

void KXgappInit(u32 numTasks, u32 numQueues);
u32 KXgappCreate(s32 state, u8 priority, void* param, KXgappCallback callback);
void KXgappTerminate(u32 taskId);
void KXgappBlock(u32 taskId);
void KXgappUnblock(u32 taskId);
void KXgappUpdate(void);
void gappVSyncCallback(u32 retraceCount);
// The background driver: gappBackgroundStep for ever.
void gappBackgroundCallback(void* param);
// One turn of the background driver: a walk of the background tasks, then the merge of
// the tasks created since the last turn.
void gappBackgroundStep(void);
u32 pc_gapp_current_task(void);
s32 pc_gapp_run_task(u32 taskId);

// The engine's version: 1.6, the release the disc identity and the save's game code follow.
u32 KXgetVersionMajor(void);
u32 KXgetVersionMinor(void);

#ifdef __cplusplus
}  // extern "C"
#endif
