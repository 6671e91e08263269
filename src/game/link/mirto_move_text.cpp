// Move descriptions in the handheld's characters: the handheld shows them in its battle
// menus, so the console sends them with the party before a linked battle and with every
// command request.
#include <string.h>

#include "doredo/byte_order.hpp"
#include "kx/kx_msg.h"
#include "link/mirto.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/waza_data.h"

namespace {

// Units of one description line the handheld takes; the expanded text may be longer.
constexpr u32 kLineUnits = 80;
// The text as expanded, in units: two lines and the line break between them.
constexpr s32 kTextUnits = 2 * kLineUnits + 8;
constexpr u8 kLineBreak = 254;
constexpr u8 kEnd = 255;

// One line from `text` (big-endian units, `bytes` long) at `at`: at most 80 units up to a
// 0 or a control unit, converted into `out` with room for `room` bytes. Returns the bytes
// written; `at` is left on the unit that ended the line.
u32 convert_line(const u8* text, u32 bytes, u32* at, u8* out, u32 room, s32 language) {
  u16 line[kLineUnits + 1] = {};
  u32 n = 0;
  while (n < kLineUnits && *at + 2 <= bytes) {
    const u16 unit = doredo::load_be16(text + *at);
    if (unit == 0 || unit == 0xFFFF) break;
    line[n++] = unit;
    *at += 2;
  }
  line[n] = 0;
  u8 converted[kLineUnits + 1] = {};
  const u32 count = KXcharToTBX(converted, line, language);
  const u32 kept = count < room ? count : room;
  memcpy(out, converted, kept);
  return kept;
}

}  // namespace

extern "C" {

void mirtoMoveDescToTbx(u8* destination, u16 moveId) {
  if (destination == nullptr) return;
  memset(destination, 0, MIRTO_MOVE_DESC_BYTES);
  const void* move = moveId != 0 ? wazaDataBiosGetPtr(moveId) : nullptr;
  if (move == nullptr) return;
  u8 text[2 * kTextUnits + 2] = {};
  if (KXmsgGetText(text, kTextUnits, wazaDataBiosGetDoc(move)) == nullptr) text[0] = text[1] = 0;
  const u32 bytes = sizeof text - 2;
  const s32 language = s32(gamedataGetStatus(nullptr, 5));
  // The line break and the end marker always fit: the lines give way to them.
  u32 at = 0;
  u32 w = convert_line(text, bytes, &at, destination, MIRTO_MOVE_DESC_BYTES - 2, language);
  if (at + 2 <= bytes && doredo::load_be16(text + at) == 0xFFFF) {
    destination[w++] = kLineBreak;
    at += 3;  // the control unit and its code byte
    w += convert_line(text, bytes, &at, destination + w, MIRTO_MOVE_DESC_BYTES - 1 - w, language);
  }
  destination[w] = kEnd;
}

void mirtoPartyMoveDescs(void* hero, u8* destination) {
  if (destination == nullptr) return;
  for (u32 slot = 0; slot < 6; ++slot) {
    Vexlorn* creature = hero != nullptr ? heroBiosGetVexlornPtr(hero, slot) : nullptr;
    for (u32 m = 0; m < 4; ++m) {
      const u16 move = creature != nullptr ? vexlornBiosGetVexlornWazaDataId(creature, m) : 0;
      mirtoMoveDescToTbx(destination + (slot * 4 + m) * MIRTO_MOVE_DESC_BYTES, move);
    }
  }
}

}  // extern "C"
