// The texture matrices and colours of a matched model piece. A scrolling texture blends only
// when its change matches the change of the step before (steady) and is small once whole
// wraps of a repeating texture are shifted away; colours blend in the material span and in
// the light records' colour bytes, never in positions, directions or attenuations.
#include <algorithm>
#include <cmath>

#include "models.hpp"

namespace doredo::gfx::smooth_camera {
namespace {

// Twenty matrices of 12 floats, 48 bytes each: 960 bytes that must fit after postMtxOffset before
// any slot is read.
constexpr uint32_t PostMtxBytes = 20 * 48;
constexpr double SteadyMoveLimit = 0.125;

uint32_t bit(uint32_t mask, uint32_t k) { return (mask >> k) & 1u; }

// Shifts row r's offset of `from` by whole repeats towards `to`; the tolerance left.
double shift_offset(float* from, const float* to, int r, bool repeat, bool pairs, bool& wrapped) {
  // With repeat set, from 0.95 to 0.02 gives delta -0.93, which rounds to -1; from becomes -0.05
  // and the remaining change is 0.07 instead of -0.93.
  const double delta = static_cast<double>(to[r * 4 + 3]) - from[r * 4 + 3];
  double shift = 0.0, tolerance = 0.5;
  if (repeat) {
    shift = std::round(delta);
  } else if (pairs) {
    // Only even shifts are allowed here, so up to 1.0 can remain, hence the wider tolerance. A
    // delta of 1.9 shifts by 2 and leaves -0.1, while a delta of 0.9 is not shifted at all.
    shift = 2.0 * std::round(delta * 0.5);
    tolerance = 1.0;
  }
  if (shift != 0.0) {
    from[r * 4 + 3] = static_cast<float>(from[r * 4 + 3] + shift);
    wrapped = true;
  }
  return tolerance;
}

enum class Scroll { Steady, Unsteady, TooMuch };

struct ScrollCheck {
  Scroll result = Scroll::TooMuch;
  double nowMove = 0.0, prevMove = 0.0;
  bool wrapped = false;
};

// Compares the old matrix with the new one, then that change with the one before it. The result
// stays TooMuch until the size tests pass, and becomes Steady only if a usable block from two
// steps back agrees. `from` receives the old matrix with its wraps removed, which is the start to
// blend from.
ScrollCheck check_scroll(const VaskSmoothBlock& b, const VaskSmoothBlock& o, const VaskSmoothBlock* o2,
                         const uint8_t* o2Bytes, uint32_t k, const Mtx12& tNew, const Mtx12& tOld, Mtx12& from) {
  ScrollCheck c;
  from = tOld;
  // A wrap may be shifted away only if both steps flag the slot as repeating.
  const uint32_t repeat[2] = {b.texRepeatS & o.texRepeatS, b.texRepeatT & o.texRepeatT};
  const uint32_t pairs[2] = {b.texWholePairsS & o.texWholePairsS, b.texWholePairsT & o.texWholePairsT};
  bool tooMuch = false;
  for (int r = 0; r < 2; ++r) {
    const double tolerance = shift_offset(from.data(), tNew.data(), r, bit(repeat[r], k), bit(pairs[r], k), c.wrapped);
    // Written as a negated <= so that a NaN difference also counts as too much.
    if (!(std::fabs(static_cast<double>(tNew[r * 4 + 3]) - from[r * 4 + 3]) <= tolerance)) tooMuch = true;
  }
  for (int e = 0; e < 12; ++e) {
    if (!std::isfinite(tNew[e]) || !std::isfinite(from[e])) tooMuch = true;
    // The offsets of rows 0 and 1 were held to their tolerance above; entry 11 only has to be
    // finite at this point.
    if (e == 3 || e == 7 || e == 11) continue;
    // An entry may change by half of its larger magnitude: 1.0 to 0.6 passes (0.4 against 0.5),
    // 1.0 to 0.4 does not. The small constant lets entries near zero differ slightly.
    const double limit = std::max(std::fabs(from[e]), std::fabs(tNew[e])) * 0.5 + 1e-6;
    if (!(std::fabs(static_cast<double>(tNew[e]) - from[e]) <= limit)) tooMuch = true;
  }
  if (tooMuch) return c;
  c.result = Scroll::Unsteady;
  if (o2 == nullptr) return c;
  Mtx12 from2 = load12(o2Bytes + o2->postMtxOffset + 48 * k);
  const uint32_t repeat2[2] = {o.texRepeatS & o2->texRepeatS, o.texRepeatT & o2->texRepeatT};
  const uint32_t pairs2[2] = {o.texWholePairsS & o2->texWholePairsS, o.texWholePairsT & o2->texWholePairsT};
  bool unused = false;
  // The oldest matrix is shifted towards tOld as it was stored, not towards the shifted `from`, so
  // each step's change is measured with its own wraps removed.
  for (int r = 0; r < 2; ++r) shift_offset(from2.data(), tOld.data(), r, bit(repeat2[r], k), bit(pairs2[r], k), unused);
  bool steady = true;
  for (int e = 0; e < 12; ++e) {
    const double dPrev = static_cast<double>(tOld[e]) - from2[e];
    const double dNow = static_cast<double>(tNew[e]) - from[e];
    if (!std::isfinite(from2[e]) ||
        !(std::max(std::fabs(dPrev), std::fabs(dNow)) * 0.25 + 1e-5 >= std::fabs(dNow - dPrev))) {
      steady = false;
    }
    if (e == 3 || e == 7) {
      c.nowMove = std::max(c.nowMove, std::fabs(dNow));
      c.prevMove = std::max(c.prevMove, std::fabs(dPrev));
    }
  }
  if (steady && c.nowMove < SteadyMoveLimit) c.result = Scroll::Steady;
  return c;
}

void plan_scroll(ModelWork& w, const PlanInputs& in, const VaskSmoothBlock& b, const VaskSmoothBlock& o,
                 const uint8_t* newBytes, const uint8_t* oldBytes, int32_t pass, ModelBlend& model) {
  if (b.postMtxOffset == 0) return;
  // The sums are made in 64 bits so that a large offset cannot wrap round and pass the test.
  if (o.postMtxOffset == 0 || uint64_t{b.bytes} < uint64_t{b.postMtxOffset} + PostMtxBytes ||
      uint64_t{o.bytes} < uint64_t{o.postMtxOffset} + PostMtxBytes) {
    return;
  }
  const VaskSmoothBlock* o2 = nullptr;
  const uint8_t* o2Bytes = nullptr;
  // The block from two steps back is optional: without it the slots are still examined, but none
  // of them can be found steady.
  if (auto it = w.before2.find(key_of(b, pass)); it != w.before2.end()) {
    const VaskSmoothBlock& c = in.twoBack.blocks[it->second];
    o2Bytes =
        c.postMtxOffset != 0 ? block_data(in.twoBack.bytes, c, uint64_t{c.postMtxOffset} + PostMtxBytes) : nullptr;
    if (o2Bytes != nullptr) o2 = &c;
  }
  const uint32_t both = b.texUvMask & o.texUvMask & ((1u << PtSlots) - 1);
  for (uint32_t k = 0; k < static_cast<uint32_t>(PtSlots); ++k) {
    if ((both & (1u << k)) == 0) continue;
    ++w.n.scrollSeen;
    const Mtx12 tNew = load12(newBytes + b.postMtxOffset + 48 * k);
    const Mtx12 tOld = load12(oldBytes + o.postMtxOffset + 48 * k);
    if (same_bits(tNew.data(), tOld.data(), 48)) continue;
    ++w.n.scrollChanged;
    // A slot that was not in use two steps back has no earlier change to compare with, so it is
    // passed as null and ends as Unsteady at best.
    const VaskSmoothBlock* steadyFrom = o2 != nullptr && (o2->texUvMask & (1u << k)) != 0 ? o2 : nullptr;
    Mtx12 from;
    const ScrollCheck c = check_scroll(b, o, steadyFrom, o2Bytes, k, tNew, tOld, from);
    const char* verdict = "changed too much";
    if (c.result == Scroll::Steady) {
      // The shifted matrix is stored rather than tOld, so the blend takes the short way across a
      // wrap.
      model.fromTex[k] = from;
      model.texMask |= 1u << k;
      if (c.wrapped) ++w.n.scrollWrapped;
      verdict = "steady: blends";
    } else if (c.result == Scroll::Unsteady) {
      ++w.n.scrollUnsteady;
      verdict = "not steady: newest";
    } else {
      ++w.n.scrollSnapped;
    }
    if (w.log.on && w.scrollLines < 8) {
      ++w.scrollLines;
      w.log.line(
          "retrace %u scroll J %llx P %llx post %u: offsets s %.4f t %.4f (the step before %.4f %.4f), change "
          "now %.4f, the step before %.4f: %s",
          in.retrace, static_cast<unsigned long long>(b.modelJObj), static_cast<unsigned long long>(b.modelPObj), k,
          tNew[3], tNew[7], tOld[3], tOld[7], c.nowMove, c.prevMove, verdict);
    }
  }
}

bool light_colour(const VaskSmoothBlock& b, uint32_t p) {
  // Offsets before the light records count as colour. This test must come first, since the
  // unsigned subtraction below would wrap for them.
  if (b.lightAt == 0 || p < b.lightAt) return true;
  const uint32_t into = p - b.lightAt;
  // Eight records of 80 bytes, with colour in bytes 32 to 47 of each. With lightAt 100, offset 132
  // is colour, 148 is not, and 212 is again, in the second record.
  return into < 640 && into % 80 >= 32 && into % 80 < 48;
}

void plan_colour(ModelWork& w, const VaskSmoothBlock& b, const VaskSmoothBlock& o, const uint8_t* newBytes,
                 const uint8_t* oldBytes, ModelBlend& model) {
  if (b.colorEnd == 0 || o.colorEnd == 0 || b.colorEnd < b.colorAt || o.colorEnd < o.colorAt) return;
  const uint32_t at = b.colorAt, len = b.colorEnd - b.colorAt;
  const bool sameLayout =
      b.colorAt == o.colorAt && b.colorEnd == o.colorEnd && b.lightAt == o.lightAt && b.colorLayout == o.colorLayout;
  bool compare = false;
  if (sameLayout && b.bytes >= b.colorEnd) {
    if (o.bytes >= o.colorEnd && len % 4 == 0 && len <= 4 * ColorFloatsMax) {
      if (same_bits(newBytes + at, oldBytes + at, len)) return;
      bool changed = false;
      for (uint32_t k = 0; k < len / 4; ++k) {
        const uint32_t p = at + 4 * k;
        const float nw = load_f(newBytes + p), od = load_f(oldBytes + p);
        if (light_colour(b, p) && !same_bits(&nw, &od, 4)) {
          // One non-finite colour holds the whole block at its newest colours: the return leaves
          // colorFloats unset, whatever was already written to fromColor.
          if (!std::isfinite(nw) || !std::isfinite(od)) {
            ++w.n.colorHeld;
            return;
          }
          model.fromColor[k] = od;
          changed = true;
        } else {
          // Starting from the new value makes a blend of this float a no-op, so a changed light
          // position or direction takes effect at once.
          model.fromColor[k] = nw;
        }
      }
      if (changed) model.colorFloats = len / 4;
      return;
    }
    compare = true;
  }
  // Spans with different layouts are never blended. If their lengths match, they are compared only
  // to count a change that was held.
  if (!sameLayout && len == o.colorEnd - o.colorAt && b.bytes >= b.colorEnd) compare = true;
  if (compare && o.bytes >= o.colorEnd && !same_bits(newBytes + b.colorAt, oldBytes + o.colorAt, len)) {
    ++w.n.colorHeld;
  }
}

}  // namespace

void plan_scroll_and_colour(ModelWork& w, const PlanInputs& in, const VaskSmoothBlock& b, const VaskSmoothBlock& o,
                            const uint8_t* newBytes, const uint8_t* oldBytes, int32_t pass, ModelBlend& model) {
  // The block bytes were checked to hold the whole model block; the spans beyond it are
  // checked against the block's recorded length here.
  plan_scroll(w, in, b, o, newBytes, oldBytes, pass, model);
  plan_colour(w, b, o, newBytes, oldBytes, model);
}

}  // namespace doredo::gfx::smooth_camera
