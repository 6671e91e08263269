// The computer trainer on FakeBattle: the turn's rolls and their draws, the scoring of
// moves with synthetic add/sub records, what the AI data lets it see, the expected-damage
// handlers on the simulated damage, the switch-out value and the send-in choice, and a
// golden log of one scripted turn.
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ai_fixture.h"
#include "records/game_tables.h"

namespace aitest {
namespace {

// The battle log is read once per process: switch it on before anything asks.
const bool kLogOn = (setenv("VASK_BATTLE_LOG", "1", 1), true);

// The "[battle] ai" lines of the output, console addresses masked.
std::string ai_lines(const std::string& out) {
  std::istringstream in(out);
  std::ostringstream kept;
  const std::regex address("\\b(?!00000000)[0-9A-F]{8}\\b");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("[battle] ai", 0) != 0) continue;
    kept << std::regex_replace(line, address, "ADDR") << "\n";
  }
  return kept.str();
}

// The values of the first "ai scores" line.
std::vector<int> scores(const std::string& out) {
  std::smatch m;
  const std::regex line("ai scores: mon \\w+ target \\w+ moves \\d+ \\[(-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+)\\]");
  if (!std::regex_search(out, m, line)) return {};
  return {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
}

std::string golden(const char* name) {
  std::ifstream in(std::string(VASK_AI_GOLDEN_DIR) + "/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class TrainerAi : public AiBattle {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kLogOn);
    AiBattle::SetUp();
    publish({{10},
             {11},
             {12, 0, 0, kStatusRow, 0},
             {13, 80, 0, kPlainValueRow},
             {20, 10},
             {21, 20},
             {22, 30},
             {30, 80, 4},
             {31, 80, 0, 267},
             {32, 80, 0, 267},
             {311, 50}});
    records({{60, 10}, {68, 20}});
  }

  // Scores moves against the opponent and answers the logged values.
  std::vector<int> score(const std::vector<uint16_t>& moves) {
    give_moves(ai_creature(), moves);
    u16 list[10] = {};
    s16 slots[10];
    for (uint32_t i = 0; i < 10; ++i) slots[i] = i < moves.size() ? s16(i) : -1;
    for (uint32_t i = 0; i < moves.size(); ++i) list[i] = moves[i];
    testing::internal::CaptureStdout();
    fightTrainerAiScoreWazaToTarget(ai_trainer(), ai_creature(), u16(moves.size()), list, slots, opponent(), 0);
    return scores(testing::internal::GetCapturedStdout());
  }

  // Runs the trainer's turn and answers its log.
  std::string turn() {
    testing::internal::CaptureStdout();
    fightTrainerAiSelectFightAction(ai_trainer(), fight_type());
    return testing::internal::GetCapturedStdout();
  }

  static void items_allowed(bool on) {
    reinterpret_cast<uint8_t*>(uintptr_t(fight_kind_data))[4] = on ? 1 : 0;
    ASSERT_EQ(fightFloorGetStatus(nullptr, 0, 32, 0), on ? 1u : 0u);
  }
};

TEST_F(TrainerAi, FlagsOffScoresByTheRecordsAlone) {
  // A damaging move gets records 60 and 68, a status move only 60.
  EXPECT_EQ(score({10, 12}), (std::vector<int>{30, 10, 0, 0}));
  ScriptedRand::arm({1});  // the tie of two damaging moves
  EXPECT_EQ(score({10, 11, 12}), (std::vector<int>{30, 30, 10, 0}));
}

TEST_F(TrainerAi, ATurnDrawsInTheOrderOfItsStages) {
  struct Case {
    const char* name;
    bool items;
    uint8_t combo;
    std::vector<uint32_t> draws;  // switch, item when allowed, combo, the tie, the target choice
    uint16_t move;
    unsigned comboRan;
  } cases[] = {
      {"items allowed, tie to the second", true, 50, {5, 6, 70, 1, 0}, 11, 0},
      {"items allowed, tie to the first", true, 50, {5, 6, 40, 2, 0}, 10, 1},
      {"no items: the combo roll takes the item roll's draw", false, 50, {5, 6, 1, 0}, 11, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fightOutVexlornInitFightActionBuff(ai_creature());
    items_allowed(c.items);
    ai(37, c.combo);
    give_moves(ai_creature(), {10, 11, 12});
    ScriptedRand::arm(c.draws);
    const std::string log = turn();
    EXPECT_EQ(ScriptedRand::draws(), c.draws.size());
    ScriptedRand::disarm();
    EXPECT_EQ(queued_move(ai_creature()), c.move);
    EXPECT_NE(log.find("(combo ran " + std::to_string(c.comboRan) + ")"), std::string::npos) << log;
  }
}

TEST_F(TrainerAi, RollsPassBelowTheirPercentage) {
  struct Case {
    uint8_t percentage;
    uint32_t draw;
    unsigned passes;
  } cases[] = {{0, 0, 0}, {0, 65535, 0}, {100, 99, 1}, {150, 99, 1}, {50, 49, 1}, {50, 50, 0}, {50, 0x10031, 1}};
  items_allowed(false);
  give_moves(ai_creature(), {10});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << unsigned(c.percentage) << " " << c.draw);
    fightOutVexlornInitFightActionBuff(ai_creature());
    ai(37, c.percentage);
    ScriptedRand::arm({99, c.draw, 0});
    const std::string log = turn();
    ScriptedRand::disarm();
    EXPECT_NE(log.find("(combo ran " + std::to_string(c.passes) + ")"), std::string::npos) << log;
    // A passed combo roll queues nothing: the move stage still chooses.
    EXPECT_EQ(queued_move(ai_creature()), 10);
  }
}

TEST_F(TrainerAi, AForcedMoveNeverReachesScoring) {
  items_allowed(false);
  give_moves(ai_creature(), {10, 11});
  // Both slots out of PP: the engine queues the move of last resort itself.
  vexlornSetStatus(record(ai_creature()), 0, 128, 0, 0);
  vexlornSetStatus(record(ai_creature()), 0, 128, 1, 0);
  // The switch and combo rolls, then the engine's own target choice for the forced move.
  ScriptedRand::arm({99, 99, 0});
  const std::string log = turn();
  EXPECT_EQ(ScriptedRand::draws(), 3u);
  ScriptedRand::disarm();
  EXPECT_EQ(queued_move(ai_creature()), 165);
  EXPECT_EQ(log.find("ai scores"), std::string::npos) << log;
  EXPECT_EQ(log.find("ai order"), std::string::npos) << log;
}

TEST_F(TrainerAi, ACreatureThatSwitchedSkipsTheLaterStages) {
  // Record 2 (HP above the AI data's threshold) makes switching out worth 10; the send-in
  // is drawn at random among the bench.
  records({{2, 10}, {60, 10}, {68, 20}});
  ai(31, 1);
  ai(38, 100);
  ai(39, 100);
  items_allowed(true);
  give_moves(ai_creature(), {10, 11});
  bench(1, 1, 1, 30);
  struct Case {
    const char* name;
    uint8_t switchPct;
    std::vector<uint32_t> draws;  // switch roll, then send-in or item roll, then the rest
    uint16_t actionKind;
  } cases[] = {
      // The switch roll, the send-in draw, the item and combo rolls: the item and move
      // stages find no creature left without an action, and nothing more is drawn.
      {"switched", 100, {0, 0, 0, 99}, 9},
      // The switch, item and combo rolls, the tie of two damaging moves, the target choice.
      {"stayed", 0, {0, 0, 99, 0, 0}, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fightOutVexlornInitFightActionBuff(ai_creature());
    ai(38, c.switchPct);
    ScriptedRand::arm(c.draws);
    const std::string log = turn();
    EXPECT_EQ(ScriptedRand::draws(), c.draws.size());
    ScriptedRand::disarm();
    ASSERT_TRUE(fightActionCheckValid(&ai_creature()->action));
    EXPECT_EQ(fightActionGetKindDataId(&ai_creature()->action), c.actionKind);
    const bool chose = c.actionKind == 19;
    EXPECT_EQ(log.find("ai scores") != std::string::npos, chose) << log;
    EXPECT_EQ(log.find("ai order") != std::string::npos, chose) << log;
  }
}

TEST_F(TrainerAi, ASingleOpponentGetsAllFiveMarks) {
  fn_80234A0C(ai_trainer());
  const u16 id = u16(fightOutVexlornGetFightEntryId(opponent()));
  for (u16 selector = 82; selector <= 86; ++selector) {
    EXPECT_EQ(fightTrainerGetStatus(ai_trainer(), id, selector, 0), 1u) << selector;
  }
}

TEST_F(TrainerAi, KnockOutRecordsFollowTheMargin) {
  ai(45, 1);  // expected damage on
  records({{69, 1}, {70, 2}, {71, 4}});
  Creature a, d;
  a.attack = 120;
  a.types[0] = 0;
  d.types[0] = d.types[1] = 3;
  matchup(0, 3, 65);
  struct Case {
    uint16_t hp;
    int value;
  } cases[] = {{131, 7}, {132, 6}, {133, 0}};
  for (const Case& c : cases) {
    d.hp = c.hp;
    set_creature(ai_creature(), a);
    set_creature(opponent(), d);
    EXPECT_EQ(score({10}), (std::vector<int>{c.value, 0, 0, 0})) << c.hp;
  }
}

TEST_F(TrainerAi, AMoveRatedByItsHitGetsTheOwnHitRecord) {
  records({{60, 10}, {62, 30}, {61, -5}});
  EXPECT_EQ(score({13, 12}), (std::vector<int>{30, 10, 0, 0}));
  // With hit handlers on, a move the target's ability stops gets the miss record.
  ai(52, 1);
  ai(43, 1);
  ai(42, 1);
  Creature d;
  d.ability = 26;
  set_creature(opponent(), d);
  EXPECT_EQ(score({30, 10}), (std::vector<int>{-5, 10, 0, 0}));
}

TEST(TrainerAiValues, ClampedAndScaledAdds) {
  EXPECT_EQ(fightTrainerAiAddValue(100, 150), 200);
  EXPECT_EQ(fightTrainerAiAddValue(250, -10), 240);
  EXPECT_EQ(fightTrainerAiAddValue(-100, -150), -200);
  EXPECT_EQ(fightTrainerAiAddValue(-250, 10), -240);
  EXPECT_EQ(fightTrainerAiAddValue(7, 0), 7);
}

TEST_F(TrainerAi, ScaledRecordFactors) {
  records({{65, 40}});
  struct Case {
    uint8_t factor;
    int32_t value;
  } cases[] = {{0, -40}, {128, 0}, {255, 40}, {192, 20}};
  for (const Case& c : cases)
    EXPECT_EQ(fightTrainerAiAddValueScaled(0, c.factor, nullptr, 65), c.value) << unsigned(c.factor);
}

TEST_F(TrainerAi, BestEntryAmongTies) {
  const s32 values[5] = {-250, 3, 3, -1, 3};
  ScriptedRand::arm({4});
  EXPECT_EQ(fightTrainerAiGetValueAryMaxBanme(values, 5, 1), 2);  // the second of 1, 2, 4
  EXPECT_EQ(fightTrainerAiGetValueAryMaxBanme(values, 5, 0), 1);
  EXPECT_EQ(fightTrainerAiGetValueAryMaxBanme(values, 0, 1), -1);
  const s32 low[2] = {-300, -201};
  EXPECT_EQ(fightTrainerAiGetValueAryMaxBanme(low, 2, 1), -1);
}

TEST_F(TrainerAi, SightFollowsTheAiData) {
  Creature d;
  d.types[0] = d.types[1] = 3;
  d.ability = 26;
  matchup(0, 3, 65);
  set_creature(opponent(), d);
  FightTrainer* t = ai_trainer();
  // Flags off: no types, no abilities.
  EXPECT_EQ(fightTrainerAiGetAisyou(t, opponent(), 0, 80), '?');
  EXPECT_EQ(fightTrainerAiGetAisyou(t, opponent(), 4, 80), '?');
  EXPECT_EQ(fn_80237F74(t, opponent(), 26), 0);
  EXPECT_EQ(fightTrainerAiGetZokusei(t, opponent(), 9), 1);
  EXPECT_EQ(fightTrainerAiGetZokusei(t, opponent(), 3), 0);
  ai(42, 1);
  EXPECT_EQ(fightTrainerAiGetAisyou(t, opponent(), 0, 80), 'A');
  ai(43, 1);
  EXPECT_EQ(fightTrainerAiGetAisyou(t, opponent(), 4, 80), 'C');
  // The weather move: type by the weather seen, Normal once ability 13 is seen.
  weather(81);
  ASSERT_EQ(fightFloorGetNowTenkouDataId(nullptr, 0), 3u);
  EXPECT_EQ(fightTrainerAiGetWazaTenkouValue(t, 311, ai_creature()), 5);
  Creature a;
  a.ability = 13;
  set_creature(ai_creature(), a);
  EXPECT_EQ(fightTrainerAiGetWazaTenkouValue(t, 311, ai_creature()), 0);
  ai(43, 0);
  EXPECT_EQ(fightTrainerAiGetWazaTenkouValue(t, 311, ai_creature()), 5);
  // A maximum HP of 0 reads as 0 per cent.
  vexlornSetStatus(record(ai_creature()), 0, 135, 0, 0);
  ai(44, 0);
  EXPECT_EQ(fightTrainerAiGetHpRatio(t, ai_creature()), 1);
}

// The trapping abilities are asked one after another over the whole opposing side: the
// trapper reported is the first holder of the first ability that binds, wherever it stands.
TEST_F(TrainerAi, TheTrapperIsTheHolderOfTheFirstAbilityThatBinds) {
  make_double();
  struct Case {
    const char* name;
    uint16_t first, second;  // abilities of the two opposing creatures, in field order
    uint16_t types[2];  // the AI creature's types
    uint16_t ability;  // the AI creature's ability
    uint16_t condition;  // a condition on the AI creature, 0 none
    uint8_t seeConditions;
    u32 answer;
    int trapper;  // 0 the first opposing creature, 1 the second, -1 none written
  };
  const Case cases[] = {
      {"shadow tag before a steel trap", 42, 23, {8, 9}, 0, 0, 1, 2, 1},
      {"shadow tag before arena trap", 71, 23, {9, 9}, 0, 0, 1, 2, 1},
      {"arena trap before a steel trap", 42, 71, {8, 9}, 0, 0, 1, 2, 1},
      {"a flyer is held only by the steel trap", 42, 71, {8, 2}, 0, 0, 1, 2, 0},
      {"levitation escapes arena trap", 71, 0, {9, 9}, 26, 0, 1, 0, -1},
      {"the steel trap holds only steel", 0, 42, {0, 9}, 0, 0, 1, 0, -1},
      {"a holding condition comes first", 23, 23, {9, 9}, 0, 37, 1, 1, -1},
      {"an unseen condition holds nothing", 0, 0, {9, 9}, 0, 37, 0, 0, -1},
  };
  FightTrainer* t = ai_trainer();
  ai(42, 1);
  ai(43, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ai(36, c.seeConditions);
    Creature a;
    a.types[0] = c.types[0];
    a.types[1] = c.types[1];
    a.ability = c.ability;
    if (c.condition != 0) a.conditions = {c.condition};
    set_creature(ai_creature(), a);
    Creature o1, o2;
    o1.ability = c.first;
    o2.ability = c.second;
    set_creature(opponent(), o1);
    set_creature(second_opponent(), o2);
    FightOutVexlorn* decoy = partner();
    FightOutVexlorn* trapper = decoy;
    EXPECT_EQ(fn_80235BE4(t, nullptr, ai_creature(), &trapper), c.answer);
    FightOutVexlorn* const expected[] = {decoy, opponent(), second_opponent()};
    EXPECT_EQ(trapper, expected[c.trapper + 1]);
  }
}

// A party member's type score sums the defending scores of its species' types, and only for
// a trainer that sees types.
TEST_F(TrainerAi, APartyMembersTypeScoreIsSeenOnlyWithTypes) {
  std::vector<rectest::SpeciesSpec> species(5);
  species[3].types[0] = 10;
  species[3].types[1] = 9;
  species[4].types[0] = 10;
  species[4].types[1] = 10;
  rectest::publish_species(species);
  // Against Fire: Water strong, Grass and Fire weak, Ground no effect; the typeless type's
  // strong entry is a decoy that never counts.
  matchup(11, 10, 'A');
  matchup(12, 10, 'B');
  matchup(10, 10, 'B');
  matchup(4, 10, 'C');
  matchup(9, 10, 'A');
  FightVexlorn* member = bench(1, 2, 7, 22);
  const struct {
    uint16_t species;
    uint8_t seeTypes;
    s32 score;
  } cases[] = {{3, 1, 20}, {4, 1, 40}, {3, 0, 0}, {4, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "species " << c.species << " sees types " << int(c.seeTypes));
    vexlornSetStatus(fightVexlornGetVexlornPtr(member), 0, 110, 0, c.species);
    ai(42, c.seeTypes);
    EXPECT_EQ(fightTrainerAiGetVexlornAisyouScore(ai_trainer(), member), c.score);
  }
}

TEST_F(TrainerAi, ExpectedDamageHandlers) {
  ai(45, 1);
  Creature a, d;
  a.attack = 120;
  a.types[0] = 0;
  d.types[0] = d.types[1] = 3;
  matchup(0, 3, 65);
  set_creature(ai_creature(), a);
  set_creature(opponent(), d);
  FightTrainer* t = ai_trainer();
  EXPECT_EQ(fightTrainerAiGetWazaDamageValue(t, ai_creature(), 10, opponent(), 0), 132);
  const s32 sum = fightTrainerAiWazaDamage000(t, ai_creature(), 20, opponent()) +
                  fightTrainerAiWazaDamage000(t, ai_creature(), 21, opponent()) +
                  fightTrainerAiWazaDamage000(t, ai_creature(), 22, opponent());
  EXPECT_GT(sum, 0);
  EXPECT_EQ(fightTrainerAiWazaDamage104(t, ai_creature(), 10, opponent()), sum);
  // The stockpile heal without a seen stack: max HP / 2^(limit - 1).
  lbl_8035BBA8[45 * 20 + 3] = 3;
  EXPECT_EQ(fightTrainerAiWazaDamage162(t, ai_creature(), 10, opponent()), -50);
  // Flag off: every expected damage is 0.
  ai(45, 0);
  EXPECT_EQ(fightTrainerAiGetWazaDamageValue(t, ai_creature(), 10, opponent(), 0), 0);
}

TEST_F(TrainerAi, TerrainFollowingHandlersEndWhereTheTerrainsMoveMeetsItself) {
  ai(45, 1);
  ai(52, 1);
  FightTrainer* t = ai_trainer();
  // The terrain's move is move 31, itself a terrain-following move with another effect:
  // asked in turn, it takes the terrain's move 31 again, meets its own effect and answers.
  const u16 terrain = u16(fightFloorGetStatus(nullptr, 0, 15, 0));
  ASSERT_LT(terrain, 9u);
  const u32 savedCount = tikei_data_number;
  tikei_data_number = 8;
  const u16 move = 31;
  memcpy(&tikei_data[terrain][4], &move, 2);
  wazaDataBiosSetSeqId(wazaDataBiosGetPtr(31), 2);
  wazaDataBiosSetSeqId(wazaDataBiosGetPtr(32), 3);
  // Move 32 follows the terrain's move 31 once; 31 meets itself and answers.
  EXPECT_EQ(fightTrainerAiWazaDamage173(t, ai_creature(), 32, opponent()), 0);
  EXPECT_EQ(fightTrainerAiWazaHit173(t, ai_creature(), 32, opponent()), 1);
  EXPECT_EQ(fightTrainerAiWazaHit173(t, ai_creature(), 31, opponent()), 1);
  memset(&tikei_data[terrain][4], 0, 2);
  tikei_data_number = savedCount;
}

TEST_F(TrainerAi, GoldenLogOfOneTurn) {
  items_allowed(true);
  ai(37, 30);
  ai(38, 20);
  ai(39, 10);
  give_moves(ai_creature(), {10, 11, 12});
  ScriptedRand::arm({50, 50, 50, 0, 0});
  const std::string log = ai_lines(turn());
  ScriptedRand::disarm();
  EXPECT_EQ(log, golden("one_turn.log")) << log;
}

}  // namespace
}  // namespace aitest

namespace aitest {
namespace {

class TrainerAiChoice : public AiBattle {
 protected:
  void SetUp() override {
    AiBattle::SetUp();
    publish({{10}, {11}, {12, 0, 0, kStatusRow, 0}});
    records({});
  }
};

TEST_F(TrainerAiChoice, SendInChoice) {
  struct Case {
    const char* name;
    uint8_t random, dataOrder;
    std::vector<uint32_t> draws;
    int32_t record31;
    s16 entry;
  } cases[] = {
      {"at random: one draw, no scores", 1, 0, {1}, 100, 31},
      {"data order: the lowest trainer creature data first", 0, 1, {}, 100, 31},
      {"scored: four strong hits beat no move (35)", 0, 0, {}, 35, 30},
      {"scored: no move (45) beats four strong hits", 0, 0, {}, 45, 31},
  };
  make_double();
  ai(42, 1);
  Creature d;
  d.types[0] = d.types[1] = 3;
  set_creature(opponent(), d);
  set_creature(second_opponent(), d);
  matchup(0, 3, 65);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FightVexlorn* strong = bench(1, 2, 2, 30);  // trainer creature data 2, two strong moves
    FightVexlorn* none = bench(1, 3, 1, 31);  // trainer creature data 1, no moves
    for (uint32_t slot = 0; slot < 4; ++slot) {
      vexlornSetStatus(&strong->buff, 0, 127, slot, slot < 2 ? 10 + slot : 0);
      vexlornSetStatus(&strong->buff, 0, 128, slot, slot < 2 ? 10 : 0);
      vexlornSetStatus(&none->buff, 0, 127, slot, 0);
    }
    ai(31, c.random);
    ai(33, c.dataOrder);
    records({{34, 10}, {31, c.record31}});
    ScriptedRand::arm(c.draws);
    EXPECT_EQ(fightTrainerAiSelectIrekaeDasuFightVexlorn(ai_trainer(), fight_type(), 0, ai_creature()), c.entry);
    EXPECT_EQ(ScriptedRand::draws(), c.draws.size());
    ScriptedRand::disarm();
  }
}

TEST_F(TrainerAiChoice, PartnerTacticsAimAtThePartner) {
  make_double();
  ai(43, 1);
  ai(36, 1);
  lbl_8027A408[0] = 11;
  Creature p;
  p.ability = 18;
  set_creature(partner(), p);
  give_moves(ai_creature(), {10, 11});
  const uint32_t type = fight_type();
  // Seen with ability 18: one draw among the table's usable moves, aimed at the partner.
  ScriptedRand::arm({0});
  EXPECT_EQ(fightTrainerAiSelectWaza(ai_trainer(), ai_creature(), type), 1u);
  ScriptedRand::disarm();
  EXPECT_EQ(queued_move(ai_creature()), 11);
  EXPECT_EQ(ai_creature()->waza.target, fightTargetGetTragetPtrToRelativeHostSideFightTargetId(partner(), type));
  // Seen with condition 58 as well: no tactic; the two opponents tie and one draw picks.
  fightOutVexlornInitFightActionBuff(ai_creature());
  p.conditions = {58};
  set_creature(partner(), p);
  records({{60, 10}, {68, 20}});
  ScriptedRand::arm({1, 0});
  EXPECT_EQ(fightTrainerAiSelectWaza(ai_trainer(), ai_creature(), type), 1u);
  ScriptedRand::disarm();
  EXPECT_NE(ai_creature()->waza.target, fightTargetGetTragetPtrToRelativeHostSideFightTargetId(partner(), type));
  lbl_8027A408[0] = 0;
}

}  // namespace
}  // namespace aitest

namespace aitest {
namespace {

class TrainerAiMended : public AiBattle {
 protected:
  void SetUp() override {
    AiBattle::SetUp();
    // 40 and 41 mirror (row 119), 42 takes the terrain's move (row 267), 43 a one-hit
    // knock-out move (row 12), 44 a move that always works (row 266), 45 one that works only
    // for a user in poor health (row 287), 46 a fixed 40 points of damage (row 82), 47 takes
    // the terrain's move too (row 267), 50 the random-selection row, 60 drain (row 71), 61
    // the dream-eating row, 62 the desperate attack (row 283).
    publish({{10},
             {40, 0, 0, 119, 0},
             {41, 0, 0, 119, 0},
             {42, 0, 0, 267, 0},
             {43, 0, 0, 12},
             {44, 0, 0, 266, 0},
             {45, 0, 0, 287, 0},
             {46, 0, 0, 82},
             {47, 0, 0, 267, 0},
             {50, 0, 0, 102, 0},
             {60, 80, 0, 71},
             {61, 80, 0, 138},
             {62, 0, 0, 283, 1},
             {63, 70, 0, 51}});
    wazaDataBiosSetAddFightKoukaAvg(wazaDataBiosGetPtr(63), 30);  // a 30 % added effect
    ai(50, 1);  // value handlers on
    ai(45, 1);  // expected damage on
    set_creature(ai_creature(), Creature{});
    set_creature(opponent(), Creature{});  // 200 HP
  }
};

TEST_F(TrainerAiMended, ZeroDivisorsAddNothing) {
  struct Case {
    const char* name;
    uint16_t move;
    std::map<uint16_t, int32_t> records;
    uint16_t attackerHp;
    std::vector<uint32_t> draws;
    int32_t value;
  } cases[] = {
      {"random pick, record 459 at 10", 50, {{459, 10}}, 200, {27}, 5},
      {"random pick, record 459 at -1", 50, {{459, -1}}, 200, {27}, 0},
      {"drain, record 99 at 0", 60, {{99, 0}}, 200, {}, 0},
      {"drain, attacker without HP", 60, {{99, 1}}, 0, {}, 0},
      {"drain, both sound", 60, {{99, 2}}, 100, {}, 0},
      {"dream eating, record 547 at 0", 61, {{547, 0}}, 200, {}, 0},
      {"dream eating, attacker without HP", 61, {{547, 1}}, 0, {}, 0},
      {"lowered defence, chance over record 195 at 10", 63, {{195, 10}}, 200, {}, 3},
      {"lowered defence, record 195 at 0", 63, {{195, 0}, {196, 7}}, 200, {}, 0},
      {"desperate attack, attacker without HP", 62, {{384, 5}}, 0, {}, 0},
      {"desperate attack, target twice the attacker", 62, {{384, 5}}, 100, {}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    records(c.records);
    vexlornSetStatus(record(ai_creature()), 0, 131, 0, c.attackerHp);
    ScriptedRand::arm(c.draws);
    const u32 address = wazaGetStatus(nullptr, c.move, 28, 0);
    ASSERT_NE(address, 0u);
    const s32 v =
        reinterpret_cast<FightTrainerAiWazaFunc>(uintptr_t(address))(ai_trainer(), ai_creature(), c.move, opponent());
    ScriptedRand::disarm();
    if (std::string(c.name) == "drain, both sound") {
      // (D / 2) x 100 / the attacker's 100 HP / record 99's 2, D the simulated damage.
      const s32 d = fightTrainerAiGetWazaDamageValue(ai_trainer(), ai_creature(), 60, opponent(), 1);
      EXPECT_EQ(v, ((d / 2) * 100 / 100) / 2);
    } else {
      EXPECT_EQ(v, c.value);
    }
  }
}

TEST_F(TrainerAiMended, ACopiedMoveIsFollowedUntilAMoveComesAgain) {
  // The mirror takes the value of the move it copies and the nature-power move that of the
  // terrain's move, through as many copies as the chain holds; only a move already on the
  // way in (a chain that would turn for ever) answers 0.
  records({{309, 7}});
  const u16 terrain = u16(fightFloorGetStatus(nullptr, 0, 15, 0));
  ASSERT_LT(terrain, 9u);
  const u32 savedCount = tikei_data_number;
  tikei_data_number = 9;
  struct Case {
    const char* name;
    FightTrainerAiWazaFunc handler;
    uint16_t move;
    uint16_t mirrored;  // the creature's own mirror memory (0: the enemy memory's 41)
    uint16_t terrainMove;  // the move the nature-power move becomes
    uint32_t draws;  // the mirror's draws from the enemy memory
    int32_t value;
  } cases[] = {
      {"mirror to nature power to a one-hit move", fightTrainerAiWazaValueOomugaesi, 40, 42, 43, 0, 7},
      {"nature power to a mirror of a one-hit move", fightTrainerAiWazaValueSizennotikara, 42, 43, 40, 0, 7},
      {"mirror to another mirror that copies itself", fightTrainerAiWazaValueOomugaesi, 40, 0, 43, 2, 0},
      {"nature power to a mirror that copies nature power back", fightTrainerAiWazaValueSizennotikara, 42, 42, 40, 0,
       0},
      {"mirror to nature power to the mirror itself", fightTrainerAiWazaValueOomugaesi, 40, 42, 40, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memcpy(&tikei_data[terrain][4], &c.terrainMove, 2);
    ai_creature()->w239_247[8] = c.mirrored;
    ai_creature()->enemy[0].target = kxtest::addr32(opponent());
    ai_creature()->enemy[0].oumu = 41;
    ScriptedRand::arm(std::vector<uint32_t>(c.draws, 0));
    EXPECT_EQ(c.handler(ai_trainer(), ai_creature(), c.move, opponent()), c.value);
    EXPECT_EQ(ScriptedRand::draws(), c.draws);
    ScriptedRand::disarm();
  }
  const uint16_t none = 0;
  memcpy(&tikei_data[terrain][4], &none, 2);
  tikei_data_number = savedCount;
  // The nature-power move with value handlers off answers 0.
  ai(50, 0);
  EXPECT_EQ(fn_8023CA9C(ai_trainer(), ai_creature(), 50, opponent()), 0);
}

}  // namespace
}  // namespace aitest

namespace aitest {
namespace {

// Moves 42 and 47 take the terrain's move (row 267); each case names the terrain's move and
// its effect, 42 keeping effect 7 and 47 effect 8.
struct TerrainCase {
  const char* name;
  uint16_t move;
  uint16_t terrainMove;
  uint16_t terrainEffect;
  int32_t value;
};

class TerrainFollowing : public TrainerAiMended {
 protected:
  void SetUp() override {
    TrainerAiMended::SetUp();
    ai(52, 1);  // hit handlers on
    terrain_ = u16(fightFloorGetStatus(nullptr, 0, 15, 0));
    ASSERT_LT(terrain_, 9u);
    savedCount_ = tikei_data_number;
    tikei_data_number = 9;
    wazaDataBiosSetSeqId(wazaDataBiosGetPtr(42), 7);
    wazaDataBiosSetSeqId(wazaDataBiosGetPtr(47), 8);
  }
  void TearDown() override {
    const uint16_t none = 0;
    memcpy(&tikei_data[terrain_][4], &none, 2);
    tikei_data_number = savedCount_;
    TrainerAiMended::TearDown();
  }
  void terrain(const TerrainCase& c) {
    memcpy(&tikei_data[terrain_][4], &c.terrainMove, 2);
    if (c.terrainMove != 42 && c.terrainMove != 47) {
      wazaDataBiosSetSeqId(wazaDataBiosGetPtr(c.terrainMove), c.terrainEffect);
    }
  }
  template <size_t N>
  void expect_each(FightTrainerAiWazaFunc handler, const TerrainCase (&cases)[N]) {
    for (const TerrainCase& c : cases) {
      SCOPED_TRACE(c.name);
      terrain(c);
      EXPECT_EQ(handler(ai_trainer(), ai_creature(), c.move, opponent()), c.value);
    }
  }
  u16 terrain_ = 0;
  u32 savedCount_ = 0;
};

TEST_F(TerrainFollowing, TheHitOfTheTerrainMoveIsThatOfTheTerrainsMove) {
  // This move's effect met in the terrain's move answers 1; any other terrain move answers
  // as its own hit handler does, and a terrain move that takes the terrain's move in turn
  // meets its own effect there.
  const TerrainCase cases[] = {
      {"the terrain's move has this move's effect", 42, 45, 7, 1},
      {"a move that always works", 42, 44, 3, 1},
      {"a move that works only in poor health", 42, 45, 3, 0},
      {"another terrain-taking move, which meets itself", 42, 47, 8, 1},
      {"the terrain-taking move itself", 47, 47, 8, 1},
  };
  expect_each(fightTrainerAiWazaHit173, cases);
}

TEST_F(TerrainFollowing, TheDamageOfTheTerrainMoveIsThatOfTheTerrainsMove) {
  // This move's effect met in the terrain's move answers 0; any other terrain move answers
  // its own expected damage, and a terrain move that takes the terrain's move in turn meets
  // its own effect there.
  const TerrainCase cases[] = {
      {"the terrain's move has this move's effect", 42, 46, 7, 0},
      {"a fixed 40 points", 42, 46, 3, 40},
      {"a one-hit knock-out move, the target's 200 HP", 42, 43, 3, 200},
      {"another terrain-taking move, which meets itself", 42, 47, 8, 0},
      {"the terrain-taking move itself", 47, 47, 8, 0},
  };
  expect_each(fightTrainerAiWazaDamage173, cases);
}

TEST_F(TrainerAiMended, HpBasedValues) {
  records({{380, 2}, {381, 3}, {382, 4}, {383, 5}, {409, 9}, {410, 10}, {411, 11}, {274, 7}, {94, 1}, {92, 20}});
  ai(36, 1);
  struct Case {
    const char* name;
    s32 (*handler)(FightTrainer*, FightOutVexlorn*, u16, FightOutVexlorn*);
    uint16_t attackerHp, targetHp;
    std::vector<uint16_t> targetConditions;
    int32_t value;
  } cases[] = {
      {"pain sharing, both at 50 %", fightTrainerAiWazaValueItamiwake, 100, 100, {}, 0},
      {"pain sharing, 10 % against 30 %", fightTrainerAiWazaValueItamiwake, 20, 60, {}, 3},
      {"pain sharing, 60 % against 20 %", fightTrainerAiWazaValueItamiwake, 120, 40, {}, 5},
      {"taking along at exactly 10 %", fightTrainerAiWazaValueMitizure, 20, 200, {}, 11},
      {"taking along at 30 %", fightTrainerAiWazaValueMitizure, 60, 200, {}, 10},
      {"taking along at 51 %", fightTrainerAiWazaValueMitizure, 102, 200, {}, 0},
      {"recoil every call", fightTrainerAiWazaValueHandou, 200, 200, {}, 7},
      {"fighting-spirit punch, a sleeping opponent", fightTrainerAiWazaValueKiaipanti, 200, 200, {8}, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creature a, d;
    a.hp = c.attackerHp;
    d.hp = c.targetHp;
    d.conditions = c.targetConditions;
    set_creature(ai_creature(), a);
    set_creature(opponent(), d);
    EXPECT_EQ(c.handler(ai_trainer(), ai_creature(), 10, opponent()), c.value);
  }
}

}  // namespace
}  // namespace aitest

namespace aitest {
namespace {

TEST_F(TrainerAiMended, WeatherValuesFollowTheWeatherSeen) {
  records({{310, 1}, {311, 2}, {312, 3}, {290, 4}, {291, 5}, {463, 6}});
  weather(81);  // weather 3
  FightTrainer* t = ai_trainer();
  EXPECT_EQ(fightTrainerAiWazaValueUezaabooru(t, ai_creature(), 311, opponent()), 3);
  EXPECT_EQ(fightTrainerAiWazaValueSooraabiimu(t, ai_creature(), 76, opponent()), 4);
  // Ability 13 seen on the field: no weather.
  ai(43, 1);
  Creature a;
  a.ability = 13;
  set_creature(ai_creature(), a);
  EXPECT_EQ(fightTrainerAiWazaValueUezaabooru(t, ai_creature(), 311, opponent()), 0);
  EXPECT_EQ(fightTrainerAiWazaValueSooraabiimu(t, ai_creature(), 76, opponent()), 5);
  // The substitute at 80 % and at 79 %.
  a.hp = 160;
  set_creature(ai_creature(), a);
  EXPECT_EQ(fightTrainerAiWazaValueMigawari(t, ai_creature(), 164, opponent()), 6);
  a.hp = 159;
  set_creature(ai_creature(), a);
  EXPECT_EQ(fightTrainerAiWazaValueMigawari(t, ai_creature(), 164, opponent()), 0);
}

}  // namespace
}  // namespace aitest

namespace aitest {
namespace {

TEST_F(TrainerAiMended, AccuracyValuesReadTheStagesSeen) {
  records({{78, 1}, {79, 2}, {80, 4}, {88, 10}, {89, 20}, {90, 40}});
  FightTrainer* t = ai_trainer();
  Creature a, d;
  a.stages[5] = 5;  // accuracy below 6
  d.stages[6] = 8;  // evasion above 6
  set_creature(ai_creature(), a);
  set_creature(opponent(), d);
  EXPECT_EQ(fightTrainerAiWazaValueHittyuu(t, ai_creature(), 10, opponent()), 3);
  EXPECT_EQ(fightTrainerAiWazaValueAteminage(t, ai_creature(), 10, opponent()), 70);
  // Condition 25 seen on the target caps its evasion at 6.
  ai(36, 1);
  d.conditions = {25};
  set_creature(opponent(), d);
  EXPECT_EQ(fightTrainerAiWazaValueHittyuu(t, ai_creature(), 10, opponent()), 2);
}

}  // namespace
}  // namespace aitest
