#include "kx/kx_dvd.h"
#include "kx/data_decl.h"

#include <stdio.h>
#include <string.h>

#include "kx/kx_gapp.h"
#include "kx/kx_game.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kx/kx_uses.h"
#include "kpl/class.h"
#include "pelorin/os_interrupt.h"

extern "C" {

KXDVDWork* _dvdWork = nullptr;
s32 _maxDvdWork = 0;

s32 lbl_8047B0F0 = 0;
u32 lbl_80478C10 = 0;
u32 lbl_80478C14 = 0;
u32 lbl_80478C18 = 0;
u32 lbl_80478C1C = 0;
u32 lbl_80478C20 = 0;
// Filled from the disc: pointers to its texts of the game and maker codes.
const char* lbl_80478C24 = nullptr;
const char* lbl_80478C28 = nullptr;

// The format of the error task's log line.
char lbl_80273780[24] = "KXdvd: drive status %d\n";

}  // extern "C"

namespace {

bool s_failed = false;
// What the disc's data gave the game code's pointer, which the release stamp below replaces.
const char* s_disc_game = nullptr;
bool s_disc_game_kept = false;

// A code text of the disc when it gives one of at least `n` characters; the engine's own
// otherwise, so that no copy reads past a short or missing text.
const char* code_text(const char* disc, size_t n, const char* own) {
  return disc != nullptr && strnlen(disc, n) == n ? disc : own;
}

s32 drive_status() { return s_failed ? DVD_STATE_FATAL_ERROR : DVDGetDriveStatus(); }

}  // namespace

extern "C" {

void* fn_8016824C(u32 size) {
  const u16 handle = KXmemAlloc((size + 31) & ~31u, 32);
  if (handle == 0) return nullptr;
  return KXmemLock(handle);
}

void _initDvdWork(void) {
  for (s32 i = 0; i < _maxDvdWork; ++i) _dvdWork[i].active = 0;
}

// Completions run at interrupt points, which a disabled section keeps out while a
// record changes hands.
KXDVDWork* _getNewDvdWork(void) {
  const BOOL level = OSDisableInterrupts();
  KXDVDWork* found = nullptr;
  for (s32 i = 0; i < _maxDvdWork && found == nullptr; ++i) {
    if (_dvdWork[i].active != 1) {
      found = &_dvdWork[i];
      found->active = 1;
    }
  }
  OSRestoreInterrupts(level);
  return found;
}

void _freeDvdWork(KXDVDWork* work) {
  const BOOL level = OSDisableInterrupts();
  work->active = 0;
  OSRestoreInterrupts(level);
}

KXDVDWork* _info2work(DVDFileInfo* fileInfo) {
  for (s32 i = 0; i < _maxDvdWork; ++i) {
    if (_dvdWork[i].active == 1 && &_dvdWork[i].fileInfo == fileInfo) return &_dvdWork[i];
  }
  return nullptr;
}

void _AsyncCallback(s32 result, DVDFileInfo* fileInfo) {
  KXDVDWork* work = _info2work(fileInfo);
  if (work != nullptr && work->callback != nullptr) work->callback(result, work);
}

s32 KXdvdInit(s32 count) {
  if (count < 0) count = 0;
  KXDVDWork* pool = static_cast<KXDVDWork*>(fn_8016824C(u32(count) * sizeof(KXDVDWork)));
  if (pool == nullptr && count != 0) return 0;
  (void)kx_addr32(pool, __FILE__, __LINE__);
  _dvdWork = pool;
  _maxDvdWork = count;
  memset(pool, 0, size_t(count) * sizeof(KXDVDWork));
  _initDvdWork();
  DVDInit();

  // The engine stamps the disc identity with its own idea of the release, whatever the
  // image's header says; the shipped engine versions name the USA release.
  if (!s_disc_game_kept) {
    s_disc_game = lbl_80478C24;
    s_disc_game_kept = true;
  }
  if (KXgetVersionMinor() != 4) {
    const u32 major = KXgetVersionMajor();
    if (major == 1 || major == 2) lbl_80478C24 = "RQ4E";
    DVDDiskID* id = DVDGetCurrentDiskID();
    if (id != nullptr) {
      memcpy(id->gameName, code_text(lbl_80478C24, 4, "RQ4J"), 4);
      memcpy(id->company, code_text(lbl_80478C28, 2, "01"), 2);
      id->diskNumber = 0;
      id->gameVersion = 0;
    }
  }
  DVDSetAutoFatalMessaging(TRUE);
  KXgappCreate(1, 19, nullptr, _kxdvdErrorTask);
  return 1;
}

KXDVDWork* KXdvdOpen(const char* path) {
  KXDVDWork* work = _getNewDvdWork();
  if (work == nullptr) return nullptr;
  work->callback = nullptr;
  if (!DVDOpen(path, &work->fileInfo)) {
    _freeDvdWork(work);
    KPL_Assert("KXdvd.c", 618, "FALSE");
  }
  return work;
}

BOOL KXdvdClose(KXDVDWork* work) {
  if (work == nullptr) return FALSE;
  _freeDvdWork(work);
  return DVDClose(&work->fileInfo);
}

s32 KXdvdRead(KXDVDWork* work, void* buffer, s32 length, s32 offset) {
  return DVDRead(&work->fileInfo, buffer, length, offset);
}

BOOL KXdvdReadAsync(KXDVDWork* work, void* buffer, s32 length, s32 offset, KXdvdCallback callback) {
  work->callback = callback;
  return DVDReadAsync(&work->fileInfo, buffer, length, offset, _AsyncCallback);
}

BOOL KXdvdSeekAsync(KXDVDWork* work, s32 offset, KXdvdCallback callback) {
  work->callback = callback;
  return DVDSeekAsyncPrio(&work->fileInfo, offset, _AsyncCallback, 2);
}

s32 fn_80167E10(KXDVDWork* work) { return DVDGetCommandBlockStatus(&work->fileInfo.cb); }

s32 KXdvdGetDriveStatus(void) { return drive_status(); }

u8 fn_80167EF8(const char* path) { return DVDConvertPathToEntrynum(path) != -1 ? 1 : 0; }

u32 KXdvdGetLength(KXDVDWork* work) { return work->fileInfo.length; }

s32 fn_80167E54(u32) { return -1; }

void fn_80167FA4(void) {}

void _kxdvdError_MsgOpen(u32 messageId) {
  if (messageId == 1) return;
  KXgameOpenDiscError(messageId, 1, 1);
}

void _kxdvdErrorTask(u32, void*) {
  const s32 d = drive_status();
  switch (lbl_8047B0F0) {
    case 0:
      if (d == 5) lbl_8047B0F0 = 1;
      else if (d == 4) lbl_8047B0F0 = 3;
      else if (d == 6) lbl_8047B0F0 = 5;
      else if (d == 11) lbl_8047B0F0 = 7;
      else if (d == -1) lbl_8047B0F0 = 9;
      break;
    case 1:
      _kxdvdError_MsgOpen(lbl_80478C10);
      lbl_8047B0F0 = 2;
      break;
    case 2:
      KXlogWrite(lbl_80273780, d);
      if (d != 5 && d != 2) {
        KXgameCloseDiscError(1);
        lbl_8047B0F0 = 0;
      }
      break;
    case 3:
      _kxdvdError_MsgOpen(lbl_80478C14);
      lbl_8047B0F0 = 4;
      break;
    case 4:
    case 6:
    case 8: {
      const s32 holds = lbl_8047B0F0 == 4 ? 4 : lbl_8047B0F0 == 6 ? 6 : 11;
      if (d != holds) {
        KXgameCloseDiscError(1);
        lbl_8047B0F0 = 0;
      }
      break;
    }
    case 5:
      _kxdvdError_MsgOpen(lbl_80478C18);
      lbl_8047B0F0 = 6;
      break;
    case 7:
      _kxdvdError_MsgOpen(lbl_80478C1C);
      lbl_8047B0F0 = 8;
      break;
    case 9:
      (void)KXgameTakeResetAllowed();
      _kxdvdError_MsgOpen(lbl_80478C20);
      lbl_8047B0F0 = 10;
      break;
    default: break;
  }
}

void pc_kxdvd_read_failed(const char* what) {
  if (!s_failed) fprintf(stderr, "[dvd] %s: the disc cannot be read; showing the disc error\n", what);
  s_failed = true;
}

void pc_kxdvd_reset(void) {
  _dvdWork = nullptr;
  _maxDvdWork = 0;
  lbl_8047B0F0 = 0;
  if (s_disc_game_kept) lbl_80478C24 = s_disc_game;
  s_failed = false;
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_8047B0F0, 0x8047B0F0);

// The disc identity's code texts, each behind a pointer word of the small data.
VASK_DATA_RECORDS(lbl_80478C24, 0x80478C24, 4, 8, 1, "");
VASK_DATA_SLOTS(lbl_80478C24, 0, 0, "0:string");
VASK_DATA_RECORDS(lbl_80478C28, 0x80478C28, 4, 8, 1, "");
VASK_DATA_SLOTS(lbl_80478C28, 0, 0, "0:string");

// The error task's message ids, which the engine's start-up sets over the disc's values, and
// the format of its log line, as the disc holds them.
VASK_DATA_SWAPPED(lbl_80478C10, 0x80478C10, 4, 4);
VASK_DATA_SWAPPED(lbl_80478C14, 0x80478C14, 4, 4);
VASK_DATA_SWAPPED(lbl_80478C18, 0x80478C18, 4, 4);
VASK_DATA_SWAPPED(lbl_80478C1C, 0x80478C1C, 4, 4);
VASK_DATA_SWAPPED(lbl_80478C20, 0x80478C20, 4, 4);
VASK_DATA_PLAIN(lbl_80273780, 0x80273780, 24);
