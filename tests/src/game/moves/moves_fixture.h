// FakeBattle: a battle built in memory from a short description for the move-script
// tests. It opens the battle fixture's one-on-one encounter on the battle core's records,
// then sets each creature's stats, stages, HP, level, types, ability and conditions, the
// weather and the rule flags, and publishes synthetic stage, critical, type and move
// tables and the condition rows the rules name. Scripts are placed by the assembler
// (ws_asm.h) and run directly or on a KX thread; the scripted generator feeds KXrand.
#pragma once

#include <string.h>

#include <vector>

#include "battle_fixture.h"
#include "battle/fight_grid.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/joutai.h"
#include "moves/fight_damage.h"
#include "moves/ws_machine.h"
#include "moves_fakes.h"
#include "records/game_tables.h"
#include "records/waza_data.h"
#include "ws_asm.h"

namespace wstest {

using battletest::BattleFixture;

struct Creature {
  uint16_t hp = 200, maxHp = 200;
  uint16_t attack = 100, defense = 100, specialAttack = 100, specialDefense = 100, speed = 100;
  uint8_t level = 50;
  uint8_t stages[7] = {6, 6, 6, 6, 6, 6, 6};  // attack, defence, sp. attack, sp. defence, speed, accuracy, evasion
  uint16_t types[2] = {9, 9};
  uint16_t ability = 0;
  std::vector<uint16_t> conditions;
};

struct MoveDef {
  uint16_t id;
  int16_t power = 80;
  uint8_t type = 0;
  uint8_t range = 0;
  uint16_t sequence = 1;
};

// Creature condition ids the rules test, each given a slot of its own (52 at most).
// Later additions go at the end, so that the earlier ones keep their slots; 19 and 54
// took the places of second entries of 56 and 57.
inline constexpr uint16_t kCreatureConditions[] = {
    5,  6, 8, 15, 20, 21, 25, 29, 31, 32, 33, 34, 36, 40, 42, 43, 44, 46, 50, 56, 57, 58, 61, 62, 16, 49,
    51, 7, 9, 10, 11, 12, 17, 18, 23, 41, 48, 55, 59, 60, 3,  4,  26, 27, 35, 37, 38, 13, 19, 54, 45, 52};

class FakeBattle : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    open_battle(doubles_);
    map_console_memory();
    fightActionFifoInit();
    battleSetResult(0);
    recorder().clear();
    // The scripts' area and the work variables start clear.
    memset(reinterpret_cast<void*>(uintptr_t(0x80378000u)), 0, 0x2000);
    memset(reinterpret_cast<void*>(uintptr_t(WS_WORK_BYTES)), 0, 8);
    wsSetServerStatusFlag(0);
    // No script frame is running when a battle opens; a frame left by another case would
    // be taken as the acting move's context.
    lbl_8047B610 = 0;
    lbl_8047B614 = 0;
    lbl_8047B62C = 0;
    for (uint32_t a :
         {uint32_t(WS_PENDING_FLAGS), uint32_t(WS_ANIM_COUNT_A), uint32_t(WS_ANIM_COUNT_B), uint32_t(WS_WORK_7E)}) {
      wsSetWorkByte(a, 0);
    }
    publish_rule_conditions();
    // Stage ratios n/2 (stage 6 is 2/2), the critical table 16, 8, 4, 3, 2.
    for (uint32_t i = 0; i < 16; ++i) {
      lbl_80375D10[i * 2] = uint8_t(i < 13 ? (i < 6 ? 2 : i - 4) : 0);
      lbl_80375D10[i * 2 + 1] = uint8_t(i < 6 ? 8 - i : 2);
    }
    lbl_80478D68 = 13;
    const uint8_t critical[5] = {16, 8, 4, 3, 2};
    memcpy(fight_waza_critical_data, critical, 5);
    fight_waza_critical_data_number = 5;
    memset(lbl_80279ED0, 0, sizeof lbl_80279ED0);
    publish_type_table();
    tenkou_data_number = 4;
    for (auto& row : tenkou_data) memset(row, 0, sizeof row);
    tenkou_data[1][0] = 1;
  }

  void TearDown() override {
    ScriptedRand::disarm();
    BattleFixture::TearDown();
  }

  // The encounter: one creature a side, or with `doubles` two a side (two of the hero's
  // party, the opponent's first two).
  void open_battle(bool doubles = false) {
    battletest::BattleSpec spec;
    if (doubles) spec.entries = 2, spec.out = 2;
    BattleFixture::open_battle(spec);
    ASSERT_TRUE(fightOutVexlornCheckFightOut(out(0)));
    ASSERT_TRUE(fightOutVexlornCheckFightOut(out(1)));
    if (doubles) {
      ASSERT_TRUE(fightOutVexlornCheckFightOut(out(0, 1)));
      ASSERT_TRUE(fightOutVexlornCheckFightOut(out(1, 1)));
    }
  }

  static FightOutVexlorn* out(u32 side, u32 index = 0) { return &lbl_8046DD90.sides[side].trainers[0].out[index]; }
  static FightSide* side(u32 s) { return &lbl_8046DD90.sides[s]; }
  static Vexlorn* record(FightOutVexlorn* fo) { return fightOutVexlornGetVexlornPtr(fo); }
  static FightWaza* move_record(FightOutVexlorn* fo) { return &fo->waza; }

  // Rows of the condition table: creature conditions in their own slots, move-owned
  // conditions 63 to 71 in the move record's nine slots, side conditions 72 and 73, and
  // the floor's weather conditions 78 to 85 (79 and 83 weather 1, 80 and 84 weather 2).
  static void publish_rule_conditions() {
    memset(lbl_8035BBA8, 0, sizeof lbl_8035BBA8);
    auto row = [](uint16_t id, uint8_t kind, uint8_t slot, uint16_t selector) {
      uint8_t* r = lbl_8035BBA8 + id * 20;
      r[0] = kind;
      r[1] = slot;
      r[2] = 1;
      r[8] = uint8_t(selector >> 8);
      r[9] = uint8_t(selector);
    };
    uint8_t slot = 0;
    for (uint16_t id : kCreatureConditions) row(id, 5, slot++, 216);
    for (uint16_t id = 63; id <= 71; ++id) row(id, 6, uint8_t(id - 63), 42);
    row(72, 8, 0, 6);
    row(73, 8, 1, 6);
    for (uint16_t id = 78; id <= 85; ++id) row(id, 7, 0, 9);
    lbl_80478B48 = 86;
  }

  // A row of the condition table: owner kind, slot, write mode (1 always, 3 not twice, 4
  // stacking) and owner selector.
  static void condition_row(uint16_t id, uint8_t kind, uint8_t slot, uint8_t mode, uint16_t selector) {
    uint8_t* r = lbl_8035BBA8 + id * 20;
    memset(r, 0, 20);
    r[0] = kind;
    r[1] = slot;
    r[2] = mode;
    r[8] = uint8_t(selector >> 8);
    r[9] = uint8_t(selector);
  }
  // Gives condition `id` the row of `like`: a condition the fixture has no slot for shares
  // the slot of one the test does not use.
  static void share_slot(uint16_t id, uint16_t like) { memcpy(lbl_8035BBA8 + id * 20, lbl_8035BBA8 + like * 20, 20); }

  // 18 types: 0 to 8 physical, 10 to 17 special, 9 typeless; every matchup neutral unless
  // set with matchup().
  void publish_type_table() {
    types_.assign(18 * 44, 0);
    for (uint32_t t = 0; t < 18; ++t) {
      types_[t * 44] = t < 9 ? 1 : (t == 9 ? 0 : 2);
      for (uint32_t d = 0; d < 18; ++d) matchup(t, d, 63);
    }
    type_block_ = reinterpret_cast<uint8_t*>(pc_lowmem_alloc(types_.size()));
    memcpy(type_block_, types_.data(), types_.size());
    zokusei_data = kxtest::addr32(type_block_);
    zokusei_data_number = 18;
  }

 public:
  void matchup(uint32_t attacking, uint32_t defending, uint16_t code) {
    uint8_t* r = (type_block_ != nullptr ? type_block_ : types_.data()) + attacking * 44 + 8 + defending * 2;
    memcpy(r, &code, 2);
  }
  void category(uint32_t type, uint8_t c) { type_block_[type * 44] = c; }

 protected:
  static void set_moves(const std::vector<MoveDef>& moves) {
    uint16_t top = 0;
    for (const MoveDef& m : moves) top = m.id > top ? m.id : top;
    std::vector<rectest::MoveSpec> specs(top + 1u);
    for (auto& s : specs) s.pp = 10;
    rectest::publish_moves(specs);
    for (const MoveDef& m : moves) {
      void* r = wazaDataBiosGetPtr(m.id);
      wazaDataBiosSetIryoku(r, m.power);
      wazaDataBiosSetZokuseiDataId(r, m.type);
      wazaDataBiosSetRangeId(r, m.range);
      wazaDataBiosSetSeqId(r, m.sequence);
    }
  }

  static void set_creature(FightOutVexlorn* fo, const Creature& c) {
    Vexlorn* v = record(fo);
    v->hp = c.hp;
    v->status[VEXLORN_STAT_MAXHP] = c.maxHp;
    v->status[VEXLORN_STAT_ATK] = c.attack;
    v->status[VEXLORN_STAT_DEF] = c.defense;
    v->status[VEXLORN_STAT_SPATK] = c.specialAttack;
    v->status[VEXLORN_STAT_SPDEF] = c.specialDefense;
    v->status[VEXLORN_STAT_SPEED] = c.speed;
    v->level = c.level;
    v->itemDataId = 0;
    memcpy(fo->abicnt, c.stages, 7);
    fo->zokusei[0] = c.types[0];
    fo->zokusei[1] = c.types[1];
    fo->tokusei = c.ability;
    joutaiInitAry(fo->joutai, 52);
    for (uint16_t id : c.conditions) joutaiWriteJoutaiDataId(fo, id, 0);
  }

  // Makes side 0's creature the attacker with `move` in its move record, side 1's the
  // defender.
  static void engage(uint16_t move, uint32_t attackerSide = 0) {
    FightOutVexlorn* a = out(attackerSide);
    FightOutVexlorn* d = out(1 - attackerSide);
    fightFloorSetStatus(nullptr, 0, 54, 0, kxtest::addr32(a));
    fightFloorSetStatus(nullptr, 0, 66, 0, kxtest::addr32(d));
    fightWazaInit(&a->waza);
    fightWazaCreate(&a->waza, 0, move, 0, 0);
  }

  static void weather(uint16_t conditionId) { joutaiWriteJoutaiDataId(&lbl_8046DD90, conditionId, 0); }

  // Runs `body` on a KX thread, as the battle runs its steps: what they build on their stack
  // (an action they queue, the speed order) then lies in memory the game can see. The steps
  // yield only while a message or sequence is pending. Answers whether it finished within
  // 100 frames.
  static bool on_battle_thread(void (*body)()) {
    thread_body_ = body;
    thread_done_ = false;
    KXThread* t = KXthreadCreate(10, floorGetCurrentContext(), 0x8000, 1, 1, reinterpret_cast<void*>(battle_thread));
    if (t == nullptr) return false;
    for (uint32_t frame = 0; frame < 100 && !thread_done_; ++frame) KXthreadExecuteAll();
    return thread_done_;
  }

  // Both creatures plain, side 0's attacking with `move`, the flag word `flags` and the
  // message variant 9, which no opcode sets, so that a test sees whether one did.
  static void fresh(uint16_t move = 1, uint32_t flags = 0) {
    set_creature(out(0), Creature{});
    set_creature(out(1), Creature{});
    engage(move);
    wsSetServerStatusFlag(flags);
    wsSetWorkByte(WS_WORK_BYTES + 5, 9);
  }
  // What the rule tests read back: the message variant, a creature condition, a field of
  // the attacker's move record and a move condition on it, and a record's relative id.
  static uint8_t variant() { return wsGetWorkByte(WS_WORK_BYTES + 5); }
  static bool has(FightOutVexlorn* fo, uint16_t id) { return fightOutVexlornIsVexlornJoutaiDataId(fo, id) != 0; }
  static int32_t move_field(uint16_t id) { return int32_t(wazaGetStatus(move_record(out(0)), 0, id, 0)); }
  static bool marked(uint16_t id) { return fightWazaIsJoutaiDataId(move_record(out(0)), id) != 0; }
  static uint32_t relative(const void* record) {
    return fightTargetGetTragetPtrToRelativeHostSideFightTargetId(const_cast<void*>(record),
                                                                  fightFloorGetStatus(nullptr, 0, 20, 0));
  }

  static uint32_t battle_thread(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
    thread_body_();
    thread_done_ = true;
    return 0;
  }
  static inline void (*thread_body_)() = nullptr;
  static inline bool thread_done_ = false;

  // Set by a suite that plays two on two, before SetUp.
  bool doubles_ = false;
  std::vector<uint8_t> types_;
  uint8_t* type_block_ = nullptr;
};

}  // namespace wstest
