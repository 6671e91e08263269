// Handlers bound by their place along a menu's chain of items: the items a menu's record
// chains, in order, hold handler words whose ids nobody gives; the nth distinct word is
// the nth handler the menu lists. Small executables written as a player's disc holds them:
// a frame item without a handler in the chain, one handler held by two items, and a decoy
// menu whose chain has the same shape with other words.
#include <stdint.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game_data_ladder_fixture.h"
#include "game_data_rules.h"

namespace game_data_chain {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr uint32_t kText = 0x80010000;
constexpr uint32_t kData = 0x80400000;
constexpr uint32_t kItems = kData, kHeads = kData + 0x400;
constexpr uint32_t kRows = 0x80010100, kCursor = 0x80010200, kHelp = 0x80010300;  // menu 1's handlers
constexpr uint32_t kDecoy = 0x80010400;  // the decoy menu's handlers, 0x100 apart

struct Disc : LadderProgram {
  Disc() : LadderProgram(kText, kData, 0x800, kData + 0x1000, 0x80010800) {
    std::fill(data.begin(), data.end(), uint8_t(0));
  }
  // Item `id`: its handler word, the id of the next item, marked last or not.
  void item(uint32_t id, uint32_t handler, uint32_t next, bool last) {
    put32(kItems + 28 * id + 20, handler);
    put16(kItems + 28 * id + 24, uint16_t(next));
    data[kItems + 28 * id - kData] = last ? 0x40 : 0x80;
  }
  void head(uint32_t row, uint32_t first) { put16(kHeads + 28 * row + 4, uint16_t(first)); }
};

const char kTables[] =
    "VASK_DATA_PLAIN(items, 0x80400000, 448);\n"
    "VASK_DATA_SLOTS(items, 28, 28, \"20:fn\");\n"
    "VASK_DATA_PLAIN(heads, 0x80400400, 112);\n";
const char kChain[] = "VASK_DATA_CHAIN(items, heads, 28, 4, 24, 0, 0x40);\n";
const char kBindings[] =
    "VASK_DATA_BIND_CHAIN(items, 28, 20, heads, \"1\", 1, draw_rows);\n"
    "VASK_DATA_BIND_CHAIN(items, 28, 20, heads, \"1\", 2, draw_cursor);\n"
    "VASK_DATA_BIND_CHAIN(items, 28, 20, heads, \"1\", 3, fn_80010300);\n";

// Menu 1 chains items 5 (a frame, no handler), 2 (rows), 9 (cursor), 4 (rows again) and 7
// (help, the last); menu 3, the decoy, chains 10 to 14 in the same shape with its own words.
Disc player_disc() {
  Disc d;
  d.head(1, 5);
  d.item(5, 0, 2, false);
  d.item(2, kRows, 9, false);
  d.item(9, kCursor, 4, false);
  d.item(4, kRows, 7, false);
  d.item(7, kHelp, 0, true);
  d.head(3, 10);
  d.item(10, 0, 11, false);
  for (uint32_t k = 11; k <= 13; ++k) d.item(k, kDecoy + 0x100 * (k - 11), k + 1, false);
  d.item(14, kDecoy + 0x200, 0, true);
  return d;
}

gamedata::Result generate(const Disc& disc, const std::string& lines) {
  gamedata::Declarations d;
  std::vector<std::string> errors;
  gamedata::parse_declarations(lines, "menus.cpp", d, errors);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
  const std::vector<std::string> functions = {"draw_rows", "draw_cursor", "fn_80010300", "draw_other"};
  std::string names, header;
  for (const std::string& f : functions) names += f + "\n", header += "void " + f + "(void);\n";
  gamedata::parse_functions(names, d);
  gamedata::parse_header(header, "menus.h", d);
  const std::vector<uint8_t> dol = disc.dol();
  return gamedata::generate(d, dol.data(), dol.size());
}

// The relocation line of item `id`'s handler slot, as the generated source writes it.
std::string slot_line(uint32_t id, const std::string& function) {
  return "(vask_data_items + " + std::to_string(28 * id + 20) + "), (uint64_t)(uintptr_t)&" + function + ",";
}

// Each handler word of menu 1's chain is the function its place names, in every item that
// holds it; the frame's empty slot stays empty and the decoy's words are no one's.
TEST(GameDataChain, EachHandlerOfAMenusChainIsTheFunctionItsPlaceNames) {
  const gamedata::Result r = generate(player_disc(), std::string(kTables) + kChain + kBindings);
  ASSERT_TRUE(r.ok) << r.report;
  for (const auto& [id, function] : std::vector<std::pair<uint32_t, std::string>>{
           {2, "draw_rows"}, {4, "draw_rows"}, {9, "draw_cursor"}, {7, "fn_80010300"}})
    EXPECT_THAT(r.source, HasSubstr(slot_line(id, function))) << id << "\n" << r.source;
  EXPECT_THAT(r.source, Not(HasSubstr("(vask_data_items + " + std::to_string(28 * 5 + 20) + ")")));
  for (uint32_t id = 11; id <= 14; ++id)
    EXPECT_THAT(r.report, HasSubstr("items row " + std::to_string(id) + " slot +0x14"));
  EXPECT_EQ(r.missing.size(), 4u) << r.report;

  // Bound along the decoy's chain instead, its third handler is not the one the game gives
  // by address: none of the chain's handlers is bound, menu 1's words are no one's, and the
  // build goes on.
  std::string decoy = kBindings;
  for (size_t at = decoy.find("\"1\""); at != std::string::npos; at = decoy.find("\"1\"", at + 3)) decoy[at + 1] = '3';
  const gamedata::Result other = generate(player_disc(), std::string(kTables) + kChain + decoy);
  EXPECT_TRUE(other.ok) << other.report;
  EXPECT_THAT(other.report, HasSubstr("chains whose handlers are not bound, this disc's chain not being as the game's "
                                      "is known to be:\n  items along heads row 3: handler 3 (fn_80010300, "
                                      "menus.cpp:7): the chain's handler there is 0x80010600\n"))
      << other.report;
  EXPECT_THAT(other.source, Not(HasSubstr("&draw_rows")));
  EXPECT_THAT(other.source, Not(HasSubstr("&draw_cursor")));
}

// A chain this disc holds otherwise than the game's is known to (it leaves the table, does
// not end, holds fewer handlers, or another one where the game gives a console address or
// the program has a function) binds none of its handlers, says why, and the build goes on;
// a chained binding no line says how to follow stops it.
TEST(GameDataChain, AChainThatCannotBeFollowedBindsNothingAndSaysWhy) {
  struct Case {
    const char* name;
    void (*change)(Disc&);
    std::string lines, line;
  } cases[] = {
      {"fewer handlers", [](Disc&) {},
       std::string(kTables) + kChain + kBindings +
           "VASK_DATA_BIND_CHAIN(items, 28, 20, heads, \"1\", 4, draw_other);\n",
       "items along heads row 1: handler 4 (draw_other, menus.cpp:8): the chain's items hold 3 handlers\n"},
      {"no end", [](Disc& d) { d.item(7, kHelp, 2, false); }, std::string(kTables) + kChain + kBindings,
       "items along heads row 1: handler 1 (draw_rows, menus.cpp:5): the chain does not end within the 16 rows of "
       "items\n"},
      {"leaves the table", [](Disc& d) { d.item(9, kCursor, 40, false); }, std::string(kTables) + kChain + kBindings,
       "handler 1 (draw_rows, menus.cpp:5): the chain names item 40, past the 16 rows of items on this disc\n"},
      {"another order", [](Disc& d) { d.item(9, kHelp, 4, false), d.item(7, kCursor, 0, true); },
       std::string(kTables) + kChain + kBindings,
       "handler 2 (draw_cursor, menus.cpp:6): the chain's handler there is 0x80010300, fn_80010300\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Disc d = player_disc();
    c.change(d);
    const gamedata::Result r = generate(d, c.lines);
    EXPECT_TRUE(r.ok) << r.report;
    EXPECT_THAT(r.report, HasSubstr(c.line)) << r.report;
    EXPECT_THAT(r.source, Not(HasSubstr("&draw_rows"))) << r.source;
  }
  const gamedata::Result r = generate(player_disc(), std::string(kTables) + kBindings);
  EXPECT_FALSE(r.ok);
  EXPECT_THAT(r.report, HasSubstr("items handler 1 of the chain of heads row 1 (menus.cpp:4): binds draw_rows, but no "
                                  "line says how heads chains items"))
      << r.report;
  // The one handler without a console address is named by a function of the program, not
  // by an address, and a chain is given once.
  gamedata::Declarations d;
  std::vector<std::string> errors;
  gamedata::parse_declarations(
      std::string(kChain) + kChain + "VASK_DATA_BIND_CHAIN(items, 28, 20, heads, \"1\", 0, fn_80010300);\n",
      "menus.cpp", d, errors);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_THAT(errors[0], HasSubstr("menus.cpp:2: VASK_DATA_CHAIN: the chain is given twice"));
  EXPECT_THAT(errors[1], HasSubstr("menus.cpp:3: VASK_DATA_BIND_CHAIN: malformed"));
}

// A menu whose handlers the game gives by their console addresses but one, in no known
// order: the one word of its chain that no function of the program is, is the one named
// without an address, wherever it lies along the chain. A chain holding two such words, or
// none, binds nothing and says why.
TEST(GameDataChain, TheOneHandlerWithoutAnAddressIsTheChainsWordNoFunctionIs) {
  const std::string lines =
      std::string(kTables) + kChain + "VASK_DATA_BIND_CHAIN(items, 28, 20, heads, \"2\", 0, draw_other);\n";
  // Menu 2 chains items 6 (the help, by address), 8 (its own word, held again by 3) and 3.
  auto disc = [](uint32_t word_of_8, uint32_t word_of_3) {
    Disc d = player_disc();
    d.head(2, 6);
    d.item(6, kHelp, 8, false);
    d.item(8, word_of_8, 3, false);
    d.item(3, word_of_3, 0, true);
    return d;
  };
  const gamedata::Result r = generate(disc(kDecoy, kDecoy), lines);
  ASSERT_TRUE(r.ok) << r.report;
  EXPECT_THAT(r.source, HasSubstr(slot_line(8, "draw_other"))) << r.source;
  EXPECT_THAT(r.source, HasSubstr(slot_line(3, "draw_other"))) << r.source;
  EXPECT_THAT(r.source, HasSubstr(slot_line(6, "fn_80010300"))) << r.source;

  const struct {
    const char* name;
    uint32_t word_of_8, word_of_3;
    const char* line;
  } refused[] = {
      {"two words no function is", kDecoy, kDecoy + 0x100, "hold 2 handlers that no function"},
      {"only words of functions", kHelp, kHelp, "hold 0 handlers that no function"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    const gamedata::Result x = generate(disc(c.word_of_8, c.word_of_3), lines);
    EXPECT_TRUE(x.ok) << x.report;
    EXPECT_THAT(x.report, HasSubstr("items along heads row 2: handler 0 (draw_other, menus.cpp:5): the chain's items " +
                                    std::string(c.line) + " of the program is by its console address\n"))
        << x.report;
    EXPECT_THAT(x.source, Not(HasSubstr("&draw_other")));
  }
}

// A menu the game gives by one of its items' ids, not by its own: the one head row whose
// chain holds that item is followed, wherever it lies among the heads, and never the decoy
// of the same shape before it. No chain holding the item, or two, binds none of its
// handlers and says why.
TEST(GameDataChain, AMenuKnownByOneOfItsItemsIsTheOneWhoseChainHoldsIt) {
  const std::string lines = std::string(kTables) + kChain +
                            "VASK_DATA_BIND_CHAIN_HOLDING(items, 28, 20, heads, 9, 1, draw_rows);\n"
                            "VASK_DATA_BIND_CHAIN_HOLDING(items, 28, 20, heads, 9, 2, draw_cursor);\n"
                            "VASK_DATA_BIND_CHAIN_HOLDING(items, 28, 20, heads, 9, 3, fn_80010300);\n";
  // Menu 1 holds item 9 (its cursor); menu 3, the decoy, has the same shape. Laid again as
  // menu 2, the chain is found there.
  for (const uint32_t menu : {1u, 2u}) {
    SCOPED_TRACE(menu);
    Disc d = player_disc();
    if (menu == 2) d.head(1, 0), d.head(2, 5);
    const gamedata::Result r = generate(d, lines);
    ASSERT_TRUE(r.ok) << r.report;
    for (const auto& [id, function] : std::vector<std::pair<uint32_t, std::string>>{
             {2, "draw_rows"}, {4, "draw_rows"}, {9, "draw_cursor"}, {7, "fn_80010300"}})
      EXPECT_THAT(r.source, HasSubstr(slot_line(id, function))) << id << "\n" << r.source;
    for (uint32_t id = 11; id <= 14; ++id)
      EXPECT_THAT(r.report, HasSubstr("items row " + std::to_string(id) + " slot +0x14"));
    EXPECT_THAT(r.report,
                HasSubstr("chains found by an item they hold:\n  items along heads row " + std::to_string(menu) +
                          ", the one whose chain holds item 9 (menus.cpp:5): 3 "
                          "handlers\n"))
        << r.report;
  }

  const struct {
    const char* name;
    void (*change)(Disc&);
    const char* line;
  } refused[] = {
      {"no chain holds it", [](Disc& d) { d.item(2, kRows, 4, false); },
       "items along heads row holding item 9: handler 1 (draw_rows, menus.cpp:5): no chain of the 4 records of heads holds item 9\n"},
      {"two chains hold it", [](Disc& d) { d.item(10, 0, 9, false); },
       "items along heads row holding item 9: handler 1 (draw_rows, menus.cpp:5): the chains of heads rows 1 and 3 both hold item 9\n"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    Disc d = player_disc();
    c.change(d);
    const gamedata::Result r = generate(d, lines);
    EXPECT_TRUE(r.ok) << r.report;
    EXPECT_THAT(r.report, HasSubstr(c.line)) << r.report;
    EXPECT_THAT(r.source, Not(HasSubstr("&draw_rows")));
    EXPECT_THAT(r.source, Not(HasSubstr("&draw_cursor")));
  }
  // The item that names the chain is a number, and its handlers count from 1.
  gamedata::Declarations d;
  std::vector<std::string> errors;
  gamedata::parse_declarations(std::string(kChain) +
                                   "VASK_DATA_BIND_CHAIN_HOLDING(items, 28, 20, heads, item, 1, draw_rows);\n"
                                   "VASK_DATA_BIND_CHAIN_HOLDING(items, 28, 20, heads, 9, 0, draw_rows);\n",
                               "menus.cpp", d, errors);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_THAT(errors[0], HasSubstr("menus.cpp:2: VASK_DATA_BIND_CHAIN_HOLDING: malformed"));
  EXPECT_THAT(errors[1], HasSubstr("menus.cpp:3: VASK_DATA_BIND_CHAIN_HOLDING: malformed"));
}

}  // namespace
}  // namespace game_data_chain
