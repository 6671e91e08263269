// Fuzz target: what the handheld sends as records. The input, cut or zero-filled to each
// size, is the 632-byte hero block (the hero's name, sex and id and six creatures in the
// handheld's layout, taken into a hero record by tbxReceiveHero), the counted block that
// a channel unpacks into the link record, and one creature record converted alone and
// back. Each lies in low memory with poisoned bytes around it, so nothing may be read or
// written outside the block or the records it fills.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_low_memory.h"
#include "link/tbx_link.h"
#include "link/vexlconv.h"
#include "records/savedata.h"
#include "records/tbx_block.h"
#include "records/vexlorn.h"

namespace {

vaskfuzz::LowMemory& low() {
  static vaskfuzz::LowMemory memory;
  return memory;
}

uint8_t* block_of(const uint8_t* data, size_t size, size_t length) {
  uint8_t* b = low().block(length);
  memset(b, 0, length);
  memcpy(b, data, size < length ? size : length);
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  low().reset();
  uint8_t* hero = low().block(HERO_SAVE_SIZE);
  memset(hero, 0, HERO_SAVE_SIZE);
  tbxReceiveHero(hero, block_of(data, size, TBX_HERO_BLOCK_BYTES));

  TbxLinkRecord* record = reinterpret_cast<TbxLinkRecord*>(low().block(sizeof(TbxLinkRecord)));
  memset(record, 0, sizeof *record);
  fn_80089380(record, block_of(data, size, TBX_COUNTED_HEADER_BYTES + 4 * TBX_PAIRS_MAX));

  Vexlorn* creature = reinterpret_cast<Vexlorn*>(low().block(sizeof(Vexlorn)));
  const uint8_t* one = block_of(data, size, TBX_VEXLORN_SIZE);
  vexlconvVexlornFromTBX(creature, one);
  uint8_t* back = low().block(TBX_VEXLORN_SIZE);
  vexlconvVexlornToTBX(creature, back);
  (void)tbxVexlornConditonFromTS(creature);
  return 0;
}
