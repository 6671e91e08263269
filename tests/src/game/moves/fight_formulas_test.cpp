// The exported power and damage formulas against hand-computed tables, the stat-change
// code conversions and the battle item classes.
#include <gtest/gtest.h>

#include "moves/fight_formulas.h"
#include "moves/fight_items.h"
#include "moves/fight_stages.h"
#include "records/item_data.h"
#include "moves_fixture.h"

namespace wstest {
namespace {

// Fills the lookup tables with known values, then calls the formulas with inputs on and around
// each boundary. The tables are plain arrays of pairs that the functions walk from the start, so a
// test must write them before the first call. Item classes depend on both the item number and its
// parameter record, which the last test publishes itself and withdraws at the end.
class Formulas : public FakeBattle {};

TEST_F(Formulas, WeightLowHpFriendshipAndPartyAttack) {
  // Pairs of an exclusive upper weight and a power. Weight 5 is below 10 and gives 20, while 10 is
  // not and moves on to the pair 25, 40. From 200 on the walk meets 0xFFFF and answers 120, which
  // is not in the table.
  const u16 weights[12] = {10, 20, 25, 40, 50, 60, 100, 80, 200, 100, 0xFFFF, 0};
  memcpy(KetaguriTbl, weights, sizeof weights);
  // Pairs of an inclusive HP share out of 48 and a power: 50 of 200 HP is 12 of 48, above 9 but
  // within 16, so the power is 80. A maximum of 0 must give 20 without a division.
  const u8 lowHp[12] = {1, 200, 4, 150, 9, 100, 16, 80, 32, 40, 48, 20};
  memcpy(JitabataTbl, lowHp, sizeof lowHp);
  struct Weight {
    u16 weight, power;
  } w[] = {{5, 20}, {10, 40}, {199, 100}, {200, 120}, {300, 120}};
  for (const Weight& c : w) EXPECT_EQ(fightSeqGetKetaguriIryoku(c.weight), c.power) << c.weight;
  // A table whose six pairs end without the 0xFFFF threshold: the walk stops after them.
  const u16 unended[12] = {10, 20, 25, 40, 50, 60, 100, 80, 200, 100, 300, 110};
  memcpy(KetaguriTbl, unended, sizeof unended);
  EXPECT_EQ(fightSeqGetKetaguriIryoku(250), 110);
  EXPECT_EQ(fightSeqGetKetaguriIryoku(300), 120);
  EXPECT_EQ(fightSeqGetKetaguriIryoku(0xFFFF), 120);
  struct LowHp {
    u16 hp, maxHp;
    u8 power;
  } l[] = {{1, 200, 200}, {0, 200, 200}, {50, 200, 80}, {200, 200, 20}, {10, 0, 20}};
  for (const LowHp& c : l) EXPECT_EQ(fightSeqGetJitabataIryoku(c.hp, c.maxHp), c.power) << c.hp << "/" << c.maxHp;
  // The argument counts down from 255: 70 gives (255 - 70) x 10 / 25 = 74.
  EXPECT_EQ(fightSeqGetOngaeshiIryoku(255), 0);
  EXPECT_EQ(fightSeqGetOngaeshiIryoku(0), 102);
  EXPECT_EQ(fightSeqGetOngaeshiIryoku(70), 74);
  EXPECT_EQ(fightAiScale10Div25(255), 102);
  // Base attack and defence 100 (the fixture's species), level 50, power 40:
  // 100 x 22 x 40 / 100 / 50 + 2.
  EXPECT_EQ(fn_80216CF8(1, 1, 50, 2), 19u);
}

TEST_F(Formulas, StatChangeCodesAndStatKinds) {
  const struct {
    // Only the four codes listed first change a stage; 0x80 turns a rise into a fall. Others, such
    // as 0x11 and 0x30, give 0 and are not decoded bit by bit.
    u8 code;
    s32 delta;
  } codes[] = {{0x10, 1}, {0x20, 2}, {0x90, -1}, {0xA0, -2}, {0x11, 0}, {0x30, 0}, {0, 0}};
  for (const auto& c : codes) EXPECT_EQ(fightSeqCondChgActParaIdToValue(c.code), c.delta) << int(c.code);
  // Kinds 1 to 7 map to fields that are not in numeric order, with 234 third. The kinds on either
  // side, 0 and 8, give 0.
  const u32 fields[9] = {0, 230, 231, 234, 232, 233, 235, 236, 0};
  for (u32 kind = 0; kind < 9; ++kind) EXPECT_EQ(fightSeqCondChgActTypeToVexlornStatusId(kind), fields[kind]) << kind;
}

TEST_F(Formulas, ItemClassesByTheParameterRecordInTableOrder) {
  rectest::publish_items(std::vector<rectest::ItemSpec>(21));
  uint8_t* param = static_cast<uint8_t*>(pc_lowmem_alloc(16));
  // The second and third cases use the same record, byte 10 = 5, and differ only in the item
  // number: 19 is tested before the record and gives 1, item 3 gives 2.
  struct Case {
    const char* name;
    u16 item;
    uint32_t byte, value;  // one byte of the record, the rest 0
    u32 expected;
  } cases[] = {
      {"none of the tests", 3, 0, 0, 7}, {"item 19 first", 19, 10, 5, 1}, {"HP up", 3, 10, 5, 2},
      {"a cure flag", 3, 3, 0x20, 3},    {"critical", 3, 0, 0x20, 4},     {"a stat-up amount", 3, 1, 0x10, 5},
      {"guard", 3, 3, 0x80, 6},
  };
  item_param_data = kxtest::addr32(param);
  for (const Case& c : cases) {
    memset(param, 0, 16);
    param[c.byte] = uint8_t(c.value);
    item_param_number = 1;
    EXPECT_EQ(fightSeqGetItemType(c.item), c.expected) << c.name;
  }
  // With a count of 0 the pointer is still set, so the answer 7 comes from the count alone.
  item_param_number = 0;
  EXPECT_EQ(fightSeqGetItemType(3), 7u) << "no parameter record";
  item_param_data = 0;
}

}  // namespace
}  // namespace wstest
