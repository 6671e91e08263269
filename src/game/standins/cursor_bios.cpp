// Stand-ins of the field's saved menu cursors (field/cursor_bios.h): twelve slots kept here.
#include "doredo/standin.h"
#include "field/cursor_bios.h"

namespace {
s8 slots[12][2];
}

extern "C" {

VASK_STANDIN void cursorBiosInit(void) {
  for (auto& s : slots) s[0] = s[1] = 0;
}

VASK_STANDIN u32 cursorBiosGetPos(u16 slot) {
  if (slot > 11) return 0xFFFF0000u;
  return (u32(u8(slots[slot][1])) << 24) | (u32(u8(slots[slot][0])) << 16);
}

VASK_STANDIN u32 cursorBiosSetPos(u16 slot, const s8* pair) {
  if (slot > 11 || pair == nullptr) return 0xFFFF0000u;
  const u32 before = cursorBiosGetPos(slot);
  slots[slot][0] = pair[0];
  slots[slot][1] = pair[1];
  return before;
}

}  // extern "C"
