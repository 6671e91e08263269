// What the port's game-state logs read of the game (the room, the archive slots, the story
// flags, the engine camera): the port cannot read the game's globals, so the game registers its readers at its
// start.
#pragma once

#include "vask/bridge/debug.h"

#ifdef __cplusplus
extern "C" {
#endif

// The archive slots in order, at most cap; a name not ending within its field is left out.
uint32_t pc_state_log_game_slots(PcStateSlot* out, uint32_t cap);
// Story-flag level `cls` (0 to 3): its words and their count, 0 without flag states.
uint32_t pc_state_log_game_flags(uint32_t cls, const uint32_t** words);
// The engine camera (resource group 0, id 0): eye, interest and its camera object's field of
// view (-1 without one); 0 without the camera.
int pc_state_log_game_camera(float eye[3], float interest[3], float* fov);
// Registers the readers with the port (the game's start calls it).
void pc_state_log_game_register(void);

#ifdef __cplusplus
}
#endif
