// The model code's geometry: double precision affine matrices and vectors, the local
// matrix of a joint with its parent's scale compensated, the cofactor carrying of normals
// and the camera-facing matrices of billboard joints. Pure functions.
#include <math.h>
#include <stdlib.h>

#include "kpl_model.hpp"

namespace vask {

M4 ident() {
  M4 r{};
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
  return r;
}

M4 mul(const M4& a, const M4& b) {
  M4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
      r.m[i][j] = s;
    }
  return r;
}

M4 inv(const M4& m) {
  const auto& A = m.m;
  const double det = A[0][0] * (A[1][1] * A[2][2] - A[1][2] * A[2][1]) -
                     A[0][1] * (A[1][0] * A[2][2] - A[1][2] * A[2][0]) +
                     A[0][2] * (A[1][0] * A[2][1] - A[1][1] * A[2][0]);
  if (fabs(det) < 1e-12) return ident();
  M4 r{};
  // The adjugate (transposed cofactors) over the determinant.
  r.m[0][0] = (A[1][1] * A[2][2] - A[1][2] * A[2][1]) / det;
  r.m[0][1] = -(A[0][1] * A[2][2] - A[0][2] * A[2][1]) / det;
  r.m[0][2] = (A[0][1] * A[1][2] - A[0][2] * A[1][1]) / det;
  r.m[1][0] = -(A[1][0] * A[2][2] - A[1][2] * A[2][0]) / det;
  r.m[1][1] = (A[0][0] * A[2][2] - A[0][2] * A[2][0]) / det;
  r.m[1][2] = -(A[0][0] * A[1][2] - A[0][2] * A[1][0]) / det;
  r.m[2][0] = (A[1][0] * A[2][1] - A[1][1] * A[2][0]) / det;
  r.m[2][1] = -(A[0][0] * A[2][1] - A[0][1] * A[2][0]) / det;
  r.m[2][2] = (A[0][0] * A[1][1] - A[0][1] * A[1][0]) / det;
  for (int i = 0; i < 3; ++i) r.m[i][3] = -(r.m[i][0] * A[0][3] + r.m[i][1] * A[1][3] + r.m[i][2] * A[2][3]);
  r.m[3][3] = 1;
  return r;
}

M4 srt(const double s[3], const double r[3], const double t[3], const double* ps) {
  const double cx = cos(r[0]), sx = sin(r[0]);
  const double cy = cos(r[1]), sy = sin(r[1]);
  const double cz = cos(r[2]), sz = sin(r[2]);
  const double R[3][3] = {{cy * cz, sx * sy * cz - cx * sz, cx * sy * cz + sx * sz},
                          {cy * sz, sx * sy * sz + cx * cz, cx * sy * sz - sx * cz},
                          {-sy, sx * cy, cx * cy}};
  M4 M{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (ps == nullptr || i == j) {
        M.m[i][j] = R[i][j] * s[j];
      } else {
        const double q = ps[i] != 0 ? 1 / ps[i] : 0;
        M.m[i][j] = R[i][j] * s[j] * ps[j] * q;
      }
    }
    M.m[i][3] = t[i];
  }
  M.m[3][3] = 1;
  return M;
}

double mag(const V3& v) { return sqrt(dot(v, v)); }

V3 unit10(const V3& v) { return scale(v, sqrt(1 / (v.x * v.x + v.y * v.y + v.z * v.z + 1e-10))); }

V3 rot_axis(const V3& ax, double ang, const V3& v) {
  const V3 k = unit10(ax);
  const double c = cos(ang), s = sin(ang);
  return v3add(v3add(scale(v, c), scale(cross(k, v), s)), scale(k, (1 - c) * dot(k, v)));
}

NormalXf::NormalXf(const M4& M) {
  const auto& m = M.m;
  q[0][0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  q[0][1] = -(m[1][0] * m[2][2] - m[1][2] * m[2][0]);
  q[0][2] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  q[1][0] = -(m[0][1] * m[2][2] - m[0][2] * m[2][1]);
  q[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
  q[1][2] = -(m[0][0] * m[2][1] - m[0][1] * m[2][0]);
  q[2][0] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
  q[2][1] = -(m[0][0] * m[1][2] - m[0][2] * m[1][0]);
  q[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];
  const double det = m[0][0] * q[0][0] + m[0][1] * q[0][1] + m[0][2] * q[0][2];
  flip = det < 0;
}

M4 billboard(uint32_t flags, double rot_z, const M4& src) {
  const uint32_t kind = flags & kBillboard;
  const V3 X = col(src, 0), Y = col(src, 1), Z = col(src, 2), T = col(src, 3);
  const double sx = mag(X), sy = mag(Y), sz = mag(Z);
  V3 vz{0, 0, 1};
  if (flags & kPBillboard) vz = scale(T, -1 / (mag(T) + kEps));
  M4 r = src;
  switch (kind) {
    case 0x200: {
      const V3 yh = scale(Y, 1 / (sy + kEps));
      V3 a = cross(yh, vz);
      const double m = mag(a);
      V3 Xn, Yn;
      if (m >= kEps) {
        const V3 y2 = cross(vz, a);
        Yn = scale(y2, sy / (mag(y2) + kEps));
        Xn = scale(a, sx / m);
      } else {
        const double l = sqrt(vz.x * vz.x + vz.z * vz.z) + kEps;
        const V3 u{-vz.y * vz.x / l, l, -vz.y * vz.z / l};
        a = cross(u, vz);
        Xn = scale(a, sx / (mag(a) + kEps));
        Yn = scale(u, sy);
      }
      set_col(r, 0, Xn);
      set_col(r, 1, Yn);
      set_col(r, 2, scale(vz, sz));
      return r;
    }
    case 0x400: {
      const V3 yh = scale(Y, 1 / (sy + kEps));
      const V3 a = cross(yh, vz);
      const double m = mag(a);
      if (m < kEps) return src;
      const V3 z2 = cross(a, yh);
      set_col(r, 0, scale(a, sx / m));
      set_col(r, 2, scale(z2, sz / (mag(z2) + kEps)));
      return r;
    }
    case 0x600: {
      const V3 xh = scale(X, 1 / (sx + kEps));
      V3 up{0, 1, 0};
      if (flags & kPBillboard) {
        const double l = sqrt(T.x * T.x + T.z * T.z) + kEps;
        const V3 u{-T.y * T.x / l, l, -T.y * T.z / l};
        up = scale(u, 1 / (mag(u) + kEps));
      }
      const V3 a = cross(xh, up);
      const double m = mag(a);
      if (m < kEps) return src;
      const V3 y2 = cross(a, xh);
      set_col(r, 2, scale(a, sz / m));
      set_col(r, 1, scale(y2, sy / (mag(y2) + kEps)));
      return r;
    }
    case 0x800: {
      const double c = cos(rot_z), s = sin(rot_z);
      set_col(r, 0, {c * sx, s * sx, 0});
      set_col(r, 1, {-s * sy, c * sy, 0});
      set_col(r, 2, {0, 0, sz});
      r.m[3][0] = r.m[3][1] = r.m[3][2] = 0;
      r.m[3][3] = 1;
      return r;
    }
    default: return src;
  }
}

bool env_set(const char* name) { return getenv(name) != nullptr; }

}  // namespace vask
