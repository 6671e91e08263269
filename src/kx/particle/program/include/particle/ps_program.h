// The particle program interpreter: one reading of the byte code and one effect for each
// command, run by the game's particle system and by the studio's simulator. Each brings a
// host (its particle record, random draws, births, generators, joints and step budget);
// where the two are told to differ, the difference is a rule of `Rules`, not a second copy.
// Random draws are made in the order the commands name them: recordings and seeded
// effects replay on that order.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <math.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "doredo/byte_order.hpp"

namespace vask::ps_program {

// The kind word's bits the commands set (particles, generators and emitters share it).
constexpr uint32_t kGrav = 0x1u, kFric = 0x2u, kOrbit = 0x4u, kFirstPass = 0x8u, kMirrorS = 0x20u, kMirrorT = 0x40u,
                   kEnvColor = 0x80u, kNearest = 0x200u, kTextured = 0x400u, kDrivesPoint = 0x8000u, kFlipS = 0x40000u,
                   kFlipT = 0x80000u, kTrail = 0x100000u, kTrailRotate = 0x200000u, kNoZTest = 0x10000000u;
// The generator's placement options the commands read.
constexpr uint16_t kPosOrbitScale = 0x0040u, kPosPullScale = 0x0100u, kPosSpeedScale = 0x0200u,
                   kPosMotionScale = 0x1000u;

// How a jittered colour channel takes its amount: the amount truncated to a whole number
// and then added, or added as a float and the sum truncated (they part for negative amounts
// with a fraction).
enum class JitterSum : uint8_t { AddendTruncated, SumTruncated };
// What bits 4 and 5 of the stepped jitter's flags mean for the primary and environment
// targets: a set bit leaves that target alone, or a set bit is the one that changes it.
enum class SteppedTargets : uint8_t { FlagSkips, FlagSelects };
// How the stepped jitter's alpha amount is formed when it has steps: twice the byte times
// the stepped draw, or twice the byte times the step number, then divided by the steps.
enum class SteppedAlpha : uint8_t { StepThenScale, ScaleThenStep };
// The material and ambient change's alpha when the command names none: its target becomes
// the alpha as it stands and a change of no time sets both values, or the target is kept and
// a change of no time sets the grey level only.
enum class GreyAlpha : uint8_t { FollowsCurrent, KeptTarget };
// Precision of the spin's first step, speed plus half the acceleration.
enum class SpinSum : uint8_t { Single, Double };
// Precision of a velocity's length when a speed command rescales it.
enum class Length : uint8_t { Double, Single };
// The drawn pose: the base added to the draw's whole part, or to the draw before the whole
// part is taken (they part where the float sum rounds up to the next whole number).
enum class PoseSum : uint8_t { Whole, Float };

struct Rules {
  JitterSum jitter;
  SteppedTargets steppedTargets;
  SteppedAlpha steppedAlpha;
  GreyAlpha greyAlpha;
  SpinSum spin;
  Length length;
  PoseSum pose;
  // Commands one program may run in one step before it is ended as a runaway.
  uint32_t maxCommands;
};

// The game's interpreter.
constexpr Rules kGameRules{JitterSum::AddendTruncated,
                           SteppedTargets::FlagSkips,
                           SteppedAlpha::StepThenScale,
                           GreyAlpha::FollowsCurrent,
                           SpinSum::Single,
                           Length::Double,
                           PoseSum::Whole,
                           4096};
// The studio's simulator.
constexpr Rules kStudioRules{JitterSum::SumTruncated,
                             SteppedTargets::FlagSelects,
                             SteppedAlpha::ScaleThenStep,
                             GreyAlpha::KeptTarget,
                             SpinSum::Double,
                             Length::Single,
                             PoseSum::Float,
                             4096};

// How a run of a program stopped.
enum class Stop : uint8_t {
  Waits,  // at a wait above 0: cmdWait and cmdPtr hold it
  Ends,  // the particle ends in this step: cmdWait is 0
  Pauses,  // the step's budget is spent: the program goes on from cmdPtr at the next step
};

inline const uint8_t* read_float(const uint8_t* p, float* out) {
  const uint32_t v = doredo::load_be32(p);
  memcpy(out, &v, 4);
  return p + 4;
}

inline const uint8_t* read_time(const uint8_t* p, uint16_t* out) {
  if (p[0] < 0x80) {
    *out = p[0];
    return p + 1;
  }
  *out = uint16_t(((p[0] & 0x7F) << 8) | p[1]);
  return p + 2;
}

// Reads operands inside the program's bytes: a program that runs past their end stops.
// The bytes left are counted down as the reads take them, so that a read's check is one
// compare; a program of no known end has none.
struct Reader {
  Reader(const uint8_t* at, const uint8_t* fileEnd) : end(fileEnd) { jump(at); }
  const uint8_t* p;
  const uint8_t* end;
  size_t left;
  bool bad = false;
  void jump(const uint8_t* to) {
    p = to;
    left = end == nullptr ? SIZE_MAX : p <= end ? size_t(end - p) : 0;
  }
  // A shortfall marks the reader and leaves it no bytes, so that every later read fails
  // on the count alone (n is never 0).
  bool need(size_t n) {
    if (__builtin_expect(left >= n, 1)) return true;
    bad = true;
    left = 0;
    return false;
  }
  bool fits(size_t n) const { return left >= n; }
  void skip(size_t n) { p += n, left -= n; }
  uint8_t byte() {
    if (!need(1)) return 0;
    --left;
    return *p++;
  }
  int8_t sbyte() { return int8_t(byte()); }
  uint16_t id() {
    if (!need(2)) return 0;
    const uint16_t v = doredo::load_be16(p);
    p += 2, left -= 2;
    return v;
  }
  float flt() {
    if (!need(4)) return 0;
    float v;
    p = read_float(p, &v);
    left -= 4;
    return v;
  }
  uint16_t time() {
    if (!need(1)) return 0;
    const size_t width = (*p & 0x80) ? 2 : 1;
    if (width == 2 && !need(2)) return 0;
    uint16_t v;
    p = read_time(p, &v);
    left -= width;
    return v;
  }
};

inline uint8_t clamp8(int32_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

inline uint8_t jitter(JitterSum rule, uint8_t v, float amount) {
  if (rule == JitterSum::AddendTruncated) return clamp8(int32_t(v) + int32_t(amount));
  const float s = float(v) + amount;
  if (s < 0) return 0;
  if (s > 255) return 255;
  return uint8_t(int32_t(s));
}

// A running change keeps its start in the main value; restarting freezes it at what is shown.
inline void freeze8(uint8_t& start, uint8_t target, uint16_t count, uint16_t remain) {
  if (count == 0) return;
  const int32_t f = int32_t((uint32_t(remain) * 65536u) / count);
  start = uint8_t(int32_t(target) + ((f * (int32_t(start) - int32_t(target))) >> 16));
}

// The same per channel of a colour of four bytes (red, green, blue, alpha), with the one
// division shared and the colour written whole (a colour written a byte at a time and then
// read whole stalls the read).
template <class C>
inline void freeze_col(C& start, const C& target, uint16_t count, uint16_t remain) {
  static_assert(sizeof(C) == 4, "a colour of four bytes");
  if (count == 0) return;
  const uint32_t share = (uint32_t(remain) * 65536u) / count;
#if defined(__SSE2__)
  // A change not yet begun leaves the colour where it started. Inside the change the four
  // channels take their step side by side: the unsigned high product of the share and
  // the difference, less the share where the difference is negative, is the signed
  // product's floor. The result lies between the two colours, so the pack keeps it whole.
  if (share == 65536) return;
  if (share < 65536) {
    uint32_t sBits, tBits;
    memcpy(&sBits, &start, 4);
    memcpy(&tBits, &target, 4);
    const __m128i zero = _mm_setzero_si128();
    const __m128i from = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(sBits)), zero);
    const __m128i to = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(tBits)), zero);
    const __m128i d = _mm_sub_epi16(from, to);
    const __m128i f = _mm_set1_epi16(int16_t(uint16_t(share)));
    const __m128i q = _mm_sub_epi16(_mm_mulhi_epu16(d, f), _mm_and_si128(_mm_srai_epi16(d, 15), f));
    const uint32_t bits = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(to, q), zero)));
    memcpy(static_cast<void*>(&start), &bits, 4);
    return;
  }
#endif
  const int32_t f = int32_t(share);
  auto one = [f](uint8_t from, uint8_t to) {
    return uint8_t(int32_t(to) + ((f * (int32_t(from) - int32_t(to))) >> 16));
  };
  const C s = start;
  start.r = one(s.r, target.r), start.g = one(s.g, target.g), start.b = one(s.b, target.b),
  start.a = one(s.a, target.a);
}

template <class C>
inline uint8_t* chan(C& c, int i) {
  return i == 0 ? &c.r : i == 1 ? &c.g : i == 2 ? &c.b : &c.a;
}

// After a jitter: a running change restarts with its whole count; a colour without one
// takes its target at once.
template <class C>
inline void restart(C& main, const C& target, uint16_t count, uint16_t& remain) {
  if (count != 0) remain = count;
  else main = target;
}

// A colour command names its channels in its low four bits (red first) and gives a byte
// for each named one, in order: how many bytes it takes, and where each channel of the
// new target comes from (a named channel from its byte, the others from the colour as it
// stands, at 4 + the channel).
struct NamedChannels {
  uint8_t count[16];
  uint8_t from[16][4];
};
constexpr NamedChannels named_channels() {
  NamedChannels t{};
  for (uint32_t m = 0; m < 16; ++m) {
    uint8_t k = 0;
    for (uint32_t c = 0; c < 4; ++c) t.from[m][c] = (m & (1u << c)) ? k++ : uint8_t(4 + c);
    t.count[m] = k;
  }
  return t;
}
inline constexpr NamedChannels kNamed = named_channels();

template <class V>
inline float length(Length rule, const V& v) {
  if (rule == Length::Single) return sqrtf(v.x * v.x + v.y * v.y + v.z * v.z);
  return float(sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z));
}

template <class G>
inline float mean_scale(const G* g) {
  return (g->scale.x + g->scale.y + g->scale.z) / 3.0f;
}

// The running changes of one step, before the program: size, the colours, material,
// ambient and alpha compare in that order (each takes its target on its last frame), and
// the rotation, which with an acceleration turns by a speed that grows each frame.
template <class P>
inline void step_changes(P* pp) {
  if (pp->sizeCount != 0) {
    pp->size += (pp->sizeTarget - pp->size) / float(pp->sizeCount);
    --pp->sizeCount;
  }
  if (pp->primColCount != 0 && pp->primColRemain-- == 1) pp->primColCount = 0, pp->primCol = pp->primColTarget;
  if (pp->envColCount != 0 && pp->envColRemain-- == 1) pp->envColCount = 0, pp->envCol = pp->envColTarget;
  if (pp->matColCount != 0 && pp->matColRemain-- == 1)
    pp->matColCount = 0, pp->matRGB = pp->matRGBTarget, pp->matA = pp->matATarget;
  if (pp->ambColCount != 0 && pp->ambColRemain-- == 1)
    pp->ambColCount = 0, pp->ambRGB = pp->ambRGBTarget, pp->ambA = pp->ambATarget;
  if (pp->aCmpCount != 0 && pp->aCmpRemain-- == 1)
    pp->aCmpCount = 0, pp->aCmpParam1 = pp->aCmpParam1Target, pp->aCmpParam2 = pp->aCmpParam2Target;
  if (pp->rotateCount != 0) {
    if (pp->x68 != 0) {
      pp->rotate += pp->rotateTarget;
      if (pp->rotateTarget >= 0) pp->rotateTarget += pp->x68;
      else pp->rotateTarget -= pp->x68;
      if (--pp->rotateCount == 0) pp->x68 = pp->rotateTarget = 0;
    } else {
      pp->rotate += (pp->rotateTarget - pp->rotate) / float(pp->rotateCount);
      --pp->rotateCount;
    }
  }
}

// Runs particle pp's program from cmdPtr until a wait above 0, an end or the step's
// budget. `end` is where the program's bytes stop (null: no known end).
//
// The host H gives, for pp (a record with the program's fields, its generator `gen` with
// `posFlags`, `scale` and `vel`):
//   bool spend(P*)                  one command of the step's budget; false: none is left
//   void runaway(P*, const char*)   the program ran past its bytes or its command limit
//   float rand()                    the next draw in [0, 1)
//   bool has_image(const P*, u8)    whether the texture group has that pose
//   void turn(P*, V&)               a position or velocity vector into the generator's frame
//   void spawn(P*, u32 id, bool copyVel), spawn_ref(P*, u32 ref, bool copyVel),
//        spawn_drawn(P*, u32 ref)   a child from an id, a reference, a drawn reference
//   void make_gen(P*, u32 id, s32 cls), make_gen_ref(P*, u32 ref, s32 cls)   cls -1: as made
//   void deflect(P*, float angle), deflect_gen(P*, float x, y, z, angle)
//   void bake(P*)                   the transform record into the position
//   void aim(P*, u8 k); bool pull(P*, u8 k, float force, float radius)   true: caught
//   void first_pass(P*)             the particle joins the first draw pass
//   void srt(P*, bool share)        the generator's record shared (true) or followed
template <const Rules& R, class H, class P>
Stop run(H& h, P* pp, const uint8_t* end) {
  Reader r{pp->cmdList + pp->cmdPtr, end};
  auto* gen = pp->gen;
  using Offset = decltype(pp->cmdPtr);
  const auto here = [&] { pp->cmdPtr = Offset(r.p - pp->cmdList); };
  const auto ends = [&] {
    here();
    pp->cmdWait = 0;
    return Stop::Ends;
  };
  const auto scaled = [&](uint16_t option) { return gen != nullptr && (gen->posFlags & option); };
  uint32_t commands = 0;
  for (;;) {
    if (!h.spend(pp)) {
      here();
      pp->cmdWait = 1;
      return Stop::Pauses;
    }
    if (++commands > R.maxCommands) {
      here();
      h.runaway(pp, "no wait within the command limit");
      pp->cmdWait = 0;
      return Stop::Ends;
    }
    const uint8_t* start = r.p;
    const uint8_t op = r.byte();
    if (r.bad) break;
    if (op < 0x80) {
      uint32_t wait = op & 0x1F;
      if (op & 0x20) wait = (wait << 8) | r.byte();
      if (op & 0x40) {
        const uint8_t pose = r.byte();
        if (!r.bad) {
          pp->poseNum = pose;
          if (h.has_image(pp, pose)) pp->kind |= kTextured;
        }
      }
      if (r.bad) break;
      if (wait > 0) {
        here();
        pp->cmdWait = uint16_t(wait);
        return Stop::Waits;
      }
      continue;
    }
    if (op < 0xA0) {
      decltype(pp->pos) v{};
      v.x = v.y = v.z = 0;
      if (op & 1) v.x = r.flt();
      if (op & 2) v.y = r.flt();
      if (op & 4) v.z = r.flt();
      if (r.bad) break;
      switch (op & 0xF8) {
        case 0x80:
          h.turn(pp, v);
          pp->pos = v;
          break;
        case 0x88:
          h.turn(pp, v);
          pp->pos.x += v.x, pp->pos.y += v.y, pp->pos.z += v.z;
          break;
        case 0x90:
          h.turn(pp, v);
          pp->vel = v;
          break;
        default:
          if (!(pp->kind & kOrbit)) {
            h.turn(pp, v);
          } else if (scaled(kPosOrbitScale)) {
            const float m = mean_scale(gen);
            v.x *= m, v.y *= m, v.z *= m;
          }
          pp->vel.x += v.x, pp->vel.y += v.y, pp->vel.z += v.z;
          break;
      }
      continue;
    }
    if (op >= 0xC0 && op < 0xE0) {
      const bool env = op >= 0xD0;
      const uint16_t n = r.time();
      auto& main = env ? pp->envCol : pp->primCol;
      auto& target = env ? pp->envColTarget : pp->primColTarget;
      uint16_t& count = env ? pp->envColCount : pp->primColCount;
      uint16_t& remain = env ? pp->envColRemain : pp->primColRemain;
      // The channels the command names, in order, then the colour as it stands.
      const uint32_t named = op & 0xF;
      const uint32_t wanted = kNamed.count[named];
      uint8_t packed[8] = {};
      if (r.end != nullptr && r.fits(4)) {
        // Four bytes lie inside the program: one load, the bytes past the named ones unused.
        memcpy(packed, r.p, 4);
        r.skip(wanted);
      } else {
        for (uint32_t i = 0; i < wanted; ++i) packed[i] = r.byte();
      }
      if (r.bad) break;
      freeze_col(main, target, count, remain);
      memcpy(packed + 4, &main, 4);
      const uint8_t* from = kNamed.from[named];
      target.r = packed[from[0]], target.g = packed[from[1]], target.b = packed[from[2]], target.a = packed[from[3]];
      if (n != 0) {
        count = remain = n;
      } else {
        main = target;
        count = remain = 0;
      }
      continue;
    }
    switch (op) {
      case 0xA0:
      case 0xAC: {
        const uint16_t n = r.time();
        float t = r.flt();
        const float d = op == 0xAC ? r.flt() : 0.0f;
        if (r.bad) break;
        if (op == 0xAC) t = t + h.rand() * d;
        pp->sizeTarget = t, pp->sizeCount = n;
        if (n == 0) pp->size = t;
        break;
      }
      case 0xA1: pp->kind &= ~kTextured; break;
      case 0xA2:
      case 0xA3: {
        float f = r.flt();
        if (r.bad) break;
        const uint32_t bit = op == 0xA2 ? kGrav : kFric;
        const bool on = op == 0xA2 ? f != 0 : f != 1.0f;
        pp->kind = on ? pp->kind | bit : pp->kind & ~bit;
        if (scaled(kPosMotionScale)) f *= mean_scale(gen);
        (op == 0xA2 ? pp->grav : pp->fric) = f;
        break;
      }
      case 0xA4:
      case 0xB9: {
        const uint16_t id = r.id();
        if (r.bad) break;
        here();
        h.spawn(pp, id, op == 0xB9);
        break;
      }
      case 0xA5: {
        const uint16_t id = r.id();
        if (r.bad) break;
        h.make_gen(pp, id, -1);
        break;
      }
      case 0xA6: {
        const uint16_t base = r.id(), range = r.id();
        if (r.bad) break;
        pp->life = uint16_t(base + uint32_t(float(range) * h.rand()));
        break;
      }
      case 0xA7: {
        const uint8_t p = r.byte();
        if (r.bad) break;
        if (uint32_t(h.rand() * 100.0f) <= p) return ends();
        break;
      }
      case 0xA8: {
        const float ax = r.flt(), ay = r.flt(), az = r.flt();
        if (r.bad) break;
        decltype(pp->pos) v{};
        v.x = 2 * ax * h.rand() - ax;
        v.y = 2 * ay * h.rand() - ay;
        v.z = 2 * az * h.rand() - az;
        h.turn(pp, v);
        pp->pos.x += v.x, pp->pos.y += v.y, pp->pos.z += v.z;
        break;
      }
      case 0xA9: {
        const float a = r.flt();
        if (r.bad) break;
        h.deflect(pp, a);
        break;
      }
      case 0xAA: {
        const uint16_t base = r.id(), range = r.id();
        if (r.bad) break;
        here();
        h.spawn_drawn(pp, base + uint32_t(float(range) * h.rand()));
        break;
      }
      case 0xAB: {
        const float f = r.flt();
        if (r.bad) break;
        pp->vel.x *= f, pp->vel.y *= f, pp->vel.z *= f;
        break;
      }
      case 0xAD: pp->kind |= kEnvColor; break;
      case 0xAE: pp->kind &= ~(kMirrorS | kMirrorT); break;
      case 0xAF: pp->kind = (pp->kind | kMirrorS) & ~kMirrorT; break;
      case 0xB0: pp->kind = (pp->kind | kMirrorT) & ~kMirrorS; break;
      case 0xB1: pp->kind |= kMirrorS | kMirrorT; break;
      case 0xB2: h.bake(pp); break;
      case 0xB3: {
        const uint16_t n = r.time();
        const uint8_t mode = r.byte(), r1 = r.byte(), r2 = r.byte();
        if (r.bad) break;
        freeze8(pp->aCmpParam1, pp->aCmpParam1Target, pp->aCmpCount, pp->aCmpRemain);
        freeze8(pp->aCmpParam2, pp->aCmpParam2Target, pp->aCmpCount, pp->aCmpRemain);
        pp->aCmpMode = mode;
        pp->aCmpParam1Target = r1, pp->aCmpParam2Target = r2;
        if (n != 0) {
          pp->aCmpCount = pp->aCmpRemain = n;
        } else {
          pp->aCmpParam1 = r1, pp->aCmpParam2 = r2;
          pp->aCmpCount = pp->aCmpRemain = 0;
        }
        break;
      }
      case 0xB4: pp->kind |= kNearest; break;
      case 0xB5: pp->kind &= ~kNearest; break;
      case 0xB6: {
        const uint16_t n = r.time();
        const float d = r.flt();
        if (r.bad) break;
        pp->rotateTarget += d;
        pp->rotateCount = n;
        if (n == 0) pp->rotate = pp->rotateTarget;
        break;
      }
      case 0xB7: {
        const uint8_t k = r.byte();
        if (r.bad) break;
        h.aim(pp, k);
        break;
      }
      case 0xB8: {
        const uint8_t k = r.byte();
        float force = r.flt(), radius = r.flt();
        if (r.bad) break;
        if (scaled(kPosPullScale)) {
          const float m = mean_scale(gen);
          force *= m, radius *= m;
        }
        if (h.pull(pp, k, force, radius)) return ends();
        break;
      }
      case 0xBA:
      case 0xBB: {
        int8_t d[4];
        for (auto& x : d) x = r.sbyte();
        if (r.bad) break;
        const bool env = op == 0xBB;
        auto& main = env ? pp->envCol : pp->primCol;
        auto& target = env ? pp->envColTarget : pp->primColTarget;
        uint16_t& count = env ? pp->envColCount : pp->primColCount;
        uint16_t& remain = env ? pp->envColRemain : pp->primColRemain;
        freeze_col(main, target, count, remain);
        for (int c = 0; c < 4; ++c) *chan(target, c) = jitter(R.jitter, *chan(target, c), 2.0f * d[c] * h.rand());
        restart(main, target, count, remain);
        break;
      }
      case 0xBC: {
        const uint8_t base = r.byte(), range = r.byte();
        if (r.bad) break;
        const float v = float(range) * h.rand();
        pp->poseNum = R.pose == PoseSum::Whole ? uint8_t(base + uint32_t(v)) : uint8_t(int32_t(v + float(base)));
        if (h.has_image(pp, pp->poseNum)) pp->kind |= kTextured;
        break;
      }
      case 0xBD: {
        float base = r.flt(), range = r.flt();
        if (r.bad) break;
        if (scaled(kPosSpeedScale)) {
          const float m = mean_scale(gen);
          base *= m, range *= m;
        }
        const float speed = base + h.rand() * range;
        const float l = length(R.length, pp->vel);
        if (l > 1e-10f) {
          const float k = speed / l;
          pp->vel.x *= k, pp->vel.y *= k, pp->vel.z *= k;
        }
        break;
      }
      case 0xBE: {
        const float fx = r.flt(), fy = r.flt(), fz = r.flt();
        if (r.bad) break;
        pp->vel.x *= fx, pp->vel.y *= fy, pp->vel.z *= fz;
        break;
      }
      case 0xBF: {
        const uint8_t k = r.byte();
        if (r.bad) break;
        pp->kind |= kDrivesPoint | ((uint32_t(pp->pJObjOfs + k) & 7u) << 12);
        break;
      }
      case 0xE0: {
        int8_t d[4];
        for (auto& x : d) x = r.sbyte();
        if (r.bad) break;
        freeze_col(pp->primCol, pp->primColTarget, pp->primColCount, pp->primColRemain);
        freeze_col(pp->envCol, pp->envColTarget, pp->envColCount, pp->envColRemain);
        for (int c = 0; c < 4; ++c) {
          const float a = 2.0f * d[c] * h.rand();
          *chan(pp->primColTarget, c) = jitter(R.jitter, *chan(pp->primColTarget, c), a);
          *chan(pp->envColTarget, c) = jitter(R.jitter, *chan(pp->envColTarget, c), a);
        }
        restart(pp->primCol, pp->primColTarget, pp->primColCount, pp->primColRemain);
        restart(pp->envCol, pp->envColTarget, pp->envColCount, pp->envColRemain);
        break;
      }
      case 0xE2:
        if (!(pp->kind & kFirstPass)) h.first_pass(pp);
        pp->kind |= kFirstPass;
        break;
      case 0xE3: {
        const uint8_t n = r.byte();
        if (!r.bad) pp->palNum = n;
        break;
      }
      case 0xE4:
      case 0xE5: {
        const uint8_t m = r.byte();
        if (r.bad) break;
        const uint32_t bit = op == 0xE4 ? kFlipS : kFlipT;
        switch (m & 3) {
          case 0: pp->kind &= ~bit; break;
          case 1: pp->kind |= bit; break;
          case 2: pp->kind ^= bit; break;
          default: pp->kind = h.rand() < 0.5f ? pp->kind & ~bit : pp->kind | bit; break;
        }
        break;
      }
      case 0xE6: pp->kind |= kTrailRotate; break;
      case 0xE7: pp->kind &= ~kTrailRotate; break;
      case 0xE8: {
        const float t = r.flt();
        if (r.bad) break;
        if (t < 0) {
          pp->kind &= ~kTrail;
        } else {
          pp->kind |= kTrail;
          pp->trail = t;
        }
        break;
      }
      case 0xE9: {
        const uint8_t flags = r.byte(), steps = r.byte();
        int8_t d[4] = {};
        for (int c = 0; c < 4; ++c)
          if (flags & (1 << c)) d[c] = r.sbyte();
        if (r.bad) break;
        freeze_col(pp->primCol, pp->primColTarget, pp->primColCount, pp->primColRemain);
        freeze_col(pp->envCol, pp->envColTarget, pp->envColCount, pp->envColRemain);
        const auto step = [&](float draw) { return float(uint32_t(float(steps + 1) * draw)); };
        const auto draw = [&] {
          const float v = h.rand();
          return steps != 0 ? step(v) / float(steps) : v;
        };
        const float V = draw();
        const bool selects = R.steppedTargets == SteppedTargets::FlagSelects;
        const bool toPrim = ((flags & 0x10) != 0) == selects, toEnv = ((flags & 0x20) != 0) == selects;
        for (int c = 0; c < 4; ++c) {
          if (!(flags & (1 << c))) continue;
          const float twice = 2.0f * d[c];
          float a = twice * V;
          if (c == 3) {
            const float W = h.rand();
            if (steps == 0) a = twice * W;
            else if (R.steppedAlpha == SteppedAlpha::ScaleThenStep) a = twice * step(W) / float(steps);
            else a = twice * (step(W) / float(steps));
          }
          if (toPrim) *chan(pp->primColTarget, c) = jitter(R.jitter, *chan(pp->primColTarget, c), a);
          if (toEnv) *chan(pp->envColTarget, c) = jitter(R.jitter, *chan(pp->envColTarget, c), a);
        }
        restart(pp->primCol, pp->primColTarget, pp->primColCount, pp->primColRemain);
        restart(pp->envCol, pp->envColTarget, pp->envColCount, pp->envColRemain);
        break;
      }
      case 0xEA:
      case 0xEB: {
        const uint16_t n = r.time();
        const uint8_t mask = r.byte();
        const uint8_t grey = (mask & 1) ? r.byte() : 0;
        const uint8_t alpha = (mask & 8) ? r.byte() : 0;
        if (r.bad) break;
        const bool amb = op == 0xEB;
        uint8_t& rgb = amb ? pp->ambRGB : pp->matRGB;
        uint8_t& a = amb ? pp->ambA : pp->matA;
        uint8_t& rgbT = amb ? pp->ambRGBTarget : pp->matRGBTarget;
        uint8_t& aT = amb ? pp->ambATarget : pp->matATarget;
        uint16_t& count = amb ? pp->ambColCount : pp->matColCount;
        uint16_t& remain = amb ? pp->ambColRemain : pp->matColRemain;
        freeze8(rgb, rgbT, count, remain);
        freeze8(a, aT, count, remain);
        const bool follows = R.greyAlpha == GreyAlpha::FollowsCurrent;
        rgbT = (mask & 1) ? grey : rgb;
        if (mask & 8) aT = alpha;
        else if (follows) aT = a;
        if (n != 0) {
          count = remain = n;
        } else {
          rgb = rgbT;
          if (follows) a = aT;
          count = remain = 0;
        }
        break;
      }
      case 0xED: {
        const float base = r.flt(), range = r.flt();
        const uint8_t steps = r.byte();
        if (r.bad) break;
        const float v = h.rand();
        const float y =
            steps != 0 ? base + float(uint32_t(float(steps + 1) * v)) * range / float(steps) : base + v * range;
        pp->rotate += y;
        pp->rotateTarget += y;
        break;
      }
      case 0xEF:
      case 0xF0: {
        const uint16_t id = r.id();
        const uint8_t cls = r.byte();
        if (r.bad) break;
        if (op == 0xEF) h.make_gen(pp, id, cls & 7);
        else h.make_gen_ref(pp, id, cls & 7);
        break;
      }
      case 0xF1:
      case 0xF2: {
        const uint16_t ref = r.id();
        if (r.bad) break;
        here();
        h.spawn_ref(pp, ref, op == 0xF2);
        break;
      }
      case 0xF3: {
        const uint8_t dir = r.byte();
        const float speed = r.flt(), accel = r.flt();
        const uint16_t n = r.time();
        if (r.bad) break;
        pp->x68 = accel;
        pp->rotateCount = n;
        if (n == 0) {
          pp->rotateTarget = 0;
          pp->x68 = 0;
        } else if (R.spin == SpinSum::Double) {
          const double half = double(accel) * 0.5;
          pp->rotateTarget = float(dir != 0 ? -double(speed) - half : double(speed) + half);
        } else {
          pp->rotateTarget = dir == 0 ? speed + accel / 2 : -speed - accel / 2;
        }
        break;
      }
      case 0xF4: {
        const float x = r.flt(), y = r.flt(), z = r.flt(), a = r.flt();
        if (r.bad) break;
        if (gen != nullptr) h.deflect_gen(pp, x, y, z, a);
        break;
      }
      case 0xF5:
      case 0xF6: h.srt(pp, op == 0xF5); break;
      case 0xF7: pp->kind |= kNoZTest; break;
      case 0xFA: {
        const uint8_t n = r.byte();
        if (r.bad) break;
        pp->loopCount = n;
        pp->cmdLoopPtr = Offset(r.p - pp->cmdList);
        break;
      }
      case 0xFB:
        if (--pp->loopCount != 0) r.jump(pp->cmdList + pp->cmdLoopPtr);
        break;
      case 0xFC: pp->cmdMarkPtr = Offset(r.p - pp->cmdList); break;
      case 0xFD: r.jump(pp->cmdList + pp->cmdMarkPtr); break;
      case 0xFE:
      case 0xFF: return ends();
      default: break;  // one-byte no-ops
    }
    if (r.bad) {
      r.jump(start);
      break;
    }
  }
  here();
  h.runaway(pp, "program past the end of its file");
  pp->cmdWait = 0;
  return Stop::Ends;
}

}  // namespace vask::ps_program
