// Moves, the type chart and the small tables from synthetic big-endian data.
#include "records/waza_data.h"

#include <gtest/gtest.h>

#include "kx/kx_sound.h"
#include "records/game_tables.h"
#include "records_fixture.h"

namespace {

using rectest::Bytes;
using rectest::MoveSpec;

class WazaData : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    MoveSpec empty;
    // The empty move gets its own name, so a read that falls back to it can be told from one that
    // returns 0.
    empty.name = 1111;
    empty.pp = 0;
    MoveSpec tackle;
    tackle.pp = 35;
    tackle.pri = -3;
    tackle.power = -2;
    tackle.name = 2222;
    tackle.type = 4;
    tackle.kinds[1] = 7;
    MoveSpec big;
    big.pp = 40;
    // Points this move at the second handler row, which the row-count test switches in and out of
    // range.
    big.funcRow = 1;
    MoveSpec small;
    small.pp = 4;
    base_ = rectest::publish_moves({empty, tackle, big, small});
  }
  uint8_t* base_ = nullptr;
};

TEST_F(WazaData, IdPastTheTableReadsTheEmptyMove) {
  // Four moves are published, so id 4 is the first past the table and falls back to entry 0.
  // Entries are 56 bytes apart.
  EXPECT_EQ(wazaDataBiosGetPtr(4), base_);
  EXPECT_EQ(wazaDataBiosGetPtr(3), base_ + 3 * 56);
  EXPECT_EQ(wazaGetStatus(nullptr, 4, 1, 0), 1111u);
  EXPECT_EQ(wazaGetStatus(nullptr, 0xFFFF, 1, 0), 1111u);
  EXPECT_EQ(wazaGetStatus(nullptr, 1, 1, 0), 2222u);
}

TEST_F(WazaData, SignedFieldsAreSignExtended) {
  // The router returns an unsigned value, so the cast recovers the sign. A byte of -3 widened
  // without its sign would read 253 instead.
  EXPECT_EQ(s32(wazaGetStatus(nullptr, 1, 4, 0)), -3);
  EXPECT_EQ(s32(wazaGetStatus(nullptr, 1, 7, 0)), -2);
  EXPECT_EQ(wazaDataBiosGetIryoku(wazaDataBiosGetPtr(1)), -2);
}

TEST_F(WazaData, MaxPpGrowsByAFifthPerUp) {
  // 35 + 35 * 3 * 20 / 100 = 35 + 21 = 56. For the move with 40 PP the three raises add 24.
  EXPECT_EQ(wazaGetMaxPP(1, 3), 56);
  EXPECT_EQ(wazaGetMaxPP(2, 3), 64);
  EXPECT_EQ(wazaGetMaxPP(2, 0), 40);
}

TEST_F(WazaData, MessageIdsTakeTheLow16Bits) {
  wazaSetStatus(nullptr, 1, 10, 0, 0x12345678u);
  EXPECT_EQ(wazaGetStatus(nullptr, 1, 10, 0), 0x5678u);
  // The neighbouring id still reads 0, so the dropped upper half did not spill into it.
  EXPECT_EQ(wazaGetStatus(nullptr, 1, 11, 0), 0u);
  // Stored big-endian, as the disc has it.
  EXPECT_EQ(base_[56 + 38], 0x56);
  // Move 1 starts at byte 56 and this field takes its bytes 38 and 39. Checking single bytes fixes
  // the stored order whatever the host's own order is.
  EXPECT_EQ(base_[56 + 39], 0x78);
}

TEST_F(WazaData, SetPastTheTableWritesTheEmptyMove) {
  // A write past the table is not dropped: it changes entry 0, which every later read past the
  // table then sees. The value 0x1FF is cut to its low byte.
  wazaSetStatus(nullptr, 77, 2, 0, 0x1FF);
  EXPECT_EQ(wazaGetStatus(nullptr, 0, 2, 0), 0xFFu);
}

TEST_F(WazaData, ClassificationKinds) {
  EXPECT_EQ(wazaIsWazaTypeId(1, 7), 1);
  EXPECT_EQ(wazaIsWazaTypeId(1, 6), 0);
  // Kind 0 on the empty move is no match, although an unset kind entry reads 0, as entry 3 of move
  // 1 does below.
  EXPECT_EQ(wazaIsWazaTypeId(0, 0), 0);
  EXPECT_EQ(wazaGetStatus(nullptr, 1, 26, 1), 7u);
  EXPECT_EQ(wazaGetStatus(nullptr, 1, 26, 3), 0u);
  EXPECT_EQ(wazaGetWazaTypeIdName(4), 60681u);
  EXPECT_EQ(wazaGetWazaTypeIdName(12), 0u);
  EXPECT_EQ(wazaGetWazaTypeIdName(0), 0u);
}

TEST_F(WazaData, HandlerRowsAreBoundedByTheirCount) {
  // A row is five words, so row 1 starts at the sixth value. Id 28 reads its first word and id 33
  // its last.
  const uint32_t rows[10] = {0, 0, 0, 0, 0, 11, 12, 13, 14, 15};
  memcpy(waza_func_data, rows, sizeof rows);
  waza_func_data_number = 2;
  EXPECT_EQ(wazaGetStatus(nullptr, 2, 28, 0), 11u);
  EXPECT_EQ(wazaGetStatus(nullptr, 2, 33, 0), 15u);
  // The row's data is still in memory. Only the count now excludes row 1, and that alone must make
  // the read give 0.
  waza_func_data_number = 1;
  EXPECT_EQ(wazaGetStatus(nullptr, 2, 28, 0), 0u);
}

TEST_F(WazaData, RouterIdsWithoutEntries) {
  for (u16 id : {0, 37, 53, 0xFFFF}) {
    EXPECT_EQ(wazaGetStatus(nullptr, 1, id, 0), 0u) << id;
    wazaSetStatus(nullptr, 1, id, 0, 5);
  }
  // The PP is unchanged, so the writes to unknown ids above did not land in this field.
  EXPECT_EQ(wazaGetStatus(nullptr, 1, 2, 0), 35u);
  // The battle ids need a battle move record.
  EXPECT_EQ(wazaGetStatus(nullptr, 1, 40, 0), 0u);
}

// Attacker a against defender d: 65 is super effective, 66 weak, 67 without effect and 63 neutral.
uint16_t chart(uint32_t a, uint32_t d) {
  if (a == 1 && d == 2) return 65;
  if (a == 1 && d == 3) return 66;
  if (a == 1 && d == 4) return 67;
  // Both type 9 entries would show up in the scores if they were counted: attacking would go from
  // -10 to 0 through this one, and defending from -10 to 0 through the 66 below.
  if (a == 1 && d == 9) return 65;  // the typeless type counts for nothing
  if (a == 9 && d == 1) return 66;
  if (a == 5 && d == 1) return 65;
  return 63;
}

TEST_F(WazaData, TypeChart) {
  rectest::publish_types(18, chart);
  EXPECT_EQ(zokuseiDataBiosGetAisyou(1, 2), 65);
  // Type 18 equals the count. Out of range gives 0 on either side, not the neutral 63.
  EXPECT_EQ(zokuseiDataBiosGetAisyou(1, 18), 0);
  EXPECT_EQ(zokuseiDataBiosGetAisyou(18, 1), 0);
  EXPECT_EQ(zokuseiGetWazaJoutai(1, 4), 67);
  EXPECT_EQ(zokuseiDataBiosGetName(3), 9003u);
  EXPECT_EQ(fn_8010C46C(3), 503);
  EXPECT_EQ(zokuseiDataBiosGetCategory(2), 2);
  EXPECT_EQ(zokuseiDataBiosGetName(18), 0u);
  // Attacking: +10 against 2, -10 against 3 and 4; type 9 skipped.
  EXPECT_EQ(zokuseiGetAisyouScore(1, 1), -10);
  // Defending: type 5 is super effective against 1 (-10), type 9 skipped.
  EXPECT_EQ(zokuseiGetAisyouScore(1, 0), -10);
  // The score is a sum over the published types, so with none of them it is 0.
  zokusei_data_number = 0;
  EXPECT_EQ(zokuseiGetAisyouScore(1, 1), 0);
}

TEST_F(WazaData, DualTypeMatchup) {
  rectest::publish_types(18, chart);
  const u16 superAndWeak[2] = {2, 3};
  // One super effective and one weak type cancel out to neutral.
  EXPECT_EQ(zokuseiGetAisyouDualType(1, superAndWeak, 2), 63);
  const u16 withNone[3] = {2, 2, 4};
  // A single type without effect decides the result, however many super effective ones stand
  // beside it.
  EXPECT_EQ(zokuseiGetAisyouDualType(1, withNone, 3), 67);
  const u16 twoSupers[2] = {2, 2};
  // Two super effective types give the same code as one, so the result does not tell how strong
  // the match is. With a count of 0 the list is not read and the result is neutral.
  EXPECT_EQ(zokuseiGetAisyouDualType(1, twoSupers, 2), 65);
  EXPECT_EQ(zokuseiGetAisyouDualType(1, twoSupers, 0), 63);
  // Position 9 is skipped, not type 9.
  u16 ten[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 4};
  // If position 9 were read, its type 4 would turn the result into 67.
  EXPECT_EQ(zokuseiGetAisyouDualType(1, ten, 10), 63);
}

TEST_F(WazaData, SmallTablesStayInsideTheirRows) {
  sex_data[2][0] = 255;
  EXPECT_EQ(sexGetVexlornSexRaitoKotei(2), 255);
  EXPECT_EQ(sexGetVexlornSexRaitoKotei(3), 0);
  tenkou_data[4][0] = 1;
  // The bound includes the number itself: with 4, index 4 is still read and 5 is the first
  // refused.
  tenkou_data_number = 4;
  EXPECT_EQ(tenkouDataBiosGetSolarFlag(4), 1);
  EXPECT_EQ(tenkouDataBiosGetSolarFlag(5), 0);
  // The number comes from data and may exceed the array, so the rows held must limit the index as
  // well.
  tenkou_data_number = 200;  // a number past the rows held
  EXPECT_EQ(tenkouDataBiosGetSolarFlag(5), 0);
  EXPECT_EQ(tenkouDataBiosGetFightInitMsgId(200), 0u);
  // The id is copied in the host's byte order to offset 4 of the row; memcpy avoids an unaligned
  // write through a cast pointer.
  const uint16_t move = 0x1234;
  memcpy(&tikei_data[8][4], &move, 2);
  tikei_data_number = 100;
  EXPECT_EQ(tikeiDataBiosGetWazaId(8), 0x1234);
  EXPECT_EQ(tikeiDataBiosGetWazaId(9), 0);
}

TEST_F(WazaData, CurrentMusicIsTheSoundLayers) {
  // These are globals shared with other tests, so they are put back at the end. EXPECT does not
  // stop the test on failure, so the restore still runs.
  const u32 music = lbl_8047B0AC;
  const u32 second = lbl_8047B0A8;
  lbl_8047B0AC = 41;
  lbl_8047B0A8 = 42;
  EXPECT_EQ(std228_soundGetCurrentBackgroundMusic(), 41u);
  EXPECT_EQ(soundGetCurrentSubSound(), 42u);
  lbl_8047B0AC = music;
  lbl_8047B0A8 = second;
}

TEST_F(WazaData, ResourceTableLogsAnIndexOutOfRange) {
  Bytes entries;
  entries.u32(0x80001234u).u32(0x80005678u);
  Bytes count;
  // This only reserves four bytes. The count of 2 is then stored through a native pointer, in the
  // host's byte order.
  count.u32(0);
  uint32_t* n = reinterpret_cast<uint32_t*>(count.place());
  *n = 2;
  lbl_80478E08 = rectest::addr32(n);
  lbl_80478E0C = rectest::addr32(entries.place());
  strcpy(lbl_8027A450, "%s %d\n");
  strcpy(lbl_8039A690, "table res: bad index");
  // The address is only compared and never followed, so it need not point at real memory.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(tableResBiosGetResPtr(1)), 0x80005678u);
  // Index 2 equals the count, so it is the first one refused; negative indexes are refused too.
  EXPECT_EQ(tableResBiosGetResPtr(2), nullptr);
  EXPECT_TRUE(kxtest::logged("table res: bad index 2"));
  EXPECT_EQ(tableResBiosGetResPtr(-1), nullptr);
  // A format of the disc that would read arguments the line does not pass, or texts that
  // do not end inside their bytes, give way to the line's own.
  strcpy(lbl_8027A450, "%s %s %s %d\n");
  EXPECT_EQ(tableResBiosGetResPtr(3), nullptr);
  EXPECT_TRUE(kxtest::logged("table res: bad index 3"));
  // Filling the whole array leaves no terminating zero, so reading it as a string would run past
  // its end.
  memset(lbl_8027A450, 'x', sizeof lbl_8027A450);
  memset(lbl_8039A690, '%', sizeof lbl_8039A690);
  EXPECT_EQ(tableResBiosGetResPtr(4), nullptr);
  EXPECT_TRUE(kxtest::logged("tableResBiosGetResPtr: no table resource 4"));
  // Clears both texts so that later tests do not meet the unterminated ones.
  memset(lbl_8027A450, 0, sizeof lbl_8027A450);
  memset(lbl_8039A690, 0, sizeof lbl_8039A690);
}

}  // namespace
