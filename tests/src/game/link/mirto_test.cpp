// Scanned cards: the bit stream decoded from cards our own writer lays out and each value
// check; a valid card whose pack or trainers are "none" stored nowhere; the save section's series
// walk, its damaged records, its end at the section's size, and the accessors that refuse
// indexes the series does not hold.
#include "link/mirto.h"

#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "doredo/byte_order.hpp"
#include "link/link.h"
#include "link/scanned_cards.h"
#include "records/savedata.h"
#include "support/mirto_card_writer.h"

namespace {

using mirtotest::RawCard;

// The decoded card together with the verdict. The card is kept on a refusal as well, because some
// tests check what a refused card left behind.
struct Decoded {
  MirtoData d;
  bool ok;
};

// Writes the card, then decodes its first `bytes` bytes. A smaller number imitates a scan that was
// cut short, while the buffer itself stays full length. The result starts as zeros, so fields the
// decoder did not reach compare as 0.
Decoded decode_raw(const RawCard& c, size_t bytes = MIRTO_CARD_BYTES) {
  std::vector<uint8_t> data = mirtotest::write_card(c);
  Decoded r{};
  r.ok = mirtoDecode(&r.d, data.data(), u32(bytes)) != 0;
  return r;
}

// Card text is kept big-endian; this gives one unit in host order, so it can be compared with a
// character.
u16 unit(const u16* text, int i) { return doredo::load_be16(&text[i]); }

// Sets values at the ends of their ranges and past them, then checks the decoded form. Numbers
// that count from 1 on the card count from 0 afterwards, with -1 for none.
TEST(Mirto, AWrittenTrainerCardDecodesFieldForField) {
  RawCard c;
  c.level_max = 2;
  c.pack_max = 3;
  c.card_max = 4;
  // Raw pack 3 and card 4 are the last of this series and decode to 2 and 3.
  c.pack = 3;
  c.card = 4;
  c.trainer[0].name = u"HANA";
  // 36 is the highest creature number and decodes to index 35, the creature filled in below.
  c.trainer[0].vexlorn[0] = 36;
  c.trainer[0].card_number = 999;
  c.vexlorn[35].species = 300;
  // An iv of 40 is stored as 0xFF, an ev of 300 as 0xFFFF and a sex of 3 as 2. None of the three
  // refuses the card.
  c.vexlorn[35].iv[5] = 40;
  c.vexlorn[35].ev[2] = 300;
  c.vexlorn[35].sex = 3;
  c.vexlorn[35].shadow_value = 0xAB;
  c.ex_text[1][2] = u"XYZ";
  const Decoded r = decode_raw(c);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.d.series_number, 7);
  EXPECT_EQ(unit(r.d.series_name, 0), u'S');
  EXPECT_EQ(unit(r.d.series_name, 6), 0);
  EXPECT_EQ(r.d.pack, 2);
  EXPECT_EQ(r.d.card, 3);
  EXPECT_EQ(r.d.card_trainer[0], 0);
  EXPECT_EQ(r.d.leader_trainer[1], 1);
  EXPECT_EQ(unit(r.d.ex_text[1][2], 2), u'Z');
  EXPECT_EQ(unit(r.d.trainer[0].name, 3), u'A');
  EXPECT_EQ(r.d.trainer[0].flag, 1);
  EXPECT_EQ(r.d.trainer[0].vexlorn[0], 35);
  // The slot was left at raw 0, which means no creature.
  EXPECT_EQ(r.d.trainer[0].vexlorn[1], -1);
  EXPECT_EQ(r.d.trainer[0].card_number, 999);
  const MirtoVexlornEntry& v = r.d.vexlorn[35];
  EXPECT_EQ(v.species, 300);
  EXPECT_EQ(v.iv[5], 0xFF);
  EXPECT_EQ(v.ev[2], 0xFFFF);
  EXPECT_EQ(v.sex, 2);
  EXPECT_EQ(v.nature, 0);
  EXPECT_EQ(v.shadow_value, 0xAB);

  // The stored form keeps every field.
  u8 stored[MIRTO_VEXLORN_STORED_BYTES];
  mirtoVexlornStore(stored, &v);
  MirtoVexlornEntry back;
  mirtoVexlornLoad(&back, stored);
  // Compares the whole structure, so a field that the stored form lost or shortened would show.
  EXPECT_EQ(memcmp(&back, &v, sizeof v), 0);
}

// Changes one value at a time on a card that is otherwise valid, so the verdict belongs to that
// value. Several bad values are replaced by a marker and still accepted.
TEST(Mirto, EachCheckAcceptsOrRefusesItsValue) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*change)(RawCard&);
    bool ok;
  };
  const Case cases[] = {
      {"a raw card of 0", [](RawCard& c) { c.card = 0; }, false},
      {"nature 26 is stored as 25", [](RawCard& c) { c.vexlorn[3].nature = 26; }, false},
      {"nature 33 is stored as none", [](RawCard& c) { c.vexlorn[3].nature = 33; }, true},
      {"part 5", [](RawCard& c) { c.vexlorn[3].part = 5; }, false},
      {"a card trainer's number of 1000", [](RawCard& c) { c.trainer[0].card_number = 1000; }, false},
      {"another trainer's number of 1000", [](RawCard& c) { c.trainer[4].card_number = 1000; }, true},
      {"species 252", [](RawCard& c) { c.vexlorn[0].species = 252; }, false},
      {"shadow id 68", [](RawCard& c) { c.vexlorn[0].shadow = 68; }, true},
      {"item 52", [](RawCard& c) { c.trainer[2].item[3] = 52; }, false},
      {"AI 5", [](RawCard& c) { c.trainer[2].ai = 5; }, false},
      {"class 6", [](RawCard& c) { c.trainer[8].trainer_class = 6; }, false},
      {"place 36", [](RawCard& c) { c.place[2] = 36; }, true},
      {"class value 4 of 0", [](RawCard& c) { c.class_value[3] = 0; }, false},
      {"no levels", [](RawCard& c) { c.level_max = 0; }, false},
      // Packs and trainers are checked by their own fields only; 0 means "none".
      {"a raw pack of 0", [](RawCard& c) { c.pack = 0; }, true},
      {"a raw pack of 6", [](RawCard& c) { c.pack = 6; }, false},
      {"a pack past the series' packs", [](RawCard& c) { c.pack = 2; }, true},
      {"no card trainer on a used level", [](RawCard& c) { c.card_trainer[0] = 0; }, true},
      {"a card trainer of 10", [](RawCard& c) { c.card_trainer[0] = 10; }, false},
      {"a leader of 10", [](RawCard& c) { c.leader[1] = 10; }, false},
      {"an EX trainer of 10", [](RawCard& c) { c.ex[2] = 10; }, false},
      {"no EX trainer on an unused level", [](RawCard& c) { c.ex[2] = 0; }, true},
      {"a creature of 37", [](RawCard& c) { c.trainer[1].vexlorn[2] = 37; }, false},
  };
  for (const Case& k : cases) {
    // A new card for each case, so changes do not add up.
    RawCard c;
    k.change(c);
    EXPECT_EQ(decode_raw(c).ok, k.ok) << k.what;
  }
  RawCard c;
  c.vexlorn[3].nature = 26;
  // The card is refused, yet the decoder has stored the value: raw 26 became 25. Raw 33 becomes
  // 0xFF, the marker for none, and is accepted.
  EXPECT_EQ(decode_raw(c).d.vexlorn[3].nature, 25);
  c.vexlorn[3].nature = 33;
  c.vexlorn[3].part = 5;
  EXPECT_EQ(decode_raw(c).d.vexlorn[3].nature, 0xFF);
  // The bad part is stored as 0, although it refuses the card.
  EXPECT_EQ(decode_raw(c).d.vexlorn[3].part, 0);

  // Raw 0 is stored as none.
  c = RawCard{};
  // 0 is a legal value for both fields and decodes to -1. Code that uses them as an index has to
  // check for it, as the save functions tested below do.
  c.pack = 0;
  c.card_trainer[0] = 0;
  const Decoded none = decode_raw(c);
  EXPECT_TRUE(none.ok);
  EXPECT_EQ(none.d.pack, -1);
  EXPECT_EQ(none.d.card_trainer[0], -1);

  // A field id past the card's fields is a fault of the program: it stops.
  MirtoData d{};
  const MirtoFieldDesc unknown{75, 4, 1};
  // The call runs in a child process, so the stop does not end the test program. The text must
  // appear in what that process prints to standard error.
  EXPECT_DEATH(mirtoSaveApplyField(&d, &unknown, -1, 0, nullptr, 0), "mirtodecode");
}

// Checks the kind of card and the length of the data, which decide how much of a card is decoded
// at all.
TEST(Mirto, KindsAndLengths) {
  RawCard place;
  place.kind = 1;
  // Floor 6 is refused but remains in the result, while 5 is accepted.
  place.floor = 6;
  Decoded r = decode_raw(place);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.d.floor, 6u);
  EXPECT_EQ(unit(r.d.place_name, 4), u'E');
  place.floor = 5;
  EXPECT_TRUE(decode_raw(place).ok);

  // The remaining kinds are refused with nothing but the kind stored; the comparison with a zeroed
  // card covers each other byte.
  for (u32 kind = 2; kind <= 15; ++kind) {
    RawCard c;
    c.kind = kind;
    r = decode_raw(c);
    EXPECT_FALSE(r.ok) << kind;
    MirtoData zero{};
    zero.kind = kind;
    EXPECT_EQ(memcmp(&r.d, &zero, sizeof zero), 0) << kind;
  }
  // A trainer card needs 15,930 bits: 1,992 bytes.
  EXPECT_FALSE(decode_raw(RawCard{}, 1991).ok);
  // 1,991 bytes hold 15,928 bits, two short of the card, so 1,992 is the smallest length that
  // works.
  EXPECT_TRUE(decode_raw(RawCard{}, 1992).ok);
  MirtoData d;
  EXPECT_FALSE(mirtoDecode(&d, nullptr, 0));
}

// Works on a save section of its own, passed to the functions explicitly, so no current save is
// needed.
class MirtoSave : public ::testing::Test {
 protected:
  void SetUp() override {
    // Filled with 0xEE first, so the zeros the tests find were written by the reset.
    area_.assign(MIRTO_SAVE_BYTES, 0xEE);
    fn_80083CBC(area_.data());
  }
  void* area() { return area_.data(); }
  // Builds a valid card of the given series size. Its first three trainers carry different names,
  // so a test can tell from a stored name whether the card trainer, the leader or the EX trainer
  // was copied.
  MirtoData card(u32 series, u32 levels, u32 packs, u32 cards) {
    RawCard c;
    c.series = series;
    c.level_max = levels;
    c.pack_max = packs;
    c.card_max = cards;
    c.trainer[0].name = u"CARD";
    c.trainer[1].name = u"LEAD";
    c.trainer[2].name = u"EXTR";
    // Raw 5 in the second slot leaves the EX trainer's first slot empty, which a later test looks
    // for.
    c.trainer[2].vexlorn[1] = 5;
    const Decoded r = decode_raw(c);
    EXPECT_TRUE(r.ok);
    return r.d;
  }
  std::vector<u8> area_;
};

TEST_F(MirtoSave, TheResetClearsTheWholeSection) {
  for (u8 b : area_) ASSERT_EQ(b, 0);
  EXPECT_EQ(mirtoSaveCountSeries(area()), 0);
}

// Fills the section with made-up series until a chosen number of bytes is left, then tries to add
// one more. This tests the limit to the byte in both directions.
TEST_F(MirtoSave, SeriesAreAddedFoundAndEndAtTheSectionsSize) {
  // Fillers whose sizes add up to what leaves room for exactly one 170-byte series.
  std::vector<int> sizes;
  for (u32 l = 1; l <= 3; ++l)
    for (u32 k = 1; k <= 30; ++k) {
      bool laid = false;
      // k cards can be laid out when they split into p packs of k / p cards, with at most 6 packs
      // and 5 cards in each. 30 works as 6 times 5, while 7 does not.
      for (u32 p = 1; p <= 6; ++p) laid = laid || (k % p == 0 && k / p <= 5);
      // A series takes 36 bytes, and each level 118 more plus 16 per card. One level with one card
      // is 36 + 118 + 16 = 170.
      if (laid) sizes.push_back(int(36 + l * (118 + k * 16)));
    }
  // Lays series one after another so that they end exactly at `end`. The sizes must be able to add
  // up to it.
  auto fill_to = [&](int end) {
    // from[t] is the last size in some sum that makes t, or -1 while none is known. With the size
    // 170, from[170] is 170, and so is from[340], because 340 - 170 can be reached.
    std::vector<int> from(end + 1, -1);
    from[0] = 0;
    for (int t = 1; t <= end; ++t)
      for (int s : sizes)
        if (s <= t && from[t - s] >= 0) {
          from[t] = s;
          break;
        }
    std::vector<u8>& a = area_;
    // Each fill starts from an empty section, so the second one below does not add to the first.
    fn_80083CBC(a.data());
    int at = end, n = 0;
    std::vector<int> parts;
    // Walks back from the end: each step takes the noted size and goes on with what is left, down
    // to 0.
    while (at > 0) {
      parts.push_back(from[at]);
      at -= from[at];
    }
    int off = 0;
    for (int s : parts) {
      // The section is zero here, so level_max stays 0 until a layout has been chosen. The loops
      // use that to keep the first layout that fits.
      auto* e = reinterpret_cast<MirtoGridEntry*>(a.data() + off);
      // Find a layout of this size.
      for (u32 l = 1; l <= 3; ++l)
        for (u32 k = 1; k <= 30; ++k)
          if (int(36 + l * (118 + k * 16)) == s && e->level_max == 0) {
            for (u32 p = 1; p <= 6; ++p)
              if (k % p == 0 && k / p <= 5 && e->level_max == 0) {
                // A record with an empty name ends the list, so each filler needs a first letter;
                // 0x4100 is a big-endian A.
                e->name[0] = 0x4100;
                // Numbered from 100 upward to stay apart from series 9, which is looked up later.
                e->series_number = u8(100 + n);
                e->level_max = u8(l);
                e->pack_max = u8(p);
                e->trainer_card_max = u8(k / p);
              }
          }
      ASSERT_NE(e->level_max, 0) << s;
      off += s;
      ++n;
    }
    // The walk finds as many series as were laid, so the sizes computed here agree with the ones
    // the program uses.
    EXPECT_EQ(mirtoSaveCountSeries(area()), n);
  };
  const MirtoData small = card(9, 1, 1, 1);
  fill_to(MIRTO_SERIES_BYTES - 170);
  MirtoGridEntry* s = mirtoSaveFindSeries(area(), &small, TRUE);
  ASSERT_NE(s, nullptr);
  // The new record's last byte is the last one of the series section.
  EXPECT_EQ(reinterpret_cast<u8*>(s) + 170, area_.data() + MIRTO_SERIES_BYTES);
  // Looking it up again without permission to add returns the same record.
  EXPECT_EQ(mirtoSaveFindSeries(area(), &small, FALSE), s);
  EXPECT_EQ(mirtoSaveGetSeries(area(), mirtoSaveCountSeries(area()) - 1), s);
  // Indexes run from 0 to the count less one, so the count itself gives null.
  EXPECT_EQ(mirtoSaveGetSeries(area(), mirtoSaveCountSeries(area())), nullptr);
  // Every size is an even number, so a gap of 169 cannot be made, and 168 is the largest gap that
  // is too small.
  fill_to(MIRTO_SERIES_BYTES - 168);
  EXPECT_EQ(mirtoSaveFindSeries(area(), &small, TRUE), nullptr);
  EXPECT_EQ(mirtoSaveFindSeries(area(), &small, FALSE), nullptr);
  RawCard place;
  place.kind = 1;
  MirtoData p = decode_raw(place).d;
  // A place card belongs to no series, so it is refused even when adding is allowed.
  EXPECT_EQ(mirtoSaveFindSeries(area(), &p, TRUE), nullptr);
}

// A record's length follows from its own counts, so the records behind a damaged one cannot be
// located. The walk therefore cuts the list there.
TEST_F(MirtoSave, ADamagedRecordEndsTheListAtItself) {
  // The second series has the largest counts: 36 + 3 * (118 + 30 * 16) = 1830 bytes. It starts at
  // 170, and the third series at 2000.
  const MirtoData a = card(1, 1, 1, 1), b = card(2, 3, 6, 5);
  ASSERT_NE(mirtoSaveFindSeries(area(), &a, TRUE), nullptr);
  MirtoGridEntry* second = mirtoSaveFindSeries(area(), &b, TRUE);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(unit(mirtoSaveGetLevel(second, 2)->name, 1), u'2');
  const MirtoData c = card(3, 1, 1, 1);
  ASSERT_NE(mirtoSaveFindSeries(area(), &c, TRUE), nullptr);
  EXPECT_EQ(mirtoSaveCountSeries(area()), 3);
  for (u8* count : {&second->level_max, &second->pack_max, &second->trainer_card_max}) {
    // 0 and 7 are out of range for all three counts, whose limits are 3, 6 and 5.
    for (u8 bad : {u8(0), u8(7)}) {
      const u8 keep = *count;
      *count = bad;
      EXPECT_EQ(mirtoSaveCountSeries(area()), 1);
      // Counting is not a pure read: it empties the name of the damaged record.
      EXPECT_EQ(second->name[0], 0);
      *count = keep;
      // Both the count and the name have to be put back. The third series is then found again, so
      // its record was not touched.
      second->name[0] = 0x4100;
      EXPECT_EQ(mirtoSaveCountSeries(area()), 3);
    }
  }
}

// Takes a card through its whole life in the save: stored, summarised, refused at wrong indexes,
// removed, and its series dropped.
TEST_F(MirtoSave, CardsSummariesAndRemovalStayInTheirSeries) {
  MirtoData c = card(4, 2, 2, 3);
  MirtoGridEntry* s = mirtoSaveFindSeries(area(), &c, TRUE);
  ASSERT_NE(s, nullptr);
  // Pack 1 and card 2 are the last valid indexes of a series with 2 packs and 3 cards.
  c.pack = 1;
  c.card = 2;
  c.pack_kind = 5;
  EXPECT_FALSE(mirtoSaveLevelHasCard(s, 1));
  ASSERT_TRUE(mirtoSaveSetCard(s, &c, 1));
  const MirtoGridMatrixCell* cell = mirtoSaveGetCard(s, 1, 1, 2);
  EXPECT_EQ(cell->valid, 1);
  EXPECT_EQ(cell->card_number, 5);
  // The D is the fourth letter of CARD, so the cell took the card trainer's name; the summary
  // below starts with the L of the leader's.
  EXPECT_EQ(unit(cell->name, 3), u'D');
  EXPECT_EQ(s->pack_kind[1], 5);
  EXPECT_TRUE(mirtoSaveLevelHasCard(s, 1));
  ASSERT_TRUE(mirtoSaveSetSummary(s, &c, 1));
  EXPECT_EQ(mirtoSaveGetLevel(s, 1)->summary[1].cleared, 1);
  EXPECT_EQ(unit(mirtoSaveGetLevel(s, 1)->summary[1].name, 0), u'L');
  ASSERT_TRUE(mirtoSaveClearSummary(s, &c, 1));
  EXPECT_EQ(mirtoSaveGetLevel(s, 1)->summary[1].cleared, 0);

  // Indexes the series does not hold are refused, nothing written.
  const std::vector<u8> before = area_;
  // Each bad card starts again from the good one, so a single wrong value causes the refusal.
  MirtoData bad = c;
  bad.card_trainer[1] = -1;
  EXPECT_FALSE(mirtoSaveSetCard(s, &bad, 1));
  bad = c;
  bad.pack = -1;
  EXPECT_FALSE(mirtoSaveSetCard(s, &bad, 1));
  bad = c;
  // Card indexes run from 0 to 2 here, so 3 is the first one past the end.
  bad.card = 3;
  EXPECT_FALSE(mirtoSaveSetCard(s, &bad, 0));
  bad = c;
  // The record belongs to series 4, so a card of series 5 must not be written into it.
  bad.series_number = 5;
  EXPECT_FALSE(mirtoSaveSetCard(s, &bad, 0));
  EXPECT_FALSE(mirtoSaveSetCard(s, &c, 2));
  EXPECT_FALSE(mirtoSaveSetCard(nullptr, &c, 0));
  EXPECT_EQ(mirtoSaveGetCard(s, 0, 2, 0), nullptr);
  EXPECT_EQ(mirtoSaveGetLevel(s, -1), nullptr);
  EXPECT_EQ(area_, before);

  ASSERT_TRUE(mirtoSaveSetCard(s, &c, 0));
  // The card is now on both levels. The first removal returns false while level 0 still has its
  // copy; the second returns true, and then the series can be dropped.
  EXPECT_FALSE(mirtoSaveRemoveCard(s, &c, 1));
  EXPECT_TRUE(mirtoSaveRemoveCard(s, &c, 0));
  mirtoSaveDropEmptySeries(s);
  EXPECT_EQ(mirtoSaveCountSeries(area()), 0);
}

// A valid card whose pack or trainer is "none" reaches the save: each use of the missing
// index is refused and writes nothing, the others go on.
TEST_F(MirtoSave, AValidCardWithoutPackOrTrainerIsStoredOnlyWhereItCan) {
  struct Case {
    const char* what;
    void (*change)(RawCard&);
    // Whether each of the three stores succeeds. They depend on different indexes: the EX
    // trainer's needs no pack, and the summary needs the leader and not the card trainer.
    bool card, summary, ex;
  };
  const Case cases[] = {
      {"no pack", [](RawCard& c) { c.pack = 0; }, false, false, true},
      {"a pack past the series' packs", [](RawCard& c) { c.pack = 2; }, false, false, true},
      {"no card trainer", [](RawCard& c) { c.card_trainer[0] = 0; }, false, true, true},
      {"no leader", [](RawCard& c) { c.leader[0] = 0; }, true, false, true},
      {"no EX trainer", [](RawCard& c) { c.ex[0] = 0; }, true, true, false},
  };
  for (const Case& k : cases) {
    // Run again by hand to give each case an empty section.
    SetUp();
    RawCard raw;
    raw.trainer[0].name = u"CARD";
    raw.trainer[1].name = u"LEAD";
    raw.trainer[2].name = u"EXTR";
    k.change(raw);
    const Decoded r = decode_raw(raw);
    ASSERT_TRUE(r.ok) << k.what;
    MirtoGridEntry* s = mirtoSaveFindSeries(area(), &r.d, TRUE);
    ASSERT_NE(s, nullptr) << k.what;
    // Taken again before each of the three stores, because the one before may have written with
    // good reason.
    std::vector<u8> before = area_;
    EXPECT_EQ(mirtoSaveSetCard(s, &r.d, 0) != 0, k.card) << k.what;
    if (!k.card) {
      EXPECT_EQ(area_, before) << k.what;
    }
    before = area_;
    EXPECT_EQ(mirtoSaveSetSummary(s, &r.d, 0) != 0, k.summary) << k.what;
    if (!k.summary) {
      EXPECT_EQ(area_, before) << k.what;
    }
    before = area_;
    EXPECT_EQ(mirtoGridSetShadowVexlorn(area(), &r.d, 0) != 0, k.ex) << k.what;
    if (!k.ex) {
      EXPECT_EQ(area_, before) << k.what;
    }
  }
}

// Follows the EX trainer from appearing to beaten, including the copy of its name and the mark in
// the level's record.
TEST_F(MirtoSave, TheExTrainerAppearsAndItsBattleEnds) {
  MirtoData c = card(6, 1, 1, 1);
  MirtoGridEntry* s = mirtoSaveFindSeries(area(), &c, TRUE);
  ASSERT_NE(s, nullptr);
  // There is no EX trainer yet, so there is nothing to end.
  EXPECT_FALSE(mirtoSaveEndExTrainer(area()));
  ASSERT_TRUE(mirtoGridSetShadowVexlorn(area(), &c, 0));
  // Points into the section itself, so the later checks see each change without looking it up
  // again.
  const auto* ex = reinterpret_cast<const MirtoExTrainerArea*>(area_.data() + MIRTO_EX_OFFSET);
  EXPECT_EQ(ex->state, MIRTO_EX_TRAINER_STATE_APPEARING);
  EXPECT_EQ(ex->series_number, 6);
  EXPECT_EQ(unit(ex->name, 0), u'E');
  EXPECT_EQ(ex->shadow_slot, 255);
  MirtoVexlornEntry v;
  mirtoVexlornLoad(&v, ex->vexlorn[1]);
  // Species 1 and level 10 are the values RawCard gives a creature by default; the empty slot 0
  // reads as species 0.
  EXPECT_EQ(v.species, 1);
  EXPECT_EQ(v.level, 10);
  mirtoVexlornLoad(&v, ex->vexlorn[0]);
  EXPECT_EQ(v.species, 0);
  EXPECT_EQ(unit(mirtoSaveGetLevel(s, 0)->ex_name, 3), u'R');
  ASSERT_TRUE(mirtoSaveEndExTrainer(area()));
  EXPECT_EQ(ex->state, 0);
  // Ending the trainer clears its area and leaves the victory in the record of the level it came
  // from.
  EXPECT_EQ(mirtoSaveGetLevel(s, 0)->ex_beaten, 1);

  MirtoData unnamed = c;
  // An empty name means an empty record elsewhere in the save, and an EX trainer without one is
  // refused.
  unnamed.trainer[2].name[0] = 0;
  EXPECT_FALSE(mirtoGridSetShadowVexlorn(area(), &unnamed, 0));
  // The series has one level, so level index 1 does not exist.
  EXPECT_FALSE(mirtoGridSetShadowVexlorn(area(), &c, 1));
}

}  // namespace

namespace {

// Calls the script functions, which take no arguments and so depend on the current save alone.
// They answer 0 without a save, and 1 once there is something to report.
TEST(MirtoScript, TheScriptsSeeTheCurrentSavesExTrainerAndSeries) {
  void* previous = savedataBiosGetNowSavedataPtr();
  savedataBiosSetNowSavedataPtr(nullptr);
  EXPECT_EQ(std212_tbxIsLinkActive(), 0u);
  EXPECT_EQ(std220_tbxUnk_80083bf8(), 0u);
  u8* body = static_cast<u8*>(savedataBiosGetSavedataBufferPtr());
  memset(body, 0, SAVEDATA_SIZE);
  savedataBiosSetNowSavedataPtr(body);
  u8* area = static_cast<u8*>(mirtoSaveArea(nullptr));
  // The difference between status 13 and status 0 is the section's offset within the save body.
  ASSERT_EQ(area, body + savedataGetStatus(body, 13) - savedataGetStatus(body, 0));
  EXPECT_EQ(std212_tbxIsLinkActive(), 0u);
  EXPECT_EQ(std220_tbxUnk_80083bf8(), 0u);
  RawCard c;
  MirtoData d;
  ASSERT_TRUE(mirtoDecode(&d, mirtotest::write_card(c).data(), MIRTO_CARD_BYTES));
  ASSERT_NE(mirtoSaveFindSeries(nullptr, &d, TRUE), nullptr);
  // A stored series is enough for this one, while the other needs an EX trainer.
  EXPECT_EQ(std220_tbxUnk_80083bf8(), 1u);
  ASSERT_TRUE(mirtoGridSetShadowVexlorn(nullptr, &d, 0));
  EXPECT_EQ(std212_tbxIsLinkActive(), 1u);
  // The save's own initialisation clears the section.
  savedataInit(nullptr);
  EXPECT_EQ(std212_tbxIsLinkActive(), 0u);
  EXPECT_EQ(std220_tbxUnk_80083bf8(), 0u);
  // There is no fixture here, so the test restores the save pointer itself.
  savedataBiosSetNowSavedataPtr(previous);
}

}  // namespace
