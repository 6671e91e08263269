// Purification from the pause menu in the Vuded Uvadar: the party screen's submenu for a
// shadow creature ready to be purified gains PURIFY, which closes the menus and runs the
// Relic Stone's event for that creature; the Time Flute is usable there meanwhile. The
// game's submenu records are patched only while that submenu is open and taken back on
// every way out. The handlers are here for the tests.
#pragma once

#include <stdint.h>

#include "pelorin/types.h"

namespace pc_relic_forest {

constexpr u32 kRoomRelicForest = 39;
constexpr s32 kFlagStoneWorks = 1067;
constexpr u16 kItemTimeFlute = 537;
constexpr u32 kEventFlute = 0x100000A, kEventStone = 0x1000009;
constexpr s32 kMenuPartySub = 107;
constexpr s32 kBoxLeft = 972, kBoxRight = 973, kBoxMid = 974;
constexpr s32 kSummary = 975, kSwitch = 976, kItem = 977, kCancel = 978;
constexpr u32 kItemPurify = 28800;
constexpr u32 kKeyPurify = 0xFFF00044;

void* menu_extra(s32 kind, u32 id);
s32 pause_menu_step(s32 step, u32* event, u32* value);
void party_submenu_open(s32 menu, s32 slot);
s32 party_submenu_choice(s32 item, s32 slot);
int relive_pick_slot(void);
bool applied(void);
// Forgets everything but the record already made (tests).
void reset(void);

}  // namespace pc_relic_forest
