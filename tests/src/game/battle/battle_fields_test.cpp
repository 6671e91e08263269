// The creature router's battle ids: every id 203-210 and 213-291 reaches the field accessor
// of the battle creature or the creature on the field that owns it, both ways.
#include <gtest/gtest.h>

#include "battle/fight_vexlorn_bios.h"
#include "battle_fixture.h"

namespace battletest {
namespace {

// Both helpers point into the global battle state, at the first slot of the first trainer on the
// first side, so values stay there between steps until something resets them. a() gives an address
// in the 32-bit form that the router returns.
class BattleFields : public BattleFixture {
 protected:
  FightOutVexlorn* fo() { return &lbl_8046DD90.sides[0].trainers[0].out[0]; }
  FightVexlorn* bc() { return &lbl_8046DD90.sides[0].trainers[0].vexlorn[0]; }
  static u32 a(const void* p) { return u32(uintptr_t(p)); }
};

// A plain field of the creature on the field: its id and its accessor pair.
struct Plain {
  u32 id;
  // Getters and setters all deal in u32 here, so that fields of different widths and signs fit
  // into one table.
  u32 (*get)(const FightOutVexlorn*);
  void (*set)(FightOutVexlorn*, u32);
};

// Expands to two lambdas, the get and set members of a Plain row. They capture nothing, which is
// what lets them become plain function pointers. The setter casts the value to the getter's return
// type, so a narrow field receives a value already cut to its width.
#define ACC(stem)                                                                \
  [](const FightOutVexlorn* r) { return u32(fightOutVexlornBiosGet##stem(r)); }, \
      [](FightOutVexlorn* r, u32 v) { fightOutVexlornBiosSet##stem(r, decltype(fightOutVexlornBiosGet##stem(r))(v)); }

// Each id is tested in both directions: written through the router and read by the accessor, then
// the other way round. A second pass looks for fields that overlap.
TEST_F(BattleFields, EveryPlainFieldOfTheCreatureOnTheFieldReachesItsAccessor) {
  // Ids left out here, such as 216, 253 or 290, take an index or hand out an inner record and are
  // handled by the tests below. A new row needs an id that can be written through the router.
  const Plain plain[] = {
      {213, ACC(MotoFightVexlornPtr)},
      {214, ACC(FightVexlornPtr)},
      {230, ACC(AbicntPhyAtk)},
      {231, ACC(AbicntPhyDef)},
      {232, ACC(AbicntSpeAtk)},
      {233, ACC(AbicntSpeDef)},
      {234, ACC(AbicntNimbleness)},
      {235, ACC(AbicntAverage)},
      {236, ACC(AbicntAvoid)},
      {237, ACC(FightoutTurnCount)},
      {238, ACC(SequencePtr)},
      {239, ACC(SketchWazaDataId)},
      {240, ACC(LastSelectWazaDataId)},
      {241, ACC(LastUseWazaDataId)},
      {242, ACC(LastReceiveWazaTargetDataId)},
      {243, ACC(HitWazaDataId)},
      {244, ACC(HitWazaZokuseiDataId)},
      {245, ACC(GamanDamageValue)},
      {246, ACC(GamanDamageTargetId)},
      {247, ACC(OumuWazaDataId)},
      {249, ACC(NamakeFlag)},
      {250, ACC(UsedItemDataId)},
      {251, ACC(StockItemDataId)},
      {252, ACC(SuccessCnt)},
      {256, ACC(TokuseiDataId)},
      {258, ACC(DamageAtkValue)},
      {259, ACC(DamageAtkTargetId)},
      {260, ACC(DamageSpeValue)},
      {261, ACC(DamageSpeTargetId)},
      {262, ACC(MahiNoAttackFlag)},
      {263, ACC(KonranMyselfAttackFlag)},
      {264, ACC(OutWazaKoukanaiFlag)},
      {265, ACC(TameWazaFlag)},
      {266, ACC(ItemNigeruFlag)},
      {267, ACC(HuuinNoAttackFlag)},
      {268, ACC(MeroMeroNoAttackFlag)},
      {269, ACC(KanashibariNoAttackFlag)},
      {270, ACC(ChouhatsuNoAttackFlag)},
      {271, ACC(IchamonNoAttackFlag)},
      {272, ACC(HirumuNoAttackFlag)},
      {273, ACC(PassPpdecFlag)},
      {274, ACC(FightActionFlag)},
      {275, ACC(DoClearbodyFlag)},
      {276, ACC(ReceivesWazaHiraishinFlag)},
      {277, ACC(VanishoffFlag)},
      {278, ACC(DoIkakuFlag)},
      {279, ACC(DoTraceFlag)},
      {280, ACC(NoPressureFlag)},
      {281, ACC(IrekaetaFlag)},
      {282, ACC(ItemKoraetaFlag)},
      {283, ACC(KaigaraDamageValue)},
      {284, ACC(MyselfDamageAtkValue)},
      {285, ACC(MyselfDamageAtkTargetId)},
      {286, ACC(MyselfDamageSpeValue)},
      {287, ACC(MyselfDamageSpeTargetId)},
      {288, ACC(KizetuFlag)},
      {289, ACC(IrekaeTargetEntryId)},
  };
  FightOutVexlorn* r = fo();
  fightOutVexlornInit(r);
  // The 57 rows get 0x11 to 0x49 in the first write and 0x51 to 0x89 in the second. All of these
  // fit in a byte and differ within each range, so byte-wide fields can be tested with them too.
  u32 value = 0x10;
  for (const Plain& p : plain) {
    SCOPED_TRACE(p.id);
    ++value;
    vexlornSetStatus(r, 0, p.id, 0, value);
    EXPECT_EQ(p.get(r), value) << "the router's write lands in the accessor's field";
    // The second value differs from the first, so the read that follows cannot pass on what the
    // router wrote a moment ago.
    p.set(r, value + 0x40);
    const u32 back = vexlornGetStatus(r, 0, p.id, 0);
    // 289 is a signed field, so only its low 16 bits are compared and a sign extension in the
    // upper half does not matter.
    EXPECT_EQ(p.id == 289 ? u32(s16(back)) & 0xFFFF : back, value + 0x40) << "the router reads the accessor";
  }
  // No two plain ids share a field: each still holds its own last value.
  value = 0x10;
  // Replays the same numbers in the same order. Had two ids shared storage, the later write would
  // have replaced the earlier value. The low byte is enough to tell, as 0x51 to 0x89 are all
  // different in it, and masking leaves out sign extension.
  for (const Plain& p : plain) {
    ++value;
    EXPECT_EQ(p.get(r) & 0xFF, (value + 0x40) & 0xFF) << p.id;
  }
}

TEST_F(BattleFields, TheBattleCreaturesIdsAndTheInnerRecords) {
  FightVexlorn* b = bc();
  fightVexlornInit(b);
  // 0x1234 is only a marker: the field holds a pointer word, and the test compares it without
  // following it.
  vexlornSetStatus(b, 0, 203, 0, 0x1234);
  EXPECT_EQ(fightVexlornBiosGetMotoVexlornPtr(b), 0x1234u);
  EXPECT_EQ(vexlornGetStatus(b, 0, 204, 0), a(fightVexlornBiosGetVexlornBuffPtr(b)));
  EXPECT_EQ(vexlornGetStatus(b, 0, 205, 0), a(&b->joutai));
  EXPECT_EQ(vexlornGetStatus(b, 0, 205, 1), 0u) << "only slot 0";
  // An entry of the creature on the field is borrowed as the source, because writing 205 takes the
  // address of an entry. The checks below show that its contents are copied into the battle
  // creature's own entry.
  FieldStatusEntry* slot = fightOutVexlornBiosGetFightoutJoutaiPtr(fo(), 3);
  slot->id = 77;
  slot->value = 5;
  vexlornSetStatus(b, 0, 205, 0, a(slot));
  EXPECT_EQ(b->joutai.id, 77u);
  EXPECT_EQ(b->joutai.value, 5u);
  // The low 16 bits 0xFFFE are -2 as a signed number, and the router widens that to 0xFFFFFFFE
  // when it reads the id back.
  vexlornSetStatus(b, 0, 206, 0, 0xFFFE);
  EXPECT_EQ(fightVexlornBiosGetEntryId(b), -2);
  EXPECT_EQ(vexlornGetStatus(b, 0, 206, 0), 0xFFFFFFFEu) << "signed";
  // Each flag is given its own id plus 0x100, so a mix-up between neighbours would show. For 207
  // that is 0x1CF, and a byte-wide field keeps 0xCF, which is 207 again.
  for (u32 id = 207; id <= 210; ++id) vexlornSetStatus(b, 0, id, 0, 0x100 + id);
  EXPECT_EQ(fightVexlornBiosGetCatchEntryFlag(b), 207 & 0xFF);
  EXPECT_EQ(fightVexlornBiosGetLevelUpFlag(b), 208 & 0xFF);
  EXPECT_EQ(fightVexlornBiosGetDarkOutFlag(b), 209 & 0xFF);
  EXPECT_EQ(fightVexlornBiosGetHokakuFlag(b), 210 & 0xFF);
  EXPECT_EQ(fightVexlornBiosGetEntryId(nullptr), -1) << "a null record reads no entry";

  FightOutVexlorn* r = fo();
  fightOutVexlornInit(r);
  struct Inner {
    // Rows with a null record lie one past the last valid index: 216 has entries 0 to 51 and 290
    // has 0 to 3. For them the router has to answer 0.
    u32 id, index;
    const void* record;
  } inner[] = {
      {215, 0, fightOutVexlornBiosGetFightVexlornHensinBuffPtr(r)},
      {216, 51, fightOutVexlornBiosGetFightoutJoutaiPtr(r, 51)},
      {216, 52, nullptr},
      {217, 0, fightOutVexlornBiosGetFightWazaPtr(r)},
      {229, 0, fightOutVexlornBiosGetFightItemPtr(r)},
      {248, 0, fightOutVexlornBiosGetKeepFightWazaPtr(r)},
      {254, 0, fightOutVexlornBiosGetFightActionBuffPtr(r)},
      {257, 0, fightOutVexlornBiosGetWazaMenuCurPtr(r)},
      {290, 3, fightOutVexlornBiosGetFightOutVexlornEnemyPtr(r, 3)},
      {290, 4, nullptr},
  };
  for (const Inner& i : inner) {
    EXPECT_EQ(vexlornGetStatus(r, 0, i.id, i.index), a(i.record)) << i.id << " " << i.index;
    vexlornSetStatus(r, 0, i.id, i.index, 0x55);  // no setter: nothing changes
    EXPECT_EQ(vexlornGetStatus(r, 0, i.id, i.index), a(i.record)) << i.id;
  }
  // The loop also wrote 0x55 at id 216, index 51; the entry's own id must still be 0, so the write
  // reached neither the address nor the contents.
  EXPECT_EQ(r->joutai[51].id, 0u);
}

TEST_F(BattleFields, IndexedFieldsTheMoveRecordAndTheNeutralAnswers) {
  FightOutVexlorn* r = fo();
  fightOutVexlornInit(r);
  // Met enemies: 16-bit entry ids, read sign-extended; indexes past 11 read -1.
  vexlornSetStatus(r, 0, 253, 10, 200);
  // 200 tells the widths apart: a signed byte would hand it back as -56.
  EXPECT_EQ(fightOutVexlornBiosGetMeetEnemyFightVexlornEntryId(r, 10), 200) << "an entry id past 127 stays whole";
  EXPECT_EQ(vexlornGetStatus(r, 0, 253, 10), 200u);
  vexlornSetStatus(r, 0, 253, 11, 0xFFFE);
  EXPECT_EQ(fightOutVexlornBiosGetMeetEnemyFightVexlornEntryId(r, 11), -2);
  EXPECT_EQ(vexlornGetStatus(r, 0, 253, 11), 0xFFFFFFFEu);
  EXPECT_EQ(vexlornGetStatus(r, 0, 253, 12), 0xFFFFFFFFu);
  vexlornSetStatus(r, 0, 253, 12, 3);
  EXPECT_EQ(fightOutVexlornBiosGetMeetEnemyFightVexlornEntryId(r, 0), -1) << "nothing written";
  // Types: index 0 or 1; above 1 reads 0.
  EXPECT_EQ(vexlornGetStatus(r, 0, 255, 1), 9u);
  vexlornSetStatus(r, 0, 255, 1, 14);
  EXPECT_EQ(fightOutVexlornBiosGetZokuseiDataId(r, 1), 14u);
  EXPECT_EQ(vexlornGetStatus(r, 0, 255, 2), 0u);
  // The move in use and the move first chosen, and the move record's fields.
  vexlornSetStatus(r, 0, 218, 0, 33);
  vexlornSetStatus(r, 0, 219, 0, 44);
  // The values are checked through the accessors and then in the struct itself, so an accessor
  // pair that agreed on the wrong field would still be caught. 33 and 44 differ to show a swap of
  // the two moves.
  EXPECT_EQ(fightOutVexlornGetUseWazaDataId(r), 33u);
  EXPECT_EQ(fightOutVexlornGetMotoWazaDataId(r), 44u);
  EXPECT_EQ(r->waza.useWaza, 33u);
  EXPECT_EQ(r->waza.motoWaza, 44u);
  vexlornSetStatus(r, 0, 225, 0, 123456);
  // 123456 is 0x1E240 and needs more than 16 bits, so a damage field narrowed to 16 would fail
  // here; 654321 does the same for the hit damage.
  EXPECT_EQ(r->waza.damage, 123456u);
  vexlornSetStatus(r, 0, 228, 0, 654321);
  EXPECT_EQ(r->waza.hitDamage, 654321u);
  vexlornSetStatus(r, 0, 226, 0, 0x10028);
  EXPECT_EQ(r->waza.iryoku, 0x28u) << "power is 16 bits";
  vexlornSetStatus(r, 0, 227, 0, 15);
  EXPECT_EQ(r->waza.target, 15u);
  // The move record's type is a 16-bit field of its own.
  wazaSetStatus(&r->waza, 0, 48, 0, 0x123);
  // 0x123 does not fit in a byte; a narrower field would return 0x23.
  EXPECT_EQ(wazaGetStatus(&r->waza, 0, 48, 0), 0x123u);
  vexlornSetStatus(r, 0, 220, 0, 3);
  vexlornSetStatus(r, 0, 221, 0, 2);
  EXPECT_EQ(r->waza.damageValue, 3u);
  EXPECT_EQ(r->waza.critical, 2u);
  // Reads the six fields back through the router. They were all given non-zero values above, so a
  // 0 would mean that the id reaches nothing; the exact values were already checked in the struct.
  for (u32 id : {220u, 221u, 225u, 226u, 227u, 228u}) {
    EXPECT_NE(vexlornGetStatus(r, 0, id, 0), 0u) << id;
  }
  EXPECT_EQ(vexlornGetStatus(r, 0, 224, 0), 1u) << "a move without miss conditions hits";
  // The unnamed word has no id; the turn count starts at 2 and 244 at 9.
  fn_801FD830(r, 0x4321);
  EXPECT_EQ(r->fd830, 0x4321u);
  // Set up again so that the defaults come from a fresh record, not from the writes above. Id 289
  // starts at -1, which the router returns as 0xFFFFFFFF.
  fightOutVexlornInit(r);
  EXPECT_EQ(vexlornGetStatus(r, 0, 237, 0), 2u);
  EXPECT_EQ(vexlornGetStatus(r, 0, 244, 0), 9u);
  EXPECT_EQ(vexlornGetStatus(r, 0, 289, 0), 0xFFFFFFFFu);
  // Neutral answers of null records through the accessors; the router gives 0 for null.
  EXPECT_EQ(fightOutVexlornBiosGetHitWazaZokuseiDataId(nullptr), 9u);
  EXPECT_EQ(fightOutVexlornBiosGetIrekaeTargetEntryId(nullptr), -1);
  EXPECT_EQ(fightOutVexlornBiosGetMeetEnemyFightVexlornEntryId(nullptr, 0), -1);
  // The same id gives two answers for a null record: -1 from the accessor, but 0 from the router.
  // Callers that test for "no entry" have to know which of the two they asked.
  EXPECT_EQ(vexlornGetStatus(nullptr, 0, 289, 0), 0u);
  // 290 and 291 have no setter; ids past 291 reach nothing.
  EXPECT_EQ(vexlornGetStatus(r, 0, 292, 0), 0u);
  // An enemy entry through its own accessors.
  FightOutVexlornEnemy* e = fightOutVexlornBiosGetFightOutVexlornEnemyPtr(r, 2);
  // All four fields are written before the first is read, each with a different value, so an
  // overlap would spoil one of the checks. The address is only stored and compared, and its top
  // bit shows that the word comes back unchanged.
  fightOutVexlornEnemyBiosSetTargetFightOutVexlornPtr(e, 0x80001000);
  fightOutVexlornEnemyBiosSetOumuWazaDataId(e, 7);
  fightOutVexlornEnemyBiosSetInitHp(e, 175);
  fightOutVexlornEnemyBiosSetDamage(e, 19);
  EXPECT_EQ(fightOutVexlornEnemyBiosGetTargetFightOutVexlornPtr(e), 0x80001000u);
  EXPECT_EQ(fightOutVexlornEnemyBiosGetOumuWazaDataId(e), 7u);
  EXPECT_EQ(fightOutVexlornEnemyBiosGetInitHp(e), 175u);
  EXPECT_EQ(fightOutVexlornEnemyBiosGetDamage(e), 19u);
  EXPECT_EQ(fightOutVexlornEnemyBiosGetDamage(nullptr), 0u);
}

}  // namespace
}  // namespace battletest
