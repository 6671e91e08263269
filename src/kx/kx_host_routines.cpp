// The engine's start-up routines that the console ran in assembly: the math set-up (the
// quantisation registers and the tables) and the scratch memory in the locked cache.
#include <stdio.h>

#include "kx/kx_math.h"
#include "kx/kx_res.h"
#include "pelorin/os_stubs.h"
#include "vask/bridge/host.h"

namespace {

constexpr uint32_t kLockedCacheBase = 0xE0000000u;

}  // namespace

extern "C" {

void KXmathInit(void) {
  pc_gqr[2] = 0x00040004u;
  pc_gqr[3] = 0x00050005u;
  pc_gqr[4] = 0x00060006u;
  pc_gqr[5] = 0x00070007u;
  fn_800E0C78();
  KXmathInitCosTable();
}

bool KXscratchInit(u8 reserved_blocks) {
  _blockMap = 0;
  for (KXscratchAllocation& a : _blockTable) a.firstBlock = 255;
  if (!pc_mem_map_locked_cache()) return false;

  // Enabling the locked cache has nothing to do on the PC: the block is plain memory.
  lbl_8047ABD8 = uint32_t(reserved_blocks) * KXSCRATCH_BLOCK_BYTES;
  _scratchPadBase = kLockedCacheBase;
  if (reserved_blocks != 0) {
    _blockTable[0].firstBlock = 0;
    _blockTable[0].blockCount = reserved_blocks;
    _blockMap = reserved_blocks >= 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> reserved_blocks);
    fprintf(stderr, "[kx_asm_host] KXscratchInit(%u): blocks reserved, but the stack stays where it is on the PC\n",
            unsigned(reserved_blocks));
  }
  _scratchInvalid = 0;
  return true;
}

}  // extern "C"
