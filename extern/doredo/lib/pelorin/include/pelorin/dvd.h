// The console's disc interface, served from the player's disc image (through nod),
// merged with overlay files that the port adds or puts in place of disc files. Reads and
// seeks run one at a time, in arrival order, on one disc worker thread.
//
// The game's DVDRead and DVDReadAsync complete when the worker is done with them, or, with
// a read-timing model registered (doredo_dvd_set_read_timing), at the times it gives.
#ifndef PELORIN_DVD_H
#define PELORIN_DVD_H

#include <stdbool.h>
#include <stddef.h>

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DVDDiskID {
  char gameName[4];
  char company[2];
  u8 diskNumber;
  u8 gameVersion;
  u8 streaming;
  u8 streamingBufSize;
  u8 padding[22];
} DVDDiskID;

typedef struct DVDCommandBlock DVDCommandBlock;
typedef void (*DVDCBCallback)(s32 result, DVDCommandBlock* block);

// The caller owns the block and keeps it alive until its command completes.
struct DVDCommandBlock {
  DVDCommandBlock* next;
  DVDCommandBlock* prev;
  u32 command;
  s32 state;
  u32 offset;
  u32 length;
  void* addr;
  u32 currTransferSize;
  u32 transferredSize;
  DVDDiskID* id;
  DVDCBCallback callback;
  void* userData;
};

typedef struct DVDFileInfo DVDFileInfo;
typedef void (*DVDCallback)(s32 result, DVDFileInfo* fileInfo);

// Begins with its command block, so a block pointer handed to a callback is also the
// file record.
struct DVDFileInfo {
  DVDCommandBlock cb;
  u32 startAddr;
  u32 length;
  DVDCallback callback;
  // The platform's data handle of the open file; null when closed.
  void* doredoHandle;
};

typedef struct DVDDir {
  u32 entryNum;
  u32 location;
  u32 next;
} DVDDir;

typedef struct DVDDirEntry {
  u32 entryNum;
  BOOL isDir;
  // Points into the file table: valid until the table is next rebuilt.
  char* name;
} DVDDirEntry;

typedef struct DVDDriveInfo {
  u16 revisionLevel;
  u16 deviceCode;
  u32 releaseDate;
  u8 padding[24];
} DVDDriveInfo;

typedef void (*DVDLowCallback)(u32 intType);

// Command states.
#define DVD_STATE_END 0
#define DVD_STATE_BUSY 1
#define DVD_STATE_WAITING 2
#define DVD_STATE_IGNORED 9
#define DVD_STATE_CANCELED 10
#define DVD_STATE_FATAL_ERROR -1

// Results of callbacks and synchronous calls besides byte counts.
#define DVD_RESULT_GOOD 0
#define DVD_RESULT_FATAL_ERROR -1
#define DVD_RESULT_IGNORED -2
#define DVD_RESULT_CANCELED -6

// Command codes.
#define DVD_COMMAND_READ 1
#define DVD_COMMAND_SEEK 2
#define DVD_COMMAND_BSREAD 4
#define DVD_COMMAND_INITSTREAM 6
#define DVD_COMMAND_REQUEST_AUDIO_ERROR 9
#define DVD_COMMAND_REQUEST_PLAY_ADDR 10
#define DVD_COMMAND_REQUEST_START_ADDR 11
#define DVD_COMMAND_REQUEST_LENGTH 12
#define DVD_COMMAND_CHANGE_DISK 15

// Drive status answers.
#define DVD_DRIVE_STATUS_READY 0
#define DVD_DRIVE_STATUS_NO_DISK 4

// ---- Platform side ------------------------------------------------------------------

typedef void (*DoredoDvdCallback)(s32 result, DVDCommandBlock* block);
typedef void (*DoredoDvdCallbackDispatcher)(DoredoDvdCallback callback, s32 result, DVDCommandBlock* block);
typedef void (*DoredoDvdPollHook)(void);
typedef s32 (*DoredoDvdStatusHook)(DVDCommandBlock* block, s32 state);

// The timing of the game's reads of files (DVDRead, DVDReadAsync), for a host that has
// them complete at console-like times. Each member is called on the calling thread
// before the read is handed to the worker.
typedef struct DoredoDvdReadTiming {
  // A DVDRead: the retrace it may complete at, or 0 for when the worker is done.
  u32 (*sync_issued)(DVDFileInfo* fileInfo, s32 length, s32 offset);
  // After a DVDRead the worker has done and sync_issued gave a retrace: returns once
  // that retrace has come.
  void (*sync_wait)(u32 due);
  // A DVDReadAsync, with or without a callback.
  void (*async_issued)(DVDFileInfo* fileInfo, s32 length, s32 offset, BOOL hasCallback);
} DoredoDvdReadTiming;

// Receives the pieces of doredo_dvd_read_entry in file order.
typedef void (*DoredoDvdConsume)(void* user, const u8* data, size_t size);

// A file added to the disc, or put in place of a disc file with the same path.
typedef struct DoredoOverlayFile {
  const char* fileName;  // the disc path; begins with "/"
  void* userData;  // handed to the open callback
  size_t size;  // below 4 GiB
} DoredoOverlayFile;

typedef struct DoredoOverlayCallbacks {
  void* (*open)(void* userData);  // null when the file cannot be opened
  void (*close)(void* handle);
  s64 (*read)(void* handle, u8* buffer, size_t length);  // 0 at the end, negative on error
  s64 (*seek)(void* handle, s64 offset, s32 whence);  // whence is always 0 (from the start)
} DoredoOverlayCallbacks;

bool doredo_dvd_open(const char* disc_path);
// Why the last doredo_dvd_open failed, as one line for the player: the path's own problem
// ("there is no such file", "it is a folder, not a disc image file", "the file is empty"),
// or the image reader's ("not a disc image of the console ...", "damaged image: ...").
// Empty after an open that succeeded. Main thread, like the open.
const char* doredo_dvd_open_error(void);
void doredo_dvd_close(void);
// The disc's main executable; valid while the disc stays open.
bool doredo_dvd_main_dol(const u8** data, size_t* size);
// Reads a whole file of the disc itself (never an overlay file) in pieces of `chunk`
// bytes; the total byte count, or -1.
s64 doredo_dvd_read_entry(s32 entrynum, size_t chunk, DoredoDvdConsume consume, void* user);
// The overlay file handle behind an open file; null for disc files and closed files.
void* doredo_dvd_overlay_handle(const DVDFileInfo* fileInfo);
void doredo_dvd_set_poll_hook(DoredoDvdPollHook hook);
void doredo_dvd_set_status_hook(DoredoDvdStatusHook hook);
void doredo_dvd_set_callback_dispatcher(DoredoDvdCallbackDispatcher dispatcher);
// The table stays the caller's while registered; null (the default) times nothing.
void doredo_dvd_set_read_timing(const DoredoDvdReadTiming* timing);
// The number of entries of the disc's own file table (root included); 0 without a disc.
s32 doredo_dvd_base_entry_count(void);
void doredo_dvd_overlay_callbacks(const DoredoOverlayCallbacks* callbacks);
// Replaces the whole overlay set; entryNums (may be null) receives each file's entry
// number, or -1 for a file that was refused.
void doredo_dvd_overlay_files(const DoredoOverlayFile* files, size_t count, s32* entryNums);

// ---- Console entry points -----------------------------------------------------------

void DVDInit(void);
DVDDiskID* DVDGetCurrentDiskID(void);
BOOL DVDCheckDisk(void);
s32 DVDGetDriveStatus(void);

s32 DVDConvertPathToEntrynum(const char* pathPtr);
BOOL DVDConvertEntrynumToPath(s32 entrynum, char* path, u32 maxlen);
BOOL DVDFastOpen(s32 entrynum, DVDFileInfo* fileInfo);
BOOL DVDOpen(const char* fileName, DVDFileInfo* fileInfo);
BOOL DVDClose(DVDFileInfo* fileInfo);

// DVDReadPrio and DVDReadAsyncPrio under the registered read timing.
s32 DVDRead(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset);
BOOL DVDReadAsync(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, DVDCallback callback);

BOOL DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, DVDCallback callback, s32 prio);
BOOL DVDSeekAsyncPrio(DVDFileInfo* fileInfo, s32 offset, DVDCallback callback, s32 prio);
s32 DVDReadPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, s32 prio);
s32 DVDSeekPrio(DVDFileInfo* fileInfo, s32 offset, s32 prio);
BOOL DVDReadAbsAsyncPrio(DVDCommandBlock* block, void* addr, s32 length, s32 offset, DVDCBCallback callback, s32 prio);
BOOL DVDSeekAbsAsyncPrio(DVDCommandBlock* block, s32 offset, DVDCBCallback callback, s32 prio);
BOOL DVDReadAbsAsyncForBS(DVDCommandBlock* block, void* addr, s32 length, s32 offset, DVDCBCallback callback);

s32 DVDGetTransferredSize(DVDFileInfo* fileInfo);
s32 DVDGetCommandBlockStatus(const DVDCommandBlock* block);
s32 DVDGetFileInfoStatus(const DVDFileInfo* fileInfo);

s32 DVDCancel(DVDCommandBlock* block);
BOOL DVDCancelAsync(DVDCommandBlock* block, DVDCBCallback callback);
s32 DVDCancelAll(void);
BOOL DVDCancelAllAsync(DVDCBCallback callback);

BOOL DVDOpenDir(const char* dirName, DVDDir* dir);
BOOL DVDFastOpenDir(s32 entrynum, DVDDir* dir);
BOOL DVDReadDir(DVDDir* dir, DVDDirEntry* dirent);
BOOL DVDCloseDir(DVDDir* dir);
void DVDRewindDir(DVDDir* dir);
BOOL DVDChangeDir(const char* dirName);
BOOL DVDGetCurrentDir(char* path, u32 maxlen);

void* DVDGetFSTLocation(void);
void* DVDGetDOLLocation(s32* size);
BOOL DVDCompareDiskID(const DVDDiskID* id1, const DVDDiskID* id2);
DVDDiskID* DVDGenerateDiskID(DVDDiskID* id, const char* game, const char* company, u8 diskNum, u8 version);
BOOL DVDSetAutoInvalidation(BOOL autoInval);
BOOL DVDSetAutoFatalMessaging(BOOL enable);

// Streaming, drive and disc change: stubs with fixed answers.
BOOL DVDPrepareStreamAsync(DVDFileInfo* fileInfo, u32 length, u32 offset, DVDCallback callback);
BOOL DVDPrepareStreamAbsAsync(DVDCommandBlock* block, u32 length, u32 offset, DVDCBCallback callback);
s32 DVDPrepareStream(DVDFileInfo* fileInfo, u32 length, u32 offset);
BOOL DVDCancelStreamAsync(DVDCommandBlock* block, DVDCBCallback callback);
s32 DVDCancelStream(DVDCommandBlock* block);
BOOL DVDStopStreamAtEndAsync(DVDCommandBlock* block, DVDCBCallback callback);
s32 DVDStopStreamAtEnd(DVDCommandBlock* block);
BOOL DVDGetStreamErrorStatusAsync(DVDCommandBlock* block, DVDCBCallback callback);
s32 DVDGetStreamErrorStatus(DVDCommandBlock* block);
BOOL DVDGetStreamPlayAddrAsync(DVDCommandBlock* block, DVDCBCallback callback);
s32 DVDGetStreamPlayAddr(DVDCommandBlock* block);
BOOL DVDGetStreamStartAddrAsync(DVDCommandBlock* block, DVDCBCallback callback);
s32 DVDGetStreamStartAddr(DVDCommandBlock* block);
BOOL DVDGetStreamLengthAsync(DVDCommandBlock* block, DVDCBCallback callback);
s32 DVDGetStreamLength(DVDCommandBlock* block);
BOOL DVDChangeDiskAsync(DVDCommandBlock* block, DVDDiskID* id, DVDCBCallback callback);
BOOL DVDChangeDiskAsyncForBS(DVDCommandBlock* block, DVDCBCallback callback);
s32 DVDChangeDisk(DVDCommandBlock* block, DVDDiskID* id);
BOOL DVDStopMotorAsync(DVDCommandBlock* block, DVDCBCallback callback);
s32 DVDStopMotor(DVDCommandBlock* block);
BOOL DVDInquiryAsync(DVDCommandBlock* block, DVDDriveInfo* info, DVDCBCallback callback);
s32 DVDInquiry(DVDCommandBlock* block, DVDDriveInfo* info);
BOOL DVDReadDiskID(DVDCommandBlock* block, DVDDiskID* diskID, DVDCBCallback callback);
void DVDReset(void);
void DVDPause(void);
void DVDResume(void);
void DVDDumpWaitingQueue(void);
BOOL DVDResetRequired(void);

// Low-level calls: the callbacks run at once on the calling thread.
BOOL DVDLowRead(void* addr, u32 length, u32 offset, DVDLowCallback callback);
BOOL DVDLowSeek(u32 offset, DVDLowCallback callback);
BOOL DVDLowReadDiskID(DVDDiskID* diskID, DVDLowCallback callback);
BOOL DVDLowInquiry(DVDDriveInfo* info, DVDLowCallback callback);
BOOL DVDLowStopMotor(DVDLowCallback callback);
BOOL DVDLowRequestError(DVDLowCallback callback);
BOOL DVDLowWaitCoverClose(DVDLowCallback callback);
BOOL DVDLowAudioStream(u32 subcmd, u32 length, u32 offset, DVDLowCallback callback);
BOOL DVDLowRequestAudioStatus(u32 subcmd, DVDLowCallback callback);
BOOL DVDLowAudioBufferConfig(BOOL enable, u32 size, DVDLowCallback callback);
void DVDLowReset(void);
DVDLowCallback DVDLowSetResetCoverCallback(DVDLowCallback callback);
DVDLowCallback DVDLowClearCallback(void);
BOOL DVDLowBreak(void);
u32 DVDLowGetCoverStatus(void);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // PELORIN_DVD_H
