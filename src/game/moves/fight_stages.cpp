// The stat-change code conversions.
#include "moves/fight_stages.h"

extern "C" {

// Pure lookups for stat changes, with 0 for unknown input: code 0xA0 gives -2, while 0x30 gives 0.
s32 fightSeqCondChgActParaIdToValue(u8 code) {
  switch (code) {
    case 0x10: return 1;
    case 0x20: return 2;
    case 0x90: return -1;
    case 0xA0: return -2;
    default: return 0;
  }
}

u32 fightSeqCondChgActTypeToVexlornStatusId(u32 kind) {
  // Not in field order: kind 3 is 234, kind 4 is 232.
  static const u16 kFields[8] = {0, 230, 231, 234, 232, 233, 235, 236};
  return kind >= 1 && kind <= 7 ? kFields[kind] : 0;
}

}  // extern "C"
