/*
 * Puts a destination-first interface over the console matrix library and adds curves, a cosine
 * table and random numbers. Vector, matrix and quaternion calls mostly cast their pointers and
 * pass them on, with arguments reordered where the library wants the result last. The look-at and
 * perspective makers first search a small per-thread store and build a matrix only on a miss.
 * KXmathInitCosTable has to run before fn_800E0CA0 reads the table, which holds zeros until then.
 * The random functions draw from the KPL generator, whose seed fn_800E0C78 sets.
 */
#include "kx/kx_math.h"
#include "kx/data_decl.h"

#include <math.h>
#include <string.h>

#include "kpl/mtx.h"
#include "pelorin/os_stubs.h"
#include "pelorin/os_time.h"
#include "vask/bridge/debug.h"

extern "C" {
f32 lbl_804011B8[KX_COS_TABLE_SIZE];
}

namespace {

// The V and Q casts below read one type through a pointer to the other, so the sizes must match.
static_assert(sizeof(KXvec) == sizeof(Vec), "KXvec is the console library's Vec");
static_assert(sizeof(KXquat) == sizeof(Quaternion), "KXquat is the console library's Quaternion");

const Vec* V(const KXvec* v) { return reinterpret_cast<const Vec*>(v); }
Vec* V(KXvec* v) { return reinterpret_cast<Vec*>(v); }
const Quaternion* Q(const KXquat* q) { return reinterpret_cast<const Quaternion*>(q); }
Quaternion* Q(KXquat* q) { return reinterpret_cast<Quaternion*>(q); }

// Toggles only the top bit: 1.0 (0x3F800000) becomes 0xBF800000, 0.0 becomes -0.0, and a NaN keeps
// its other bits.
f32 flip_sign(f32 v) {
  u32 bits;
  memcpy(&bits, &v, 4);
  bits ^= 0x80000000u;
  memcpy(&v, &bits, 4);
  return v;
}

// The last few answers of a matrix maker, keyed on its arguments' bits: every window sets
// the sprites' view and projection up again, and the cameras make theirs, frame after frame
// from the same values, and these makers are pure (the same bits give the same matrix).
template <typename Key, typename Matrix, int kSlots>
struct Recent {
  // Slots 0 to count - 1 hold valid pairs; keys[i] belongs to matrices[i].
  Key keys[kSlots];
  Matrix matrices[kSlots];
  int count = 0;
  // The slot written next. Once all slots are full it is also the oldest one, so it is the one
  // replaced.
  int next = 0;
  // Copies the kept matrix for `key` into `out`; false when none is kept.
  bool find(const Key& key, Matrix out) const {
    for (int i = 0; i < count; ++i) {
      // Compares bits and not values: 0.0 and -0.0 count as different keys, while a NaN with the
      // same bits is found again.
      if (memcmp(&keys[i], &key, sizeof key) == 0) {
        // The size has to come from the type, because an array parameter such as `out` is really a
        // pointer.
        memcpy(out, matrices[i], sizeof(Matrix));
        return true;
      }
    }
    return false;
  }
  // Expects a key that find has just missed; keeping a key twice would waste a slot. With 4 slots,
  // the fifth key goes to slot (3 + 1) % 4 = 0.
  void keep(const Key& key, const Matrix m) {
    memcpy(&keys[next], &key, sizeof key);
    memcpy(matrices[next], m, sizeof(Matrix));
    if (count < kSlots) ++count;
    next = (next + 1) % kSlots;
  }
};

struct LookAtKey {
  KXvec eye, up, target;
};
struct PerspectiveKey {
  f32 fovY, aspect, n, f;
};
static_assert(sizeof(LookAtKey) == 9 * sizeof(f32) && sizeof(PerspectiveKey) == 4 * sizeof(f32),
              "the keys have no padding, so their bytes compare as their values' bits");

// Each thread keeps its own: the makers are called from more than the game's thread.
thread_local Recent<LookAtKey, Mtx, 8> t_look_at;
thread_local Recent<PerspectiveKey, Mtx44, 4> t_perspective;

}  // namespace

extern "C" {

KXvec* KXvecAdd(KXvec* dst, const KXvec* a, const KXvec* b) {
  C_VECAdd(V(a), V(b), V(dst));
  return dst;
}

KXvec* KXvecSub(KXvec* dst, const KXvec* a, const KXvec* b) {
  C_VECSubtract(V(a), V(b), V(dst));
  return dst;
}

void vecScale(KXvec* dst, const KXvec* v, f32 s) { C_VECScale(V(v), V(dst), s); }
// Divides by the caller's `s` and measures nothing itself, so the result has unit length only if
// `s` is the length of `v`. (2, 4, 6) with s = 2 gives (1, 2, 3).
void vecNormalize(KXvec* dst, const KXvec* v, f32 s) { C_VECScale(V(v), V(dst), 1.0f / s); }
void KXvecNormalize(KXvec* dst, const KXvec* v) { PSVECNormalize(V(v), V(dst)); }
f32 vecMag(const KXvec* v) { return PSVECMag(V(v)); }
f32 KXvecDot(const KXvec* a, const KXvec* b) { return C_VECDotProduct(V(a), V(b)); }
void fn_800DFFCC(KXvec* dst, const KXvec* a, const KXvec* b) { C_VECCrossProduct(V(a), V(b), V(dst)); }
f32 KXvecDistance(const KXvec* a, const KXvec* b) { return PSVECDistance(V(a), V(b)); }
f32 KXvecSquareDistance(const KXvec* a, const KXvec* b) { return PSVECSquareDistance(V(a), V(b)); }

void fn_800E0108(KXvec* dst, const KXvec* a, const KXvec* b) {
  dst->x = a->x * b->x;
  dst->y = a->y * b->y;
  dst->z = a->z * b->z;
}

void fn_800E00E0(KXvec* dst, const KXvec* v) {
  dst->x = flip_sign(v->x);
  dst->y = flip_sign(v->y);
  dst->z = flip_sign(v->z);
}

void KXvecCopy(KXvec* dst, const KXvec* src) { *dst = *src; }

void KXvecTransform(KXvec* dst, const Mtx m, const KXvec* v) { C_MTXMultVec(m, V(v), V(dst)); }

// Computes q * v * conjugate(q) with v as a quaternion whose w is 0. The conjugate equals the
// inverse only for a unit quaternion; a q of length 2 would also scale the vector by 4. `dst` is
// written last, so it may be the same vector as `v`.
void KXvecTransformQuat(KXvec* dst, const KXquat* q, const KXvec* v) {
  const Quaternion p = {v->x, v->y, v->z, 0.0f};
  const Quaternion conjugate = {-q->x, -q->y, -q->z, q->w};
  Quaternion t;
  Quaternion r;
  C_QUATMultiply(Q(q), &p, &t);
  C_QUATMultiply(&t, &conjugate, &r);
  dst->x = r.x;
  dst->y = r.y;
  dst->z = r.z;
}

void fn_800E064C(Mtx m) { C_MTXIdentity(m); }
void fn_800E0628(Mtx dst, const Mtx src) { PSMTXCopy(src, dst); }
void KXmtxConcat(Mtx dst, const Mtx a, const Mtx b) { PSMTXConcat(a, b, dst); }
// Returns 1 on success and 0 when `src` is singular and has no inverse.
s32 KXmtxInverse(Mtx dst, const Mtx src) { return PSMTXInverse(src, dst) ? 1 : 0; }
void KXmtxTranspose(Mtx dst, const Mtx src) { PSMTXTranspose(src, dst); }
// The key holds the vectors' values, not their addresses, so changing *eye in place leads to a new
// matrix.
void KXmtxLookAt(Mtx m, const KXvec* eye, const KXvec* up, const KXvec* target) {
  const LookAtKey key{*eye, *up, *target};
  if (t_look_at.find(key, m)) return;
  C_MTXLookAt(m, V(eye), V(up), V(target));
  t_look_at.keep(key, m);
}
void KXmtxMakeXRotation(Mtx m, f32 radians) { PSMTXRotRad(m, 'x', radians); }
void KXmtxMakeYRotation(Mtx m, f32 radians) { PSMTXRotRad(m, 'y', radians); }
void KXmtxMakeZRotation(Mtx m, f32 radians) { PSMTXRotRad(m, 'z', radians); }

// Computes m = m * r, so a point is turned first and then goes through what `m` did before. The
// order matters: r * m would turn the translation in `m` as well.
static void rotate(Mtx m, char axis, f32 radians) {
  Mtx r;
  PSMTXRotRad(r, axis, radians);
  PSMTXConcat(m, r, m);
}
void KXmtxRotateX(Mtx m, f32 radians) { rotate(m, 'x', radians); }
void KXmtxRotateY(Mtx m, f32 radians) { rotate(m, 'y', radians); }
void KXmtxRotateZ(Mtx m, f32 radians) { rotate(m, 'z', radians); }

void fn_800E0560(Mtx m, const KXvec* v) { C_MTXTrans(m, v->x, v->y, v->z); }
void fn_800E05C0(Mtx m, f32 x, f32 y, f32 z) { C_MTXTrans(m, x, y, z); }
void fn_800E042C(Mtx m, const KXvec* v) { C_MTXScale(m, v->x, v->y, v->z); }
void fn_800E048C(Mtx m, f32 x, f32 y, f32 z) { C_MTXScale(m, x, y, z); }
// Unlike the rotations above, this applies the translation after `m`: it adds to the last column
// only.
void fn_800E03B4(Mtx m, const KXvec* v) { PSMTXTransApply(m, m, v->x, v->y, v->z); }
void fn_800E03E8(Mtx m, f32 x, f32 y, f32 z) { PSMTXTransApply(m, m, x, y, z); }
// Scales after `m`, so the translation column is scaled too.
void fn_800E02C4(Mtx m, f32 x, f32 y, f32 z) { PSMTXScaleApply(m, m, x, y, z); }
void KXmtxFromQuat(Mtx m, const KXquat* q) { PSMTXQuat(m, Q(q)); }
void KXmtx44Perspective(Mtx44 m, f32 fovY, f32 aspect, f32 n, f32 f) {
  const PerspectiveKey key{fovY, aspect, n, f};
  if (t_perspective.find(key, m)) return;
  C_MTXPerspective(m, fovY, aspect, n, f);
  t_perspective.keep(key, m);
}
void KXmtx44Ortho(Mtx44 m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 f) { C_MTXOrtho(m, t, b, l, r, n, f); }

void KXquatMultiply(KXquat* dst, const KXquat* a, const KXquat* b) { C_QUATMultiply(Q(a), Q(b), Q(dst)); }
void KXquatSlerp(KXquat* dst, const KXquat* a, const KXquat* b, f32 t) { C_QUATSlerp(Q(a), Q(b), Q(dst), t); }
void KXquatFromEuler(KXquat* dst, const KXvec* euler) { EulerToQuat(V(euler), Q(dst)); }
void fn_800E0718(KXquat* q, const KXvec* axis, f32 radians) { C_QUATRotAxisRad(Q(q), V(axis), radians); }
void fn_800E076C(KXquat* dst, const KXquat* src) { *dst = *src; }

// The ends are copied instead of computed, so t outside 0 to 1 clamps and t = 1 gives exactly `b`,
// free of rounding. Between 2 and 6, t = 0.25 gives 3.
void KXlerpGetLinearInterpolationVector(KXvec* dst, const KXvec* a, const KXvec* b, f32 t) {
  if (t <= 0.0f) {
    *dst = *a;
  } else if (t >= 1.0f) {
    *dst = *b;
  } else {
    dst->x = a->x + (b->x - a->x) * t;
    dst->y = a->y + (b->y - a->y) * t;
    dst->z = a->z + (b->z - a->z) * t;
  }
}

f32 KXlerpGetLinearInterpolationFloat(f32 a, f32 b, f32 t) {
  if (t <= 0.0f) return a;
  if (t >= 1.0f) return b;
  return a + (b - a) * t;
}

// Evaluates a cubic Bezier curve. `points` holds both end points first and then the two control
// points, not the order along the curve. The weights add up to 1: at t = 0.5 they are 0.125,
// 0.375, 0.375 and 0.125.
void KXbezierCalculateVector(KXvec* dst, const KXvec* points, f32 t) {
  if (t < 0.0f) t = 0.0f;
  if (t > 1.0f) t = 1.0f;
  const f32 u = 1.0f - t;
  const f32 w0 = u * u * u;
  const f32 w1 = 3.0f * t * u * u;
  const f32 w2 = 3.0f * t * t * u;
  const f32 w3 = t * t * t;
  const KXvec& p0 = points[0];
  const KXvec& p1 = points[1];
  const KXvec& c0 = points[2];
  const KXvec& c1 = points[3];
  dst->x = w0 * p0.x + w1 * c0.x + w2 * c1.x + w3 * p1.x;
  dst->y = w0 * p0.y + w1 * c0.y + w2 * c1.y + w3 * p1.y;
  dst->z = w0 * p0.z + w1 * c0.z + w2 * c1.z + w3 * p1.z;
}

// Samples a cubic Hermite curve at `count` evenly spaced places. `points` holds start, end, start
// tangent and end tangent. `dst` must not overlap `points`, which is still read after dst[0] is
// written.
void fn_800E09E8(KXvec* dst, const KXvec* points, s32 count) {
  if (count <= 0) return;
  const KXvec& p0 = points[0];
  const KXvec& p1 = points[1];
  const KXvec& t0 = points[2];
  const KXvec& t1 = points[3];
  dst[0] = p0;
  // With one sample the start point stays; going on would overwrite it with the end point, and the
  // step below would divide by zero.
  if (count == 1) return;
  dst[count - 1] = p1;
  for (s32 i = 1; i < count - 1; ++i) {
    // With count = 5 and i = 2, t is 0.5 and the weights are 0.5, 0.5, 0.125 and -0.125.
    const f32 t = f32(i) / f32(count - 1);
    const f32 t2 = t * t;
    const f32 t3 = t2 * t;
    const f32 h0 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const f32 h1 = -2.0f * t3 + 3.0f * t2;
    const f32 h2 = t3 - 2.0f * t2 + t;
    const f32 h3 = t3 - t2;
    dst[i].x = h0 * p0.x + h1 * p1.x + h2 * t0.x + h3 * t1.x;
    dst[i].y = h0 * p0.y + h1 * p1.y + h2 * t0.y + h3 * t1.y;
    dst[i].z = h0 * p0.z + h1 * p1.z + h2 * t0.z + h3 * t1.z;
  }
}

void KXmathInitCosTable(void) {
  for (int i = 0; i < KX_COS_TABLE_SIZE; ++i) {
    // Entry i stands for i / 2 degrees, so 90 degrees is entry 180.
    const f32 radians = f32(i) * 0.5f * 0.017453292f;
    lbl_804011B8[i] = f32(cos(double(radians)));
  }
}

f32 fn_800E0CA0(f32 degrees) {
  f32 sign = 1.0f;
  if (degrees > 180.0f) {
    degrees = fmodf(degrees, 180.0f);
    sign = -1.0f;
  }
  if (degrees > 90.0f) degrees = 180.0f - degrees;
  // Adding 0.5 before the cut picks the nearest half degree: 30.3 gives 61.1, so entry 61, which
  // is 30.5 degrees.
  return sign * lbl_804011B8[s32(degrees * 2.0f + 0.5f)];
}

u32 KXrand(void) {
  if (pc_rng_trace_active()) OSReport("[rngtrace] KXrand from %p\n", __builtin_return_address(0));
  return KPL_Rand();
}

f32 KXrandf(void) {
  if (pc_rng_trace_active()) OSReport("[rngtrace] %s from %p\n", "randf", __builtin_return_address(0));
  return KPL_Randf();
}

// Adds two draws and shifts them down by 1, so results near the middle are more frequent than the
// extremes; 0.25 and 0.5 give -0.25. Each call uses up two draws, which affects what later callers
// get.
f32 fn_800E0BA0(void) {
  if (pc_rng_trace_active()) OSReport("[rngtrace] %s from %p\n", "randpm", __builtin_return_address(0));
  const f32 a = KPL_Randf();
  const f32 b = KPL_Randf();
  return a + b - 1.0f;
}

u32 _fadeEffectGetRandom(u32 n) {
  // Separate statements fix the order of the two draws; inside one expression the compiler could
  // choose it.
  const u32 a = KXrand();
  const u32 b = KXrand();
  const u32 value = a | (b << 16);
  // n = 0 returns the whole value and avoids a division by zero. Draws 0x1234 and 0x0002 make
  // 0x00021234 = 135732, and n = 100 then gives 32.
  return n != 0 ? value % n : value;
}

void fn_800E0C78(void) {
  const OSTime now = OSGetTime();
  u32 seed;
  if (VaskHook_FixedRngSeedSet != 0) {
    seed = VaskHook_FixedRngSeed;
    OSReport("[rng] boot seed 0x%08X (fixed, VaskHook_FixedRngSeed)\n", seed);
  } else {
    // Only the low 32 bits of the clock are kept, the part that changes fastest.
    seed = u32(now);
    OSReport("[rng] boot seed 0x%08X (clock)\n", seed);
  }
  *lbl_80478C94 = seed;
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_804011B8, 0x804011B8);
