// The box, the target's and the user's clocks and an effect model's clock, over plain inputs.
#include "view_targets.hpp"

#include <math.h>
#include <stdlib.h>

#include <algorithm>

namespace studio {

namespace {

// Maps a timeline frame to what each side of a move shows and where its joints stand.
// target_anim_at and user_anim_at pick an animation and frame; target_joint, target_aim and
// owner_joint pass that through joint_matrix and swap the model's axes into battle space. When the
// target has no model, the box functions give its pose instead. due_entries and fx_clock answer
// what starts at a frame and what still shows. Nothing is remembered between calls; the caller's
// JointScratch is only a work buffer, overwritten by each joint lookup.
constexpr float kHalfTurn = 1.57079632679f;

// The % operator keeps the sign of v, so k is added and the remainder taken again: -3 into 10
// gives 7. k must be above 0.
int wrap_into(int v, int k) { return ((v % k) + k) % k; }

}  // namespace

BoxPose box_pose_at(float t) {
  BoxPose b;
  // Written as a negated range so that NaN also gives the resting pose.
  if (!(t >= 0 && t < 24)) return b;
  // Push and tilt rise in a straight line for 3 frames, then fall back along a square curve over
  // 21. Both branches meet at t = 3 (push 4, tilt 0.24); at t = 13.5, a is 0.5, so push is 1 and
  // tilt 0.06.
  if (t < 3) {
    b.push = 4 * t / 3;
    b.tilt = 0.24f * t / 3;
  } else {
    const float a = 1 - (t - 3) / 21;
    b.push = 4 * a * a;
    b.tilt = 0.24f * a * a;
  }
  b.flash = t < 4 ? 1 - t / 4 : 0;
  return b;
}

BoxPose box_pose(const MoveSet& mv, const VaskModel* user, const VaskModel* tmodel, int f) {
  if (!mv.box_on || f < 0 || mv.tseq.wzx == nullptr || f < mv.tseq.first_frame) return BoxPose{};
  // The hit waits for the lead-in. With first_frame 30 and a half lead of 10, the reaction covers
  // frames 40 to 63. The sum is 64-bit so that extreme frame numbers can't overflow.
  const int64_t t = int64_t(f) - mv.tseq.first_frame - MoveSet::half_lead(mv.tseq, user, tmodel);
  if (t < 0 || t >= 24) return BoxPose{};
  return box_pose_at(float(t));
}

void box_point(const BoxPose& b, float target_x, const float in[3], float out[3]) {
  const float c = cosf(b.tilt), s = sinf(b.tilt);
  const float x = in[0], y = in[1], z = in[2];
  // The box's local z runs towards lower battle x and its local x becomes battle z. Untilted and
  // unpushed at target_x 40, the point (0, 11.2, 7) lands at (33, 11.2, 0).
  out[0] = target_x + b.push + s * y - c * z;
  out[1] = c * y + s * z;
  out[2] = x;
}

void box_joint(int code, const BoxPose& b, float target_x, float p[3], float r[3], float s[3]) {
  static const float kBase[3] = {0, 0, 0}, kFront[3] = {0, 11.2f, 7}, kUp[3] = {0, 7, 0};
  box_point(b, target_x, code == -10 ? kBase : code == -11 ? kFront : kUp, p);
  r[0] = -b.tilt, r[1] = -kHalfTurn, r[2] = 0;
  s[0] = s[1] = s[2] = 1;
}

int lead_frame(int F, int L, int n) {
  n = std::max(n, 1);
  // L % n shifts the count so that the lead ends on the last frame. With L = 10 and n = 4, F = 9
  // gives frame 3 and F = 10 gives frame 0. After the lead the frame advances once and then holds
  // at n - 1.
  if (F < L && L > 0) return wrap_into(F - L % n, n);
  return int(std::min<int64_t>(std::max<int64_t>(int64_t(F) - std::max(L, 0), 0), n - 1));
}

int idle_frame(int F, int L, int idle_whole) {
  const int k = std::max(idle_whole, 0) + 1;
  // With L = 5 and idle_whole = 3 the loop has 4 frames: F = 4 shows frame 3 and F = 5 shows frame
  // 0. The remainder is taken in 64 bits before narrowing.
  return wrap_into(int((int64_t(F) - L) % k), k);
}

AnimAt target_clock(int f, bool no_script, int F, int lead, int reaction, int reaction_len, int idle, float idle_len,
                    double phase) {
  const int idle_whole = idle >= 0 ? int(floorf(std::max(idle_len, 0.0f))) : 0;
  // Loops the idle from frame `base`. The carried phase is added only for base 0, the idle that no
  // reaction has interrupted; after a reaction the idle restarts from its own frame 0.
  const auto idle_from = [&](int64_t base) {
    AnimAt a;
    if (idle < 0) return a;
    a.anim = idle;
    const double since = double(std::max<int64_t>(0, int64_t(f) - base));
    a.frame = fmod(since + (base == 0 ? phase : 0.0), double(std::max(1, idle_whole)));
    // fmod keeps the sign of its first argument, so a negative phase needs one loop length added.
    if (a.frame < 0) a.frame += std::max(1, idle_whole);
    return a;
  };
  if (no_script || f < F) return idle_from(0);
  // Frames F and F + 1 both give e = 0, so everything after runs one frame late. With F = 10, lead
  // 4 and L = 20, the reaction's frames 0 to 19 fall on f = 15 to 34, and the idle starts again at
  // 35.
  const int64_t e = std::max<int64_t>(0, int64_t(f) - F - 1);
  const int L = reaction >= 0 ? std::max(reaction_len, 0) : 0;
  if (reaction >= 0 && e < int64_t(L) + lead) {
    AnimAt a;
    // During the lead-in e - lead is negative, so the wrap counts back from the end of the idle
    // and reaches its last frame just before the reaction starts. Without an idle the reaction
    // itself is wound back the same way.
    if (e < lead) {
      if (idle >= 0) {
        const int li = std::max(idle_whole + 1, 1);
        a.anim = idle;
        a.frame = wrap_into(int((e - lead) % li), li);
      } else {
        const int n = std::max(L, 1);
        a.anim = reaction;
        a.frame = wrap_into(int((e - lead) % n), n);
      }
      return a;
    }
    a.anim = reaction;
    a.frame = double(std::min<int64_t>(std::max<int64_t>(0, e - std::max(lead, 0)), std::max(L - 1, 0)));
    return a;
  }
  // This base is the first f at which the test on e above fails, so the idle resumes at frame 0
  // with no gap.
  return idle_from(int64_t(F) + lead + L + 1);
}

AnimAt target_anim_at(const MoveSet& mv, const VaskModel* user, const VaskModel* tmodel, int f, double phase) {
  if (tmodel == nullptr) return AnimAt{};
  const int idle =
      tmodel->idle_animation >= 0 && tmodel->idle_animation < tmodel->animation_count ? tmodel->idle_animation : -1;
  const float idle_len = idle >= 0 ? vask_model_animation_length(tmodel, idle) : 0.0f;
  if (mv.tseq.wzx == nullptr) return target_clock(f, true, 0, 0, -1, 0, idle, idle_len, phase);
  // The reaction is the animation of the slot the target part is timed on, the slot choice
  // falling back as for its time points.
  int reaction = vask_model_slot_animation(tmodel, MoveSet::side_slot(mv.tseq, tmodel));
  // An index past the model's animation list counts as no reaction, which leaves the target in its
  // idle.
  if (reaction >= tmodel->animation_count) reaction = -1;
  const int len = reaction >= 0 ? anim_floor(tmodel, reaction) : 0;
  return target_clock(f, false, mv.tseq.first_frame, MoveSet::half_lead(mv.tseq, user, tmodel), reaction, len, idle,
                      idle_len, phase);
}

void user_anim_at(const MoveSet& mv, const VaskModel* user, int anim, int f, int& out_anim, int& out_frame) {
  const auto len_of = [&](int a) { return std::max(anim_floor(user, a), 1); };
  const int idle = user != nullptr && user->idle_animation >= 0 && user->idle_animation < user->animation_count
                       ? user->idle_animation
                       : -1;
  const int idle_whole = idle >= 0 ? anim_floor(user, idle) : 0;
  const MoveSeq& seq = mv.seq;
  const MoveSeq& aseq = mv.aseq;
  // The second sequence is tried first, and only while the move's own animation plays. If its slot
  // has no animation, control falls through to the rules for seq below.
  if (aseq.wzx != nullptr && aseq.running && anim == seq.anim && f >= aseq.first_frame && user != nullptr) {
    const int a3 = vask_model_slot_animation(user, std::min(std::max(aseq.slot, 0), 16));
    if (a3 >= 0) {
      const int F = f - aseq.first_frame;
      const int L = MoveSet::half_lead(aseq, user, nullptr);
      if (F < L && idle >= 0) {
        out_anim = idle;
        out_frame = idle_frame(F, L, idle_whole);
      } else {
        out_anim = a3;
        out_frame = lead_frame(F, L, len_of(a3));
      }
      return;
    }
  }
  if (idle >= 0 && seq.wzx != nullptr && anim == seq.anim && seq.running) {
    const int b = std::max(f - seq.first_frame, 0);
    const int L = MoveSet::half_lead(seq, user, nullptr);
    if (b < L) {
      out_anim = idle;
      out_frame = idle_frame(b, L, idle_whole);
      return;
    }
  }
  out_anim = anim;
  if (seq.wzx != nullptr && anim == seq.anim) {
    // A sequence that isn't running has no start to count from, so the timeline frame itself is
    // used.
    const int g = seq.running ? std::max(f - seq.first_frame, 0) : f;
    out_frame = lead_frame(g, MoveSet::half_lead(seq, user, nullptr), len_of(anim));
    return;
  }
  // An animation that doesn't belong to the sequence has no lead-in: it plays from frame 0 and
  // holds its last frame.
  out_frame = std::min(std::max(f, 0), len_of(anim) - 1);
}

int target_aim_index(const VaskWzx* target_script) {
  // The result indexes slot_points in target_aim, so a header value is accepted only from 0 to 15
  // and only in mode 5. A null script, an unreadable header or anything else gives point 2.
  VaskWzxHeader h{};
  if (target_script == nullptr || !vask_wzx_header(target_script, &h)) return 2;
  return h.mode == 5 && h.value >= 0 && h.value <= 15 ? h.value : 2;
}

namespace {

// The world matrix of joint j at an animation frame into the scratch; null when it fails.
const float* joint_matrix(const VaskModel& m, int anim, float frame, int j, JointScratch& js) {
  if (j < 0 || j >= m.joint_count) return nullptr;
  const size_t n = size_t(m.joint_count);
  // The buffers grow but never shrink, so one scratch can serve models of different sizes. The
  // pointer returned below points into them and holds only until the next lookup with the same
  // scratch.
  if (js.world.size() < 12 * n) js.world.resize(12 * n);
  if (js.scale.size() < 3 * n) js.scale.resize(3 * n);
  if (!vask_model_joint_world(&m, anim, frame, js.world.data(), js.scale.data())) return nullptr;
  // Each joint takes 12 floats, three rows of four, with its position at 3, 7 and 11.
  return js.world.data() + 12 * size_t(j);
}

}  // namespace

bool target_joint(const MoveSet& mv, const VaskModel* user, const VaskModel& t, int f, double phase, int joint,
                  float target_x, JointScratch& js, Placement& out) {
  out = Placement{};
  const AnimAt at = target_anim_at(mv, user, &t, f, phase);
  const float* w = joint_matrix(t, at.anim, float(at.frame), joint, js);
  if (w == nullptr) return false;
  // The target faces the user: model z runs towards lower battle x and model x becomes battle z.
  // At target_x 40, a joint at (1, 5, 3) lands at (37, 5, 1). The yaw below takes off the matching
  // quarter turn.
  out.p[0] = target_x - w[11], out.p[1] = w[7], out.p[2] = w[3];
  vask_model_part_chain(&t, at.anim, float(at.frame), joint, out.r, out.s);
  out.r[1] -= kHalfTurn;
  return true;
}

void target_aim(const MoveSet& mv, const VaskModel* user, const VaskModel& t, int f, double phase, float target_x,
                JointScratch& js, float out[3]) {
  const int slot = std::min(std::max(mv.tseq.slot, 0), 16);
  const int joint = t.slot_points[slot][target_aim_index(mv.tseq.wzx)];
  const AnimAt at = target_anim_at(mv, user, &t, f, phase);
  if (const float* w = joint_matrix(t, at.anim, float(at.frame), joint, js)) {
    out[0] = target_x - w[11], out[1] = w[7], out[2] = w[3];
    return;
  }
  // Reached when the slot names no valid joint or its matrix fails. The centre of the bounds goes
  // through the same axis swap as a joint.
  out[0] = target_x - (t.bounds_min[2] + t.bounds_max[2]) / 2;
  out[1] = (t.bounds_min[1] + t.bounds_max[1]) / 2;
  out[2] = (t.bounds_min[0] + t.bounds_max[0]) / 2;
}

bool owner_joint(const MoveSet& mv, const Sides& sides, bool box, int code, int f, JointScratch& js, Placement& out) {
  out = Placement{};
  if (box && sides.target != nullptr) {
    const VaskModel& t = *sides.target;
    static const float kNone[3] = {0, 0, 0};
    const float* d = sides.carry_d != nullptr ? sides.carry_d : kNone;
    // Code -2 asks for the centre of the bounds, not a joint, so it needs no animation and can't
    // fail for a modelled target.
    if (code == -2) {
      out.p[0] = sides.target_x - (t.bounds_min[2] + t.bounds_max[2]) / 2 + d[0];
      out.p[1] = (t.bounds_min[1] + t.bounds_max[1]) / 2 + d[1];
      out.p[2] = (t.bounds_min[0] + t.bounds_max[0]) / 2 + d[2];
      out.r[1] = -kHalfTurn;
      return true;
    }
    if (!target_joint(mv, sides.user, t, f, sides.phase, code, sides.target_x, js, out)) return false;
    // The carry offset is added after placement, so it is in battle axes.
    for (int k = 0; k < 3; ++k) out.p[k] += d[k];
    return true;
  }
  if (box) {
    box_joint(code, box_pose(mv, sides.user, nullptr, f), sides.target_x, out.p, out.r, out.s);
    return true;
  }
  const VaskModel* u = sides.user;
  if (u == nullptr) return false;
  float q[3];
  if (code == -2) {
    for (int k = 0; k < 3; ++k) q[k] = (u->bounds_min[k] + u->bounds_max[k]) / 2;
  } else {
    if (code < 0 || code >= u->joint_count || mv.seq.anim < 0) return false;
    int anim = -1, whole = 0;
    user_anim_at(mv, u, mv.seq.anim, f, anim, whole);
    const float* w = joint_matrix(*u, anim, float(whole), code, js);
    if (w == nullptr) return false;
    q[0] = w[3], q[1] = w[7], q[2] = w[11];
    vask_model_part_chain(u, anim, float(whole), code, out.r, out.s);
  }
  if (const float* M = sides.carry_m) {
    // Each row reads all three old coordinates, so they are copied before q is overwritten. The
    // user's carry works in model axes and must come before the swap below.
    const float c[3] = {q[0], q[1], q[2]};
    for (int i = 0; i < 3; ++i) q[i] = M[3 * i] * c[0] + M[3 * i + 1] * c[1] + M[3 * i + 2] * c[2] + M[9 + i];
  }
  // The user turns the opposite way to the target: at user_x -40, a joint at (1, 5, 3) lands at
  // (-37, 5, -1).
  out.p[0] = q[2] + sides.user_x, out.p[1] = q[1], out.p[2] = -q[0];
  out.r[1] += kHalfTurn;
  return true;
}

void due_entries(const MoveSeq& s, int anim, int f, std::vector<int>& out) {
  out.clear();
  if (s.wzx == nullptr || !s.running || s.anim != anim || f < s.first_frame) return;
  // Starts are counted in ticks, two to a frame: with first_frame 10, frame 13 is tick 6. The test
  // below uses <=, so entries passed over by skipped frames still come up. State is only read
  // here, so an entry is returned again until its state leaves 0.
  const int64_t tick = 2 * (int64_t(f) - s.first_frame);
  for (int32_t i : s.order) {
    if (i < 0 || size_t(i) >= s.start.size() || size_t(i) >= s.state.size()) continue;
    if (s.state[size_t(i)] == 0 && s.start[size_t(i)] <= tick) out.push_back(i);
  }
}

FxClock fx_clock(const FxTiming& m, int f) {
  FxClock c;
  const int64_t since = int64_t(f) - m.start;
  const int64_t t = since - m.lag;
  const int64_t rt = int64_t(std::max(m.rate, 1)) * t;
  // A model with only a texture leaves its end to tex_runs; one with neither ends once its lag has
  // passed.
  const bool anim_ended = m.has_anim ? rt >= m.len : (m.has_tex || since > m.lag);
  c.tex_runs = m.has_tex && rt < m.tex_len;
  if (since < 0) return c;
  const bool finished = !c.tex_runs && anim_ended;
  // `held` overrides both the natural end and `stop`. With start 10, lag 2, rate 2, len 9 and no
  // texture, f = 16 shows frame 8 and f = 17 is done.
  c.done = !(m.held || (!finished && f < m.stop));
  if (c.done) return c;
  // During the lag t is negative, so the model waits on its first frame.
  const int64_t at = int64_t(std::max(m.rate, 1)) * std::max<int64_t>(t, 0);
  c.tex_frame = int(std::min<int64_t>(at, std::max(m.tex_len, 1) - 1));
  c.anim_frame = m.has_anim ? int(std::min<int64_t>(at, std::max(m.len - 1, 0))) : 0;
  return c;
}

int fx_rate_from(const char* value) {
  if (value == nullptr || *value == '\0') return 1;
  char* end = nullptr;
  const long v = strtol(value, &end, 10);
  // strtol stops at the first character that isn't a digit, so "12x" counts as 12; text with no
  // leading number leaves end at value. The cap below keeps the result within int.
  if (end == value || v < 1) return 1;
  return int(std::min<long>(v, 1 << 20));
}

}  // namespace studio
