// The file table the game sees: paths, entry numbers, directories, and overlay files
// merged into the disc's own table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dvd_test_support.h"

namespace {

using dvdtest::DiscTest;
using dvdtest::OverlayData;
using testing::ElementsAre;
using testing::HasSubstr;

// The fixture's entry numbers by path, from its table (names and directory ends).
s32 index_of(const std::string& path) {
  // Built once, at the first call, and kept for the later tests. Keys have no leading slash and
  // keep the fixture's exact letter case, so index_of("data/a.bin") works and "/data/a.bin" does
  // not.
  static const std::map<std::string, s32> paths = [] {
    std::map<std::string, s32> m;
    std::vector<std::pair<std::string, u32>> dirs;  // (path, end index)
    for (const auto& e : dvdtest::image().entries) {
      while (!dirs.empty() && e.index >= dirs.back().second) dirs.pop_back();
      // The innermost open directory is on top of the stack. With "data" there, an entry "sub"
      // becomes "data/sub"; once the index reaches that directory's end it has been popped, and
      // the next name belongs to the parent.
      const std::string full = dirs.empty() ? e.name : dirs.back().first + "/" + e.name;
      m[full] = static_cast<s32>(e.index);
      // For a directory the size field holds the index just past its last descendant. This needs
      // the entries in table order, each directory directly before its contents.
      if (e.dir) dirs.emplace_back(full, e.size);
    }
    return m;
  }();
  auto it = paths.find(path);
  if (it != paths.end()) return it->second;
  ADD_FAILURE() << "no fixture entry " << path;
  // Not -1, which the lookups return for an unknown path: a misspelt name in a test must not pass
  // as a correct "not found".
  return -2;
}

// One more than the listed entries, for the root, which has number 0. The result is also the first
// number past the table, used below both as an invalid entry and as the first overlay number.
s32 disc_count() { return static_cast<s32>(dvdtest::image().entries.size()) + 1; }

// Lists a directory as the game would, marking subdirectories with a trailing slash. The text for
// a failed open keeps a path that is no directory apart from an empty directory, which gives an
// empty list.
std::vector<std::string> list(const char* dir) {
  std::vector<std::string> names;
  DVDDir d{};
  if (!DVDOpenDir(dir, &d)) return {"<cannot open>"};
  DVDDirEntry e{};
  while (DVDReadDir(&d, &e)) names.push_back(std::string(e.name) + (e.isDir ? "/" : ""));
  DVDCloseDir(&d);
  return names;
}

std::string path_of(s32 entrynum) {
  char buffer[256];
  if (!DVDConvertEntrynumToPath(entrynum, buffer, sizeof buffer)) return "<false>";
  return buffer;
}

// ---- Paths ------------------------------------------------------------------------------

TEST_F(DiscTest, PathsResolveLikeTheConsole) {
  EXPECT_EQ(doredo_dvd_base_entry_count(), disc_count());
  const s32 a = index_of("data/a.bin");
  const s32 data = index_of("data");
  const s32 sub = index_of("data/sub");
  struct Case {
    const char* path;
    s32 want;
  };
  // Covers the root in its various spellings, letter case, repeated slashes and dot components.
  // Going up from the root stays at the root, while going up from a file fails, because a file
  // cannot have a component after it.
  const Case cases[] = {
      {"/", 0},
      {"///", 0},
      {"", 0},  // the current directory, the root here
      {".", 0},
      {"..", 0},
      {"/..", 0},
      {"/data/a.bin", a},
      {"data/a.bin", a},
      {"//DATA//A.Bin", a},
      {"/data/a.bin/", a},  // a trailing slash after a file still names it
      {"/data/./sub/../a.bin", a},
      {"/data", data},
      {"/data/sub/", sub},
      {"/data/a.bin/x", -1},  // a component after a file
      {"/data/nothing", -1},
      {"/data\\a.bin", -1},  // backslashes are ordinary characters
      {"/sub", -1},  // not a child of the root
      {"/data/sub/deep.txt/..", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(DVDConvertPathToEntrynum(c.path), c.want) << c.path;
  EXPECT_EQ(DVDConvertPathToEntrynum(nullptr), -1);

  DVDFileInfo fi{};
  EXPECT_FALSE(DVDOpen("/no/such/file", &fi));
  EXPECT_FALSE(DVDOpen(nullptr, &fi));
  // The whole log is compared, so it also shows that the failed lookups above wrote nothing: a
  // line comes from DVDOpen, not from the path conversion.
  EXPECT_THAT(logged(), ElementsAre("doredo::dvd: DVDOpen: no file '/no/such/file' on the disc",
                                    "doredo::dvd: DVDOpen: no file '(null)' on the disc"));

  doredo_dvd_close();
  // After closing even the root is unknown, so -1 for "/" tells a closed disc from an open one.
  EXPECT_EQ(DVDConvertPathToEntrynum("/"), -1);
  EXPECT_EQ(DVDConvertPathToEntrynum("/data/a.bin"), -1);
}

TEST_F(DiscTest, EntryNumbersGiveTheirPathsCutToTheBuffer) {
  EXPECT_EQ(path_of(0), "/");
  // A directory's path ends with a slash, a file's does not.
  EXPECT_EQ(path_of(index_of("data")), "/data/");
  EXPECT_EQ(path_of(index_of("data/sub/deep.txt")), "/data/sub/deep.txt");
  EXPECT_EQ(path_of(disc_count()), "<false>");
  EXPECT_EQ(path_of(-1), "<false>");

  // A buffer of exactly the path's length: one character short of the terminator.
  const std::string full = "/data/sub/deep.txt";
  char buffer[64];
  // Filled with X so that the terminator found later must have been written by the call.
  memset(buffer, 'X', sizeof buffer);
  // The path has 18 characters and the buffer is given as 18 bytes. 17 characters and the
  // terminator fit, leaving "/data/sub/deep.tx", and the call returns false to tell that the path
  // was cut.
  EXPECT_FALSE(DVDConvertEntrynumToPath(index_of("data/sub/deep.txt"), buffer, static_cast<u32>(full.size())));
  EXPECT_EQ(std::string(buffer), full.substr(0, full.size() - 1));
  // No room at all: nothing is written.
  buffer[0] = 'X';
  EXPECT_FALSE(DVDConvertEntrynumToPath(0, buffer, 0));
  EXPECT_EQ(buffer[0], 'X');
}

TEST_F(DiscTest, FastOpenRefusesDirectoriesUnknownNumbersAndNullRecords) {
  DVDFileInfo fi{};
  EXPECT_FALSE(DVDFastOpen(index_of("data"), &fi));
  // Entry 0 is the root, so it is refused as a directory and not as an unknown number.
  EXPECT_FALSE(DVDFastOpen(0, &fi));
  EXPECT_FALSE(DVDFastOpen(disc_count(), &fi));
  EXPECT_FALSE(DVDFastOpen(-1, &fi));
  EXPECT_FALSE(DVDFastOpen(index_of("data/a.bin"), nullptr));
  ASSERT_TRUE(DVDFastOpen(index_of("data/a.bin"), &fi));
  EXPECT_EQ(fi.startAddr, dvdtest::file("data/a.bin").offset);
  // A file that comes from the disc has no overlay handle; the overlay tests below expect one for
  // an added file.
  EXPECT_EQ(doredo_dvd_overlay_handle(&fi), nullptr);
  DVDClose(&fi);
}

// ---- Directories -----------------------------------------------------------------------

TEST_F(DiscTest, DirectoriesListInByteOrderWithSubdirectoriesOnce) {
  // Files and directories are mixed in one order by byte value. Capitals come before small
  // letters, which puts "Sub2/" ahead of "a.bin" in the next listing.
  EXPECT_THAT(list("/"), ElementsAre("big.bin", "data/", "empty/", "last.bin", "opening.bnr", "tail.bin", "twin1.bin",
                                     "twin2.bin", "zeros.bin"));
  EXPECT_THAT(list("/data"), ElementsAre("Sub2/", "a.bin", "empty.dat", "sub/"));
  EXPECT_THAT(list("/empty"), ElementsAre());
  EXPECT_THAT(list("/data/a.bin"), ElementsAre("<cannot open>"));

  DVDDir d{};
  ASSERT_TRUE(DVDFastOpenDir(index_of("data/sub"), &d));
  DVDDirEntry e{};
  ASSERT_TRUE(DVDReadDir(&d, &e));
  EXPECT_EQ(e.entryNum, static_cast<u32>(index_of("data/sub/deep.txt")));
  // The single entry has been read, so the second read reports the end. Rewinding makes the same
  // record usable again without opening it anew.
  EXPECT_FALSE(DVDReadDir(&d, &e));
  DVDRewindDir(&d);
  EXPECT_TRUE(DVDReadDir(&d, &e));
  EXPECT_FALSE(DVDFastOpenDir(index_of("big.bin"), &d));
  EXPECT_FALSE(DVDFastOpenDir(-3, &d));
  EXPECT_FALSE(DVDFastOpenDir(0, nullptr));
  EXPECT_FALSE(DVDReadDir(nullptr, &e));
}

TEST_F(DiscTest, ChangingTheDirectoryMakesPathsRelativeToIt) {
  EXPECT_FALSE(DVDChangeDir("/data/a.bin"));
  EXPECT_FALSE(DVDChangeDir("/nowhere"));
  // The directory is asked for in other letters than the disc uses. The current directory is then
  // reported as "/data/sub/", in the disc's own spelling.
  ASSERT_TRUE(DVDChangeDir("/DATA/sub"));
  char buffer[64];
  ASSERT_TRUE(DVDGetCurrentDir(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "/data/sub/");
  EXPECT_EQ(DVDConvertPathToEntrynum("deep.txt"), index_of("data/sub/deep.txt"));
  // An empty path means the current directory, which gave 0 in the earlier test only because that
  // was the root. A path with a leading slash ignores the current directory.
  EXPECT_EQ(DVDConvertPathToEntrynum(""), index_of("data/sub"));
  EXPECT_EQ(DVDConvertPathToEntrynum("../a.bin"), index_of("data/a.bin"));
  EXPECT_EQ(DVDConvertPathToEntrynum("/big.bin"), index_of("big.bin"));
  // Cut, but still TRUE.
  ASSERT_TRUE(DVDGetCurrentDir(buffer, 4));
  // Four bytes hold three characters and the terminator. Unlike DVDConvertEntrynumToPath, this
  // call reports success for a cut path, so a caller cannot learn of the cut from the result.
  EXPECT_STREQ(buffer, "/da");
  EXPECT_FALSE(DVDGetCurrentDir(buffer, 0));
  EXPECT_FALSE(DVDGetCurrentDir(nullptr, 8));
}

// ---- Hooks and drive status ---------------------------------------------------------------

int g_polls = 0;
TEST_F(DiscTest, StatusCallsRunThePollHookAndOnlyTheBlockStatusAsksTheStatusHook) {
  g_polls = 0;
  doredo_dvd_set_poll_hook([] { ++g_polls; });
  // Adding 100 makes a state that went through the hook easy to tell: the idle state 0 comes back
  // as 100 from the block status and unchanged from the file status.
  doredo_dvd_set_status_hook([](DVDCommandBlock*, s32 state) { return state + 100; });
  DVDFileInfo fi{};
  ASSERT_TRUE(DVDOpen("/data/a.bin", &fi));
  EXPECT_EQ(DVDGetFileInfoStatus(&fi), 0);
  EXPECT_EQ(DVDGetCommandBlockStatus(&fi.cb), 100);
  // With no block the answer is a plain 0, not 100, so the status hook was not asked. The poll
  // hook still ran.
  EXPECT_EQ(DVDGetCommandBlockStatus(nullptr), 0);
  EXPECT_EQ(DVDGetDriveStatus(), DVD_DRIVE_STATUS_READY);
  // Two block statuses, one file status and one drive status make four. The open in between added
  // none.
  EXPECT_EQ(g_polls, 4);
  DVDClose(&fi);
  doredo_dvd_close();
  EXPECT_EQ(DVDGetDriveStatus(), DVD_DRIVE_STATUS_NO_DISK);
}

// ---- Overlay files -------------------------------------------------------------------------

class Overlay : public DiscTest {
 protected:
  void SetUp() override {
    DiscTest::SetUp();
    // A disc with another entry count, then this one: the overlay numbering starts
    // afresh at this disc's count whatever earlier tests set.
    ASSERT_TRUE(doredo_dvd_open(dvdtest::tiny_path().c_str()));
    ASSERT_TRUE(doredo_dvd_open(dvdtest::plain_path().c_str()));
    // Opening the discs may log lines of its own, and the tests compare the complete log.
    log_lines_clear();
  }
  // The log list is shared and guarded by its mutex, so the lock is held while it is emptied.
  static void log_lines_clear() {
    std::lock_guard<std::mutex> lock(dvdtest::log_mutex());
    dvdtest::log_lines().clear();
  }
  std::vector<s32> set(const std::vector<DoredoOverlayFile>& files) {
    // Started at 99, which is neither a valid result here nor the -1 of a refused file, so a slot
    // the call failed to fill would show up.
    std::vector<s32> nums(files.size(), 99);
    doredo_dvd_overlay_files(files.data(), files.size(), nums.data());
    return nums;
  }
  // Reads a file the way a game does, by open, length and one read. Failures come back as marked
  // texts, so a comparison with the expected contents fails with a readable reason.
  std::string read_all(const char* path) {
    DVDFileInfo fi{};
    if (!DVDOpen(path, &fi)) return "<cannot open>";
    std::string s(fi.length, '\0');
    const s32 n = DVDReadPrio(&fi, s.data(), static_cast<s32>(s.size()), 0, 0);
    DVDClose(&fi);
    return n == static_cast<s32>(s.size()) ? s : "<short read>";
  }

  // Their addresses are handed over as the overlays' user data and used again at later opens, even
  // after the disc is reopened. They have to outlive each set() call, hence fixture members.
  OverlayData one_{"first overlay"}, two_{"second"}, three_{"third file"};
};

TEST_F(Overlay, AddedEntriesAreNumberedFromTheDiscCountAndKeepTheirNumbers) {
  const s32 n = disc_count();
  const std::vector<DoredoOverlayFile> files = {{"/newdir/new.txt", &one_, one_.bytes.size()}};
  // The missing directory gets a number too and takes n, so the file inside it is n + 1. The call
  // reports the file's number only.
  EXPECT_THAT(set(files), ElementsAre(n + 1));
  EXPECT_EQ(DVDConvertPathToEntrynum("/newdir"), n);
  EXPECT_EQ(DVDConvertPathToEntrynum("/newdir/new.txt"), n + 1);
  EXPECT_EQ(read_all("/newdir/new.txt"), "first overlay");

  DVDFileInfo fi{};
  ASSERT_TRUE(DVDOpen("/newdir/new.txt", &fi));
  EXPECT_EQ(fi.startAddr, 0u);  // only an overlay: no place on the disc
  EXPECT_NE(doredo_dvd_overlay_handle(&fi), nullptr);
  DVDClose(&fi);

  // Another file first, then the same set again, then the disc reopened.
  EXPECT_THAT(set({{"/other.txt", &two_, two_.bytes.size()}}), ElementsAre(n + 2));
  EXPECT_EQ(DVDConvertPathToEntrynum("/newdir"), -1);
  EXPECT_THAT(set(files), ElementsAre(n + 1));
  ASSERT_TRUE(doredo_dvd_open(dvdtest::plain_path().c_str()));
  EXPECT_EQ(DVDConvertPathToEntrynum("/newdir"), n);
  EXPECT_EQ(DVDConvertPathToEntrynum("/newdir/new.txt"), n + 1);
  EXPECT_EQ(read_all("/newdir/new.txt"), "first overlay");
  EXPECT_THAT(list("/"), testing::Contains("newdir/"));
}

TEST_F(Overlay, AReplacingFileKeepsTheDiscNumberAndPlaceAndTakesTheOverlayLetterCase) {
  const s32 a = index_of("data/a.bin");
  // The path matches the disc's file without regard to letter case, so the call returns the disc's
  // number and adds no entry.
  EXPECT_THAT(set({{"/DATA/A.BIN", &one_, one_.bytes.size()}}), ElementsAre(a));
  EXPECT_EQ(DVDConvertPathToEntrynum("/data/a.bin"), a);
  // Only the last component changes its spelling. The directory keeps the disc's "data", although
  // the overlay wrote "/DATA".
  EXPECT_EQ(path_of(a), "/data/A.BIN");
  EXPECT_EQ(read_all("/data/a.bin"), "first overlay");
  DVDFileInfo fi{};
  ASSERT_TRUE(DVDFastOpen(a, &fi));
  // The record is mixed: the place is the disc's, the length is the overlay's. Code must not take
  // startAddr and length together as a range on the disc.
  EXPECT_EQ(fi.startAddr, dvdtest::file("data/a.bin").offset);
  EXPECT_EQ(fi.length, one_.bytes.size());
  DVDClose(&fi);
  // The disc's own copy stays readable for the start-up checks.
  std::string whole;
  // Reads by entry number in pieces of up to 0x1000 bytes. The returned total is the disc file's
  // length, not the overlay's, though the same entry opens as the overlay at this moment.
  EXPECT_EQ(doredo_dvd_read_entry(
                a, 0x1000,
                [](void* user, const u8* data, size_t size) {
                  static_cast<std::string*>(user)->append(reinterpret_cast<const char*>(data), size);
                },
                &whole),
            static_cast<s64>(dvdtest::file("data/a.bin").data.size()));

  // Two paths that differ only in letter case are one entry: the later wins.
  const s32 n = disc_count();
  // The entry is placed once, so both array positions receive the same number. Contents and
  // spelling come from the second one.
  EXPECT_THAT(set({{"/Extra.txt", &one_, one_.bytes.size()}, {"/extra.TXT", &two_, two_.bytes.size()}}),
              ElementsAre(n, n));
  EXPECT_EQ(read_all("/EXTRA.txt"), "second");
  EXPECT_THAT(list("/"), testing::Contains("extra.TXT"));
  // Removing the overlays gives the disc's file back under its number.
  EXPECT_THAT(set({}), ElementsAre());
  EXPECT_EQ(path_of(a), "/data/a.bin");
  EXPECT_EQ(read_all("/data/a.bin").size(), dvdtest::file("data/a.bin").data.size());
  EXPECT_EQ(DVDConvertPathToEntrynum("/extra.txt"), -1);
}

TEST_F(Overlay, OverlaysThatCannotBePlacedAreLeftOutWithTheirErrors) {
  const s32 n = disc_count();
  // This overlay has a valid path and size, but its open callback is told to fail. It shows that
  // the callback is not consulted when the table is built.
  OverlayData refused{"x"};
  refused.refuse_open = true;
  // The order fixes both the results and the log lines. 0x100000000 is one more than a 32-bit
  // length can hold; the next two clash with the disc's own table, a file used as a directory and
  // a directory used as a file.
  const std::vector<DoredoOverlayFile> files = {
      {"relative.txt", &one_, 1},
      {"", &one_, 1},
      {"/big4.bin", &one_, 0x100000000ull},
      {"/opening.bnr/inside.txt", &one_, 1},
      {"/data", &one_, 1},
      {"/placed.txt", &three_, three_.bytes.size()},
      {"/refused.txt", &refused, 1},
  };
  // The five refused files get -1 and use up no number, so the first one placed still gets n. The
  // last is placed as well and fails only when it is opened.
  EXPECT_THAT(set(files), ElementsAre(-1, -1, -1, -1, -1, n, n + 1));
  EXPECT_THAT(logged(),
              ElementsAre("doredo::dvd: Overlay path relative.txt does not start with /",
                          "doredo::dvd: Overlay path  does not start with /",
                          "doredo::dvd: Overlay file sizes above 4 GiB are not supported: /big4.bin",
                          "doredo::dvd: Overlay file /opening.bnr/inside.txt needs directory that's already a file!",
                          "doredo::dvd: Overlay file /data overlaps directory with same name!"));
  EXPECT_EQ(read_all("/placed.txt"), "third file");
  DVDFileInfo fi{};
  EXPECT_FALSE(DVDOpen("/refused.txt", &fi));  // its open callback gives nothing
  // Refusing some overlays leaves the rest of the table intact: the disc's own entries keep their
  // numbers.
  EXPECT_EQ(DVDConvertPathToEntrynum("/data/a.bin"), index_of("data/a.bin"));
}

TEST_F(Overlay, ACurrentDirectoryThatVanishesFallsBackToTheRootWithOneWarning) {
  set({{"/ovl/dir/f.txt", &one_, one_.bytes.size()}});
  ASSERT_TRUE(DVDChangeDir("/ovl/dir"));
  // Still there after an unrelated rebuild.
  set({{"/ovl/dir/f.txt", &one_, one_.bytes.size()}, {"/g.txt", &two_, 1}});
  char buffer[64];
  DVDGetCurrentDir(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "/ovl/dir/");
  log_lines_clear();
  set({});
  DVDGetCurrentDir(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "/");
  // /ovl was numbered first, at the disc's count, and /ovl/dir next, so the warning names the
  // count plus 1. With 20 entries in the table, for example, it would say 21.
  const std::string warning = "doredo::dvd: Current DVD directory /ovl/dir/ with entryNum " +
                              std::to_string(disc_count() + 1) + " was lost during FST rebuild; resetting to root";
  // Exactly one line, although the directory's path is asked for after the rebuild as well.
  EXPECT_THAT(logged(), ElementsAre(warning));
}

TEST_F(Overlay, ADiscWithAnotherEntryCountStartsTheNumbersAtItsOwnCount) {
  const std::vector<DoredoOverlayFile> files = {{"/added.txt", &one_, one_.bytes.size()}};
  // On this disc the added file takes the first number past the table. The same file gets another
  // number on the smaller disc below, so overlay numbers must not be carried over between discs.
  EXPECT_THAT(set(files), ElementsAre(disc_count()));
  ASSERT_TRUE(doredo_dvd_open(dvdtest::tiny_path().c_str()));
  const s32 tiny = static_cast<s32>(dvdtest::tiny_image().entries.size()) + 1;
  EXPECT_EQ(doredo_dvd_base_entry_count(), tiny);
  // The overlay set survives the change of disc without being given again, and is numbered from
  // the new disc's count.
  EXPECT_EQ(DVDConvertPathToEntrynum("/added.txt"), tiny);
  EXPECT_EQ(read_all("/added.txt"), "first overlay");
  doredo_dvd_close();
  EXPECT_EQ(doredo_dvd_base_entry_count(), 0);
  // Set while no disc is open: placed at the next open.
  set({{"/later.txt", &two_, two_.bytes.size()}});
  ASSERT_TRUE(doredo_dvd_open(dvdtest::plain_path().c_str()));
  // The file set while the disc was closed is merged at this open and reads like any other.
  EXPECT_EQ(read_all("/later.txt"), "second");
}

}  // namespace
