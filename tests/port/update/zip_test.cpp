// The zip writer and lookup: the layout, a foreign reader's check, damaged and truncated
// archives, the end record's search and the writer's limits.
#include <sys/stat.h>
#include <utime.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "pc_zip.h"
#include "support/temp_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The archive stays in the folder as a.zip after the read, which the Python check relies on; a
// second call with the same folder overwrites it.
Bytes write_and_read(const vask_test::TempFolder& dir, const std::vector<PcZipFile>& files) {
  const std::string path = dir.file("a.zip");
  EXPECT_EQ(pc_zip_write(path.c_str(), files.data(), int(files.size())), 1);
  return vask_test::read_bytes(path);
}

// The lookup on an exact-size heap copy, so that a sanitizer build catches any over-read.
std::string find(const Bytes& zip, const char* name, bool* found = nullptr) {
  std::unique_ptr<uint8_t[]> copy(new uint8_t[zip.size() ? zip.size() : 1]);
  if (!zip.empty()) memcpy(copy.get(), zip.data(), zip.size());
  // The 99 is a marker: a failed lookup has to set the size to 0 itself, or the check below fails.
  size_t size = 99;
  const void* p = pc_zip_find(copy.get(), zip.size(), name, &size);
  if (found) *found = p != nullptr;
  if (p == nullptr) {
    EXPECT_EQ(size, 0u);
    // A missing entry and an empty one must stay apart: the first gives this text, the second an
    // empty string with found set to true.
    return "<none>";
  }
  return std::string(static_cast<const char*>(p), size);
}

// Reads four bytes, lowest first, as zip stores its numbers. There is no bounds check, so at + 3
// must lie inside the bytes.
uint32_t get32(const Bytes& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Lengths are explicit because the first body holds a zero byte. That entry must stay first with
// its 13-character name, since the damage test computes an offset from it. The name "twice"
// appears twice to show which of two equal names wins.
const std::vector<PcZipFile> kFiles = {
    {"save/body.bin", "\x01\x02\x00\x03", 4},
    {"empty", "", 0},
    {"twice", "first", 5},
    {"twice", "second", 6},
    {"Notes.txt", "hello", 5},
};

TEST(Zip, EmptyArchiveIsTheEndRecordAlone) {
  vask_test::TempFolder dir("vask_zip");
  const Bytes zip = write_and_read(dir, {});
  ASSERT_EQ(zip.size(), 22u);
  EXPECT_EQ(get32(zip, 0), 0x06054B50u);
  // With no entries, the counts, directory size and offset, and comment length are all 0, so only
  // the four signature bytes differ from zero.
  for (size_t i = 4; i < 22; ++i) EXPECT_EQ(zip[i], 0) << i;
  EXPECT_EQ(pc_zip_is_zip(zip.data(), zip.size()), 0);
  EXPECT_EQ(find(zip, "x"), "<none>");
}

TEST(Zip, WrittenArchiveReadsBackAndPassesPythonsCheck) {
  vask_test::TempFolder dir("vask_zip");
  const Bytes zip = write_and_read(dir, kFiles);
  EXPECT_EQ(pc_zip_is_zip(zip.data(), zip.size()), 1);
  EXPECT_EQ(find(zip, "save/body.bin"), std::string("\x01\x02\x00\x03", 4));
  bool found = false;
  EXPECT_EQ(find(zip, "empty", &found), "");
  EXPECT_TRUE(found);
  // Of two entries with one name the first is returned. The next lines show that a name must match
  // whole: neither another case, nor its last part, nor a longer path finds it.
  EXPECT_EQ(find(zip, "twice"), "first");
  EXPECT_EQ(find(zip, "notes.txt"), "<none>");
  EXPECT_EQ(find(zip, "body.bin"), "<none>");
  EXPECT_EQ(find(zip, "x/Notes.txt"), "<none>");
  // The empty entry's CRC-32 and sizes are 0; every record has the UTF-8 flag.
  const std::string cmd = "python3 -m zipfile -t '" + dir.file("a.zip") + "' > /dev/null 2>&1";
  EXPECT_EQ(system(cmd.c_str()), 0) << "python3's zipfile refuses the archive";
}

TEST(Zip, DamagedOrTruncatedArchivesGiveNull) {
  vask_test::TempFolder dir("vask_zip");
  const Bytes zip = write_and_read(dir, kFiles);
  struct Case {
    const char* what;
    size_t at;
  };
  // The first entry's local signature, and one byte of its data.
  for (const Case c : {Case{"local signature", 0}, Case{"data", 30 + 13 + 1}}) {
    Bytes bad = zip;
    bad[c.at] ^= 0x40;
    EXPECT_EQ(find(bad, "save/body.bin"), "<none>") << c.what;
    EXPECT_EQ(find(bad, "Notes.txt"), "hello") << c.what;
  }
  // Every shorter length is tried, from 0 up. The results are dropped, because the point is that
  // no lookup reads past the exact-size copy.
  for (size_t n = 0; n < zip.size(); ++n) {
    const Bytes cut(zip.begin(), zip.begin() + long(n));
    for (const PcZipFile& f : kFiles) (void)find(cut, f.name);
  }
  EXPECT_EQ(pc_zip_find(nullptr, 100, "x", nullptr), nullptr);
}

TEST(Zip, EndRecordIsFoundBehindTheLongestComment) {
  vask_test::TempFolder dir("vask_zip");
  Bytes zip = write_and_read(dir, kFiles);
  Bytes longest = zip;
  // The end record's last two bytes are its comment length, here 0xFFFF, or 65535, the most that
  // field can hold. One byte more puts the record out of the search's reach.
  longest[longest.size() - 2] = 0xFF;
  longest[longest.size() - 1] = 0xFF;
  longest.resize(longest.size() + 65535, 'c');
  EXPECT_EQ(find(longest, "Notes.txt"), "hello");
  longest.push_back('c');
  EXPECT_EQ(find(longest, "Notes.txt"), "<none>");
}

TEST(Zip, DeflatedEntryIsNotReturned) {
  vask_test::TempFolder dir("vask_zip");
  Bytes zip = write_and_read(dir, {{"a", "abc", 3}});
  // method 8 in the central record (offset 10) of the only entry (after 30 + 1 + 3 bytes)
  zip[34 + 10] = 8;
  EXPECT_EQ(find(zip, "a"), "<none>");
}

TEST(Zip, WriterRefusesWhatTheFormatCannotHold) {
  vask_test::TempFolder dir("vask_zip");
  std::vector<PcZipFile> many(65536, PcZipFile{"", "", 0});
  const std::string path = dir.file("many.zip");
  // The end record counts entries in 16 bits, so 65535 fit and 65536 do not. The refused write
  // comes first, so that the missing file proves it left nothing behind.
  EXPECT_EQ(pc_zip_write(path.c_str(), many.data(), 65536), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(pc_zip_write(path.c_str(), many.data(), 65535), 1);
  const std::string long_path = dir.path() + "/" + std::string(1700, 'x');
  EXPECT_EQ(pc_zip_write(long_path.c_str(), nullptr, 0), 0);
}

TEST(Zip, FailedMoveLeavesTheOldFileAndNoTemporary) {
  vask_test::TempFolder dir("vask_zip");
  // The target is a folder with something in it: the move over it fails.
  const std::string target = dir.file("busy");
  std::filesystem::create_directory(target);
  std::ofstream(target + "/inside") << "old";
  EXPECT_EQ(pc_zip_write(target.c_str(), kFiles.data(), int(kFiles.size())), 0);
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += 1, (void)e;
  // The one entry is the target folder itself; a temporary left beside it would make two.
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(vask_test::read_bytes(target + "/inside").size(), 3u);
}

TEST(Zip, TouchSetsTheTimeOfExistingFilesOnly) {
  vask_test::TempFolder dir("vask_zip");
  const std::string missing = dir.file("missing");
  EXPECT_EQ(pc_file_touch_utf8(missing.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(missing));
  const std::string file = dir.write("old", {1, 2, 3});
  // Both times start at the same old value, so the checks below can show that the touch moves the
  // modification time and keeps the access time.
  const utimbuf past{1000000000, 1000000000};
  ASSERT_EQ(utime(file.c_str(), &past), 0);
  EXPECT_EQ(pc_file_touch_utf8(file.c_str()), 1);
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_GT(st.st_mtime, 1000000000);
  EXPECT_EQ(st.st_atime, 1000000000);
}

}  // namespace
