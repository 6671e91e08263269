// A synthetic main executable made from the game's own data declarations, for the tests
// that close the loop from declarations to relocated data: a pattern in every declared
// object, each count word as high as the object's room and its neighbour allow, every
// function slot aimed at the function a binding names (at an invented console address) or,
// where no declaration binds one, at a code address of its own that no function of the
// program has, as a disc's handler the program lacks; every data slot at another declared
// object, every text slot into a copied region, and a room module that imports an object
// of the main program.
// Built as the console's is: a code section whose start code sets the small-data bases and
// whose callers hand the tables only the code places to the functions that take them (the
// generator is never told where those lie), distinct functions behind distinct slots, and
// a zero-initialised range between the data and the small data. Invented bytes only.
#pragma once

#include <stdint.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game_data_rules.h"

namespace gamedataclosure {

// The declarations of the game's and the engine's sources under `source_dir`, with the
// headers of their include roots; `functions` is the function map's text (empty: every
// function a header declares).
gamedata::Declarations real_declarations(const std::string& source_dir, const std::string& functions,
                                         std::vector<std::string>& errors);

struct Closure {
  std::vector<uint8_t> dol;
  // The data as the sections hold it from `data_lo` (the zero-initialised range holds
  // pattern bytes here that the executable does not carry).
  std::vector<uint8_t> data;
  uint32_t data_lo = 0, bss = 0, bss_size = 0, r13 = 0;
  std::map<std::string, uint32_t> located;  // where the code hands each located table over
  // Where each table the code or its layout places has its decoy: a copy (or, for a layout,
  // rows of the same shape with a value out of range) that no reader names.
  std::map<std::string, uint32_t> decoys;
  std::map<std::string, uint32_t> decoy_functions;  // the function that forms each decoy's address
  std::vector<uint8_t> module;
  uint32_t imported = 0;  // the main-program address the module imports
  // The room modules whose code calls functions of the main program, as the disc's facts
  // give them: each its entry's name and bytes.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> room_modules;
  std::map<std::string, uint32_t> named;  // the console address given each bound handler
  // The code address, matching no function of the program, in each unbound function slot
  // ("table+0xOFFSET").
  std::map<std::string, uint32_t> unknown;
  std::map<std::string, uint32_t> rows;  // the row count each counted object got
  std::map<std::string, uint32_t> loose;  // where each loose piece of data was laid
  std::map<std::string, uint32_t> texts;  // where each text pointer's text was laid ("record+offset")
  // Where each float a function's code loads was laid ("function/constant", a literal by its
  // value: "function/0.5"), as the disc's facts give them.
  std::map<std::string, uint32_t> constants;
  // The objects declared as such floats, or as the ids a function hands a callee, whose
  // places in the code the disc's facts give, not a decoy.
  std::set<std::string> code_constants;
  std::map<std::string, uint32_t> decoy_texts;  // where each function's decoy text was laid
};
// Data no declaration places, which a table's slots reach: laid behind the small data, in
// the order given, each at an address of four.
using Loose = std::vector<std::pair<std::string, std::vector<uint8_t>>>;
// What a test gives a declared object in place of the pattern: the rows a counted or
// located object holds, and its bytes from its start, whose pointer slots keep the console
// addresses the test wrote.
struct Fill {
  uint32_t rows = 0;
  std::vector<uint8_t> bytes;
};
// Where the zero-initialised globals only the code places lie: behind their decoys, which
// take the places the declarations' order gives (eight bytes apart behind the highest one
// declared at its address), in the reverse of that order. They hang on nothing a test
// fills, so that a module written before the executable can publish into them.
std::map<std::string, uint32_t> located_zeros(const gamedata::Declarations& d);
// Where each such global's decoy lies: a word of the zero-initialised range that a function
// of its reader's shape loads, which no caller the reader is learned from calls.
std::map<std::string, uint32_t> located_zero_decoys(const gamedata::Declarations& d);

// `at` gives bytes at console addresses of the data (in regions the game copies as stored);
// `texts` the words of text pointers' texts by "record+0xOFFSET" (else the name itself).
Closure make(const gamedata::Declarations& d, const std::map<std::string, Fill>& fills = {},
             const std::map<uint32_t, std::vector<uint8_t>>& at = {}, const Loose& loose = {},
             const std::map<std::string, std::string>& texts = {});

}  // namespace gamedataclosure
