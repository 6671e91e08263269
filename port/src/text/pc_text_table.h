// The UI text tables as the text modules share them: the file reader, the English table
// and the lookup without a log line. Only the text modules include this.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "pc_text.h"

namespace pc_text_internal {

struct Hash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using Table = std::unordered_map<std::string, std::string, Hash, std::equal_to<>>;

// Parses one UI text file's bytes into `table` (entries are added; a later key wins).
void parse(const char* data, size_t size, Table& table);

// Reads "<ui>/lang/<code>.txt" into `table`, the file's name matched without regard to
// case when it is not there as written; false when the code is not a language code or no
// such file can be read.
bool read_file(const char* code, Table& table);

// Reads the file `name` of the lang/ folder into `table` (the language list reads each
// file by the name the folder gives, so that "de.TXT" counts on a system that minds case).
bool read_named(const char* name, Table& table);

// A language code names a file only with 1 to 35 letters, digits, "-" or "_": anything
// else would put a path into the folder's name.
bool valid_code(const char* code);

// The table holds only the game's own screens' texts ("language.scope" = "game").
bool game_only(const Table& table);

// The key's text in the chosen language, else English, else null; logs nothing.
const std::string* lookup(std::string_view key);

// English's text of the key or null.
const std::string* english(std::string_view key);

// The plural rule's name of the chosen language.
const std::string& plural_rule();

// The text with each pair's placeholder "{name}" filled, pair by pair in the order given.
std::string fill(std::string text, TextValues values);

}  // namespace pc_text_internal
