// Switching opcodes on FakeBattle with a creature waiting on each trainer's bench: whether
// a trainer can switch, the leaving record kept and its stages and conditions passed on,
// the newcomer in the leaving creature's battle slot, the hazard on arrival, the forced
// switch's level roll, and the condition and cry animations of a creature.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "moves/ws_switching.h"
#include "moves_fixture.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"

// The replacement choice of opcode 0x50, scripted while a test arms it: which of the hero's
// menu, the handheld player's menu or the trainer AI was asked, and the answer it gives.
namespace {
struct SwitchChoice {
  bool armed = false;
  s32 answer = 0;
  std::vector<std::string> asked;
};
SwitchChoice g_choice;
}  // namespace

extern "C" {
s32 __real_fightMenuFightTrainerTsHeroSelectIrekaeFightVexlorn(FightTrainer*, FightOutVexlorn*, u16, u8, u8);
s32 __real_fightMenuFightTrainerHlxHeroSelectIrekaeFightVexlorn(FightTrainer*, u32, u32, FightOutVexlorn*);
s32 __real_fightTrainerAiSelectIrekaeDasuFightVexlorn(FightTrainer*, u32, u32, FightOutVexlorn*);
s32 __wrap_fightMenuFightTrainerTsHeroSelectIrekaeFightVexlorn(FightTrainer* t, FightOutVexlorn* c, u16 type, u8 retry,
                                                               u8 reopen) {
  if (!g_choice.armed) return __real_fightMenuFightTrainerTsHeroSelectIrekaeFightVexlorn(t, c, type, retry, reopen);
  g_choice.asked.push_back("hero menu");
  return g_choice.answer;
}
s32 __wrap_fightMenuFightTrainerHlxHeroSelectIrekaeFightVexlorn(FightTrainer* t, u32 type, u32 word,
                                                                FightOutVexlorn* c) {
  if (!g_choice.armed) return __real_fightMenuFightTrainerHlxHeroSelectIrekaeFightVexlorn(t, type, word, c);
  g_choice.asked.push_back("handheld menu");
  return g_choice.answer;
}
s32 __wrap_fightTrainerAiSelectIrekaeDasuFightVexlorn(FightTrainer* t, u32 type, u32 word, FightOutVexlorn* c) {
  if (!g_choice.armed) return __real_fightTrainerAiSelectIrekaeDasuFightVexlorn(t, type, word, c);
  g_choice.asked.push_back("trainer AI");
  return g_choice.answer;
}
}  // extern "C"

namespace wstest {
namespace {

constexpr int16_t kBenchEntry = 7;

class WsSwitching : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    set_moves({{1}});
    share_slot(22, 56);
    // Spikes on a side stack to three layers.
    condition_row(74, 8, 4, 4, 6);
    lbl_8035BBA8[74 * 20 + 3] = 3;
    set_creature(out(0), Creature{});
    set_creature(out(1), Creature{});
    engage(1);
    wsSetServerStatusFlag(0);
    joutaiInitAry(side(0)->joutai, 6);
    joutaiInitAry(side(1)->joutai, 6);
  }
  void TearDown() override {
    memset(lbl_80279FE0, 0, sizeof lbl_80279FE0);
    recorder().clear();
    FakeBattle::TearDown();
  }
  static FightTrainer* trainer(uint32_t s) { return &side(s)->trainers[0]; }
  // A second party creature, level `level`, in the trainer's battle slot 1.
  void bench(uint32_t s, uint8_t level = 50) {
    Vexlorn* party = reinterpret_cast<Vexlorn*>(pc_lowmem_alloc(sizeof(Vexlorn)));
    memcpy(party, record(out(s)), sizeof(Vexlorn));
    party->level = level;
    party->hp = 77;
    fightVexlornCreate(&trainer(s)->vexlorn[1], party, kBenchEntry);
    ASSERT_NE(fightTrainerGetValidFightVexlornPtr(trainer(s), 1), nullptr);
  }
};

TEST_F(WsSwitching, ATrainerCanSwitchWithACreatureOnItsBench) {
  // Operands: target, address, trap check.
  auto can = [](uint8_t trapCheck) {
    Asm s(0x80378100u);
    s.op("wsCmd4F").u8(17).to("no").u8(trapCheck);
    s.op("wsCmd2E").u32(0x80379000u).u8(1).op("WS_SEQRET");
    s.label("no").op("wsCmd2E").u32(0x80379000u).u8(2).op("WS_SEQRET");
    s.place();
    wsRunScript(nullptr, 0x80378100u, 0);
    return *reinterpret_cast<uint8_t*>(uintptr_t(0x80379000u));
  };
  EXPECT_EQ(can(0), 2);
  bench(0);
  EXPECT_EQ(can(0), 1);
  EXPECT_EQ(can(1), 1);
  // Held by condition 22: only the trap check refuses.
  joutaiWriteJoutaiDataId(out(0), 22, 0);
  EXPECT_EQ(can(0), 1);
  EXPECT_EQ(can(1), 2);
  // The replacement already chosen is not asked for again.
  vexlornSetStatus(out(0), 0, 281, 0, 1);
  EXPECT_EQ(run_one("wsCmd50", {17}, true), 1);
}

// Opcode 0x50 asks the trainer's own chooser (the hero's menu, a handheld player's menu or
// the AI, by the trainer's kind and AI), and takes an entry, a lost link or a refusal.
TEST_F(WsSwitching, TheReplacementIsChosenByTheTrainersMenuOrItsAi) {
  bench(0);
  auto* data = static_cast<uint8_t*>(fightTrainerDataBiosGetPtr(trainer(0)->dataId));
  ASSERT_NE(data, nullptr);
  struct Case {
    const char* name;
    uint16_t kind, ai;
    s32 answer;
    const char* asked;
    uint8_t marker;  // 1 advanced, 2 jumped
    bool chosen, linkError;
  } cases[] = {
      {"the hero's menu picks the bench", 1, 0, kBenchEntry, "hero menu", 1, true, false},
      {"the AI picks the bench", 1, 5, kBenchEntry, "trainer AI", 1, true, false},
      {"a handheld player picks it", 2, 0, kBenchEntry, "handheld menu", 1, true, false},
      {"the hero's menu is cancelled", 1, 0, -1, "hero menu", 2, false, false},
      {"the link partner is lost", 3, 0, -2, "handheld menu", 2, false, true},
      {"a kind that cannot choose", 4, 0, kBenchEntry, nullptr, 2, false, false},
  };
  const uint8_t saved[8] = {data[0], data[1], data[2], data[3], data[4], data[5], data[6], data[7]};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data[2] = uint8_t(c.kind >> 8), data[3] = uint8_t(c.kind);
    data[6] = uint8_t(c.ai >> 8), data[7] = uint8_t(c.ai);
    vexlornSetStatus(out(0), 0, 281, 0, 0);
    vexlornSetStatus(out(0), 0, 289, 0, 0);
    vexlornSetStatus(out(0), 0, 274, 0, 0);
    fightFloorSetStatus(nullptr, 0, 69, 0, 0);
    g_choice = SwitchChoice{true, c.answer, {}};
    EXPECT_EQ(run_one("wsCmd50", {17}, true), c.marker);
    g_choice.armed = false;
    EXPECT_EQ(g_choice.asked, c.asked != nullptr ? std::vector<std::string>{c.asked} : std::vector<std::string>{});
    EXPECT_EQ(vexlornGetStatus(out(0), 0, 281, 0), c.chosen ? 1u : 0u);
    EXPECT_EQ(vexlornGetStatus(out(0), 0, 289, 0), c.chosen ? uint32_t(kBenchEntry) : 0u);
    EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 69, 0), c.chosen ? kxtest::addr32(out(0)) : 0u);
    EXPECT_EQ(vexlornGetStatus(out(0), 0, 274, 0), c.linkError ? 1u : 0u) << "the link-error result";
  }
  memcpy(data, saved, sizeof saved);
  // Without a creature to come in, nobody is asked.
  fightVexlornInit(&trainer(0)->vexlorn[1]);
  vexlornSetStatus(out(0), 0, 281, 0, 0);
  g_choice = SwitchChoice{true, kBenchEntry, {}};
  EXPECT_EQ(run_one("wsCmd50", {17}, true), 2);
  g_choice.armed = false;
  EXPECT_TRUE(g_choice.asked.empty());
}

TEST_F(WsSwitching, TheNewcomerTakesTheSlotAndWhatIsPassedOn) {
  bench(0, 33);
  lbl_80279FE0[0] = 15;
  joutaiWriteJoutaiDataId(out(0), 15, 0);
  joutaiWriteJoutaiDataId(out(0), 52, 0);
  out(0)->abicnt[0] = 9;
  EXPECT_EQ(run_one("wsCmd4C", {17}), 1);
  FightOutVexlorn* spare = &trainer(0)->outBuff;
  EXPECT_EQ(spare->abicnt[0], 9);
  EXPECT_TRUE(has(spare, 15));
  FightVexlorn* slot0 = &trainer(0)->vexlorn[0];
  const int16_t leaving = fightVexlornBiosGetEntryId(slot0);
  vexlornSetStatus(out(0), 0, 289, 0, uint32_t(kBenchEntry));
  // Passing (mode 1): stages and the carried condition come along; 52 always does.
  EXPECT_EQ(run_one("wsCmd4D", {17, 1}), 1);
  EXPECT_EQ(fightVexlornBiosGetEntryId(slot0), kBenchEntry);
  EXPECT_EQ(fightVexlornBiosGetEntryId(&trainer(0)->vexlorn[1]), leaving);
  EXPECT_EQ(out(0)->moto, kxtest::addr32(slot0));
  EXPECT_EQ(record(out(0))->level, 33);
  EXPECT_EQ(out(0)->abicnt[0], 9);
  EXPECT_TRUE(has(out(0), 15));
  EXPECT_TRUE(has(out(0), 52));
  // The appearance ends and clears the kept record.
  EXPECT_EQ(run_one("wsCmd4E", {17, 0}), 1);
  EXPECT_EQ(fightOutVexlornCheckValid(spare), 0);
}

TEST_F(WsSwitching, AFreshSwitchKeepsNoStages) {
  bench(0);
  out(0)->abicnt[0] = 9;
  lbl_80279FE0[0] = 15;
  joutaiWriteJoutaiDataId(out(0), 15, 0);
  EXPECT_EQ(run_one("wsCmd4C", {17}), 1);
  vexlornSetStatus(out(0), 0, 289, 0, uint32_t(kBenchEntry));
  EXPECT_EQ(run_one("wsCmd4D", {17, 0}), 1);
  EXPECT_EQ(out(0)->abicnt[0], 6);
  EXPECT_FALSE(has(out(0), 15));
}

TEST_F(WsSwitching, SpikesHurtTheNewcomerOnArrival) {
  constexpr uint32_t kMarker = 0x80379010u;
  Asm hazard(WS_HAZARD_ATTACKER_SCRIPT);
  // The hazard's script sees the damage in the attacker's move record.
  hazard.op("wsCmd2E").u32(kMarker).u8(1).op("WS_SEQRET");
  hazard.place();
  struct Case {
    const char* name;
    int layers;
    uint16_t ability;
    uint16_t type;
    bool hurt;
  } cases[] = {
      {"one layer", 1, 0, 9, true}, {"three layers", 3, 0, 9, true}, {"levitating", 2, 26, 9, false},
      {"flying", 2, 0, 2, false},   {"no spikes", 0, 0, 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    joutaiInitAry(side(0)->joutai, 6);
    for (int i = 0; i < c.layers; ++i) fightSideWriteJoutaiDataId(side(0), 74, 0);
    out(0)->tokusei = c.ability;
    out(0)->zokusei[0] = c.type;
    wazaSetStatus(move_record(out(0)), 0, 45, 0, 5);
    vexlornSetStatus(out(0), 0, 281, 0, 1);
    vexlornSetStatus(out(0), 0, 289, 0, 3);
    *reinterpret_cast<uint8_t*>(uintptr_t(kMarker)) = 0;
    EXPECT_EQ(run_one("wsCmd52", {17}), 1);
    EXPECT_EQ(*reinterpret_cast<uint8_t*>(uintptr_t(kMarker)), c.hurt ? 1 : 0);
    EXPECT_EQ(wazaGetStatus(move_record(out(0)), 0, 45, 0), 5u);  // the record is put back
    EXPECT_EQ(fightSideGetStatus(side(0), 0, 8, 0), 0u);
    EXPECT_EQ(vexlornGetStatus(out(0), 0, 281, 0), 0u);
    EXPECT_EQ(int16_t(vexlornGetStatus(out(0), 0, 289, 0)), -1);
  }
  out(0)->tokusei = 54;
  EXPECT_EQ(run_one("wsCmd52", {17}), 1);
  EXPECT_EQ(vexlornGetStatus(out(0), 0, 249, 0), 1u);
  out(0)->tokusei = 0;
}

TEST_F(WsSwitching, TheForcedSwitchRollsAgainstTheLevels) {
  EXPECT_EQ(run_one("wsCmd8F", {}, true), 2);  // nobody to come in
  bench(1);
  struct Case {
    uint8_t attacker, defender;
    std::vector<uint32_t> rolls;
    uint8_t ending;
  } cases[] = {
      {50, 50, {0}, 3},  // equal levels: driven out, the pick drawn
      {10, 40, {0x133}, 2},  // roll byte 51: (50 x 51) / 256 + 1 = 10, not above 40 / 4
      {10, 40, {0x134, 0}, 3},  // roll byte 52: 11
  };
  for (const Case& c : cases) {
    Creature a, d;
    a.level = c.attacker;
    d.level = c.defender;
    set_creature(out(0), a);
    set_creature(out(1), d);
    // The replacement chosen last time is free again.
    vexlornSetStatus(out(1), 0, 281, 0, 0);
    vexlornSetStatus(out(1), 0, 289, 0, uint32_t(-1));
    ScriptedRand::arm(c.rolls);
    EXPECT_EQ(run_one("wsCmd8F", {}, true, {WS_FORCED_SWITCH_SCRIPT}), c.ending);
    ScriptedRand::disarm();
    if (c.ending == 3) {
      EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 69, 0), kxtest::addr32(out(1)));
      EXPECT_EQ(int16_t(vexlornGetStatus(out(1), 0, 289, 0)), kBenchEntry);
      EXPECT_EQ(vexlornGetStatus(out(1), 0, 281, 0), 1u);
    }
  }
}

TEST_F(WsSwitching, ConditionAnimationsAndTheCry) {
  static uint8_t model[256];
  out(1)->sequence = kxtest::addr32(model);
  recorder().names[model] = "d";
  recorder().names[out(1)] = "d";
  recorder().loads = true;
  recorder().stage = true;
  joutaiWriteJoutaiDataId(out(1), 8, 0);
  joutaiWriteJoutaiDataId(out(1), 3, 0);
  EXPECT_EQ(run_one("wsCmd64", {18}), 1);
  EXPECT_EQ(recorder().sequences, (std::vector<std::string>{"load d 46.4.0", "start d 46.4", "window d",
                                                            "load d 50.4.0", "start d 50.4", "window d"}));
  recorder().sequences.clear();
  EXPECT_EQ(run_one("wsCmd65", {18, 0, 0, 0, 9}), 1);
  EXPECT_EQ(run_one("wsCmd66", {18, 0xAA, 0, 0, 0, 7}), 1);
  EXPECT_EQ(run_one("wsCmd66", {18, 0xAA, 0, 0, 0, 9}), 1);
  EXPECT_EQ(recorder().sequences, (std::vector<std::string>{"load d 52.4.0", "start d 52.4", "window d",
                                                            "load d 52.4.0", "start d 52.4", "window d"}));
  // Animations off: nothing plays, the opcodes go on.
  recorder().sequences.clear();
  wsSetServerStatusFlag(0x80u);
  EXPECT_EQ(run_one("wsCmd64", {18}), 1);
  EXPECT_EQ(run_one("wsCmd65", {18, 0, 0, 0, 9}), 1);
  EXPECT_TRUE(recorder().sequences.empty());
  recorder().stage = false;
  out(1)->sequence = 0;
  // The cry is the species' sound.
  recorder().events.clear();
  EXPECT_EQ(run_one("wsCmd56", {18}), 1);
  const uint32_t cry = vexlornGetStatus(nullptr, record(out(1))->vexlornDataId, 97, 0);
  EXPECT_EQ(recorder().events, (std::vector<std::string>{"sound effect " + std::to_string(cry) + " 0 255 0"}));
}

}  // namespace
}  // namespace wstest
