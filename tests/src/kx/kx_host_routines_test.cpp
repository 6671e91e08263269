/*
 * Checks two start-up routines by the globals they leave behind: the quantisation registers, and
 * the scratch memory's block map, table and base address.
 */
#include <stdint.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "kx/kx_math.h"
#include "kx/kx_res.h"
#include "pelorin/os_stubs.h"

namespace {

TEST(KxHostRoutines, MathInitSetsTheQuantisationRegisters) {
  // Starting from zeros lets registers 0 and 6 show that they were left alone.
  memset(pc_gqr, 0, sizeof pc_gqr);
  KXmathInit();
  EXPECT_EQ(pc_gqr[2], 0x00040004u);
  EXPECT_EQ(pc_gqr[3], 0x00050005u);
  EXPECT_EQ(pc_gqr[4], 0x00060006u);
  EXPECT_EQ(pc_gqr[5], 0x00070007u);
  EXPECT_EQ(pc_gqr[0], 0u);
  EXPECT_EQ(pc_gqr[6], 0u);
}

TEST(KxHostRoutines, ScratchInitReservesTheTopBlocks) {
  struct Case {
    uint8_t blocks;
    uint32_t map;
    uint32_t reserved;
  };
  // A block is 512 bytes, so 3 blocks reserve 1536 and set the top three bits of the map. At 40
  // the map is full with its 32 bits, but the byte count goes on to 40 * 512 = 20480.
  for (const Case c :
       {Case{0, 0, 0}, Case{3, 0xE0000000u, 1536}, Case{32, 0xFFFFFFFFu, 16384}, Case{40, 0xFFFFFFFFu, 20480}}) {
    // Stale values go in first, so the checks show that each case resets them; 255 marks an unused
    // table entry.
    _blockMap = 0x1234;
    _scratchInvalid = 1;
    for (KXscratchAllocation& a : _blockTable) a = {7, 7, nullptr};
    testing::internal::CaptureStderr();
    ASSERT_TRUE(KXscratchInit(c.blocks));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(_blockMap, c.map) << int(c.blocks);
    EXPECT_EQ(lbl_8047ABD8, c.reserved) << int(c.blocks);
    EXPECT_EQ(_scratchPadBase, 0xE0000000u);
    EXPECT_EQ(_scratchInvalid, 0);
    EXPECT_EQ(_blockTable[0].firstBlock, c.blocks ? 0 : 255);
    if (c.blocks) {
      EXPECT_EQ(_blockTable[0].blockCount, c.blocks);
    }
    for (int i = 1; i < 32; ++i) EXPECT_EQ(_blockTable[i].firstBlock, 255) << i;
    if (c.blocks) {
      EXPECT_EQ(err, "[kx_asm_host] KXscratchInit(" + std::to_string(c.blocks) +
                         "): blocks reserved, but the stack stays where it is on the PC\n");
    } else {
      EXPECT_EQ(err, "");
    }
  }
  // The block is real memory now.
  volatile uint8_t* scratch = reinterpret_cast<volatile uint8_t*>(uintptr_t(0xE0000000u));
  // 0x3FFF is the last byte of the 32 blocks.
  scratch[0x3FFF] = 0x5A;
  EXPECT_EQ(scratch[0x3FFF], 0x5A);
}

}  // namespace
