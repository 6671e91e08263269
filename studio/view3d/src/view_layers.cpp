// Fades, after-images and the screen blur of a frame, from the move's schedule alone.
#include "view_layers.hpp"

#include <math.h>

#include <algorithm>

namespace studio {

namespace {

// A sequence whose entries may show in this frame.
bool active(const MoveSeq& s) { return s.wzx != nullptr && s.running; }

// The frame an entry starts at.
int64_t entry_frame(const MoveSeq& s, size_t e) { return (int64_t(s.start[e]) + 1) / 2 + s.first_frame; }

}  // namespace

// A frame is two ticks. One key of 10 ticks from 0 to 1 gives 0.2 at frame 1 and exactly 1 at
// frame 5; at frame 6 the key is used up. On false, value is left as it was.
bool walk_value_keys(const VaskWzxValueKey* key, int count, int64_t frames, float& value) {
  count = std::clamp(count, 0, 16);
  if (frames < 1 || count == 0) return false;
  // Walking frame by frame consumes the keys the same way as walking to the last frame at
  // once; a script's keys may add up to billions of ticks, so the walk is not a loop.
  int64_t c = 2 * (frames - 1);
  int k = 0;
  while (k < count && c >= key[k].ticks) {
    c -= key[k].ticks;
    ++k;
  }
  if (k >= count) return false;
  // The keys were consumed up to the start of the frame. Adding its two ticks back reads the value
  // at its end, which lets a key reach its final value.
  c += 2;
  const VaskWzxValueKey& q = key[k];
  value = q.ticks < 1 ? q.from : q.from + (q.to - q.from) * float(double(c) / double(q.ticks));
  return true;
}

void apply_fade(const VaskWzxFade& f, bool box_side, int64_t key, int64_t ticks, bool suppressed, int64_t (&latest)[4],
                FadesNow& out) {
  // A record aimed below the screen names no layer: it is left out.
  if (f.target < 0) return;
  // Target 2 on the box side gets a place of its own, 3. Larger numbers fall back to 2 even there:
  // a target of 5 gives 2, not 3.
  const int target = f.target == 2 && box_side ? 3 : std::min(f.target, 2);
  // The latest start wins for each layer, whatever order the records come in. On equal keys the
  // record applied last wins, since only a smaller key is refused.
  if (key < latest[target]) return;
  latest[target] = key;
  bool& on = target == 3 ? out.box_fade_on : out.fade_on[target];
  uint8_t* colour = target == 3 ? out.box_fade : out.fade[target];
  // Checked after the key is recorded, so a suppressed fade still takes its layer over and
  // switches off an earlier one.
  if (suppressed) {
    on = false;
    return;
  }
  uint8_t rgba[4] = {};
  on = vask_wzx_fade_colour(&f, int(std::clamp<int64_t>(ticks, 0, INT32_MAX)), rgba) != 0;
  if (on) std::copy(rgba, rgba + 4, colour);
}

void fades_at(const MoveSet& mv, int box_frame, int once, FadesNow& out) {
  out = FadesNow{};
  if (box_frame < 0 || once < 0) return;
  int64_t latest[4] = {-1, -1, -1, -1};
  const MoveSeq* seqs[3] = {&mv.seq, &mv.tseq, &mv.aseq};
  for (const MoveSeq* S : seqs) {
    // The target's part keeps running while another animation plays once: its looks
    // belong to the move's animation only.
    if (!active(*S) || S->anim != once || box_frame < S->first_frame) continue;
    // Once the target's part has begun with the box shown, fades of the user's own sequence no
    // longer show.
    const bool suppressed = S == &mv.seq && mv.tseq.wzx != nullptr && mv.box_on && box_frame >= mv.tseq.first_frame;
    const int64_t t = int64_t(box_frame) - S->first_frame;
    for (int32_t e : S->order) {
      if (e < 0 || size_t(e) >= S->start.size()) continue;
      VaskWzxFade f{};
      if (!vask_wzx_fade(S->wzx, e, &f)) continue;
      // Starts are in ticks, rounded up to a whole frame: a start of 5 begins at frame 3, and one
      // frame later the fade is 2 ticks old.
      const int64_t h = (int64_t(S->start[size_t(e)]) + 1) / 2;
      if (t < h) continue;
      // Adding the first frame in ticks puts all three sequences on one time scale: start 5 with
      // first_frame 10 gives 25. Bare starts couldn't be compared between sequences.
      const int64_t key = int64_t(S->start[size_t(e)]) + 2 * int64_t(S->first_frame);
      apply_fade(f, S->box, key, 2 * (t - h), suppressed, latest, out);
    }
  }
}

// Lists past moments at which to draw the user again, each with its strength. Several blur entries
// may add to the list, and kMaxGhosts limits them all together.
void after_images(const MoveSet& mv, int f, int once, double now, std::vector<GhostAt>& out) {
  out.clear();
  const MoveSeq& S = mv.seq;
  if (f < 0 || once < 0 || S.wzx == nullptr || !S.running || S.anim != once) return;
  for (size_t e = 0; e < S.start.size(); ++e) {
    VaskWzxBlur b{};
    if (!vask_wzx_blur(S.wzx, int(e), &b) || b.screen != 0 || b.count <= 0) continue;
    const int64_t sf = entry_frame(S, e);
    if (f < sf) continue;
    float v = 0;
    if (!walk_value_keys(b.key, b.count, int64_t(f) - sf + 1, v)) continue;
    const double nv = double(v) * 30 + 0.5;
    // The negated test also drops NaN, and the upper bound keeps the conversion to int in range.
    if (!(nv >= 1) || nv > 1e9) continue;
    int n = int(nv);
    double start = now - 0.5 * n;
    // Images can't reach back before time zero, so the count is cut to the half-frames available:
    // now = 2 leaves 4.
    if (start < 0) {
      const double n2 = 2 * now;
      if (!(n2 >= 1) || n2 > 1e9) continue;
      n = int(n2);
      start = 0;
    }
    if (start >= now || now <= start + 0.25) continue;
    for (int i = 1; now > start + 0.25 && out.size() < kMaxGhosts; ++i, start += 0.5) {
      // The strength rises with the square towards the present. With n = 6 and now = 10 the images
      // stand at 7, 7.5 and so on to 9.5, the oldest at about 0.014 and the newest at 0.5.
      const double r = double(i) / n;
      out.push_back({float(start), float(0.5 * r * r)});
    }
  }
}

float screen_blur(const MoveSet& mv, int f, int once) {
  if (f < 0 || once < 0) return 0;
  float best = 0;
  const MoveSeq* seqs[3] = {&mv.seq, &mv.tseq, &mv.aseq};
  for (const MoveSeq* S : seqs) {
    if (!active(*S) || S->anim != once || S->start.empty() || S->first_frame > f) continue;
    for (size_t e = 0; e < S->start.size(); ++e) {
      VaskWzxBlur b{};
      if (!vask_wzx_blur(S->wzx, int(e), &b) || b.screen == 0 || b.count <= 0) continue;
      const int64_t s = entry_frame(*S, e);
      if (s > f) continue;
      float v = 0;
      // Overlapping blurs don't add up; the strongest of the three sequences counts, and the
      // result is held within 0 and 1.
      if (walk_value_keys(b.key, b.count, int64_t(f) - s + 1, v)) best = std::max(best, v);
    }
  }
  return std::clamp(best, 0.0f, 1.0f);
}

void env_at(const MoveSet& mv, int f, int once, bool user_loaded, EnvNow& out) {
  out = EnvNow{};
  const MoveSeq& S = mv.seq;
  if (f < 0 || once < 0 || !user_loaded || !active(S) || S.anim != once || S.start.empty()) return;
  int64_t best = -1;
  for (size_t e = 0; e < S.start.size(); ++e) {
    VaskWzxEnvMap em{};
    if (!vask_wzx_envmap(S.wzx, int(e), &em)) continue;
    const int64_t sf = entry_frame(S, e);
    // The entry that started last wins, and of two with the same start the later in the list. best
    // moves on only after a value was found, so an entry without one doesn't displace an earlier
    // entry.
    if (f < sf || S.start[e] < best) continue;
    float v = 0;
    const int64_t ticks = 2 * (int64_t(f) - sf);
    if (ticks > INT32_MAX || !vask_wzx_envmap_value(&em, int(ticks), &v)) continue;
    best = S.start[e];
    out.on = true;
    out.em = em;
    out.value = v;
  }
  if (mv.tseq.wzx != nullptr && mv.box_on && f >= mv.tseq.first_frame) out.on = false;
}

// The source depends on mode and sits in the low bits, the operation on type and sits from bit 16
// up. Mode 0 with type 0 gives 0x40081, mode 2 with type 1 gives 0x30086.
uint32_t env_stage_flags(int mode, int type) {
  const uint32_t source = mode == 0 ? 1u : mode == 1 ? 5u : 6u;
  const uint32_t op = type == 0 ? 4u : 3u;
  return source + 0x80u + (op << 16);
}

Overlays overlays_at(const MoveSet& mv, int f, int once) {
  Overlays o;
  if (once < 0 || f < 0) return o;
  const auto overlays = [&](const MoveSeq& s) {
    VaskWzxHeader h{};
    return active(s) && s.anim == once && vask_wzx_header(s.wzx, &h) && (h.flags & 0x2u) != 0;
  };
  // With a target script and the box shown, the user's overlay ends at tshot, the same frame from
  // which the target's may begin, so the two don't show together.
  o.user = overlays(mv.seq) && !(mv.tseq.wzx != nullptr && mv.box_on && f >= mv.tshot);
  o.target = overlays(mv.tseq) && f >= mv.tshot;
  return o;
}

// Takes the share out of the common pool, so the order of calls decides who goes short. Asking for
// 10 with 3 left gives at most 3, and a negative request gives 0 and leaves the pool alone.
int leaf_share(int asked, int& pool_left) {
  const int n = std::max(0, std::min({asked, kLeavesPerEntry, pool_left}));
  pool_left -= n;
  return n;
}

const BoxFace kBoxFaces[6] = {{{0, 1, 0}, 1.0f},   {{0, 0, 1}, 0.86f},  {{1, 0, 0}, 0.74f},
                              {{-1, 0, 0}, 0.74f}, {{0, 0, -1}, 0.62f}, {{0, -1, 0}, 0.5f}};

void box_face_colour(float shade, float flash, const uint8_t* box_fade, uint8_t out[4]) {
  static const float kBase[3] = {0.8f, 0.77f, 0.72f};
  for (int k = 0; k < 3; ++k) {
    float c = shade * kBase[k];
    // The flash moves the colour up to 85 % of the way to white: at full flash 0.8 becomes 0.97.
    c = c + (1 - c) * flash * 0.85f;
    // A fade byte near 128 leaves the colour almost unchanged and 255 doubles it, which is why the
    // clamp has to follow.
    if (box_fade != nullptr) c = c * float(box_fade[k]) * 2 / 255;
    c = std::min(std::max(c, 0.0f), 1.0f);
    out[k] = uint8_t(lroundf(c * 255));
  }
  out[3] = 255;
}

}  // namespace studio
