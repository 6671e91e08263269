// What the port's game-state logs read of the game (the room, the archive slots, the story
// flags, the engine camera, the party, the hero, the fade, the characters, windows, sounds,
// move-effect owners and pads): the port cannot read the game's globals, so the game registers its readers at its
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
// The shared generator's state; 0 when it is not set up.
int pc_state_log_game_rng(uint32_t* state);
// While a save is loaded: the six party slots (species, field 194, field 197) and the 64
// pairs of 16-bit values at byte 2348 of the live save; 0 without a save.
int pc_state_log_game_party(PcStateCreature out[6], uint16_t pairs[128]);
// Outside battles, the position of the hero (group 0, index 100) when it has a model.
int pc_state_log_game_hero(float out[3]);
// Whether a fade is pending (without waiting), and its type.
int pc_state_log_game_fade_pending(uint32_t* type);
// The fade work's mode, pending flag, type, duration and elapsed time.
int pc_state_log_game_fade(PcStateFade* out);
// While the character system has an open room, every entry of the pool (at most cap).
uint32_t pc_state_log_game_characters(PcStateNpc* out, uint32_t cap);
// The engine's frame step.
uint32_t pc_state_log_game_frame_step(void);
// The window with the id, and the first active entry of the message work (among its first
// 64) whose eighth word is the window's key.
int pc_state_log_game_msg_window(int32_t id, PcStateMsgWindow* out);
// The move camera's shot parameters: the motion and its 12 lengths and angles.
int pc_state_log_game_camera_params(int32_t* first, float values[12]);
// The open windows in their list's order, at most cap.
uint32_t pc_state_log_game_windows(PcStateWindow* out, uint32_t cap);
// The sound table's rows: whether each has a work record, and its handle.
uint32_t pc_state_log_game_sfx(PcStateSfx* out, uint32_t cap);
// The room manager's state word and frame step.
int pc_state_log_game_floor(int32_t* state, int32_t* step);
// The active move-effect sequence owners with their playing sequences and models.
uint32_t pc_state_log_game_owners(PcStateOwner* out, uint32_t cap);
// The live sound voices' ids.
uint32_t pc_state_log_game_vids(uint32_t* out, uint32_t cap);
// The four pad records.
uint32_t pc_state_log_game_pads(PcStatePad* out, uint32_t cap);
// The message window's error type (the error value is not kept: 0).
int pc_state_log_game_msgwin(int32_t* type, uint32_t* error);
// Registers the readers with the port: done before main in every program that links this
// file's object (the game program links it with the whole game); tests call it themselves.
void pc_state_log_game_register(void);

#ifdef __cplusplus
}
#endif
