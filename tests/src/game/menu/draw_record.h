// What the screens' item callbacks print and which menu sprites they stretch: the menu test
// program routes KXmsgPrintColor, KXmsgPrintRight and windowDrawSprite2 through here (the
// real calls still run) so that a test can read them back.
#pragma once

#include <stdint.h>

#include <vector>

// A text printed through KXmsgPrintColor (w and h 0) or KXmsgPrintRight, with the value
// slots the screens print through.
struct Printed {
  int32_t x, y, w, h, colour;
  uint32_t key, slot52, slot80;
};
std::vector<Printed>& printed();

struct StretchedSprite {
  int32_t x, y, w, h;
  uint32_t rgba;
  uint16_t sprite;
};
std::vector<StretchedSprite>& stretched();
