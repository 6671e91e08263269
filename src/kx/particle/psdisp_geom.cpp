// The particle drawer's geometry: camera-facing squares (turned to their motion on the
// screen when asked), shapes from form records, trails stretched from the previous
// position, points and lines, in the particle's own space or through its transform record.
#include <math.h>
#include <string.h>

#include "doredo/byte_order.hpp"
#include "particle/ps_disp.h"
#include "particle/ps_generator.h"
#include "particle/ps_interpret.h"
#include "kpl/mtx.h"
#include "pelorin/gx.h"
#include "psdisp_internal.h"

namespace {

using psdraw::cache;
using psdraw::camera;

constexpr u32 kMaxFormGroups = 256;

Vec add(const Vec& a, const Vec& b) { return Vec{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec sub(const Vec& a, const Vec& b) { return Vec{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec mul(const Vec& a, f32 k) { return Vec{a.x * k, a.y * k, a.z * k}; }
f32 dot3(const Vec& v, const f32* r) { return v.x * r[0] + v.y * r[1] + v.z * r[2]; }
f32 dot4(const Vec& v, const f32* r) { return v.x * r[0] + v.y * r[1] + v.z * r[2] + r[3]; }
f32 len(const Vec& v) { return f32(sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z)); }

bool textured() { return (cache().kind & PS_KIND_TEXTURED) != 0; }
u8 corner_set() { return u8((cache().kind >> 16) & 0xC); }

u8 width_of(f32 size) {
  if (size > 42.5f) return 255;
  if (!(size > 0.0f)) return 0;
  return u8(size * 6.0f);
}

u8 scaled_alpha(u8 a, f32 k) {
  const f32 v = f32(a) * k;
  if (!(v > 0.0f)) return 0;
  return v >= 255.0f ? 255 : u8(v);
}

// The colour of trail vertices: the primary colour unless the environment colour is in use.
GXColor trail_colour(const KPL_Particle* p) {
  if (cache().kind & PS_KIND_ENV_COLOR) return GXColor{255, 255, 255, 255};
  return psdraw::shown_col(p->primCol, p->primColTarget, p->primColCount, p->primColRemain);
}

f32 be_f32(const u8* b) {
  const u32 v = doredo::load_be32(b);
  f32 f;
  memcpy(&f, &v, 4);
  return f;
}

bool primitive_ok(u8 prim) {
  switch (prim) {
    case GX_QUADS:
    case GX_TRIANGLES:
    case GX_TRIANGLESTRIP:
    case GX_TRIANGLEFAN:
    case GX_LINES:
    case GX_LINESTRIP:
    case GX_POINTS: return true;
    default: return false;
  }
}

// Where an orbiting particle stood one frame earlier (its angle and height one step back).
Vec orbit_previous(const KPL_Particle* p) {
  const KPL_Generator* G = p->gen;
  Vec q;
  psParticleOrbitPointPC(p, p->vel.x - G->grav, p->vel.z - G->aux[0], &q);
  return q;
}

// ---- Transform records
void refresh(KPL_psAppSRT* r) {
  const u8 frame = psGetDrawFrameCounterPC();
  if (r->status == 2 || r->frameNum == frame) return;
  KPL_MtxSRT(r->mmtx, &r->scale, &r->rot, &r->translate, nullptr);
  r->frameNum = frame;
  if (r->status == 1) r->status = 2;
}

void reduced(const KPL_psAppSRT* r, Mtx M) {
  C_MTXCopy(r->mmtx, M);
  M[0][3] -= r->translate.x;
  M[1][3] -= r->translate.y;
  M[2][3] -= r->translate.z;
}

Vec record_position(const KPL_psAppSRT* r, const Vec& v) {
  Vec out;
  if (!r->active) {
    C_MTXMultVec(r->mmtx, &v, &out);
    return out;
  }
  Mtx M;
  reduced(r, M);
  Vec m;
  C_MTXMultVec(M, &v, &m);
  C_MTXMultVecSR(camera().rot, &m, &out);
  return add(out, r->translate);
}

Vec record_velocity(const KPL_psAppSRT* r, const Vec& v, bool turn) {
  Mtx M;
  reduced(r, M);
  Vec out;
  C_MTXMultVecSR(M, &v, &out);
  if (r->active && turn) {
    Vec t;
    C_MTXMultVecSR(camera().rot, &out, &t);
    out = t;
  }
  return out;
}

// The previous position of a trail: one velocity back, or the orbit point one frame
// earlier (through the record when drawn through one; the position itself without a
// generator to orbit).
Vec trail_origin(const KPL_Particle* p, const Vec& P, const Vec& V, bool through_record) {
  if (!(p->kind & PS_KIND_ORBIT)) return sub(P, V);
  if (p->gen == nullptr) return P;
  const Vec q = orbit_previous(p);
  return through_record && p->appsrt != nullptr ? record_position(p->appsrt, q) : q;
}

// The trail origin of a square as its angle and its polygon both ask for it, worked out
// once a square (an orbit point costs a sine and a cosine).
class Origin {
 public:
  Origin(const KPL_Particle* p, const Vec& P, const Vec& V) : p_(p), P_(P), V_(V) {}
  const Vec& get() {
    if (!known_) q_ = trail_origin(p_, P_, V_, true), known_ = true;
    return q_;
  }

 private:
  const KPL_Particle* p_;
  const Vec& P_;
  const Vec& V_;
  bool known_ = false;
  Vec q_{};
};

// The angle of the square on the screen: its own rotation, or the direction it moves in.
f32 angle_of(const KPL_Particle* p, const Vec& P, const Vec& V, Origin& origin) {
  const u32 kind = p->kind;
  if (!(kind & (PS_KIND_TRAIL | PS_KIND_TRAIL_ROTATE))) return p->rotate;
  const Vec m = (kind & PS_KIND_ORBIT) ? sub(P, origin.get()) : V;
  const psdraw::Camera& c = camera();
  f32 a;
  if (c.ortho) {
    a = psdraw::atan2_guarded(dot3(m, c.r0), dot3(m, c.r1));
  } else {
    const Vec Q = sub(P, m);
    const f32 dp = dot4(P, c.depth), dq = dot4(Q, c.depth);
    if (dp == 0.0f || dq == 0.0f) return p->rotate;
    const f32 xp = dot4(P, c.r0) * (-1.0f / dp), yp = dot4(P, c.r1) * (-1.0f / dp);
    const f32 xq = dot4(Q, c.r0) * (-1.0f / dq), yq = dot4(Q, c.r1) * (-1.0f / dq);
    a = psdraw::atan2_guarded(xp - xq, yp - yq);
  }
  if (kind & PS_KIND_TRAIL_ROTATE) a += p->rotate;
  return a;
}

void vertex(const Vec& v) { GXPosition3f32(v.x, v.y, v.z); }
void colour(const GXColor& c, u8 a) { GXColor4u8(c.r, c.g, c.b, a); }

// The form record: a group count, then per group a primitive, a vertex count, two bytes
// and that many (s, t) pairs, big-endian as in the file. k stretches the up axis (trails).
void form_polygon(KPL_Particle* p, const u8* f, const Vec& P, const Vec& R, const Vec& U, f32 k, bool trail,
                  const GXColor& c) {
  const bool tex = textured();
  const bool flip_s = (cache().kind & PS_KIND_FLIP_S) != 0, flip_t = (cache().kind & PS_KIND_FLIP_T) != 0;
  u32 groups = doredo::load_be32(f);
  if (groups > kMaxFormGroups) groups = kMaxFormGroups;
  const u8* q = f + 4;
  for (u32 g = 0; g < groups; ++g) {
    const u8 prim = q[0], count = q[1];
    q += 4;
    if (!primitive_ok(prim)) return;
    psdraw::use_format(trail ? (tex ? 5 : 3) : (tex ? 4 : 1));
    GXBegin(GXPrimitive(prim), GXVtxFmt(cache().vtxFmt), count);
    for (u32 i = 0; i < count; ++i, q += 8) {
      const f32 s = be_f32(q), t = be_f32(q + 4);
      const f32 a = (s - 0.5f) * 2.0f, b = (t - 0.5f) * 2.0f;
      vertex(add(P, add(mul(R, a), mul(U, b * k))));
      if (trail) {
        const f32 v = 255.0f - (1.0f - p->trail) * 255.0f * t;
        colour(c, !(v > 0.0f) ? 0 : v >= 255.0f ? 255 : u8(v));
      }
      if (tex) GXTexCoord2f32(flip_s ? 1.0f - s : s, flip_t ? 1.0f - t : t);
    }
    GXEnd();
  }
}

void corner(u8 index) {
  if (textured()) GXTexCoord1x8(u8(corner_set() + index));
}

// The square, or the form record's shape, from its corner vectors: plain or as a trail.
void make_polygon(KPL_Particle* p, const void* form, const Vec& P, const Vec& R, const Vec& U, Origin& origin) {
  psdraw::use_view_matrix();
  const bool tex = textured();
  const u8* f = static_cast<const u8*>(form);
  if (!(cache().kind & PS_KIND_TRAIL)) {
    if (f != nullptr) {
      form_polygon(p, f, P, R, U, 1.0f, false, GXColor{});
      return;
    }
    psdraw::use_format(tex ? 0 : 1);
    GXBegin(GX_QUADS, GXVtxFmt(cache().vtxFmt), 4);
    vertex(sub(P, R));
    corner(0);
    vertex(sub(P, U));
    corner(1);
    vertex(add(P, R));
    corner(2);
    vertex(add(P, U));
    corner(3);
    GXEnd();
    return;
  }
  const Vec Q = origin.get();
  const GXColor c = trail_colour(p);
  if (f != nullptr) {
    const f32 u = len(U);
    if (!(u >= psGetNearZeroPC())) return;
    f32 k = len(sub(P, Q)) / u;
    if (!(k >= 1.0f)) k = 1.0f;
    form_polygon(p, f, P, R, U, k, true, c);
    return;
  }
  const u8 faint = scaled_alpha(c.a, p->trail);
  psdraw::use_format(tex ? 2 : 3);
  GXBegin(GX_QUADS, GXVtxFmt(cache().vtxFmt), 4);
  vertex(sub(Q, R));
  colour(c, faint);
  corner(0);
  vertex(sub(P, U));
  colour(c, c.a);
  corner(1);
  vertex(add(P, R));
  colour(c, c.a);
  corner(2);
  vertex(add(Q, U));
  colour(c, faint);
  corner(3);
  GXEnd();
}

// Steps 2 on of a square: the generator's scale, the turn, the polygon.
void finish(KPL_Particle* p, const void* form, const Vec& P, const Vec& V, Vec R, Vec U) {
  if (const KPL_Generator* g = p->gen; g != nullptr && (g->posFlags & PS_POS_TEX_SCALE)) {
    R = Vec{R.x * g->scale.x, R.y * g->scale.y, R.z * g->scale.z};
    U = Vec{U.x * g->scale.x, U.y * g->scale.y, U.z * g->scale.z};
  }
  Origin origin(p, P, V);
  const f32 a = angle_of(p, P, V, origin);
  if (fabsf(a) > 0.01f) {
    Vec n;
    C_VECCrossProduct(&R, &U, &n);
    const f32 l = len(n);
    if (l > 0.0f && isfinite(l)) {
      n = mul(n, 1.0f / l);
      Mtx m;
      C_MTXRotAxisRad(m, &n, a);
      Vec r, u;
      C_MTXMultVecSR(m, &R, &r);
      C_MTXMultVecSR(m, &U, &u);
      R = r, U = u;
    }
  }
  make_polygon(p, form, P, R, U, origin);
}

}  // namespace

namespace psdraw {

void draw_point(KPL_Particle* p, const Vec& P) {
  use_view_matrix();
  const u8 size = width_of(p->size);
  if (size != cache().pointSize) {
    cache().pointSize = size;
    GXSetPointSize(size, GX_TO_ONE);
  }
  const bool tex = textured();
  use_format(tex ? 0 : 1);
  GXBegin(GX_POINTS, GXVtxFmt(cache().vtxFmt), 1);
  vertex(P);
  if (tex) GXTexCoord1x8(1);
  GXEnd();
}

void draw_line(KPL_Particle* p, const Vec& Q, const Vec& P) {
  use_view_matrix();
  const u8 width = width_of(p->size);
  if (width != cache().lineWidth) {
    cache().lineWidth = width;
    GXSetLineWidth(width, GX_TO_ONE);
  }
  const bool tex = textured();
  const GXColor c = trail_colour(p);
  use_format(tex ? 2 : 3);
  GXBegin(GX_LINES, GXVtxFmt(cache().vtxFmt), 2);
  vertex(Q);
  colour(c, scaled_alpha(c.a, p->trail));
  if (tex) GXTexCoord1x8(0);
  vertex(P);
  colour(c, c.a);
  if (tex) GXTexCoord1x8(1);
  GXEnd();
}

}  // namespace psdraw

extern "C" {

void psDispSub(KPL_Particle* p, const void* form) {
  const psdraw::Camera& c = camera();
  const Vec R = form != nullptr ? mul(c.c0, p->size) : mul(c.sum, p->size);
  const Vec U = form != nullptr ? mul(c.c1, -p->size) : mul(c.diff, p->size);
  finish(p, form, p->pos, p->vel, R, U);
}

void psDispSubAppSRT(KPL_Particle* p, const void* form) {
  KPL_psAppSRT* r = p->appsrt;
  refresh(r);
  const Vec P = record_position(r, p->pos);
  const Vec V = record_velocity(r, p->vel, !(p->kind & PS_KIND_ORBIT));
  const psdraw::Camera& c = camera();
  const Vec x = mul(c.c0, r->scale.x), y = mul(c.c1, r->scale.y);
  const Vec R = form != nullptr ? mul(x, p->size) : mul(add(x, y), p->size);
  const Vec U = form != nullptr ? mul(y, -p->size) : mul(sub(x, y), p->size);
  finish(p, form, P, V, R, U);
}

void psDispSubMakePolygon(KPL_Particle* p, const void* form, const Vec* pos, const Vec* vel, const Vec* right,
                          const Vec* up) {
  Origin origin(p, *pos, *vel);
  make_polygon(p, form, *pos, *right, *up, origin);
}

KPL_Particle* psDispSubPointTrail(KPL_Particle* p) {
  psdraw::draw_line(p, trail_origin(p, p->pos, p->vel, false), p->pos);
  return p;
}

void psDispSubAPPSRTPoint(KPL_Particle* p) {
  KPL_psAppSRT* r = p->appsrt;
  refresh(r);
  const Vec P = record_position(r, p->pos);
  if (!(p->kind & PS_KIND_TRAIL)) {
    psdraw::draw_point(p, P);
    return;
  }
  const Vec V = record_velocity(r, p->vel, true);
  psdraw::draw_line(p, trail_origin(p, P, V, true), P);
}

}  // extern "C"
