// The random draws' chain against a game context of the test's own: what the recorder writes
// for each kind of draw, the replay file's reader and its refusals, the replayer's states and
// its one line past the console's, both switches at once, the counter's windows, and the
// counter wrapping the replayer on the generator's hook.
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_rolls.h"
#include "support/temp_folder.h"
#include "vask/bridge/debug.h"
#include "vask/bridge/hooks.h"

namespace {

using pc_rolls::Kind;

// Equal thread ids make a draw count as the battle's own; a test that wants a draw from elsewhere
// changes active_thread. The depth fields stay zero, and tests where the room matters set it
// themselves.
PcRollContext RlBattle(int32_t serial) {
  PcRollContext c = {};
  c.battle_thread = 0x100;
  c.active_thread = 0x100;
  c.battle_serial = serial;
  c.room = 0xFFFFFFFFu;
  return c;
}

// A file that cannot be opened gives an empty string, so a missing record shows up as a text
// mismatch in the caller.
std::string RlText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Rolls, DrawsAreClassifiedByThreadAndDepth) {
  struct Case {
    const char* name;
    PcRollContext c;
    bool camera_list_empty;
    Kind want;
  };
  // Later contexts are copies with one field changed, so each case differs from a neighbour in a
  // single condition.
  PcRollContext outside = RlBattle(1);
  outside.active_thread = 0x200;
  PcRollContext idle = outside;
  idle.idle_camera_depth = 1;
  PcRollContext camera = RlBattle(1);
  camera.camera_depth = 1;
  PcRollContext camera_outside = outside;
  camera_outside.camera_depth = 1;
  PcRollContext idle_camera = idle;
  idle_camera.camera_depth = 1;
  PcRollContext particle = RlBattle(1);
  particle.particle_depth = 1;
  PcRollContext none = {};
  // The rows also fix the precedence. With idle and camera depth both 1 the draw is kCamera, so
  // the camera depth wins. Camera depth alone on another thread stays kLeftAlone. A camera draw
  // with no camera list falls back to kBattle, and a particle draw is left alone even on the
  // battle thread.
  const Case cases[] = {
      {"battle thread", RlBattle(1), false, pc_rolls::kBattle},
      {"another thread", outside, false, pc_rolls::kLeftAlone},
      {"idle camera", idle, false, pc_rolls::kIdle},
      {"move camera", camera, false, pc_rolls::kCamera},
      {"move camera, no list to replay", camera, true, pc_rolls::kBattle},
      {"move camera outside the battle", camera_outside, false, pc_rolls::kLeftAlone},
      {"idle move camera", idle_camera, false, pc_rolls::kCamera},
      {"particle", particle, false, pc_rolls::kLeftAlone},
      {"no battle", none, false, pc_rolls::kLeftAlone},
  };
  for (const Case& c : cases) EXPECT_EQ(pc_rolls::classify(c.c, c.camera_list_empty), c.want) << c.name;
}

TEST(Rolls, RecorderWritesEachKindWithItsOwnIndex) {
  vask_test::TempFolder folder("vask_rolls");
  const std::string path = folder.file("run.rolls");
  {
    // The recorder lives only inside this block, because RlText reads the file right after it and
    // the lines must have left stdio's buffer by then.
    pc_rolls::Recorder rec(fopen(path.c_str(), "w"));
    // The state stays 1 through all the draws, and each expected line shows 00000001: recording
    // reads the state and does not change it.
    uint32_t state = 1;
    PcRollContext field = {};
    field.field_depth = 1;
    rec.before_draw(&state, field, 10);
    PcRollContext create = {};
    create.create_depth = 1;
    create.fight_initializing = 1;
    create.battle_serial = 1;
    rec.before_draw(&state, create, 11);  // the battle about to start: 2
    rec.before_draw(&state, create, 11);
    // Battle 2 already has two create lines, yet its first battle line has index 0: each kind
    // counts for itself.
    PcRollContext battle = RlBattle(2);
    rec.before_draw(&state, battle, 12);
    PcRollContext camera = battle;
    camera.camera_depth = 1;
    rec.before_draw(&state, camera, 12);
    rec.before_draw(&state, battle, 13);
    PcRollContext particle = battle;
    particle.particle_depth = 1;
    rec.before_draw(&state, particle, 13);  // left alone
    rec.before_draw(&state, RlBattle(3), 14);  // a new battle counts from 0 again
  }
  // The columns are kind, battle number, index within that kind, state before the draw in eight
  // hex digits, and the number passed as third argument; the last column is the same for all
  // kinds. The camera draw between the two battle draws does not use up a battle index, so those
  // stay 0 and 1.
  EXPECT_EQ(RlText(path),
            "field 0 0 00000001 10 0029E2C0\n"
            "create 2 0 00000001 11 0029E2C0\n"
            "create 2 1 00000001 11 0029E2C0\n"
            "battle 2 0 00000001 12 0029E2C0\n"
            "camera 2 0 00000001 12 0029E2C0\n"
            "battle 2 1 00000001 13 0029E2C0\n"
            "battle 3 0 00000001 14 0029E2C0\n");
}

TEST(Rolls, ReplayFileReaderAndItsRefusals) {
  // States are hexadecimal without a prefix, and text after the digits is dropped, as in "0000ABCD
  // tail". Notes and unreadable lines such as "zz" are passed over without ending the current
  // list, so 1234 still joins battle 1.
  const std::string text =
      "00000005\n"  // before any selecting line: ignored
      "battle1\n"
      "0000ABCD tail\n"
      "# a note\n"
      "zz\n"
      "1234\n"
      "camera1\n"
      "FFFFFFFF\n"
      "idle5\n"
      "7\n"
      "battle4000000000\n"
      "99\n";  // under the refused battle: skipped
  pc_rolls::Tables tables;
  testing::internal::CaptureStderr();
  // A refused battle number costs only its own states: the parse still succeeds and prints one
  // line.
  ASSERT_TRUE(pc_rolls::parse_seeds(text.data(), text.size(), &tables));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[rollseed] battle4000000000: battle numbers above 65535 are refused; its states are skipped\n");
  ASSERT_EQ(tables.battles.size(), 6u);  // battle 5 makes slots 0 to 5
  // Counted are ABCD, 1234, FFFFFFFF and 7. The second index of a slot picks the list: 0 battle, 1
  // idle, 2 camera.
  EXPECT_EQ(tables.states, 4u);
  EXPECT_EQ(tables.battles[1][0], (std::vector<uint32_t>{0xABCD, 0x1234}));
  EXPECT_EQ(tables.battles[1][2], (std::vector<uint32_t>{0xFFFFFFFF}));
  EXPECT_EQ(tables.battles[5][1], (std::vector<uint32_t>{7}));
  EXPECT_TRUE(tables.battles[0][0].empty());
  // 65535 is the highest number accepted, and it alone makes slots 0 to 65535.
  const std::string big = "battle65535\n1\n";
  ASSERT_TRUE(pc_rolls::parse_seeds(big.data(), big.size(), &tables));
  EXPECT_EQ(tables.battles.size(), 65536u);
}

TEST(Rolls, ReplayerGivesTheConsolesStatesAndSaysOnceWhenItRunsOut) {
  const std::string text = "battle1\n10\n20\n";
  pc_rolls::Tables tables;
  ASSERT_TRUE(pc_rolls::parse_seeds(text.data(), text.size(), &tables));
  pc_rolls::Replayer replay(std::move(tables));
  // Capture begins after the replayer is built, so the "starts" line must come from the first
  // draw.
  testing::internal::CaptureStderr();
  uint32_t state = 0x10;
  replay.before_draw(&state, RlBattle(1));
  EXPECT_EQ(state, 0x10u);  // the same: no line
  state = 5;
  replay.before_draw(&state, RlBattle(1));
  EXPECT_EQ(state, 0x20u);
  PcRollContext particle = RlBattle(1);
  particle.particle_depth = 1;
  state = 5;
  replay.before_draw(&state, particle);
  EXPECT_EQ(state, 5u);
  // Both states are used up, so these three draws keep the game's own state, and only the first of
  // them prints a line.
  for (int i = 0; i < 3; ++i) replay.before_draw(&state, RlBattle(1));
  EXPECT_EQ(state, 5u);
  state = 9;
  replay.before_draw(&state, RlBattle(2));  // a battle without a slot
  EXPECT_EQ(state, 9u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[rollseed] battle 1 starts, 2 + 0 idle + 0 camera states\n"
            "[rollseed] battle 1 draw 2: 00000005 -> 00000020\n"
            "[rollseed] battle 1 draw draws past the console's 2\n");
}

// The context hook is a plain function pointer without user data, so the context it hands out has
// to be global.
PcRollContext g_rl_context = {};
void RlFill(PcRollContext* out) { *out = g_rl_context; }

TEST(Rolls, BothSwitchesReplayAndTheCounterWrapsTheReplayer) {
  vask_test::TempFolder folder("vask_rolls");
  const std::string seeds = folder.write("seeds.txt", {'b', 'a', 't', 't', 'l', 'e', '1', '\n', '4', '2', '\n'});
  const std::string record = folder.file("rec.rolls");
  testing::internal::CaptureStderr();
  // The arguments are the seeds, record and count switches in that order; "@file:" makes the first
  // one a path.
  pc_rolls::start_from(("@file:" + seeds).c_str(), record.c_str(), "1");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[rngcount] VASK_RNG_COUNT: the game's random draws per room, in 60-frame windows\n"
            "[rollrec] VASK_ROLL_RECORD ignored: VASK_ROLL_SEEDS gives this run the console's rolls\n"
            "[rollseed] VASK_ROLL_SEEDS: 1 states for 2 battle slots\n");
  // The ignored record switch must not even create its file.
  EXPECT_FALSE(std::filesystem::exists(record));
  g_rl_context = RlBattle(1);
  g_rl_context.room = 0x20;
  pc_rolls_set_context(RlFill);
  testing::internal::CaptureStderr();
  pc_rolls::frame(1);
  // An assert, since the next step calls through this pointer.
  ASSERT_NE(VaskHook_RngBeforeDraw, nullptr);
  uint32_t state = 7;
  VaskHook_RngBeforeDraw(&state);  // through the counter to the replayer
  EXPECT_EQ(state, 0x42u);
  pc_rolls::frame(2);
  g_rl_context.room = 0x21;
  // The room change ends the window: the line covers frames 1 and 2 only, with the single draw
  // made between them.
  pc_rolls::frame(3);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[rollseed] battle 1 starts, 1 + 0 idle + 0 camera states\n"
            "[rollseed] battle 1 draw 1: 00000007 -> 00000042\n"
            "[rngcount] room 0x20 frames 1-2: 1 draws (2 frames)\n");
  // The context function and the hook are global, so they are cleared for the tests that follow.
  pc_rolls_set_context(nullptr);
  pc_rolls::reset();
  EXPECT_EQ(VaskHook_RngBeforeDraw, nullptr);

  // A record file that cannot be made only says so.
  testing::internal::CaptureStderr();
  // The folder "none" is not created, so opening the file fails and no hook is installed.
  pc_rolls::start_from(nullptr, (folder.file("none") + "/x.rolls").c_str(), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[rollrec] VASK_ROLL_RECORD: cannot write " + folder.file("none") + "/x.rolls\n");
  EXPECT_EQ(VaskHook_RngBeforeDraw, nullptr);
  pc_rolls::reset();
}

TEST(Rolls, CounterLogsSixtyFrameWindowsAndTheRestOnLeaving) {
  pc_rolls::Counter counter;
  testing::internal::CaptureStderr();
  // Two draws come before each frame call. By the call for frame 160 there have been 122, so a
  // first window of 120 must end with frame 159.
  for (uint32_t f = 100; f < 250; ++f) {
    counter.draw();
    counter.draw();
    counter.frame(0x5, f, true);
  }
  // Entering another room flushes the remainder: 30 frames, 220 to 249, with 60 draws, under the
  // old room's number.
  counter.frame(0x6, 250, true);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[rngcount] room 0x5 frames 100-159: 120 draws (60 frames)\n"
            "[rngcount] room 0x5 frames 160-219: 120 draws (60 frames)\n"
            "[rngcount] room 0x5 frames 220-249: 60 draws (30 frames)\n");
  // Without the count the draws are only cleared.
  pc_rolls::Counter quiet;
  testing::internal::CaptureStderr();
  quiet.draw();
  quiet.frame(1, 1, false);
  quiet.frame(2, 2, false);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
