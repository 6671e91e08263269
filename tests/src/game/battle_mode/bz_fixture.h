// A battle-mode world for the tests: a current save body with a fresh battle-mode section,
// species, moves and items from the records' synthetic tables, fixed rules written the way
// the game data holds them (big-endian), a regulation list, a trainer-data count and the
// port table. Creatures are made by the records' own creation.
#pragma once

#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "../records/records_fixture.h"
#include "battle/fight_data.h"
#include "battle_mode/bz_fight.h"
#include "battle_mode/bz_rules.h"
#include "battle_mode/bz_section.h"
#include "battle_mode/save_block.h"
#include "doredo/byte_order.hpp"
#include "records/flags.h"
#include "records/savedata.h"
#include "records/vexlorn_grow.h"
#include "bz_fakes.h"

namespace bztest {

struct RuleSpec {
  uint16_t minLevel = 1, maxLevel = 100, levelTotal = 600, minCount = 1;
  uint32_t itemMode = 0;
  uint8_t sameSpecies = 1, sameItem = 1;
  uint8_t options[6] = {1, 1, 1, 0, 1, 1};
  int16_t battleTime = -5, commandTime = -30;
};

inline MenuRuleCopy make_rule(const RuleSpec& s) {
  MenuRuleCopy r{};
  doredo::store_be16(r.minLevel, s.minLevel);
  doredo::store_be16(r.maxLevel, s.maxLevel);
  doredo::store_be16(r.levelTotal, s.levelTotal);
  doredo::store_be16(r.minCount, s.minCount);
  doredo::store_be32(r.itemMode, s.itemMode);
  r.allowSameSpecies = s.sameSpecies;
  r.allowSameItem = s.sameItem;
  memcpy(&r.enableSbToSleep, s.options, 6);
  doredo::store_be16(r.battleTimeLimit, uint16_t(s.battleTime));
  doredo::store_be16(r.commandTimeLimit, uint16_t(s.commandTime));
  return r;
}

class World : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    reset_fakes();
    rectest::clear_species();
    rectest::clear_items();
    std::vector<rectest::SpeciesSpec> species(420);
    rectest::publish_species(species);
    rectest::publish_cubic_growth(0);
    rectest::publish_moves(std::vector<rectest::MoveSpec>(360));
    rectest::publish_items(std::vector<rectest::ItemSpec>(200));
    body_ = static_cast<uint8_t*>(savedataBiosGetSavedataBufferPtr());
    previous_ = savedataBiosGetNowSavedataPtr();
    savedataBiosSetNowSavedataPtr(body_);
    memset(body_, 0, SAVEDATA_SIZE);
    gamedataCreate(savedataBiosGetGamedataPtr(savedataBiosGetNowSavedataPtr()), 11, 3, 1, 1);
    savedTrainerCount_ = lbl_80478F20;
    {
      rectest::Bytes c;
      c.u8(0).u8(0).u8(0).u8(0);
      uint32_t* count = reinterpret_cast<uint32_t*>(c.place());
      *count = 900;
      lbl_80478F20 = rectest::addr32(count);
    }
    memcpy(savedPresets_, menuRulePresets, sizeof savedPresets_);
    RuleSpec fixed0, fixed1, fixed2;
    fixed1.maxLevel = 50;
    fixed1.levelTotal = 300;
    fixed1.minCount = 3;
    fixed2.itemMode = 2;
    fixed2.sameSpecies = 0;
    fixed2.sameItem = 0;
    menuRulePresets[0] = make_rule(fixed0);
    menuRulePresets[1] = make_rule(fixed1);
    menuRulePresets[2] = make_rule(fixed2);
    set_regulation({});
    for (int i = 0; i < 4; ++i) menu_bz_port_controller[i] = i + 1;
    section_ = reinterpret_cast<MenuBZBattle*>(body_ + BZ_SECTION_OFFSET);
    savedataBattleInit(section_);
    hero_ = savedataBiosGetHeroPtr(body_);
    heroInit(hero_);
    publish_flags();
    publish_encounters();
    publish_bz_trainers();
  }

  // Encounter records 0-529 (56 bytes each, zero) and the word that counts them.
  void publish_encounters() {
    savedEncounters_[0] = fight_encount_data;
    savedEncounters_[1] = fight_encount_data_number;
    rectest::Bytes b;
    for (int i = 0; i < 530 * 56; ++i) b.u8(0);
    fight_encount_data = rectest::addr32(b.place());
    rectest::Bytes c;
    c.u32(0);
    uint32_t* count = reinterpret_cast<uint32_t*>(c.place());
    *count = 530;
    fight_encount_data_number = rectest::addr32(count);
  }

  // The battle-mode trainer table: entry k names trainer 100 + k.
  void publish_bz_trainers() {
    rectest::Bytes b;
    for (int k = 0; k < 296; ++k) b.u16(uint16_t(100 + k));
    menu_bz_trainer_data = rectest::addr32(b.place());
    menu_bz_trainer_data_number = 296;
  }

  // Story flags 0-3999 in the save body's third flag buffer: one bit each, a byte for the
  // flags the battle modes keep values in.
  void publish_flags() {
    rectest::Bytes d;
    for (int id = 0; id < 4000; ++id) {
      const bool wide =
          id == 1144 || id == 2222 || id == 2812 || id == 2813 || id == 2833 || id == 2905 || id == 3553 || id == 3589;
      d.u8(uint8_t((3 << 6) | (wide ? 8 : 1))).u8(0).u8(0).u8(0).u16(0).u16(0xFFFF);
    }
    rectest::Bytes c;
    c.u32(4000).u16(0xFFFF).u16(0);
    flag_config = rectest::addr32(c.place());
    flag_definitions = rectest::addr32(d.place());
    fn_801909A8(rectest::addr32(body_ + 114108), 8, rectest::addr32(body_ + 114140), 32,
                rectest::addr32(body_ + 114268), 384);
  }
  void TearDown() override {
    flag_config = flag_definitions = 0;
    fight_encount_data = savedEncounters_[0];
    fight_encount_data_number = savedEncounters_[1];
    menu_bz_trainer_data = menu_bz_trainer_data_number = 0;
    memcpy(menuRulePresets, savedPresets_, sizeof savedPresets_);
    menu_rule_regulation_data = menu_rule_regulation_data_number = 0;
    lbl_80478F20 = savedTrainerCount_;
    memset(menu_bz_port_controller, 0, sizeof menu_bz_port_controller);
    if (previous_ != nullptr) savedataBiosSetNowSavedataPtr(previous_);
    rectest::clear_items();
    rectest::clear_species();
    rectest::Tables::TearDown();
  }

  // The regulation list as the game data holds it: big-endian item ids.
  void set_regulation(const std::vector<uint16_t>& items) {
    rectest::Bytes b;
    for (uint16_t id : items) b.u16(id);
    b.u16(0);
    menu_rule_regulation_data = rectest::addr32(b.place());
    menu_rule_regulation_data_number = uint32_t(items.size());
  }

  // A creature of the species and level in a party slot of a hero.
  Vexlorn* creature(void* hero, uint32_t slot, uint16_t species, uint8_t level, uint16_t item = 0) {
    Vexlorn* v = heroBiosGetVexlornPtr(hero, slot);
    vexlornCreate(v, species, level, savedataBiosGetGamedataPtr(savedataBiosGetNowSavedataPtr()));
    vexlornBiosSetItemDataId(v, item);
    return v;
  }

  uint8_t* body_ = nullptr;
  void* previous_ = nullptr;
  MenuBZBattle* section_ = nullptr;
  void* hero_ = nullptr;
  uint32_t savedTrainerCount_ = 0;
  uint32_t savedEncounters_[2] = {0, 0};
  MenuRuleCopy savedPresets_[3];
};

}  // namespace bztest
