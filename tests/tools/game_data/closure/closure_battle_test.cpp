// What the game does with the battle's, the field's, the battle modes' and the link
// screens' tables once the build has placed them from the closure's disc (the player's
// disc facts for those only a layout places): the computer trainer adds the disc's value of
// an add/sub record, the router reads a creature part's revision, the talk's name lookup
// gives the disc's name, the fixed rules hold the disc's levels, the battle-mode trainers,
// the regulation list, the entry panels' position table and the link status window's items
// are the disc's rows.
#include <stdint.h>

#include <string.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ai/trainer_ai.h"
#include "battle/fight_data.h"
#include "battle/fight_records.h"
#include "battle/fight_trainer_data.h"
#include "battle_mode/battle_mode.h"
#include "battle_mode/bz_entry.h"
#include "battle_mode/bz_fight.h"
#include "battle_mode/bz_section.h"
#include "battle_mode/key_code.h"
#include "battle_mode/bz_rules.h"
#include "field/field.h"
#include "field/field_records.h"
#include "kx/kx_mem.h"
#include "kx/kx_uses.h"
#include "link/mirto_transfer.h"
#include "records/savedata.h"
#include "closure_disc.h"
#include "pc_lowmem.h"
#include "support/player_disc_facts.h"

namespace {

using ::testing::HasSubstr;

const uint8_t* bytes_at(uint32_t address) { return closure().data.data() + (address - closure().data_lo); }
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

const playerdisc::LaidTable& fact(const char* table) {
  for (const playerdisc::LaidTable& t : playerdisc::laid_tables())
    if (t.table == table) return t;
  ADD_FAILURE() << table;
  static const playerdisc::LaidTable none;
  return none;
}

// The report names each of these tables with the step that placed it, at the address the
// disc holds it, never at its decoy.
TEST(GameDataClosureBattle, TheReportPlacesEachTableAtItsStepWhereTheDiscHoldsIt) {
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  struct Case {
    const char* table;
    int step;
  } cases[] = {{"kx_gamedata_fight_ai_addsub", 4}, {"kx_gamedata_fight_trainer_part", 3}, {"kx_gamedata_char_names", 3},
               {"kx_gamedata_bz_trainers", 3},     {"kx_gamedata_rule_regulation", 3},    {"menuRulePresets", 4},
               {"menuBzEntryPositionTable", 4},    {"sMirtoStatusMessages", 2},           {"tbxKeyCodeGrid", 4}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.table);
    ASSERT_EQ(closure().located.count(k.table), 1u);
    char line[120];
    snprintf(line, sizeof line, "\n  %s: step %d, 0x%08X, ", k.table, k.step, closure().located.at(k.table));
    EXPECT_THAT(report, HasSubstr(line));
    ASSERT_EQ(closure().decoys.count(k.table), 1u);
    EXPECT_NE(closure().decoys.at(k.table), closure().located.at(k.table));
  }
}

// The add step adds the disc's value of a record, clamped to 200 and -200; the router reads
// its messages; a record past the 553 is none.
TEST(GameDataClosureBattle, TheComputerTrainerAddsTheDiscsValueOfAnAddSubRecord) {
  closure_relocate();
  const std::vector<uint8_t>& rows = fact("kx_gamedata_fight_ai_addsub").rows;
  ASSERT_EQ(rows.size(), 553u * 20);
  EXPECT_EQ(kx_gamedata_fight_ai_addsub_rows, 553u);
  for (const uint16_t n : {0, 52, 60, 76, 549, 552}) {
    SCOPED_TRACE(n);
    const int32_t value = int32_t(closure_be32(rows.data() + 20 * n));
    EXPECT_EQ(int32_t(fightTrainerGetStatus(nullptr, n, 62, 0)), value);
    EXPECT_EQ(fightTrainerGetStatus(nullptr, n, 63, 0), closure_be32(rows.data() + 20 * n + 12));
    EXPECT_EQ(fightTrainerGetStatus(nullptr, n, 64, 0), closure_be32(rows.data() + 20 * n + 4));
    EXPECT_EQ(fightTrainerGetStatus(nullptr, n, 65, 0), closure_be32(rows.data() + 20 * n + 8));
    EXPECT_EQ(fn_80239984(0, nullptr, n), value);
    EXPECT_EQ(fn_80239984(190, nullptr, n), value > 10 ? 200 : 190 + value);
    EXPECT_EQ(fn_80239984(-190, nullptr, n), value < -10 ? -200 : -190 + value);
  }
  EXPECT_EQ(fightTrainerGetStatus(nullptr, 553, 62, 0), 0u);
  EXPECT_EQ(fn_80239984(7, nullptr, 553), 7);
}

// A creature part's move-type revision comes from the disc's record; an id at or past the
// disc's count reads 0.
TEST(GameDataClosureBattle, TheRouterReadsACreaturePartsRevisionFromTheDisc) {
  closure_relocate();
  const uint8_t* parts = bytes_at(closure().located.at("kx_gamedata_fight_trainer_part"));
  const uint32_t count = closure().rows.at("kx_gamedata_fight_trainer_part");
  ASSERT_GE(count, 2u);
  EXPECT_EQ(kx_gamedata_fight_trainer_part_count, count);
  for (uint16_t id = 0; id < count; ++id)
    for (uint32_t k = 0; k < 12; ++k)
      EXPECT_EQ(fightTrainerGetStatus(nullptr, id, 12, k), parts[20 * id + 8 + k]) << id << " " << k;
  EXPECT_EQ(fightTrainerGetStatus(nullptr, 1, 11, 0), closure_be32(parts + 20));
  EXPECT_EQ(fightTrainerGetStatus(nullptr, uint16_t(count), 12, 0), 0u);
}

// The talk's name lookup gives the disc's name message and hear flag by index, and the
// search finds a name by its message.
TEST(GameDataClosureBattle, TheTalksNameLookupGivesTheDiscsNames) {
  closure_relocate();
  const uint8_t* names = bytes_at(closure().located.at("kx_gamedata_char_names"));
  ASSERT_EQ(char_name_number, closure().rows.at("kx_gamedata_char_names"));
  ASSERT_GE(char_name_number, 2u);
  for (uint32_t i = 0; i < char_name_number; ++i) {
    EXPECT_EQ(charNameBiosGetNameID(s32(i)), closure_be32(names + 8 * i + 4)) << i;
    EXPECT_EQ(charNameBiosGetHearFlag(s32(i)), be16(names + 8 * i)) << i;
  }
  EXPECT_EQ(charNameBiosSearchIndex(closure_be32(names + 12)),
            closure_be32(names + 4) == closure_be32(names + 12) ? 0 : 1);
  EXPECT_EQ(charNameBiosGetNameID(s32(char_name_number)), 0u);
}

// The battle-mode fights take their opponents from the disc's trainer ids: the holder names
// the program's copy of the disc's rows and the count is the disc's.
TEST(GameDataClosureBattle, TheBattleModeTrainersAreTheDiscs) {
  closure_relocate();
  const uint32_t rows = closure().rows.at("kx_gamedata_bz_trainers");
  ASSERT_GE(rows, 2u);
  EXPECT_EQ(menu_bz_trainer_data_number, rows);
  EXPECT_EQ(menu_bz_trainer_data, uint32_t(uintptr_t(kx_gamedata_bz_trainers)));
  EXPECT_EQ(0, memcmp(kx_gamedata_bz_trainers, bytes_at(closure().located.at("kx_gamedata_bz_trainers")), 2 * rows));
}

// An arena fight's opponent is the disc's trainer id of its course, type and count: the
// set-up builds the second player and its battle copy from the row it reads, a row other
// than the first.
TEST(GameDataClosureBattle, AnArenaFightsOpponentIsTheDiscsRowOfItsCourseTypeAndCount) {
  closure_relocate();
  static uint8_t* const heap = static_cast<uint8_t*>(pc_lowmem_alloc(4u << 20));
  ASSERT_NE(heap, nullptr);
  KXmemInit(0, heap, heap + (4u << 20));
  u8* body = static_cast<u8*>(savedataBiosGetSavedataBufferPtr());
  memset(body, 0, SAVEDATA_SIZE);
  savedataBiosSetNowSavedataPtr(body);
  static const u16 name[3] = {0x4800, 0x6F00, 0};
  savedataCreate(body, name);
  auto* s = kx_ptr<MenuBZBattle>(savedataGetStatus(nullptr, 14));
  ASSERT_NE(s, nullptr);

  const uint8_t* rows = bytes_at(closure().located.at("kx_gamedata_bz_trainers"));
  const uint32_t count = closure().rows.at("kx_gamedata_bz_trainers");
  // The first row past 0 that names a trainer of its own, within the arena's 6 x 16 rows.
  uint32_t k = 1;
  while (k < count && k < 96 && (be16(rows + 2 * k) == 0 || be16(rows + 2 * k) == be16(rows))) ++k;
  ASSERT_LT(k, count < 96 ? count : 96u) << "the disc names no arena trainer past its first row";
  const uint16_t expected = be16(rows + 2 * k);

  for (int side = 0; side < 2; ++side) memcpy(s->players[side].rental, savedataBiosGetHeroPtr(body), HERO_SAVE_SIZE);
  s->m_eBattleMode = 0;
  s->m_eBrekkaton = s32(k / 16);
  s->m_eBattleType = s32(k / 8 % 2);
  s->m_nBattleCount = s32(k % 8);
  EXPECT_EQ(menuBZBattleSetupFight(s), 0);
  EXPECT_EQ(s->players[1].trainerId, expected) << "row " << k;
  EXPECT_EQ(s->trainers[1].trainerId, expected) << "row " << k;
  savedataBiosSetNowSavedataPtr(nullptr);
}

// The regulation list is the disc's: the lookup the display and the item-mode check ask
// gives each place's item id, and 0 outside the disc's count.
TEST(GameDataClosureBattle, TheRegulationListIsTheDiscs) {
  closure_relocate();
  const uint8_t* ids = bytes_at(closure().located.at("kx_gamedata_rule_regulation"));
  const uint32_t rows = closure().rows.at("kx_gamedata_rule_regulation");
  ASSERT_GE(rows, 2u);
  EXPECT_EQ(menu_rule_regulation_data_number, rows);
  for (uint32_t k = 0; k < rows; ++k) EXPECT_EQ(menuRuleGetRegulationItem(s32(k)), be16(ids + 2 * k)) << k;
  EXPECT_EQ(menuRuleGetRegulationItem(s32(rows)), 0u);
  EXPECT_EQ(menuRuleGetRegulationItem(-1), 0u);
}

// The fixed rules hold the disc's levels, counts and item modes, field by field.
TEST(GameDataClosureBattle, TheFixedRulesAreTheDiscs) {
  closure_relocate();
  const std::vector<uint8_t>& rows = fact("menuRulePresets").rows;
  for (s32 i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const MenuRuleCopy* r = menuBZRule_ConstantRule(i);
    ASSERT_NE(r, nullptr);
    const uint8_t* row = rows.data() + 84 * i;
    EXPECT_EQ(menuRuleGetMinLevel(r), be16(row));
    EXPECT_EQ(menuRuleGetMaxLevel(r), be16(row + 2));
    EXPECT_EQ(menuRuleGetLevelTotal(r), be16(row + 4));
    EXPECT_EQ(menuRuleGetMinCount(r), be16(row + 6));
    EXPECT_EQ(menuRuleGetItemMode(r), s32(closure_be32(row + 8)));
    EXPECT_EQ(0, memcmp(r, row, 84));
  }
}

// The key-code check compares a code with the disc's nine symbols: one outside them
// answers 2 at once.
TEST(GameDataClosureBattle, TheKeyCodeCheckComparesWithTheDiscsSymbols) {
  closure_relocate();
  const std::vector<uint8_t>& rows = fact("tbxKeyCodeGrid").rows;
  for (uint32_t k = 0; k < 9; ++k) EXPECT_EQ(tbxKeyCodeGrid.ids[k], be16(rows.data() + 2 * k)) << k;
  EXPECT_EQ(dnaKeyCodeCheck(153, 156, 288), KEY_CODE_INVALID);
}

// The entry panels' positions and the link status window's items are the disc's rows.
TEST(GameDataClosureBattle, TheEntryPositionsAndTheLinkStatusItemsAreTheDiscs) {
  closure_relocate();
  const std::vector<uint8_t>& positions = fact("menuBzEntryPositionTable").rows;
  EXPECT_EQ(menu_bz_entry_position_data_number, 72u);
  ASSERT_NE(menu_bz_entry_position_data, 0u);
  EXPECT_EQ(0, memcmp(reinterpret_cast<const void*>(uintptr_t(menu_bz_entry_position_data)), positions.data(), 72 * 8));
  const uint8_t* items = bytes_at(closure().located.at("sMirtoStatusMessages"));
  for (uint32_t k = 0; k < MIRTO_STATUS_MESSAGES; ++k) {
    EXPECT_EQ(uint16_t(sMirtoStatusMessages[k].item), be16(items + 6 * k)) << k;
    EXPECT_EQ(sMirtoStatusMessages[k].openSequence, be16(items + 6 * k + 2)) << k;
    EXPECT_EQ(sMirtoStatusMessages[k].laterSequence, be16(items + 6 * k + 4)) << k;
  }
}

}  // namespace
