// The walk the screens' small ini files share: what each form of comment keeps, what a
// section line and a key line give, and the bounds on lines and line length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_ini_lines.h"

namespace {

// The walk written out: "[name]" for a section, "n:key=value" for a key line.
std::string walked(std::string_view text, pc_ini::Form form) {
  std::string out;
  pc_ini::walk(text, form, "[test] walk.ini", [&](const pc_ini::Line& line) {
    // The bar goes in before each item but the first, so two key lines come out as "1:a=1|2:b=2"
    // with none at either end, and text that yields no lines gives an empty string.
    if (!out.empty()) out += '|';
    if (line.section) {
      out += "[" + std::string(line.name) + "]";
    } else {
      // The number is the line's place in the text, with skipped lines counted: five lines without
      // a usable key before "z = 3" make it "6:z=3".
      out += std::to_string(line.number) + ":" + std::string(line.key) + "=" + std::string(line.value);
    }
  });
  return out;
}

TEST(IniLines, EachFormKeepsItsLines) {
  using pc_ini::Form;
  struct Case {
    const char* what;
    Form form;
    const char* text;
    const char* want;
  } const cases[] = {
      {"keys trimmed, CR LF", Form::LineComments, " a \t= 1 \r\n\tb=2", "1:a=1|2:b=2"},
      {"comment lines, blanks, no '='", Form::LineComments, "# x = 1\n\n  \r\nnothing\n  # y = 2\nz = 3", "6:z=3"},
      {"a '#' in a line is kept", Form::LineComments, "k = a # b\n", "1:k=a # b"},
      {"section names untrimmed", Form::LineComments, "[ row a ]\n[b\n[c] tail\n[]", "[ row a ]|[b]|[c]|[]"},
      {"the first '=' splits", Form::LineComments, "k = a = b\n = v\n", "1:k=a = b|2:=v"},
      {"a '#' anywhere ends the line", Form::TrailingComments, "k = 1 # two\n#[toss]\n[check] # x\n", "1:k=1|[check]"},
      {"a leading CR stays", Form::TrailingComments, "\r[check]\n\rk = 1\r\n", "2:\rk=1"},
      {"keys and values lose spaces and tabs", Form::TrailingComments, "\t items \t=\t5 \r", "1:items=5"},
      {"no line feed at all", Form::TrailingComments, "", ""},
  };
  // The name of the case goes into the trace, since a failed comparison inside the loop would
  // otherwise not tell which row it came from.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(walked(c.text, c.form), c.want);
  }
}

TEST(IniLines, LongLinesAndLinesPastTheBoundAreLeftOutAndLogged) {
  // "k = " adds 4 bytes to kMaxLineBytes letters, so this line is 4 bytes over the bound.
  const std::string longLine = "k = " + std::string(pc_ini::kMaxLineBytes, 'x');
  testing::internal::CaptureStderr();
  EXPECT_EQ(walked("a = 1\n" + longLine + "\nb = 2\n", pc_ini::Form::LineComments), "1:a=1|3:b=2");
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("[test] walk.ini: line 2 is longer than 65536 bytes: left out"), std::string::npos) << log;

  // A line of exactly the bound is read.
  const std::string full = "k = " + std::string(pc_ini::kMaxLineBytes - 4, 'x');
  // The first letter of the text is the key, and the value starts at offset 4, after "k = ".
  EXPECT_EQ(walked(full, pc_ini::Form::LineComments), "1:" + full.substr(0, 1) + "=" + full.substr(4));

  std::string many;
  // Each piece ends in a line feed, so splitting the text leaves an empty piece after the last of
  // the kMaxLines lines; it must neither count as a line nor cause a message.
  for (size_t i = 0; i < pc_ini::kMaxLines; ++i) many += "k=1\n";
  size_t seen = 0;
  testing::internal::CaptureStderr();
  pc_ini::walk(many, pc_ini::Form::LineComments, "[test] walk.ini", [&](const pc_ini::Line&) { ++seen; });
  log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(seen, pc_ini::kMaxLines);
  EXPECT_EQ(log, "") << "the empty piece after the last line feed is no line left out";

  testing::internal::CaptureStderr();
  seen = 0;
  // Without a line feed at its end, "last=1" is line kMaxLines + 1, the smallest excess there can
  // be. The callback checks that it never arrives, and the count stays at the bound.
  pc_ini::walk(many + "last=1", pc_ini::Form::LineComments, "[test] walk.ini", [&](const pc_ini::Line& line) {
    ++seen;
    EXPECT_NE(line.key, "last");
  });
  log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(seen, pc_ini::kMaxLines);
  EXPECT_NE(log.find("[test] walk.ini: more than 65536 lines: the rest are left out"), std::string::npos) << log;
}

}  // namespace
