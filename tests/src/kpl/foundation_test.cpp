// The scene graph's foundation: classes, reference counts, pools, the id table, and the
// assertion and panic stop every misuse ends in.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "kpl/class.h"
#include "kpl/engine.h"
#include "kpl/mtx.h"
#include "kpl/util.h"

namespace foundation_test {
namespace {

// The library's memory callbacks over the C heap (the test binary's heap lies below 4 GB).
int s_allocs = 0;
// s_allocs counts blocks still out: up for each one handed out, down for each non-null free. Zero
// at the end of a test means everything taken since SetUp came back.
void* test_alloc(u32 size, u32, u32) {
  ++s_allocs;
  return calloc(1, size);
}
void test_free(void* p) {
  if (p != nullptr) --s_allocs;
  free(p);
}

// Each test starts with the counting callbacks in place and s_allocs at zero. The class counters
// and s_refuse are not reset here, so tests set those themselves.
class KplFoundation : public testing::Test {
 protected:
  void SetUp() override {
    const __mem_cb callbacks{test_alloc, test_free, nullptr, nullptr, nullptr};
    _KPL_MemSetCallbacks(&callbacks, sizeof callbacks);
    s_allocs = 0;
  }
};

// A derived class: one extra slot, a flag in the object, and an init that can refuse.
struct TestObj {
  // Stays the first member, so that the one address kplNew returns serves as a TestObj and as its
  // KPL_Obj.
  KPL_Obj base;
  int released;
};
struct TestInfo {
  KPL_ClassInfo base;
  // A slot the parent classes know nothing of, so nothing is inherited into it and test_info_init
  // has to fill it.
  int (*extra)(void);
};
int extra_slot() { return 7; }
bool s_refuse = false;
int s_released = 0;
int s_destroyed = 0;
s32 test_init(KPL_Class*) { return s_refuse ? -1 : 0; }
void test_release(KPL_Class*) { ++s_released; }
// This replaces the inherited destroy slot, so it must pass the object on to _kplClassDestroy;
// otherwise the block would stay allocated and s_allocs would not return to zero.
void test_destroy(KPL_Class* obj) {
  ++s_destroyed;
  _kplClassDestroy(obj);
}
void test_info_init();
// Only the init function is filled in. The other slots stay null until ClassInfoInit runs it, so
// the class must not be used through them before that.
TestInfo s_test_info = {{{test_info_init, 0, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 0, 0},
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr},
                        nullptr};
void test_info_init() {
  // Comes before the assignments below: it fills the slots from kplObj, and the class's own init,
  // release and destroy then replace the inherited ones.
  kplInitClassInfo(&s_test_info.base, &kplObj, "test_library", "test_obj", sizeof(TestInfo), sizeof(TestObj));
  s_test_info.base.init = test_init;
  s_test_info.base.release = test_release;
  s_test_info.base.destroy = test_destroy;
  s_test_info.extra = extra_slot;
}

TEST_F(KplFoundation, DerivedClassInitialisesItsParentsAndInheritsTheirSlots) {
  ClassInfoInit(&s_test_info.base);
  EXPECT_EQ(kplObj.head.flags & 1u, 1u);
  EXPECT_EQ(kplClass.head.flags & 1u, 1u);
  EXPECT_EQ(s_test_info.base.alloc, kplObj.alloc);
  EXPECT_EQ(s_test_info.base.amnesia, kplObj.amnesia);
  EXPECT_EQ(s_test_info.base.init, &test_init);
  EXPECT_EQ(s_test_info.extra(), 7);
  // A class counts as its own descendant, the relation does not hold from parent to child, and
  // null on either side gives 0.
  EXPECT_EQ(kplIsDescendantOf(&s_test_info.base, &kplClass), 1);
  EXPECT_EQ(kplIsDescendantOf(&s_test_info.base, &s_test_info.base), 1);
  EXPECT_EQ(kplIsDescendantOf(&kplObj, &s_test_info.base), 0);
  EXPECT_EQ(kplIsDescendantOf(nullptr, &kplObj), 0);
  EXPECT_EQ(kplIsDescendantOf(&kplObj, nullptr), 0);
  // Initialising a class is not enough to make it findable by its name.
  EXPECT_EQ(kplSearchClassInfo("test_obj"), nullptr);
}

TEST_F(KplFoundation, RefusedInitGivesNullAndTheCountIsBack) {
  ClassInfoInit(&s_test_info.base);
  // The class info is static and outlives each test, so the count is compared with its value here
  // and not with zero.
  const u32 before = s_test_info.base.head.nb_exist;
  s_refuse = true;
  EXPECT_EQ(kplNew(&s_test_info.base), nullptr);
  // Cleared at once, because the flag is shared and would make kplNew fail in later tests as well.
  s_refuse = false;
  EXPECT_EQ(s_test_info.base.head.nb_exist, before);
  EXPECT_EQ(s_allocs, 0);
}

TEST_F(KplFoundation, ReferencesCountBeyondTheFirstHolder) {
  s_released = s_destroyed = 0;
  auto* lone = static_cast<TestObj*>(kplNew(&s_test_info.base));
  ASSERT_NE(lone, nullptr);
  EXPECT_EQ(lone->base.parent.class_info, &s_test_info.base);
  // A new object has one holder that ref_count does not include, so a single unref without any ref
  // releases and destroys it.
  KPL_ObjUnref(lone);
  EXPECT_EQ(s_released, 1);
  EXPECT_EQ(s_destroyed, 1);

  auto* shared = static_cast<TestObj*>(kplNew(&s_test_info.base));
  // Two refs make three holders: the count goes 0, 1, 2, the next two unrefs bring it back to 0,
  // and only the third destroys the object.
  KPL_ObjRef(shared);
  KPL_ObjRef(shared);
  KPL_ObjUnref(shared);
  KPL_ObjUnref(shared);
  EXPECT_EQ(s_destroyed, 1);
  KPL_ObjUnref(shared);
  EXPECT_EQ(s_destroyed, 2);
  EXPECT_EQ(s_released, 2);
  EXPECT_EQ(s_allocs, 0);
  KPL_ObjUnref(nullptr);
}

TEST_F(KplFoundation, PoolsRoundTheSizeAndJoinTheListOnce) {
  KPL_ObjAllocData pool{};
  // 10 bytes rounded up to a multiple of 8 give 16.
  KPL_ObjAllocInit(&pool, 10, 8);
  EXPECT_EQ(pool.size, 16u);
  KPL_ObjAllocInit(&pool, 10, 8);
  int seen = 0;
  for (KPL_ObjAllocData* d = KPL_ObjAllocGetList(); d != nullptr; d = d->next) seen += d == &pool;
  EXPECT_EQ(seen, 1);
  void* a = KPL_ObjAlloc(&pool);
  void* b = KPL_ObjAlloc(&pool);
  EXPECT_EQ(pool.used, 2u);
  KPL_ObjFree(&pool, a);
  KPL_ObjFree(&pool, b);
  EXPECT_EQ(pool.used, 0u);
  EXPECT_EQ(pool.peak, 2u);
  // The pool is a local whose address the library's list holds; an entry kept past this test would
  // point into a dead stack frame.
  _KPL_ObjAllocForgetMemory();
}

TEST_F(KplFoundation, IdTableKeepsOneEntryPerIdAndSharesBuckets) {
  KPL_IDSetup();
  KPL_IDTable table{};
  int one = 1, two = 2, other = 3;
  KPL_IDInsertToTable(&table, 5, &one);
  KPL_IDInsertToTable(&table, 5, &two);
  // Id 106 lands in bucket 5 beside id 5. The second insert of 5 replaced the data of the first,
  // so the chain holds two entries and not three.
  KPL_IDInsertToTable(&table, 106, &other);
  int in_bucket = 0;
  for (IDEntry* e = table.table[5]; e != nullptr; e = e->next) ++in_bucket;
  EXPECT_EQ(in_bucket, 2);
  BOOL found = FALSE;
  EXPECT_EQ(KPL_IDGetDataFromTable(&table, 5, &found), &two);
  EXPECT_TRUE(found);
  EXPECT_EQ(KPL_IDGetDataFromTable(&table, 106, &found), &other);
  KPL_IDRemoveByIDFromTable(&table, 5);
  EXPECT_EQ(KPL_IDGetDataFromTable(&table, 5, &found), nullptr);
  // The found flag tells a missing id from one stored with null data, since both give a null
  // result.
  EXPECT_FALSE(found);
  KPL_IDRemoveByIDFromTable(&table, 106);
}

// ---- Stops ---------------------------------------------------------------------------------

void engine_panic(const char* file, s32 line, const char* message) {
  fprintf(stderr, "engine panic stop: %s:%d: %s\n", file, int(line), message);
  // _Exit ends the process without flushing stdio, which is fine for stderr as it is unbuffered.
  // Code 3 tells this stop from an abort.
  _Exit(3);
}

// The library reports through the console's report, on standard output: the stop's
// output is joined to the error stream, unbuffered, for the death tests to read.
void reports_to_stderr() {
  dup2(2, 1);
  // Without this, text still in the buffer would be lost when the process ends abnormally.
  setvbuf(stdout, nullptr, _IONBF, 0);
}

using KplStopDeathTest = KplFoundation;

TEST_F(KplStopDeathTest, AssertionPrintsTheExpressionAndEndsInThePanic) {
  EXPECT_DEATH(
      {
        reports_to_stderr();
        KPL_Assert("src/kpl/x", 12, "a == b");
      },
      "assertion \"a == b\" failed.*src/kpl/x, line 0xC.*\\[kpl\\] panic: src/kpl/x, line 12");
}

TEST_F(KplStopDeathTest, PanicGoesToTheEnginesStop) {
  static const KPL_Engine engine = {engine_panic};
  // The statement runs in a child process, so the engine set there does not carry over to other
  // tests.
  EXPECT_EXIT(
      {
        KPL_SetEngine(&engine);
        KPL_Panic("src/kpl/y", 40, "no memory");
      },
      testing::ExitedWithCode(3), "engine panic stop: src/kpl/y:40: no memory");
}

// The message is a regular expression, hence the escaped brackets, and the name becomes part of
// the test's name, so it must be unique and alphanumeric.
struct StopCase {
  const char* name;
  void (*run)();
  const char* message;
};

void* null_alloc(u32, u32, u32) { return nullptr; }
void no_memory() {
  const __mem_cb callbacks{null_alloc, test_free, nullptr, nullptr, nullptr};
  _KPL_MemSetCallbacks(&callbacks, sizeof callbacks);
}

class KplStopMessagesDeathTest : public testing::TestWithParam<StopCase> {};

TEST_P(KplStopMessagesDeathTest, StopsWithItsMessage) {
  // This fixture does not derive from KplFoundation, so the callbacks are set here; no_memory()
  // replaces them only in the child process.
  const __mem_cb callbacks{test_alloc, test_free, nullptr, nullptr, nullptr};
  _KPL_MemSetCallbacks(&callbacks, sizeof callbacks);
  EXPECT_DEATH(
      {
        reports_to_stderr();
        GetParam().run();
      },
      GetParam().message);
}

const StopCase kStops[] = {
    {"RefCountReachesNoRef",
     [] {
       KPL_Obj o{};
       // One more reference makes 0xFFFF, the value reserved for KPL_OBJ_NOREF.
       o.ref_count = 0xFFFE;
       KPL_ObjRef(&o);
     },
     "assertion \"KPL_OBJ\\(o\\)->ref_count != KPL_OBJ_NOREF\" failed"},
    {"IndividualCountWraps",
     [] {
       KPL_Obj o{};
       // Adding one wraps the 16-bit count to 0, which the assertion catches after the increment.
       o.ref_count_individual = 0xFFFF;
       KPL_ObjRefThis(&o);
     },
     "assertion \"KPL_OBJ\\(o\\)->ref_count_individual != 0\" failed"},
    {"PoolAlignAboveLimit",
     [] {
       KPL_ObjAllocData pool{};
       // 64 is a power of two, so only the limit of 32 can stop it; 3 in the next case is below
       // the limit but has two bits set.
       KPL_ObjAllocInit(&pool, 8, 64);
     },
     "assertion \"align <= 32\" failed"},
    {"PoolAlignNotAPower",
     [] {
       KPL_ObjAllocData pool{};
       KPL_ObjAllocInit(&pool, 8, 3);
     },
     "assertion \"KPL_GetNbBits\\(align\\) == 1\" failed"},
    {"MemoryCallbacksOfAnotherSize",
     [] {
       const __mem_cb callbacks{};
       _KPL_MemSetCallbacks(&callbacks, 4);
     },
     "assertion \"size == sizeof\\(__mem_cb\\)\" failed"},
    {"ListNodeWithoutMemory",
     [] {
       no_memory();
       KPL_ListInitAllocData();
       KPL_SListAlloc();
     },
     "assertion \"list\" failed"},
    {"IdEntryWithoutMemory",
     [] {
       no_memory();
       KPL_IDSetup();
       KPL_IDTable table{};
       KPL_IDInsertToTable(&table, 1, nullptr);
     },
     "assertion \"entry\" failed"},
    {"VectorWithoutMemory",
     [] {
       no_memory();
       KPL_VecInitAllocData();
       KPL_VecAlloc();
     },
     "assertion \"vec\" failed"},
    {"MatrixWithoutMemory",
     [] {
       no_memory();
       KPL_MtxInitAllocData();
       KPL_MtxAlloc();
     },
     "assertion \"mtx\" failed"},
    {"MatrixIndexOutOfRange", [] { KPL_Index2PosNrmMtx(10); }, "assertion \"0\" failed"},
    {"ClassSmallerThanItsParent",
     [] {
       static KPL_ClassInfo small = {};
       // KPL_Obj holds a KPL_Class and its counts, so an object of only sizeof(KPL_Class) is too
       // small for a child of kplObj.
       kplInitClassInfo(&small, &kplObj, "test_library", "small", sizeof(KPL_ClassInfo), sizeof(KPL_Class));
     },
     "assertion \"class_info->head.obj_size >= parent_info->head.obj_size\" failed"},
};

INSTANTIATE_TEST_SUITE_P(Each, KplStopMessagesDeathTest, testing::ValuesIn(kStops),
                         [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace foundation_test
