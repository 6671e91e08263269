// The line-and-section walk of the screens' small ini files (game/pc_menu.ini,
// game/pose_rows.ini, game/item_menu.ini). The files are a player's or a mod's: the walk
// stops at a number of lines of its own and leaves out lines longer than its own bound,
// logging each, so that no file can make a reader loop or copy without end.
#pragma once

#include <stddef.h>

#include <functional>
#include <string_view>

namespace pc_ini {

// A file is read up to this many lines, and a longer line than this is left out.
constexpr size_t kMaxLines = 65536;
constexpr size_t kMaxLineBytes = 65536;

// How a file writes its comments, which also decides the blanks its lines lose.
enum class Form {
  // A line beginning with "#" is a comment; lines, keys and values are trimmed of spaces,
  // tabs and carriage returns at both ends.
  LineComments,
  // A "#" anywhere starts a comment to the line's end; a line loses spaces, tabs and
  // carriage returns at its end and spaces and tabs at its start, keys and values spaces
  // and tabs.
  TrailingComments,
};

// One line that says something: a section's start or a "key = value" line.
struct Line {
  size_t number = 0;  // from 1, counting every line of the text
  bool section = false;  // "[name" with the rest of the line
  std::string_view name;  // a section's: up to its first "]" (the line's end without one), untrimmed
  std::string_view key;  // a key line's: before its first "=", trimmed
  std::string_view value;  // after that "=", trimmed
};

// `s` without the spaces, tabs and carriage returns at its ends: the trim of a line-comment
// file, for the names and lists its reader cuts further.
std::string_view trim(std::string_view s);

// Calls `visit` for each section and key line of `text` cut at line feeds, in file order;
// empty lines, comments and lines without "=" are skipped. Lines past the bounds are
// logged with `who` (the reader's log prefix and file name) and left out.
void walk(std::string_view text, Form form, const char* who, const std::function<void(const Line&)>& visit);

}  // namespace pc_ini
