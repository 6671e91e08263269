// What the console's own disc holds where the console's game is known to hold it: facts of our own,
// written down from that description and never from the program's declarations, so that a
// closure disc laid out with them checks the declarations instead of repeating them.
// Invented bytes only, in the shapes the description gives.
#pragma once

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

namespace playerdisc {

// A table no address and no code places, as the disc holds it: its rows, and a decoy of the
// same shape laid just before it whose values a careful reader refuses (outside the ranges
// the description gives), so that a search that takes the first run that looks right fails.
struct LaidTable {
  std::string table;  // the game's name of the table
  std::vector<uint8_t> rows, decoy;
};
const std::vector<LaidTable>& laid_tables();
// Those of the creatures' and items' records, the menus, the PDA and the messages
// (player_disc_menu_facts.cpp).
std::vector<LaidTable> menu_laid_tables();
// Those of the battle, the battle modes and the link screens (player_disc_battle_facts.cpp).
std::vector<LaidTable> battle_laid_tables();
// The memo's cry table (player_disc_cry_facts.cpp).
std::vector<LaidTable> cry_laid_tables();
// A table its reader's code places, where the console's game is known to give its values: its
// rows at the place the reader's code forms, and its decoy's (values the description rules
// out) at the copy another function forms (player_disc_pda_values_facts.cpp).
std::vector<LaidTable> held_tables();

// What a function's own code does beyond reading its tables, as the description gives it:
// the functions it calls, in order (so that it opens a frame as the console's code does).
struct FunctionCalls {
  std::string function;
  std::vector<std::string> calls;
  // The description gives the function's calls whole, in their order: the disc's code
  // makes these and no others, but for the log call of each text it forms (before them).
  bool whole = false;
  // A text of its own the function forms, so that a count that lands on this function
  // instead of its neighbour takes other words: handed to the log as a log line is, where
  // `decoy_logs` gives the function the shape of the neighbour whose line a text pointer
  // takes, else to no log call.
  std::string decoy_text;
  bool decoy_logs = false;
  // The distinct functions it registers without calling them, in their order: the disc's
  // code forms these addresses and no others, and the lines that count them are checked
  // against it rather than laid by it.
  std::vector<std::string> forms = {};
};
const std::vector<FunctionCalls>& function_calls();
std::vector<FunctionCalls> menu_function_calls();
std::vector<FunctionCalls> battle_function_calls();
std::vector<FunctionCalls> link_function_calls();  // player_disc_link_facts.cpp
std::vector<FunctionCalls> field_function_calls();  // player_disc_field_facts.cpp
std::vector<FunctionCalls> pda_function_calls();  // player_disc_pda_values_facts.cpp
std::vector<FunctionCalls> viewer_function_calls();  // player_disc_party_facts.cpp

// A room module of the disc and what its code names of the main program by the console
// addresses the description gives: the functions it calls, then those whose address it
// forms to hand on (a thread's body), each in the order its code takes them.
struct ModuleImports {
  std::string module;  // its entry's name in its room's archive
  uint32_t id = 0;  // the module's number, one of our own
  std::vector<uint32_t> calls, addresses;
};
std::vector<ModuleImports> room_module_imports();  // player_disc_link_facts.cpp

// The single floats a function loads from the small constant data, in code order: a
// constant of the game data by the description's words for it, or a literal of the
// compiler's (its name empty), which a reader must not take for one. A name given twice is
// one word loaded twice.
struct FloatLoad {
  std::string constant;
  float value = 0;
};
struct FunctionFloats {
  std::string function;
  std::vector<FloatLoad> loads;
};
std::vector<FunctionFloats> function_floats();  // player_disc_field_facts.cpp
std::vector<FunctionFloats> pda_function_floats();  // player_disc_pda_values_facts.cpp

// The item ids a drawing looks its pieces' places up by, each the immediate of its call of
// the item lookup, in the order the drawing takes them: those before its branch, then the
// known branch's and the unknown branch's. kOwnItem is the lookup of the sprite's own item,
// whose id the code loads from the sprite. Between them the drawing hands a constant that is
// no item (a message id) to another callee.
// `places` are the item records' places (x, y) the disc's item table holds for them.
constexpr int32_t kOwnItem = -1;
struct ItemPlace {
  int32_t item;
  int16_t x, y;
};
struct ItemLookups {
  std::string function, callee;
  std::vector<int32_t> before, known, unknown;
  int32_t other_constant = 0;
  std::vector<ItemPlace> places;
};
std::vector<ItemLookups> item_lookups();  // player_disc_pda_facts.cpp

// A handler the description puts in a slot of the rows `first` to `last` of a table (a
// menu's record by its menu id, an item's by its item id): "fn_XXXXXXXX" is the console
// address it gives; any other name is a function of the game the description names without
// an address, which the disc holds at an address of its own; "?" a handler the description
// says is there without naming it. A slot no fact names holds 0, as a row without a handler
// does on the disc.
struct SlotFact {
  std::string table;
  uint32_t first = 0, last = 0;
  uint32_t offset = 0;
  std::string handler;
};
// The menu records' callback slots and the item records' drawing slot.
constexpr uint32_t kMenuCursor = 12, kMenuButton = 16, kMenuTick = 20, kMenuDraw = 24, kItemDraw = 20;
const std::vector<SlotFact>& slot_facts();
std::vector<SlotFact> menu_slot_facts();  // player_disc_menu_facts.cpp
std::vector<SlotFact> pda_slot_facts();  // player_disc_pda_facts.cpp
std::vector<SlotFact> screen_slot_facts();  // player_disc_screen_facts.cpp
// The storage box screen's box windows: their menu ids, as the disc's table at the console
// address holds them in box order, and their records' tick (player_disc_box_facts.cpp).
std::vector<int32_t> box_window_menus();
std::vector<SlotFact> box_slot_facts();

// A text of the game's data at the console address the description gives, as the disc holds
// it (NUL-terminated), and a text of the same shape the disc holds at `decoy` nearby.
struct AddressText {
  uint32_t address = 0;
  std::string words;
  uint32_t decoy = 0;
  std::string decoy_words;
};
std::vector<AddressText> address_texts();  // player_disc_screen_facts.cpp

// Bytes of the game's data at the console address the description gives, as the disc holds
// them (player_disc_box_facts.cpp).
struct AddressBytes {
  uint32_t address = 0;
  std::vector<uint8_t> bytes;
};
std::vector<AddressBytes> address_bytes();
// Rows of a table its reader's code places, from row `first` on, as the disc holds them: the
// table has at least as many rows as reach them (player_disc_box_facts.cpp).
struct HeldRows {
  std::string table;
  uint32_t first = 0;
  std::vector<uint8_t> bytes;
};
std::vector<HeldRows> held_rows();

// A menu whose decide and cancel keys the menu core handles itself, with no button callback
// (its record's action kind, 1): the description's menus that hand back a choice.
struct StandardKeys {
  uint32_t first = 0, last = 0;
  // The menu core moves its cursor too, over the items it may rest on, where the record
  // holds no kind of cursor that it moves (its cursor mode 1).
  bool moves_cursor = false;
};
const std::vector<StandardKeys>& standard_keys();

// Items of a menu whose ids the description does not give, in its order, each with the
// drawing handler it names (empty: none): the disc chains them from the menu's record.
// `ids` gives, place by place, the id of an item the description does give (-1: none, an id
// of the disc's own); `boxes` the place and size (x, y, w, h) the disc's item table holds
// for the items at those places (none given: zero).
struct ItemBox {
  int16_t x = 0, y = 0, w = 0, h = 0;
};
struct MenuItems {
  uint32_t menu = 0;
  std::vector<std::string> draws;
  // The places of the items the menu's cursor rests on (marked selectable): a menu core
  // runs a menu's cursor callback only while the menu has one.
  std::vector<size_t> selectable = {};
  std::vector<int32_t> ids = {};
  std::vector<ItemBox> boxes = {};
};
const std::vector<MenuItems>& menu_items();
// Those of the PDA's windows (player_disc_pda_facts.cpp).
std::vector<MenuItems> pda_menu_items();
std::vector<MenuItems> box_menu_items();  // player_disc_box_facts.cpp

// A table its reader's code places that names items of a menu's chain: row k holds, as a
// big-endian word at k times `stride`, the id of the item at place `rows[k].first` of the
// menu's chain, then the row's other bytes.
struct ChainedIds {
  std::string table;
  uint32_t menu = 0, stride = 4;
  std::vector<std::pair<size_t, std::vector<uint8_t>>> rows;
};
const std::vector<ChainedIds>& chained_ids();
// The move light panel's chain and its rows' ids (player_disc_party_facts.cpp).
std::vector<MenuItems> party_menu_items();
std::vector<ChainedIds> party_chained_ids();

// A table its reader's code places whose bytes the description gives: the disc holds them
// where the code places it (player_disc_party_facts.cpp).
struct HeldTable {
  std::string table;
  std::vector<uint8_t> bytes;
};
std::vector<HeldTable> held_bytes();
// The tables of the data a function forms, in its code's order, as the description gives
// them: the disc's code forms these and no others (player_disc_party_facts.cpp).
struct FunctionData {
  std::string function;
  std::vector<std::string> tables;
};
std::vector<FunctionData> function_data();

// A table its reader's code places whose rows each lead, through their address word at
// byte `slot`, to entries of item ids of a menu's chain, as many as the row's word at byte
// `count` counts: row k holds `rows[k].key` as its first word, and its entries, one a
// vector, the ids of the items at those places of the chain of menu `rows[k].menu`.
struct CountedIds {
  struct Row {
    uint32_t key = 0, menu = 0;
    std::vector<std::vector<size_t>> entries;
  };
  std::string table;
  uint32_t slot = 0, count = 0;
  std::vector<Row> rows;
};
const std::vector<CountedIds>& counted_ids();

}  // namespace playerdisc
