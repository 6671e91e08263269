// The readers behind the bag's option changes, kept apart from the hooks so that the fuzz
// target and the tests reach them without the game: game/item_menu.ini, which a player or
// a mod writes, and the one- or two-line form of an item's description that CHECK shows.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

namespace pc_bag {

struct ItemMenuLists {
  std::vector<uint16_t> check, read, toss;  // item ids in file order, duplicates kept
};

// Numbers of an items value must leave room for the file's other lines: a list stops
// growing at this many ids.
constexpr size_t kListMax = 65536;

// The three lists of the file's text: "items" lines of the sections check, read and toss,
// each number strtol reads with base 0 from 1 to 65535; a character where no number
// starts is skipped.
ItemMenuLists parse_item_menu(std::string_view text);

// The first line of a CHECK description ends before the last space or wide letter once it
// passes this many units.
constexpr int kLineUnits = 40;

// UTF-8 text of a game description (big-endian 16-bit units, ending in 0 or at `max_bytes`):
// line breaks become spaces, other control codes are dropped with their argument bytes,
// trailing spaces removed, and one line feed where the first line outgrows kLineUnits.
std::string check_text(const uint8_t* text, size_t max_bytes);

}  // namespace pc_bag
