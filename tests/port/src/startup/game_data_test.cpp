// The readers of the main executable, the game data fill and the relocation, over small
// main executables built here.
#include <stdint.h>
#include <string.h>

#include <array>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pc_data_fill.h"
#include "pc_data_holders.h"
#include "pc_data_relocate.h"
#include "pc_disc_check.h"
#include "pc_mem.h"
#include "vask/bridge/startup.h"

namespace {

using Bytes = std::vector<uint8_t>;
using ::testing::HasSubstr;

void put_be32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

// A main executable: the 256-byte header, then each section's bytes in the order added.
struct Dol {
  Bytes bytes = Bytes(0x100, 0);

  // Adds section `index` loaded at `load`; returns its file offset.
  uint32_t section(int index, uint32_t load, const Bytes& data) {
    const uint32_t offset = uint32_t(bytes.size());
    put_be32(&bytes[0x00 + 4 * index], offset);
    put_be32(&bytes[0x48 + 4 * index], load);
    put_be32(&bytes[0x90 + 4 * index], uint32_t(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return offset;
  }
  // A header entry that claims any offset and size, for hostile headers.
  void raw_section(int index, uint32_t offset, uint32_t load, uint32_t size) {
    put_be32(&bytes[0x00 + 4 * index], offset);
    put_be32(&bytes[0x48 + 4 * index], load);
    put_be32(&bytes[0x90 + 4 * index], size);
  }
};

Bytes counting(size_t n, uint8_t first = 0) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(first + i);
  return b;
}

uint32_t crc(const Bytes& b, size_t offset, size_t size) { return pc_disc_crc32(b.data() + offset, size); }

// A read table of one plain row of 8 bytes, for tests of what comes after the fill.
uint8_t g_filled[8];
PcDiscFillRow one_row(uint32_t address, uint32_t crc32) {
  return {PC_DISC_FILL_PLAIN, g_filled, address, 8, 0, 0, nullptr, 0, 0, 0, crc32};
}

// Every test installs its executable and tables and takes them away again, so that the
// next test (in the same process) sees the build's.
class GameData : public ::testing::Test {
 protected:
  void install(const Dol& dol) {
    dol_ = dol.bytes;
    pc_disc_set_main_dol(dol_.data(), dol_.size());
  }
  void TearDown() override {
    pc_disc_set_main_dol(nullptr, 0);
    pc_disc_fill_set_table(nullptr, 0);
    pc_data_relocate_set_tables(nullptr);
  }
  Bytes dol_;
};

TEST(DiscCrc32, IsTheChecksumOfZlib) {
  EXPECT_EQ(pc_disc_crc32("", 0), 0u);
  EXPECT_EQ(pc_disc_crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(pc_disc_crc32("The quick brown fox jumps over the lazy dog", 43), 0x414FA339u);
}

TEST_F(GameData, LookupFindsRangesInsideOneSectionOnly) {
  Dol dol;
  const uint32_t first = dol.section(7, 0x80100000, counting(0x40, 0x00));
  const uint32_t second = dol.section(8, 0x80100020, counting(0x40, 0x80));  // overlaps the first's tail
  install(dol);
  struct Case {
    const char* what;
    uint32_t address, size;
    long offset;  // into the executable; -1 for none
  } cases[] = {
      {"start of a section", 0x80100000, 0x10, long(first)},
      {"up to a section's end", 0x80100030, 0x10, long(first + 0x30)},
      {"empty range at a section's end", 0x80100040, 0, long(first + 0x40)},
      {"past the first's end: the later section holds it whole", 0x80100030, 0x20, long(second + 0x10)},
      {"past every section", 0x80100050, 0x20, -1},
      {"below every section", 0x800FFFFF, 1, -1},
  };
  for (const Case& c : cases) {
    const uint8_t* p = dol_at(c.address, c.size);
    if (c.offset < 0) {
      EXPECT_EQ(p, nullptr) << c.what;
    } else {
      EXPECT_EQ(p, dol_.data() + c.offset) << c.what;
    }
  }
}

// The header is read from the disc image: sections that claim bytes the file does not
// have are never used, also when offset plus size wraps around in 32 bits.
TEST_F(GameData, LookupIgnoresSectionsPastTheFileEnd) {
  Dol dol;
  dol.section(7, 0x80100000, counting(0x40));
  dol.raw_section(8, 0x100, 0x80200000, 0x1000);  // runs past the end of the file
  dol.raw_section(9, 0xFFFFFF00u, 0x80300000, 0x200);  // offset + size wraps to 0x100
  dol.raw_section(10, 0, 0x80400000, 0);  // absent
  install(dol);
  EXPECT_NE(dol_at(0x80100000, 0x40), nullptr);
  EXPECT_EQ(dol_at(0x80200000, 4), nullptr);
  EXPECT_EQ(dol_at(0x80300000, 4), nullptr);
  EXPECT_EQ(dol_at(0x80400000, 0), nullptr);
}

TEST_F(GameData, ShortOrMissingExecutableHasNoData) {
  Bytes tiny(255, 0);
  pc_disc_set_main_dol(tiny.data(), tiny.size());
  EXPECT_EQ(dol_at(0x80000000, 0), nullptr);
  uint8_t out[4] = {1, 2, 3, 4};
  EXPECT_EQ(pc_disc_dol_try_read(out, 0x80000000, 0, 0), 0);
}

TEST_F(GameData, TryReadCopiesOnlyMatchingBytes) {
  Dol dol;
  const uint32_t at = dol.section(7, 0x80100000, counting(16, 0x40));
  install(dol);
  uint8_t out[8];
  memset(out, 0xEE, sizeof out);
  EXPECT_EQ(pc_disc_dol_try_read(out, 0x80100004, 8, crc(dol_, at + 4, 8) ^ 1), 0);
  EXPECT_THAT(out, ::testing::Each(0xEE));
  EXPECT_EQ(pc_disc_dol_try_read(out, 0x80100010, 8, 0), 0);  // past the section
  EXPECT_THAT(out, ::testing::Each(0xEE));
  EXPECT_EQ(pc_disc_dol_try_read(out, 0x80100004, 8, crc(dol_, at + 4, 8)), 1);
  EXPECT_EQ(Bytes(out, out + 8), counting(8, 0x44));
}

// The native objects a fill writes into.
uint8_t g_plain[6];
uint8_t g_swapped4[8];
uint8_t g_swapped2[6];
uint8_t g_records[3 * 12];
uint8_t g_widened[2 * 24];

TEST_F(GameData, FillCopiesPlainSwappedAndRecordRows) {
  Dol dol;
  const Bytes plain = {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02};
  const Bytes swapped4 = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  const Bytes swapped2 = {0xA1, 0xA2, 0xB1, 0xB2, 0xC1, 0xC2};
  // Three 12-byte records: 4-byte field at 0, a pointer slot at 4..7 the fill leaves
  // alone, 2-byte fields at 8 and 10.
  Bytes records = counting(3 * 12, 0x10);
  // Two records of 16 bytes on disc that are 24 natively: fields at 0 and 4 only.
  Bytes widened = counting(2 * 16, 0x80);
  const uint32_t o_plain = dol.section(7, 0x80266000, plain);
  const uint32_t o_s4 = dol.section(8, 0x80267000, swapped4);
  const uint32_t o_s2 = dol.section(9, 0x80268000, swapped2);
  const uint32_t o_rec = dol.section(10, 0x80269000, records);
  const uint32_t o_wid = dol.section(11, 0x8026A000, widened);
  install(dol);

  static const PcDiscField kRecordFields[] = {{0, 0, 4}, {8, 8, 2}, {10, 10, 2}};
  static const PcDiscField kWidenedFields[] = {{0, 0, 4}, {4, 4, 4}};
  const PcDiscFillRow rows[] = {
      {PC_DISC_FILL_PLAIN, g_plain, 0x80266000, 6, 0, 0, nullptr, 0, 0, 0, crc(dol_, o_plain, 6)},
      {PC_DISC_FILL_SWAPPED, g_swapped4, 0x80267000, 8, 4, 0, nullptr, 0, 0, 0, crc(dol_, o_s4, 8)},
      {PC_DISC_FILL_SWAPPED, g_swapped2, 0x80268000, 6, 2, 0, nullptr, 0, 0, 0, crc(dol_, o_s2, 6)},
      {PC_DISC_FILL_RECORDS, g_records, 0x80269000, 0, 0, 12, kRecordFields, 3, 12, 3, crc(dol_, o_rec, 36)},
      {PC_DISC_FILL_RECORDS, g_widened, 0x8026A000, 0, 0, 24, kWidenedFields, 2, 16, 2, crc(dol_, o_wid, 32)},
  };
  memset(g_records, 0, sizeof g_records);
  memset(g_widened, 0, sizeof g_widened);
  pc_disc_fill_set_table(rows, 5);
  pc_disc_fill();

  EXPECT_EQ(Bytes(g_plain, g_plain + 6), plain);
  EXPECT_EQ(Bytes(g_swapped4, g_swapped4 + 8), (Bytes{0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55}));
  EXPECT_EQ(Bytes(g_swapped2, g_swapped2 + 6), (Bytes{0xA2, 0xA1, 0xB2, 0xB1, 0xC2, 0xC1}));
  for (int r = 0; r < 3; ++r) {
    const uint8_t* rec = g_records + 12 * r;
    const uint8_t* disc = records.data() + 12 * r;
    EXPECT_EQ(Bytes(rec, rec + 4), (Bytes{disc[3], disc[2], disc[1], disc[0]})) << r;
    EXPECT_EQ(Bytes(rec + 4, rec + 8), Bytes(4, 0)) << "the pointer slot stays zero, record " << r;
    EXPECT_EQ(Bytes(rec + 8, rec + 12), (Bytes{disc[9], disc[8], disc[11], disc[10]})) << r;
  }
  for (int r = 0; r < 2; ++r) {
    const uint8_t* rec = g_widened + 24 * r;
    const uint8_t* disc = widened.data() + 16 * r;
    EXPECT_EQ(Bytes(rec, rec + 8), (Bytes{disc[3], disc[2], disc[1], disc[0], disc[7], disc[6], disc[5], disc[4]}));
    EXPECT_EQ(Bytes(rec + 8, rec + 24), Bytes(16, 0)) << "widened pointer slots stay zero, record " << r;
  }
}

using GameDataDeathTest = GameData;

TEST_F(GameDataDeathTest, FillStopsAtTheFirstRowThatDiffersOrIsMissing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Dol dol;
  const uint32_t at = dol.section(7, 0x802663A0, counting(0x80));
  install(dol);
  static uint8_t sink[0x80];
  const PcDiscFillRow good = {PC_DISC_FILL_PLAIN, sink, 0x802663A0, 8, 0, 0, nullptr, 0, 0, 0, crc(dol_, at, 8)};
  const PcDiscFillRow changed[] = {
      good, {PC_DISC_FILL_SWAPPED, sink, 0x802663B0, 8, 4, 0, nullptr, 0, 0, 0, crc(dol_, at + 0x10, 8) + 1}};
  pc_disc_fill_set_table(changed, 2);
  EXPECT_DEATH(pc_disc_fill(),
               "^\\[disc\\] main.dol has no matching data at 0x802663B0 \\(\\+0x8\\) "
               "\\(checksum differs\\): stopping\n");

  const PcDiscFillRow missing[] = {
      good, {PC_DISC_FILL_RECORDS, sink, 0x80266418, 0, 0, 8, nullptr, 0, 8, 2, 0}};  // 8 bytes past the end
  pc_disc_fill_set_table(missing, 2);
  EXPECT_DEATH(pc_disc_fill(), "^\\[disc\\] main.dol has no matching data at 0x80266418 \\(\\+0x10\\): stopping\n");

  // Without an executable the first row already stops, with no suffix.
  Bytes tiny(100, 0);
  pc_disc_set_main_dol(tiny.data(), tiny.size());
  pc_disc_fill_set_table(changed, 2);
  EXPECT_DEATH(pc_disc_fill(), "^\\[disc\\] main.dol has no matching data at 0x802663A0 \\(\\+0x8\\): stopping\n");
}

// A build without the game's data table passes the disc's identity check; it must not
// run the game on empty data.
TEST_F(GameDataDeathTest, EmptyFillTableStopsAtItsFirstRowAndSaysWhichDiscTheBuildNeeds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const PcDiscFillRow none[1] = {};
  pc_disc_fill_set_table(none, 0);
  EXPECT_DEATH(pc_disc_fill(),
               "no game data table \\(no USA disc image at build time\\).*RQ4E01\n"
               "\\[disc\\] main.dol has no matching data at 0x802663A0 \\(\\+0x80\\): stopping\n");
}

// A row larger than its native object (a font of 273,760 bytes into a 4-byte stand-in)
// would write past it: the fill stops before writing; a row that fits is filled.
TEST_F(GameDataDeathTest, ARowLargerThanItsObjectStopsTheFill) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Dol dol;
  const uint32_t at = dol.section(7, 0x802663A0, counting(0x80));
  install(dol);
  static uint8_t object[8];
  static const uint32_t fits = 8, small = 4;
  const PcDiscFillRow rows[] = {{PC_DISC_FILL_PLAIN, object, 0x802663A0, 8, 0, 0, nullptr, 0, 0, 0, crc(dol_, at, 8)}};
  const uint32_t* const room_fits[] = {&fits};
  pc_disc_fill_set_table(rows, 1, room_fits);
  pc_disc_fill();
  EXPECT_EQ(Bytes(object, object + 8), counting(8));
  const uint32_t* const room_small[] = {&small};
  pc_disc_fill_set_table(rows, 1, room_small);
  EXPECT_DEATH(pc_disc_fill(), "^\\[disc\\] the row at 0x802663A0 fills 8 bytes into an object of 4: stopping\n");
}

// A holder that the relocation did not publish would let the game run with a table at
// address 0: start-up stops and names it; published holders of either width pass.
TEST_F(GameDataDeathTest, AHolderLeftAtZeroStopsStartUpNamingIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  static const void* table_holder = &g_filled;
  static uint32_t script_holder = 0x80378801;
  static uint32_t room_count = 0;
  static const void* room_holder = nullptr;
  const PcDataHolder published[] = {{"table_holder", &table_holder, sizeof(void*)},
                                    {"script_holder", &script_holder, 4}};
  pc_data_check_holders(published, 2);
  // A four-byte holder is read as four bytes, whatever lies behind it.
  static uint32_t narrow[2] = {0, 0x12345678};
  const PcDataHolder zero_narrow[] = {{"narrow", &narrow[0], 4}};
  // A deliberate stop: its lines and an exit code, no abort (so no crash report).
  EXPECT_EXIT(pc_data_check_holders(zero_narrow, 1), testing::ExitedWithCode(PC_STARTUP_STOP_CODE),
              "narrow holds a table the build could not make");
  const PcDataHolder unset[] = {published[0],
                                {"kx_gamedata_room_count", &room_count, 4},
                                {"kx_gamedata_room_entries", &room_holder, sizeof(void*)}};
  EXPECT_EXIT(pc_data_check_holders(unset, 3), testing::ExitedWithCode(PC_STARTUP_STOP_CODE),
              "^pc_data_relocate: kx_gamedata_room_count holds a table the build could not make from its disc: "
              "stopping\n\\[velmaris\\] the game cannot start: kx_gamedata_room_count holds a table this build "
              "could not make from its disc");
}

// ---- Relocation ------------------------------------------------------------------------

class Relocation : public GameData {
 protected:
  static constexpr uint32_t kBase = 0x8047B000;  // a page of console memory the tests own
  static constexpr size_t kSize = 0x1000;

  void SetUp() override {
    if (pc_mem_committed() == 0) {
      ASSERT_EQ(pc_mem_reserve(0x1800000), 1);
    }
    memcpy(saved_, mem(kBase), kSize);
  }
  void TearDown() override {
    memcpy(mem(kBase), saved_, kSize);
    GameData::TearDown();
  }
  static uint8_t* mem(uint32_t address) { return reinterpret_cast<uint8_t*>(uintptr_t(address)); }

  uint8_t saved_[kSize];
};

uint32_t g_table_be[2];
uint32_t g_table_native[2];
uint8_t g_wide_slot[8];
void target_function() {}

TEST_F(Relocation, CopiesClearsAndPatchesInOrder) {
  Dol dol;
  const uint32_t o_plain = dol.section(7, kBase + 0x000, counting(0x20, 0x30));
  const uint32_t o_swap = dol.section(8, kBase + 0x100, counting(0x0C, 0x60));
  install(dol);
  memset(mem(kBase + 0x600), 0xAA, 0x20);

  const PcDataCopy copies[] = {
      {kBase + 0x000, 0x20, 0, crc(dol_, o_plain, 0x20)},
      {kBase + 0x100, 0x0C, 4, crc(dol_, o_swap, 0x0C)},
  };
  const PcDataClear clears[] = {{kBase + 0x600, kBase + 0x60B}, {kBase + 0x610, kBase + 0x613}};
  const uint64_t fn = uint64_t(reinterpret_cast<uintptr_t>(&target_function));
  ASSERT_LE(fn, 0xFFFFFFFFu) << "console binaries are linked below 4 GB";
  const PcDataReloc relocs[] = {
      {uint64_t(uintptr_t(&g_table_be[1])), fn, 1},
      {uint64_t(uintptr_t(&g_table_native[1])), fn, 0},
      {uint64_t(uintptr_t(g_wide_slot)), fn, 0},  // the low half of an 8-byte native pointer
      {0, 0x12345678, 1},  // a null slot is skipped
      {kBase + 0x008, 0x80003FF0, 1},  // a slot in a copied console region
  };
  memset(g_wide_slot, 0, sizeof g_wide_slot);
  const PcDataTables tables = {copies, 2, clears, 2, relocs, 5};
  pc_data_relocate_set_tables(&tables);
  const PcDiscFillRow fill[] = {one_row(kBase, crc(dol_, o_plain, 8))};
  pc_disc_fill_set_table(fill, 1);
  ::testing::internal::CaptureStderr();
  pc_data_relocate();
  ::testing::internal::GetCapturedStderr();

  Bytes expected_plain = counting(0x20, 0x30);
  put_be32(&expected_plain[8], 0x80003FF0);
  EXPECT_EQ(Bytes(mem(kBase), mem(kBase) + 0x20), expected_plain);
  EXPECT_EQ(Bytes(mem(kBase + 0x100), mem(kBase + 0x10C)),
            (Bytes{0x63, 0x62, 0x61, 0x60, 0x67, 0x66, 0x65, 0x64, 0x6B, 0x6A, 0x69, 0x68}));
  EXPECT_EQ(Bytes(mem(kBase + 0x600), mem(kBase + 0x60C)), Bytes(12, 0));
  EXPECT_EQ(Bytes(mem(kBase + 0x60C), mem(kBase + 0x610)), Bytes(4, 0xAA)) << "bytes between ranges stay";
  EXPECT_EQ(Bytes(mem(kBase + 0x610), mem(kBase + 0x614)), Bytes(4, 0));
  EXPECT_EQ(*mem(kBase + 0x614), 0xAA);

  const uint8_t* be = reinterpret_cast<const uint8_t*>(&g_table_be[1]);
  const uint8_t* le = reinterpret_cast<const uint8_t*>(&g_table_native[1]);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(be[i], uint8_t(fn >> (24 - 8 * i))) << "big-endian byte " << i;
    EXPECT_EQ(le[i], uint8_t(fn >> (8 * i))) << "native byte " << i;
  }
  uint64_t wide;
  memcpy(&wide, g_wide_slot, 8);
  EXPECT_EQ(wide, fn) << "the high half of a widened pointer stays zero";
}

using RelocationDeathTest = Relocation;

TEST_F(RelocationDeathTest, RefusesTargetsAbove4GbAndEntriesOutsideConsoleMemory) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Dol dol;
  const Bytes data = counting(0x10);
  const uint32_t past = uint32_t(0x80000000u + pc_mem_committed());
  const uint32_t o_past = dol.section(7, past, data);
  const uint32_t o_low = dol.section(8, 0x7FFFFF00, data);
  install(dol);
  const PcDiscFillRow fill[] = {one_row(0x7FFFFF00, crc(dol_, o_low, 8))};
  pc_disc_fill_set_table(fill, 1);

  struct Case {
    const char* what;
    PcDataTables tables;
    const char* message;
  };
  static PcDataCopy copy_past, copy_low;
  copy_past = {past, 0x10, 0, crc(dol_, o_past, 0x10)};
  copy_low = {0x7FFFFF00, 0x10, 4, crc(dol_, o_low, 0x10)};
  static const PcDataClear clear_past = {past - 4, past + 3};
  static const PcDataClear clear_backwards = {kBase + 8, kBase};
  static PcDataReloc high, slot_past;
  high = {uint64_t(uintptr_t(&g_table_native[0])), 0x100000000ull, 0};
  slot_past = {past - 2, 0x80000000u, 1};
  const Case cases[] = {
      {"value above 4 GB",
       {nullptr, 0, nullptr, 0, &high, 1},
       "pc_data_relocate: target above 4 GB \\(0x100000000\\)\n"},
      {"copy past the committed memory", {&copy_past, 1, nullptr, 0, nullptr, 0}, "lies outside console memory"},
      {"copy below console memory", {&copy_low, 1, nullptr, 0, nullptr, 0}, "lies outside console memory"},
      {"clear running past the committed memory",
       {nullptr, 0, &clear_past, 1, nullptr, 0},
       "pc_data_relocate: clear 0x.* lies outside console memory\n"},
      {"clear that ends before it starts",
       {nullptr, 0, &clear_backwards, 1, nullptr, 0},
       "lies outside console memory"},
      {"slot across the end of committed memory",
       {nullptr, 0, nullptr, 0, &slot_past, 1},
       "pc_data_relocate: slot 0x.* lies outside console memory\n"},
  };
  for (const Case& c : cases) {
    pc_data_relocate_set_tables(&c.tables);
    EXPECT_DEATH(pc_data_relocate(), c.message) << c.what;
  }

  // Without any relocation table the game's pointers would never be patched.
  static const PcDataTables empty = {nullptr, 0, nullptr, 0, nullptr, 0};
  pc_data_relocate_set_tables(&empty);
  EXPECT_DEATH(pc_data_relocate(),
               "no data relocation table .*RQ4E01\n"
               "\\[disc\\] main.dol has no matching data at 0x80375E24 \\(\\+0x24134\\): stopping\n");
}

}  // namespace

namespace {

uint8_t g_rows[3][6];

// The extent of data the game finds by address: from it to the end of the filled object
// or copied region that holds it; none for anything else.
TEST_F(GameData, TheExtentOfDataRunsToTheEndOfItsObjectOrRegion) {
  const PcDiscFillRow fill[] = {
      one_row(0x80001000u, 0),
      {PC_DISC_FILL_RECORDS, g_rows, 0x80002000u, 0, 0, 6, nullptr, 0, 4, 3, 0},
  };
  pc_disc_fill_set_table(fill, 2);
  const PcDataCopy copies[] = {{0x80375E24u, 0x100, 0, 0}};
  const PcDataTables tables = {copies, 1, nullptr, 0, nullptr, 0};
  pc_data_relocate_set_tables(&tables);
  auto console = [](uint32_t a) { return reinterpret_cast<const void*>(uintptr_t(a)); };
  EXPECT_EQ(pc_data_extent(g_filled), 8u);
  EXPECT_EQ(pc_data_extent(g_filled + 5), 3u);
  EXPECT_EQ(pc_data_extent(g_filled + 8), 0u) << "one past the object";
  EXPECT_EQ(pc_data_extent(&g_rows[1][0]), 12u) << "records count in their native size";
  EXPECT_EQ(pc_data_extent(console(0x80375E24u)), 0x100u);
  EXPECT_EQ(pc_data_extent(console(0x80375F23u)), 1u);
  EXPECT_EQ(pc_data_extent(console(0x80375F24u)), 0u);
  EXPECT_EQ(pc_data_extent(console(0x80375E23u)), 0u);
  EXPECT_EQ(pc_data_extent(nullptr), 0u);
}

}  // namespace
