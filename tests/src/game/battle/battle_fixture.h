// A synthetic battle for the battle tests: the battle's tables written big-endian by the
// tests' own writer (encounter, fight type 1 x 1, fight kind, floor, sides, targets,
// trainer kinds, trainers, trainer creatures, AI data, the action lists, conditions and
// stage ratios), creature tables from the record tests' writers, and a save whose hero
// holds one creature.
#pragma once

#include <stdlib.h>

#include <vector>

#include "kx/kx_gfx.h"
#include "../records/records_fixture.h"
#include "battle/battle.h"
#include "battle/fight_action.h"
#include "battle/fight_data.h"
#include "battle/fight_trainer_bios.h"
#include "battle/fight_trainer_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_grid.h"
#include "battle/fight_main.h"
#include "battle/fight_vexlorn.h"
#include "battle_fakes.h"
#include "field/field.h"
#include "kx/kx_math.h"
#include "kx/kx_thread.h"
#include "moves/move_scripts.h"
#include "records/savedata.h"
#include "records/vexlorn_grow.h"

namespace battletest {

using kxtest::addr32;
using kxtest::Bytes;

inline uint32_t count_word(uint32_t n) {
  Bytes c;
  c.u32(0);
  uint32_t* w = reinterpret_cast<uint32_t*>(c.place());
  *w = n;
  return addr32(w);
}

using Trainer = gamerec::Trainer;
using TrainerCreature = gamerec::TrainerCreature;

// Options of one synthetic encounter (id 1).
struct BattleSpec {
  uint8_t trainersPerSide = 1;
  uint8_t entries = 1;
  uint8_t out = 1;
  uint8_t zenmetu = 0;
  uint8_t drawFlag = 0;
  uint16_t heroTrainer = 1;  // trainer id in slot 0
  uint32_t heroDevice = 0;
  uint32_t floorIntro = 0;  // the battle floor's introduction sequence
  uint8_t getExp = 0;  // the fight kind's experience flag
  uint8_t pickUp = 0;  // the fight kind's flag of the pick-up check after a win
  uint8_t namedTrainer = 0;  // the fight kind's flag of a battle against a named trainer
  uint8_t nekoniKoban = 0;  // the fight kind's flag at offset 11 (selector 39)
  uint8_t keikentiHueru = 0;  // the fight kind's flag at offset 18 (selector 46)
};

class BattleFixture : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    rectest::clear_species();
    rectest::clear_items();
    ASSERT_EQ(KXthread(40), 1);
    reset_fakes();
    // The battle counts its waits and timers in the graphics layer's frame step; the tests
    // run one retrace a frame, as the game does at 60 Hz.
    ASSERT_NE(kxgfxState, nullptr);
    kxgfxState->frameRetraces = 1;
    // Two species alike in every stat, so that their speeds meet as ties.
    std::vector<rectest::SpeciesSpec> species(3);
    species[0].name = 0;
    for (int s = 1; s <= 2; ++s) {
      species[s].name = uint32_t(700 + s);
      for (uint16_t& b : species[s].basis) b = 100;
    }
    rectest::publish_species(species);
    for (u16 s = 1; s <= 2; ++s) vexlornSetStatus(nullptr, s, 102, 0, 400u + s);
    rectest::publish_cubic_growth(0);
    std::vector<rectest::MoveSpec> moves(4);
    moves[1].power = 40;
    moves[1].pp = 35;
    rectest::publish_moves(moves);
    std::vector<rectest::ItemSpec> items(8);
    items[0].name = 0;
    rectest::publish_items(items);
    body_ = static_cast<uint8_t*>(savedataBiosGetSavedataBufferPtr());
    previous_ = savedataBiosGetNowSavedataPtr();
    savedataBiosSetNowSavedataPtr(body_);
    static const u16 heroName[3] = {0x4800, 0x6F00, 0};
    savedataCreate(body_, heroName);
    publish_conditions();
    publish_lists();
    for (uint32_t i = 0; i < 16; ++i) {
      lbl_80375D10[i * 2] = 1;
      lbl_80375D10[i * 2 + 1] = 1;
    }
    lbl_80478D68 = 16;
    fight_action_kind_data_number = 20;
    fight_encount_wipe_data_number = 11;
    fn_801EF5C0();
  }

  void TearDown() override {
    if (previous_ != nullptr) savedataBiosSetNowSavedataPtr(previous_);
    clear_battle_tables();
    rectest::clear_items();
    rectest::clear_species();
    rectest::Tables::TearDown();
  }

  static void clear_battle_tables() {
    fight_encount_data = fight_encount_data_number = fight_type_data = fight_type_data_number = 0;
    fight_kind_data = fight_kind_data_number = fight_floor_data = fight_floor_data_number = 0;
    fight_side_data = fight_side_data_number = fight_target_data = fight_target_data_number = 0;
    fight_trainer_kind_data = fight_trainer_kind_data_number = 0;
    lbl_80478F24 = lbl_80478F20 = lbl_80478F14 = lbl_80478F10 = lbl_80478F34 = lbl_80478F30 = 0;
    lbl_80375CC8 = lbl_80375D30 = lbl_80375D80 = 0;
    lbl_80478B48 = 0;
  }

  // Move-owned condition 63 (the move record's slot 0) so that new move records carry it.
  static void publish_conditions() {
    memset(lbl_8035BBA8, 0, sizeof lbl_8035BBA8);
    uint8_t* row = lbl_8035BBA8 + 63 * 20;
    row[0] = 6;
    row[1] = 0;
    row[2] = 0;
    row[8] = 0;
    row[9] = 42;
    lbl_80478B48 = 86;
  }

  static uint32_t list(std::initializer_list<std::pair<uint16_t, uint32_t>> pairs) {
    std::vector<FightActionData> entries;
    for (auto [k, b] : pairs) entries.push_back(FightActionData{k, {}, b});
    entries.push_back(FightActionData{0, {}, 0});
    auto* p = static_cast<FightActionData*>(pc_lowmem_alloc(entries.size() * sizeof(FightActionData)));
    memcpy(p, entries.data(), entries.size() * sizeof(FightActionData));
    return addr32(p);
  }

  static void publish_lists() {
    lbl_80375CC8 = list({{1, 0}, {2, 0}, {3, 4}, {3, 5}, {4, 4}, {4, 5}, {5, 0}, {6, 0}});
    lbl_80375D30 = list({{7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 0}});
    lbl_80375D80 = list({{14, 0}, {15, 1}, {15, 2}, {15, 3}, {15, 4}, {15, 5}, {15, 6}, {15, 7}, {16, 0}, {17, 0}});
  }

  void publish_battle(const BattleSpec& spec, const std::vector<Trainer>& trainers,
                      const std::vector<TrainerCreature>& creatures, const std::vector<uint16_t>& slots) {
    Bytes enc;
    for (int i = 0; i < 56; ++i) enc.u8(0);  // encounter 0: none
    gamerec::Encounter e;
    e.zenmetu = spec.zenmetu;
    for (size_t s = 0; s < 4; ++s) e.trainers[s] = s < slots.size() ? slots[s] : 0;
    e.devices[0] = spec.heroDevice;
    gamerec::encounter(enc.data, e);
    fight_encount_data = addr32(enc.place());
    fight_encount_data_number = count_word(2);
    Bytes type;
    gamerec::fight_type(type.data, 0, 0, 0);
    gamerec::fight_type(type.data, spec.trainersPerSide, spec.entries, spec.out);
    fight_type_data = addr32(type.place());
    fight_type_data_number = count_word(2);
    Bytes kind;
    uint8_t flags[25] = {};
    flags[7] = spec.drawFlag;
    flags[8] = spec.getExp;
    flags[20] = spec.pickUp;
    flags[23] = spec.namedTrainer;
    flags[11] = spec.nekoniKoban;
    flags[18] = spec.keikentiHueru;
    gamerec::fight_kind(kind.data, flags);
    fight_kind_data = addr32(kind.place());
    fight_kind_data_number = count_word(1);
    Bytes floor;
    for (int i = 0; i < 24; ++i) floor.u8(0);
    gamerec::BattleFloor f;
    f.room = 7;
    f.intro = spec.floorIntro;
    gamerec::battle_floor(floor.data, f);
    fight_floor_data = addr32(floor.place());
    fight_floor_data_number = count_word(2);
    Bytes side;
    for (int i = 0; i < 20; ++i) side.u8(0);
    gamerec::fight_side(side.data, 0);
    gamerec::fight_side(side.data, 1);
    fight_side_data = addr32(side.place());
    fight_side_data_number = count_word(3);
    Bytes target;
    gamerec::fight_targets(target.data);
    fight_target_data = addr32(target.place());
    fight_target_data_number = count_word(30);
    Bytes tk;
    for (int k = 0; k < 3; ++k) gamerec::trainer_kind(tk.data);
    fight_trainer_kind_data = addr32(tk.place());
    fight_trainer_kind_data_number = count_word(3);
    Bytes tr;
    for (const Trainer& t : trainers) gamerec::trainer(tr.data, t);
    lbl_80478F24 = addr32(tr.place());
    lbl_80478F20 = count_word(uint32_t(trainers.size()));
    Bytes tc;
    for (const TrainerCreature& c : creatures) gamerec::trainer_creature(tc.data, c);
    lbl_80478F14 = addr32(tc.place());
    lbl_80478F10 = count_word(uint32_t(creatures.size()));
    Bytes ai;
    for (int i = 0; i < 80; ++i) ai.u8(0);
    lbl_80478F34 = addr32(ai.place());
    lbl_80478F30 = count_word(2);
  }

  // Puts the creature of trainer-creature record `id` into the save hero's party.
  void give_hero(uint16_t id) {
    Vexlorn* v = rectest::low_record<Vexlorn>();
    ASSERT_EQ(fightTrainerCreateFightTrainerVexlornDataIdToVexlorn(id, v, 1), 1u);
    ASSERT_GE(heroCatchVexlorn(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), v, 0, 4, 0), 0);
  }

  // Opens encounter 1 on the test's own thread as far as the creature entrances (without
  // `entrances`, as far as the trainers'): one creature a side, or with spec.out 2 two a
  // side (two of the hero's party, the opponent's first two).
  void open_battle(const BattleSpec& spec = {}, bool entrances = true) {
    const bool two = spec.out >= 2;
    // The opponent's party runs from record 1 to the first record without a species.
    const std::vector<TrainerCreature> singles = {TrainerCreature{0}, TrainerCreature{1}, TrainerCreature{0},
                                                  TrainerCreature{2}};
    const std::vector<TrainerCreature> pairs = {TrainerCreature{0}, TrainerCreature{1}, TrainerCreature{1},
                                                TrainerCreature{0}, TrainerCreature{2}, TrainerCreature{2}};
    publish_battle(spec, {Trainer{}, Trainer{0, 1, 0, 1, 0, 11}, Trainer{1, 2, 1, 1, 0, 12}}, two ? pairs : singles,
                   {1, 2});
    give_hero(two ? 4 : 3);
    if (two) give_hero(5);
    fightSetEncountId(1);
    battleSetResult(0);
    battleGridInit();
    for (auto [kind, buff] : {std::pair<u16, u32>{1, 0}, {3, 5}, {3, 4}}) run_kind(kind, buff);
    if (!entrances) return;
    run_kind(4, 5);
    run_kind(4, 4);
    fightActionDispFifoAll();
  }

  // Two creatures a side: two of the hero's party and the opponent's first two.
  void open_double_battle() {
    BattleSpec spec;
    spec.entries = 2;
    spec.out = 2;
    open_battle(spec);
  }

  // Creates and runs one action of the start list.
  static void run_kind(u16 kind, u32 buff) {
    const FightActionData* start = reinterpret_cast<const FightActionData*>(uintptr_t(lbl_80375CC8));
    FightAction a;
    ASSERT_EQ(fightActionCreateAndFlowFifo(&a, nullptr, nullptr, kind, buff, start), 1u) << kind;
  }

  static uint32_t battle_thread(uint32_t id, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
    result_ = fightStartEncount(uint16_t(id));
    done_ = true;
    return 0;
  }

  // Runs fightStartEncount(id) on a thread of the field room's group until it returns.
  uint16_t run_battle(uint16_t id, uint32_t maxFrames = 20000) {
    done_ = false;
    result_ = 0xFFFF;
    KXThread* t = KXthreadCreate(10, floorGetCurrentContext(), 0x8000, 1, 1, reinterpret_cast<void*>(battle_thread));
    EXPECT_NE(t, nullptr);
    KXthreadSetArgs(t, 1, uint32_t(id));
    for (uint32_t frame = 0; frame < maxFrames && !done_; ++frame) KXthreadExecuteAll();
    EXPECT_TRUE(done_) << "the battle did not end within " << maxFrames << " frames";
    return result_;
  }

  static inline bool done_ = false;
  static inline uint16_t result_ = 0;
  uint8_t* body_ = nullptr;
  void* previous_ = nullptr;
};

}  // namespace battletest
