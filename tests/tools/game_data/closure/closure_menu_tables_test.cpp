// The creatures' and items' records', the menus', the PDA's and the messages' tables that
// the ladder places from the closure's disc, which lays each one away from the order of the
// declarations and beside a decoy of its own shape (a copy another function forms, or rows
// with a value the console's game is known to rule out): each lies where its reader, or its one
// layout, says, by the step its declaration takes, and holds the disc's bytes as the game
// reads them; the natures' lookups are learned from the calls the description puts them in,
// and the globals the common module publishes them into are found where they load them.
#include <stdint.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "menu/bag_menu.h"
#include "menu/bag_panels.h"
#include "menu/item_use_handlers.h"
#include "menu/party_menu.h"
#include "menu/pc_box.h"
#include "menu/pc_terminal.h"
#include "menu/shop_menu.h"
#include "menu/status_screen.h"
#include "msg/msgctrl.h"
#include "pc_data_relocate.h"
#include "pc_disc_check.h"
#include "pc_mem.h"
#include "pda/pda_memo.h"
#include "records/item_data.h"
#include "records/item_use.h"
#include "records/relive.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"
#include "support/game_data_closure.h"
#include "support/small_game_disc.h"

namespace closure_menu_tables {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;

std::string read_text(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The same closure the build's writer made, from the same sources and function map.
const gamedataclosure::Closure& closure() {
  static const gamedataclosure::Closure c = [] {
    std::vector<std::string> errors;
    const gamedata::Declarations d =
        gamedataclosure::real_declarations(VASK_SOURCE_DIR, read_text(VASK_CLOSURE_FUNCTIONS), errors);
    EXPECT_TRUE(errors.empty());
    return smallgame::disc(d, smallgame::make_start).closure;
  }();
  return c;
}

const uint8_t* on_disc(const std::string& name) {
  return closure().data.data() + (closure().located.at(name) - closure().data_lo);
}
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t bits(f32 v) {
  uint32_t b;
  memcpy(&b, &v, 4);
  return b;
}

void relocate() {
  if (pc_mem_committed() == 0) {
    ASSERT_EQ(pc_mem_reserve(0x1800000), 1);
  }
  pc_disc_set_main_dol(closure().dol.data(), closure().dol.size());
  pc_data_relocate();
  pc_disc_set_main_dol(nullptr, 0);
}

// Each table by the step that places it and the reader (or layout) the report names for it,
// at the address the disc holds it at and not at its decoy.
TEST(GameDataClosureMenuTables, EachTableLiesWhereItsReaderSaysNotAtItsDecoy) {
  const std::string report = read_text(VASK_CLOSURE_REPORT);
  const struct {
    const char* table;
    int step;
    const char* how;
  } tables[] = {
      {"pcBoxRoster", 2, " in fn_80058F08"},
      {"pcCursorPlaces", 2, " in pcMenuCursorPlaceCB (at 0x80038170, the console address a slot bound to it holds)"},
      {"pcWheelRowTargets", 3, " in pdaUpdateOrbitSprite (at 0x"},
      {"statusBallSprites", 2, " in menuVexlornStatusDrawTitle (at 0x"},
      {"pdaTypeIconSprites", 2, " in pdaMemoEntryDraw (at 0x"},
      {"menuScentLayout", 2, " in fn_800194E4"},
      {"menuActionLayout", 2, " in fn_80014D1C"},
      {"menuQuantityLayouts", 2, " in fn_80014234"},
      {"shopListLayout", 2, " in fn_8002BCE8"},
      {"menuVexlornLayouts", 2, " in menuVexlornCtrl (at 0x"},
      {"menuVexlornStatusSprites", 3, " in menuVexlornGetStatusSprite (at 0x"},
      {"statusRibbonTable", 2, " in menuVexlornStatusDrawRibbon (at 0x"},
      {"statusExtraRibbonMessages", 2, " in menuVexlornStatusDrawRibbon (at 0x"},
      {"itemBattleMessageList", 2, " in itemBattleUseApplyXItem (at 0x"},
      {"ItemParamConvertTable", 3, " in itemParamConvertOrigFormat (at 0x"},
      {"lbl_item175Param", 2, " in itemFieldUseRecover (at 0x"},
      {"reliveSequencesChosen", 2, " in reliveMain (at 0x"},
      {"reliveSequencesGiven", 2, " in reliveMain (at 0x"},
      {"reliveSequenceEffect", 2, " in std244_spawnEffectAtPosition (at 0x"},
      {"msgctrl_palette", 2, " in msgctrlPalette, its count the word at 0x"},
      {"vexlorn_monohiroi_data", 4, ", 10 rows, the one run of the data that matches "},
      // The battle-mode windows' (closure_bz_tables_test.cpp reads their bytes).
      {"kx_gamedata_bz_rule_labels1", 2, " in fn_8006F720) points to it, its count the word at 0x"},
      {"kx_gamedata_bz_rule_labels2", 2, " in fn_8006F284) points to it, its count the word at 0x"},
      {"menu_bz_rule_page1_highlights", 2, " in fn_8006F720"},
      {"menu_bz_rule_page2_highlights", 2, " in fn_8006F284"},
      {"menu_bz_cursor_items", 2, " in fn_8006E18C"},
      {"menu_bz_ready_slots", 2, " in fn_8006E258"},
      {"menu_bz_sequence_list_c", 2, " in fn_80070318"},
      {"menu_bz_rule_list_items", 2, " in menuRuleItemListCtrl (at 0x"},
  };
  for (const auto& t : tables) {
    SCOPED_TRACE(t.table);
    ASSERT_EQ(closure().located.count(t.table), 1u);
    ASSERT_EQ(closure().decoys.count(t.table), 1u);
    EXPECT_NE(closure().located.at(t.table), closure().decoys.at(t.table));
    const std::string line = closure_placed_line(report, t.table, t.step, closure().located.at(t.table));
    ASSERT_FALSE(line.empty()) << report;
    EXPECT_THAT(line, HasSubstr(t.how));
  }
  // The quantity menus' digits are the entries their rows count, behind the rows' address
  // words: two or three of three ids each (the rows of menus 93, 91, 94 and 92).
  for (const char* row : {"x4_words at 0x[0-9A-F]+, 24 bytes: the words behind menuQuantityLayouts\\+0x4\n",
                          "x10_words at 0x[0-9A-F]+, 24 bytes: the words behind menuQuantityLayouts\\+0x10\n",
                          "x1C_words at 0x[0-9A-F]+, 36 bytes: the words behind menuQuantityLayouts\\+0x1C\n",
                          "x28_words at 0x[0-9A-F]+, 36 bytes: the words behind menuQuantityLayouts\\+0x28\n"})
    EXPECT_THAT(report, ContainsRegex(std::string("\n  menuQuantityLayouts_") + row));
  // The ribbon cursor's format is the text the ribbon drawing forms between its two tables.
  char text[96];
  snprintf(text, sizeof text, " at 0x%08X, ", closure().texts.at("statusRibbonTexts+0"));
  EXPECT_THAT(report, ContainsRegex(std::string("\n  text_[0-9A-F]+") + text +
                                    "[0-9]+ bytes: statusRibbonTexts\\+0x0, lis/addi at 0x[0-9A-F]+ in "
                                    "menuVexlornStatusDrawRibbon\n"));
  // The status sprite lookup is the party overview's one call to a function of its shape.
  EXPECT_THAT(report, ContainsRegex("\n  menuVexlornGetStatusSprite at 0x[0-9A-F]+: menuFightDrawSecretVexlorn's "
                                    "call at 0x[0-9A-F]+, the one to a function of its shape"));
}

// The dark-point change is the cologne's one call of its shape; the nature, filter and
// nature-rate lookups are the first, second and third functions of the lookups' shape it
// calls, as its steps read their records. Each lookup loads the word the common module
// publishes its count's address into, then its records' address.
TEST(GameDataClosureMenuTables, TheNatureTablesLookupsAreLearnedFromTheCallsTheyServe) {
  const std::string report = read_text(VASK_CLOSURE_REPORT);
  for (const char* line : {
           "\n  vexlornAddDpFormVexlornDpFilterId at 0x",
           ": std163_useCologne's call at 0x",
           "the one to a function of its shape, its code of the shape \"frame calls:itemDataBiosGetPtr "
           "calls:itemGetStatus\"\n",
           "\n  vexlornSeikakuDataBiosGetPtr at 0x",
           ": vexlornAddDpFormVexlornDpFilterId's function 1 of its shape it calls, at 0x",
           "\n  vexlornDpFilterDataBiosGetPtr at 0x",
           ": vexlornAddDpFormVexlornDpFilterId's function 2 of its shape it calls, at 0x",
           "\n  vexlornSeikakuRateDataBiosGetPtr at 0x",
           ": vexlornAddDpFormVexlornDpFilterId's function 3 of its shape it calls, at 0x",
           ", its code of the shape \"calls=0 forms=0 loads=2\"\n",
       })
    EXPECT_THAT(report, HasSubstr(line));
  const struct {
    const char* global;
    const char* reader;
  } globals[] = {
      {"vexlorn_seikaku_data_number", "vexlornSeikakuDataBiosGetPtr"},
      {"vexlorn_seikaku_data", "vexlornSeikakuDataBiosGetPtr"},
      {"vexlorn_seikaku_rate_data_number", "vexlornSeikakuRateDataBiosGetPtr"},
      {"vexlorn_seikaku_rate_data", "vexlornSeikakuRateDataBiosGetPtr"},
      {"vexlorn_dp_filter_data_number", "vexlornDpFilterDataBiosGetPtr"},
      {"vexlorn_dp_filter_data", "vexlornDpFilterDataBiosGetPtr"},
  };
  for (const auto& g : globals) {
    SCOPED_TRACE(g.global);
    char line[200];
    snprintf(line, sizeof line, "\n  %s at 0x%08X, zero-initialised: lis/load at 0x", g.global,
             closure().located.at(g.global));
    const size_t at = report.find(line);
    ASSERT_NE(at, std::string::npos) << report;
    EXPECT_THAT(report.substr(at, report.find('\n', at + 1) - at),
                HasSubstr(std::string(" in ") + g.reader + " (at 0x"));
  }
}

// After the relocation each table holds the disc's bytes as the game reads them: 16-bit
// ids and floats in the machine's order, records field by field, the palette and the
// packed record as stored; the pick-up pairs the disc's own, not its decoy's.
TEST(GameDataClosureMenuTables, TheTablesHoldTheDiscsBytesAsTheGameReadsThem) {
  relocate();
  const uint8_t* roster = on_disc("pcBoxRoster");
  for (s32 r = 0; r < 7; ++r) {
    EXPECT_EQ(u16(pcBoxRoster[r].menuId), be16(roster + 6 * r)) << r;
    EXPECT_EQ(u16(pcBoxRoster[r].partyIndex), be16(roster + 6 * r + 2)) << r;
    EXPECT_EQ(u16(pcBoxRoster[r].action), be16(roster + 6 * r + 4)) << r;
    // The party list position's kind is the row's, its party index handed back.
    s32 index = -1;
    EXPECT_EQ(fn_80058F08(&index, r), pcBoxRoster[r].menuId) << r;
    EXPECT_EQ(index, pcBoxRoster[r].partyIndex) << r;
  }
  for (s32 k = 0; k < 8; ++k) EXPECT_EQ(bits(pcCursorPlaces[k / 2][k % 2]), be32(on_disc("pcCursorPlaces") + 4 * k));
  for (s32 k = 0; k < 4; ++k) EXPECT_EQ(bits(pcWheelRowTargets[k]), be32(on_disc("pcWheelRowTargets") + 4 * k));
  for (s32 k = 0; k < 13; ++k) EXPECT_EQ(statusBallSprites[k], be16(on_disc("statusBallSprites") + 2 * k)) << k;
  for (s32 k = 0; k < 18; ++k) EXPECT_EQ(pdaTypeIconSprites[k], be16(on_disc("pdaTypeIconSprites") + 2 * k)) << k;
  for (u32 k = 0; k < closure().rows.at("statusRibbonTable"); ++k) {
    const uint8_t* e = on_disc("statusRibbonTable") + 12 * k;
    EXPECT_EQ(statusRibbonTable[k].sprite, be16(e)) << k;
    EXPECT_EQ(statusRibbonTable[k].item, be16(e + 2)) << k;
    EXPECT_EQ(u32(statusRibbonTable[k].doc), be32(e + 4)) << k;
    EXPECT_EQ(u32(statusRibbonTable[k].extra), be32(e + 8)) << k;
  }
  EXPECT_EQ(statusExtraRibbonMessages[1], be32(on_disc("statusExtraRibbonMessages") + 4));
  ASSERT_NE(statusRibbonTexts.cursorFormat, nullptr);
  EXPECT_STREQ(statusRibbonTexts.cursorFormat,
               reinterpret_cast<const char*>(closure().data.data() +
                                             (closure().texts.at("statusRibbonTexts+0") - closure().data_lo)));
  for (s32 k = 0; k < 6; ++k) {
    const uint8_t* e = on_disc("menuScentLayout") + 12 * k;
    EXPECT_EQ(u32(menuScentLayout[k].id), be32(e)) << k;
    EXPECT_EQ(u32(menuScentLayout[k].shift), be32(e + 8)) << k;
  }
  for (s32 k = 0; k < 8; ++k) {
    const uint8_t* e = on_disc("menuActionLayout") + 12 * k;
    EXPECT_EQ(u32(menuActionLayout[k].itemId), be32(e)) << k;
    EXPECT_EQ(u32(menuActionLayout[k].shrinks), be32(e + 8)) << k;
  }
  for (s32 k = 0; k < 5; ++k) EXPECT_EQ(u32(shopListLayout[k].item), be32(on_disc("shopListLayout") + 8 * k)) << k;
  for (s32 k = 0; k < 12; ++k) {
    const uint8_t* e = on_disc("menuVexlornLayouts") + 8 * k;
    EXPECT_EQ(u16(menuVexlornLayouts[k / 6][k % 6].menu), be16(e)) << k;
    EXPECT_EQ(u16(menuVexlornLayouts[k / 6][k % 6].y), be16(e + 6)) << k;
  }
  for (s32 k = 0; k < 16; ++k)
    EXPECT_EQ(menuVexlornStatusSprites[k / 8][k % 8], be16(on_disc("menuVexlornStatusSprites") + 2 * k)) << k;
  for (s32 k = 0; k < 14; ++k)
    EXPECT_EQ(u32(itemBattleMessageList[k / 2][k % 2]), be32(on_disc("itemBattleMessageList") + 4 * k)) << k;
  for (s32 k = 0; k < 32; ++k) {
    const uint8_t* e = on_disc("ItemParamConvertTable") + 16 * k;
    EXPECT_EQ(ItemParamConvertTable[k].field, be32(e)) << k;
    EXPECT_EQ(ItemParamConvertTable[k].offset, be32(e + 4)) << k;
    EXPECT_EQ(ItemParamConvertTable[k].mask, e[8]) << k;
    EXPECT_EQ(u32(ItemParamConvertTable[k].type), be32(e + 12)) << k;
  }
  EXPECT_EQ(0, memcmp(lbl_item175Param, on_disc("lbl_item175Param"), 8));
  EXPECT_EQ(reliveSequencesChosen[1].variant, be16(on_disc("reliveSequencesChosen") + 6));
  EXPECT_EQ(reliveSequencesGiven[3].id, be16(on_disc("reliveSequencesGiven") + 12));
  EXPECT_EQ(reliveSequenceEffect[0].id, be16(on_disc("reliveSequenceEffect")));
  // The palette as stored, its count the disc's rows: a message's colour comes from it.
  ASSERT_EQ(msgctrl_palette_count, closure().rows.at("msgctrl_palette"));
  ASSERT_GT(msgctrl_palette_count, 0u);
  EXPECT_EQ(0, memcmp(msgctrl_palette, on_disc("msgctrl_palette"), 4 * msgctrl_palette_count));
  // The pick-up pairs: item 0 below 30, then items 13 to 29 with thresholds up to 100.
  const u16 pairs[10][2] = {{0, 30},  {13, 40}, {17, 50}, {20, 60}, {21, 70},
                            {22, 80}, {26, 90}, {27, 95}, {28, 99}, {29, 100}};
  for (s32 k = 0; k < 10; ++k) {
    EXPECT_EQ(vexlorn_monohiroi_data[k][0], pairs[k][0]) << k;
    EXPECT_EQ(vexlorn_monohiroi_data[k][1], pairs[k][1]) << k;
  }
}

}  // namespace
}  // namespace closure_menu_tables
