// The field's small records: the character-name table read by index against its count,
// the twelve saved menu cursors, a window's sprites by key, the extra ribbons, and the
// name-entry kinds table.
#include <cstring>
#include "kx/data_decl.h"

#include "doredo/byte_order.hpp"
#include "field/cursor_bios.h"
#include "field/field.h"
#include "field/field_menu_sprite.h"
#include "field/field_records.h"
#include "kx/kx_log.h"
#include "kx/kx_uses.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "people/people.h"
#include "records/flags.h"
#include "records/savedata.h"

const u8* char_name = nullptr;
u32 char_name_number = 0;
u8 kx_gamedata_char_names[CHAR_NAME_ROOM * CHAR_NAME_BYTES];

CardOffsetEntry lbl_80266DD8[4] = {{0x2EED, 7, 0, 3}, {0x2EED, 7, 0, 3}, {0x2EEE, 10, 0, 0}, {0x2EEF, 8, 0, 0}};
u32 lbl_80266DC0[3] = {};
u32 lbl_80266DCC[3] = {};

namespace {

constexpr u32 kCursorSlots = 12;
constexpr u32 kEarthRibbon = 10;
constexpr u32 kNationalRibbon = 9;

u16 cursor_slots[kCursorSlots];

const u8* name_record(s32 index, const char* who) {
  if (char_name == nullptr || index < 0 || u32(index) >= char_name_number) {
    KXlogWrite("%s: character name %d is beyond the table of %d\n", who, index, s32(char_name_number));
    return nullptr;
  }
  return char_name + u32(index) * CHAR_NAME_BYTES;
}

__attribute__((constructor)) void name_entry_kinds_at_start() { pc_name_entry_kinds_init(); }

}  // namespace

extern "C" {

s32 charNameBiosSearchIndex(u32 nameMessageId) {
  if (char_name == nullptr) return 0;
  for (u32 i = 0; i < char_name_number; ++i) {
    if (doredo::load_be32(char_name + i * CHAR_NAME_BYTES + 4) == nameMessageId) return s32(i);
  }
  return 0;
}

u32 charNameBiosGetNameID(s32 index) {
  const u8* r = name_record(index, "charNameBiosGetNameID");
  return r != nullptr ? doredo::load_be32(r + 4) : 0;
}

u32 charNameBiosGetHearFlag(s32 index) {
  const u8* r = name_record(index, "charNameBiosGetHearFlag");
  return r != nullptr ? doredo::load_be16(r) : 0;
}

void cursorBiosInit(void) { std::memset(cursor_slots, 0, sizeof cursor_slots); }

u32 cursorBiosGetPos(u16 slot) {
  if (slot >= kCursorSlots) return 0xFFFF0000u;
  return u32(cursor_slots[slot]) << 16;
}

u32 cursorBiosSetPos(u16 slot, const s8* pair) {
  if (slot >= kCursorSlots || pair == nullptr) return 0xFFFF0000u;
  const u32 before = cursorBiosGetPos(slot);
  std::memcpy(&cursor_slots[slot], pair, sizeof(u16));
  return before;
}

void fn_80103F74(WindowWork* window, s16 itemId, u8 on) {
  if (window == nullptr) return;
  for (u32 at = window->itemSprites; at != 0;) {
    WinSprite* sprite = kx_ptr<WinSprite>(at);
    if (sprite->itemId == itemId) winSpriteSetDisp(sprite, on);
    at = sprite->next;
  }
}

u32 exribbonSetEarthRibbon(Vexlorn* creature) {
  vexlornBiosSetRibbon(creature, kEarthRibbon, 1);
  exribbonSetNo(5, 45);
  return 1;
}

u32 exribbonSetNarionalRibbon(Vexlorn* creature) {
  vexlornBiosSetRibbon(creature, kNationalRibbon, 1);
  exribbonSetNo(4, 44);
  return 1;
}

void pc_name_entry_kinds_init(void) {
  lbl_80266DD8[0].ptr = kx_addr32(lbl_80266DC0, "src/game/field/field_records", __LINE__);
  lbl_80266DD8[1].ptr = kx_addr32(lbl_80266DCC, "src/game/field/field_records", __LINE__);
}

}  // extern "C"

// Filled from the disc at their console addresses, in the byte order the code reads them.
VASK_DATA_SWAPPED(lbl_80266DC0, 0x80266DC0, 12, 4);
VASK_DATA_SWAPPED(lbl_80266DCC, 0x80266DCC, 12, 4);
VASK_DATA_SWAPPED(lbl_80266DD8, 0x80266DD8, 64, 4);
VASK_DATA_SLOTS(lbl_80266DD8, 16, 16, "8:data");

// The talk built-in gives the speaker's name as the name's message, unless its hear flag is
// set and that story flag is not: the name lookup is the call after the flag's check, taken
// where it opens a frame for its one call (the log line of an index beyond the count) and
// loads the two words the table is reached through. The names lie where the first word
// points, their count where the second points; kept as stored, the count as a row count.
VASK_DATA_CALLED_AFTER(charNameBiosGetNameID, std054_characterTalk, std081_flagCheckTrue, 1);
VASK_DATA_SHAPE(charNameBiosGetNameID, "frame calls=1 loads=2");
VASK_DATA_PLAIN_COUNTED(kx_gamedata_char_names, 0, 8, 0, 2048);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_char_names, charNameBiosGetNameID, "pointers", 1, 2);
VASK_DATA_HOLDER(char_name, kx_gamedata_char_names);
VASK_DATA_COUNT(char_name_number, kx_gamedata_char_names);
VASK_DATA_OPTIONAL(kx_gamedata_char_names, "the speakers show no names and every name is heard");
