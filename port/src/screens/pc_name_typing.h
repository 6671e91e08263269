// The name the player types on the name keyboard, in the port's 16-bit text units: at most
// 12 letters (grapheme clusters) of at most 10 hidden code points each, in 132 units with
// the terminator. Typing stops at the limits and tells what it refused, so the keyboard
// can sound and flash; deleting takes a whole letter with its marks. Game thread only.
#pragma once

#include <stdint.h>

namespace pc_name_typing {

constexpr int32_t kNameMax = 12;
constexpr int32_t kHiddenMax = 10;
constexpr int32_t kNameUnits = 132;

struct Name {
  uint16_t full[kNameUnits] = {};  // host order, zero-ended
  int32_t len = 0;
};

// 0 appended; 1 refused (a 13th letter, or no room); 2 refused (an 11th hidden part).
int32_t add_unit(Name& name, uint16_t unit);
int32_t letters(const Name& name);
// Cuts the name before its last letter; false when it was empty.
bool delete_last(Name& name);

struct Typed {
  int32_t typed = 0;  // code points appended
  int32_t lost = 0;  // hidden parts past the limit of one letter
  int32_t capped = 0;  // code points past the last letter that fits
};

// Types UTF-8 text of at most len bytes: spaces become the game's space letter, code points
// drawable refuses are skipped, those above U+FFFF become their private-use codes. Without
// shaping (`shaped` false) nothing can join letters: marks are dropped, and a joiner is
// dropped with the letter it would join, so a joined sequence keeps its first part.
Typed type_text(Name& name, const char* utf8, int32_t len, uint16_t space, bool (*drawable)(uint32_t), bool shaped);

}  // namespace pc_name_typing
