// The field-script machine: a stack machine that runs the bytecode functions of script
// images, one context per started script, with numbered natives into the game.
#pragma once

#include <stdint.h>

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

struct KXThread;

typedef union KXVMValue {
  u32 u;
  s32 s;
  f32 f;
} KXVMValue;

#define KXVM_STACK_CELLS 64

enum {
  KXVM_FREE = 0,
  KXVM_RUNNING = 1,
  KXVM_WAITING = 2,
  KXVM_ENDING = 3,
  KXVM_STOP_REQUESTED = 4,
};

typedef struct KXVMCtx KXVMCtx;
typedef void (*KXVMDoneFunc)(KXVMCtx* ctx, u32 result);

// One script context, 384 bytes; addresses are 32-bit console addresses.
struct KXVMCtx {
  u32 script;  // KXVMScript*
  u8 status;
  u8 unk05;
  u16 key;
  u32 scriptId;
  u32 thread;  // KXThread*
  u32 callback;  // KXVMDoneFunc
  u32 ip;
  u32 globals;  // KXVMValue*
  s32 frame;
  // The image's global cells, so that a global index from the stack can be checked.
  u32 globalCount;
  // The image's length in bytes as registered: the instruction pointer and every text
  // address the script hands over are kept inside it.
  u32 imageLength;
  s32 stackCount;
  // Jumps, calls and returns since the script last waited (a yield or a native call).
  u32 runCount;
  // Instructions that start below this offset end inside the image whatever they are.
  u32 fitLimit;
  u8 unk34[56];
  KXVMValue stack[KXVM_STACK_CELLS];
  u8 unk16C[20];
};

// The header of a script image (big-endian as loaded; `next` is written when linked).
typedef struct KXVMScript {
  u16 id;
  u8 unk02[2];
  u16 funcCount;
  u16 relocCount;
  u8 unk08[2];
  u8 relocated;
  u8 unk0B;
  u32 relocOffset;
  s32 globalsOffset;
  u32 next;
  u32 funcOffsets[1];
} KXVMScript;

typedef struct KXVMPool {
  u16 count;
  u16 handle;
  u16 lastKey;
  u16 unk06;
  u32 scripts;  // the first registered image
  u32 contexts;  // KXVMCtx[count]
  u32 natives;  // the natives table
  u32 nativeRows;  // rows of the natives table; a native number at or past them is refused
  u8 unk18[8];
} KXVMPool;

extern KXVMPool g_kxvm;

s32 cms_InitThreadPool(u32 count);
KXVMCtx* cms_ScriptCreateThread(u32 scriptId, u32 argc, const u64* args);
u32 cms_ScriptExecute(KXVMCtx* ctx);
u16 _vmThreadCreate(u32 affinity, u32 script, u32 stackSize, u32 autoStart, KXVMDoneFunc done, u32 argc, ...);
u32 cmsRunSync(u32 script, u32 argc, ...);
s32 fn_800F7068(u16 key, u8 wait);
struct KXThread* fn_800F7108(u16 key);
void floorTerminateScriptThreads(u16 key);
void fn_800F716C(u32 group);

// Reads an operand by its descriptor (the machine adds 0x100 to ask for the address).
u32 KXvmGetOperand(KXVMCtx* ctx, u32 descriptor);

// Script images and natives. An image comes from the disc: its header, function table,
// relocations and globals are checked against its length before a byte of it changes,
// and a damaged image is refused with a line (-1).
// The image's length is that of the engine heap block or the game-data object holding it;
// an image in neither is refused.
s32 cms_RegisterScript(KXVMScript* image);
// The same with the image's length in bytes known (the file it was read from); a length
// past the heap block holding the image is cut to the block, 0 is refused.
s32 cms_RegisterScriptSized(KXVMScript* image, u32 length);
s32 cms_UnregisterScript(KXVMScript* image);
// The natives table, its rows counted from the game-data object holding it (none when it
// is no game data).
void fn_800F75FC(void* natives);
// The natives table with its row count known.
void cms_SetNativeTable(void* natives, u32 rows);

// Forgets the registry, so that a new cms_InitThreadPool starts from nothing (tests).
void pc_kxvm_reset(void);

// Jumps, calls and returns a script may make without waiting (a yield or a native call)
// before it is taken for a runaway loop and ended; 0 gives back the default (tests and
// fuzzing).
#define KXVM_RUN_LIMIT 0x400000u
void pc_kxvm_set_run_limit(u32 transfers);

#ifdef __cplusplus
}  // extern "C"
#endif
