// The move viewer's and sweep's switch values: species ids in every base, numbers and frame
// counts, joint lists with their refusals, and the sweep's table words and ranges.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "debug/waza_viewer_switches.h"

namespace {

// Each row is a whole switch value. The ids share one species: 0x6E is 6*16+14 = 110 and the
// leading zero of 0156 means octal, 64+40+6 = 110. Text after the number is allowed, and the word
// shiny in it sets the flag. An id too large for 32 bits is refused, not clamped.
TEST(WazaViewerSwitches, SpeciesIdsInEveryBaseAndTheRefusedOnes) {
  struct Case {
    const char* value;
    int ok;
    int32_t species, shiny;
  };
  const Case cases[] = {
      {"110", 1, 110, 0},       {"0x6E", 1, 110, 0},         {"0156", 1, 110, 0},
      {"110,shiny", 1, 110, 1}, {"7 shiny please", 1, 7, 1}, {"0", 0, 0, 0},
      {"-5", 0, 0, 0},          {"letters", 0, 0, 0},        {"", 0, 0, 0},
      {"99999999999", 0, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t species = 0, shiny = 0;
    EXPECT_EQ(pc_waza_viewer_species(c.value, &species, &shiny), c.ok) << c.value;
    // A refused row is checked for its return value alone; nothing is asserted about the two
    // outputs after a 0.
    if (!c.ok) continue;
    EXPECT_EQ(species, c.species) << c.value;
    EXPECT_EQ(shiny, c.shiny) << c.value;
  }
  // A null value must be turned down before either output pointer is written, as both are null
  // here too.
  EXPECT_EQ(pc_waza_viewer_species(nullptr, nullptr, nullptr), 0);
}

// The fraction is cut off, not rounded: 2.9 gives 2 and 0.5 gives 0. Negative counts end at 0 and
// 1e30 saturates at INT32_MAX. Only text with no number at all prints a line; an empty value is a
// silent 0.
TEST(WazaViewerSwitches, FrameCountsAreWholeFramesAboveZero) {
  struct Case {
    const char* value;
    int32_t frames;
    bool line;
  };
  const Case cases[] = {
      {"2.9", 2, false}, {"0", 0, false}, {"-3", 0, false},  {"5 frames", 5, false},
      {"", 0, false},    {"x", 0, true},  {"0.5", 0, false}, {"1e30", INT32_MAX, false},
  };
  for (const Case& c : cases) {
    // Captured per row, so that a line printed for one value can't be taken for the next one's.
    testing::internal::CaptureStdout();
    EXPECT_EQ(pc_waza_viewer_frames("VASK_WAZA_VIEWER_PTCL", c.value), c.frames) << c.value;
    const std::string out = testing::internal::GetCapturedStdout();
    if (c.line)
      EXPECT_EQ(out, "[waza_viewer] VASK_WAZA_VIEWER_PTCL=" + std::string(c.value) + " is not a number; ignored\n");
    else EXPECT_EQ(out, "") << c.value;
  }
  EXPECT_EQ(pc_waza_viewer_frames("VASK_WAZA_VIEWER_PTCL", nullptr), 0);
  // The number parse takes the leading number and lets the unit behind it stand, so -12.5deg reads
  // as -12.5.
  float v = 0.0f;
  EXPECT_EQ(pc_waza_viewer_number("VASK_WAZA_VIEWER_ANGLE", "-12.5deg", &v), 1);
  EXPECT_FLOAT_EQ(v, -12.5f);
}

// A mend: a float parse reads "inf" and "nan" as numbers, and an infinite or undefined yaw,
// distance or aim would carry into the camera and every matrix after it; they are refused
// with the line of a value that is no number.
TEST(WazaViewerSwitches, InfiniteAndUndefinedValuesAreRefusedAsNoNumber) {
  // 1e99 is spelled as a plain number but lies beyond the range of a float, so it belongs with the
  // infinities.
  for (const char* value : {"inf", "-inf", "infinity", "nan", "NaN(1)", "1e99"}) {
    testing::internal::CaptureStdout();
    // 7 stands for the caller's default: a refused value has to leave it untouched.
    float v = 7.0f;
    EXPECT_EQ(pc_waza_viewer_number("VASK_WAZA_VIEWER_DISTANCE", value, &v), 0) << value;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[waza_viewer] VASK_WAZA_VIEWER_DISTANCE=" + std::string(value) + " is not a number; ignored\n");
    EXPECT_EQ(v, 7.0f) << value;
    testing::internal::CaptureStdout();
    EXPECT_EQ(pc_waza_viewer_frames("VASK_WAZA_VIEWER_PTCL", value), 0) << value;
    // The text is dropped, but the capture must still be ended: googletest allows one stdout
    // capture at a time, and the next round starts another.
    testing::internal::GetCapturedStdout();
  }
}

TEST(WazaViewerSwitches, JointListsKeepWhatCameBeforeARefusal) {
  // Forty numbers from 100 to 139 with alternating separators, "100,101 102,103 ...". The list
  // keeps 100 to 131 and drops the other eight without a line.
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += std::to_string(i + 100) + (i % 2 ? " " : ",");
  std::vector<int32_t> first32;
  for (int i = 0; i < 32; ++i) first32.push_back(i + 100);
  struct Case {
    std::string value;
    std::vector<int32_t> joints;
    std::string line;
  };
  // A bad range is quoted from its dash on and gives up its first number too, so "3,7-" keeps only
  // 3. Other bad text is quoted from where the item starts. Repeated commas, blanks and tabs count
  // as one separator.
  const Case cases[] = {
      {"1-3, 7", {1, 2, 3, 7}, ""},
      {"4,9", {4, 9}, ""},
      {" ,, 0 ,\t12 ", {0, 12}, ""},
      {"5-2", {}, "[waza_viewer] VASK_WAZA_VIEWER_JOINTS: bad range at \"-2\"; rest ignored\n"},
      {"3,7-", {3}, "[waza_viewer] VASK_WAZA_VIEWER_JOINTS: bad range at \"-\"; rest ignored\n"},
      {"3, x, 4",
       {3},
       "[waza_viewer] VASK_WAZA_VIEWER_JOINTS: \"x, 4\" is not a list of joint numbers; rest ignored\n"},
      {"-1", {}, "[waza_viewer] VASK_WAZA_VIEWER_JOINTS: \"-1\" is not a list of joint numbers; rest ignored\n"},
      {forty, first32, ""},
      {"30-2000000000", {}, ""},
  };
  for (const Case& c : cases) {
    int32_t out[PC_WAZA_JOINTS_MAX] = {};
    testing::internal::CaptureStdout();
    const int32_t n = pc_waza_viewer_joint_list("VASK_WAZA_VIEWER_JOINTS", c.value.c_str(), out);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line) << c.value;
    // Checked apart from the table's joint column, which is empty for this row: 32 entries from 30
    // on end at 30+31 = 61.
    if (c.value == "30-2000000000") {
      // A wide range stops expanding at the list's limit.
      ASSERT_EQ(n, PC_WAZA_JOINTS_MAX);
      EXPECT_EQ(out[0], 30);
      EXPECT_EQ(out[31], 61);
      continue;
    }
    EXPECT_EQ(std::vector<int32_t>(out, out + n), c.joints) << c.value;
  }
}

// Without a range the sweep runs from 1 to 32767, and a single number replaces the first id only.
// An unknown word falls back to the main table but keeps its range. In the last row the leading
// minus belongs to the first number, the second dash splits the range, and both ends clamp to 32
// bits.
TEST(WazaViewerSwitches, SweepTablesAndRanges) {
  struct Case {
    const char* value;
    int32_t table, first, last;
  };
  const Case cases[] = {
      {"status:5-7", PC_SWEEP_STATUS, 5, 7},
      {"main:0-0", PC_SWEEP_MAIN, 0, 0},
      {"vexlorn", PC_SWEEP_VEXLORN, 1, 32767},
      {"variant:3", PC_SWEEP_VARIANT, 3, 32767},
      {"anything:2-4", PC_SWEEP_MAIN, 2, 4},
      {"status:x", PC_SWEEP_STATUS, 1, 32767},
      {"main:-9999999999-99999999999", PC_SWEEP_MAIN, INT32_MIN, INT32_MAX},
  };
  for (const Case& c : cases) {
    const PcSweepSpec s = pc_waza_sweep_spec(c.value);
    EXPECT_EQ(s.table, c.table) << c.value;
    EXPECT_EQ(s.first, c.first) << c.value;
    EXPECT_EQ(s.last, c.last) << c.value;
  }
  EXPECT_STREQ(pc_waza_sweep_table_word(PC_SWEEP_STATUS), "status");
  // A table number outside the known ones gets the main table's word, the same fallback as for an
  // unknown word.
  EXPECT_STREQ(pc_waza_sweep_table_word(99), "main");
}

}  // namespace
