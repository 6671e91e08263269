// The simulator's two ends that face its callers: attachment nodes (placement, joint
// following, aliveness of a started emitter) and the quads of a frame in draw order.
#include <float.h>
#include <math.h>
#include <string.h>

#include "internal.hpp"
#include "particle_system.hpp"

using vask::ps::Col;
using vask::ps::Gen;
using vask::ps::Node;
using vask::ps::Part;
using vask::ps::V3;

// The pointer goes into the nodes vector, so it is good only until an element is erased or the
// vector grows past the room the constructor reserved.
Node* VaskParticleSystem::find_node(int32_t handle) {
  for (Node& n : nodes)
    if (n.handle == handle) return &n;
  return nullptr;
}

namespace {

// Folds a null system into the unknown handle, so the entry points below need one test for both.
Node* node_of(VaskParticleSystem* s, int32_t handle) { return s != nullptr ? s->find_node(handle) : nullptr; }

V3 v3(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace

// Translates the caller's mode bits into the generator's posFlags. Bit 0x0010 counts only together
// with 0x0004: mode 0x0014 sets flags 0x0018, mode 0x0004 sets 0x0008 and clears 0x0010, and mode
// 0x0010 alone changes neither.
extern "C" void vask_particles_node_flags(VaskParticleSystem* s, int32_t handle, uint32_t mode) {
  Node* n = node_of(s, handle);
  if (n == nullptr) return;
  uint16_t& f = n->gen->posFlags;
  if (mode & 0x0004) {
    if (mode & 0x0010) f |= 0x0018;
    else f = uint16_t((f & ~0x0010) | 0x0008);
  }
  // These four are only ever set here: a later call without the mode bit leaves the flag as it
  // was. Of the flags, 0x0004 makes child_part turn a child's velocity by the generator's
  // rotation, and 0x0020 makes fill stretch the quad by its scale.
  if (mode & 0x0008) f |= 0x0004;
  if (mode & 0x0080) f |= 0x0020;
  if (mode & 0x0800) f |= 0x0100;
  if (mode & 0x1000) f |= 0x0200;
  // Unlike the bits above, these two follow the mode both ways, so a call that leaves them out
  // clears the flags.
  f = (mode & 0x0100) ? uint16_t(f | 0x0040) : uint16_t(f & ~0x0040);
  f = (mode & 0x0400) ? uint16_t(f | 0x0080) : uint16_t(f & ~0x0080);
}

// Sets position (what 0), rotation (1) or scale (any other value). An unlinked node passes the
// value straight to its generator; a linked one stores it as the offset from the joint, which
// reaches the generator only when node_follow next takes effect.
extern "C" void vask_particles_node_set(VaskParticleSystem* s, int32_t handle, int32_t what, const float* v,
                                        int32_t apply, int32_t motion) {
  Node* n = node_of(s, handle);
  if (n == nullptr || v == nullptr) return;
  const V3 x = v3(v);
  if (n->state == 0) {
    if (what == 0) n->gen->pos = n->local_pos = x;
    else if (what == 1) n->gen->rot = n->local_rot = x;
    else n->gen->scale = n->local_scale = x;
  } else {
    (what == 0 ? n->tr_pos : what == 1 ? n->tr_rot : n->tr_scale) = x;
  }
  // The shape is rescaled at once even on a linked node, whose generator scale itself waits for
  // node_follow.
  if (what != 0 && what != 1 && apply == 1) s->angle_radius_scale(n->gen, x, motion != 0);
}

extern "C" void vask_particles_node_position(VaskParticleSystem* s, int32_t handle, float* out) {
  Node* n = node_of(s, handle);
  if (n == nullptr || out == nullptr) return;
  out[0] = n->position.x, out[1] = n->position.y, out[2] = n->position.z;
}

// Links a node once: a node whose state is already set, or a state of 0, changes nothing. The
// placement so far becomes the offset from the joint, or the identity when from_zero is set.
extern "C" void vask_particles_node_link(VaskParticleSystem* s, int32_t handle, int32_t state, int32_t once,
                                         int32_t from_zero, int32_t link_jobj) {
  Node* n = node_of(s, handle);
  if (n == nullptr || n->state != 0 || state == 0) return;
  if (from_zero != 0) {
    n->tr_pos = n->tr_rot = {};
    n->tr_scale = {1, 1, 1};
  } else {
    // The offset must be taken before the local placement is reset below, or it would always be
    // the identity.
    n->tr_pos = n->local_pos;
    n->tr_rot = n->local_rot;
    n->tr_scale = n->local_scale;
  }
  n->local_pos = n->local_rot = {};
  n->local_scale = {1, 1, 1};
  if (link_jobj != 0) {
    // The handle doubles as the joint key: node_follow stores the joint's position under it in
    // jobj_pos, where gen_pos_update looks it up. That lookup also needs flag 0x0002 to be clear.
    n->gen->posFlags |= 0x0001;
    n->gen->jobj = n->handle;
  }
  n->state = state;
  // Pending makes node_due answer 1 and lets node_follow through; with once set, the first follow
  // clears it and the node stays where it was put.
  n->pending = true;
  n->once = once != 0;
}

extern "C" int32_t vask_particles_node_due(VaskParticleSystem* s, int32_t handle) {
  Node* n = node_of(s, handle);
  return n != nullptr && n->state != 0 && n->pending ? 1 : 0;
}

extern "C" void vask_particles_node_follow(VaskParticleSystem* s, int32_t handle, const float* p, const float* r,
                                           const float* sc) {
  Node* n = node_of(s, handle);
  if (n == nullptr || n->state == 0 || !n->pending || p == nullptr || r == nullptr || sc == nullptr) return;
  vask::guarded_void([&] {
    const V3 P = v3(p), R = v3(r), S = v3(sc);
    // Recorded whatever the state follows, so that gen_pos_update can place generators with this
    // joint key, child generators that inherited it included.
    s->jobj_pos[n->handle] = P;
    const vask::ps::Mtx m = vask::ps::rotation(R);
    Gen* g = n->gen;
    // Everything starts from the bare offset, so a part the state does not follow keeps the node's
    // own value. A state outside 1 to 7 follows nothing.
    g->pos = n->local_pos = n->tr_pos;
    g->rot = n->local_rot = n->tr_rot;
    g->scale = n->local_scale = n->tr_scale;
    if (n->state >= 1 && n->state <= 7) {
      // The states are not the bit masks themselves: 3 is scale alone (mask 4), 4 is position and
      // rotation (3), 5 is rotation and scale (6), and 6 is position and scale (5).
      static const uint8_t kFollows[8] = {0, 1, 2, 4, 3, 6, 5, 7};  // bit 1 position, 2 rotation, 4 scale
      const uint8_t f = kFollows[n->state];
      // The offset is turned by the joint and then moved, but not scaled by S. With offset (1, 0,
      // 0), a joint turned a quarter about z and standing at (10, 0, 0), the generator goes to
      // (10, 1, 0).
      if (f & 1) g->pos = n->local_pos = vask::ps::add(vask::ps::mtx_apply(m, n->tr_pos), P);
      // Angles are added axis by axis, not composed as matrices.
      if (f & 2) g->rot = n->local_rot = vask::ps::add(n->tr_rot, R);
      if (f & 4) g->scale = n->local_scale = vask::ps::mulv(n->tr_scale, S);
    }
    n->pending = !n->once;
  });
}

extern "C" int32_t vask_particles_node_alive(VaskParticleSystem* s, int32_t handle) {
  Node* n = node_of(s, handle);
  return n != nullptr && s->node_busy(*n) ? 1 : 0;
}

// ---- Quads ----------------------------------------------------------------------------

namespace {

// Texture corners by variant, then by quad corner. Bit 0 of the variant mirrors u and bit 1
// mirrors v; the corner order must match the offsets in fill.
constexpr uint8_t kQuadUV[4][4][2] = {{{0, 1}, {0, 0}, {1, 0}, {1, 1}},
                                      {{1, 1}, {1, 0}, {0, 0}, {0, 1}},
                                      {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
                                      {{1, 0}, {1, 1}, {0, 1}, {0, 0}}};

// A trail's tail alpha in 8 bits of the console's whole-number conversion, which saturates:
// a program may set any factor, and a plain conversion of one beyond the int range is
// undefined.
uint8_t tail_alpha(uint8_t a, float factor) {
  const float t = float(a) * factor;
  // The limits of the saturating conversion are 0x80000000 and 0x7FFFFFFF, whose low bytes are the
  // 0 and 0xFF returned here. The first test catches NaN.
  if (!(t == t) || t <= -2147483648.0f) return 0;
  if (t >= 2147483648.0f) return 0xFF;
  // Within the int range the result wraps instead of clamping: alpha 200 with factor 2 is 400,
  // which leaves 144.
  return uint8_t(int32_t(t));
}

// The view as fill and makes_quad need it: row and w are the view matrix, rx, ry and rz its axes
// made perpendicular, a0 and b0 the half diagonals of a quad of size 1, and pv and pvw the
// projected x and y before the divide. Depth is negative in front of the eye.
struct Camera {
  V3 row[3];
  float w[3];
  V3 rx, ry, rz;
  V3 a0, b0;
  V3 pv[2];
  float pvw[2];
  float pyy_safe;

  float depth(V3 v) const { return vask::ps::dot(row[2], v) + w[2]; }
  float prow(int i, V3 v) const { return vask::ps::dot(pv[i], v) + pvw[i]; }
  // Takes a vector given along the eye's axes to world axes, the reverse of the view's rotation.
  V3 cam_rot(V3 v) const {
    return vask::ps::add(vask::ps::add(vask::ps::mul(rx, v.x), vask::ps::mul(ry, v.y)), vask::ps::mul(rz, v.z));
  }
};

Camera camera(const float* view, const float* proj) {
  Camera c;
  for (int i = 0; i < 3; ++i) {
    c.row[i] = {view[4 * i], view[4 * i + 1], view[4 * i + 2]};
    c.w[i] = view[4 * i + 3];
  }
  // The z row is kept and the other two axes are rebuilt by cross products, so they stay
  // perpendicular to it even when the view's rows are not.
  c.rz = vask::ps::normalised(c.row[2]);
  const V3 rx = vask::ps::normalised(c.row[0]);
  c.ry = vask::ps::cross(c.rz, rx);
  c.rx = vask::ps::cross(c.ry, c.rz);
  // For an unrotated view these are (1, -1, 0) and (1, 1, 0). The rows are not normalised here, so
  // a scale in the view also scales the quads.
  c.a0 = vask::ps::sub(c.row[0], c.row[1]);
  c.b0 = vask::ps::add(c.row[0], c.row[1]);
  // The projection is four floats: x scale, x offset, y scale and y offset. Null stands for scales
  // of 1 and offsets of 0.
  const float pxx = proj != nullptr ? proj[0] : 1, pxz = proj != nullptr ? proj[1] : 0;
  const float pyy = proj != nullptr ? proj[2] : 1, pyz = proj != nullptr ? proj[3] : 0;
  c.pv[0] = vask::ps::add(vask::ps::mul(c.row[0], pxx), vask::ps::mul(c.row[2], pxz));
  c.pvw[0] = pxx * c.w[0] + pxz * c.w[2];
  c.pv[1] = vask::ps::add(vask::ps::mul(c.row[1], pyy), vask::ps::mul(c.row[2], pyz));
  c.pvw[1] = pyy * c.w[1] + pyz * c.w[2];
  // Sprite sizes are divided by this, so a zero scale is replaced by 1.
  c.pyy_safe = pyy != 0 ? pyy : 1;
  return c;
}

Col ramped(const Col& c, const Col& t, uint16_t remain, uint16_t count) {
  // A count of 0 means no ramp is running, and ramp would divide by it.
  if (count == 0) return c;
  return {vask::ps::ramp(c.r, t.r, remain, count), vask::ps::ramp(c.g, t.g, remain, count),
          vask::ps::ramp(c.b, t.b, remain, count), vask::ps::ramp(c.a, t.a, remain, count)};
}

// Rotation of v about the axis n by Rodrigues' formula; n must have unit length.
V3 turn(V3 v, V3 n, float angle) {
  const float c = cosf(angle), s = sinf(angle);
  return vask::ps::add(vask::ps::add(vask::ps::mul(v, c), vask::ps::mul(vask::ps::cross(n, v), s)),
                       vask::ps::mul(n, vask::ps::dot(n, v) * (1 - c)));
}

void put(float* out, V3 v) { out[0] = v.x, out[1] = v.y, out[2] = v.z; }

// Builds the quad of a particle that makes_quad has accepted; sprite, point_half and point_px must
// come from that same call.
void fill(const Camera& cam, const Part& pp, bool sprite, float point_half, float point_px, VaskParticleQuad& q) {
  // The environment colour is written only for kind bit 0x80, so for other particles it stays at
  // this zero.
  memset(&q, 0, sizeof q);
  q.link = pp.linkNo;
  const uint32_t kind = pp.kind;
  V3 a, b;
  if (!sprite) {
    a = vask::ps::mul(cam.a0, pp.size);
    b = vask::ps::mul(cam.b0, pp.size);
    if (pp.gen != nullptr && (pp.gen->posFlags & 0x0020)) {
      a = vask::ps::mulv(a, pp.gen->scale);
      b = vask::ps::mulv(b, pp.gen->scale);
    }
  } else {
    a = vask::ps::mul(cam.a0, point_px);
    b = vask::ps::mul(cam.b0, point_px);
  }
  V3 pos = pp.pos, vel = pp.vel;
  if (pp.app) {
    if (pp.app->screen) {
      pos = cam.cam_rot(pos);
      // With kind bit 4 and a generator, vel holds an angle, a radius factor and a height (see
      // interpret_one), not a direction, so it must not be turned.
      if (!(kind & 4)) vel = cam.cam_rot(vel);
    }
    pos = vask::ps::add(pos, pp.app->translate);
  }
  // Last frame's position is rebuilt from the velocity; it gives the direction of motion on screen
  // and the tail of a trail.
  const V3 prev = vask::ps::sub(pos, vel);
  if (!sprite) {
    float angle = pp.rotate;
    const float dp = cam.depth(pos), dq = cam.depth(prev);
    // Either bit points the quad along its motion on screen, and 0x200000 adds the particle's own
    // rotation on top. A depth of 0 would divide by zero, so such a particle keeps its plain
    // rotation.
    if ((kind & 0x300000) && dp != 0 && dq != 0) {
      const float w0 = -1 / dp, w1 = -1 / dq;
      const float dx = cam.prow(0, pos) * w0 - cam.prow(0, prev) * w1;
      const float dy = cam.prow(1, pos) * w0 - cam.prow(1, prev) * w1;
      // The angle is measured from screen up towards the right: dx = dy gives an eighth of a turn
      // for positive values. With almost no vertical motion it is a quarter turn by the sign of
      // dx, and a particle at rest takes the positive one.
      if (fabsf(dy) < FLT_MIN) angle = dx >= 0 ? float(vask::ps::kPi / 2) : -float(vask::ps::kPi / 2);
      else angle = atan2f(dx, dy);
      if (kind & 0x200000) angle += pp.rotate;
    }
    if (fabsf(angle) > 0.01f) {
      const V3 n = vask::ps::normalised(vask::ps::cross(b, a));
      a = turn(a, n, angle);
      b = turn(b, n, angle);
    }
  }
  const Col prim = ramped(pp.primCol, pp.primColTarget, pp.primColRemain, pp.primColCount);
  const Col env = ramped(pp.envCol, pp.envColTarget, pp.envColRemain, pp.envColCount);
  const bool primenv = (kind & 0x80) != 0, lit = (kind & 0x80000000u) != 0, trail = (kind & 0x100000) != 0;
  V3 base[4] = {pos, pos, pos, pos};
  // Corners 0 and 3 are the lower edge of the quad, so a trail is stretched from the previous
  // position to the present one.
  if (trail) base[0] = base[3] = prev;
  V3 off[4] = {vask::ps::mul(b, -1), vask::ps::mul(a, -1), b, a};
  // A sprite's trail becomes a ribbon whose width lies across both its motion and the view
  // direction. Each end is sized by its own depth, so it narrows with distance. When it hardly
  // moves on screen, or its tail is not in front of the eye, the square offsets stay.
  if (sprite && trail) {
    V3 s = vask::ps::cross(vask::ps::sub(pos, prev), cam.row[2]);
    if (vask::ps::length(s) > 9.99999997e-7f && cam.depth(prev) < 0) {
      s = vask::ps::normalised(s);
      const float hp = point_half / 480.0f * -cam.depth(prev) / cam.pyy_safe;
      off[0] = vask::ps::mul(s, -hp);
      off[1] = vask::ps::mul(s, -point_px);
      off[2] = vask::ps::mul(s, point_px);
      off[3] = vask::ps::mul(s, hp);
    }
  }
  for (int k = 0; k < 4; ++k) put(q.pos[k], vask::ps::add(base[k], off[k]));
  const int variant = sprite ? 0 : int((kind >> 18) & 3);
  for (int k = 0; k < 4; ++k) {
    float u = kQuadUV[variant][k][0], v = kQuadUV[variant][k][1];
    // These widen the texture range: u runs from 0 to 2 instead of 0 to 1, and v from 1 to 3.
    if (kind & 0x20) u = 2 * u;
    if (kind & 0x40) v = 2 * v + 1;
    q.uv[k][0] = u, q.uv[k][1] = v;
  }
  // With bit 0x80 the vertices are white, and the two colours travel separately in prim and env.
  const Col ras = primenv ? Col{255, 255, 255, 255} : prim;
  for (int k = 0; k < 4; ++k) {
    q.colour[k][0] = ras.r, q.colour[k][1] = ras.g, q.colour[k][2] = ras.b;
    q.colour[k][3] = ras.a;
  }
  if (trail) q.colour[0][3] = q.colour[3][3] = tail_alpha(ras.a, pp.trail);
  q.prim[0] = prim.r, q.prim[1] = prim.g, q.prim[2] = prim.b, q.prim[3] = prim.a;
  if (primenv) q.env[0] = env.r, q.env[1] = env.g, q.env[2] = env.b, q.env[3] = env.a;
  uint8_t mrgb = pp.matRGB, ma = pp.matA;
  if (pp.matColCount != 0) {
    mrgb = vask::ps::ramp(pp.matRGB, pp.matRGBTarget, pp.matColRemain, pp.matColCount);
    ma = vask::ps::ramp(pp.matA, pp.matATarget, pp.matColRemain, pp.matColCount);
  }
  // Alpha 128 under a primary alpha of 128 becomes 128 * 128 / 255 = 64.
  if (lit && !primenv) ma = uint8_t(uint32_t(ma) * prim.a / 255);
  q.mat[0] = q.mat[1] = q.mat[2] = mrgb;
  q.mat[3] = ma;
  q.kind = kind;
  q.textured = int32_t((kind >> 10) & 1);
  q.bank = pp.bank;
  q.group = pp.texGroup;
  q.image = pp.poseNum;
  q.alpha_mode = pp.aCmpMode;
  q.alpha_ref0 = pp.aCmpParam1;
  q.alpha_ref1 = pp.aCmpParam2;
  if (pp.aCmpCount != 0) {
    q.alpha_ref0 = vask::ps::ramp(pp.aCmpParam1, pp.aCmpParam1Target, pp.aCmpRemain, pp.aCmpCount);
    q.alpha_ref1 = vask::ps::ramp(pp.aCmpParam2, pp.aCmpParam2Target, pp.aCmpRemain, pp.aCmpCount);
  }
}

// Whether a particle makes a quad this frame: not for a size of nothing or a hidden one, nor
// for a point sprite behind the eye, held to a placement or too small to show; a sprite's
// half size and its size in pixels go to `half` and `px`.
bool makes_quad(const Camera& cam, const Part& p, bool* sprite, float* half, float* px) {
  const uint32_t kind = p.kind;
  *half = *px = 0;
  if (p.size < FLT_EPSILON || (kind & 0x20000000)) return false;
  *sprite = (kind & 0x40000000) != 0;
  if (!*sprite) return true;
  const float d = cam.depth(p.pos);
  // Refusing app particles here is what lets the depth above use the bare position, without the
  // translation fill would add.
  if (p.app || ((kind & 0x100000) && (kind & 4)) || d >= 0) return false;
  *half = p.size > 42.5f ? 42.5f : floorf(p.size * 6) / 6;
  // The size was capped and rounded down to sixths: 1.3 becomes 7/6, and anything under 1/6
  // becomes 0 and is dropped.
  if (!(*half > 0)) return false;
  *px = *half / 480.0f * -d / cam.pyy_safe;
  return true;
}

// The pass (0 for the particles of bit 0x8) and group a particle is drawn in, as one index.
int draw_slot(const Part& p) { return ((p.kind & 0x8) ? 0 : 8) + int((p.kind >> 25) & 7); }

}  // namespace

// Returns how many quads the frame has, even when out is null or holds fewer, so a caller can ask
// for the count first and then pass a buffer.
extern "C" int32_t vask_particles_quads(const VaskParticleSystem* s, const float* view, const float* proj,
                                        VaskParticleQuad* out, int32_t max) {
  if (s == nullptr || view == nullptr) return 0;
  const Camera cam = camera(view, proj);
  // The quads each list holds for each pass and group, counted in one walk: the count needs
  // no order, and the walks in draw order below go only where quads are, and no further than
  // the last of them or the caller's room.
  int32_t held[16][16] = {};
  int32_t n = 0;
  bool sprite = false;
  float half = 0, px = 0;
  for (int list = 0; list < 16; ++list)
    for (const Part* p = s->active[list]; p != nullptr; p = p->next)
      if (makes_quad(cam, *p, &sprite, &half, &px)) ++held[list][draw_slot(*p)], ++n;
  if (out == nullptr || max <= 0) return n;
  int32_t filled = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int list = 0; list < 16; ++list) {
      // Slots 0 to 7 are pass 0 and 8 to 15 pass 1. A particle of group 3 has slot 3 with bit 0x8
      // and slot 11 without it, so it then waits until all 16 lists have had their first pass.
      for (int slot = pass * 8; slot < pass * 8 + 8; ++slot) {  // group by group
        int32_t left = held[list][slot];
        for (const Part* p = s->active[list]; p != nullptr && left > 0; p = p->next) {
          // The test is repeated because fill needs this particle's own sprite, half and px, not
          // those left from the count.
          if (draw_slot(*p) != slot || !makes_quad(cam, *p, &sprite, &half, &px)) continue;
          --left;
          fill(cam, *p, sprite, half, px, out[filled]);
          // Room for one quad is certain at each write: max is above 0 on entry, and the walk
          // stops as soon as it is reached.
          if (++filled == max) return n;
        }
      }
    }
  }
  return n;
}
