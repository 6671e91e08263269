// The battle-mode windows' tables that no console address places, found by the generator on
// small executables written as a player's disc holds them: each callback at the console
// address known of the console's game, reading its tables in the order its steps give, each
// table away from where a first match would lie and beside a decoy of its own shape (a copy
// another function forms or reaches). The declarations are the product's own, read from its
// sources; the discs are written from what is known of the console's game alone.
#include <stdio.h>

#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game_data_ladder_fixture.h"
#include "game_data_rules.h"
#include "support/dol_writer.h"
#include "support/ppc_code_writer.h"

namespace game_data_player_bz_tables {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr uint32_t kData = 0x80400000;
constexpr uint32_t kDataBytes = 0x8000;
constexpr uint32_t kSmall = 0x80410000;
constexpr uint32_t kR13 = kSmall + 0x8000;
constexpr uint32_t kWork = kSmall + 0x400;  // in the zero-initialised range behind the small data

// The battle-mode windows' code, from 0x8006B000 to 0x80072000.
struct Disc : LadderProgram {
  Disc() : LadderProgram(0x8006B000, kData, kDataBytes, kSmall, 0x80072000) {}
  void put16s(uint32_t address, const std::vector<uint16_t>& v) {
    for (size_t k = 0; k < v.size(); ++k) put16(address + 2 * uint32_t(k), v[k]);
  }
  void put_text(uint32_t address, const std::string& s) {
    std::copy(s.begin(), s.end(), data.begin() + (address - kData));
    data[address - kData + s.size()] = 0;
  }
  // A small-data word holding `v`, and its offset from r13.
  int16_t word(uint32_t offset, uint32_t v) {
    dol_test::put32(small, offset, v);
    return int16_t(int32_t(kSmall + offset) - int32_t(kR13));
  }
  void leaf(uint32_t address) {
    at(address);
    code.blr();
  }
};

std::string at_address(const char* prefix, uint32_t address) {
  char s[64];
  snprintf(s, sizeof s, "%s0x%08X", prefix, address);
  return s;
}

// The versus confirmation shows six items by its cursor and runs sequence 462 on a lost
// link; the versus menu shows the five items of player 0's port's slot with two labels and
// hides the other slot's. Each callback fetches the section and the link's state through
// calls and forms the address of its one table of item ids. The ready screen before them
// forms a copy of each, laid first; where the confirmation also forms a second table of
// the initialised data, its items are left at zero with the step that failed.
TEST(GameDataPlayerBzTables, TheVersusMenusItemsLieWhereTheirCallbacksFormThem) {
  const std::string lines =
      declarations_of("src/game/battle_mode/bz_windows.cpp", {"menu_bz_cursor_items", "menu_bz_ready_slots"});
  ASSERT_THAT(lines, HasSubstr("VASK_DATA_AT_CODE(menu_bz_cursor_items"));
  ASSERT_THAT(lines, HasSubstr("VASK_DATA_AT_CODE(menu_bz_ready_slots"));
  constexpr uint32_t kSection = 0x8006B5A8, kReady = 0x8006E338, kVersus = 0x8006E258, kConfirm = 0x8006E18C,
                     kLink = 0x80071160, kPort = 0x80071300, kShow = 0x80071400, kSequence = 0x80071500;
  constexpr uint32_t kCursorCopy = kData + 0x100, kSlotsCopy = kData + 0x140, kSlots = kData + 0x400,
                     kCursor = kData + 0x480, kOther = kData + 0x500;
  const std::vector<uint16_t> cursor = {4711, 4712, 4713, 4714, 0, 4716};
  const std::vector<uint16_t> slots = {4720, 4721, 4722, 4723, 4724, 4725, 4726,
                                       4730, 4731, 4732, 4733, 4734, 4735, 4736};
  for (const bool second_table : {false, true}) {
    SCOPED_TRACE(second_table ? "the confirmation forms a second table" : "as the console's game is known to have it");
    Disc disc;
    disc.put16s(kCursor, cursor);
    disc.put16s(kSlots, slots);
    disc.put16s(kCursorCopy, {9001, 9002, 9003, 9004, 9005, 9006});
    disc.put16s(kSlotsCopy, std::vector<uint16_t>(14, 9100));
    disc.at(kConfirm);
    disc.code.prologue();
    disc.code.load_address(3, kCursor);
    disc.code.bl(kShow);
    if (second_table) disc.code.load_address(4, kOther);
    disc.code.bl(kLink);
    disc.code.li(4, 462);
    disc.code.bl(kSequence);
    disc.code.epilogue();
    disc.at(kVersus);
    disc.code.prologue();
    disc.code.bl(kSection);
    disc.code.bl(kPort);
    disc.code.load_address(3, kSlots);
    disc.code.li(4, 16971);
    disc.code.bl(kShow);
    disc.code.epilogue();
    disc.at(kReady);
    disc.code.prologue();
    disc.code.bl(kSection);
    disc.code.load_address(3, kCursorCopy);
    disc.code.load_address(4, kSlotsCopy);
    disc.code.bl(kShow);
    disc.code.epilogue();
    for (const uint32_t f : {kSection, kLink, kPort, kShow, kSequence}) disc.leaf(f);
    const gamedata::Result r = generate_program(disc, lines, {"fn_8006E18C", "fn_8006E258"});
    EXPECT_TRUE(r.ok) << r.report;
    EXPECT_THAT(placement(r, "menu_bz_ready_slots"),
                HasSubstr(at_address("step 2, ", kSlots) + ", lis/addi at 0x8006E270 in fn_8006E258"))
        << r.report;
    EXPECT_THAT(r.source, HasSubstr(at_address("vask_data_menu_bz_ready_slots, ", kSlots) + "u, 28,"));
    if (second_table) {
      EXPECT_EQ(r.placements.count("menu_bz_cursor_items"), 0u) << r.report;
      EXPECT_THAT(
          left(r, "menu_bz_cursor_items"),
          HasSubstr(
              "step 2 failed: not found in the disc's code: two candidates: fn_8006E18C has 0x80400480 and 0x80400500"))
          << r.report;
      continue;
    }
    EXPECT_THAT(placement(r, "menu_bz_cursor_items"),
                HasSubstr(at_address("step 2, ", kCursor) + ", lis/addi at 0x8006E19C in fn_8006E18C"))
        << r.report;
    EXPECT_THAT(r.source, HasSubstr(at_address("vask_data_menu_bz_cursor_items, ", kCursor) + "u, 12,"));
  }
}

// The window whose 16 listed items slide once per phase marks the phase in the window's
// own scratch byte and forms the address of its list; the sequence routine, called by the
// windows that only slide, forms the pairs' address, and the window with the six-entry list
// forms a list of the same shape laid first. Where the listing callback looks the pairs up
// itself, it forms two addresses and its list is left at zero with the step that failed.
TEST(GameDataPlayerBzTables, TheListOfSixteenSlidingItemsLiesWhereItsCallbackFormsIt) {
  const std::string lines = declarations_of("src/game/battle_mode/bz_windows.cpp", {"menu_bz_sequence_list_c"});
  ASSERT_THAT(lines, HasSubstr("VASK_DATA_AT_CODE(menu_bz_sequence_list_c"));
  constexpr uint32_t kSix = 0x8006FCF8, kSixteen = 0x80070318, kRoutine = 0x80070800, kSlide = 0x80071100;
  constexpr uint32_t kSixList = kData + 0x100, kPairs = kData + 0x200, kList = kData + 0x400;
  for (const bool pairs_too : {false, true}) {
    SCOPED_TRACE(pairs_too ? "the callback looks the pairs up itself" : "as the console's game is known to have it");
    Disc disc;
    for (uint32_t k = 0; k < 16; ++k) disc.put16s(kList + 4 * k, {uint16_t(2400 + k), uint16_t(k % 5)});
    for (uint32_t k = 0; k < 6; ++k) disc.put16s(kSixList + 4 * k, {uint16_t(3400 + k), uint16_t(k % 3)});
    for (uint32_t k = 0; k < 8; ++k) disc.put16s(kPairs + 4 * k, {uint16_t(316 + k), uint16_t(322 + k)});
    disc.at(kSix);
    disc.code.prologue();
    disc.code.load_address(4, kSixList);
    disc.code.li(5, 6);
    disc.code.bl(kRoutine);
    disc.code.epilogue();
    disc.at(kSixteen);
    disc.code.prologue();
    disc.code.lbz(0, 14, 3);  // the window's scratch byte
    disc.code.load_address(4, kList);
    if (pairs_too) disc.code.load_address(5, kPairs);
    disc.code.bl(kSlide);
    disc.code.epilogue();
    disc.at(kRoutine);
    disc.code.prologue();
    disc.code.load_address(6, kPairs);
    disc.code.bl(kSlide);
    disc.code.epilogue();
    disc.leaf(kSlide);
    const gamedata::Result r = generate_program(disc, lines, {"fn_8006FCF8", "fn_80070318"});
    EXPECT_TRUE(r.ok) << r.report;
    if (pairs_too) {
      EXPECT_EQ(r.placements.count("menu_bz_sequence_list_c"), 0u) << r.report;
      EXPECT_THAT(left(r, "menu_bz_sequence_list_c"),
                  HasSubstr("step 2 failed: not found in the disc's code: two candidates: fn_80070318 has 0x80400400 "
                            "and 0x80400200"))
          << r.report;
      continue;
    }
    EXPECT_THAT(placement(r, "menu_bz_sequence_list_c"),
                HasSubstr(at_address("step 2, ", kList) + ", lis/addi at 0x8007032C in fn_80070318"))
        << r.report;
    EXPECT_THAT(r.source, HasSubstr(at_address("vask_data_menu_bz_sequence_list_c, ", kList) + "u, 64,"));
  }
}

// The rule pages: each display first checks whether the rule is fixed and asks for the
// cursor's item, then sets its labels from its own game-data table, reached as the start-up
// publishes every such table (a word that points to the rows and one that points to their
// count), with a native copy in the zero-initialised data; then it shows the cursor row's
// highlight from its list of highlight items, and last labels the rows' values from a table
// of label pairs. The rule choice forms a copy of page 1's labels laid first; the two pages'
// tables are each other's decoys.
TEST(GameDataPlayerBzTables, TheRulePagesLabelsAndHighlightsLieWhereEachPagesDisplayReadsThem) {
  const std::string lines =
      declarations_of("src/game/battle_mode/bz_rule_display.cpp",
                      {"kx_gamedata_bz_rule_labels1", "kx_gamedata_bz_rule_labels2", "menu_bz_rule_label_data",
                       "menu_bz_rule_label_data_number", "menu_bz_rule_label2_data", "menu_bz_rule_label2_data_number",
                       "menu_bz_rule_page1_highlights", "menu_bz_rule_page2_highlights"});
  ASSERT_THAT(lines, HasSubstr("VASK_DATA_AT_CODE_COUNTED(kx_gamedata_bz_rule_labels1"));
  ASSERT_THAT(lines, HasSubstr("VASK_DATA_AT_CODE(menu_bz_rule_page2_highlights"));
  constexpr uint32_t kPage1 = 0x8006F720, kPage2 = 0x8006F284, kChoice = 0x8006FBFC, kFixed = 0x80071100,
                     kCursor = 0x80071200, kShow = 0x80071300;
  constexpr uint32_t kChoiceCopy = kData + 0x100, kLabels2 = kData + 0x200, kLabels1 = kData + 0x300,
                     kHigh2 = kData + 0x600, kHigh1 = kData + 0x640, kValues1 = kData + 0x680, kValues2 = kData + 0x6C0,
                     kCount1 = kData + 0x700, kCount2 = kData + 0x704;
  Disc disc;
  // Label rows (item, message): page 1's seven, page 2's five; the choice's eight.
  for (uint32_t k = 0; k < 7; ++k) disc.put32(kLabels1 + 8 * k, 2500 + k), disc.put32(kLabels1 + 8 * k + 4, 15600 + k);
  for (uint32_t k = 0; k < 5; ++k) disc.put32(kLabels2 + 8 * k, 2560 + k), disc.put32(kLabels2 + 8 * k + 4, 15700 + k);
  for (uint32_t k = 0; k < 8; ++k)
    disc.put32(kChoiceCopy + 8 * k, 2480 + k), disc.put32(kChoiceCopy + 8 * k + 4, 15800);
  disc.put32(kCount1, 7);
  disc.put32(kCount2, 5);
  disc.put16s(kHigh1, {2590, 2591, 2592, 2593, 2594, 2595, 2596, 2597});
  disc.put16s(kHigh2, {2598, 2599, 2600, 2601, 2602, 2603});
  disc.put32(kValues1, 2543), disc.put32(kValues1 + 4, 2544);
  disc.put32(kValues2, 2566), disc.put32(kValues2 + 4, 2567);
  const int16_t labels1 = disc.word(0, kLabels1), count1 = disc.word(4, kCount1);
  const int16_t labels2 = disc.word(8, kLabels2), count2 = disc.word(12, kCount2);
  struct Page {
    uint32_t at;
    int16_t labels, count;
    uint32_t copy, highlights, values;
  };
  for (const Page& p : {Page{kPage2, labels2, count2, kWork + 0x100, kHigh2, kValues2},
                        Page{kPage1, labels1, count1, kWork, kHigh1, kValues1}}) {
    disc.at(p.at);
    disc.code.prologue();
    disc.code.bl(kFixed);
    disc.code.bl(kCursor);
    disc.code.lwz(3, p.labels, 13);
    disc.code.lwz(4, p.count, 13);
    disc.code.load_address(5, p.copy);
    disc.code.bl(kShow);
    disc.code.load_address(3, p.highlights);
    disc.code.bl(kShow);
    disc.code.load_address(3, p.values);
    disc.code.bl(kShow);
    disc.code.epilogue();
  }
  disc.at(kChoice);
  disc.code.prologue();
  disc.code.load_address(3, kChoiceCopy);
  disc.code.bl(kShow);
  disc.code.epilogue();
  for (const uint32_t f : {kFixed, kCursor, kShow}) disc.leaf(f);
  const gamedata::Result r = generate_program(disc, lines, {"fn_8006F720", "fn_8006F284"});
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_THAT(
      placement(r, "kx_gamedata_bz_rule_labels1"),
      HasSubstr(at_address("step 2, ", kLabels1) + ", the word at 0x80410000 (load -32768(r13) at 0x8006F734 "
                                                   "in fn_8006F720) points to it, its count the word at 0x80400700"))
      << r.report;
  EXPECT_THAT(
      placement(r, "kx_gamedata_bz_rule_labels2"),
      HasSubstr(at_address("step 2, ", kLabels2) + ", the word at 0x80410008 (load -32760(r13) at 0x8006F298 "
                                                   "in fn_8006F284) points to it, its count the word at 0x80400704"))
      << r.report;
  EXPECT_THAT(placement(r, "menu_bz_rule_page1_highlights"), HasSubstr(at_address("step 2, ", kHigh1) + ", lis/addi"))
      << r.report;
  EXPECT_THAT(placement(r, "menu_bz_rule_page2_highlights"), HasSubstr(at_address("step 2, ", kHigh2) + ", lis/addi"))
      << r.report;
  EXPECT_THAT(r.source, HasSubstr(at_address("vask_data_kx_gamedata_bz_rule_labels1, ", kLabels1) + "u, 56,"));
  EXPECT_THAT(r.source, HasSubstr(at_address("vask_data_kx_gamedata_bz_rule_labels2, ", kLabels2) + "u, 40,"));
  EXPECT_THAT(r.source, HasSubstr(at_address("vask_data_menu_bz_rule_page1_highlights, ", kHigh1) + "u, 16,"));
  EXPECT_THAT(r.source, HasSubstr(at_address("vask_data_menu_bz_rule_page2_highlights, ", kHigh2) + "u, 12,"));
  EXPECT_THAT(r.source, Not(HasSubstr(at_address("", kChoiceCopy) + "u")));
}

// The regulation list's display (bound to menu 180) asks the list's lookup for each shown
// place's item and the item records for its name, and forms the address of its table of the
// eleven rows' items; the list's cursor callback forms a copy laid first. Where the display
// also forms a second table of the initialised data, the rows are left at zero with the
// step that failed.
TEST(GameDataPlayerBzTables, TheRegulationListsRowItemsLieWhereItsDisplayFormsThem) {
  const std::string lines =
      "VASK_DATA_PLAIN(lbl_80400000, 0x80400000, 8);\n"
      "VASK_DATA_SLOTS(lbl_80400000, 4, 4, \"0:fn\");\n"
      "VASK_DATA_BIND(lbl_80400000, 4, 0, \"0\", menuRuleItemListCtrl);\n"
      "VASK_DATA_BIND(lbl_80400000, 4, 0, \"1\", menuRuleItemListCursorCB);\n" +
      declarations_of("src/game/battle_mode/bz_rule_display.cpp", {"menu_bz_rule_list_items"});
  ASSERT_THAT(lines, HasSubstr("VASK_DATA_AT_CODE(menu_bz_rule_list_items"));
  constexpr uint32_t kCtrl = 0x8006C800, kCursorCB = 0x8006CA00, kLookup = 0x80071100, kItem = 0x80071200,
                     kName = 0x80071300, kShow = 0x80071400;
  constexpr uint32_t kCopy = kData + 0x100, kRows = kData + 0x300, kOther = kData + 0x400;
  for (const bool second_table : {false, true}) {
    SCOPED_TRACE(second_table ? "the display forms a second table" : "as the console's game is known to have it");
    Disc disc;
    disc.put32(kData, kCtrl), disc.put32(kData + 4, kCursorCB);
    for (uint32_t k = 0; k < 44; ++k) disc.put16(kRows + 2 * k, uint16_t(2600 + k)), disc.put16(kCopy + 2 * k, 0);
    disc.at(kCtrl);
    disc.code.prologue();
    disc.code.load_address(3, kRows);
    if (second_table) disc.code.load_address(4, kOther);
    disc.code.bl(kLookup);
    disc.code.bl(kItem);
    disc.code.bl(kName);
    disc.code.bl(kShow);
    disc.code.epilogue();
    disc.at(kCursorCB);
    disc.code.prologue();
    disc.code.load_address(3, kCopy);
    disc.code.bl(kShow);
    disc.code.epilogue();
    for (const uint32_t f : {kLookup, kItem, kName, kShow}) disc.leaf(f);
    const gamedata::Result r = generate_program(disc, lines, {"menuRuleItemListCtrl", "menuRuleItemListCursorCB"});
    EXPECT_TRUE(r.ok) << r.report;
    if (second_table) {
      EXPECT_EQ(r.placements.count("menu_bz_rule_list_items"), 0u) << r.report;
      EXPECT_THAT(left(r, "menu_bz_rule_list_items"), HasSubstr("step 2 failed: not found in the disc's code: two "
                                                                "candidates: menuRuleItemListCtrl has 0x80400300 and "
                                                                "0x80400400"))
          << r.report;
      continue;
    }
    EXPECT_THAT(placement(r, "menu_bz_rule_list_items"),
                HasSubstr(at_address("step 2, ", kRows) + ", lis/addi at 0x8006C810 in menuRuleItemListCtrl (at "
                                                          "0x8006C800, the console address a slot bound to it holds)"))
        << r.report;
    EXPECT_THAT(r.source, HasSubstr(at_address("vask_data_menu_bz_rule_list_items, ", kRows) + "u, 88,"));
  }
}

// The versus cards print a player's hero id with the game data's format, the one text of
// the initialised data their drawing (bound to the cards' items) forms: pictures by kind and
// sex are branches, names are messages. Another drawing forms a text of the same form laid
// first. Where the drawing forms a second text (an assertion's, say) the format is left out
// with both candidates named, and the build goes on: the card prints five digits.
TEST(GameDataPlayerBzTables, TheCardsIdFormatIsTheTextTheirDrawingForms) {
  const std::string lines =
      "VASK_DATA_PLAIN(lbl_80400000, 0x80400000, 4);\n"
      "VASK_DATA_SLOTS(lbl_80400000, 4, 4, \"0:fn\");\n"
      "VASK_DATA_BIND(lbl_80400000, 4, 0, \"0\", menuTaisenDrawTrainerCard);\n" +
      declarations_of("src/game/battle_mode/bz_windows.cpp", {"menu_bz_id_format"});
  ASSERT_THAT(lines, HasSubstr("VASK_DATA_TEXT(menu_bz_id_format"));
  constexpr uint32_t kCard = 0x80070C00, kOtherCard = 0x80070E00, kSprite = 0x80071100, kPrint = 0x80071200,
                     kId = 0x80071300;
  constexpr uint32_t kDecoy = kData + 0x100, kFormat = kData + 0x180, kAssert = kData + 0x1C0;
  for (const bool second_text : {false, true}) {
    SCOPED_TRACE(second_text ? "the drawing forms a second text" : "as the console's game is known to have it");
    Disc disc;
    disc.put32(kData, kCard);
    disc.put_text(kDecoy, "%5d");
    disc.put_text(kFormat, "ID%05u");
    disc.put_text(kAssert, "pTrainer");
    disc.at(kCard);
    disc.code.prologue();
    disc.code.bl(kSprite);
    disc.code.bl(kPrint);
    disc.code.bl(kId);
    disc.code.load_address(4, kFormat);
    if (second_text) disc.code.load_address(5, kAssert);
    disc.code.bl(kPrint);
    disc.code.epilogue();
    disc.at(kOtherCard);
    disc.code.prologue();
    disc.code.load_address(4, kDecoy);
    disc.code.bl(kPrint);
    disc.code.epilogue();
    for (const uint32_t f : {kSprite, kPrint, kId}) disc.leaf(f);
    const gamedata::Result r = generate_program(disc, lines, {"menuTaisenDrawTrainerCard"});
    EXPECT_TRUE(r.stops.empty()) << r.report;
    if (second_text) {
      EXPECT_THAT(r.report, HasSubstr("menu_bz_id_format+0x0: its text not found in the disc's code: two candidates"))
          << r.report;
      EXPECT_THAT(r.report, Not(HasSubstr("text_80400180 at"))) << r.report;
      continue;
    }
    EXPECT_TRUE(r.ok) << r.report;
    EXPECT_THAT(r.report, HasSubstr("  text_80400180 at 0x80400180, 7 bytes: menu_bz_id_format+0x0, lis/addi at "
                                    "0x8007"))
        << r.report;
    EXPECT_THAT(r.report, Not(HasSubstr("text_80400100"))) << r.report;
  }
}

}  // namespace
}  // namespace game_data_player_bz_tables
