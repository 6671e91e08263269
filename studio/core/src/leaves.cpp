// Falling leaves: each leaf flies along a chain of cubic Bezier segments, turning from
// one random orientation to the next, bursting out of the origin first and drifting
// after; the whole effect fades out at the end. One xorshift generator per effect, so a
// seed replays the same leaves.
#include <math.h>
#include <stdint.h>

#include "internal.hpp"

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kHalfPi = 1.57079632679489661923f;
// Size of the fixed leaf array; create cuts the requested count down to it, so loops over the
// count stay inside.
constexpr int kMaxLeaves = 32;

struct V3 {
  float x, y, z;
};
struct Q {
  float x, y, z, w;
};

V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }

// One leaf on its current segment: it leaves p0 towards p1 and reaches p3 from the side of p2,
// while t runs from 0 to 1 and the rotation goes from q0 to q1.
struct Leaf {
  V3 p0{}, p3{}, p1{}, p2{};
  Q q0{}, q1{};
  float scale = 0;
  float t = 0;
  bool alive = false;
};

}  // namespace

struct VaskLeaves {
  VaskWzxLeaves p{};
  V3 origin{};
  float effect_scale = 1;
  Leaf leaves[kMaxLeaves];
  int32_t frame = 0;
  float alpha = 1;
  vask::EffectRandom random;
  // Unit vector at most pitch radians away from straight up; kPi allows every direction. Each draw
  // advances the shared generator, so changing the order or number of draws changes every later
  // leaf for the same seed.
  V3 dir(float pitch) {
    const float yaw = random.randf() * kTwoPi;
    const float pt = random.randf() * pitch;
    return {cosf(yaw) * sinf(pt), cosf(pt), sinf(yaw) * sinf(pt)};
  }
  // Quaternion from a random axis and angle. It has unit length because the axis does and the
  // half-angle sine and cosine square to 1.
  Q turn() {
    const V3 a = dir(kPi);
    const float angle = random.randf() * kTwoPi;
    const float s = sinf(angle * 0.5f);
    return {a.x * s, a.y * s, a.z * s, cosf(angle * 0.5f)};
  }
  float ranged(float range, float base) { return random.randpm() * range + base; }

  void start(Leaf& l) {
    l.alive = true;
    l.t = 0;
    l.scale = ranged(p.scale_range, p.scale_base) * effect_scale;
    l.q0 = turn();
    l.q1 = turn();
    l.p0 = origin;
    const float r1 = ranged(p.far_range, p.far_base) * l.scale;
    l.p1 = l.p0 + dir(kPi) * r1;
    const float yaw = random.randf() * kTwoPi;
    // Only a quarter turn from straight up, so the first flight is aimed at the upper half, while
    // later segments may head anywhere.
    const float pitch = random.randf() * kHalfPi;
    const float near = ranged(p.near_range, p.near_base);
    const float d = near * ranged(p.first_range, p.first_base) * l.scale;
    l.p3 = l.p0 + V3{cosf(yaw) * sinf(pitch), cosf(pitch), sinf(yaw) * sinf(pitch)} * d;
    const V3 v = dir(kPi);
    const float r2 = ranged(p.far_range, p.far_base) * l.scale;
    l.p2 = l.p3 + v * r2;
  }

  void next_segment(Leaf& l) {
    const V3 old2 = l.p2, old3 = l.p3;
    l.q0 = l.q1;
    l.q1 = turn();
    l.p0 = old3;
    const float d0 = ranged(p.far_range, p.far_base) * l.scale;
    V3 u = old3 - old2;
    const float len = sqrtf(u.x * u.x + u.y * u.y + u.z * u.z);
    u = len > 0.0f ? u * (1.0f / len) : V3{0, 0, 0};
    // Puts p1 on the line from the old p2 through the join, so the path has no corner there. The
    // arm's length is drawn anew, so the speed may change. If the old points coincide, u is zero
    // and p1 falls on p0 instead of dividing by zero.
    l.p1 = l.p0 + u * d0;
    const float yaw = random.randf() * kTwoPi;
    const float pitch = random.randf() * kPi;
    const float d1 = ranged(p.near_range, p.near_base) * l.scale;
    // The lift is added after the distance is scaled, so it is the same for small and large
    // leaves.
    l.p3 = l.p0 + V3{cosf(yaw) * sinf(pitch) * d1, cosf(pitch) * d1 + p.lift, sinf(yaw) * sinf(pitch) * d1};
    const V3 v = dir(kPi);
    const float d2 = ranged(p.far_range, p.far_base) * l.scale;
    l.p2 = l.p3 + v * d2;
  }
};

namespace {

V3 bezier(const Leaf& l, float t) {
  t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
  const float u = 1.0f - t;
  return l.p0 * (u * u * u) + l.p1 * (3.0f * t * u * u) + l.p2 * (3.0f * t * t * u) + l.p3 * (t * t * t);
}

Q slerp(Q a, Q b, float t) {
  float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  float sign = 1.0f;
  // A quaternion and its negative are the same rotation; flipping the sign takes the shorter way
  // round.
  if (c < 0.0f) {
    c = -c;
    sign = -1.0f;
  }
  float wa, wb;
  // Nearly equal rotations use plain linear weights, because the sine would be close to 0 as a
  // divisor.
  if (c <= 0.99999f) {
    const float th = acosf(c);
    const float s = sinf(th);
    wa = sinf((1.0f - t) * th) / s;
    wb = sinf(t * th) / s;
  } else {
    wa = 1.0f - t;
    wb = t;
  }
  wb *= sign;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

}  // namespace

extern "C" {

// Returns null for missing input or a count of 0 or less. The parameters are copied, and the
// generator must be seeded before the leaves start, as they draw from it. Release the result with
// vask_leaves_free.
VaskLeaves* vask_leaves_create(const VaskWzxLeaves* params, const float* origin, float effect_scale, uint32_t seed) {
  if (params == nullptr || origin == nullptr || params->count <= 0) return nullptr;
  return vask::guarded<VaskLeaves*>(nullptr, [&] {
    auto* l = new VaskLeaves;
    l->p = *params;
    l->p.count = params->count < kMaxLeaves ? params->count : kMaxLeaves;
    l->origin = {origin[0], origin[1], origin[2]};
    l->effect_scale = effect_scale;
    l->random.start(seed);
    for (int i = 0; i < l->p.count; ++i) l->start(l->leaves[i]);
    return l;
  });
}

int vask_leaves_update(VaskLeaves* l, int delta) {
  if (l == nullptr || l->frame >= l->p.frames) return 0;
  float step = float(delta) * l->p.speed;
  const int64_t frame = int64_t(l->frame) + delta;
  // Added in 64 bits and clamped, so a huge delta cannot overflow the counter.
  l->frame = int32_t(frame > INT32_MAX ? INT32_MAX : frame < INT32_MIN ? INT32_MIN : frame);
  if (l->frame < l->p.fade_start) {
    // The burst: speed starts near double and sinks to normal at fade_start. With fade_start 60,
    // frame 30 gives a factor of 1.5.
    step *= 2.0f - float(l->frame) / float(l->p.fade_start);
  } else if (l->p.frames > l->p.fade_start) {
    // With fade_start 60 and frames 100, frame 80 gives 1 - 20 / 40 = 0.5.
    l->alpha = 1.0f - float(l->frame - l->p.fade_start) / float(l->p.frames - l->p.fade_start);
  } else {
    l->alpha = 0.0f;
  }
  for (int i = 0; i < l->p.count; ++i) {
    Leaf& leaf = l->leaves[i];
    if (!leaf.alive) continue;
    const float t = leaf.t + step;
    if (t >= 1.0f) {
      // Carries the remainder over: 0.9 plus a step of 0.2 starts the next segment at 0.1.
      leaf.t = t - 1.0f;
      l->next_segment(leaf);
    } else {
      leaf.t = t;
    }
    // The ground is y = 0, whatever the origin's height. A leaf that falls below it is gone for
    // good.
    if (bezier(leaf, leaf.t).y < 0.0f) leaf.alive = false;
  }
  return 1;
}

// Returns the number of live leaves, and xf may be null to ask only for that. Otherwise it needs
// 12 floats per live leaf, at most 384: a scaled 3 by 3 rotation row by row, then the position.
// Dead leaves are left out, so a leaf's place in the output can change between calls.
int vask_leaves_get(const VaskLeaves* l, float* xf, float* alpha) {
  if (l == nullptr) return 0;
  if (alpha != nullptr) *alpha = l->alpha;
  int n = 0;
  for (int i = 0; i < l->p.count; ++i) {
    const Leaf& leaf = l->leaves[i];
    if (!leaf.alive) continue;
    if (xf != nullptr) {
      const Q q = slerp(leaf.q0, leaf.q1, leaf.t);
      const float s = leaf.scale;
      const float x = q.x, y = q.y, z = q.z, w = q.w;
      float* o = xf + 12 * n;
      o[0] = (1 - 2 * (y * y + z * z)) * s;
      o[1] = 2 * (x * y - z * w) * s;
      o[2] = 2 * (x * z + y * w) * s;
      o[3] = 2 * (x * y + z * w) * s;
      o[4] = (1 - 2 * (x * x + z * z)) * s;
      o[5] = 2 * (y * z - x * w) * s;
      o[6] = 2 * (x * z - y * w) * s;
      o[7] = 2 * (y * z + x * w) * s;
      o[8] = (1 - 2 * (x * x + y * y)) * s;
      const V3 pos = bezier(leaf, leaf.t);
      o[9] = pos.x;
      o[10] = pos.y;
      o[11] = pos.z;
    }
    ++n;
  }
  return n;
}

void vask_leaves_free(VaskLeaves* l) { delete l; }

}  // extern "C"
