// The debug toolkit against a recording table of game services: the vocabulary's
// answers and numbers, the queue, pause and step, the key edges, the schedule, the spots,
// the slot labels, the deferred checkpoint load and the checkpoint files.
#include <math.h>
#include <string.h>

#include <SDL3/SDL.h>

#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_debug.h"
#include "pc_paths.h"
#include "pc_vi.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

// A global, because the service table's lambdas capture nothing and need one place to write to.
// answer is what warp and set_flag return, and npc holds the ten values of the latest call.
struct Recorder {
  std::vector<std::string> calls;
  PcDebugU32 rng_state = 0;
  float npc[10] = {};
  int answer = 1;
} g_rec;

// Numbers come out in decimal, so room 0x1A is recorded as "warp 26 0". Services with one argument
// pass 0 for the second, hence "save 4 0".
std::string text_of(const char* what, unsigned a, unsigned b) {
  return std::string(what) + " " + std::to_string(a) + " " + std::to_string(b);
}

// Starting from an empty table leaves the services not set here null. The team and battle cases
// rely on that for their "does not provide" answers.
PcDebugApi recording_api() {
  PcDebugApi api = {};
  api.warp = [](PcDebugU32 room, PcDebugU32 entry) {
    g_rec.calls.push_back(text_of("warp", room, entry));
    return g_rec.answer;
  };
  api.set_flag = [](PcDebugU32 flag, PcDebugU32 value) {
    g_rec.calls.push_back(text_of("set_flag", flag, value));
    return g_rec.answer;
  };
  api.get_flag = [](PcDebugU32 flag, PcDebugU32* value) {
    g_rec.calls.push_back(text_of("get_flag", flag, 0));
    *value = 7;
    return 1;
  };
  api.set_rng_seed = [](PcDebugU32 seed) {
    g_rec.calls.push_back(text_of("seed", seed, 0));
    return 1;
  };
  // Not recorded, so the call counts in the seed test count seeds alone.
  api.get_rng_state = [](PcDebugU32* state) {
    *state = g_rec.rng_state;
    return 1;
  };
  api.checkpoint_load = [](int slot) {
    g_rec.calls.push_back(text_of("load", static_cast<unsigned>(slot), 0));
    return 1;
  };
  api.checkpoint_save = [](int slot) {
    g_rec.calls.push_back(text_of("save", static_cast<unsigned>(slot), 0));
    return 1;
  };
  api.current_room = [] { return PcDebugU32{0x1A}; };
  // values must point at ten floats, as the copy always takes the full array.
  api.set_npc = [](int slot, const float* values) {
    g_rec.calls.push_back(text_of("npc", static_cast<unsigned>(slot), 0));
    memcpy(g_rec.npc, values, sizeof g_rec.npc);
    return 1;
  };
  return api;
}

class DebugToolkit : public testing::Test {
 protected:
  // The environment is set before the resets, and settings from outside are cleared so that no
  // schedule, spot file or start-up command gets into a test. The recorder starts fresh as well,
  // since it outlives each test.
  void SetUp() override {
    env_.set("VASK_DEBUG", "1");
    env_.set("VASK_ROOT", folder_.path().c_str());
    env_.set("VASK_DEBUG_AT", nullptr);
    env_.set("VASK_DEBUG_CMD", nullptr);
    env_.set("VASK_MUSIC_MUTE", nullptr);
    env_.set("VASK_SPOTS", nullptr);
    pc_paths_reset();
    pc_debug_reset();
    g_rec = Recorder{};
    api_ = recording_api();
    pc_debug_register(&api_);
    // The speed commands change a setting shared by the whole process, so TearDown puts this value
    // back.
    speed_ = pc_vi_speed_percent();
  }
  void TearDown() override {
    pc_vi_set_speed_percent(speed_);
    // The table is a member of this fixture, so it is disconnected before the fixture goes away.
    pc_debug_register(nullptr);
    pc_debug_reset();
    env_.restore();
    pc_paths_reset();
  }
  std::string last() { return pc_debug_log_line(pc_debug_log_count() - 1); }
  // Runs the line at once, past the queue, and takes the newest log line as its answer.
  std::string say(const char* line) {
    pc_debug_run_now(line);
    return last();
  }

  vask_test::TempFolder folder_{"vask_debug"};
  vasktest::ScopedEnv env_;
  PcDebugApi api_{};
  u32 speed_ = 100;
};

TEST_F(DebugToolkit, VocabularyAnswersAndNumbers) {
  // The cases run in order on shared state: "speed 1000" is the last speed accepted, which the
  // check after the loop reads back. The npc lines show that a slot takes either three values or
  // more than four, not exactly four.
  struct Case {
    const char* line;
    const char* answer;
  } cases[] = {
      {"speed 9", "speed: give a percent, 10..1000 (100 = normal)"},
      {"speed 1001", "speed: give a percent, 10..1000 (100 = normal)"},
      {"speed 10", "speed 10%"},
      {"speed 1000", "speed 1000%"},
      {"warp 0x1A", "warp 0x1A entry 0: ok"},
      {"warp 0x1A door", "warp 0x1A entry 0: ok"},
      {"warp 012 3", "warp 0xA entry 3: ok"},
      {"warp", "warp: give a room id"},
      {"flag 5 x", "flag 5 is 7"},
      {"flag 5 1", "flag 5 = 1: ok"},
      {"musicvol 128", "musicvol: give a volume 0..127"},
      {"cheat exp", "cheat: win|catch|money|items on|off, exp 1|2|5|10, put 0..5"},
      {"cheat put 6", "cheat: win|catch|money|items on|off, exp 1|2|5|10, put 0..5"},
      {"cheat win maybe", "cheat: win|catch|money|items on|off, exp 1|2|5|10, put 0..5"},
      {"npc 1 1 2 3 4", "npc: SLOT x y z [tx ty tz pause yaw state sub]"},
      {"npc 1 1 2 3", "npc 1: ok"},
      {"npc 1 1 2 3 4 5 6 7 8 9 nan", "npc 1: refused (values must be finite numbers)"},
      {"team red", "team: not available (this build's game side does not provide set_team)"},
      {"battle win", "battle: not available (this build's game side does not provide battle_result)"},
      {"frobnicate", "unknown command 'frobnicate' (try help)"},
  };
  for (const Case& c : cases) {
    g_rec.calls.clear();
    EXPECT_EQ(say(c.line), c.answer) << c.line;
  }
  EXPECT_EQ(pc_vi_speed_percent(), 1000u);
  // The entry word that is no number is entry 0; a leading 0 reads octal.
  g_rec.calls.clear();
  say("warp 0x1A door");
  ASSERT_EQ(g_rec.calls.size(), 1u);
  EXPECT_EQ(g_rec.calls[0], "warp 26 0");
  // Values not given reach the game side as NaN; the refused line never reaches it.
  g_rec.calls.clear();
  say("npc 2 1 2 3");
  EXPECT_EQ(g_rec.npc[2], 3.0f);
  EXPECT_TRUE(isnan(g_rec.npc[3]));
  // A typed nan is refused, even though NaN is how a left-out value reaches the game side.
  say("npc 2 1 2 3 4 5 6 7 8 nan 1");
  EXPECT_EQ(g_rec.calls.size(), 1u);
  // No table: every service answers so.
  pc_debug_register(nullptr);
  EXPECT_EQ(say("warp 1"), "warp: not available (game side not connected)");
}

TEST_F(DebugToolkit, SeedKeepsOnlyAListedState) {
  g_rec.rng_state = 0x20;
  // Commas and slashes both separate the listed states. 0x20 is in the list, so the seed service
  // is not called.
  EXPECT_EQ(say("seed 0x99 keep 0x10,0x20/0x30"), "seed 0x99: kept 0x20 (already one of the console's states)");
  EXPECT_TRUE(g_rec.calls.empty());
  g_rec.rng_state = 0x21;
  EXPECT_EQ(say("seed 0x99 keep 0x10,0x20/0x30"), "seed 0x99: ok");
  g_rec.rng_state = 0x20;
  EXPECT_EQ(say("seed 0x99 keep"), "seed 0x99: ok");
  // The two "ok" answers: state 0x21 is not listed, and an empty list keeps nothing, even with the
  // state back at 0x20.
  EXPECT_EQ(g_rec.calls.size(), 2u);
}

TEST_F(DebugToolkit, QueueSplitsBoundsAndDrainsInOrder) {
  pc_debug_frame(1);  // the start-up lines
  // One call gives three commands; the blanks and the empty piece between the two semicolons are
  // dropped. With the 29 below that makes 32, a full queue.
  pc_debug_queue("warp 1;  warp 2;; \twarp 3");
  for (int i = 0; i < 29; ++i) pc_debug_queue("warp 9");
  pc_debug_queue("warp 10");  // the 33rd line
  testing::internal::CaptureStderr();
  pc_debug_queue("warp 11");
  const std::string dropped = testing::internal::GetCapturedStderr();
  EXPECT_NE(dropped.find("[debug] queue full, dropped: warp 11"), std::string::npos) << dropped;
  pc_debug_frame(2);
  ASSERT_EQ(g_rec.calls.size(), 32u);
  EXPECT_EQ(g_rec.calls[0], "warp 1 0");
  EXPECT_EQ(g_rec.calls[1], "warp 2 0");
  EXPECT_EQ(g_rec.calls[2], "warp 3 0");
  EXPECT_EQ(g_rec.calls[31], "warp 9 0");
}

TEST_F(DebugToolkit, QueueTakesLinesFromOtherThreads) {
  pc_debug_frame(1);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      // Four threads with eight lines each fill the 32 places exactly. Only the total is checked,
      // as the order between threads is not fixed.
      for (int i = 0; i < 8; ++i) pc_debug_queue(("warp " + std::to_string(t * 8 + i)).c_str());
    });
  }
  for (std::thread& thread : threads) thread.join();
  pc_debug_frame(2);
  EXPECT_EQ(g_rec.calls.size(), 32u);
}

TEST_F(DebugToolkit, LogKeepsTheLast64) {
  // Gives "speed 10%" to "speed 74%", one line more than the log holds, so the oldest is lost and
  // index 0 is "speed 11%".
  for (int i = 0; i < 65; ++i) pc_debug_run_now(("speed " + std::to_string(10 + i)).c_str());
  EXPECT_EQ(pc_debug_log_count(), 64);
  EXPECT_STREQ(pc_debug_log_line(0), "speed 11%");
  EXPECT_EQ(pc_debug_log_line(64), nullptr);
  EXPECT_EQ(pc_debug_log_line(-1), nullptr);
}

TEST_F(DebugToolkit, OffIgnoresEverything) {
  // The reset comes while the variable is still "1", so the switch must be read at first use after
  // a reset, not during it.
  pc_debug_reset();
  env_.set("VASK_DEBUG", "0");
  pc_debug_queue("warp 1");
  pc_debug_frame(1);
  EXPECT_EQ(pc_debug_run_now("warp 1"), 0);
  EXPECT_TRUE(g_rec.calls.empty());
}

int g_rounds = 0;
void count_round() { ++g_rounds; }
void step_on_third_round() {
  if (++g_rounds == 3) pc_debug_queue("step");
}

TEST_F(DebugToolkit, PauseHoldsUntilOneStep) {
  pc_debug_frame(40);
  EXPECT_EQ(say("pause"), "paused at game frame 40");
  g_rounds = 0;
  // The pause loop runs queued commands: the third round's "step" lets one frame go.
  pc_debug_pause_point(step_on_third_round, nullptr, nullptr);
  EXPECT_EQ(g_rounds, 3);
  EXPECT_TRUE(pc_debug_paused());
  // The window's close request ends the loop too.
  volatile int exit_requested = 1;
  // With the exit request already set, the loop must end before its first round, though the game
  // is still paused.
  g_rounds = 0;
  pc_debug_pause_point(count_round, nullptr, &exit_requested);
  EXPECT_EQ(g_rounds, 0);
  EXPECT_EQ(say("pause"), "running from game frame 40");
  pc_debug_pause_point(count_round, nullptr, nullptr);
  EXPECT_EQ(g_rounds, 0);
}

TEST_F(DebugToolkit, KeysActOnTheirDownEdge) {
  pc_debug_set_hotkey_slot(4);
  bool keys[512] = {};
  keys[SDL_SCANCODE_F5] = true;
  pc_debug_hotkeys_from(keys, 512);
  pc_debug_hotkeys_from(keys, 512);  // held: no second save
  keys[SDL_SCANCODE_PAUSE] = true;
  // F5 is still down while Pause goes down, so each key needs its own edge: this call may pause
  // but not save again.
  pc_debug_hotkeys_from(keys, 512);
  pc_debug_frame(5);
  ASSERT_EQ(g_rec.calls.size(), 1u);
  EXPECT_EQ(g_rec.calls[0], "save 4 0");
  EXPECT_TRUE(pc_debug_paused());
}

TEST_F(DebugToolkit, ScheduleRunsInFileOrder) {
  const std::string path = folder_.file("at.txt");
  // The line for frame 50 stands after the one for frame 100. Of the five lines, the comment and
  // the one without a frame number are skipped, which leaves three commands.
  std::ofstream(path) << "# comment\n100 warp 1  # trailing\n50\tpause\nnot a line\n150 warp 3\r\n";
  env_.set("VASK_DEBUG_AT", ("@file:" + path).c_str());
  // The pause is due at this frame by its number, but it waits behind the earlier line for frame
  // 100.
  pc_debug_frame(50);
  EXPECT_TRUE(g_rec.calls.empty());
  EXPECT_FALSE(pc_debug_paused());
  pc_debug_frame(100);
  ASSERT_EQ(g_rec.calls.size(), 1u);
  EXPECT_EQ(g_rec.calls[0], "warp 1 0");
  EXPECT_TRUE(pc_debug_paused());
  // The schedule goes on while paused, and the carriage return after "warp 3" does no harm.
  pc_debug_frame(150);
  EXPECT_EQ(g_rec.calls.size(), 2u);
  bool found = false;
  for (int i = 0; i < pc_debug_log_count(); ++i)
    found |= strcmp(pc_debug_log_line(i), "VASK_DEBUG_AT: 3 scheduled commands") == 0;
  EXPECT_TRUE(found);
}

TEST_F(DebugToolkit, SpotsKeepWhatIsWholeAndJump) {
  std::string many;
  // Flags 1000 to 1399, more than the 320 a spot keeps, so the last one set is 1319.
  for (int i = 0; i < 400; ++i) many += std::to_string(1000 + i) + ",";
  const std::string file =
      "{\"spots\": [ {\"id\": \"step-6\", \"name\": \"Dor\\\"nek\", \"room_id\": 26, \"entry\": 2, "
      "\"flags_set\": [" +
      many +
      "], \"flags_clear\": [7, 8]},"
      "{\"id\": \"no-room\", \"room_id\": 0}, {\"id\": \"\", \"room_id\": 5} ]}";
  const std::string path = folder_.file("spots.json");
  std::ofstream(path) << file;
  env_.set("VASK_SPOTS", path.c_str());
  // Room 0 and the empty id each rule a spot out, which leaves one of the three.
  ASSERT_EQ(pc_debug_spot_count(), 1);
  EXPECT_STREQ(pc_debug_spot_id(0), "step-6");
  EXPECT_STREQ(pc_debug_spot_name(0), "Dor\"nek");
  EXPECT_EQ(pc_debug_spot_id(1), nullptr);
  EXPECT_EQ(say("jump step-6"), "jump step-6 (Dor\"nek): 320 flags set, 2 cleared; warp 0x1A 2: ok");
  // 320 flags set, 2 cleared and the warp last.
  ASSERT_EQ(g_rec.calls.size(), 323u);
  EXPECT_EQ(g_rec.calls[319], "set_flag 1319 1");
  EXPECT_EQ(g_rec.calls[321], "set_flag 8 0");
  EXPECT_EQ(say("jump step-7"), "jump: no spot 'step-7' (ids look like step-6)");
}

TEST_F(DebugToolkit, SaveWritesTheSlotLabel) {
  EXPECT_EQ(say("save 3 before the gym"), "save checkpoint 3: ok");
  char label[160];
  pc_debug_slot_label(3, label, sizeof label);
  const std::string text = label;
  // rfind from position 0 tests how the text starts. What stands between the bracket and the room
  // is not compared.
  EXPECT_EQ(text.rfind("before the gym (", 0), 0u) << text;
  EXPECT_NE(text.find(", room 0x1A)"), std::string::npos) << text;
  pc_debug_slot_label(4, label, sizeof label);
  EXPECT_STREQ(label, "");
}

TEST_F(DebugToolkit, LoadWaitsForTheTitlesSound) {
  pc_debug_frame(1);
  EXPECT_EQ(say("load 2"), "load checkpoint 2: waits for the title screen (its sound setup)");
  pc_debug_room_entered(0x39A);
  pc_debug_frame(10);  // the title frame
  pc_debug_sound_group_pushed(1);
  pc_debug_sound_group_pushed(5);
  pc_debug_frame(20);
  // Groups 1, 5 and 8 are now all in. The load follows 30 frames later: not yet at 49, but at 50.
  pc_debug_sound_group_pushed(8);  // complete at frame 20
  pc_debug_frame(49);
  EXPECT_TRUE(g_rec.calls.empty());
  pc_debug_frame(50);
  ASSERT_EQ(g_rec.calls.size(), 1u);
  EXPECT_EQ(last(), "load checkpoint 2 (after the title's sound groups): ok");
  EXPECT_EQ(say("load 3"), "load checkpoint 3: ok");
}

TEST_F(DebugToolkit, LoadWithoutTheSoundWaits600Frames) {
  pc_debug_frame(1);
  say("load 2");
  pc_debug_room_entered(0x39A);
  // The wait counts from this title frame, not from the load command: 100 + 600 is 700. One group
  // alone does not shorten it.
  pc_debug_frame(100);
  pc_debug_sound_group_pushed(1);
  pc_debug_frame(699);
  EXPECT_TRUE(g_rec.calls.empty());
  pc_debug_frame(700);
  EXPECT_EQ(last(), "load checkpoint 2 (after the title; its sound groups never arrived): ok");
}

TEST(DebugCheckpoint, RoundTripAndRefusals) {
  vask_test::TempFolder folder{"vask_checkpoint"};
  std::vector<uint8_t> block(PC_CHECKPOINT_BLOCK_SIZE);
  // Neighbouring bytes differ and the pattern repeats only every 256 bytes, so a block read back a
  // few bytes off would not match.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7);
  // The test does not create "sub" itself.
  const std::string path = folder.file("sub/slot1.bin");
  ASSERT_EQ(pc_checkpoint_write(path.c_str(), block.data(), block.size(), 0x1A), 1);
  std::vector<uint8_t> live(PC_CHECKPOINT_BLOCK_SIZE, 0xEE);
  uint32_t room = 0;
  ASSERT_EQ(pc_checkpoint_read(path.c_str(), live.data(), live.size(), &room), 1);
  EXPECT_EQ(live, block);
  EXPECT_EQ(room, 0x1Au);
  const std::vector<uint8_t> file = vask_test::read_bytes(path);
  ASSERT_EQ(file.size(), 12u + PC_CHECKPOINT_BLOCK_SIZE);
  // A file cut after its header, or another magic or size, leaves the live save alone.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"cut after the header", {file.begin(), file.begin() + 100}},
      {"header only", {file.begin(), file.begin() + 12}},
      {"longer", file},
      {"magic", file},
      {"size", file},
  };
  cases[2].bytes.push_back(0);
  cases[3].bytes[3] = '2';
  // Byte 8 lies in the 12-byte header, so this file has the right length but a wrong stored size.
  cases[4].bytes[8] = 0xCF;
  for (const Case& c : cases) {
    // The fill shows up even a partial copy, so a file has to be checked in full before the buffer
    // is touched.
    std::vector<uint8_t> untouched(PC_CHECKPOINT_BLOCK_SIZE, 0x55);
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before it is read.
    std::ofstream(folder.file("bad.bin"), std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    EXPECT_EQ(pc_checkpoint_read(folder.file("bad.bin").c_str(), untouched.data(), untouched.size(), &room), 0)
        << c.what;
    EXPECT_EQ(untouched, std::vector<uint8_t>(PC_CHECKPOINT_BLOCK_SIZE, 0x55)) << c.what;
  }
}

}  // namespace
