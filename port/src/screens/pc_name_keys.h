// The name keyboard's keys: its three pages of four lines, which of the two sets shows,
// how the pointer steps between keys and the button column, and where on the game's
// 640 x 480 screen each key, button and page label lies for mouse and touch. Kept apart
// from the hooks so that the layout rules read, and are tested, without a game window.
#pragma once

#include <stdint.h>

namespace pc_name_keys {

constexpr int32_t kPageLetters = 0;
constexpr int32_t kPageAccents = 1;
constexpr int32_t kPageSymbols = 2;
constexpr int32_t kPageCount = 3;
constexpr int32_t kLines = 4;

constexpr int32_t kItemX = 36;  // the grid window's x on the screen
constexpr int32_t kLineX0[kLines] = {27, 37, 48, 57};  // first key's centre, grid units
constexpr int32_t kLineY[kLines] = {0, 35, 70, 105};
constexpr int32_t kPitch = 42;
constexpr int32_t kSpacePos = 7;
constexpr int32_t kSpaceCentre = 393;
constexpr int32_t kSpaceWidth = 118;
constexpr int32_t kButtons = 15;  // the position value of the button column
constexpr int32_t kStripX = 219;
constexpr int32_t kStripY = 420;
constexpr int32_t kStripLabels = 5;  // "L", the three tabs, "R"

// Button column lines.
constexpr int32_t kShiftLine = 0;
constexpr int32_t kDeleteLine = 1;
constexpr int32_t kOkLine = 3;

// What of the keyboard's state the layout rules read.
struct Keys {
  int32_t page = kPageLetters;
  bool shift = false;
  int32_t len = 0;  // units of the typed name; only "empty or not" matters here
  int32_t strip_x0[kStripLabels] = {};
  int32_t strip_x1[kStripLabels] = {};
};

// The pointer: a line 0-3 and a position 0-9 along it, or kButtons on the button column.
struct Pointer {
  int32_t line = 1;
  int32_t pos = 0;
};

// The page tabs' labels, UTF-8.
extern const char* const kTabs[kPageCount];

// 1 for the small set, 0 for the capitals (on the symbols page: Shift alone chooses).
int32_t shown_set(const Keys& keys);

// One line of a page and set, zero-ended code points; null outside the tables.
const char32_t* line_keys(int32_t page, int32_t set, int32_t line);

// 2 for the space key, 1 with c set for a key of the shown page and set, 0 for no key.
int32_t key_at(const Keys& keys, int32_t line, int32_t pos, char32_t* c);

// The line's last key: 7 on line 3 (the space key), else its last letter (-1 when empty).
int32_t last_pos(const Keys& keys, int32_t line);

// Whether c is a key of any page, line and set.
bool on_pages(char32_t c);

// One step (exactly one of dx, dy is -1 or +1); true when the pointer changed.
bool move(const Keys& keys, Pointer& p, int32_t dx, int32_t dy);

// Turns to page (mod 3, both ways), Shift off; a pointer on a spot the new page lacks
// goes to the line's last key.
void set_page(Keys& keys, Pointer& p, int32_t page);

// What a point of the game's screen lies on.
enum class Hit { None, Key, Strip };
struct HitResult {
  Hit what = Hit::None;
  int32_t pos = 0;  // Key: position (kButtons for the button column)
  int32_t line = 0;  // Key: line
  int32_t label = 0;  // Strip: 0-4
};
HitResult hit(const Keys& keys, int32_t gx, int32_t gy);

// The page a click on strip label turns to.
int32_t strip_page(const Keys& keys, int32_t label);

// The game's letter cursor over the pointer: 2 hides it (button column or no line),
// 1 with x and w changed.
int32_t cursor_box(const Pointer& p, int32_t* x, float* w);

// The letter the game previews after the name: 0 for none.
uint16_t preview_letter(const Keys& keys, const Pointer& p, bool keys_look);

// The opacity of the name field's frame piece: the single wide frame only.
uint8_t piece_opacity(int32_t piece, int32_t type);

// What B does in the list of ready names offered before the keyboard, by name kind.
enum NameMenuB : int32_t { kMenuBLeaves = 0, kMenuBMustName = 1, kMenuBNoMenu = 2 };
struct NameKindRule {
  int32_t mode;
  const char* kind;
  NameMenuB menu_b;
};
const NameKindRule& kind_rule(int32_t mode);

}  // namespace pc_name_keys
