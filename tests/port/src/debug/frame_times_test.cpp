// The console's frame lengths replayed retrace by retrace: frames end where the recording
// put them counted from the room entry, late frames shorten the next wait, room entries
// search forward, the logic passes and skipped waits, the per-frame random states, the
// seek and the disc trace's places, and the start from the environment.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_debug.h"
#include "pc_frame_times.h"
#include "support/temp_folder.h"
#include "vask/bridge/hooks.h"

namespace {

using pc_frame_times::Replay;

Replay FtReplayOf(const std::string& text) {
  Replay replay;
  replay.load(pc_frame_times::parse_lines(text.data(), text.size()));
  return replay;
}

// The engine's wait around the hook: the game's own work takes `work` retraces past the
// previous end, then the frame ends no sooner than the hook's answer after it.
uint32_t FtFrame(Replay& replay, uint32_t* now, uint32_t* prev_end, uint32_t work) {
  *now = *prev_end + work;
  const uint32_t wait = replay.next(*now);
  *prev_end = std::max(*now, *prev_end + wait);
  *now = *prev_end;
  return *prev_end;
}

TEST(FrameTimes, FramesEndWhereTheRecordingPutThemFromTheRoomEntry) {
  Replay replay = FtReplayOf("0x1 3*2 1*1\n");
  uint32_t now = 1000, end = 1000;
  replay.room_entered(1, now);
  std::vector<uint32_t> ends;
  for (int i = 0; i < 6; ++i) ends.push_back(FtFrame(replay, &now, &end, 1) - 1000);
  EXPECT_EQ(ends, (std::vector<uint32_t>{2, 4, 6, 7, 8, 9}));

  // A frame the PC ends late leaves the later targets where they were.
  Replay late = FtReplayOf("0x1 3*2 1*1\n");
  now = end = 1000;
  late.room_entered(1, now);
  ends.clear();
  const uint32_t work[] = {1, 5, 1, 1};
  for (uint32_t w : work) ends.push_back(FtFrame(late, &now, &end, w) - 1000);
  EXPECT_EQ(ends, (std::vector<uint32_t>{2, 7, 8, 9}));
  Replay behind = FtReplayOf("0x1 3*2 1*1\n");
  now = end = 0;
  behind.room_entered(1, 0);
  FtFrame(behind, &now, &end, 1);  // ends at 2
  EXPECT_EQ(FtFrame(behind, &now, &end, 1), 4u);  // on time
  now = end + 1;
  EXPECT_EQ(behind.next(now), 2u);  // the game's work ran late, the end stays at 6
}

TEST(FrameTimes, RoomEntriesSearchForwardOnly) {
  Replay replay = FtReplayOf("1 1*1\n2 1*1\n3 1*1\n2 1*1\n");
  EXPECT_EQ(replay.next(0), 0u);  // nothing before the first matching entry
  replay.room_entered(1, 0);
  EXPECT_EQ(replay.current_line(), 0);
  replay.room_entered(3, 10);  // skips the room 2 between
  EXPECT_EQ(replay.current_line(), 2);
  replay.room_entered(1, 20);  // only recorded earlier: the line stays
  EXPECT_EQ(replay.current_line(), 2);
  replay.room_entered(2, 30);
  EXPECT_EQ(replay.current_line(), 3);
}

TEST(FrameTimes, ReaderKeepsRoomsAndRuns) {
  const std::string text =
      "# recorded on the console\n"
      "\n"
      "0x10 2*3/1 junk 5*x 4*0 *2 7*\n"
      "012\t1*1\r\n"
      "abc 1*1\n"
      "4294967296 1*1\n"
      "5 4294967296*1 1*4294967295\n";
  const std::vector<pc_frame_times::Line> lines = pc_frame_times::parse_lines(text.data(), text.size());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].room, 0x10u);
  ASSERT_EQ(lines[0].runs.size(), 2u);
  EXPECT_EQ(lines[0].runs[0].count, 2u);
  EXPECT_EQ(lines[0].runs[0].length, 3u);
  EXPECT_EQ(lines[0].runs[0].step, 1u);
  EXPECT_EQ(lines[0].runs[1].length, 0u);
  EXPECT_EQ(lines[1].room, 10u);  // octal
  EXPECT_EQ(lines[2].room, 5u);
  ASSERT_EQ(lines[2].runs.size(), 1u);
  EXPECT_EQ(lines[2].runs[0].length, 4294967295u);
  // A line past the longest kept is cut, not refused.
  std::string wide = "7";
  while (wide.size() < pc_frame_times::kLineMax + 10) wide += " 1*2";
  const auto cut = pc_frame_times::parse_lines(wide.data(), wide.size());
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].runs.size(), (pc_frame_times::kLineMax - 1) / 4);
}

TEST(FrameTimes, LogicPassesAndFramesWithoutAWait) {
  Replay replay = FtReplayOf("1 2*0/1 1*2/3\n");
  EXPECT_TRUE(replay.has_steps());
  replay.room_entered(1, 0);
  EXPECT_TRUE(replay.skip());
  EXPECT_EQ(replay.next(0), 0u);
  EXPECT_EQ(replay.step(), 1u);
  EXPECT_TRUE(replay.skip());
  EXPECT_EQ(replay.next(0), 0u);
  EXPECT_FALSE(replay.skip());  // the next run waits
  EXPECT_EQ(replay.next(0), 2u);
  EXPECT_EQ(replay.step(), 3u);
  // Past the runs the last timing repeats, and its logic passes give the length.
  EXPECT_EQ(replay.next(2), 3u);
  EXPECT_EQ(replay.step(), 0u);
  EXPECT_FALSE(FtReplayOf("1 2*1\n").has_steps());
}

TEST(FrameTimes, RandomStatesArePostedPerFrame) {
  const std::string text = "0x1 0000ABCD - 12 zz 7\nroom 5\n0x2 00000001\n";
  auto states = pc_frame_times::parse_states(text.data(), text.size());
  ASSERT_EQ(states.size(), 2u);
  ASSERT_EQ(states[0].size(), 5u);
  EXPECT_FALSE(states[0][1].set);
  EXPECT_FALSE(states[0][3].set);  // no number: no state, and the frames after keep their places
  EXPECT_EQ(states[0][4].value, 7u);

  struct Case {
    const char* rooms;  // null: every room
    bool posted;
  };
  const Case cases[] = {{nullptr, true}, {"0x5, 0x1", true}, {"2,3", false}, {"", false}};
  for (const Case& c : cases) {
    Replay replay = FtReplayOf("1 5*1\n2 1*1\n");
    replay.load_states(states, c.rooms);
    VaskHook_RngFrameStatePending = 0;
    VaskHook_RngFrameState = 0;
    replay.room_entered(1, 0);
    EXPECT_EQ(VaskHook_RngFrameStatePending, c.posted ? 1 : 0) << (c.rooms ? c.rooms : "null");
    if (!c.posted) continue;
    EXPECT_EQ(VaskHook_RngFrameState, 0xABCDu);
    VaskHook_RngFrameStatePending = 0;
    replay.next(1);  // frame 1 has "-": nothing
    EXPECT_EQ(VaskHook_RngFrameStatePending, 0);
    replay.next(2);
    EXPECT_EQ(VaskHook_RngFrameState, 0x12u);
    EXPECT_EQ(VaskHook_RngFrameStatePending, 1);
  }
  VaskHook_RngFrameStatePending = 0;
}

TEST(FrameTimes, SeekAndThePlacesOfTheDiscTrace) {
  Replay replay = FtReplayOf("1 3*2 2*0 2*5\n9 1*1\n");
  int32_t frame = -1, retrace = -1, previous = -1;
  // Frames of retrace offsets: runs of length 0 cover none.
  EXPECT_TRUE(replay.frame_of_vi(0, 5, &frame));
  EXPECT_EQ(frame, 2);
  EXPECT_TRUE(replay.frame_of_vi(0, 6, &frame));
  EXPECT_EQ(frame, 5);
  EXPECT_TRUE(replay.frame_of_vi(0, 15, &frame));
  EXPECT_EQ(frame, 6);
  EXPECT_FALSE(replay.frame_of_vi(0, 16, &frame));
  EXPECT_FALSE(replay.frame_of_vi(2, 0, &frame));
  EXPECT_FALSE(replay.frame_of_vi(-1, 0, &frame));

  EXPECT_FALSE(replay.start_of(0, 1, &retrace));  // not the current line
  EXPECT_FALSE(replay.seek(1, &previous));
  replay.room_entered(1, 100);
  EXPECT_TRUE(replay.start_of(0, 6, &retrace));
  EXPECT_EQ(retrace, 111);
  EXPECT_FALSE(replay.start_of(0, 8, &retrace));  // the runs end first
  replay.next(101);
  EXPECT_TRUE(replay.seek(5, &previous));
  EXPECT_EQ(previous, 1);
  // Frame 5 opens its run: the frame ends 5 retraces after it starts (at 102).
  uint32_t now = 102, end = 102;
  EXPECT_EQ(FtFrame(replay, &now, &end, 1), 107u);
  EXPECT_FALSE(replay.seek(7, nullptr));
}

TEST(FrameTimes, StartsFromTheEnvironmentAndSaysWhatItReplays) {
  vask_test::TempFolder folder("vask_frame_times");
  const std::string frames =
      folder.write("frames.txt", {'1', ' ', '2', '*', '2', '/', '1', '\n', '2', ' ', '1', '*', '1', '\n'});
  const std::string states = folder.write("rng.txt", {'0', 'x', '1', ' ', '5', '\n'});
  struct Case {
    const char* name;
    std::string frames, test, rng;
    const char* rooms;
    std::string log;
    bool retraces, steps;
  };
  const Case cases[] = {
      {"test switch 1", "", "1", "", nullptr, "", false, false},
      {"test switch 3", "", "3", "", nullptr,
       "[frame_times] VASK_TEST_FRAME_RETRACES: every game frame lasts at least 3 retraces\n", true, false},
      {"missing file", "@file:" + folder.file("none.txt"), "", "", nullptr,
       "[frame_times] cannot open '" + folder.file("none.txt") + "'\n", false, false},
      {"mismatch", "@file:" + frames, "3", "@file:" + states, nullptr,
       "[frame_times] 2 room entries from " + frames +
           " (replay mode: the console's frame timing, with its logic passes)\n"
           "[rngframes] 1 room entries (every room); the frame lengths have 2: MISMATCH, the states won't line up\n",
       true, true},
      {"rooms given", frames, "", states, "0x1",
       "[frame_times] 2 room entries from " + frames +
           " (replay mode: the console's frame timing, with its logic passes)\n"
           "[rngframes] 1 room entries (0x1); the frame lengths have 2: MISMATCH, the states won't line up\n",
       true, true},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    pc_frame_times::start_from(c.frames.c_str(), c.test.c_str(), nullptr, c.rng.c_str(), c.rooms);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log) << c.name;
    EXPECT_EQ(VaskHook_FrameRetraces != nullptr, c.retraces) << c.name;
    EXPECT_EQ(VaskHook_FrameStep != nullptr, c.steps) << c.name;
    EXPECT_EQ(VaskHook_FrameSkipWait != nullptr, c.steps) << c.name;
  }
  pc_frame_times::start_from("", "3", nullptr, nullptr, nullptr);
  EXPECT_EQ(VaskHook_FrameRetraces(), 3);
  pc_frame_times::start_from(nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(VaskHook_FrameRetraces, nullptr);
}

}  // namespace
