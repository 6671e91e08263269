/*
 * Checks doredo::io against real files and SDL memory streams: exact and positioned transfers,
 * whole-file reads and writes, path conversion, and the writer that builds a temporary file beside
 * its target and renames it into place on commit. Tests that touch the disk share a fixture giving
 * each one an empty folder, and they prepare and inspect files through plain standard streams, so
 * a fault in the code under test cannot hide itself. Failures are checked twice: by the false
 * result and by the text left in SDL's error string. Atomic writer tests usually end by counting
 * leftover temporaries.
 */
#include "doredo/io.hpp"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_iostream.h>
#include <unistd.h>

namespace io_test {
namespace {

namespace fs = std::filesystem;
using doredo::io::AtomicFileMode;
using doredo::io::AtomicFileWriter;
using doredo::io::Stream;
using testing::HasSubstr;
using testing::StartsWith;

// Copies the characters without a terminator. A literal is measured up to its first NUL, so text
// with embedded NULs needs an explicit length instead.
std::vector<uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Deterministic test data. Mixing in i >> 8 keeps neighbouring 256-byte runs different: byte 0 is
// 7, while byte 256 is 7 ^ 1 = 6, so a block landing at the wrong offset shows up in a comparison.
std::vector<uint8_t> pattern(size_t size) {
  std::vector<uint8_t> data(size);
  for (size_t i = 0; i < size; ++i) {
    data[i] = static_cast<uint8_t>((i * 31 + 7) ^ (i >> 8));
  }
  return data;
}

// Yields an empty vector for a file that cannot be opened as well as for an empty one, so tests
// that care about the difference also check fs::exists or the contents.
std::vector<uint8_t> slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces existing contents and reports no failure; the parent folder must already exist. The
// stream is closed on return, so the bytes are visible to the next reader.
void spit(const fs::path& path, const std::vector<uint8_t>& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Looks only at the folder itself, not below it, and returns names in no particular order. Any
// name containing the marker counts, even one without a valid number after it, so a malformed
// leftover is noticed too.
std::vector<std::string> temporary_files(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tmp-") != std::string::npos) {
      names.push_back(name);
    }
  }
  return names;
}

class IoTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id separates test programs running side by side, and the counter separates tests
    // within one process.
    static std::atomic<int> counter{0};
    m_dir = fs::temp_directory_path() / ("doredo-io-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a folder left by an earlier run may carry the same name.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    // Error text from an earlier test must not satisfy a check in this one.
    SDL_ClearError();
  }
  void TearDown() override { fs::remove_all(m_dir); }

  fs::path m_dir;
};

// ---- exact and positioned transfers ------------------------------------------------------

TEST(IoExact, ParameterChecks) {
  uint8_t buffer[4] = {1, 2, 3, 4};
  // The stream works directly on the buffer, which is declared first and therefore outlives it.
  Stream stream(SDL_IOFromMem(buffer, sizeof(buffer)));
  ASSERT_TRUE(stream);

  // A null pointer is accepted as long as the size is 0. Callers rely on this when they pass
  // data() of an empty vector.
  EXPECT_TRUE(doredo::io::read_exact(stream.get(), nullptr, 0));
  EXPECT_TRUE(doredo::io::write_exact(stream.get(), nullptr, 0));

  // With one byte requested the same null pointer becomes an error, and the text names the
  // offending parameter.
  EXPECT_FALSE(doredo::io::read_exact(stream.get(), nullptr, 1));
  EXPECT_STREQ(SDL_GetError(), "Parameter 'dst' is invalid");
  EXPECT_FALSE(doredo::io::write_exact(stream.get(), nullptr, 1));
  EXPECT_STREQ(SDL_GetError(), "Parameter 'src' is invalid");
  EXPECT_FALSE(doredo::io::read_exact(nullptr, buffer, 1));
  EXPECT_STREQ(SDL_GetError(), "Parameter 'stream' is invalid");
  EXPECT_FALSE(doredo::io::write_exact(nullptr, buffer, 1));
  EXPECT_STREQ(SDL_GetError(), "Parameter 'stream' is invalid");
}

TEST(IoExact, ShortStreamFailsAndWholeReadSucceeds) {
  const std::vector<uint8_t> data = pattern(5);
  Stream stream(SDL_IOFromConstMem(data.data(), data.size()));
  uint8_t out[6] = {};
  EXPECT_FALSE(doredo::io::read_exact(stream.get(), out, 6));  // one byte short

  // The failed read may have consumed bytes, so the stream is rewound before the five bytes that
  // exist are requested.
  ASSERT_EQ(SDL_SeekIO(stream.get(), 0, SDL_IO_SEEK_SET), 0);
  ASSERT_TRUE(doredo::io::read_exact(stream.get(), out, 5));
  EXPECT_EQ(0, std::memcmp(out, data.data(), 5));
}

// The second write overlaps the first: "headhead" with "TAIL" at offset 6 becomes the ten bytes
// "headheTAIL". Four bytes from offset 4 are then "heTA", and a read of four from offset 8 finds
// only "IL".
TEST(IoExact, PositionedTransfers) {
  Stream stream(SDL_IOFromDynamicMem());
  ASSERT_TRUE(stream);
  const auto head = bytes("headhead");
  const auto tail = bytes("TAIL");
  ASSERT_TRUE(doredo::io::write_at(stream.get(), 0, head.data(), head.size()));
  ASSERT_TRUE(doredo::io::write_at(stream.get(), 6, tail.data(), tail.size()));
  char out[4] = {};
  ASSERT_TRUE(doredo::io::read_at(stream.get(), 4, out, 4));
  EXPECT_EQ(std::string(out, 4), "heTA");
  EXPECT_FALSE(doredo::io::read_at(stream.get(), 8, out, 4));  // only 2 bytes left

  // SDL seeks with a signed 64-bit offset, and 2^63 is the first unsigned value that does not fit.
  // It has to be refused before the conversion, which would turn it negative.
  const uint64_t tooLarge = uint64_t{1} << 63;
  EXPECT_FALSE(doredo::io::read_at(stream.get(), tooLarge, out, 1));
  EXPECT_STREQ(SDL_GetError(), "Read offset is too large");
  EXPECT_FALSE(doredo::io::write_at(stream.get(), tooLarge, out, 1));
  EXPECT_STREQ(SDL_GetError(), "Write offset is too large");
}

// ---- whole files and folders -----------------------------------------------------------------

TEST_F(IoTest, WriteFileCreatesFoldersAndReadsBack) {
  const fs::path path = m_dir / "a" / "b" / "data.bin";
  const auto data = pattern(70000);
  ASSERT_TRUE(doredo::io::write_file(path, data));
  EXPECT_EQ(slurp(path), data);
  const auto read = doredo::io::read_file(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, data);

  // An empty file is a success holding zero bytes, so the result itself must test true. That keeps
  // it distinct from a failed read.
  ASSERT_TRUE(doredo::io::write_file(m_dir / "empty.bin", {}));
  const auto empty = doredo::io::read_file(m_dir / "empty.bin");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

TEST_F(IoTest, ReadFileFailures) {
  EXPECT_FALSE(doredo::io::read_file(m_dir / "missing.bin"));
  EXPECT_THAT(SDL_GetError(), HasSubstr("missing.bin"));
  EXPECT_FALSE(doredo::io::read_file(m_dir));  // a folder
}

// The limit is inclusive: 1000 bytes fit a budget of 1000, and a budget of 999 refuses the whole
// file rather than returning a shortened one.
TEST_F(IoTest, ReadFileWithinABudget) {
  const fs::path path = m_dir / "data.bin";
  ASSERT_TRUE(doredo::io::write_file(path, pattern(1000)));
  const auto whole = doredo::io::read_file(path, 1000);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->size(), 1000u);
  EXPECT_FALSE(doredo::io::read_file(path, 999));
  EXPECT_STREQ(SDL_GetError(), "the file holds 1000 bytes, more than the 999 it may");
}

TEST_F(IoTest, ReadTextWithinABudgetKeepsTheTextOnARefusal) {
  const fs::path path = m_dir / "spots.txt";
  // The explicit length is needed because of the NUL: 6 bytes for "first\n", 1 for the NUL and 6
  // for "second" make 13.
  const std::string written("first\n\0second", 13);
  ASSERT_TRUE(doredo::io::write_file(
      path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(written.data()), written.size())));
  std::string text = "before";
  ASSERT_TRUE(doredo::io::read_text(path, 13, &text));
  EXPECT_EQ(text, written);  // every byte, a NUL too
  // Reset to a known value, so the three refusals below can be shown to leave the caller's string
  // alone.
  text = "before";
  EXPECT_FALSE(doredo::io::read_text(path, 12, &text));
  // The budget of 100 is ample here, so the refusal comes from the path and not from the size.
  EXPECT_FALSE(doredo::io::read_text(m_dir / "missing.txt", 100, &text));
  EXPECT_FALSE(doredo::io::read_text(m_dir, 100, &text));  // a folder
  EXPECT_EQ(text, "before");
}

TEST_F(IoTest, CreateDirectories) {
  // parent_path() of a bare file name is empty, so an empty path has to count as success with
  // nothing to create.
  EXPECT_TRUE(doredo::io::create_directories(fs::path()));
  EXPECT_TRUE(doredo::io::create_directories(m_dir / "x" / "y" / "z"));
  EXPECT_TRUE(fs::is_directory(m_dir / "x" / "y" / "z"));
  EXPECT_TRUE(doredo::io::create_directories(m_dir / "x" / "y"));  // already there

  // A regular file in the middle of the path blocks the creation, and write_file has to pass that
  // failure on.
  spit(m_dir / "file", bytes("f"));
  EXPECT_FALSE(doredo::io::create_directories(m_dir / "file" / "sub"));
  EXPECT_FALSE(doredo::io::write_file(m_dir / "file" / "sub" / "x.bin", bytes("x")));
}

// A path that is not UTF-8 cannot be shown to SDL; the functions that catch turn the
// conversion error into their failure text.
TEST_F(IoTest, PathThatIsNotUtf8FailsWithText) {
  // A POSIX path stores bytes unchanged, so building it succeeds and the error arises only on
  // conversion to UTF-8.
  const fs::path bad = m_dir / std::string("bad\xff");
  EXPECT_FALSE(doredo::io::read_file(bad));
  EXPECT_THAT(SDL_GetError(), StartsWith("Failed to read file: "));
  EXPECT_THAT(SDL_GetError(), HasSubstr("Cannot convert character sequence"));

  // The error text tells which step failed. Here the parent folder is valid and only the file name
  // is bad; in the next call the bad name is a folder, so the directory step fails first.
  EXPECT_FALSE(doredo::io::write_file(bad, bytes("x")));
  EXPECT_THAT(SDL_GetError(), StartsWith("Failed to write file: "));
  EXPECT_THAT(SDL_GetError(), HasSubstr("Cannot convert character sequence"));

  EXPECT_FALSE(doredo::io::write_file(bad / "file.bin", bytes("x")));
  EXPECT_THAT(SDL_GetError(), StartsWith("Failed to encode directory path: "));

  EXPECT_FALSE(doredo::io::create_directories(bad));
  EXPECT_THAT(SDL_GetError(), StartsWith("Failed to encode directory path: "));
  EXPECT_THAT(SDL_GetError(), HasSubstr("Cannot convert character sequence"));

  EXPECT_FALSE(doredo::io::open_atomic_file(bad / "file.bin"));
  EXPECT_THAT(SDL_GetError(), StartsWith("Failed to encode directory path: "));
  EXPECT_FALSE(doredo::io::open_atomic_file(bad));
  EXPECT_THAT(SDL_GetError(), StartsWith("Failed to open atomic file: "));
  EXPECT_THAT(SDL_GetError(), HasSubstr("Cannot convert character sequence"));
  // Every call above must fail before it creates anything on disk.
  EXPECT_TRUE(fs::is_empty(m_dir));
}

TEST(IoPath, Utf8RoundTrip) {
  // The escapes spell a three-byte and a four-byte sequence, so the round trip covers more than
  // short encodings.
  const std::string text = "saves/Mémoire \xe2\x82\xac \xf0\x9f\x8e\xae.gci";
  const fs::path path = doredo::io::fs_path_from_string(text);
  EXPECT_EQ(path.filename().string(), "Mémoire \xe2\x82\xac \xf0\x9f\x8e\xae.gci");
  EXPECT_EQ(doredo::io::fs_path_to_string(path), text);
  EXPECT_EQ(doredo::io::fs_path_to_string(fs::path()), "");
}

TEST(IoPath, InvalidUtf8Raises) {
  const char* const cases[] = {
      "\xff",  // never a UTF-8 byte
      "a\x80",  // lone continuation byte
      "\xc0\x80",  // overlong NUL
      "\xe2\x82",  // cut short
      "\xed\xa0\x80",  // UTF-16 surrogate
      "\xf4\x90\x80\x80"  // past U+10FFFF
  };
  for (const char* text : cases) {
    // Printed through PrintToString, which escapes the invalid bytes and keeps the failure output
    // readable.
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    try {
      doredo::io::fs_path_from_string(text);
      // Reached only when nothing was thrown. The explicit try block is used because the
      // exception's text is checked as well as its type.
      ADD_FAILURE() << "fs_path_from_string accepted it";
    } catch (const fs::filesystem_error& e) {
      EXPECT_THAT(e.what(), HasSubstr("Cannot convert character sequence"));
    }
    // The opposite direction: the path takes the raw bytes as they are, so the exception has to
    // come from turning it back into a string.
    EXPECT_THROW(doredo::io::fs_path_to_string(fs::path(std::string(text))), fs::filesystem_error);
  }
}

// ---- the atomic file writer ------------------------------------------------------------------

TEST_F(IoTest, WriteFileAtomicCreatesFolderAndLeavesNoTemporary) {
  const fs::path folder = m_dir / "new" / "folder";
  const fs::path target = folder / "card.raw";
  const auto first = pattern(1000);
  ASSERT_TRUE(doredo::io::write_file_atomic(target, first));
  EXPECT_EQ(slurp(target), first);

  // Seven bytes replace a thousand, so any tail of the older, longer file would make the
  // comparison fail.
  const auto second = bytes("shorter");
  ASSERT_TRUE(doredo::io::write_file_atomic(target, second));
  EXPECT_EQ(slurp(target), second);
  EXPECT_THAT(temporary_files(folder), testing::IsEmpty());
}

TEST_F(IoTest, UncommittedWriterLeavesTargetAndRemovesTemporary) {
  const fs::path target = m_dir / "prefs.ini";
  spit(target, bytes("old contents"));
  {
    AtomicFileWriter writer = doredo::io::open_atomic_file(target, AtomicFileMode::Truncate);
    ASSERT_TRUE(writer);
    const auto data = bytes("new, never committed");
    ASSERT_TRUE(doredo::io::write_exact(writer.get(), data.data(), data.size()));
    // Pushes buffered bytes out to the temporary file. Without it, the target could look untouched
    // merely because nothing had been written yet.
    ASSERT_TRUE(SDL_FlushIO(writer.get()));

    // While open, the temporary lies beside the target under the target's name.
    const auto temporaries = temporary_files(m_dir);
    ASSERT_EQ(temporaries.size(), 1u);
    EXPECT_THAT(temporaries[0], testing::MatchesRegex("prefs\\.ini\\.tmp-(0|[1-9][0-9]*)"));
    EXPECT_EQ(slurp(target), bytes("old contents"));
  }
  // The writer has been destroyed without a commit by now, which must act like a discard.
  EXPECT_EQ(slurp(target), bytes("old contents"));
  EXPECT_THAT(temporary_files(m_dir), testing::IsEmpty());
}

TEST_F(IoTest, DiscardRemovesTemporaryAndEmptiesWriter) {
  const fs::path target = m_dir / "t.bin";
  AtomicFileWriter writer = doredo::io::open_atomic_file(target);
  ASSERT_TRUE(writer);
  writer.discard();
  EXPECT_FALSE(writer);
  EXPECT_EQ(writer.get(), nullptr);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_THAT(temporary_files(m_dir), testing::IsEmpty());
  // A discarded writer cannot be committed; it reports this as an error instead of creating an
  // empty target.
  EXPECT_FALSE(writer.commit());
  EXPECT_STREQ(SDL_GetError(), "Atomic file writer is not open");
}

// One row of the mode table: the state of the target before opening and what the open has to
// deliver. When opens is false, startSize is not looked at.
struct ModeCase {
  const char* name;
  AtomicFileMode mode;
  bool targetExists;
  bool opens;
  size_t startSize;  // of the temporary file when it opens
};

class AtomicModeTest : public IoTest, public testing::WithParamInterface<ModeCase> {};

// Follows a writer through its whole life for one row: open, check the starting contents, patch,
// confirm the target is unchanged, commit, compare. A row that must not open ends after the error
// checks.
TEST_P(AtomicModeTest, StartsFromTheRightContentsAndCommits) {
  const ModeCase& c = GetParam();
  const fs::path target = m_dir / "image.raw";
  const auto old = pattern(100000);  // more than one copy block
  if (c.targetExists) {
    spit(target, old);
  }

  AtomicFileWriter writer = doredo::io::open_atomic_file(target, c.mode);
  ASSERT_EQ(static_cast<bool>(writer), c.opens);
  if (!c.opens) {
    // SDL's own open error for the missing target stays.
    EXPECT_THAT(SDL_GetError(), StartsWith("Couldn't open"));
    EXPECT_THAT(SDL_GetError(), HasSubstr("image.raw"));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_THAT(temporary_files(m_dir), testing::IsEmpty());
    return;
  }

  // Even when old contents were copied in, the position must be back at the start; otherwise the
  // sequential read below would begin at the end.
  EXPECT_EQ(SDL_TellIO(writer.get()), 0);
  EXPECT_EQ(SDL_GetIOSize(writer.get()), static_cast<Sint64>(c.startSize));
  std::vector<uint8_t> contents(c.startSize);
  // For a start size of 0 the vector's data() may be null, which read_exact permits for zero
  // bytes.
  ASSERT_TRUE(doredo::io::read_exact(writer.get(), contents.data(), contents.size()));
  if (c.startSize > 0) {
    EXPECT_EQ(contents, old);
  }

  // Overwrite in place at the start and extend past the end.
  const auto patch = bytes("PATCH");
  ASSERT_TRUE(doredo::io::write_at(writer.get(), 0, patch.data(), patch.size()));
  ASSERT_TRUE(doredo::io::write_at(writer.get(), c.startSize + 10, patch.data(), patch.size()));
  // Not visible before the commit.
  if (c.targetExists) {
    EXPECT_EQ(slurp(target), old);
  } else {
    EXPECT_FALSE(fs::exists(target));
  }

  ASSERT_TRUE(writer.commit()) << SDL_GetError();
  EXPECT_FALSE(writer);

  std::vector<uint8_t> expected = contents;
  // The 15 extra bytes are a gap of 10 plus the 5 of "PATCH", and the gap must read as zeros.
  // Starting from 0 bytes, the result is PATCH at 0 to 4, zeros at 5 to 9 and PATCH at 10 to 14;
  // starting from 100000, the file ends up 100015 bytes long.
  expected.resize(c.startSize + 15, 0);
  std::copy(patch.begin(), patch.end(), expected.begin());
  std::copy(patch.begin(), patch.end(), expected.begin() + static_cast<std::ptrdiff_t>(c.startSize) + 10);
  EXPECT_EQ(slurp(target), expected);
  EXPECT_THAT(temporary_files(m_dir), testing::IsEmpty());

  // A commit works once; it empties the writer, so a second call fails without touching the
  // finished file.
  EXPECT_FALSE(writer.commit());
  EXPECT_STREQ(SDL_GetError(), "Atomic file writer is not open");
}

// Truncate starts empty whether or not the target exists, Preserve copies what is there and
// accepts a missing target, and UpdateExisting refuses a missing one. The lambda turns the row's
// name into the test's suffix, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Modes, AtomicModeTest,
                         testing::Values(ModeCase{"TruncateExisting", AtomicFileMode::Truncate, true, true, 0},
                                         ModeCase{"TruncateMissing", AtomicFileMode::Truncate, false, true, 0},
                                         ModeCase{"PreserveExisting", AtomicFileMode::Preserve, true, true, 100000},
                                         ModeCase{"PreserveMissing", AtomicFileMode::Preserve, false, true, 0},
                                         ModeCase{"UpdateExisting", AtomicFileMode::UpdateExisting, true, true, 100000},
                                         ModeCase{"UpdateMissing", AtomicFileMode::UpdateExisting, false, false, 0}),
                         [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(IoTest, TargetThatCannotBeInspected) {
  // A symbolic link to itself: its status is an error, not "missing".
  const fs::path target = m_dir / "loop";
  // The link text is relative, so it resolves within m_dir to the link itself and following it
  // never ends.
  fs::create_symlink("loop", target);
  // These are the two modes whose outcome depends on the target's present state, so an unknown
  // state must stop them before a temporary appears.
  for (const AtomicFileMode mode : {AtomicFileMode::Preserve, AtomicFileMode::UpdateExisting}) {
    EXPECT_FALSE(doredo::io::open_atomic_file(target, mode));
    EXPECT_THAT(SDL_GetError(), StartsWith("Failed to inspect destination: "));
    EXPECT_THAT(temporary_files(m_dir), testing::IsEmpty());
  }
}

TEST_F(IoTest, MovesTransferOwnership) {
  const fs::path a = m_dir / "a.bin";
  const fs::path b = m_dir / "b.bin";
  AtomicFileWriter first = doredo::io::open_atomic_file(a);
  ASSERT_TRUE(first);
  AtomicFileWriter moved(std::move(first));
  EXPECT_FALSE(first);
  EXPECT_TRUE(moved);
  first.discard();  // the moved-from writer owns nothing any more
  EXPECT_EQ(temporary_files(m_dir).size(), 1u);

  // Assigning over an open writer drops its temporary file.
  AtomicFileWriter other = doredo::io::open_atomic_file(b);
  ASSERT_TRUE(other);
  EXPECT_EQ(temporary_files(m_dir).size(), 2u);
  // Drops b's temporary and takes over a's, so the later write and commit reach a.bin although
  // this variable was opened for b.bin.
  other = std::move(moved);
  EXPECT_FALSE(moved);
  EXPECT_EQ(temporary_files(m_dir).size(), 1u);

  const auto data = bytes("for a");
  ASSERT_TRUE(doredo::io::write_exact(other.get(), data.data(), data.size()));
  ASSERT_TRUE(other.commit());
  EXPECT_EQ(slurp(a), data);
  EXPECT_FALSE(fs::exists(b));
  EXPECT_THAT(temporary_files(m_dir), testing::IsEmpty());
}

TEST_F(IoTest, FailedRenameRemovesTemporaryAndKeepsTarget) {
  // A target that is a folder with contents cannot be replaced by a file.
  const fs::path target = m_dir / "occupied";
  fs::create_directories(target / "inside");
  AtomicFileWriter writer = doredo::io::open_atomic_file(target);
  ASSERT_TRUE(writer);
  EXPECT_FALSE(writer.commit());
  // The wording comes from the failed rename and can vary by system, so only its presence is
  // checked.
  EXPECT_STRNE(SDL_GetError(), "");
  // A failed commit also closes the writer, so it cannot be retried; the data has to be written
  // again through a new one.
  EXPECT_FALSE(writer);
  EXPECT_TRUE(fs::is_directory(target / "inside"));
  EXPECT_THAT(temporary_files(m_dir), testing::IsEmpty());
}

TEST_F(IoTest, TemporaryThatCannotBeCreated) {
  // The folder exists, but no name of the form "<target>.tmp-<digits>" fits the file
  // system's name limit, so every attempt fails.
  const std::string longName(250, 'n');
  AtomicFileWriter writer = doredo::io::open_atomic_file(m_dir / longName);
  EXPECT_FALSE(writer);
  EXPECT_THAT(SDL_GetError(), StartsWith("Couldn't open"));
  EXPECT_THAT(SDL_GetError(), HasSubstr(".tmp-"));
  EXPECT_TRUE(fs::is_empty(m_dir));
  EXPECT_FALSE(doredo::io::write_file_atomic(m_dir / longName, bytes("x")));

  // A parent that is a regular file: the folder cannot be made.
  spit(m_dir / "plain", bytes("p"));
  EXPECT_FALSE(doredo::io::open_atomic_file(m_dir / "plain" / "card.raw"));
  EXPECT_FALSE(doredo::io::write_file_atomic(m_dir / "plain" / "card.raw", bytes("x")));
  EXPECT_EQ(slurp(m_dir / "plain"), bytes("p"));
}

TEST_F(IoTest, ConcurrentSavesOfOneTargetEachLeaveAWholeFile) {
  const fs::path target = m_dir / "shared.bin";
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop changes it while threads start. Everything else is
    // captured by reference and stays alive until the joins below.
    threads.emplace_back([&, t] {
      // Length and fill byte both follow from t: 1000 bytes of 'a', 5096 of 'b', 9192 of 'c' and
      // 13288 of 'd'. The first byte of the final file therefore tells how long it must be.
      const std::vector<uint8_t> data(1000 + static_cast<size_t>(t) * 4096, static_cast<uint8_t>('a' + t));
      for (int i = 0; i < 25; ++i) {
        if (!doredo::io::write_file_atomic(target, data)) {
          ++failures;
        }
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(failures.load(), 0);
  const auto result = slurp(target);
  // Guards the access to result[0] that follows.
  ASSERT_FALSE(result.empty());
  const int t = result[0] - 'a';
  ASSERT_GE(t, 0);
  ASSERT_LT(t, 4);
  // Which thread wins is open, but a file mixed from two saves or cut short would differ in length
  // or in some byte.
  EXPECT_EQ(result, std::vector<uint8_t>(1000 + static_cast<size_t>(t) * 4096, result[0]));
  EXPECT_THAT(temporary_files(m_dir), testing::IsEmpty());
}

TEST(IoTemporary, NamesOfAtomicWritersAreRecognised) {
  struct Case {
    const char* name;
    const char* target;  // null: not a temporary of ours
  };
  // In "a.tmp-1.tmp-2" the last marker decides, so the target is "a.tmp-1". The largest 64-bit
  // number has 20 digits and is accepted, while the 21-digit one is refused.
  const Case cases[] = {
      {"card.raw.tmp-12345", "card.raw"},
      {"01-RQ4E-save.gci.tmp-18446744073709551615", "01-RQ4E-save.gci"},
      {"a.tmp-1.tmp-2", "a.tmp-1"},
      {"card.raw.tmp-", nullptr},  // no number
      {"card.raw.tmp-12a", nullptr},  // not a number
      {".tmp-5", nullptr},  // no target
      {"card.raw.tmp-123456789012345678901", nullptr},  // longer than any 64-bit number
      {"card.raw", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string_view> target = doredo::io::atomic_temporary_target(c.name);
    if (c.target == nullptr) {
      EXPECT_FALSE(target) << c.name;
    } else {
      ASSERT_TRUE(target) << c.name;
      EXPECT_EQ(*target, c.target) << c.name;
    }
  }
}

TEST_F(IoTest, StaleTemporariesOfTheWantedTargetsAreRemoved) {
  // A writer that never got to commit or discard, as when the process is killed.
  const fs::path target = m_dir / "card.raw";
  {
    AtomicFileWriter writer = doredo::io::open_atomic_file(target, AtomicFileMode::Truncate);
    ASSERT_TRUE(writer);
    const std::vector<std::string> open = temporary_files(m_dir);
    ASSERT_EQ(open.size(), 1u);
    // Ties the two sides together: a name made by the writer must be recognised by the parser that
    // cleanup depends on.
    EXPECT_EQ(doredo::io::atomic_temporary_target(open[0]), std::optional<std::string_view>("card.raw"));
    // The writer deletes its own temporary when the block ends, so a copy under another number
    // plays the part of the leftover.
    fs::copy_file(m_dir / open[0], m_dir / "card.raw.tmp-77");
  }
  // Both must survive: the first belongs to a target that is not wanted, the second has no number
  // after the marker.
  spit(m_dir / "other.raw.tmp-5", bytes("x"));
  spit(m_dir / "card.raw.tmp-x", bytes("x"));
  fs::create_directories(m_dir / "card.raw.tmp-9");  // a folder is never removed
  spit(target, bytes("card"));

  const std::string wanted = "card.raw";
  // The lambda captures nothing and receives the wanted name through the untyped context pointer,
  // so the pointer passed below must address a std::string.
  const auto same = [](std::string_view t, const void* c) { return t == *static_cast<const std::string*>(c); };
  // Only card.raw.tmp-77 qualifies among the four marked entries, hence the count of 1.
  EXPECT_EQ(doredo::io::remove_stale_temporaries(m_dir, same, &wanted), 1u);
  EXPECT_FALSE(fs::exists(m_dir / "card.raw.tmp-77"));
  EXPECT_TRUE(fs::exists(m_dir / "other.raw.tmp-5"));
  EXPECT_TRUE(fs::exists(m_dir / "card.raw.tmp-x"));
  EXPECT_TRUE(fs::is_directory(m_dir / "card.raw.tmp-9"));
  EXPECT_EQ(slurp(target), bytes("card"));
  // A folder that does not exist counts as nothing to remove.
  EXPECT_EQ(doredo::io::remove_stale_temporaries(m_dir / "missing", same, &wanted), 0u);
}

}  // namespace
}  // namespace io_test
