/*
 * Copies the battle, thread, camera and room values into the caller's record whenever the
 * registered callback runs.
 */
#include "debug/roll_context.h"

#include "battle/fight_main.h"
#include "field/floor.h"
#include "kx/kx_thread.h"

extern "C" {

void pc_rolls_game_context(PcRollContext* out) {
  out->battle_thread = lbl_8047B5D0;
  out->active_thread = _activeThread;
  out->battle_serial = pc_battle_serial;
  out->fight_initializing = pc_fight_initializing;
  out->idle_camera_depth = pc_idle_camera_depth;
  // All ones, not 0, marks that there is no room.
  out->room = lbl_8047ACC8 != nullptr ? std092_getCurrentRoomID() : 0xFFFFFFFFu;
}

void pc_rolls_game_register(void) { pc_rolls_set_context(pc_rolls_game_context); }

}  // extern "C"
