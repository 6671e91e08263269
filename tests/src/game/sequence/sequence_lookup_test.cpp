// Finding a sequence file from the game-data tables as the sequence system reads them
// (native order): the id's own pair by part, a variant's pair, the stand-alone pairs of
// part 4, a creature's version of its own, and the count of files an (id, part) has.
#include <gtest/gtest.h>
#include <string.h>

#include "moves/waza_effect.h"
#include "sequence/waza_sequence.h"

namespace {

void put(u8* row, u32 at, u32 v) { memcpy(row + at, &v, 4); }
void put16(u8* row, u32 at, u16 v) { memcpy(row + at, &v, 2); }

class SequenceLookup : public testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  static void clear() {
    memset(lbl_8036E150, 0, sizeof lbl_8036E150);
    memset(lbl_80373210, 0, sizeof lbl_80373210);
    memset(lbl_803727C8, 0, sizeof lbl_803727C8);
    memset(lbl_80373750, 0, sizeof lbl_80373750);
    lbl_80478CC0 = lbl_80478CE8 = lbl_80478CE0 = 0;
  }
  static void kind(u32 id, u32 part, u32 group, u32 resource) {
    put(lbl_8036E150 + id * 28, 4 + 8 * (part - 1), group);
    put(lbl_8036E150 + id * 28, 8 + 8 * (part - 1), resource);
  }
  static std::pair<u32, u32> find(void* owner, u32 id, u32 part, u32 variant) {
    u32 g = 7, r = 7;
    wazaSequenceGetWazaResource(owner, id, part, variant, &g, &r);
    return {g, r};
  }
};

TEST_F(SequenceLookup, PartsVariantsAndStandAlonePairs) {
  lbl_80478CC0 = 10;
  kind(3, 1, 11, 101);
  kind(3, 2, 12, 102);
  // Variant 2 of id 3 has a part 1 of its own.
  lbl_80478CE8 = 1;
  put(lbl_80373210, 0, 3);
  put(lbl_80373210, 4, 2);
  put(lbl_80373210, 8, 21);
  put(lbl_80373210, 12, 201);
  lbl_80478CE0 = 6;
  put(lbl_803727C8 + 5 * 12, 0, 40);
  put(lbl_803727C8 + 5 * 12, 4, 400);
  EXPECT_EQ(find(nullptr, 3, 1, 0), std::make_pair(11u, 101u));
  EXPECT_EQ(find(nullptr, 3, 2, 0), std::make_pair(12u, 102u));
  EXPECT_EQ(find(nullptr, 3, 1, 2), std::make_pair(21u, 201u));
  EXPECT_EQ(find(nullptr, 3, 2, 2), std::make_pair(12u, 102u));  // the variant has no part 2
  EXPECT_EQ(find(nullptr, 5, 4, 0), std::make_pair(40u, 400u));
  EXPECT_EQ(find(nullptr, 0, 1, 0), std::make_pair(0u, 0u));
  EXPECT_EQ(find(nullptr, 3, 5, 0), std::make_pair(0u, 0u));
  EXPECT_EQ(find(nullptr, 12, 1, 0), std::make_pair(0u, 0u));  // past the kind table
  EXPECT_EQ(wazaSequenceCheckResExists(3, 1), 2);
  EXPECT_EQ(wazaSequenceCheckResExists(3, 2), 1);
  EXPECT_EQ(wazaSequenceCheckResExists(3, 3), 0);
  EXPECT_EQ(wazaSequenceCheckResExists(5, 4), 1);
  EXPECT_EQ(wazaSequenceCheckResExists(3, 0), 0);
  EXPECT_EQ(wazaSequenceCheckResExists(0, 1), 0);
}

TEST_F(SequenceLookup, ACreatureMayHaveItsOwnVersion) {
  lbl_80478CC0 = 10;
  kind(3, 1, 11, 101);
  // Row 1 of the creatures' versions: model 25's part 1 of id 3.
  u8* row = lbl_80373750 + 1 * 16;
  row[0] = 0;
  put16(row, 2, 25);
  put16(row, 4, 3);
  put(row, 8, 31);
  put(row, 12, 301);
  WazaEffect creature = {};
  creature.id = 25;
  creature.creature = 1;
  WazaEffect trainer = creature;
  trainer.creature = 0;
  WazaEffect other = creature;
  other.id = 26;
  EXPECT_EQ(find(&creature, 3, 1, 0), std::make_pair(31u, 301u));
  EXPECT_EQ(find(&trainer, 3, 1, 0), std::make_pair(11u, 101u));
  EXPECT_EQ(find(&other, 3, 1, 0), std::make_pair(11u, 101u));
}

}  // namespace
