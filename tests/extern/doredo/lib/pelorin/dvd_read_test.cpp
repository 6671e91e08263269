// Reads through the console disc interface: every container, the edges of a file, and
// images that are damaged or are not images at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dvd_test_support.h"

namespace {

using dvdtest::Bytes;
using dvdtest::DiscTest;
using testing::HasSubstr;

struct Container {
  const char* name;
  const char* suffix;
  // A function instead of ready bytes, so that an image is built only when its temporary file does
  // not exist yet.
  Bytes (*make)();
};

Bytes make_plain() { return dvdtest::image().flat(); }
Bytes make_ciso() { return nodtest::write_ciso(dvdtest::image(), 0x8000); }
Bytes make_gcz() { return nodtest::write_gcz(dvdtest::image(), 0x8000); }
Bytes make_wia() {
  nodtest::WiaOptions o;
  o.method = nodtest::kBzip2;
  return nodtest::write_wia(dvdtest::image(), o);
}
// RVZ comes from the same writer as WIA; the rvz flag selects the variant, here with Zstandard
// instead of bzip2.
Bytes make_rvz() {
  nodtest::WiaOptions o;
  o.rvz = true;
  o.method = nodtest::kZstd;
  o.chunk = 0x20000;
  return nodtest::write_wia(dvdtest::image(), o);
}

// Finds the recorder through the block's userData, so a test must set that field before it starts
// the read.
void on_read(s32 result, DVDFileInfo* fi) { static_cast<dvdtest::Completions*>(fi->cb.userData)->add(result, fi); }

TEST_F(DiscTest, ReadsGiveTheFilesBytesInEveryContainer) {
  const Container containers[] = {{"plain", ".iso", make_plain},
                                  {"ciso", ".ciso", make_ciso},
                                  {"gcz", ".gcz", make_gcz},
                                  {"wia", ".wia", make_wia},
                                  {"rvz", ".rvz", make_rvz}};
  // (path, offset, length): whole files, a piece across the 2 MiB boundary, the last
  // sector of the disc, a file one folder down.
  struct Piece {
    const char* path;
    s32 offset;
    s32 length;
  };
  // Each slice must lie inside its fixture file, because the expected bytes are cut out with plain
  // iterator arithmetic. The deep.txt row, for example, needs at least 3 + 20 = 23 bytes.
  const Piece pieces[] = {{"data/a.bin", 0, 0x12345},
                          {"big.bin", 0x7000, 0x20000},
                          {"last.bin", 0, 0x1000},
                          {"data/sub/deep.txt", 3, 20},
                          {"opening.bnr", 0x100, 0x800}};
  for (const Container& c : containers) {
    SCOPED_TRACE(c.name);
    // The file is cached under the container's name. "plain" is also the key that plain_path()
    // uses, so both share one file and must describe the same bytes.
    const std::string& path = dvdtest::temp_files().get(c.name, c.suffix, c.make);
    // This opens over the disc that SetUp, or the previous round, left open; no close is needed in
    // between.
    ASSERT_TRUE(doredo_dvd_open(path.c_str()));
    for (const Piece& p : pieces) {
      SCOPED_TRACE(p.path);
      const auto& f = dvdtest::file(p.path);
      const Bytes want(f.data.begin() + p.offset, f.data.begin() + p.offset + p.length);
      DVDFileInfo fi{};
      // Fixture paths have no leading slash, while the lookup here is made from the disc's root.
      ASSERT_TRUE(DVDOpen((std::string("/") + p.path).c_str(), &fi));
      // The start address is the file's byte offset in the uncompressed image, so it is the same
      // for the five containers.
      EXPECT_EQ(fi.startAddr, f.offset);
      EXPECT_EQ(fi.length, f.data.size());

      Bytes sync(static_cast<size_t>(p.length));
      EXPECT_EQ(DVDReadPrio(&fi, sync.data(), p.length, p.offset, 2), p.length);
      EXPECT_EQ(sync, want);
      EXPECT_EQ(DVDGetFileInfoStatus(&fi), DVD_STATE_END);

      Bytes async(static_cast<size_t>(p.length));
      dvdtest::Completions done;
      // Set after DVDOpen and before the read. The recorder is a local of this loop round, so the
      // wait below must see the completion before the round ends.
      fi.cb.userData = &done;
      ASSERT_TRUE(DVDReadAsyncPrio(&fi, async.data(), p.length, p.offset, on_read, 0));
      const auto got = done.wait(1);
      EXPECT_EQ(got[0].result, p.length);
      EXPECT_EQ(DVDGetTransferredSize(&fi), p.length);
      EXPECT_EQ(async, want);
      EXPECT_TRUE(DVDClose(&fi));
    }
    // The executable and whole files for the start-up checks.
    const u8* dol = nullptr;
    size_t dol_size = 0;
    ASSERT_TRUE(doredo_dvd_main_dol(&dol, &dol_size));
    EXPECT_EQ(Bytes(dol, dol + dol_size), dvdtest::image().dol);
    const auto& big = dvdtest::file("big.bin");
    Bytes whole;
    std::vector<size_t> pieces_seen;
    // The consumer is a plain function with one user pointer, so the two results it fills travel
    // together in this struct.
    struct Sink {
      Bytes* whole;
      std::vector<size_t>* sizes;
    } sink{&whole, &pieces_seen};
    // The file arrives in pieces of at most 0x10000 bytes, and the return value is the total
    // handed over.
    const s64 total = doredo_dvd_read_entry(
        static_cast<s32>(big.index), 0x10000,
        [](void* user, const u8* data, size_t size) {
          auto* s = static_cast<Sink*>(user);
          s->whole->insert(s->whole->end(), data, data + size);
          s->sizes->push_back(size);
        },
        &sink);
    EXPECT_EQ(total, static_cast<s64>(big.data.size()));
    EXPECT_EQ(whole, big.data);
    // Must stop the test when nothing arrived: the next line computes end() - 1, which is not
    // valid on an empty vector.
    ASSERT_FALSE(pieces_seen.empty());
    // The last piece may be shorter, so it is left out. A file of 0x28000 bytes would come as
    // 0x10000, 0x10000 and 0x8000.
    EXPECT_TRUE(std::all_of(pieces_seen.begin(), pieces_seen.end() - 1, [](size_t n) { return n == 0x10000; }));
  }
}

// What the registered read timing was told, one line per call.
std::vector<std::string> g_timing;
// What the synchronous hook returns as the due time. With 0 the wait hook is not called; with 9 it
// is called with 9.
u32 g_due = 0;
// The hooks compare the file they are given with this one, and the wait hook reads its status, so
// it must be set before the timing is registered.
const DVDFileInfo* g_timed = nullptr;

// For a synchronous read the first hook is asked for a due time and the second waits for it; the
// third hears of asynchronous reads. They log text so that one comparison checks calls, arguments
// and order together.
const DoredoDvdReadTiming kTiming = {
    [](DVDFileInfo* fi, s32 length, s32 offset) {
      g_timing.push_back("sync " + std::to_string(length) + " at " + std::to_string(offset) +
                         (fi == g_timed ? "" : " (another file)"));
      return g_due;
    },
    [](u32 due) {
      // Only after the worker is done with the read.
      g_timing.push_back("wait for " + std::to_string(due) +
                         (DVDGetFileInfoStatus(g_timed) == DVD_STATE_END ? " (read done)" : " (read NOT done)"));
    },
    [](DVDFileInfo* fi, s32 length, s32 offset, BOOL hasCallback) {
      g_timing.push_back("async " + std::to_string(length) + " at " + std::to_string(offset) +
                         (hasCallback ? " with callback" : "") + (fi == g_timed ? "" : " (another file)"));
    },
};

TEST_F(DiscTest, GameReadsAskTheRegisteredTimingOnlyForFiles) {
  const auto& f = dvdtest::file("data/a.bin");
  // Bytes 4 to 19 of the file, matching the reads of 16 bytes at offset 4.
  const Bytes want(f.data.begin() + 4, f.data.begin() + 20);
  DVDFileInfo fi{};
  ASSERT_TRUE(DVDOpen("/data/a.bin", &fi));
  g_timed = &fi;
  g_timing.clear();
  Bytes got(16);

  // Nothing registered: reads complete when the worker is done.
  EXPECT_EQ(DVDRead(&fi, got.data(), 16, 4), 16);
  EXPECT_EQ(got, want);

  doredo_dvd_set_read_timing(&kTiming);
  g_due = 0;
  EXPECT_EQ(DVDRead(&fi, got.data(), 16, 4), 16);
  g_due = 9;
  // Cleared because the buffer already holds the right bytes from the read before; without this
  // the comparison would pass even if nothing was copied.
  std::fill(got.begin(), got.end(), 0);
  EXPECT_EQ(DVDRead(&fi, got.data(), 16, 4), 16);
  EXPECT_EQ(got, want);
  dvdtest::Completions done;
  fi.cb.userData = &done;
  ASSERT_TRUE(DVDReadAsync(&fi, got.data(), 16, 4, on_read));
  // The same file record and buffer are used again next, so this read has to be over first.
  done.wait(1);
  ASSERT_TRUE(DVDReadAsync(&fi, got.data(), 8, 0, nullptr));
  // With no callback there is nothing to wait on, so the loop polls the status. The deadline turns
  // a read that never ends into a failure.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (DVDGetFileInfoStatus(&fi) != DVD_STATE_END) {
    ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the read without a callback never finished";
    std::this_thread::yield();
  }
  // A null file is refused before the timing is asked: neither this call nor the next one adds a
  // line to the list compared below.
  EXPECT_EQ(DVDRead(nullptr, got.data(), 16, 4), DVD_RESULT_FATAL_ERROR);
  EXPECT_FALSE(DVDReadAsync(nullptr, got.data(), 16, 4, on_read));
  doredo_dvd_set_read_timing(nullptr);
  EXPECT_EQ(DVDRead(&fi, got.data(), 16, 4), 16);

  // Two "sync" lines but one "wait", because the first due time was 0. The reads made before
  // registering and after unregistering leave no line.
  EXPECT_EQ(g_timing, (std::vector<std::string>{"sync 16 at 4", "sync 16 at 4", "wait for 9 (read done)",
                                                "async 16 at 4 with callback", "async 8 at 0"}));
  EXPECT_TRUE(DVDClose(&fi));
}

TEST_F(DiscTest, OpeningTakesTheDiscIdentityFromItsHeader) {
  const DVDDiskID* id = DVDGetCurrentDiskID();
  EXPECT_EQ(std::string(id->gameName, 4), "TSTE");
  EXPECT_EQ(std::string(id->company, 2), "ZZ");
  EXPECT_EQ(id->diskNumber, 0);
  EXPECT_EQ(id->gameVersion, 1);
  EXPECT_EQ(id->streaming, 1);
  EXPECT_EQ(id->streamingBufSize, 0x0A);
  EXPECT_EQ(std::string(doredo::g_gameName, 4), "TSTE");
  EXPECT_TRUE(DVDCheckDisk());

  // A close forgets the identity but keeps the game name.
  doredo_dvd_close();
  // The id pointer can still be read with no disc open; it then leads to a cleared id.
  EXPECT_EQ(DVDGetCurrentDiskID()->gameName[0], 0);
  EXPECT_FALSE(DVDCheckDisk());
  EXPECT_EQ(std::string(doredo::g_gameName, 4), "TSTE");
}

// Reads at the edges of a file and with arguments the layer must refuse.
TEST_F(DiscTest, ShortAndRefusedReadsGiveTheirResultsAndProblemLines) {
  // The number of problem lines is limited across calls, so lines used up by earlier tests could
  // leave the expected ones out.
  doredo::dvd::impl::resetReadProblemCount();
  const auto& f = dvdtest::file("data/sub/deep.txt");
  const s32 L = static_cast<s32>(f.data.size());
  // The line names the bytes asked for, then the bytes that were read. It has to match the whole
  // captured output, newline included.
  const std::string short_line = "[dvd] disc read came back short (end of file): " + std::to_string(L + 32) +
                                 " bytes at offset 0 of a disc file (" + std::to_string(L) + " read)\n";
  struct Case {
    const char* name;
    s32 length;
    s32 offset;
    bool closed;
    s32 result;
    s32 state;
    std::string line;  // empty: silent
  };
  // An overrun of 31 bytes is cut off silently, while 32 gives the same result and state but
  // prints a line. If L were 40, asking for 71 would be silent and asking for 72 would be
  // reported, both returning 40.
  const Case cases[] = {
      {"whole", L, 0, false, L, DVD_STATE_END, ""},
      {"nothing", 0, 0, false, 0, DVD_STATE_END, ""},
      {"31 past the end", L + 31, 0, false, L, DVD_STATE_END, ""},
      {"32 past the end", L + 32, 0, false, L, DVD_STATE_END, short_line},
      {"negative length", -1, 0, false, -1, DVD_STATE_FATAL_ERROR,
       "[dvd] disc read refused (bad arguments): -1 bytes at offset 0 of a disc file (0 read)\n"},
      {"negative offset", 4, -8, false, -1, DVD_STATE_FATAL_ERROR,
       "[dvd] disc read refused (bad arguments): 4 bytes at offset -8 of a disc file (0 read)\n"},
      {"closed file", 4, 0, true, -1, DVD_STATE_FATAL_ERROR,
       "[dvd] disc read refused (bad arguments): 4 bytes at offset 0 of a disc file (0 read)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DVDFileInfo fi{};
    ASSERT_TRUE(DVDFastOpen(static_cast<s32>(f.index), &fi));
    if (c.closed) DVDClose(&fi);
    // Room for the largest request, L + 32, with some to spare. The fill value makes bytes that
    // were not copied stand out from the file's data.
    Bytes buffer(static_cast<size_t>(L) + 64, 0xEE);
    // The capture spans just the read, so output from opening or closing cannot mix with the
    // expected line.
    testing::internal::CaptureStderr();
    const s32 result = DVDReadPrio(&fi, buffer.data(), c.length, c.offset, 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(fi.cb.state, c.state);
    EXPECT_EQ(err, c.line);
    // In this table a positive result is always L, so the bytes read can be compared with the
    // entire file.
    if (c.result > 0) {
      EXPECT_EQ(fi.cb.transferredSize, static_cast<u32>(c.result));
      EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + c.result), f.data);
    }
    DVDClose(&fi);
  }
  // Seeks: within the file, and on a closed file.
  DVDFileInfo fi{};
  ASSERT_TRUE(DVDFastOpen(static_cast<s32>(f.index), &fi));
  EXPECT_EQ(DVDSeekPrio(&fi, 5, 0), 0);
  DVDClose(&fi);
  EXPECT_EQ(DVDSeekPrio(&fi, 5, 0), -1);
  EXPECT_EQ(fi.cb.state, DVD_STATE_FATAL_ERROR);
}

TEST_F(DiscTest, ProblemLinesStopAfterTwentyWithOneClosingLine) {
  doredo::dvd::impl::resetReadProblemCount();
  // A zeroed record that was never opened counts as a closed file, so reads through it are
  // refused.
  DVDFileInfo closed{};
  std::vector<std::string> outputs;
  // Calls 0 to 19 use up the twenty lines, call 20 prints the closing line, and call 21 must be
  // silent.
  for (int i = 0; i < 22; ++i) {
    u8 b[4];
    testing::internal::CaptureStderr();
    EXPECT_EQ(DVDReadPrio(&closed, b, 4, 0, 0), -1);
    outputs.push_back(testing::internal::GetCapturedStderr());
  }
  EXPECT_THAT(outputs[19], HasSubstr("refused (bad arguments)"));
  EXPECT_EQ(outputs[20], "[dvd] more disc reads failed; not logging the rest\n");
  EXPECT_EQ(outputs[21], "");
  // Gives later tests in this process their lines back. ReadsOfDamagedDataFail expects one and
  // does not reset the count itself.
  doredo::dvd::impl::resetReadProblemCount();
}

// Every image is outside input: whatever it holds, the layer answers, never crashes, and
// says why in one line.
TEST_F(DiscTest, DamagedImagesAreRefusedAndLeaveNoDiscOpen) {
  const Bytes flat = dvdtest::image().flat();
  struct Case {
    const char* name;
    // std::function instead of a function pointer, because several of the makers capture the flat
    // image.
    std::function<Bytes()> make;
    const char* why;  // how the reason begins
  };
  const Case cases[] = {
      {"empty file", [] { return Bytes{}; }, "the file is empty"},
      {"not an image", [] { return Bytes(0x10000, 0x5A); }, "not a disc image of the console"},
      {"header only", [&] { return Bytes(flat.begin(), flat.begin() + 0x440); }, "damaged image: "},
      {"file table torn away", [&] { return Bytes(flat.begin(), flat.begin() + 0x6010); }, "damaged image: "},
      {"bad magic",
       [&] {
         return nodtest::with_patch(flat, 0x1C, {0, 0, 0, 0});
       },
       "not a disc image of the console"},
      {"file table offset beyond the image",
       [&] {
         // The four bytes are a big-endian offset, 0x7F000000, which points far past the end of
         // the image.
         return nodtest::with_patch(flat, 0x424, {0x7F, 0, 0, 0});
       },
       "damaged image: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = nodtest::write_temp(c.make(), ".iso");
    // SetUp left a good disc open. The checks below show that a failed open also drops that disc
    // instead of keeping it.
    EXPECT_FALSE(doredo_dvd_open(path.c_str()));
    // rfind with position 0 can match only at the start, so this tests for a prefix and gives 0
    // when the reason begins as expected.
    EXPECT_EQ(std::string(doredo_dvd_open_error()).rfind(c.why, 0), 0u) << doredo_dvd_open_error();
    remove(path.c_str());
    EXPECT_FALSE(DVDCheckDisk());
    EXPECT_EQ(DVDGetDriveStatus(), DVD_DRIVE_STATUS_NO_DISK);
    EXPECT_EQ(DVDLowGetCoverStatus(), 1u);
    EXPECT_EQ(DVDConvertPathToEntrynum("/data/a.bin"), -1);
    EXPECT_EQ(doredo_dvd_base_entry_count(), 0);
    DVDFileInfo fi{};
    EXPECT_FALSE(DVDOpen("/data/a.bin", &fi));
    EXPECT_EQ(DVDGetFSTLocation(), nullptr);
  }
  EXPECT_FALSE(doredo_dvd_open(nullptr));
  EXPECT_STREQ(doredo_dvd_open_error(), "no path was given");
  EXPECT_FALSE(doredo_dvd_open("/nonexistent/velmaris/disc.iso"));
  EXPECT_STREQ(doredo_dvd_open_error(), "there is no such file");
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vask_dvd_folder_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  EXPECT_FALSE(doredo_dvd_open(folder.c_str()));
  EXPECT_STREQ(doredo_dvd_open_error(), "it is a folder, not a disc image file");
  std::filesystem::remove_all(folder);
  // An open that succeeds leaves no reason behind.
  ASSERT_TRUE(doredo_dvd_open(dvdtest::plain_path().c_str()));
  EXPECT_STREQ(doredo_dvd_open_error(), "");
  doredo_dvd_close();
}

// A compressed image whose last block is damaged: it opens, reads of the damaged data
// fail instead of returning garbage, and the rest still reads.
TEST_F(DiscTest, ReadsOfDamagedDataFail) {
  Bytes gcz = nodtest::write_gcz(dvdtest::image(), 0x8000);
  // XOR with 0xFF changes every one of the last 64 bytes whatever they held. The start of the file
  // stays intact, so the open can still succeed.
  for (size_t i = gcz.size() - 64; i < gcz.size(); ++i) gcz[i] ^= 0xFF;
  const std::string path = nodtest::write_temp(gcz, ".gcz");
  ASSERT_TRUE(doredo_dvd_open(path.c_str()));
  // Removing the name while the image is open is fine on POSIX systems: the data stays readable
  // through the open file.
  remove(path.c_str());
  DVDFileInfo fi{};
  // This file occupies the end of the disc, so its data falls in the damaged part.
  ASSERT_TRUE(DVDOpen("/last.bin", &fi));
  Bytes buffer(0x1000);
  testing::internal::CaptureStderr();
  const s32 result = DVDReadPrio(&fi, buffer.data(), 0x1000, 0, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, -1);
  EXPECT_EQ(fi.cb.state, DVD_STATE_FATAL_ERROR);
  EXPECT_THAT(err, HasSubstr("[dvd] disc read failed"));
  DVDClose(&fi);
  ASSERT_TRUE(DVDOpen("/data/a.bin", &fi));
  // The failed read must not spoil the open disc or the file record: both are used again here and
  // must work.
  EXPECT_EQ(DVDReadPrio(&fi, buffer.data(), 0x1000, 0, 0), 0x1000);
  DVDClose(&fi);
}

// A file table whose directories nest as deep as the table is long: nothing in the
// table's handling may need a stack frame per level.
TEST_F(DiscTest, AFileTableNestedAsDeepAsItIsLongStillOpens) {
  constexpr u32 N = 60000;  // entries, the root included
  constexpr u32 kAt = 0x260000;
  // Twelve bytes per entry, then four bytes of names: 60000 * 12 + 4 = 720004.
  Bytes fst(N * 12 + 4, 0);
  const u32 names = N * 12;
  // The names are "d" at offset 0 and "f" at offset 2, with a zero after each from the fill.
  // Offset 1 therefore reads as an empty name.
  fst[names] = 'd';
  fst[names + 2] = 'f';
  for (u32 i = 0; i < N; ++i) {
    u8* e = fst.data() + i * 12;
    // Entry N - 1 is the one file; the entries before it are directories, each inside the one
    // before.
    const bool dir = i + 1 < N;
    e[0] = dir ? 1 : 0;
    const u32 name = i == 0 ? 1 : (dir ? 0 : 2);  // the root's name is empty
    // The name offset is stored as 24 bits, high byte first, after the type byte.
    e[1] = u8(name >> 16), e[2] = u8(name >> 8), e[3] = u8(name);
    // For a directory this word is its parent's index: entry 5 stores 4, and the root stores 0.
    // For the file it is the data offset.
    nodtest::wr_be32(e + 4, dir ? (i == 0 ? 0 : i - 1) : 0);
    // For a directory this word is the index just past its contents. Everything is nested, so that
    // is N at each level. For the file it is the length, 0.
    nodtest::wr_be32(e + 8, dir ? N : 0);
  }
  Bytes flat = nodtest::with_patch(dvdtest::image().flat(), kAt, fst);
  // The header has to point at the new table: its offset at 0x424, then its size in the two words
  // that follow.
  nodtest::wr_be32(flat.data() + 0x424, kAt);
  nodtest::wr_be32(flat.data() + 0x428, u32(fst.size()));
  nodtest::wr_be32(flat.data() + 0x42C, u32(fst.size()));
  const std::string path = nodtest::write_temp(flat, ".iso");
  ASSERT_TRUE(doredo_dvd_open(path.c_str()));
  remove(path.c_str());
  EXPECT_EQ(doredo_dvd_base_entry_count(), s32(N));
  // The longest path has 59999 parts of two characters, 119998 in all, plus the closing zero; the
  // buffer holds 120008.
  std::vector<char> deepest(N * 2 + 8);
  ASSERT_TRUE(DVDConvertEntrynumToPath(s32(N - 1), deepest.data(), u32(deepest.size())));
  std::string want;
  // Starts at 1 because the root adds nothing to the path, and stops before the last entry, which
  // is the file added below.
  for (u32 i = 1; i + 1 < N; ++i) want += "/d";
  want += "/f";
  EXPECT_EQ(std::string(deepest.data()), want);
  EXPECT_EQ(DVDConvertPathToEntrynum(want.c_str()), s32(N - 1));
  DVDFileInfo fi{};
  ASSERT_TRUE(DVDFastOpen(s32(N - 1), &fi));
  EXPECT_EQ(fi.length, 0u);
  DVDClose(&fi);
}

TEST_F(DiscTest, ReadEntryRefusesWhatItCannotServe) {
  auto consume = [](void*, const u8*, size_t) {};
  const s32 a = static_cast<s32>(dvdtest::file("data/a.bin").index);
  EXPECT_EQ(doredo_dvd_read_entry(a, 0, consume, nullptr), -1);
  EXPECT_EQ(doredo_dvd_read_entry(a, 16, nullptr, nullptr), -1);
  EXPECT_EQ(doredo_dvd_read_entry(-1, 16, consume, nullptr), -1);
  // The entry count is one past the last valid index, so this is the first number that must be
  // refused.
  EXPECT_EQ(doredo_dvd_read_entry(doredo_dvd_base_entry_count(), 16, consume, nullptr), -1);
  const auto& empty = dvdtest::file("data/empty.dat");
  // An empty file is a success with 0 bytes, distinct from the -1 of a refusal.
  EXPECT_EQ(doredo_dvd_read_entry(static_cast<s32>(empty.index), 16, consume, nullptr), 0);
  doredo_dvd_close();
  // The entry number was valid before the close, so this refusal comes from the missing disc.
  EXPECT_EQ(doredo_dvd_read_entry(a, 16, consume, nullptr), -1);
  const u8* dol = nullptr;
  size_t size = 0;
  EXPECT_FALSE(doredo_dvd_main_dol(&dol, &size));
  // Starts at 7 so that the 0 expected below shows that the call writes the size even when it
  // returns null.
  s32 dol_size = 7;
  EXPECT_EQ(DVDGetDOLLocation(&dol_size), nullptr);
  EXPECT_EQ(dol_size, 0);
}

// Absolute and low-level reads address the whole image.
TEST_F(DiscTest, AbsoluteAndLowLevelReadsAddressTheImage) {
  const Bytes want = dvdtest::image().bytes(0x4000, 0x200);
  Bytes got(0x200);
  static u32 s_word;
  s_word = 7;
  // The arguments are length, then address in the image. The result comes through the callback,
  // which must have run by the time the call returns, as nothing waits here.
  EXPECT_TRUE(DVDLowRead(got.data(), 0x200, 0x4000, [](u32 w) { s_word = w; }));
  EXPECT_EQ(s_word, 0u);
  EXPECT_EQ(got, want);
  EXPECT_TRUE(DVDLowSeek(0x100, [](u32 w) { s_word = w; }));
  EXPECT_EQ(s_word, 0u);

  DVDCommandBlock block{};
  dvdtest::Completions done;
  block.userData = &done;
  // Cleared so that the second comparison cannot pass on the bytes left by the low-level read.
  std::fill(got.begin(), got.end(), 0);
  ASSERT_TRUE(DVDReadAbsAsyncPrio(
      &block, got.data(), 0x200, 0x4000,
      [](s32 r, DVDCommandBlock* b) { static_cast<dvdtest::Completions*>(b->userData)->add(r, b); }, 0));
  EXPECT_EQ(done.wait(1)[0].result, 0x200);
  EXPECT_EQ(got, want);
  EXPECT_EQ(block.command, static_cast<u32>(DVD_COMMAND_READ));
  EXPECT_FALSE(DVDReadAbsAsyncPrio(nullptr, got.data(), 4, 0, nullptr, 0));

  doredo_dvd_close();
  testing::internal::CaptureStderr();
  // Even with no disc the call returns TRUE, meaning the callback was answered; the failure shows
  // only in the word 0xFFFFFFFF. The capture keeps the problem output off the test log.
  EXPECT_TRUE(DVDLowRead(got.data(), 0x10, 0, [](u32 w) { s_word = w; }));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(s_word, 0xFFFFFFFFu);
  EXPECT_TRUE(DVDLowSeek(0, [](u32 w) { s_word = w; }));
  EXPECT_EQ(s_word, 0xFFFFFFFFu);
}

}  // namespace
