// The key-curve evaluator: one reading of a packed key stream and one state machine that
// turns it into a value a frame, run by the scene graph's curves and by the studio's model
// queries. Each brings a host (where its read cursor and state live, whether a value has
// somewhere to go, where it goes, how a cut stream is told); where the two are told to
// differ, the difference is a rule of `Rules`, not a second copy. It works on any curve
// record whose fields carry the curve's names (op, op_intrp, frac_value, frac_slope, flags,
// nb_pack, fterm, time, p0, p1, d0, d1), so the scene graph keeps its console record and
// the studio its own, and it touches no console memory.
//
// A host H offers:
//   uint32_t state()           the machine's state (below)
//   void set_state(uint32_t)
//   size_t left()              bytes of the stream not yet read
//   uint8_t take()             the next byte, advancing; 0 once none is left
//   bool live()                whether a value has somewhere to go (else none is formed)
//   void emit(float)           a value formed
//   void fault()               the stream ended inside a key or a wait (cut streams that end
//                              the curve only)
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <type_traits>

namespace vask::key_curve {

// States, as both records number them.
constexpr uint32_t kStopped = 0, kLoadData0 = 1, kLoadData = 2, kLoadWait = 3, kInterpolate = 4, kNextCall = 5;
// Marks in the flags: the linear slope still has to be formed; a step key has been read
// and is not yet current; a step key is current and waits to be output.
constexpr uint32_t kSlopePending = 0x20, kStepRead = 0x40, kStepOutput = 0x80;

// What an opcode the stream does not know (0, 7 to 15) does: the curve rests for this
// call and reads on at the next, or it stops for good.
enum class UnknownOp : uint8_t { PausesCall, StopsCurve };
// A key or wait that runs past the stream's length: the curve ends there (the cut key is
// not taken and the host is told), or the missing bytes read as zero.
enum class CutStream : uint8_t { EndsCurve, ReadsZero };
// How a wait is read and kept: seven bits a byte for as many bytes as it has, kept in 16
// bits; or at most five bytes (the fifth whole, at bit 28), taken as a signed 32-bit number.
enum class Wait : uint8_t { Frames16, FiveBytesSigned };
// The width a pack's key count is kept in.
enum class PackCount : uint8_t { Bits16, Bits32 };
// A constant key whose time and length do not compare (a time that is not a number): the
// end value, or the start value.
enum class Unordered : uint8_t { TakesEnd, TakesStart };
// The cubic Hermite segment's sum: the expanded polynomials of u = t / length, or the
// console's order of products of t and 1 / length (they part in the last bits).
enum class Hermite : uint8_t { Expanded, ConsoleOrder };

struct Rules {
  UnknownOp unknownOp;
  CutStream cut;
  Wait wait;
  PackCount pack;
  Unordered unordered;
  Hermite hermite;
  // States one call may handle: a stream of keys that read nothing cannot hold a call.
  uint32_t maxSteps;
};

// The scene graph's curves.
constexpr Rules kGameRules{UnknownOp::PausesCall, CutStream::EndsCurve, Wait::Frames16, PackCount::Bits16,
                           Unordered::TakesEnd,   Hermite::Expanded,    100000};
// The studio's model queries.
constexpr Rules kStudioRules{UnknownOp::StopsCurve,
                             CutStream::ReadsZero,
                             Wait::FiveBytesSigned,
                             PackCount::Bits32,
                             Unordered::TakesStart,
                             Hermite::ConsoleOrder,
                             100000};

// The Hermite value between two keys in either sum: fterm (or a) = 1 / the segment's
// length, t the time since its first key, d0 and d1 slopes per frame.
inline float hermite_expanded(float fterm, float t, float p0, float p1, float d0, float d1) {
  const float u = t * fterm;
  const float u2 = u * u;
  const float u3 = u2 * u;
  return (2.0f * u3 - 3.0f * u2 + 1.0f) * p0 + (3.0f * u2 - 2.0f * u3) * p1 + (u3 - 2.0f * u2 + u) / fterm * d0 +
         (u3 - u2) / fterm * d1;
}

inline float hermite_console(float a, float t, float p0, float p1, float d0, float d1) {
  const float t2 = t * t;
  const float a2 = a * a;
  const float a2t3 = (t2 * a2) * t;
  const float e = a * t2;
  const float h00 = ((a2t3 + a2t3) * a - (a2 * 3.0f) * t2) + 1.0f;
  const float h01 = (a2 * 3.0f) * t2 - (a2t3 + a2t3) * a;
  const float h10 = (t + a2t3) - (e + e);
  const float h11 = a2t3 - e;
  return (h10 * d0 + (h01 * p1 + h00 * p0)) + d1 * h11;
}

// Bytes of one value or slope in an encoding; 0 for an encoding that reads nothing.
inline uint32_t value_bytes(uint8_t frac) {
  if (frac == 0) return 4;
  switch (frac & 0xE0) {
    case 0x20:
    case 0x40: return 2;
    case 0x60:
    case 0x80: return 1;
    default: return 0;
  }
}

// Whether n more bytes may be read; a stream cut short there ends the curve, once told.
template <const Rules& R, class H>
bool need(H& h, size_t n) {
  if (R.cut == CutStream::ReadsZero || h.left() >= n) return true;
  h.fault();
  return false;
}

// One value or slope: a float's bits, least significant byte first, or an integer of the
// encoding's type divided by 2 to its shift. False when the stream is cut inside it.
template <const Rules& R, class H>
bool read_value(H& h, uint8_t frac, float* out) {
  const uint32_t n = value_bytes(frac);
  if (!need<R>(h, n)) return false;
  uint8_t b[4] = {};
  for (uint32_t i = 0; i < n; ++i) b[i] = h.take();
  if (frac == 0) {
    const uint32_t bits = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    memcpy(out, &bits, 4);
    return true;
  }
  const float div = float(1u << (frac & 0x1F));
  const uint16_t w = uint16_t(b[0] | (b[1] << 8));
  switch (frac & 0xE0) {
    case 0x20: *out = float(int16_t(w)) / div; break;
    case 0x40: *out = float(w) / div; break;
    case 0x60: *out = float(int8_t(b[0])) / div; break;
    case 0x80: *out = float(b[0]) / div; break;
    default: *out = 0.0f; break;
  }
  return true;
}

// A wait, the frames from the key just read to the next. False when the stream is cut
// inside it.
template <const Rules& R, class H, class F>
bool read_wait(H& h, F& f) {
  uint32_t w = 0;
  if constexpr (R.wait == Wait::Frames16) {
    for (int shift = 0;; shift = shift < 32 ? shift + 7 : 32) {
      if (!need<R>(h, 1)) return false;
      const uint8_t b = h.take();
      if (shift < 32) w |= uint32_t(b & 0x7F) << shift;
      if ((b & 0x80) == 0) break;
    }
    f.fterm = static_cast<decltype(f.fterm)>(uint16_t(w));
  } else {
    static_assert(std::is_floating_point_v<decltype(f.fterm)>, "a signed wait is kept in a float");
    for (int shift = 0; shift <= 28; shift += 7) {
      if (!need<R>(h, 1)) return false;
      const uint8_t b = h.take();
      if (shift == 28) {
        w |= uint32_t(b) << 28;
        break;
      }
      w |= uint32_t(b & 0x7F) << shift;
      if ((b & 0x80) == 0) break;
    }
    f.fterm = float(int32_t(w));
  }
  return true;
}

template <class F>
void set_flags(F& f, uint32_t bits) {
  f.flags = static_cast<decltype(f.flags)>(f.flags | bits);
}
template <class F>
void clear_flags(F& f, uint32_t bits) {
  f.flags = static_cast<decltype(f.flags)>(f.flags & ~bits);
}

// A step key read before becomes current: it interpolates the segment from here and waits
// to be output.
template <class F>
void launch_key(F& f) {
  if ((f.flags & kStepRead) == 0) return;
  f.op_intrp = f.op;
  clear_flags(f, kStepRead);
  set_flags(f, kStepOutput);
  f.p0 = f.p1;
}

// The value at the curve's time by the segment's opcode, to the host. A step key is output
// once, while it waits to be.
template <const Rules& R, class H, class F>
void update(H& h, F& f) {
  if (!h.live()) return;
  const float fterm = float(f.fterm);
  float v;
  switch (f.op_intrp) {
    case 1:
      if (R.unordered == Unordered::TakesEnd) {
        v = f.time < fterm ? f.p0 : f.p1;
      } else {
        v = f.time >= fterm ? f.p1 : f.p0;
      }
      break;
    case 2:
      if (f.flags & kSlopePending) {
        clear_flags(f, kSlopePending);
        if (fterm == 0) {
          f.d0 = 0.0f;
          f.p0 = f.p1;
        } else {
          f.d0 = (f.p1 - f.p0) / fterm;
        }
      }
      v = f.d0 * f.time + f.p0;
      break;
    case 3:
    case 4:
    case 5:
      if (fterm == 0) {
        v = f.p1;
      } else if (R.hermite == Hermite::Expanded) {
        v = hermite_expanded(1.0f / fterm, f.time, f.p0, f.p1, f.d0, f.d1);
      } else {
        v = hermite_console(1.0f / fterm, f.time, f.p0, f.p1, f.d0, f.d1);
      }
      break;
    case 6:
      if ((f.flags & kStepOutput) == 0) return;
      v = f.p0;
      clear_flags(f, kStepOutput);
      break;
    default: v = 0.0f; break;
  }
  h.emit(v);
}

// What one key read did.
enum class Key : uint8_t { NewState, Slope, Unknown, End };

// One key, and the pack header before it when the last pack is used up. Before it is
// read, the segment takes the opcode of the key before it.
template <const Rules& R, class H, class F>
Key load_data(H& h, F& f) {
  if (h.left() == 0) return Key::End;
  f.op_intrp = f.op;
  if (f.nb_pack == 0) {
    const uint8_t head = h.take();
    uint32_t count = ((head >> 4) & 7u) + 1;
    if (head & 0x80) {
      for (int shift = 3;; shift = shift < 32 ? shift + 7 : 32) {
        if (!need<R>(h, 1)) return Key::End;
        const uint8_t b = h.take();
        if (shift < 32) count += uint32_t(b & 0x7F) << shift;
        if ((b & 0x80) == 0) break;
      }
    }
    f.op = static_cast<decltype(f.op)>(head & 0x0F);
    if constexpr (R.pack == PackCount::Bits16) {
      f.nb_pack = static_cast<decltype(f.nb_pack)>(uint16_t(count));
    } else {
      static_assert(sizeof(f.nb_pack) >= 4, "a 32-bit count needs a field as wide");
      f.nb_pack = static_cast<decltype(f.nb_pack)>(count);
    }
  }
  float value = 0.0f, slope = 0.0f;
  const uint8_t op = uint8_t(f.op);
  switch (op) {
    case 1:
    case 2:
      if (!read_value<R>(h, f.frac_value, &value)) return Key::End;
      f.p0 = f.p1;
      f.p1 = value;
      if (f.op_intrp != 5) {
        f.d0 = f.d1;
        f.d1 = 0.0f;
      }
      break;
    case 3:
      if (!read_value<R>(h, f.frac_value, &value)) return Key::End;
      f.p0 = f.p1;
      f.d0 = f.d1;
      f.p1 = value;
      f.d1 = 0.0f;
      break;
    case 4:
      if (!read_value<R>(h, f.frac_value, &value) || !read_value<R>(h, f.frac_slope, &slope)) return Key::End;
      f.p0 = f.p1;
      f.p1 = value;
      f.d0 = f.d1;
      f.d1 = slope;
      break;
    case 5:
      if (!read_value<R>(h, f.frac_slope, &slope)) return Key::End;
      f.d0 = f.d1;
      f.d1 = slope;
      break;
    case 6:
      if (!read_value<R>(h, f.frac_value, &value)) return Key::End;
      launch_key(f);
      f.p1 = value;
      set_flags(f, kStepRead);
      break;
    default: break;
  }
  f.nb_pack = static_cast<decltype(f.nb_pack)>(f.nb_pack - 1);
  if (op == 5) return Key::Slope;
  if (op >= 1 && op <= 6) return Key::NewState;
  return Key::Unknown;
}

// Advances the curve by `rate` frames and outputs its value when it has one: the keys are
// read just far enough for the segment that holds the time, one segment's value a call.
// At the stream's end the last segment goes on from its start, its time measured from
// there; the stored state stays, so every later call outputs again.
template <const Rules& R, class H, class F>
void interpret(H& h, F& f, float rate) {
  if (h.state() == kStopped) return;
  f.time = f.time + rate;
  if (f.time < 0.0f) return;
  float last = 0.0f;
  auto end_step = [&] {
    f.time = f.time + last;
    launch_key(f);
    update<R>(h, f);
  };
  for (uint32_t steps = 0; steps < R.maxSteps; ++steps) {
    switch (h.state()) {
      case kLoadData0:
      case kLoadData: {
        const uint32_t st = h.state();
        switch (load_data<R>(h, f)) {
          case Key::End: end_step(); return;
          case Key::Unknown:
            if (R.unknownOp == UnknownOp::StopsCurve) h.set_state(kStopped);
            return;
          case Key::Slope: break;
          case Key::NewState: h.set_state(st == kLoadData0 ? kLoadWait : kInterpolate); break;
        }
        break;
      }
      case kLoadWait:
        if (f.flags & kStepOutput) update<R>(h, f);
        if (h.left() == 0 || !read_wait<R>(h, f)) {
          end_step();
          return;
        }
        set_flags(f, kSlopePending);
        h.set_state(kLoadData);
        break;
      case kInterpolate:
        if (f.time < float(f.fterm)) {
          update<R>(h, f);
          h.set_state(kNextCall);
          return;
        }
        last = float(f.fterm);
        f.time = f.time - last;
        h.set_state(kLoadWait);
        break;
      case kNextCall: h.set_state(kInterpolate); break;
      default: return;
    }
  }
}

}  // namespace vask::key_curve
