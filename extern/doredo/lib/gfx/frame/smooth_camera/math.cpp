// The planner's maths: double-precision products and inverses of the matrices the game stores
// as floats, the blend that keeps axis lengths, and the console's big-endian vertex
// components.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "doredo/byte_order.hpp"
#include "planner.hpp"

namespace doredo::gfx::smooth_camera {

// Row-by-column product for column vectors: the result applies b first and then a, so swapping the
// arguments gives a different transform.
Mat4d mul(const Mat4d& a, const Mat4d& b) {
  Mat4d r{};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += a[i][k] * b[k][j];
      r[i][j] = s;
    }
  }
  return r;
}

// The floats lie row by row, three rows of four, so the translation sits at indices 3, 7 and 11.
// Widening to double loses nothing; aff_to_floats rounds on the way back.
Aff aff_from_floats(const float* m) {
  Aff a;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) a[r][c] = m[r * 4 + c];
  }
  return a;
}

Mtx12 aff_to_floats(const Aff& a) {
  Mtx12 m;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) m[r * 4 + c] = static_cast<float>(a[r][c]);
  }
  return m;
}

Aff aff_identity() { return Aff{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}}; }

namespace {

// The linear part of a·b.
Aff linear_product(const Aff& a, const Aff& b) {
  Aff r{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  }
  return r;
}

}  // namespace

// Full affine product with an implied last row of 0 0 0 1: b's translation is turned and scaled by
// a's linear part, then a's own translation is added.
Aff aff_mul(const Aff& a, const Aff& b) {
  Aff r = linear_product(a, b);
  for (int i = 0; i < 3; ++i) r[i][3] = a[i][0] * b[0][3] + a[i][1] * b[1][3] + a[i][2] * b[2][3] + a[i][3];
  return r;
}

// Only the axes are multiplied; the translation is b's, unchanged. A caller that needs b's
// position carried through a wants aff_mul instead.
Aff aff_mul3(const Aff& a, const Aff& b) {
  Aff r = linear_product(a, b);
  for (int i = 0; i < 3; ++i) r[i][3] = b[i][3];
  return r;
}

// The counterpart of aff_mul3: the translation is a's, which equals the full product with b's
// translation taken as zero.
Aff aff_mul_rot(const Aff& a, const Aff& b) {
  Aff r = linear_product(a, b);
  for (int i = 0; i < 3; ++i) r[i][3] = a[i][3];
  return r;
}

// General inverse by cofactors, for matrices that may scale or shear. The result is built in r and
// stored last, so out may be the same object as m, and it keeps its old value when the function
// returns false.
bool aff_inverse(const Aff& m, Aff& out) {
  const double a = m[0][0], b = m[0][1], c = m[0][2];
  const double d = m[1][0], e = m[1][1], f = m[1][2];
  const double g = m[2][0], h = m[2][1], i = m[2][2];
  const double c00 = e * i - f * h, c01 = f * g - d * i, c02 = d * h - e * g;
  const double det = a * c00 + b * c01 + c * c02;
  // The limit is absolute, so small scales are refused along with flat matrices: a uniform scale
  // of 0.00005 has a determinant of 1.25e-13 and fails.
  if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
  const double s = 1.0 / det;
  Aff r{};
  r[0][0] = c00 * s;
  r[0][1] = (c * h - b * i) * s;
  r[0][2] = (b * f - c * e) * s;
  r[1][0] = c01 * s;
  r[1][1] = (a * i - c * g) * s;
  r[1][2] = (c * d - a * f) * s;
  r[2][0] = c02 * s;
  r[2][1] = (b * g - a * h) * s;
  r[2][2] = (a * e - b * d) * s;
  for (int row = 0; row < 3; ++row) {
    // The inverse translation is the original one put through the inverted linear part and
    // negated, so the nine elements above must be final first.
    r[row][3] = -(r[row][0] * m[0][3] + r[row][1] * m[1][3] + r[row][2] * m[2][3]);
  }
  out = r;
  return true;
}

// The transpose is the inverse only while the axes are perpendicular and of unit length. With a
// scale of 2 it would give 2 where 0.5 is needed; aff_inverse handles such matrices.
Aff rigid_inverse(const Aff& v) {
  Aff r{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r[i][j] = v[j][i];
  }
  for (int i = 0; i < 3; ++i) r[i][3] = -(r[i][0] * v[0][3] + r[i][1] * v[1][3] + r[i][2] * v[2][3]);
  return r;
}

void blend_matrix(const float* from, const float* to, double t, float* out) {
  double a[3], b[3];
  for (int c = 0; c < 3; ++c) a[c] = column_length(from, c), b[c] = column_length(to, c);
  blend_matrix(from, to, a, b, t, out);
}

// A plain element blend shortens an axis that turns. Halfway from (1,0,0) to (0,1,0) it gives
// (0.5,0.5,0), of length 0.707; scaling by 1/0.707 restores length 1. Axes are columns, and the
// translation is blended without scaling. The inputs are fully read into v first, so out may be
// from or to.
void blend_matrix(const float* from, const float* to, const double* fromLengths, const double* toLengths, double t,
                  float* out) {
  // The blend rounds each element to a float before the axes are measured and scaled, as a
  // blend written to the block and read back would; kept in doubles here only to save the
  // round trips.
  double v[12];
  for (int i = 0; i < 12; ++i) {
    v[i] = static_cast<float>(static_cast<double>(from[i]) + (static_cast<double>(to[i]) - from[i]) * t);
  }
  for (int c = 0; c < 3; ++c) {
    double k = 1.0;
    const double have = std::sqrt(v[c] * v[c] + v[4 + c] * v[4 + c] + v[8 + c] * v[8 + c]);
    // Opposite axes can cancel to nothing midway; k then stays 1, which avoids a division by zero.
    if (have > 1e-12) {
      const double a = fromLengths[c], b = toLengths[c];
      const double want = a + (b - a) * t;
      if (want > 0.0) k = want / have;
    }
    for (int r = 0; r < 3; ++r) out[r * 4 + c] = static_cast<float>(v[r * 4 + c] * k);
  }
  for (int r = 0; r < 3; ++r) out[r * 4 + 3] = static_cast<float>(v[r * 4 + 3]);
}

// Integer types are fixed point with frac fractional bits: type 3, frac 8 and bytes 01 80 give 384
// / 256 = 1.5. Type 4 is a float and ignores frac. The modulo keeps the shift below 32.
double read_component(const uint8_t* p, uint32_t type, uint32_t frac) {
  const double scale = 1.0 / static_cast<double>(uint64_t{1} << (frac % 32));
  switch (type) {
    case 1: return static_cast<int8_t>(p[0]) * scale;
    case 2: return static_cast<uint16_t>((p[0] << 8) | p[1]) * scale;
    case 3: return static_cast<int16_t>(static_cast<uint16_t>((p[0] << 8) | p[1])) * scale;
    case 4: {
      uint32_t word;
      std::memcpy(&word, p, 4);
      float f;
      word = to_from_big_endian(word);
      std::memcpy(&f, &word, 4);
      return f;
    }
    default: return p[0] * scale;
  }
}

namespace {

// Nearest whole number, halves away from zero, held inside [lo, hi] (NaN gives lo).
long clamp_round(double v, long lo, long hi) {
  // The negated test is what catches NaN. Both bounds are checked before lround, whose result is
  // unspecified when the value does not fit a long.
  if (!(v >= static_cast<double>(lo))) return lo;
  if (v >= static_cast<double>(hi)) return hi;
  return std::clamp(std::lround(v), lo, hi);
}

}  // namespace

// Inverse of read_component, saturating instead of wrapping: 200.0 as type 3 with frac 8 scales to
// 51200 and is stored as 32767.
void write_component(uint8_t* p, uint32_t type, uint32_t frac, double value) {
  const double scaled = value * static_cast<double>(uint64_t{1} << (frac % 32));
  switch (type) {
    case 1: p[0] = static_cast<uint8_t>(static_cast<int8_t>(clamp_round(scaled, -128, 127))); return;
    case 2: {
      const auto v = static_cast<uint16_t>(clamp_round(scaled, 0, 65535));
      p[0] = static_cast<uint8_t>(v >> 8), p[1] = static_cast<uint8_t>(v);
      return;
    }
    case 3: {
      const auto v = static_cast<uint16_t>(static_cast<int16_t>(clamp_round(scaled, -32768, 32767)));
      p[0] = static_cast<uint8_t>(v >> 8), p[1] = static_cast<uint8_t>(v);
      return;
    }
    case 4: {
      const float f = static_cast<float>(value);
      uint32_t word;
      std::memcpy(&word, &f, 4);
      word = to_from_big_endian(word);
      std::memcpy(p, &word, 4);
      return;
    }
    default: p[0] = static_cast<uint8_t>(clamp_round(scaled, 0, 255)); return;
  }
}

// dst must already hold a copy of a vertex block: unchanged positions, bytes after the colour and
// a trailing partial vertex are not written here.
void blend_vertices(uint8_t* dst, const uint8_t* from, const uint8_t* to, uint32_t length,
                    const VaskSmooth2DLayout& layout, double t) {
  const uint32_t vtxSize = layout.vtxSize;
  if (vtxSize == 0) return;
  const uint32_t compSize = layout.posCount != 0 ? layout.posBytes / layout.posCount : 0;
  // A layout whose position and colour do not fit its vertex is left as copied.
  if (uint64_t{layout.posBytes} + layout.clrBytes > vtxSize) return;
  // A slot narrower than its component would make reads and writes run into the neighbouring
  // bytes.
  if (layout.posCount != 0 && compSize < component_bytes(layout.posType)) return;
  // The 64-bit offset keeps v + vtxSize from wrapping for lengths near the 32-bit limit.
  for (uint64_t v = 0; v + vtxSize <= length; v += vtxSize) {
    for (uint32_t k = 0; k < layout.posCount; ++k) {
      const uint64_t at = v + uint64_t{k} * compSize;
      const double a = read_component(from + at, layout.posType, layout.posFrac);
      const double b = read_component(to + at, layout.posType, layout.posFrac);
      // Equal components are skipped so that they keep their exact bytes.
      if (a != b) write_component(dst + at, layout.posType, layout.posFrac, a + (b - a) * t);
    }
    for (uint32_t k = 0; k < layout.clrBytes; ++k) {
      const uint64_t at = v + layout.posBytes + k;
      const double a = from[at], b = to[at];
      // Each colour byte is blended by itself: 10 to 20 at t = 0.25 gives 12.5, stored as 13.
      dst[at] = static_cast<uint8_t>(clamp_round(a + (b - a) * t, 0, 255));
    }
  }
}

// The view looks down its negative z axis: an eye at (0,0,5) facing the origin puts the origin at
// z = -5. It fails, leaving out alone, when eye and target coincide or up is parallel to the line
// of sight.
bool look_at(const Vec3d& eye, const Vec3d& target, const Vec3d& up, Mat4d& out) {
  Vec3d z = eye - target;
  const double zl = z.length();
  if (!(zl >= 1e-9)) return false;
  z = z * (1.0 / zl);
  Vec3d x = up.cross(z);
  const double xl = x.length();
  if (!(xl >= 1e-9)) return false;
  x = x * (1.0 / xl);
  // Already of unit length, since z and x are perpendicular unit vectors.
  const Vec3d y = z.cross(x);
  out = Mat4d{{{x.x, x.y, x.z, -x.dot(eye)}, {y.x, y.y, y.z, -y.dot(eye)}, {z.x, z.y, z.z, -z.dot(eye)}, {0, 0, 0, 1}}};
  return true;
}

// Tests every pair of rows for a dot product of 1 with itself and 0 with the others, which is what
// rigid_inverse relies on. Handedness is not tested, so a mirrored view passes; NaN fails through
// the negated comparison.
bool rigid_view(const float* view) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const double d = static_cast<double>(view[i * 4]) * view[j * 4] +
                       static_cast<double>(view[i * 4 + 1]) * view[j * 4 + 1] +
                       static_cast<double>(view[i * 4 + 2]) * view[j * 4 + 2];
      if (!(std::fabs(d - (i == j ? 1.0 : 0.0)) <= 0.002)) return false;
    }
  }
  return true;
}

// Tells a cut from a continuous move. why, if given, is set only when the result is true: 3 for a
// non-finite element, 1 for distance, 2 for an axis turned by more than 90 degrees.
bool jumped(const float* from, const float* to, double depth, int* why) {
  // Must come first: NaN would make the comparisons below false and pass as no jump.
  for (int i = 0; i < 12; ++i) {
    if (!std::isfinite(from[i]) || !std::isfinite(to[i])) {
      if (why != nullptr) *why = 3;
      return true;
    }
  }
  const double dx = static_cast<double>(to[3]) - from[3], dy = static_cast<double>(to[7]) - from[7],
               dz = static_cast<double>(to[11]) - from[11];
  // The allowed step grows with depth: at depth 100 a move of 75 still passes and 76 does not. The
  // floor of 0.001 keeps the limit positive for zero or negative depths.
  if (std::sqrt(dx * dx + dy * dy + dz * dz) > 0.75 * std::max(0.001, depth)) {
    if (why != nullptr) *why = 1;
    return true;
  }
  for (int c = 0; c < 3; ++c) {
    double s = 0.0;
    for (int r = 0; r < 3; ++r) s += static_cast<double>(from[r * 4 + c]) * to[r * 4 + c];
    if (s < 0.0) {
      if (why != nullptr) *why = 2;
      return true;
    }
  }
  return false;
}

}  // namespace doredo::gfx::smooth_camera
