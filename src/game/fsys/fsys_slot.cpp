// The archive slots: requests, the per-frame state machine and its completions.
#include <stdio.h>
#include <string.h>

#include <vector>

#include "fsys/fsys_lzss_job.h"
#include "fsys_internal.h"
#include "kx/data_decl.h"
#include "kx/kx_mem.h"
#include "pelorin/dvd.h"
#include "pelorin/os_interrupt.h"
#include "vask/bridge/crash.h"
#include "vask/bridge/startup.h"

using namespace fsys;

extern "C" {

FSYSManager fsysManager;
FSYSSlot* fsysSlots = nullptr;
u8* fsysToc = nullptr;
u32 fsysTocSize = 0;
s32 fsysPrevDriveStatus = 0;
// The table of contents' file name, as the game's data holds it: no console address
// places it; the start-up of the archive system forms its address, and that function is
// the one caller of the decode pool's set-up. A byte past the disc's twelve stays zero, so
// the name ends inside the array whatever the disc holds there.
char kx_gamedata_toc_name[13];
const char* fsysTocPath = nullptr;
FSYSGroup fsysGroupTable[FSYS_GROUP_ROWS];
u32 fsysGroupCount = 0;

}  // extern "C"

VASK_DATA_PLAIN(kx_gamedata_toc_name, 0, 12);
VASK_DATA_AT_CODE(kx_gamedata_toc_name, _fsysInitTOC, "address", 0);
VASK_DATA_CALLER(_fsysInitTOC, fn_80180B94);
VASK_DATA_HOLDER(fsysTocPath, kx_gamedata_toc_name);

namespace {

// What the slot record has no room for: the checked shape of its table of contents and
// the read in flight, kept so that a failed read can be issued again.
struct Side {
  bool regionOk = false;
  u32 entries = 0;
  u32 region = 0;  // the table of contents the check below was made on
  FsysArchiveInfo info{};  // its checked shape
  KXDVDWork* work = nullptr;
  u32 buffer = 0;
  u32 length = 0;
  u32 offset = 0;
  KXdvdCallback callback = nullptr;
  int retries = 0;
  // Where the walk over the entries goes on: the entry it last started work on. Only that
  // entry's state changes while the work runs, and every entry before it was passed over,
  // so the walk never has to look at them again.
  u32 walkFrom = 0;
};
std::vector<Side> s_side;

Side& side(FSYSSlot* slot) {
  const size_t i = size_t(slot - fsysSlots);
  if (s_side.size() <= i) s_side.resize(i + 1);
  return s_side[i];
}

u32 archive_id(const FSYSSlot* slot) { return slot->fileHandle; }

const FSYSGroup* group_row(u32 groupID) {
  const u32 n = fsysGroupCount < FSYS_GROUP_ROWS ? fsysGroupCount : FSYS_GROUP_ROWS;
  for (u32 i = 0; i < n; ++i) {
    if (fsysGroupTable[i].groupID == groupID) return &fsysGroupTable[i];
  }
  return nullptr;
}

KXDVDWork* archive_file(FSYSSlot* slot) { return P<KXDVDWork>(slot->fileInfo0); }

void open_archive(FSYSSlot* slot) {
  if (slot->fileInfo0 == 0) slot->fileInfo0 = FSYS_A(KXdvdOpen(slot->filename));
}

void close_external(FSYSSlot* slot) {
  if (slot->tocBuffer != 0) {
    KXdvdClose(P<KXDVDWork>(slot->tocBuffer));
    slot->tocBuffer = 0;
  }
}

void set_filename(FSYSSlot* slot, u32 archive) {
  const char* name = fsysToc != nullptr ? fsys_toc_name(fsysToc, fsysTocSize, archive) : nullptr;
  if (name == nullptr) {
    FsysTocInfo info{};
    const u32 rows = fsysToc != nullptr && fsys_toc_check(fsysToc, fsysTocSize, &info) ? info.rows : 0;
    fprintf(stderr, "[fsys] no archive for file handle 0x%08X (%u entries)\n", archive, rows);
    pc_crash_print_stack("[fsys] the caller:");
    // The path without a name would stop the program in the disc wrapper's assertion,
    // whose panic on the PC halts the game thread for good behind a window that says
    // nothing: the player is told which archive the disc lacks and the program ends.
    static char what[160];
    snprintf(what, sizeof what,
             "archive 0x%08X (the file a room's or a scene's resources are read from), which the disc's table of "
             "archives (%u entries) does not name",
             archive, rows);
    pc_startup_stop(what);
  }
  snprintf(slot->filename, sizeof slot->filename, "%s.fsys", name);
}

// ---- Preparing and starting -------------------------------------------------------------

void prepare_fields(FSYSSlot* slot, u32 archive, u32 a, u32 b, u32 c, s32 mode, bool keep) {
  slot->archiveHandle = 0;
  if (!keep) slot->archiveData = 0;
  slot->entryIndex = 0;
  slot->callbackA = a;
  slot->callbackB = b;
  slot->callbackC = c;
  slot->fileHandle = archive;
  slot->currentSub = 0;
  slot->loadMode = mode;
  slot->reloadFlag = keep ? 1 : 0;
  side(slot).walkFrom = 0;
  if (!keep) slot->padding100 = 0;
  set_filename(slot, archive);
}

void _fsysGetFilename(FSYSSlot* slot, u32 archive, u32 a, u32 b, u32 c, s32 mode) {
  switch (slot->status) {
    case 0:
    case 500:
      prepare_fields(slot, archive, a, b, c, mode, false);
      if (fsysManager.activeSlot != nullptr && fsysManager.activeSlot != slot) {
        slot->status = 500;
        return;
      }
      fsysManager.activeSlot = fsysManager.currentSlot = slot;
      slot->status = 1;
      return;
    case 1000:
      prepare_fields(slot, archive, a, b, c, mode, true);
      if (fsysManager.activeSlot != nullptr) {
        slot->status = 500;
        return;
      }
      fsysManager.activeSlot = fsysManager.currentSlot = slot;
      slot->status = 100;
      return;
    default:
      if (slot->reloadFlag != 1) return;
      slot->status = 0;
      _fsysGetFilename(slot, archive, a, b, c, mode);
      return;
  }
}

void start_load(FSYSSlot* slot, u32 archive, u32 a, u32 b, u32 c, s32 mode) {
  _fsysGetFilename(slot, archive, a, b, c, mode);
  if (fsysManager.activeSlot != slot) return;
  if (slot->reloadFlag != 1) {
    open_archive(slot);
    const u32 cached = fn_8017F794(archive, 0, 0);
    if (cached != 0) {
      fn_80180320(FSYS_A(&slot->header), cached, FSYS_HEADER_SIZE);
      slot->status = 2;
    } else {
      slot_read(slot, archive_file(slot), FSYS_A(&slot->header), FSYS_HEADER_SIZE, 0, fsysDVDReadCallback);
    }
  } else {
    open_archive(slot);
  }
}

void start_load7(FSYSSlot* slot, u32 archive, u32 a, u32 b, u32 c) {
  _fsysGetFilename(slot, archive, a, b, c, 7);
  if (fsysManager.activeSlot != slot) return;
  open_archive(slot);
  slot_read(slot, archive_file(slot), FSYS_A(&slot->header), FSYS_HEADER_SIZE, 0, fsysDVDReadCallback);
}

void fsysStartPendingLoad() {
  for (u32 i = 0; i < fsysManager.maxSlots; ++i) {
    FSYSSlot* s = &fsysSlots[i];
    if (s->status != 500) continue;
    if (s->loadMode == 0) {
      start_load(s, s->fileHandle, s->callbackA, s->callbackB, s->callbackC, 0);
      return;
    }
    if (s->loadMode == 7) start_load7(s, s->fileHandle, s->callbackA, s->callbackB, s->callbackC);
  }
}

// ---- Completions --------------------------------------------------------------------------

void apply_completion(FSYSSlot* slot) {
  switch (slot->status) {
    case 1: slot->status = 2; break;
    case 3: slot->status = 4; break;
    case 101: slot->status = 150; break;
    case 200: slot->status = 201; break;
    case 303: slot->status = 304; break;
    case 400: slot->status = 401; break;
    case 2:
    case 4:
    case 100:
    case 201:
    case 301: break;
    default:
      slot->status = 1000;
      slot->archiveHandle = 1;
      break;
  }
  close_external(slot);
}

void copy_back_done(u32, u32 arg) {
  FSYSSlot* slot = arg != 0 ? P<FSYSSlot>(arg) : fsysManager.activeSlot;
  if (slot == nullptr) return;
  const BOOL level = OSDisableInterrupts();
  apply_completion(slot);
  OSRestoreInterrupts(level);
}

// ---- Entries ------------------------------------------------------------------------------

void fail_entry(FSYSSlot* slot, u8* e) {
  entry_sub(e)->state = 7;
  slot->status = 100;
}

// The cache's node of the entry's bytes, 0 when it holds none (never for the keys an
// archive's header and table take).
u32 cached_node(FSYSSlot* slot, const u8* e) {
  return entry_keys_taken(e) ? 0 : fn_8017F794(archive_group(slot), entry_group(e), entry_id(e));
}

// Disc read or cache copy-back of one entry into its buffer.
void fsysLoadEntry(FSYSSlot* slot, u32 index) {
  u8* e = fsysSlotEntry(slot, index);
  FSYSSubEntry* sub = entry_sub(e);
  sub->state = 1;
  slot->status = 101;
  slot->currentSub = FSYS_A(sub);

  KXDVDWork* from = archive_file(slot);
  u32 at = entry_offset(e);
  const char* path = external_path(slot, e);
  if (path != nullptr && external_file_exists(path)) {
    close_external(slot);
    KXDVDWork* ext = KXdvdOpen(path);
    if (ext == nullptr) {
      // All 64 disc handles are taken: the file has no length to read, and no read of it
      // would ever complete.
      fprintf(stderr, "[fsys] archive 0x%08X entry 0x%08X: no disc handle is free for its file %s; not loaded\n",
              archive_id(slot), entry_id(e), path);
      fail_entry(slot, e);
      return;
    }
    slot->tocBuffer = FSYS_A(ext);
    doredo::store_be32(e + 0x14, KXdvdGetLength(ext));
    sub->ready = 1;
    from = ext;
    at = 0;
  } else if (from == nullptr || u64(at) + entry_stored(e) > KXdvdGetLength(from)) {
    // The disc gives the place; a place outside the archive's file is not read.
    fprintf(stderr, "[fsys] archive 0x%08X entry 0x%08X: %u bytes at 0x%X lie outside the file; not loaded\n",
            archive_id(slot), entry_id(e), entry_stored(e), at);
    fail_entry(slot, e);
    return;
  }
  const u32 stored = entry_stored(e);
  u32 buffer;
  if (entry_packed(e)) {
    buffer = heap_alloc_high(round32(stored));
    slot->padding100 = buffer;
  } else {
    buffer = entry_buffer(slot, e, stored);
  }
  if (buffer == 0) {
    close_external(slot);
    fail_entry(slot, e);
    return;
  }
  sub->buffer = buffer;
  const u32 cached = cached_node(slot, e);
  if (cached != 0) {
    // The copy back from the cache never passes the read completion that closes an
    // external file, and the file gave all it is needed for (its length): it is closed
    // here, or its disc handle would stay open once the slot finishes.
    close_external(slot);
    slot->status = 161;
    fn_80180584(buffer, cached, stored, fsysARQCallback, FSYS_A(slot));
    return;
  }
  slot_read(slot, from, buffer, round32(stored), at, fsysDVDReadCallback);
}

void fsysLoadEntryCompressed(FSYSSlot* slot, u32 index) {
  u8* e = fsysSlotEntry(slot, index);
  FSYSSubEntry* sub = entry_sub(e);
  sub->state = 5;
  slot->status = 101;
  slot->currentSub = FSYS_A(sub);
  const u32 stored = entry_stored(e);
  u32 buffer;
  if (entry_packed(e)) {
    buffer = heap_alloc_high(round32(stored));
    slot->padding100 = buffer;
  } else {
    buffer = entry_buffer(slot, e, stored);
  }
  if (buffer == 0) {
    fail_entry(slot, e);
    return;
  }
  sub->buffer = buffer;
  const u32 archive = archive_group(slot);
  const u32 cached = fn_8017F794(archive, entry_group(e), entry_id(e));
  const u32 size = u32(fn_8017F728(archive, entry_group(e), entry_id(e)));
  // The buffer holds the stored bytes rounded up; a cached size beyond that is cut.
  fn_80180584(buffer, cached, size < round32(stored) ? size : round32(stored), copy_back_done, FSYS_A(slot));
}

bool cached_entry(FSYSSlot* slot, const u8* e) { return cached_node(slot, e) != 0; }

// ---- The states -----------------------------------------------------------------------------

void finish_slot(FSYSSlot* slot) {  // fn_8017D960
  slot->status = 1000;
  if (slot->reloadFlag == 1) {
    const u32 n = fsysSlotEntryCount(slot);
    if (slot->loadMode == 3) {
      for (u32 i = 0; i < n; ++i) {
        if (entry_id(fsysSlotEntry(slot, i)) == slot->requestID) {
          slot->entryIndex = i;
          break;
        }
      }
    } else if (n != 0) {
      slot->entryIndex = n - 1;
    }
    slot->loadMode = 2;
  }
  // An external file is closed by the completion of a read. A preload cut short by a
  // request in the middle of such a file's stream can finish without another read (the
  // header and table from the cache, the entry asked for not in the archive) and still
  // holds the file here: a finished slot keeps none of the 64 disc handles.
  close_external(slot);
  if (slot->fileInfo0 != 0) {
    KXdvdClose(archive_file(slot));
    slot->fileInfo0 = 0;
    fsysManager.activeSlot = fsysManager.currentSlot = nullptr;
    fsysStartPendingLoad();
  }
  if (slot->callbackA != 0) {
    reinterpret_cast<FSYSDoneCallback>(uintptr_t(slot->callbackA))(slot->loadMode, slot->callbackB, slot->callbackC);
  }
}

s32 status2(FSYSSlot* slot) {
  const u32 archive = archive_group(slot);
  const u32 T = archive_region_size(slot);
  Side& sd = side(slot);
  sd.regionOk = false;
  sd.entries = 0;
  if (slot->loadMode == 7) {
    u8* flags = reinterpret_cast<u8*>(&slot->header) + 0x10;
    doredo::store_be32(flags, doredo::load_be32(flags) | 0x40000000u);
  }
  const u32 length = slot->fileInfo0 != 0 ? KXdvdGetLength(archive_file(slot)) : 0;
  if (T < FSYS_HEADER_SIZE || round32(T) > round32(length)) {
    fprintf(stderr, "[fsys] archive 0x%08X: a table of contents of %u bytes in a file of %u; no entries loaded\n",
            slot->fileHandle, T, length);
    slot->archiveData = heap_alloc(FSYS_HEADER_SIZE);
    if (slot->archiveData != 0) memcpy(P<void>(slot->archiveData), &slot->header, FSYS_HEADER_SIZE);
    slot->status = 4;
    return 0;
  }
  if (fn_8017F794(archive, 0, 0) == 0) {
    fsysCacheMakeRoom(slot, FSYS_HEADER_SIZE, 0);
    const u32 node = fn_8017F928(FSYS_HEADER_SIZE, archive, 0, 0);
    if (node != 0) fn_80180450(FSYS_A(&slot->header), node, FSYS_HEADER_SIZE);
  }
  slot->archiveData = heap_alloc(round32(T));
  if (slot->archiveData == 0) {
    fprintf(stderr, "[fsys] archive 0x%08X: no memory for its table of contents (%u bytes)\n", slot->fileHandle, T);
    slot->status = 4;
    return 0;
  }
  const u32 cached = fn_8017F794(archive, 0, 1);
  if (cached != 0) {
    fn_80180320(slot->archiveData, cached, round32(T));
    slot->status = 4;
    return 0;
  }
  memcpy(P<void>(slot->archiveData), &slot->header, FSYS_HEADER_SIZE);
  const u32 rest = (T - 33) & ~31u;
  slot->status = 3;
  if (rest == 0) {
    slot->status = 4;
    return 0;
  }
  slot_read(slot, archive_file(slot), slot->archiveData + FSYS_HEADER_SIZE, rest, FSYS_HEADER_SIZE,
            fsysDVDReadCallback);
  return 0;
}

s32 status4(FSYSSlot* slot) {
  const u32 archive = archive_group(slot);
  const u32 T = archive_region_size(slot);
  Side& sd = side(slot);
  FsysArchiveInfo info{};
  const u8* region = P<u8>(slot->archiveData);
  // A table of contents the file cannot hold was never read (only the header was kept):
  // it is checked only as far as the block that holds it reaches.
  const u64 held = region != nullptr ? KXmemPcBlockExtent(region) : 0;
  const bool whole = held != 0 && held != UINT64_MAX && held >= T;
  sd.regionOk = whole && T >= FSYS_HEADER_SIZE && fsys_archive_check(region, T, &info) == FSYS_ARCHIVE_OK;
  // Each record holds its entry's run-time words, which the loader reads and writes whole:
  // a record off the word is damage.
  for (u32 i = 0; sd.regionOk && i < info.numEntries; ++i) {
    if (doredo::load_be32(region + info.entryOffsets + 4 * i) % 4 != 0) sd.regionOk = false;
  }
  sd.entries = sd.regionOk ? info.numEntries : 0;
  sd.region = sd.regionOk ? slot->archiveData : 0;
  sd.info = info;
  if (whole && !sd.regionOk && T >= FSYS_HEADER_SIZE) {
    fprintf(stderr, "[fsys] archive 0x%08X: its table of contents is damaged; no entries loaded\n", slot->fileHandle);
  }
  if (sd.regionOk && fn_8017F794(archive, 0, 1) == 0) {
    fsysCacheMakeRoom(slot, round32(T), 0);
    const u32 node = fn_8017F928(round32(T), archive, 0, 1);
    if (node != 0) fn_80180450(slot->archiveData, node, round32(T));
  }
  fsysCacheMakeRoom(slot, 0, 1);
  if (!archive_preload(slot)) fsysSlotRefreshHandle(slot);
  for (u32 i = 0; i < sd.entries; ++i) {
    if (u8* e = fsysSlotEntry(slot, i)) *entry_sub(e) = FSYSSubEntry{0, 0, 0};
  }
  sd.walkFrom = 0;
  slot->padding05C = 1;
  slot->status = 100;
  return 0;
}

s32 status100(FSYSSlot* slot) {
  slot->currentSub = 0;
  const u32 n = fsysSlotEntryCount(slot);
  if (slot->loadMode == 3) {
    for (u32 i = 0; i < n; ++i) {
      u8* e = fsysSlotEntry(slot, i);
      if (entry_id(e) != slot->requestID) continue;
      slot->entryIndex = i;
      const u32 state = entry_sub(e)->state;
      if (state == 0) {
        fsysLoadEntry(slot, i);
        return 0;
      }
      if ((state == 4 || state == 6) && slot->reloadFlag == 1) {
        if (cached_entry(slot, e)) {
          fsysLoadEntryCompressed(slot, i);
        } else {
          fsysLoadEntry(slot, i);
        }
        return 0;
      }
      break;
    }
    slot->status = 2000;
    return 1;
  }
  for (u32 i = side(slot).walkFrom; i < n; ++i) {
    u8* e = fsysSlotEntry(slot, i);
    FSYSSubEntry* sub = entry_sub(e);
    side(slot).walkFrom = i;
    if (sub->state == 0 && entry_stored(e) == 0) {
      sub->state = 6;
      continue;
    }
    if (sub->state == 0) {
      slot->entryIndex = i;
      if (slot->loadMode == 0) {
        fsysLoadEntry(slot, i);
        return 0;
      }
      if (cached_entry(slot, e)) {
        sub->state = 4;
        continue;
      }
      sub->state = 3;
      slot->status = 301;
      slot->currentSub = FSYS_A(sub);
      fsysInitTOC(slot, entry_offset(e), entry_stored(e), 0, FSYS_A(slot), 0, external_path(slot, e), e);
      return 0;
    }
    if (sub->state == 4 && slot->reloadFlag == 1) {
      if (slot->loadMode != 0) break;
      slot->entryIndex = i;
      if (cached_entry(slot, e)) {
        fsysLoadEntryCompressed(slot, i);
      } else {
        fsysLoadEntry(slot, i);
      }
      return 0;
    }
  }
  slot->status = 2000;
  return 1;
}

s32 status102(FSYSSlot* slot) {
  u8* e = fsysSlotEntry(slot, slot->entryIndex);
  if (e == nullptr) {
    slot->status = 100;
    return 0;
  }
  FSYSSubEntry* sub = entry_sub(e);
  if (entry_packed(e)) {
    sub->state = 2;
    slot->status = 103;
  } else {
    sub->state = 6;
    entry_done(slot, e);
    slot->status = 100;
  }
  return 0;
}

s32 status103(FSYSSlot* slot) {  // fsysAllocLZSSJob
  u8* e = fsysSlotEntry(slot, slot->entryIndex);
  FSYSSubEntry* sub = e != nullptr ? entry_sub(e) : nullptr;
  if (sub != nullptr) {
    const u8* data = P<u8>(sub->buffer);
    if (data != nullptr && fsys_lzss_is_packed(data, entry_stored(e))) {
      fn_80180C78(slot, sub, 0);
    } else {
      // Marked packed without packed data: no decode would ever finish it.
      fprintf(stderr, "[fsys] archive 0x%08X entry 0x%08X: marked packed but holds no LZSS data; not loaded\n",
              slot->fileHandle, entry_id(e));
      heap_free(slot->padding100);
      slot->padding100 = 0;
      sub->buffer = 0;
      sub->state = 7;
    }
  }
  slot->status = 100;
  return 0;
}

s32 status150(FSYSSlot* slot) {
  u8* e = fsysSlotEntry(slot, slot->entryIndex);
  slot->status = 152;
  if (e == nullptr || entry_keys_taken(e) || cached_entry(slot, e)) return 1;
  const u32 stored = entry_stored(e);
  const u32 node = fn_8017F928(stored, archive_group(slot), entry_group(e), entry_id(e));
  if (node == 0) return 1;
  if (slot->loadMode == 3) fsysSlotRefreshHandle(slot);
  slot->status = 151;
  fn_80180694(entry_sub(e)->buffer, node, stored, fsysARQCallback, FSYS_A(slot));
  return 1;
}

s32 status2000(FSYSSlot* slot) {
  if (slot->loadMode != 3) {
    for (u32 i = 0, n = fsysSlotEntryCount(slot); i < n; ++i) {
      const u32 state = entry_sub(fsysSlotEntry(slot, i))->state;
      if (state != 4 && state != 6 && state != 7) return 1;
    }
  }
  finish_slot(slot);
  return 1;
}

// The one busy wait: the table of contents' read is polled, each poll an interrupt
// point at which its completion can arrive (under the replay clock the polls themselves
// move time on to the retraces that release it). A read that failed for good has no
// completion to wait for: the drive's disc error ends the wait, and the update stands
// still from the next frame on.
s32 status3(FSYSSlot* slot) {
  if (slot->padding054 == 4 || slot->padding054 == 5 || slot->padding054 == 11) return 1;
  if (KXdvdGetDriveStatus() == DVD_STATE_FATAL_ERROR) return 1;
  OSRestoreInterrupts(OSDisableInterrupts());
  if (slot->fileInfo0 != 0) slot->padding054 = u32(fn_80167E10(archive_file(slot)));
  return 0;
}

s32 step(FSYSSlot* slot) {
  switch (slot->status) {
    case 2: return status2(slot);
    case 3: return status3(slot);
    case 4: return status4(slot);
    case 100: return status100(slot);
    case 102: return status102(slot);
    case 103: return status103(slot);
    case 150: return status150(slot);
    case 152:
    case 162: slot->status = 102; return 0;
    case 300:
    case 600:
    case 9999:
    case 8000: return 0;
    case 303:
      if (fn_8017A624(slot)) {
        const BOOL level = OSDisableInterrupts();
        apply_completion(slot);
        OSRestoreInterrupts(level);
      }
      return 1;
    case 304: {
      u8* e = fsysSlotEntry(slot, slot->entryIndex);
      if (e != nullptr) entry_sub(e)->state = 4;
      slot->status = 100;
      return 0;
    }
    case 2000: return status2000(slot);
    case 201:
    case 401:
      finish_slot(slot);
      slot->status = 0;
      return 0;
    default: return 1;  // 0, 1, 5, 101, 151, 160, 161, 200, 301, 302, 305, 400, 500, 1000 and unknown
  }
}

void dispatch(FSYSSlot* slot) {
  // 300, 600, 8000 and 9999 answer 0 without moving; no path enters them, and a slot
  // found there must not hold the frame for ever. The polls of state 3 are not counted:
  // they end with their read.
  for (int steps = 0; steps < 100000;) {
    const s32 before = slot->status;
    if (step(slot) != 0) return;
    if ((before == 300 || before == 600 || before == 8000 || before == 9999) && slot->status == before) return;
    if (before != 3 || slot->status != 3) ++steps;
  }
}

s32 fsysLoadEntrySync(FSYSSlot* slot) {
  const u32 n = fsysSlotEntryCount(slot);
  u8* e = nullptr;
  for (u32 i = 0; i < n && e == nullptr; ++i) {
    if (entry_id(fsysSlotEntry(slot, i)) == slot->requestID) e = fsysSlotEntry(slot, i);
  }
  if (e == nullptr) return 0;
  const u32 cached = cached_node(slot, e);
  if (cached == 0) return 0;
  FSYSSubEntry* sub = entry_sub(e);
  const u32 stored = entry_stored(e);
  if (entry_packed(e)) {
    const u32 temp = heap_alloc_high(round32(stored));
    if (temp == 0) {
      fail_entry(slot, e);
      return 1;
    }
    fn_80180320(temp, cached, stored);
    const u32 dest = entry_buffer(slot, e, entry_unpacked(e));
    if (dest == 0) {
      heap_free(temp);
      fail_entry(slot, e);
      return 1;
    }
    sub->buffer = dest;
    fsysLZSSDecodeJob(slot, entry_id(e), P<void>(temp), sub);
    heap_free(temp);
  } else {
    const u32 dest = entry_buffer(slot, e, stored);
    if (dest == 0) {
      fail_entry(slot, e);
      return 1;
    }
    fn_80180320(dest, cached, stored);
  }
  entry_done(slot, e);
  return 1;
}

}  // namespace

// The entry groups are initialised data of the console program: twenty rows of a file-type
// code and an allocation and completion pair, the functions owned by the room loader. No
// console address places the table; the synchronous entry load, the second call of
// fn_8017AF6C after the slot lookup, forms its address before any other (the decode
// window it clears comes after the group's allocation). The row count is the table's.
VASK_DATA_SWAPPED(fsysGroupTable, 0, 320, 4);
VASK_DATA_SLOTS(fsysGroupTable, 16, 16, "8:fn 12:fn");
VASK_DATA_AT_CODE(fsysGroupTable, fsysLoadEntrySync, "address", 1);
VASK_DATA_CALLED(fsysLoadEntrySync, fn_8017AF6C, 2);
VASK_DATA_COUNT(fsysGroupCount, fsysGroupTable);
VASK_DATA_BIND(fsysGroupTable, 16, 8, "14", fn_8017F3F8);
VASK_DATA_BIND(fsysGroupTable, 16, 12, "14", fn_8017F484);

namespace fsys {

u32 entry_buffer(FSYSSlot* slot, const u8* entry, u32 size) {
  const FSYSGroup* row = group_row(entry_group(entry));
  if (row != nullptr && row->alloc != 0) {
    return reinterpret_cast<FSYSAllocFn>(uintptr_t(row->alloc))(slot->fileHandle, entry_id(entry), size);
  }
  return FSYS_A(KXresAllocResourceAlign(round32(size), 32, archive_group(slot), entry_id(entry), nullptr));
}

void entry_done(FSYSSlot* slot, const u8* entry) {
  const FSYSGroup* row = group_row(entry_group(entry));
  if (row == nullptr || row->done == 0) return;
  // The console flushed the resource from the data cache here; the PC has none.
  // The room modules' completion answers the module it linked, so it is called by its own
  // type; the other completions answer nothing.
  if (row->done == FSYS_A(reinterpret_cast<const void*>(&fn_8017F484))) {
    fn_8017F484(slot->fileHandle, entry_id(entry), entry_size(entry));
    return;
  }
  reinterpret_cast<FSYSEntryDoneFn>(uintptr_t(row->done))(slot->fileHandle, entry_id(entry), entry_size(entry));
}

const char* external_path(FSYSSlot* slot, const u8* entry) {
  if (!archive_external(slot) || slot->archiveData == 0) return nullptr;
  return fsys_string_at(P<u8>(slot->archiveData), archive_region_size(slot), entry_path_offset(entry));
}

bool external_file_exists(const char* path) {
  if (!fn_80167EF8(path)) return false;
  DVDFileInfo probe{};
  if (!DVDFastOpen(DVDConvertPathToEntrynum(path), &probe)) return false;
  DVDClose(&probe);
  return true;
}

BOOL slot_read(FSYSSlot* slot, KXDVDWork* work, u32 buffer, u32 length, u32 offset, KXdvdCallback callback) {
  Side& sd = side(slot);
  sd.work = work;
  sd.buffer = buffer;
  sd.length = length;
  sd.offset = offset;
  sd.callback = callback;
  sd.retries = 0;
  if (work == nullptr) return FALSE;
  return KXdvdReadAsync(work, P<void>(buffer), s32(length), s32(offset), callback);
}

int slot_read_failed(FSYSSlot* slot, s32 result) {
  slot->archiveHandle = 0xFFFFFFFFu;
  Side& sd = side(slot);
  if (sd.work != nullptr && sd.retries < FSYS_READ_RETRIES) {
    ++sd.retries;
    fprintf(stderr, "[fsys] %s: disc read of %u bytes at 0x%X failed (%d); trying again (%d of %d)\n", slot->filename,
            sd.length, sd.offset, result, sd.retries, FSYS_READ_RETRIES);
    KXdvdReadAsync(sd.work, P<void>(sd.buffer), s32(sd.length), s32(sd.offset), sd.callback);
    return 1;
  }
  fprintf(stderr, "[fsys] %s: disc read of %u bytes at 0x%X failed %d times; disc error\n", slot->filename, sd.length,
          sd.offset, sd.retries + 1);
  pc_kxdvd_read_failed(slot->filename);
  return 0;
}

}  // namespace fsys

extern "C" {

u8* fsysSlotEntry(FSYSSlot* slot, u32 index) {
  if (slot == nullptr || slot->archiveData == 0 || index >= fsysSlotEntryCount(slot)) return nullptr;
  // The region was checked whole when it was loaded; each look-up checks only its own
  // record again, so a pass over the entries costs one check per entry.
  const Side& sd = side(slot);
  if (sd.region != slot->archiveData) return nullptr;
  const int64_t record = fsys_archive_record(P<u8>(slot->archiveData), &sd.info, index);
  return record >= 0 ? P<u8>(slot->archiveData) + record : nullptr;
}

u32 fsysSlotEntryCount(FSYSSlot* slot) {
  if (slot == nullptr || slot->archiveData == 0 || fsysSlots == nullptr) return 0;
  const Side& sd = side(slot);
  return sd.regionOk ? sd.entries : 0;
}

void fsysDVDReadCallback(s32 result, KXDVDWork*) {
  FSYSSlot* slot = fsysManager.activeSlot;
  if (slot == nullptr) return;
  const BOOL level = OSDisableInterrupts();
  if (result < 0) {
    slot_read_failed(slot, result);
  } else {
    apply_completion(slot);
  }
  OSRestoreInterrupts(level);
}

void fsysARQCallback(u32 flush, u32 arg) {
  FSYSSlot* slot = arg != 0 ? P<FSYSSlot>(arg) : fsysManager.activeSlot;
  if (slot == nullptr) return;
  slot->status = flush == 1 ? 162 : 152;
}

FSYSSlot* fsysFindSlotByHandle(u32 archive, s32 mode) {
  for (u32 i = 0; i < fsysManager.maxSlots; ++i) {
    FSYSSlot* s = &fsysSlots[i];
    if (s->status == 0 || s->fileHandle != archive) continue;
    if (s->status == 1000) {
      if (mode == 2 || mode == 7) {
        if (s->refCount == 0) s->refCount = 1;
      } else if (mode == 0 && s->loadMode != 2 && s->loadMode != 7) {
        s->refCount += 1;
      }
      return s;
    }
    if (mode == 2 || mode == 7) return nullptr;
    if (s->loadMode != 3) s->reloadFlag = 1;
    return s;
  }
  for (u32 i = 0; i < fsysManager.maxSlots; ++i) {
    if (fsysSlots[i].status == 0) {
      if (i >= fsysManager.slotsUsed) fsysManager.slotsUsed = i + 1;
      fsysSlots[i].refCount = 1;
      return &fsysSlots[i];
    }
  }
  return nullptr;
}

s32 fsysRequestEntry(u32 archive, u32 id) { return fn_8017B000(archive, id, 0, 0, 0); }

s32 fn_8017B000(u32 archive, u32 id, u32 callbackA, u32 callbackB, u32 callbackC) {
  FSYSSlot* slot = fsysFindSlotByHandle(archive, 3);
  if (slot == nullptr) return 0;
  slot->requestID = id;
  start_load(slot, archive, callbackA, callbackB, callbackC, 3);
  return 1;
}

s32 fn_8017AF6C(u32 archive, u32 id) {
  FSYSSlot* slot = fsysFindSlotByHandle(archive, 3);
  if (slot == nullptr || slot->fileHandle != archive) return 0;
  slot->requestID = id;
  slot->callbackA = slot->callbackB = slot->callbackC = 0;
  return fsysLoadEntrySync(slot);
}

s32 fsysPreloadArchive(u32 archive) {
  FSYSSlot* slot = fsysFindSlotByHandle(archive, 7);
  if (slot == nullptr) return 0;
  if (slot->status == 1000) {
    if (slot->loadMode == 2 || slot->loadMode == 7) return 0;
    slot->status = 0;
  }
  start_load7(slot, archive, 0, 0, 0);
  return 1;
}

s32 fn_8017B3E4(u32 archive) {
  FSYSSlot* slot = fsysFindSlotByHandle(archive, 0);
  if (slot == nullptr) return 0;
  start_load(slot, archive, 0, 0, 0, 0);
  return 1;
}

s32 fn_8017B370(u32 archive) {
  fsysManager.field_28 = 1;
  return fn_8017B3E4(archive);
}

void KXresReleaseById(u32 archive) {
  for (u32 i = 0; i < fsysManager.maxSlots; ++i) {
    FSYSSlot* s = &fsysSlots[i];
    if (s->status != 1000 || s->fileHandle != archive || s->padding05C != 1) continue;
    const s32 was = s->refCount;
    s->refCount -= 1;
    if (was <= 1) {
      heap_free(s->archiveData);
      s->archiveData = 0;
      s->status = 0;
      s->padding05C = 0;
      s->fileHandle = 0;
      s->reloadFlag = 0;
      s->loadMode = 0;
    }
    return;
  }
}

s32 fn_8017B2CC(u32 archive) {
  for (u32 i = 0; i < fsysManager.maxSlots; ++i) {
    const FSYSSlot* s = &fsysSlots[i];
    if (s->status != 0 && s->fileHandle == archive) return s->status == 1000 ? 0 : 1;
  }
  return -1;
}

s32 fn_8017B448(u32 archive) {
  for (u32 i = 0; i < fsysManager.maxSlots; ++i) {
    FSYSSlot* s = &fsysSlots[i];
    if (s->fileHandle == archive && s->padding05C == 1) return s32(fsysSlotEntryCount(s));
  }
  return -1;
}

s32 fsysIsEntryLoaded(u32 archive, u32 id) {
  FSYSSlot* slot = fsysFindSlotByHandle(archive, 3);
  if (slot == nullptr || slot->fileHandle != archive) return 0;
  for (u32 i = 0, n = fsysSlotEntryCount(slot); i < n; ++i) {
    u8* e = fsysSlotEntry(slot, i);
    if (entry_id(e) == id && entry_sub(e)->state == 6) return 1;
  }
  return 0;
}

u32 fsysFindLoadedArchive(u32 archive, u32 index) {
  for (u32 i = 0; i < fsysManager.maxSlots; ++i) {
    FSYSSlot* s = &fsysSlots[i];
    if (s->fileHandle != archive || s->padding05C != 1) continue;
    const u8* e = fsysSlotEntry(s, index);
    return e != nullptr ? entry_id(e) : 0;
  }
  return 0;
}

s32 fn_8017B1AC(void) { return KXdvdGetDriveStatus(); }

u32 fn_8017AC30(void) { return fsysManager.field_28; }

void fsysUpdateTask(void) {
  fn_8018094C();
  fsysPrevDriveStatus = fsysManager.driveStatus;
  fsysManager.driveStatus = KXdvdGetDriveStatus();
  switch (fsysManager.driveStatus) {
    case -1:
    case 4:
    case 5:
    case 6:
    case 9:
    case 10:
    case 11:
      if (fsysManager.errorCallback != nullptr) {
        fsysManager.errorCallback(fsysManager.driveStatus, fsysManager.errorArg0, fsysManager.errorArg1);
      }
      return;
    default: break;
  }
  const u32 used = fsysManager.slotsUsed < fsysManager.maxSlots ? fsysManager.slotsUsed : fsysManager.maxSlots;
  for (u32 i = 0; i < used; ++i) {
    FSYSSlot* s = &fsysSlots[i];
    if (s->archiveData != 0 && s->fileInfo0 != 0) s->padding054 = u32(fn_80167E10(archive_file(s)));
    dispatch(s);
  }
}

void pc_fsys_reset(void) {
  fsysManager = FSYSManager{};
  fsysSlots = nullptr;
  fsysToc = nullptr;
  fsysTocSize = 0;
  fsysPrevDriveStatus = 0;
  memset(fsysGroupTable, 0, sizeof fsysGroupTable);
  fsysGroupCount = 0;
  s_side.clear();
  cache_reset();
  module_reset();
}

}  // extern "C"
