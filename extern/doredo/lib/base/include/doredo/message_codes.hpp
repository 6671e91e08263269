// The control codes of the game's message texts, as everything that reads a text without
// running it needs them: the port's event log and item menus, and the studio. In a
// text, the mark 0xFFFF opens a control code; the code is followed by its arguments, which
// are no letters. The game's own handlers read their arguments themselves.
#pragma once

#include <cstddef>
#include <cstdint>

namespace doredo::message {

// How many argument units follow control code `code`, as many as its handler reads: 1 for
// the font, the wait, the palette colour, the shadow, the alignment, the talk sound, the
// line space and the baseline; 4 for the colour (red, green, blue, alpha); 0 for every
// other code, also those past the code table.
constexpr size_t control_arguments(uint32_t code) noexcept {
  switch (code) {
    case 0x07:
    case 0x09:
    case 0x38:
    case 0x52:
    case 0x53:
    case 0x54:
    case 0x5B:
    case 0x5C: return 1;
    case 0x08: return 4;
    default: return 0;
  }
}

}  // namespace doredo::message
