// Objects reached through a placed table's data slots: a slot word leading to a list
// record, its count and its entries, each placed and relocated, and every chain the disc
// cannot hold refused whole with the line of its declaration.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game_data_rules.h"
#include "support/dol_writer.h"

namespace gamedata_reach_test {

using ::testing::HasSubstr;
using ::testing::Not;

// Each case patches words in a small data section held in memory, wraps it into an executable,
// parses a short declaration text and checks the Result the generator returns for the two. The
// tests go through run, which takes any Disc and any declaration text, so a case differs from the
// good one by a word or two. Chains that lead through slot, list and count come first, then
// entries counted by a field of their own row. Faults in a declaration's text are tested with the
// parser alone, as they need no disc.
constexpr uint32_t kData = 0x80600000;

// A table of two 8-byte records at kData whose word 4 is a data slot; record 0's leads
// to a slot word at +0x40, a list at +0x48, its count (2) at +0x50 and two 8-byte entries
// at +0x60. Record 1's slot is null unless a case sets it.
struct Disc {
  // The section covers 0x80600000 to 0x806000FF. The refusal cases rely on this end: anything that
  // runs past offset 0x100 lies in no data section.
  std::vector<uint8_t> data = std::vector<uint8_t>(0x100, 0);
  // The list record is two words, the address of the count and then the address of the entries.
  // The count of 2 with 8-byte entries therefore gives 16 bytes at +0x60.
  Disc() {
    set(0x04, kData + 0x40);
    set(0x40, kData + 0x48);
    set(0x48, kData + 0x50);
    set(0x4C, kData + 0x60);
    set(0x50, 2);
  }
  // Takes an offset into the section, not a console address, while the value stored is often such
  // an address. A later call on the same offset replaces the word, which is how a case spoils a
  // good disc.
  void set(uint32_t at, uint32_t v) { dol_test::put32(data, at, v); }
  std::vector<uint8_t> dol() const {
    dol_test::Executable e;
    e.text.push_back({0x80003100, std::vector<uint8_t>(0x40, 0)});
    e.data.push_back({kData, data});
    e.bss = 0x80700000;
    e.bss_size = 0x1000;
    e.entry = 0x80003100;
    return dol_test::write(e);
  }
};

constexpr const char* kTable =
    "VASK_DATA_PLAIN(table, 0x80600000, 16);\n"
    "VASK_DATA_SLOTS(table, 8, 8, \"4:data\");\n";

// The table text and the chain are parsed as one file. A parse error fails the test but does not
// stop it, so the generator still runs on what was read.
gamedata::Result run(const Disc& disc, const std::string& reach = "VASK_DATA_REACH(table, 4, \"slot list\", 8);\n",
                     const char* table = kTable) {
  gamedata::Declarations d;
  std::vector<std::string> errors;
  gamedata::parse_declarations(std::string(table) + reach, "objects.cpp", d, errors);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
  const std::vector<uint8_t> dol = disc.dol();
  return gamedata::generate(d, dol.data(), dol.size());
}

TEST(GameDataReach, TheListBehindASlotWordIsPlacedAndRelocated) {
  Disc disc;
  disc.set(0x0C, kData + 0x40);  // both records share one list: placed once
  const gamedata::Result r = run(disc);
  EXPECT_TRUE(r.ok) << r.report;
  // Slot, list, count and entries make four reached objects, and the table's own row makes the
  // fifth row below. Following record 1's slot separately would raise both numbers.
  EXPECT_EQ(r.reached, 4u);
  EXPECT_EQ(r.rows, 5u);
  for (const char* line :
       {"table_x4_slot at 0x80600040, 4 bytes: the slot behind table+0x4", "table_x4_list at 0x80600048, 8 bytes",
        "table_x4_count at 0x80600050, 4 bytes", "table_x4_entries at 0x80600060, 16 bytes"})
    EXPECT_THAT(r.report, HasSubstr(line));
  // The slot word is left in native order, the list's addresses in the disc's.
  EXPECT_THAT(r.source,
              HasSubstr("(vask_data_table_x4_slot + 0), (uint64_t)(uintptr_t)(vask_data_table_x4_list + 0), 0}"));
  EXPECT_THAT(r.source,
              HasSubstr("(vask_data_table_x4_list + 0), (uint64_t)(uintptr_t)(vask_data_table_x4_count + 0), 1}"));
  EXPECT_THAT(r.source,
              HasSubstr("(vask_data_table_x4_list + 4), (uint64_t)(uintptr_t)(vask_data_table_x4_entries + 0), 1}"));
  // Offset 12 is record 1's slot (8 + 4). It is bound to the object named after record 0's slot,
  // table_x4_slot, because both words hold the same address.
  EXPECT_THAT(r.source, HasSubstr("(vask_data_table + 12), (uint64_t)(uintptr_t)(vask_data_table_x4_slot + 0), 1}"));
  EXPECT_THAT(r.source, HasSubstr("unsigned char vask_data_table_x4_entries[16];"));
}

TEST(GameDataReach, AChainTheDiscCannotHoldIsRefusedWhole) {
  struct Case {
    const char* what;
    // The offset of the one word to change and its new value. A count of 0x20, for example, asks
    // for 32 * 8 = 256 bytes from +0x60, which ends at +0x160, past the section's 0x100.
    uint32_t at, value;
    const char* refusal;
  } cases[] = {
      {"a slot outside the data", 0x04, 0x80900000,
       "table+0x4: not followed: its slot at 0x80900000 (+4 bytes) lies in no data section (objects.cpp:3)"},
      {"entries over the table's row", 0x4C, kData + 0x08, "its entries at 0x80600008 (16 bytes) overlaps table"},
      {"a count past the data", 0x50, 0x20, "its entries at 0x80600060 (+256 bytes) lies in no data section"},
      {"a count past the generator's bound", 0x50, 0x7FFFFFFF, "says 2147483647 entries, more than 65536"},
      {"a list that holds its own count", 0x48, kData + 0x4C, "its count at 0x8060004C overlaps its own list"},
      {"a null slot word", 0x40, 0, "its slot at 0x80600040 is null"},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so that one patch never carries over into the next.
    Disc disc;
    disc.set(c.at, c.value);
    const gamedata::Result r = run(disc);
    EXPECT_FALSE(r.ok) << c.what;
    // Zero even where the slot, list and count are sound and only the entries fail: no part of a
    // broken chain is kept.
    EXPECT_EQ(r.reached, 0u) << c.what;
    EXPECT_THAT(r.report, HasSubstr(c.refusal)) << c.what << "\n" << r.report;
  }
  // Record 1 reaches record 0's list as a slot word: one offset, two kinds.
  Disc twice;
  // The chain reads this word's target as a slot, but +0x48 is already the list of record 0's
  // chain. Only the second chain is refused, so the four objects of the first still count as
  // reached.
  twice.set(0x0C, kData + 0x48);
  const gamedata::Result r = run(twice);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.reached, 4u);
  EXPECT_THAT(r.report, HasSubstr("table+0xC: not followed: the word at 0x80600048 is read as its slot and as the "
                                  "list of table_x4_list"));
}

TEST(GameDataReach, MalformedChainsNameTheirLine) {
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"VASK_DATA_REACH(table, 4, \"slot slot slot slot list\", 8);\n",
       "objects.cpp:3: VASK_DATA_REACH: the chain takes more steps than the generator follows"},
      {"VASK_DATA_REACH(table, 0, \"slot list\", 8);\n", "the offset is no data slot of the object"},
      {"VASK_DATA_REACH(table, 4, \"slot\", 8);\n", "the chain ends in no list"},
      {"VASK_DATA_REACH(table, 4, \"list slot\", 8);\n", "malformed"},
      {"VASK_DATA_REACH(table, 4, \"slot list\", 0);\n", "malformed"},
      {"VASK_DATA_REACH(other, 4, \"slot list\", 8);\n", "names no object declared before it"},
      {"VASK_DATA_REACH(table, 4, \"list\", 8);\nVASK_DATA_REACH(table, 4, \"list\", 8);\n",
       "objects.cpp:4: VASK_DATA_REACH: the slot's chain is given twice"},
  };
  for (const Case& c : cases) {
    gamedata::Declarations d;
    std::vector<std::string> errors;
    gamedata::parse_declarations(std::string(kTable) + c.line, "objects.cpp", d, errors);
    // Fatal on purpose, since the next line indexes the first error. It also requires that one
    // fault gives exactly one message.
    ASSERT_EQ(errors.size(), 1u) << c.line;
    EXPECT_THAT(errors[0], HasSubstr(c.error)) << c.line;
  }
}

// A table of two 12-byte rows at +0x80 (an id, the address of its entries, their count):
// row 0's two entries of three words at +0xA0, row 1's three at +0xC0.
constexpr const char* kCounted =
    "VASK_DATA_RECORDS(rows, 0x80600080, 12, 12, 2, \"0:4 8:4\");\n"
    "VASK_DATA_SLOTS(rows, 12, 12, \"4:data\");\n"
    "VASK_DATA_REACH(rows, 4, \"counted:8\", 12);\n";

Disc counted_disc() {
  Disc disc;
  const uint32_t rows[2][3] = {{91, kData + 0xA0, 2}, {92, kData + 0xC0, 3}};
  for (uint32_t r = 0; r < 2; ++r)
    for (uint32_t w = 0; w < 3; ++w) disc.set(0x80 + r * 12 + w * 4, rows[r][w]);
  // Writes 15 words numbered from 1000. The first six fill +0xA0 to +0xB7 for row 0; from the
  // seventh on, 8 bytes are skipped, so row 1's nine words start at 0xA0 + 24 + 8 = 0xC0 and end
  // at +0xE3.
  for (uint32_t k = 0; k < 15; ++k) disc.set(0xA0 + 4 * k + (k >= 6 ? 8 : 0), 1000 + k);
  return disc;
}

gamedata::Result run_counted(const Disc& disc) { return run(disc, "", kCounted); }

TEST(GameDataReach, EntriesCountedByTheirRowAreSwappedAsWordsAndRelocated) {
  const gamedata::Result r = run_counted(counted_disc());
  EXPECT_TRUE(r.ok) << r.report;
  // One object for each row's entries. The count sits in the row itself, so no slot, list or count
  // object is added.
  EXPECT_EQ(r.reached, 2u);
  EXPECT_THAT(r.report, HasSubstr("rows_x4_words at 0x806000A0, 24 bytes: the words behind rows+0x4"));
  // The name carries the slot's offset from the start of the table, 12 + 4 = 0x10 for row 1, and
  // the size is 3 entries of 12 bytes.
  EXPECT_THAT(r.report, HasSubstr("rows_x10_words at 0x806000C0, 36 bytes: the words behind rows+0x10"));
  EXPECT_THAT(r.source, HasSubstr("{PC_DISC_FILL_SWAPPED, vask_data_rows_x4_words, 0x806000A0u, 24, 4,"));
  EXPECT_THAT(r.source, HasSubstr("{PC_DISC_FILL_SWAPPED, vask_data_rows_x10_words, 0x806000C0u, 36, 4,"));
  EXPECT_THAT(r.source, HasSubstr("(vask_data_rows + 4), (uint64_t)(uintptr_t)(vask_data_rows_x4_words + 0)"));
  EXPECT_THAT(r.source, HasSubstr("(vask_data_rows + 16), (uint64_t)(uintptr_t)(vask_data_rows_x10_words + 0)"));

  // Moved: the entries follow the row's address word, and a null one reaches nothing.
  Disc moved = counted_disc();
  // One 12-byte entry at +0xE4 ends at +0xF0, still inside the section.
  moved.set(0x84, kData + 0xE4);
  moved.set(0x88, 1);
  // Clears row 1's address but leaves its count at 3. A null address in the table's own slot is no
  // fault and the result stays ok, unlike a null slot word further along a chain, which is
  // refused.
  moved.set(0x90, 0);
  const gamedata::Result m = run_counted(moved);
  EXPECT_TRUE(m.ok) << m.report;
  EXPECT_EQ(m.reached, 1u);
  EXPECT_THAT(m.report, HasSubstr("rows_x4_words at 0x806000E4, 12 bytes: the words behind rows+0x4"));
  EXPECT_THAT(m.report, Not(HasSubstr("rows_x10_words")));
}

TEST(GameDataReach, EntriesCountedPastTheirDataAreRefusedWithTheirLine) {
  struct Case {
    const char* what;
    // Offsets 0x90 and 0x94 are row 1's address and count, so row 0 stays good throughout. In the
    // last case both rows name +0xA0 but count 3 and 2 entries, and the list is refused instead of
    // shared.
    uint32_t at, value;
    const char* refusal;
  } cases[] = {
      {"a count past the data", 0x94, 0x20,
       "rows+0x10: not followed: its words at 0x806000C0 (+384 bytes) lies in no data section (objects.cpp:3)"},
      {"a count past the generator's bound", 0x94, 0x7FFFFFFF,
       "rows+0x10: not followed: its count at rows+0x14 says 2147483647 entries, more than 65536"},
      {"entries over the table's rows", 0x90, kData + 0x84, "its words at 0x80600084 (36 bytes) overlaps rows"},
      {"two counts of one list", 0x90, kData + 0xA0, "the word at 0x806000A0 is read as its words and as the words"},
  };
  for (const Case& c : cases) {
    Disc disc = counted_disc();
    disc.set(c.at, c.value);
    const gamedata::Result r = run_counted(disc);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_THAT(r.report, HasSubstr(c.refusal)) << c.what << "\n" << r.report;
    // Row 1's entries must have no placement line in the report, whichever check refused them.
    EXPECT_THAT(r.report, Not(HasSubstr("rows_x10_words at"))) << c.what;
  }
  // A counted step may neither be followed by a list nor come after a slot, and its offset must be
  // a number. The parser refuses these before any disc is read.
  for (const char* line :
       {"VASK_DATA_REACH(table, 4, \"counted:8 list\", 8);\n", "VASK_DATA_REACH(table, 4, \"slot counted:8\", 8);\n",
        "VASK_DATA_REACH(table, 4, \"counted:x\", 8);\n", "VASK_DATA_REACH(table, 4, \"counted:0\", 6);\n"}) {
    gamedata::Declarations d;
    std::vector<std::string> errors;
    gamedata::parse_declarations(std::string(kTable) + line, "objects.cpp", d, errors);
    ASSERT_EQ(errors.size(), 1u) << line;
    EXPECT_THAT(errors[0], HasSubstr("VASK_DATA_REACH: malformed")) << line;
  }
}

}  // namespace gamedata_reach_test
