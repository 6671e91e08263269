// Installing a sound group into the registries, and starting a song of an installed
// group.
#include "kaisyn/hardware.h"
#include "kaisyn/synth.h"
#include "pelorin/os_interrupt.h"

#include <stdint.h>

extern "C" {

// Header of one group in the project data. Each offset, nextOff included, counts from the start of
// the project, not from this header. Type 0 uses the song arm of the union and type 1 the fx arm,
// so type must be checked before data is read.
typedef struct GROUP_DATA {
  u32 nextOff;
  u16 id;
  u16 type;
  u32 macroOff;
  u32 sampleOff;
  u32 curveOff;
  u32 keymapOff;
  u32 layerOff;
  union {
    struct {
      u32 normpageOff;
      u32 drumpageOff;
      u32 midiSetupOff;
    } song;
    struct {
      u32 tableOff;
    } fx;
  } data;
} GROUP_DATA;

// Head of the pool: byte offsets from the pool's own start to its sections. Offset 0 stands for an
// absent section.
typedef struct KaisynPoolData {
  u32 macroOffset;
  u32 curveOffset;
  u32 keymapOffset;
  u32 layerOffset;
} KaisynPoolData;

// Head of a pool record. nextOffset is the stride from this head to the next one, so it includes
// these eight bytes; 0xFFFFFFFF marks the end of the section.
typedef struct KaisynPoolEntry {
  u32 nextOffset;
  u16 id;
  u16 reserved;
} KaisynPoolEntry;

typedef struct FX_DATA {
  u16 num;
  u16 reserved;
  FX_TAB fx[1];
} FX_DATA;

// One installed group. It keeps pointers into the project, which seqPlaySong follows later, so
// that memory must outlive the entry.
typedef struct GSTACK {
  GROUP_DATA* gAddr;
  SDIR_DATA* sdirAddr;
  void* prjAddr;
  u32 prjBytes;  // of the native project
} GSTACK;

static GSTACK dataGroupStack[128];
static s16 dataGroupStackNum;

enum { DATA_MACRO = 0, DATA_SAMPLE = 1, DATA_KEYMAP = 2, DATA_LAYER = 3, DATA_TABLE = 4 };

void dataInitStack(void) { dataGroupStackNum = 0; }

void dataInit(u32 smpBase, u32 smpLength) {
  (void)smpBase;
  dataResetRegistries();
  salHw->initSampleMem(0, smpLength);
}

void dataExit(void) { salHw->exitSampleMem(); }

// The record with this id in one pool section, or null; its body follows it.
static KaisynPoolEntry* pool_find(void* pool, u32 sectionOffset, u16 id, u16 idMask) {
  if (pool == nullptr || sectionOffset == 0) return nullptr;
  u8* p = (u8*)pool + sectionOffset;
  for (u32 guard = 0; guard < 0x10000; ++guard) {
    KaisynPoolEntry* e = (KaisynPoolEntry*)p;
    // The end test comes before the id test, so an end record can't match by its id. A stride
    // below the head's size, zero included, would never get past this record.
    if (e->nextOffset == 0xFFFFFFFFu || e->nextOffset < sizeof(KaisynPoolEntry)) return nullptr;
    // Keymaps and layers are matched on their low 14 bits: with mask 0x3FFF, ids 0x4005 and 5 are
    // the same record.
    if ((e->id & idMask) == (id & idMask)) return e;
    p += e->nextOffset;
  }
  return nullptr;
}

static void* body_of(KaisynPoolEntry* e) { return e != nullptr ? (void*)(e + 1) : nullptr; }

// A table record's bytes after its head: its stride less the padding the decoder noted.
static u32 table_bytes(const KaisynPoolEntry* e) {
  // Without this test the unsigned subtraction below would wrap to a huge length.
  if (e->nextOffset < sizeof(KaisynPoolEntry) + e->reserved) return 0;
  // A stride of 24 with 3 noted in reserved gives 24 - 3 - 8 = 13 bytes.
  return e->nextOffset - e->reserved - (u32)sizeof(KaisynPoolEntry);
}

static void InsertData(u16 id, void* pool, u32 dataType, u32 remove) {
  const KaisynPoolData* h = (const KaisynPoolData*)pool;
  switch (dataType) {
    case DATA_MACRO:
      if (remove) {
        dataRemoveMacro(id);
      } else {
        KaisynPoolEntry* e = h != nullptr ? pool_find(pool, h->macroOffset, id, 0xFFFF) : nullptr;
        // The count is in eight-byte units after the head: a stride of 40 gives (40 - 8) / 8 = 4.
        // A macro absent from the pool is still passed on, with a null body and count 0, whereas
        // the other pool kinds skip the insert.
        dataInsertMacro(id, body_of(e), e != nullptr ? (e->nextOffset - (u32)sizeof(KaisynPoolEntry)) / 8 : 0);
      }
      break;
    case DATA_SAMPLE:
      if (remove) salHw->removeSampleReference(id);
      else salHw->addSampleReference(id);
      break;
    case DATA_KEYMAP:
      if (remove) {
        // Registry ids of keymaps carry bit 0x4000 and those of layers 0x8000, so removal must
        // build the same id as insertion: list id 5 is keymap 0x4005 or layer 0x8005.
        dataRemoveKeymap((u16)(id | 0x4000));
      } else {
        void* body = h != nullptr ? body_of(pool_find(pool, h->keymapOffset, id, 0x3FFF)) : nullptr;
        if (body != nullptr) dataInsertKeymap((u16)(id | 0x4000), body);
      }
      break;
    case DATA_LAYER:
      if (remove) {
        dataRemoveLayer((u16)(id | 0x8000));
      } else {
        u8* body = h != nullptr ? (u8*)body_of(pool_find(pool, h->layerOffset, id, 0x3FFF)) : nullptr;
        // A layer body opens with a 32-bit entry count; the entries start four bytes in.
        if (body != nullptr) dataInsertLayer((u16)(id | 0x8000), body + 4, (u16) * (u32*)body);
      }
      break;
    case DATA_TABLE:
      if (remove) {
        dataRemoveCurve(id);
      } else {
        KaisynPoolEntry* e = h != nullptr ? pool_find(pool, h->curveOffset, id, 0xFFFF) : nullptr;
        if (e != nullptr) dataInsertCurve(id, body_of(e), table_bytes(e));
      }
      break;
    default: break;
  }
}

// Walks an id list: u16 items ended by 0xFFFF; an item with bit 15 opens a range whose
// last id is the next item.
static void insert_list(void* prj, u32 off, void* pool, u32 dataType) {
  if (off == 0) return;
  const u16* p = (const u16*)((u8*)prj + off);
  for (u32 guard = 0; guard < 0x10000 && *p != 0xFFFF; ++guard) {
    if (*p & 0x8000) {
      // The marker bits are stripped from the first id only. Items 0x8005 and 0x0009 install ids
      // 5, 6, 7, 8 and 9.
      const u16 first = *p & 0x3FFF;
      const u16 last = p[1];
      // The counter is wider than the ids on purpose: a 16-bit one would wrap and never pass a
      // last id of 0xFFFF.
      for (u32 id = first; id <= last; ++id) InsertData((u16)id, pool, dataType, 0);
      p += 2;
    } else {
      InsertData(*p, pool, dataType, 0);
      ++p;
    }
  }
}

// Reports a push through the optional hook. The depth is read at the time of the call, so a
// success must be reported after the stack count has grown.
static void group_note_push(u16 gid, int ok) {
  if (salNotes.push != nullptr) salNotes.push(gid, ok, dataGroupStackNum, pc_kaisyn_fx_group_count());
}

// Follows the chain from the group at offset 0. Offsets have to rise strictly, so a chain that
// points back or at itself ends the search with null.
static GROUP_DATA* find_data_group(void* prj, u16 gid) {
  u32 off = 0;
  for (u32 guard = 0; guard < 0x10000; ++guard) {
    GROUP_DATA* g = (GROUP_DATA*)((u8*)prj + off);
    if (g->id == gid) return g;
    if (g->nextOff == 0xFFFFFFFFu || g->nextOff <= off) return nullptr;
    off = g->nextOff;
  }
  return nullptr;
}

BOOL sndPushGroup(void* prj_data, SND_GROUPID gid, void* samples, void* sdir, void* pool) {
  u32 prjBytes = 0;
  // The decoder gets the addresses of the three pointers, so all later steps must use them as they
  // stand after this call.
  if (!salHw->decodeGroup(&prj_data, &pool, &sdir, samples, &prjBytes)) {
    // The decoder has said why; the push line still has to show the group as failed.
    group_note_push(gid, 0);
    return 0;
  }
  GROUP_DATA* g = nullptr;
  // With sound inactive, 128 groups installed or no project, g stays null and the push fails
  // before any registry is touched.
  if (sndActive && dataGroupStackNum < 128 && prj_data != nullptr) {
    g = find_data_group(prj_data, gid);
  }
  if (g == nullptr) {
    group_note_push(gid, 0);
    return 0;
  }
  GSTACK* st = &dataGroupStack[dataGroupStackNum];
  st->gAddr = g;
  st->sdirAddr = (SDIR_DATA*)sdir;
  st->prjAddr = prj_data;
  st->prjBytes = prjBytes;
  // Sample references are taken only once the directory is in; the rest of the group is installed
  // either way.
  if (salHw->insertSDir((SDIR_DATA*)sdir, salHw->transAddr(samples))) {
    insert_list(prj_data, g->sampleOff, pool, DATA_SAMPLE);
  }
  insert_list(prj_data, g->macroOff, pool, DATA_MACRO);
  insert_list(prj_data, g->curveOff, pool, DATA_TABLE);
  insert_list(prj_data, g->keymapOff, pool, DATA_KEYMAP);
  insert_list(prj_data, g->layerOff, pool, DATA_LAYER);
  if (g->type == 1 && g->data.fx.tableOff != 0) {
    FX_DATA* fx = (FX_DATA*)((u8*)prj_data + g->data.fx.tableOff);
    dataInsertFX(gid, fx->fx, fx->num);
  }
  salHw->syncSampleMem();
  // The entry becomes visible to seqPlaySong only here, after everything it needs has been
  // registered.
  ++dataGroupStackNum;
  group_note_push(gid, 1);
  return 1;
}

void sndSetSampleDataUploadCallback(ARAMUploadCallback callback, u32 chunckSize) {
  salHw->setSaveSampleCallback(callback, chunckSize);
}

// Finds the group, then the set-up for the song, and hands both to seqStartPlay. The lowest stack
// entry with the group id decides: if it is no song group or lacks the song, later entries are not
// tried. Failure is 0xFFFFFFFF.
u32 seqPlaySong(u16 sgid, u16 sid, void* arrfile, SND_PLAYPARA* para, u8 irq_call, u8 studio) {
  for (s32 i = 0; i < dataGroupStackNum; ++i) {
    GSTACK* st = &dataGroupStack[i];
    if (st->gAddr->id != sgid) continue;
    if (st->gAddr->type != 0) return 0xFFFFFFFFu;
    if ((uintptr_t)st->prjAddr > 0xFFFFFFFFu) pc_ptr32_fail((uintptr_t)st->prjAddr, "src/kaisyn/runtime/s_data", 270);
    u8* prj = (u8*)st->prjAddr;
    const GROUP_DATA* g = st->gAddr;
    const u32 groupOff = (u32)((u8*)g - prj);
    // The last group's set-ups may run to the project's end without an end marker.
    u32 end = st->prjBytes;
    // The search must not run into the next group. With a group at 0x100, nextOff 0x400 and a
    // project of 0x900 bytes, the set-ups may reach up to 0x400.
    if (g->nextOff != 0xFFFFFFFFu && g->nextOff > groupOff && g->nextOff < end) end = g->nextOff;
    u32 off = g->data.song.midiSetupOff;
    for (u32 guard = 0; guard < 0x10000; ++guard, off += sizeof(MIDISETUP)) {
      // Added in 64 bits, since an offset near the top of 32 bits would wrap and pass the test.
      if ((u64)off + sizeof(MIDISETUP) > end) break;
      MIDISETUP* ms = (MIDISETUP*)(prj + off);
      if (ms->songId == 0xFFFF) break;
      if (ms->songId != sid) continue;
      PAGE* norm = (PAGE*)(prj + g->data.song.normpageOff);
      PAGE* drum = (PAGE*)(prj + g->data.song.drumpageOff);
      // Starting a song relinks the instance lists and borrows cseq, so interrupts are held off
      // meanwhile. Callers passing irq_call take care of that themselves.
      if (!irq_call) salHw->disableIrq();
      const u32 r = seqStartPlay(norm, drum, ms, arrfile, para, studio, sgid);
      if (!irq_call) salHw->enableIrq();
      return r;
    }
    return 0xFFFFFFFFu;
  }
  return 0xFFFFFFFFu;
}

SND_SEQID sndSeqPlayEx(SND_GROUPID sgid, SND_SONGID sid, void* arrfile, SND_PLAYPARA* para, u8 studio) {
  return seqPlaySong(sgid, sid, arrfile, para, 0, studio);
}

}  // extern "C"
