// The one key-curve evaluator over records shaped as the scene graph's and the studio's:
// the few places the two sides are told to read a stream apart, each under its side's
// rules, the keys both read alike, and the bound on one call's work.
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "kpl/key_curve.h"

namespace {

namespace kc = vask::key_curve;
using Calls = std::vector<std::vector<float>>;

// The scene graph's field widths (flags, count and wait narrow) and the studio's.
struct GameRec {
  uint8_t op = 0, op_intrp = 0, frac_value = 0, frac_slope = 0, flags = 0;
  uint16_t nb_pack = 0, fterm = 0;
  float time = 0, p0 = 0, p1 = 0, d0 = 0, d1 = 0;
};
struct StudioRec {
  uint8_t op = 0, op_intrp = 0, frac_value = 0, frac_slope = 0;
  uint32_t flags = 0, nb_pack = 0;
  float fterm = 0, time = 0, p0 = 0, p1 = 0, d0 = 0, d1 = 0;
};

struct Host {
  explicit Host(const std::vector<uint8_t>& b) : bytes(b) {}
  const std::vector<uint8_t>& bytes;
  size_t pos = 0;
  uint32_t st = kc::kLoadData0;
  std::vector<float> out;
  int faults = 0;
  uint32_t state() const { return st; }
  void set_state(uint32_t s) { st = s; }
  size_t left() const { return pos < bytes.size() ? bytes.size() - pos : 0; }
  uint8_t take() { return pos < bytes.size() ? bytes[pos++] : 0; }
  bool live() const { return true; }
  void emit(float v) { out.push_back(v); }
  void fault() { ++faults; }
};

struct Outcome {
  Calls calls;
  int faults = 0;
  uint32_t state = 0;
};

// Requests the curve at frame 0 and interprets it once per rate; the values of each call.
template <const kc::Rules& R, class Rec>
Outcome run(const std::vector<uint8_t>& stream, uint8_t frac_value, uint8_t frac_slope,
            const std::vector<float>& rates) {
  Rec f;
  f.frac_value = frac_value;
  f.frac_slope = frac_slope;
  Host h{stream};
  Outcome r;
  for (float rate : rates) {
    h.out.clear();
    kc::interpret<R>(h, f, rate);
    r.calls.push_back(h.out);
  }
  r.faults = h.faults;
  r.state = h.st;
  return r;
}

std::vector<uint8_t> le_float(float v) {
  uint32_t b;
  memcpy(&b, &v, 4);
  return {uint8_t(b), uint8_t(b >> 8), uint8_t(b >> 16), uint8_t(b >> 24)};
}

// Values to the bit where `exact` (the rules part in the last bits), else to a few units
// in the last place.
void expect_calls(const Calls& got, const Calls& want, const char* what, const char* side, bool exact) {
  ASSERT_EQ(got.size(), want.size()) << what << " " << side;
  for (size_t c = 0; c < want.size(); ++c) {
    ASSERT_EQ(got[c].size(), want[c].size()) << what << " " << side << " call " << c;
    for (size_t i = 0; i < want[c].size(); ++i) {
      if (exact) {
        EXPECT_EQ(got[c][i], want[c][i]) << what << " " << side;
      } else {
        EXPECT_FLOAT_EQ(got[c][i], want[c][i]) << what << " " << side;
      }
    }
  }
}

TEST(KeyCurve, WhereTheSidesDifferEachRunsItsOwnRule) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<uint8_t> cut = {0x12};  // two linear float keys, the second cut after two bytes
  for (uint8_t b : le_float(2.0f)) cut.push_back(b);
  cut.push_back(4);
  cut.push_back(le_float(6.0f)[0]);
  cut.push_back(le_float(6.0f)[1]);
  struct Row {
    const char* rule;
    std::vector<uint8_t> stream;
    uint8_t frac_value, frac_slope;
    std::vector<float> rates;
    Calls game, studio;
    int game_faults;
  };
  const Row rows[] = {
      // Constant 5 for 10 frames, an opcode 7, then 9: the game rests a call and the
      // segment after the unknown key interpolates as it (0); the studio stops there.
      {"unknown opcode", {0x01, 5, 10, 0x07, 0x01, 9, 10}, 0x80, 0, {0, 1}, {{}, {0}}, {{}, {}}, 0},
      // The second key's float ends with the stream: the game ends on the first segment
      // (0 to 2 over 4 frames) and says so; the studio reads the key as 0 (2 to 0).
      {"cut stream", cut, 0x00, 0, {0, 1}, {{0}, {0.5f}}, {{2}, {1.5f}}, 2},
      // Keys 0 and 100 with a wait of 65536 frames between them, then 1: kept in 16 bits
      // the wait is 0 and the line runs through the last segment (100 a frame); the
      // studio interpolates the long segment.
      {"wait width", {0x12, 0, 0x80, 0x80, 0x04, 100, 1}, 0x80, 0, {5}, {{500}}, {{5.0f * 100.0f / 65536.0f}}, 0},
      // A wait of 5 in six bytes: the game reads them all and then the key 10; the studio
      // stops at the fifth, so the sixth (0) is its second key.
      {"wait bytes", {0x12, 0, 0x85, 0x80, 0x80, 0x80, 0x80, 0x00, 10, 10}, 0x80, 0, {2.5f}, {{5}}, {{0}}, 0},
      // A fifth byte with bit 3 set: 5 in 16 bits; a wait near -2^31 for the studio, whose
      // time then overshoots the segment and lands at 0 of the last one (0 to 10).
      {"wait sign", {0x12, 0, 0x85, 0x80, 0x80, 0x80, 0x08, 10, 10}, 0x80, 0, {2.5f}, {{5}}, {{0}}, 0},
      // A pack of 65537 linear keys: in 16 bits it holds one, so 0x11 heads a pack of two
      // constants (0 to 50); for the studio it is the second linear key's value (0 to 17).
      {"pack count", {0x82, 0x80, 0x40, 0, 10, 0x11, 50, 10}, 0x80, 0, {5}, {{25}}, {{8.5f}}, 0},
      // Constant 3 then 7; a time that is not a number takes the end value in the game and
      // the start value in the studio.
      {"unordered constant", {0x11, 3, 10, 7, 10}, 0x80, 0, {0, nan}, {{3}, {7}}, {{3}, {3}}, 0},
      // Spline keys 0 (slope 2) and 1 (slope 0) three frames apart, at frame 1: 31/27 by
      // the expanded sum and by the console's order, apart in the last bit.
      {"hermite", {0x14, 0, 2, 3, 1, 0, 3}, 0x80, 0x80, {1}, {{0x1.25ed0ap+0f}}, {{0x1.25ed0cp+0f}}, 0},
  };
  for (const Row& r : rows) {
    const Outcome g = run<kc::kGameRules, GameRec>(r.stream, r.frac_value, r.frac_slope, r.rates);
    const Outcome s = run<kc::kStudioRules, StudioRec>(r.stream, r.frac_value, r.frac_slope, r.rates);
    expect_calls(g.calls, r.game, r.rule, "game", true);
    expect_calls(s.calls, r.studio, r.rule, "studio", true);
    EXPECT_EQ(g.faults, r.game_faults) << r.rule;
    EXPECT_EQ(s.faults, 0) << r.rule;
  }
  // The two sums differ only in rounding: both are the segment's value.
  EXPECT_NEAR(kc::hermite_expanded(1.0f / 3, 1, 0, 1, 2, 0), 31.0 / 27, 1e-6);
  EXPECT_NEAR(kc::hermite_console(1.0f / 3, 1, 0, 1, 2, 0), 31.0 / 27, 1e-6);
  // The studio's stop holds: later calls give nothing.
  EXPECT_EQ((run<kc::kStudioRules, StudioRec>(rows[0].stream, 0x80, 0, {0, 1, 20}).state), kc::kStopped);
}

TEST(KeyCurve, SharedKeysActAlikeOnBothSides) {
  struct Row {
    const char* what;
    std::vector<uint8_t> stream;
    uint8_t frac_value, frac_slope;
    std::vector<float> rates;
    Calls want;
  };
  const Row rows[] = {
      // Linear 0 to 10 over 10 frames; past the last key the line goes on.
      {"linear", {0x12, 0, 10, 10, 10}, 0x80, 0, {0, 5, 5, 2}, {{0}, {5}, {10}, {12}}},
      // A constant key holds until its wait has passed, then the next holds.
      {"constant", {0x11, 4, 3, 9, 3}, 0x80, 0, {0, 2, 1}, {{4}, {4}, {9}}},
      // Step keys are output once each, when they become current.
      {"step", {0x16, 3, 4, 8, 4}, 0x80, 0, {0, 1, 1, 1, 1, 1, 1, 1}, {{3}, {}, {}, {}, {8}, {}, {}, {}}},
      // A pack header with a count byte: 0x92 0x01 is ten linear keys 0, 1, ... a frame apart.
      {"pack header",
       {0x92, 0x01, 0, 1, 1, 1, 2, 1, 3, 1, 4, 1, 5, 1, 6, 1, 7, 1, 8, 1, 9, 1},
       0x80,
       0,
       {0, 2.5f, 4},
       {{0}, {2.5f}, {6.5f}}},
      // Encodings: unsigned 16 bits over 32, and one that reads nothing and gives 0.
      {"u16 / 32", {0x11, 0x40, 0x00, 5, 0x40, 0x00, 5}, 0x45, 0, {0}, {{2}}},
      {"reads nothing", {0x11, 5, 5}, 0xA0, 0, {0}, {{0}}},
      // A spline segment with flat ends is at its middle halfway.
      {"spline halfway", {0x13, 0, 10, 10, 10}, 0x80, 0, {5}, {{5}}},
      // One key and its wait: no segment has an opcode yet.
      {"single key", {0x02, 7, 10}, 0x80, 0, {3}, {{0}}},
      // Before its start nothing is output.
      {"not started", {0x12, 0, 10, 10, 10}, 0x80, 0, {-2, 1, 1}, {{}, {}, {0}}},
  };
  for (const Row& r : rows) {
    expect_calls(run<kc::kGameRules, GameRec>(r.stream, r.frac_value, r.frac_slope, r.rates).calls, r.want, r.what,
                 "game", false);
    expect_calls(run<kc::kStudioRules, StudioRec>(r.stream, r.frac_value, r.frac_slope, r.rates).calls, r.want, r.what,
                 "studio", false);
  }
}

// Slope keys whose encoding reads nothing take no bytes: a stream of such packs would
// otherwise hold one call for as many keys as their counts name.
template <const kc::Rules& R, class Rec>
void one_call_is_bounded(const char* side) {
  std::vector<uint8_t> stream;
  for (int k = 0; k < 8; ++k) {
    for (uint8_t b : {0x85, 0xFF, 0xFF, 0x07}) stream.push_back(b);  // opcode 5, about 2^20 keys
  }
  Rec f;
  f.frac_slope = 0xA0;
  Host h{stream};
  kc::interpret<R>(h, f, 1);
  EXPECT_EQ(h.st, kc::kLoadData0) << side;
  EXPECT_LT(h.pos, stream.size()) << side;  // the call stopped with keys left
  const size_t first = h.pos;
  kc::interpret<R>(h, f, 1);
  EXPECT_GE(h.pos, first) << side;  // and the next goes on from there
  EXPECT_TRUE(h.out.empty()) << side;
}

TEST(KeyCurve, OneCallHandlesABoundedNumberOfStates) {
  one_call_is_bounded<kc::kGameRules, GameRec>("game");
  one_call_is_bounded<kc::kStudioRules, StudioRec>("studio");
}

}  // namespace
