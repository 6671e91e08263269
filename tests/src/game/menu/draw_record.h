// What the screens' item callbacks print and which menu sprites they draw: the menu test
// program routes KXmsgPrintColor, KXmsgPrintRight, KXmsgPrintf, windowDrawSprite and
// windowDrawSprite2 through here (the real calls still run) so that a test can read them
// back.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

// A text printed through KXmsgPrintColor (w and h 0) or KXmsgPrintRight, with the value
// slots the screens print through and the port's print-place hook at that moment, and for
// message 206 (one letter through slot 55) that letter.
struct Printed {
  int32_t x, y, w, h, colour;
  uint32_t key, slot52, slot80, slot55, place;
  uint16_t letter55;
};
std::vector<Printed>& printed();

struct StretchedSprite {
  int32_t x, y, w, h;
  uint32_t rgba;
  uint16_t sprite;
};
std::vector<StretchedSprite>& stretched();

// A menu sprite drawn at its own size (windowDrawSprite).
struct DrawnSprite {
  int32_t x, y;
  uint16_t sprite;
};
std::vector<DrawnSprite>& sprites_drawn();

// The texts of KXmsgPrintf, formatted.
std::vector<std::string>& formatted();
