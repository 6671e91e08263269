// Stand-in of the field's evolution scene (field/evolution.h): the evolution always
// takes place and no new move is learned.
#include "doredo/standin.h"
#include "field/evolution.h"

extern "C" {

VASK_STANDIN s32 evolutionOpen(Vexlorn*, Vexlorn*, u32, const u16*, u32 count, u8* slots) {
  for (u32 i = 0; slots != nullptr && i < count; ++i) slots[i] = 255;
  return 0;
}

}  // extern "C"
