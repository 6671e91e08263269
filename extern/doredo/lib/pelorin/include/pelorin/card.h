// The console's memory-card interface as the game calls it, over two card slots that
// each keep a folder of GCI saves or a raw card image, plus the port's functions to set
// the slots up, re-open them and work on raw images directly.
#ifndef PELORIN_CARD_H
#define PELORIN_CARD_H

#include <stdbool.h>
#include <stddef.h>

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// READY is zero and every other code is negative, so a test for a result below zero finds the
// failures. BUSY (-1) passes that test too, although it reports work still under way, so a polling
// loop has to compare with BUSY first.
#define CARD_RESULT_READY 0
#define CARD_RESULT_BUSY (-1)
#define CARD_RESULT_WRONGDEVICE (-2)
#define CARD_RESULT_NOCARD (-3)
#define CARD_RESULT_NOFILE (-4)
#define CARD_RESULT_IOERROR (-5)
#define CARD_RESULT_BROKEN (-6)
#define CARD_RESULT_EXIST (-7)
#define CARD_RESULT_NOENT (-8)
#define CARD_RESULT_INSSPACE (-9)
#define CARD_RESULT_LIMIT (-11)
#define CARD_RESULT_NAMETOOLONG (-12)
#define CARD_RESULT_ENCODING (-13)
#define CARD_RESULT_FATAL_ERROR (-128)

typedef void (*CARDCallback)(s32 chan, s32 result);

// An open file; owned by the caller.
typedef struct CARDFileInfo {
  s32 chan;
  s32 fileNo;
  s32 offset;
  s32 length;
  u16 iBlock;
} CARDFileInfo;

// A file's status in host byte order.
typedef struct CARDStat {
  // A name that fills all 32 bytes leaves no room for a terminating null, so read it with a length
  // limit of 32.
  char fileName[32];
  u32 length;
  u32 time;
  u8 gameName[4];
  u8 company[2];
  u8 bannerFormat;
  u32 iconAddr;
  u16 iconFormat;
  u16 iconSpeed;
  u32 commentAddr;
  u32 offsetBanner;
  u32 offsetBannerTlut;
  u32 offsetIcon[8];
  u32 offsetIconTlut;
  u32 offsetData;
} CARDStat;

// The 64-byte directory entry under the SDK's field names.
typedef struct CARDDir {
  // The field order and widths make the size: 8 bytes up to fileName, 32 for the name, then time
  // at offset 40, startBlock at 54 and commentAddr at 60, which ends at 64 with no padding.
  // CARDStat orders its fields differently, so the two cannot be copied over each other.
  u8 gameName[4];
  u8 company[2];
  u8 reserved;
  u8 bannerFormat;
  char fileName[32];
  u32 time;
  u32 iconAddr;
  u16 iconFormat;
  u16 iconSpeed;
  u8 permission;
  s8 copyTimes;
  u16 startBlock;
  u16 length;
  u16 reserved2;
  u32 commentAddr;
} CARDDir;

// The back-end type CARDInit creates.
typedef enum CARDFileType {
  // The numbers do not match DoredoCardType: a raw image is 0 here and 2 there, while a GCI folder
  // is 1 in both. Convert by name, since a cast would turn CARD_RAWIMAGE into
  // DOREDO_CARD_UNAVAILABLE.
  CARD_RAWIMAGE = 0,
  CARD_GCIFOLDER = 1,
} CARDFileType;

// What the port is told about a slot.
typedef enum DoredoCardType {
  DOREDO_CARD_UNAVAILABLE = 0,
  DOREDO_CARD_GCI_DIRECTORY = 1,
  DOREDO_CARD_RAW_IMAGE = 2,
} DoredoCardType;

// Same signature as CARDCallback, so a callback of the game fits here without a cast or a wrapper.
typedef void (*DoredoCardCallback)(s32 chan, s32 result);
// Gets the callback together with both of its arguments, so the dispatcher can choose when and on
// which thread to make the call.
typedef void (*DoredoCardCallbackDispatcher)(DoredoCardCallback callback, s32 chan, s32 result);
typedef void (*DoredoCardOpHook)(s32 chan, const char* op, s32 bytes);
typedef bool (*DoredoCardBusyQuery)(s32 chan);

// Set-up and hooks.
void CARDSetLoadType(CARDFileType type);
void CARDSetFolderPath(const char* path, s32 chan);
void CARDSetBasePath(const char* path, s32 chan);
void CARDDetectPelorin(s32 chan);
void CARDInit(const char* game, const char* maker);
void CARDSetGameAndMaker(s32 chan, const char* game, const char* maker);
BOOL CARDSetFastMode(BOOL enable);
BOOL CARDGetFastMode(void);
void doredo_card_set_callback_dispatcher(DoredoCardCallbackDispatcher dispatcher);
void doredo_card_set_timing_hooks(DoredoCardOpHook opHook, DoredoCardBusyQuery busyQuery);

// Card state.
BOOL CARDProbe(s32 chan);
s32 CARDProbeEx(s32 chan, s32* memSize, s32* sectorSize);
s32 CARDMount(s32 chan, void* workArea, CARDCallback detachCallback);
// An Async call takes one more callback than its synchronous twin, for the completion. Here that
// is attachCallback; detachCallback is for a later loss of the card and appears in both forms.
s32 CARDMountAsync(s32 chan, void* workArea, CARDCallback detachCallback, CARDCallback attachCallback);
s32 CARDUnmount(s32 chan);
s32 CARDCheck(s32 chan);
s32 CARDCheckEx(s32 chan, s32* xferBytes);
s32 CARDCheckAsync(s32 chan, CARDCallback callback);
s32 CARDCheckExAsync(s32 chan, s32* xferBytes, CARDCallback callback);
s32 CARDFormat(s32 chan);
s32 CARDFormatAsync(s32 chan, CARDCallback callback);
s32 CARDFreeBlocks(s32 chan, s32* byteNotUsed, s32* filesNotUsed);
s32 CARDGetEncoding(s32 chan, u16* encode);
s32 CARDGetSectorSize(s32 chan, u32* size);
s32 CARDGetSerialNo(s32 chan, u64* serialNo);
// Lets a caller that gave no completion callback follow an Async call, by polling until the answer
// is no longer CARD_RESULT_BUSY.
s32 CARDGetResultCode(s32 chan);
s32 CARDGetCurrentMode(s32 chan, u32* mode);
s32 CARDGetMemSize(s32 chan, u16* size);
s32 CARDGetXferredBytes(s32 chan);

// Files.
s32 CARDCreate(s32 chan, const char* fileName, u32 size, CARDFileInfo* fileInfo);
s32 CARDCreateAsync(s32 chan, const char* fileName, u32 size, CARDFileInfo* fileInfo, CARDCallback callback);
s32 CARDOpen(s32 chan, const char* fileName, CARDFileInfo* fileInfo);
s32 CARDFastOpen(s32 chan, s32 fileNo, CARDFileInfo* fileInfo);
s32 CARDClose(CARDFileInfo* fileInfo);
s32 CARDRead(CARDFileInfo* fileInfo, void* addr, s32 length, s32 offset);
s32 CARDReadAsync(CARDFileInfo* fileInfo, void* addr, s32 length, s32 offset, CARDCallback callback);
s32 CARDWrite(CARDFileInfo* fileInfo, const void* addr, s32 length, s32 offset);
s32 CARDWriteAsync(CARDFileInfo* fileInfo, const void* addr, s32 length, s32 offset, CARDCallback callback);
s32 CARDDelete(s32 chan, const char* fileName);
s32 CARDDeleteAsync(s32 chan, const char* fileName, CARDCallback callback);
s32 CARDFastDelete(s32 chan, s32 fileNo);
s32 CARDFastDeleteAsync(s32 chan, s32 fileNo, CARDCallback callback);
s32 CARDRename(s32 chan, const char* oldName, const char* newName);
s32 CARDRenameAsync(s32 chan, const char* oldName, const char* newName, CARDCallback callback);
s32 CARDGetStatus(s32 chan, s32 fileNo, CARDStat* stat);
s32 CARDSetStatus(s32 chan, s32 fileNo, const CARDStat* stat);
s32 CARDSetStatusAsync(s32 chan, s32 fileNo, const CARDStat* stat, CARDCallback callback);
s32 CARDCancel(CARDFileInfo* fileInfo);
s32 CARDGetAttributes(s32 chan, s32 fileNo, u8* attr);
s32 CARDSetAttributes(s32 chan, s32 fileNo, u8 attr);
s32 CARDSetAttributesAsync(s32 chan, s32 fileNo, u8 attr, CARDCallback callback);
s32 __CARDGetStatusEx(s32 chan, s32 fileNo, CARDDir* dirent);
// Unlike CARDStat, the entry also holds startBlock and length, which tie the file to its blocks.
// Begin with the entry from __CARDGetStatusEx and change just the fields meant to change.
s32 __CARDSetStatusEx(s32 chan, s32 fileNo, CARDDir* dirent);

// Port functions.
DoredoCardType doredo_card_get_type(s32 channel);
size_t doredo_card_get_path(const char* gameName, DoredoCardType type, s32 channel, char* buffer, size_t capacity);
bool doredo_card_remount(s32 channel);
bool doredo_card_switch_folder(const char* path, s32 channel);
bool doredo_card_raw_list(const char* imagePath, const char* game, const char* maker,
                          void (*visit)(const char* name, void* userData), void* userData);
// A GCI is the 64-byte directory entry followed by the data in blocks of 8192 bytes, so a save of
// 3 blocks needs a capacity of 64 + 3 * 8192 = 24640 bytes.
size_t doredo_card_raw_extract(const char* imagePath, const char* game, const char* maker, const char* fileName,
                               void* gciOut, size_t capacity);
// Takes no game, maker or file name, unlike the calls around it, because the header at the start
// of the GCI carries all three.
bool doredo_card_raw_insert(const char* imagePath, const void* gci, size_t size, bool replace);
bool doredo_card_raw_delete(const char* imagePath, const char* game, const char* maker, const char* fileName);
size_t doredo_card_gci_filename(const char* game, const char* maker, const char* fileName, char* buffer,
                                size_t capacity);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // PELORIN_CARD_H
