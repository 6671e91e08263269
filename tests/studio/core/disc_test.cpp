#include <string.h>

#include <gtest/gtest.h>

#include "studio/core/core_test_support.h"
#include "vask/formats.hpp"

namespace {

using gamedisc::Bytes;
using vask_test::TempFolder;

extern "C" int vask_c_header_probe(void);

TEST(StudioDisc, TheHeaderCompilesAsC) { EXPECT_EQ(vask_c_header_probe(), 9); }

TEST(StudioDisc, OpenGivesTheExactReasons) {
  TempFolder tmp;
  char err[256];
  memset(err, 'x', sizeof err);
  EXPECT_EQ(vask_disc_open(nullptr, err, sizeof err), nullptr);
  EXPECT_STREQ(err, "No disc image was given");
  EXPECT_EQ(vask_disc_open("", err, sizeof err), nullptr);
  EXPECT_STREQ(err, "No disc image was given");

  EXPECT_EQ(vask_disc_open(tmp.file("missing.iso").c_str(), err, sizeof err), nullptr);
  EXPECT_EQ(strncmp(err, "The disc image couldn't be opened: ", 35), 0) << err;
  // The disc library still holds that failure: a step that did not call it gives its reason
  // alone, not the last failure's words.
  EXPECT_EQ(vask_disc_open(nullptr, err, sizeof err), nullptr);
  EXPECT_STREQ(err, "No disc image was given");

  // A file table with only its root entry.
  nodtest::Image img = nodtest::build_image({});
  Bytes flat = img.flat();
  const uint32_t fst = nodtest::rd_be32(img.boot.data() + 0x424);
  Bytes one = {0, 0, 0, 1};
  flat = nodtest::with_patch(flat, fst + 8, one);
  const std::string broken = tmp.write("broken.iso", flat);
  EXPECT_EQ(vask_disc_open(broken.c_str(), err, sizeof err), nullptr);
  EXPECT_STREQ(err, "The disc image's file table couldn't be read");

  // Buffers of length 1 and 0, and none.
  char one_byte[1] = {'x'};
  EXPECT_EQ(vask_disc_open(nullptr, one_byte, 1), nullptr);
  EXPECT_EQ(one_byte[0], 0);
  char untouched[4] = {'x', 'y', 0, 0};
  EXPECT_EQ(vask_disc_open(nullptr, untouched, 0), nullptr);
  EXPECT_EQ(untouched[0], 'x');
  EXPECT_EQ(vask_disc_open(nullptr, nullptr, 10), nullptr);
}

TEST(StudioDisc, GameIdAndNullHandles) {
  TempFolder tmp;
  vask_test::DiscPtr d = vask_test::open_game_disc(tmp);
  ASSERT_TRUE(d);
  EXPECT_STREQ(vask_disc_game_id(d.get()), "RQ4E01");
  EXPECT_STREQ(vask_disc_game_id(nullptr), "");
  vask_disc_close(nullptr);
}

TEST(StudioDisc, FileTablePaths) {
  // root: a/ (b, sub/ (c)), top, a twin "top" later; a folder whose name lies past the table.
  Bytes fst(12 * 8, 0);
  std::string names;
  auto name = [&](const std::string& n) {
    const uint32_t off = uint32_t(names.size());
    names += n;
    names += '\0';
    return off;
  };
  auto entry = [&](int i, bool dir, uint32_t name_off, uint32_t third) {
    fst[12 * i] = dir ? 1 : 0;
    fst[12 * i + 1] = uint8_t(name_off >> 16);
    fst[12 * i + 2] = uint8_t(name_off >> 8);
    fst[12 * i + 3] = uint8_t(name_off);
    gamedisc::be32(fst, 12 * size_t(i) + 8, third);
  };
  entry(0, true, name(""), 8);
  entry(1, true, name("a"), 5);
  entry(2, false, name("b"), 1);
  entry(3, true, name("sub"), 5);
  entry(4, false, name("c"), 1);
  entry(5, false, name("top"), 1);
  entry(6, true, 0xFFFFFF, 8);  // a folder whose name lies past the table
  entry(7, false, name("top"), 1);
  fst.insert(fst.end(), names.begin(), names.end());
  const auto files = vask::parse_fst(fst.data(), fst.size());
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files.at("a/b"), 2u);
  EXPECT_EQ(files.at("a/sub/c"), 4u);
  EXPECT_EQ(files.at("top"), 7u);  // the later twin
  EXPECT_EQ(files.count("/top"), 0u);
  EXPECT_TRUE(vask::parse_fst(fst.data(), 11).empty());
  EXPECT_TRUE(vask::parse_fst(fst.data(), 12 * 7).empty());  // entries that do not fit
}

TEST(StudioDisc, MainExecutableReadsByAddress) {
  Bytes dol(0x300, 0);
  gamedisc::be32(dol, 0x00, 0x100);  // text 0: 0x80003000, 0x80 bytes
  gamedisc::be32(dol, 0x48, 0x80003000);
  gamedisc::be32(dol, 0x90, 0x80);
  gamedisc::be32(dol, 0x04, 0x180);  // text 1 right after it in memory
  gamedisc::be32(dol, 0x4C, 0x80003080);
  gamedisc::be32(dol, 0x94, 0x80);
  for (size_t i = 0x100; i < 0x200; ++i) dol[i] = uint8_t(i);
  Bytes out = {9};
  EXPECT_TRUE(vask::dol_read(dol, 0x80003080, 0, out));  // the very end of text 0
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(vask::dol_read(dol, 0x80003004, 4, out));
  EXPECT_EQ(out, (Bytes{4, 5, 6, 7}));
  out = {9};
  EXPECT_FALSE(vask::dol_read(dol, 0x8000307E, 4, out));  // across the two sections
  EXPECT_EQ(out, Bytes{9});
  EXPECT_FALSE(vask::dol_read(dol, 0x80004000, 4, out));
  EXPECT_FALSE(vask::dol_read(Bytes(dol.begin(), dol.begin() + 255), 0x80003004, 4, out));
}

// A section serves every range it holds whose bytes lie in the file: what its header
// claims beyond the file's end, or that it is empty, takes nothing from the rest.
TEST(StudioDisc, ASectionServesTheBytesTheFileHas) {
  Bytes dol(0x200, 0);
  gamedisc::be32(dol, 0x00, 0x100);  // text 0: 0x80003000, claims 0x1000 bytes, 0x100 in the file
  gamedisc::be32(dol, 0x48, 0x80003000);
  gamedisc::be32(dol, 0x90, 0x1000);
  gamedisc::be32(dol, 0x1C, 0x1F0);  // data 0: 0x80100000, empty
  gamedisc::be32(dol, 0x64, 0x80100000);
  gamedisc::be32(dol, 0x08, 0x180);  // text 2: 0xFFFFFFF0 to the end of the address space
  gamedisc::be32(dol, 0x50, 0xFFFFFFF0);
  gamedisc::be32(dol, 0x98, 0x10);
  for (size_t i = 0x100; i < 0x200; ++i) dol[i] = uint8_t(i);
  struct Case {
    uint32_t addr, n;
    bool served;
    uint8_t first;
  };
  for (const Case c :
       {Case{0x80003000, 4, true, 0x00}, Case{0x800030FC, 4, true, 0xFC}, Case{0x800030FD, 4, false, 0},
        Case{0x80003100, 0, true, 0}, Case{0x80003100, 1, false, 0}, Case{0x80100000, 0, true, 0},
        Case{0x80100000, 1, false, 0}, Case{0xFFFFFFF0, 16, true, 0x80}, Case{0xFFFFFFFC, 8, false, 0}}) {
    Bytes out = {9};
    EXPECT_EQ(vask::dol_read(dol, c.addr, c.n, out), c.served) << std::hex << c.addr;
    if (!c.served) {
      EXPECT_EQ(out, Bytes{9}) << std::hex << c.addr;
    } else {
      EXPECT_EQ(out.size(), c.n);
      if (c.n > 0) {
        EXPECT_EQ(out[0], c.first) << std::hex << c.addr;
      }
    }
  }
}

TEST(StudioDisc, ZeroLengthFileAndVaskFsysEntryFailures) {
  TempFolder tmp;
  nodtest::ImageOptions o;
  o.files = {{"empty.fsys", {}}, {"x/y.bin", Bytes(10, 1)}};
  const std::string path = tmp.write("small.iso", nodtest::build_image(o).flat());
  char err[256];
  VaskDisc* d = vask_disc_open(path.c_str(), err, sizeof err);
  ASSERT_NE(d, nullptr) << err;
  size_t size = 99;
  EXPECT_EQ(vask_fsys_entry(d, "empty", 0, &size), nullptr);  // read, but no archive
  EXPECT_EQ(vask_fsys_entry(d, "nothing", 0, &size), nullptr);
  EXPECT_EQ(vask_fsys_entry(nullptr, "empty", 0, &size), nullptr);
  EXPECT_EQ(vask_fsys_entry(d, nullptr, 0, &size), nullptr);
  vask_disc_close(d);
}

}  // namespace
