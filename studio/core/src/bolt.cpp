// Lightning bolts: strikes grown at once as random branching walks downwards from above
// the owner, shown one after another over the effect, shaking every frame, revealed from
// the top in the first half of their life and fading in the second. One xorshift
// generator per bolt, so a seed replays the same bolt.
#include <math.h>

#include <vector>

#include "internal.hpp"

namespace {

// A bolt is grown whole in vask_bolt_create, where subdivide lays a trunk for each strike and
// recurses for its side branches. vask_bolt_update then moves the points, and vask_bolt_quads
// turns them into flat ribbons for drawing. Update also decides which strikes are on and how far
// they have faded, so quads yields nothing until update has run. Growth and jitter draw from the
// same generator, so a replay needs the same run of updates as well as the same seed.
constexpr int kPoints = 200;

struct V3 {
  float x, y, z;
};

// One segment of the tree: prev is the index of the point it hangs from, lower than its own, or -1
// for the strike's start. w0 is the width at prev, w1 the width at p.
struct Point {
  V3 p{};
  int32_t prev = -1;
  float w0 = 0, w1 = 0;
};

struct Strike {
  Point pts[kPoints];
  int32_t count = 0;
  V3 start{}, end{};
  uint8_t rgba[4] = {};
  // The strike shows from frame from up to, but not including, frame to.
  int32_t from = 0, to = 0;
  bool on = false;
};

// A vector no longer than above comes back unchanged, so a zero vector causes no division by zero.
V3 normalised(V3 v, float above) {
  const float len = sqrtf(v.x * v.x + v.y * v.y + v.z * v.z);
  return len > above ? V3{v.x / len, v.y / len, v.z / len} : v;
}

}  // namespace

struct VaskBolt {
  VaskWzxBolt p{};
  std::vector<Strike> strikes;
  int32_t frame = 0;
  vask::EffectRandom random;
  int32_t duration() const { return p.frames & 0xFFFF; }

  const V3& at(const Strike& s, int32_t i) const { return i < 0 ? s.start : s.pts[i].p; }

  // Appends one chain after the points already there, then lets its segments sprout chains of
  // their own. The chain's points stay contiguous because branches are added only once it is
  // complete. With the pool of kPoints full, made is 0 and the recursion ends.
  void subdivide(Strike& s, int32_t origin, int depth, float weight) {
    const int32_t first = s.count;
    // The trunk stops below height 0, a branch below a quarter of its origin's height: one that
    // starts at 80 stops under 20.
    const float stop = depth == 0 ? 0.0f : 0.25f * at(s, origin).y;
    int32_t prev = origin;
    bool ended = false;
    for (int32_t i = first; i < kPoints; ++i) {
      s.pts[i].prev = prev;
      const V3 from = at(s, prev);
      const float dx = random.randpm(), dy = random.randpm(), dz = random.randpm();
      s.pts[i].p = {(dx * p.spread[0] + p.step[0]) + from.x, (dy * p.spread[1] + p.step[1]) + from.y,
                    (dz * p.spread[2] + p.step[2]) + from.z};
      s.count += 1;
      // The odds of going on shrink with depth, to one half at depth 1 and a third at depth 2. The
      // second draw is skipped when the height test has already ended the chain, so swapping the
      // two tests would change what a seed grows.
      if (s.pts[i].p.y < stop || random.randf() > 1.0f / float(depth + 1)) {
        ended = true;
        break;
      }
      prev = i;
    }
    if (ended && depth == 0) s.end = s.pts[s.count - 1].p;
    const int32_t made = s.count - first;
    const bool branches = depth < p.depth;
    const float chance = branches ? float(p.depth - depth) * p.branch / float(p.depth > 1 ? p.depth : 1) : 0.0f;
    // Branches taper to nothing while the trunk keeps its width. Weight 4 over 4 segments gives 4
    // to 3, 3 to 2, 2 to 1 and 1 to 0.
    const float decay = depth > 0 ? weight / float(made > 1 ? made : 1) : 0.0f;
    float w = weight;
    for (int32_t j = first; j < first + made; ++j) {
      s.pts[j].w0 = w;
      w -= decay;
      s.pts[j].w1 = w;
      if (!branches) continue;
      if (chance > random.randf()) subdivide(s, s.pts[j].prev, depth + 1, 0.5f * s.pts[j].w1);
    }
  }
};

extern "C" {

VaskBolt* vask_bolt_create(const VaskWzxBolt* params, uint32_t seed) {
  if (params == nullptr || params->count < 1) return nullptr;
  return vask::guarded<VaskBolt*>(nullptr, [&] {
    auto* b = new VaskBolt;
    b->p = *params;
    b->random.start(seed);
    const int32_t dur = b->duration(), n = params->count;
    // Strikes overlap: 4 strikes in 60 frames get span 20 and step 10, so they show on 0-20,
    // 10-30, 20-40 and 30-50.
    const int32_t span = n >= 2 ? dur / (n - 1) : dur;
    const int32_t step = n >= 2 ? (dur - span) / n : 0;
    b->strikes.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
      Strike& s = b->strikes[size_t(i)];
      s.start = {0.0f, params->height, 0.0f};
      b->subdivide(s, -1, 0, params->width);
      for (int c = 0; c < 4; ++c) s.rgba[c] = params->rgba[c];
      s.from = int32_t((int64_t(i) * step) & 0xFFFF);
      s.to = (s.from + span) & 0xFFFF;
    }
    return b;
  });
}

int vask_bolt_update(VaskBolt* b, int ticks) {
  if (b == nullptr || b->frame >= b->duration()) return 0;
  for (Strike& s : b->strikes) {
    s.on = s.from <= b->frame && b->frame < s.to;
    if (!s.on) continue;
    for (int32_t k = 0; k < s.count; ++k) {
      V3& q = s.pts[k].p;
      // Jitter is added to the stored point, so the shape drifts further from its first form with
      // each update.
      q.x += b->random.randpm() * b->p.jitter[0];
      q.y += b->random.randpm() * b->p.jitter[1];
      q.z += b->random.randpm() * b->p.jitter[2];
    }
    if (((s.from + s.to) >> 1) < b->frame) {
      const int32_t half = (s.to - s.from) >> 1;
      const float f = float(s.to - b->frame) / float(half > 1 ? half : 1);
      // The fade starts from the bolt's own colour, not the strike's last one, so it doesn't
      // compound. For frames 0 to 20, frame 15 gives 5 / 10, half the colour.
      for (int c = 0; c < 4; ++c) s.rgba[c] = uint8_t(int(float(b->p.rgba[c]) * f));
    }
  }
  b->frame = int32_t((int64_t(b->frame) + ticks) & 0xFFFF);
  return 1;
}

int vask_bolt_quads(const VaskBolt* b, const float* camera, const float* owner, float* xyz, float* uv, uint8_t* rgba,
                    int max) {
  if (b == nullptr || camera == nullptr || owner == nullptr) return 0;
  const VaskWzxBolt& p = b->p;
  const V3 cam{camera[0], camera[1], camera[2]};
  int n = 0;
  for (const Strike& s : b->strikes) {
    if (!s.on) continue;
    const uint16_t cur = uint16_t(b->frame - s.from), half = uint16_t((s.to - s.from) >> 1);
    // Segments starting above this height are drawn: a quarter through its life a strike shows its
    // upper half. A half of 0 fails the test, so it is never divided by.
    const float line = cur < half ? (1.0f - float(cur) / float(half)) * p.height : 0.0f;
    // Shifts the strike so that its trunk's last point lands on the owner.
    const V3 at{owner[0] - s.end.x * p.scale[0], owner[1] - s.end.y * p.scale[1], owner[2] - s.end.z * p.scale[2]};
    auto place = [&](V3 c, float* out) {
      out[0] = c.x * p.scale[0] + at.x;
      out[1] = c.y * p.scale[1] + at.y;
      out[2] = c.z * p.scale[2] + at.z;
    };
    for (int32_t k = 0; k < s.count && n < max; ++k) {
      const Point& pt = s.pts[k];
      const V3 a = b->at(s, pt.prev), e = pt.p;
      if (!(a.y > line)) continue;
      const V3 dir = normalised({e.x - a.x, e.y - a.y, e.z - a.z}, 0.0f);
      const V3 t =
          normalised({cam.x - (a.x + e.x) * 0.5f, cam.y - (a.y + e.y) * 0.5f, cam.z - (a.z + e.z) * 0.5f}, 0.0f);
      // The ribbon's width runs across both the segment and t. When the two are nearly parallel
      // the product is left short, so the ribbon narrows instead of taking an arbitrary direction.
      const V3 nrm =
          normalised({t.y * dir.z - t.z * dir.y, t.z * dir.x - t.x * dir.z, t.x * dir.y - t.y * dir.x}, 0.001f);
      const float h0 = pt.w0 * 0.5f, h1 = pt.w1 * 0.5f;
      const V3 c[4] = {{a.x + nrm.x * h0, a.y + nrm.y * h0, a.z + nrm.z * h0},
                       {a.x - nrm.x * h0, a.y - nrm.y * h0, a.z - nrm.z * h0},
                       {e.x - nrm.x * h1, e.y - nrm.y * h1, e.z - nrm.z * h1},
                       {e.x + nrm.x * h1, e.y + nrm.y * h1, e.z + nrm.z * h1}};
      static const float kUv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
      for (int v = 0; v < 4; ++v) {
        // Each quad fills 12 floats of xyz, 8 of uv and 16 bytes of rgba, and a null array is
        // skipped.
        if (xyz != nullptr) place(c[v], xyz + 12 * n + 3 * v);
        if (uv != nullptr) {
          uv[8 * n + 2 * v] = kUv[2 * v];
          uv[8 * n + 2 * v + 1] = kUv[2 * v + 1];
        }
        if (rgba != nullptr)
          for (int ch = 0; ch < 4; ++ch) rgba[16 * n + 4 * v + ch] = s.rgba[ch];
      }
      ++n;
    }
  }
  return n;
}

void vask_bolt_free(VaskBolt* b) { delete b; }

}  // extern "C"
