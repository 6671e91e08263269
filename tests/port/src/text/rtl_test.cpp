// The right-to-left pass over names: joining forms, lam-alef, harakat, precomposed Hebrew,
// the bidirectional order with its map, mirroring, marks after their base, and the UTF-8
// entry points with their cuts and damaged bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc_rtl.h"

namespace {

struct Case {
  const char* name;
  std::vector<uint32_t> in;
  std::vector<uint32_t> out;
  std::vector<int32_t> map;  // empty: not checked
  int flags = 0;
};

TEST(RtlDisplay, TableOfCases) {
  const Case cases[] = {
      {"hebrew reversed", {0x05D0, 0x05D1, 0x05D2}, {0x05D2, 0x05D1, 0x05D0}, {2, 1, 0}},
      {"three beh", {0x0628, 0x0628, 0x0628}, {0xFE90, 0xFE92, 0xFE91}, {2, 1, 0}},
      {"beh lam alef", {0x0628, 0x0644, 0x0627}, {0xFEFC, 0xFE91}, {1, 0}},
      {"lam alef alone", {0x0644, 0x0627}, {0xFEFB}, {0}},
      {"fatha inside lam alef", {0x0644, 0x064E, 0x0627}, {0xFE76, 0xFEFB}, {1, 0}},
      {"joiner breaks the ligature", {0x0644, 0x200D, 0x0627}, {0xFE8E, 0xFEDF}, {2, 0}},
      {"fatha after an initial", {0x0628, 0x064E, 0x0628}, {0xFE90, 0xFE77, 0xFE91}, {2, 1, 0}},
      {"fatha alone", {0x064E}, {0xFE76}, {0}},
      {"non-joiner", {0x0628, 0x200C, 0x0628}, {0xFE8F, 0xFE8F}, {2, 0}},
      {"joiner before", {0x200D, 0x0628}, {0xFE90}, {1}},
      {"shin dagesh shin dot", {0x05E9, 0x05BC, 0x05C1}, {0xFB2C}, {0}},
      {"shin marks swapped", {0x05E9, 0x05C1, 0x05BC}, {0xFB2C}, {0}},
      {"shin dagesh qamats", {0x05E9, 0x05BC, 0x05B8}, {0x05B8, 0xFB49}, {2, 0}},
      {"brackets mirrored", {0x05D0, 0x0028, 0x05D1, 0x0029}, {0x0028, 0x05D1, 0x0029, 0x05D0}, {3, 2, 1, 0}},
      {"brackets on a left level", {0x0041, 0x0028, 0x05D0, 0x0029}, {0x0041, 0x0028, 0x05D0, 0x0029}, {0, 1, 2, 3}},
      {"alef and digits", {0x0627, 0x0031, 0x0032}, {0x0031, 0x0032, 0xFE8D}, {1, 2, 0}},
      {"numbers between",
       {0x05D0, 0x0020, 0x0031, 0x002C, 0x0032, 0x0020, 0x0041},
       {0x0041, 0x0020, 0x0031, 0x002C, 0x0032, 0x0020, 0x05D0},
       {6, 5, 2, 3, 4, 1, 0}},
      {"trailing blank", {0x05D0, 0x0020, 0x0041, 0x0020}, {0x0020, 0x0041, 0x0020, 0x05D0}, {3, 2, 1, 0}},
      {"arabic digits after latin", {0x0041, 0x0020, 0x0661, 0x0662}, {0x0041, 0x0020, 0x0661, 0x0662}, {0, 1, 2, 3}},
      {"mark then latin", {0x200F, 0x0041, 0x0042}, {0x0041, 0x0042}, {1, 2}},
      {"format characters only", {0x202A, 0x2066}, {0x202A, 0x2066}, {0, 1}},
      {"marks before base", {0x05D0, 0x0300, 0x0301, 0x05D1}, {0x05D1, 0x0301, 0x0300, 0x05D0}, {3, 2, 1, 0}},
      {"marks after base",
       {0x05D0, 0x0300, 0x0301, 0x05D1},
       {0x05D1, 0x05D0, 0x0300, 0x0301},
       {3, 0, 1, 2},
       PC_RTL_MARKS_AFTER_BASE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> out(c.in.size(), 0xDEAD);
    std::vector<int32_t> map(c.in.size(), -7);
    const int n = pc_rtl_display(c.in.data(), static_cast<int>(c.in.size()), out.data(), map.data(), c.flags);
    ASSERT_EQ(n, static_cast<int>(c.out.size()));
    out.resize(static_cast<size_t>(n));
    map.resize(static_cast<size_t>(n));
    EXPECT_EQ(out, c.out);
    if (!c.map.empty()) {
      EXPECT_EQ(map, c.map);
    }
  }
}

TEST(RtlDisplay, EmptyAndDroppedInputs) {
  const uint32_t rlm = 0x200F;
  uint32_t out[4] = {1, 2, 3, 4};
  EXPECT_EQ(pc_rtl_display(&rlm, 1, out, nullptr, 0), 0);
  EXPECT_EQ(out[0], 1u);  // nothing written when all is dropped
  EXPECT_EQ(pc_rtl_display(nullptr, 3, out, nullptr, 0), 0);
  EXPECT_EQ(pc_rtl_display(&rlm, 1, nullptr, nullptr, 0), 0);
  EXPECT_EQ(pc_rtl_display(&rlm, 0, out, nullptr, 0), 0);
}

TEST(RtlDisplay, NeededAndBaseDirection) {
  const uint32_t latin[] = {0x41, 0x42};
  const uint32_t hebrew[] = {0x20, 0x05D0};
  const uint32_t marked[] = {0x0300, 0x41, 0x05D0};
  const uint32_t far[] = {0x1E900};
  EXPECT_EQ(pc_rtl_needed(latin, 2), 0);
  EXPECT_EQ(pc_rtl_needed(hebrew, 2), 1);
  EXPECT_EQ(pc_rtl_needed(far, 1), 1);
  EXPECT_EQ(pc_rtl_needed(nullptr, 2), 0);
  EXPECT_EQ(pc_rtl_base_rtl(hebrew, 2), 1);
  EXPECT_EQ(pc_rtl_base_rtl(marked, 3), 0);  // the first strong letter decides
  EXPECT_EQ(pc_rtl_base_rtl(latin, 0), 0);
  EXPECT_EQ(pc_rtl_base_rtl(nullptr, 2), 0);
  EXPECT_EQ(pc_rtl_base_rtl_utf8("\xE2\x80\x8F"
                                 "ab"),
            1);
  EXPECT_EQ(pc_rtl_base_rtl_utf8("1 \xD7\x90"), 1);
  EXPECT_EQ(pc_rtl_base_rtl_utf8(""), 0);
  EXPECT_EQ(pc_rtl_base_rtl_utf8(nullptr), 0);
}

TEST(RtlDisplayUtf8, ReordersAndCutsWholeLetters) {
  char out[32];
  // alef bet gimel: six bytes, reversed.
  EXPECT_EQ(pc_rtl_display_utf8("\xD7\x90\xD7\x91\xD7\x92", out, sizeof out, 0), 6);
  EXPECT_EQ(std::string(out), "\xD7\x92\xD7\x91\xD7\x90");
  // Room for five bytes cuts the third letter off, not half of it.
  EXPECT_EQ(pc_rtl_display_utf8("\xD7\x90\xD7\x91\xD7\x92", out, 6, 0), 4);
  EXPECT_EQ(std::string(out), "\xD7\x92\xD7\x91");
  EXPECT_EQ(pc_rtl_display_utf8("ab", out, 1, 0), 0);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(pc_rtl_display_utf8(nullptr, out, sizeof out, 0), 0);
  EXPECT_EQ(out[0], 0);
  out[0] = 'x';
  EXPECT_EQ(pc_rtl_display_utf8("ab", out, 0, 0), 0);
  EXPECT_EQ(out[0], 'x');
  EXPECT_EQ(pc_rtl_display_utf8("ab", nullptr, 4, 0), 0);
  // A four-byte letter comes back whole.
  EXPECT_EQ(pc_rtl_display_utf8("\xF0\x9F\x98\x80", out, sizeof out, 0), 4);
  EXPECT_EQ(std::string(out), "\xF0\x9F\x98\x80");
}

TEST(RtlDisplayUtf8, StrayContinuationByteIsReplacementNotTextEnd) {
  char out[32];
  // 0x80 alone once decoded to U+0000 and cut the name there; it is U+FFFD now.
  EXPECT_EQ(pc_rtl_display_utf8("a\x80"
                                "b",
                                out, sizeof out, 0),
            5);
  EXPECT_EQ(std::string(out),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(pc_rtl_display_utf8("\xBF\xD7\x90", out, sizeof out, 0), 5);
  EXPECT_EQ(std::string(out), "\xEF\xBF\xBD\xD7\x90");  // U+FFFD is a left-to-right letter
  // A sequence cut short is U+FFFD too, and the byte that cut it starts the next letter;
  // so is one that spells U+0000. A zero byte ends the text.
  EXPECT_EQ(pc_rtl_display_utf8("\xD7"
                                "a",
                                out, sizeof out, 0),
            4);
  EXPECT_EQ(std::string(out),
            "\xEF\xBF\xBD"
            "a");
  EXPECT_EQ(pc_rtl_display_utf8("b\xF0", out, sizeof out, 0), 4);
  EXPECT_EQ(std::string(out), "b\xEF\xBF\xBD");
  EXPECT_EQ(pc_rtl_display_utf8("\xC0\x80"
                                "c",
                                out, sizeof out, 0),
            4);
  EXPECT_EQ(std::string(out),
            "\xEF\xBF\xBD"
            "c");
}

// What is written back is UTF-8 whatever came in: bytes that start no sequence, surrogates
// and values past U+10FFFF are U+FFFD.
TEST(RtlDisplayUtf8, BytesWithoutALetterComeBackAsTheReplacement) {
  const struct {
    const char* in;
    const char* out;
    const char* why;
  } cases[] = {
      {"\xF8\x88\x80\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "a five-byte lead"},
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b",
       "no lead at all"},
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD", "U+110000"},
      {"\xF7\xBF\xBF\xBF", "\xEF\xBF\xBD", "U+1FFFFF"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD", "the surrogate U+D800"},
      {"\xD7\x90\xED\xBF\xBF", "\xEF\xBF\xBD\xD7\x90", "a surrogate beside a right-to-left letter"},
  };
  char out[64];
  for (const auto& c : cases) {
    pc_rtl_display_utf8(c.in, out, sizeof out, 0);
    EXPECT_EQ(std::string(out), c.out) << c.why;
  }
}

}  // namespace
