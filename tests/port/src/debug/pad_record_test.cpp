// The sitting's input recording against files in the test's own folder: records only on a
// change, the header's layout read back, the roll file's name handed by a call, pruning of
// old sittings, and the reader's refusals.
#include <string.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_debug.h"
#include "pc_log.h"
#include "pc_pad_record.h"
#include "pelorin/pad.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty vector,
// which the callers' size checks then turn into a failure.
std::vector<uint8_t> PadRecordBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PadRecord, RecordsOnlyChangedReadsAndReadsBack) {
  vask_test::TempFolder folder("vask_pad_record");
  // Nothing here makes the "sub" folder, so open_recording has to make it.
  const std::string path = folder.path() + "/sub/run.vaskpad";
  vasktest::ScopedEnv env;
  // With both roll variables unset the recording names a roll file of its own beside it; with
  // VASK_ROLL_SEEDS set that name stays empty.
  env.set("VASK_ROLL_RECORD", nullptr);
  env.set("VASK_ROLL_SEEDS", nullptr);
  ASSERT_EQ(pc_pad_record::open_recording(path, "Velmaris test", 0), 1);
  EXPECT_STREQ(pc_pad_record_path(), path.c_str());
  EXPECT_EQ(std::string(pc_pad_record_rolls_path()), folder.path() + "/sub/run.rolls");
  PADStatus pads[4] = {};
  pc_pad_record::on_read(pads);  // the first read always makes a record
  pc_pad_record::on_read(pads);  // unchanged: nothing
  pads[3].button = 0x0100;  // only port 4 changes: a whole record
  pc_pad_record::on_read(pads);
  pads[0].stickX = -5;
  pads[0].err = -1;
  pc_pad_record::on_read(pads);
  pc_pad_record::on_read(pads);
  // Reads are buffered, so the recording has to be closed before its bytes are compared.
  pc_pad_record::close_recording();
  EXPECT_STREQ(pc_pad_record_path(), "");
  EXPECT_STREQ(pc_pad_record_rolls_path(), "");

  const std::vector<uint8_t> bytes = PadRecordBytes(path);
  // 24 fixed bytes, then the stamp and its closing zero: 24 + 13 + 1 = 38 here. Three records of
  // 60 bytes bring the file to 218.
  const size_t header = 24 + strlen("Velmaris test") + 1;
  ASSERT_EQ(bytes.size(), header + 3 * 60);
  EXPECT_EQ(memcmp(bytes.data(), "VASKPAD2", 8), 0);
  // The header's size is stored lowest byte first, so one byte is enough to compare while the size
  // stays below 256.
  EXPECT_EQ(bytes[8], header);
  EXPECT_EQ(bytes[12], 60);
  pc_pad_record::Recording rec;
  ASSERT_EQ(pc_pad_record::parse_recording(bytes.data(), bytes.size(), &rec), 1);
  EXPECT_EQ(rec.stamp, "Velmaris test");
  ASSERT_EQ(rec.records.size(), 3u);
  // Five reads were made, numbered from 0, and the records hold reads 0, 2 and 3. The gap at 1 is
  // how a reader knows that the input was unchanged there.
  EXPECT_EQ(rec.records[0].read, 0u);
  EXPECT_EQ(rec.records[1].read, 2u);
  EXPECT_EQ(rec.records[2].read, 3u);
  // A port takes 12 bytes, so port 4 starts at 3 x 12 = 36.
  EXPECT_EQ(pc_pad_record::unpack_port(rec.records[1].ports + 36).button, 0x0100);
  const PADStatus p1 = pc_pad_record::unpack_port(rec.records[2].ports);
  // The stick and the error are signed and must come back from their stored bytes with their sign.
  EXPECT_EQ(p1.stickX, -5);
  EXPECT_EQ(p1.err, -1);
}

TEST(PadRecord, RollFileNamesAndTheRollVariables) {
  EXPECT_EQ(pc_pad_record::rolls_path_of("a/b.vaskpad"), "a/b.rolls");
  EXPECT_EQ(pc_pad_record::rolls_path_of("a/run"), "a/run.rolls");
  // The dot in the folder's name is no ending: what counts is the part after the last slash.
  EXPECT_EQ(pc_pad_record::rolls_path_of("a.d/run"), "a.d/run.rolls");
  vask_test::TempFolder folder("vask_pad_record");
  vasktest::ScopedEnv env;
  env.set("VASK_ROLL_SEEDS", "seeds.txt");
  ASSERT_EQ(pc_pad_record::open_recording(folder.path() + "/x.vaskpad", "", 0), 1);
  EXPECT_STREQ(pc_pad_record_rolls_path(), "");  // the roll variables name their own files
  pc_pad_record::close_recording();
}

TEST(PadRecord, AutomatedRunsRecordNothingUnlessNamed) {
  vask_test::TempFolder folder("vask_pad_record");
  vasktest::ScopedEnv env;
  // With the variable unset the choice is left to the signs of an automated run: first a pad
  // script, then a minimized window.
  env.set("VASK_PAD_RECORD", nullptr);
  env.set("VASK_PAD_SCRIPT", "A@100");
  pc_pad_record_start("stamp");
  EXPECT_STREQ(pc_pad_record_path(), "");
  env.set("VASK_PAD_SCRIPT", nullptr);
  env.set("VASK_WINDOW", "minimized");
  pc_pad_record_start("stamp");
  EXPECT_STREQ(pc_pad_record_path(), "");
  env.set("VASK_PAD_RECORD", "0");
  pc_pad_record_start("stamp");
  EXPECT_STREQ(pc_pad_record_path(), "");
  const std::string named = folder.path() + "/named/run.vaskpad";
  // A given name wins over those signs: VASK_WINDOW is still "minimized" here and the recording
  // opens.
  env.set("VASK_PAD_RECORD", named.c_str());
  pc_pad_record_start("stamp");
  EXPECT_STREQ(pc_pad_record_path(), named.c_str());
  pc_pad_record::close_recording();
  // Takes the read hook off again, so pad reads made by later tests do not reach the recorder.
  PADSetReadHook(nullptr);
}

// The program's orderly ends (a closed window, a stop signal) leave without exit handlers:
// the clean-exit line first writes out the reads buffered since the last flush and the
// summary line, so the recording holds the sitting's last input.
TEST(PadRecord, TheCleanExitLineFinishesTheRecording) {
  vask_test::TempFolder folder("vask_pad_record");
  vasktest::ScopedEnv env;
  const std::string named = folder.path() + "/run.vaskpad";
  env.set("VASK_PAD_RECORD", named.c_str());
  env.set("VASK_ROLL_RECORD", "0");
  pc_pad_record_start("stamp");
  ASSERT_STREQ(pc_pad_record_path(), named.c_str());
  PADStatus pads[4] = {};
  pc_pad_record::on_read(pads);
  pads[0].button = 0x0200;
  pc_pad_record::on_read(pads);
  const size_t header = 24 + strlen("stamp") + 1;
  // The header, 24 + 5 + 1 = 30 bytes, is on disk from the start, while both records still wait in
  // the buffer. After the exit line the file has 30 + 120 bytes.
  ASSERT_EQ(PadRecordBytes(named).size(), header) << "two reads are not flushed yet";
  testing::internal::CaptureStdout();
  pc_log_exit_clean("test");
  pc_log_exit_clean("test again");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(PadRecordBytes(named).size(), header + 2 * 60);
  const std::string line = "[pad_record] 2 reads, 2 records: " + named + "\n";
  // Equal first and last places mean the summary is not there twice. If it were absent both would
  // be npos, the largest value, and the next check would fail.
  EXPECT_EQ(out.find(line), out.rfind(line)) << out;
  EXPECT_LT(out.find(line), out.find("[exit] clean: test\n")) << out;
  testing::internal::CaptureStdout();
  // The exit line has already finished the recording, so closing it again must stay silent.
  pc_pad_record::close_recording();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the summary is written once";
  PADSetReadHook(nullptr);
}

TEST(PadRecord, TwentyKeptOfTwentyFiveSittings) {
  vask_test::TempFolder folder("vask_pad_record");
  for (int i = 0; i < 25; ++i) {
    char name[64];
    snprintf(name, sizeof name, "sitting_202601%02d_000000", i + 1);
    std::ofstream(folder.path() + "/" + name + ".vaskpad") << "x";
    std::ofstream(folder.path() + "/" + name + ".rolls") << "x";
    std::ofstream(folder.path() + "/" + name + ".vaskpad.cheats.txt") << "x";
  }
  std::ofstream(folder.path() + "/other.vaskpad") << "x";
  // The limit counts the sitting about to start, so 19 of the 25 old ones stay and 6 go. The
  // result counts sittings, not files: each of the six takes its three files with it.
  EXPECT_EQ(pc_pad_record::prune_sittings(folder.path(), 20), 6);
  int pads = 0, rolls = 0, notes = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder.path())) {
    const std::string n = e.path().filename().string();
    // Leaves out other.vaskpad, which has no sitting name and is never pruned.
    if (n.rfind("sitting_", 0) != 0) continue;
    (e.path().extension() == ".vaskpad" ? pads : e.path().extension() == ".rolls" ? rolls : notes)++;
  }
  EXPECT_EQ(pads, 19);  // the new sitting makes the twentieth
  EXPECT_EQ(rolls, 19);
  EXPECT_EQ(notes, 19) << "a removed sitting's cheats note goes with it";
  // The names sort by date, so the oldest go first: days 1 to 6 are removed and day 7 is the
  // oldest left.
  EXPECT_FALSE(std::filesystem::exists(folder.path() + "/sitting_20260106_000000.vaskpad"));
  EXPECT_TRUE(std::filesystem::exists(folder.path() + "/sitting_20260107_000000.vaskpad"));
  EXPECT_TRUE(std::filesystem::exists(folder.path() + "/other.vaskpad"));
  // A limit of 0 removes nothing, rather than everything.
  EXPECT_EQ(pc_pad_record::prune_sittings(folder.path(), 0), 0);
  EXPECT_EQ(pc_pad_record::sitting_name(-1), "sitting_00000000_000000.vaskpad");
}

TEST(PadRecord, ReaderRefusals) {
  // The smallest recording used here: a header of 26 bytes, which is 24 fixed ones plus the stamp
  // "s" and its zero, then one record of 60 zero bytes.
  std::vector<uint8_t> good = {'V', 'A', 'S', 'K', 'P', 'A', 'D', '2', 26, 0, 0, 0, 60, 0, 0, 0};
  good.resize(24, 0);
  good.push_back('s');
  good.push_back(0);
  good.resize(26 + 60, 0);
  pc_pad_record::Recording rec;
  ASSERT_EQ(pc_pad_record::parse_recording(good.data(), good.size(), &rec), 1);
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
    size_t cut;
  } cases[] = {
      {"magic", 7, '1', 0},
      {"record size", 12, 59, 0},
      {"header past the end", 8, 200, 0},
      {"stamp without its zero", 25, 'x', 0},
      {"header below 25", 8, 24, 0},
      {"cut inside a record", 0, 'V', 1},
  };
  // Each case spoils one thing in a fresh copy. The last writes the 'V' that is already there and
  // drops the final byte, leaving 59 of the record's 60. A header of 24 has no room for even an
  // empty stamp's zero, hence the least size of 25.
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    bad[c.at] = c.value;
    bad.resize(bad.size() - c.cut);
    EXPECT_EQ(pc_pad_record::parse_recording(bad.data(), bad.size(), &rec), 0) << c.what;
  }
  std::vector<uint8_t> back = good;
  // Both records are all zeros, so both carry read number 0. A number that does not move on from
  // the record before is refused.
  back.resize(26 + 120, 0);  // a second record with the same read number
  EXPECT_EQ(pc_pad_record::parse_recording(back.data(), back.size(), &rec), 0);
}

}  // namespace
