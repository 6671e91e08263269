// What the particle drawer's files share inside one psDispMain call: the GX state last
// sent (so that a value is sent only when it changes) and the camera values taken at the
// first drawn particle.
#pragma once

#include "particle/ps_types.h"
#include "kpl/cobj.h"
#include "pelorin/gx_struct.h"
#include "pelorin/mtx.h"

namespace psdraw {

constexpr u32 kNone = 0xFFFFFFFFu;

struct Cache {
  u32 blend, acmp, chanKey, tevKey, zKey, texMtxKey, filter, wrapKey, pointSize, lineWidth, vtxFmt;
  const void* image;
  bool regSet[3];
  GXColor reg[3];
  bool chanMatSet, chanAmbSet;
  GXColor chanMat, chanAmb;
  bool mtx0;
  u32 fogBit;
  // The kind the current particle is drawn with: its own, less the textured bit when its
  // image cannot be drawn.
  u32 kind;
};

struct Camera {
  KPL_CObj* cobj;
  Mtx view, inv, rot;
  f32 r0[4], r1[4], depth[4];
  bool ortho;
  Vec c0, c1, sum, diff;
};

// Defined with the passes; inline here because every vertex of every particle asks.
extern Cache g_pass_cache;
extern Camera g_pass_camera;
inline Cache& cache() { return g_pass_cache; }
inline const Camera& camera() { return g_pass_camera; }

// A value of a running change as shown now: target + (start - target) x remain / count in
// 16.16 fixed point; the start itself when no change runs.
u8 shown8(u8 start, u8 target, u16 count, u16 remain);
GXColor shown_col(const GXColor8& start, const GXColor8& target, u16 count, u16 remain);

// The near-zero guarded arc tangent of the drawer's angle computations.
f32 atan2_guarded(f32 y, f32 x);

// Selects one of the six vertex formats for the next primitive (descriptor sent on change).
void use_format(u32 format);
// Position matrix 0 current again when something else was.
void use_view_matrix();
// One point at P, and one line from Q to P, with the particle's size as their width.
void draw_point(KPL_Particle* p, const Vec& P);
void draw_line(KPL_Particle* p, const Vec& Q, const Vec& P);

}  // namespace psdraw
