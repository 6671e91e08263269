// The battle-mode save section: a new section's defaults, the accessors' bounds, the trainer
// records and the check of a section read from a card.
#include <string.h>

#include <gtest/gtest.h>

#include "battle_mode/battle_mode.h"
#include "bz_fixture.h"

namespace {

// Exercises the battle-mode save section from both sides: the tests write its fields directly and
// read them back through the accessors, or call the setters and inspect the raw fields. The
// accessors that take no section work on the fixture's own, section_, so both routes meet in the
// same memory. Getters answer null, 0 or -1 for a bad index, while some calls end the program on a
// value they cannot handle. The last test covers the step that keeps a loaded section from
// reaching such a call: mending has to run before the section is used.
class BzSection : public bztest::World {};

TEST_F(BzSection, AFreshSectionHoldsTheFixedRulesAndFourOpenCourses) {
  // The flag and the ready byte are made nonzero first, so the zeros checked below can come only
  // from the init call.
  menuBrekkatonBattleSetFlag();
  section_->ready = 1;
  savedataBattleInit(section_);
  EXPECT_EQ(menuBrekkatonBattleGetFlag(), 0);
  EXPECT_EQ(section_->ready, 0);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(menuBZRule_IsEquals(&section_->ruleSlots[i], &menuRulePresets[i])) << i;
  for (int i = 3; i < 6; ++i) {
    // The player's three slots start as preset 0 with one field changed, so a difference anywhere
    // else fails too. On a little-endian host the copy stores 06 00, while a fixed rule holds 00
    // 03 for 3; the getter has to return the right number for both layouts.
    MenuRuleCopy expected = menuRulePresets[0];
    const uint16_t six = 6;  // the player's rules keep this field in host order
    memcpy(expected.minCount, &six, 2);
    EXPECT_TRUE(menuBZRule_IsEquals(&section_->ruleSlots[i], &expected)) << i;
    EXPECT_EQ(menuRuleGetMinCount(&section_->ruleSlots[i]), 6) << i;
  }
  EXPECT_EQ(menuRuleGetMinCount(&section_->ruleSlots[1]), 3) << "a fixed copy reads big-endian";
  const uint8_t unlocked[7] = {1, 1, 1, 0, 1, 0, 0};
  for (int c = 0; c < 7; ++c) {
    EXPECT_EQ(savedataBattleIsCourseUnlocked(c), unlocked[c]) << c;
    EXPECT_EQ(savedataBattleGetCourseCleared(c, 0) + savedataBattleGetCourseCleared(c, 1), 0) << c;
  }
  EXPECT_EQ(savedataBattleIsCourseUnlocked(7), 0);
  EXPECT_EQ(savedataBattleIsCourseUnlocked(-1), 0);
}

TEST_F(BzSection, AccessorsAnswerNothingOutsideTheirRange) {
  EXPECT_EQ(fn_8006B5A8(), section_);
  struct Case {
    int index;
    bool some;
  };
  // Index 4 is one past the four trainers but still a valid rule slot, as there are six of those.
  // For the team getter -1 turns into 0xFFFFFFFF, which its upper bound has to refuse.
  for (const Case c : {Case{0, true}, Case{3, true}, Case{4, false}, Case{-1, false}}) {
    EXPECT_EQ(savedataBattleGetEntryPtr(c.index) != nullptr, c.some) << c.index;
    EXPECT_EQ(savedataBattleGetTeamPtr(uint32_t(c.index)) != nullptr, c.some) << c.index;
    EXPECT_EQ(savedataBattleGetRuleSlotPtr(c.index) != nullptr, c.index >= 0) << c.index;
  }
  EXPECT_EQ(savedataBattleGetTeamPtr(2), section_->trainers[2].hero);
  EXPECT_EQ(savedataBattleGetRuleSlotPtr(6), nullptr);
  // Ids and controller numbers count from 1, so id 3 is trainers[2] and controller 4 is port 3.
  // Controller 0 means none and gives -1.
  EXPECT_EQ(savedataBattleGetEntryById(3), &section_->trainers[2]);
  EXPECT_EQ(savedataBattleGetEntryById(9), nullptr);
  EXPECT_EQ(menuBZBios_ControlerIDtoPortID(4), 3);
  EXPECT_EQ(menuBZBios_ControlerIDtoPortID(0), -1);

  // Single battles find the trainer by index; multi battles by slot wherever it sits.
  section_->m_eBattleType = 0;
  EXPECT_EQ(savedataBattleFindEntryByPlayer(1), &section_->trainers[1]);
  EXPECT_EQ(savedataBattleFindEntryByPlayer(2), nullptr);
  section_->m_eBattleType = 2;
  // Slot and index disagree at 1 and 2 on purpose: player 2 sits in trainers[1], where a lookup by
  // index would return trainers[2].
  const int slots[4] = {0, 2, 1, 3};
  for (int i = 0; i < 4; ++i) section_->trainers[i].slot = slots[i];
  EXPECT_EQ(savedataBattleFindEntryByPlayer(2), &section_->trainers[1]);
  EXPECT_EQ(savedataBattleFindEntryByPlayer(5), nullptr);

  struct Count {
    int mode, type, rule, count;
  };
  // The count depends on the fields together: type 0 with rule 0 gives 6 in mode 2 but 3 in mode
  // 0.
  for (const Count c : {Count{2, 0, 0, 6}, Count{2, 2, 0, 6}, Count{2, 1, 3, 4}, Count{0, 0, 0, 3}, Count{0, 1, 1, 4},
                        Count{1, 2, 2, 2}}) {
    section_->m_eBattleMode = c.mode;
    section_->m_eBattleType = c.type;
    section_->ruleType = c.rule;
    EXPECT_EQ(savedataBattleGetEntryCount(), c.count) << c.mode << c.type << c.rule;
    EXPECT_EQ(fn_8006B1D4(), c.count);
  }

  // A locked course's cleared byte reads 0 and cannot be set.
  section_->courseCleared[3][0] = 1;
  // The byte was just set to 1 directly, so this 0 comes from the lock check and not from the
  // stored value.
  EXPECT_EQ(savedataBattleGetCourseCleared(3, 0), 0);
  savedataBattleSetCourseCleared(3, 1);
  EXPECT_EQ(section_->courseCleared[3][1], 0);
  savedataBattleSetCourseCleared(0, 1);
  EXPECT_EQ(savedataBattleGetCourseCleared(0, 1), 1);
  EXPECT_EQ(savedataBattleGetCourseCleared(0, 2), 0);
  // Each course has two cleared bytes, so an unchecked write to [0][2] would land on [1][0].
  savedataBattleSetCourseCleared(0, 2);
  EXPECT_EQ(section_->courseCleared[1][0], 0) << "kind 2 reaches the next course's byte";
}

TEST_F(BzSection, TheRegisteredTrainerAndItsKind) {
  MenuBZPlayer record;
  menuBZBios_InitTrainer(&record, 3);
  record.trainerId = 777;
  // Controller 9 must not survive the store, which puts in port 0's controller instead.
  record.inputDevice = 9;
  // Registering a trainer also drops the saved run, which this byte marks as present.
  section_->backupDirty = 1;
  savedataBattleSetSavedHero(section_, &record);
  EXPECT_EQ(savedataBattleGetSavedHero(section_), &section_->backupSlot);
  EXPECT_EQ(section_->backupSlot.inputDevice, 1) << "port 0's controller";
  EXPECT_EQ(section_->backupSlot.playerId, 0);
  EXPECT_EQ(section_->backupDirty, 0);
  EXPECT_EQ(fn_8006AEEC(), section_->backupSlot.rental);
  EXPECT_EQ(fn_8006A718(body_), 777);

  // The kind is 0 while the game mode flag is 0, whatever the slot holds.
  _flagSet(BZ_FLAG_GAME_MODE, 0);
  EXPECT_EQ(savedataBattleGetSavedHeroKind(), 0u);
  _flagSet(BZ_FLAG_GAME_MODE, 1);
  struct Kind {
    uint16_t id;
    uint32_t kind;
  };
  // Id 1 gives 0, the same answer as with the flag clear, so a caller cannot tell these two apart.
  for (const Kind k : {Kind{1, 0}, Kind{2, 1}, Kind{3, 2}, Kind{777, 3}, Kind{776, 4}}) {
    section_->backupSlot.trainerId = k.id;
    EXPECT_EQ(savedataBattleGetSavedHeroKind(), k.kind) << k.id;
  }
  section_->backupSlot.trainerId = 5;
  EXPECT_DEATH(savedataBattleGetSavedHeroKind(), "");
  _flagSet(BZ_FLAG_GAME_MODE, 0);

  // Forgetting the trainer clears both flags and leaves the bytes.
  section_->backupDirty = 1;
  savedataBattleSetSavedHero(section_, nullptr);
  EXPECT_EQ(section_->backupValid, 0);
  EXPECT_EQ(section_->backupDirty, 0);
  // The old id is still in the slot, so readers have to go by backupValid before they use it.
  EXPECT_EQ(section_->backupSlot.trainerId, 5);
  EXPECT_EQ(savedataBattleGetSavedHero(section_), nullptr);
  EXPECT_EQ(fn_8006A718(body_), 0);

  // Rule types run from 0 to 5 and courses from 0 to 6. Unlike the getters, these two end the
  // program one past the last.
  EXPECT_DEATH(menuSetRuleType(6), "");
  EXPECT_DEATH(savedataBattleUnlockCourse(7), "");
}

TEST_F(BzSection, TrainerKindsAndRecordsBuiltFromAHero) {
  struct Case {
    uint16_t id;
    int kind;
  };
  // The ids sit on the edges of the ranges: 1 and 2, 8 and 9, 899 and 900. These kinds are
  // numbered differently from the saved hero's: 777 is 2 here and 3 there.
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{5, 1}, Case{8, 1}, Case{9, 0}, Case{776, 2},
                       Case{777, 2}, Case{899, 0}, Case{900, -1}, Case{5000, -1}}) {
    EXPECT_EQ(fn_8006AC6C(c.id), c.kind) << c.id;
  }

  heroCreate(hero_, nullptr, 0);
  heroBiosSetQuenlaFlag(hero_, 1);
  Vexlorn* v = creature(hero_, 0, 25, 30);
  vexlornBiosSetHp(v, 1);
  MenuBZPlayer r;
  // The fill makes any byte the builder fails to write show up. The player id is set afterwards
  // because it is the one value that has to survive the zeroing.
  memset(&r, 0xEE, sizeof r);
  r.playerId = 2;
  struct Home {
    uint8_t place, sex;
    uint16_t id;
    int kind;
  };
  // Place 0 gives id 1, place 1 gives 2 plus the sex, and place 2 gives 777 less the sex.
  for (const Home h : {Home{0, 0, 1, 0}, Home{1, 0, 2, 1}, Home{1, 1, 3, 1}, Home{2, 0, 777, 2}, Home{2, 1, 776, 2}}) {
    heroBiosSetHomePlace(hero_, h.place);
    heroBiosSetSexDataId(hero_, h.sex);
    EXPECT_EQ(menuBZBiosInitHero(&r, hero_), h.kind) << int(h.place) << int(h.sex);
    EXPECT_EQ(r.trainerId, h.id);
    EXPECT_EQ(r.playerId, 2);
    EXPECT_EQ(r.entryCount, 0) << "the rest of the record is zeroed";
    // As both copies are equal byte for byte, the flag checked on one and the healing checked on
    // the other hold for both.
    EXPECT_EQ(memcmp(r.hero, r.rental, HERO_SAVE_SIZE), 0);
    EXPECT_EQ(heroBiosGetQuenlaFlag(r.hero), 0);
    Vexlorn* copy = heroBiosGetVexlornPtr(r.rental, 0);
    EXPECT_EQ(vexlornBiosGetHp(copy), vexlornBiosGetStatus(copy, VEXLORN_STAT_MAXHP)) << "healed";
  }
  EXPECT_EQ(vexlornBiosGetHp(v), 1) << "the hero itself is left as it was";
  // Place 0 has an id for sex 0 only, so this pair ends the program.
  heroBiosSetHomePlace(hero_, 0);
  heroBiosSetSexDataId(hero_, 1);
  EXPECT_DEATH(menuBZBiosInitHero(&r, hero_), "");
}

TEST_F(BzSection, ACardSectionIsMendedBeforeUse) {
  struct Case {
    const char* what;
    int ruleType;
    uint8_t valid;
    uint16_t trainer;
    uint8_t dirty;
    // As the cases use it, the header holds the mode at 0, the battle type at 1, the course at 3,
    // the win count at 5 and the retries at 6.
    int header[7];
    bool mended;
    int ruleAfter;
    uint8_t validAfter, dirtyAfter;
  };
  // A bad rule type becomes 0, a bad trainer loses both the registration and the run, and a bad
  // header loses only the run. Trainer 5 is refused although fn_8006AC6C gives it a kind, because
  // the saved hero's kind getter would end the program on it.
  const Case cases[] = {
      {"sound mountain run", 4, 1, 2, 1, {1, 1, 2, 6, 4, 57, 3}, false, 4, 1, 1},
      {"sound arena run", 1, 1, 1, 1, {0, 0, 1, 3, 4, 7, 5}, false, 1, 1, 1},
      {"rule type 9", 9, 1, 1, 0, {}, true, 0, 1, 0},
      {"negative rule type", -1, 0, 0, 0, {}, true, 0, 0, 0},
      {"trainer 5000", 0, 1, 5000, 1, {1, 0, 2, 6, 4, 5, 5}, true, 0, 0, 0},
      {"trainer 5 is no registration", 0, 1, 5, 0, {}, true, 0, 0, 0},
      {"unregistered trainer 5000 stays", 0, 0, 5000, 0, {}, false, 0, 0, 0},
      {"resume course 12", 0, 1, 1, 1, {1, 0, 2, 12, 4, 5, 5}, true, 0, 1, 0},
      {"resume arena count 8", 0, 1, 1, 1, {0, 0, 1, 2, 4, 8, 5}, true, 0, 1, 0},
      {"resume mountain off course 6", 0, 1, 1, 1, {1, 0, 2, 5, 4, 5, 5}, true, 0, 1, 0},
      {"resume mode 2", 0, 1, 1, 1, {2, 0, 0, 0, 4, 0, 5}, true, 0, 1, 0},
      {"resume multi", 0, 1, 1, 1, {0, 2, 1, 1, 4, 0, 5}, true, 0, 1, 0},
      {"no saved run: header unread", 0, 1, 1, 0, {9, 9, 9, 99, 9, 999, 9}, false, 0, 1, 0},
      // Retries: a run starts with 5 and earns at most one more per win.
      {"resume with every retry earned", 0, 1, 1, 1, {1, 0, 2, 6, 4, 57, 62}, false, 0, 1, 1},
      {"resume arena, no retry left", 0, 1, 1, 1, {0, 1, 1, 5, 4, 0, 0}, false, 0, 1, 1},
      {"resume with retries below 0", 0, 1, 1, 1, {1, 0, 2, 6, 4, 57, -1}, true, 0, 1, 0},
      {"resume with more retries than earned", 0, 1, 1, 1, {0, 0, 1, 3, 4, 2, 8}, true, 0, 1, 0},
      {"resume with endless retries", 0, 1, 1, 1, {1, 1, 2, 6, 4, 99, 0x7FFFFFFF}, true, 0, 1, 0},
  };
  for (const Case& c : cases) {
    savedataBattleInit(section_);
    section_->ruleType = c.ruleType;
    section_->backupValid = c.valid;
    section_->backupSlot.trainerId = c.trainer;
    section_->backupDirty = c.dirty;
    // Retries may reach 5 plus the wins: 57 wins allow 62, but 2 wins allow 7, so 8 is refused.
    memcpy(section_->resumeHeader, c.header, sizeof c.header);
    // The result is TRUE only if something was changed; in the rows that expect FALSE the fields
    // come out as they went in.
    EXPECT_EQ(menuBZBattleMendSection(section_), c.mended ? TRUE : FALSE) << c.what;
    EXPECT_EQ(section_->ruleType, c.ruleAfter) << c.what;
    EXPECT_EQ(section_->backupValid, c.validAfter) << c.what;
    EXPECT_EQ(section_->backupDirty, c.dirtyAfter) << c.what;
  }
  // With the trainer dropped the kind getter no longer meets an id it cannot name.
  _flagSet(BZ_FLAG_GAME_MODE, 1);
  section_->backupValid = 1;
  section_->backupSlot.trainerId = 5000;
  menuBZBattleMendSection(section_);
  EXPECT_EQ(savedataBattleGetSavedHeroKind(), 0u);
  _flagSet(BZ_FLAG_GAME_MODE, 0);
}

}  // namespace
