// Effect models' set-up, follow modes, root undo and model matrix, over plain inputs.
#include "view_fx_models.hpp"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "viewer_impl.hpp"

namespace studio {

namespace view_fx_models_local {
namespace {

// The user's side is turned by plus this angle about Y and the target's side by minus it, so the
// two base rotations in fx_model_setup lie half a turn apart.
constexpr float kQuarterTurn = 1.57079632679f;

// Guards both animation numbers of an entry. One that fails leaves the default of -1, which the
// clock and the joint lookups take as no animation.
bool valid_anim(const VaskModel& m, int a) { return a >= 0 && a < m.animation_count; }

}  // namespace
}  // namespace view_fx_models_local

// For the two boolean switches only the presence of the variable counts, so one set to "0" still
// turns its switch on. The rate goes through fx_rate_from, which gets null when its variable is
// unset.
FxEnv fx_env_from_process() {
  FxEnv e;
  e.no_half_end = getenv("VASK_NO_HALF_END") != nullptr;
  e.flag4_rate = fx_rate_from(getenv("VASK_FLAG4_RATE"));
  e.keep_root = getenv("VASK_KEEP_FX_ROOT") != nullptr;
  return e;
}

// The modes are a list, not bit flags: 1, 2 and 3 take position, rotation or scale alone, 4
// position and rotation, 5 rotation and scale, 6 position and scale, 7 all three. Any other
// number, 0 included, takes nothing.
bool mode_has_position(int mode) { return mode == 1 || mode == 4 || mode == 6 || mode == 7; }
bool mode_has_rotation(int mode) { return mode == 2 || mode == 4 || mode == 5 || mode == 7; }
bool mode_has_scale(int mode) { return mode == 3 || mode == 5 || mode == 6 || mode == 7; }

// Fills the clock fields first, then leaves by one of four ways: a world model with no base, a
// carrier, a model that stands at its side's base, or one that follows a joint. Each early return
// relies on the defaults for what it hasn't set.
void fx_model_setup(const MoveSeq& s, const VaskWzxEntry& e, const VaskModel& fxm, const VaskModel* owner, int f,
                    const FxEnv& env, float user_x, float target_x, int user_delay, bool user_seq, FxModel& out) {
  using namespace view_fx_models_local;
  // Resets the whole record, since the branches below assign only what differs from the defaults;
  // a reused record would otherwise keep an old joint, snapshot or carry state.
  out = FxModel{};
  out.box = s.box;
  out.start = f;
  out.key = e.key;
  int v = 0;
  // Half of v, rounded down, is counted from the sequence's first frame: v = 31 with first_frame
  // 10 gives 15 + 10 + 1 = 26. The sum is made in 64 bits and capped, and without a half end the
  // stop stays at INT32_MAX.
  if (!env.no_half_end && MoveSet::half_end(s, v) && v >= 0)
    out.stop = int(std::min<int64_t>(int64_t(v >> 1) + s.first_frame + 1, INT32_MAX));
  if (valid_anim(fxm, e.model_anim)) {
    out.anim = e.model_anim;
    out.len = anim_floor(&fxm, e.model_anim);
  }
  // A texture animation equal to the model's own is not stored. With tex_anim at -1, fx_models_at
  // poses the textures with the model's animation and frame.
  if (valid_anim(fxm, e.model_tex_anim) && e.model_tex_anim != e.model_anim) {
    out.tex_anim = e.model_tex_anim;
    out.tex_len = anim_floor(&fxm, e.model_tex_anim);
  }
  out.sel = e.follow >= 1 && e.follow <= 7 ? e.follow : 0;
  out.once = (e.flags & 2u) != 0;
  out.world = (e.flags & 4u) != 0;
  out.overlay = (e.model_flags & 1u) != 0;
  // The environment's rate touches only models with this flag, and the floor of 1 keeps a zero or
  // negative setting from stopping or reversing the clock.
  out.rate = (e.model_flags & 4u) != 0 ? std::max(env.flag4_rate, 1) : 1;
  float P[3], R[3];
  if (s.box) {
    P[0] = target_x, P[1] = 0, P[2] = 0;
    R[0] = 0, R[1] = -kQuarterTurn, R[2] = 0;
    // The lag is subtracted from the elapsed frames, so -1 runs the target side's models one frame
    // ahead of their start.
    out.lag = -1;
  } else {
    P[0] = user_x, P[1] = 0, P[2] = 0;
    R[0] = 0, R[1] = kQuarterTurn, R[2] = 0;
    // Only part 3 on the user's side is delayed. With a user_delay of 5 the user's own sequence
    // gets 2 - 5 = -3, which runs it ahead, while any other sequence gets 2.
    out.lag = s.part == 3 ? (user_seq ? 2 - user_delay : 2) : 0;
  }
  const float sc = s.scale;
  // A world model keeps zero position and rotation and a scale of 1: neither the side's base nor
  // the sequence's scale applies. Its joint also stays -1, so fx_place never looks one up for it.
  if (out.world) return;
  const auto put = [](float(&dst)[3], const float* src) { dst[0] = src[0], dst[1] = src[1], dst[2] = src[2]; };
  if (e.model_carry != 0) {
    put(out.off_pos, P);
    put(out.off_rot, R);
    // When the carry takes the joint's scale, the sequence's scale is left out here, because
    // carry_user_xf multiplies the joint's column lengths by off_scl.
    const float cs = mode_has_scale(e.follow) ? 1.0f : sc;
    out.off_scl[0] = out.off_scl[1] = out.off_scl[2] = cs;
    // A carrying entry without a follow mode is only placed at its side's base and moves nobody.
    // The mode is stored as it came, so the carry queries check its range themselves.
    if (e.follow != 0) {
      out.carry = true;
      out.held = (e.model_flags & 2u) != 0;
      out.carry_joint = e.model_carry_joint;
      out.carry_sel = e.follow;
    }
    // The carrier stands at its own base. With sel at 0 neither fx_place nor root_inverse treats
    // it as a follower, so its root motion stays in its matrix.
    out.sel = 0;
    return;
  }
  if (out.sel == 0) {
    put(out.off_pos, P);
    put(out.off_rot, R);
    out.off_scl[0] = out.off_scl[1] = out.off_scl[2] = sc;
    return;
  }
  // The slot picks a row of slot_points, so it is brought into 0..16 first: -1 reads row 0 and 20
  // reads row 16.
  const int slot = std::min(std::max(s.slot, 0), 16);
  // Codes from -2 down are not joint numbers of a model but are passed on to owner_joint as they
  // are; only -1 means that there is nothing to follow. On a target side without a model, attach 0
  // gives -10, attach 1, 4 or 5 gives -11 and the rest -12.
  if (e.attach == 16) {
    out.joint = -2;
  } else if (s.box && owner == nullptr) {
    out.joint = e.attach == 0 ? -10 : (e.attach == 1 || e.attach == 4 || e.attach == 5) ? -11 : -12;
  } else if (owner != nullptr && e.attach >= 0 && e.attach < 16) {
    const int j = owner->slot_points[slot][e.attach];
    // An index outside the owner's joints is dropped, which leaves -1 and so keeps the model at
    // its own offsets.
    if (j >= 0 && j < owner->joint_count) out.joint = j;
  }
  // Parts that the mode takes from the joint keep a zero offset or a scale of 1, so fx_follow
  // passes the joint's value through; the others hold the side's base. Mode 4, for example, leaves
  // position and rotation at zero and sets only the scale to sc.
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

// The matrix is stored by columns, hence the steps of 4 across a row. Don't pass the same array as
// v and out: out[0] is written before v[0] is read for the next row.
void euler_turn(const float r[3], const float v[3], float out[3]) {
  const Mat4 m = mul(mat_rot_z(r[2]), mul(mat_rot_y(r[1]), mat_rot_x(r[0])));
  for (int i = 0; i < 3; ++i) out[i] = m[size_t(i)] * v[0] + m[size_t(4 + i)] * v[1] + m[size_t(8 + i)] * v[2];
}

void fx_follow(const FxModel& fm, const float jp[3], const float jr[3], const float js[3], float pos[3], float rot[3],
               float scl[3]) {
  for (int k = 0; k < 3; ++k) pos[k] = fm.off_pos[k], rot[k] = fm.off_rot[k], scl[k] = fm.off_scl[k];
  if (mode_has_position(fm.sel)) {
    float d[3];
    // The offset is turned by the joint's rotation before the joint's position is added, so it
    // swings round with the joint instead of keeping a fixed battle direction.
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
  // Each scale factor multiplies a whole column, so scaling acts along the model's own axes before
  // the turn. Scaling rows instead would stretch a turned model along the battle axes.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) b[i][j] = r[size_t(4 * j + i)] * scl[j];
  const int src[3] = {2, 1, 0};
  const float sign[3] = {-1, 1, 1};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out[4 * i + j] = sign[i] * b[src[i]][j];
    out[4 * i + 3] = sign[i] * pos[src[i]];
  }
  // Only the translation is shifted, which puts the user at the view's origin: pos (5, 1, 2) with
  // user_x 3 becomes (-2, 1, 2).
  out[11] -= user_x;
}

// Callers pass the start of a joint matrix array, so J is the matrix of joint 0. On false, inv is
// left unwritten and must not be read.
bool root_inverse(const FxModel& fm, const float J[12], bool keep_root, float inv[12]) {
  if (keep_root || fm.sel == 0 || fm.joint == -1) return false;
  const float a = J[0], b = J[1], c = J[2], d = J[4], e = J[5], f = J[6], g = J[8], h = J[9], i = J[10];
  const double det = double(a) * (e * i - f * h) - double(b) * (d * i - f * g) + double(c) * (d * h - e * g);
  // Written as a negated comparison so that a NaN determinant is refused along with one too near
  // zero.
  if (!(fabs(det) >= 1e-12)) return false;
  const float k = float(1.0 / det);
  const float m[9] = {(e * i - f * h) * k, (c * h - b * i) * k, (b * f - c * e) * k,
                      (f * g - d * i) * k, (a * i - c * g) * k, (c * d - a * f) * k,
                      (d * h - e * g) * k, (b * g - a * h) * k, (a * e - b * d) * k};
  const float t[3] = {J[3], J[7], J[11]};
  for (int r = 0; r < 3; ++r) {
    for (int q = 0; q < 3; ++q) inv[4 * r + q] = m[3 * r + q];
    // Undoing "turn, then move" needs the translation taken through the inverse block and negated.
    // A root that doubles the size and moves by (4, 0, 0) has determinant 8, a block of 0.5 on the
    // diagonal and a translation of (-2, 0, 0).
    inv[4 * r + 3] = -(m[3 * r] * t[0] + m[3 * r + 1] * t[1] + m[3 * r + 2] * t[2]);
  }
  return true;
}

}  // namespace studio

namespace studio {

namespace view_fx_models_local {
namespace {

// The carried joint's world matrix (3x4 by rows) in its carrier at f; false when the carrier
// has no such joint, isn't showing it at f, or its joints can't be worked out.
bool carried_joint(const FxModel& fm, const VaskModel* model, int f, float J[12]) {
  if (model == nullptr || fm.carry_joint < 0 || fm.carry_joint >= model->joint_count) return false;
  float frame = 0;
  if (!carry_frame(fm, f, frame)) return false;
  // One scratch per call: the carrier's joint count bounds it.
  std::vector<float> world(size_t(model->joint_count) * 12), scl(size_t(model->joint_count) * 3);
  if (!vask_model_joint_world(model, fm.anim, frame, world.data(), scl.data())) return false;
  memcpy(J, &world[size_t(fm.carry_joint) * 12], 12 * sizeof(float));
  return true;
}

// 3x3 row-major products.
void mul3(const float a[9], const float b[9], float out[9]) {
  // out must be a different array from a and b, because it is written while both are still being
  // read.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[3 * r + c] = a[3 * r] * b[c] + a[3 * r + 1] * b[3 + c] + a[3 * r + 2] * b[6 + c];
}

}  // namespace
}  // namespace view_fx_models_local

// With start 10, lag 0, rate 1 and len 5, frames 10 and 11 both show 0 and frame 14 shows 3. Frame
// 15 returns false, or shows the last frame, 4, when the model is held.
bool carry_frame(const FxModel& fm, int f, float& frame) {
  if (f < fm.start) return false;
  const int64_t since = int64_t(f) - fm.start - fm.lag;
  const int64_t rate = std::max(fm.rate, 1);
  int64_t at = rate * std::max<int64_t>(0, since - 1);
  if (fm.anim >= 0) {
    if (rate * since >= fm.len && !fm.held) return false;
    at = std::min<int64_t>(at, std::max(fm.len - 1, 0));
  }
  // Up to 2 to the 24th a float holds every whole number exactly. The cap matters for a carrier
  // without an animation, whose frame has no length to stop it.
  frame = float(std::min<int64_t>(at, 1 << 24));
  return true;
}

bool carry_offset(const FxList& list, bool playing, bool box, int f, float d[3]) {
  using namespace view_fx_models_local;
  d[0] = d[1] = d[2] = 0;
  if (!playing) return false;
  for (size_t i = 0; i < list.count; ++i) {
    const FxModel& fm = list.fms[i];
    // Only mode 1, position alone, counts here. The first carrier of the side whose joint can be
    // worked out wins, and one that has ended is passed over for the next.
    if (!fm.carry || fm.box != box || fm.carry_sel != 1) continue;
    float J[12];
    if (!carried_joint(fm, list.models[i], f, J)) continue;
    // The joint's position is scaled and then turned by the carrier's base rotation. off_pos is
    // left out, because the result is a displacement and not a place.
    const float t[3] = {J[3] * fm.off_scl[0], J[7] * fm.off_scl[1], J[11] * fm.off_scl[2]};
    euler_turn(fm.off_rot, t, d);
    return true;
  }
  return false;
}

bool carry_user_xf(const FxList& list, bool playing, int f, float M[12]) {
  using namespace view_fx_models_local;
  static const float kId[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  memcpy(M, kId, sizeof kId);
  if (!playing) return false;
  for (size_t i = 0; i < list.count; ++i) {
    const FxModel& fm = list.fms[i];
    if (!fm.carry || fm.box || fm.carry_sel < 1 || fm.carry_sel > 7) continue;
    float J[12];
    if (!carried_joint(fm, list.models[i], f, J)) continue;
    const int mode = fm.carry_sel;
    // Q collects the joint's turn and scale by columns and stays the identity for the parts that
    // the mode doesn't take.
    float Q[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int c = 0; c < 3; ++c) {
      const float col[3] = {J[c], J[4 + c], J[8 + c]};
      const float len = sqrtf(col[0] * col[0] + col[1] * col[1] + col[2] * col[2]);
      if (mode_has_rotation(mode)) {
        // Dividing by the length strips the scale: a column (0, 0, 2) becomes (0, 0, 1), and the
        // scale step below restores the 2 only in modes that take it. A column of length zero
        // falls back to its own axis, which avoids a division by zero.
        for (int r = 0; r < 3; ++r) Q[3 * r + c] = len > 0 ? col[r] / len : (r == c ? 1.0f : 0.0f);
      }
      if (mode_has_scale(mode))
        for (int r = 0; r < 3; ++r) Q[3 * r + c] *= fm.off_scl[c] * len;
    }
    float T[3] = {0, 0, 0};
    if (mode_has_position(mode))
      for (int k = 0; k < 3; ++k) T[k] = J[4 * k + 3] * fm.off_scl[k];
    // B' = the battle-to-view turn times the carrier's base turn: its rows, then B'^T as the
    // inverse (both are pure turns).
    const Mat4 b = mul(mat_rot_z(fm.off_rot[2]), mul(mat_rot_y(fm.off_rot[1]), mat_rot_x(fm.off_rot[0])));
    float B[9];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) B[3 * r + c] = b[size_t(4 * c + r)];
    // The same axis mapping as in fx_model_matrix, without the shift by user_x, since this
    // transform moves a model relative to where it stands.
    const float V[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
    float Bp[9], Bt[9], tmp[9], out[9];
    mul3(V, B, Bp);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) Bt[3 * r + c] = Bp[3 * c + r];
    // Going through Bp and back by its transpose states the joint's motion in view axes. If Q is
    // the identity the product is too, so the carrier's own facing never turns the user.
    mul3(Bp, Q, tmp);
    mul3(tmp, Bt, out);
    for (int k = 0; k < 9; ++k) M[k] = out[k];
    for (int r = 0; r < 3; ++r) M[9 + r] = Bp[3 * r] * T[0] + Bp[3 * r + 1] * T[1] + Bp[3 * r + 2] * T[2];
    return true;
  }
  return false;
}

}  // namespace studio

namespace studio {

int fx_joint_shift(const FxModel& fm, const char* env_value) {
  // The text is read as a decimal number and held within 100000 either way, so "250000" gives
  // 100000.
  if (env_value != nullptr) return int(std::clamp<long>(strtol(env_value, nullptr, 10), -100000, 100000));
  return fm.box ? 2 : 0;
}

// Unlike carry_frame this has no one-frame delay and stays on the last frame after the end. With
// start 10, lag 0, shift 2, rate 1 and len 20, frame 15 looks up 3, and frame 11 is held at 0.
int fx_joint_frame(const FxModel& fm, int f, int shift) {
  if (fm.anim < 0) return 0;
  const int64_t t = std::max<int64_t>(0, int64_t(f) - fm.start - fm.lag - shift);
  return int(std::min<int64_t>(std::max(fm.len - 1, 0), int64_t(std::max(fm.rate, 1)) * t));
}

bool fx_joint(const FxModel& fm, const VaskModel& model, int joint, int f, int shift, bool keep_root,
              const float pos[3], const float rot[3], const float scl[3], Placement& out) {
  out = Placement{};
  if (joint < 0 || joint >= model.joint_count) return false;
  const float t = float(fx_joint_frame(fm, f, shift));
  std::vector<float> world(size_t(model.joint_count) * 12), js(size_t(model.joint_count) * 3);
  if (!vask_model_joint_world(&model, fm.anim, t, world.data(), js.data())) return false;
  const float* J = &world[size_t(joint) * 12];
  float jp[3] = {J[3], J[7], J[11]};
  float inv[12];
  // The array begins with joint 0, the root. Undoing it here as fx_models_at does for the drawn
  // model keeps the looked-up joint on the model as it is shown.
  const bool rooted = root_inverse(fm, world.data(), keep_root, inv);
  if (rooted) {
    const float q[3] = {jp[0], jp[1], jp[2]};
    for (int r = 0; r < 3; ++r)
      jp[r] = inv[4 * r] * q[0] + inv[4 * r + 1] * q[1] + inv[4 * r + 2] * q[2] + inv[4 * r + 3];
  }
  // Scale, then turn, then move: the same order as the model matrix, without which the joint would
  // drift off a scaled or turned model.
  const float sj[3] = {scl[0] * jp[0], scl[1] * jp[1], scl[2] * jp[2]};
  float d[3];
  euler_turn(rot, sj, d);
  for (int k = 0; k < 3; ++k) out.p[k] = pos[k] + d[k];
  float cr[3] = {0, 0, 0}, cs[3] = {1, 1, 1};
  vask_model_part_chain(&model, fm.anim, t, joint, cr, cs);
  for (int k = 0; k < 3; ++k) {
    // With the root undone, the chain's turn and scale are taken alone; otherwise the base
    // rotation is added to them and the base scale multiplied in.
    out.r[k] = rooted ? cr[k] : rot[k] + cr[k];
    out.s[k] = rooted ? cs[k] : scl[k] * cs[k];
  }
  return true;
}

}  // namespace studio
