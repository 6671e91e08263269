// The counting pools, the memory callbacks, list nodes, the id table, the hash search
// and the small helpers of src/kpl/util.
#include <string.h>

#include "kpl/class.h"
#include "kpl/util.h"
#include "kpl_internal.h"

namespace {

constexpr const char* kObjAllocFile = "src/kpl/objalloc";
constexpr const char* kListFile = "src/kpl/list";
constexpr const char* kIdFile = "src/kpl/id";
constexpr const char* kHashFile = "src/kpl/hash";
constexpr const char* kUtilFile = "src/kpl/util";

// Head of the list of pools, chained through each pool's own next field. KPL_ObjAllocInit unlinks
// a pool before adding it, so setting one up twice does not enter it twice.
KPL_ObjAllocData* s_alloc_datas = nullptr;
__mem_cb s_mem_cb = {};
KPL_ObjAllocData s_slist_alloc;
KPL_ObjAllocData s_dlist_alloc;
KPL_ObjAllocData s_id_alloc;
KPL_IDTable s_id_table;

// Walks the links rather than the pools, so the head needs no case of its own. The pool's fields
// are read only once it is found in the list, so a pool that was never set up may be passed.
void unlink_pool(KPL_ObjAllocData* data) {
  for (KPL_ObjAllocData** link = &s_alloc_datas; *link != nullptr; link = &(*link)->next) {
    if (*link == data) {
      *link = data->next;
      return;
    }
  }
}

KPL_IDTable* table_or_default(KPL_IDTable* table) { return table != nullptr ? table : &s_id_table; }

}  // namespace

extern "C" {

void KPL_ObjAllocInit(KPL_ObjAllocData* data, u32 obj_size, u32 align) {
  KPL_ASSERT_LINE(kObjAllocFile, __LINE__, data != nullptr, "data");
  // Must come before the memset: clearing next on a pool still in the list would cut off every
  // pool behind it.
  unlink_pool(data);
  memset(data, 0, sizeof *data);
  data->numLimit = 0xFFFFFFFFu;
  data->heapLimitNum = 0xFFFFFFFFu;
  KPL_ASSERT_LINE(kObjAllocFile, __LINE__, align <= 32, "align <= 32");
  // The rounding below works only for a power of two. An align of 0 has no bit set and fails here
  // too.
  KPL_ASSERT_LINE(kObjAllocFile, __LINE__, KPL_GetNbBits(align) == 1, "KPL_GetNbBits(align) == 1");
  data->align = align;
  // Rounds the size up to a multiple of align: 10 bytes at align 4 give 13 & ~3 = 12, while 12
  // stays 12.
  data->size = (obj_size + align - 1) & ~(align - 1);
  data->next = s_alloc_datas;
  s_alloc_datas = data;
}

// There is no store of spare objects: each one comes straight from KPL_MemAlloc, and the pool only
// counts. numLimit holds only while bit 0 of flags is set, which KPL_ObjAllocInit leaves clear. A
// refused or failed request changes no count.
void* KPL_ObjAlloc(KPL_ObjAllocData* data) {
  if ((data->flags & 1u) != 0 && data->used >= data->numLimit) return nullptr;
  void* p = KPL_MemAlloc(data->size);
  if (p == nullptr) return nullptr;
  data->used += 1;
  if (data->used > data->peak) data->peak = data->used;
  return p;
}

// The count drops on every call, so obj has to come from this same pool for used to stay true.
void KPL_ObjFree(KPL_ObjAllocData* data, void* obj) {
  data->used -= 1;
  KPL_Free(obj);
}

void KPL_ObjSetHeap(u32, void* address) { (void)kpl::addr32(address, kObjAllocFile, __LINE__); }

void _KPL_ObjAllocForgetMemory(void) { s_alloc_datas = nullptr; }

KPL_ObjAllocData* KPL_ObjAllocGetList(void) { return s_alloc_datas; }

// ---- Memory --------------------------------------------------------------------------------

void _KPL_MemSetCallbacks(const __mem_cb* callbacks, u32 size) {
  KPL_ASSERT_LINE("src/kpl/memory", __LINE__, size == sizeof(__mem_cb), "size == sizeof(__mem_cb)");
  // The callbacks are copied, so the caller's structure need not outlive the call.
  s_mem_cb = *callbacks;
}

// A missing callback and a failed allocation both give null, so callers have one case to test.
void* KPL_MemAlloc(u32 size) { return s_mem_cb.alloc != nullptr ? s_mem_cb.alloc(size, 32, 0) : nullptr; }

void KPL_Free(void* p) {
  if (s_mem_cb.free != nullptr) s_mem_cb.free(p);
}

BOOL _KPL_MemCheckOwn(const void* p) { return s_mem_cb.check_own != nullptr ? s_mem_cb.check_own(p) : FALSE; }

// ---- Lists ---------------------------------------------------------------------------------

void KPL_ListInitAllocData(void) {
  // Until this runs both pools have size 0, so it has to come before the first KPL_SListAlloc.
  KPL_ObjAllocInit(&s_slist_alloc, sizeof(KPL_SList), 4);
  KPL_ObjAllocInit(&s_dlist_alloc, sizeof(KPL_DList), 4);
}

KPL_ObjAllocData* KPL_SListGetAllocData(void) { return &s_slist_alloc; }
KPL_ObjAllocData* KPL_DListGetAllocData(void) { return &s_dlist_alloc; }

KPL_SList* KPL_SListAlloc(void) {
  auto* node = static_cast<KPL_SList*>(KPL_ObjAlloc(&s_slist_alloc));
  KPL_ASSERT_LINE(kListFile, __LINE__, node != nullptr, "list");
  // The memory may hold old contents; callers rely on next and data starting as null.
  memset(node, 0, sizeof *node);
  return node;
}

void KPL_SListFree(KPL_SList* node) { KPL_ObjFree(&s_slist_alloc, node); }

// Overwrites node->next, so node should be a single node: whatever followed it is no longer
// reached from it.
KPL_SList* KPL_SListPrependList(KPL_SList* list, KPL_SList* node) {
  KPL_ASSERT_LINE(kListFile, __LINE__, node != nullptr, "prev");
  node->next = list;
  return node;
}

KPL_SList* KPL_SListPrepend(KPL_SList* list, void* data) {
  KPL_SList* node = KPL_SListAlloc();
  node->data = data;
  return KPL_SListPrependList(list, node);
}

// Frees the first node but not its data, and returns the rest, so a loop can write list =
// KPL_SListRemove(list), as free_envelopes does.
KPL_SList* KPL_SListRemove(KPL_SList* list) {
  if (list == nullptr) return nullptr;
  KPL_SList* next = list->next;
  KPL_SListFree(list);
  return next;
}

// ---- Ids -----------------------------------------------------------------------------------

void KPL_IDInitAllocData(void) { KPL_ObjAllocInit(&s_id_alloc, sizeof(IDEntry), 4); }
KPL_ObjAllocData* KPL_IDGetAllocData(void) { return &s_id_alloc; }

// Drops only the bucket heads. The entries are not given back to s_id_alloc, whose count stays as
// it was.
void KPL_IDSetup(void) {
  for (IDEntry*& head : s_id_table.table) head = nullptr;
}

void _KPL_IDForgetMemory(void) { KPL_IDSetup(); }

// An id has at most one entry: inserting it again replaces the data in place and allocates
// nothing. A null table means s_id_table.
void KPL_IDInsertToTable(KPL_IDTable* table, u32 id, void* data) {
  table = table_or_default(table);
  IDEntry*& head = table->table[id % KPL_ID_TABLE_SIZE];
  for (IDEntry* e = head; e != nullptr; e = e->next) {
    if (e->id == id) {
      e->data = data;
      return;
    }
  }
  auto* entry = static_cast<IDEntry*>(KPL_ObjAlloc(&s_id_alloc));
  KPL_ASSERT_LINE(kIdFile, __LINE__, entry != nullptr, "entry");
  entry->id = id;
  entry->data = data;
  entry->next = head;
  head = entry;
}

void KPL_IDRemoveByIDFromTable(KPL_IDTable* table, u32 id) {
  table = table_or_default(table);
  for (IDEntry** link = &table->table[id % KPL_ID_TABLE_SIZE]; *link != nullptr; link = &(*link)->next) {
    if ((*link)->id == id) {
      IDEntry* entry = *link;
      *link = entry->next;
      KPL_ObjFree(&s_id_alloc, entry);
      return;
    }
  }
}

// found tells a stored null from a missing id, as both return null. Callers who need no difference
// pass null for it.
void* KPL_IDGetDataFromTable(KPL_IDTable* table, u32 id, BOOL* found) {
  table = table_or_default(table);
  for (IDEntry* e = table->table[id % KPL_ID_TABLE_SIZE]; e != nullptr; e = e->next) {
    if (e->id == id) {
      if (found != nullptr) *found = TRUE;
      return e->data;
    }
  }
  if (found != nullptr) *found = FALSE;
  return nullptr;
}

// ---- Hash ----------------------------------------------------------------------------------

void* KPL_HashSearch(KPL_Hash* hash, const void* key, BOOL* success) {
  // The hash's class supplies both the bucket choice and the key comparison, so the same search
  // serves different key types.
  auto* info = reinterpret_cast<KPL_HashClassInfo*>(hash->parent.class_info);
  const u32 idx = info->getidx(hash, key);
  KPL_ASSERT_LINE(kHashFile, __LINE__, idx < hash->table_size, "idx < hash->table_size");
  for (KPL_HashEntry* e = hash->table[idx]; e != nullptr; e = e->next) {
    // As with strcmp, 0 means the keys are equal.
    if (info->keycheck(hash, e->key, key) == 0) {
      if (success != nullptr) *success = TRUE;
      return e->value;
    }
  }
  if (success != nullptr) *success = FALSE;
  return nullptr;
}

// ---- Util ----------------------------------------------------------------------------------

void KPL_MulColor(const GXColor* a, const GXColor* b, GXColor* result) {
  // Treats 255 as one, so a channel of 255 leaves the other colour's value unchanged. Fractions
  // are cut: 128 * 128 / 255 gives 64.
  result->r = static_cast<u8>(u32(a->r) * b->r / 255u);
  result->g = static_cast<u8>(u32(a->g) * b->g / 255u);
  result->b = static_cast<u8>(u32(a->b) * b->b / 255u);
  result->a = static_cast<u8>(u32(a->a) * b->a / 255u);
}

u32 KPL_GetNbBits(u32 word) { return static_cast<u32>(__builtin_popcount(word)); }

// A GX position matrix takes three rows, so matrix ids step by three: index 9 gives 27, the last.
// setup_envelope uses this to place its matrices.
u32 KPL_Index2PosNrmMtx(u32 index) {
  if (index <= 9) return index * 3;
  KPL_ASSERT_LINE(kUtilFile, __LINE__, false, "0");
  return 0;
}

}  // extern "C"
