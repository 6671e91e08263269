// The controller scripts driven frame by frame against a recording host: timed steps,
// anchors with their fallback, the A hammer, the hand-over, the route checks and the two
// stop codes, and the text reader's rules for blanks, values and bad steps.
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_debug.h"
#include "pc_pad_script.h"
#include "support/scoped_env.h"

namespace pad_script_test {
namespace {

using pc_pad_script::Engine;
using pc_pad_script::Host;
using pc_pad_script::parse_script;

struct Press {
  uint32_t frame;
  uint16_t buttons;
};

struct Record {
  uint32_t frame = 0;
  std::vector<Press> presses;
  std::vector<std::string> commands;
  std::vector<int> stops;
  int hand_backs = 0;
} g_rec;

Host recording_host() {
  Host h;
  h.set_port1 = [](const PADStatus* s) { g_rec.presses.push_back({g_rec.frame, s->button}); };
  h.hand_back = [] { ++g_rec.hand_backs; };
  h.read_back = [](uint32_t) {};
  h.queue_command = [](const char* line) { g_rec.commands.push_back(line); };
  h.stop = [](int code) { g_rec.stops.push_back(code); };
  return h;
}

// Runs frames first..last; `during` plays the game's part of each frame, which comes after
// the script's step in the retrace wait.
template <typename F>
void run(Engine& e, uint32_t first, uint32_t last, F during) {
  for (uint32_t f = first; f <= last && g_rec.stops.empty(); ++f) {
    g_rec.frame = f;
    e.frame(f);
    during(f);
  }
}
void run(Engine& e, uint32_t first, uint32_t last) {
  run(e, first, last, [](uint32_t) {});
}

class PadScript : public testing::Test {
 protected:
  void SetUp() override { g_rec = Record{}; }
};

TEST_F(PadScript, TimedStepsPressReleaseAndHandBack) {
  Engine e(recording_host());
  e.start("100:A\n110:   # a comment, with a comma\n+30:START", nullptr, nullptr, nullptr);
  ASSERT_EQ(e.step_count(), 3u);
  run(e, 0, 160);
  ASSERT_EQ(g_rec.presses.size(), 3u);
  EXPECT_EQ(g_rec.presses[0].frame, 100u);
  EXPECT_EQ(g_rec.presses[0].buttons, PAD_BUTTON_A);
  EXPECT_EQ(g_rec.presses[1].frame, 110u);
  EXPECT_EQ(g_rec.presses[1].buttons, 0u);
  EXPECT_EQ(g_rec.presses[2].frame, 140u);
  EXPECT_EQ(g_rec.presses[2].buttons, PAD_BUTTON_START);
  // Handed back ten frames after the last step, once.
  EXPECT_TRUE(e.finished());
  EXPECT_EQ(g_rec.hand_backs, 1);

  // Unattended runs keep real input off.
  g_rec = Record{};
  Engine minimized(recording_host());
  minimized.start("5:A", nullptr, nullptr, "minimized");
  run(minimized, 0, 40);
  EXPECT_TRUE(minimized.finished());
  EXPECT_EQ(g_rec.hand_backs, 0);
  g_rec = Record{};
  Engine forced(recording_host());
  forced.start("5:A", nullptr, "1", "minimized");
  run(forced, 0, 40);
  EXPECT_EQ(g_rec.hand_backs, 1);
}

TEST_F(PadScript, AnchorWithFallback) {
  struct Case {
    const char* script;
    void (*event)(Engine&);
    uint32_t fires_at;
  };
  const Case cases[] = {
      {"10:A\n@0x2001+5~300:B", [](Engine& e) { e.room_entered(0x2001); }, 55},
      {"10:A\n@0x2001+5~300:B", [](Engine& e) { e.room_entered(0x2002); }, 310},  // another room: the fallback
      {"10:A\n@0x2001+5~300:B", nullptr, 310},
      {"10:A\n@0x20001+5~300:B", [](Engine& e) { e.window_ready(1); }, 55},
      {"10:A\n@0x10020+5:B", [](Engine& e) { e.hero_appeared(0x20, 50); }, 55},
      {"10:A\n@0x30020+5:B", [](Engine& e) { e.fadein_done(0x20, 50); }, 55},
  };
  for (const Case& c : cases) {
    g_rec = Record{};
    Engine e(recording_host());
    e.start(c.script, nullptr, nullptr, nullptr);
    run(e, 0, 400, [&](uint32_t f) {
      if (f == 50 && c.event != nullptr) c.event(e);
    });
    ASSERT_EQ(g_rec.presses.size(), 2u) << c.script;
    EXPECT_EQ(g_rec.presses[1].frame, c.fires_at) << c.script;
    EXPECT_EQ(g_rec.presses[1].buttons, PAD_BUTTON_B) << c.script;
  }
  // Without a fallback the step waits for ever.
  g_rec = Record{};
  Engine waits(recording_host());
  waits.start("10:A\n@0x2001+5:B", nullptr, nullptr, nullptr);
  run(waits, 0, 2000);
  EXPECT_EQ(g_rec.presses.size(), 1u);
  EXPECT_FALSE(waits.finished());
}

TEST_F(PadScript, WindowsOfOneFrameArriveTogetherInAnyOrder) {
  Engine e(recording_host());
  e.start("10:A\n@0x20002:X\n@0x20001:B", nullptr, nullptr, nullptr);
  run(e, 0, 80, [&](uint32_t f) {
    if (f != 50) return;
    e.window_ready(1);
    e.window_ready(2);
  });
  ASSERT_EQ(g_rec.presses.size(), 3u);
  EXPECT_EQ(g_rec.presses[1].frame, 51u);
  EXPECT_EQ(g_rec.presses[1].buttons, PAD_BUTTON_X);
  EXPECT_EQ(g_rec.presses[2].frame, 51u);
  EXPECT_EQ(g_rec.presses[2].buttons, PAD_BUTTON_B);
}

TEST_F(PadScript, MashHammersAUntilTheNextStepAndCommandsKeepBlanks) {
  Engine e(recording_host());
  e.start("10:MASH,50:!speed 2  now,30:-", nullptr, nullptr, nullptr);
  run(e, 0, 29);
  // 4 frames down, 4 up, from frame 10; the command step does not end it.
  std::vector<uint16_t> by_frame(30, 0xFFFF);
  for (const Press& p : g_rec.presses) by_frame[p.frame] = p.buttons;
  for (uint32_t f = 10; f < 30; ++f) EXPECT_EQ(by_frame[f], ((f - 10) & 4) == 0 ? PAD_BUTTON_A : 0) << f;
  g_rec.presses.clear();
  run(e, 30, 60);
  EXPECT_EQ(g_rec.presses.front().frame, 30u);
  EXPECT_EQ(g_rec.presses.front().buttons, 0u);
  ASSERT_EQ(g_rec.commands.size(), 1u);
  EXPECT_EQ(g_rec.commands[0], "speed 2  now");
}

TEST_F(PadScript, ReaderRules) {
  struct Case {
    const char* text;
    size_t steps;
    uint16_t buttons;
    int stick_x;
    int trigger_left;
  };
  const Case cases[] = {
      {"100: A + B", 1, PAD_BUTTON_A | PAD_BUTTON_B, 0, 0},
      {"100:A 110:B", 1, 0, 0, 0},  // two steps without a comma run together into one
      {"1:SX=255", 1, 0, 127, 0},
      {"1:SX=300+LT=-5", 1, 0, 127, 0},
      {"1:LT=0x10+SX=128", 1, 0, 0, 16},
      {"1:A+NOPE+QQ=3+B", 1, PAD_BUTTON_A | PAD_BUTTON_B, 0, 0},  // unknown names leave the rest
      {"no colon", 0, 0, 0, 0},
      {"99999999999:A", 0, 0, 0, 0},  // a frame past 32 bits
      {"@0x2001+5~:A", 0, 0, 0, 0},
      {":A", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    const auto steps = parse_script(text.data(), text.size());
    ASSERT_EQ(steps.size(), c.steps) << c.text;
    if (c.steps == 0) continue;
    EXPECT_EQ(steps[0].pad.button, c.buttons) << c.text;
    EXPECT_EQ(steps[0].pad.stickX, c.stick_x) << c.text;
    EXPECT_EQ(steps[0].pad.triggerLeft, c.trigger_left) << c.text;
  }
  const auto anchored = parse_script("@0x2001+5~300:A", 15);
  ASSERT_EQ(anchored.size(), 1u);
  EXPECT_EQ(anchored[0].room, 0x2001u);
  EXPECT_EQ(anchored[0].frames, 5u);
  EXPECT_EQ(anchored[0].fallback, 300u);
  // A step keeps its first 255 characters.
  const std::string long_step = "1:!" + std::string(1000, 'x');
  const auto cut = parse_script(long_step.data(), long_step.size());
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].command.size(), 252u);
}

// A megabyte of junk (a line a character pair) once printed a line for each of its
// half-million unreadable steps; the first twenty are told and the rest summed up.
TEST_F(PadScript, JunkIsToldInAFewLinesWhateverItsLength) {
  std::string junk;
  for (int i = 0; i < 500000; ++i) junk += "x\n";
  testing::internal::CaptureStderr();
  const auto steps = parse_script(junk.data(), junk.size());
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 21) << log.substr(0, 400);
  EXPECT_NE(log.find("[pad_script] cannot read 'x' (WHEN:WHAT)\n"), std::string::npos);
  EXPECT_NE(log.find("[pad_script] 499980 more problems in the script are not shown\n"), std::string::npos);
}

TEST_F(PadScript, RouteCheckStopsWithCodeFourAfterItsDeadline) {
  {
    Engine e(recording_host());
    e.start("1:A", "0x10@500", nullptr, nullptr);
    run(e, 0, 600);
    ASSERT_EQ(g_rec.stops.size(), 1u);
    EXPECT_EQ(g_rec.stops[0], 4);
    EXPECT_EQ(g_rec.frame, 501u);
  }
  g_rec = Record{};
  {
    Engine e(recording_host());
    e.start("1:A", "0x10@500,bad", nullptr, nullptr);
    run(e, 0, 700, [&](uint32_t f) {
      if (f == 500) e.room_entered(0x10);
    });
    EXPECT_TRUE(g_rec.stops.empty());
  }
}

TEST_F(PadScript, TheRunStopsWithItsCodeAndTheCleanExitLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Engine e(recording_host());
  e.start("# nothing but a comment", nullptr, nullptr, nullptr);
  ASSERT_EQ(g_rec.stops.size(), 1u);
  EXPECT_EQ(g_rec.stops[0], 3);

  EXPECT_EXIT(
      {
        setenv("VASK_PAD_SCRIPT", "nonsense", 1);
        pc_pad_script_frame(0);
      },
      testing::ExitedWithCode(3), "gave no steps");
  EXPECT_EXIT(
      {
        setenv("VASK_PAD_SCRIPT", "1:!help", 1);
        setenv("VASK_ROUTE_CHECK", "0x10@500", 1);
        for (uint32_t f = 0; f < 1000; ++f) pc_pad_script_frame(f);
      },
      testing::ExitedWithCode(4), "room 0x10 not entered by frame 500 \\(now 501");
}

}  // namespace
}  // namespace pad_script_test
