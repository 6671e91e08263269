// The one zip reader under the saves' lookup and the update's unpacker, over archives a
// careful reader refuses and ones it reads: each case goes through both product functions,
// and where Python's zipfile module (a reader of its own, on every machine the tests run on)
// gives the same answer, through it too.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_update_internal.h"
#include "pc_zip.h"
#include "support/temp_folder.h"
#include "support/zip_test_writer.h"

namespace {

using ziptest::Entry;
using ziptest::Shape;

struct Case {
  const char* name;
  std::vector<Entry> entries;
  Shape shape;
  const char* refusal;  // the reason's key, or nullptr where the archive is read
  std::string refused_entry;  // the entry the reason names
  // What Python's zipfile module says of it: its answer when it is the same as ours. It
  // reads a stub in front as we do, but takes the last end record it finds where an archive
  // lies in another's comment, reads a directory by its size whatever its count says, and
  // of a stored entry that states two sizes takes the smaller where we take neither; those
  // cases leave it out.
  bool python_agrees;
};

std::string file_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::map<std::string, std::string> files_under(const std::filesystem::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file()) out[std::filesystem::relative(e.path(), root).generic_string()] = file_text(e.path());
  return out;
}

const std::vector<Entry> kSound = {{"app/version.txt", "1.2.4"}, {"app/data.bin", std::string(300, 'x') + "end"}};

std::vector<Entry> with(std::vector<Entry> entries, size_t i, void (*change)(Entry&)) {
  change(entries[i]);
  return entries;
}

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"sound, stored", kSound, {}, nullptr, "", true},
      {"sound, deflated", with(kSound, 1, [](Entry& e) { e.deflate = true; }), {}, nullptr, "", true},
      {"encrypted the traditional way",
       with(kSound, 1, [](Entry& e) { e.flags = 1; }),
       {},
       "update.unpack.encrypted",
       "app/data.bin",
       true},
      {"stored data that does not match its checksum",
       with(kSound, 1, [](Entry& e) { e.crc = 0x12345678; }),
       {},
       "update.unpack.checksum",
       "app/data.bin",
       true},
      {"deflated data that does not match its checksum",
       with(kSound, 1,
            [](Entry& e) {
              e.deflate = true;
              e.crc = 0x12345678;
            }),
       {},
       "update.unpack.checksum",
       "app/data.bin",
       true},
      {"a local name that differs from the central one",
       with(kSound, 1, [](Entry& e) { e.local_name = "app/other.bin"; }),
       {},
       "update.unpack.names_differ",
       "app/data.bin",
       true},
      {"a local record that is no local record",
       with(kSound, 1, [](Entry& e) { e.at = 4; }),
       {},
       "update.unpack.local",
       "app/data.bin",
       true},
      {"an end record that counts fewer entries than its directory holds", kSound, Shape{.count_delta = -1},
       "update.unpack.count", "", false},
      {"an end record that counts more entries than its directory holds", kSound, Shape{.count_delta = 1},
       "update.unpack.directory", "", false},
      {"a stored entry whose two sizes differ",
       with(kSound, 1, [](Entry& e) { e.claim = 290; }),
       {},
       "update.unpack.sizes",
       "app/data.bin",
       true},
      {"a central size larger than the data",
       with(kSound, 0, [](Entry& e) { e.central_packed = 6; }),
       {},
       "update.unpack.sizes",
       "app/version.txt",
       false},
      {"both sizes larger than the data, into the next entry",
       with(kSound, 0,
            [](Entry& e) {
              e.central_packed = 6;
              e.local_packed = 6;
              e.claim = 6;
            }),
       {},
       "update.unpack.overlap",
       "app/version.txt",
       true},
      {"a stub in front of the archive", kSound, Shape{.prefix = std::string(100, '#')}, nullptr, "", true},
      {"another archive in the end record's comment", kSound,
       Shape{.comment = ziptest::zip_of({{"app/version.txt", "9.9.9"}})}, nullptr, "", false},
  };
  return all;
}

TEST(ZipReader, RefusesWhatACarefulReaderRefusesAndReadsWhatItReads) {
  vask_test::TempFolder dir("vask_zip_reader");
  int n = 0;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const std::string zip = ziptest::zip_shaped(c.entries, c.shape);
    const std::string path = dir.file("case" + std::to_string(n) + ".zip");
    const std::string out = dir.file("out" + std::to_string(n++) + "/");
    { std::ofstream(path, std::ios::binary) << zip; }
    PcZipRefusal why;
    const bool unpacked = pc_update_unzip_to(path, out, &why);
    EXPECT_EQ(unpacked, c.refusal == nullptr);
    if (c.refusal != nullptr) {
      EXPECT_STREQ(why.what, c.refusal);
      EXPECT_EQ(why.entry, c.refused_entry);
    } else {
      std::map<std::string, std::string> want;
      for (const Entry& e : c.entries) want[e.name] = e.data;
      EXPECT_EQ(files_under(out), want) << "the archive proper, not the one in its comment";
    }
    // The saves' lookup reads through the same walk: the entry found wrong, or another, is
    // found only where the archive is read.
    const std::string sought = c.refused_entry.empty() ? "app/version.txt" : c.refused_entry;
    size_t size = 0;
    const void* found = pc_zip_find(zip.data(), zip.size(), sought.c_str(), &size);
    const bool stored = !(sought == "app/data.bin" && c.entries[1].deflate);
    EXPECT_EQ(found != nullptr, c.refusal == nullptr && stored);
    if (found != nullptr && sought == "app/version.txt") {
      EXPECT_EQ(std::string(static_cast<const char*>(found), size), "1.2.4");
    }
    if (c.python_agrees) {
      const std::string cmd =
          "python3 -c 'import sys, zipfile; sys.exit(1 if zipfile.ZipFile(sys.argv[1]).testzip() else 0)' '" + path +
          "' > /dev/null 2>&1";
      EXPECT_EQ(system(cmd.c_str()) == 0, c.refusal == nullptr) << "Python's zipfile answers otherwise";
    }
  }
}

TEST(ZipReader, AnArchiveWithoutEntriesIsReadAsEmpty) {
  vask_test::TempFolder dir("vask_zip_reader");
  const std::string path = dir.file("empty.zip");
  { std::ofstream(path, std::ios::binary) << ziptest::zip_of({}); }
  PcZipRefusal why;
  EXPECT_TRUE(pc_update_unzip_to(path, dir.file("out/"), &why));
  EXPECT_EQ(why.what, nullptr);
  EXPECT_TRUE(files_under(dir.file("out")).empty());
}

}  // namespace
