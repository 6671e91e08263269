#include <algorithm>

#include <gtest/gtest.h>

#include "studio/core/core_test_support.h"
#include "vask/formats.hpp"

namespace {

using gamedisc::Bytes;

std::vector<vask::MessageLine> decode(const Bytes& b) {
  std::vector<vask::MessageLine> lines;
  vask::bank_text(b.data(), b.size(), lines);
  return lines;
}

TEST(StudioText, BankDecoding) {
  const Bytes bank = gamedisc::message_bank(
      {{1, {0x00E9, 0x4E2D}}, {2, {0xD83D}}, {3, {'A', 0xFFFF, 0x0801, 0x0203, 0x0400, 0x4200}}});
  const auto lines = decode(bank);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].second, "\xC3\xA9\xE4\xB8\xAD");
  EXPECT_EQ(lines[1].second, "[D83D]");
  EXPECT_EQ(lines[2].second, "A<08:01020304>B");

  Bytes empty = bank;
  gamedisc::be16(empty, 4, 0);
  EXPECT_TRUE(decode(empty).empty());
  EXPECT_TRUE(decode(Bytes(bank.begin(), bank.begin() + 15)).empty());
  // The last entry partly outside: the earlier ones stay.
  EXPECT_EQ(decode(Bytes(bank.begin(), bank.begin() + 16 + 8 + 4)).size(), 1u);
  // An offset outside the bank gives an empty text.
  Bytes out_of = bank;
  gamedisc::be32(out_of, 20, 0xFFFF);
  EXPECT_EQ(decode(out_of)[0].second, "");
}

TEST(StudioText, CleanText) {
  struct Case {
    const char* raw;
    const char* clean;
  };
  for (const Case c : {Case{"<00>Hello<07:1F> world<00>", "Hello world"}, Case{"a<0a>b", "a<0a>b"},
                       Case{"x<12:>y", "xy"}, Case{"a<1", "a<1"}, Case{"  <00> <00>", ""},
                       Case{"\xC2\xA0 mid \xE3\x80\x80", "mid"}, Case{"[D83D]", "[D83D]"}}) {
    EXPECT_EQ(vask::clean_text(c.raw), c.clean) << c.raw;
  }
}

TEST(StudioText, LookupsAndCount) {
  vask_test::TempFolder tmp;
  vask_test::DiscPtr d = vask_test::open_game_disc(tmp);
  ASSERT_TRUE(d);
  EXPECT_STREQ(vask_text(d.get(), 0x10), "Hello world");
  EXPECT_STREQ(vask_text_raw(d.get(), 0x10), "<00>Hello<07:1F> world<00>");
  EXPECT_STREQ(vask_text(d.get(), 0x20), "PDA");  // from pda_menu
  EXPECT_STREQ(vask_text(d.get(), 0x123456), "");
  const char* first = vask_text(d.get(), 1001);
  EXPECT_EQ(vask_text_count(d.get()), vask_text_count(d.get()));
  EXPECT_GT(vask_text_count(d.get()), 400);
  EXPECT_EQ(vask_text(d.get(), 1001), first);  // cached texts stay where they are
  EXPECT_STREQ(vask_text(nullptr, 1), "");
  EXPECT_EQ(vask_text_count(nullptr), 0);
}

// The scan reads an archive's first bytes and then only its message banks; an archive whose
// list outgrows those bytes is read whole. Both give every text, the first archive's text
// of an id shared by two archives, and a bank cut by its file's end up to that end.
TEST(StudioText, ScanOfArchivesListedInTheirHeadAndOnlyWhole) {
  using fsys_test::Entry;
  std::vector<Entry> big;
  big.push_back(Entry{0x500, 5, gamedisc::message_bank({{7, {'b', 'i', 'g'}}, {9, {'f', 'i', 'r', 's', 't'}}}), true,
                      "bank", ""});
  // 800 entries of 100-letter names: some 120 KB of list before the data.
  for (uint32_t i = 0; i < 800; ++i) big.push_back(Entry{0x1000 + i, 3, Bytes(8, 1), false, std::string(100, 'n'), ""});
  const Bytes small = fsys_test::build_archive(
      2, {Entry{0x600, 9, Bytes(64, 2), false, "model", ""},
          Entry{0x601, 5, gamedisc::message_bank({{8, {'s', 'm'}}, {9, {'s', 'e', 'c', 'o', 'n', 'd'}}}), false,
                "texts", ""}});
  Bytes cut = fsys_test::build_archive(
      3, {Entry{0x700, 5, gamedisc::message_bank({{11, {'e', 'n', 'd', 'i', 'n', 'g'}}}), false, "cut", ""}});
  // The file ends inside the last text, before its last two letters and its end.
  const uint8_t ng[4] = {0, 'n', 0, 'g'};
  cut.resize(size_t(std::search(cut.begin(), cut.end(), ng, ng + 4) - cut.begin()));
  nodtest::ImageOptions o;
  o.files = {{"a/big.fsys", fsys_test::build_archive(1, big)}, {"b/small.fsys", small}, {"c/cut.fsys", cut}};
  vask_test::TempFolder tmp;
  const std::string path = tmp.write("scan.iso", nodtest::build_image(o).flat());
  vask_test::DiscPtr d(vask_disc_open(path.c_str(), nullptr, 0));
  ASSERT_TRUE(d);
  EXPECT_EQ(vask_text_count(d.get()), 4);
  EXPECT_STREQ(vask_text(d.get(), 7), "big");
  EXPECT_STREQ(vask_text(d.get(), 8), "sm");
  EXPECT_STREQ(vask_text(d.get(), 9), "first");
  EXPECT_STREQ(vask_text(d.get(), 11), "endi");
}

// An archive the disc layer cannot read to its end gives the scan nothing: neither the
// texts of the banks before the failure nor their ids, so a later archive's bank of the
// same id is the one decoded; a failure in bytes that hold no bank passes it over too.
TEST(StudioText, AnArchiveThatDoesNotReadToItsEndIsPassedOver) {
  using fsys_test::Entry;
  const Bytes early = gamedisc::message_bank({{1, {'e', 'a', 'r', 'l', 'y'}}});
  const Bytes kept = gamedisc::message_bank({{1, {'k', 'e', 'p', 't'}}});
  struct Case {
    const char* what;
    std::vector<Entry> broken;
  };
  const Case cases[] = {
      {"a bank past the failure",
       {Entry{0x800, 5, early, false, "first", ""},
        Entry{0x801, 5, gamedisc::message_bank({{2, {'l', 'a', 't', 'e'}}}), false, "second", ""},
        Entry{0x802, 3, Bytes(0x40000, 9), false, "data", ""}}},
      {"only data past the failure",
       {Entry{0x800, 5, early, false, "first", ""}, Entry{0x802, 3, Bytes(0x40000, 9), false, "data", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes broken = fsys_test::build_archive(1, c.broken);
    nodtest::ImageOptions o;
    // In path order the broken archive comes first; on the disc it lies last, so that the
    // image can end inside it.
    o.files = {{"b/good.fsys", fsys_test::build_archive(2, {Entry{0x800, 5, kept, false, "texts", ""}})},
               {"a/broken.fsys", broken}};
    const nodtest::Image img = nodtest::build_image(o);
    uint64_t at = 0;
    for (const nodtest::Image::File& f : img.files) {
      if (f.path.find("broken") != std::string::npos) at = f.offset;
    }
    ASSERT_NE(at, 0u);
    // A compressed image whose block half way into the archive's last entry no longer
    // matches its checksum: the disc layer refuses to read it.
    constexpr uint32_t kBlock = 0x8000;
    Bytes gcz = nodtest::write_gcz(img, kBlock);
    const uint64_t blocks = (img.size + kBlock - 1) / kBlock;
    const uint64_t bad = (at + broken.size() - kBlock) / kBlock;
    uint64_t pointer = 0;
    for (int i = 7; i >= 0; --i) pointer = pointer << 8 | gcz[size_t(32 + 8 * bad + uint64_t(i))];
    gcz[size_t(32 + 12 * blocks + (pointer & ~(1ull << 63)) + 2)] ^= 0x5A;
    vask_test::TempFolder tmp;
    const std::string path = tmp.write("broken.gcz", gcz);
    vask_test::DiscPtr d(vask_disc_open(path.c_str(), nullptr, 0));
    ASSERT_TRUE(d);
    EXPECT_EQ(vask_text_count(d.get()), 1);
    EXPECT_STREQ(vask_text(d.get(), 1), "kept");
    EXPECT_STREQ(vask_text(d.get(), 2), "");
  }
}

}  // namespace
