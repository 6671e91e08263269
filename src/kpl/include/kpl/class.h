/* The scene graph's foundation: run-time classes, reference counts, the counting pools,
 * the memory callbacks every library allocation goes through, list nodes, the id table
 * that maps description addresses to objects, the class registry's hash search, and the
 * assertion and panic path that every misuse ends in. Everything else of the library is
 * built on these. */
#ifndef KPL_CLASS_H
#define KPL_CLASS_H

#include "kpl/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Classes ----------------------------------------------------------------------- */

extern KPL_ClassInfo kplClass;
extern KPL_ClassInfo kplObj;

#define KPL_CLASS_LIBRARY_NAME "syspelorin_base_library"

void ClassInfoInit(KPL_ClassInfo* info);
void kplInitClassInfo(KPL_ClassInfo* info, KPL_ClassInfo* parent, const char* library_name, const char* class_name,
                      s32 info_size, s32 obj_size);
void* kplNew(KPL_ClassInfo* info);
s32 kplIsDescendantOf(KPL_ClassInfo* info, KPL_ClassInfo* ancestor);
/* Always null here: nothing creates the class registry. */
KPL_ClassInfo* kplSearchClassInfo(const char* class_name);
void kplClassInfoInit(void);
void kplObjInfoInit(void);
KPL_Class* _kplClassAlloc(KPL_ClassInfo* info);
s32 _kplClassInit(KPL_Class* obj);
void _kplClassRelease(KPL_Class* obj);
void _kplClassDestroy(KPL_Class* obj);
void _kplClassAmnesia(KPL_ClassInfo* info);
void* kplMemPieceAlloc(u32 size);
void kplMemPieceFree(void* piece, u32 size);

/* Reference counts of KPL_Obj (the generic rules; joints add their child handling). */
void KPL_ObjRef(void* obj);
void KPL_ObjUnref(void* obj);
void KPL_ObjRefThis(void* obj);
void KPL_ObjUnrefThis(void* obj);

/* ---- Pools --------------------------------------------------------------------------- */

typedef struct KPL_ObjAllocLink {
  struct KPL_ObjAllocLink* next;
} KPL_ObjAllocLink;

typedef struct KPL_ObjAllocData {
  u32 flags; /* bit 0 number limit, bit 1 heap limit */
  KPL_ObjAllocLink* freeHead;
  u32 used;
  u32 free;
  u32 peak;
  u32 numLimit;
  u32 heapLimitSize;
  u32 heapLimitNum;
  u32 size;
  u32 align;
  struct KPL_ObjAllocData* next;
} KPL_ObjAllocData;

void KPL_ObjAllocInit(KPL_ObjAllocData* data, u32 obj_size, u32 align);
void* KPL_ObjAlloc(KPL_ObjAllocData* data);
void KPL_ObjFree(KPL_ObjAllocData* data, void* obj);
void KPL_ObjSetHeap(u32 size, void* address);
void _KPL_ObjAllocForgetMemory(void);
/* The list of every pool record, newest first (for the statistics). */
KPL_ObjAllocData* KPL_ObjAllocGetList(void);

/* ---- Memory -------------------------------------------------------------------------- */

typedef struct __mem_cb {
  void* (*alloc)(u32 size, u32 align, u32 flags);
  void (*free)(void* p);
  void (*clear)(void);
  u32 (*get_remain)(void);
  BOOL (*check_own)(const void* p);
} __mem_cb;

void _KPL_MemSetCallbacks(const __mem_cb* callbacks, u32 size);
void* KPL_MemAlloc(u32 size);
void KPL_Free(void* p);
BOOL _KPL_MemCheckOwn(const void* p);

/* ---- Lists --------------------------------------------------------------------------- */

typedef struct KPL_DList {
  struct KPL_DList* next;
  struct KPL_DList* prev;
  void* data;
} KPL_DList;

void KPL_ListInitAllocData(void);
KPL_ObjAllocData* KPL_SListGetAllocData(void);
KPL_ObjAllocData* KPL_DListGetAllocData(void);
KPL_SList* KPL_SListAlloc(void);
void KPL_SListFree(KPL_SList* node);
KPL_SList* KPL_SListPrependList(KPL_SList* list, KPL_SList* node);
KPL_SList* KPL_SListPrepend(KPL_SList* list, void* data);
KPL_SList* KPL_SListRemove(KPL_SList* list);

/* ---- Ids ----------------------------------------------------------------------------- */

#define KPL_ID_TABLE_SIZE 101

typedef struct IDEntry {
  struct IDEntry* next;
  u32 id;
  void* data;
} IDEntry;

typedef struct KPL_IDTable {
  IDEntry* table[KPL_ID_TABLE_SIZE];
} KPL_IDTable;

void KPL_IDInitAllocData(void);
KPL_ObjAllocData* KPL_IDGetAllocData(void);
void KPL_IDSetup(void);
void _KPL_IDForgetMemory(void);
void KPL_IDInsertToTable(KPL_IDTable* table, u32 id, void* data);
void KPL_IDRemoveByIDFromTable(KPL_IDTable* table, u32 id);
void* KPL_IDGetDataFromTable(KPL_IDTable* table, u32 id, BOOL* found);

/* ---- Hash ---------------------------------------------------------------------------- */

typedef struct KPL_HashEntry {
  struct KPL_HashEntry* next;
  void* key;
  void* value;
} KPL_HashEntry;

typedef struct KPL_Hash {
  KPL_Class parent;
  KPL_HashEntry** table;
  u32 table_size;
} KPL_Hash;

typedef struct KPL_HashClassInfo {
  KPL_ClassInfo parent;
  u32 (*getidx)(KPL_Hash* hash, const void* key);
  s32 (*keycheck)(KPL_Hash* hash, const void* stored, const void* wanted);
} KPL_HashClassInfo;

void* KPL_HashSearch(KPL_Hash* hash, const void* key, BOOL* success);

/* ---- Assertions and panics ----------------------------------------------------------- */

typedef void (*KPL_PanicCallback)(void* context);
typedef void (*KPL_ReportCallback)(const char* text);

/* The library's assertion stop: prints the two lines and ends in KPL_Panic. Its link name
 * is the console library's __assert; C++ names it KPL_Assert because the C library
 * declares a __assert of its own with other arguments. */
#ifdef __cplusplus
[[noreturn]]
#else
_Noreturn
#endif
void KPL_Assert(const char* file, int line, const char* expression) __asm__("__assert");

#ifdef __cplusplus
[[noreturn]]
#else
_Noreturn
#endif
void KPL_Panic(const char* file, int line, const char* message);

void KPL_SetPanicCallback(KPL_PanicCallback callback);
void KPL_SetReportCallback(KPL_ReportCallback callback);

/* Checks that are never compiled out; the text is the expression as written. */
#define KPL_ASSERT_LINE(file, line, cond, text)      \
  do {                                               \
    if (!(cond)) KPL_Assert((file), (line), (text)); \
  } while (0)
#define KPL_ASSERT(file, cond) KPL_ASSERT_LINE((file), __LINE__, (cond), #cond)

#ifdef __cplusplus
}
#endif

#endif /* KPL_CLASS_H */
