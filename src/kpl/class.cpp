// Run-time classes, reference counts, the assertion and panic stop, the engine's table and
// the library's one-line fault reports.
#include "kpl/class.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kpl/engine.h"
#include "kpl_internal.h"
#include "vask/bridge/host.h"
#include "pelorin/os_stubs.h"

namespace {

constexpr const char* kObjectHeader = "include/syspelorin/baselib/object";
constexpr const char* kClassFile = "src/kpl/class";

// Null until KPL_SetEngine is called. KPL_Panic tests both this pointer and its panic_stop entry,
// so a program without an engine still gets the plain stderr report.
const KPL_Engine* s_engine = nullptr;
KPL_PanicCallback s_panic_callback = nullptr;

// The root's registry and memory entries: nothing in this system creates them.
void* s_class_registry = nullptr;
void* s_memory_entries = nullptr;
u32 s_nb_memory_entries = 0;

constexpr size_t kMaxFaults = 64;
const char* s_faults[kMaxFaults];
size_t s_nb_faults = 0;

}  // namespace

extern "C" {

KPL_ClassInfo kplClass = {{kplClassInfoInit, 0, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 0, 0},
                          nullptr,
                          nullptr,
                          nullptr,
                          nullptr,
                          nullptr};
KPL_ClassInfo kplObj = {{kplObjInfoInit, 0, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 0, 0},
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr};

// Bit 0 of flags marks a class record as filled in. The static records start with only their
// info_init pointer set, so this has to run before sizes, parent or method slots are read.
void ClassInfoInit(KPL_ClassInfo* info) {
  if ((info->head.flags & 1u) == 0) info->head.info_init();
}

void kplInitClassInfo(KPL_ClassInfo* info, KPL_ClassInfo* parent, const char* library_name, const char* class_name,
                      s32 info_size, s32 obj_size) {
  info->head.flags = 1;
  info->head.library_name = library_name;
  info->head.class_name = class_name;
  info->head.obj_size = static_cast<s16>(obj_size);
  info->head.info_size = static_cast<s16>(info_size);
  info->head.parent = parent;
  info->head.next = nullptr;
  info->head.child = nullptr;
  info->head.nb_exist = 0;
  info->head.nb_peak = 0;
  if (parent == nullptr) return;
  // A parent must be complete before it is copied from, so first use of a derived class sets up
  // the whole chain up to the root.
  if ((parent->head.flags & 1u) == 0) parent->head.info_init();
  KPL_ASSERT_LINE(kClassFile, __LINE__, info->head.obj_size >= parent->head.obj_size,
                  "class_info->head.obj_size >= parent_info->head.obj_size");
  KPL_ASSERT_LINE(kClassFile, __LINE__, info->head.info_size >= parent->head.info_size,
                  "class_info->head.info_size >= parent_info->head.info_size");
  const size_t head = sizeof(KPL_ClassInfoHead);
  // Inherits by copying the parent's method slots, the part of the record after the head. The copy
  // is made once: a caller must install its overrides after this call or they are overwritten, and
  // a later change to a parent's slot does not reach classes already set up.
  memcpy(reinterpret_cast<u8*>(info) + head, reinterpret_cast<const u8*>(parent) + head,
         size_t(parent->head.info_size) - head);
  // The new class goes to the front of the parent's child list, and next joins the siblings.
  info->head.next = parent->head.child;
  parent->head.child = info;
}

void* kplNew(KPL_ClassInfo* info) {
  ClassInfoInit(info);
  KPL_Class* obj = info->alloc(info);
  if (obj == nullptr) return nullptr;
  if ((info->head.flags & 1u) == 0) info->head.info_init();
  // The whole object is cleared after alloc, so whatever an alloc method writes into it is lost
  // and init methods can rely on zeroed fields. class_info is set next because release and destroy
  // find their methods through it.
  memset(obj, 0, size_t(info->head.obj_size));
  obj->class_info = info;
  if (info->init(obj) < 0) {
    // A failed init goes straight to destroy without release, so an init method that fails must
    // itself give back what it had acquired.
    info->destroy(obj);
    return nullptr;
  }
  return obj;
}

s32 kplIsDescendantOf(KPL_ClassInfo* info, KPL_ClassInfo* ancestor) {
  if (info == nullptr || ancestor == nullptr) return 0;
  // The parent link is null until the class is set up, so the walk would end too early without
  // this. A class counts as its own descendant.
  ClassInfoInit(info);
  for (KPL_ClassInfo* c = info; c != nullptr; c = c->head.parent) {
    if (c == ancestor) return 1;
  }
  return 0;
}

KPL_ClassInfo* kplSearchClassInfo(const char*) { return nullptr; }

// Only the memory and the counters are handled here; kplNew clears the memory. The counts belong
// to the exact class passed in and are not added to its ancestors.
KPL_Class* _kplClassAlloc(KPL_ClassInfo* info) {
  void* p = KPL_MemAlloc(u32(info->head.obj_size));
  if (p == nullptr) return nullptr;
  info->head.nb_exist += 1;
  if (info->head.nb_exist > info->head.nb_peak) info->head.nb_peak = info->head.nb_exist;
  return static_cast<KPL_Class*>(p);
}

s32 _kplClassInit(KPL_Class*) { return 0; }
void _kplClassRelease(KPL_Class*) {}

void _kplClassDestroy(KPL_Class* obj) {
  obj->class_info->head.nb_exist -= 1;
  KPL_Free(obj);
}

// Forgets the counts without freeing objects. Derived classes pass their own record up the chain,
// so the root's extra pointers are dropped only when the record is kplClass itself.
void _kplClassAmnesia(KPL_ClassInfo* info) {
  info->head.nb_exist = 0;
  info->head.nb_peak = 0;
  if (info == &kplClass) {
    s_class_registry = nullptr;
    s_memory_entries = nullptr;
    s_nb_memory_entries = 0;
  }
}

// The root has no parent to copy from, so it fills in its head and all five method slots by hand.
// These are the defaults that every other class starts with.
void kplClassInfoInit(void) {
  kplClass.head.flags = 1;
  kplClass.head.library_name = KPL_CLASS_LIBRARY_NAME;
  kplClass.head.class_name = "kpl_class";
  kplClass.head.obj_size = sizeof(KPL_Class);
  kplClass.head.info_size = sizeof(KPL_ClassInfo);
  kplClass.head.parent = nullptr;
  kplClass.head.next = nullptr;
  kplClass.head.child = nullptr;
  kplClass.head.nb_exist = 0;
  kplClass.head.nb_peak = 0;
  kplClass.alloc = _kplClassAlloc;
  kplClass.init = _kplClassInit;
  kplClass.release = _kplClassRelease;
  kplClass.destroy = _kplClassDestroy;
  kplClass.amnesia = _kplClassAmnesia;
}

void kplObjInfoInit(void) {
  kplInitClassInfo(&kplObj, &kplClass, KPL_CLASS_LIBRARY_NAME, "kpl_obj", sizeof(KPL_ClassInfo), sizeof(KPL_Obj));
}

void* kplMemPieceAlloc(u32 size) { return KPL_MemAlloc(size); }
void kplMemPieceFree(void* piece, u32) { KPL_Free(piece); }

void KPL_ObjRef(void* o) {
  KPL_Obj* obj = static_cast<KPL_Obj*>(o);
  obj->ref_count = static_cast<u16>(obj->ref_count + 1);
  KPL_ASSERT_LINE(kObjectHeader, 62, obj->ref_count != KPL_OBJ_NOREF, "KPL_OBJ(o)->ref_count != KPL_OBJ_NOREF");
}

// The count is one less than the number of holders: a new object is zeroed and so already has one.
// With a count of 1 the first call leaves 0 and returns; the next sees 0, wraps the field to 65535
// and destroys the object. An object already at KPL_OBJ_NOREF is destroyed at once.
void KPL_ObjUnref(void* o) {
  if (o == nullptr) return;
  KPL_Obj* obj = static_cast<KPL_Obj*>(o);
  if (obj->ref_count != KPL_OBJ_NOREF) {
    const u16 was = obj->ref_count;
    obj->ref_count = static_cast<u16>(was - 1);
    if (was != 0) return;
  }
  KPL_ClassInfo* info = obj->parent.class_info;
  info->release(&obj->parent);
  info->destroy(&obj->parent);
}

void KPL_ObjRefThis(void* o) {
  KPL_Obj* obj = static_cast<KPL_Obj*>(o);
  obj->ref_count_individual = static_cast<u16>(obj->ref_count_individual + 1);
  KPL_ASSERT_LINE(kObjectHeader, 88, obj->ref_count_individual != 0, "KPL_OBJ(o)->ref_count_individual != 0");
}

// Drops an individual reference. Even when none is left, the object is destroyed only if its
// ordinary count is KPL_OBJ_NOREF; otherwise an ordinary holder still owns it.
void KPL_ObjUnrefThis(void* o) {
  if (o == nullptr) return;
  KPL_Obj* obj = static_cast<KPL_Obj*>(o);
  if (obj->ref_count_individual != 0) {
    obj->ref_count_individual = static_cast<u16>(obj->ref_count_individual - 1);
    if (obj->ref_count_individual != 0) return;
  }
  if (obj->ref_count != KPL_OBJ_NOREF) return;
  KPL_ClassInfo* info = obj->parent.class_info;
  info->release(&obj->parent);
  info->destroy(&obj->parent);
}

// ---- Assertions and panics ---------------------------------------------------------------

void KPL_Assert(const char* file, int line, const char* expression) {
  OSReport("assertion \"%s\" failed", expression);
  OSReport(" (%s, line 0x%X; caller %p, __assert at %p)\n", file, unsigned(line), __builtin_return_address(0),
           reinterpret_cast<void*>(&KPL_Assert));
  KPL_Panic(file, line, "");
}

// The stages run in order, and each is reached only if the one before returns: the callback with
// the saved context, the engine's stop, then the stderr line and abort. Control therefore does not
// come back to the caller by a normal return.
void KPL_Panic(const char* file, int line, const char* message) {
  if (s_panic_callback != nullptr) {
    KPL_SaveContext();
    OSReport("%s in %s on line %d.\n", message, file, line);
    s_panic_callback(&lbl_80465080);
  }
  if (s_engine != nullptr && s_engine->panic_stop != nullptr) s_engine->panic_stop(file, line, message);
  // Without the engine's panic report (tests, tools): say what stopped and end here.
  fprintf(stderr, "[kpl] panic: %s, line %d: %s\n", file, line, message);
  fflush(stderr);
  abort();
}

void KPL_SetPanicCallback(KPL_PanicCallback callback) { s_panic_callback = callback; }
void KPL_SetReportCallback(KPL_ReportCallback) {}

void KPL_SetEngine(const KPL_Engine* engine) { s_engine = engine; }
const KPL_Engine* KPL_GetEngine(void) { return s_engine; }

}  // extern "C"

namespace kpl {

// Reports are limited to one per message, compared by pointer and not by text, so callers should
// pass string literals or other storage that lives on. Once 64 messages are remembered, further
// ones are still printed, but on each call.
void fault(const char* what) {
  for (size_t i = 0; i < s_nb_faults; ++i) {
    if (s_faults[i] == what) return;
  }
  if (s_nb_faults < kMaxFaults) s_faults[s_nb_faults++] = what;
  OSReport("[kpl] %s out of range\n", what);
}

void fault_reset() { s_nb_faults = 0; }

// Converts with truncation and clamps at the ends, because casting a NaN or an out-of-range float
// to an integer is undefined in C++. For example -1.9 gives -1, 1e10 gives INT32_MAX and a NaN
// gives INT32_MIN.
s32 f2i(f32 f) {
  if (isnan(f)) return INT32_MIN;
  if (f >= 2147483648.0f) return INT32_MAX;
  if (f <= -2147483648.0f) return INT32_MIN;
  return static_cast<s32>(f);
}

}  // namespace kpl
