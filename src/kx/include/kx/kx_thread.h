// The engine's cooperative threads. They stand in one run list ordered by a byte key and
// run once per frame in list order; each runs on a fibre of its own (the console host's
// KX thread host) until it yields with _threadSwitch or ends.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef u32 (*KXThreadEntry)(u32, u32, u32, u32, u32, u32, u32, u32);

// The saved register state. gpr[1] holds the stack pointer as an offset into the stack
// block between runs, gpr[2] the host's marker, gpr[3..10] the entry's arguments; lr the
// entry and ctr the exit routine. Threads without floating-point state get the first
// 136 bytes only.
typedef struct KXThreadCtx {
  u32 gpr[32];
  u32 lr;
  u32 ctr;
  f64 fpr[32];
} KXThreadCtx;

#define KXTHREAD_CTX_FPU_BYTES 392u
#define KXTHREAD_CTX_BYTES 136u

typedef struct KXThread {
  struct KXThread* prev;
  struct KXThread* next;
  u8 active;  // the slot is in use
  u8 suspended;  // blocked by KXthreadBlock
  u8 sleeping;  // blocked by KXthreadBlockGroup
  u8 affinity;  // the ordering key
  u32 priority;  // the group
  u32 stackSize;
  u8 pad0;  // started and not yet ended (KXthreadIsRunning)
  u8 pad1;  // finishing: it returned, or a termination waits for it
  u8 usesFPU;
  u8 autoStart;  // 1: self-releasing; 0: the result stays for KXthreadClose
  u32 unused;  // what the entry returned
  KXThreadEntry entryFunc;
  u16 stackHandle;
  u16 ctxHandle;
} KXThread;

extern KXThread* _threadList;
extern s32 _maxThreads;
extern u16 _threadListHandle;
extern KXThread* _threadListTop;
extern u32 _activeThread;
extern u8 _rescan;
// The context the host switch works on, and whether it holds floating-point state.
extern u32 _threadRegStatePtr;
extern u8 _threadRegStateFPU;
// The context that threadSaveGPRRegisters and threadSaveFPRRegisters clear.
extern u32 _destRegStatePtr;

s32 KXthread(u32 maxThreads);
KXThread* KXthreadCreate(u32 affinity, u32 priority, u32 stackSize, u8 usesFPU, u32 autoStart, void* entryFunc);
void KXthreadSetArgs(void* thread, s32 count, ...);
void KXthreadBlock(void* thread);
void KXthreadUnblock(void* thread);
void KXthreadBlockGroup(u32 group);
void KXthreadUnblockGroup(u32 group);
void KXthreadTerminate(u32 thread);
void KXthreadTerminateGroup(u32 group);
u32 KXthreadClose(KXThread* thread);
u8 KXthreadIsRunning(void* thread);
u32 KXthreadGetCurrentThread(void);
u8 fn_800F036C(KXThread* thread);
u32 fn_800F0374(u32 thread);
void KXthreadExecuteAll(void);
void KXthreadExecuteGroup(u32 group);
void fn_800F0A74(u32 group, u32 onlyGroup);
void fn_800F0F4C(u32 result);
void pc_thread_scan(const KXThread* ran);

// The console host's side (the KX thread host).
void threadExecute(void);
void _threadSwitch(void);
void threadSaveGPRRegisters(void);
void threadSaveFPRRegisters(void);

#ifdef __cplusplus
}  // extern "C"
#endif
