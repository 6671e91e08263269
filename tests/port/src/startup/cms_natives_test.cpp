/*
 * Checks that cms_CallStdTrampoline reaches a native function with the right integer and float
 * arguments and hands back its result. The inputs are globals: the native's address, an integer
 * array and a float array, which the helper call() fills before it runs the trampoline. Each fake
 * native records what it received in g_seen, and the tests compare that record with the slots. A
 * native with a row in the installed table goes through its thunk; one without goes through the
 * generic call, which pc_cms_native_types can guide. The fixture installs a table before each test
 * and clears the shared pointers after it.
 */
#include "pc_cms_natives.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// What the last native called received.
struct Seen {
  // Integers and floats are recorded apart, so the order in which the two kinds were mixed in the
  // parameter list is not kept.
  std::vector<uint32_t> ints;
  std::vector<float> floats;
};
Seen g_seen;

void camera_pos(float x, float y, float z) { g_seen = {{}, {x, y, z}}; }
// The last integer comes after five floats on purpose: each kind counts its own slots, so c is
// integer slot 2, not slot 7.
uint32_t focus(int32_t a, int32_t b, float f0, float f1, float f2, float f3, float f4, int32_t c) {
  g_seen = {{uint32_t(a), uint32_t(b), uint32_t(c)}, {f0, f1, f2, f3, f4}};
  return 0xF0C05u;
}
uint32_t exec6(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f) {
  g_seen = {{a, b, c, d, e, f}, {}};
  return a + b + c + d + e + f;
}
void fade(int32_t kind, float seconds) { g_seen = {{uint32_t(kind)}, {seconds}}; }
bool narrow(const char* text, int16_t count, uint8_t flag) {
  // count passes through uint16_t first, so -1 is recorded as 0xFFFF and not sign-extended to
  // 0xFFFFFFFF.
  g_seen = {{uint32_t(uintptr_t(text)), uint32_t(uint16_t(count)), flag}, {}};
  return count < 0;
}
const uint32_t* pointer_result(uint32_t index) {
  static const uint32_t table[4] = {};
  g_seen = {{index}, {}};
  return &table[index & 3];
}

// Natives reached only through the generic call.
uint32_t generic(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f, uint32_t g, uint32_t h) {
  g_seen = {{a, b, c, d, e, f, g, h}, {}};
  return 0x6E6Eu;
}
// Alternates the two kinds, so a generic call that placed arguments in the wrong order or kind
// would show in g_seen.
uint32_t mixed(uint32_t a, float x, uint32_t b, float y, uint32_t c) {
  g_seen = {{a, b, c}, {x, y}};
  return 0x313Du;
}

// generic and mixed have no row here, which is what sends them to the generic call. The count 6 is
// written out wherever this table is installed and must follow its length.
const PcNativeThunk kRows[] = {
    PC_NATIVE_THUNK(focus), PC_NATIVE_THUNK(camera_pos), PC_NATIVE_THUNK(exec6),
    PC_NATIVE_THUNK(fade),  PC_NATIVE_THUNK(narrow),     PC_NATIVE_THUNK(pointer_result),
};

// Kept at file scope because the lbl_ pointers still refer to these arrays after call() has
// returned.
uint32_t g_ints[8];
float g_floats[8];

// Takes at most eight values of each kind, as the copies below do not check the array size. Unused
// slots are zero.
uint32_t call(const void* native, std::vector<uint32_t> ints, std::vector<float> floats) {
  std::fill(std::begin(g_ints), std::end(g_ints), 0);
  std::fill(std::begin(g_floats), std::end(g_floats), 0.0f);
  std::copy(ints.begin(), ints.end(), g_ints);
  std::copy(floats.begin(), floats.end(), g_floats);
  lbl_8047AC38 = native;
  lbl_8047AC40 = g_ints;
  lbl_8047AC3C = g_floats;
  // Cleared so that a record left by an earlier native cannot satisfy the next expectation.
  g_seen = {};
  return cms_CallStdTrampoline();
}

template <typename F>
const void* fn(F* f) {
  return reinterpret_cast<const void*>(f);
}

class CmsNatives : public testing::Test {
 protected:
  void SetUp() override { pc_cms_set_thunks(kRows, 6); }
  // The table, type bytes and argument pointers are process-wide, so a test that changes them
  // would otherwise affect the next one.
  void TearDown() override {
    pc_cms_set_thunks(nullptr, 0);
    pc_cms_native_types = nullptr;
    lbl_8047AC38 = nullptr;
    lbl_8047AC40 = nullptr;
    lbl_8047AC3C = nullptr;
  }
};

TEST_F(CmsNatives, ThunksPassEachKindInSlotOrder) {
  // The integer array is not read by a float-only native.
  std::fill(std::begin(g_floats), std::end(g_floats), 0.0f);
  g_floats[0] = 1.5f, g_floats[1] = 2.0f, g_floats[2] = -3.25f;
  lbl_8047AC38 = fn(&camera_pos);
  lbl_8047AC40 = nullptr;
  lbl_8047AC3C = g_floats;
  EXPECT_EQ(cms_CallStdTrampoline(), 0u);
  EXPECT_EQ(g_seen.floats, (std::vector<float>{1.5f, 2.0f, -3.25f}));

  // The trailing 99 in each list lies past the parameters of focus and must not turn up in the
  // record.
  EXPECT_EQ(call(fn(&focus), {10, 20, 30, 99}, {1, 2, 3, 4, 5, 99}), 0xF0C05u);
  EXPECT_EQ(g_seen.ints, (std::vector<uint32_t>{10, 20, 30}));
  EXPECT_EQ(g_seen.floats, (std::vector<float>{1, 2, 3, 4, 5}));

  EXPECT_EQ(call(fn(&exec6), {1, 2, 3, 4, 5, 6, 7}, {}), 21u);
  EXPECT_EQ(g_seen.ints, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));

  EXPECT_EQ(call(fn(&fade), {0xFFFFFFFFu}, {0.25f}), 0u);
  EXPECT_EQ(g_seen.ints, (std::vector<uint32_t>{0xFFFFFFFFu}));
  EXPECT_EQ(g_seen.floats, (std::vector<float>{0.25f}));

  // Narrow parameters take the low bits of their slot; a bool answers 0 or 1.
  static const char text[] = "x";
  // 0x1FFFF keeps its low 16 bits, 0xFFFF, which is -1 as int16_t, so narrow returns true and the
  // call answers 1. 0x102 keeps its low 8 bits, 2.
  EXPECT_EQ(call(fn(&narrow), {uint32_t(uintptr_t(text)), 0x1FFFF, 0x102}, {}), 1u);
  EXPECT_EQ(g_seen.ints, (std::vector<uint32_t>{uint32_t(uintptr_t(text)), 0xFFFF, 2}));

  const uint32_t address = call(fn(&pointer_result), {2}, {});
  EXPECT_EQ(address, uint32_t(uintptr_t(pointer_result(2))));
}

TEST_F(CmsNatives, SortedLookupFindsEveryRow) {
  // Rows with made-up native addresses, each answering its own number: only exact
  // matches may reach a thunk.
  constexpr int kCount = 48;
  auto rows = []<size_t... I>(std::index_sequence<I...>) {
    return std::vector<PcNativeThunk>{
        PcNativeThunk{reinterpret_cast<const void*>(uintptr_t(0x1000 + 0x10 * I)),
                      [](const uint32_t*, const float*) -> uint32_t { return 1000 + I; }}...};
  }
  (std::make_index_sequence<kCount>{});
  // The rows go in unsorted, so the lookup cannot rely on the caller's order. The fixed seed gives
  // the same shuffle on each run.
  std::shuffle(rows.begin(), rows.end(), std::mt19937(7));
  pc_cms_set_thunks(rows.data(), kCount);
  for (int k = 0; k < kCount; ++k) {
    // For k = 3 the address is 0x1030 and the answer must be 1003.
    EXPECT_EQ(call(reinterpret_cast<const void*>(uintptr_t(0x1000 + 0x10 * k)), {}, {}), uint32_t(1000 + k)) << k;
  }
  PcNativeThunk a{reinterpret_cast<const void*>(uintptr_t(5)), nullptr};
  PcNativeThunk b{reinterpret_cast<const void*>(uintptr_t(9)), nullptr};
  EXPECT_EQ(thunk_order(&a, &b), -1);
  EXPECT_EQ(thunk_order(&b, &a), 1);
  EXPECT_EQ(thunk_order(&a, &a), 0);
}

TEST_F(CmsNatives, AddressesWithoutARowTakeTheGenericCall) {
  // The rows are placed around the real address of generic, so its lookup misses at either end of
  // the table and in the middle. If a neighbour matched, the answer would be 0xBAD.
  const uintptr_t g = reinterpret_cast<uintptr_t>(fn(&generic));
  auto tag = [](const uint32_t*, const float*) -> uint32_t { return 0xBAD; };
  const std::vector<std::pair<const char*, std::vector<uintptr_t>>> tables = {
      {"below the lowest row", {g + 0x10, g + 0x20}},
      {"above the highest row", {g - 0x20, g - 0x10}},
      {"between two rows", {g - 0x10, g + 0x10}},
  };
  for (const auto& [what, natives] : tables) {
    std::vector<PcNativeThunk> rows;
    for (uintptr_t n : natives) rows.push_back({reinterpret_cast<const void*>(n), tag});
    pc_cms_set_thunks(rows.data(), unsigned(rows.size()));
    EXPECT_EQ(call(fn(&generic), {1, 2, 3, 4, 5, 6, 7, 8}, {}), 0x6E6Eu) << what;
    EXPECT_EQ(g_seen.ints, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8})) << what;
  }

  // Installing again replaces the table: a native of the first one is no longer found.
  pc_cms_set_thunks(kRows, 6);
  EXPECT_EQ(call(fn(&exec6), {1, 1, 1, 1, 1, 1}, {}), 6u);
  const PcNativeThunk only[] = {PC_NATIVE_THUNK(fade)};
  pc_cms_set_thunks(only, 1);
  EXPECT_EQ(call(fn(&generic), {4}, {}), 0x6E6Eu);
  testing::internal::CaptureStderr();
  EXPECT_EQ(call(fn(&mixed), {7, 8, 9}, {1.5f}), 0x313Du);  // no longer has a thunk anyway
  testing::internal::GetCapturedStderr();

  // Without a table everything is a generic call.
  pc_cms_set_thunks(nullptr, 0);
  EXPECT_EQ(call(fn(&exec6), {1, 2, 3, 4, 5, 6}, {}), 21u);
}

TEST_F(CmsNatives, GenericCallWithoutTypesLosesFloatsAndSaysSo) {
  struct Case {
    const char* what;
    float f;
    bool warned;
  };
  for (const Case c : {Case{"no float", 0.0f, false}, Case{"a float", 2.5f, true}, Case{"a NaN", NAN, true}}) {
    testing::internal::CaptureStderr();
    // The value sits in float slot 3, beyond the two floats mixed takes, so the expected warning
    // depends on the array's contents and not on the native's parameters.
    EXPECT_EQ(call(fn(&mixed), {7, 8, 9}, {0.0f, 0.0f, 0.0f, c.f}), 0x313Du) << c.what;
    const std::string err = testing::internal::GetCapturedStderr();
    char want[160];
    snprintf(want, sizeof want,
             "[kx_asm_host] native %p called with float arguments but no type bytes; set pc_cms_native_types\n",
             fn(&mixed));
    EXPECT_EQ(err, c.warned ? want : "") << c.what;
    EXPECT_EQ(g_seen.ints, (std::vector<uint32_t>{7, 8, 9})) << c.what;
    EXPECT_EQ(g_seen.floats, (std::vector<float>{0.0f, 0.0f})) << c.what;
  }
}

TEST_F(CmsNatives, GenericCallWithTypesPlacesEachArgument) {
  // Here 1 takes the next integer, 2 the next float, and 0 ends the list. The call becomes
  // mixed(7, 1.5, 8, -2.0, 9), leaving 10 and 3.0 unused.
  static const uint8_t kMixed[] = {1, 2, 1, 2, 1, 0};
  pc_cms_native_types = kMixed;
  testing::internal::CaptureStderr();
  EXPECT_EQ(call(fn(&mixed), {7, 8, 9, 10}, {1.5f, -2.0f, 3.0f}), 0x313Du);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(g_seen.ints, (std::vector<uint32_t>{7, 8, 9}));
  EXPECT_EQ(g_seen.floats, (std::vector<float>{1.5f, -2.0f}));

  // Arguments after the end byte get 0.
  static const uint8_t kTwo[] = {1, 1, 0};
  pc_cms_native_types = kTwo;
  EXPECT_EQ(call(fn(&generic), {1, 2, 3, 4, 5, 6, 7, 8}, {}), 0x6E6Eu);
  EXPECT_EQ(g_seen.ints, (std::vector<uint32_t>{1, 2, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
