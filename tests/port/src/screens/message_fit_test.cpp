// The message fitting rules through the message engine's two hooks, over the recording
// fake's fixed measurements: narrowed letters and moved starts at print, narrowed sizes at
// measure, centred labels moved left, the print place's rule and the console preset.
#include <stdio.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "pc_names.h"
#include "pc_names_internal.h"
#include "pc_options.h"
#include "support/game_ui_fake.h"
#include "support/scoped_env.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/msg_task.h"

namespace {

using vask_test::GameUiFake;

MessageTask task_at(float x, float y, uint8_t height) {
  MessageTask t{};
  t.startX = x;
  t.startY = y;
  t.scaleX = t.scaleY = 1.0f;
  t.cellHeight = height;
  return t;
}

TEST(MessageFit, RulesNarrowMoveAndMeasureAsTheirPlacesSay) {
  GameUiFake game;
  struct Row {
    const char* what;
    uint32_t key;
    int width;
    uint32_t place;
    float scale_x, scale_y, start_x, start_y;
    int measured;  // width the measure hook gives back
  } rows[] = {
      {"0x1793 at 170", 0x1793, 170, 0, 0.8f, 0.8f, 100 - 13, 50 + 0.2f * 20, 136},
      {"0x36D2 keeps its height", 0x36D2, 300, 0, 236.0f / 300, 1, 100, 50, 236},
      {"0x1902 centred under 1.5 places", 0x1902, 40, 0, 1, 1, 100, 50, 40},
      {"0x1902 centred over", 0x1902, 50, 0, 1, 1, 100 - 9.5f, 50, 50},
      {"0xCF after its label", 0xCF, 150, 341, 121.0f / 150, 1, 100, 50, 121},
      {"0xCF fits its room", 0xCF, 120, 341, 1, 1, 100, 50, 120},
      {"0xCF without the print place", 0xCF, 300, 0, 1, 1, 100, 50, 300},
      {"width 0", 0x196, 0, 0, 1, 1, 100, 50, 0},
      {"negative as 16 bits", 0x196, 0x9000, 0, 1, 1, 100, 50, 0x9000},
  };
  game.widths[0x2BC1] = 60;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    game.widths[r.key] = r.width;
    VaskHook_PrintPlace = r.place;
    MessageTask t = task_at(100, 50, 20);
    pc_names::message_fit(r.key, &t);
    EXPECT_FLOAT_EQ(t.scaleX, r.scale_x);
    EXPECT_FLOAT_EQ(t.scaleY, r.scale_y);
    EXPECT_FLOAT_EQ(t.startX, r.start_x);
    EXPECT_FLOAT_EQ(t.startY, r.start_y);
    const uint32_t rect = pc_names::message_fit_rect(r.key, uint32_t(r.width) << 16 | 20);
    EXPECT_EQ(int(rect >> 16), r.measured);
    EXPECT_EQ(rect & 0xFFFF, r.key == 0x1793 ? 16u : 20u) << "resize rules narrow the height too";
  }
  VaskHook_PrintPlace = 0;
}

TEST(MessageFit, TheConsolePresetKeepsOnlyThePortsOwnAndTheOptionsRows) {
  GameUiFake game;
  vasktest::ScopedEnv env;
  env.set("VASK_PRESET", "accurate");
  pc_names_add_fit_own(0xFFF00077, 96, 1, 0, 0);
  pc_names_add_fit(0xFFF00077, 10, 0, 0, 0);  // a key with a rule keeps it
  game.widths[0xFFF00077] = 120;
  game.widths[0x1793] = 170;
  game.widths[0x1903] = 100;
  MessageTask own = task_at(0, 0, 20);
  pc_names::message_fit(0xFFF00077, &own);
  EXPECT_FLOAT_EQ(own.scaleX, 0.8f);
  EXPECT_FLOAT_EQ(own.startY, 2.0f) << "the middle is kept without baseline";
  if (!pc_option_tessaron_accurate()) GTEST_SKIP() << "the preset cannot be chosen here";
  MessageTask game_msg = task_at(0, 0, 20);
  pc_names::message_fit(0x1793, &game_msg);
  EXPECT_FLOAT_EQ(game_msg.scaleX, 1.0f);
  MessageTask options = task_at(100, 0, 20);
  pc_names::message_fit(0x1903, &options);
  EXPECT_FLOAT_EQ(options.startX, 100.0f);
  pc_names_options_screen(1);
  pc_names::message_fit(0x1903, &options);
  EXPECT_FLOAT_EQ(options.startX, 100.0f - 29.0f);
  pc_names_options_screen(0);
}

// The fit log at level 2 names where each message is printed and who printed it: the game's
// callers above the message hook. The level is read once a run, so the line is looked at in
// a run of its own.
TEST(MessageFit, TheLevelTwoLogNamesThePlaceAndTheCallers) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  GameUiFake game;
  vasktest::ScopedEnv env;
  env.set("VASK_FIT_LOG", "2");
  game.widths[0x1793] = 170;
  EXPECT_EXIT(
      {
        MessageTask t = task_at(100, 50, 20);
        pc_names::message_fit(0x1793, &t);
        fflush(stderr);
        _exit(0);
      },
      testing::ExitedWithCode(0), "\\[fit\\] print key 0x1793 width 170 at 100,50 \\(fitted\\)( 0x[0-9a-f]+)+\n");
}

}  // namespace
