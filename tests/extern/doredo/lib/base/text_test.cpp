/*
 * Checks the UTF-8 encoder, ASCII-only case folding and suffix matching, file name splitting,
 * conversion between UTF-8 text and filesystem paths, and byte size formatting. Where a table is
 * used, a row holds an input with its expected result and a loop passes it to the function. The
 * tests share no state, so rows can be added in place.
 */
#include "doredo/text.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "doredo/io.hpp"

namespace {

using namespace doredo::text;

TEST(Text, Utf8EncodesEachLengthAndReplacesWhatHasNoForm) {
  struct Case {
    char32_t cp;
    std::string bytes;
  };
  // Rows sit on both sides of each length change: 0x7F is the last one-byte value and 0x80 needs
  // C2 80, 0x7FF is the last with two bytes, 0xFFFF the last with three.
  const Case cases[] = {
      {U'A', "A"},
      {0x00, std::string(1, '\0')},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x3042, "\xE3\x81\x82"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      // No UTF-8 form: a reader would refuse the whole text, so the replacement stands.
      {0xD800, "\xEF\xBF\xBD"},
      {0xDFFF, "\xEF\xBF\xBD"},
      {0x110000, "\xEF\xBF\xBD"},
      {0xFFFFFFFF, "\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.cp));
    std::string appended = "x";
    append_utf8(appended, c.cp);
    EXPECT_EQ(appended, "x" + c.bytes);
    char out[4] = {};
    // The count must match before the next check reads that many bytes from the four-byte buffer,
    // hence an assertion that stops the test.
    ASSERT_EQ(encode_utf8(c.cp, out), c.bytes.size());
    EXPECT_EQ(std::string(out, c.bytes.size()), c.bytes);
    EXPECT_EQ(utf8_size(c.cp), c.bytes.size());
  }
}

TEST(Text, CaseAndEndsIgnoreOnlyAsciiCase) {
  EXPECT_EQ(lower("Save01.GCI"), "save01.gci");
  // Bytes of other letters stay as they are: names compare alike in every locale.
  EXPECT_EQ(lower("\xC3\x89T\xC3\x89"), "\xC3\x89t\xC3\x89");
  // '@' and '[' are the neighbours of 'A' and 'Z', so a range check that is off by one would
  // change them.
  EXPECT_EQ(lower_ascii('@'), '@');
  EXPECT_EQ(lower_ascii('['), '[');
  struct Case {
    const char* s;
    const char* tail;
    bool ends;
  };
  const Case cases[] = {
      {"a.gci", ".gci", true}, {"A.GCI", ".gci", true},          {"a.gci", ".GcI", true},      {".gci", ".gci", true},
      {"gci", ".gci", false},  {"a.gcx", ".gci", false},         {"a.gci.bak", ".gci", false}, {"", "", true},
      {"abc", "", true},       {"a\xC3\x89", "\xC3\xA9", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.s) + " / " + c.tail);
    EXPECT_EQ(ends_with_nocase(c.s, c.tail), c.ends);
  }
  // Reuses Case with tail as the second string and ends as the expected equality. '@' (0x40) and
  // the backtick (0x60) differ only in bit 0x20, as 'A' and 'a' do, so folding by that bit alone
  // would match them.
  const Case same[] = {
      {"Saira", "saira", true}, {"SAIRA", "saira", true}, {"", "", true},        {"saira", "sair", false},
      {"@", "`", false},        {"[", "{", false},        {"Ã", "Ã©", false},
  };
  for (const Case& c : same) {
    SCOPED_TRACE(std::string(c.s) + " = " + c.tail);
    EXPECT_EQ(equals_nocase(c.s, c.tail), c.ends);
    EXPECT_EQ(equals_nocase(c.tail, c.s), c.ends);
  }
}

TEST(Text, FileNameTakesTheLastComponentOfEitherSeparator) {
  struct Case {
    const char* path;
    const char* name;
  };
  const Case cases[] = {
      {"a/b/c.iso", "c.iso"},
      {"C:\\games\\d.iso", "d.iso"},
      {"a\\b/c", "c"},
      {"a/b\\c", "c"},
      {"plain", "plain"},
      {"dir/", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(file_name(c.path), c.name) << c.path;
}

TEST(Text, PathOfRefusesTextThatIsNotUtf8AndKeepsTheOutput) {
  std::filesystem::path p = "kept";
  EXPECT_FALSE(doredo::io::fs_path_of("bad\xFF", &p));
  EXPECT_EQ(p, std::filesystem::path("kept"));
  ASSERT_TRUE(doredo::io::fs_path_of("dir/\xC3\xA9.gci", &p));
  EXPECT_EQ(doredo::io::fs_path_to_string(p), "dir/\xC3\xA9.gci");
}

}  // namespace

namespace {

// A size reads in the unit that fits it, so that a 4 MB disc image or a 24 KB report never
// reads "0.0".
TEST(Text, ByteSizeTakesTheUnitThatFits) {
  // The unit follows from the byte count before rounding, so one byte under 1 MB still reads 1024
  // KB. Kilobytes round up: 24 * 1024 + 1 gives 25 KB.
  const struct {
    uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 bytes"},
      {1023, "1023 bytes"},
      {1024, "1 KB"},
      {24 * 1024 + 1, "25 KB"},
      {(1u << 20) - 1, "1024 KB"},
      {1u << 20, "1.0 MB"},
      {4u << 20, "4.0 MB"},
      {(uint64_t(1) << 30) - 1, "1024.0 MB"},
      {uint64_t(1) << 30, "1.0 GB"},
      {uint64_t(1459978240), "1.4 GB"},
  };
  for (const auto& c : cases) EXPECT_EQ(doredo::text::byte_size(c.bytes), c.text) << c.bytes;
}

}  // namespace
