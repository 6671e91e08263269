// The engine's own thin layer over the console disc interface: a pool of work records,
// each an open file plus the engine callback of its latest asynchronous request, and the
// per-frame task that turns drive trouble into the game's disc error messages.
#pragma once

#include "pelorin/dvd.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KXDVDWork KXDVDWork;
typedef void (*KXdvdCallback)(s32 result, KXDVDWork* work);

struct KXDVDWork {
  u8 active;  // 1 while the record holds an open file
  DVDFileInfo fileInfo;
  KXdvdCallback callback;
};

extern KXDVDWork* _dvdWork;
extern s32 _maxDvdWork;

// The error task's state (0 to 10) and the five message ids it opens: cover open, no disc,
// wrong disc, retry, fatal error.
extern s32 lbl_8047B0F0;
extern u32 lbl_80478C10;
extern u32 lbl_80478C14;
extern u32 lbl_80478C18;
extern u32 lbl_80478C1C;
extern u32 lbl_80478C20;
// The game and maker codes written into the current disc identity.
extern const char* lbl_80478C24;
extern const char* lbl_80478C28;

s32 KXdvdInit(s32 count);
KXDVDWork* KXdvdOpen(const char* path);
BOOL KXdvdClose(KXDVDWork* work);
s32 KXdvdRead(KXDVDWork* work, void* buffer, s32 length, s32 offset);
BOOL KXdvdReadAsync(KXDVDWork* work, void* buffer, s32 length, s32 offset, KXdvdCallback callback);
BOOL KXdvdSeekAsync(KXDVDWork* work, s32 offset, KXdvdCallback callback);
s32 fn_80167E10(KXDVDWork* work);
s32 KXdvdGetDriveStatus(void);
u8 fn_80167EF8(const char* path);
u32 KXdvdGetLength(KXDVDWork* work);
s32 fn_80167E54(u32 any);
void fn_80167FA4(void);

KXDVDWork* _getNewDvdWork(void);
void _freeDvdWork(KXDVDWork* work);
void _initDvdWork(void);
KXDVDWork* _info2work(DVDFileInfo* fileInfo);
void* fn_8016824C(u32 size);
void _AsyncCallback(s32 result, DVDFileInfo* fileInfo);
void _kxdvdErrorTask(u32 taskId, void* param);
void _kxdvdError_MsgOpen(u32 messageId);

// A read the game cannot do without has failed for good: from now on the drive reports
// a fatal error, so the error task shows the fatal-error message and every loop that
// watches the drive stands still instead of waiting for data that will never come.
void pc_kxdvd_read_failed(const char* what);
// Forgets the pool, the error task's state and a latched failure (tests).
void pc_kxdvd_reset(void);

#ifdef __cplusplus
}  // extern "C"
#endif
