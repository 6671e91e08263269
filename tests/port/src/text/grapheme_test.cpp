// Letters as clusters: the break rules over code points and UTF-8, and the name limits the
// name keyboard types within.
#include <gtest/gtest.h>

#include <vector>

#include "pc_grapheme.h"

namespace {

// Passes the vector as the pointer and int length the C function takes.
int count(const std::vector<uint32_t>& cps) { return pc_grapheme_count(cps.data(), int(cps.size())); }

// Each row sets a sequence against its cluster count, often beside a near twin that breaks
// differently. Regional indicators join in pairs from the left, so four make two flags, while
// three make one flag and a lone half.
TEST(Grapheme, BreakRules) {
  struct Case {
    const char* what;
    std::vector<uint32_t> cps;
    int clusters;
  } cases[] = {
      {"CR LF", {0x0D, 0x0A}, 1},
      {"LF CR", {0x0A, 0x0D}, 2},
      {"four flags' halves", {0x1F1E6, 0x1F1E7, 0x1F1E8, 0x1F1E9}, 2},
      {"three", {0x1F1E6, 0x1F1E7, 0x1F1E8}, 2},
      {"emoji joined", {0x1F468, 0x200D, 0x1F469}, 1},
      {"letter, joiner, emoji", {0x61, 0x200D, 0x1F469}, 2},
      {"emoji with modifier and selector", {0x1F44B, 0x1F3FD, 0xFE0F}, 1},
      {"conjunct", {0x0915, 0x094D, 0x0937}, 1},
      {"conjunct with joiner", {0x0915, 0x094D, 0x200D, 0x0937}, 1},
      {"two consonants", {0x0915, 0x0937}, 2},
      {"L V T", {0x1100, 0x1161, 0x11A8}, 1},
      {"LV T", {0xAC00, 0x11A8}, 1},
      {"LVT V", {0xAC01, 0x1161}, 2},
      {"prepend", {0x0600, 0x0661}, 1},
      {"prepend before LF", {0x0600, 0x0A}, 2},
      {"surrogate", {0x61, 0xD800, 0x0301}, 3},
      {"marks", {0x45, 0x0301, 0x6C, 0x6F}, 3},
      {"kana mark", {0x304B, 0x3099}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(count(c.cps), c.clusters) << c.what;

  // Two letters with an accent each: the clusters start at indexes 0 and 2.
  const std::vector<uint32_t> two = {0x61, 0x0301, 0x62, 0x0301};
  EXPECT_EQ(pc_grapheme_last(two.data(), 4), 2);
  EXPECT_EQ(pc_grapheme_last(two.data(), 0), 0);
  // Filled with 9 so that an entry the call fails to write spoils the sum below.
  uint8_t starts[4] = {9, 9, 9, 9};
  EXPECT_EQ(pc_grapheme_starts(two.data(), 4, starts), 2);
  // Packs the four flags into one number: starts at 0 and 2 give 1 + 4 = 5.
  EXPECT_EQ(starts[0] + 2 * starts[1] + 4 * starts[2] + 8 * starts[3], 1 + 4);
  EXPECT_EQ(pc_grapheme_starts(two.data(), -1, starts), 0);
}

// The last two arguments are the most clusters in a name and the most code points that may follow
// a cluster's first one.
TEST(Grapheme, NameLimits) {
  std::vector<uint32_t> name(12, U'a');
  EXPECT_EQ(pc_grapheme_append(name.data(), 12, U'b', 12, 10), PC_GRAPHEME_FULL);
  // Only the first 11 letters are passed, so the new one becomes the twelfth and still fits.
  EXPECT_EQ(pc_grapheme_append(name.data(), 11, U'b', 12, 10), PC_GRAPHEME_ADDED);
  std::vector<uint32_t> marked = {U'e'};
  for (int i = 0; i < 9; ++i) marked.push_back(0x0301);
  // The base and nine marks are ten code points; the tenth mark still fits, and with it in place
  // the next is refused.
  EXPECT_EQ(pc_grapheme_append(marked.data(), int(marked.size()), 0x0301, 12, 10), PC_GRAPHEME_ADDED);
  marked.push_back(0x0301);
  EXPECT_EQ(pc_grapheme_append(marked.data(), int(marked.size()), 0x0301, 12, 10), PC_GRAPHEME_CAPPED);
  // A new letter starts its own cluster, so the full one before it does not matter.
  EXPECT_EQ(pc_grapheme_append(marked.data(), int(marked.size()), U'f', 12, 10), PC_GRAPHEME_ADDED);
  // A mark with nothing before it counts as a letter of its own and is accepted.
  EXPECT_EQ(pc_grapheme_append(nullptr, 0, 0x0301, 12, 10), PC_GRAPHEME_ADDED);
  EXPECT_EQ(pc_grapheme_append(nullptr, 0, U'a', 0, 10), PC_GRAPHEME_FULL);
}

TEST(Grapheme, Utf8) {
  // The literal is split because a hex escape takes every hex digit after it, and "\xA9A" would
  // run the letter into the escape.
  EXPECT_EQ(pc_grapheme_utf8_count("\xC3\xA9"
                                   "A",
                                   3),
            2);
  // The result is a byte offset, not an index of letters: the accented letter fills bytes 0 and 1.
  EXPECT_EQ(pc_grapheme_utf8_last("\xC3\xA9"
                                  "A",
                                  3),
            2u);
  EXPECT_EQ(pc_grapheme_utf8_count("\x80"
                                   "a",
                                   2),
            2);  // a stray byte is a letter of its own
  EXPECT_EQ(pc_grapheme_utf8_count("ab\0cd", 5), 2);  // stops at the zero byte
  EXPECT_EQ(pc_grapheme_utf8_count("\xC3"
                                   "A",
                                   2),
            1);  // the ASCII byte taken as continuation
  EXPECT_EQ(pc_grapheme_utf8_count("\xE3\x82", 2), 1);  // cut short: never read past len
  EXPECT_EQ(pc_grapheme_utf8_last("", 0), 0u);
  // The bytes CC 81 are the combining acute U+0301, which joins the e.
  EXPECT_EQ(pc_grapheme_utf8_count("e\xCC\x81", 3), 1);
  // A zero byte inside a sequence ends the text there: nothing after it is read.
  EXPECT_EQ(pc_grapheme_utf8_count("\xE3\x82\0"
                                   "ab",
                                   5),
            1);
  // Were the zero taken as the second byte of the sequence, the b after it would add another
  // letter.
  EXPECT_EQ(pc_grapheme_utf8_count("\xC3\0"
                                   "\xCC\x81"
                                   "b",
                                   5),
            1);
  // The cut sequence starts at byte 1 and is the last letter; c and d lie beyond the zero.
  EXPECT_EQ(pc_grapheme_utf8_last("a\xF0\x9F\0"
                                  "cd",
                                  6),
            1u);
}

}  // namespace
