#include <string.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "doredo/byte_order.hpp"
#include "studio/core/core_test_support.h"
#include "vask/formats.hpp"

namespace {

using gamedisc::Bytes;

Bytes packed(uint32_t unpacked, const Bytes& stream) {
  Bytes b(16, 0);
  memcpy(b.data(), "LZSS", 4);
  gamedisc::be32(b, 4, unpacked);
  gamedisc::be32(b, 8, 0);  // compSize is not read
  b.insert(b.end(), stream.begin(), stream.end());
  return b;
}

TEST(StudioFsys, LzssCases) {
  const Bytes abc = packed(3, {0xFF, 'A', 'B', 'C'});
  EXPECT_EQ(vask::lzss(abc.data(), abc.size()), (Bytes{'A', 'B', 'C'}));
  // A literal at 0xFEE, then a reference to 0xFEE that overlaps what it writes.
  const Bytes aaaa = packed(4, {0x01, 'A', 0xEE, 0xF0});
  EXPECT_EQ(vask::lzss(aaaa.data(), aaaa.size()), (Bytes{'A', 'A', 'A', 'A'}));
  // The header's unpacked size is not read: a small or zero one cuts nothing.
  for (uint32_t header : {0u, 2u}) {
    const Bytes cut_header = packed(header, {0x01, 'A', 0xEE, 0xF0});
    EXPECT_EQ(vask::lzss(cut_header.data(), cut_header.size()), (Bytes{'A', 'A', 'A', 'A'})) << header;
  }
  // A literal and seven 18-byte references: 127 bytes from 32, more than three times the
  // packed size, whatever the header claims.
  Bytes seven = {0x01, 'A'};
  for (int i = 0; i < 7; ++i) seven.insert(seven.end(), {0xEE, 0xFF});
  for (uint32_t header : {0u, 16u, 127u}) {
    const Bytes long_run = packed(header, seven);
    EXPECT_EQ(vask::lzss(long_run.data(), long_run.size()), Bytes(127, 'A')) << header;
    Bytes reused(300, 'x');
    EXPECT_EQ(vask::lzss_into(long_run.data(), long_run.size(), reused), 127u) << header;
    EXPECT_EQ(Bytes(reused.begin(), reused.begin() + 127), Bytes(127, 'A')) << header;
    Bytes small(5, 'x');
    EXPECT_EQ(vask::lzss_into(long_run.data(), long_run.size(), small), 127u) << header;
    EXPECT_EQ(Bytes(small.begin(), small.begin() + 127), Bytes(127, 'A')) << header;
  }
  // A huge promised size costs only what the stream can fill.
  const Bytes huge = packed(0xFFFFFFFF, {0x00, 0x00, 0x0F});
  EXPECT_EQ(vask::lzss(huge.data(), huge.size()), Bytes(18, 0));  // unwritten window bytes are 0
  EXPECT_TRUE(vask::lzss(abc.data(), 16).empty());
  const Bytes cut = packed(10, {0x00, 0x12});  // a reference missing its second byte
  EXPECT_TRUE(vask::lzss(cut.data(), cut.size()).empty());
}

TEST(StudioFsys, EntryListsSkipRecordsOutsideTheArchive) {
  using fsys_test::Entry;
  fsys_test::Layout layout;
  Bytes arc = fsys_test::build_archive(
      7,
      {Entry{1, 5, Bytes(4, 'a'), false, "one", ""}, Entry{2, 9, Bytes(4, 'b'), false, "two", ""},
       Entry{3, 9, Bytes(40, 'c'), true, "three", ""}},
      false, &layout);
  // The second record's position moves past the end.
  gamedisc::be32(arc, layout.offsets + 4, uint32_t(arc.size()));
  const auto entries = vask::fsys_entries(arc);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].index, 0);
  EXPECT_EQ(entries[0].name, "one");
  EXPECT_EQ(entries[0].type, 5u);
  EXPECT_EQ(entries[1].index, 2);
  EXPECT_TRUE(entries[1].packed);
  EXPECT_EQ(vask::fsys_load(arc, entries[1]), Bytes(40, 'c'));

  EXPECT_TRUE(vask::fsys_entries(Bytes(arc.begin(), arc.begin() + 31)).empty());
  Bytes wrong = arc;
  wrong[0] = 'X';
  EXPECT_TRUE(vask::fsys_entries(wrong).empty());

  // Stored size past the end: cut at the end. Offset past the end: empty.
  vask::FsysEntry e = entries[0];
  e.stored = 0xFFFFFFF0;
  EXPECT_EQ(vask::fsys_load(arc, e).size(), arc.size() - e.offset);
  e.offset = uint32_t(arc.size());
  EXPECT_TRUE(vask::fsys_load(arc, e).empty());
  // A packed entry of 16 bytes or fewer unpacks to nothing.
  e = entries[1];
  e.stored = 16;
  EXPECT_TRUE(vask::fsys_load(arc, e).empty());
}

// Two bounds on damaged lists: an entry list that the archive's end cuts has no more
// entries (reading its missing words as 0 would make the header the record of every
// position up to the count), and a name stops after 255 bytes (100,000 records could name
// one long run of bytes each).
TEST(StudioFsys, DamagedListsCostOnlyWhatTheyHold) {
  using fsys_test::Entry;
  fsys_test::Layout layout;
  Bytes arc = fsys_test::build_archive(7, {Entry{1, 5, Bytes(4, 'a'), false, "one", ""}}, false, &layout);
  const uint32_t record = uint32_t(layout.records[0]);
  // The entry list moves to the archive's last word, and the count says 3.
  arc.resize((arc.size() + 3) / 4 * 4 + 4, 0);
  gamedisc::be32(arc, arc.size() - 4, record);
  gamedisc::be32(arc, layout.table, uint32_t(arc.size() - 4));
  gamedisc::be32(arc, 0x0C, 3);
  auto entries = vask::fsys_entries(arc);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].index, 0);
  EXPECT_EQ(entries[0].name, "one");

  // A name of 300 bytes, then one that the archive's end stops.
  const uint32_t long_name = uint32_t(arc.size());
  arc.insert(arc.end(), 300, 'n');
  arc.push_back(0);
  gamedisc::be32(arc, record + 36, long_name);
  entries = vask::fsys_entries(arc);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, std::string(255, 'n'));
  const uint32_t last = uint32_t(arc.size());
  arc.insert(arc.end(), {'e', 'n', 'd'});
  gamedisc::be32(arc, record + 36, last);
  entries = vask::fsys_entries(arc);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "end");
}

TEST(StudioFsys, ArchiveTableTakesTheLastRowOfAnId) {
  const Bytes toc = fsys_test::build_toc({{0x10, "first"}, {0x20, "b"}, {0x10, "second"}});
  const auto m = vask::parse_toc(toc);
  EXPECT_EQ(m.at(0x10), "second");
  EXPECT_EQ(m.at(0x20), "b");
  EXPECT_TRUE(vask::parse_toc(Bytes(toc.begin(), toc.begin() + 11)).empty());
  // A name stops after 255 bytes: every row could name its own run as long as the file.
  const auto cut = vask::parse_toc(fsys_test::build_toc({{0x30, std::string(300, 'n')}, {0x31, "after"}}));
  EXPECT_EQ(cut.at(0x30), std::string(255, 'n'));
  EXPECT_EQ(cut.at(0x31), "after");
}

// The studio and the tool take an entry through vask_fsys_entry: a packed entry whose
// header is damaged or zeroed still hands out everything its stream holds.
TEST(StudioFsys, PackedEntriesUnpackWhateverTheirHeaderSays) {
  vask_test::TempFolder tmp;
  using fsys_test::Entry;
  Bytes data(5000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t("a game's packed entry "[i % 22] + i / 700);
  struct Case {
    const char* what;
    uint32_t header;
  };
  const Case cases[] = {
      {"the right size", uint32_t(data.size())}, {"zero", 0}, {"too small", 100}, {"far too large", 0xFFFFFFF0}};
  for (const Case& c : cases) {
    fsys_test::Layout layout;
    Bytes arc = fsys_test::build_archive(7, {Entry{1, 5, data, true, "packed", ""}}, false, &layout);
    const uint32_t at = doredo::load_be32(arc.data() + layout.records[0] + 4);
    gamedisc::be32(arc, at + 4, c.header);
    nodtest::ImageOptions o;
    o.files = {{"arc.fsys", arc}};
    const std::string path =
        tmp.write(std::string("h") + std::to_string(c.header) + ".iso", nodtest::build_image(o).flat());
    vask_test::DiscPtr d(vask_disc_open(path.c_str(), nullptr, 0));
    ASSERT_TRUE(d) << c.what;
    size_t size = 0;
    void* block = vask_fsys_entry(d.get(), "arc", 0, &size);
    ASSERT_NE(block, nullptr) << c.what;
    EXPECT_EQ(Bytes(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + size), data) << c.what;
    vask_free(block);
  }
}

TEST(StudioFsys, EntriesByIndexThroughTheDisc) {
  vask_test::TempFolder tmp;
  using fsys_test::Entry;
  fsys_test::Layout layout;
  Bytes arc =
      fsys_test::build_archive(7,
                               {Entry{1, 5, Bytes(4, 'a'), false, "one", ""},
                                Entry{2, 9, Bytes(4, 'b'), false, "two", ""}, Entry{3, 9, {}, false, "three", ""}},
                               false, &layout);
  gamedisc::be32(arc, layout.offsets + 4, 0xFFFFFF00);
  nodtest::ImageOptions o;
  o.files = {{"dir/arc.fsys", arc}};
  const std::string path = tmp.write("a.iso", nodtest::build_image(o).flat());
  vask_test::DiscPtr d(vask_disc_open(path.c_str(), nullptr, 0));
  ASSERT_TRUE(d);
  size_t size = 99;
  EXPECT_EQ(vask_fsys_entry(d.get(), "dir/arc", 1, &size), nullptr);
  void* two = vask_fsys_entry(d.get(), "dir/arc", 2, &size);
  ASSERT_NE(two, nullptr);  // no data, but a block
  EXPECT_EQ(size, 0u);
  vask_free(two);
  void* zero = vask_fsys_entry(d.get(), "dir/arc", 0, nullptr);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(memcmp(zero, "aaaa", 4), 0);
  vask_free(zero);
  vask_free(nullptr);
}

}  // namespace
