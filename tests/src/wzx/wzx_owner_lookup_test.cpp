// Owner resources of every version with their motion records and colour blocks, the slot
// fix-ups, and the lookup of a sequence file by id, part and variant.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "support/wzx_owner_writer.h"
#include "vask/wzx_lookup.hpp"
#include "vask/wzx_owner.hpp"

namespace {

using namespace wzxw;
namespace fmt = vask::wzx;

// Builds a motion record with recognisable numbers: block words from 100 and track values from 50.
// The counts are free of the number of times given, so a test can make them too large or negative.
// Times beyond the sixteenth are left out.
MotionRecord record(int32_t a, int32_t b, std::vector<int32_t> times) {
  MotionRecord m;
  m.count_a = a;
  m.count_b = b;
  for (size_t k = 0; k < times.size() && k < 16; ++k) m.values[k] = times[k];
  for (int k = 0; k < 16; ++k) m.block[k] = 100 + k;
  for (int k = 0; k < 8; ++k) {
    // The third stored track is the only one of kind 1. Its value 52 is there to show that the
    // reader replaces it with 1.
    m.tracks[k][0] = k == 2 ? 1 : 2;
    m.tracks[k][1] = 50 + k;
  }
  return m;
}

TEST(WzxOwner, VersionsPlaceTheirParts) {
  // The colour word is read differently by version: 1 and 2 ignore it, 3 takes 1 as yes, and from
  // 4 on only bit 31 counts, so the value 1 means no there. Versions 1 to 4 have a 32-byte header,
  // 5 and 0 one of 64.
  struct Case {
    int32_t version;
    uint32_t colour_word;
    bool block;  // a colour block is written
    bool has_colours;  // and read
    int64_t model_at;
  } cases[] = {
      {1, 0x80000000u, false, false, 32}, {2, 0, false, false, 32},         {3, 1, true, true, 32},
      {3, 0, false, false, 32},           {4, 0x80000000u, true, true, 32}, {4, 1, false, false, 32},
      {5, 0x80000000u, true, true, 64},   {0, 0, false, false, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OwnerFile o;
    o.version = c.version;
    o.colour_word = c.colour_word;
    o.colours = c.block;
    o.bank = Bytes(45, 1);
    o.table = {record(2, 1, {60, 120}), record(1, 0, {30}), record(0, 0, {})};
    o.motions[0] = 3;
    o.motions[1] = 4;
    o.motions[2] = 5;
    o.size_class = -2;
    const Bytes b = write_owner(o);
    fmt::Owner r;
    ASSERT_EQ(fmt::read_owner({b.data(), b.size()}, r), fmt::OwnerRead::ok);
    EXPECT_EQ(r.model_at, c.model_at);
    EXPECT_EQ(r.model_size, 40);
    // The model's 40 bytes and the bank's 45 are each padded to 64, which gives the bank's place
    // and then the table's.
    EXPECT_EQ(r.bank_at, c.model_at + 64);
    EXPECT_EQ(r.table_at, c.model_at + 64 + 64);
    EXPECT_EQ(r.motion_count, 3);
    EXPECT_EQ(r.size_class, -2);
    EXPECT_EQ(r.has_colours, c.has_colours);
    if (c.has_colours) {
      // Three motion records take 624 bytes. Above version 3 the colour block starts at the next
      // multiple of 32, which is 640; version 3 puts it directly behind the table.
      EXPECT_EQ(r.colours_at, c.version > 3 ? r.table_at + 640 : r.table_at + 624);
    }
    // Only the 64-byte header has room for the motion numbers; with the short header the reader
    // must fill in -1.
    const int16_t wide[3] = {3, 4, 5}, none[3] = {-1, -1, -1};
    EXPECT_EQ(memcmp(r.motions, c.model_at == 64 ? wide : none, sizeof wide), 0);
  }
}

TEST(WzxOwner, ColourBlockTellsSwapAndModulation) {
  // The order 0, 1, 2, 3 changes nothing and so needs no swap, and 127 in all four channels needs
  // no modulation. The modulation word holds red in its lowest byte: 0xFF7F7F40 reads as red 0x40,
  // green and blue 127, alpha 255.
  struct Case {
    int32_t swap[4];
    uint32_t modulation;
    bool swap_needed, modulation_needed;
    uint8_t rgba[4];
  } cases[] = {
      {{0, 1, 2, 3}, 0x7F7F7F7Fu, false, false, {127, 127, 127, 127}},
      {{2, 1, 0, 3}, 0x7F7F7F7Fu, true, false, {127, 127, 127, 127}},
      {{0, 1, 2, 3}, 0xFF7F7F40u, false, true, {0x40, 127, 127, 255}},
  };
  for (const Case& c : cases) {
    OwnerFile o;
    o.colour_word = 0x80000000u;
    o.colours = true;
    memcpy(o.swap, c.swap, sizeof o.swap);
    o.modulation = c.modulation;
    const Bytes b = write_owner(o);
    fmt::Owner r;
    ASSERT_EQ(fmt::read_owner({b.data(), b.size()}, r), fmt::OwnerRead::ok);
    EXPECT_EQ(r.colours.swap_needed, c.swap_needed);
    EXPECT_EQ(r.colours.modulation_needed, c.modulation_needed);
    EXPECT_EQ(memcmp(r.colours.modulation, c.rgba, 4), 0);
    EXPECT_EQ(memcmp(r.colours.swap, c.swap, sizeof c.swap), 0);
  }
}

TEST(WzxOwner, DamagedOwnersAreRefused) {
  OwnerFile o;
  o.colour_word = 0x80000000u;
  o.colours = true;
  o.bank = Bytes(45, 1);
  o.table = {record(2, 1, {60, 120})};
  const Bytes good = write_owner(o);
  // The words at 0, 4 and 8 are the model size, the bank size and the motion count. 0xFFFFFFF0 is
  // -16 when read as signed, and 0xFFFF records need far more bytes than the file has.
  struct Case {
    const char* what;
    size_t at;  // a word to overwrite, or the length to cut to when value is 0
    uint32_t value;
    fmt::OwnerRead expect;
  } cases[] = {
      {"no model", 0, 0, fmt::OwnerRead::no_model},
      {"model too long", 0, 0x7FFFFFFF, fmt::OwnerRead::does_not_fit},
      {"negative bank", 4, 0xFFFFFFF0u, fmt::OwnerRead::does_not_fit},
      {"bank too long", 4, 0x00FFFFFFu, fmt::OwnerRead::does_not_fit},
      {"table too long", 8, 0xFFFF, fmt::OwnerRead::does_not_fit},
      {"cut in the colour block", good.size() - 4, 0xFFFFFFFFu, fmt::OwnerRead::does_not_fit},
      {"cut in the header", 40, 0xFFFFFFFFu, fmt::OwnerRead::does_not_fit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b = good;
    // A value of all ones marks a cut to c.at bytes. Every other value, 0 included, is written
    // over the word at c.at.
    if (c.value == 0xFFFFFFFFu) b.resize(c.at);
    else put32(b, c.at, c.value);
    fmt::Owner r;
    EXPECT_EQ(fmt::read_owner({b.data(), b.size()}, r), c.expect);
    // Every refusal must also have a text to show.
    EXPECT_NE(fmt::owner_read_text(c.expect), nullptr);
  }
}

TEST(WzxOwner, MotionRecordsScaleClampAndGainTheirFirstTrack) {
  OwnerFile o;
  o.table = {record(3, 2, {60, 120, 1, 999}),
             record(20, 10, {60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60}), record(-1, -4, {60})};
  const Bytes b = write_owner(o);
  const fmt::Span s{b.data(), b.size()};
  fmt::Owner r;
  ASSERT_EQ(fmt::read_owner(s, r), fmt::OwnerRead::ok);

  // One object serves all the reads, so each read has to overwrite what the one before left
  // behind.
  fmt::Motion m;
  // Reads record 0 for a 50 Hz display: the times 60 and 120 become 50 and 100.
  fmt::read_motion(s, r, 0, 50, m);
  EXPECT_EQ(m.count_a, 3);
  EXPECT_EQ(m.values[0], 50);
  EXPECT_EQ(m.values[1], 100);
  EXPECT_EQ(m.values[2], 0);  // 1 frame at 50 Hz
  EXPECT_EQ(m.values[3], 0);  // past count A: not taken
  // The reader puts a track of its own, kind 1 with value 0, in front of the two stored ones.
  // Stored track k is therefore found at k + 1.
  EXPECT_EQ(m.count_b, 3);
  EXPECT_EQ(m.tracks[0][0], 1);
  EXPECT_EQ(m.tracks[0][1], 0);
  EXPECT_EQ(m.tracks[1][0], 2);
  EXPECT_EQ(m.tracks[1][1], 50);
  EXPECT_EQ(m.tracks[2][0], 2);
  EXPECT_EQ(m.tracks[2][1], 51);
  EXPECT_EQ(m.block[15], 115);

  fmt::read_motion(s, r, 1, 60, m);
  // The stored 20 is cut to the 16 times a record can hold.
  EXPECT_EQ(m.count_a, 16);
  EXPECT_EQ(m.values[15], 60);
  // The stored 10 is cut to the 8 tracks a record has, and the added first track makes 9.
  EXPECT_EQ(m.count_b, 9);
  EXPECT_EQ(m.tracks[3][0], 1);  // a stored track of kind 1 holds 1
  EXPECT_EQ(m.tracks[3][1], 1);
  // The last place holds stored track 7, whose value is 50 + 7.
  EXPECT_EQ(m.tracks[8][1], 57);

  fmt::read_motion(s, r, 2, 60, m);
  EXPECT_EQ(m.count_a, 0);
  // Negative counts become 0, so the stored time of 60 is not taken and the 60 of the previous
  // read must be gone.
  EXPECT_EQ(m.values[0], 0);
  EXPECT_EQ(m.count_b, 1);

  // A record the table does not have reads as empty with its first track.
  fmt::read_motion(s, r, 3, 60, m);
  EXPECT_EQ(m.count_a, 0);
  EXPECT_EQ(m.count_b, 1);
  EXPECT_EQ(m.tracks[0][0], 1);
}

TEST(WzxOwner, SlotsAreFixedAgainstTheMotionCount) {
  // A slot below the motion count is kept. One at or beyond it, or a negative one, falls back to
  // 0, except 12 and 15, which fall back to 1: 12 of 11 gives 1, but 12 of 16 stays 12.
  struct Case {
    int32_t slot, count, fixed;
  } cases[] = {
      {11, 10, 0}, {11, 12, 11}, {12, 11, 1}, {15, 14, 1}, {13, 13, 0},  {12, 16, 12},
      {16, 16, 0}, {-1, 5, 0},   {4, 5, 4},   {5, 5, 0},   {17, 20, 17},
  };
  for (const Case& c : cases) EXPECT_EQ(fmt::fix_slot(c.slot, c.count), c.fixed) << c.slot << " of " << c.count;
}

// Native-order tables, as the game holds them.
struct Tables {
  std::vector<uint32_t> kinds, variants, pairs;
  std::vector<uint8_t> own;
  // The views point into this object's vectors, so it must outlive them and the vectors must not
  // grow meanwhile. The row counts follow from the row sizes, for example 7 words or 28 bytes for
  // a kind; false means native byte order.
  fmt::Lookup lookup() const {
    fmt::Lookup t;
    t.kinds = {reinterpret_cast<const uint8_t*>(kinds.data()), uint32_t(kinds.size() / 7), 28, false};
    t.variants = {reinterpret_cast<const uint8_t*>(variants.data()), uint32_t(variants.size() / 8), 32, false};
    t.pairs = {reinterpret_cast<const uint8_t*>(pairs.data()), uint32_t(pairs.size() / 3), 12, false};
    t.own = {own.data(), uint32_t(own.size() / 16), 16, false};
    return t;
  }
  // Fills one 16-byte row that must already exist: variant at 0, model at 2, id at 4, then the two
  // file numbers at 8 and 12. memcpy keeps the host's byte order.
  void own_row(uint32_t row, uint8_t variant, uint16_t model, uint16_t id, uint32_t g, uint32_t r) {
    uint8_t* p = &own[16 * row];
    p[0] = variant;
    memcpy(p + 2, &model, 2);
    memcpy(p + 4, &id, 2);
    memcpy(p + 8, &g, 4);
    memcpy(p + 12, &r, 4);
  }
};

Tables tables() {
  Tables t;
  // Ten rows, indexed by id, so 10 is the first id beyond the table. A row is the id followed by
  // one pair of numbers for each of parts 1 to 3.
  t.kinds.assign(7 * 10, 0);
  // id 5: parts 1 and 2; id 6: part 3 only.
  const uint32_t k5[7] = {5, 10, 11, 12, 13, 0, 0}, k6[7] = {6, 0, 0, 0, 0, 14, 15};
  memcpy(&t.kinds[7 * 5], k5, sizeof k5);
  memcpy(&t.kinds[7 * 6], k6, sizeof k6);
  // Each row is an id, a variant number and again three pairs. A zero pair means that the variant
  // has no file for that part.
  const uint32_t v[3][8] = {{5, 1, 20, 21, 0, 0, 22, 23}, {5, 2, 24, 25, 26, 0, 0, 0}, {6, 1, 0, 0, 0, 0, 27, 28}};
  for (const auto& row : v) t.variants.insert(t.variants.end(), row, row + 8);
  // Eight rows of three words for the stand-alone files, which are asked for as part 4 with the
  // row as id.
  t.pairs.assign(3 * 8, 0);
  t.pairs[3 * 3] = 30;
  t.pairs[3 * 3 + 1] = 31;
  t.pairs[3 * 4] = 32;  // one number only
  // An own row has no field for its part; its position tells it. Rows 7, 8 and 355 serve part 1
  // and row 290 serves part 2, so moving a row changes its meaning.
  t.own.assign(16 * 366, 0);
  t.own_row(7, 0, 25, 5, 40, 41);  // model 25's own part 1 of id 5
  t.own_row(8, 0, 26, 5, 0, 0);  // model 26's row without a file
  t.own_row(290, 0, 25, 5, 42, 43);  // part 2
  t.own_row(355, 1, 25, 5, 44, 45);  // part 1 variant 1
  return t;
}

TEST(WzxLookup, FilesForCountsOwnPairAndVariants) {
  const Tables t = tables();
  const fmt::Lookup l = t.lookup();
  // A pair counts only when both numbers are set. Part 1 of id 5 has its own pair and two
  // variants, which makes 3. Part 2 has only its own, because variant 1 is empty there and variant
  // 2 has 26 without a second number. Stand-alone id 4 gives 0 for the same reason.
  struct Case {
    uint32_t id;
    int32_t part, n;
  } cases[] = {{5, 1, 3}, {5, 2, 1},  {5, 3, 1}, {6, 3, 2}, {6, 1, 0}, {0, 1, 0},
               {5, 0, 0}, {10, 1, 0}, {3, 4, 1}, {4, 4, 0}, {8, 4, 0}, {0, 4, 0}};
  for (const Case& c : cases) EXPECT_EQ(fmt::files_for(l, c.id, c.part), c.n) << c.id << "/" << c.part;
}

TEST(WzxLookup, FindFileByOwnerIdPartAndVariant) {
  const Tables t = tables();
  const fmt::Lookup l = t.lookup();
  // A creature's own row comes first, matched by model, id and variant. If there is none, or it
  // names no file, the id's variant is used, and then the id's plain pair: variant 1 of id 5 has
  // nothing for part 2, so 12 and 13 are found. Part 4 goes to the stand-alone table whatever the
  // owner. Two zeros mean not found.
  struct Case {
    const char* what;
    bool creature;
    uint32_t model, id;
    int32_t part;
    uint32_t variant, group, resource;
  } cases[] = {
      {"kind pair", false, 0, 5, 1, 0, 10, 11},
      {"part 2", false, 0, 5, 2, 0, 12, 13},
      {"empty part", false, 0, 5, 3, 0, 0, 0},
      {"variant replaces", false, 0, 5, 1, 1, 20, 21},
      {"variant without the part keeps the id's", false, 0, 5, 2, 1, 12, 13},
      {"second variant", false, 0, 5, 1, 2, 24, 25},
      {"creature's own", true, 25, 5, 1, 0, 40, 41},
      {"creature's own part 2", true, 25, 5, 2, 0, 42, 43},
      {"creature's own variant", true, 25, 5, 1, 1, 44, 45},
      {"another creature", true, 24, 5, 1, 0, 10, 11},
      {"own row without a file", true, 26, 5, 1, 0, 10, 11},
      {"trainer ignores own rows", false, 25, 5, 1, 0, 10, 11},
      {"stand-alone", true, 25, 3, 4, 0, 30, 31},
      {"stand-alone beyond", false, 0, 9, 4, 0, 0, 0},
      {"part 5", false, 0, 5, 5, 0, 0, 0},
      {"id 0", false, 0, 0, 1, 0, 0, 0},
      {"id beyond", false, 0, 10, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fmt::Found f = fmt::find_file(l, c.creature, c.model, c.id, c.part, c.variant);
    EXPECT_EQ(f.group, c.group);
    EXPECT_EQ(f.resource, c.resource);
  }
}

TEST(WzxLookup, BigEndianTablesReadTheSame) {
  // The same layout with the high byte first: model 25 at offset 2, id 5 at 4, and the numbers 50
  // and 51 at 8 and 12.
  uint8_t row[16] = {0, 0, 0, 25, 0, 5, 0, 0, 0, 0, 0, 50, 0, 0, 0, 51};
  std::vector<uint8_t> own(16 * 10, 0);
  memcpy(&own[16 * 3], row, 16);
  // The other tables are not set, so the answer can only come from the creature's own row.
  fmt::Lookup l;
  l.own = {own.data(), 10, 16, true};
  const fmt::Found f = fmt::find_file(l, true, 25, 5, 1, 0);
  EXPECT_EQ(f.group, 50u);
  EXPECT_EQ(f.resource, 51u);
}

}  // namespace
