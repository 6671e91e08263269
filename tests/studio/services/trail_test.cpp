/*
 * Checks the trail, a process-wide ring of short timed notes that trail_note fills, trail_last
 * copies out as text lines and an optional sink receives as they are made. The ring outlives each
 * case, so the cases read back just their own newest notes. The first case depends on running
 * before other notes are made. The last one reads on one thread while another writes.
 */
#include "studio/trail.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "services_test_support.h"

using namespace studio;

namespace {

std::vector<std::string> sunk;
void sink(const char* line) { sunk.push_back(line); }

// Reads the newest n notes as lines and checks that the returned count matches the text. The
// default size holds a full ring: 64 lines of at most 221 bytes make 14144.
std::vector<std::string> last(int n, size_t size = 20000) {
  std::string buf(size, '\0');
  const int lines = trail_last(n, buf.data(), buf.size());
  std::vector<std::string> out = studio_test::lines_of(buf.c_str());
  EXPECT_EQ(size_t(lines), out.size());
  return out;
}

// Skips the time (8), a space, the kind padded to 7 and a space, 17 bytes in all. A kind longer
// than 7 bytes moves the text, so it does not suit such lines.
std::string text_of(const std::string& line) { return line.substr(8 + 1 + 7 + 1); }

}  // namespace

// The time origin is set by the first note or the sink, whichever comes first; this
// process's first note is made here when the case runs on its own.
TEST(StudioTrail, FirstNoteBeforeTheSinkHasTimeZero) {
  char probe[8];
  if (trail_last(1, probe, sizeof probe) != 0 || probe[0] != 0) GTEST_SKIP() << "notes were made before this case";
  trail_note("click", "first");
  trail_set_sink(sink);
  trail_note("key", "second");
  const std::vector<std::string> lines = last(2);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "   0.000 click   first");
  // The sink gets notes made after it was set; the first one is not sent to it later.
  ASSERT_EQ(sunk.size(), 1u);
  EXPECT_EQ(text_of(sunk[0]), "second");
  trail_set_sink(nullptr);
}

// Of 70 notes the last 50 begin at 70 - 50 + 1 = 21. Asking for 100 gives the 64 kept, which begin
// at 70 - 64 + 1 = 7.
TEST(StudioTrail, SeventyNotesKeepTheLastSixtyFour) {
  std::string buf(64, '\0');
  for (int i = 1; i <= 70; ++i) trail_note("folder", ("note " + std::to_string(i)).c_str());
  std::vector<std::string> lines = last(50);
  ASSERT_EQ(lines.size(), 50u);
  EXPECT_EQ(text_of(lines.front()), "note 21");
  EXPECT_EQ(text_of(lines.back()), "note 70");
  lines = last(100);
  ASSERT_EQ(lines.size(), 64u);
  EXPECT_EQ(text_of(lines.front()), "note 7");
  // With nothing to copy the buffer still gets its closing null; a null buffer or a size of 0
  // gives 0.
  EXPECT_EQ(trail_last(0, buf.data(), buf.size()), 0);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(trail_last(-3, buf.data(), buf.size()), 0);
  EXPECT_EQ(trail_last(5, nullptr, 100), 0);
  EXPECT_EQ(trail_last(5, buf.data(), 0), 0);
}

// A kind is cut to 11 bytes and a text to 199, and null counts as empty. Short kinds are padded to
// 7, so "cry" is followed by four blanks and the separating space.
TEST(StudioTrail, FieldsAreCutAndPadded) {
  trail_note("fifteen-bytes!!", std::string(300, 't').c_str());
  trail_note("cry", nullptr);
  trail_note(nullptr, "x");
  const std::vector<std::string> lines = last(3);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(9), "fifteen-byt " + std::string(199, 't'));
  EXPECT_EQ(lines[1].substr(9), "cry     ");
  EXPECT_EQ(lines[2].substr(9), "        x");
}

TEST(StudioTrail, ASmallBufferTakesOnlyWholeLines) {
  for (int i = 0; i < 5; ++i) trail_note("drag", "abc");
  // A line is 20 bytes, 21 with its line feed. Two need 42 and the closing null, 43 in all; with
  // 42 just one fits.
  const size_t line = 8 + 1 + 7 + 1 + 3;
  std::string buf(2 * (line + 1) + 1 + 5, '\0');
  EXPECT_EQ(trail_last(5, buf.data(), 2 * (line + 1) + 1), 2);
  EXPECT_EQ(strlen(buf.c_str()), 2 * (line + 1));
  EXPECT_EQ(trail_last(5, buf.data(), 2 * (line + 1)), 1) << "no room for the second line's closing null";
}

// A crash or hang thread reads while the window thread writes: every line it gets is a
// whole note, never half of one and half of the next.
TEST(StudioTrail, ReadersTakeWholeNotesWhileTheWindowThreadWrites) {
  // Kind and text carry the same digit, so a line mixed from two notes would show two different
  // digits.
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 20000; ++i) {
      const std::string digit(1, char('0' + i % 10));
      trail_note(("k" + digit).c_str(), std::string(150, digit[0]).c_str());
    }
    done = true;
  });
  int checked = 0;
  // The writer may finish before the first read, so the loop runs until at least one of its lines
  // has been checked.
  while (!done || checked == 0) {
    for (const std::string& line : last(64)) {
      ASSERT_GE(line.size(), 17u);
      if (line[9] != 'k') continue;  // an earlier case's note
      const char d = line[10];
      EXPECT_EQ(line.substr(9, 2), std::string("k") + d);
      EXPECT_EQ(text_of(line), std::string(150, d)) << line;
      ++checked;
    }
  }
  writer.join();
  EXPECT_GT(checked, 0);
}
