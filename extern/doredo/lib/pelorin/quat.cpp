// Quaternions (x, y, z vector part, w scalar part).
#include "pelorin/mtx.h"

#include <cmath>

namespace {

// Nearly parallel quaternions are interpolated linearly: sin(theta) is too small there.
constexpr f32 kSlerpLinearAbove = 0.99999f;
// Compared with the squared length, so C_QUATNormalize gives up below a length of about 0.0032.
constexpr f32 kNormalizeMinSquare = 0.00001f;
// At or below this angle C_QUATExp uses 1, the limit of sin(theta) / theta, and so never divides
// by zero.
constexpr f32 kExpLinearBelow = 0.00001f;

f32 vec_len(const Quaternion* q) { return std::sqrt(q->x * q->x + q->y * q->y + q->z * q->z); }

}  // namespace

extern "C" {

void C_QUATAdd(const Quaternion* p, const Quaternion* q, Quaternion* r) {
  r->x = p->x + q->x;
  r->y = p->y + q->y;
  r->z = p->z + q->z;
  r->w = p->w + q->w;
}

void C_QUATSubtract(const Quaternion* p, const Quaternion* q, Quaternion* r) {
  r->x = p->x - q->x;
  r->y = p->y - q->y;
  r->z = p->z - q->z;
  r->w = p->w - q->w;
}

// All eight inputs are read before the first write, so pq may be p or q. The product does not
// commute: C_QUATDivide and C_QUATCompA depend on the order of their factors.
void C_QUATMultiply(const Quaternion* p, const Quaternion* q, Quaternion* pq) {
  const f32 px = p->x, py = p->y, pz = p->z, pw = p->w;
  const f32 qx = q->x, qy = q->y, qz = q->z, qw = q->w;
  pq->w = pw * qw - px * qx - py * qy - pz * qz;
  pq->x = pw * qx + px * qw + py * qz - pz * qy;
  pq->y = pw * qy + py * qw + pz * qx - px * qz;
  pq->z = pw * qz + pz * qw + px * qy - py * qx;
}

void C_QUATScale(const Quaternion* q, Quaternion* r, f32 scale) {
  r->x = q->x * scale;
  r->y = q->y * scale;
  r->z = q->z * scale;
  r->w = q->w * scale;
}

f32 C_QUATDotProduct(const Quaternion* p, const Quaternion* q) {
  return p->x * q->x + p->y * q->y + p->z * q->z + p->w * q->w;
}

void C_QUATNormalize(const Quaternion* src, Quaternion* unit) {
  const f32 n = src->x * src->x + src->y * src->y + src->z * src->z + src->w * src->w;
  if (n >= kNormalizeMinSquare) {
    const f32 k = 1.0f / std::sqrt(n);
    C_QUATScale(src, unit, k);
  } else {
    // Too short to give a direction: the result is all zeros, so callers cannot count on unit
    // length.
    unit->x = unit->y = unit->z = unit->w = 0.0f;
  }
}

void C_QUATInverse(const Quaternion* src, Quaternion* inv) {
  const f32 n = src->x * src->x + src->y * src->y + src->z * src->z + src->w * src->w;
  // Dividing by the squared length makes this a true inverse for non-unit input too: (0, 0, 0, 2)
  // has n = 4 and gives w = 0.5. A zero quaternion stays zero instead of turning infinite.
  const f32 k = n == 0.0f ? 1.0f : 1.0f / n;
  inv->x = -src->x * k;
  inv->y = -src->y * k;
  inv->z = -src->z * k;
  inv->w = src->w * k;
}

// The inverse is the left factor, so for a nonzero q, q * r gives p back.
void C_QUATDivide(const Quaternion* p, const Quaternion* q, Quaternion* r) {
  Quaternion qi;
  C_QUATInverse(q, &qi);
  C_QUATMultiply(&qi, p, r);
}

void C_QUATExp(const Quaternion* q, Quaternion* r) {
  const f32 theta = vec_len(q);
  const f32 s = theta > kExpLinearBelow ? std::sin(theta) / theta : 1.0f;
  r->x = q->x * s;
  r->y = q->y * s;
  r->z = q->z * s;
  r->w = std::cos(theta);
}

void C_QUATLogN(const Quaternion* q, Quaternion* r) {
  const f32 m = vec_len(q);
  // atan2 needs only the ratio of m to w, so the angle is right for non-unit input and for
  // negative w.
  const f32 theta = std::atan2(m, q->w);
  const f32 s = m > 0.0f ? theta / m : m;
  r->x = q->x * s;
  r->y = q->y * s;
  r->z = q->z * s;
  r->w = 0.0f;
}

void C_QUATMakeClosest(const Quaternion* q, const Quaternion* qto, Quaternion* r) {
  // q and -q are the same rotation; a negative dot product means that -q is the nearer of the two
  // to qto.
  if (C_QUATDotProduct(q, qto) < 0.0f) {
    r->x = -q->x;
    r->y = -q->y;
    r->z = -q->z;
    r->w = -q->w;
  } else {
    *r = *q;
  }
}

void C_QUATRotAxisRad(Quaternion* r, const Vec* axis, f32 rad) {
  Vec a;
  C_VECNormalize(axis, &a);
  const f32 half = rad * 0.5f;
  const f32 s = std::sin(half);
  const f32 c = std::cos(half);
  r->x = a.x * s;
  r->y = a.y * s;
  r->z = a.z * s;
  r->w = c;
}

void C_QUATMtx(Quaternion* r, const Mtx m) {
  const f32 trace = m[0][0] + m[1][1] + m[2][2];
  // Here s is above 1, so dividing by it is well conditioned. The identity has trace 3: s = 2, w =
  // 1, and x, y and z are 0.
  if (trace > 0.0f) {
    f32 s = std::sqrt(trace + 1.0f);
    r->w = s * 0.5f;
    s = 0.5f / s;
    r->x = (m[2][1] - m[1][2]) * s;
    r->y = (m[0][2] - m[2][0]) * s;
    r->z = (m[1][0] - m[0][1]) * s;
    return;
  }
  static const int next[3] = {1, 2, 0};
  // Otherwise the largest diagonal element picks the component to take from the root, which keeps
  // the divisor large. A half turn about x, diagonal (1, -1, -1), has i = 0 and s = 2, giving x =
  // 1 and the rest 0.
  int i = m[1][1] > m[0][0] ? 1 : 0;
  if (m[2][2] > m[i][i]) i = 2;
  const int j = next[i];
  const int k = next[j];
  f32 s = std::sqrt(m[i][i] - (m[j][j] + m[k][k]) + 1.0f);
  f32 v[3];
  v[i] = s * 0.5f;
  if (s != 0.0f) s = 0.5f / s;
  r->w = (m[k][j] - m[j][k]) * s;
  v[j] = (m[i][j] + m[j][i]) * s;
  v[k] = (m[i][k] + m[k][i]) * s;
  r->x = v[0];
  r->y = v[1];
  r->z = v[2];
}

void C_QUATLerp(const Quaternion* p, const Quaternion* q, Quaternion* r, f32 t) {
  r->x = p->x + t * (q->x - p->x);
  r->y = p->y + t * (q->y - p->y);
  r->z = p->z + t * (q->z - p->z);
  r->w = p->w + t * (q->w - p->w);
}

void C_QUATSlerp(const Quaternion* p, const Quaternion* q, Quaternion* r, f32 t) {
  f32 c = C_QUATDotProduct(p, q);
  f32 sign = 1.0f;
  // Flipping the sign of q's weight takes the shorter arc without changing q itself.
  if (c < 0.0f) {
    c = -c;
    sign = -1.0f;
  }
  f32 tp, tq;
  // A dot product rounded above 1 also goes to the linear branch, so acos stays in its domain and
  // sinTheta is never zero.
  if (c <= kSlerpLinearAbove) {
    const f32 theta = std::acos(c);
    const f32 sinTheta = std::sin(theta);
    tp = std::sin((1.0f - t) * theta) / sinTheta;
    tq = sign * std::sin(t * theta) / sinTheta;
  } else {
    tp = 1.0f - t;
    tq = sign * t;
  }
  // Copies, so that r may be p or q.
  const Quaternion a = *p, b = *q;
  r->x = tp * a.x + tq * b.x;
  r->y = tp * a.y + tq * b.y;
  r->z = tp * a.z + tq * b.z;
  r->w = tp * a.w + tq * b.w;
}

void C_QUATSquad(const Quaternion* p, const Quaternion* a, const Quaternion* b, const Quaternion* q, Quaternion* r,
                 f32 t) {
  Quaternion pq, ab;
  C_QUATSlerp(p, q, &pq, t);
  C_QUATSlerp(a, b, &ab, t);
  // The weight is 0 at both ends and 0.5 at t = 0.5, so a and b bend the middle of the curve and
  // leave its ends in place.
  C_QUATSlerp(&pq, &ab, r, 2.0f * t * (1.0f - t));
}

// Inner control point for C_QUATSquad at key q: both neighbours are expressed relative to q, their
// logarithms are added and scaled by -1/4, and the exponential is applied back on q.
void C_QUATCompA(const Quaternion* qprev, const Quaternion* q, const Quaternion* qnext, Quaternion* a) {
  Quaternion qi, toPrev, toNext, sum, e;
  C_QUATInverse(q, &qi);
  C_QUATMultiply(&qi, qprev, &toPrev);
  C_QUATLogN(&toPrev, &toPrev);
  C_QUATMultiply(&qi, qnext, &toNext);
  C_QUATLogN(&toNext, &toNext);
  C_QUATAdd(&toPrev, &toNext, &sum);
  C_QUATScale(&sum, &sum, -0.25f);
  C_QUATExp(&sum, &e);
  C_QUATMultiply(q, &e, a);
}

}  // extern "C"
