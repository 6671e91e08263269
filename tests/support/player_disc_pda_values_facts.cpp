// The player's disc facts of three of the PDA's values: the memo search's option counts (a
// byte a row, as many as each row has option names: ten letter groups, eleven colours,
// eighteen types, five sorts), the rectangle the snag list's rows are clipped to (inside the
// 640 by 480 screen), and the phase step of the top screen's pulsing pieces, a float the
// placement callback loads among its literals. The top screen's drawing runs the placement
// first, then its own item's work; the rows' drawing forms the snag list's state block
// before the rectangle.
#include "support/player_disc_facts.h"

namespace playerdisc {
namespace {

void put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}

// The counts of the option names of each row; the decoy's are one more, past each row's names.
LaidTable option_counts() { return {"pdaSearchOptionCounts", {10, 11, 18, 5}, {11, 12, 19, 6}}; }

// The list's area of the snag list's page: x, y, width, height; the decoy's reaches past
// the screen's right edge.
LaidTable clip_rect() {
  LaidTable t{"pdaSnagListClipRect", {}, {}};
  for (const uint16_t v : {24, 96, 592, 248}) put16(t.rows, v);
  for (const uint16_t v : {24, 96, 700, 248}) put16(t.decoy, v);
  return t;
}

}  // namespace

std::vector<LaidTable> held_tables() { return {option_counts(), clip_rect()}; }

std::vector<FunctionCalls> pda_function_calls() {
  return {
      // The top screen's drawing: the placement first, then the memo's flag, the pieces'
      // shows and hides, a label's width, the choice under the cursor, the hero's status,
      // the rank icon, the bobbing highlight, the values and the prints.
      {"pdaTrainerDataDraw",
       {"pdaTrainerDataPlace", "std081_flagCheckTrue", "winSpriteSetDisp", "KXmsgGetRect", "menuGetCursorItemID",
        "heroGetStatus", "windowDrawSprite", "sinf", "msgctrlSetValue", "KXmsgPrintColor"},
       true},
      // The snag list's rows: the window's alpha from the list's state block, a block of the
      // initialised data whose address the drawing forms first (here a text of its own), then
      // the clip to the rectangle, the rows and the clip's end.
      {"pdaSnagListDrawDetail", {"fn_800FE38C", "fn_800FE35C"}, false, "pdaSnagListDrawDetail: the state block"},
      // The placement reads the item table for the pieces' places, moves the sprite origin,
      // takes the pulse's sine and hides two pieces.
      {"pdaTrainerDataPlace", {"menuItemBiosGetPtr", "fn_800FE6D0", "sinf", "winSpriteSetDisp"}},
  };
}

std::vector<FunctionFloats> pda_function_floats() {
  const float two_pi = 6.2831855f;
  return {
      // In the order its steps use them: the fading pieces' 255, the pulse's phase (2 pi and
      // the step), its 1, 0.5, 256 and the limit's 255, then the rings' 2 pi over their
      // periods of 14, -12 and 10 seconds and the wrap's 2 pi.
      {"pdaTrainerDataPlace",
       {{"", 255.0f},
        {"", two_pi},
        {"phase step", 0.3926991f},
        {"", 1.0f},
        {"", 0.5f},
        {"", 256.0f},
        {"", 255.0f},
        {"", two_pi},
        {"", 14.0f},
        {"", -12.0f},
        {"", 10.0f},
        {"", two_pi}}},
  };
}

}  // namespace playerdisc
