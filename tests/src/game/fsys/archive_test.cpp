/*
 * Builds archives and tables of contents in memory, runs the parsing functions over them and
 * compares the results with the entries they were built from. An archive first goes through
 * fsys_archive_check, which fills the info struct that the entry and find lookups then take. An
 * entry obtained that way still has to pass fsys_entry_in_file before its bytes are followed. The
 * refusal tests start from a valid image, change words or cut its tail, and expect a definite
 * answer. Those images sit in GuardedBytes, so a stray read past the end crashes the test instead
 * of going unseen.
 */
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fsys/fsys_format.h"
#include "support/fsys_test_writer.h"
#include "src/game/fsys/guarded_bytes.h"

namespace {

using fsys_test::Bytes;
using fsys_test::Entry;
using fsys_test::GuardedBytes;
using fsys_test::put32;

// The tests rely on positions here: index 1 and index 3 share the id 0x402, so that lookups have a
// duplicate to choose from, and index 4 has no data, so that a size of zero is covered. Packed and
// plain entries are mixed so that both ways of reading are taken.
std::vector<Entry> sample_entries() {
  return {
      {0x00000201, 7, fsys_test::text_like(5000, 1), true, "script.scd", ""},
      {0x00000402, 8, fsys_test::image_like(3000, 2), false, "floor.gtx", ""},
      {0x00000603, 9, fsys_test::image_like(40000, 3), true, "model.mdl", ""},
      {0x00000402, 10, Bytes(100, 0x5A), false, "duplicate.bin", ""},
      {0x00000804, 11, {}, false, "empty", ""},
  };
}

TEST(FsysArchive, BuiltArchiveParsesAndEveryEntryDecodes) {
  const std::vector<Entry> entries = sample_entries();
  const Bytes archive = fsys_test::build_archive(0x12340000, entries);
  GuardedBytes file(archive);

  FsysArchiveInfo info;
  // An assertion rather than an expectation, because info is used by the rest of the test and
  // holds nothing useful if the check fails.
  ASSERT_EQ(fsys_archive_check(file.data(), file.size(), &info), FSYS_ARCHIVE_OK);
  EXPECT_EQ(info.groupID, 0x12340000u);
  EXPECT_EQ(info.numEntries, entries.size());
  EXPECT_EQ(info.flags, 0u);

  for (uint32_t i = 0; i < entries.size(); ++i) {
    const Entry& want = entries[i];
    FsysEntryInfo e;
    ASSERT_TRUE(fsys_archive_entry(file.data(), &info, i, &e));
    EXPECT_EQ(e.id, want.id);
    EXPECT_EQ(e.groupID, want.group);
    EXPECT_EQ(fsys_entry_packed(&e), want.packed ? 1 : 0);
    EXPECT_EQ(fsys_entry_size(&e), want.data.size());
    EXPECT_STREQ(fsys_string_at(file.data(), info.dataOffset, e.nameOffset), want.name.c_str());
    // Has to hold before the offset is added to the file pointer below; the archive check alone
    // does not vouch for an entry's data.
    ASSERT_TRUE(fsys_entry_in_file(&e, file.size()));

    const uint8_t* stored = file.data() + e.offset;
    // The destination as the loader sizes it: the unpacked size rounded up to 32.
    Bytes out(fsys_test::align32(fsys_entry_size(&e)));
    if (fsys_entry_packed(&e)) {
      ASSERT_TRUE(fsys_lzss_is_packed(stored, e.stored));
      // A fresh zeroed window for each entry, so that no entry's result can depend on the one
      // decoded before it.
      uint8_t window[4096] = {};
      const FsysLzssResult r = fsys_lzss_unpack(stored, e.stored, out.data(), out.size(), window);
      EXPECT_EQ(r.status, FSYS_LZSS_OK) << i;
      ASSERT_EQ(r.written, want.data.size()) << i;
    } else {
      ASSERT_EQ(e.stored, want.data.size());
      memcpy(out.data(), stored, e.stored);
    }
    EXPECT_EQ(0, memcmp(out.data(), want.data.data(), want.data.size())) << i;
  }
  FsysEntryInfo e;
  // Valid indexes run from 0 to the count less one, so with five entries index 5 is the first to
  // be refused.
  EXPECT_FALSE(fsys_archive_entry(file.data(), &info, uint32_t(entries.size()), &e));
}

TEST(FsysArchive, LookupsTakeTheFirstMatch) {
  const Bytes archive = fsys_test::build_archive(1, sample_entries());
  FsysArchiveInfo info;
  ASSERT_EQ(fsys_archive_check(archive.data(), archive.size(), &info), FSYS_ARCHIVE_OK);
  EXPECT_EQ(fsys_archive_find(archive.data(), &info, 0x00000402), 1);  // not 3
  EXPECT_EQ(fsys_archive_find(archive.data(), &info, 0x00000603), 2);
  EXPECT_EQ(fsys_archive_find(archive.data(), &info, 0x00000999), -1);

  struct Type {
    uint32_t id;
    uint32_t type;
  };
  // The type is the six bits from bit 9 up: 0x12345678 shifted right by 9 and masked with 0x3F
  // gives 0x2B. 0x7E00 has just those bits set, and 0xFFFF81FF has all but those set, so a mask
  // that is too wide or shifted wrongly shows up in one of them.
  for (const Type t : {Type{0x00000201, 1}, Type{0x00007E00, 0x3F}, Type{0xFFFF81FF, 0}, Type{0x12345678, 0x2B}}) {
    EXPECT_EQ(fsysEntryGetType(t.id), t.type) << std::hex << t.id;
  }

  // The id 0x20 is there twice to show that the earlier row wins, as it does for archive entries.
  const Bytes toc = fsys_test::build_toc({{0x10, "rooms/r010"}, {0x20, "first"}, {0x20, "second"}});
  EXPECT_STREQ(fsys_toc_name(toc.data(), toc.size(), 0x20), "first");
  EXPECT_STREQ(fsys_toc_name(toc.data(), toc.size(), 0x10), "rooms/r010");
  EXPECT_EQ(fsys_toc_name(toc.data(), toc.size(), 0x30), nullptr);
}

// fsys_toc_check judges the header and the rows, not the names. A bad name offset therefore leaves
// the table usable, and it is the lookup of that one name that gives null.
TEST(FsysArchive, HostileTablesOfContentsAreRefused) {
  struct Case {
    const char* what;
    // Rows start at 0x20 and take 8 bytes, with the name offset in the second word, so row 1 has
    // its name offset at 0x2C. Row 1 is also the one with the id 0x20 that is looked up below.
    size_t row;  // row whose name offset is changed, or SIZE_MAX
    uint32_t name;  // its new name offset
    // The large count used below is chosen for its product: 0x20000000 rows of 8 bytes make
    // 0x100000000, which is zero in 32 bits, so a size computed in 32 bits would let it through.
    uint32_t rows;  // row count written, or 0 to keep
    size_t cut;  // bytes given (0: all)
    bool usable;  // fsys_toc_check
  };
  const Bytes toc = fsys_test::build_toc({{0x10, "a"}, {0x20, "bb"}});
  const Case cases[] = {
      {"a name offset past the file", 1, 0xFFFFFFF0u, 0, 0, true},
      {"a name offset at the last byte, which is its NUL", 1, uint32_t(toc.size() - 1), 0, 0, true},
      {"a name without its NUL", SIZE_MAX, 0, 0, toc.size() - 1, true},
      {"more rows than the file holds", SIZE_MAX, 0, 0x20000000u, 0, false},
      {"a file shorter than its header", SIZE_MAX, 0, 0, 0x13, false},
  };
  for (const Case& c : cases) {
    Bytes b = toc;
    if (c.row != SIZE_MAX) put32(b, 0x20 + 8 * c.row + 4, c.name);
    if (c.rows != 0) put32(b, 0x08, c.rows);
    GuardedBytes file(b.data(), c.cut != 0 ? c.cut : b.size());
    EXPECT_EQ(fsys_toc_check(file.data(), file.size(), nullptr), c.usable ? 1 : 0) << c.what;
    const char* name = fsys_toc_name(file.data(), file.size(), 0x20);
    // The last byte is still inside the file and is a terminator, so this offset names an empty
    // string and not a missing one.
    if (c.row == 1 && c.name == toc.size() - 1) {
      EXPECT_STREQ(name, "") << c.what;
    } else {
      EXPECT_EQ(name, nullptr) << c.what;
    }
  }
}

TEST(FsysArchive, HostileArchivesAreRefusedBeforeAnythingIsFollowed) {
  fsys_test::Layout l;
  // The layout records where the builder put the lists and records, so that the cases can aim at
  // them without fixed offsets.
  const Bytes good = fsys_test::build_archive(7, sample_entries(), false, &l);
  struct Case {
    const char* what;
    size_t at;  // word to change
    uint32_t value;
    FsysArchiveStatus status;
  };
  const uint32_t region = uint32_t(l.region);
  // A record takes 0x34 bytes: one at region - 0x34 just fits and one at region - 0x33 is a byte
  // too long. The word at l.offsets + 4 * i is the record offset of entry i. An entry count of
  // 0x40000000 makes a list of 0x100000000 bytes, zero in 32 bits. A record at l.offsets - 0x30
  // ends four bytes into the list and so covers its first word. Records may touch but not overlap,
  // which is why the one placed 0x34 behind the last is accepted.
  const Case cases[] = {
      {"dataOffset beyond the bytes", 0x1C, uint32_t(good.size() + 1), FSYS_ARCHIVE_SHORT},
      {"dataOffset at its largest", 0x1C, 0xFFFFFFFFu, FSYS_ARCHIVE_SHORT},
      {"table list past the region", 0x18, region - 11, FSYS_ARCHIVE_BAD_TABLE},
      {"table list offset wraps", 0x18, 0xFFFFFFF8u, FSYS_ARCHIVE_BAD_TABLE},
      {"entry count too large", 0x0C, 0x40000000u, FSYS_ARCHIVE_BAD_OFFSETS},
      {"entry count at its largest", 0x0C, 0xFFFFFFFFu, FSYS_ARCHIVE_BAD_OFFSETS},
      {"entry offsets past the region", l.table, region - 8, FSYS_ARCHIVE_BAD_OFFSETS},
      {"a record cut by the region's end", l.offsets + 4, region - 0x33, FSYS_ARCHIVE_BAD_RECORD},
      {"a record offset that wraps", l.offsets + 8, 0xFFFFFFF0u, FSYS_ARCHIVE_BAD_RECORD},
      {"a record ending exactly at the region's end", l.offsets, region - 0x34, FSYS_ARCHIVE_OK},
      // The loader writes a record's run-time words: they must not land on the lists.
      {"a record over the entry offsets", l.offsets + 4, uint32_t(l.offsets) - 0x30, FSYS_ARCHIVE_BAD_RECORD},
      {"a record over the table list", l.offsets, uint32_t(l.table) + 8, FSYS_ARCHIVE_BAD_RECORD},
      // Nor on another record, whose fields or buffer address they would overwrite.
      {"a record four bytes into another", l.offsets + 4, uint32_t(l.records[0]) + 4, FSYS_ARCHIVE_BAD_RECORD},
      {"a record whose run-time words lie on another's fields", l.offsets, uint32_t(l.records[1]) - 0x0C,
       FSYS_ARCHIVE_BAD_RECORD},
      {"two positions naming one record", l.offsets + 16, uint32_t(l.records[2]), FSYS_ARCHIVE_BAD_RECORD},
      {"a record moved to just behind the last", l.offsets, uint32_t(l.records.back()) + 0x34, FSYS_ARCHIVE_OK},
  };
  // Each case changes one word of a fresh copy, so the status can come from that word alone. The
  // info pointer is null because the check may be run just for its status.
  for (const Case& c : cases) {
    Bytes b = good;
    put32(b, c.at, c.value);
    GuardedBytes file(b);
    EXPECT_EQ(fsys_archive_check(file.data(), file.size(), nullptr), c.status) << c.what;
  }

  // A region that ends inside the header, with an empty table list within it.
  Bytes inside = good;
  put32(inside, 0x0C, 0);
  put32(inside, 0x18, 0x20);
  put32(inside, 0x1C, 48);
  put32(inside, 0x20, 0);
  GuardedBytes in_header(inside);
  EXPECT_EQ(fsys_archive_check(in_header.data(), in_header.size(), nullptr), FSYS_ARCHIVE_SHORT);

  // Every cut of the region: refused as short until the whole region is there, and no
  // read strays past the bytes given.
  for (size_t cut = 0; cut <= l.region; ++cut) {
    GuardedBytes file(good.data(), cut);
    const FsysArchiveStatus s = fsys_archive_check(file.data(), file.size(), nullptr);
    // The check accepts the region without the bytes behind it, so the entries' data may still be
    // missing when it returns OK.
    EXPECT_EQ(s, cut < l.region ? FSYS_ARCHIVE_SHORT : FSYS_ARCHIVE_OK) << cut;
  }
}

TEST(FsysArchive, EntryDataAndStringsAreRangeChecked) {
  struct Case {
    uint32_t offset;
    uint32_t stored;
    uint64_t file;
    bool inside;
  };
  // An entry may end exactly at the file's end, as 0x100 + 0x20 = 0x120 does. 0xFFFFFFF0 + 0x20 is
  // 0x100000010, past a file of 4 GB, but would wrap to 0x10 and look valid if added in 32 bits.
  // An empty entry may start at the end but not beyond it.
  for (const Case c :
       {Case{0x100, 0x20, 0x120, true}, Case{0x100, 0x21, 0x120, false}, Case{0xFFFFFFF0u, 0x20, 0x100000000ull, false},
        Case{0x120, 0, 0x120, true}, Case{0x121, 0, 0x120, false}}) {
    FsysEntryInfo e{};
    e.offset = c.offset;
    e.stored = c.stored;
    EXPECT_EQ(fsys_entry_in_file(&e, c.file), c.inside ? 1 : 0) << std::hex << c.offset << " " << c.stored;
  }

  // The last two characters have no terminator before the end, so a string starting at 3 must be
  // refused without reading byte 5, which lies on the guard page.
  const char text[] = {'a', 'b', 0, 'c', 'd'};
  GuardedBytes bytes(reinterpret_cast<const uint8_t*>(text), sizeof text);
  EXPECT_STREQ(fsys_string_at(bytes.data(), bytes.size(), 0), "ab");
  EXPECT_STREQ(fsys_string_at(bytes.data(), bytes.size(), 2), "");
  EXPECT_EQ(fsys_string_at(bytes.data(), bytes.size(), 3), nullptr);  // runs off the end
  EXPECT_EQ(fsys_string_at(bytes.data(), bytes.size(), 5), nullptr);
  EXPECT_EQ(fsys_string_at(bytes.data(), bytes.size(), 0xFFFFFFFFu), nullptr);
}

// The last argument of build_archive asks for an external archive, which sets the flag and stores
// each entry's path where pathOffset points.
TEST(FsysArchive, ExternalArchivesKeepTheirPaths) {
  std::vector<Entry> entries = sample_entries();
  entries[0].path = "ext/script.scd";
  const Bytes archive = fsys_test::build_archive(3, entries, true);
  FsysArchiveInfo info;
  ASSERT_EQ(fsys_archive_check(archive.data(), archive.size(), &info), FSYS_ARCHIVE_OK);
  EXPECT_EQ(info.flags & FSYS_ARCHIVE_EXTERNAL, 1u);
  FsysEntryInfo e;
  ASSERT_TRUE(fsys_archive_entry(archive.data(), &info, 0, &e));
  EXPECT_STREQ(fsys_string_at(archive.data(), info.dataOffset, e.pathOffset), "ext/script.scd");
  // The base size for recomputing fileSize when external files change entry sizes.
  EXPECT_EQ(info.baseSize, info.dataOffset);
}

}  // namespace
