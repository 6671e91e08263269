// Model bounds for the engine's models: growing the box, its placement matrix, the debug
// drawing and the on-screen test through the engine's immediate layer, and the bound table.
#include "kpl/bound.h"

#include <string.h>

#include "kpl/engine.h"

extern "C" {
// Grows boxes point by point, places them by a model's rotation, scale and position, and draws
// them or tests them against the screen. fn_80191460 arms a bound so that the next point given to
// fn_80191358 starts a new box. The model's vectors are kept as pointers and read at each
// placement, so they must stay valid as long as the bound is drawn or tested. Both of those uses
// go through the engine's function table, whose entries may be null.
u32 kpl_bound_count = 0;
KPL_ModelBound* kpl_bound_table = nullptr;
}

namespace {

// Rx · Ry · Rz · S · T from the model's vectors; a missing vector leaves its part out.
void placement(const KPL_ModelBound* b, Mtx m) {
  C_MTXIdentity(m);
  Mtx t;
  // Each part is multiplied on the right, so a point is moved first, then scaled, then turned
  // about z, y and x.
  if (b->rotation != nullptr) {
    C_MTXRotRad(t, 'x', b->rotation->x);
    C_MTXConcat(m, t, m);
    C_MTXRotRad(t, 'y', b->rotation->y);
    C_MTXConcat(m, t, m);
    C_MTXRotRad(t, 'z', b->rotation->z);
    C_MTXConcat(m, t, m);
  }
  if (b->scale != nullptr) {
    C_MTXScale(t, b->scale->x, b->scale->y, b->scale->z);
    C_MTXConcat(m, t, m);
  }
  if (b->position != nullptr) {
    C_MTXTrans(t, b->position->x, b->position->y, b->position->z);
    C_MTXConcat(m, t, m);
  }
}

void corners(const KPL_ModelBound* b, Vec* lo, Vec* hi) {
  Mtx m;
  placement(b, m);
  // Only the two extreme corners are transformed. After a rotation or a negative scale, lo need
  // not be below hi on every axis.
  C_MTXMultVec(m, &b->min, lo);
  C_MTXMultVec(m, &b->max, hi);
}

// The limits themselves count as inside, so x = 740 is not outside.
bool outside_x(f32 x) { return x < -100.0f || x > 740.0f; }
bool outside_y(f32 y) { return y < -100.0f || y > 580.0f; }

}  // namespace

extern "C" {

void fn_80191460(KPL_ModelBound* b) { b->init_flag = 1; }

void fn_80191358(KPL_ModelBound* b, f32 x, f32 y, f32 z) {
  if (b->init_flag) {
    b->init_flag = 0;
    // The first point becomes both corners, so the box needs no extreme starting values and its
    // size begins at 0.
    b->min = b->max = Vec{x, y, z};
  } else {
    if (x < b->min.x) b->min.x = x;
    if (y < b->min.y) b->min.y = y;
    if (z < b->min.z) b->min.z = z;
    if (x > b->max.x) b->max.x = x;
    if (y > b->max.y) b->max.y = y;
    if (z > b->max.z) b->max.z = z;
  }
  b->size = Vec{b->max.x - b->min.x, b->max.y - b->min.y, b->max.z - b->min.z};
}

void fn_8019147C(KPL_ModelBound* b, Vec* position) { b->position = position; }
void fn_80191474(KPL_ModelBound* b, Vec* rotation) { b->rotation = rotation; }
void fn_8019146C(KPL_ModelBound* b, Vec* scale) { b->scale = scale; }
// The size in the points' own units; the model's scale is not applied.
void ObjInfoInit(const KPL_ModelBound* b, Vec* size) { *size = b->size; }

void fn_80190E60(const KPL_ModelBound* b) {
  const KPL_Engine* e = KPL_GetEngine();
  // These three entries are needed to draw at all. The others only set state and are skipped when
  // null.
  if (e == nullptr || e->gfx_begin == nullptr || e->gfx_vtx_pos == nullptr || e->gfx_end == nullptr) return;
  Vec lo, hi;
  corners(b, &lo, &hi);
  if (e->load_active_camera != nullptr) e->load_active_camera();
  if (e->gfx_set_flags != nullptr) e->gfx_set_flags(1);
  if (e->gfx_clear_flags != nullptr) e->gfx_clear_flags(6);
  if (e->gfx_set_cull_mode != nullptr) e->gfx_set_cull_mode(0);
  if (e->gfx_set_blend_mode != nullptr) e->gfx_set_blend_mode(1, 6, 7);
  // Null: the engine's position-and-colour descriptor.
  if (e->gfx_set_vtx_desc != nullptr) e->gfx_set_vtx_desc(nullptr);
  if (e->gfx_set_primitive != nullptr) e->gfx_set_primitive(4);
  const f32 x[2] = {lo.x, hi.x}, y[2] = {lo.y, hi.y}, z[2] = {lo.z, hi.z};
  // (x, z) around the four side faces, each at both heights.
  static const u8 kRing[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  // Five ring corners at two heights make 10 vertices. The last pair repeats the first to close
  // the band, and no top or bottom is drawn.
  e->gfx_begin(10);
  for (const auto& r : kRing) {
    for (int k = 0; k < 2; ++k) {
      e->gfx_vtx_pos(x[r[0]], y[k], z[r[1]]);
      if (e->gfx_vtx_color4u8 != nullptr) e->gfx_vtx_color4u8(0, 255, 255, 255, 128);
    }
  }
  e->gfx_end();
}

// Returns 0 for off screen, 1 for partly off and 2 for both corners inside the limits. 2 is also
// the answer when nothing can be decided, because the engine is missing or a conversion returned
// 0.
s32 fn_80191118(const KPL_ModelBound* b) {
  const KPL_Engine* e = KPL_GetEngine();
  if (e == nullptr || e->world_to_screen == nullptr) return 2;
  Vec lo, hi, s0, s1;
  corners(b, &lo, &hi);
  const s32 r0 = e->world_to_screen(&lo, &s0);
  const s32 r1 = e->world_to_screen(&hi, &s1);
  if (r0 == 0 || r1 == 0) return 2;
  if (r0 == 1 && r1 == 1) return 0;
  // Both corners must be past the same edge: x of -150 and -300 gives 0, but -150 and 900 span the
  // screen and give 1 below if y is inside.
  if ((s0.x < -100.0f && s1.x < -100.0f) || (s0.x > 740.0f && s1.x > 740.0f) || (s0.y < -100.0f && s1.y < -100.0f) ||
      (s0.y > 580.0f && s1.y > 580.0f)) {
    return 0;
  }
  if (r0 == 1 || r1 == 1 || outside_x(s0.x) || outside_x(s1.x) || outside_y(s0.y) || outside_y(s1.y)) return 1;
  return 2;
}

void fn_80191484(u32 count) {
  // The count is kept even if the allocation fails, so code that uses the table has to test
  // kpl_bound_table and not the count.
  kpl_bound_count = count;
  kpl_bound_table = nullptr;
  const KPL_Engine* e = KPL_GetEngine();
  if (e == nullptr || e->tool_alloc == nullptr || e->mem_lock == nullptr) return;
  const u16 handle = e->tool_alloc(count * u32(sizeof(KPL_ModelBound)));
  if (handle == 0) return;
  kpl_bound_table = static_cast<KPL_ModelBound*>(e->mem_lock(handle));
  if (kpl_bound_table == nullptr) return;
  // Only flag is set here; the other fields must be filled in before they are read.
  for (u32 i = 0; i < count; ++i) kpl_bound_table[i].flag = 0;
}

}  // extern "C"
