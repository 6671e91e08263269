// The game's own form of a typed name: the game's save holds only the letters its fonts
// draw, up to the kind's own length, so a typed name is folded into them (accents taken
// off, full-width forms made plain, the rest dropped) while the typed name itself is kept
// beside the save. A nickname is never folded into its species' name, which the game
// would take for no nickname at all. Game thread only; reads the table of game services.
#pragma once

#include <stdint.h>

namespace pc_name_letters {

constexpr uint32_t kSpaceMessage = 12025;

// The game's space letter: the first unit of its message, else U+0020.
uint16_t game_space();

// Codes the game's font keeps for its own symbols: never typed, never kept.
bool game_symbol(uint32_t c);

// The letter without its accents (U+00C0-U+017F) or the ASCII of a full-width form; 0 when
// it has none.
uint16_t plain_form(uint16_t c);

// Whether the game's fonts draw c as it is.
bool ts_safe(uint16_t c, uint16_t space);

// Folds the typed units (host order, len of them) into at most cap - 1 game letters
// (host order, zero-ended in out) for a name of the kind; returns their count, 0 for a
// form that is empty or only spaces.
int32_t ts_name(int32_t kind, const uint16_t* full, int32_t len, uint16_t* out, int32_t cap);

}  // namespace pc_name_letters
