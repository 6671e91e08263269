// The battle camera of a move preview: at the start of a move it picks one of six camera
// motions, lays out the eye's path and a field-of-view schedule from the owner's box and
// timing points, then moves eye, point of interest and field of view frame by frame. It
// draws from its own seeded generator in a fixed order and measures the owner's box with
// the console's reciprocal-square-root estimate, so the same inputs give the game's shots.
#include <math.h>

#include <algorithm>

#include "doredo/console_rsqrt.hpp"
#include "internal.hpp"

namespace {

struct V3 {
  float x = 0, y = 0, z = 0;
};
V3 add(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 mul(V3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
V3 v3(const float* p) { return {p[0], p[1], p[2]}; }

// Trigonometry in double on the widened argument, rounded to float.
float dsin(float a) { return float(sin(double(a))); }
float dcos(float a) { return float(cos(double(a))); }
float datan2(float y, float x) { return float(atan2(double(y), double(x))); }

// A timed straight-line change from a to b, with t and dur in seconds. The position channel uses
// whole vectors; the rotation channel carries its angle in y alone.
struct Channel {
  bool on = false;
  float t = 0, dur = 0;
  V3 a, b;
};

// One stretch of the field-of-view schedule: a degrees at frame f0, b degrees at frame f1. Times
// here are frames, unlike the seconds of Channel.
struct Key {
  float a = 0, b = 0, f0 = 0, f1 = 0;
};

// One half of a pattern. Modes 3 and 4 ramp the field of view, other modes hold it. init and flags
// are pick_fov choices for the starting and target angle, dur is a select_duration mode with th as
// its thresholds, and timing 2 aligns the ramp with the end of its interval instead of the start.
struct Block {
  int32_t mode, dur;
  float th[4];
  int32_t init, flags, timing;
};

struct Pattern {
  float w;
  Block b[2];
};

constexpr Block kOff = {0, 0, {0, 0, 0, 0}, 0, 0, 0};

// fov_shot picks a row by adding up w until the sum passes a draw: 0.5 falls past 0.2 and 0.45 and
// lands on row 2, where the sum is 0.65. Rows 4 to 6 are also picked by index, so reordering the
// table changes the forced shots.
constexpr Pattern kShort[8] = {
    {0.2f, {{3, 13, {0.2f, 0, 0.7f, 0.1f}, 6, 1, 1}, {4, 5, {0.8f, 0, 0.2f, 0}, 0, 2, 1}}},
    {0.25f, {{3, 13, {0.3f, 0, 0.4f, 0.3f}, 4, 2, 2}, kOff}},
    {0.2f, {{1, 0, {0, 0, 0, 0}, 1, 0, 0}, {4, 5, {0.8f, 0, 0.2f, 0}, 0, 2, 1}}},
    {0.1f, {{4, 13, {0.1f, 0, 0.2f, 0.7f}, 1, 2, 2}, kOff}},
    {0.05f, {{1, 0, {0, 0, 0, 0}, 1, 0, 0}, kOff}},
    {0.05f, {{1, 0, {0, 0, 0, 0}, 2, 0, 0}, kOff}},
    {0.05f, {{1, 0, {0, 0, 0, 0}, 4, 0, 0}, kOff}},
    {0.1f, {{4, 2, {0, 1, 0, 0}, 1, 2, 2}, kOff}},
};

// Used for slots 8 and 9. Rows 9 to 11 are the ones fov_shot picks by fixed index and must keep
// their places.
constexpr Pattern kLong[13] = {
    {0.15f, {{4, 13, {0.7f, 0, 0.15f, 0.15f}, 1, 2, 1}, kOff}},
    {0.2f, {{4, 5, {0.8f, 0, 0.2f, 0}, 1, 2, 1}, {3, 12, {0.5f, 0, 0, 0.5f}, 0, 1, 1}}},
    {0.05f, {{3, 5, {0.7f, 0, 0.3f, 0}, 6, 1, 1}, {4, 13, {0.2f, 0, 0.5f, 0.3f}, 0, 6, 1}}},
    {0.05f, {{3, 5, {0.8f, 0, 0.2f, 0}, 4, 3, 1}, {4, 13, {0.2f, 0, 0.5f, 0.3f}, 0, 4, 1}}},
    {0.05f, {{3, 5, {0.7f, 0, 0.3f, 0}, 6, 1, 1}, kOff}},
    {0.15f, {{3, 5, {0.7f, 0, 0.3f, 0}, 4, 2, 1}, kOff}},
    {0.1f, {{1, 0, {0, 0, 0, 0}, 2, 0, 0}, {3, 12, {0.7f, 0, 0, 0.3f}, 0, 1, 1}}},
    {0.05f, {{1, 0, {0, 0, 0, 0}, 1, 0, 0}, {4, 13, {0.1f, 0, 0.7f, 0.2f}, 0, 6, 1}}},
    {0.1f, {{1, 0, {0, 0, 0, 0}, 2, 0, 0}, {4, 13, {0.1f, 0, 0.7f, 0.2f}, 0, 4, 1}}},
    {0.05f, {{1, 0, {0, 0, 0, 0}, 1, 0, 0}, kOff}},
    {0.05f, {{1, 0, {0, 0, 0, 0}, 2, 0, 0}, kOff}},
    {0.05f, {{1, 0, {0, 0, 0, 0}, 4, 0, 0}, kOff}},
    {0.0f, {{2, 0, {0, 0, 0, 0}, 0, 0, 0}, {3, 12, {0, 0, 0, 0}, 4, 3, 1}}},
};

// Both tables are indexed by size_class + 2, so they cover classes -2 to 3. Callers check that
// range first and fall back to the class 0 entries, 1.0 and 1.2.
constexpr float kDistanceScale[6] = {0.875f, 0.875f, 1.0f, 1.4f, 1.8f, 3.0f};
constexpr float kSizeScale[6] = {1.1f, 1.1f, 1.2f, 1.25f, 1.3f, 1.5f};

}  // namespace

// State kept from one move to the next includes the seed, last_motion and the s0/s1 slice;
// vask_bcam_start recomputes the box ranges, channels and keys. The eye exists both as a point and
// as distance, cam_height and rot_y around position, and advance_eye keeps the two in step. view
// is an offset from position, not a world point.
struct VaskBattleCamera {
  uint32_t seed = 0;
  int32_t last_motion = -1;
  VaskCamOwner own{};
  int32_t motion = 0;
  int32_t shift = 0;
  bool reverse = false;
  float size = 0, height = 0, rot_min = 0, rot_max = 0, rot_base = 0, h_min = 0, h_max = 0, d_min = 0, d_max = 0;
  float near_ = 0, mid = 0, far_ = 0;
  V3 position, view, eye;
  float cam_height = 0, distance = 0, rot_y = 0, fov = 45.0f;
  Channel pos_ch, rot_ch;
  bool active = false;
  Key key[2];
  float clock = 0, s0 = 0, s1 = 1.0f;
  int32_t start_step = 2;
  bool view_on = false;
  V3 view_from, view_to;
  float view_t = 0;
  bool battle_order = true;

  // The low bits of this kind of generator repeat quickly, so the upper half of the state is
  // returned. Unsigned wraparound is part of the sequence.
  uint16_t rand16() {
    seed = seed * 214013u + 2531011u;
    return uint16_t(seed >> 16);
  }
  // The largest draw gives 65535/65536, so the result stays below 1.
  float randf() { return float(rand16()) * (1.0f / 65536.0f); }
  // Uses two draws, the first as the low half. n must not be zero.
  uint32_t rand_n(uint32_t n) {
    const uint32_t a = rand16();
    const uint32_t b = rand16();
    return (b * 65536u + a) % n;
  }
  float rnd(float lo, float hi) { return (hi - lo) * randf() + lo; }

  // Angle 0 puts the eye on the +z side of the owner, and a quarter turn puts it on +x. h is
  // measured from the owner's position.
  void place(float d, float h, float a) {
    distance = d;
    rot_y = a;
    cam_height = h;
    eye = add(v3(own.pos), V3{dsin(a) * d, h, dcos(a) * d});
    position = v3(own.pos);
  }
  // Holds the current eye for T seconds by moving it from itself to itself, so place has to run
  // first.
  void fixed(float T) { pos_ch = {true, 0, T, eye, eye}; }
  // Mirrors an offset around the base angle when the shot is reversed: base 1.0 and offset 0.3
  // give 0.7 instead of 1.3.
  float turn(float base, float off) const { return reverse ? base - off : base + off; }

  void choose_motion(int has_seq, uint32_t flags);
  void position_shot();
  float pick_fov(float R, int choice);
  float select_duration(int mode, const float* th, float len);
  void fov_shot(uint32_t pf);
  void advance_view(float dt);
  void advance_eye(float dt);
  void advance_aim(float dt, const float* aim);
  void advance_fov(int step);
};

// The two forced motions, 4 and 5, return without a draw and without touching last_motion, so they
// don't affect which motion the next ordinary move avoids. A single candidate also costs no draw,
// but it is remembered.
void VaskBattleCamera::choose_motion(int has_seq, uint32_t flags) {
  if (own.species == 314) {
    motion = 4;
    return;
  }
  if (has_seq != 0 && (flags & 1)) {
    motion = 5;
    return;
  }
  int c[4], n = 0;
  if (has_seq != 0) {
    if (flags & 0x8) c[n++] = 3;
    if (flags & 0x10) c[n++] = 0;
    if (flags & 0x20) c[n++] = 1;
    if (flags & 0x40) c[n++] = 2;
  }
  // With no sequence or no candidate bits, all four ordinary motions compete. The order 3, 0, 1, 2
  // matters because the draw selects a position in this list.
  if (n == 0) c[0] = 3, c[1] = 0, c[2] = 1, c[3] = 2, n = 4;
  if (n == 1) {
    motion = last_motion = c[0];
    return;
  }
  const float h = n == 2 ? 0.5f : n == 3 ? 0.33333334f : 0.25f;
  motion = last_motion;
  // A draw picks a bucket, then the search runs forward to the first motion other than the last
  // one, without wrapping. If the last motion was 2 in the full list, a draw of 0.8 lands on it
  // with nothing after it, and a new draw is needed. After 64 such misses the old motion is kept.
  for (int tries = 0; tries < 64; ++tries) {
    const float r = randf();
    int j = 0;
    float edge = h;
    while (j < n - 1 && !(r < edge)) {
      edge += h;
      ++j;
    }
    bool found = false;
    for (int k = j; k < n && !found; ++k) {
      if (c[k] != last_motion) {
        motion = c[k];
        found = true;
      }
    }
    if (found) break;
  }
  last_motion = motion;
}

// Sets the start pose, the channels and the distances near_, mid and far_ that fov_shot reads
// afterwards. The number of draws depends on the motion, so adding or moving one shifts every
// later random choice.
void VaskBattleCamera::position_shot() {
  const int n = std::clamp<int32_t>(own.tp_count, 2, 16);
  // The shot lasts until the second-to-last timing point, or the last one if that is zero. The
  // count is clamped to 2 to 16 so both indexes stay within the points fov_shot also reads.
  int32_t D = own.tp[n - 2];
  if (D == 0) D = own.tp[n - 1];
  rot_ch.on = false;
  // This motion takes no draws and ignores shift. Its constant distance is the length of 110
  // across and 25 up.
  if (motion == 4) {
    place(110, 25, turn(rot_base, 0.471238941f));
    fixed(float(D) / 60.0f);
    near_ = mid = far_ = 112.805145f;
    return;
  }
  const float r1 = randf();
  // Shifting as unsigned avoids undefined behaviour for a negative value. A shift of 1 doubles the
  // frames, so 90 becomes 180, or 3 seconds.
  const int32_t Dp = int32_t(uint32_t(D) << shift);
  float T = float(Dp) / 60.0f;
  const V3 pos = v3(own.pos);
  switch (motion) {
    case 0: {
      const bool lng = r1 > 0.7f;
      const float t0 = lng ? 0.5f : 0.3f, t1 = lng ? 0.75f : 0.65f;
      const float r2 = randf();
      // Below t0 the move takes the whole shot. Otherwise both branches give at least half of it:
      // with Dp 120 and c 30, the middle band gives 60 frames and the upper band 120 - 30 = 90.
      // Only this path spends the two draws of rand_n.
      if (r2 >= t0) {
        const int32_t c = int32_t(rand_n(uint32_t(std::max<int32_t>(Dp, 1))));
        const int32_t half = Dp >> 1;
        const int32_t frames = r2 < t1 ? std::max(c, half) : Dp - std::min(c, half);
        T = float(frames) / 60.0f;
      }
      const float d0 = rnd(d_min, d_max), d1 = rnd(d_min, d_max);
      // The lng case starts at the smaller distance and pulls back; the other starts at the larger
      // and moves in.
      const float s = lng ? std::min(d0, d1) : std::max(d0, d1);
      const float e = lng ? std::max(d0, d1) : std::min(d0, d1);
      const float h = rnd(h_min, h_max);
      const float a = turn(rot_base, rnd(rot_min, rot_max));
      place(s, h, a);
      V3 end = eye;
      // Scaling the horizontal offset by e / s keeps the angle and height: going from 40 to 20
      // halves x and z. The test avoids dividing by zero.
      if (s != 0) {
        end.x = pos.x + (eye.x - pos.x) * (e / s);
        end.z = pos.z + (eye.z - pos.z) * (e / s);
      }
      pos_ch = {true, 0, T, eye, end};
      near_ = sqrtf(s * s + h * h);
      const float m = (s + e) * 0.5f;
      mid = sqrtf(m * m + h * h);
      far_ = sqrtf(e * e + h * h);
      break;
    }
    case 1: {
      // A sideways slide: the eye starts 10 units to one side and travels another 25 to 35 the
      // same way, with height and depth fixed. The x shift after place leaves distance and rot_y
      // stale until advance_eye rebuilds them from the moving eye.
      const float a = r1 * 10 + 25;
      const float h = randf() * 9 + 1;
      const float dz = randf() * 30 + 20;
      place(dz, h, 0);
      eye.x = reverse ? pos.x + 10 : pos.x - 10;
      V3 end = eye;
      end.x = reverse ? eye.x + a : eye.x - a;
      pos_ch = {true, 0, T, eye, end};
      near_ = sqrtf(a * a + h * h);
      far_ = sqrtf(dz * dz + (a * a + h * h));
      mid = (far_ + near_) * 0.5f;
      break;
    }
    case 2: {
      const float d = (d_max - d_min) * r1 + d_min;
      const float h = rnd(h_min, h_max);
      const float A = rnd(rot_min, rot_max), B = rnd(rot_min, rot_max);
      const float a1 = turn(rot_base, A), a2 = turn(rot_base, B);
      // Sorting the angles makes the orbit turn towards increasing angles even when reverse
      // mirrors them. pos_ch stays off, so the distance set by place holds during the turn.
      const float from = std::min(a1, a2), to = std::max(a1, a2);
      place(d, h, from);
      rot_ch = {true, 0, T, V3{0, from, 0}, V3{0, to, 0}};
      near_ = mid = far_ = sqrtf(d * d + h * h);
      break;
    }
    case 3: {
      const float d = (d_max - d_min) * r1 + d_min;
      const float h = rnd(h_min, h_max);
      const float a = turn(rot_base, rnd(rot_min, rot_max));
      place(d, h, a);
      fixed(T);
      near_ = mid = far_ = sqrtf(d * d + h * h);
      break;
    }
    default: {
      const int sc = own.size_class;
      const float s = sc >= -2 && sc <= 3 ? kDistanceScale[sc + 2] : 1.0f;
      // Here the first draw sets the height, since distance comes from the size class and the
      // angle is a fixed 45 degrees from the base.
      const float h = (h_max - h_min) * r1 + h_min;
      place(50 * s, h, turn(rot_base, 0.785398185f));
      fixed(T);
      near_ = mid = far_ = sqrtf((2500 * s) * s + h * h);
      break;
    }
  }
}

// Twice the arctangent, in degrees, gives the angle that fits a given height at distance R: lo
// fits H and hi fits 4H. With H 20 and R 40 they are about 28 and 85 after clamping, and choice 2
// with a draw of 0.5 gives about 55. An unlisted choice reuses the s0/s1 slice left by the
// previous call.
float VaskBattleCamera::pick_fov(float R, int choice) {
  const float H = std::max(height, 0.75f * size);
  const float lo = std::clamp(float(atan2(0.5 * double(H), double(R))) * 114.59156f, 15.0f, 85.0f);
  const float hi = std::clamp(float(atan2(2.0 * double(H), double(R))) * 114.59156f, 15.0f, 85.0f);
  switch (choice) {
    case 1: s0 = 0, s1 = 0.2f; break;
    case 2: s0 = 0.35f, s1 = 0.6f; break;
    case 3: s0 = 0, s1 = 0.6f; break;
    case 4:
    case 5: s0 = 0.75f, s1 = 1.0f; break;
    case 6: s0 = 0.35f, s1 = 1.0f; break;
    case 7: s0 = 0, s1 = 1.0f; break;
    default: break;
  }
  const float span = s1 - s0;
  const float r = randf();
  return (r * span + s0) * (hi - lo) + lo;
}

// For modes 1 to 13 the number works as bits: 1 allows 12 frames, 2 allows 20, 4 allows 45 and 8
// allows the full length, each capped at len. Mode 5 with th[0] 0.8 gives 12 for a draw of 0.5 and
// 45 for 0.9. Modes with one possible length take no draw.
float VaskBattleCamera::select_duration(int mode, const float* th, float len) {
  const float l12 = std::min(len, 12.0f), l20 = std::min(len, 20.0f), l45 = std::min(len, 45.0f);
  switch (mode) {
    case 1: return l12;
    case 2: return l20;
    case 4: return l45;
    case 3: return randf() < th[0] ? l12 : l20;
    case 5: return randf() < th[0] ? l12 : l45;
    case 6: return randf() < th[1] ? l20 : l45;
    case 7: {
      const float r = randf();
      return r < th[0] ? l12 : r < th[1] ? l20 : l45;
    }
    case 9: return randf() < th[0] ? l12 : len;
    case 10: return randf() < th[1] ? l20 : len;
    case 11: {
      const float r = randf();
      return r < th[0] ? l12 : r < th[1] ? l20 : len;
    }
    case 12: return randf() < th[2] ? l45 : len;
    case 13: {
      const float r = randf();
      return r < th[0] ? l12 : r < th[2] ? l45 : len;
    }
    case 14: {
      const float r = randf();
      return r < th[1] ? l12 : r < th[2] ? l20 : len;
    }
    case 15: {
      const float r = randf();
      return r < th[0] ? l12 : r < th[1] ? l12 : r < th[2] ? l20 : len;
    }
    default: return len;
  }
}

// Builds two keys over the intervals between the first three timing points, in shifted frames. It
// must follow position_shot, whose distances it turns into angles. Motions 0, 4 and 5 get one
// constant angle.
void VaskBattleCamera::fov_shot(uint32_t pf) {
  float tp[16];
  for (int i = 0; i < 16; ++i) tp[i] = float(int32_t(uint32_t(own.tp[i]) << shift));
  const float tp0 = tp[0];
  if (motion == 0 || motion == 4 || motion == 5) {
    const int choice = (pf & 0x20) ? 1 : (pf & 0x80) ? 4 : 2;
    clock = tp0;
    fov = pick_fov(near_, choice);
    key[0] = key[1] = {fov, fov, tp0, tp0};
    return;
  }
  // Drawn even when pf forces the row below, so forced and random rows leave the generator at the
  // same point here.
  const float r = randf();
  const bool lng = own.slot == 8 || own.slot == 9;
  const Pattern* table = lng ? kLong : kShort;
  const int rows = lng ? 13 : 8;
  int row = -1;
  if (pf & 0x20) {
    row = lng ? 9 : 4;
  } else if (pf & 0x40) {
    row = lng ? 10 : 5;
  } else if (pf & 0x80) {
    row = lng ? 11 : 6;
  } else {
    float sum = 0;
    for (int i = 0; i < rows && row < 0; ++i) {
      sum += table[i].w;
      if (sum > r) row = i;
    }
    if (row < 0) row = int(rand_n(uint32_t(rows)));
  }
  const Pattern& p = table[row];
  const float f = pick_fov(near_, p.b[0].init);
  clock = tp0;
  fov = f;
  key[0] = key[1] = {f, f, tp0, tp0};
  // Without a third timing point the starting angle is held for the whole shot, through the
  // zero-length keys just set.
  if (own.tp_count < 3) return;
  float f1 = f;
  if (tp[0] != tp[1]) {
    const Block& b = p.b[0];
    if (b.mode == 3 || b.mode == 4) {
      const float len = select_duration(b.dur, b.th, tp[1] - tp[0]);
      f1 = pick_fov(mid, b.flags);
      // For an interval from 0 to 60 and a length of 20, timing 2 ramps over frames 40 to 60, and
      // the other case over 0 to 20. advance_fov holds the angle in the rest of the interval.
      key[0] = b.timing == 2 ? Key{f, f1, tp[1] - len, tp[1]} : Key{f, f1, tp[0], tp[0] + len};
    } else {
      key[0] = {f, f, tp0, tp[1]};
    }
  }
  // An empty second interval keeps the angle the first one ended on. Each form of key[1] starts
  // from f1, so the angle doesn't jump between keys.
  if (tp[1] == tp[2]) {
    key[1] = {f1, f1, tp[1], tp[1]};
    return;
  }
  const Block& b = p.b[1];
  if (b.mode == 3 || b.mode == 4) {
    const float len = select_duration(b.dur, b.th, tp[2] - tp[1]);
    const float f2 = pick_fov(far_, b.flags);
    key[1] = b.timing == 2 ? Key{f1, f2, tp[2] - len, tp[2]} : Key{f1, f2, tp[1], tp[1] + len};
  } else {
    key[1] = {f1, f1, tp[1], tp[2]};
  }
}

// Finishes in 0.2 seconds and lands exactly on view_to, so no rounding error remains.
void VaskBattleCamera::advance_view(float dt) {
  if (!view_on) return;
  view_t += dt;
  if (view_t >= 0.2f) {
    view_on = false;
    view = view_to;
  } else {
    view = add(view_from, mul(sub(view_to, view_from), view_t / 0.2f));
  }
}

// Moves the eye along its path, converts it to distance, height and angle around position, lets a
// running rotation replace the angle, then rebuilds the eye from those values.
void VaskBattleCamera::advance_eye(float dt) {
  // Saved because the last step of a path clears on, yet the angle must still be taken from the
  // final eye point.
  const bool was_on = pos_ch.on;
  if (pos_ch.on) {
    pos_ch.t += dt;
    // Testing the end first also means a zero duration jumps straight to b without a division.
    if (pos_ch.t >= pos_ch.dur) {
      pos_ch.on = false;
      eye = pos_ch.b;
    } else {
      eye = add(mul(sub(pos_ch.b, pos_ch.a), pos_ch.t / pos_ch.dur), pos_ch.a);
    }
  }
  const V3 d = sub(eye, position);
  if (rot_ch.on) {
    rot_ch.t += dt;
    if (rot_ch.t >= rot_ch.dur) {
      rot_ch.on = false;
      rot_y = rot_ch.b.y;
      cam_height = d.y;
      distance = sqrtf(d.z * d.z + d.x * d.x);
    } else {
      rot_y = (rot_ch.b.y - rot_ch.a.y) * (rot_ch.t / rot_ch.dur) + rot_ch.a.y;
      cam_height = d.y;
    }
  } else {
    cam_height = d.y;
    distance = sqrtf(d.z * d.z + d.x * d.x);
    if (was_on) rot_y = datan2(d.x, d.z);
  }
  eye = add(position, V3{dsin(rot_y) * distance, cam_height, dcos(rot_y) * distance});
}

// aim is a world point and is made relative to the owner, as view is. A null aim starts no new
// blend but lets a running one finish.
void VaskBattleCamera::advance_aim(float dt, const float* aim) {
  if (aim == nullptr) return;
  const V3 d = sub(v3(aim), v3(own.pos));
  if (battle_order) {
    // Each aim restarts the blend from the current view, and advance_view applies it only on the
    // next update. At one frame per update with an aim every time, view covers 1/12 of the
    // remaining gap each update; the other branch covers the same share at once.
    view_on = true;
    view_t = 0;
    view_from = view;
    view_to = d;
  } else {
    view = add(mul(sub(d, view), std::min(dt / 0.2f, 1.0f)), view);
  }
}

void VaskBattleCamera::advance_fov(int step) {
  clock += float(step);
  const auto ramp = [&](const Key& k) {
    return k.f1 - k.f0 > 0 ? ((clock - k.f0) / (k.f1 - k.f0)) * (k.b - k.a) + k.a : k.b;
  };
  float v;
  // Before the first key its start angle holds; between the keys key[1].a holds, which equals the
  // end of key[0].
  if (clock <= key[0].f0) v = key[0].a;
  else if (clock <= key[0].f1) v = ramp(key[0]);
  else if (clock <= key[1].f0) v = key[1].a;
  else if (clock <= key[1].f1) v = ramp(key[1]);
  else v = key[1].b;
  fov = std::clamp(v, 3.0f, 120.0f);
}

extern "C" {

// The caller owns the result and releases it with vask_bcam_free.
VaskBattleCamera* vask_bcam_create(uint32_t seed) {
  return vask::guarded<VaskBattleCamera*>(nullptr, [&] {
    VaskBattleCamera* c = new VaskBattleCamera();
    c->seed = seed;
    return c;
  });
}

void vask_bcam_free(VaskBattleCamera* c) { delete c; }

// Also returns last_motion to -1 and start_step to 2, so a custom start step must be set again.
// Only the update order survives.
void vask_bcam_reset(VaskBattleCamera* c, uint32_t seed) {
  if (c == nullptr) return;
  const bool order = c->battle_order;
  *c = VaskBattleCamera{};
  c->seed = seed;
  c->battle_order = order;
}

// Runs in dependency order: ranges from the box, then motion, path and field of view. Returns the
// motion, or -1 for a null argument.
int vask_bcam_start(VaskBattleCamera* c, const VaskCamOwner* o, int has_seq, uint32_t flags) {
  if (c == nullptr || o == nullptr) return -1;
  c->own = *o;
  c->reverse = o->facing < 0 && (has_seq == 0 || !(flags & 0x80));
  uint32_t pf = 4;
  // pf is a separate bit set from flags. Its low five bits choose the angle range, and 0x20, 0x40
  // and 0x80 choose distances, height limit and field of view.
  if (has_seq != 0) {
    pf = (flags & 0x200000) ? 2 : (flags & 0x200) ? 4 : (flags & 0x400000) ? (o->pos[2] < 0 ? 4 : 8) : 0;
    pf += (flags & 0x400) ? 0x20 : (flags & 0x800) ? 0x40 : (flags & 0x1000) ? 0x80 : 0;
  }
  bool group = false;
  // Partners replace just the low five bits, so the framing bits taken from the sequence stay in
  // force.
  if (o->is_vexlorn == 0 && o->partners == 1) {
    pf = (pf & ~0x1Fu) | 0x10;
  } else if (o->is_vexlorn == 0 && o->partners > 1) {
    pf = (pf & ~0x1Fu) | 0x1;
    group = true;
  }
  c->rot_ch.on = c->pos_ch.on = c->view_on = false;
  c->shift = o->is_vexlorn == 0 ? 1 : 0;
  c->position = v3(o->pos);
  c->view = sub(v3(o->aim), v3(o->pos));
  const int sc = o->size_class;
  const bool known = sc >= -2 && sc <= 3;
  const float ds = known ? kDistanceScale[sc + 2] : 1.0f;
  const float hs = known ? kSizeScale[sc + 2] : 1.2f;
  // The ranges are radians relative to the owner's rotation: 0 to 30 degrees for a group, 18 to 36
  // for pf 2, and 72 to 90 for a single partner.
  if (group) {
    c->rot_min = 0, c->rot_max = 0.523703516f;
  } else if (pf & 2) {
    c->rot_min = 0.314159274f, c->rot_max = 0.628318548f;
  } else if (pf & 4) {
    if (sc > 0) c->rot_min = 0.314159274f, c->rot_max = 0.628318548f;
    else c->rot_min = 0.628318548f, c->rot_max = 0.942477882f;
  } else if (pf & 8) {
    if (sc > 0) c->rot_min = 0.628318548f, c->rot_max = 0.942477882f;
    else c->rot_min = 0.942477882f, c->rot_max = 1.2566371f;
  } else if (pf & 0x10) {
    c->rot_min = 1.2566371f, c->rot_max = 1.57079637f;
  } else {
    c->rot_min = 0.314159274f;
    c->rot_max = sc > 0 ? 0.942477882f : 1.0995574f;
  }
  float P = 60, u = 20, U = 20;
  if (pf & 0x20) P = 35, u = 25, U = 8;
  else if (pf & 0x40) P = 50, u = 35, U = 11;
  else if (pf & 0x80) P = 60, u = 50, U = 20;
  c->d_min = u * ds;
  c->d_max = ds * P;
  const float dx = o->box_max[0] - o->box_min[0], dy = o->box_max[1] - o->box_min[1],
              dz = o->box_max[2] - o->box_min[2];
  // Dividing the box diagonal by the square root of 3 gives a typical edge: a cube of edge 30 has
  // a diagonal near 52 and yields 30 again.
  c->size = doredo::console_length(doredo::console_square_sum(dx, dy, dz)) * 0.57735026f;
  c->height = dy;
  c->rot_base = c->own.rot_y;
  c->h_min = o->box_min[1];
  c->h_max = o->box_max[1];
  // Keeps the eye at least 6 up and at most U, using the box before size scaling. A box from 30 to
  // 50 with U 20 gives 16 to 20, since a minimum above U becomes 0.8 * U.
  if (o->box_min[1] < 6) {
    c->h_min = 6;
    if (o->box_max[1] < 6) c->h_max = std::min(U, 9.0f);
    else if (o->box_max[1] > U) c->h_max = U;
  } else if (o->box_max[1] > U) {
    c->h_max = U;
    if (o->box_min[1] > U) c->h_min = U * 0.8f;
  }
  c->size *= hs;
  c->height *= hs;
  // Limits the class scaling: class 3 turns 20 and 60 into 60 and 180, which end up as 48 and 60.
  c->d_min = std::clamp(c->d_min, 20.0f, 48.0f);
  c->d_max = std::clamp(c->d_max, 40.0f, 60.0f);
  c->choose_motion(has_seq, flags);
  c->position_shot();
  c->fov_shot(pf);
  c->active = true;
  // Gives the eye a head start of start_step frames. The field-of-view clock doesn't get it and
  // stays at the first timing point.
  c->advance_eye(float(c->start_step) / 60.0f);
  return c->motion;
}

// The view moves before the new aim is read, which is what delays a battle-order aim by one
// update. Does nothing before a successful start.
void vask_bcam_update(VaskBattleCamera* c, int step, const float* aim) {
  if (c == nullptr || !c->active) return;
  const float dt = float(step) / 60.0f;
  c->advance_view(dt);
  c->advance_eye(dt);
  c->advance_aim(dt, aim);
  c->advance_fov(step);
}

// First half of vask_bcam_update. Following it with vask_bcam_update_aim_only and the same step
// gives the same result as the full update.
void vask_bcam_update_camera_only(VaskBattleCamera* c, int step) {
  if (c == nullptr || !c->active) return;
  const float dt = float(step) / 60.0f;
  c->advance_view(dt);
  c->advance_eye(dt);
}

void vask_bcam_update_aim_only(VaskBattleCamera* c, int step, const float* aim) {
  if (c == nullptr || !c->active) return;
  c->advance_aim(float(step) / 60.0f, aim);
  c->advance_fov(step);
}

// Sets the motion the next choice avoids. A value outside 0 to 3 excludes nothing.
void vask_bcam_set_last_motion(VaskBattleCamera* c, int motion) {
  if (c != nullptr) c->last_motion = motion;
}

void vask_bcam_set_start_step(VaskBattleCamera* c, int step) {
  if (c != nullptr) c->start_step = step;
}

void vask_bcam_set_order(VaskBattleCamera* c, int battle) {
  if (c != nullptr) c->battle_order = battle != 0;
}

// Returns 0 and leaves the outputs untouched until a shot has started. Each output may be null;
// the point of interest is converted back to world space.
int vask_bcam_get(const VaskBattleCamera* c, float* eye, float* interest, float* fov_deg) {
  if (c == nullptr || !c->active) return 0;
  if (eye != nullptr) eye[0] = c->eye.x, eye[1] = c->eye.y, eye[2] = c->eye.z;
  if (interest != nullptr) {
    const V3 i = add(c->position, c->view);
    interest[0] = i.x, interest[1] = i.y, interest[2] = i.z;
  }
  if (fov_deg != nullptr) *fov_deg = c->fov;
  return 1;
}

// p needs room for 12 floats and k for 8, four per key. Works before a start too, and the seed
// shows how far the draws have advanced.
int vask_bcam_debug(const VaskBattleCamera* c, float* p, float* k, uint32_t* seed) {
  if (c == nullptr) return -1;
  if (p != nullptr) {
    const float v[12] = {c->size,  c->height, c->rot_min, c->rot_max, c->rot_base, c->h_min,
                         c->h_max, c->d_min,  c->d_max,   c->near_,   c->mid,      c->far_};
    for (int i = 0; i < 12; ++i) p[i] = v[i];
  }
  if (k != nullptr) {
    for (int i = 0; i < 2; ++i) {
      k[4 * i] = c->key[i].a, k[4 * i + 1] = c->key[i].b, k[4 * i + 2] = c->key[i].f0, k[4 * i + 3] = c->key[i].f1;
    }
  }
  if (seed != nullptr) *seed = c->seed;
  return c->motion;
}

}  // extern "C"
