// What the collision queries share with the collision file's code: the event id of a
// check triangle and the saturated truncation of a grid coordinate.
#pragma once

#include "field/colsys.h"

u16 colsys_check_id(const ColTri* t);

// Which side of the plane through planePoint with this normal the point lies on
// (KXcolsy2UtilGetSidePlanePoint), for the queries that test it inline.
inline f32 colsys_side_of_plane(const Vec* normal, const Vec* planePoint, const Vec* point) {
  const Vec w = {point->x - planePoint->x, point->y - planePoint->y, point->z - planePoint->z};
  return w.x * normal->x + w.y * normal->y + w.z * normal->z;
}
s64 colsys_cell(f32 v);

// How far past the radius a pushed-out centre ends (lbl_8047CF08).
constexpr f32 kColsysPushMargin = 0.0001f;
inline f32 colsys_dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec colsys_lerp(const Vec& a, const Vec& d, f32 u) { return Vec{a.x + d.x * u, a.y + d.y * u, a.z + d.z * u}; }

// The box around a list model's stored corners, made on first use and forgotten with the
// file. Enabled objects are tested at their stored corners, so a point or sphere outside
// the box cannot meet any of the model's triangles.
struct ColBox {
  Vec min;
  Vec max;
};
const ColBox& colsys_list_box(const ColGrid* model);
void colsys_forget_boxes(void);
// The wall grids' triangles as the sphere queries keep them (copies of the stored numbers
// with their boxes), forgotten with the boxes.
void colsys_forget_sphere_records(void);
// colsysWallSphere walking every triangle of the cells in all three passes: the answer
// the quicker walk must give.
u32 colsys_wall_sphere_plain(const Vec* centre, const ColGrid* model, f32 radius, Vec* result);
// colsysPassGetEventID testing every event triangle, and KXcolsys2HumanCollision looking
// every character up again each time it reads one.
u32 colsys_pass_event_id_plain(const Vec* start, const Vec* end, KXfieldQueryTriangle out[4]);
u32 colsys_human_collision_plain(u32 slot, const Vec* start, const Vec* end, Vec* result);
// True when the object's placement matrices are the identity (it is enabled), so that its
// stored corners are the tested ones.
bool colsys_identity(s32 index);
