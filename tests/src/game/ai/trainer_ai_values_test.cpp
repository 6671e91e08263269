// The starting values of the moves that weigh stats, conditions, turns, weather, sides,
// partners and items, on FakeBattle with synthetic add/sub records: every row of the
// handler table names its value handler, and each handler adds its records exactly where
// its steps say, as far as the AI data lets the trainer see.
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ai_fixture.h"
#include "records/game_tables.h"

namespace aitest {
namespace {

using Handler = s32 (*)(FightTrainer*, FightOutVexlorn*, u16, FightOutVexlorn*);

class TrainerAiValueHandlers : public AiBattle {
 protected:
  void SetUp() override {
    AiBattle::SetUp();
    // 10 a plain attack (type 0, physical), 45 an attack-lowering move, 70 a move with a
    // 30 % added effect, 80 a move of the enduring row.
    publish({{10}, {45, 0, 0, 45, 0}, {70, 60, 0, 40}, {80, 0, 0, 203, 0}});
    wazaDataBiosSetAddFightKoukaAvg(wazaDataBiosGetPtr(70), 30);
    // Species 3 and 4 for the creatures whose base stats a case weighs.
    std::vector<rectest::SpeciesSpec> species(5);
    species[0].name = 0;
    for (int s = 1; s <= 4; ++s) {
      species[s].name = uint32_t(700 + s);
      for (uint16_t& b : species[s].basis) b = 100;
    }
    species_ = rectest::publish_species(species);
    set_creature(ai_creature(), Creature{});
    set_creature(opponent(), Creature{});
    vexlornSetStatus(record(ai_creature()), 0, 110, 0, 3);
    vexlornSetStatus(record(opponent()), 0, 110, 0, 4);
  }

  // Species base stat: 0 HP, 1 attack, 2 defence, 3 special attack, 4 special defence, 5 speed.
  void basis(uint16_t species, uint32_t stat, uint16_t value) {
    uint8_t* at = species_ + species * 284u + 132u + stat * 2u;
    at[0] = uint8_t(value >> 8);
    at[1] = uint8_t(value);
  }

  s32 value(Handler h, uint16_t move = 10) { return h(ai_trainer(), ai_creature(), move, opponent()); }

  uint8_t* species_ = nullptr;
};

TEST_F(TrainerAiValueHandlers, EveryRowNamesItsValueHandler) {
  for (u32 row = 0; row < WAZA_FUNC_ROWS; ++row) {
    SCOPED_TRACE(row);
    const FightTrainerAiWazaFunc f = fightTrainerAiWazaFuncDataRow(row, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(waza_func_data[row * 5], kxtest::addr32(reinterpret_cast<void*>(f)));
  }
  // The stat-lowering handlers that the mist move compares against stay seven functions,
  // each the handler of its rows.
  const struct {
    u32 row;
    FightTrainerAiWazaFunc handler;
  } lowering[] = {{45, fightTrainerAiWazaValueKougekiDaun},  {81, fightTrainerAiWazaValueSubayasaDaun},
                  {39, fightTrainerAiWazaValueBougyoDaun},   {313, fightTrainerAiWazaValueTokubouDaun},
                  {28, fightTrainerAiWazaValueMeityuuDaun},  {230, fightTrainerAiWazaValueKaihiDaun},
                  {321, fightTrainerAiWazaValueKusuguruDaun}};
  for (const auto& a : lowering) {
    EXPECT_EQ(fightTrainerAiWazaFuncDataRow(a.row, 0), a.handler) << a.row;
    for (const auto& b : lowering) {
      if (&a != &b) {
        EXPECT_NE(a.handler, b.handler);
      }
    }
  }
  EXPECT_EQ(fightTrainerAiWazaFuncDataRow(276, 0), fightAiValueSoubiItem17);
  EXPECT_EQ(fightTrainerAiWazaFuncDataRow(358, 0), nullptr);
}

TEST_F(TrainerAiValueHandlers, StatRaisingValuesWeighTheUsersStages) {
  records({{484, 1},
           {485, 2},
           {486, 4},
           {487, 8},
           {468, 16},
           {469, 32},
           {372, 1},
           {373, 2},
           {374, 4},
           {375, 8},
           {376, 16},
           {305, 40},
           {306, 3},
           {303, 5},
           {304, 7}});
  struct Case {
    const char* name;
    Handler handler;
    uint8_t stageTotalLimit;  // AI data selector 46
    uint8_t attackStage;
    bool seeConditions, seeTypes;
    uint16_t userType;
    int32_t value;
  } cases[] = {
      {"attack up at stage 12 at the limit: R3 and 6 x R4", fightTrainerAiWazaValueKougekiAppu, 0, 12, false, false, 9,
       4 + 6 * 8},
      {"attack up at stage 6 below the limit: R1 and 0 x R4", fightTrainerAiWazaValueKougekiAppu, 255, 6, false, false,
       9, 1},
      {"stockpiling with the condition hidden", fightTrainerAiWazaValueTakuwaeru, 255, 6, false, false, 9, 16},
      {"curse with types hidden takes the stage branch", fightTrainerAiWazaValueNoroi, 255, 6, false, false, 7, 4},
      {"curse of a ghost at full HP", fightTrainerAiWazaValueNoroi, 255, 6, false, true, 7, 1 + 8},
      {"attack-up effect: 30 over 40 adds 0, at stage 12 30 over 3", fightTrainerAiWazaValueTuikaKougekiAppu, 255, 12,
       false, false, 9, 10},
      {"attack-up effect at stage 11", fightTrainerAiWazaValueTuikaKougekiAppu, 255, 11, false, false, 9, 0},
      {"steel wing at defence 6", fightTrainerAiWazaValueHaganenotubasa, 255, 6, false, false, 9, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ai(46, c.stageTotalLimit);
    ai(36, c.seeConditions);
    ai(42, c.seeTypes);
    Creature a;
    a.stages[0] = c.attackStage;
    a.types[0] = c.userType;
    set_creature(ai_creature(), a);
    EXPECT_EQ(value(c.handler, 70), c.value);
  }
}

TEST_F(TrainerAiValueHandlers, StatLoweringValuesWeighTheTargetsStagesAndBaseStats) {
  records({{385, 1},   {386, 2},   {387, 4},   {388, 8}, {393, 16},  {394, 32},  {395, 64},
           {223, 1},   {224, 2},   {225, 4},   {226, 8}, {296, 1},   {297, 2},   {298, 4},
           {299, 8},   {438, 1},   {439, 100}, {440, 2}, {441, 100}, {442, 100}, {443, 100},
           {444, 100}, {445, 100}, {446, 1},   {447, 2}, {448, 4},   {449, 8},   {450, 9}});
  struct Case {
    const char* name;
    Handler handler;
    uint8_t targetStages[7];
    uint16_t targetSpeed, targetAttack, targetSpecialAttack;
    uint16_t targetAbility;
    int32_t value;
  } cases[] = {
      {"speed down against a faster target",
       fightTrainerAiWazaValueSubayasaDaun,
       {6, 6, 6, 6, 6, 6, 6},
       120,
       100,
       100,
       0,
       1},
      {"speed down against a slower target",
       fightTrainerAiWazaValueSubayasaDaun,
       {6, 6, 6, 6, 6, 6, 6},
       80,
       100,
       100,
       0,
       2},
      {"attack down: special attack below attack, stage 4",
       fightTrainerAiWazaValueKougekiDaun,
       {4, 6, 6, 6, 6, 6, 6},
       100,
       120,
       90,
       0,
       4 + 8},
      {"attack down: equal base stats, stage 5",
       fightTrainerAiWazaValueKougekiDaun,
       {5, 6, 6, 6, 6, 6, 6},
       100,
       100,
       100,
       0,
       0},
      {"evasion down at 5", fightTrainerAiWazaValueKaihiDaun, {6, 6, 6, 6, 6, 6, 5}, 100, 100, 100, 0, 0},
      {"evasion down at 6", fightTrainerAiWazaValueKaihiDaun, {6, 6, 6, 6, 6, 6, 6}, 100, 100, 100, 0, 0},
      {"evasion down at 7", fightTrainerAiWazaValueKaihiDaun, {6, 6, 6, 6, 6, 6, 7}, 100, 100, 100, 0, 32},
      {"evasion down at 4", fightTrainerAiWazaValueKaihiDaun, {6, 6, 6, 6, 6, 6, 4}, 100, 100, 100, 0, 64},
      {"accuracy down at 4", fightTrainerAiWazaValueMeityuuDaun, {6, 6, 6, 6, 6, 4, 6}, 100, 100, 100, 0, 16},
      {"mud with the guarding ability hidden",
       fightTrainerAiWazaValueDorokake,
       {6, 6, 6, 6, 6, 6, 6},
       100,
       100,
       100,
       51,
       1},
      {"overheat with nothing else", fightTrainerAiWazaValueOobaahiito, {6, 6, 6, 6, 6, 6, 6}, 100, 100, 100, 0, 4},
      {"black fog: an opponent at attack 9 and speed 12",
       fightTrainerAiWazaValueKuroikiri,
       {9, 6, 6, 6, 12, 6, 6},
       100,
       100,
       100,
       0,
       1 + 2},
      {"self-suggestion over all four bands",
       fightTrainerAiWazaValueJikoanji,
       {8, 10, 3, 0, 5, 6, 7},
       100,
       100,
       100,
       0,
       1 + 2 + 4 + 8},
      {"self-suggestion at 5, 6 and 7", fightTrainerAiWazaValueJikoanji, {5, 6, 7, 5, 6, 7, 6}, 100, 100, 100, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creature d;
    memcpy(d.stages, c.targetStages, 7);
    d.ability = c.targetAbility;
    set_creature(opponent(), d);
    basis(4, 5, c.targetSpeed);
    basis(4, 1, c.targetAttack);
    basis(4, 3, c.targetSpecialAttack);
    EXPECT_EQ(value(c.handler), c.value);
  }
  // The mist move rates the target's last move by its value handler.
  set_creature(opponent(), Creature{});
  EXPECT_EQ(value(fightTrainerAiWazaValueSiroikiri), 0);  // no move used yet
  vexlornSetStatus(opponent(), 0, 241, 0, 45);
  EXPECT_EQ(value(fightTrainerAiWazaValueSiroikiri), 9);
  vexlornSetStatus(opponent(), 0, 241, 0, 10);
  EXPECT_EQ(value(fightTrainerAiWazaValueSiroikiri), 0);
}

TEST_F(TrainerAiValueHandlers, StatusAndConfusionValues) {
  records({{332, 1},
           {333, 2},
           {379, 4},
           {275, 10},
           {276, 100},
           {277, 100},
           {266, 1},
           {267, 2},
           {268, 4},
           {455, 1},
           {456, 2},
           {457, 4},
           {458, 8}});
  struct Case {
    const char* name;
    Handler handler;
    bool seeConditions;
    std::vector<uint16_t> targetConditions;
    int32_t value;
  } cases[] = {
      {"sleep with conditions hidden: the target counts as healthy", fightTrainerAiWazaValueNemurare, false, {8}, 1},
      {"nightmare on a target seen with condition 23", fightTrainerAiWazaValueAkumu, true, {23}, 0},
      {"nightmare on an awake target", fightTrainerAiWazaValueAkumu, true, {}, 4},
      {"poison effect: chance 30 over record 275 at 10", fightTrainerAiWazaValueTuikaDoku, false, {}, 3},
      {"exploding punch every call", fightTrainerAiWazaValueBakuretuPanti, true, {}, 2},
      {"dance with no partner in a single battle", fightTrainerAiWazaValueHurahuradansu, true, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ai(36, c.seeConditions);
    Creature d;
    d.conditions = c.targetConditions;
    set_creature(opponent(), d);
    EXPECT_EQ(value(c.handler, 70), c.value);
  }
  // A divisor record at 0 adds nothing and stops nothing.
  records({{275, 0}, {276, 5}});
  EXPECT_EQ(value(fightTrainerAiWazaValueTuikaDoku, 70), 0);
}

TEST_F(TrainerAiValueHandlers, TheTerrainMoveFollowsTheTerrainsEffect) {
  records({{176, 10}, {186, 3}, {227, 5}, {229, 7}});
  ai(36, 1);
  const u16 terrain = u16(fightFloorGetStatus(nullptr, 0, 15, 0));
  ASSERT_LT(terrain, 9u);
  const u32 savedCount = tikei_data_number;
  tikei_data_number = 9;
  auto effect = [&](u16 id) { memcpy(&tikei_data[terrain][2], &id, 2); };
  basis(3, 5, 120);  // the user is faster
  effect(3);
  EXPECT_EQ(value(fightTrainerAiWazaValueHimitunotikara, 70), 0);
  effect(8);
  const s32 flinch = value(fightTrainerAiWazaValueTuikaHirumi, 70);
  EXPECT_EQ(flinch, 3);  // 30 / 10
  EXPECT_EQ(value(fightTrainerAiWazaValueHimitunotikara, 70), flinch);
  effect(7);
  Creature d;
  d.conditions = {9};
  set_creature(opponent(), d);
  EXPECT_EQ(value(fightTrainerAiWazaValueHimitunotikara, 70), 30 / 5 + 30 / 7);
  effect(0);
  tikei_data_number = savedCount;
}

TEST_F(TrainerAiValueHandlers, TurnAndCounterValues) {
  records({{156, 1},
           {157, 0},
           {158, 2},
           {354, 1},
           {355, 2},
           {356, 4},
           {357, 8},
           {362, 1},
           {363, 2},
           {366, 4},
           {367, 8},
           {368, 16},
           {369, 32},
           {370, 64},
           {95, 3},
           {96, 4},
           {187, 1},
           {188, 2}});
  // The rolling move with record 157 at 0 skips its division.
  EXPECT_EQ(value(fightTrainerAiWazaValueKorogaru), 2);
  EXPECT_EQ(value(fightTrainerAiWazaValueKamaitati), 7);
  basis(3, 5, 90);  // the user is slower
  EXPECT_EQ(value(fightTrainerAiWazaValueGoddobaado), 2);
  // Counter: an opponent whose base attack tops its special attack; equal stats never count.
  basis(4, 1, 100);
  basis(4, 3, 100);
  EXPECT_EQ(value(fightTrainerAiWazaValueKauntaa), 0);
  EXPECT_EQ(value(fightTrainerAiWazaValueMiraakooto), 0);
  basis(4, 1, 130);
  EXPECT_EQ(value(fightTrainerAiWazaValueKauntaa), 1);
  EXPECT_EQ(value(fightTrainerAiWazaValueMiraakooto), 0);
  // The target last used move 10, a physical type: counter adds 355, mirror coat not 357.
  ai(42, 1);
  vexlornSetStatus(opponent(), 0, 241, 0, 10);
  EXPECT_EQ(value(fightTrainerAiWazaValueKauntaa), 1 + 2);
  EXPECT_EQ(value(fightTrainerAiWazaValueMiraakooto), 0);
  vexlornSetStatus(opponent(), 0, 241, 0, 355);
  EXPECT_EQ(value(fightTrainerAiWazaValueKauntaa), 1);
  // Enduring at exactly 1 HP, holding nothing, after a successful endure, in weather 3.
  Creature a;
  a.hp = 1;
  set_creature(ai_creature(), a);
  EXPECT_EQ(value(fightTrainerAiWazaValueKoraeru, 80), 2 + 16 + 32);
  vexlornSetStatus(ai_creature(), 0, 241, 0, 203);
  vexlornSetStatus(ai_creature(), 0, 252, 0, 1);
  weather(81);
  EXPECT_EQ(value(fightTrainerAiWazaValueKoraeru, 80), 2 + 8 + 16 + 32 + 64);
}

TEST_F(TrainerAiValueHandlers, SideAndItemValues) {
  records({{545, 1},
           {546, 2},
           {452, 4},
           {292, 1},
           {293, 2},
           {294, 4},
           {295, 8},
           {432, 1},
           {433, 2},
           {434, 4},
           {322, 16},
           {235, 32},
           {245, 64},
           {451, 3}});
  // A wall on the target's side.
  EXPECT_EQ(value(fightTrainerAiWazaValueKawarawari), 0);
  joutaiWriteJoutaiDataId(side(0), 72, 0);
  EXPECT_EQ(value(fightTrainerAiWazaValueKawarawari), 1);
  // No spikes yet.
  EXPECT_EQ(value(fightTrainerAiWazaValueMakibisi), 4);
  // Items: the user holds one, so it steals nothing; the target's item can be knocked off.
  vexlornSetStatus(record(ai_creature()), 0, 130, 0, 3);
  vexlornSetStatus(record(opponent()), 0, 130, 0, 4);
  EXPECT_EQ(value(fightTrainerAiWazaValueDouguUbau), 0);
  EXPECT_EQ(value(fightTrainerAiWazaValueHatakiotosu), 4);
  // Recycling needs a used item.
  EXPECT_EQ(value(fightTrainerAiWazaValueRisaikuru), 0);
  vexlornSetStatus(ai_creature(), 0, 250, 0, 5);
  EXPECT_EQ(value(fightTrainerAiWazaValueRisaikuru), 3);
  // Helping hand with no partner and no ally's attack chosen.
  EXPECT_EQ(value(fightTrainerAiWazaValueTedasuke), 0);
  // Pursuit and the fire vortex by whether the target could be replaced.
  FightVexlorn* candidates[6];
  const bool replacement = fightTrainerGetIrekaeFightVexlornAry(
                               fightFloorGetFightOutVexlornPtrToFightTrainerPtr(nullptr, opponent()), candidates) != 0;
  EXPECT_EQ(value(fightTrainerAiWazaValueOiuti), replacement ? 0 : 16);
  EXPECT_EQ(value(fightTrainerAiWazaValueHonoonouzu), replacement ? 32 : 64);
}

TEST_F(TrainerAiValueHandlers, PartnerValuesInADoubleBattle) {
  make_double();
  // 30 a blast move (row 120), 31 a plain attack, 32 a status move.
  publish({{10}, {30, 200, 0, 120}, {31}, {32, 0, 0, kStatusRow, 0}});
  records({{471, 1},
           {472, 2},
           {475, 4},
           {477, 8},
           {207, 1},
           {208, 2},
           {209, 4},
           {433, 1},
           {434, 2},
           {455, 1},
           {456, 2},
           {457, 4},
           {458, 8},
           {422, 1}});
  ai(42, 1);
  Creature ghost;
  ghost.types[0] = 7;
  set_creature(ai_creature(), ghost);
  set_creature(partner(), Creature{});
  set_creature(second_opponent(), Creature{});
  give_moves(partner(), {30, 31, 32});
  // A ghost protecting while its partner knows a blast move: 471 and 475, not 477.
  EXPECT_EQ(value(fightTrainerAiWazaValueMamoru), 1 + 4);
  // Helping hand: the partner knows two damaging moves (433 once) and has no action yet.
  EXPECT_EQ(value(fightTrainerAiWazaValueTedasuke), 1);
  // The dance: two a side and a partner on the field.
  EXPECT_EQ(value(fightTrainerAiWazaValueHurahuradansu), 1 + 8);
  // Follow me with types hidden never finds a strong matchup.
  ai(42, 0);
  EXPECT_EQ(value(fightTrainerAiWazaValueKonoyubitomare), 0);
  // Freezing wind: both opponents (species 4) outspeed the allies (species 3), so 207 twice
  // and 208 once; no ally outspeeds the target.
  vexlornSetStatus(record(partner()), 0, 110, 0, 3);
  vexlornSetStatus(record(second_opponent()), 0, 110, 0, 4);
  basis(3, 5, 80);
  EXPECT_EQ(value(fightTrainerAiWazaValueKogoerukaze), 1 + 1 + 2);
  basis(3, 5, 120);
  EXPECT_EQ(value(fightTrainerAiWazaValueKogoerukaze), 2 + 4);
}

}  // namespace
}  // namespace aitest
