// What the collision queries share with the collision file's code: the event id of a
// check triangle and the saturated truncation of a grid coordinate.
#pragma once

#include "field/colsys.h"

u16 colsys_check_id(const ColTri* t);
s64 colsys_cell(f32 v);

// The box around a list model's stored corners, made on first use and forgotten with the
// file. Enabled objects are tested at their stored corners, so a point or sphere outside
// the box cannot meet any of the model's triangles.
struct ColBox {
  Vec min;
  Vec max;
};
const ColBox& colsys_list_box(const ColGrid* model);
void colsys_forget_boxes(void);
// True when the object's placement matrices are the identity (it is enabled), so that its
// stored corners are the tested ones.
bool colsys_identity(s32 index);
