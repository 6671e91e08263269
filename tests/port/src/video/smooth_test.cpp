// Frame smoothing presentation fed with test steps: the timeline decisions of each step,
// the pictures between steps and the statistics.
#include <stdlib.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doredo/smooth.hpp"

namespace sm = doredo::smooth;

namespace {

constexpr int64_t kField = 16'683'333;  // one retrace at 59.94 Hz
constexpr int64_t kMs = 1'000'000;

struct Smooth : ::testing::Test {
  int64_t clock = 5'000'000'000;
  std::vector<std::pair<bool, uint32_t>> plans;  // (history, retrace)
  std::vector<float> blends;
  std::vector<std::string> dumps;
  int presents = 0, submits = 0, wipes = 0;
  bool exact = false;
  sm::KeptState kept = sm::KeptState::Replayable;
  bool keep_steps = false, idle_hook = false;

  sm::Hooks h;

  void SetUp() override {
    sm::reset();
    h.now = [this] { return clock; };
    h.sleep_ns = [this](int64_t ns) { clock += ns; };
    h.keep_steps = [this](bool on) { keep_steps = on; };
    h.idle_hook = [this](bool on) { idle_hook = on; };
    h.plan_kept_step = [this](bool history, uint32_t retrace) { plans.emplace_back(history, retrace); };
    h.encode_blended = [this](float f, bool) {
      blends.push_back(f);
      sm::Blend b;
      b.draws = 10;
      b.drew = true;
      b.reaimed = f < 1.0f;
      return b;
    };
    h.wipe = [this] { ++wipes; };
    h.present = [this] {
      ++presents;
      return true;
    };
    h.submit_only = [this] { ++submits; };
    h.kept_state = [this] { return kept; };
    h.kept_exact = [this] { return exact; };
    h.dump_picture = [this](const char* path) { dumps.emplace_back(path); };
    sm::set_hooks(h);
  }
  void TearDown() override {
    unsetenv("VASK_SMOOTH_TEST_ATONE");
    unsetenv("VASK_SMOOTH_HOLD_UI");
    sm::reset();
  }
  void step(uint32_t retrace, int64_t anchor, int64_t arrival, uint32_t flags = 0, const char* dump = "") {
    sm::Stamp s;
    s.retrace = retrace;
    s.flags = flags;
    s.anchorNs = static_cast<uint64_t>(anchor);
    s.arrivalNs = static_cast<uint64_t>(arrival);
    s.fieldNs = kField;
    clock = std::max(clock, arrival);
    sm::present_step(s, dump);
  }
  DoredoSmoothStats stats() {
    DoredoSmoothStats s;
    doredo_smooth_get_stats(&s);
    return s;
  }
};

TEST_F(Smooth, ConfigureSetsTheFrameCoreAndTheIdleHook) {
  doredo_smooth_configure(DOREDO_SMOOTH_LIVE, 120, 0);
  EXPECT_TRUE(keep_steps);
  EXPECT_TRUE(idle_hook);
  doredo_smooth_configure(DOREDO_SMOOTH_FORCED, 60, 2);
  EXPECT_TRUE(keep_steps);
  EXPECT_FALSE(idle_hook);
  doredo_smooth_configure(DOREDO_SMOOTH_OFF, 0, 0);
  EXPECT_FALSE(keep_steps);
  EXPECT_FALSE(doredo_smooth_in_between_now());
  EXPECT_STREQ(doredo_smooth_present_mode(), "unknown");
  DoredoSmoothCut cut;
  cut.reason = 7;
  doredo_smooth_last_cut(&cut);
  EXPECT_EQ(cut.reason, DOREDO_SMOOTH_CUT_NONE);
  doredo_smooth_last_cut(nullptr);
  doredo_smooth_get_stats(nullptr);
}

TEST_F(Smooth, TheStampCarriesTheRetracePeriodAndArrival) {
  doredo_smooth_field_ns(kField, 123);
  clock = 777;
  doredo_smooth_step(42, DOREDO_SMOOTH_STEP_MOVIE, 700);
  const sm::Stamp s = sm::take_stamp();
  EXPECT_EQ(s.retrace, 42u);
  EXPECT_EQ(s.flags, static_cast<uint32_t>(DOREDO_SMOOTH_STEP_MOVIE));
  EXPECT_EQ(s.anchorNs, 700u);
  EXPECT_EQ(s.arrivalNs, 777u);
  EXPECT_EQ(s.fieldNs, static_cast<uint64_t>(kField));
  EXPECT_EQ(sm::take_stamp().retrace, 0u);  // taken
}

TEST_F(Smooth, ForcedModeBlendsBetweenStepsWithHistoryOnly) {
  doredo_smooth_configure(DOREDO_SMOOTH_FORCED, 60, 3);
  const int64_t a = 10'000 * kMs;
  step(1, a, a);  // the first step never blends across the time before it
  step(2, a + kField, a + kField, 0, "smooth/s2");
  step(11, a + 10 * kField, a + 10 * kField);  // 9 retraces later: a new timeline
  step(12, a + 11 * kField, a + 11 * kField, DOREDO_SMOOTH_STEP_RESET);  // breaks here
  step(13, a + 12 * kField, a + 12 * kField);
  EXPECT_EQ(plans,
            (std::vector<std::pair<bool, uint32_t>>{{false, 1}, {true, 2}, {false, 11}, {false, 12}, {true, 13}}));
  EXPECT_EQ(blends, (std::vector<float>{1, 1, 1, 0.25f, 0.5f, 0.75f, 1, 1, 1, 1, 1, 1, 0.25f, 0.5f, 0.75f}));
  // The step's own picture is the frame end's dump; the smoothing dumps those after it.
  EXPECT_EQ(dumps, (std::vector<std::string>{"smooth/s2_ib1.ppm", "smooth/s2_ib2.ppm", "smooth/s2_ib3.ppm"}));
  const DoredoSmoothStats s = stats();
  EXPECT_EQ(s.steps, 5u);
  EXPECT_EQ(s.stepPictures, 5u);
  EXPECT_EQ(s.inBetweens, 15u);
  EXPECT_EQ(s.presents, 20u);
  EXPECT_EQ(s.blended, 6u);  // only fractions below 1 moved anything
  EXPECT_EQ(s.replays, 15u);
  EXPECT_EQ(s.replayDraws, 150u);
  EXPECT_EQ(presents, 20);
}

TEST_F(Smooth, ForcedModeExtrasWipesAndHeldPictures) {
  setenv("VASK_SMOOTH_TEST_ATONE", "1", 1);
  doredo_smooth_configure(DOREDO_SMOOTH_FORCED, 60, 1);
  const int64_t a = 10'000 * kMs;
  step(1, a, a);
  step(2, a + kField, a + kField);  // history: n + 1 pictures
  EXPECT_EQ(blends, (std::vector<float>{1, 0.5f, 1}));

  doredo_smooth_test_wipe(2);  // wipe only: nothing blended
  step(3, a + 2 * kField, a + 2 * kField);
  EXPECT_EQ(wipes, 2);
  EXPECT_EQ(blends.size(), 3u);

  doredo_smooth_test_wipe(0);
  step(4, a + 3 * kField, a + 3 * kField, DOREDO_SMOOTH_STEP_PAUSE);  // a paused step is held
  kept = sm::KeptState::Stale;
  step(5, a + 4 * kField, a + 4 * kField);
  const DoredoSmoothStats s = stats();
  EXPECT_EQ(s.held[DOREDO_SMOOTH_HELD_PAUSE], 1u);
  EXPECT_EQ(s.held[DOREDO_SMOOTH_HELD_STALE], 1u);  // after a pause no history: no extra picture
  EXPECT_EQ(blends.size(), 3u);

  // While held, a step is shown at once and nothing is made between steps.
  const uint64_t before = stats().inBetweens + stats().held[DOREDO_SMOOTH_HELD_STALE];
  doredo_smooth_hold(true);
  step(6, a + 5 * kField, a + 5 * kField);
  EXPECT_EQ(plans.back(), std::make_pair(false, 6u));
  EXPECT_EQ(stats().inBetweens + stats().held[DOREDO_SMOOTH_HELD_STALE], before);
}

TEST_F(Smooth, LiveStepsAnchorReanchorAndArriveLate) {
  doredo_smooth_field_ns(kField, 0);
  doredo_smooth_configure(DOREDO_SMOOTH_LIVE, 120, 0);
  const int64_t a1 = 10'000 * kMs;
  step(1, a1, a1 + 2 * kMs);  // no previous anchor: arrival plus the margin
  const int64_t a2 = a1 + kField;
  step(2, a2, a2 + 2 * kMs);  // continues: expected = a2 + 3.5 ms
  DoredoSmoothStats s = stats();
  EXPECT_EQ(s.leadNs, -3'500'000);
  EXPECT_EQ(s.stepsNotShown, 1u);  // no slot showed step 1 before step 2 came
  EXPECT_EQ(submits, 2);
  EXPECT_EQ(presents, 0);
  EXPECT_EQ(plans, (std::vector<std::pair<bool, uint32_t>>{{false, 1}, {true, 2}}));

  const int64_t a3 = a2 + kField;
  step(3, a3, a3 - 4 * kMs);  // 7.5 ms before the expected anchor: re-anchored
  s = stats();
  EXPECT_EQ(s.reanchors, 1u);
  EXPECT_EQ(s.leadNs, 2'500'000);

  const int64_t a4 = a3 + kField;
  step(4, a4, a4 + 2 * kMs);  // after expected (a4 - 2.5 ms): anchored at the arrival
  s = stats();
  EXPECT_EQ(s.lateArrivals, 1u);
  EXPECT_EQ(s.leadNs, -2'000'000);
  EXPECT_GT(s.delayCount, 0u);
  EXPECT_EQ(stats().lateArrivals, 0u);  // read and reset

  const int64_t a5 = a4 + 300 * kMs;  // more than 250 ms later: a new timeline
  step(5, a5, a5 + 2 * kMs);
  EXPECT_EQ(plans.back(), std::make_pair(false, 5u));
}

// A slot started late while the render worker's last item ran is counted against the item;
// the worker's item timing reaches the statistics.
TEST_F(Smooth, ALateSlotInsideTheWorkersLastItemIsCountedAndTheItemTimingIsReported) {
  std::vector<int64_t> asked;
  h.slot_in_last_item = [&](int64_t ns) {
    asked.push_back(ns);
    return true;
  };
  h.item_timing = [](DoredoSmoothStats* s) {
    s->itemMaxNs[2] = 4 * kMs;
    s->itemTotalNs[2] = 9 * kMs;
    s->itemCount[2] = 3;
  };
  sm::set_hooks(h);
  doredo_smooth_field_ns(kField, 0);
  doredo_smooth_configure(DOREDO_SMOOTH_LIVE, 240, 0);
  const int64_t a1 = 10'000 * kMs;
  step(1, a1, a1 + 2 * kMs);
  const int64_t slot = clock;  // the grid restarts at the step
  clock += 3 * kMs;  // the first slot starts 3 ms late
  ASSERT_EQ(sm::idle_tick(), 1u);
  DoredoSmoothStats s = stats();
  EXPECT_EQ(s.lateStarts, 1u);
  EXPECT_EQ(s.lateByItem, 1u);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], slot);
  EXPECT_EQ(s.itemMaxNs[2], 4 * kMs);
  EXPECT_EQ(s.itemTotalNs[2], 9 * kMs);
  EXPECT_EQ(s.itemCount[2], 3u);
}

TEST_F(Smooth, LiveWithoutAPictureRatePresentsEachStepAtOnce) {
  doredo_smooth_configure(DOREDO_SMOOTH_LIVE, 0, 0);
  step(1, 10'000 * kMs, 10'000 * kMs);
  EXPECT_EQ(presents, 1);
  EXPECT_EQ(submits, 0);
  EXPECT_EQ(sm::idle_tick(), 0u);
}

TEST_F(Smooth, IdleTickShowsTheStepThenBlendsThenRepeats) {
  doredo_smooth_field_ns(kField, 0);
  doredo_smooth_configure(DOREDO_SMOOTH_LIVE, 240, 0);  // a slot every 4,166,666 ns
  EXPECT_EQ(sm::idle_tick(), 0u);  // no step kept yet
  const int64_t a1 = 10'000 * kMs;
  step(1, a1, a1 + 2 * kMs);
  const int64_t a2 = a1 + kField;
  step(2, a2, a2 + 2 * kMs);  // history; anchor a2 + 3.5 ms, duration one retrace

  EXPECT_EQ(sm::idle_tick(), 1u);  // the slot (set at step 1) is past: the step's own picture
  DoredoSmoothStats s = stats();
  EXPECT_EQ(s.stepPictures, 1u);
  EXPECT_EQ(s.slips, 1u);  // more than half a period late
  EXPECT_EQ(s.lateStarts, 1u);
  ASSERT_EQ(blends.size(), 1u);
  EXPECT_FLOAT_EQ(blends[0], 0.0f);  // at the anchor's start... the clock is before it

  // Next slot: the idle tick waits up to it (the fake sleep advances the clock).
  int ticks = 0;
  while (stats().inBetweens == 0 && ticks++ < 20) sm::idle_tick();
  ASSERT_EQ(blends.size(), 2u);
  EXPECT_GT(blends[1], 0.0f);
  EXPECT_LT(blends[1], 1.0f);

  // Past the step's end the fraction is 1: an exact picture already there is repeated.
  clock += 2 * kField;
  exact = true;
  EXPECT_EQ(sm::idle_tick(), 1u);
  s = stats();
  EXPECT_EQ(s.repeats, 1u);
  EXPECT_EQ(blends.size(), 2u);
  EXPECT_EQ(s.slips, 2u);  // far past its slot (cumulative)
  EXPECT_GE(s.fracOne, 1u);

  // Outpaced with the step shown: no picture once the slot has come.
  doredo_smooth_set_outpaced(true);
  clock += kField;
  const int before = presents;
  EXPECT_EQ(sm::idle_tick(), 500'000u);
  EXPECT_EQ(presents, before);
}

TEST_F(Smooth, HeldReasonsInOrder) {
  doredo_smooth_configure(DOREDO_SMOOTH_FORCED, 60, 1);
  const struct {
    uint32_t flags;
    sm::KeptState kept;
    int reason;
  } cases[] = {
      {DOREDO_SMOOTH_STEP_PAUSE | DOREDO_SMOOTH_STEP_MOVIE, sm::KeptState::Replayable, DOREDO_SMOOTH_HELD_PAUSE},
      {DOREDO_SMOOTH_STEP_MOVIE | DOREDO_SMOOTH_STEP_NO_COPY, sm::KeptState::Replayable, DOREDO_SMOOTH_HELD_MOVIE},
      {DOREDO_SMOOTH_STEP_NO_COPY, sm::KeptState::Replayable, DOREDO_SMOOTH_HELD_NO_COPY},
      {0, sm::KeptState::EfbKept, DOREDO_SMOOTH_HELD_KEPT_EFB},
      {0, sm::KeptState::Resized, DOREDO_SMOOTH_HELD_RESIZED},
      {0, sm::KeptState::None, DOREDO_SMOOTH_HELD_NONE},
      {0, sm::KeptState::Replayable, -1},
  };
  uint32_t retrace = 1;
  for (const auto& c : cases) {
    kept = c.kept;
    step(retrace, 10'000 * kMs + retrace * kField, 0, c.flags);
    ++retrace;
    EXPECT_EQ(sm::held_reason(), c.reason) << c.flags;
  }
}

TEST_F(Smooth, AFullWindowUiHoldsPicturesOnlyWhenAsked) {
  sm::Hooks h;
  h.kept_state = [] { return sm::KeptState::Replayable; };
  h.ui_covers_window = [] { return true; };
  sm::set_hooks(h);
  EXPECT_EQ(sm::held_reason(), -1);
  sm::reset();  // the switch is read once
  setenv("VASK_SMOOTH_HOLD_UI", "1", 1);
  sm::set_hooks(h);
  EXPECT_EQ(sm::held_reason(), DOREDO_SMOOTH_HELD_UI);
}

TEST_F(Smooth, ARetracePeriodChangeMidStepKeepsThePlaceAndMovesTheEnd) {
  doredo_smooth_field_ns(kField, 0);
  doredo_smooth_configure(DOREDO_SMOOTH_LIVE, 240, 0);
  const int64_t a1 = 10'000 * kMs;
  step(1, a1, a1 + 2 * kMs);
  const int64_t a2 = a1 + kField;
  step(2, a2, a2 + 2 * kMs);  // anchor a2 + 3.5 ms, duration kField
  const int64_t anchor = a2 + 3'500'000;
  clock = anchor + kField / 2;  // half-way through the step
  // Double speed: the next step is due 5 ms from now.
  doredo_smooth_field_ns(kField / 2, static_cast<uint64_t>(clock + 5 * kMs));
  EXPECT_EQ(sm::idle_tick(), 1u);
  ASSERT_FALSE(blends.empty());
  EXPECT_NEAR(blends.back(), 0.5f, 0.01f);  // the picture stays where it was
  const DoredoSmoothStats s = stats();
  EXPECT_EQ(s.retimes, 1u);
}

TEST_F(Smooth, StatsReadTwiceResetOnlyTheReadAndResetFields) {
  doredo_smooth_field_ns(kField, 0);
  doredo_smooth_configure(DOREDO_SMOOTH_LIVE, 240, 0);
  const int64_t a1 = 10'000 * kMs;
  step(1, a1, a1 + 2 * kMs);
  step(2, a1 + kField, a1 + kField + 2 * kMs);
  step(3, a1 + 2 * kField, a1 + 2 * kField - 4 * kMs);
  sm::idle_tick();
  const DoredoSmoothStats first = stats();
  EXPECT_EQ(first.reanchors, 1u);
  EXPECT_GT(first.worstPictureNs + first.delayCount, 0u);
  const DoredoSmoothStats second = stats();
  EXPECT_EQ(second.reanchors, 0u);
  EXPECT_EQ(second.delayCount, 0u);
  EXPECT_EQ(second.delaySumNs, 0u);
  EXPECT_EQ(second.fracMid + second.fracZero + second.fracOne, 0u);
  EXPECT_EQ(second.worstGapNs, 0u);
  EXPECT_EQ(second.steps, 3u);  // cumulative
  EXPECT_EQ(second.presents, first.presents);
  EXPECT_EQ(second.stepPictures, first.stepPictures);
}

TEST_F(Smooth, ReleasingAHoldRestartsTheSlotGrid) {
  doredo_smooth_field_ns(kField, 0);
  doredo_smooth_configure(DOREDO_SMOOTH_LIVE, 240, 0);
  const int64_t a1 = 10'000 * kMs;
  step(1, a1, a1 + 2 * kMs);
  EXPECT_EQ(sm::idle_tick(), 1u);  // grid restarted at the step: the slot is now
  doredo_smooth_hold(true);
  EXPECT_EQ(sm::idle_tick(), 0u);  // held: no slot pictures
  doredo_smooth_hold(false);
  const int before = presents;
  // The grid starts one period after the release; the tick waits for it first.
  EXPECT_EQ(sm::idle_tick(), 1u);
  EXPECT_EQ(presents, before);
}

TEST_F(Smooth, UnsmoothedFramesStartTheNextTimelineAfresh) {
  doredo_smooth_configure(DOREDO_SMOOTH_FORCED, 60, 1);
  const int64_t a = 10'000 * kMs;
  step(1, a, a);
  sm::frame_unsmoothed();
  step(2, a + kField, a + kField);
  EXPECT_EQ(plans.back(), std::make_pair(false, 2u));
  EXPECT_EQ(sm::idle_tick(), 0u);
}

}  // namespace
