// What frame smoothing asks of the game's scene graph: which model a drawn piece belongs to
// and which matrix slots it uses, and a camera's projection type for its log; and the tags
// that mark the game's 2D pieces for it. The port cannot read the scene graph's records, so
// the game registers these answers at its start.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The root joint of `joint` (out; null without a joint) and the matrix slots `polygon`
// uses, bit s for slot s of 10; 0 without a polygon.
int pc_smooth_model_info(const void* joint, const void* polygon, const void** root);
// Tags the 2D drawing that follows for frame smoothing's 2D pass; (0, 0, 0, 0) ends it.
// While the draw layer records its commands for a later replay, the tag is recorded with
// them, so that it reaches smoothing in the replay's order; nothing without the 2D hook.
void pc_vask_2d_tag(int32_t kind, uint32_t variant, uint32_t id, float value);
// Registers the answers with the port's frame smoothing (the game's start calls it).
void pc_smooth_game_register(void);

#ifdef __cplusplus
}
#endif
