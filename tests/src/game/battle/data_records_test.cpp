// The trainer's records of the game data reached both ways: each named accessor of the
// fight kind, trainer, trainer-creature, creature-part, AI and AI add/sub records reads and
// writes the same big-endian field as the router's selector of that field, and a missing
// record or index gives the neutral answer.
#include <gtest/gtest.h>

#include "battle/fight_trainer_data.h"
#include "battle_fixture.h"

namespace battletest {
namespace {

// Fixture for tests that put a single record in a game data table and then reach it two ways, by
// the named accessors on the record's pointer and by the router, which finds the record by table
// id.
class DataRecords : public BattleFixture {
 protected:
  void TearDown() override {
    // The part and add/sub tables are withdrawn after each test, pointer and count together, so
    // that no later test finds a record it did not place. The creature part test depends on this:
    // it first expects selector 11 to answer 0 with no table there.
    fight_trainer_vexlorn_part_data = fight_trainer_vexlorn_part_data_number = 0;
    fight_trainer_ai_value_addsub_data = fight_trainer_ai_value_addsub_data_number = 0;
    BattleFixture::TearDown();
  }

  // One zeroed record of `size` bytes as table id 0 (count 1); returns it.
  static u8* one_record(u32& table, u32& count, u32 size) {
    // The record starts as all zeros, so a byte that is not zero later was written by the test.
    // The pointer is used after this builder has gone out of scope, so the bytes have to live on
    // wherever place() puts them.
    Bytes b;
    for (u32 i = 0; i < size; ++i) b.u8(0);
    u8* p = b.place();
    table = addr32(p);
    // With a count of 1 only id 0 is in the table, which is why the tests use id 1 to stand for a
    // missing record.
    count = count_word(1);
    return p;
  }
};

// A field reached by a named getter and setter (index-taking or not) and by a selector.
struct Field {
  u16 selector;
  u32 index;
  // Signed fields are given sign-extended to 32 bits, for example 0xFFFFFFFE for -2, because the
  // getters' results are widened to u32 before they are compared.
  u32 value;  // written through the setter, read back through the router
  u32 (*get)(const void*, u32);
  void (*set)(void*, u32, u32);
};
// Expands to two initialisers, the get and set members of a Field, as lambdas without captures so
// that they convert to plain function pointers. The setter's value is cast to the type its getter
// returns, so one u32 column serves fields of different widths and signs. The index is accepted
// and ignored.
#define PLAIN(stem, prefix)                                     \
  [](const void* r, u32) { return u32(prefix##Get##stem(r)); }, \
      [](void* r, u32, u32 v) { prefix##Set##stem(r, decltype(prefix##Get##stem(r))(v)); }
// The same pair for array fields, with the index passed on to both accessors.
#define INDEXED(stem, prefix)                                        \
  [](const void* r, u32 i) { return u32(prefix##Get##stem(r, i)); }, \
      [](void* r, u32 i, u32 v) { prefix##Set##stem(r, i, decltype(prefix##Get##stem(r, i))(v)); }

// Tests one field at a time in both directions: named setter to router read, then router write to
// named getter. The record must be the one the router finds under dataId, or the two ways would
// reach different memory. Each field is left holding its value with the lowest bit flipped, and
// the callers' later byte checks count on that.
void expect_both_ways(const std::vector<Field>& fields, void* record, u16 dataId) {
  for (const Field& f : fields) {
    f.set(record, f.index, f.value);
    EXPECT_EQ(fightTrainerDataGetStatus(dataId, f.selector, f.index), f.value) << "selector " << f.selector;
    // Flipping the lowest bit makes the second value differ from the first, so a router write that
    // did nothing would be noticed: 50 goes in by the setter and 51 has to come back.
    fightTrainerDataSetStatus(dataId, f.selector, f.index, f.value ^ 1u);
    EXPECT_EQ(f.get(record, f.index), f.value ^ 1u) << "selector " << f.selector;
  }
}

TEST_F(DataRecords, EachFightKindFlagHasItsGetterAndItsFloorSelector) {
  // The position in this array is the flag's byte offset in the record, and adding 28 gives its
  // floor selector. Entry 6, for instance, is byte 6 and selector 34, so the order must not
  // change.
  u8 (*const getters[25])(const void*) = {
      fightKindDataBiosGetBackSaveDataFlag,
      fightKindDataBiosGetDoBadgeCheckFlag,
      fightKindDataBiosGetDoZukanMitaFlag,
      fightKindDataBiosGetDoZukanTukamaetaFlag,
      fightKindDataBiosGetUseItemFlag,
      fightKindDataBiosGetCallFlag,
      fightKindDataBiosGetNigeruFlag,
      fightKindDataBiosGetDrawFlag,
      fightKindDataBiosGetGetExpFlag,
      fightKindDataBiosGetGetOkaneFlag,
      fightKindDataBiosGetOkanePoolFlag,
      fightKindDataBiosGetGetNekoniKobanFlag,
      fightKindDataBiosGetGetFriendFlag,
      fightKindDataBiosGetGetInfectVexlrusFlag,
      fightKindDataBiosGetDoCriticalAttackFlag,
      fightKindDataBiosGetDoQuenlaAiFlag,
      fightKindDataBiosGetDoQuenlaMiyaburiFlag,
      fightKindDataBiosGetDoItemSoubiTokukoutokubouupFlag,
      fightKindDataBiosGetKeikentihueruFlag,
      fightKindDataBiosGetBossFlag,
      fightKindDataBiosGetDorobouFlag,
      fightKindDataBiosGetMonohiroiFlag,
      fightKindDataBiosGetDarkvexlornHypermodeFlag,
      fightKindDataBiosGetVexlornStatusMenuSubbarFlag,
      fightKindDataBiosGetHostEnemyMsgFlag,
  };
  publish_battle({}, {Trainer{}}, {TrainerCreature{0}}, {});
  Bytes kind;
  // Each of the 28 bytes holds its own offset plus one, so a getter that reads a neighbouring byte
  // returns a wrong number. The word that follows, at byte 28, is what selector 27 reads below.
  for (u32 i = 0; i < 28; ++i) kind.u8(u8(i + 1));
  kind.u32(30197);
  const u8* record = kind.place();
  fight_kind_data = addr32(record);
  fightFloorInit(&lbl_8046DD90, 1);  // encounter 1 is of fight kind 0
  for (u32 offset = 0; offset < 25; ++offset) {
    EXPECT_EQ(getters[offset](record), offset + 1) << offset;
    EXPECT_EQ(fightFloorGetStatus(nullptr, 0, u16(28 + offset), 0), offset + 1) << offset;
    EXPECT_EQ(getters[offset](nullptr), 0u);
  }
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 27, 0), 30197u);
}

TEST_F(DataRecords, TrainerFieldsByTheirByteOffsets) {
  u8* r = one_record(lbl_80478F24, lbl_80478F20, 52);
  fightTrainerSet00(r, 2);
  fightTrainerDataBiosSetKindDataId(r, 0x0304);
  fightTrainerSet04(r, 0x0506);
  fightTrainerSet06(r, 0x0708);
  fightTrainerSet08(r, 0x090A0B0Cu);
  fightTrainerSet0C(r, 0x11121314u);
  fightTrainerSet10(r, 0x21222324u);
  // Eight 16-bit entries fill bytes 20 to 35 and the four 32-bit entries of the next line fill
  // bytes 36 to 51, which ends the record.
  for (u32 i = 0; i < 8; ++i) fightTrainerSetU16Arr14(r, i, u16(0x100 + i));
  for (u32 i = 0; i < 4; ++i) fightTrainerSet24Arr(r, i, 0xA000u + i);
  // An unchecked index 8 would land on bytes 36 and 37, the start of the next array. That array is
  // already filled, so the comparison below would show the damage.
  fightTrainerSetU16Arr14(r, 8, 0xFFFF);
  fightTrainerSet24Arr(r, 4, 0xFFFFFFFFu);
  const u8 expected[52] = {2,    0,    3,    4, 5, 6, 7,    8, 9, 10, 11,   12, 0x11, 0x12, 0x13, 0x14, 0x21, 0x22,
                           0x23, 0x24, 1,    0, 1, 1, 1,    2, 1, 3,  1,    4,  1,    5,    1,    6,    1,    7,
                           0,    0,    0xA0, 0, 0, 0, 0xA0, 1, 0, 0,  0xA0, 2,  0,    0,    0xA0, 3};
  EXPECT_EQ(0, memcmp(r, expected, 52)) << "big-endian fields, out-of-range indices not written";
  // Selector order is not byte order: selector 2 reads the field at byte 6, selector 4 the one at
  // byte 2 and selector 5 the one at byte 4.
  EXPECT_EQ(fightTrainerDataGetStatus(0, 1, 0), 2u);
  EXPECT_EQ(fightTrainerDataGetStatus(0, 2, 0), 0x0708u);
  EXPECT_EQ(fightTrainerDataGetStatus(0, 3, 0), 0x090A0B0Cu);
  EXPECT_EQ(fightTrainerDataGetStatus(0, 4, 0), 0x0304u);
  EXPECT_EQ(fightTrainerDataGetStatus(0, 5, 0), 0x0506u);
  EXPECT_EQ(fightTrainerDataGetStatus(0, 6, 7), 0x107u);
  EXPECT_EQ(fightTrainerDataGetStatus(0, 7, 0), 0x11121314u);
  EXPECT_EQ(fightTrainerDataGetStatus(0, 8, 3), 0xA003u);
  EXPECT_EQ(fightTrainerDataGetStatus(0, 9, 0), 0x21222324u);
  // Now the other direction: the router writes one entry in each array and the named getters read
  // it back from the record.
  fightTrainerDataSetStatus(0, 6, 2, 0x333);
  fightTrainerDataSetStatus(0, 8, 1, 0x444);
  EXPECT_EQ(fn_801FCC08(r, 2), 0x333u);
  EXPECT_EQ(fightTrainerDataBiosGetFightMsgId(r, 1), 0x444u);
  fightTrainerSet08(nullptr, 1);  // a missing record is left alone
  EXPECT_EQ(fightTrainerDataGetStatus(1, 3, 0), 0u) << "id past the table";
}

TEST_F(DataRecords, TrainerCreatureFieldsBothWaysAndTheirKeepValues) {
  u8* r = one_record(lbl_80478F14, lbl_80478F10, 80);
  const std::vector<Field> fields = {
      {14, 0, 30001, PLAIN(Nickname, fightTrainerVexlornDataBios)},
      {15, 5, 0xFFFFFFF0u, INDEXED(StatusRnd, fightTrainerVexlornDataBios)},
      {16, 4, 0xFFFFFF00u, INDEXED(StatusEffort, fightTrainerVexlornDataBios)},
      {17, 0, 50, PLAIN(Level, fightTrainerVexlornDataBios)},
      {18, 0, 4, PLAIN(ItemBallId, fightTrainerVexlornDataBios)},
      {19, 0, 96, PLAIN(DarkVexlornFlag, fightTrainerVexlornDataBios)},
      {20, 0, 0xFFFFFF80u, PLAIN(TokuseiFlag, fightTrainerVexlornDataBios)},
      {21, 0, 0x0102, PLAIN(VexlornDataId, fightTrainerVexlornDataBios)},
      {22, 0, 0xFFFFFFFEu, PLAIN(ItemDataId, fightTrainerVexlornDataBios)},
      {23, 3, 354, INDEXED(WazaDataId, fightTrainerVexlornDataBios)},
      {24, 3, 2, INDEXED(PpCnt, fightTrainerVexlornDataBios)},
      {25, 0, 0xFFFFFF9Cu, PLAIN(Friend, fightTrainerVexlornDataBios)},
      {26, 0, 1, PLAIN(SexDataId, fightTrainerVexlornDataBios)},
      {27, 0, 24, PLAIN(SeikakuDataId, fightTrainerVexlornDataBios)},
      {28, 0, 3, PLAIN(KeyPlayerFlag, fightTrainerVexlornDataBios)},
      {29, 0, 7, PLAIN(PartDataId, fightTrainerVexlornDataBios)},
  };
  expect_both_ways(fields, r, 0);
  // The species was left as 0x0102 with its lowest bit flipped, 0x0103, hence the bytes 01 and 03.
  EXPECT_EQ(r[10], 0x01);
  EXPECT_EQ(r[11], 0x03) << "species big-endian at byte 10";
  // Move entries are 8 bytes each from byte 48, so move 3's ends at byte 79, the last of the
  // record. 354 is 0x162; its low byte 98 becomes 99 after the flip.
  EXPECT_EQ(r[48 + 3 * 8 + 7], 354 % 256 ^ 1) << "move 3's id in the last bytes of its entry";
  // Out-of-range indices read 0 and are not written; a missing record reads the values
  // that mean "keep" for the signed fields and 0 for the others.
  EXPECT_EQ(fightTrainerVexlornDataBiosGetStatusRnd(r, 6), 0);
  // A bad index and a missing record differ here: move index 4 reads 0, while selector 23 on a
  // missing record reads -1 below.
  EXPECT_EQ(fightTrainerVexlornDataBiosGetWazaDataId(r, 4), 0);
  // The copy runs 16 bytes beyond the 80-byte record because a fifth move's entry would start at
  // byte 80 (48 + 4 * 8).
  std::vector<u8> before(r, r + 96);
  fightTrainerVexlornDataBiosSetPpCnt(r, 4, 9);
  fightTrainerVexlornDataBiosSetStatusEffort(r, 6, 9);
  EXPECT_EQ(std::vector<u8>(r, r + 96), before) << "no fifth move, no seventh stat";
  // Id 1 is past the table's count of 1. 0xFFFFFFFF is -1 sign-extended.
  for (u16 sel : {15, 16, 20, 22, 23, 25, 26, 27}) EXPECT_EQ(fightTrainerDataGetStatus(1, sel, 0), 0xFFFFFFFFu) << sel;
  for (u16 sel : {14, 17, 18, 19, 21, 24, 28, 29}) EXPECT_EQ(fightTrainerDataGetStatus(1, sel, 0), 0u) << sel;
}

TEST_F(DataRecords, CreaturePartsAreReachedThroughSelectorsElevenAndTwelve) {
  EXPECT_EQ(fightTrainerDataGetStatus(0, 11, 0), 0u) << "no part table yet";
  u8* r = one_record(fight_trainer_vexlorn_part_data, fight_trainer_vexlorn_part_data_number, 20);
  expect_both_ways({{11, 0, 31000, PLAIN(Name, fightTrainerVexlornPartDataBios)},
                    {12, 11, 17, INDEXED(WazaTypeRevise, fightTrainerVexlornPartDataBios)}},
                   r, 0);
  // Revisions are single bytes from byte 8, so index 11 is byte 19, the last of the record, and
  // holds 17 with its lowest bit flipped. Index 12 would be byte 20, checked below.
  EXPECT_EQ(r[8 + 11], 16u);
  EXPECT_EQ(fightTrainerVexlornPartDataBiosGetWazaTypeRevise(r, 12), 0u);
  fightTrainerDataSetStatus(0, 12, 12, 5);
  EXPECT_EQ(r[20], 0u) << "no thirteenth revision";
  // The selectors on either side of 11 and 12 answer 0 even though id 0 is in the table.
  EXPECT_EQ(fightTrainerDataGetStatus(0, 10, 0), 0u);
  EXPECT_EQ(fightTrainerDataGetStatus(0, 13, 0), 0u);
}

TEST_F(DataRecords, EveryAiSettingHasItsAccessorsAndItsSelector) {
  u8* r = one_record(lbl_80478F34, lbl_80478F30, 40);
  // The zero in each row's value column is a placeholder, filled in from the selector before use.
  // The paired settings are tried at index 1, so the spacing between pairs is tested too.
  std::vector<Field> fields = {
      {31, 0, 0, PLAIN(VexlornSelectRandomFlag, fightTrainerAiDataBios)},
      {32, 0, 0, PLAIN(VexlornSelectWeakPointFlag, fightTrainerAiDataBios)},
      {33, 0, 0, PLAIN(VexlornDataOrderOutFlag, fightTrainerAiDataBios)},
      {34, 0, 0, PLAIN(VexlornDataOrderAceBossFlag, fightTrainerAiDataBios)},
      {35, 0, 0, PLAIN(KeyPlayerFlag, fightTrainerAiDataBios)},
      {36, 0, 0, PLAIN(VexlornJoutaiFlag, fightTrainerAiDataBios)},
      {37, 0, 0, PLAIN(ComboValue, fightTrainerAiDataBios)},
      {38, 0, 0, PLAIN(IrekaeValue, fightTrainerAiDataBios)},
      {39, 0, 0, PLAIN(ItemValue, fightTrainerAiDataBios)},
      {40, 0, 0, PLAIN(ParamExpectFlag, fightTrainerAiDataBios)},
      {41, 0, 0, PLAIN(ParamStoreFlag, fightTrainerAiDataBios)},
      {42, 0, 0, PLAIN(ZokuseiCheckFlag, fightTrainerAiDataBios)},
      {43, 0, 0, PLAIN(TokuseiCheckFlag, fightTrainerAiDataBios)},
      {44, 0, 0, PLAIN(NokoriHpValue, fightTrainerAiDataBios)},
      {45, 0, 0, PLAIN(WazaDamageFlag, fightTrainerAiDataBios)},
      {46, 0, 0, PLAIN(AbicntMaxValue, fightTrainerAiDataBios)},
      {47, 0, 0, PLAIN(AbicntMinValue, fightTrainerAiDataBios)},
      {48, 0, 0, PLAIN(DefenseVexlornRndSelectFlag, fightTrainerAiDataBios)},
      {49, 0, 0, PLAIN(WazaRndSelectFlag, fightTrainerAiDataBios)},
      {50, 0, 0, PLAIN(WazaInitValueFlag, fightTrainerAiDataBios)},
      {51, 0, 0, PLAIN(PartFlag, fightTrainerAiDataBios)},
      {52, 0, 0, PLAIN(WazaHitFlag, fightTrainerAiDataBios)},
      {53, 0, 0, PLAIN(WazaAvgValue, fightTrainerAiDataBios)},
      {54, 0, 0, PLAIN(WazaRiskFlag, fightTrainerAiDataBios)},
      {55, 0, 0, PLAIN(WazaNokoriPpValue, fightTrainerAiDataBios)},
      {56, 0, 0, PLAIN(LastValueRevise, fightTrainerAiDataBios)},
      {57, 1, 0, INDEXED(ZokuseiReviseZokuseiDataId, fightTrainerAiDataBios)},
      {58, 1, 0, INDEXED(ZokuseiReviseValue, fightTrainerAiDataBios)},
      {59, 1, 0, INDEXED(WazaTypeReviseTypeDataId, fightTrainerAiDataBios)},
      {60, 1, 0, INDEXED(WazaTypeReviseValue, fightTrainerAiDataBios)},
  };
  // Values that tell every byte apart: the selector itself.
  for (Field& f : fields) f.value = f.selector;
  expect_both_ways(fields, r, 0);
  // The first 26 settings take one byte each in selector order. Byte 6, for example, belongs to
  // selector 37 and holds 36 after the flip.
  for (u32 b = 0; b < 26; ++b) EXPECT_EQ(r[b], (31 + b) ^ 1) << "byte " << b << " in record order";
  // The second pair of each kind: bytes 34 and 35 for the first kind, 38 and 39 for the other,
  // with the id ahead of its value.
  EXPECT_EQ(r[34], 57 ^ 1);
  EXPECT_EQ(r[35], 58 ^ 1);
  EXPECT_EQ(r[38], 59 ^ 1);
  EXPECT_EQ(r[39], 60 ^ 1);
  EXPECT_EQ(fightTrainerAiDataBiosGetZokuseiReviseValue(r, 2), 0u) << "a pair index above 1";
  EXPECT_EQ(fightTrainerDataGetStatus(0, 60, 2), 0u);
  EXPECT_EQ(fightTrainerAiDataBiosGetComboValue(nullptr), 0u);
}

TEST_F(DataRecords, AiValueAdjustmentsAreReachedThroughSelectorsSixtyTwoToSixtyFive) {
  u8* r = one_record(fight_trainer_ai_value_addsub_data, fight_trainer_ai_value_addsub_data_number, 20);
  expect_both_ways({{62, 0, 0xFFFFFFF6u, PLAIN(Value, fightTrainerAiValueAddsubDataBios)},
                    {63, 0, 40001, PLAIN(Name, fightTrainerAiValueAddsubDataBios)},
                    {64, 0, 40002, PLAIN(KoudouName, fightTrainerAiValueAddsubDataBios)},
                    {65, 0, 40003, PLAIN(PrefixName, fightTrainerAiValueAddsubDataBios)}},
                   r, 0);
  // 0xFFFFFFF6 is -10; flipping its lowest bit gives 0xFFFFFFF7, which is -9 and ends in the byte
  // F7.
  EXPECT_EQ(fightTrainerAiValueAddsubDataBiosGetValue(r), -9) << "the value is signed";
  EXPECT_EQ(r[3], 0xF7u);
  // 40001 is 0x9C41, so its low byte 0x41 has become 0x40.
  EXPECT_EQ(r[15], (40001 & 0xFF) ^ 1) << "the name is the last word";
  EXPECT_EQ(fightTrainerDataGetStatus(0, 61, 0), 0u);
  EXPECT_EQ(fightTrainerDataGetStatus(1, 62, 0), 0u) << "id past the table";
}

}  // namespace
}  // namespace battletest
