/*
 * Checks the window system's slot array, its list of open windows, and the memory block and
 * parameters each window owns. The tests call windowInit() first, because slot() indexes the array
 * whose address it leaves in winSysWork.works. Open windows form a list through 32-bit addresses
 * starting at winSysWork.windows, which link() builds by hand so that searches can be tested
 * without opening a window.
 */
#include <stdio.h>
#include <string.h>

#include <gtest/gtest.h>

#include "src/kx/kx_test_support.h"
#include "menu/window.h"

namespace {

class Windows : public kxtest::EngineHeap {
 protected:
  WindowWork* slot(int i) { return reinterpret_cast<WindowWork*>(uintptr_t(winSysWork.works)) + i; }
  // Links slots into the window list in the order given, each with its id.
  void link(const std::vector<std::pair<int, int32_t>>& slotsAndIds) {
    // This points at the field that receives the next address, first the list head and then each
    // window's next. The final store through it ends the list, or empties it when no slots are
    // given.
    uint32_t* at = &winSysWork.windows;
    uint32_t prev = 0;
    for (const auto& [i, id] : slotsAndIds) {
      WindowWork* w = slot(i);
      w->state = 0x07;
      w->id = id;
      w->prev = prev;
      *at = kxtest::addr32(w);
      at = &w->next;
      prev = kxtest::addr32(w);
    }
    *at = 0;
  }
};

// An init that cannot get its memory must leave count and works at 0, even though an earlier init
// had succeeded.
TEST_F(Windows, InitMakesZeroedSlotsAndTheSpritePool) {
  winSysWork.activeID = 12;
  windowInit(24);
  EXPECT_EQ(winSysWork.count, 24);
  ASSERT_NE(winSysWork.works, 0u);
  EXPECT_EQ(winSysWork.activeID, 0);
  EXPECT_EQ(windowGetActiveID(), 0u);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(slot(i)->state, 0) << i;
  uint32_t head = 0;
  EXPECT_NE(winSpriteAdd(&head), nullptr);

  windowInit(60000);  // more than the test heap holds
  EXPECT_EQ(winSysWork.count, 0);
  EXPECT_EQ(winSysWork.works, 0u);
  EXPECT_TRUE(kxtest::logged("[window] windowInit"));
}

// Ids 0 and -1 must find nothing, though unused slots hold zeros. The active id is read back as
// stored, without a search.
TEST_F(Windows, SearchFindsOpenIdsOnlyAndActiveIdIsTheSystemsOwn) {
  windowInit(24);
  link({{3, 5}, {0, 7}, {9, 9}});
  struct Case {
    int32_t id;
    WindowWork* expected;
  };
  const Case cases[] = {{5, slot(3)}, {7, slot(0)}, {9, slot(9)}, {8, nullptr}, {0, nullptr}, {-1, nullptr}};
  for (const Case& c : cases) EXPECT_EQ(windowSearchID(c.id), c.expected) << c.id;

  winSysWork.activeID = 7;
  EXPECT_EQ(windowGetActiveID(), 7u);

  // The chain is now 3, 0, 9, 3 and so on. Searching for an id that is not in it shows that the
  // walk is bounded.
  slot(9)->next = kxtest::addr32(slot(3));  // a damaged list that loops
  EXPECT_EQ(windowSearchID(42), nullptr);
}

// A window owns at most one block, so the count of active allocations stays at before + 1 when a
// second block replaces the first. A size of 0 frees the block and clears the handle.
TEST_F(Windows, AWindowsBlockIsReplacedAndFreed) {
  windowInit(24);
  WindowWork* w = slot(0);
  EXPECT_EQ(windowAllocMemory(nullptr, 16), nullptr);
  const uint32_t before = _kxmemActiveAllocs;
  void* a = windowAllocMemory(w, 64);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(windowGetAllocPtr(w), a);
  EXPECT_EQ(_kxmemActiveAllocs, before + 1);
  memset(a, 0xAB, 64);
  void* b = windowAllocMemory(w, 128);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(_kxmemActiveAllocs, before + 1) << "the old block was freed";
  EXPECT_EQ(windowAllocMemory(w, 0), nullptr);
  EXPECT_EQ(windowGetAllocPtr(w), nullptr);
  EXPECT_EQ(w->memoryHandle, 0);
  EXPECT_EQ(_kxmemActiveAllocs, before);
  testing::internal::CaptureStdout();
  // 64 << 20 is 67108864 bytes, the number the printed line must contain along with the window's
  // address.
  EXPECT_EQ(windowAllocMemory(w, 64 << 20), nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  char line[96];
  snprintf(line, sizeof line, "[window] windowAllocMemory: no handle for 67108864 bytes (window %p)\n",
           static_cast<void*>(w));
  EXPECT_NE(out.find(line), std::string::npos) << out;
  EXPECT_EQ(windowGetAllocPtr(nullptr), nullptr);
}

// Indices 0 to 7 are valid. Writes at 8 and 0xFFFFFFFF must be dropped, which the window's value
// field and the next slot confirm by staying 0; a read out of range or from a null window gives 0.
TEST_F(Windows, ParametersAndScratchStayInsideTheWindow) {
  windowInit(24);
  WindowWork* w = slot(2);
  WindowWork* neighbour = slot(3);
  for (uint32_t i = 0; i < 8; ++i) windowSetParam(w, i, 100 + i);
  windowSetParam(w, 8, 0xDEAD);
  windowSetParam(w, 0xFFFFFFFF, 0xDEAD);
  windowSetParam(nullptr, 0, 1);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(windowGetParam(w, i), 100 + i);
  EXPECT_EQ(windowGetParam(w, 8), 0u);
  EXPECT_EQ(windowGetParam(nullptr, 0), 0u);
  EXPECT_EQ(w->value, 0u);
  EXPECT_EQ(neighbour->state, 0);
  EXPECT_EQ(windowGetFreeWork(w), static_cast<void*>(w->freeWork));
  EXPECT_EQ(windowGetFreeWork(nullptr), nullptr);
}

}  // namespace
