// The game side's debug services that change its records and scene (checkpoints of the
// live save, creatures given, battles started, characters placed, the talk request), kept
// apart from the read-mostly ones so that each file stays small; the table in
// debug_services.h points at them, and the hooks they answer are set at the game's start.
#pragma once

#include "vask/bridge/debug.h"

#ifdef __cplusplus
extern "C" {
#endif

// The live save block to checkpoint slot `slot` (0 to 99) with the current room; 1 when
// written through the atomic writer.
int pc_debug_game_checkpoint_save(int slot);
// Slot `slot` over the live save, then a warp to its room with entry 0. Only from the
// title room (0x384) or a field room; the file is checked whole first, so a cut or foreign
// file leaves the live save as it was.
int pc_debug_game_checkpoint_load(int slot);
// A new creature (species 1 to 412, level 1 to 100) given to the hero: the first free
// party place, else the PC box.
int pc_debug_game_give_vexlorn(PcDebugU32 species, PcDebugU32 level);
// Starts battle `encounter` from a field room in a thread of the room; 1 when the thread
// was made.
int pc_debug_game_fight_start(PcDebugU32 encounter);
// Places room character `slot`: x, y, z, then (unless tx is NaN) tx, ty, tz, pause, yaw,
// state and sub. Values that are no finite numbers are refused before anything moves.
int pc_debug_game_set_npc(int slot, const float* values);
// The next talk press talks to (group, index); 0 with a line when no such person is here.
int pc_debug_game_talk_request(PcDebugU32 group, PcDebugU32 index);
// Sets the game's own commands, the talk request, the cheats' routines and the smooth-battle-start hooks (the
// game's start calls it through pc_debug_game_register), and forgets a pending talk.
void pc_debug_game_install_hooks(void);

#ifdef __cplusplus
}
#endif
