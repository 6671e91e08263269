// Fainting, experience and replacement on FakeBattle: the faint announcement with its
// jump, flags, penalty and linked faint; the experience table (a total of 91 from base 64
// at level 10, its shares, the boosts, level 100 and the hook) and the level-ups it brings;
// the battle decision, the clearing of a fainted creature without a replacement and the
// send-in of a chosen one; the reset between targets.
#include <gtest/gtest.h>

#include <string>

#include "battle/fight_floor.h"
#include "battle/fight_grid.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/fight_main.h"
#include "battle_mode/battle_mode.h"
#include "battle_mode/bz_rules.h"
#include "battle_mode/bz_section.h"
#include "moves/ws_faint.h"
#include "moves/ws_rewards.h"
#include "msg/kx_msg_text.h"
#include "moves_fixture.h"
#include "msg/msgctrl.h"
#include "records/item_data.h"
#include "records/savedata.h"
#include "records/vexlorn_grow.h"
#include "vask/bridge/hooks.h"

namespace wstest {
namespace ws_faint_test {
namespace {

constexpr uint32_t kScript = 0x80378100u;
constexpr uint32_t kVars = 0x80379000u;
constexpr uint32_t kJump = 0x80378180u;

bool saw(const std::string& event) {
  for (const std::string& e : recorder().events) {
    if (e == event) return true;
  }
  return false;
}
uint8_t var(uint32_t i) { return *reinterpret_cast<uint8_t*>(uintptr_t(kVars + i)); }
uint8_t* kind_byte(uint32_t selector) {
  return reinterpret_cast<uint8_t*>(uintptr_t(fight_kind_data)) + (selector - 28);
}

// Marks each fixed script's run in its own variable; the linked faint's script applies
// the attacker's damage to the attacker.
void place_scripts() {
  const uint32_t marks[] = {WS_FAINT_ATTACKER_SCRIPT, WS_FAINT_DEFENDER_SCRIPT, WS_FAINT_FAINTING_SCRIPT,
                            WS_PENALTY_SCRIPT,        WS_LEVEL_UP_SCRIPT,       WS_SEND_IN_SCRIPT};
  for (uint32_t i = 0; i < 6; ++i) Asm(marks[i]).op("wsCmd2F").u32(kVars + i).u8(1).op("WS_SEQRET").place();
  Asm(WS_LINKED_FAINT_SCRIPT).op("wsCmd2F").u32(kVars + 6).u8(1).op("wsCmd0B").u8(17).op("WS_SEQRET").place();
  memset(reinterpret_cast<void*>(uintptr_t(kVars)), 0, 16);
}

void run_op(const std::string& name, std::initializer_list<uint8_t> bytes, uint32_t jump = 0) {
  Asm a(kScript);
  a.op(name);
  for (uint8_t b : bytes) a.u8(b);
  if (jump != 0) a.u32(jump);
  a.op("wsCmd2F").u32(kVars + 15).u8(1).op("WS_SEQRET");
  wsRunScript(nullptr, a.place(), 0);
}

class Faint : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    set_moves({MoveDef{2, 80, 0}, MoveDef{3, 80, 0, 0, 7}});
    place_scripts();
    Asm(kJump).op("wsCmd2F").u32(kVars + 14).u8(1).op("WS_SEQRET").place();
  }
};

TEST_F(Faint, TheAnnouncementMarksTheFaintAndRunsItsScript) {
  Creature d;
  d.hp = 0;
  set_creature(out(0), Creature{});
  set_creature(out(1), d);
  engage(2);
  // Mode 1 jumps for a fainted creature and goes on for one that stands.
  run_op("wsCmd19", {18, 1}, kJump);
  EXPECT_EQ(var(14), 1);
  EXPECT_EQ(var(15), 0);
  run_op("wsCmd19", {17, 1}, kJump);
  EXPECT_EQ(var(14), 1);
  EXPECT_EQ(var(15), 1);
  // Mode 0: the faint flag, the defender's script with the creature appointed meanwhile.
  fightFloorSetStatus(nullptr, 0, 75, 0, kxtest::addr32(out(0)));
  recorder().clear();
  run_op("wsCmd19", {18, 0}, kJump);
  EXPECT_EQ(fightOutVexlornBiosGetKizetuFlag(out(1)), 1);
  EXPECT_EQ(var(1), 1);
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 75, 0), kxtest::addr32(out(0)));
  EXPECT_TRUE(saw("close trainer menus") && saw("close creature menus") && saw("close message"));
  EXPECT_EQ(wsGetServerStatusFlag() & 0x400000u, 0u);  // not the hero's creature
  // The hero's creature fainting sets the flag.
  record(out(0))->hp = 0;
  run_op("wsCmd19", {17, 0}, kJump);
  EXPECT_EQ(var(0), 1);
  EXPECT_NE(wsGetServerStatusFlag() & 0x400000u, 0u);
}

TEST_F(Faint, TheFaintAnimationAndCleanupClearTheCreature) {
  const uint32_t type = fightFloorGetStatus(nullptr, 0, 20, 0);
  const uint16_t fainted = uint16_t(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(out(1), type));
  Creature d;
  d.hp = 0;
  d.conditions = {20, 23, 62};
  set_creature(out(0), Creature{});
  set_creature(out(1), d);
  engage(2);
  record(out(1))->condition.dataId = 3;  // a major status on the creature record
  fightOutVexlornSetJoutaiMigawariHp(out(1), 5);
  joutaiWriteJoutaiDataId(out(0), 10, fainted);
  run_op("wsCmd1A", {18});
  EXPECT_FALSE(fightOutVexlornIsVexlornJoutaiDataId(out(1), 20));  // the substitute goes first
  run_op("wsCmd1B", {18});
  EXPECT_EQ(record(out(1))->condition.dataId, 0u);
  EXPECT_FALSE(fightOutVexlornIsVexlornJoutaiDataId(out(1), 23));
  EXPECT_FALSE(fightOutVexlornIsVexlornJoutaiDataId(out(1), 62));
  // The other creature forgets what named the fainted one.
  EXPECT_FALSE(fightOutVexlornIsVexlornJoutaiDataId(out(0), 10));
  EXPECT_EQ(var(15), 2);
}

TEST_F(Faint, APenaltyAndALinkedFaintFollowTheFaint) {
  struct Case {
    const char* name;
    uint32_t flags;
    bool grudge;  // the fainted defender holds condition 40
    uint8_t penalty;
    uint8_t linked;
    bool noSlot = false;  // the move is not among the attacker's, and its record names no slot (255)
  };
  const Case cases[] = {
      {"condition 40 empties the move's PP", 0, true, 1, 0},
      {"not during the turn end", 0x1000000u, true, 0, 0},
      {"the linked faint takes the attacker down", 0x40, false, 0, 1},
      {"a move from no slot has no PP to empty", 0, true, 0, 0, true},
  };
  // Condition 40 is written once: its write check answers 1 while it is in place.
  lbl_8035BBA8[40 * 20 + 2] = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creature a, d;
    a.hp = 120;
    d.hp = 0;
    if (c.grudge) d.conditions = {40};
    set_creature(out(0), a);
    set_creature(out(1), d);
    Vexlorn* v = record(out(0));
    vexlornSetStatus(v, 0, 127, 0, c.noSlot ? 1 : 2);
    vexlornSetStatus(v, 0, 128, 0, 9);
    engage(2);
    move_record(out(0))->damage = 5;
    if (c.noSlot) move_record(out(0))->banme = 255;
    place_scripts();
    wsSetServerStatusFlag(c.flags);
    run_op("wsCmd19", {18, 0}, kJump);
    EXPECT_EQ(var(3), c.penalty);
    EXPECT_EQ(vexlornGetStatus(v, 0, 128, 0), c.penalty ? 0u : 9u);
    EXPECT_EQ(var(6), c.linked);
    // The linked faint deals the attacker its own HP (the other creature of an announcement
    // for the defender), then puts the move record back.
    EXPECT_EQ(v->hp, c.linked ? 0u : 120u);
    EXPECT_EQ(move_record(out(0))->damage, 5u);
    EXPECT_EQ(wsGetServerStatusFlag() & 0x40u, 0u);
  }
}

TEST_F(Faint, TheBattleIsDecidedWhenASideHasNoHpLeft) {
  Creature d;
  d.hp = 0;
  set_creature(out(0), Creature{});
  set_creature(out(1), d);
  engage(2);
  const uint32_t trainers = fightFloorGetStatus(nullptr, 0, 22, 0);
  const uint32_t entries = fightFloorGetStatus(nullptr, 0, 23, 0);
  FightSide* other = side(1);
  for (uint32_t slot = 0; slot < 6; ++slot) {
    if (FightVexlorn* bc = fightTrainerGetValidFightVexlornPtr(&other->trainers[0], slot)) bc->buff.hp = 0;
  }
  ASSERT_EQ(fightSideGetFightVexlornNokoriHp(other, trainers, entries), 0u);
  run_op("wsCmd24", {0, 0, 0, 1});
  EXPECT_EQ(std103_battleGetResult(), 2u);
  EXPECT_EQ(var(15), 1);
}

// Two a side, so that the hero's side keeps a creature standing while one is replaced.
class FaintDouble : public Faint {
 protected:
  void SetUp() override {
    doubles_ = true;
    Faint::SetUp();
  }
  // The hero's first creature has fainted and a spare in the third party slot can come in.
  FightTrainer* pend_replacement() {
    Creature a;
    a.hp = 0;
    set_creature(out(0), a);
    set_creature(out(1), Creature{});
    engage(2);
    FightTrainer* hero = &side(0)->trainers[0];
    Vexlorn* party = rectest::low_record<Vexlorn>();
    memcpy(party, record(out(0)), sizeof *party);
    party->hp = 100;
    fightVexlornCreate(&hero->vexlorn[2], party, fightFloorGetFightVexlornEntryCntInc(nullptr));
    fightOutVexlornBiosSetKizetuFlag(out(0), 1);
    fightOutVexlornBiosSetIrekaetaFlag(out(0), 0);
    fightOutVexlornBiosSetIrekaeTargetEntryId(out(0), -1);
    return hero;
  }
};

TEST_F(FaintDouble, AFaintedCreatureIsClearedOrReplaced) {
  FightTrainer* hero = pend_replacement();
  ASSERT_TRUE(fightFloorIsIrekaeFightOutVexlorn(nullptr));
  run_op("wsCmd24", {0, 0, 0, 1});
  EXPECT_EQ(std103_battleGetResult(), 0u);
  EXPECT_EQ(fightOutVexlornBiosGetIrekaetaFlag(out(0)), 1);
  EXPECT_EQ(fightOutVexlornBiosGetIrekaeTargetEntryId(out(0)), hero->vexlorn[2].entryId);
  EXPECT_EQ(var(5), 1);
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 69, 0), kxtest::addr32(out(0)));
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 70, 0), kxtest::addr32(out(0)));
  EXPECT_EQ(var(15), 1);
  // Without a replacement a fainted creature's record is cleared; one still standing stays.
  fightOutVexlornBiosSetIrekaeTargetEntryId(out(0), -1);
  EXPECT_EQ(_fightCheckFaintedFightOutVexlornSub(out(1), 0, nullptr), 1u);
  EXPECT_TRUE(fightOutVexlornCheckValid(out(1)));
  EXPECT_EQ(_fightCheckFaintedFightOutVexlornSub(out(0), 0, nullptr), 1u);
  EXPECT_FALSE(fightOutVexlornCheckValid(out(0)));
}

// The replacement choice is made under the full camera; afterwards the battle goes on
// in the mode it had before, simple (1) or full (0).
class FaintCamera : public FaintDouble, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(FaintCamera, AfterTheReplacementChoiceTheCameraIsBackInItsMode) {
  const uint8_t simple = GetParam();
  pend_replacement();
  ASSERT_TRUE(fightFloorIsIrekaeFightOutVexlorn(nullptr));
  if (simple == 1) {
    battleCameraDoSimple();
  } else {
    battleCameraDoFull();
  }
  run_op("wsCmd24", {0, 0, 0, 1});
  ASSERT_EQ(fightOutVexlornBiosGetIrekaetaFlag(out(0)), 1);
  EXPECT_EQ(battleCameraIsSimple(), simple);
  EXPECT_EQ(var(15), 1);
}

INSTANTIATE_TEST_SUITE_P(BothModes, FaintCamera, ::testing::Values(uint8_t{1}, uint8_t{0}));

TEST_F(Faint, UnderTheRuleAgainstSelfDestructionTheUsersSideLoses) {
  // Both sides fall to a self-destructing move (sequence 7) in a fight kind whose two
  // results combine (selector 35) under the battle-mode rules (selector 52).
  kind_byte(35)[0] = 1;
  kind_byte(52)[0] = 1;
  MenuBZBattle* section = fn_8006B5A8();
  ASSERT_NE(section, nullptr);
  const s32 ruleType = section->ruleType;
  menuSetRuleType(0);
  const uint8_t saved = menuRulePresets[0].prohibitionSuicide;
  struct Case {
    const char* name;
    uint8_t prohibited;
    uint32_t result;
  };
  const Case cases[] = {{"prohibited: the user's side 0 loses", 1, 3}, {"allowed: both have lost", 0, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    menuRulePresets[0].prohibitionSuicide = c.prohibited;
    ASSERT_EQ(menuBZRule_ProhibitionSuicide(), c.prohibited);
    battleSetResult(0);
    fightFloorSetFightResultId(nullptr, 0);
    Creature a, d;
    a.hp = 0;
    d.hp = 0;
    set_creature(out(0), a);
    set_creature(out(1), d);
    engage(3);
    for (uint32_t s = 0; s < 2; ++s) {
      for (uint32_t slot = 0; slot < 6; ++slot) {
        if (FightVexlorn* bc = fightTrainerGetValidFightVexlornPtr(&side(s)->trainers[0], slot)) bc->buff.hp = 0;
      }
    }
    run_op("wsCmd24", {0, 0, 0, 1});
    EXPECT_EQ(std103_battleGetResult(), c.result);
  }
  menuRulePresets[0].prohibitionSuicide = saved;
  section->ruleType = ruleType;
  battleSetResult(0);
}

TEST_F(Faint, TheResetBetweenTargetsClearsTheMovesResults) {
  set_creature(out(0), Creature{});
  set_creature(out(1), Creature{});
  engage(2);
  fightWazaWriteJoutaiDataId(move_record(out(0)), 65, 0);
  wsSetWorkByte(WS_PENDING_EFFECT, 0x45);
  wsSetWorkByte(WS_WORK_BYTES + 6, 2);
  wsSetServerStatusFlag(0x4041u);
  run_op("wsCmd25", {});
  EXPECT_FALSE(fightWazaIsJoutaiDataId(move_record(out(0)), 65));
  EXPECT_TRUE(fightWazaIsJoutaiDataId(move_record(out(0)), 63));
  EXPECT_EQ(wsGetWorkByte(WS_PENDING_EFFECT), 0);
  EXPECT_EQ(wsGetWorkByte(WS_WORK_BYTES + 6), 0);
  EXPECT_EQ(wsGetServerStatusFlag(), 0x1u);
}

uint32_t doubled(uint32_t g) { return g * 2; }

// Experience with two of the hero's creatures out against the opponent's fainted one.
class Experience : public FakeBattle {
 protected:
  void SetUp() override {
    doubles_ = true;
    FakeBattle::SetUp();
    set_moves({MoveDef{2}});
    place_scripts();
    rectest::publish_items(std::vector<rectest::ItemSpec>(4));
    itemDataBiosSetItemSoubiDataId(itemDataBiosGetPtr(1), 25);
    itemDataBiosSetItemSoubiDataId(itemDataBiosGetPtr(2), 40);
    *kind_byte(36) = 1;
    *kind_byte(45) = 0;
    hero_ = &side(0)->trainers[0];
    heroRnd_ = heroBiosGetRnd(reinterpret_cast<void*>(uintptr_t(fightTrainerGetStatus(hero_, 0, 68, 0))));
  }
  void TearDown() override {
    VaskHook_ExpGained = nullptr;
    *kind_byte(36) = 0;
    *kind_byte(45) = 0;
    FakeBattle::TearDown();
  }
  FightVexlorn* gainer(uint32_t slot) { return fightTrainerGetValidFightVexlornPtr(hero_, slot); }
  // The defeated creature: species base experience `base` at `level`, fainted; the hero's
  // first two creatures at level `level0` with the experience of their level.
  void reset(uint8_t base, uint8_t level, uint8_t level0, uint16_t item0, uint16_t item1, bool met1, bool traded) {
    Creature d;
    d.hp = 0;
    d.level = level;
    set_creature(out(1), d);
    engage(2);
    const uint16_t defeated = figthOutVexlornGetVexlornDataId(out(1));
    vexlornSetStatus(nullptr, defeated, 16, 0, base);
    for (uint32_t i = 0; i < 12; ++i) fightOutVexlornBiosSetMeetEnemyFightVexlornEntryId(out(1), i, -1);
    for (uint32_t k = 0; k < 2; ++k) {
      FightVexlorn* bc = gainer(k);
      ASSERT_NE(bc, nullptr);
      Vexlorn* v = &bc->buff;
      rectest::publish_cubic_growth(vexlornGetStatus(nullptr, v->vexlornDataId, 17, 0));
      v->hp = 100;
      v->level = level0;
      v->exp = uint32_t(level0) * level0 * level0;
      v->itemDataId = k == 0 ? item0 : item1;
      v->catchTrainerRnd = traded && k == 0 ? heroRnd_ + 1 : heroRnd_;
      fightVexlornBiosSetLevelUpFlag(bc, 0);
    }
    fightOutVexlornBiosSetMeetEnemyFightVexlornEntryId(out(1), 0, gainer(0)->entryId);
    if (met1) fightOutVexlornBiosSetMeetEnemyFightVexlornEntryId(out(1), 1, gainer(1)->entryId);
    memset(reinterpret_cast<void*>(uintptr_t(kVars)), 0, 16);
    recorder().clear();
  }
  uint32_t gained(uint32_t k, uint8_t level0) { return gainer(k)->buff.exp - uint32_t(level0) * level0 * level0; }
  FightTrainer* hero_ = nullptr;
  uint32_t heroRnd_ = 0;
};

TEST_F(Experience, TheTotalIsSharedBetweenParticipantsAndHolders) {
  struct Case {
    const char* name;
    uint16_t item0, item1;
    bool met1, traded, boosted;
    uint8_t level0;
    uint32_t (*hook)(uint32_t);
    uint32_t gain0, gain1;
  };
  const Case cases[] = {
      {"one participant takes all 91", 0, 0, false, false, false, 50, nullptr, 91, 0},
      {"two participants halve it", 0, 0, true, false, false, 50, nullptr, 45, 45},
      {"a holder that did not meet it shares", 0, 1, false, false, false, 50, nullptr, 45, 45},
      {"a participant holding the item takes both", 1, 0, false, false, false, 50, nullptr, 90, 0},
      {"a traded booster in a boosted battle", 2, 0, false, true, true, 50, nullptr, 306, 0},
      {"the hook replaces the gain", 0, 0, false, false, false, 50, doubled, 182, 0},
      {"level 100 gains nothing", 0, 0, false, false, false, 100, nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset(64, 10, c.level0, c.item0, c.item1, c.met1, c.traded);
    *kind_byte(45) = c.boosted ? 1 : 0;
    VaskHook_ExpGained = c.hook;
    run_op("wsCmd23", {18});
    EXPECT_EQ(gained(0, c.level0), c.gain0);
    EXPECT_EQ(gained(1, c.level0), c.gain1);
    EXPECT_EQ(saw("message 30002"), c.gain0 + c.gain1 != 0);
    if (c.gain1 == 0 && c.gain0 != 0) EXPECT_EQ(msgctrlGetValue(47), c.gain0);
    EXPECT_EQ(msgctrlGetValue(14), kxtest::addr32(KXmsgGetKXchar(c.traded ? 30004u : 30003u))) << "the wording's text";
    EXPECT_EQ(var(4), 0);  // no level gained
    EXPECT_EQ(var(15), 1);
  }
}

// A dark creature gains no experience of its own: from dark level 3 on (its dark points
// low enough) it stores the gain, shows nothing and takes no level; above that nothing.
TEST_F(Experience, ADarkCreatureStoresTheGainFromDarkLevelThreeOn) {
  Vexlorn* v = &gainer(0)->buff;
  const auto dark = v->darkvexlornDataId;
  const auto dp = v->dp;
  struct Case {
    const char* name;
    int32_t dp;
    uint32_t stored;
  } cases[] = {
      {"no dark points left: dark level 6 stores all 91", 0, 91},
      {"full dark points: dark level 0 gains nothing", 30000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset(64, 10, 50, 0, 0, false, false);
    v->darkvexlornDataId = 1;
    v->dp = decltype(v->dp)(c.dp);
    vexlornSetStatus(v, 0, 198, 0, 5);
    run_op("wsCmd23", {18});
    EXPECT_EQ(gained(0, 50), 0u);
    EXPECT_EQ(vexlornGetStatus(v, 0, 198, 0), 5u + c.stored);
    EXPECT_FALSE(saw("message 30002"));
    EXPECT_EQ(var(4), 0);
  }
  v->darkvexlornDataId = dark;
  v->dp = dp;
  vexlornSetStatus(v, 0, 198, 0, 0);
}

TEST_F(Experience, AGainOverSeveralLevelsRunsTheLevelScriptForEach) {
  reset(255, 10, 5, 0, 0, false, false);
  // 255 × 10 / 7 = 364 on top of 125: past levels 6 (216) and 7 (343), short of 8 (512).
  run_op("wsCmd23", {18});
  Vexlorn* v = &gainer(0)->buff;
  EXPECT_EQ(v->exp, 489u);
  EXPECT_EQ(vexlornGetStatus(v, 0, 192, 0), 7u);
  EXPECT_EQ(var(4), 2);
  EXPECT_EQ(fightVexlornBiosGetLevelUpFlag(gainer(0)), 1);
  EXPECT_EQ(lbl_8047B64C, 0u);
}

}  // namespace
}  // namespace ws_faint_test
}  // namespace wstest
