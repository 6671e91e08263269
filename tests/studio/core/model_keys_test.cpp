// Key streams: value formats, pack headers, waits and the value of a track at a frame,
// written by the archive writer's encoder and read by the core's evaluator.
#include <math.h>

#include <gtest/gtest.h>

#include "studio/core/model_test_support.h"

namespace {

using kpltest::Bytes;
using kpltest::KeyStream;

struct Stream {
  vask::ModelInternal mi;
  vask::Track t;
  Stream(const Bytes& keys, uint8_t frac_value = 0, float startframe = 0, uint8_t frac_slope = 0) {
    mi.data = keys;
    mi.data.push_back(0xEE);  // bytes after the stream are never read
    t.off = 0;
    t.length = uint32_t(keys.size());
    t.frac_value = frac_value;
    t.frac_slope = frac_slope;
    t.startframe = startframe;
  }
  bool at(float frame, float* v) const { return vask::track_value(mi, t, frame, v); }
  float value(float frame) const {
    float v = -12345;
    EXPECT_TRUE(at(frame, &v)) << "no value at " << frame;
    return v;
  }
};

float parse(const Bytes& b, uint8_t frac, size_t* used) {
  vask::FObj f;
  f.ad_head = b.data();
  f.length = b.size();
  const float v = f.parse_float(frac);
  *used = f.pos;
  return v;
}

TEST(StudioModelKeys, ValueFormats) {
  size_t used = 0;
  EXPECT_EQ(parse({0x00, 0x00, 0x80, 0x3F}, 0, &used), 1.0f);
  EXPECT_EQ(used, 4u);
  EXPECT_EQ(parse({0x00, 0x01}, 0x28, &used), 1.0f);
  EXPECT_EQ(used, 2u);
  EXPECT_EQ(parse({0xFF}, 0x61, &used), -0.5f);
  EXPECT_EQ(parse({0xFF, 0xFF}, 0x41, &used), 32767.5f);
  EXPECT_EQ(parse({0xC8}, 0x82, &used), 50.0f);
  for (uint8_t frac : {0x05, 0xA0, 0xC3, 0xE1}) {
    EXPECT_EQ(parse({0x12, 0x34}, frac, &used), 0.0f) << int(frac);
    EXPECT_EQ(used, 0u) << int(frac);
  }
  // The writer's encoder agrees with the reader for every format.
  for (uint8_t frac : {0x00, 0x23, 0x41, 0x64, 0x81, 0x05, 0xA0}) {
    KeyStream s;
    s.value(frac, 1.5f);
    const float want = (frac == 0x05 || frac == 0xA0) ? 0.0f : 1.5f;
    EXPECT_EQ(parse(s.bytes(), frac, &used), want) << int(frac);
    EXPECT_EQ(used, s.bytes().size());
  }
}

TEST(StudioModelKeys, PackHeadersAndWaits) {
  EXPECT_EQ(KeyStream().header(2, 10).bytes(), (Bytes{0x92, 0x01}));
  EXPECT_EQ(KeyStream().wait(129).bytes(), (Bytes{0x81, 0x01}));
  // Ten linear keys under one header: the first key loaded leaves nine in the pack.
  std::vector<kpltest::Key> keys = kpltest::keys_of(kpltest::kOpLinear, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 129);
  Stream s(kpltest::encode_keys(0, 0, keys));
  EXPECT_EQ(s.mi.data[0], 0x92);
  EXPECT_EQ(s.mi.data[1], 0x01);
  vask::FObj f = vask::track_fobj(s.mi, s.t);
  f.interpret(0);
  EXPECT_EQ(f.op, 2);
  EXPECT_EQ(f.nb_pack, 8u);  // the first and the second key are loaded by frame 0
  EXPECT_EQ(f.fterm, 129.0f);
  EXPECT_FLOAT_EQ(s.value(129 * 4.5f), 4.5f);
}

TEST(StudioModelKeys, LinearAndConstantTracks) {
  const Stream lin(kpltest::encode_keys(0, 0, kpltest::keys_of(kpltest::kOpLinear, {0, 10, 20}, 10, false)));
  EXPECT_EQ(lin.value(2.5f), 2.5f);
  EXPECT_EQ(lin.value(12.5f), 12.5f);
  const Stream con(kpltest::encode_keys(0, 0, kpltest::keys_of(kpltest::kOpConstant, {0, 10, 20}, 10, false)));
  EXPECT_EQ(con.value(9), 0.0f);
  EXPECT_EQ(con.value(10), 10.0f);
  // Past the last key a linear track goes on along its last segment.
  const Stream on(kpltest::encode_keys(0, 0, kpltest::keys_of(kpltest::kOpLinear, {0, 10}, 10)));
  EXPECT_EQ(on.value(15), 15.0f);
  // A constant track whose trailing wait is long still holds its first key at 15.
  const Stream held(kpltest::encode_keys(0, 0, {{kpltest::kOpConstant, 0, 0, 10}, {kpltest::kOpConstant, 10, 0, 100}}));
  EXPECT_EQ(held.value(15), 0.0f);
  // One key and its wait: no segment has an opcode yet.
  const Stream single(kpltest::encode_keys(0, 0, kpltest::keys_of(kpltest::kOpLinear, {7}, 10)));
  EXPECT_EQ(single.value(3), 0.0f);
}

TEST(StudioModelKeys, StartFrameUnknownOpcodesAndSplines) {
  const Stream late(kpltest::encode_keys(0, 0, kpltest::keys_of(kpltest::kOpLinear, {0, 10}, 10)), 0, -5);
  float v;
  EXPECT_FALSE(late.at(4.9f, &v));
  EXPECT_EQ(late.value(5), 0.0f);
  EXPECT_EQ(late.value(10), 5.0f);
  const Stream stop(KeyStream().header(7, 1).byte(1).byte(2).bytes());
  EXPECT_FALSE(stop.at(1, &v));
  // Spline keys with flat ends: halfway is halfway; the Hermite sum in its own order.
  const Stream spl(kpltest::encode_keys(0, 0, {{kpltest::kOpSpline0, 0, 0, 10}, {kpltest::kOpSpline0, 10, 0, 10}}));
  EXPECT_FLOAT_EQ(spl.value(5), 5.0f);
  EXPECT_FLOAT_EQ(spl.value(2), vask::hermite(0.1f, 2, 0, 10, 0, 0));
  // A slope key sets the end slope of the next segment without a wait of its own.
  const Stream slope(
      kpltest::encode_keys(
          0, 0x21, {{kpltest::kOpSpline, 0, 1, 10}, {kpltest::kOpSlope, 0, 2, -1}, {kpltest::kOpSpline, 10, 0, 10}}),
      0, 0, 0x21);
  EXPECT_FLOAT_EQ(slope.value(4), vask::hermite(0.1f, 4, 0, 10, 2, 0));
  // A step key reports its key once, when it becomes current.
  const Stream step(kpltest::encode_keys(0, 0, {{kpltest::kOpKey, 3, 0, 10}, {kpltest::kOpKey, 4, 0, 5}}));
  EXPECT_EQ(step.value(0), 3.0f);
  EXPECT_EQ(step.value(12), 4.0f);
}

TEST(StudioModelKeys, TruncatedStreamsReadZeros) {
  // A header that promises a float key with only two of its bytes: the rest reads as 0.
  const Bytes cut = {0x02, 0x00, 0x00};
  const Stream s(cut);
  float v;
  EXPECT_TRUE(s.at(0, &v));
  EXPECT_EQ(v, 0.0f);
  // A pack header whose continuation runs to the end of the stream.
  const Stream run(Bytes{0x82, 0xFF, 0xFF});
  EXPECT_TRUE(run.at(1, &v));
}

}  // namespace
