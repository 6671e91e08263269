/*
 * Checks the lookups for species, moves, types, abilities, items, machines and evolution kinds
 * against fixed values. Most tests go through a disc handle that the fixture opens afresh for each
 * test, so they share no state. The last test needs no disc: it builds module bytes in memory and
 * hands them straight to the parsers. Much of the checking concerns refusals, where the failure
 * value differs from call to call (0, -1 or an empty result).
 */
#include <string.h>

#include <gtest/gtest.h>

#include "studio/core/core_test_support.h"
#include "vask/formats.hpp"

namespace {

class StudioTables : public ::testing::Test {
 protected:
  void SetUp() override {
    disc_ = vask_test::open_game_disc(tmp_);
    // A fatal failure in SetUp makes googletest skip the test body, so d() is not used there with
    // a null handle.
    ASSERT_TRUE(disc_);
  }
  VaskDisc* d() { return disc_.get(); }
  // Declared before disc_ because members are destroyed in reverse order: the handle goes first,
  // while the folder object still exists.
  vask_test::TempFolder tmp_;
  vask_test::DiscPtr disc_;
};

TEST_F(StudioTables, SpeciesRecords) {
  EXPECT_EQ(vask_species_count(d()), 386);
  VaskSpecies s;
  // The fill pattern makes a write by a refused call show up in the memcmp below.
  memset(&s, 0x5A, sizeof s);
  const VaskSpecies before = s;
  EXPECT_EQ(vask_species_get(d(), -1, &s), 0);
  // 386 is the count itself, so it is the first index past the end.
  EXPECT_EQ(vask_species_get(d(), 386, &s), 0);
  EXPECT_EQ(memcmp(&s, &before, sizeof s), 0);
  EXPECT_EQ(vask_species_get(d(), 1, nullptr), 0);
  ASSERT_EQ(vask_species_get(d(), 1, &s), 1);
  EXPECT_EQ(s.index, 1);
  EXPECT_EQ(s.name_msg, 1001u);
  EXPECT_EQ(s.model_id, 5u);
  EXPECT_EQ(s.level_moves[0].level, 5);
  EXPECT_EQ(s.level_moves[0].move, 1);
  // An empty entry does not end the list: entry 1 is 0 and entry 2 still holds move 2, so readers
  // must not stop at the first zero.
  EXPECT_EQ(s.level_moves[1].move, 0);
  EXPECT_EQ(s.level_moves[2].move, 2);
  EXPECT_EQ(s.evolutions[1].kind, 7);
  EXPECT_EQ(s.faces[1].pc_picture_id, 0x101u);
  EXPECT_EQ(s.base_stats[5], 70);
  uint8_t raw[284];
  EXPECT_EQ(vask_species_raw(d(), 1, raw), 1);
  EXPECT_EQ(raw[45 + 2], 5);  // big-endian model id
  EXPECT_EQ(vask_species_raw(d(), 1, nullptr), 0);
  EXPECT_EQ(vask_species_count(nullptr), 0);
}

TEST_F(StudioTables, MovesTypesAbilitiesItemsMachines) {
  EXPECT_EQ(vask_move_count(d()), 6);
  VaskMove m{};
  ASSERT_EQ(vask_move_get(d(), 5, &m), 1);
  EXPECT_EQ(m.power, 1);
  EXPECT_EQ(m.priority, -1);
  EXPECT_EQ(vask_move_get(d(), -1, &m), 0);
  EXPECT_EQ(vask_move_get(d(), 6, &m), 0);
  EXPECT_EQ(vask_type_effect(d(), 10, 12), 20);
  EXPECT_EQ(vask_type_effect(d(), 0, 5), 5);
  // 0 is a real effect value here, which is why a bad type index has to answer -1 instead.
  EXPECT_EQ(vask_type_effect(d(), 0, 7), 0);
  EXPECT_EQ(vask_type_effect(d(), 0, 0), 10);
  EXPECT_EQ(vask_type_effect(d(), 18, 0), -1);
  EXPECT_EQ(vask_type_category(d(), 10), 2);
  EXPECT_EQ(vask_type_category(d(), 18), -1);
  EXPECT_EQ(vask_type_effect(nullptr, 0, 0), -1);
  uint32_t name = 0, desc = 0;
  EXPECT_EQ(vask_ability_messages(d(), 1, nullptr, nullptr), 1);
  EXPECT_EQ(vask_ability_messages(d(), 1, &name, &desc), 1);
  EXPECT_EQ(name, 0x30u);
  EXPECT_EQ(desc, 0x31u);
  EXPECT_EQ(vask_ability_messages(d(), 78, &name, &desc), 0);
  EXPECT_EQ(vask_ability_count(d()), 78);
  EXPECT_EQ(vask_item_name_msg(d(), 7), 0x40u);
  EXPECT_EQ(vask_item_name_msg(d(), 10), 0u);
  EXPECT_EQ(vask_item_name_msg(d(), -1), 0u);
  EXPECT_EQ(vask_machine_move(d(), 0), 1u);
  EXPECT_EQ(vask_machine_move(d(), 50), 3u);
  EXPECT_EQ(vask_machine_move(d(), 58), 0u);
}

TEST_F(StudioTables, MoveEffects) {
  VaskMoveEffect fx;
  memset(&fx, 0x5A, sizeof fx);
  EXPECT_EQ(vask_move_effect(d(), 0, 5, &fx), 0);
  EXPECT_EQ(fx.slot, 0x5A5A5A5A);
  ASSERT_EQ(vask_move_effect(d(), 1, 5, &fx), 1);
  EXPECT_EQ(fx.own_version, 0);
  EXPECT_STREQ(fx.archive, "pda_menu");
  EXPECT_EQ(fx.entry_id, 0x77u);
  EXPECT_EQ(fx.slot, 3);
  ASSERT_EQ(vask_move_effect(d(), 2, 5, &fx), 1);  // the model's own version
  EXPECT_EQ(fx.own_version, 1);
  EXPECT_EQ(fx.entry_id, 0x78u);
  EXPECT_EQ(fx.slot, -1);
  ASSERT_EQ(vask_move_effect(d(), 2, 6, &fx), 1);  // another model: the general one
  EXPECT_EQ(fx.own_version, 0);
  EXPECT_EQ(vask_move_effect(d(), 3, 5, &fx), 0);  // no script at all
}

TEST_F(StudioTables, FormsAndEvolutionKinds) {
  EXPECT_EQ(vask_species_form_count(d(), 201), 3);
  EXPECT_EQ(vask_species_form_count(d(), 385), 4);
  EXPECT_EQ(vask_species_form_count(d(), 1), 1);
  EXPECT_EQ(vask_species_form_count(nullptr, 1), 0);
  EXPECT_EQ(vask_species_form_model_id(d(), 385, 1), 414u);
  EXPECT_EQ(vask_species_form_model_id(d(), 385, 2), 415u);
  EXPECT_EQ(vask_species_form_model_id(d(), 385, 3), 416u);
  // Form 0 has id 300 while forms 1 to 3 run from 414 to 416, so an id cannot be worked out as the
  // base id plus the form.
  EXPECT_EQ(vask_species_form_model_id(d(), 385, 0), 300u);
  char name[64];
  EXPECT_EQ(vask_species_form_archive(d(), 201, 3, name, sizeof name), 0);  // the form count itself
  ASSERT_EQ(vask_species_form_archive(d(), 201, 2, name, sizeof name), 1);
  EXPECT_STREQ(name, "pkx_runiq_c");
  // A short buffer still counts as success: 5 bytes hold four characters and the terminator, so
  // the name is cut to "pkx_".
  ASSERT_EQ(vask_species_form_archive(d(), 385, 2, name, 5), 1);
  EXPECT_STREQ(name, "pkx_");
  EXPECT_EQ(vask_species_form_archive(d(), 1, 1, name, sizeof name), 0);

  const int cat[17] = {0, 2, 2, 2, 1, 3, 3, 4, 5, 5, 5, 6, 6, 1, 7, 8, 0};
  for (int k = 0; k <= 16; ++k) {
    EXPECT_EQ(vask_evo_category(k), cat[k]) << k;
    // This cannot be derived from the category: kinds 1, 2 and 3 share category 2, yet only kind 1
    // works.
    EXPECT_EQ(vask_evo_works_in_brekkaton(k), k >= 1 && k <= 15 && k != 2 && k != 3 && k != 13) << k;
  }
  EXPECT_EQ(vask_evo_trigger(6), VASK_EVO_ON_TRADE);
  EXPECT_EQ(vask_evo_trigger(7), VASK_EVO_ON_ITEM);
  EXPECT_EQ(vask_evo_param(15), VASK_EVO_PARAM_VALUE);
  EXPECT_EQ(vask_evo_param(13), VASK_EVO_PARAM_LEVEL);
}

TEST(StudioTablesBytes, FormCountWordsAndCutModules) {
  gamedisc::Bytes dol(0x200 + 0x220000, 0);
  gamedisc::be32(dol, 0x1C, 0x200);
  gamedisc::be32(dol, 0x64, 0x80260000);
  gamedisc::be32(dol, 0xAC, 0x220000);
  // File offset of the count word: its address less the section's load address is 0x218CF0, plus
  // the section's offset 0x200 gives 0x218EF0.
  const size_t at = 0x200 + (0x80478CF0 - 0x80260000);
  // 0 and 29 lie just outside the accepted range and fall back to one form; 28 is taken as it is.
  for (uint32_t n : {0u, 29u}) {
    gamedisc::be32(dol, at, n);
    EXPECT_EQ(vask::runiq_form_count(dol), 1) << n;
  }
  gamedisc::be32(dol, at, 28);
  EXPECT_EQ(vask::runiq_form_count(dol), 28);
  // A module cut in the middle of the species table counts only whole rows.
  gamedisc::Bytes rel(0x14A6E0 + 6220 + 4, 0);
  gamedisc::be32(rel, 0x14A6E0 + 6220, 100);
  rel.resize(0x121A04 + 6220 + 284 * 3 + 100);
  EXPECT_TRUE(vask::species_rows(rel).empty());  // the count word itself is cut off
  gamedisc::Bytes rel2(0x14A6E0 + 6220 + 4, 0);
  gamedisc::be32(rel2, 0x14A6E0 + 6220, 600);
  // The word claims 600 rows, but 167132 bytes lie between table and count word: 588 rows of 284
  // bytes, with 140 left over.
  EXPECT_EQ(vask::species_rows(rel2).size(), (0x14A6E0u - 0x121A04u) / 284u);
}

}  // namespace
