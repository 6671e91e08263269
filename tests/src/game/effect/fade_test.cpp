// The screen fade against a recording drawing layer (effect_fakes.cpp); the tests call
// fadeDaemon as the menu system's drawing task will.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "effect_fakes.h"
#include "effect/fade.h"
#include "vask/bridge/hooks.h"

namespace {

using effecttest::g;

struct Quad {
  u8 r, g, b, a;
};

// The rectangles drawn so far.
std::vector<Quad> quads() {
  std::vector<Quad> out;
  for (const effecttest::Draw& d : effecttest::draws_of(7)) {
    EXPECT_EQ(d.vertices.size(), 2u);
    EXPECT_EQ(d.vertices[0].x, 0.0f);
    EXPECT_EQ(d.vertices[1].x, 640.0f);
    EXPECT_EQ(d.vertices[1].y, 480.0f);
    out.push_back(Quad{d.vertices[0].r, d.vertices[0].g, d.vertices[0].b, d.vertices[0].a});
  }
  return out;
}

}  // namespace

namespace {

class Fade : public testing::Test {
 protected:
  void SetUp() override {
    g = effecttest::Recorder{};
    VaskHook_FadeHold = nullptr;
    VaskHook_FadeDuration = nullptr;
    fadeInit();
  }
  void TearDown() override {
    VaskHook_FadeHold = nullptr;
    VaskHook_FadeDuration = nullptr;
  }
  // One frame; the quad drawn, or none.
  std::optional<Quad> frame() {
    const size_t before = quads().size();
    fadeDaemon();
    const std::vector<Quad> after = quads();
    if (after.size() == before) return std::nullopt;
    return after.back();
  }
};

struct ColourCase {
  std::string name;
  u16 type;
  f32 seconds;
  std::vector<std::pair<int, int>> alphas;  // (frame, alpha); alpha -1: nothing drawn
  u8 colour;
  u8 endMode;
  int endFrame;  // first frame after which the fade is no longer pending
};

class FadeColours : public Fade, public testing::WithParamInterface<ColourCase> {};

TEST_P(FadeColours, AlphaByFrame) {
  const ColourCase& c = GetParam();
  fadeSet(c.type, c.seconds);
  EXPECT_EQ(_fadeWork.pending, 1);
  size_t next = 0;
  for (int f = 1; f <= 40; ++f) {
    const std::optional<Quad> q = frame();
    if (next < c.alphas.size() && c.alphas[next].first == f) {
      if (c.alphas[next].second < 0) {
        EXPECT_FALSE(q.has_value()) << "frame " << f;
      } else {
        ASSERT_TRUE(q.has_value()) << "frame " << f;
        EXPECT_EQ(q->a, c.alphas[next].second) << "frame " << f;
        EXPECT_EQ(q->r, c.colour);
        EXPECT_EQ(q->g, c.colour);
        EXPECT_EQ(q->b, c.colour);
      }
      ++next;
    }
    // The frames' seconds add up in floats: the last frame may come one later.
    if (f < c.endFrame) EXPECT_EQ(_fadeWork.pending, 1) << "frame " << f;
    if (f > c.endFrame) EXPECT_EQ(_fadeWork.pending, 0) << "frame " << f;
  }
  EXPECT_EQ(_fadeWork.mode, c.endMode);
}

INSTANTIATE_TEST_SUITE_P(
    Types, FadeColours,
    testing::Values(ColourCase{"InFromBlackHalfSecond", 2, 0.5f, {{1, 247}, {15, 128}, {31, -1}, {40, -1}}, 0, 0, 30},
                    ColourCase{"OutToBlackAtOnce", 3, 0.0f, {{1, 255}, {2, 255}, {40, 255}}, 0, 2, 1},
                    ColourCase{"OutToWhiteOneSecond", 5, 1.0f, {{1, 4}, {7, 29}, {30, 127}}, 255, 2, 60},
                    ColourCase{"InFromWhiteAtOnce", 4, 0.0f, {{1, -1}, {2, -1}}, 255, 0, 1},
                    ColourCase{"TimedHookDrawsNoColour", 8, 0.25f, {{1, -1}, {20, -1}}, 0, 0, 15}),
    [](const testing::TestParamInfo<ColourCase>& info) { return info.param.name; });

TEST_F(Fade, HalfSecondFadeInIsClearAfterThirtyFrames) {
  fadeSet(2, 0.5f);
  for (int f = 0; f < 30; ++f) frame();
  // The thirtieth frame ends it (clear, nothing drawn); 29 quads led down to it.
  EXPECT_EQ(_fadeWork.pending, 0);
  EXPECT_EQ(_fadeWork.mode, 0);
  EXPECT_EQ(quads().size(), 29u);
  EXPECT_EQ(quads().back().a, 9);
  EXPECT_FALSE(frame().has_value());
}

TEST_F(Fade, HoldHookCoversAtOnce) {
  VaskHook_FadeHold = [](u16) { return 1; };
  fadeSet(2, 0.5f);
  ASSERT_EQ(g.log.size(), 1u);
  EXPECT_EQ(g.log[0], "[fade] set type 0x3 duration 0/100\n");
  const std::optional<Quad> q = frame();
  ASSERT_TRUE(q.has_value());
  EXPECT_EQ(q->a, 255);
  EXPECT_EQ(q->r, 0);
  EXPECT_EQ(_fadeWork.mode, 2);
  EXPECT_EQ(_fadeWork.pending, 0);
}

TEST_F(Fade, LogsTheDurationInHundredths) {
  fadeSet(3, 0.3f);
  VaskHook_FadeDuration = [](u16 type, f32 seconds) { return type == 2 ? seconds / 2 : seconds; };
  fadeSet(2, 0.5f);
  ASSERT_EQ(g.log.size(), 2u);
  EXPECT_EQ(g.log[0], "[fade] set type 0x3 duration 30/100\n");
  EXPECT_EQ(g.log[1], "[fade] set type 0x2 duration 25/100\n");
  EXPECT_FLOAT_EQ(_fadeWork.duration, 0.25f);
}

TEST_F(Fade, CheckYieldsUntilTheFadeEnds) {
  EXPECT_EQ(fadeCheck(1), 0);
  EXPECT_EQ(g.yields, 1);  // nothing pending: still one yield

  g.yields = 0;
  g.daemonOnYield = true;
  fadeSet(3, 0.1f);  // six frames at 60 Hz
  EXPECT_EQ(fadeCheck(0), 1);
  EXPECT_EQ(g.yields, 0);
  EXPECT_EQ(fadeCheck(1), 0);
  EXPECT_GE(g.yields, 7);
  EXPECT_LE(g.yields, 8);
}

TEST_F(Fade, FrameStepAndRate) {
  g.frameStep = 2;
  g.rate = 50;
  fadeSet(3, 0.4f);  // 0.04 s a frame
  const std::optional<Quad> q = frame();
  ASSERT_TRUE(q.has_value());
  EXPECT_EQ(q->a, 25);  // 0.1 of 255
}

u8 g_hookPendings[64];
int g_hookCalls;
f32 g_lastHookElapsed;
u8 recording_hook(u8 pending, f32, f32, f32 hookElapsed, f32, KXtextureHandle*) {
  g_hookPendings[g_hookCalls++ & 63] = pending;
  g_lastHookElapsed = hookElapsed;
  return pending;
}
void recording_init() { fadeSetFunctionOnly(recording_hook); }

TEST_F(Fade, HookRunsWhilePendingAndOnceMore) {
  g_hookCalls = 0;
  EXPECT_EQ(fadeSetEX(8, recording_init, 0, 0.1f, 0.05f), nullptr);
  EXPECT_EQ(_fadeEffectFirstFrame, 1);
  EXPECT_EQ(_fadeWork.mode, 3);
  for (int f = 0; f < 10; ++f) frame();
  // Called every frame while pending; the frame that ends the fade calls it once more with
  // pending 0, and it is dropped.
  ASSERT_GE(g_hookCalls, 6);
  ASSERT_LE(g_hookCalls, 7);
  for (int i = 0; i + 1 < g_hookCalls; ++i) EXPECT_EQ(g_hookPendings[i], 1) << i;
  EXPECT_EQ(g_hookPendings[g_hookCalls - 1], 0);
  EXPECT_FLOAT_EQ(g_lastHookElapsed, 0.05f);  // clamped to the hook's length
  EXPECT_EQ(_fadeWork.hook, nullptr);
  EXPECT_TRUE(quads().empty());
  // A null init only reports the hook.
  EXPECT_EQ(fadeSetFunction(nullptr, 0, 2, 1.0f), nullptr);
}

TEST_F(Fade, PoisonFlashStartsOnlyWhenIdle) {
  fadeSet(2, 0.5f);
  fadeEffectDokuStart();
  EXPECT_TRUE(g.sounds.empty());
  EXPECT_EQ(_fadeWork.type, 2);

  fadeInit();
  fadeEffectDokuStart();
  EXPECT_EQ(g.sounds, std::vector<u32>{84});
  EXPECT_EQ(_fadeWork.mode, 4);
  EXPECT_EQ(_fadeWork.pending, 1);
  EXPECT_FLOAT_EQ(_fadeWork.hookDuration, 0.5f);
  // Untimed: only the stop ends it, which the flash's hook calls when its half second is over.
  for (int f = 0; f < 29; ++f) frame();
  EXPECT_EQ(_fadeWork.pending, 1);
  fadeEffectDokuStop();
  EXPECT_EQ(_fadeWork.mode, 0);
  EXPECT_EQ(_fadeWork.pending, 0);
  fadeEffectDokuStop();  // only from mode 4
  EXPECT_EQ(_fadeWork.mode, 0);
}

}  // namespace
