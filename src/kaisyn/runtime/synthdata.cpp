// Registries of the installed sound data, found by 16-bit id: macros, keymaps, layers,
// tables and effect groups. Entries are reference counted so that objects shared by
// several groups are registered once.
#include "kaisyn/hardware.h"
#include "kaisyn/synth.h"
#include "pelorin/os_interrupt.h"

#include <stdint.h>
#include <string.h>

extern "C" {

// Keeps arrays sorted by id, so lookups are binary searches while inserts and removals shift
// entries with interrupts off. The tables store the caller's pointers and neither copy nor free
// the data. Macros use two levels: the upper id bits pick a block, and each block is a sorted run
// inside one shared array. Effect groups are an unsorted list searched group by group.
// dataResetRegistries empties everything at once, ignoring reference counts.
typedef struct DataTabT {
  void* data;
  u16 id;
  u16 refCount;
  u32 size;  // bytes of data
} DataTabT;

typedef struct LayerTabT {
  void* data;
  u16 id;
  u16 num;
  u16 refCount;
} LayerTabT;

// One block covers 64 ids, so id 0x123 belongs to block 4. subTabIndex has meaning only while num
// is not 0.
typedef struct MacMainEntryT {
  u16 num;
  u16 subTabIndex;
} MacMainEntryT;

typedef struct MacSubEntryT {
  void* data;
  u16 id;
  u16 refCount;
  u32 steps;
} MacSubEntryT;

typedef struct FxGroupT {
  u16 gid;
  u16 fxNum;
  FX_TAB* fxTab;
} FxGroupT;

static DataTabT pc_kaisyn_keymapTab[256];
static u16 dataKeymapNum;
static LayerTabT pc_kaisyn_layerTab[256];
static u16 dataLayerNum;
static DataTabT pc_kaisyn_curveTab[2048];
static u16 dataCurveNum;
static MacMainEntryT pc_kaisyn_macMainTab[512];
// Sorted only within a block; the blocks themselves lie in the order in which they were first
// filled.
static MacSubEntryT pc_kaisyn_macSubTab[4096];
static u16 dataMacTotal;
static FxGroupT pc_kaisyn_fxGroupTab[128];
static u16 dataFXGroupNum;

void dataResetRegistries(void) {
  dataKeymapNum = dataLayerNum = dataCurveNum = dataMacTotal = dataFXGroupNum = 0;
  // The counts empty the other tables, but macro lookups go by each block's num, so that has to be
  // zeroed too.
  memset(pc_kaisyn_macMainTab, 0, sizeof(pc_kaisyn_macMainTab));
}

}  // extern "C"

// The first index whose id is not below `id`.
template <typename T>
static u32 lower_bound(const T* tab, u32 count, u16 id) {
  // Searches the half-open range lo to hi. For ids 3, 7, 9 an id of 7 gives 1 and an id of 10
  // gives 3, the count, so callers test the index before reading the entry.
  u32 lo = 0;
  u32 hi = count;
  while (lo < hi) {
    const u32 mid = (lo + hi) / 2;
    if (tab[mid].id < id) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// Returns 1 only for a new entry. A known id gains a reference and keeps its first data pointer;
// it returns 0, as a full table does.
template <typename T>
static u32 sorted_insert(T* tab, u16* count, u32 capacity, u16 id, const T& entry) {
  salHw->disableIrq();
  const u32 i = lower_bound(tab, *count, id);
  if (i < *count && tab[i].id == id) {
    ++tab[i].refCount;
    salHw->enableIrq();
    return 0;
  }
  if (*count >= capacity) {
    salHw->enableIrq();
    return 0;
  }
  memmove(&tab[i + 1], &tab[i], (*count - i) * sizeof(T));
  tab[i] = entry;
  tab[i].refCount = 1;
  ++*count;
  salHw->enableIrq();
  return 1;
}

// Returns 1 only when the last reference goes and the entry is removed.
template <typename T>
static u32 sorted_remove(T* tab, u16* count, u16 id) {
  salHw->disableIrq();
  const u32 i = lower_bound(tab, *count, id);
  if (i >= *count || tab[i].id != id) {
    salHw->enableIrq();
    return 0;
  }
  if (--tab[i].refCount != 0) {
    salHw->enableIrq();
    return 0;
  }
  memmove(&tab[i], &tab[i + 1], (*count - i - 1) * sizeof(T));
  --*count;
  salHw->enableIrq();
  return 1;
}

// The result points into the table, so a later insert or removal can put another entry there.
template <typename T>
static T* sorted_find(T* tab, u32 count, u16 id) {
  const u32 i = lower_bound(tab, count, id);
  return (i < count && tab[i].id == id) ? &tab[i] : nullptr;
}

extern "C" {

u32 dataInsertKeymap(u16 cid, void* keymapdata) {
  DataTabT e = {keymapdata, cid, 1, 128 * sizeof(KEYMAP)};
  return sorted_insert(pc_kaisyn_keymapTab, &dataKeymapNum, 256, cid, e);
}

u32 dataInsertLayer(u16 cid, void* layerdata, u16 size) {
  LayerTabT e = {layerdata, cid, size, 1};
  return sorted_insert(pc_kaisyn_layerTab, &dataLayerNum, 256, cid, e);
}

// The byte count lets dataGetCurve refuse a table shorter than its reader needs.
u32 dataInsertCurve(u16 cid, void* curvedata, u32 bytes) {
  DataTabT e = {curvedata, cid, 1, bytes};
  return sorted_insert(pc_kaisyn_curveTab, &dataCurveNum, 2048, cid, e);
}

u32 dataRemoveKeymap(u16 sid) { return sorted_remove(pc_kaisyn_keymapTab, &dataKeymapNum, sid); }
u32 dataRemoveLayer(u16 sid) { return sorted_remove(pc_kaisyn_layerTab, &dataLayerNum, sid); }
u32 dataRemoveCurve(u16 sid) { return sorted_remove(pc_kaisyn_curveTab, &dataCurveNum, sid); }

u32 dataInsertMacro(u16 mid, void* macroaddr, u32 steps) {
  if (mid >= 0x8000) return 0;
  salHw->disableIrq();
  MacMainEntryT* block = &pc_kaisyn_macMainTab[mid >> 6];
  if (block->num == 0) {
    // An empty block starts at the end of the used entries, so its first macro shifts nothing.
    block->subTabIndex = dataMacTotal;
  }
  MacSubEntryT* sub = &pc_kaisyn_macSubTab[block->subTabIndex];
  const u32 i = lower_bound(sub, block->num, mid);
  if (i < block->num && sub[i].id == mid) {
    ++sub[i].refCount;
    salHw->enableIrq();
    return 0;
  }
  // Tested after the duplicate check, so a known macro can still gain a reference when the table
  // is full.
  if (dataMacTotal >= 4096) {
    salHw->enableIrq();
    return 0;
  }
  const u32 at = block->subTabIndex + i;
  memmove(&pc_kaisyn_macSubTab[at + 1], &pc_kaisyn_macSubTab[at], (dataMacTotal - at) * sizeof(MacSubEntryT));
  pc_kaisyn_macSubTab[at].data = macroaddr;
  pc_kaisyn_macSubTab[at].id = mid;
  pc_kaisyn_macSubTab[at].refCount = 1;
  pc_kaisyn_macSubTab[at].steps = steps;
  const u16 start = block->subTabIndex;
  for (MacMainEntryT& b : pc_kaisyn_macMainTab) {
    // Blocks behind the gap moved up by one. If block A holds entries 0 to 2 and B starts at 3, an
    // insert into A makes B start at 4.
    if (&b != block && b.num != 0 && b.subTabIndex >= start) ++b.subTabIndex;
  }
  ++block->num;
  ++dataMacTotal;
  salHw->enableIrq();
  return 1;
}

// Returns 0 in every case, so the result does not tell whether the macro was dropped.
u32 dataRemoveMacro(u16 mid) {
  if (mid >= 0x8000) return 0;
  salHw->disableIrq();
  MacMainEntryT* block = &pc_kaisyn_macMainTab[mid >> 6];
  MacSubEntryT* sub = &pc_kaisyn_macSubTab[block->subTabIndex];
  const u32 i = lower_bound(sub, block->num, mid);
  // The reference count is reached only after the id has matched, so an unknown id changes
  // nothing.
  if (block->num != 0 && i < block->num && sub[i].id == mid && --sub[i].refCount == 0) {
    const u32 at = block->subTabIndex + i;
    memmove(&pc_kaisyn_macSubTab[at], &pc_kaisyn_macSubTab[at + 1], (dataMacTotal - at - 1) * sizeof(MacSubEntryT));
    const u16 start = block->subTabIndex;
    for (MacMainEntryT& b : pc_kaisyn_macMainTab) {
      if (&b != block && b.num != 0 && b.subTabIndex > start) --b.subTabIndex;
    }
    --block->num;
    --dataMacTotal;
  }
  salHw->enableIrq();
  return 0;
}

MSTEP* dataGetMacro(u16 mid, u32* steps) {
  if (mid >= 0x8000) return nullptr;
  const MacMainEntryT* block = &pc_kaisyn_macMainTab[mid >> 6];
  if (block->num == 0) return nullptr;
  MacSubEntryT* e = sorted_find(&pc_kaisyn_macSubTab[block->subTabIndex], block->num, mid);
  if (e == nullptr) return nullptr;
  if (steps != nullptr) *steps = e->steps;
  return (MSTEP*)e->data;
}

void* dataGetCurve(u16 cid, u32 bytes) {
  DataTabT* e = sorted_find(pc_kaisyn_curveTab, dataCurveNum, cid);
  // A table that is too short counts as missing, which spares callers their own length checks.
  return e != nullptr && e->size >= bytes ? e->data : nullptr;
}

KEYMAP* dataGetKeymap(u16 cid) {
  DataTabT* e = sorted_find(pc_kaisyn_keymapTab, dataKeymapNum, cid);
  return e != nullptr ? (KEYMAP*)e->data : nullptr;
}

u16 dataGetKeymapRefCount(u16 cid) {
  DataTabT* e = sorted_find(pc_kaisyn_keymapTab, dataKeymapNum, cid);
  return e != nullptr ? e->refCount : 0;
}

// n is written only when the layer exists.
LAYER* dataGetLayer(u16 cid, u16* n) {
  LayerTabT* e = sorted_find(pc_kaisyn_layerTab, dataLayerNum, cid);
  if (e == nullptr) return nullptr;
  *n = e->num;
  return (LAYER*)e->data;
}

// A group id that is already present is refused, not counted. The caller's table is modified:
// every effect is put into volume group 31.
u32 dataInsertFX(u16 gid, FX_TAB* fx, u16 fxNum) {
  if (dataFXGroupNum >= 128) return 0;
  for (u32 i = 0; i < dataFXGroupNum; ++i) {
    if (pc_kaisyn_fxGroupTab[i].gid == gid) return 0;
  }
  FxGroupT* g = &pc_kaisyn_fxGroupTab[dataFXGroupNum++];
  g->gid = gid;
  g->fxNum = fxNum;
  g->fxTab = fx;
  for (u32 i = 0; i < fxNum; ++i) fx[i].vGroup = 31;
  return 1;
}

// Both ids are widened to 32 bits before the subtraction, so it cannot overflow.
static s32 fx_cmp(void* key, void* elem) { return (s32) * (u16*)key - (s32)((FX_TAB*)elem)->id; }

// When several groups hold the same effect id, the group registered first wins.
FX_TAB* dataGetFX(u16 fid) {
  for (u32 i = 0; i < dataFXGroupNum; ++i) {
    const FxGroupT* g = &pc_kaisyn_fxGroupTab[i];
    FX_TAB* r = (FX_TAB*)sndBSearch(&fid, g->fxTab, g->fxNum, sizeof(FX_TAB), fx_cmp);
    if (r != nullptr) {
      if ((uintptr_t)r > 0xFFFFFFFFu) pc_ptr32_fail((uintptr_t)r, "src/kaisyn/runtime/synthdata", 649);
      return r;
    }
  }
  return nullptr;
}

s32 pc_kaisyn_fx_group_count(void) { return dataFXGroupNum; }

}  // extern "C"
