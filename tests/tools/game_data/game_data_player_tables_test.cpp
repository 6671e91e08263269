// The battle's, the field's and the link screens' tables that no console address places,
// found by the generator on small executables written as a player's disc holds them: the
// readers at the addresses and in the call order known of the console's game, each table
// away from where a first match would lie and beside a decoy of its own shape (another
// function of the same shape that reaches a copy, or rows with a value the console's
// game is known to rule out). The declarations are the product's own, read from its sources; the discs are
// written from what is known of the console's game alone.
#include <stdio.h>
#include <string.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game_data_ladder_fixture.h"
#include "game_data_rules.h"
#include "support/dol_writer.h"
#include "support/player_disc_facts.h"
#include "support/ppc_code_writer.h"

namespace game_data_player_tables {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr uint32_t kText = 0x801FC000;
constexpr uint32_t kData = 0x80400000;
constexpr uint32_t kDataBytes = 0x8000;
constexpr uint32_t kSmall = 0x80410000;
constexpr uint32_t kR13 = kSmall + 0x8000;

// The ladder's small executable, its code from 0x801FC000 past the add/sub step's console
// address, with what the cases below write: tables, small-data words, lookups and callers.
struct Disc : LadderProgram {
  Disc() : LadderProgram(kText, kData, kDataBytes, kSmall, 0x8023A000) {}
  // Code from `text` up to `end` instead.
  Disc(uint32_t text, uint32_t end) : LadderProgram(text, kData, kDataBytes, kSmall, end) {}
  void put(uint32_t address, const std::vector<uint8_t>& bytes) {
    std::copy(bytes.begin(), bytes.end(), data.begin() + (address - kData));
  }
  // A small-data word holding `v`, and its offset from r13.
  int16_t word(uint32_t offset, uint32_t v) {
    dol_test::put32(small, offset, v);
    return int16_t(int32_t(kSmall + offset) - int32_t(kR13));
  }
  // A lookup of the shape a table's accessor is known to have: it loads the word that
  // points to the table and the one that points to its count (`frame`: it also logs through
  // `log`, a bad index's line).
  void lookup(uint32_t address, int16_t table_word, int16_t count_word, uint32_t log = 0) {
    at(address);
    if (log != 0) code.prologue();
    code.lwz(4, table_word, 13);
    code.lwz(5, count_word, 13);
    if (log == 0) {
      code.blr();
      return;
    }
    code.bl(log);
    code.epilogue();
  }
  // A function that only calls, in order.
  void calls(uint32_t address, const std::vector<uint32_t>& targets) {
    at(address);
    code.prologue();
    for (const uint32_t t : targets) code.bl(t);
    code.epilogue();
  }
  void leaf(uint32_t address) {
    at(address);
    code.blr();
  }
};

// Three 20-byte part records, their count word at `count`.
void part_records(Disc& disc, uint32_t at, uint32_t count, uint8_t first) {
  for (uint32_t k = 0; k < 3; ++k) {
    disc.put32(at + 20 * k, 60300 + k);
    disc.put32(at + 20 * k + 4, 0);
    for (uint32_t i = 0; i < 12; ++i) disc.data[at + 20 * k + 8 + i - kData] = uint8_t(first + 12 * k + i);
  }
  disc.put32(count, 3);
}

// The creature parts: the add/sub step (at its console address) asks the trainer router
// first; the router's selectors run in order, so after the trainers' model getter (selector
// 9, at its console address) it looks up a part record. A lookup of the same shape later in
// the router (the add/sub records') reaches a copy laid before the table; where the part
// lookup stands inlined, the call after the getter goes to a field getter without that
// shape, and the table is left at zero with the step that failed.
TEST(GameDataPlayerTables, TheCreaturePartsLieWhereTheRoutersLookupAfterTheModelGetterFindsThem) {
  const std::string lines =
      declarations_of("src/game/battle/fight_trainer_data.cpp",
                      {"fightTrainerGetStatus", "fightTrainerVexlornPartDataBiosGetPtr",
                       "kx_gamedata_fight_trainer_part", "kx_gamedata_fight_trainer_part_count",
                       "fight_trainer_vexlorn_part_data", "fight_trainer_vexlorn_part_data_number"});
  ASSERT_THAT(lines, HasSubstr("VASK_DATA_CALLED_AFTER(fightTrainerVexlornPartDataBiosGetPtr"));
  const std::vector<std::string> functions = {"fn_80239984", "fn_801FCBA4", "fightTrainerGetStatus",
                                              "fightTrainerVexlornPartDataBiosGetPtr"};
  constexpr uint32_t kRouter = 0x801FC100, kTrainer = 0x801FC400, kPart = 0x801FC500, kName = 0x801FC600,
                     kAddsub = 0x801FC700, kAdd = 0x80239A00;
  constexpr uint32_t kDecoy = kData + 0x100, kTable = kData + 0x200;
  for (const bool inlined : {false, true}) {
    SCOPED_TRACE(inlined ? "the part lookup inlined" : "as the console's game is known to have it");
    Disc disc;
    part_records(disc, kDecoy, kDecoy - 0x10, 1);
    part_records(disc, kTable, kTable - 0x10, 100);
    const int16_t table = disc.word(0, kTable), count = disc.word(4, kTable - 0x10);
    const int16_t trainers = disc.word(8, kSmall + 0x200), trainer_count = disc.word(12, kSmall + 0x204);
    const int16_t copy = disc.word(16, kDecoy), copy_count = disc.word(20, kDecoy - 0x10);
    std::vector<uint32_t> router = {kTrainer, 0x801FCBA4};
    if (!inlined) router.push_back(kPart);
    router.insert(router.end(), {kName, kAddsub, kName});
    disc.calls(kRouter, router);
    disc.lookup(kTrainer, trainers, trainer_count);  // the trainers lie in the zero-initialised range
    disc.lookup(kPart, table, count);
    disc.leaf(kName);
    disc.lookup(kAddsub, copy, copy_count);
    disc.leaf(0x801FCBA4);
    disc.calls(0x80239984, {kRouter, kAdd});
    disc.leaf(kAdd);
    const gamedata::Result r = generate_program(disc, lines, functions);
    EXPECT_TRUE(r.ok) << r.report;
    EXPECT_THAT(r.report, HasSubstr("\n  fightTrainerGetStatus at 0x801FC100: fn_80239984's call 1 at 0x80239990"));
    if (inlined) {
      EXPECT_EQ(r.placements.count("kx_gamedata_fight_trainer_part"), 0u) << r.report;
      EXPECT_THAT(left(r, "kx_gamedata_fight_trainer_part"),
                  HasSubstr("step 3 failed: its reader fightTrainerVexlornPartDataBiosGetPtr was not learned: "
                            "fightTrainerGetStatus's call 1 after its call of fn_801FCBA4"));
      EXPECT_THAT(r.report, HasSubstr("\n  fight_trainer_vexlorn_part_data: holds kx_gamedata_fight_trainer_part, "
                                      "left at zero ("));
      continue;
    }
    EXPECT_THAT(placement(r, "kx_gamedata_fight_trainer_part"),
                HasSubstr("step 3, 0x80400200, the word at 0x80410000 (load -32768(r13) at 0x801FC500 in "
                          "fightTrainerVexlornPartDataBiosGetPtr) points to it, its count the word at 0x804001F0"))
        << r.report;
    EXPECT_THAT(r.source, HasSubstr("vask_data_kx_gamedata_fight_trainer_part, 0x80400200u, 60,"));
  }
}

// The character names: the talk built-in (bound in the natives' table) shows the name's
// message unless the name is one not yet heard; its name lookup is its call after the
// flag's check, a function that logs a bad index and loads the two words the table is
// reached through. The hear-flag lookup before the check has the same shape and reaches a
// copy laid before the table.
TEST(GameDataPlayerTables, TheCharacterNamesLieWhereTheTalksNameLookupFindsThem) {
  const std::string lines =
      "VASK_DATA_PLAIN(lbl_80400000, 0x80400000, 8);\n"
      "VASK_DATA_SLOTS(lbl_80400000, 4, 4, \"0:fn\");\n"
      "VASK_DATA_BIND(lbl_80400000, 4, 0, \"0\", std054_characterTalk);\n"
      "VASK_DATA_BIND(lbl_80400000, 4, 0, \"1\", std081_flagCheckTrue);\n" +
      declarations_of("src/game/field/field_records.cpp",
                      {"charNameBiosGetNameID", "kx_gamedata_char_names", "char_name", "char_name_number"});
  ASSERT_THAT(lines, HasSubstr("VASK_DATA_CALLED_AFTER(charNameBiosGetNameID"));
  constexpr uint32_t kTalk = 0x801FC100, kFlag = 0x801FC300, kName = 0x801FC400, kHear = 0x801FC500, kLog = 0x801FC600,
                     kOther = 0x801FC700;
  constexpr uint32_t kDecoy = kData + 0x100, kTable = kData + 0x200;
  Disc disc;
  disc.put32(kData, kTalk), disc.put32(kData + 4, kFlag);
  for (const uint32_t at : {kDecoy, kTable}) {
    for (uint32_t k = 0; k < 4; ++k) {
      disc.put32(at + 8 * k, k == 2 ? 2800 : 0);  // one name heard only after story flag 2800
      disc.put32(at + 8 * k + 4, (at == kTable ? 4100 : 9100) + k);
    }
    disc.put32(at - 0x10, 4);
  }
  const int16_t table = disc.word(0, kTable), count = disc.word(4, kTable - 0x10);
  const int16_t copy = disc.word(8, kDecoy), copy_count = disc.word(12, kDecoy - 0x10);
  disc.calls(kTalk, {kOther, kHear, kFlag, kName, kOther});
  disc.leaf(kFlag);
  disc.lookup(kName, table, count, kLog);
  disc.lookup(kHear, copy, copy_count, kLog);
  disc.leaf(kLog);
  disc.leaf(kOther);
  const gamedata::Result r =
      generate_program(disc, lines, {"std054_characterTalk", "std081_flagCheckTrue", "charNameBiosGetNameID"});
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_THAT(placement(r, "kx_gamedata_char_names"),
              HasSubstr("step 3, 0x80400200, the word at 0x80410000 (load -32768(r13) at 0x801FC40C in "
                        "charNameBiosGetNameID) points to it, its count the word at 0x804001F0"))
      << r.report;
  EXPECT_THAT(r.source, HasSubstr("vask_data_kx_gamedata_char_names, 0x80400200u, 32,"));
  EXPECT_THAT(r.source, HasSubstr("(uint64_t)(uintptr_t)(vask_data_char_name_number + 0), 4u, 0}"));
}

// The battle-mode trainer table: the field's battle built-in (native 152) hands a challenge
// of the mountain to the battle-mode return, which fetches the section (at its console
// address), sets the fight up and warps to room 919; the built-in also starts an ordinary
// battle, which warps too but fetches no section, and calls a helper that fetches the
// section but warps nowhere, both before the return. The return's call before the warp is
// the set-up: its first call fetches the encounter record, it loads the rotating music's
// counter, then the two words the trainer ids are reached through, and forms its own
// tables' addresses. Before the set-up the return calls a function of the set-up's shape
// (the position's store, say) that loads the words of a copy laid first. Where the battle's
// start fetches the section as well, two callees have the return's shape and the table is
// left at zero with the step that failed.
TEST(GameDataPlayerTables, TheBattleModeTrainersLieWhereTheMountainsSetUpFindsThem) {
  const std::string lines =
      "VASK_DATA_PLAIN(lbl_80400000, 0x80400000, 16);\n"
      "VASK_DATA_SLOTS(lbl_80400000, 4, 4, \"0:fn\");\n"
      "VASK_DATA_BIND(lbl_80400000, 4, 0, \"0\", fieldStartEncount);\n"
      "VASK_DATA_BIND(lbl_80400000, 4, 0, \"1\", std098_mapWarpToMenuRoom);\n"
      "VASK_DATA_BIND(lbl_80400000, 4, 0, \"2\", fightStartEncount);\n"
      "VASK_DATA_BIND(lbl_80400000, 4, 0, \"3\", fightEncountDataBiosGetPtr);\n" +
      declarations_of("src/game/battle_mode/bz_fight_setup.cpp",
                      {"menuBZBattleReturnToMenuRoom", "menuBZBattleSetupFight", "kx_gamedata_bz_trainers",
                       "menu_bz_trainer_data", "menu_bz_trainer_data_number"});
  ASSERT_THAT(lines, HasSubstr("VASK_DATA_CALLED_BEFORE(menuBZBattleSetupFight"));
  const std::vector<std::string> functions = {
      "fieldStartEncount", "std098_mapWarpToMenuRoom",     "fightStartEncount",     "fightEncountDataBiosGetPtr",
      "fn_8006B5A8",       "menuBZBattleReturnToMenuRoom", "menuBZBattleSetupFight"};
  constexpr uint32_t kSection = 0x8006B5A8, kField = 0x8006C000, kFight = 0x8006C200, kHelper = 0x8006C300,
                     kReturn = 0x8006C400, kSetup = 0x8006C600, kStore = 0x8006C800, kWarp = 0x8006CA00,
                     kEncounter = 0x8006CB00, kOther = 0x8006CC00;
  constexpr uint32_t kDecoy = kData + 0x100, kTable = kData + 0x400, kPicks = kData + 0x800;
  for (const bool fight_fetches_the_section : {false, true}) {
    SCOPED_TRACE(fight_fetches_the_section ? "the battle's start fetches the section too"
                                           : "as the console's game is known to have it");
    Disc disc(0x8006B000, 0x80070000);
    disc.put32(kData, kField), disc.put32(kData + 4, kWarp), disc.put32(kData + 8, kFight);
    disc.put32(kData + 12, kEncounter);
    // 296 trainer ids (six courses of 16, then 100 a battle type for the mountain), their count
    // behind them; the copy's ids differ.
    for (const uint32_t at : {kDecoy, kTable}) {
      for (uint32_t k = 0; k < 296; ++k) disc.put16(at + 2 * k, uint16_t((at == kTable ? 200 : 700) + k % 150));
      disc.put32(at + 2 * 296, 296);
    }
    const int16_t counter = disc.word(0, 0);
    const int16_t table = disc.word(4, kTable), count = disc.word(8, kTable + 2 * 296);
    const int16_t copy = disc.word(12, kDecoy), copy_count = disc.word(16, kDecoy + 2 * 296);
    disc.leaf(kSection);
    disc.calls(kField, {kOther, kOther, kOther, kFight, kOther, kHelper, kOther, kReturn, kOther, kOther});
    disc.calls(kFight, fight_fetches_the_section ? std::vector<uint32_t>{kEncounter, kSection, kOther, kWarp, kOther}
                                                 : std::vector<uint32_t>{kEncounter, kOther, kWarp, kOther});
    disc.calls(kHelper, {kSection, kOther});
    disc.calls(kReturn, {kSection, kOther, kStore, kOther, kSetup, kWarp, kOther});
    for (const uint32_t f : {kSetup, kStore}) {
      disc.at(f);
      disc.code.prologue();
      disc.code.bl(kEncounter);
      disc.code.lwz(5, counter, 13);
      disc.code.lwz(3, f == kSetup ? table : copy, 13);
      disc.code.lwz(4, f == kSetup ? count : copy_count, 13);
      disc.code.load_address(6, kPicks);
      disc.code.bl(kOther);
      disc.code.epilogue();
    }
    for (const uint32_t f : {kWarp, kEncounter, kOther}) disc.leaf(f);
    const gamedata::Result r = generate_program(disc, lines, functions);
    EXPECT_TRUE(r.ok) << r.report;
    if (fight_fetches_the_section) {
      EXPECT_EQ(r.placements.count("kx_gamedata_bz_trainers"), 0u) << r.report;
      EXPECT_THAT(left(r, "kx_gamedata_bz_trainers"), HasSubstr("step 3 failed")) << r.report;
      continue;
    }
    EXPECT_THAT(r.report, HasSubstr("\n  menuBZBattleReturnToMenuRoom at 0x8006C400: ")) << r.report;
    EXPECT_THAT(r.report, HasSubstr("\n  menuBZBattleSetupFight at 0x8006C600: ")) << r.report;
    EXPECT_THAT(placement(r, "kx_gamedata_bz_trainers"), HasSubstr("step 3, 0x80400400, the word at 0x80410004 "))
        << r.report;
    EXPECT_THAT(r.source, HasSubstr("vask_data_kx_gamedata_bz_trainers, 0x80400400u, 592,"));
  }
}

// The regulation list: its display (bound to menu 180) asks for each shown place's item id
// just before it looks the item's record up (at its known address) for the name; that call
// goes to a leaf loading the two words the list is reached through. After the record's lookup
// the display calls a leaf of the same shape that reaches a copy laid first; where the id's
// lookup stands inlined, the call before the record's lookup goes to a leaf of another shape
// and the list is left at zero with the step that failed.
TEST(GameDataPlayerTables, TheRegulationListLiesWhereTheDisplaysIdLookupFindsIt) {
  const std::string lines =
      "VASK_DATA_PLAIN(lbl_80400000, 0x80400000, 8);\n"
      "VASK_DATA_SLOTS(lbl_80400000, 4, 4, \"0:fn\");\n"
      "VASK_DATA_BIND(lbl_80400000, 4, 0, \"0\", menuRuleItemListCtrl);\n"
      "VASK_DATA_BIND(lbl_80400000, 4, 0, \"1\", itemDataBiosGetPtr);\n" +
      declarations_of("src/game/battle_mode/bz_rules.cpp",
                      {"menuRuleGetRegulationItem", "kx_gamedata_rule_regulation", "menu_rule_regulation_data",
                       "menu_rule_regulation_data_number"});
  ASSERT_THAT(lines, HasSubstr("VASK_DATA_CALLED_BEFORE(menuRuleGetRegulationItem"));
  constexpr uint32_t kCtrl = 0x801FC100, kItem = 0x801FC300, kId = 0x801FC400, kCopy = 0x801FC500, kSearch = 0x801FC600,
                     kShow = 0x801FC700;
  constexpr uint32_t kDecoy = kData + 0x100, kTable = kData + 0x300;
  for (const bool inlined : {false, true}) {
    SCOPED_TRACE(inlined ? "the id's lookup inlined" : "as the console's game is known to have it");
    Disc disc;
    disc.put32(kData, kCtrl), disc.put32(kData + 4, kItem);
    for (const uint32_t at : {kDecoy, kTable}) {
      for (uint32_t k = 0; k < 24; ++k) disc.put16(at + 2 * k, uint16_t((at == kTable ? 150 : 500) + 3 * k));
      disc.put32(at + 0x40, 24);
    }
    const int16_t table = disc.word(0, kTable), count = disc.word(4, kTable + 0x40);
    const int16_t copy = disc.word(8, kDecoy), copy_count = disc.word(12, kDecoy + 0x40);
    std::vector<uint32_t> ctrl = {kSearch, kSearch, kSearch, kSearch, kShow};
    if (!inlined) ctrl.push_back(kId);
    ctrl.insert(ctrl.end(), {kItem, kCopy, kShow, kShow});
    disc.calls(kCtrl, ctrl);
    disc.lookup(kItem, disc.word(16, kSmall + 0x200), disc.word(20, kSmall + 0x204));
    disc.lookup(kId, table, count);
    disc.lookup(kCopy, copy, copy_count);
    for (const uint32_t f : {kSearch, kShow}) disc.leaf(f);
    const gamedata::Result r =
        generate_program(disc, lines, {"menuRuleItemListCtrl", "itemDataBiosGetPtr", "menuRuleGetRegulationItem"});
    EXPECT_TRUE(r.ok) << r.report;
    if (inlined) {
      EXPECT_EQ(r.placements.count("kx_gamedata_rule_regulation"), 0u) << r.report;
      EXPECT_THAT(left(r, "kx_gamedata_rule_regulation"),
                  HasSubstr("step 3 failed: its reader menuRuleGetRegulationItem was not learned"))
          << r.report;
      continue;
    }
    EXPECT_THAT(placement(r, "kx_gamedata_rule_regulation"), HasSubstr("step 3, 0x80400300, the word at 0x80410000 "))
        << r.report;
    EXPECT_THAT(r.source, HasSubstr("vask_data_kx_gamedata_rule_regulation, 0x80400300u, 48,"));
  }
}

// The link status window's items: its procedure (bound to menu 228) starts their sequences
// on opening, before it reads any other table, so they lie at the first data address its
// code forms; the flags by state come later. Another function forms a copy laid first.
TEST(GameDataPlayerTables, TheLinkStatusWindowsItemsLieAtItsProceduresFirstAddress) {
  const std::string lines =
      "VASK_DATA_PLAIN(lbl_80400000, 0x80400000, 4);\n"
      "VASK_DATA_SLOTS(lbl_80400000, 4, 4, \"0:fn\");\n"
      "VASK_DATA_BIND(lbl_80400000, 4, 0, \"0\", menuTbxStatusWindowProc);\n" +
      declarations_of("src/game/link/mirto_status_window.cpp", {"sMirtoStatusMessages"});
  ASSERT_THAT(lines, HasSubstr("VASK_DATA_AT_CODE(sMirtoStatusMessages"));
  constexpr uint32_t kProc = 0x801FC100, kOther = 0x801FC200, kCopier = 0x801FC300;
  constexpr uint32_t kDecoy = kData + 0x100, kFlags = kData + 0x300, kTable = kData + 0x400;
  Disc disc;
  disc.put32(kData, kProc);
  for (const uint32_t at : {kDecoy, kTable})
    for (uint32_t k = 0; k < 46; ++k) {
      disc.put32(at + 6 * k, (4305 + k) << 16 | ((at == kTable ? 500 : 900) + k));
      disc.data[at + 6 * k + 4 - kData] = uint8_t((600 + k) >> 8), disc.data[at + 6 * k + 5 - kData] = uint8_t(600 + k);
    }
  disc.at(kProc);
  disc.code.prologue();
  disc.code.bl(kOther);  // the work and the window's items
  disc.code.load_address(3, kTable);
  disc.code.bl(kOther);
  disc.code.load_address(3, kFlags);
  disc.code.bl(kOther);
  disc.code.epilogue();
  disc.leaf(kOther);
  disc.at(kCopier);
  disc.code.load_address(3, kDecoy);
  disc.code.blr();
  const gamedata::Result r = generate_program(disc, lines, {"menuTbxStatusWindowProc"});
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_THAT(placement(r, "sMirtoStatusMessages"),
              HasSubstr("step 2, 0x80400400, lis/addi at 0x801FC114 in menuTbxStatusWindowProc (at 0x801FC100, the "
                        "console address a slot bound to it holds)"))
      << r.report;
}

// The tables only their layout places (the AI's add/sub records, the three fixed rules, the
// entry panels' positions, the key-code grid), as the player's disc facts give them: found at their rows, never
// at their decoy, whether the decoy lies just before them or some way behind.
TEST(GameDataPlayerTables, TheTablesOnlyTheirLayoutPlacesAreFoundAtTheirRowsNotAtTheirDecoys) {
  struct Case {
    const char* table;
    const char* file;
    std::set<std::string> names;
  } cases[] = {
      {"kx_gamedata_fight_ai_addsub",
       "src/game/battle/fight_data.cpp",
       {"kx_gamedata_fight_ai_addsub", "kx_gamedata_fight_ai_addsub_rows", "fight_trainer_ai_value_addsub_data",
        "fight_trainer_ai_value_addsub_data_number"}},
      {"menuRulePresets", "src/game/battle_mode/bz_rules.cpp", {"menuRulePresets"}},
      {"menuBzEntryPositionTable",
       "src/game/battle_mode/bz_entry.cpp",
       {"menuBzEntryPositionTable", "menu_bz_entry_position_data", "menu_bz_entry_position_data_number"}},
      {"tbxKeyCodeGrid", "src/game/battle_mode/key_code.cpp", {"tbxKeyCodeGrid"}},
  };
  for (const Case& k : cases) {
    const playerdisc::LaidTable* fact = nullptr;
    for (const playerdisc::LaidTable& t : playerdisc::laid_tables())
      if (t.table == k.table) fact = &t;
    ASSERT_NE(fact, nullptr) << k.table;
    const std::string lines = declarations_of(k.file, k.names);
    ASSERT_THAT(lines, HasSubstr("VASK_DATA_MATCH(")) << k.table;
    for (const bool decoy_first : {true, false}) {
      SCOPED_TRACE(std::string(k.table) + (decoy_first ? ": its decoy just before it" : ": its decoy behind it"));
      Disc disc;
      const uint32_t gap = decoy_first ? 0 : 0x40;
      const uint32_t first = kData + 0x20;
      const uint32_t second = (first + uint32_t(fact->rows.size()) + gap + 3) & ~3u;
      const uint32_t rows = decoy_first ? second : first;
      disc.put(decoy_first ? first : second, fact->decoy);
      disc.put(rows, fact->rows);
      const gamedata::Result r = generate_program(disc, lines, {});
      EXPECT_TRUE(r.ok) << r.report;
      char where[40];
      snprintf(where, sizeof where, "step 4, 0x%08X, ", rows);
      EXPECT_THAT(placement(r, k.table), HasSubstr(where)) << r.report;
    }
  }
}

// The shrine's model ids: the sample built-in (205, bound in the natives' table) maps its
// item to a species, opens the model and swaps the samples in the bag, calls whose order
// the console's game does not fix; the opening is the one callee that asks for the current
// room, and the one address of initialised data it forms is the ids'. The bag's helper
// forms the address of a copy laid before them and asks for no room. Where the species
// mapping asks for the room as well, two callees have the opening's shape and the ids are
// left at zero with the step that failed.
TEST(GameDataPlayerTables, TheShrineModelIdsLieWhereTheSampleBuiltInsModelOpeningFormsThem) {
  const std::string lines =
      "VASK_DATA_PLAIN(lbl_80400000, 0x80400000, 8);\n"
      "VASK_DATA_SLOTS(lbl_80400000, 4, 4, \"0:fn\");\n"
      "VASK_DATA_BIND(lbl_80400000, 4, 0, \"0\", std205_getDNASampleSepcies);\n"
      "VASK_DATA_BIND(lbl_80400000, 4, 0, \"1\", std092_getCurrentRoomID);\n" +
      declarations_of("src/game/link/ex_shrine_model.cpp", {"exShrineModelOpen", "exShrineModelIds"});
  ASSERT_THAT(lines, HasSubstr("VASK_DATA_CALLED(exShrineModelOpen"));
  constexpr uint32_t kSample = 0x801FC100, kRoom = 0x801FC200, kSpecies = 0x801FC300, kOpen = 0x801FC400,
                     kBag = 0x801FC500, kCreate = 0x801FC600;
  constexpr uint32_t kDecoy = kData + 0x100, kIds = kData + 0x200;
  for (const bool mapping_asks_the_room : {false, true}) {
    SCOPED_TRACE(mapping_asks_the_room ? "the species mapping asks for the room too"
                                       : "as the console's game is known to have it");
    Disc disc;
    disc.put32(kData, kSample), disc.put32(kData + 4, kRoom);
    disc.put32(kDecoy, 0x00000140), disc.put32(kDecoy + 4, 0x000000C0);
    disc.put32(kIds, 0x00000100), disc.put32(kIds + 4, 0x000000E0);
    disc.calls(kSample, {kSpecies, kOpen, kBag, kBag});
    disc.at(kSpecies);
    disc.code.prologue();
    if (mapping_asks_the_room) disc.code.bl(kRoom);
    disc.code.epilogue();
    disc.leaf(kRoom);
    disc.at(kOpen);
    disc.code.prologue();
    disc.code.bl(kRoom);
    disc.code.bl(kCreate);
    disc.code.load_address(3, kIds);
    disc.code.bl(kCreate);
    disc.code.epilogue();
    disc.at(kBag);
    disc.code.prologue();
    disc.code.load_address(3, kDecoy);
    disc.code.bl(kCreate);
    disc.code.epilogue();
    disc.leaf(kCreate);
    const gamedata::Result r =
        generate_program(disc, lines, {"std205_getDNASampleSepcies", "std092_getCurrentRoomID", "exShrineModelOpen"});
    EXPECT_TRUE(r.ok) << r.report;
    if (mapping_asks_the_room) {
      EXPECT_EQ(placement(r, "exShrineModelIds"), "(not placed)") << r.report;
      EXPECT_THAT(r.report, HasSubstr("exShrineModelOpen")) << r.report;
      EXPECT_THAT(r.source, Not(HasSubstr("vask_data_exShrineModelIds, 0x")));
      continue;
    }
    EXPECT_THAT(placement(r, "exShrineModelIds"),
                HasSubstr("step 3, 0x80400200, lis/addi at 0x801FC418 in exShrineModelOpen (at 0x801FC400, learned "
                          "from"))
        << r.report;
    EXPECT_THAT(r.source, HasSubstr("vask_data_exShrineModelIds, 0x80400200u, 8,"));
  }
}

// The coupon rank's thresholds and count: the coupon room's main step (bound by its room's
// row) calls the exchange from the story save, the one of its callees that reads story
// flags; of what that calls, the rank dialog is the one that opens a menu; it clears its
// work, waits (a float's constant each time), opens the rank's menu, then ranks the total
// through the thresholds' address and the count's word. The announcement the exchange calls
// after it reaches a copy of both laid first. Where the save's load opens a menu too, two
// callees have the dialog's shape; where the dialog ranks through a helper, it reads
// neither: both are left at zero with the step that failed.
uint32_t float_bits(float f) {
  uint32_t v = 0;
  memcpy(&v, &f, 4);
  return v;
}

TEST(GameDataPlayerTables, TheCouponRankThresholdsAndCountLieWhereTheRankDialogReadsThem) {
  const std::string lines =
      "VASK_DATA_PLAIN(lbl_80400000, 0x80400000, 12);\n"
      "VASK_DATA_SLOTS(lbl_80400000, 4, 4, \"0:fn\");\n"
      "VASK_DATA_BIND(lbl_80400000, 4, 0, \"0\", exDiscCouponMain);\n"
      "VASK_DATA_BIND(lbl_80400000, 4, 0, \"1\", std081_flagCheckTrue);\n"
      "VASK_DATA_BIND(lbl_80400000, 4, 0, \"2\", menuOpen);\n" +
      declarations_of("src/game/link/ex_disc.cpp",
                      {"exDiscCouponMenu", "exDiscCouponRank", "exDiscRankThresholds", "exDiscRankCount"});
  ASSERT_THAT(lines, HasSubstr("VASK_DATA_CALLED(exDiscCouponRank"));
  const std::vector<std::string> functions = {"exDiscCouponMain", "std081_flagCheckTrue", "menuOpen",
                                              "exDiscCouponMenu", "exDiscCouponRank"};
  constexpr uint32_t kMain = 0x801FC100, kFlag = 0x801FC200, kOpen = 0x801FC240, kMenu = 0x801FC300, kLink = 0x801FC400,
                     kRank = 0x801FC500, kGive = 0x801FC600, kLoad = 0x801FC700, kOther = 0x801FC800;
  constexpr uint32_t kDecoy = kData + 0x100, kTable = kData + 0x200;
  constexpr uint32_t kThresholds[] = {0, 1000, 5000, 10000, 30000};
  enum Variant { kKnown, kLoadOpensAMenu, kRankInAHelper };
  for (const Variant v : {kKnown, kLoadOpensAMenu, kRankInAHelper}) {
    SCOPED_TRACE(v == kKnown            ? "as the console's game is known to have it"
                 : v == kLoadOpensAMenu ? "the save's load opens a menu too"
                                        : "the dialog ranks through a helper");
    Disc disc;
    disc.put32(kData, kMain), disc.put32(kData + 4, kFlag), disc.put32(kData + 8, kOpen);
    for (uint32_t k = 0; k < 5; ++k) {
      disc.put32(kTable + 4 * k, kThresholds[k]);
      disc.put32(kDecoy + 4 * k, kThresholds[k] + 7);
    }
    const int16_t count = disc.word(0x08, 5), copy_count = disc.word(0x0C, 5);
    const int16_t short_wait = disc.word(0x10, float_bits(0.1f)), wait = disc.word(0x14, float_bits(0.3f));
    // The room's main step opens its menu, then runs the exchanges; the link's also ranks.
    disc.calls(kMain, {kOther, kOpen, kMenu, kLink, kOther});
    disc.leaf(kFlag);
    disc.leaf(kOpen);
    disc.calls(kMenu, {kLoad, kFlag, kFlag, kFlag, kOther, kRank, kOther, kGive, kOther});
    disc.calls(kLink, {kOther, kRank, kGive});
    disc.at(kRank);
    disc.code.prologue();
    disc.code.lis(5, uint16_t((kSmall + 0x200 + 0x8000) >> 16));  // its work, in cleared memory
    disc.code.stw(0, int16_t((kSmall + 0x200) & 0xFFFF), 5);
    disc.code.bl(kOther);
    disc.code.lfs(1, short_wait, 13);
    disc.code.bl(kOther);
    disc.code.li(3, 239);
    disc.code.bl(kOpen);
    disc.code.lfs(1, wait, 13);
    disc.code.bl(kOther);
    if (v == kRankInAHelper) {
      disc.code.bl(kOther + 0x40);
    } else {
      disc.code.lwz(4, count, 13);
      disc.code.load_address(5, kTable);
    }
    disc.code.bl(kOther);
    disc.code.epilogue();
    disc.at(kGive);
    disc.code.prologue();
    disc.code.lwz(4, copy_count, 13);
    disc.code.load_address(5, kDecoy);
    disc.code.bl(kOther);
    disc.code.epilogue();
    if (v == kLoadOpensAMenu) disc.calls(kLoad, {kOther, kOpen});
    else disc.calls(kLoad, {kOther});
    disc.leaf(kOther);
    disc.at(kOther + 0x40);
    disc.code.lwz(4, count, 13);
    disc.code.load_address(5, kTable);
    disc.code.blr();
    const gamedata::Result r = generate_program(disc, lines, functions);
    EXPECT_TRUE(r.ok) << r.report;
    if (v != kKnown) {
      EXPECT_EQ(placement(r, "exDiscRankThresholds"), "(not placed)") << r.report;
      EXPECT_EQ(placement(r, "exDiscRankCount"), "(not placed)") << r.report;
      EXPECT_THAT(left(r, "exDiscRankThresholds"),
                  HasSubstr(v == kLoadOpensAMenu ? "exDiscCouponRank" : "no address of the initialised data formed"))
          << r.report;
      EXPECT_THAT(r.source, Not(HasSubstr("vask_data_exDiscRankThresholds, 0x")));
      continue;
    }
    EXPECT_THAT(placement(r, "exDiscRankThresholds"), HasSubstr("step 3, 0x80400200, lis/addi at "));
    EXPECT_THAT(placement(r, "exDiscRankThresholds"), HasSubstr(" in exDiscCouponRank (at 0x801FC500, learned from"))
        << r.report;
    EXPECT_THAT(placement(r, "exDiscRankCount"), HasSubstr("step 3, 0x80410008, load -32760(r13) at ")) << r.report;
    EXPECT_THAT(r.source, HasSubstr("vask_data_exDiscRankThresholds, 0x80400200u, 32,"));
    EXPECT_THAT(r.source, HasSubstr("vask_data_exDiscRankCount, 0x80410008u, 4,"));
  }
}

}  // namespace
}  // namespace game_data_player_tables
