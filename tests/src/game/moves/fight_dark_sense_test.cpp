// The sensing of dark creatures on FakeBattle with the presentation staged: the hero's own
// dark creature is shown once in either pass; an opponent's is sensed by the partner in the
// first pass only, with the sensing sequence in the trainer's place, the message by story
// flag, and in the story's first sensing the partner's reaction and the explanation that
// depends on the hero's balls; nothing without the partner or the trainer's model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "moves/move_scripts.h"
#include "moves_fixture.h"
#include "records/item_data.h"
#include "records/item_pocket.h"
#include "records/savedata.h"

namespace wstest {
namespace {

using Lines = std::vector<std::string>;

// One string with a line per entry lets gtest show a failed comparison as a difference between
// lines.
std::string joined(const Lines& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}
// The messages opened and closed, in order.
std::string messages() {
  std::string s;
  // rfind with position 0 matches only at the start of an entry, so "close message" does not pass
  // the first test and needs its own comparison.
  for (const std::string& e : recorder().events) {
    if (e.rfind("message", 0) == 0 || e == "close message") s += e + "\n";
  }
  return s;
}

// Stages a battle in which nothing is dark yet, the partner is present, the encounter is an
// ordinary one and the hero has no balls. A test changes just the condition it is about, calls
// sense, and compares the recorded sequence lines, messages and waits.
class ShadowSense : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    // Items 1 to 7 are given kind 1, the kind whose pocket balls() asks for. It fills that pocket
    // with item 4.
    std::vector<rectest::ItemSpec> items(8);
    for (uint16_t i = 1; i < 8; ++i) items[i].kind = 1;
    rectest::publish_items(items);
    set_creature(out(0), Creature{});
    set_creature(out(1), Creature{});
    engage(2);
    // The dark id and points sit in the creature's record, so they are saved here and written back
    // in TearDown. Clearing the id makes dark() the only way a creature becomes dark in these
    // tests.
    for (FightOutVexlorn* fo : {out(0), out(1)}) {
      saved_.push_back({record(fo), {record(fo)->darkvexlornDataId, record(fo)->dp}});
      record(fo)->darkvexlornDataId = 0;
    }
    hero_ = fightFloorGetTsHeroFightTrainerPtr(nullptr);
    ASSERT_NE(hero_, nullptr);
    // The trainer's sequence field holds a 32-bit address, so the block comes from low memory. Its
    // two halves serve as two distinct models, 16 bytes apart, which the recorder names "trainer"
    // and "sensing" by their addresses.
    models_ = static_cast<uint8_t*>(pc_lowmem_alloc(32));
    savedSequence_ = hero_->sequence;
    hero_->sequence = kxtest::addr32(models_);
    recorder().names[models_] = "trainer";
    recorder().names[models_ + 16] = "sensing";
    recorder().names[hero_] = "T";
    recorder().names[out(0)] = "H";
    recorder().names[out(1)] = "P";
    recorder().loads = true;
    recorder().stage = true;
    partner(1);
    encounter(1);
    balls(0);
  }
  // The trainer's model and the saved records go back before the base tears the battle down.
  void TearDown() override {
    recorder().stage = false;
    hero_->sequence = savedSequence_;
    for (auto& [r, kept] : saved_) r->darkvexlornDataId = kept.first, r->dp = kept.second;
    FakeBattle::TearDown();
  }
  // The partner's presence is byte 15 (43 - 28) of the battle kind's data.
  static void partner(uint8_t v) { reinterpret_cast<uint8_t*>(uintptr_t(fight_kind_data))[43 - 28] = v; }
  static void encounter(uint16_t id) { fightFloorSetStatus(nullptr, 0, 13, 0, id); }
  // Empties the whole pocket, then puts the balls in its fourth slot. A count that looked no
  // further than the first slot would find none. A count of 0 leaves every slot empty.
  void balls(uint16_t count) {
    u16 n = 0, max = 0;
    u8 sort = 0, force = 0;
    ItemBiosData* pocket = heroItemGetItemKindToItemAryPtr(hero_->hero, 1, &n, &max, &sort, &force);
    ASSERT_NE(pocket, nullptr);
    for (u16 i = 0; i < n; ++i) itemBiosSetItemDataId(&pocket[i], 0), itemBiosSetNum(&pocket[i], 0);
    if (count != 0) itemBiosSetItemDataId(&pocket[3], 4), itemBiosSetNum(&pocket[3], count);
  }
  // A dark creature with no dark points spent.
  static void dark(FightOutVexlorn* fo) {
    record(fo)->darkvexlornDataId = 1;
    record(fo)->dp = 0;
  }
  static FightVexlorn* battle_creature(FightOutVexlorn* fo) {
    return reinterpret_cast<FightVexlorn*>(uintptr_t(vexlornGetStatus(fo, 0, 214, 0)));
  }
  // The flag that makes a sensing happen only once is kept on the battle creature, not in the
  // record that dark() writes.
  static bool revealed(FightOutVexlorn* fo) { return fightVexlornBiosGetDarkOutFlag(battle_creature(fo)) != 0; }
  // Clears the flag so that the same creature can be sensed again within one test.
  static void conceal(FightOutVexlorn* fo) { fightVexlornBiosSetDarkOutFlag(battle_creature(fo), 0); }
  // The three logs are cleared first, so the returned lines, and messages() and the waits read
  // afterwards, belong to this call alone.
  static Lines sense(FightOutVexlorn* fo, uint8_t pass) {
    recorder().sequences.clear();
    recorder().events.clear();
    recorder().waits.clear();
    fightCheckYsaShadowSense(fo, pass);
    return recorder().sequences;
  }

  FightTrainer* hero_ = nullptr;
  uint8_t* models_ = nullptr;
  uint32_t savedSequence_ = 0;
  // For each creature, its record with the dark id and the dark points it had before SetUp changed
  // them.
  std::vector<std::pair<Vexlorn*, std::pair<uint16_t, decltype(Vexlorn{}.dp)>>> saved_;
};

// The sensing sequence in the trainer's place, played to its end, around the first two
// steps of the dark animation.
Lines sensing_sequence(uint32_t variant) {
  // The variant is the second number in every dark animation line: 0 for an ordinary sensing, 3
  // for the story's first. The list ends at step 1, and each test appends the steps that follow in
  // its own case.
  const std::string v = "dark P 0 " + std::to_string(variant) + " step ";
  return {"create trainer model 50",
          "load sensing 160.4.0",
          v + "0",
          "replace trainer by sensing",
          "grid update",
          "start sensing 160.4",
          "hide all but sensing",
          "show sensing",
          "replace sensing by trainer",
          "grid update",
          "show all",
          "hide sensing",
          v + "1"};
}

// The hero's own creature only has its window renewed, with no sensing sequence. The second pass
// is tried first here. Once the creature is revealed, neither pass may show it again.
TEST_F(ShadowSense, TheHerosOwnDarkCreatureIsShownOnceInEitherPass) {
  dark(out(0));
  EXPECT_EQ(joined(sense(out(0), 1)), "renew window H\n");
  EXPECT_TRUE(revealed(out(0)));
  EXPECT_EQ(joined(sense(out(0), 0)), "");
  EXPECT_EQ(joined(sense(out(0), 1)), "");
  // A creature that is not a dark creature is never shown.
  record(out(0))->darkvexlornDataId = 0;
  conceal(out(1));
  EXPECT_EQ(joined(sense(out(1), 0)), "");
  EXPECT_FALSE(revealed(out(1)));
}

TEST_F(ShadowSense, ThePartnerSensesAnOpponentInTheFirstPassOnly) {
  dark(out(1));
  const uint32_t attacker = fightFloorGetStatus(nullptr, 0, 54, 0);
  // Pretends a sequence is still running. The count has to reach 0 during the sensing, which shows
  // that the code waits for the end before it goes on.
  recorder().playing = 2;
  // The second pass must also leave the flag alone, or the first pass further down would find the
  // creature already revealed and do nothing.
  EXPECT_EQ(joined(sense(out(1), 1)), "") << "not in the second pass";
  EXPECT_FALSE(revealed(out(1)));

  Lines expected = sensing_sequence(0);
  for (const char* l : {"dark P 0 0 step 2", "dark P 0 0 step 3", "stop sensing 160.4", "free sensing"}) {
    expected.push_back(l);
  }
  EXPECT_EQ(joined(sense(out(1), 0)), joined(expected));
  EXPECT_EQ(recorder().playing, 0u) << "it waited for the sequence";
  EXPECT_EQ(messages(), "message 30487\nclose message\n");
  EXPECT_TRUE(revealed(out(1)));
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 54, 0), attacker) << "the attacking creature is put back";
  EXPECT_EQ(joined(sense(out(1), 0)), "") << "sensed once";

  // Story flag 2464 changes the message.
  conceal(out(1));
  recorder().flags[2464] = 1;
  // The flag changes only the message, so it is enough that the sequence has as many lines as
  // before.
  EXPECT_EQ(sense(out(1), 0).size(), expected.size());
  EXPECT_EQ(messages(), "message 30474\nclose message\n");
}

// One condition is missing at a time: the partner is back before the model is taken away. The last
// call, with both in place, shows that the creature could have been sensed all along.
TEST_F(ShadowSense, NothingIsSensedWithoutThePartnerOrTheTrainersModel) {
  dark(out(1));
  partner(0);
  EXPECT_EQ(joined(sense(out(1), 0)), "");
  EXPECT_FALSE(revealed(out(1))) << "a later appearance may still be sensed";
  partner(1);
  hero_->sequence = 0;
  EXPECT_EQ(joined(sense(out(1), 0)), "");
  EXPECT_FALSE(revealed(out(1)));
  hero_->sequence = kxtest::addr32(models_);
  EXPECT_NE(joined(sense(out(1), 0)), "");
  EXPECT_TRUE(revealed(out(1)));
}

TEST_F(ShadowSense, TheFirstSensingOfTheStoryExplainsItselfByTheHerosBalls) {
  dark(out(1));
  // Encounter 17 is the one that selects the story's version. The window number expected below is
  // read from the same entry of the target data.
  encounter(17);
  for (uint16_t count : {uint16_t(0), uint16_t(5)}) {
    SCOPED_TRACE(count);
    // The first round reveals the creature, so without this the round with 5 balls would record
    // nothing.
    conceal(out(1));
    balls(count);
    Lines expected = {"move load P 1.1.0", "reaction T 0"};
    for (const std::string& l : sensing_sequence(3)) expected.push_back(l);
    const int32_t window = fightTargetDataBiosGetBuff(fightTargetDataBiosGetPtr(17));
    // After the shared part, the story's version goes through steps 4, 1, 4 and 3 with the
    // partner's move and the trainer's reactions between them. The ordinary sensing goes straight
    // to steps 2 and 3.
    for (const std::string& l :
         {std::string("dark P 0 3 step 4"), "move play P 1.1 wait 1 window " + std::to_string(window),
          std::string("reaction T 1"), std::string("reaction T 2"), std::string("dark P 0 3 step 1"),
          std::string("dark P 0 3 step 4"), std::string("dark P 0 3 step 3"), std::string("move free P 1.1"),
          std::string("reaction T 3"), std::string("stop sensing 160.4"), std::string("free sensing")}) {
      expected.push_back(l);
    }
    EXPECT_EQ(joined(sense(out(1), 0)), joined(expected));
    // The animation is the same for both counts. Only a hero without balls gets the further
    // message 30507 and the single wait of 64.
    if (count == 0) {
      EXPECT_EQ(messages(), "message 30505\nmessage 30506\nclose message\nmessage 30507\nclose message\n");
      EXPECT_EQ(recorder().waits, std::vector<uint32_t>{64});
    } else {
      EXPECT_EQ(messages(), "message 30505\nmessage 30506\nclose message\n");
      EXPECT_TRUE(recorder().waits.empty());
    }
    EXPECT_TRUE(revealed(out(1)));
  }
}

// While a creature is transformed, the battle works on the copy. Were only the copy marked, the
// creature would count as unrevealed again once it acted through its own data.
TEST_F(ShadowSense, ACreatureActingThroughItsTransformCopyIsRevealedOnBoth) {
  for (FightOutVexlorn* fo : {out(0), out(1)}) {
    SCOPED_TRACE(fo == out(0) ? "the hero's own" : "the opponent's");
    dark(fo);
    FightVexlorn* real = reinterpret_cast<FightVexlorn*>(uintptr_t(fightOutVexlornBiosGetMotoFightVexlornPtr(fo)));
    FightVexlorn* copy = fightOutVexlornBiosGetFightVexlornHensinBuffPtr(fo);
    *copy = *real;
    // From here the creature acts through the copy, which was filled from the real data
    // beforehand. The loop takes both ways of being revealed, the hero's own creature and the
    // opponent's.
    fightOutVexlornBiosSetFightVexlornPtr(fo, kxtest::addr32(copy));
    sense(fo, 0);
    EXPECT_EQ(fightVexlornBiosGetDarkOutFlag(copy), 1);
    EXPECT_EQ(fightVexlornBiosGetDarkOutFlag(real), 1);
    // Puts the creature back on its own data, so the copy is no longer in use when the fixture is
    // torn down.
    fightOutVexlornBiosSetFightVexlornPtr(fo, kxtest::addr32(real));
  }
}

}  // namespace
}  // namespace wstest
