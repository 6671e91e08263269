// The archive system: a fixed table of archive slots, each a small state machine that
// fsysUpdateTask moves once per frame; the archive cache in auxiliary RAM behind it, the
// decode jobs that unpack LZSS entries, and the loading of room modules.
//
// These are game records: every pointer in them is a 32-bit console address, and all
// of it runs on the game thread only. Numbers in the archive header and the
// table-of-contents region stay big-endian, as they came off the disc.
#pragma once

#include <stdint.h>

#include "fsys/fsys_format.h"
#include "pelorin/ar.h"
#include "pelorin/types.h"
#include "vask/bridge/hooks.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FSYSSlot {
  FSYSArchiveHeader header;  // bit 30 of `flags` is set in memory on a preload
  u32 archiveData;  // the table-of-contents region, 32-byte aligned; 0 when not loaded
  u32 archiveHandle;  // error word: 0, -1 after a failed read, 1 after an unexpected completion
  s32 status;
  s32 loadMode;  // 0 whole archive, 3 one entry, 7 cache only; 2 once a reload finished
  s32 reloadFlag;
  u32 padding054;  // command state of the archive file's read
  s32 padding05C;  // 1 once the table of contents is ready
  s32 refCount;
  u32 fileInfo0;  // the archive file's KXDVDWork
  u32 tocBuffer;  // an external entry's KXDVDWork
  char filename[128];
  u32 entryIndex;
  u32 fileHandle;  // the archive id
  u32 currentSub;  // FSYSSubEntry being worked on
  u32 padding100;  // packed-data buffer until its decode ends
  u32 requestID;
  u32 dmaChunkSize;
  s32 dmaBytesRemaining;
  u32 dmaSrcOffset;
  u32 dmaDstOffset;
  u32 dmaAsyncRequest;
  u32 dmaCopyDst;
  u32 callbackA;  // function (loadMode, callbackB, callbackC)
  u32 callbackB;
  u32 callbackC;
} FSYSSlot;

typedef void (*FSYSErrorCallback)(s32 status, u32 arg0, u32 arg1);
typedef void (*FSYSDoneCallback)(s32 loadMode, u32 b, u32 c);

typedef struct FSYSManager {
  u32 maxSlots;
  s32 driveStatus;
  u32 field_08;
  FSYSErrorCallback errorCallback;
  u32 errorArg0;
  u32 errorArg1;
  FSYSSlot* activeSlot;
  FSYSSlot* currentSlot;
  u32 field_24;  // streaming buffer taking the next chunk
  u32 field_28;  // task kind of decode jobs
  // Slots from here on have never been handed out and are still all zero: the frame's
  // update, which would find nothing to do in them, does not read them.
  u32 slotsUsed;
} FSYSManager;

// Entry groups: `alloc` (archive, entry id, size) -> console address of the buffer;
// `done` (archive, entry id, size). Both are function addresses, 0 for none.
typedef u32 (*FSYSAllocFn)(u32 archive, u32 id, u32 size);
typedef void (*FSYSEntryDoneFn)(u32 archive, u32 id, u32 size);
typedef struct FSYSGroup {
  u32 field_00;
  u32 groupID;
  u32 alloc;
  u32 done;
} FSYSGroup;

#define FSYS_GROUP_ROWS 20
extern FSYSGroup fsysGroupTable[FSYS_GROUP_ROWS];
extern u32 fsysGroupCount;

extern FSYSManager fsysManager;
extern FSYSSlot* fsysSlots;
extern u8* fsysToc;  // the table-of-contents file in memory
extern u32 fsysTocSize;  // its length
extern s32 fsysPrevDriveStatus;
// Disc path of the table-of-contents file: a string of the game's data.
extern const char* fsysTocPath;

// How many times a failed disc read of a slot is issued again before the disc error.
#define FSYS_READ_RETRIES 3

// ---- Requests --------------------------------------------------------------------------
s32 fsysRequestEntry(u32 archive, u32 id);
s32 fn_8017B000(u32 archive, u32 id, u32 callbackA, u32 callbackB, u32 callbackC);
s32 fn_8017AF6C(u32 archive, u32 id);
s32 fsysPreloadArchive(u32 archive);
s32 fn_8017B3E4(u32 archive);
s32 fn_8017B370(u32 archive);
void KXresReleaseById(u32 archive);
s32 fn_8017B2CC(u32 archive);
s32 fn_8017B448(u32 archive);
s32 fsysIsEntryLoaded(u32 archive, u32 id);
u32 fsysFindLoadedArchive(u32 archive, u32 index);
s32 fn_8017B1AC(void);
u32 fn_8017AC30(void);
void fsysUpdateTask(void);

FSYSSlot* fsysFindSlotByHandle(u32 archive, s32 mode);
// The entry record `index` of a slot's region, or null.
u8* fsysSlotEntry(FSYSSlot* slot, u32 index);
u32 fsysSlotEntryCount(FSYSSlot* slot);
struct KXDVDWork;
void fsysDVDReadCallback(s32 result, struct KXDVDWork* work);
void fsysARQCallback(u32 flush, u32 arg);

// ---- Start-up, cache and transfers ----------------------------------------------------
s32 _fsysInitTOC(u32 slots, FSYSErrorCallback error, u32 arg0, u32 arg1);

typedef struct KxRangeCacheNode {
  u32 data;  // auxiliary-RAM address
  u32 prev;  // neighbours (console addresses of nodes)
  u32 next;
  s32 size;
  u32 fileHandle;
  u32 key1;
  u32 key2;
  u32 active;
} KxRangeCacheNode;

typedef struct KxRangeCache {
  u32 nodes;
  u32 last;
  u32 capacity;
  u32 count;
} KxRangeCache;

typedef struct FSYSFileHandle {
  s32 handleID;
  u32 userData;
} FSYSFileHandle;

typedef struct KxRangeMemNode {
  u32 next;  // free list link; 0 while allocated
  u32 size;
  u32 data;  // 0: the record is free
  u32 previous;
} KxRangeMemNode;

typedef struct KxRangeArena {
  u32 cursorIndex;
  u32 cursor[8];
  u32 remaining;
} KxRangeArena;

typedef void (*KxRangeARQCallback)(u32 flush, u32 arg);
typedef struct KxRangeARQEntry {
  ARQRequest request;  // first, so a request's address names its record
  s32 state;
  s32 mode;
  u32 src;
  u32 dst;
  u32 size;
  u32 flush;
  KxRangeARQCallback callback;
  u32 callbackArg;
  u32 index;
} KxRangeARQEntry;

typedef struct KxRangePoolElem {
  s32 active;  // 0 free, 1 started, 2 queued
  u32 field_04;
  u32 callback;
  s32 state;  // 0 idle or finished, 1 running, 2 decoded
  u32 task;
  u32 type;
  u32 app;
  u32 nextJob;
  u32 slot;
  u32 index;
  u32 subEntry;
  u32 taskParam;
  u32 compressed;
} KxRangePoolElem;

typedef struct KxRangePoolInfo {
  u32 count;
  KxRangePoolElem* jobs;
  // Jobs from here on have never been handed out and are still all zero, so the frame's
  // look for a finished job does not read them.
  u32 used;
} KxRangePoolInfo;

#define FSYS_CACHE_NODES 1024
#define FSYS_ARENA_RECORDS 4096
#define FSYS_ARQ_RECORDS 8
#define FSYS_ARCHIVE_LIST 100
#define FSYS_STREAM_CHUNK 0x20000u

extern KxRangeCache fsysCache;
extern FSYSFileHandle fsysArchiveList[FSYS_ARCHIVE_LIST];
extern u32 fsysArchiveListCount;
extern KxRangeARQEntry fsysArqRecords[FSYS_ARQ_RECORDS];
extern KxRangeArena fsysArena;
extern KxRangeMemNode* fsysArenaRecords;
extern KxRangePoolInfo fsysJobPool;
extern KxRangePoolElem* fsysCurrentJob;
extern u32 fsysStreamBuffers[2];
extern u32 lbl_80478C4C;

// The port's hooks VaskHook_FsysCacheRoom (the room to reserve for a cached piece) and
// VaskHook_FsysCacheReserved (told of a piece larger than its room) are in
// vask/bridge/hooks.h.

u32 fn_8017F794(u32 archive, u32 key1, u32 key2);
s32 fn_8017F728(u32 archive, u32 key1, u32 key2);
u32 fn_8017F928(u32 size, u32 archive, u32 key1, u32 key2);
void fn_8017F800(u32 archive);
void fsysFlushCachedHandles(void);
FSYSFileHandle* fsysSlotRefreshHandle(FSYSSlot* slot);
u32 fn_8017FA5C(void);
u32 fn_8017FDB0(u32 size);
void fn_8017FB08(u32 address);
void fsysCacheInit(u32 records, u32 arena, u32 size);
// Makes room for `size` bytes on behalf of a slot; `whole` asks through the room hook
// with the keys -1, -1 (the archive's whole size).
void fsysCacheMakeRoom(FSYSSlot* slot, u32 size, int whole);

KxRangeARQEntry* fn_801807A8(u32 main, u32 aram, u32 size);
KxRangeARQEntry* fn_80180694(u32 main, u32 aram, u32 size, KxRangeARQCallback callback, u32 arg);
KxRangeARQEntry* fn_80180584(u32 main, u32 aram, u32 size, KxRangeARQCallback callback, u32 arg);
void fn_80180450(u32 main, u32 aram, u32 size);
void fn_80180320(u32 main, u32 aram, u32 size);
s32 fn_801808B4(KxRangeARQEntry* record);

// Streaming one entry into the cache (the slot is in status 301).
void fsysInitTOC(FSYSSlot* slot, u32 offset, u32 length, u32 callbackA, u32 callbackB, u32 callbackC,
                 const char* externalPath, u8* entry);
s32 fn_8017A624(FSYSSlot* slot);

void fn_80180B94(u32 count);
s32 fn_80180C78(FSYSSlot* slot, FSYSSubEntry* sub, u32 mode);
void fn_8018094C(void);

// ---- Room modules ----------------------------------------------------------------------
u32 fn_8017F3F8(u32 group, u32 id, u32 size);
u32 fn_8017F484(u32 group, u32 id, u32 size);
u8 fn_8017F6B4(void* ignored, u32 group, u32 id);
// Game globals naming counts that modules keep big-endian; 0 for an unused slot.
extern u32 pc_common_rel_count_slots[48];

// Back to the state before _fsysInitTOC (tests): slots, cache, jobs, tables.
void pc_fsys_reset(void);

#ifdef __cplusplus
}  // extern "C"
#endif
