// What the console's own disc holds where the game's description says it: facts of our own,
// written down from that description and never from the program's declarations, so that a
// closure disc laid out with them checks the declarations instead of repeating them.
// Invented bytes only, in the shapes the description gives.
#pragma once

#include <stdint.h>

#include <string>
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

// What a function's own code does beyond reading its tables, as the description gives it:
// the functions it calls, in order (so that it opens a frame as the console's code does).
struct FunctionCalls {
  std::string function;
  std::vector<std::string> calls;
};
const std::vector<FunctionCalls>& function_calls();

}  // namespace playerdisc
