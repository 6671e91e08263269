// What the game's drawing prints and shows while a closure test records it: the test
// program's link routes KXmsgPrintColor and windowDrawSprite through the recorder of the
// memo entry's test (closure_memo_entry_test.cpp), which keeps them here while
// g_recording is set and otherwise passes them on to the game's own.
#pragma once

#include <string>
#include <vector>

#include "pelorin/types.h"

namespace closure_memo_entry {
struct Drawn {
  std::string what;  // "print KEY" or "sprite ID"
  s32 x, y;
  s32 colour = 0;  // a print's
};
extern bool g_recording;
extern std::vector<Drawn> g_drawn;
}  // namespace closure_memo_entry
