// The archive system's start-up and what the slots stand on: the archive cache in
// auxiliary RAM with its arena allocator, the transfers between main memory and
// auxiliary RAM, the streaming of entries into the cache and the decode job pool.
#include <stdio.h>
#include "kx/data_decl.h"
#include <string.h>

#include "fsys/fsys_lzss_job.h"
#include "fsys_internal.h"
#include "kx/kx_gapp.h"
#include "kx/kx_mem.h"
#include "kx/kx_res.h"
#include "menu/menu.h"
#include "pelorin/os_interrupt.h"
#include "vask/bridge/host.h"

using namespace fsys;

extern "C" {

KxRangeCache fsysCache;
FSYSFileHandle fsysArchiveList[FSYS_ARCHIVE_LIST];
u32 fsysArchiveListCount = 0;
KxRangeARQEntry fsysArqRecords[FSYS_ARQ_RECORDS];
KxRangeArena fsysArena;
KxRangeMemNode* fsysArenaRecords = nullptr;
KxRangePoolInfo fsysJobPool;
KxRangePoolElem* fsysCurrentJob = nullptr;
u32 fsysStreamBuffers[2];
u32 lbl_80478C4C = 0;

}  // extern "C"

namespace {

// The head of the arena's circular free list; it never holds room.
KxRangeMemNode s_freeHead;
KxRangeMemNode* s_rover = &s_freeHead;

KxRangeCacheNode* node_at(u32 address) { return P<KxRangeCacheNode>(address); }
KxRangeCacheNode* nodes() { return P<KxRangeCacheNode>(fsysCache.nodes); }

// List order is the order of records in the table; the head stands before them all.
s64 record_index(const KxRangeMemNode* r) {
  if (r == &s_freeHead) return -1;
  return r - fsysArenaRecords;
}

KxRangeMemNode* record_of(u32 address) { return P<KxRangeMemNode>(address); }

KxRangeMemNode* free_record() {
  if (fsysArenaRecords == nullptr) return nullptr;
  for (u32 i = 0; i < FSYS_ARENA_RECORDS; ++i) {
    if (fsysArenaRecords[i].data == 0) return &fsysArenaRecords[i];
  }
  return nullptr;
}

void clear_record(KxRangeMemNode* r) { *r = KxRangeMemNode{}; }

KxRangeMemNode* list_pred(KxRangeMemNode* r) {
  KxRangeMemNode* p = &s_freeHead;
  while (record_of(p->next) != r) {
    p = record_of(p->next);
    if (p == &s_freeHead) return nullptr;
  }
  return p;
}

void free_into_list(KxRangeMemNode* r) {
  KxRangeMemNode* pred = &s_freeHead;
  while (record_of(pred->next) != &s_freeHead && record_index(record_of(pred->next)) < record_index(r)) {
    pred = record_of(pred->next);
  }
  r->next = pred->next;
  pred->next = FSYS_A(r);
  KxRangeMemNode* succ = record_of(r->next);
  if (succ != &s_freeHead && r->data + r->size == succ->data) {
    r->size += succ->size;
    r->next = succ->next;
    if (s_rover == succ) s_rover = r;
    clear_record(succ);
  }
  if (pred != &s_freeHead && pred->data + pred->size == r->data) {
    pred->size += r->size;
    pred->next = r->next;
    if (s_rover == r) s_rover = pred;
    clear_record(r);
  }
  s_rover = pred;
}

u32 arena_alloc(u32 size, bool may_flush) {
  size = round32(size == 0 ? 32 : size);
  for (;;) {
    KxRangeMemNode* prev = s_rover;
    KxRangeMemNode* cur = record_of(s_rover->next);
    for (;;) {
      if (cur != &s_freeHead && cur->size >= size) {
        if (cur->size == size) {
          prev->next = cur->next;
          cur->next = 0;
          s_rover = prev;
          return cur->data;
        }
        KxRangeMemNode* r = free_record();
        if (r == nullptr) {
          if (!may_flush) return 0;
          // Forgetting every listed archive gives records back; one more try.
          fsysFlushCachedHandles();
          return arena_alloc(size, false);
        }
        cur->size -= size;
        r->data = cur->data + cur->size;
        r->size = size;
        r->previous = FSYS_A(cur);
        r->next = 0;
        s_rover = prev;
        return r->data;
      }
      if (cur == s_rover) break;
      prev = cur;
      cur = record_of(cur->next);
    }
    // Nothing in the list fits: take new space from the arena.
    if (fsysArena.remaining < size || fsysArena.cursorIndex >= 7) return 0;
    KxRangeMemNode* r = free_record();
    if (r == nullptr) {
      if (!may_flush) return 0;
      fsysFlushCachedHandles();
      return arena_alloc(size, false);
    }
    const u32 at = fsysArena.cursor[fsysArena.cursorIndex];
    fsysArena.cursorIndex += 1;
    fsysArena.cursor[fsysArena.cursorIndex] = at + size;
    fsysArena.remaining -= size;
    r->data = at;
    r->size = size;
    r->previous = 0;
    r->next = 0;
    free_into_list(r);
  }
}

// ---- Transfers ------------------------------------------------------------------------

void transfer_done(u32 request) {
  KxRangeARQEntry* rec = P<KxRangeARQEntry>(request);
  rec->mode = 0;
  if (rec->callback != nullptr) rec->callback(rec->flush, rec->callbackArg);
  rec->state = 0;
}

KxRangeARQEntry* transfer(u32 type, u32 main, u32 aram, u32 size, KxRangeARQCallback callback, u32 arg) {
  size = round32(size);
  const u32 flush = type == ARQ_TYPE_ARAM_TO_MRAM ? 1 : 0;
  const u32 src = flush ? aram : main;
  const u32 dst = flush ? main : aram;
  if (size == 0) {
    if (callback != nullptr) callback(flush, arg);
    return nullptr;
  }
  KxRangeARQEntry* rec = nullptr;
  for (KxRangeARQEntry& r : fsysArqRecords) {
    if (r.state == 0) {
      rec = &r;
      break;
    }
  }
  if (rec == nullptr) {
    // With every record taken the copy is made at once through the same post, so that a
    // short block still keeps what lies beyond its room.
    fprintf(stderr, "[fsys] all %d transfer records are busy: copying %u bytes at once\n", FSYS_ARQ_RECORDS, size);
    static ARQRequest s_at_once;
    pc_arq_post(&s_at_once, 0, type, 1, src, dst, size, nullptr, 0);
    if (callback != nullptr) callback(flush, arg);
    return nullptr;
  }
  rec->state = 1;
  rec->mode = 1;
  rec->src = src;
  rec->dst = dst;
  rec->size = size;
  rec->flush = flush;
  rec->callback = callback;
  rec->callbackArg = arg;
  pc_arq_post(&rec->request, 0, type, 1, src, dst, size, transfer_done, callback != nullptr ? 1 : 0);
  return rec;
}

void wait_transfer(KxRangeARQEntry* rec) {
  while (rec != nullptr && fn_801808B4(rec) != 0) OSRestoreInterrupts(OSDisableInterrupts());
}

// ---- Decode jobs ----------------------------------------------------------------------

void decode_task(u32 taskId, void*) {
  KxRangePoolElem* job = fsysCurrentJob;
  if (job != nullptr) {
    FSYSSubEntry* sub = P<FSYSSubEntry>(job->subEntry);
    const u8* entry = reinterpret_cast<const u8*>(sub) - FSYS_SUB_ENTRY_OFFSET;
    fsysLZSSDecodeJob(P<FSYSSlot>(job->slot), entry_id(entry), P<void>(job->compressed), sub);
    sub->state = 0;
    job->state = 2;
  }
  KXgappTerminate(taskId);
}

void job_setup(KxRangePoolElem* job) {
  FSYSSubEntry* sub = P<FSYSSubEntry>(job->subEntry);
  FSYSSlot* slot = P<FSYSSlot>(job->slot);
  const u8* entry = reinterpret_cast<const u8*>(sub) - FSYS_SUB_ENTRY_OFFSET;
  job->compressed = sub->buffer;
  sub->buffer = entry_buffer(slot, entry, entry_unpacked(entry));
}

void job_start(KxRangePoolElem* job) {
  job->app =
      KXgappCreate(s32(fsysManager.field_28), 200, reinterpret_cast<void*>(uintptr_t(job->taskParam)), decode_task);
  if (job->app != 0) {
    job->active = 1;
    job->state = 1;
  }
}

}  // namespace

namespace fsys {

u32 heap_alloc(u32 size) {
  const u16 handle = KXmemAlloc(round32(size), 32);
  return handle == 0 ? 0 : FSYS_A(KXmemLock(handle));
}

u32 heap_alloc_high(u32 size) {
  const u16 handle = fn_800E2B00(round32(size), 32);
  return handle == 0 ? 0 : FSYS_A(KXmemLock(handle));
}

void heap_free(u32 address) {
  if (address == 0) return;
  const u16 handle = KXmemGetHandleByPtr(P<void>(address));
  if (handle == 0) return;
  fn_800E24B0(handle);
  KXmemFree(handle);
}

void cache_reset() {
  fsysCache = KxRangeCache{};
  for (FSYSFileHandle& h : fsysArchiveList) h = FSYSFileHandle{-1, 0};
  fsysArchiveListCount = 0;
  for (KxRangeARQEntry& r : fsysArqRecords) r = KxRangeARQEntry{};
  fsysArena = KxRangeArena{};
  fsysArenaRecords = nullptr;
  fsysJobPool = KxRangePoolInfo{};
  fsysCurrentJob = nullptr;
  fsysStreamBuffers[0] = fsysStreamBuffers[1] = 0;
  lbl_80478C4C = 0;
  s_freeHead = KxRangeMemNode{};
  s_freeHead.next = FSYS_A(&s_freeHead);
  s_rover = &s_freeHead;
}

}  // namespace fsys

extern "C" {

// ---- Start-up -------------------------------------------------------------------------

s32 _fsysInitTOC(u32 slots, FSYSErrorCallback error, u32 arg0, u32 arg1) {
  fsysManager = FSYSManager{};
  fsysPrevDriveStatus = 0;
  fsysManager.maxSlots = slots;
  fsysManager.errorCallback = error;
  fsysManager.errorArg0 = arg0;
  fsysManager.errorArg1 = arg1;
  fsysManager.field_24 = 0;
  fsysManager.field_28 = 1;

  const u32 table = heap_alloc(slots * u32(sizeof(FSYSSlot)));
  fsysSlots = P<FSYSSlot>(table);
  if (fsysSlots == nullptr) {
    fprintf(stderr, "[fsys] no memory for %u archive slots\n", slots);
    fsysManager.maxSlots = 0;
  } else {
    memset(fsysSlots, 0, size_t(slots) * sizeof(FSYSSlot));
  }
  for (FSYSFileHandle& h : fsysArchiveList) h = FSYSFileHandle{-1, 0};
  fsysArchiveListCount = 0;

  KXdvdInit(s32(slots));

  fsysStreamBuffers[0] = heap_alloc(FSYS_STREAM_CHUNK);
  fsysStreamBuffers[1] = heap_alloc(FSYS_STREAM_CHUNK);

  fsysToc = nullptr;
  fsysTocSize = 0;
  if (fsysTocPath != nullptr) {
    KXDVDWork* work = KXdvdOpen(fsysTocPath);
    if (work != nullptr) {
      const u32 length = KXdvdGetLength(work);
      const u32 buffer = heap_alloc(round32(length));
      if (buffer != 0 && length != 0) {
        const s32 got = KXdvdRead(work, P<void>(buffer), s32(round32(length)), 0);
        fsysToc = P<u8>(buffer);
        fsysTocSize = got < 0 ? 0 : (u32(got) < length ? u32(got) : length);
      }
      KXdvdClose(work);
    }
  }
  if (fsysToc == nullptr) fprintf(stderr, "[fsys] no table of contents: every archive request will fail\n");

  fsysCacheInit(FSYS_ARQ_RECORDS, 0xA00000, 0x600000);
  fn_80180B94(100);
  return 1;
}

// ---- The cache ------------------------------------------------------------------------

void fsysCacheInit(u32 records, u32 arena, u32 size) {
  fsysCache = KxRangeCache{};
  fsysCache.nodes = heap_alloc(FSYS_CACHE_NODES * u32(sizeof(KxRangeCacheNode)));
  if (fsysCache.nodes != 0) {
    memset(nodes(), 0, FSYS_CACHE_NODES * sizeof(KxRangeCacheNode));
    nodes()[0].next = FSYS_A(&nodes()[1]);
    fsysCache.capacity = FSYS_CACHE_NODES;
  }
  fsysCache.last = fsysCache.nodes;

  if (fsysArenaRecords == nullptr) {
    fsysArenaRecords = P<KxRangeMemNode>(heap_alloc(FSYS_ARENA_RECORDS * u32(sizeof(KxRangeMemNode))));
  }
  if (fsysArenaRecords != nullptr) memset(fsysArenaRecords, 0, FSYS_ARENA_RECORDS * sizeof(KxRangeMemNode));
  s_freeHead = KxRangeMemNode{};
  s_freeHead.next = FSYS_A(&s_freeHead);
  s_rover = &s_freeHead;

  for (u32 i = 0; i < FSYS_ARQ_RECORDS; ++i) {
    KxRangeARQEntry& r = fsysArqRecords[i];
    r.state = 0;
    r.mode = 0;
    r.callback = nullptr;
    r.callbackArg = 0;
    r.index = i;
  }
  (void)records;

  fsysArena = KxRangeArena{};
  fsysArena.cursor[0] = arena;
  fsysArena.remaining = size;
  fn_8017FB08(fn_8017FDB0(size));
}

u32 fn_8017F794(u32 archive, u32 key1, u32 key2) {
  if (fsysCache.nodes == 0) return 0;
  for (KxRangeCacheNode* n = node_at(nodes()[0].next); n != nullptr && n != nodes() && FSYS_A(n) != 0;
       n = node_at(n->next)) {
    if (!n->active) break;
    if (n->fileHandle == archive && n->key1 == key1 && n->key2 == key2) return n->data;
    if (n == node_at(fsysCache.last)) break;
  }
  return 0;
}

s32 fn_8017F728(u32 archive, u32 key1, u32 key2) {
  if (fsysCache.nodes == 0) return 0;
  for (KxRangeCacheNode* n = node_at(nodes()[0].next); n != nullptr && n != nodes() && FSYS_A(n) != 0;
       n = node_at(n->next)) {
    if (!n->active) break;
    if (n->fileHandle == archive && n->key1 == key1 && n->key2 == key2) return n->size;
    if (n == node_at(fsysCache.last)) break;
  }
  return 0;
}

u32 fn_8017F928(u32 size, u32 archive, u32 key1, u32 key2) {
  if (fsysCache.nodes == 0) return 0;
  KxRangeCacheNode* node = nullptr;
  for (u32 i = 1; i < FSYS_CACHE_NODES; ++i) {
    if (!nodes()[i].active) {
      node = &nodes()[i];
      break;
    }
  }
  if (node == nullptr) return 0;
  const u32 room = VaskHook_FsysCacheRoom != nullptr ? VaskHook_FsysCacheRoom(size, archive, key1, key2) : size;
  const u32 address = fn_8017FDB0(room);
  if (address == 0) return 0;
  if (VaskHook_FsysCacheReserved != nullptr && round32(room) < round32(size)) {
    VaskHook_FsysCacheReserved(address, round32(room), size);
  }
  KxRangeCacheNode* last = node_at(fsysCache.last);
  node->data = address;
  node->size = s32(size);
  node->fileHandle = archive;
  node->key1 = key1;
  node->key2 = key2;
  node->prev = fsysCache.last;
  node->next = 0;
  last->next = FSYS_A(node);
  fsysCache.last = FSYS_A(node);
  fsysCache.count += 1;
  node->active = 1;
  return address;
}

void fn_8017F800(u32 archive) {
  if (fsysCache.nodes == 0) return;
  for (u32 i = 1; i < FSYS_CACHE_NODES; ++i) {
    KxRangeCacheNode* n = &nodes()[i];
    if (!n->active || n->fileHandle != archive) continue;
    KxRangeCacheNode* prev = node_at(n->prev);
    KxRangeCacheNode* next = node_at(n->next);
    if (prev != nullptr) prev->next = n->next;
    if (next != nullptr) next->prev = n->prev;
    if (fsysCache.last == FSYS_A(n)) fsysCache.last = n->prev;
    fn_8017FB08(n->data);
    *n = KxRangeCacheNode{};
    fsysCache.count -= 1;
  }
  // The head keeps pointing at a node even when the list is empty, as at set-up.
  if (fsysCache.last == fsysCache.nodes) nodes()[0].next = FSYS_A(&nodes()[1]);
}

void fsysFlushCachedHandles(void) {
  for (FSYSFileHandle& h : fsysArchiveList) {
    if (h.handleID != -1) {
      fn_8017F800(u32(h.handleID));
      h.handleID = -1;
    }
  }
  fsysArchiveListCount = 0;
}

FSYSFileHandle* fsysSlotRefreshHandle(FSYSSlot* slot) {
  if (slot == nullptr || archive_preload(slot)) return nullptr;
  const s32 id = s32(archive_group(slot));
  auto remove_at = [](u32 at) {
    for (u32 k = at; k + 1 < fsysArchiveListCount; ++k) fsysArchiveList[k] = fsysArchiveList[k + 1];
    fsysArchiveListCount -= 1;
    fsysArchiveList[fsysArchiveListCount] = FSYSFileHandle{-1, 0};
  };
  for (u32 i = 0; i < fsysArchiveListCount; ++i) {
    if (fsysArchiveList[i].handleID == id) {
      remove_at(i);
      break;
    }
  }
  if (fsysArchiveListCount >= FSYS_ARCHIVE_LIST) remove_at(0);
  FSYSFileHandle* place = &fsysArchiveList[fsysArchiveListCount++];
  *place = FSYSFileHandle{id, 0};
  return place;
}

u32 fn_8017FA5C(void) {
  u32 total = fsysArena.remaining;
  for (KxRangeMemNode* r = record_of(s_freeHead.next); r != &s_freeHead; r = record_of(r->next)) total += r->size;
  return total;
}

u32 fn_8017FDB0(u32 size) { return arena_alloc(size, true); }

void fn_8017FB08(u32 address) {
  if (address == 0 || fsysArenaRecords == nullptr) return;
  KxRangeMemNode* r = nullptr;
  for (u32 i = 0; i < FSYS_ARENA_RECORDS; ++i) {
    if (fsysArenaRecords[i].data == address && fsysArenaRecords[i].next == 0) {
      r = &fsysArenaRecords[i];
      break;
    }
  }
  if (r == nullptr) return;
  KxRangeMemNode* prev = record_of(r->previous);
  if (prev != nullptr && prev->data != 0 && prev->data + prev->size == r->data) {
    prev->size += r->size;
    clear_record(r);
    for (bool merged = true; merged;) {
      merged = false;
      for (KxRangeMemNode* b = record_of(s_freeHead.next); b != &s_freeHead; b = record_of(b->next)) {
        if (b->data != prev->data + prev->size) continue;
        KxRangeMemNode* pred = list_pred(b);
        if (pred == nullptr) break;
        pred->next = b->next;
        if (s_rover == b) s_rover = record_of(b->next);
        prev->size += b->size;
        clear_record(b);
        merged = true;
        break;
      }
    }
    return;
  }
  free_into_list(r);
}

void fsysCacheMakeRoom(FSYSSlot* slot, u32 size, int whole) {
  const u32 archive = archive_group(slot);
  auto wanted = [&]() -> u32 {
    if (!whole) return size;
    const u32 fileSize = archive_file_size(slot);
    return VaskHook_FsysCacheRoom != nullptr ? VaskHook_FsysCacheRoom(fileSize, archive, 0xFFFFFFFFu, 0xFFFFFFFFu)
                                             : fileSize;
  };
  if (fn_8017FA5C() >= wanted()) return;
  for (u32 i = 0; i < fsysArchiveListCount; ++i) {
    if (fsysArchiveList[i].handleID >= 0 && u32(fsysArchiveList[i].handleID) == archive) return;
  }
  for (;;) {
    if (fsysArchiveListCount == 0 || fsysArchiveList[0].handleID == -1) return;
    fn_8017F800(u32(fsysArchiveList[0].handleID));
    for (u32 k = 0; k + 1 < fsysArchiveListCount; ++k) fsysArchiveList[k] = fsysArchiveList[k + 1];
    fsysArchiveListCount -= 1;
    fsysArchiveList[fsysArchiveListCount] = FSYSFileHandle{-1, 0};
    if (fn_8017FA5C() >= wanted()) return;
  }
}

// ---- Transfers ------------------------------------------------------------------------

KxRangeARQEntry* fn_801807A8(u32 main, u32 aram, u32 size) {
  return transfer(ARQ_TYPE_MRAM_TO_ARAM, main, aram, size, nullptr, 0);
}

KxRangeARQEntry* fn_80180694(u32 main, u32 aram, u32 size, KxRangeARQCallback callback, u32 arg) {
  return transfer(ARQ_TYPE_MRAM_TO_ARAM, main, aram, size, callback, arg);
}

KxRangeARQEntry* fn_80180584(u32 main, u32 aram, u32 size, KxRangeARQCallback callback, u32 arg) {
  return transfer(ARQ_TYPE_ARAM_TO_MRAM, main, aram, size, callback, arg);
}

void fn_80180450(u32 main, u32 aram, u32 size) {
  wait_transfer(transfer(ARQ_TYPE_MRAM_TO_ARAM, main, aram, size, nullptr, 0));
}

void fn_80180320(u32 main, u32 aram, u32 size) {
  wait_transfer(transfer(ARQ_TYPE_ARAM_TO_MRAM, main, aram, size, nullptr, 0));
}

s32 fn_801808B4(KxRangeARQEntry* record) {
  if (record == nullptr) return 0;
  if (record->mode == 1) return 1;
  record->state = 0;
  return 0;
}

// ---- Streaming into the cache --------------------------------------------------------

void fsysInitTOC(FSYSSlot* slot, u32 offset, u32 length, u32 callbackA, u32 callbackB, u32 callbackC,
                 const char* externalPath, u8* entry) {
  const u32 archive = archive_group(slot);
  // The disc gives the place; a place outside the archive's file is not streamed, and the
  // entry counts as failed.
  const bool external = externalPath != nullptr && archive_external(slot) && external_file_exists(externalPath);
  KXDVDWork* file = P<KXDVDWork>(slot->fileInfo0);
  if (!external && (file == nullptr || u64(offset) + length > KXdvdGetLength(file))) {
    fprintf(stderr, "[fsys] archive 0x%08X entry 0x%08X: %u bytes at 0x%X lie outside the file; not cached\n",
            slot->fileHandle, entry_id(entry), length, offset);
    entry_sub(entry)->state = 7;
    slot->status = 100;
    return;
  }
  // An external file gives its entry's size, which can be larger than the record says:
  // it is opened before the cache's room is reserved, so that the room is the file's and
  // its stream does not run on into the blocks after it (the header, the table, other
  // entries).
  KXDVDWork* ext = external ? KXdvdOpen(externalPath) : nullptr;
  if (ext != nullptr) {
    slot->tocBuffer = FSYS_A(ext);
    doredo::store_be32(entry + 0x14, KXdvdGetLength(ext));
    entry_sub(entry)->ready = 1;
    // The archive's room follows the sizes the external files give its entries.
    u8* region = P<u8>(slot->archiveData);
    u32 total = doredo::load_be32(region + doredo::load_be32(region + 0x18) + 8);
    for (u32 i = 0, count = fsysSlotEntryCount(slot); i < count; ++i) total += entry_stored(fsysSlotEntry(slot, i));
    doredo::store_be32(reinterpret_cast<u8*>(&slot->header) + 0x20, total);
  }
  fsysCacheMakeRoom(slot, 0, 1);
  const u32 stored = round32(entry_stored(entry));
  const u32 node = entry_keys_taken(entry) ? 0 : fn_8017F928(stored, archive, entry_group(entry), entry_id(entry));
  fsysCacheMakeRoom(slot, 0, 1);

  auto chunk_of = [](u32 n) { return n < FSYS_STREAM_CHUNK ? round32(n) : FSYS_STREAM_CHUNK; };
  slot->dmaChunkSize = chunk_of(length);
  slot->dmaBytesRemaining = s32(length);
  slot->dmaSrcOffset = 0;
  slot->dmaDstOffset = offset;
  slot->callbackA = callbackA;
  slot->callbackB = callbackB;
  slot->callbackC = callbackC;
  slot->dmaCopyDst = node;
  slot->dmaAsyncRequest = 0;
  fsysManager.activeSlot = slot;
  fsysManager.currentSlot = slot;

  KXDVDWork* from = P<KXDVDWork>(slot->fileInfo0);
  if (ext != nullptr) {
    const u32 n = entry_stored(entry);
    slot->dmaChunkSize = chunk_of(n);
    slot->dmaBytesRemaining = s32(n);
    slot->dmaDstOffset = 0;
    from = ext;
  }
  slot_read(slot, from, fsysStreamBuffers[fsysManager.field_24], slot->dmaChunkSize, slot->dmaDstOffset,
            [](s32 result, KXDVDWork* work) {
              FSYSSlot* s = fsysManager.activeSlot;
              if (s == nullptr) return;
              if (result < 0) {
                slot_read_failed(s, result);
                return;
              }
              (void)work;
              s->status = 303;
            });
}

s32 fn_8017A624(FSYSSlot* slot) {
  wait_transfer(P<KxRangeARQEntry>(slot->dmaAsyncRequest));
  slot->dmaAsyncRequest = 0;
  if (slot->dmaCopyDst != 0) {
    slot->dmaAsyncRequest =
        FSYS_A(fn_801807A8(fsysStreamBuffers[fsysManager.field_24], slot->dmaCopyDst, slot->dmaChunkSize));
  }
  slot->dmaBytesRemaining -= s32(FSYS_STREAM_CHUNK);
  if (slot->dmaBytesRemaining <= 0) {
    if (slot->fileInfo0 != 0 && slot->callbackA != 0) {
      reinterpret_cast<FSYSDoneCallback>(uintptr_t(slot->callbackA))(slot->loadMode, slot->callbackB, slot->callbackC);
    }
    return 1;
  }
  fsysManager.field_24 ^= 1;
  const u32 rest = u32(slot->dmaBytesRemaining);
  slot->dmaChunkSize = rest >= FSYS_STREAM_CHUNK ? FSYS_STREAM_CHUNK : round32(rest);
  slot->dmaSrcOffset += FSYS_STREAM_CHUNK;
  slot->dmaDstOffset += FSYS_STREAM_CHUNK;
  if (slot->dmaCopyDst != 0) slot->dmaCopyDst += FSYS_STREAM_CHUNK;
  slot->status = 302;
  KXDVDWork* from =
      slot->tocBuffer != 0 && archive_external(slot) ? P<KXDVDWork>(slot->tocBuffer) : P<KXDVDWork>(slot->fileInfo0);
  slot_read(slot, from, fsysStreamBuffers[fsysManager.field_24], slot->dmaChunkSize, slot->dmaDstOffset,
            [](s32 result, KXDVDWork*) {
              FSYSSlot* s = fsysManager.activeSlot;
              if (s == nullptr) return;
              if (result < 0) {
                slot_read_failed(s, result);
                return;
              }
              s->status = 303;
            });
  return 0;
}

// ---- Decode jobs ----------------------------------------------------------------------

void fn_80180B94(u32 count) {
  fsysJobPool.count = 0;
  fsysJobPool.used = 0;
  fsysJobPool.jobs = P<KxRangePoolElem>(heap_alloc(count * u32(sizeof(KxRangePoolElem))));
  if (fsysJobPool.jobs != nullptr) {
    memset(fsysJobPool.jobs, 0, size_t(count) * sizeof(KxRangePoolElem));
    fsysJobPool.count = count;
  }
  fsysCurrentJob = nullptr;
}

s32 fn_80180C78(FSYSSlot* slot, FSYSSubEntry* sub, u32 mode) {
  (void)mode;
  KxRangePoolElem* job = nullptr;
  for (u32 i = 0; i < fsysJobPool.count; ++i) {
    if (fsysJobPool.jobs[i].active == 0) {
      if (i >= fsysJobPool.used) fsysJobPool.used = i + 1;
      job = &fsysJobPool.jobs[i];
      break;
    }
  }
  if (job == nullptr) {
    lbl_80478C4C = 1;
    if (!menuIsCheck(254)) menuOpenCustom(254, 0, nullptr, 0, 0, 0);
    return 0;
  }
  *job = KxRangePoolElem{};
  job->taskParam = slot->fileHandle;
  job->type = 0;
  job->task = 1;
  job->slot = FSYS_A(slot);
  job->subEntry = FSYS_A(sub);
  job->index = slot->entryIndex;
  job->nextJob = 0;
  if (fsysCurrentJob != nullptr) {
    KxRangePoolElem* tail = fsysCurrentJob;
    while (tail->nextJob != 0) tail = P<KxRangePoolElem>(tail->nextJob);
    tail->nextJob = FSYS_A(job);
    job->active = 2;
    job->state = 0;
    return 1;
  }
  fsysCurrentJob = job;
  job_setup(job);
  job_start(job);
  return 1;
}

void fn_8018094C(void) {
  const u32 used = fsysJobPool.used < fsysJobPool.count ? fsysJobPool.used : fsysJobPool.count;
  for (u32 i = 0; i < used; ++i) {
    KxRangePoolElem* job = &fsysJobPool.jobs[i];
    if (job->active != 1 || job->app == 0) continue;
    if (job->state == 1) return;
    if (job->state == 2) {
      FSYSSubEntry* sub = P<FSYSSubEntry>(job->subEntry);
      FSYSSlot* slot = P<FSYSSlot>(job->slot);
      heap_free(job->compressed);
      job->compressed = 0;
      slot->padding100 = 0;
      if (sub->buffer == 0) {
        sub->state = 7;
      } else {
        sub->state = 6;
        entry_done(slot, reinterpret_cast<const u8*>(sub) - FSYS_SUB_ENTRY_OFFSET);
      }
      job->state = 0;
      return;
    }
    job->active = 0;
    job->app = 0;
    job->state = 0;
    KxRangePoolElem* next = P<KxRangePoolElem>(job->nextJob);
    job->nextJob = 0;
    fsysCurrentJob = next;
    if (next != nullptr) {
      job_setup(next);
      job_start(next);
    }
    return;
  }
}

}  // extern "C"

// Set when a decode had no free job.
VASK_DATA_SWAPPED(lbl_80478C4C, 0x80478C4C, 4, 4);

// Filled by the program through its address; the fill never touches it.
VASK_DATA_BUILT(fsysArqRecords, "fsysCacheInit and transfer fill its records and cache_reset clears them");
