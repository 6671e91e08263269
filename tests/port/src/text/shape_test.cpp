// Name shaping on the fonts that tools/fonts.list links: each test links them into a fonts
// place of its own and skips, saying which, when a package is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc_noto.h"
#include "pc_paths.h"
#include "pc_shape.h"
#include "pc_text_standin.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "text_fixture.h"

namespace vask_shape_test {

using vask_text_test::count_of;

// Checks name shaping from a list of code points to display items, and from an item's cluster code
// to its glyph run. The fixture links the listed fonts into a temporary program folder, points the
// paths at it and resets shaping around each test. Tests pass names through shape() and needed(),
// which collect printed lines in log_, and run_of() opens a cluster's run. An item either holds a
// plain letter in cp with cluster 0, or a non-zero cluster standing for input positions first to
// last, both included.
class NameShaping : public ::testing::Test {
 protected:
  // The folder and its links are made first, then the environment and paths are pointed at it, and
  // shaping is reset last, so the test starts with this folder in place.
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    program_ = temp_.path() + "/";
    std::filesystem::create_directories(program_ + "Fonts");
    std::ifstream list(VASK_SOURCE_DIR "/tools/fonts.list");
    std::string line;
    while (std::getline(list, line)) {
      std::istringstream fields(line);
      std::string name, source;
      // The read is tested first, so name[0] is looked at only when both fields were found. Blank
      // lines, one-field lines, # lines and rows named - make no link.
      if (!(fields >> name >> source) || name[0] == '#' || name == "-") continue;
      // A source that is absent gets no link, which is what later makes have() answer false.
      if (std::filesystem::exists(source)) std::filesystem::create_symlink(source, program_ + "Fonts/" + name);
    }
    env_.set("VASK_ROOT", temp_.path().c_str());
    env_.set("VASK_SHAPING", nullptr);
    pc_paths_reset();
    pc_paths_setup(program_.c_str());
    pc_shape_reset();
  }
  void TearDown() override {
    pc_shape_reset();
    env_.restore();
    pc_paths_reset();
  }
  // exists() follows symbolic links, so a link whose target is gone counts as not installed.
  bool have(const char* name) { return std::filesystem::exists(program_ + "Fonts/" + name); }

  // Shapes the name with room for its length (or max); the log lines go to log_.
  std::vector<PcShapedItem> shape(const std::vector<uint32_t>& cps, int* result = nullptr, int max = -1) {
    // One item more than the name keeps data() pointing at real storage even for an empty name.
    std::vector<PcShapedItem> items(cps.size() + 1);
    ::testing::internal::CaptureStdout();
    const int m = pc_shape_name(cps.data(), int(cps.size()), items.data(), max < 0 ? int(cps.size()) : max);
    fflush(stdout);
    log_ += ::testing::internal::GetCapturedStdout();
    if (result != nullptr) *result = m;
    // A failed call returns -1 and leaves an empty vector here, so a test must check the count
    // before it indexes the items.
    items.resize(size_t(std::max(m, 0)));
    return items;
  }
  // Asks whether the name needs shaping at all. Its output goes to log_ as well, so a count over
  // log_ covers these calls and those of shape().
  int needed(const std::vector<uint32_t>& cps) {
    ::testing::internal::CaptureStdout();
    const int r = pc_shape_needed(cps.data(), int(cps.size()));
    fflush(stdout);
    log_ += ::testing::internal::GetCapturedStdout();
    return r;
  }

  vask_test::TempFolder temp_{"vask_shape"};
  vasktest::ScopedEnv env_;
  std::string program_;
  std::string log_;
};

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body. In a
// helper it would only leave the helper.
#define SHAPE_NEEDS(name) \
  if (!have(name)) GTEST_SKIP() << name << " is not installed (tools/deps.sh installs it)"

// Gives the index in the pc_noto table, the number that run.chain is compared with, or -1 when no
// row has that name.
int row_named(const char* what) {
  for (int i = 0; i < pc_noto_count(); ++i) {
    if (std::string(pc_noto_font(i)->what) == what) return i;
  }
  return -1;
}

// A refused cluster marks the test failed but doesn't stop it; the run handed back started zeroed.
PcShapedRun run_of(const PcShapedItem& item) {
  PcShapedRun run{};
  EXPECT_EQ(pc_shape_cluster(item.cluster, &run), 1);
  return run;
}

TEST_F(NameShaping, LatinNeedsNothingAndShapedGivesPlainLetters) {
  const std::vector<uint32_t> name = {'R', 'i', 'n', 'a'};
  EXPECT_EQ(needed(name), 0);
  int m = 0;
  const auto items = shape(name, &m);
  ASSERT_EQ(m, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(items[i].cp, name[i]);
    EXPECT_EQ(items[i].cluster, 0);
    EXPECT_EQ(items[i].first, i);
    EXPECT_EQ(items[i].last, i);
  }
}

TEST_F(NameShaping, CombiningMarkJoinsItsLetterInTheLatinFont) {
  SHAPE_NEEDS("NotoSans[wdth,wght].ttf");
  const std::vector<uint32_t> name = {'J', 'o', 's', 'e', 0x301};
  EXPECT_EQ(needed(name), 1);
  int m = 0;
  const auto items = shape(name, &m);
  // Five code points give four items: J, o and s stay plain, and e with U+0301 becomes one cluster
  // over positions 3 to 4.
  ASSERT_EQ(m, 4);
  EXPECT_EQ(items[2].cp, uint32_t('s'));
  EXPECT_EQ(items[3].cp, 0u);
  EXPECT_NE(items[3].cluster, 0);
  EXPECT_EQ(items[3].first, 3);
  EXPECT_EQ(items[3].last, 4);
  const PcShapedRun run = run_of(items[3]);
  EXPECT_EQ(run.chain, row_named("Noto Sans"));
  EXPECT_EQ(run.first_cp, uint32_t('e'));
  EXPECT_GT(run.upem, 0);
  EXPECT_GT(run.advance, 0);
  EXPECT_GE(run.count, 1);
  // The cluster's code leads back to the first letter it stands for, here e without its mark.
  EXPECT_EQ(pc_text_real(items[3].cluster), uint32_t('e'));
  EXPECT_NE(log_.find("[shape] Noto Sans opened for shaping\n"), std::string::npos);
}

TEST_F(NameShaping, RightToLeftRunsMirrorBracketsAndOrderWords) {
  SHAPE_NEEDS("NotoSansHebrew[wdth,wght].ttf");
  SHAPE_NEEDS("NotoSansArabic[wdth,wght].ttf");
  {
    // Alef ( bet ): the brackets pair inside the right-to-left paragraph and each is mirrored.
    const std::vector<uint32_t> name = {0x5D0, '(', 0x5D1, ')'};
    EXPECT_EQ(needed(name), 1);
    EXPECT_EQ(pc_shape_base_rtl(name.data(), 4), 1);
    int m = 0;
    const auto items = shape(name, &m);
    ASSERT_EQ(m, 4);
    // Items are in display order while first counts in the input: the leftmost item comes from the
    // closing bracket at 3 and is drawn as an opening one.
    EXPECT_EQ(items[0].first, 3);
    EXPECT_EQ(items[0].cp, uint32_t('('));
    EXPECT_EQ(items[1].first, 2);
    EXPECT_NE(items[1].cluster, 0);
    EXPECT_EQ(items[2].first, 1);
    EXPECT_EQ(items[2].cp, uint32_t(')'));
    EXPECT_EQ(items[3].first, 0);
  }
  {
    // Two Arabic words: left to right, the second word, the space, the first word.
    const std::vector<uint32_t> name = {0x633, 0x644, 0x627, 0x645, ' ', 0x639, 0x644, 0x64A};
    int m = 0;
    const auto items = shape(name, &m);
    // Eight code points make three items: the word at 5 to 7, the space at 4 and the word at 0 to
    // 3. Within an item, first stays the lower position although the word reads right to left.
    ASSERT_EQ(m, 3);
    EXPECT_NE(items[0].cluster, 0);
    EXPECT_EQ(items[0].first, 5);
    EXPECT_EQ(items[0].last, 7);
    EXPECT_EQ(items[1].cp, uint32_t(' '));
    EXPECT_EQ(items[1].first, 4);
    EXPECT_NE(items[2].cluster, 0);
    EXPECT_EQ(items[2].first, 0);
    EXPECT_EQ(items[2].last, 3);
    EXPECT_EQ(run_of(items[2]).chain, row_named("Noto Sans Arabic"));
  }
}

TEST_F(NameShaping, LongWordSplitsIntoChunksWithTheSameCodesAgain) {
  SHAPE_NEEDS("NotoSansArabic[wdth,wght].ttf");
  std::vector<uint32_t> name;
  // Thirty letters without a space, 0x645 and 0x633 in turn, so the splits can't come from word
  // ends.
  for (int i = 0; i < 30; ++i) name.push_back(i % 2 == 0 ? 0x645 : 0x633);
  int m = 0;
  const auto items = shape(name, &m);
  ASSERT_GE(m, 2);
  int covered = 0;
  for (int i = 0; i < m; ++i) {
    ASSERT_NE(items[i].cluster, 0);
    const PcShapedRun run = run_of(items[i]);
    EXPECT_LE(run.count, PC_SHAPE_MAX_GLYPHS);
    // A chunk is limited in width too: at most six times the font's units per em.
    EXPECT_LE(run.advance, 6 * run.upem);
    covered += items[i].last - items[i].first + 1;
    // Display order of a right-to-left word: the chunks go from its end to its start.
    if (i > 0) {
      EXPECT_LT(items[i].last, items[i - 1].first);
    }
  }
  // Chunks don't overlap, as the order check above shows, so a sum of 30 means no letter was lost.
  // Chunks 20 to 29 and 0 to 19, for instance, would add 10 and 20.
  EXPECT_EQ(covered, 30);
  const auto again = shape(name, &m);
  ASSERT_EQ(size_t(m), items.size());
  // The same text must give the same codes again, not a fresh set for each call.
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(again[i].cluster, items[i].cluster);
}

TEST_F(NameShaping, EmojiSequencesFlagsAndKeycaps) {
  SHAPE_NEEDS("NotoColorEmoji.ttf");
  const int emoji = row_named("Noto Color Emoji");
  struct Case {
    const char* what;
    std::vector<uint32_t> cps;
  };
  const Case chunks[] = {
      {"flag", {0x1F1EF, 0x1F1F5}},
      {"family", {0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467}},
      {"keycap", {'1', 0xFE0F, 0x20E3}},
      {"thumb with a tone", {0x1F44D, 0x1F3FD}},
  };
  for (const Case& c : chunks) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(needed(c.cps), 1);
    int m = 0;
    const auto items = shape(c.cps, &m);
    // The whole sequence must collapse into one item. The family has five code points, so its item
    // runs from 0 to 4.
    ASSERT_EQ(m, 1);
    EXPECT_EQ(items[0].first, 0);
    EXPECT_EQ(items[0].last, int(c.cps.size()) - 1);
    EXPECT_EQ(run_of(items[0]).chain, emoji);
  }
  // A lone emoji followed by a letter needs no shaping and stays two letters.
  int m = 0;
  // shape() still succeeds on a name that needs no shaping; it returns the letters as they are.
  const auto items = shape({0x1F600, 'a'}, &m);
  ASSERT_EQ(m, 2);
  EXPECT_EQ(items[0].cp, 0x1F600u);
  EXPECT_EQ(items[1].cp, uint32_t('a'));
  EXPECT_EQ(needed({0x1F600, 'a'}), 0);
}

TEST_F(NameShaping, ScriptsWithTheirOwnFontsAndJamo) {
  struct Case {
    const char* font;
    const char* row;
    std::vector<uint32_t> cps;
  };
  const Case cases[] = {
      {"NotoSansDevanagari[wdth,wght].ttf", "Noto Sans Devanagari", {0x928, 0x92E, 0x938, 0x94D, 0x924, 0x947}},
      {"NotoSansThai[wdth,wght].ttf", "Noto Sans Thai", {0xE2A, 0xE27, 0xE31, 0xE2A, 0xE14, 0xE35}},
      {"NotoSansCJK-Bold.ttc", "Noto Sans CJK", {0x1100, 0x1161, 0x11A8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // Fonts are checked row by row, so a missing one drops its own row and the others still run.
    if (!have(c.font)) continue;
    EXPECT_EQ(needed(c.cps), 1);
    int m = 0;
    const auto items = shape(c.cps, &m);
    ASSERT_GE(m, 1);
    // How many clusters a word makes is left open, but each must come from the script's own font,
    // and together they start at the first letter and end at the last.
    for (int i = 0; i < m; ++i) EXPECT_EQ(run_of(items[i]).chain, row_named(c.row));
    EXPECT_EQ(items[0].first, 0);
    EXPECT_EQ(items[m - 1].last, int(c.cps.size()) - 1);
  }
}

TEST_F(NameShaping, FailuresFallBackWithOneLine) {
  const char* line =
      "[shape] a name couldn't be shaped (a letter its font lacks, or too long): pc_rtl.cpp's pass instead\n";
  int m = 0;
  // Three letters with room for two items: the call fails as a whole and doesn't return a
  // shortened name.
  shape({'a', 'b', 'c'}, &m, 2);
  EXPECT_EQ(m, -1);
  if (have("NotoColorEmoji.ttf")) {
    // A letter joined to an emoji that its font doesn't draw.
    shape({0x1F468, 0x200D, 'Q'}, &m);
    EXPECT_EQ(m, -1);
  }
  // Up to two names have failed by now, yet the line may appear only once.
  EXPECT_EQ(count_of(log_, line), 1);
  // Arguments refused before any shaping write nothing.
  PcShapedItem item{};
  const uint32_t a = 'a';
  // These calls go straight to the function, because shape() always passes valid pointers.
  EXPECT_EQ(pc_shape_name(nullptr, 1, &item, 1), -1);
  EXPECT_EQ(pc_shape_name(&a, 1, nullptr, 1), -1);
  EXPECT_EQ(pc_shape_name(&a, 0, &item, 1), -1);
  EXPECT_EQ(pc_shape_needed(nullptr, 3), 0);
}

TEST_F(NameShaping, ClusterRecordsAreCheckedBeforeUse) {
  PcShapedRun run{};
  // A code made for a single code point, and a plain letter, carry no run record, so both give 0.
  EXPECT_EQ(pc_shape_cluster(pc_text_standin(0x1F9A9), &run), 0);
  EXPECT_EQ(pc_shape_cluster('A', &run), 0);
  std::string bad("XY1");
  // 23 bytes is the length of the record before its first glyph, so here the tag is what differs.
  bad.resize(23, '\0');
  EXPECT_EQ(pc_shape_cluster(pc_text_standin_cluster(bad.data(), bad.size(), 'x'), &run), 0);
  // "SH1" with a count of 2 but room for one glyph.
  std::string short_key("SH1");
  // 35 bytes are the 23 of the header and 12 for one glyph; a count of 2 would need 47.
  short_key.resize(35, '\0');
  short_key[19] = 2;
  EXPECT_EQ(pc_shape_cluster(pc_text_standin_cluster(short_key.data(), short_key.size(), 'y'), &run), 0);
  std::string one("SH1");
  one.resize(35, '\0');
  one[3] = 5;  // chain
  // Numbers are four bytes long, lowest byte first. upem starts at byte 11, so 0x10 in byte 12
  // means 0x1000, which is 4096.
  one[12] = 0x10;  // upem 0x1000
  one[15] = 7;  // advance
  one[19] = 1;  // count
  one[23] = 42;  // gid
  // Four bytes of 0xFF read as a signed number give -1, so offsets must keep their sign.
  one[27] = char(0xFF);
  one[28] = char(0xFF);
  one[29] = char(0xFF);
  one[30] = char(0xFF);  // x = -1
  one[31] = 3;  // y
  const uint16_t code = pc_text_standin_cluster(one.data(), one.size(), 'z');
  EXPECT_EQ(pc_shape_cluster(code, nullptr), 0);
  ASSERT_EQ(pc_shape_cluster(code, &run), 1);
  EXPECT_EQ(run.chain, 5);
  EXPECT_EQ(run.upem, 4096);
  EXPECT_EQ(run.advance, 7);
  EXPECT_EQ(run.count, 1);
  EXPECT_EQ(run.glyph[0].gid, 42u);
  EXPECT_EQ(run.glyph[0].x, -1);
  EXPECT_EQ(run.glyph[0].y, 3);
}

TEST_F(NameShaping, SwitchedOffByTheEnvironment) {
  env_.set("VASK_SHAPING", "0");
  // The variable is changed before the reset, here and again below, so that the next
  // pc_shape_enabled() call answers for the new value.
  pc_shape_reset();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(pc_shape_enabled(), 0);
  // The second call must give the same answer without printing the line again.
  EXPECT_EQ(pc_shape_enabled(), 0);
  fflush(stdout);
  const std::string log = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(count_of(log, "[shape] VASK_SHAPING=0: names drawn without HarfBuzz (pc_rtl.cpp's table pass)\n"), 1);
  // With shaping on, a letter followed by a combining mark needs shaping; switched off, the answer
  // is 0 and shape() fails with -1.
  EXPECT_EQ(needed({'e', 0x301}), 0);
  int m = 0;
  shape({'e', 0x301}, &m);
  EXPECT_EQ(m, -1);
  env_.set("VASK_SHAPING", "1");
  pc_shape_reset();
  EXPECT_EQ(pc_shape_enabled(), 1);
}

TEST_F(NameShaping, BaseDirectionFromTheFirstStrongLetter) {
  const std::vector<uint32_t> hebrew_first = {'1', ' ', 0x5D0, 'a'};
  const std::vector<uint32_t> latin_first = {'(', 'a', 0x5D0};
  const std::vector<uint32_t> neutral = {'1', '2', ' '};
  // Digits, spaces and brackets are passed over: the Hebrew letter at position 2 decides here,
  // while in the next name the a decides before the Hebrew letter is reached. With no strong
  // letter the answer is 0.
  EXPECT_EQ(pc_shape_base_rtl(hebrew_first.data(), 4), 1);
  EXPECT_EQ(pc_shape_base_rtl(latin_first.data(), 3), 0);
  EXPECT_EQ(pc_shape_base_rtl(neutral.data(), 3), 0);
  EXPECT_EQ(pc_shape_base_rtl(nullptr, 3), 0);
  EXPECT_EQ(pc_shape_base_rtl(hebrew_first.data(), 0), 0);
}

}  // namespace vask_shape_test
