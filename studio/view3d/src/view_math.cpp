// The view's drawing that needs no device: matrices, a mesh's draw state and material
// block, and the numbers of its clock and pacing.
#include <math.h>
#include <string.h>

#include <algorithm>

#include "viewer_impl.hpp"

namespace studio {

// Matrices are column-major: column c, row r is at 4 * c + r, which puts a translation in elements
// 12 to 14.
Mat4 mat_identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// The product applies b first, then a: mul(translate, rotate) turns a point about the origin and
// then moves it.
Mat4 mul(const Mat4& a, const Mat4& b) {
  Mat4 r{};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a[size_t(4 * k + i)] * b[size_t(4 * j + k)];
      r[size_t(4 * j + i)] = s;
    }
  return r;
}

Mat4 mat_translate(float x, float y, float z) {
  Mat4 m = mat_identity();
  m[12] = x, m[13] = y, m[14] = z;
  return m;
}

// Angles are in radians. A quarter turn takes +y to +z here, +z to +x in mat_rot_y and +x to +y in
// mat_rot_z.
Mat4 mat_rot_x(float a) {
  Mat4 m = mat_identity();
  const float c = cosf(a), s = sinf(a);
  m[5] = c, m[6] = s, m[9] = -s, m[10] = c;
  return m;
}

Mat4 mat_rot_y(float a) {
  Mat4 m = mat_identity();
  const float c = cosf(a), s = sinf(a);
  m[0] = c, m[2] = -s, m[8] = s, m[10] = c;
  return m;
}

Mat4 mat_rot_z(float a) {
  Mat4 m = mat_identity();
  const float c = cosf(a), s = sinf(a);
  m[0] = c, m[1] = s, m[4] = -s, m[5] = c;
  return m;
}

// fov is the full vertical angle in radians. Depth comes out in WebGPU's 0..1 range: a point at z
// = -znear gives 0, and one at z = -zfar gives zfar / zfar = 1. znear and zfar must differ.
Mat4 mat_perspective(float fov, float aspect, float znear, float zfar) {
  Mat4 m{};
  const float f = 1.0f / tanf(fov / 2);
  m[0] = f / aspect;
  m[5] = f;
  m[10] = zfar / (znear - zfar);
  m[11] = -1;
  m[14] = zfar * znear / (znear - zfar);
  return m;
}

// Builds a view matrix that looks down -z: its rows are right, up and backward, and the last
// column moves the eye to the origin.
Mat4 mat_look_at(const float eye[3], const float at[3]) {
  float f[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
  const float fl = sqrtf(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  // With eye and target at the same point the length is 0; dividing by 1 then avoids NaN.
  for (float& v : f) v /= fl > 0 ? fl : 1;
  // right = f x up, up = (0, 1, 0)
  float s[3] = {-f[2], 0, f[0]};
  float sl = sqrtf(s[0] * s[0] + s[2] * s[2]);
  // Looking straight up or down leaves no sideways direction, so +x is taken as right. Looking
  // down, with f = (0, -1, 0), the up vector becomes (0, 0, -1).
  if (sl < 1e-6f) s[0] = 1, s[2] = 0, sl = 1;
  for (float& v : s) v /= sl;
  const float u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
  Mat4 m = mat_identity();
  m[0] = s[0], m[4] = s[1], m[8] = s[2];
  m[1] = u[0], m[5] = u[1], m[9] = u[2];
  m[2] = -f[0], m[6] = -f[1], m[10] = -f[2];
  m[12] = -(s[0] * eye[0] + s[1] * eye[1] + s[2] * eye[2]);
  m[13] = -(u[0] * eye[0] + u[1] * eye[1] + u[2] * eye[2]);
  m[14] = f[0] * eye[0] + f[1] * eye[1] + f[2] * eye[2];
  return m;
}

// Fields take separate bits, from blend type at 0 to cull at 13 and 14. The alpha test is left out
// because fill_material passes it in the material block, so meshes that differ only there share a
// key.
uint32_t DrawStateW::key() const {
  return uint32_t(blend_type & 3) | uint32_t(src & 7) << 2 | uint32_t(dst & 7) << 5 | uint32_t(z_test) << 8 |
         uint32_t(z_write) << 9 | uint32_t(z_comp & 7) << 10 | uint32_t(cull & 3) << 13;
}

// A mesh with a pe block takes its whole state from it, apart from cull; otherwise the state is
// worked out from render_mode bits.
DrawStateW draw_state(const VaskMesh& mesh) {
  DrawStateW s;
  s.cull = mesh.cull;
  if (mesh.has_pe) {
    const uint8_t* pe = mesh.pe;
    // Copied unmasked so that the range check at the end sees the full byte: 9 becomes 2 there,
    // where a two-bit mask would have made it 1.
    s.blend_type = pe[4];
    s.src = pe[5] & 7;
    s.dst = pe[6] & 7;
    s.z_test = (pe[0] & 0x10) != 0;
    s.z_write = (pe[0] & 0x20) != 0;
    s.z_comp = pe[8] & 7;
    s.a_comp0 = pe[9] & 7;
    s.a_ref0 = pe[1];
    s.a_op = pe[10] & 3;
    s.a_comp1 = pe[11] & 7;
    s.a_ref1 = pe[2];
  } else {
    const uint32_t rm = mesh.render_mode;
    s.blend_type = (rm >> 30) & 1;
    s.src = 4;
    s.dst = 5;
    s.z_write = (rm & (1u << 29)) == 0;
    s.z_comp = (rm & (1u << 27)) ? 7 : 3;
    if (s.blend_type == 1 && s.z_write) {
      // Pixels whose alpha rounds to 0 are dropped and write no depth.
      s.a_comp0 = s.a_comp1 = 4;
      s.a_ref0 = s.a_ref1 = 0;
      s.a_op = 0;
    }
  }
  // Keys hold two bits of each; values beyond (a damaged file) draw as the nearest case.
  if (s.blend_type < 0 || s.blend_type > 3) s.blend_type = 2;
  if (s.cull < 0 || s.cull > 3) s.cull = 0;
  return s;
}

namespace {

// NaN passes through, as both comparisons are false; the caller tests for it first.
float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace

// Each of tex, blend, xf and mat may be null, and the mesh's own values then stand in. stages
// receives the picture and wrap modes that material_group binds.
void fill_material(const VaskMesh* mesh, const int32_t* tex, const float* blend, const float* xf, const float* mat,
                   const VaskModel* model, int pictures, MaterialBlock& u, StageBinding (&stages)[8]) {
  memset(&u, 0, sizeof u);
  for (StageBinding& s : stages) s = StageBinding{};
  if (!mesh) {
    u.diffuse[0] = u.diffuse[1] = u.diffuse[2] = u.diffuse[3] = 1;
    u.at[0] = u.at[3] = 7;
    return;
  }
  if (mat) {
    for (int i = 0; i < 4; ++i) u.diffuse[i] = mat[i];
    for (int i = 0; i < 3; ++i) u.ambient[i] = mat[4 + i];
  } else {
    for (int i = 0; i < 3; ++i) u.diffuse[i] = float(mesh->diffuse[i]) / 255.0f;
    u.diffuse[3] = std::isnan(mesh->alpha) ? 0.0f : clamp01(mesh->alpha);
    for (int i = 0; i < 3; ++i) u.ambient[i] = float(mesh->ambient[i]) / 255.0f;
  }
  u.ambient[3] = 1;
  // A damaged count is held to 0..8 so that the loops stay inside the eight-entry stage arrays.
  const int count = std::clamp(mesh->stage_count, 0, 8);
  const uint32_t rm = mesh->render_mode;
  u.mode[0] = float(rm & 3);
  u.mode[1] = float((rm >> 13) & 3);
  u.mode[2] = (rm & 4) ? 1.0f : 0.0f;
  u.mode[3] = float(count);
  const DrawStateW ds = draw_state(*mesh);
  u.at[0] = float(ds.a_comp0);
  u.at[1] = float(ds.a_ref0) / 255.0f;
  u.at[2] = float(ds.a_op);
  u.at[3] = float(ds.a_comp1);
  u.at2[0] = float(ds.a_ref1) / 255.0f;
  if ((rm & 8) && mesh->shininess > 0) {
    for (int i = 0; i < 3; ++i) u.spec[i] = float(mesh->specular[i]) / 255.0f;
    u.spec[3] = mesh->shininess;
  }
  bool bump = false;
  // One stage with bit 24 set turns the colour swap off for the whole mesh, while the modulation
  // stays on.
  for (int s = 0; s < count; ++s) bump = bump || (mesh->stages[s].flags & (1u << 24)) != 0;
  const bool swap_on = model && model->shiny_swap_on;
  const bool mod_on = model && model->shiny_mod_on;
  for (int i = 0; i < 4; ++i) {
    // Without a swap each channel maps to itself; with one, an entry above 3 is held to the last
    // channel.
    u.shsw[i] = swap_on ? float(std::min<int>(model->shiny_swap[i], 3)) : float(i);
    u.shmod[i] = mod_on ? float(model->shiny_mod[i]) / 255.0f : 0.5f;
  }
  u.shon[0] = swap_on && !bump ? 1.0f : 0.0f;
  u.shon[1] = mod_on ? 1.0f : 0.0f;
  for (int s = 0; s < count; ++s) {
    const VaskTexStage& st = mesh->stages[s];
    if (xf) {
      for (int i = 0; i < 4; ++i) u.xf[s][i] = xf[4 * s + i];
    } else {
      u.xf[s][0] = st.su, u.xf[s][1] = st.sv, u.xf[s][2] = st.tu, u.xf[s][3] = st.tv;
    }
    const uint32_t f = st.flags;
    // Four fields are cut from the flags: 0x00310025 gives 5, 2, 1 and 3.
    u.op[s][0] = float(f & 15);
    u.op[s][1] = float((f >> 4) & 31);
    u.op[s][2] = float((f >> 16) & 15);
    u.op[s][3] = float((f >> 20) & 15);
    const float b = blend ? blend[s] : st.blending;
    // Quantised to 8 bits as the console's register holds it; NaN counts as 0.
    const float bq = b * 255.0f;
    // Range and NaN are tested before the cast, which is undefined for values an int can't hold.
    // The cast truncates: 0.5 gives 127.5, so 127.
    const int q = std::isnan(bq) ? 0 : (bq >= 255.0f ? 255 : (bq <= 0.0f ? 0 : int(bq)));
    u.k[s][0] = float(q) / 255.0f;
    // A set past the fourth names none: the program reads such a stage's plain uv.
    u.k[s][1] = float(st.uv_set < 0 ? 0 : st.uv_set);
    if (st.has_tev) {
      const uint8_t* t = st.tev;
      for (int i = 0; i < 4; ++i) u.tc[s][i] = float(t[8 + i]), u.ta[s][i] = float(t[12 + i]);
      // Four switches are packed into one number: bit 0x80 of t[28] with a non-zero t[7] gives 2 +
      // 8 = 10.
      const int fl = ((t[28] & 0x40) ? 1 : 0) + ((t[28] & 0x80) ? 2 : 0) + (t[6] ? 4 : 0) + (t[7] ? 8 : 0);
      u.tp[s][0] = float(t[0]), u.tp[s][1] = float(t[2]), u.tp[s][2] = float(t[4]), u.tp[s][3] = float(fl);
      u.tq[s][0] = float(t[1]), u.tq[s][1] = float(t[3]), u.tq[s][2] = float(t[5]);
      for (int i = 0; i < 4; ++i) {
        if (mat) {
          // Stage colours start at float 8, twelve to a stage: stage 2 has kc at 32, r0 at 36 and
          // r1 at 40.
          u.kc[s][i] = mat[8 + 12 * s + i];
          u.r0[s][i] = mat[8 + 12 * s + 4 + i];
          u.r1[s][i] = mat[8 + 12 * s + 8 + i];
        } else {
          u.kc[s][i] = float(t[16 + i]) / 255.0f;
          u.r0[s][i] = float(t[20 + i]) / 255.0f;
          u.r1[s][i] = float(t[24 + i]) / 255.0f;
        }
      }
    }
  }
  for (int s = 0; s < 8; ++s) {
    if (s >= count) continue;
    const VaskTexStage& st = mesh->stages[s];
    // An animated index wins over the stage's own. If the chosen one is out of range, the stage
    // keeps no picture and material_group binds white.
    const int index = tex && tex[s] >= 0 ? tex[s] : st.texture;
    if (index < 0 || index >= pictures) continue;
    stages[s].picture = index;
    stages[s].wrap_s = st.wrap_s;
    stages[s].wrap_t = st.wrap_t;
  }
}

// Rounds down: 60 Hz gives 166,666 units of 100 ns. Zero or negative rates count as 1 Hz.
int64_t pacer_period_100ns(int hz) { return 10'000'000 / (hz > 0 ? hz : 1); }

uint32_t timer_period_ms(int rate) { return rate >= 1 ? uint32_t(1000 / rate) : 16u; }

// The chance climbs from 0 at n = 10 to 1/60 at n = 60, where it meets the flat part: n = 35 gives
// 1.5 * 0.5 / 60 = 0.0125. From 180 on it is certain.
double blink_chance(int n) {
  if (n <= 9) return 0;
  if (n < 60) {
    const double x = double(n - 10) / 50.0;
    return (2 - x) * x / 60.0;
  }
  if (n < 180) return 1.0 / 60.0;
  return 1;
}

// second supplies the high 32 bits and first the low ones. The largest pairs round up to 1.0 as
// doubles, so they are pulled just below it to keep the result under 1.
double canonical_from(uint32_t first, uint32_t second) {
  const double v = (double(first) + double(second) * 4294967296.0) * 0x1p-64;
  return v >= 1.0 ? nextafter(1.0, 0.0) : v;
}

}  // namespace studio
