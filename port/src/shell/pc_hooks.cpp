// The record of the game's services that the port's screens reach the game through, and
// the room module's entry notice; the game's hook variables are the cheats module's and
// the frame-time replay's (vask/bridge/hooks.h).
#include "vask/bridge/game_ui.h"
#include "vask/bridge/hooks.h"

extern "C" {

// Filled by the game before main (src/game/pc_game_ui); zero until then.
PcGameUi pc_game_ui;

void (*pc_room_entered_hook)(uint32_t) = nullptr;

}  // extern "C"
