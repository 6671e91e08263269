// Setting up a battle-mode fight from the section: the encounter record (music, floor,
// fight kind, introduction, trainer layout and sides), the opponent, and the trainers in
// battle order; and the mountain's way back from the field into the battle-mode rooms.
#pragma once

#include "battle_mode/bz_section.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Game data: the battle-mode trainer table (console address of big-endian 16-bit trainer
// data ids, and their count): course x 16 + type x 8 + win count for the arena courses,
// 96 + type x 100 + n for the mountain.
extern u32 menu_bz_trainer_data, menu_bz_trainer_data_number;
// The rows on the program's side that the start-up fill copies from the disc, as stored.
#define BZ_TRAINER_DATA_ROOM 512
extern u8 kx_gamedata_bz_trainers[BZ_TRAINER_DATA_ROOM * 2];

// Builds the fight; sets the section's `ready` and answers 0.
s32 menuBZBattleSetupFight(MenuBZBattle* section);
// The field's challenge of the next mountain trainer: saves where the hero stands, sets
// the fight up, warps to the fight room and answers the battle's result.
u16 menuBZBattleReturnToMenuRoom(void);

#ifdef __cplusplus
}  // extern "C"
#endif
