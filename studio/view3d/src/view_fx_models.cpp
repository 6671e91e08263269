// Effect models' set-up, follow modes, root undo and model matrix, over plain inputs.
#include "view_fx_models.hpp"

#include <math.h>
#include <stdlib.h>

#include <algorithm>

#include "viewer_impl.hpp"

namespace studio {

namespace {

constexpr float kQuarterTurn = 1.57079632679f;

bool valid_anim(const VaskModel& m, int a) { return a >= 0 && a < m.animation_count; }

}  // namespace

FxEnv fx_env_from_process() {
  FxEnv e;
  e.no_half_end = getenv("VASK_NO_HALF_END") != nullptr;
  e.flag4_rate = fx_rate_from(getenv("VASK_FLAG4_RATE"));
  e.keep_root = getenv("VASK_KEEP_FX_ROOT") != nullptr;
  return e;
}

bool mode_has_position(int mode) { return mode == 1 || mode == 4 || mode == 6 || mode == 7; }
bool mode_has_rotation(int mode) { return mode == 2 || mode == 4 || mode == 5 || mode == 7; }
bool mode_has_scale(int mode) { return mode == 3 || mode == 5 || mode == 6 || mode == 7; }

void fx_model_setup(const MoveSeq& s, const VaskWzxEntry& e, const VaskModel& fxm, const VaskModel* owner, int f,
                    const FxEnv& env, float user_x, float target_x, int user_delay, bool user_seq, FxModel& out) {
  out = FxModel{};
  out.box = s.box;
  out.start = f;
  out.key = e.key;
  int v = 0;
  if (!env.no_half_end && MoveSet::half_end(s, v) && v >= 0) out.stop = int(std::min<int64_t>(int64_t(v >> 1) + s.first_frame + 1, INT32_MAX));
  if (valid_anim(fxm, e.model_anim)) {
    out.anim = e.model_anim;
    out.len = anim_floor(&fxm, e.model_anim);
  }
  if (valid_anim(fxm, e.model_tex_anim) && e.model_tex_anim != e.model_anim) {
    out.tex_anim = e.model_tex_anim;
    out.tex_len = anim_floor(&fxm, e.model_tex_anim);
  }
  out.sel = e.follow >= 1 && e.follow <= 7 ? e.follow : 0;
  out.once = (e.flags & 2u) != 0;
  out.world = (e.flags & 4u) != 0;
  out.overlay = (e.model_flags & 1u) != 0;
  out.rate = (e.model_flags & 4u) != 0 ? std::max(env.flag4_rate, 1) : 1;
  float P[3], R[3];
  if (s.box) {
    P[0] = target_x, P[1] = 0, P[2] = 0;
    R[0] = 0, R[1] = -kQuarterTurn, R[2] = 0;
    out.lag = -1;
  } else {
    P[0] = user_x, P[1] = 0, P[2] = 0;
    R[0] = 0, R[1] = kQuarterTurn, R[2] = 0;
    out.lag = s.part == 3 ? (user_seq ? 2 - user_delay : 2) : 0;
  }
  const float sc = s.scale;
  if (out.world) return;
  const auto put = [](float (&dst)[3], const float* src) { dst[0] = src[0], dst[1] = src[1], dst[2] = src[2]; };
  if (e.model_carry != 0) {
    put(out.off_pos, P);
    put(out.off_rot, R);
    const float cs = mode_has_scale(e.follow) ? 1.0f : sc;
    out.off_scl[0] = out.off_scl[1] = out.off_scl[2] = cs;
    if (e.follow != 0) {
      out.carry = true;
      out.held = (e.model_flags & 2u) != 0;
      out.carry_joint = e.model_carry_joint;
      out.carry_sel = e.follow;
    }
    out.sel = 0;
    return;
  }
  if (out.sel == 0) {
    put(out.off_pos, P);
    put(out.off_rot, R);
    out.off_scl[0] = out.off_scl[1] = out.off_scl[2] = sc;
    return;
  }
  const int slot = std::min(std::max(s.slot, 0), 16);
  if (e.attach == 16) {
    out.joint = -2;
  } else if (s.box && owner == nullptr) {
    out.joint = e.attach == 0 ? -10 : (e.attach == 1 || e.attach == 4 || e.attach == 5) ? -11 : -12;
  } else if (owner != nullptr && e.attach >= 0 && e.attach < 16) {
    const int j = owner->slot_points[slot][e.attach];
    if (j >= 0 && j < owner->joint_count) out.joint = j;
  }
  if (!mode_has_position(out.sel)) put(out.off_pos, P);
  if (!mode_has_rotation(out.sel)) put(out.off_rot, R);
  const float ks = mode_has_scale(out.sel) ? 1.0f : sc;
  out.off_scl[0] = out.off_scl[1] = out.off_scl[2] = ks;
}

FxTiming fx_timing(const FxModel& fm) {
  FxTiming t;
  t.start = fm.start;
  t.lag = fm.lag;
  t.rate = fm.rate;
  t.len = fm.len;
  t.tex_len = fm.tex_len;
  t.has_anim = fm.anim >= 0;
  t.has_tex = fm.tex_anim >= 0;
  t.held = fm.held;
  t.stop = fm.stop;
  return t;
}

void euler_turn(const float r[3], const float v[3], float out[3]) {
  const Mat4 m = mul(mat_rot_z(r[2]), mul(mat_rot_y(r[1]), mat_rot_x(r[0])));
  for (int i = 0; i < 3; ++i) out[i] = m[size_t(i)] * v[0] + m[size_t(4 + i)] * v[1] + m[size_t(8 + i)] * v[2];
}

void fx_follow(const FxModel& fm, const float jp[3], const float jr[3], const float js[3], float pos[3], float rot[3],
               float scl[3]) {
  for (int k = 0; k < 3; ++k) pos[k] = fm.off_pos[k], rot[k] = fm.off_rot[k], scl[k] = fm.off_scl[k];
  if (mode_has_position(fm.sel)) {
    float d[3];
    euler_turn(jr, fm.off_pos, d);
    for (int k = 0; k < 3; ++k) pos[k] = jp[k] + d[k];
  }
  if (mode_has_rotation(fm.sel))
    for (int k = 0; k < 3; ++k) rot[k] = fm.off_rot[k] + jr[k];
  if (mode_has_scale(fm.sel))
    for (int k = 0; k < 3; ++k) scl[k] = fm.off_scl[k] * js[k];
}

void fx_model_matrix(const float pos[3], const float rot[3], const float scl[3], float user_x, float out[12]) {
  const Mat4 r = mul(mat_rot_z(rot[2]), mul(mat_rot_y(rot[1]), mat_rot_x(rot[0])));
  // Battle rows (turned and scaled), then the battle-to-view mapping (x, y, z) -> (-z, y, x - user_x).
  float b[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) b[i][j] = r[size_t(4 * j + i)] * scl[j];
  const int src[3] = {2, 1, 0};
  const float sign[3] = {-1, 1, 1};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out[4 * i + j] = sign[i] * b[src[i]][j];
    out[4 * i + 3] = sign[i] * pos[src[i]];
  }
  out[11] -= user_x;
}

bool root_inverse(const FxModel& fm, const float J[12], bool keep_root, float inv[12]) {
  if (keep_root || fm.sel == 0 || fm.joint == -1) return false;
  const float a = J[0], b = J[1], c = J[2], d = J[4], e = J[5], f = J[6], g = J[8], h = J[9], i = J[10];
  const double det = double(a) * (e * i - f * h) - double(b) * (d * i - f * g) + double(c) * (d * h - e * g);
  if (!(fabs(det) >= 1e-12)) return false;
  const float k = float(1.0 / det);
  const float m[9] = {(e * i - f * h) * k, (c * h - b * i) * k, (b * f - c * e) * k,
                      (f * g - d * i) * k, (a * i - c * g) * k, (c * d - a * f) * k,
                      (d * h - e * g) * k, (b * g - a * h) * k, (a * e - b * d) * k};
  const float t[3] = {J[3], J[7], J[11]};
  for (int r = 0; r < 3; ++r) {
    for (int q = 0; q < 3; ++q) inv[4 * r + q] = m[3 * r + q];
    inv[4 * r + 3] = -(m[3 * r] * t[0] + m[3 * r + 1] * t[1] + m[3 * r + 2] * t[2]);
  }
  return true;
}

}  // namespace studio
