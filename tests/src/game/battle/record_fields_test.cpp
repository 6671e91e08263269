// The battle floor's and the trainer's fields reached both ways: each named accessor reads
// and writes what the router's selector of the field does; the floor's own conditions; the
// enemy memory of trainers and of creatures on the field.
#include <gtest/gtest.h>

#include "battle/fight_floor_bios.h"
#include "battle/fight_vexlorn_bios.h"
#include "services_fixture.h"

namespace battletest {
namespace {

// Gives the tests typed access to the floor record behind lbl_8046DD90. fightFloorGetStatus and
// fightFloorSetStatus reach the same record when given a null floor, which is why a value set
// through floor() can be read back through a router call with nullptr. The named accessors differ:
// a null floor there means no floor, and the getters return 0.
class RecordFields : public BattleServices {
 protected:
  FightFloor* floor() { return &lbl_8046DD90; }
  FightTrainer* trainer(u32 side) { return &lbl_8046DD90.sides[side].trainers[0]; }
};

// A floor field with its selector, its accessors as words and a value for it.
struct FloorField {
  u16 selector;
  u32 value;
  // Both accessors work in plain 32-bit words, so pointer fields and number fields fit in one
  // table. The macros below supply them as lambdas without captures, which convert to these
  // function pointers.
  u32 (*get)(const FightFloor*);
  void (*set)(FightFloor*, u32);
};
// Expands to two lambdas separated by a comma, so one use fills both the get and the set member of
// a FloorField. The record holds 32-bit addresses, so a pointer is narrowed with addr32 on the way
// out and widened through uintptr_t on the way in.
#define FLOOR_PTR(stem, T)                                                \
  [](const FightFloor* f) { return addr32(fightFloorBiosGet##stem(f)); }, \
      [](FightFloor* f, u32 v) { fightFloorBiosSet##stem(f, reinterpret_cast<const T*>(uintptr_t(v))); }
// The decltype takes the getter's return type without calling it, and the value is narrowed to
// that type before it is stored. A table value must therefore fit its field: 0xBEEF comes back
// unchanged only from an unsigned field, since a signed 16-bit one would widen to 0xFFFFBEEF.
#define FLOOR_WORD(stem)                                               \
  [](const FightFloor* f) { return u32(fightFloorBiosGet##stem(f)); }, \
      [](FightFloor* f, u32 v) { fightFloorBiosSet##stem(f, decltype(fightFloorBiosGet##stem(f))(v)); }

TEST_F(RecordFields, EveryFloorFieldHasItsAccessorsAndItsSelector) {
  FightOutVexlorn* fo = out(1);
  // The pointer fields need real addresses of the matching type, so the creature, side and trainer
  // of side 1 are turned into words once and shared by the rows.
  const u32 a = addr32(fo), side = addr32(&floor()->sides[1]), t = addr32(trainer(1));
  const FloorField fields[] = {
      {54, a, FLOOR_PTR(AttackVexlornPtr, FightOutVexlorn)},
      {66, a, FLOOR_PTR(DefenseVexlornPtr, FightOutVexlorn)},
      {68, a, FLOOR_PTR(EscapeVexlornPtr, FightOutVexlorn)},
      {69, a, FLOOR_PTR(IrekaeVexlornPtr, FightOutVexlorn)},
      {70, a, FLOOR_PTR(KizetuVexlornPtr, FightOutVexlorn)},
      {71, a, FLOOR_PTR(TuikakoukaVexlornPtr, FightOutVexlorn)},
      {72, a, FLOOR_PTR(TokuseiVexlornPtr, FightOutVexlorn)},
      {73, a, FLOOR_PTR(ItemVexlornPtr, FightOutVexlorn)},
      {75, a, FLOOR_PTR(AppointVexlornPtr, FightOutVexlorn)},
      {76, t, FLOOR_PTR(AppointTrainerPtr, FightTrainer)},
      {77, addr32(&fo->waza), FLOOR_PTR(AppointWazaPtr, FightWaza)},
      {78, side, FLOOR_PTR(AppointSidePtr, FightSide)},
      {79, addr32(&fo->item), FLOOR_PTR(AppointItemPtr, FightItem)},
      {80, 30001, FLOOR_WORD(AppointMsgId)},
      {81, 30002, FLOOR_WORD(AttackMsgId)},
      {82, 30003, FLOOR_WORD(CriticalMsgId)},
      {83, 30004, FLOOR_WORD(WazakoukaMsgId)},
      {84, 2, FLOOR_WORD(AppointVexlornDataId)},
      {85, 1, FLOOR_WORD(AppointWazaDataId)},
      {86, 3, FLOOR_WORD(AppointItemDataId)},
      {87, 5, FLOOR_WORD(AppointTokuseiDataId)},
      {12, 9, FLOOR_WORD(TurnCount)},
      {13, 1, FLOOR_WORD(EncountDataId)},
      {91, 0xBEEF, FLOOR_WORD(FirstAttackRnd)},
  };
  for (const FloorField& f : fields) {
    // Clearing the field first means the read after the router's write cannot succeed on an old
    // value. The loop then goes the other way: the accessor stores 0 and the router must see 0,
    // then the accessor stores the value and the router must see that.
    f.set(floor(), 0);
    fightFloorSetStatus(nullptr, 0, f.selector, 0, f.value);
    EXPECT_EQ(f.get(floor()), f.value) << "selector " << f.selector;
    f.set(floor(), 0);
    EXPECT_EQ(fightFloorGetStatus(nullptr, 0, f.selector, 0), 0u) << "selector " << f.selector;
    f.set(floor(), f.value);
    EXPECT_EQ(fightFloorGetStatus(nullptr, 0, f.selector, 0), f.value) << "selector " << f.selector;
    EXPECT_EQ(f.get(nullptr), 0u) << "a null floor, selector " << f.selector;
    // Nothing is compared here; the check is that the setter returns when there is no floor to
    // write to.
    f.set(nullptr, f.value);
  }
  // The entry counter reads sign-extended, as selector 88 does.
  fightFloorBiosSetFightVexlornEntryCnt(floor(), -2);
  EXPECT_EQ(fightFloorBiosGetFightVexlornEntryCnt(floor()), -2);
  // -2 sign-extended to 32 bits is 0xFFFFFFFE. Zero extension of a 16-bit counter would give
  // 0x0000FFFE instead.
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 88, 0), 0xFFFFFFFEu);
  // This id's accessors take no floor argument, so they do not fit the FloorField signatures and
  // are checked apart from the table, once in each direction.
  fightFloorBiosSetEncountFloorId(0x1234);
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 74, 0), 0x1234u);
  fightFloorSetStatus(nullptr, 0, 74, 0, 77);
  EXPECT_EQ(fightFloorBiosGetEncountFloorId(), 77u);
}

// The floor, its sides and their trainers keep their fields in the console's order. Every
// place is counted from addresses the routers hand out and from the fields' widths.
TEST_F(RecordFields, TheFloorItsSidesAndTheirTrainersKeepTheirFieldsInOrder) {
  const auto word = [](uintptr_t at) { return *reinterpret_cast<const u32*>(at); };
  const auto half = [](uintptr_t at) { return *reinterpret_cast<const u16*>(at); };
  const auto byte = [](uintptr_t at) { return *reinterpret_cast<const u8*>(at); };
  const uintptr_t floorAt = fightFloorGetStatus(nullptr, 0, 0, 0);
  const uintptr_t side0 = fightFloorGetStatus(nullptr, 0, 53, 0);
  const uintptr_t side1 = fightFloorGetStatus(nullptr, 0, 53, 1);
  // The sum puts the first side at offset 20. This is an ASSERT because the later places are
  // counted onward from the two sides' addresses, and a wrong start would make their results
  // meaningless.
  ASSERT_EQ(side0, floorAt + 16 + 2 + 2) << "the condition slot, the turn count and the encounter id come first";
  // The records the floor names by role follow the second side.
  const uintptr_t roles = side1 + (side1 - side0);
  // Selectors 54 and 79 fill the first and the last of the thirteen pointers. The last starts 12 *
  // 4 = 48 bytes in, so the block ends at 52.
  fightFloorSetStatus(nullptr, 0, 54, 0, addr32(out(1)));
  fightFloorSetStatus(nullptr, 0, 79, 0, addr32(&out(1)->item));
  EXPECT_EQ(word(roles), addr32(out(1))) << "the attacker first";
  EXPECT_EQ(word(roles + 12 * 4), addr32(&out(1)->item)) << "the appointed item record last of thirteen";
  const uintptr_t messages = roles + 13 * 4;
  // Each message is set to 40000 plus its selector, so the word found in memory tells which field
  // landed there. Selector order is not memory order: 81, 82 and 83 come first and 80 comes last.
  for (u16 selector = 80; selector <= 83; ++selector) fightFloorSetStatus(nullptr, 0, selector, 0, 40000u + selector);
  EXPECT_EQ(word(messages), 40081u) << "the attack message";
  EXPECT_EQ(word(messages + 4), 40082u) << "the critical message";
  EXPECT_EQ(word(messages + 8), 40083u) << "the move-effect message";
  EXPECT_EQ(word(messages + 12), 40080u) << "the appointed message";
  const uintptr_t ids = messages + 16;
  fightFloorSetStatus(nullptr, 0, 84, 0, 7);
  fightFloorSetStatus(nullptr, 0, 85, 0, 8);
  fightFloorSetStatus(nullptr, 0, 88, 0, 9);
  EXPECT_EQ(half(ids), 7u);
  EXPECT_EQ(half(ids + 2), 8u);
  EXPECT_EQ(half(ids + 8), 9u) << "the entry counter after the four appointed ids";
  // The entry counter takes bytes 8 and 9 after ids, and the slots are 4-byte words, so they start
  // at 12 and leave two bytes of padding.
  const uintptr_t slots = fightFloorGetStatus(nullptr, 0, 90, 0);
  EXPECT_EQ(slots, ids + 12) << "the eight slots on the next word";
  fightFloorSetStatus(nullptr, 0, 91, 0, 0xBEEF);
  EXPECT_EQ(half(slots + 8 * 4), 0xBEEFu) << "the first-attack random after the eight slots";
  // This closes the count for the whole record. Outside the sides there are 20 bytes in front and
  // 52 + 16 + 12 + 32 + 4 = 116 behind, so the total holds only if a side takes (42216 - 136) / 2
  // = 21040 bytes.
  EXPECT_EQ(slots + 8 * 4 + 4, floorAt + 42216) << "the random and its pad end the record's 42,216 bytes";

  FightSide* side = reinterpret_cast<FightSide*>(side1);
  fightSideSetStatus(side, 0, 5, 0, 0x4321);
  EXPECT_EQ(half(side1), 0x4321u);
  // The side's own 16-bit field is followed by two bytes of padding. Six slots of 16 bytes then
  // put the first trainer at 4 + 96 = 100.
  EXPECT_EQ(fightSideGetStatus(side, 0, 6, 0), side1 + 4) << "six condition slots on the next word";
  const uintptr_t t0 = fightSideGetStatus(side, 0, 7, 0);
  const uintptr_t t1 = fightSideGetStatus(side, 0, 7, 1);
  EXPECT_EQ(t0, side1 + 4 + 6 * 16);
  // Both 0 and 1 are written and read back, so the byte is shown to follow the selector rather
  // than to hold a matching value by chance.
  fightSideSetStatus(side, 0, 8, 0, 0);
  ASSERT_EQ(byte(t1 + (t1 - t0)), 0u);
  fightSideSetStatus(side, 0, 8, 0, 1);
  EXPECT_EQ(byte(t1 + (t1 - t0)), 1u) << "the spikes flag after the second trainer";
  // The flag is one byte and three bytes of padding complete the word. With a side of 21040 bytes,
  // that leaves (21040 - 104) / 2 = 10468 for a trainer.
  EXPECT_EQ(side1 + (side1 - side0), t1 + (t1 - t0) + 4) << "the side ends on the word after the flag";

  FightTrainer* t = reinterpret_cast<FightTrainer*>(t1);
  EXPECT_EQ(fightTrainerGetStatus(t, 0, 68, 0), t1 + 4) << "the hero record on the word after the data id";
  // The hero record takes 2840 bytes, so the first party creature lies 2844 bytes into the
  // trainer.
  EXPECT_EQ(fightTrainerGetStatus(t, 0, 69, 0), t1 + 4 + 2840);
  const uintptr_t out0 = fightTrainerGetStatus(t, 0, 70, 0);
  const uintptr_t out1 = fightTrainerGetStatus(t, 0, 70, 1);
  const uintptr_t spare = fightTrainerGetStatus(t, 0, 71, 0);
  // The distance between the two creatures on the field is the size of one such record. The spare
  // one follows at the same distance, and one more step gives the first byte behind it.
  EXPECT_EQ(spare, out1 + (out1 - out0));
  const uintptr_t after = spare + (out1 - out0);
  fightTrainerSetStatus(t, 0, 72, 0, 2);
  fightTrainerSetStatus(t, 0, 74, 0, 1);
  // 0x12345 needs more than 16 bits, so reading it back whole also shows that the coin sum is a
  // full word. The single bytes before it and the controller id after it are padded up to the next
  // word.
  fightTrainerSetStatus(t, 0, 73, 0, 0x12345);
  fightTrainerSetStatus(t, 0, 75, 0, 3);
  fightTrainerSetStatus(t, 0, 76, 0, 0x3456780);
  EXPECT_EQ(byte(after), 2u) << "the prize multiplier after the spare creature";
  EXPECT_EQ(byte(after + 1), 1u) << "the run counter";
  EXPECT_EQ(word(after + 4), 0x12345u) << "the pay-day coin sum";
  EXPECT_EQ(byte(after + 8), 3u) << "the controller id";
  EXPECT_EQ(word(after + 12), 0x3456780u) << "the model sequence";
  EXPECT_EQ(fightTrainerGetStatus(t, 0, 77, 0), after + 16) << "the action buffer";
  // The number stored as the model sequence is only a pattern, not an owner's address, so it is
  // removed before anything can follow it as a pointer.
  fightTrainerSetStatus(t, 0, 76, 0, 0);
}

TEST_F(RecordFields, TheFloorsSlotsAndItsConditionSlotAreBoundedByTheirIndices) {
  // The floor has one condition slot, so index 0 is the only valid one. For index 1 the accessor
  // returns null and the router returns 0.
  EXPECT_EQ(fightFloorBiosGetJoutaiPtr(floor(), 0), &floor()->joutai);
  EXPECT_EQ(fightFloorBiosGetJoutaiPtr(floor(), 1), nullptr);
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 9, 1), 0u);
  fightFloorBiosSetFightOutVexlornPtr(floor(), 7, out(0));
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 89, 7), addr32(out(0)));
  fightFloorBiosSetFightOutVexlornPtr(floor(), 8, out(1));  // no ninth slot
  EXPECT_EQ(fightFloorBiosGetFightOutVexlornPtr(floor(), 8), nullptr);
  u32 slots[8] = {addr32(out(1)), 0, 0, 0, 0, 0, 0, addr32(out(0))};
  fightFloorBiosSetFightOutVexlornPtrAryPtr(floor(), slots);
  // The getter returns the record's own array, not the caller's. The setter has copied the eight
  // words, so the local array need not outlive the call.
  EXPECT_EQ(fightFloorBiosGetFightOutVexlornPtrAryPtr(floor()), floor()->outAry);
  EXPECT_EQ(fightFloorBiosGetFightOutVexlornPtr(floor(), 0), out(1));
  fightFloorBiosSetFightOutVexlornPtrAryPtr(floor(), nullptr);  // nothing to copy
  EXPECT_EQ(floor()->outAry[7], addr32(out(0)));
}

TEST_F(RecordFields, TheFloorTestsCountsAndClearsOnlyTheConditionsItKeeps) {
  // Rewrites one 20-byte row of the condition table, clearing it first so nothing of the former
  // row remains. The selector names the field that holds the condition and is stored big-endian in
  // bytes 8 and 9: selector 9 becomes 0x00, 0x09.
  const auto owned_by = [](u16 id, u8 kind, u16 selector) {
    uint8_t* r = lbl_8035BBA8 + id * 20;
    memset(r, 0, 20);
    r[0] = kind, r[8] = uint8_t(selector >> 8), r[9] = uint8_t(selector);
  };
  owned_by(80, 7, 9);  // the floor's own
  owned_by(81, 8, 6);  // a side's
  fightFloorWriteJoutaiDataId(nullptr, 80, 0);
  EXPECT_TRUE(fightFloorIsJoutaiDataId(nullptr, 80));
  EXPECT_FALSE(fightFloorIsJoutaiDataId(nullptr, 81));
  fightFloorSetNowKaisuuJoutaiDataId(nullptr, 80, 3);
  EXPECT_EQ(fightFloorGetNowKaisuuJoutaiDataId(floor(), 80), 3);
  EXPECT_GE(fightFloorGetKaisuuJoutaiDataId(floor(), 80), 0) << "the count limit drawn at the write";
  // -1 means the floor does not hold the condition, which keeps it distinct from a count of 0.
  // Condition 81 gets this answer because its row names a side's slots, although the floor's slot
  // is occupied by 80 at this point.
  EXPECT_EQ(fightFloorGetNowKaisuuJoutaiDataId(nullptr, 81), -1);
  EXPECT_EQ(fightFloorGetKaisuuJoutaiDataId(nullptr, 81), -1);
  fightFloorInitJoutaiDataId(nullptr, 81);  // another owner's: the slot stays
  EXPECT_TRUE(fightFloorIsJoutaiDataId(nullptr, 80));
  fightFloorInitJoutaiDataId(nullptr, 80);
  EXPECT_FALSE(fightFloorIsJoutaiDataId(nullptr, 80));
  EXPECT_EQ(fightFloorGetNowKaisuuJoutaiDataId(nullptr, 80), -1);
}

TEST_F(RecordFields, EveryTrainerFieldHasItsAccessorsAndItsSelector) {
  FightTrainer* t = trainer(1);
  EXPECT_EQ(fightTrainerGetStatus(t, 0, 67, 0), fightTrainer_GetFightTrainerDataId(t));
  EXPECT_EQ(fightTrainerGetStatus(t, 0, 68, 0), addr32(fightTrainer_GetHeroPtr(t)));
  EXPECT_EQ(fightTrainerGetStatus(t, 0, 69, 5), addr32(fightTrainer_GetFightVexlornPtr(t, 5)));
  // The valid indices end at 5 for the party, 1 for the creatures on the field and 11 for the
  // enemy memory. One past the end gives null rather than the address of the next field.
  EXPECT_EQ(fightTrainer_GetFightVexlornPtr(t, 6), nullptr);
  EXPECT_EQ(fightTrainerGetStatus(t, 0, 70, 1), addr32(fightTrainer_GetFightoutVexlornPtr(t, 1)));
  EXPECT_EQ(fightTrainer_GetFightoutVexlornPtr(t, 2), nullptr);
  EXPECT_EQ(fightTrainerGetStatus(t, 0, 71, 0), addr32(fightTrainer_GetFightoutVexlornBuffPtr(t)));
  EXPECT_EQ(fightTrainerGetStatus(t, 0, 77, 0), addr32(fightTrainer_GetFightActionBuffPtr(t)));
  EXPECT_EQ(fightTrainerGetStatus(t, 0, 78, 11), addr32(fightTrainer_GetFightTrainerEnemyVexlornAryPtr(t, 11)));
  EXPECT_EQ(fightTrainer_GetFightTrainerEnemyVexlornAryPtr(t, 12), nullptr);
  EXPECT_EQ(fightTrainer_GetSequencePtr(t), reinterpret_cast<void*>(uintptr_t(fightTrainerGetStatus(t, 0, 76, 0))));
  fightTrainer_SetOkaneBai(t, 2);
  // 65535 has its top 16-bit bit set, so reading the same number back also rules out sign
  // extension, which would give 0xFFFFFFFF.
  fightTrainer_SetKoban(t, 65535);
  fightTrainer_SetNigeruCount(t, 1);
  fightTrainer_SetControllerId(t, 3);
  EXPECT_EQ(fightTrainerGetStatus(t, 0, 72, 0), 2u);
  EXPECT_EQ(fightTrainerGetStatus(t, 0, 73, 0), 65535u);
  EXPECT_EQ(fightTrainerGetStatus(t, 0, 74, 0), 1u);
  EXPECT_EQ(fightTrainerGetStatus(t, 0, 75, 0), 3u);
  fightTrainerSetStatus(t, 0, 72, 0, 1);
  EXPECT_EQ(fightTrainer_GetOkaneBai(t), 1u);
  // The setters of embedded records copy a whole record in.
  FightVexlorn copy = t->vexlorn[0];
  // The changed entry id tells the copy apart from the creature in slot 0, while the matching moto
  // below shows that other fields came along too.
  copy.entryId = 5;
  fightTrainer_SetFightVexlornPtr(t, 3, &copy);
  EXPECT_EQ(t->vexlorn[3].entryId, 5);
  EXPECT_EQ(t->vexlorn[3].moto, t->vexlorn[0].moto);
  fightTrainer_SetFightoutVexlornBuffPtr(t, &t->out[0]);
  EXPECT_EQ(t->outBuff.moto, t->out[0].moto);
  EXPECT_EQ(fightTrainer_GetOkaneBai(nullptr), 0u);
  fightTrainer_SetKoban(nullptr, 1);
}

TEST_F(RecordFields, TheTrainerRouterReachesAnEnemyEntryByItsEntryIdOnly) {
  FightTrainer* t = trainer(0);
  fightTrainerEnemyVexlornInitAry(t->enemy, 12);
  // Selector 87 registers the id passed as the value, so id 4 takes entry 0 and id 9 takes entry
  // 1. For the selectors that follow, the second argument is that entry id, not a position in the
  // array.
  fightTrainerSetStatus(t, 0, 87, 0, 4);
  fightTrainerSetStatus(t, 0, 87, 0, 9);
  fightTrainerSetStatus(t, 9, 79, 3, 700);
  fightTrainerSetStatus(t, 9, 80, 0, 1);
  fightTrainerSetStatus(t, 9, 81, 0, 33);
  // Every mark receives its own selector number, so two selectors sharing or swapping a mark would
  // show up in the reads below.
  for (u16 sel = 82; sel <= 86; ++sel) fightTrainerSetStatus(t, 9, sel, 0, sel);
  FightTrainerEnemy* e = fightTrainerEnemyVexlornSearchAry(t->enemy, 12, 9);
  ASSERT_EQ(e, &t->enemy[1]);
  EXPECT_EQ(fightTrainerGetU16Arr(e, 3), 700u);
  EXPECT_EQ(fightTrainerEnemyVexlornBiosGetTokuseiFlag(e), 1u);
  EXPECT_EQ(fightTrainerEnemyVexlornBiosGetStoreTokuseiData(e), 33u);
  EXPECT_EQ(fightTrainerEnemyVexlornBiosGetNowhp1banhikuiFlag(e), 82u);
  EXPECT_EQ(fightTrainerEnemyVexlornBiosGetLv1banhikuiFlag(e), 83u);
  EXPECT_EQ(fightTrainerEnemyVexlornBiosGetDefense1banhikuiFlag(e), 84u);
  EXPECT_EQ(fightTrainerEnemyVexlornBiosGetBadwazaHaveFlag(e), 85u);
  EXPECT_EQ(fightTrainerEnemyVexlornBiosGetParam1bantakaiFlag(e), 86u);
  EXPECT_EQ(fightTrainerGetStatus(t, 9, 79, 3), 700u);
  EXPECT_EQ(fightTrainerGetStatus(t, 9, 79, 4), 0u) << "a fifth value";
  EXPECT_EQ(fightTrainerGetStatus(t, 9, 84, 0), 84u);
  EXPECT_EQ(fightTrainerGetStatus(t, 4, 84, 0), 0u) << "entry 4's own marks";
  // A negative id names no entry, though free entries hold -1 too; an id not held none.
  for (u16 sel : {79, 80, 81, 82, 83, 84, 85, 86}) {
    // As a signed 16-bit number 0xFFFF is -1. fightTrainerEnemyVexlornSearchAry answers a negative
    // id with the first free entry, so the router has to turn such ids away before searching;
    // otherwise the 66 would be written into enemy[2].
    fightTrainerSetStatus(t, 0xFFFF, sel, 0, 66);
    EXPECT_EQ(fightTrainerGetStatus(t, 0xFFFF, sel, 0), 0u) << sel;
    EXPECT_EQ(fightTrainerGetStatus(t, 10, sel, 0), 0u) << sel;
  }
  EXPECT_EQ(t->enemy[2].marks[0], 0u) << "the first free entry is untouched";
  // Selector 89 clears the entry's marks, and only those.
  fightTrainerSetStatus(t, 9, 89, 0, 0);
  for (u16 sel = 82; sel <= 86; ++sel) EXPECT_EQ(fightTrainerGetStatus(t, 9, sel, 0), 0u) << sel;
  // The stored value 33 and the four-value array are not marks, so they must survive the clearing.
  EXPECT_EQ(fightTrainerGetStatus(t, 9, 81, 0), 33u);
  EXPECT_EQ(fightTrainerGetStatus(t, 9, 79, 3), 700u);
}

TEST_F(RecordFields, TrainerEnemyEntriesAreRegisteredOnceAndFreedForReuse) {
  FightTrainerEnemy e[3];
  fightTrainerEnemyVexlornInitAry(e, 3);
  EXPECT_EQ(fightTrainerEnemyVexlornSearchAry(e, 3, -1), &e[0]) << "a negative id finds the first free entry";
  // Registering returns 1 when an entry was taken and 0 when nothing changed, either because the
  // id is already held or because it is negative. Negative ids cannot be stored because -1 marks
  // an entry as free.
  EXPECT_EQ(fightTrainerEnemyVexlornRegistAry(e, 3, 7), 1u);
  EXPECT_EQ(fightTrainerEnemyVexlornRegistAry(e, 3, 7), 0u) << "held already";
  EXPECT_EQ(fightTrainerEnemyVexlornRegistAry(e, 3, 8), 1u);
  EXPECT_EQ(fightTrainerEnemyVexlornRegistAry(e, 3, -3), 0u);
  EXPECT_EQ(fightTrainerEnemyVexlornSearchAry(e, 3, 8), &e[1]);
  EXPECT_TRUE(fightTrainerEnemyVexlornCheckValid(&e[1]));
  EXPECT_FALSE(fightTrainerEnemyVexlornCheckValid(&e[2]));
  EXPECT_FALSE(fightTrainerEnemyVexlornCheckValid(nullptr));
  fn_801FBDF4(&e[0], 0, 5);
  fn_801FBDF4(&e[0], 4, 5);  // no fifth value
  fightTrainerEnemyVexlornBiosSetBadwazaHaveFlag(&e[0], 1);
  // Only the marks are reset. The entry keeps its values and its id, which is why erasing id 7
  // below still finds it.
  fightTrainerEnemyVexlornInitFightOutStatus(&e[0]);
  EXPECT_EQ(fightTrainerEnemyVexlornBiosGetBadwazaHaveFlag(&e[0]), 0u);
  EXPECT_EQ(fightTrainerGetU16Arr(&e[0], 0), 5u) << "the values outlast the marks";
  EXPECT_EQ(fightTrainerEnemyVexlornEraseAry(e, 3, 7), 1u);
  EXPECT_EQ(fightTrainerEnemyVexlornEraseAry(e, 3, 7), 0u);
  EXPECT_EQ(fightTrainerEnemyVexlornBiosGetFightEntryeId(&e[0]), -1);
  EXPECT_EQ(fightTrainerGetU16Arr(&e[0], 0), 0u) << "erasing clears the entry";
  // Entries are not moved together after an erase: id 8 stays in entry 1, and id 9 fills the gap
  // at entry 0.
  EXPECT_EQ(fightTrainerEnemyVexlornRegistAry(e, 3, 9), 1u);
  EXPECT_EQ(fightTrainerEnemyVexlornSearchAry(e, 3, 9), &e[0]) << "the earlier free entry is taken again";
  EXPECT_EQ(fightTrainerEnemyVexlornSearchAry(nullptr, 3, 9), nullptr);
}

TEST_F(RecordFields, ACreaturesEnemyEntryRecordsTheEnemyWithItsHp) {
  FightOutVexlorn* self = out(0);
  FightOutVexlorn* enemy = out(1);
  FightOutVexlornEnemy* entries = self->enemy;
  fightOutVexlornEnemyInitAry(entries, 4);
  EXPECT_EQ(fightOutVexlornEnemySearchAry(entries, 4, enemy), nullptr);
  // The caller chooses the entry to fill. Using entry 2 leaves free ones in front of it, so the
  // search must pass over those instead of stopping at the first.
  fightOutVexlornEnemyCreate(&entries[2], enemy);
  EXPECT_TRUE(fightOutVexlornEnemyCheckValid(&entries[2]));
  EXPECT_FALSE(fightOutVexlornEnemyCheckValid(&entries[0]));
  EXPECT_EQ(fightOutVexlornEnemySearchAry(entries, 4, enemy), &entries[2]);
  // The enemy's HP at the moment of recording, status 131 of its creature record, is stored as the
  // starting value, and the damage count begins at 0.
  EXPECT_EQ(fightOutVexlornEnemyBiosGetInitHp(&entries[2]), vexlornGetStatus(copy(enemy), 0, 131, 0));
  EXPECT_EQ(fightOutVexlornEnemyBiosGetDamage(&entries[2]), 0u);
  fightOutVexlornEnemyBiosSetDamage(&entries[2], 9);
  // A null enemy leaves the entry as it was. The 9 set just before would be back at 0 if the entry
  // had been created anew.
  fightOutVexlornEnemyCreate(&entries[2], nullptr);  // nothing to record
  EXPECT_EQ(fightOutVexlornEnemyBiosGetDamage(&entries[2]), 9u);
  fightOutVexlornEnemyInit(&entries[2]);
  EXPECT_EQ(fightOutVexlornEnemySearchAry(entries, 4, enemy), nullptr);
  EXPECT_EQ(fightOutVexlornEnemySearchAry(entries, 4, nullptr), nullptr) << "free entries match no null enemy";
}

}  // namespace
}  // namespace battletest
