// Battle rules: the rule in force and the getters the battle reads, the item, creature and
// party checks with their refusal messages.
#include <string.h>

#include <gtest/gtest.h>

#include "battle_mode/battle_mode.h"
#include "bz_fixture.h"
#include "records/waza_data.h"

namespace {

// Puts rules into the section, builds creatures and parties that just meet or just break them, and
// checks verdicts and refusal messages. The section's rule type picks the rule in force; the time,
// option and item getters go through it, while the party checks are also handed a rule directly.
// Single-creature checks take a kind number, and the party checks combine such verdicts with
// count, level, species and item limits. A message of 0 means that no reason for refusal was
// found.
class BzRules : public bztest::World {
 protected:
  // A party of `n` creatures of distinct species at level 20.
  void party(int n) {
    // Clears the hero first, so that eggs, items or species changed by an earlier row do not carry
    // over.
    heroInit(hero_);
    for (int i = 0; i < n; ++i) creature(hero_, uint32_t(i), uint16_t(10 + i), 20);
  }
};

TEST_F(BzRules, TheRuleInForceAndTheBattlesGetters) {
  struct Case {
    int ruleType;
    const MenuRuleCopy* rule;
  };
  // Types 0 to 2 select a fixed preset and 3 to 5 the section's slot of the same index, so type 3
  // uses ruleSlots[3] and not the first slot. Numbers outside 0 to 5, negative ones included, give
  // no rule.
  for (const Case c : {Case{0, &menuRulePresets[0]}, Case{2, &menuRulePresets[2]}, Case{3, &section_->ruleSlots[3]},
                       Case{5, &section_->ruleSlots[5]}, Case{6, nullptr}, Case{9, nullptr}, Case{-1, nullptr}}) {
    section_->ruleType = c.ruleType;
    EXPECT_EQ(savedataBattleGetRulePtr(), c.rule) << c.ruleType;
  }
  EXPECT_EQ(menuBZRule_ConstantRule(1), &menuRulePresets[1]);
  EXPECT_EQ(menuBZRule_ConstantRule(3), nullptr);

  bztest::RuleSpec timed;
  timed.battleTime = 15;
  timed.commandTime = 45;
  // The order is sleep, ice, skill swap, suicide, Michidure, SonicBoom. The mixed ones and zeros
  // would reveal two getters reading each other's option.
  const uint8_t options[6] = {1, 0, 1, 1, 0, 1};
  memcpy(timed.options, options, 6);
  section_->ruleSlots[4] = bztest::make_rule(timed);
  section_->ruleType = 4;
  EXPECT_FALSE(fn_80077BD0());
  // The battle limit is kept in minutes and returned in seconds, 15 * 60 = 900, while the command
  // limit is returned as stored.
  EXPECT_EQ(menuBZRule_GetBattleTimeLimit(), 900);
  EXPECT_EQ(menuBZRule_GetCommandTimeLimit(), 45);
  EXPECT_EQ(menuBZRule_EnableSbToSleep(), 1);
  EXPECT_EQ(menuBZRule_EnableSbToIceed(), 0);
  EXPECT_EQ(menuBZRule_EnableSkillSwap(), 1);
  EXPECT_EQ(menuBZRule_ProhibitionSuicide(), 1);
  EXPECT_EQ(menuBZRule_EnableSkill_Michidure(), 0);
  EXPECT_EQ(menuBZRule_EnableSkill_SonicBoom(), 1);
  section_->ruleType = 0;
  EXPECT_TRUE(fn_80077BD0());
  // The conversion to seconds keeps the sign, so a stored -5 comes out as -300 and a caller can
  // still test for below zero.
  EXPECT_EQ(menuBZRule_GetBattleTimeLimit(), -300) << "a negative limit means none";
  EXPECT_EQ(menuBZRule_GetCommandTimeLimit(), -30);

  // No rule in force: no limit and every option off.
  section_->ruleType = 9;
  EXPECT_EQ(menuBZRule_GetBattleTimeLimit(), -1);
  EXPECT_EQ(menuBZRule_GetCommandTimeLimit(), -1);
  EXPECT_EQ(menuBZRule_EnableSbToSleep() + menuBZRule_EnableSbToIceed() + menuBZRule_EnableSkillSwap() +
                menuBZRule_ProhibitionSuicide() + menuBZRule_EnableSkill_Michidure() +
                menuBZRule_EnableSkill_SonicBoom(),
            0);
}

TEST_F(BzRules, HeldItemsByItemMode) {
  set_regulation({30, 31, 32});
  bztest::RuleSpec spec;
  spec.itemMode = 2;
  MenuRuleCopy rule = bztest::make_rule(spec);
  // Switches go by place in the regulation list, so index 1 turns off item 31, the second of the
  // three.
  rule.item_disabled[1] = 1;
  section_->ruleSlots[3] = rule;
  EXPECT_EQ(menuRuleGetRegulationItem(2), 32);
  EXPECT_EQ(menuRuleGetRegulationItem(3), 0);
  EXPECT_EQ(menuRuleGetRegulationItem(-1), 0);
  struct Case {
    uint32_t mode;
    uint16_t item;
    bool allowed;
  };
  // Mode 0 allows any item here but 175 and 250, and mode 1 allows only an empty hand. Mode 2
  // refuses listed items that are switched off, so 31 fails while 30 and the unlisted 40 pass.
  // Mode 3 is no known mode and refuses even an empty hand.
  const Case cases[] = {
      {0, 0, true}, {0, 40, true}, {0, 175, false}, {0, 250, false}, {1, 0, true},    {1, 40, false}, {1, 175, false},
      {2, 0, true}, {2, 30, true}, {2, 31, false},  {2, 40, true},   {2, 175, false}, {3, 40, false}, {3, 0, false},
  };
  for (const Case& c : cases) {
    doredo::store_be32(section_->ruleSlots[3].itemMode, c.mode);
    section_->ruleType = 3;
    EXPECT_EQ(menuRuleIsItemAllowed(c.item), c.allowed ? TRUE : FALSE) << c.mode << " item " << c.item;
    Vexlorn* v = creature(hero_, 0, 12, 20, c.item);
    EXPECT_EQ(menuRuleCheckVexlornForMode(v, &section_->ruleSlots[3], 2), c.allowed ? TRUE : FALSE) << c.mode;
  }
  EXPECT_TRUE(menuBZRule_CheckValidItem(0));
  EXPECT_FALSE(menuBZRule_CheckValidItem(175));

  // A list longer than the record's 60 places allows the items placed from 60 on.
  std::vector<uint16_t> longList;
  for (uint16_t i = 0; i < 70; ++i) longList.push_back(uint16_t(100 + i));
  set_regulation(longList);
  doredo::store_be32(section_->ruleSlots[3].itemMode, 2);
  // With all 60 switches set, item 159 at place 59 is refused, while item 160 at place 60 has no
  // switch and stays allowed. The rule type is still 3 from the loop above.
  memset(section_->ruleSlots[3].item_disabled, 1, BZ_RULE_ITEM_PLACES);
  EXPECT_FALSE(menuRuleIsItemAllowed(159));
  EXPECT_TRUE(menuRuleIsItemAllowed(160));
  EXPECT_TRUE(menuRuleIsItemAllowed(169));
}

TEST_F(BzRules, CreatureChecks) {
  heroInit(hero_);
  Vexlorn* v = creature(hero_, 0, 12, 30);
  for (int kind = 0; kind < 6; ++kind) EXPECT_TRUE(menuRuleCheckVexlorn(v, kind)) << kind;
  EXPECT_TRUE(menuBZRule_CheckVexlornErrorAll(v));
  // A null creature passes, so this check does not tell a caller whether a creature is there.
  EXPECT_TRUE(menuRuleCheckVexlorn(nullptr, 0));
  EXPECT_TRUE(menuBZRule_IsBlankVexlorn(heroBiosGetVexlornPtr(hero_, 1)));

  // Stats: lower than recomputed passes, one higher fails; effort 510 in total passes.
  const uint16_t attack = vexlornBiosGetStatus(v, VEXLORN_STAT_ATK);
  vexlornBiosSetStatus(v, VEXLORN_STAT_ATK, uint16_t(attack - 1));
  EXPECT_TRUE(menuRuleCheckVexlorn(v, 0));
  vexlornBiosSetStatus(v, VEXLORN_STAT_ATK, uint16_t(attack + 1));
  EXPECT_FALSE(menuRuleCheckVexlorn(v, 0));
  vexlornBiosSetStatus(v, VEXLORN_STAT_ATK, attack);
  // Two values of 255 reach the total limit of 510 exactly, and a single point more in a third
  // stat breaks it.
  vexlornBiosSetEffort(v, 0, 255);
  vexlornBiosSetEffort(v, 1, 255);
  EXPECT_TRUE(menuRuleCheckVexlorn(v, 0)) << "510";
  vexlornBiosSetEffort(v, 2, 1);
  EXPECT_FALSE(menuRuleCheckVexlorn(v, 0)) << "511";
  vexlornBiosSetEffort(v, 1, 0);
  // The other efforts are 0, so the total of 256 is far below 510 and only the limit on a single
  // value can refuse this creature.
  v->effort[0] = 256;  // past what the setter stores: a value from a card
  vexlornBiosSetEffort(v, 2, 0);
  EXPECT_FALSE(menuRuleCheckVexlorn(v, 0)) << "one value above 255";
  vexlornBiosSetEffort(v, 0, 0);

  // Species 151 needs its event flag.
  Vexlorn* event = creature(hero_, 1, 151, 30);
  vexlornBiosSetEventGetFlag(event, 0);
  EXPECT_FALSE(menuRuleCheckVexlorn(event, 0));
  vexlornBiosSetEventGetFlag(event, 1);
  EXPECT_TRUE(menuRuleCheckVexlorn(event, 0));

  // An egg passes kind 0 but not kind 2, so the party is refused with 17448.
  vexlornBiosSetTamagoFlag(event, 1);
  // With the flag gone, a hatched creature of species 151 would fail kind 0. The egg passes, so
  // the flag is not asked of eggs.
  vexlornBiosSetEventGetFlag(event, 0);
  EXPECT_TRUE(menuRuleCheckVexlorn(event, 0));
  EXPECT_FALSE(menuRuleCheckVexlorn(event, 2));
  section_->ruleType = 0;
  EXPECT_EQ(menuRuleGetPartyErrorMsg(hero_, savedataBattleGetRulePtr()), 17448u);
  // The egg is refused with the same message without a rule, so this reason does not depend on the
  // rule handed in.
  EXPECT_EQ(menuRuleGetPartyErrorMsg(hero_, nullptr), 17448u);
  EXPECT_FALSE(menuRuleCheckPartyAndRule(hero_));

  // Items and moves.
  vexlornBiosSetItemDataId(v, 175);
  EXPECT_FALSE(menuRuleCheckVexlorn(v, 3));
  vexlornBiosSetItemDataId(v, 40);
  EXPECT_TRUE(menuRuleCheckVexlorn(v, 3));
  // Move 5000 lies outside the move table and resolves to the data of move 0, which kind 4
  // refuses.
  vexlornBiosSetVexlornWazaDataId(v, 2, 5000);
  EXPECT_EQ(wazaDataBiosGetPtr(5000), wazaDataBiosGetPtr(0));
  EXPECT_FALSE(menuRuleCheckVexlorn(v, 4));

  testing::internal::CaptureStdout();
  EXPECT_DEATH(menuRuleCheckVexlorn(v, 7), "");
  testing::internal::GetCapturedStdout();
}

TEST_F(BzRules, PartyChecksAndTheirMessages) {
  section_->ruleType = 3;
  MenuRuleCopy* rule = &section_->ruleSlots[3];
  party(5);
  EXPECT_EQ(menuRuleGetPartyErrorMsg(hero_, rule), 17446u) << "a reset slot asks for six";
  EXPECT_FALSE(menuRuleCheckPartyMode(hero_, rule, 3));
  EXPECT_TRUE(menuRuleCheckVexlornInParty(hero_, heroBiosGetVexlornPtr(hero_, 0), rule, 3));
  // Slot 5 is empty in a party of five, so it fails where the filled slot 0 passes.
  EXPECT_FALSE(menuRuleCheckVexlornInParty(hero_, heroBiosGetVexlornPtr(hero_, 5), rule, 3));
  creature(hero_, 5, 40, 20);
  EXPECT_EQ(menuRuleGetPartyErrorMsg(hero_, rule), 0u);
  EXPECT_TRUE(menuRuleCheckPartyAndRule(hero_));

  struct Case {
    const char* what;
    bztest::RuleSpec spec;
    void (*change)(void* hero);
    uint32_t message;
  };
  auto level = [](bztest::RuleSpec s, uint16_t lo, uint16_t hi, uint16_t total) {
    s.minLevel = lo;
    s.maxLevel = hi;
    s.levelTotal = total;
    return s;
  };
  bztest::RuleSpec strict;
  strict.sameSpecies = 0;
  strict.sameItem = 0;
  // The party is six creatures at level 20, in all 120, with species 10 to 15 and nothing held.
  // That puts the total limit between 119 and 120. In the egg row the five others add up to
  // exactly 100, so the total passes and the egg itself is the reason given. In the species row
  // slot 4 becomes species 10, the same as slot 0.
  const Case cases[] = {
      {"level too low", level({}, 25, 100, 600), nullptr, 17454},
      {"level too high", level({}, 1, 19, 600), nullptr, 17454},
      {"total 120 allowed", level({}, 1, 100, 120), nullptr, 0},
      {"total 119 refused", level({}, 1, 100, 119), nullptr, 17455},
      {"an egg's level does not count", level({}, 1, 100, 100),
       [](void* h) { vexlornBiosSetTamagoFlag(heroBiosGetVexlornPtr(h, 5), 1); }, 17448},
      {"same species", strict, [](void* h) { vexlornBiosSetVexlornDataId(heroBiosGetVexlornPtr(h, 4), 10); }, 17452},
      {"nothing held is not shared", strict, nullptr, 0},
      {"same item", strict,
       [](void* h) {
         vexlornBiosSetItemDataId(heroBiosGetVexlornPtr(h, 1), 40);
         vexlornBiosSetItemDataId(heroBiosGetVexlornPtr(h, 3), 40);
       },
       17453},
      {"different items", strict,
       [](void* h) {
         vexlornBiosSetItemDataId(heroBiosGetVexlornPtr(h, 1), 40);
         vexlornBiosSetItemDataId(heroBiosGetVexlornPtr(h, 3), 41);
       },
       0},
  };
  for (const Case& c : cases) {
    party(6);
    // The change is made on the fresh party and before the check, so a row differs from the plain
    // party in one point only.
    if (c.change != nullptr) c.change(hero_);
    *rule = bztest::make_rule(c.spec);
    menuRuleSetMinCount(rule, c.spec.minCount);  // the player's rules hold it in host order
    EXPECT_EQ(menuRuleGetPartyErrorMsg(hero_, rule), c.message) << c.what;
    EXPECT_EQ(menuRuleCheckPartyAndRule(hero_), c.message == 0 ? TRUE : FALSE) << c.what;
  }

  // The level total counts valid, hatched creatures only.
  party(6);
  *rule = bztest::make_rule(level({}, 1, 100, 100));
  menuRuleSetMinCount(rule, 1);
  // Six creatures at level 20 make 120, over the limit of 100. Turning one into an egg brings the
  // sum to 100, which passes.
  EXPECT_FALSE(menuRuleCheckPartyMode(hero_, rule, 0));
  vexlornBiosSetTamagoFlag(heroBiosGetVexlornPtr(hero_, 5), 1);
  EXPECT_TRUE(menuRuleCheckPartyMode(hero_, rule, 0));

  // The in-party checks judge one slot against the others.
  party(6);
  *rule = bztest::make_rule(strict);
  menuRuleSetMinCount(rule, 1);
  vexlornBiosSetVexlornDataId(heroBiosGetVexlornPtr(hero_, 4), 10);
  // Slots 0 and 4 now share species 10, so slot 0 fails kind 1. Slot 1 has species 11 and passes,
  // although the party as a whole holds a duplicate.
  EXPECT_FALSE(menuRuleCheckVexlornInParty(hero_, heroBiosGetVexlornPtr(hero_, 0), rule, 1));
  EXPECT_TRUE(menuRuleCheckVexlornInParty(hero_, heroBiosGetVexlornPtr(hero_, 1), rule, 1));
  EXPECT_TRUE(menuRuleCheckVexlornInParty(hero_, heroBiosGetVexlornPtr(hero_, 1), rule, 2));
  EXPECT_FALSE(menuRuleCheckVexlornInParty(hero_, heroBiosGetVexlornPtr(hero_, 1), rule, 4));

  // An empty party is refused for want of a valid creature.
  heroInit(hero_);
  // Both bytes are cleared, so the minimum reads as 0 in either byte order and the count cannot be
  // the reason for refusal.
  rule->minCount[0] = rule->minCount[1] = 0;
  // The two functions differ here: no message applies to an empty party, yet the check by rule
  // refuses it. A message of 0 alone does not prove that a party may enter.
  EXPECT_EQ(menuRuleGetPartyErrorMsg(hero_, rule), 0u);
  EXPECT_FALSE(menuRuleCheckPartyByRule(hero_, rule));
}

}  // namespace
