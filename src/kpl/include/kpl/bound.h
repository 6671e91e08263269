/* Model bounds for the engine's models: an axis-aligned box grown point by point in the
 * model's own space, placed by the model's position, rotation and scale vectors, drawn for
 * debugging and classified against the screen; and the engine's table of them. */
#ifndef KPL_BOUND_H
#define KPL_BOUND_H

#include "pelorin/mtx.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KPL_ModelBound {
  u8 flag; /* the engine's; cleared when the table is made */
  u8 init_flag; /* the next point starts the box afresh */
  Vec* position;
  Vec* rotation; /* radians about x, y, z */
  Vec* scale;
  Vec min, max;
  Vec size; /* max − min */
} KPL_ModelBound;

/* The bound table made by fn_80191484: its record count and records (null when the engine
 * heap gave nothing). */
extern u32 kpl_bound_count;
extern KPL_ModelBound* kpl_bound_table;

void fn_80191460(KPL_ModelBound* bound); /* reset */
void fn_80191358(KPL_ModelBound* bound, f32 x, f32 y, f32 z); /* grow by a point */
void fn_8019147C(KPL_ModelBound* bound, Vec* position);
void fn_80191474(KPL_ModelBound* bound, Vec* rotation);
void fn_8019146C(KPL_ModelBound* bound, Vec* scale);
void ObjInfoInit(const KPL_ModelBound* bound, Vec* size);
/* Debug drawing of the box's four side faces through the engine's immediate layer. */
void fn_80190E60(const KPL_ModelBound* bound);
/* 0 off screen, 1 partly on screen, 2 on screen (or no camera to tell). */
s32 fn_80191118(const KPL_ModelBound* bound);
void fn_80191484(u32 count);

#ifdef __cplusplus
}
#endif

#endif /* KPL_BOUND_H */
