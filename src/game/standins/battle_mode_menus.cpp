// Stand-ins of the battle-mode menus (battle_mode/battle_mode.h): the sound lookup reads
// the table as its owner will.
#include "battle_mode/battle_mode.h"
#include "doredo/byte_order.hpp"
#include "doredo/standin.h"

extern "C" {

VASK_STANDIN u16 menuSeTableLookup(const u8* table, s32 event) {
  static const int kOffset[6] = {-1, 4, 6, 8, 0, 2};
  if (table == nullptr || event < 1 || event > 5) return 0;
  return doredo::load_be16(table + kOffset[event]);
}

}  // extern "C"
