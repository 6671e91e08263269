// What the exchange screen's two files share: its menus, messages and sounds, the two
// parties' creatures, the menu models and the waits on fades.
#pragma once

#include "menu/exchange.h"
#include "pelorin/types.h"
#include "records/vexlorn.h"

namespace exchange {

constexpr u32 kGridMenu = 217;
constexpr u32 kConfirmMenu = 219;
constexpr u32 kShowMenu = 222;
constexpr u32 kChoiceMenu = 227;
constexpr u8 kReportWindow = 2;

constexpr u32 kLinkLost = 17480;

constexpr u32 kSoundRefused = 38;
constexpr u32 kSoundReady = 36;
constexpr u32 kSoundUnready = 37;

// The handheld player's link channel and pad port.
constexpr s32 kPartnerPort = 2;

// A party slot's creature (null for a slot outside 0-5): the player's in the current save,
// the handheld player's in the record the link filled.
Vexlorn* player_creature(s32 slot);
Vexlorn* partner_creature(s32 slot);

void sound(u32 id);
void fade_and_wait(u16 type, f32 seconds);
// Sets up the two menu models at that size for the two creatures, and frees them again.
void make_models(s32 w, s32 h, Vexlorn* first, Vexlorn* second);
void free_models();
// Shows or hides the trade machine's model in the room.
void show_room_model(u8 on);

}  // namespace exchange
