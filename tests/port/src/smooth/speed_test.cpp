// Play speed: the percent each frame gives the retrace clock from the stored codes, the
// battles' own speed, fast-forward in both modes and the menus that take its key, the
// badge, the log lines, and the test speeds of automated runs.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_settings.h"
#include "pc_smooth.h"
#include "pc_vi.h"
#include "support/scoped_env.h"

namespace {

// What the sound output was told, as "percent follows".
std::vector<std::string> g_sound;

// Gives each test a known start. googletest builds a new object for every test, so frame_ begins
// at 0 again, while g_sound is a global and has to be cleared by hand.
class Speed : public testing::Test {
 protected:
  void SetUp() override {
    env_.set("VASK_TEST_FF", nullptr);
    env_.set("VASK_TEST_SPEED", nullptr);
    env_.set("VASK_TEST_SPEED_SOUND", nullptr);
    pc_settings_reset();
    pc_speed_reset();
    pc_vi_reset();
    g_sound.clear();
    pc_speed_set_sound_output(record_sound);
  }
  // Static, because the sound output is set as a plain function pointer, which a non-static member
  // cannot become; so it writes to a global list.
  static void record_sound(uint32_t percent, int follows) {
    g_sound.push_back(std::to_string(percent) + " " + std::to_string(follows));
  }
  void TearDown() override {
    pc_settings_reset();
    pc_speed_reset();
    pc_vi_reset();
  }
  // One frame; returns what it printed.
  std::string frame(bool ff = false, bool menu = false, bool battle = false, bool automated = false) {
    PcSpeedFacts facts{};
    // The counter goes up before use: the first call is game frame 1, and the frame numbers in
    // expected log lines count the calls made so far in the test.
    facts.game_frame = ++frame_;
    facts.automated = automated ? 1 : 0;
    facts.ff_held = ff ? 1 : 0;
    facts.menu_open = menu ? 1 : 0;
    facts.battle = battle ? 1 : 0;
    // Each frame captures its own output, so comparing the result with a whole string also proves
    // that the frame printed nothing else to standard output.
    testing::internal::CaptureStdout();
    pc_speed_frame_with(&facts);
    return testing::internal::GetCapturedStdout();
  }
  unsigned badge() { return pc_speed_badge_serial(nullptr); }

  vasktest::ScopedEnv env_;
  uint32_t frame_ = 0;
};

TEST_F(Speed, CodesOutsideTheTablesFallBack) {
  pc_settings_set_int("speed_ff", 7);
  pc_settings_set_int("speed_game", 9);
  pc_settings_set_int("speed_battle", 9);
  const std::string first = frame();
  EXPECT_NE(first.find("Battles own speed"), std::string::npos) << first;
  EXPECT_EQ(pc_vi_enhancement_speed(), 100u);
  frame(false, false, true);
  EXPECT_EQ(pc_vi_enhancement_speed(), 100u);  // battle code 9: the game speed
  frame(true);
  EXPECT_EQ(pc_vi_enhancement_speed(), 300u);  // fast-forward code 7: 300
}

TEST_F(Speed, BattlesRunAtTheirOwnSpeedInsideAFasterGame) {
  pc_settings_set_int("speed_game", 3);  // 300
  pc_settings_set_int("speed_battle", 1);  // 100
  // The first frame already runs at 300 but prints no "game speed" line; the line appears when a
  // later frame changes the speed.
  const std::string first = frame();
  EXPECT_EQ(first.find("[speed] game speed"), std::string::npos) << first;
  EXPECT_EQ(pc_vi_enhancement_speed(), 300u);
  EXPECT_EQ(frame(false, false, true), "[speed] game speed 100%\n");
  EXPECT_EQ(pc_vi_enhancement_speed(), 100u);
  EXPECT_EQ(frame(), "[speed] game speed 300%\n");
  EXPECT_EQ(pc_vi_enhancement_speed(), 300u);
  // Fast-forward replaces both speeds; the percents are never multiplied.
  frame(true, false, true);
  EXPECT_EQ(pc_vi_enhancement_speed(), 300u);
  pc_settings_set_int("speed_ff", 2);
  frame(true, false, true);
  EXPECT_EQ(pc_vi_enhancement_speed(), 500u);
}

TEST_F(Speed, HoldModeGivesNothingWhileAMenuIsOpen) {
  frame();
  frame(true, true);
  EXPECT_EQ(pc_vi_enhancement_speed(), 100u);
  // Hold mode looks at whether the key is down, not at the moment of the press: the key held since
  // frame 2, inside the menu, takes effect in frame 3, the first without one.
  EXPECT_EQ(frame(true), "[speed] fast-forward on at game frame 3 (300%)\n[speed] game speed 300%\n");
  EXPECT_EQ(frame(false), "[speed] fast-forward off at game frame 4 (100%)\n[speed] game speed 100%\n");
}

TEST_F(Speed, PressToSwitchIgnoresPressesInMenusAndStaysOnThere) {
  pc_settings_set_int("speed_ff_mode", 1);
  frame();
  frame(true, true);  // pressed inside a menu: ignored
  EXPECT_EQ(pc_vi_enhancement_speed(), 100u);
  frame(true);  // still held as the menu closes: no new press
  EXPECT_EQ(pc_vi_enhancement_speed(), 100u);
  // The release needs a frame of its own; without it the next held frame would be no new press.
  frame(false);
  frame(true);  // a press
  EXPECT_EQ(pc_vi_enhancement_speed(), 300u);
  frame(false, true);  // a menu does not end it
  EXPECT_EQ(pc_vi_enhancement_speed(), 300u);
  // Back to hold mode clears the switched state.
  pc_settings_set_int("speed_ff_mode", 0);
  EXPECT_NE(frame().find("[speed] setting: Fast-forward works: Hold\n"), std::string::npos);
  EXPECT_EQ(pc_vi_enhancement_speed(), 100u);
  // Returning to the switch mode with the key up must stay at 100; a state that hold mode had
  // merely hidden would show here as 300.
  pc_settings_set_int("speed_ff_mode", 1);
  frame();
  EXPECT_EQ(pc_vi_enhancement_speed(), 100u);
}

TEST_F(Speed, TheBadgeCountsChangesAboveNormalSpeed) {
  pc_settings_set_int("speed_game", 1);  // 150
  frame();
  unsigned percent = 0;
  EXPECT_EQ(pc_speed_badge_serial(&percent), 1u);
  EXPECT_EQ(percent, 150u);
  frame(true);
  frame(true);
  EXPECT_EQ(pc_speed_badge_serial(&percent), 2u);  // once while fast-forward stays on
  EXPECT_EQ(percent, 300u);
  // Dropping from 300 to 150 still counts for the badge, since the new speed is above 100.
  EXPECT_EQ(frame(false), "[speed] fast-forward off at game frame 4 (150%)\n[speed] game speed 150%\n");
  EXPECT_EQ(pc_speed_badge_serial(&percent), 3u);
  EXPECT_EQ(percent, 150u);
  // At 100 percent, turning fast-forward off leaves the badge alone.
  pc_settings_set_int("speed_game", 0);
  frame();
  frame(true);
  // Read after fast-forward has come on, so that only its end lies between the two readings.
  const unsigned before = badge();
  frame(false);
  EXPECT_EQ(badge(), before);
  // A hidden badge never changes.
  pc_settings_set_int("speed_badge", 0);
  frame(true);
  EXPECT_EQ(badge(), before);
}

TEST_F(Speed, SettingLinesNameEachChangedKey) {
  EXPECT_EQ(frame(),
            "[speed] settings: Fast-forward 300% (Hold, badge shown), Game speed 100%, Battles same as Game speed, "
            "Music when faster: Normal tempo\n");
  pc_settings_set_int("speed_ff", 3);
  pc_settings_set_int("speed_badge", 0);
  pc_settings_set_int("speed_battle", 5);
  pc_settings_set_int("speed_sound", 1);
  EXPECT_EQ(frame(),
            "[speed] setting: Fast-forward 400%\n[speed] setting: Speed badge hidden\n"
            "[speed] setting: Battles 500%\n[speed] setting: Music when faster: Faster too\n"
            "[speed] music faster too\n");
  // Two frames, two entries: the second came because the follow flag changed while the percent
  // stayed 100, as battle code 5 has no effect outside a battle.
  EXPECT_EQ(g_sound, (std::vector<std::string>{"100 0", "100 1"}));
  pc_settings_set_int("speed_battle", 0);
  EXPECT_EQ(frame(), "[speed] setting: Battles same as Game speed\n");
  EXPECT_EQ(frame(), "");
}

TEST_F(Speed, TestSpeedsOfAutomatedRuns) {
  struct Case {
    const char* speed;
    const char* sound;
    unsigned clock;
    const char* line;
    const char* told;
  };
  // A speed of 50 is ignored together with its "follow", leaving 100 and no line. 800 reaches the
  // clock as 500 while the sound is told 800, so the limit is on the clock alone.
  const Case cases[] = {
      {"50", "follow", 100, "", "100 0"},
      {"800", nullptr, 500, "[speed] test speed 800%, music at its normal tempo (VASK_TEST_SPEED)\n", "800 0"},
      {"200", "follow", 200, "[speed] test speed 200%, music faster too (VASK_TEST_SPEED)\n", "200 1"},
      {nullptr, nullptr, 100, "", "100 0"},
  };
  for (const Case& c : cases) {
    pc_speed_reset();
    pc_vi_reset();
    g_sound.clear();
    pc_speed_set_sound_output(record_sound);
    pc_settings_set_int("speed_game", 3);  // settings are not read
    env_.set("VASK_TEST_SPEED", c.speed);
    env_.set("VASK_TEST_SPEED_SOUND", c.sound);
    EXPECT_EQ(frame(false, false, false, true), c.line) << (c.speed ? c.speed : "unset");
    EXPECT_EQ(pc_vi_enhancement_speed(), c.clock) << (c.speed ? c.speed : "unset");
    ASSERT_EQ(g_sound.size(), 1u);
    EXPECT_EQ(g_sound[0], c.told);  // the sound gets the raw percent
    frame(true, false, false, true);  // the key does nothing in automated runs
    EXPECT_EQ(pc_vi_enhancement_speed(), c.clock);
    EXPECT_EQ(badge(), 0u);
  }
}

TEST_F(Speed, TestFastForwardRangeSetsTheRetracePeriods) {
  env_.set("VASK_TEST_FF", "100-399");
  uint64_t total = 0;
  std::string log;
  for (int i = 0; i < 600; ++i) {
    log += frame(false, false, false, true);
    total += pc_vi_retrace_period_ns();
  }
  // Frames 100 to 399 are 300 frames at a third of the normal period, 16683333 / 3 = 5561111 ns;
  // frames 1 to 99 and 400 to 600 are the other 300. The sum, 6673333200, does not fit in 32 bits.
  const uint64_t expected = 300ull * 16683333ull + 300ull * 5561111ull;
  const uint64_t period = 16683333ull;
  EXPECT_LE(total, expected + 2 * period);
  EXPECT_GE(total + 2 * period, expected);
  EXPECT_NE(log.find("[speed] test: fast-forward on from game frame 100 to 399 (VASK_TEST_FF)\n"), std::string::npos);
  EXPECT_NE(log.find("[speed] fast-forward on at game frame 100 (300%)\n"), std::string::npos);
  EXPECT_NE(log.find("[speed] fast-forward off at game frame 400 (100%)\n"), std::string::npos);

  // A reversed range, a word and a leading minus are dropped without a line. The 120 frames run
  // past frame 100, where a reading that took just the start of "100-50" would show.
  for (const char* bad : {"100-50", "soon", "-3-4"}) {
    pc_speed_reset();
    pc_vi_reset();
    frame_ = 0;
    env_.set("VASK_TEST_FF", bad);
    std::string lines;
    for (int i = 0; i < 120; ++i) lines += frame(false, false, false, true);
    EXPECT_EQ(lines, "") << bad;
    EXPECT_EQ(pc_vi_enhancement_speed(), 100u) << bad;
  }
  pc_speed_reset();
  frame_ = 0;
  // Both ends belong to the range, so this is one frame; with frame_ back at 0, f below is the
  // game frame itself.
  env_.set("VASK_TEST_FF", "5-5");
  for (uint32_t f = 1; f <= 6; ++f) {
    frame(false, false, false, true);
    EXPECT_EQ(pc_vi_enhancement_speed(), f == 5 ? 300u : 100u) << f;
  }
}

TEST(SpeedLists, RowsAndCodes) {
  // A row is a place in the list and a code the stored number; they can differ, as fast-forward
  // row 2 has code 3. The answer is -1 for a row, code or list that does not exist: the game list
  // has no row 6, the battle list does.
  EXPECT_EQ(pc_speed_code_for_row(PC_SPEED_LIST_FF, 2), 3);
  EXPECT_EQ(pc_speed_row_for_code(PC_SPEED_LIST_BATTLE, 5), 6);
  EXPECT_EQ(pc_speed_row_for_code(PC_SPEED_LIST_GAME, 4), 5);
  EXPECT_EQ(pc_speed_code_for_row(PC_SPEED_LIST_GAME, 6), -1);
  EXPECT_EQ(pc_speed_code_for_row(PC_SPEED_LIST_BATTLE, 6), 5);
  EXPECT_EQ(pc_speed_code_for_row(PC_SPEED_LIST_FF, -1), -1);
  EXPECT_EQ(pc_speed_code_for_row(3, 0), -1);
  EXPECT_EQ(pc_speed_row_for_code(3, 0), -1);
  EXPECT_EQ(pc_speed_row_for_code(PC_SPEED_LIST_FF, 9), -1);
}

}  // namespace
