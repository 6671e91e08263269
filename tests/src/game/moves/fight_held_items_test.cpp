// Held items in battle: each hold effect's trigger by mode, its change, its result and the
// announcing script it runs (with its draws), the after-move cure, the attacker's
// after-damage items and the check on entry.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battle/fight_floor.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "moves/fight_held_items.h"
#include "moves/fight_rules.h"
#include "moves/move_scripts.h"
#include "moves_fixture.h"
#include "records/item_data.h"
#include "records/vexlorn_grow.h"

namespace wstest {
namespace {

// Puts small marker scripts at the addresses of the announcing scripts, so that a test can read
// back which of them ran. A case gives creature 0 an item with a chosen hold effect, calls one of
// the item checks and compares its answer, the scripts run and the creature's state. The marks,
// the work bytes and the floor's entries are shared, so reset must run before a case to clear what
// the last one left.
constexpr uint32_t kMarks = 0x80378E00u;
// The announcing scripts. Where a general script lies six bytes before the after-move
// one (or the damage-share one), it is a six-byte marker falling through into it, so a
// run from the earlier address shows both.
struct Script {
  uint32_t at;
  bool prefix;
};
// A script's position here is also the offset of its mark from kMarks. Each entry marked true is
// followed by the script six bytes on that it runs into.
constexpr Script kScripts[] = {
    {0x80379A36u, true},  {0x80379A3Cu, false}, {0x80379A54u, true},  {0x80379A5Au, false}, {0x80379A72u, true},
    {0x80379A78u, false}, {0x80379A90u, true},  {0x80379A96u, false}, {0x80379AAEu, true},  {0x80379AB4u, false},
    {0x80379ACCu, true},  {0x80379AD2u, false}, {0x80379AE8u, true},  {0x80379AEEu, false}, {0x80379B06u, true},
    {0x80379B0Cu, false}, {0x80379B22u, false}, {0x80379B45u, false}, {0x80379B5Bu, true},  {0x80379B61u, false},
    {0x80379B82u, false}, {0x80379BB4u, false}, {0x80379BD1u, false},
};

// Keeps the low 16 bits, so 0x80379A36 becomes "9A36", the form used in the expected lists.
std::string hex(uint32_t a) {
  char b[8];
  snprintf(b, sizeof b, "%04X", a & 0xFFFFu);
  return b;
}

std::string announced() {
  std::string out;
  const uint8_t* marks = reinterpret_cast<uint8_t*>(uintptr_t(kMarks));
  for (size_t i = 0; i < std::size(kScripts); ++i) {
    // The mark is read as a run count, so a script that ran twice is listed twice. The list
    // follows the table's order, not the order in which the scripts ran.
    for (uint8_t n = 0; n < marks[i]; ++n) out += (out.empty() ? "" : ",") + hex(kScripts[i].at);
  }
  return out;
}

class HeldItems : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    for (size_t i = 0; i < std::size(kScripts); ++i) {
      Asm s(kScripts[i].at);
      // One opcode byte, four address bytes and one value byte make the six bytes between a script
      // and its later entry. A longer marker would be overwritten by the next one.
      s.op("wsCmd2F").u32(kMarks + uint32_t(i)).u8(1);
      // A prefix script gets no return, which is what lets a run go on into the script behind it.
      if (!kScripts[i].prefix) s.op("WS_SEQRET");
      s.place();
    }
    // The stat field of each stage index: index 0 is 230 and index 4 is 233. TearDown clears the
    // table again for other tests.
    const uint16_t stages[7] = {230, 231, 234, 232, 233, 235, 236};
    memcpy(lbl_80279FD0, stages, sizeof stages);
    rectest::publish_items(std::vector<rectest::ItemSpec>(8));
  }
  void TearDown() override {
    memset(lbl_80279FD0, 0, sizeof lbl_80279FD0);
    FakeBattle::TearDown();
  }
  // Side 0's creature holds item 1 with the hold effect and parameter given.
  void reset(const Creature& a, const Creature& d, uint16_t effect, uint32_t param, uint16_t item = 1) {
    set_moves({MoveDef{2}, MoveDef{3}});
    set_creature(out(0), a);
    set_creature(out(1), d);
    engage(2);
    // The hold effect and its parameter belong to the item's data record, not to the creature, so
    // changing item 1 here affects whoever holds it.
    void* r = itemDataBiosGetPtr(1);
    itemDataBiosSetItemSoubiDataId(r, effect);
    itemDataBiosSetBuff(r, param);
    record(out(0))->itemDataId = item;
    out(0)->waza.damage = 0;
    // 32 bytes cover the marks of the present table; a table with more entries than that needs a
    // larger range here.
    memset(reinterpret_cast<void*>(uintptr_t(kMarks)), 0, 32);
    // These bytes start at 0xEE, a value no case expects, so a 0 or 1 found later was written by
    // the run itself.
    wsSetWorkByte(0x80478D7Du, 0xEE);
    for (uint32_t a : {0x8038FF76u, 0x8038FFFCu, 0x8038FFFDu}) wsSetWorkByte(a, 0xEE);
    // Entry 54 starts as the other creature; finding the holder there afterwards shows that the
    // check stored it.
    fightFloorSetStatus(nullptr, 0, 54, 0, kxtest::addr32(out(1)));
  }
  // Read as signed because a negative damage is HP given back: -20 restores 20.
  static int32_t damage(FightOutVexlorn* fo) { return int32_t(fo->waza.damage); }
  static uint8_t stat_code() { return wsGetWorkByte(0x8038FF76u); }
  static uint8_t stat_kind() { return wsGetWorkByte(0x8038FFFCu); }
};

TEST_F(HeldItems, EachHoldEffectFiresOnlyInItsModes) {
  // Mode 0 is the turn end, 1 follows an action and 2 is hyper mode. In these cases a result of 0
  // means nothing fired, 1 or 2 a condition changed, 4 HP restored and 5 a stage changed. Maximum
  // HP is 200, so half is 100 and a quarter 50. The fraction item with parameter 0 would restore
  // 200 / 1, cut to the 150 that are missing.
  struct Case {
    const char* name;
    uint16_t effect;
    uint32_t param;
    uint8_t mode;
    std::function<void(Creature&)> creature;
    std::vector<uint32_t> draws;
    uint8_t result;
    std::string scripts;
    std::function<void()> check;
  } cases[] = {
      {"HP item at half HP at the turn end",
       1,
       20,
       0,
       [](Creature& c) { c.hp = 100; },
       {},
       4,
       "9B22",
       [] { EXPECT_EQ(damage(out(0)), -20); }},
      {"HP item above half HP stays", 1, 20, 0, [](Creature& c) { c.hp = 101; }, {}, 0, "", [] {}},
      {"HP item after an action never fires", 1, 20, 1, [](Creature& c) { c.hp = 10; }, {}, 0, "", [] {}},
      {"HP item in hyper mode fires one HP down, restoring only what is missing",
       1,
       20,
       2,
       [](Creature& c) { c.hp = 199; },
       {},
       4,
       "9B22",
       [] { EXPECT_EQ(damage(out(0)), -1); }},
      {"a fraction item with parameter 0 restores as if divided by 1",
       10,
       0,
       0,
       [](Creature& c) { c.hp = 50; },
       {},
       4,
       "9B22",
       [] { EXPECT_EQ(damage(out(0)), -150); }},
      {"effect 4 clears both 3 and 4 in any mode",
       4,
       0,
       1,
       [](Creature& c) { c.conditions = {4}; },
       {},
       1,
       "9A54,9A5A",
       [] {
         // The creature had only condition 4, yet the item treats 3 and 4 as a pair and neither
         // may be left.
         EXPECT_FALSE(joutaiIsJoutaiDataId(out(0), 3));
         EXPECT_FALSE(joutaiIsJoutaiDataId(out(0), 4));
       }},
      {"effect 8 cures condition 9 with result 2",
       8,
       0,
       1,
       [](Creature& c) { c.conditions = {9}; },
       {},
       2,
       "9ACC,9AD2",
       [] { EXPECT_FALSE(joutaiIsJoutaiDataId(out(0), 9)); }},
      {"effect 9 names two conditions with variant 1",
       9,
       0,
       1,
       [](Creature& c) {
         c.conditions = {8, 9, 23};
       },
       {},
       1,
       "9AE8,9AEE",
       [] {
         // The byte tells the script which text to use: 1 here with several conditions cured, 0 in
         // the effect 28 case below with a single one.
         EXPECT_EQ(wsGetWorkByte(0x80478D7Du), 1);
         EXPECT_FALSE(joutaiIsJoutaiDataId(out(0), 9));
         EXPECT_FALSE(joutaiIsJoutaiDataId(out(0), 23));
       }},
      {"effect 9 with nothing to cure", 9, 0, 0, [](Creature&) {}, {}, 0, "", [] {}},
      {"effect 28 cures condition 10",
       28,
       0,
       0,
       [](Creature& c) { c.conditions = {10}; },
       {},
       2,
       "9AE8,9AEE",
       [] {
         EXPECT_FALSE(joutaiIsJoutaiDataId(out(0), 10));
         EXPECT_EQ(wsGetWorkByte(0x80478D7Du), 0);
       }},
      {"attack item at a quarter HP",
       15,
       4,
       0,
       [](Creature& c) { c.hp = 50; },
       {},
       5,
       "9BB4",
       [] {
         // 0x11 combines 0x10, the code for one stage up, with 1, the first stat counted from 1.
         EXPECT_EQ(stat_code(), 0x11);
         EXPECT_EQ(stat_kind(), 15);
       }},
      {"attack item after an action never fires", 15, 4, 1, [](Creature& c) { c.hp = 50; }, {}, 0, "", [] {}},
      {"attack item with the stage at 12",
       15,
       4,
       0,
       [](Creature& c) {
         // The HP condition is met, so only the full stage keeps the item from firing.
         c.hp = 50;
         c.stages[0] = 12;
       },
       {},
       0,
       "",
       [] {}},
      {"random-stat item draws among the stats below 12",
       21,
       4,
       0,
       [](Creature& c) {
         c.hp = 50;
         c.stages[0] = 12;
       },
       {5},
       5,
       "9BB4",
       [] {
         // Stage index 0 is full, which leaves indexes 1 to 4. The draw 5 modulo 4 is 1 and picks
         // the second of these, index 2, the third stat. With 0x20 for two stages up the code is
         // 0x23.
         EXPECT_EQ(stat_code(), 0x23);
         EXPECT_EQ(stat_kind(), 41);
       }},
      {"random-stat item with every stat at 12 draws nothing",
       21,
       4,
       0,
       [](Creature& c) {
         c.hp = 50;
         // Only the first five stages are filled and still nothing is drawn, so indexes 5 and 6
         // are not candidates for this item.
         for (int i = 0; i < 5; ++i) c.stages[i] = 12;
       },
       {},
       0,
       "",
       [] {}},
      {"random-stat item above its HP draws nothing", 21, 4, 0, [](Creature& c) { c.hp = 51; }, {}, 0, "", [] {}},
      {"focus item writes condition 15",
       20,
       4,
       2,
       [](Creature& c) { c.hp = 50; },
       {},
       2,
       "9BD1",
       [] { EXPECT_TRUE(joutaiIsJoutaiDataId(out(0), 15)); }},
      {"stat restorer after an action",
       23,
       0,
       1,
       [](Creature& c) {
         // Stages below the neutral 6 are raised to 6, while the 7 must stay, since the item
         // undoes drops and not gains.
         c.stages[1] = 4;
         c.stages[6] = 5;
         c.stages[2] = 7;
       },
       {},
       5,
       "9B06,9B0C",
       [] {
         EXPECT_EQ(out(0)->abicnt[1], 6);
         EXPECT_EQ(out(0)->abicnt[6], 6);
         EXPECT_EQ(out(0)->abicnt[2], 7);
       }},
      {"stat restorer with nothing low", 23, 0, 0, [](Creature&) {}, {}, 0, "", [] {}},
      {"leftovers one HP down",
       43,
       0,
       0,
       [](Creature& c) { c.hp = 199; },
       {},
       4,
       "9B5B,9B61",
       [] { EXPECT_EQ(damage(out(0)), -1); }},
      {"leftovers at full HP", 43, 0, 0, [](Creature&) {}, {}, 0, "", [] {}},
      {"leftovers after an action", 43, 0, 1, [](Creature& c) { c.hp = 100; }, {}, 0, "", [] {}},
      {"a creature out of the fight never fires",
       2,
       0,
       0,
       [](Creature& c) {
         // Effect 2 would cure condition 5, so having no HP is the only thing that stops the item
         // here.
         c.hp = 0;
         c.conditions = {5};
       },
       {},
       0,
       "",
       [] {}},
      {"an unknown hold effect", 99, 0, 0, [](Creature& c) { c.hp = 1; }, {}, 0, "", [] {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creature a, d;
    c.creature(a);
    reset(a, d, c.effect, c.param);
    ScriptedRand::arm(c.draws);
    EXPECT_EQ(fightOutVexlornDoSoubiItemCheck(out(0), c.mode), c.result);
    ScriptedRand::disarm();
    EXPECT_EQ(announced(), c.scripts);
    // A firing item leaves its holder in both entries. They are compared only then, because a
    // check that does nothing need not set them.
    if (c.result != 0) {
      EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 75, 0), kxtest::addr32(out(0)));
      EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 54, 0), kxtest::addr32(out(0)));
    }
    // The case's own check runs last and reads the state the call left, before the next reset
    // wipes it.
    c.check();
  }
}

TEST_F(HeldItems, ThePpItemRefillsTheFirstEmptySlot) {
  Creature a;
  reset(a, Creature{}, 7, 5);
  Vexlorn* v = record(out(0));
  // Three slots share the same move and differ only in PP: 3, 0 and 0. The first still has some
  // and must be passed over, although it is not full.
  for (uint32_t slot = 0; slot < 3; ++slot) vexlornSetStatus(v, 0, 127, slot, 2);
  vexlornSetStatus(v, 0, 128, 0, 3);
  vexlornSetStatus(v, 0, 128, 1, 0);
  vexlornSetStatus(v, 0, 128, 2, 0);
  EXPECT_EQ(fightOutVexlornDoSoubiItemCheck(out(0), 1), 0);  // not after an action
  EXPECT_EQ(vexlornGetStatus(v, 0, 128, 1), 0u);
  // Slot 1 gets the parameter, 5 PP, and slot 2 stays empty: one use fills one slot.
  EXPECT_EQ(fightOutVexlornDoSoubiItemCheck(out(0), 0), 3);
  EXPECT_EQ(announced(), "9B45");
  EXPECT_EQ(vexlornGetStatus(v, 0, 128, 0), 3u);
  EXPECT_EQ(vexlornGetStatus(v, 0, 128, 1), 5u);
  EXPECT_EQ(vexlornGetStatus(v, 0, 128, 2), 0u);
  // A parameter above the move's maximum gives the maximum.
  itemDataBiosSetBuff(itemDataBiosGetPtr(1), 200);
  // There is no reset in between, so slot 1 still has its 5 PP and slot 2 is now the first empty
  // one.
  EXPECT_EQ(fightOutVexlornDoSoubiItemCheck(out(0), 2), 3);
  EXPECT_EQ(vexlornGetStatus(v, 0, 128, 2), uint32_t(vexlornWazaGetMaxPP(v, 2)));
}

TEST_F(HeldItems, AfterTheMoveAndAfterAnAction) {
  // The after-move cure enters the cure scripts six bytes on and answers 1 in every case.
  Creature a;
  a.conditions = {5};
  reset(a, Creature{}, 2, 0);
  EXPECT_EQ(_fightOutVexlornSoubiItemEffectSub(out(0)), 1u);
  // Only the later entry shows. A run from the general address, six bytes earlier, would list
  // "9A36,9A3C".
  EXPECT_EQ(announced(), "9A3C");
  EXPECT_FALSE(joutaiIsJoutaiDataId(out(0), 5));
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 73, 0), kxtest::addr32(out(0)));
  reset(a, Creature{}, 1, 20);  // HP items do not take part
  // At 10 HP this item would fire at the turn end, so the empty list below shows that the
  // after-move path leaves HP items out.
  record(out(0))->hp = 10;
  EXPECT_EQ(_fightOutVexlornSoubiItemEffectSub(out(0)), 1u);
  EXPECT_EQ(announced(), "");

  // After an action the holder is the attacking creature only while its item fires.
  a.stages[0] = 3;
  reset(a, Creature{}, 23, 0);
  // Reset put the other creature here. Calling the item check directly leaves the holder in this
  // entry, but this wrapper must put the old value back.
  const uint32_t before = fightFloorGetStatus(nullptr, 0, 54, 0);
  EXPECT_EQ(fn_80230088(out(0)), 1u);
  EXPECT_EQ(announced(), "9B06,9B0C");
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 54, 0), before);
  EXPECT_EQ(out(0)->abicnt[0], 6);
}

TEST_F(HeldItems, TheAttackersItemsAfterDamage) {
  // An item that does not fire leaves the move's damage in place, so 40 stays 40. One that fires
  // replaces it with the restored HP: 40 / 8 gives -5, and 40 / 100 rounds down to 0 and is raised
  // to 1.
  struct Case {
    const char* name;
    uint16_t effect;
    uint32_t param;
    uint32_t moveDamage;
    // Both 0 and 0xFFFF count as nothing taken, although the second is a large number.
    uint32_t taken;  // the defender's damage-taken value
    uint16_t hp;
    std::vector<uint32_t> draws;
    uint8_t result;
    std::string scripts;
    int32_t damage;
  } cases[] = {
      {"damage share restores the damage over its parameter", 62, 8, 40, 40, 100, {}, 1, "9B61", -5},
      {"at least one HP, uncapped by what is missing", 62, 100, 40, 40, 199, {}, 1, "9B61", -1},
      {"a parameter of 0 divides as 1", 62, 0, 40, 40, 100, {}, 1, "9B61", -40},
      {"nothing taken", 62, 8, 40, 0, 100, {}, 0, "", 40},
      {"taken 0xFFFF", 62, 8, 40, 0xFFFF, 100, {}, 0, "", 40},
      {"at full HP", 62, 8, 40, 40, 200, {}, 0, "", 40},
      {"the move did no damage", 62, 8, 0, 40, 100, {}, 0, "", 0},
      {"flinch item within its chance", 30, 10, 40, 0, 100, {9}, 0, "", 40},
      {"flinch item out of its chance", 30, 10, 40, 0, 100, {10}, 0, "", 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creature a;
    a.hp = c.hp;
    reset(a, Creature{}, c.effect, c.param);
    // The flag is set for all cases, so for effect 30 the draw alone decides.
    wazaDataBiosSetOujanosirusi(wazaDataBiosGetPtr(2), 1);
    out(0)->waza.damage = c.moveDamage;
    vexlornSetStatus(out(1), 0, 283, 0, c.taken);
    vexlornSetStatus(out(1), 0, 284, 0, 30);
    wsSetWorkByte(WS_PENDING_EFFECT, 0);
    // A known script position; running the item's script must not change the caller's place, which
    // is compared after the call.
    lbl_8047B610 = 0x80378F00u;
    ScriptedRand::arm(c.draws);
    EXPECT_EQ(_wsSoubiItemAfterDamage(out(0), out(1)), c.result);
    ScriptedRand::disarm();
    EXPECT_EQ(announced(), c.scripts);
    EXPECT_EQ(damage(out(0)), c.damage);
    EXPECT_EQ(lbl_8047B610, 0x80378F00u);
    // The damage-taken value is used up when the share is paid, so the same hit cannot restore HP
    // twice.
    if (c.result == 1) EXPECT_EQ(vexlornGetStatus(out(1), 0, 283, 0), 0u);
    // Effect 30 answers 0 whether or not it works, so the pending effect is its only trace. With a
    // chance of 10, a draw of 9 leaves 8 there and a draw of 10 leaves 0.
    if (c.effect == 30) EXPECT_EQ(wsGetWorkByte(WS_PENDING_EFFECT), c.draws[0] < 10 ? 8 : 0);
  }
  lbl_8047B610 = 0;
}

// The check on entry answers 5 when the restorer set stages back and 0 for everything
// else, the prize multiplier included.
TEST_F(HeldItems, OnEntryTheRestorerAndThePrizeMultiplier) {
  struct Case {
    const char* name;
    uint16_t effect;
    uint16_t hp;
    int stage4;  // the stage of the fifth stat field, 6 neutral
    uint8_t result;
    std::string scripts;
    uint32_t multiplier;  // the trainer's prize multiplier after the check (1 before)
  } cases[] = {
      {"restorer with a lowered stage", 23, 200, 0, 5, "9B06,9B0C", 1},
      {"restorer with a stage at 5", 23, 200, 5, 5, "9B06,9B0C", 1},
      {"restorer with nothing lowered", 23, 200, 6, 0, "", 1},
      {"prize multiplier", 32, 200, 6, 0, "", 2},
      {"an HP item does nothing on entry", 1, 20, 6, 0, "", 1},
      {"no hold effect", 0, 200, 0, 0, "", 1},
      {"restorer of a creature not in the fight", 23, 0, 0, 0, "", 1},
      {"prize multiplier of a creature not in the fight", 32, 0, 6, 0, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creature a;
    a.hp = c.hp;
    // Index 4 is stat field 233; the other stages keep the fixture's defaults, so this one decides
    // whether the restorer has work to do.
    a.stages[4] = uint8_t(c.stage4);
    // The parameter is 10 in each case, yet the multiplier becomes 2, so it is not taken from the
    // parameter.
    reset(a, Creature{}, c.effect, 10);
    // Confirms that 0 HP really puts the creature out of the fight, which the last two cases
    // depend on.
    ASSERT_EQ(fightOutVexlornCheckFightOut(out(0)) != 0, c.hp != 0);
    FightTrainer* t = fightFloorGetFightOutVexlornPtrToFightTrainerPtr(fightFloorGetNowPtr(), out(0));
    ASSERT_NE(t, nullptr);
    // Set back to 1 for each case, since the multiplier belongs to the trainer and would keep the
    // 2 of an earlier one.
    fightTrainerSetStatus(t, 0, 72, 0, 1);
    EXPECT_EQ(fn_8022D084(out(0)), c.result);
    EXPECT_EQ(announced(), c.scripts);
    // Stages 0 and 5 both end at exactly 6 when the restorer fires; without it even a stage of 0
    // stays.
    EXPECT_EQ(out(0)->abicnt[4], c.result == 5 ? 6 : c.stage4);
    EXPECT_EQ(fightTrainerGetStatus(t, 0, 72, 0), c.multiplier);
    EXPECT_EQ(damage(out(0)), 0) << "nothing restored on entry";
  }
  // The prize multiplier fires only on entry.
  reset(Creature{}, Creature{}, 32, 0);
  FightTrainer* t = fightFloorGetFightOutVexlornPtrToFightTrainerPtr(fightFloorGetNowPtr(), out(0));
  ASSERT_NE(t, nullptr);
  fightTrainerSetStatus(t, 0, 72, 0, 1);
  // The same item and creature as in the entry case, but checked at the turn end: the answer is 0
  // again, and this time the multiplier stays 1.
  EXPECT_EQ(fightOutVexlornDoSoubiItemCheck(out(0), 0), 0);
  EXPECT_EQ(fightTrainerGetStatus(t, 0, 72, 0), 1u);
}

}  // namespace
}  // namespace wstest
