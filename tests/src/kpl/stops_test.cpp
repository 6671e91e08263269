// The library's remaining stops, each with its message: misuse and exhausted memory in the
// pools, lists, hash search, curves, animation objects, TEV expressions and stage state.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "kpl/aobj.h"
#include "kpl/class.h"
#include "kpl/texp.h"
#include "pelorin/gx.h"

namespace stops_test {
namespace {

// Fails for any size, which drives the library into its own out-of-memory assertions.
void* null_alloc(u32, u32, u32) { return nullptr; }
// Blocks come back zeroed, and the last two arguments are ignored.
void* heap_alloc(u32 size, u32, u32) { return calloc(1, size); }
void heap_free(void* p) { free(p); }

void memory(bool available) {
  // The release callback is the same in both settings, so a block obtained while memory was
  // available can still be freed after the switch.
  const __mem_cb callbacks{available ? heap_alloc : null_alloc, heap_free, nullptr, nullptr, nullptr};
  _KPL_MemSetCallbacks(&callbacks, sizeof callbacks);
}

// Lies outside the four-slot table that the hash case builds.
u32 index_past_the_table(KPL_Hash*, const void*) { return 9; }
s32 never_equal(KPL_Hash*, const void*, const void*) { return 1; }

// run is a plain function pointer, so the lambdas in the table cannot capture; what they need is
// local or static. message is a regular expression, hence the escaped parentheses. name becomes
// part of the test's name and must be unique, with letters, digits or underscores only.
struct StopCase {
  const char* name;
  void (*run)();
  const char* message;
};

class KplStopsDeathTest : public testing::TestWithParam<StopCase> {};

// The library reports through the console's report, on standard output: joined to the
// error stream, unbuffered, for the death test to read.
TEST_P(KplStopsDeathTest, StopsWithItsMessage) {
  // run() executes in a child process, so the callbacks and library state it changes do not reach
  // the next case. A run() that returns instead of stopping fails the test.
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        GetParam().run();
      },
      GetParam().message);
}

const StopCase kStops[] = {
    {"ClassInfoSmallerThanItsParent",
     [] {
       // The class claims an info size of just the head, less than its parent kplObj has, which is
       // what the assertion compares.
       static KPL_ClassInfo small = {};
       kplInitClassInfo(&small, &kplObj, "test_library", "small", sizeof(KPL_ClassInfoHead), sizeof(KPL_Obj));
     },
     "assertion \"class_info->head.info_size >= parent_info->head.info_size\" failed"},
    {"PoolWithoutRecord", [] { KPL_ObjAllocInit(nullptr, 8, 4); }, "assertion \"data\" failed"},
    {"PrependOfNoNode", [] { KPL_SListPrependList(nullptr, nullptr); }, "assertion \"prev\" failed"},
    {"HashIndexPastTheTable",
     [] {
       static KPL_HashClassInfo info = {};
       info.getidx = index_past_the_table;
       info.keycheck = never_equal;
       // All four slots are empty, so there is no entry to compare and the index 9 alone has to
       // cause the stop.
       KPL_HashEntry* table[4] = {};
       KPL_Hash hash{};
       hash.parent.class_info = &info.parent;
       hash.table = table;
       hash.table_size = 4;
       KPL_HashSearch(&hash, nullptr, nullptr);
     },
     "assertion \"idx < hash->table_size\" failed"},
    {"CurveWithoutMemory",
     [] {
       // Memory goes away before the pool is set up, so the pool has no spare object to hand out.
       // The animation case fails with the same text "new"; the source path in the two messages
       // tells them apart.
       memory(false);
       KPL_FObjInitAllocData();
       KPL_FObjAlloc();
     },
     "assertion \"new\" failed \\(src/kpl/fobj"},
    {"AnimationWithoutMemory",
     [] {
       memory(false);
       KPL_AObjInitAllocData();
       KPL_AObjAlloc();
     },
     "assertion \"new\" failed \\(src/kpl/aobj"},
    {"StageWithoutList", [] { KPL_TExpTev(nullptr); }, "assertion \"list\" failed"},
    {"StageWithoutMemory",
     [] {
       memory(false);
       KPL_TExp* list = nullptr;
       KPL_TExpTev(&list);
     },
     "assertion \"texp\" failed"},
    {"ConstantOfAnotherValueType",
     [] {
       memory(true);
       static GXColor colour;
       KPL_TExp* list = nullptr;
       // Both calls name the same address and the same kind, so the second finds the first one's
       // node and trips over its value type, U8 against F32.
       KPL_TExpCnst(&colour, KPL_TE_RGB, KPL_TE_U8, &list);
       KPL_TExpCnst(&colour, KPL_TE_RGB, KPL_TE_F32, &list);
     },
     "assertion \"texp->cnst.ctype == ctype\" failed"},
    {"TwoAlphaFractionsOnAStage",
     [] {
       memory(true);
       KPL_TExp* list = nullptr;
       KPL_TExp* t = KPL_TExpTev(&list);
       // A stage has a single konst alpha selection: 1/8 in the first input takes it, and 2/8 in
       // the third asks for a different one.
       KPL_TExpAlphaIn(t, KPL_TE_1_8, nullptr, KPL_TE_0, nullptr, KPL_TE_2_8, nullptr, KPL_TE_0, nullptr);
     },
     "assertion \"tev->kasel == kasel\" failed"},
    {"InputOfNoStage",
     [] { KPL_TExpColorIn(nullptr, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_0, nullptr); },
     "assertion \"t && t->type == KPL_TE_TEV\" failed"},
    {"CompileWithoutDescriptionSlot",
     [] {
       KPL_TExp* list = nullptr;
       KPL_TExpCompile(nullptr, nullptr, &list);
     },
     "assertion \"tevdesc\" failed"},
    {"RegistersOfAStageNode",
     [] {
       memory(true);
       KPL_TExp* list = nullptr;
       // The new stage becomes the head of list, so the register loader meets a node that is not a
       // constant.
       KPL_TExpTev(&list);
       KPL_TExpSetReg(list);
     },
     "assertion \"texp->type == KPL_TE_CNST\" failed"},
    {"TexGenPastTheLast", [] { KPL_StateRegisterTexGen(8); }, "assertion \"0\" failed \\(src/kpl/tev"},
};

// The generator names each case after its table entry, so a failure reads as the kind of misuse
// and not as an index.
INSTANTIATE_TEST_SUITE_P(Each, KplStopsDeathTest, testing::ValuesIn(kStops),
                         [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace stops_test
