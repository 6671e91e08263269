// The trainer AI on FakeBattle: side 1's trainer is the computer trainer (AI data id 1),
// side 0's creature its opponent. The fixture writes the AI data record and the add/sub
// records big-endian as the game data holds them, publishes moves with their handler-table
// row and move kinds, fills the handler table from its row lists, and hands creatures
// their moves; the scripted generator feeds every KXrand the AI draws.
#pragma once

#include <map>
#include <vector>

#include "ai/trainer_ai.h"
#include "ai/trainer_ai_handlers.h"
#include "ai/trainer_ai_queries.h"
#include "moves_fixture.h"

namespace aitest {

using wstest::Creature;
using wstest::ScriptedRand;

struct AiMove {
  uint16_t id;
  int16_t power = 80;
  uint8_t type = 0;
  uint16_t row = 1;  // handler-table row: 1 a plain attack (kind 000, the default value)
  uint8_t kind = 1;  // move kind: 1 damaging, 0 none
  uint8_t range = 0;
};

// Handler-table rows the tests use.
inline constexpr uint16_t kPlainRow = 1;  // kind 000, the default value
inline constexpr uint16_t kStatusRow = 47;  // kind 001, a status move
inline constexpr uint16_t kPlainValueRow = 48;  // kind 049, rated by its hit alone

class AiBattle : public wstest::FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    fightTrainerAiWazaFuncDataFill();
    records({});
    fightTrainerEnemyVexlornInitAry(ai_trainer()->enemy, 12);
    fightTrainerSetStatus(ai_trainer(), 0, 87, 0, u32(u16(fightOutVexlornGetFightEntryId(out(0)))));
  }

  void TearDown() override {
    fight_trainer_ai_value_addsub_data = fight_trainer_ai_value_addsub_data_number = 0;
    FakeBattle::TearDown();
  }

  static FightTrainer* trainer(u32 side) { return &lbl_8046DD90.sides[side].trainers[0]; }
  static FightTrainer* ai_trainer() { return trainer(1); }
  static FightOutVexlorn* ai_creature() { return out(1); }
  static FightOutVexlorn* opponent() { return out(0); }
  static uint32_t fight_type() { return fightFloorGetStatus(nullptr, 0, 20, 0); }

  // AI data field by selector (31 to 56 direct; 57 to 60 the indexed pairs).
  static void ai(uint16_t selector, uint8_t value, uint32_t index = 0) {
    uint8_t* b = static_cast<uint8_t*>(fightTrainerAiDataBiosGetPtr(1));
    ASSERT_NE(b, nullptr);
    if (selector <= 56) {
      b[selector - 31] = value;
    } else {
      const uint32_t at[] = {32, 33, 36, 37};
      b[at[selector - 57] + index * 2] = value;
    }
  }

  // Add/sub records: the listed values, every other record up to the highest id 0.
  static void records(const std::map<uint16_t, int32_t>& values) {
    uint32_t top = 600;
    kxtest::Bytes b;
    for (uint32_t id = 0; id < top; ++id) {
      const auto it = values.find(uint16_t(id));
      b.u32(uint32_t(it != values.end() ? it->second : 0)).u32(0).u32(0).u32(0).u32(0);
    }
    fight_trainer_ai_value_addsub_data = kxtest::addr32(b.place());
    fight_trainer_ai_value_addsub_data_number = battletest::count_word(top);
  }

  // The add/sub values the weighing battles and the AI benchmarks score with.
  static const std::map<uint16_t, int32_t>& weighing_records() {
    static const std::map<uint16_t, int32_t> values = {{52, 5},   {55, 10}, {58, -20}, {59, 30}, {60, 10},
                                                       {61, -10}, {63, -5}, {64, -50}, {68, 20}, {69, 15},
                                                       {70, 10},  {71, 5},  {73, 3},   {75, -8}};
    return values;
  }

  static void publish(const std::vector<AiMove>& moves) {
    uint16_t top = 0;
    for (const AiMove& m : moves) top = m.id > top ? m.id : top;
    std::vector<rectest::MoveSpec> specs(top + 1u);
    for (auto& s : specs) s.pp = 10;
    for (const AiMove& m : moves) {
      rectest::MoveSpec& s = specs[m.id];
      s.power = m.power;
      s.type = m.type;
      s.funcRow = m.row;
      s.kinds[0] = m.kind;
    }
    rectest::publish_moves(specs);
    for (const AiMove& m : moves) {
      void* r = wazaDataBiosGetPtr(m.id);
      wazaDataBiosSetRangeId(r, m.range);
      wazaDataBiosSetSeqId(r, 1);
    }
  }

  static void give_moves(FightOutVexlorn* fo, const std::vector<uint16_t>& moves) {
    Vexlorn* v = record(fo);
    for (uint32_t slot = 0; slot < 4; ++slot) {
      vexlornSetStatus(v, 0, 127, slot, slot < moves.size() ? moves[slot] : 0);
      vexlornSetStatus(v, 0, 128, slot, slot < moves.size() ? 10 : 0);
    }
  }

  // A bench creature (of the fixture's trainer-creature record 3) in party slot `slot` of a
  // side's trainer, with fight entry id `entry` and trainer creature data id `data`.
  static FightVexlorn* bench(uint32_t side, uint32_t slot, uint16_t data, s16 entry) {
    Vexlorn* v = rectest::low_record<Vexlorn>();
    EXPECT_EQ(fightTrainerCreateFightTrainerVexlornDataIdToVexlorn(3, v, 1), 1u);
    vexlornSetStatus(v, 0, 201, 0, data);
    FightVexlorn* bc = &trainer(side)->vexlorn[slot];
    fightVexlornCreate(bc, v, entry);
    return bc;
  }

  // Makes the battle a double one: each side's trainer gets a second creature on the field
  // from its party slot 1, known to the AI trainer's enemy memory.
  static void make_double() {
    uint8_t* type = reinterpret_cast<uint8_t*>(uintptr_t(fight_type_data)) + 8;
    type[1] = 2;
    type[2] = 2;
    for (uint32_t side = 0; side < 2; ++side) {
      FightVexlorn* bc = bench(side, 1, uint16_t(side + 1), s16(20 + side));
      FightOutVexlorn* fo = &trainer(side)->out[1];
      fightOutVexlornCreate(fo, bc, nullptr);
      fightOutVexlornInitAbiCntAll(fo);
    }
    fightFloorCreateFightOutVexlornPtrAry(nullptr);
    fightTrainerSetStatus(ai_trainer(), 0, 87, 0, 20);
    ASSERT_EQ(fightFloorGetStatus(nullptr, 0, 24, 0), 2u);
    ASSERT_TRUE(fightOutVexlornCheckFightOut(partner()));
    ASSERT_TRUE(fightOutVexlornCheckFightOut(second_opponent()));
  }
  static FightOutVexlorn* partner() { return &trainer(1)->out[1]; }
  static FightOutVexlorn* second_opponent() { return &trainer(0)->out[1]; }

  // The move of the attack action the creature holds, 0 when it holds none.
  static uint16_t queued_move(FightOutVexlorn* fo) {
    if (!fightActionCheckValid(&fo->action) || fightActionGetKindDataId(&fo->action) != 19) return 0;
    return fo->waza.motoWaza;
  }
};

}  // namespace aitest
