// Message re-wrap: a message whose line would pass its window's right edge gets a copy of
// its text with line breaks moved to earlier spaces and, where a box would hold more lines
// than fit, new box breaks. The plan and the copy are plain functions over a measurement
// and a text, so that a measurement that does not match its text cannot make the copy
// read or write outside either.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "vask/bridge/game_ui.h"

namespace pc_rewrap {

constexpr float kRightMargin = 4.0f;
constexpr int kUnits = 1024;
constexpr size_t kBufBytes = 4096;
constexpr int kBufCount = 8;

struct Edit {
  uint32_t offset;  // where the replaced bytes begin
  uint32_t oldLen;  // 2 for a space, 3 for a line-break code
  uint8_t code;  // 0 line break, 3 box break
};

struct Plan {
  std::vector<Edit> edits;
  int newBoxes = 0;
  float widest = 0;  // the widest line's right end, as measured
};

// The box's capacity in lines: its height over the line height, raised to the most lines
// any of the message's own boxes holds, at least 1.
int capacity(const PcMsgUnit* units, int n, float height, float line_height);

// The edits that keep every line left of startX + width - kRightMargin.
Plan plan(const PcMsgUnit* units, int n, float start_x, float width, int capacity);

// The text with the edits made, into out: its length, or 0 when the edits do not fit the
// text (out of order, past its end) or the result would pass cap.
size_t copy(const uint8_t* text, size_t total, const std::vector<Edit>& edits, uint8_t* out, size_t cap);

}  // namespace pc_rewrap
