// The model log: the retraces VASK_SMOOTH_MODELLOG names, the 120-line cap of a plan (the
// camera lines apart), its lines for the planner's decisions, and a plan that is the same
// with the log on or off.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/scoped_env.h"
#include "smooth_fixture.hpp"

namespace model_log_test {
namespace {

using namespace smooth_fixture;

// Turns the model log on for chosen retraces, plans steps and reads back the lines written. A test
// names the retraces with want(), passes a retrace number as the last argument of plan(), and then
// counts the matching lines in log_lines(). The lines gather in one shared list, so a test that
// needs a fresh count clears it first.
class ModelLogTest : public SmoothTest {
 protected:
  void want(const char* ranges) {
    env_.set("VASK_SMOOTH_MODELLOG", ranges);
    // Comes after the variable is set, so that the log starts over with the new ranges.
    sc::reset_model_log_for_tests();
  }
  // Counts lines that contain the text, each once however often it occurs in them.
  static size_t lines_with(const std::string& text) {
    return static_cast<size_t>(std::count_if(log_lines().begin(), log_lines().end(),
                                             [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }
  vasktest::ScopedEnv env_;
};

TEST_F(ModelLogTest, TheRangesNameTheRetracesLogged) {
  struct Case {
    const char* value;
    std::vector<uint32_t> on, off;
  };
  // A range written backwards names nothing. A semicolon ends the reading, so 3-4 counts and 8-9
  // does not. A space in front is allowed, and an empty value does not even name retrace 0.
  const Case cases[] = {
      {"10-5", {}, {5, 7, 10}},    {"7-7", {7}, {6, 8}},
      {"3-4;8-9", {3, 4}, {8, 9}}, {"100-120,500-500", {100, 120, 500}, {99, 121, 499}},
      {" 1-2", {1, 2}, {3}},       {"", {}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    want(c.value);
    for (uint32_t r : c.on) EXPECT_TRUE(sc::model_log_wanted(r)) << r;
    for (uint32_t r : c.off) EXPECT_FALSE(sc::model_log_wanted(r)) << r;
  }
  want(nullptr);
  EXPECT_FALSE(sc::model_log_wanted(0));
}

TEST_F(ModelLogTest, APlanWritesAtMost120LinesBesideItsCameraLines) {
  want("5-5");
  Step before, now;
  const uint32_t ca = before.camera(1, turned_view(0)), cb = now.camera(1, turned_view(1));
  now.camera(2, turned_view(1));
  // Root 0x30 has to exist in the step before: only then do the new pieces snap a model that was
  // already drawn, which is the reason their lines give.
  before.model(ca, 1, 1, 0x30, translate({0, 0, -10}), 3);
  // 200 pieces new this step, each worth a line.
  for (uint64_t p = 0; p < 200; ++p) now.model(cb, 100 + p, 100 + p, 0x30, translate({0, 0, -10}), 3);
  plan(now, before, true, 5);
  // Camera 2 has no partner in the step before and still gets its line.
  EXPECT_EQ(lines_with("[smooth] modellog retrace 5 camera "), 2u);
  EXPECT_EQ(log_lines().size(), 120u + 2u);
  EXPECT_EQ(lines_with("new piece"), 120u);
  EXPECT_EQ(lines_with("was there the step before: it snaps whole)"), 120u);
  // Another retrace logs nothing.
  log_lines().clear();
  plan(now, before, true, 6);
  EXPECT_TRUE(log_lines().empty());
}

TEST_F(ModelLogTest, TheLogExplainsAStepAndChangesNothing) {
  Step before, now;
  const uint32_t ca = before.camera(1, turned_view(0)), cb = now.camera(1, turned_view(1));
  before.model(ca, 1, 1, 0x30, translate({0, 0, -10}));
  before.model(ca, 2, 2, 0x40, translate({0, 0, -10}));
  before.model(ca, 3, 3, 0x40, translate({0, 0, -10}));
  now.model(cb, 1, 1, 0x30, translate({0.3, 0, -10}));
  // A move of 9 at depth 10 is over the jump limit of 7.5, while the 0.3 of the other model
  // blends.
  now.model(cb, 2, 2, 0x40, translate({9, 0, -10}));  // jumps: model 0x40 snaps
  want(nullptr);
  plan(now, before, true, 9);
  // Copied, since the second run replaces the planner's state.
  const std::vector<int32_t> quiet = sc::state().blockModel;
  const size_t quietModels = sc::state().models.size();
  const sc::Stats quietStats = sc::stats();
  EXPECT_TRUE(log_lines().empty());

  // Both runs have to start from the same empty state, or the first plan's camera move would count
  // as history in the second.
  sc::reset_for_tests();
  want("9-9");
  plan(now, before, true, 9);
  EXPECT_EQ(sc::state().blockModel, quiet);
  EXPECT_EQ(sc::state().models.size(), quietModels);
  EXPECT_EQ(sc::stats().modelMoved, quietStats.modelMoved);
  EXPECT_EQ(sc::stats().modelSnapped, quietStats.modelSnapped);
  EXPECT_EQ(lines_with("jump J 2 P 2 draw 0 root 40 slots used 001: jumped 001"), 1u);
  // Piece 3 is gone, but piece 2 keeps root 0x40 alive; that is why the summary counts two models
  // on both sides.
  EXPECT_EQ(lines_with("gone piece J 3 P 3 draw 0 root 40 slots 001 pass 0 (its model is still there now)"), 1u);
  EXPECT_EQ(lines_with("summary: history 1, model blocks 2, matched 2 (borrowed 0), blended 1, in a model snapped "
                       "whole 1 (models 1, in one pass 0), held 0; models before 2, now 2"),
            1u);
  EXPECT_EQ(lines_with("model root 30 at screen (52 %, 50 %), depth 10.0"), 1u);
  EXPECT_EQ(lines_with("model root 40 at screen"), 1u);
}

}  // namespace
}  // namespace model_log_test
