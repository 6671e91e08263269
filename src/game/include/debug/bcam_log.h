// The battle-camera shot log (VASK_BCAM_LOG): one "[bcam]" line per stage of each move-camera
// shot (its start, its aim, the shot it picked with the random draws the choice took) and per
// frame while it plays, so that a recorded battle's camera can be compared with a replay of it.
// The move camera reaches the log only through the hook pointer below.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The log's listener (null unless the log is on), called by the move camera with a stage:
// 0 when a shot starts; 1 once the target is set (value: the shot flags); 2 after a built shot
// (value: bit 0 reverse, bit 1 shift); 3 after the sequence's own camera animation is set up
// (value: the animation shift; a, b, c: offset position, rotation, scale); 4 every frame
// before the target offset moves (value: the aim part; a: the aim point; b: the origin).
// owner is the sequence owner the camera follows, sequence its move sequence (null for an
// owner shot); a, b and c point to 3-vectors or are null.
extern void (*pc_bcam_hook)(int32_t stage, void* owner, void* sequence, uint32_t value, const float* a, const float* b,
                            const float* c);

// The per-frame step, once a game frame from the game-state logs: decides the switch on its
// first call and writes the frame record of the shot that plays.
void pc_bcam_log_frame(uint32_t game_frame);

// The number of steps of the engine's generator from `from` to `to` (0 when equal), or -1
// when `to` is not met within `limit` steps.
int32_t pc_bcam_draws_between(uint32_t from, uint32_t to, uint32_t limit);

// Forgets the switch's decision and the shot, and takes the hook away (tests run the log
// more than once in a process).
void pc_bcam_log_reset(void);

#ifdef __cplusplus
}  // extern "C"
#endif
