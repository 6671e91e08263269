/* What the game tells the port's frame smoothing of its scene-graph records: the game sits
 * above the port, so the port cannot read a model piece or a camera itself; the game
 * registers these two answers at start (port/src/smooth). */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PcSmoothGameServices {
  /* A drawn piece's root object (out) and its used matrix slots, bit s = slot s of 10
   * (0: not given). */
  int (*model_info)(const void* joint, const void* polygon, const void** root);
  /* A camera's projection type, for the camera log. */
  int (*projection_type)(const void* camera);
} PcSmoothGameServices;

/* Null or an unset member: pieces carry no root and no slots, and the camera log names no
 * projection (-1). The table is read at each call, so it must outlive the run. */
void pc_smooth_register_game_services(const PcSmoothGameServices* services);

#ifdef __cplusplus
} /* extern "C" */
#endif
