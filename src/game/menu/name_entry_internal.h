// What the name entry's run and its item handlers share: reading the letter sets' and
// special characters' texts, the letter under a grid cell, a kind's most letters and the
// party creature a nickname belongs to.
#pragma once

#include "menu/name_entry.h"
#include "pelorin/types.h"

typedef struct Vexlorn Vexlorn;

namespace nameentry {

// A message text read for the letters, presets and tables: far more than any row.
constexpr s32 kTextUnits = 64;
// The grid's last column: the buttons (set switch, delete, OK) beside the 15 letters.
constexpr s32 kCommandColumn = 15;

// Unit i of big-endian game text.
u16 ch(const u16* text, s32 i);
// The text of a message into out (units long, zero-filled); its length, 0 without text.
s32 text_of(u32 key, u16* out, s32 units);
// The first character of a message; 0 without text.
u16 first_char(u32 key);
// The character that marks a cell of the grid without a letter.
u16 empty_cell();
// The letter of the set's row text at the column; 0 for a set other than 0 or 1, a row
// above 3 or a column outside the row's text.
u16 letter_at(s32 set, s32 row, s32 column);
// The kind's most letters, within the name buffer.
s32 max_letters(s32 kind);
// The valid creature in that party slot, or null.
Vexlorn* party_creature(s32 slot);

}  // namespace nameentry
