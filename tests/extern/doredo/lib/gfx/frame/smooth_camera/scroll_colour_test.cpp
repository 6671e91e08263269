// Scrolling texture matrices and colours of a matched model piece: whole wraps shifted away,
// the steadiness test against the step two back, the limits, and the colour span with its
// light records, blended only in their colour bytes.
#include <gtest/gtest.h>

#include "smooth_fixture.hpp"

namespace scroll_colour_test {
namespace {

using namespace smooth_fixture;

constexpr uint32_t kPost = 16 + 1504;

class ScrollColour : public SmoothTest {
 protected:
  // A model piece whose post-transform matrix 0 scrolls to (s, 0) with the x scale `sx`.
  static uint32_t scroller(Step& step, float s, bool repeat, bool pairs, float sx = 1.0f) {
    if (step.packet.vaskCameras.empty()) step.camera(1, look({0, 0, 10}, {0, 0, 0}));
    const uint32_t i = step.block(0, kPost + 960);
    VaskSmoothBlock& b = step.b(i);
    b.modelJObj = 1, b.modelPObj = 2, b.modelRoot = 3, b.modelSlots = 1;
    b.postMtxOffset = kPost;
    b.texUvMask = 1;
    b.texRepeatS = b.texRepeatT = repeat ? 1 : 0;
    b.texWholePairsS = b.texWholePairsT = (repeat || pairs) ? 1 : 0;
    for (int k = 0; k < 20; ++k) step.set_post(i, k, identity());
    Mtx m = identity();
    m[0] = sx;
    m[3] = s;
    step.set_post(i, 0, m);
    return i;
  }
  struct Outcome {
    bool blended;
    float fromOffset;
    sc::Stats stats;
  };
  // Plans now (s2) after the step before (s1), with the step two back (s0) when given.
  static Outcome scroll(const float* s0, float s1, float s2, bool repeat, bool pairs, float sx1 = 1, float sx2 = 1) {
    sc::reset_for_tests();
    Step back, before, now;
    if (s0 != nullptr) scroller(back, *s0, repeat, pairs, sx1);
    scroller(before, s1, repeat, pairs, sx1);
    const uint32_t i = scroller(now, s2, repeat, pairs, sx2);
    if (s0 != nullptr) plan(before, back);
    const sc::Stats first = sc::stats();
    plan(now, before, true, 1, s0 != nullptr ? &back : nullptr);
    const int32_t m = sc::state().blockModel.at(i);
    // The counts of the second plan alone.
    sc::Stats counts = sc::stats();
    counts.scrollBlended -= first.scrollBlended, counts.scrollWrapped -= first.scrollWrapped;
    counts.scrollSnapped -= first.scrollSnapped, counts.scrollUnsteady -= first.scrollUnsteady;
    Outcome o{m >= 0 && (sc::state().models[size_t(m)].texMask & 1) != 0, 0.0f, counts};
    if (o.blended) o.fromOffset = sc::state().models[size_t(m)].fromTex[0][3];
    return o;
  }
};

TEST_F(ScrollColour, AScrollBlendsAcrossAWrapWhenItIsSteady) {
  const float back = 0.85f;
  Outcome o = scroll(&back, 0.95f, 0.05f, true, false);
  EXPECT_TRUE(o.blended);
  EXPECT_NEAR(o.fromOffset, -0.05f, 1e-6) << "shifted by a whole repeat";
  EXPECT_EQ(o.stats.scrollWrapped, 1u);
  EXPECT_EQ(o.stats.scrollBlended, 1u);

  // A mirrored repeat shifts by whole pairs: -1.9 becomes +0.1.
  const float backPairs = 1.85f;
  o = scroll(&backPairs, 1.95f, 0.05f, false, true);
  EXPECT_TRUE(o.blended);
  EXPECT_NEAR(o.fromOffset, -0.05f, 1e-6);
}

TEST_F(ScrollColour, ChangesTheBlendCannotFollowShowTheNewestMatrix) {
  struct Case {
    const char* what;
    bool twoBack;
    float s0, s1, s2;
    bool repeat, pairs;
    float sx1, sx2;
    uint64_t snapped, unsteady;
  };
  const Case cases[] = {
      {"0.6 on a texture that does not repeat", true, 0.0f, 0.0f, 0.6f, false, false, 1, 1, 1, 0},
      {"no step two back", false, 0, 0.0f, 0.1f, true, false, 1, 1, 0, 1},
      {"steady but 0.2 a step", true, 0.0f, 0.2f, 0.4f, true, false, 1, 1, 0, 1},
      {"not steady: 0.1 after 0.02", true, 0.0f, 0.02f, 0.12f, true, false, 1, 1, 0, 1},
      {"a scale that doubles passes the limit", false, 0, 0.0f, 0.0f, true, false, 1, 2, 0, 1},
      {"a scale that triples does not", false, 0, 0.0f, 0.0f, true, false, 1, 3, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome o = scroll(c.twoBack ? &c.s0 : nullptr, c.s1, c.s2, c.repeat, c.pairs, c.sx1, c.sx2);
    EXPECT_FALSE(o.blended);
    EXPECT_EQ(o.stats.scrollSnapped, c.snapped);
    EXPECT_EQ(o.stats.scrollUnsteady, c.unsteady);
  }
}

class ColourSpan : public SmoothTest {
 protected:
  static constexpr uint32_t kAt = 16 + 1504;
  // A piece with a colour span of `floats` floats at kAt; light records from kAt + 16 when
  // `lights`.
  static uint32_t piece(Step& step, uint32_t floats, bool lights) {
    if (step.packet.vaskCameras.empty()) step.camera(1, look({0, 0, 10}, {0, 0, 0}));
    const uint32_t i = step.block(0, kAt + 4 * floats);
    VaskSmoothBlock& b = step.b(i);
    b.modelJObj = 1, b.modelPObj = 2, b.modelRoot = 3, b.modelSlots = 1;
    b.colorAt = kAt;
    b.colorEnd = kAt + 4 * floats;
    b.lightAt = lights ? kAt + 16 : 0;
    b.colorLayout = 7;
    for (uint32_t k = 0; k < floats; ++k) step.set_float(i, kAt + 4 * k, 0.25f);
    return i;
  }
};

TEST_F(ColourSpan, OnlyMaterialAndLightColoursBlend) {
  Step before, now;
  piece(before, 4 + 160, true);
  const uint32_t i = piece(now, 4 + 160, true);
  now.set_float(i, kAt, 0.75f);  // material colour
  now.set_float(i, kAt + 16 + 4, 9.0f);  // light 0's position
  now.set_float(i, kAt + 16 + 80 + 32, 1.0f);  // light 1's colour
  now.set_float(i, kAt + 16 + 80 + 48, 5.0f);  // light 1's direction
  plan(now, before);
  const int32_t m = sc::state().blockModel.at(i);
  ASSERT_GE(m, 0);
  const sc::ModelBlend& blend = sc::state().models[size_t(m)];
  EXPECT_EQ(blend.colorFloats, 164u);
  EXPECT_EQ(blend.fromColor[0], 0.25f);
  EXPECT_EQ(blend.fromColor[4 + 1], 9.0f) << "a position starts where it ends";
  EXPECT_EQ(blend.fromColor[4 + 28], 0.25f);
  EXPECT_EQ(blend.fromColor[4 + 32], 5.0f);
  EXPECT_EQ(sc::stats().colorBlended, 1u);

  // Half way, the colours are half way and the rest is the new step's.
  ASSERT_GT(sc::prepare(now.packet, 0.5f), 0u);
  const int64_t copy = copy_of(now.b(i).uniformOffset);
  ASSERT_GE(copy, 0);
  EXPECT_EQ(copy_float(uint32_t(copy), kAt), 0.5f);
  EXPECT_EQ(copy_float(uint32_t(copy), kAt + 16 + 4), 9.0f);
  EXPECT_EQ(copy_float(uint32_t(copy), kAt + 16 + 80 + 32), 0.625f);
  EXPECT_EQ(copy_float(uint32_t(copy), kAt + 16 + 80 + 48), 5.0f);
  EXPECT_EQ(copy_float(uint32_t(copy), kAt + 8), 0.25f);
}

TEST_F(ColourSpan, SpansTheBlendCannotHoldAreShownAtTheStep) {
  struct Case {
    const char* what;
    uint32_t floats;
    float changed;
    bool otherLayout;
    uint64_t held;
  };
  const Case cases[] = {
      {"260 floats", 260, 0.75f, false, 1},
      {"not a number", 8, NAN, false, 1},
      {"another layout of the same length", 8, 0.75f, true, 1},
      {"another layout, nothing changed", 8, 0.25f, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sc::reset_for_tests();
    Step before, now;
    piece(before, c.floats, false);
    const uint32_t i = piece(now, c.floats, false);
    now.set_float(i, kAt, c.changed);
    if (c.otherLayout) now.b(i).colorLayout = 8;
    plan(now, before);
    EXPECT_EQ(sc::state().blockModel.at(i), -1);
    EXPECT_EQ(sc::stats().colorHeld, c.held);
    EXPECT_EQ(sc::stats().colorBlended, 0u);
  }
}

}  // namespace
}  // namespace scroll_colour_test
