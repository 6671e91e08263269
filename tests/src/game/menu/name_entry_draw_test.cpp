// The name entry's drawing: the letter grid, the pulsing cursor and buttons, the typed name
// with its preview letter, the pieces of the three layouts, sex marks, labels, colours, the
// title and the floating balls of the backdrop, each with the port's hooks unset and set.
#include <string.h>

#include <deque>
#include <vector>

#include <gtest/gtest.h>

#include "../records/records_fixture.h"
#include "draw_record.h"
#include "kx/kx_texture.h"
#include "menu/menu.h"
#include "menu/name_entry.h"
#include "menu/name_entry_draw.h"
#include "menu/window.h"
#include "msg/msgctrl.h"
#include "records/pcbox.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"
#include "screen_fixture.h"
#include "vask/bridge/hooks.h"

// The backdrop's random numbers: scripted ones first, then the engine's own.
std::deque<float>& scripted_randoms() {
  // A static local gives the wrapper below and the tests one shared queue, built on first use.
  // SetUp and TearDown both empty it, so scripted numbers never leak into the next test.
  static std::deque<float> r;
  return r;
}
// Counts draws since SetUp's reset, so the backdrop tests can compare absolute totals.
int& random_draws() {
  static int n = 0;
  return n;
}

extern "C" {
// These names follow the linker's --wrap convention: with that option for KXrandf, references to
// it from other objects reach __wrap_KXrandf, and __real_KXrandf reaches the engine's function. C
// linkage keeps the names unmangled so that the linker can match them.
f32 __real_KXrandf(void);
f32 __wrap_KXrandf(void);
f32 __wrap_KXrandf(void) {
  // The count comes before the branch, so a scripted draw and an engine draw both add one.
  ++random_draws();
  // An empty queue falls through to the engine instead of failing. A test that scripts too few
  // numbers therefore shows up in the draw count or in the ball's values, not here.
  if (scripted_randoms().empty()) return __real_KXrandf();
  const float r = scripted_randoms().front();
  scripted_randoms().pop_front();
  return r;
}
}

namespace {

using namespace screentest;

// Message keys by letter set and row. SetUp gives no text for 5011 to 5013, so set 1 has letters
// in its first row only.
constexpr uint32_t kRowKeys[2][4] = {{5000, 5001, 5002, 5003}, {5010, 5011, 5012, 5013}};
constexpr int kGridX = 40, kGridY = 100;
constexpr int kCursorW = 24, kCursorH = 30;
constexpr int kName7X = 200, kName8X = 190, kName10X = 180;
constexpr int kLetterWidth = 13, kMessageHeight = 20;  // (27 - 13) / 2 = 7 into a cell
// Differs from 255 so that text which takes its alpha from the window can be told from text drawn
// fully opaque.
constexpr uint8_t kAlpha = 200;

struct Letter {
  int32_t x, y;
  uint16_t letter;
  int32_t colour;
  // Vector comparison in EXPECT_EQ needs this. All four fields count, so a right letter in a wrong
  // place or colour fails.
  bool operator==(const Letter& o) const { return x == o.x && y == o.y && letter == o.letter && colour == o.colour; }
};
// gtest finds this by argument-dependent lookup and uses it in failure messages. The cast to char
// is enough because the test texts are plain ASCII.
std::ostream& operator<<(std::ostream& os, const Letter& l) {
  return os << "{" << l.x << ", " << l.y << ", '" << char(l.letter) << "', 0x" << std::hex << uint32_t(l.colour)
            << std::dec << "}";
}

// Keeps the prints with key 206, whose letter is in letter55, and drops whole-message prints.
// Print order is kept, so comparing with a wanted list also checks the order of drawing.
std::vector<Letter> letters_printed() {
  std::vector<Letter> out;
  for (const Printed& p : printed()) {
    if (p.key == 206) out.push_back({p.x, p.y, p.letter55, p.colour});
  }
  return out;
}

// Colours are packed with red in the top byte and alpha in the lowest: here 0xFFFFFFC8, as 200 is
// 0xC8.
constexpr int32_t kWhite = int32_t(0xFFFFFF00u | kAlpha);

class NameEntryDraw : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    // The table must reach the highest item used here, 4817, before the entries below are written.
    // New entries start as copies of item 0.
    tables.items.resize(4900, tables.items[0]);
    tables.items[1022] = {0, 255, kGridX, kGridY, kCursorW, kCursorH, 0, 0, 0, 0, 0};
    // The three command buttons, 40 apart: items 1034, 1035 and 1036 at y 100, 140 and 180.
    for (int k = 0; k < 3; ++k) tables.items[1034 + k] = {0, 255, 450, int16_t(100 + 40 * k), 60, 30, 0, 0, 0, 0, 0};
    tables.items[1033] = {0, 255, kName7X, 60, 20, 4, 0, 0, 0, 0, 0};
    tables.items[1058] = {0, 255, kName8X, 60, 20, 4, 0, 0, 0, 0, 0};
    tables.items[4816] = {0, 255, kName10X, 60, 20, 4, 0, 0, 0, 0, 0};
    tables.sprites.resize(153, tables.sprites[0]);
    tables.sprites[152] = {0x8000, 0, 0, 255, 0, 0, 20, 10, 0, 0};
    // Comes after the table edits above. The running-screen test changes items again and therefore
    // calls install() a second time.
    install();
    auto& t = screen_fakes().texts;
    t[5000] = u"ABCDEFGHIJKLMNO";
    // The '*' equals the text of 12028, the empty cell's mark. Column 2 of this row thus stands
    // for the empty cell: the grid prints it, but it gives no preview.
    t[5001] = u"de*";
    t[5002] = u"";
    t[5003] = u"+";
    t[5010] = u"xy";
    t[12025] = u" ";
    t[12028] = u"*";
    for (int s = 0; s < 2; ++s) {
      for (int r = 0; r < 4; ++r) nameEntryLetterSets[s].rows[r] = kRowKeys[s][r];
    }
    nameEntryLetterSets[0].xLabel = 12016;
    nameEntryLetterSets[1].xLabel = 12017;
    // Six different values, so a handler that mixes up channels or sets can't pass the colour test
    // by chance.
    nameEntryLetterSets[0].color[0] = 10;
    nameEntryLetterSets[0].color[1] = 20;
    nameEntryLetterSets[0].color[2] = 30;
    nameEntryLetterSets[1].color[0] = 40;
    nameEntryLetterSets[1].color[1] = 50;
    nameEntryLetterSets[1].color[2] = 60;
    // The first two fields are the title's message key and the greatest name length. Kind 2 is a
    // creature's nickname and kind 3 a box name.
    nameEntryKinds[2] = {12014, 10, 0, 0};
    nameEntryKinds[3] = {12015, 7, 0, 0};
    // The faked message size packs the width into the high half and the height into the low half:
    // 13 << 16 | 20.
    menu_fakes().msgRect = uint32_t(kLetterWidth) << 16 | kMessageHeight;
    nameEntryLayoutPending = 1;

    memset(&cells, 0, sizeof cells);
    memset(name, 0, sizeof name);
    arg = NAME_ENTRY_ARG{};
    // The argument block holds addresses, not values. A test can change a cell after this and the
    // next draw call sees it, with no need to rebuild arg.
    arg.name = menutest::fn_addr(name);
    arg.kind = 3;
    arg.letterSet = menutest::fn_addr(&cells.set);
    arg.column = menutest::fn_addr(&cells.column);
    arg.row = menutest::fn_addr(&cells.row);
    arg.phase = menutest::fn_addr(&cells.phase);
    arg.length = menutest::fn_addr(&cells.length);
    arg.gridX = menutest::fn_addr(&cells.gridX);
    arg.gridY = menutest::fn_addr(&cells.gridY);
    arg.name10X = menutest::fn_addr(&cells.name10X);
    arg.name8X = menutest::fn_addr(&cells.name8X);
    arg.name7X = menutest::fn_addr(&cells.name7X);
    cells.gridX = kGridX;
    cells.gridY = kGridY;
    cells.name7X = kName7X;
    cells.name8X = kName8X;
    cells.name10X = kName10X;
    // A hand-built window stands in for an opened one. The handlers reach the cells through
    // params[0], and the letters take their alpha from color[3].
    grid = WindowWork{};
    grid.id = 110;
    grid.color[3] = kAlpha;
    grid.params[0] = menutest::fn_addr(&arg);
    printed().clear();
    stretched().clear();
    scripted_randoms().clear();
    random_draws() = 0;
  }
  void TearDown() override {
    // Hooks are global function pointers. Clearing them here also covers a test that stops early
    // at an ASSERT, so later tests start on the game's own path.
    VaskHook_NameEntryDrawGrid = nullptr;
    VaskHook_NameEntryCursorBox = nullptr;
    VaskHook_NameEntryDrawName = nullptr;
    VaskHook_NameEntryPreview = nullptr;
    VaskHook_NameEntryPiece = nullptr;
    VaskHook_NameEntryDrawLabel = nullptr;
    for (NameEntryLetterSet& s : nameEntryLetterSets) s = NameEntryLetterSet{};
    for (NameEntryKind& k : nameEntryKinds) k = NameEntryKind{};
    memset(nameEntryBalls, 0, sizeof nameEntryBalls);
    nameEntryLayoutPending = 1;
    scripted_randoms().clear();
    rectest::clear_species();
    Screen::TearDown();
  }
  // Sets both the letters and the length cell, which are independent of each other. The text must
  // fit in NAME_ENTRY_LETTERS. Letters beyond the copied ones are not cleared, which is why the
  // layout test zeroes the name first.
  void type(const std::u16string& s) {
    const std::vector<uint16_t> t = game_text(s);
    memcpy(name, t.data(), t.size() * 2);
    cells.length = int32_t(s.size());
  }
  // Items from here carry alpha 9, a value no handler is expected to write. Finding 9 after a call
  // shows that the handler left the alpha alone, while 0 means hidden and 255 fully shown.
  static WinSprite sprite(int itemId, int w = 200, int h = 40) { return item_sprite(itemId, w, h); }
  // A valid creature of that species in the party slot.
  static Vexlorn* party_creature(uint32_t slot, uint16_t species) {
    Vexlorn* v = heroBiosGetVexlornPtr(nullptr, slot);
    memset(v, 0, sizeof *v);
    v->vexlornDataId = species;
    memset(v->attest, 1, sizeof v->attest);
    // The sex and title tests rest on the record being valid, so it is checked here. It is an
    // EXPECT because an ASSERT can't be used in a function that returns a value.
    EXPECT_EQ(vexlornCheckValid(v), 1);
    return v;
  }
  struct Cells {
    s32 set, column, row;
    f32 phase;
    s32 length, gridX, gridY, name10X, name8X, name7X;
  };
  // Static, because arg and grid store these objects' addresses. gtest builds a new fixture object
  // for each test but these members live on, so SetUp has to clear them.
  static inline Cells cells;
  static inline u16 name[NAME_ENTRY_LETTERS];
  static inline NAME_ENTRY_ARG arg;
  static inline WindowWork grid;
};

TEST_F(NameEntryDraw, TheGridPrintsTheSetsRowsLetterByLetterCentredInTheirCells) {
  WinSprite s = sprite(1039);
  menuNameEntryDraw50Text(&grid, &s);
  std::vector<Letter> want;
  // Cells are 27 wide and rows 35 high. The letter in column 14 lands at x 7 + 27 * 14 = 385, and
  // row 3 at y 105.
  for (int i = 0; i < 15; ++i) want.push_back({7 + 27 * i, 0, uint16_t('A' + i), kWhite});
  want.push_back({7, 35, 'd', kWhite});
  want.push_back({34, 35, 'e', kWhite});
  want.push_back({61, 35, '*', kWhite});  // the empty cell's mark is printed like a letter
  want.push_back({7, 105, '+', kWhite});  // row 2 has no letters
  EXPECT_EQ(letters_printed(), want);

  // Rows 1 to 3 of this set have no text and print nothing, so the two letters of row 0 are the
  // whole output.
  cells.set = 1;
  printed().clear();
  menuNameEntryDraw50Text(&grid, &s);
  EXPECT_EQ(letters_printed(), (std::vector<Letter>{{7, 0, 'x', kWhite}, {34, 0, 'y', kWhite}}));

  cells.set = 2;  // no such set
  printed().clear();
  menuNameEntryDraw50Text(&grid, &s);
  EXPECT_TRUE(printed().empty());

  // The port's keyboard draws the grid itself: the game prints nothing.
  static WindowWork* asked;
  // A lambda converts to a plain function pointer only when it captures nothing, so the hooks in
  // these tests report through static variables.
  VaskHook_NameEntryDrawGrid = [](void* w) -> s32 {
    asked = static_cast<WindowWork*>(w);
    return 1;
  };
  cells.set = 0;
  printed().clear();
  menuNameEntryDraw50Text(&grid, &s);
  EXPECT_EQ(asked, &grid);
  EXPECT_TRUE(printed().empty());
}

// Phase 0.5: a box grows by an eighth about its centre and is half faded.
TEST_F(NameEntryDraw, OverTheCommandColumnTheCursorHidesAndTheButtonOfTheRowPulses) {
  // Columns 0 to 14 hold letters and column 15 is the command column. Its four rows share three
  // buttons: row 0 has 1034, rows 1 and 2 both have 1035, and row 3 has 1036.
  struct Case {
    s32 column, row;
    bool cursor;
    int button;  // the item that pulses, 0 for none
  };
  const Case cases[] = {
      {2, 1, true, 0},      {14, 3, true, 0},     {15, 0, false, 1034},
      {15, 1, false, 1035}, {15, 2, false, 1035}, {15, 3, false, 1036},
  };
  cells.phase = 0.5f;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << " row " << c.row);
    cells.column = c.column;
    cells.row = c.row;
    // The handlers change the item in place, so a fresh one is made for each case. Reusing it
    // would let one case's growth carry into the next.
    WinSprite cursor = sprite(1022);
    menuNameEntryDraw50Cursor(&grid, &cursor);
    if (c.cursor) {
      const int x = 27 * c.column + kGridX, y = 35 * c.row + kGridY;
      // At phase 0.5 the width is 24 * 1.125 = 27, and half the gain moves the left edge. Column 2
      // gives x = 94, then 92.5, truncated to 92.
      EXPECT_EQ(cursor.x, s16(int(x - 1.5f)));  // 24 x 0.5 x 0.25 = 3 wider
      EXPECT_EQ(cursor.y, s16(int(y - 1.875f)));  // 30 x 0.5 x 0.25 = 3.75 higher
      EXPECT_EQ(cursor.width, 27);
      // 30 * 1.125 = 33.75, truncated to 33.
      EXPECT_EQ(cursor.height, 33);
      // The alpha falls as the phase rises: 255 * (1 - 0.5) = 127.5, truncated to 127.
      EXPECT_EQ(cursor.color[3], 127);
    } else {
      EXPECT_EQ(cursor.color[3], 0);
    }
    for (int k = 0; k < 3; ++k) {
      const int id = 1034 + k;
      WinSprite b = sprite(id);
      // One handler belongs to one button, so each is called with its own item. The two that don't
      // match the cursor's row must hide theirs.
      if (k == 0) fn_8002730C(&grid, &b);
      if (k == 1) fn_8002717C(&grid, &b);
      if (k == 2) fn_80026FEC(&grid, &b);
      SCOPED_TRACE(id);
      if (id == c.button) {
        EXPECT_EQ(b.x, 446);  // 450 - 60 x 0.125 / 2
        EXPECT_EQ(b.y, 100 + 40 * k - 2);  // 1.875 higher, truncated
        // 60 * 1.125 = 67.5, truncated to 67.
        EXPECT_EQ(b.width, 67);
        EXPECT_EQ(b.height, 33);
        EXPECT_EQ(b.color[3], 127);
      } else {
        EXPECT_EQ(b.color[3], 0);
      }
    }
  }
}

TEST_F(NameEntryDraw, TheCursorBoxHookMayMoveOrHideTheBox) {
  struct Asked {
    s32 x, y;
    f32 w, h;
  };
  static Asked asked;
  static s32 answer;
  // The hook receives the box the game worked out and may overwrite it through the pointers. Here
  // it writes only when it answers 1, so the other answers are tested with the values untouched.
  VaskHook_NameEntryCursorBox = [](void*, s32* x, s32* y, f32* w, f32* h) -> s32 {
    asked = {*x, *y, *w, *h};
    if (answer == 1) {
      *x = 10;
      *y = 20;
      *w = 40.0f;
      *h = 8.0f;
    }
    return answer;
  };
  cells.column = 15;  // the command column: the game's rule hides the box
  cells.row = 2;
  // Phase 0 means no growth and no fading, so the hook's numbers come through exactly and a shown
  // box has alpha 255.
  cells.phase = 0.0f;
  struct Case {
    s32 answer;
    bool shown;
  };
  // Answer 0 leaves the choice to the game, which hides the box in this column. Answer 1 shows it
  // with the hook's values even here. The other values, 2 and -1, hide it.
  for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{-1, false}}) {
    SCOPED_TRACE(c.answer);
    answer = c.answer;
    WinSprite cursor = sprite(1022);
    menuNameEntryDraw50Cursor(&grid, &cursor);
    EXPECT_EQ(asked.x, 27 * 15 + kGridX);
    EXPECT_EQ(asked.y, 35 * 2 + kGridY);
    EXPECT_EQ(asked.w, f32(kCursorW));
    EXPECT_EQ(asked.h, f32(kCursorH));
    EXPECT_EQ(cursor.color[3], c.shown ? 255 : 0);
    if (c.shown) {
      EXPECT_EQ(cursor.x, 10);
      EXPECT_EQ(cursor.y, 20);
      EXPECT_EQ(cursor.width, 40);
      EXPECT_EQ(cursor.height, 8);
    }
  }
  // On a letter a hidden answer still hides.
  cells.column = 3;
  // The game alone would show the box on column 3, so alpha 0 here can come only from the hook's
  // answer.
  answer = 2;
  WinSprite cursor = sprite(1022);
  menuNameEntryDraw50Cursor(&grid, &cursor);
  EXPECT_EQ(cursor.color[3], 0);
}

TEST_F(NameEntryDraw, TheTypedNameShowsInItsLayoutWithTheLetterUnderTheCursorAsAGreenPreview) {
  // Green with the pulse's alpha: 255 * 0.75 = 191.25, truncated to 191. Typed letters keep the
  // window's alpha of 200 and don't pulse.
  constexpr int32_t kPreview = int32_t(0x00FF0000u | 191);  // phase 0.25
  cells.phase = 0.25f;
  struct Case {
    const char* what;
    std::u16string typed;
    s32 column, row;
    u8 close;
    std::vector<Letter> want;
  };
  // Places in the name field are 26 apart, not 27 as in the grid, and start at 7. With two letters
  // typed the preview takes the third place, 7 + 2 * 26 = 59.
  const Case cases[] = {
      {"two letters and the preview",
       u"AB",
       2,
       0,
       0,
       {{7, 0, 'A', kWhite}, {33, 0, 'B', kWhite}, {59, 0, 'C', kPreview}}},
      {"a full name has no preview",
       u"ABCDEFG",
       2,
       0,
       0,
       {{7, 0, 'A', kWhite},
        {33, 0, 'B', kWhite},
        {59, 0, 'C', kWhite},
        {85, 0, 'D', kWhite},
        {111, 0, 'E', kWhite},
        {137, 0, 'F', kWhite},
        {163, 0, 'G', kWhite}}},
      {"no preview once decided", u"AB", 2, 0, 1, {{7, 0, 'A', kWhite}, {33, 0, 'B', kWhite}}},
      {"no preview over the empty cell", u"A", 2, 1, 0, {{7, 0, 'A', kWhite}}},
      {"no preview over the command column", u"A", 15, 0, 0, {{7, 0, 'A', kWhite}}},
      {"no preview past a row's letters", u"", 5, 1, 0, {}},
      {"nothing typed", u"", 1, 1, 0, {{7, 0, 'e', kPreview}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    memset(name, 0, sizeof name);
    type(c.typed);
    cells.column = c.column;
    cells.row = c.row;
    // A nonzero close marks the entry as decided, which drops the preview but keeps the typed
    // letters.
    grid.close = c.close;
    printed().clear();
    WinSprite s7 = sprite(1040), s8 = sprite(1059), s10 = sprite(4817);
    // All three layouts are drawn, as kind 3 allows seven letters and only the first handler
    // should print. The other two must set their items' alpha to 0, not just stay silent.
    fn_800268F0(&grid, &s7);
    fn_80026B44(&grid, &s8);
    fn_80026D98(&grid, &s10);
    EXPECT_EQ(letters_printed(), c.want) << "only the 7-letter field of kind 3 prints";
    EXPECT_EQ(s7.color[3], 255);
    EXPECT_EQ(s8.color[3], 0);
    EXPECT_EQ(s10.color[3], 0);
  }
  grid.close = 0;

  // The underline stays under the seventh letter of a full seven-letter name.
  for (const std::u16string& typed : {std::u16string(u"AB"), std::u16string(u"ABCDEFG")}) {
    type(typed);
    WinSprite u = sprite(1033);
    fn_80026740(&grid, &u);
    // The underline marks the next free place, at 200 + 2 * 26 = 252 for "AB". A full name has no
    // next place, so it stops at index 6, x = 356, and not at 382.
    EXPECT_EQ(u.x, kName7X + 26 * (typed.size() == 2 ? 2 : 6));
    EXPECT_EQ(u.color[3], 191);
  }
}

TEST_F(NameEntryDraw, ThePortMayDrawTheNameOrGiveThePreviewLetter) {
  type(u"AB");
  cells.column = 2;
  static s32 length;
  static s32 drawn;
  VaskHook_NameEntryDrawName = [](void*, void*, s32 n) -> s32 {
    length = n;
    return drawn;
  };
  drawn = 3;
  WinSprite s = sprite(4817);
  // The kind's length is raised to match the ten-letter layout. Otherwise the game would hide this
  // field in the second half of the test, where the hook declines.
  nameEntryKinds[3].maxLetters = 10;
  // A nonzero answer means the port has drawn the name. It is returned unchanged and the game's
  // own drawing is skipped.
  EXPECT_EQ(menuNameEntryDrawName(&grid, &s, 10), 3);
  EXPECT_EQ(length, 10);
  EXPECT_TRUE(printed().empty());
  EXPECT_EQ(s.color[3], 9) << "the item is left alone";

  // Answer 0 hands the drawing back to the game, which then asks the preview hook for a letter.
  drawn = 0;
  static u16 given;
  static s32 preview;
  VaskHook_NameEntryPreview = [](void*, u16* letter) -> s32 {
    *letter = given;
    return preview;
  };
  struct Case {
    s32 answer;
    u16 letter;
    std::vector<uint16_t> want;
  };
  // With answer 1 the hook's letter replaces the one under the cursor, and both 0 and the empty
  // cell's mark mean no preview. With answer 0 the 'Z' is ignored and the 'C' of column 2, row 0
  // is used.
  const Case cases[] = {
      {1, 'Z', {'A', 'B', 'Z'}},
      {1, 0, {'A', 'B'}},
      {1, '*', {'A', 'B'}},
      {0, 'Z', {'A', 'B', 'C'}},  // the letter under the cursor
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    preview = c.answer;
    given = c.letter;
    printed().clear();
    EXPECT_EQ(menuNameEntryDrawName(&grid, &s, 10), 0);
    std::vector<uint16_t> got;
    for (const Letter& l : letters_printed()) got.push_back(l.letter);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(s.color[3], 255);
  }
}

TEST_F(NameEntryDraw, EachLayoutsPiecesShowOnlyForTheKindsLength) {
  using Fn = void (*)(WindowWork*, WinSprite*);
  struct Piece {
    Fn fn;
    s32 part, length;
  };
  // Three parts in three layouts, one handler for each pair. For any kind length, three of the
  // nine pieces are shown.
  const Piece pieces[] = {
      {fn_80026680, 0, 7},  {fn_800266C0, 0, 8}, {fn_80026700, 0, 10}, {fn_800265C0, 1, 7},  {fn_80026600, 1, 8},
      {fn_80026640, 1, 10}, {fn_80026740, 2, 7}, {fn_800267D0, 2, 8},  {fn_80026860, 2, 10},
  };
  for (s32 kindLength : {7, 8, 10}) {
    nameEntryKinds[3].maxLetters = kindLength;
    for (const Piece& p : pieces) {
      SCOPED_TRACE(testing::Message() << "kind " << kindLength << " part " << p.part << " layout " << p.length);
      WinSprite s = sprite(1023);
      p.fn(&grid, &s);
      EXPECT_EQ(s.color[3], p.length == kindLength ? 255 : 0);
    }
  }
  // The hook sets the pieces itself.
  static std::vector<std::pair<s32, s32>> asked;
  // Answer 1 means the hook has dealt with the piece. The items then keep alpha 9 even where the
  // layout doesn't fit the kind, so the hook comes before the length rule.
  VaskHook_NameEntryPiece = [](s32 part, s32 length, void*, void*) -> s32 {
    asked.push_back({part, length});
    return 1;
  };
  for (const Piece& p : pieces) {
    WinSprite s = sprite(1023);
    p.fn(&grid, &s);
    EXPECT_EQ(s.color[3], 9);
    EXPECT_EQ(asked.back(), std::make_pair(p.part, p.length));
  }
}

TEST_F(NameEntryDraw, TheSexMarksFollowTheNicknamesCreature) {
  std::vector<rectest::SpeciesSpec> species(3);
  rectest::publish_species(species);  // ratio 127: the low byte of rnd decides
  Vexlorn* v = party_creature(1, 2);
  struct Case {
    const char* what;
    s32 kind, index;
    u32 rnd;
    u8 mark0, mark1;
  };
  // The creature sits in slot 1 and is a valid one throughout. The box-name case also uses index
  // 1, which proves that the kind is checked before a party slot is read as a creature.
  const Case cases[] = {
      {"sex 0", 2, 1, 200, 255, 0},
      {"sex 1", 2, 1, 0, 0, 255},
      {"no creature in the slot", 2, 2, 0, 0, 0},
      {"a box name", 3, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    v->rnd = c.rnd;
    // Checks the premise apart from the drawing: a low byte of 200 is not below 127 and gives sex
    // 0, while 0 is below it and gives sex 1.
    ASSERT_EQ(vexlornGetSex(v), c.rnd == 0 ? 1u : 0u);
    arg.kind = c.kind;
    arg.index = c.index;
    WinSprite m0 = sprite(1037), m1 = sprite(1038);
    fn_8002651C(&grid, &m0);
    fn_80026478(&grid, &m1);
    EXPECT_EQ(m0.color[3], c.mark0);
    EXPECT_EQ(m1.color[3], c.mark1);
  }
}

TEST_F(NameEntryDraw, TheLabelsNameTheOtherSetAndTheFixedTexts) {
  WinSprite x = sprite(1041, 100, 50);
  menuNameEntryDrawXButtonText(&grid, &x);
  cells.set = 1;
  menuNameEntryDrawXButtonText(&grid, &x);
  // There is no set 3, so this call must print nothing. That is why six calls below leave five
  // prints.
  cells.set = 3;
  menuNameEntryDrawXButtonText(&grid, &x);
  WinSprite s{};
  fn_80027740(&grid, &s);
  fn_800277B8(&grid, &s);
  fn_8002777C(&grid, &s);
  struct Want {
    uint32_t key;
    int32_t x, y, colour;
  };
  // Listed in the order of the calls above. The label sits at the bottom of its 50-high item: 50 -
  // 20 = 30.
  const Want want[] = {
      {12017, 0, 50 - kMessageHeight, kWhite},  // set 0: the other set's label, at the bottom
      {12016, 0, 50 - kMessageHeight, kWhite},
      {12021, 0, 0, int32_t(0x00509100u | kAlpha)},
      {12020, 0, 0, kWhite},
      {12019, 0, 0, kWhite},
  };
  // Has to be an ASSERT, since the loop indexes printed() and would read past its end if a print
  // were absent.
  ASSERT_EQ(printed().size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(want[i].key);
    EXPECT_EQ(printed()[i].key, want[i].key);
    EXPECT_EQ(printed()[i].x, want[i].x);
    EXPECT_EQ(printed()[i].y, want[i].y);
    EXPECT_EQ(printed()[i].colour, want[i].colour);
  }

  static std::vector<std::pair<s32, void*>> asked;
  VaskHook_NameEntryDrawLabel = [](s32 which, void*, void* item) -> s32 {
    asked.push_back({which, item});
    return which == 2 ? 0 : 1;  // the hook leaves 12020 to the game
  };
  cells.set = 0;
  printed().clear();
  menuNameEntryDrawXButtonText(&grid, &x);
  fn_80027740(&grid, &s);
  fn_800277B8(&grid, &s);
  fn_8002777C(&grid, &s);
  // Only the X label passes its item to the hook; the three fixed texts pass null. A hook must
  // therefore not use the item without checking which label it was asked for.
  EXPECT_EQ(asked, (std::vector<std::pair<s32, void*>>{{0, &x}, {1, nullptr}, {2, nullptr}, {3, nullptr}}));
  ASSERT_EQ(printed().size(), 1u);
  EXPECT_EQ(printed()[0].key, 12020u);
}

TEST_F(NameEntryDraw, TheColourItemsTakeTheSetsColours) {
  using Fn = void (*)(WindowWork*, WinSprite*);
  struct Case {
    s32 set;
    Fn fn;
    u8 r, g, b;
  };
  // The first handler takes the current set's colour and the second the other set's, and both turn
  // white when the set doesn't exist. The last two give a fixed colour in either set.
  const Case cases[] = {
      {0, fn_8002641C, 10, 20, 30}, {1, fn_8002641C, 40, 50, 60}, {2, fn_8002641C, 255, 255, 255},
      {0, fn_800263B0, 40, 50, 60}, {1, fn_800263B0, 10, 20, 30}, {2, fn_800263B0, 255, 255, 255},
      {0, fn_80026390, 0, 53, 60},  {1, fn_80026370, 0, 53, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    cells.set = c.set;
    WinSprite s = sprite(1007);
    c.fn(&grid, &s);
    EXPECT_EQ(s.color[0], c.r);
    EXPECT_EQ(s.color[1], c.g);
    EXPECT_EQ(s.color[2], c.b);
    EXPECT_EQ(s.color[3], 9) << "the alpha stays";
  }
}

TEST_F(NameEntryDraw, TheTitleNamesTheKindAndANicknamesSpecies) {
  std::vector<rectest::SpeciesSpec> species(8);
  rectest::publish_species(species);
  party_creature(0, 7);
  struct Case {
    s32 kind, index;
    uint32_t key, species;
  };
  WindowWork back{};
  back.id = 111;
  back.color[3] = 90;
  WinSprite s = sprite(1006);
  // Slot 0 holds species 7. Slot 3 has no creature, and the value falls back to 1. A box name sets
  // no species, so the value stays 0.
  for (const Case c : {Case{2, 0, 12014, 7}, Case{2, 3, 12014, 1}, Case{3, 1, 12015, 0}}) {
    SCOPED_TRACE(c.index);
    // Cleared for each case, so that a species left by the case before can't pass as this one's
    // result.
    msgctrlSetValue(78, 0);
    // This window holds the kind and index directly in its params, unlike the grid window, whose
    // params[0] is the address of the argument block.
    back.params[0] = uint32_t(c.kind);
    back.params[1] = uint32_t(c.index);
    printed().clear();
    menuNameEntryDrawTitle(&back, &s);
    ASSERT_EQ(printed().size(), 1u);
    EXPECT_EQ(printed()[0].key, c.key);
    EXPECT_EQ(printed()[0].x, 0);
    EXPECT_EQ(printed()[0].y, 0);
    EXPECT_EQ(printed()[0].colour, int32_t(0xFFFFFF5Au));
    EXPECT_EQ(msgctrlGetValue(78), c.species);
  }
  back.params[0] = 4;
  printed().clear();
  menuNameEntryDrawTitle(&back, &s);
  EXPECT_TRUE(printed().empty());
}

// A warm-up of 600 spawn and update steps: the check draws one number a step, a new ball
// four more (x, y, end scale, lifetime).
TEST_F(NameEntryDraw, TheBackdropOpensWithBallsAfloatThatGrowAndFade) {
  nameEntryBalls[7] = {1, 1, 1, 1, 1, 0xFFFFFF00u, 128, 0, 1000};  // an old ball is cleared
  for (int i = 0; i < 540; ++i) scripted_randoms().push_back(0.5f);  // no ball
  // The first number is the check and 0.1 starts a ball. The next four give x = 0.5 * 640 = 320, y
  // = 0.25 * 480 = 120, end scale 2 and lifetime 120.
  for (float r : {0.1f, 0.5f, 0.25f, 1.0f, 0.0f}) scripted_randoms().push_back(r);
  // The 59 steps left after the spawn, one check each. 1.0 starts no further ball.
  for (int i = 0; i < 59; ++i) scripted_randoms().push_back(1.0f);
  WindowWork back{};
  back.id = 111;
  back.color[3] = 255;
  menuNameEntryBackCtrl(&back);  // the call made as the window opens
  // 540 + 5 + 59 = 604. The ball is also moved on in the step that creates it, so it has had 60
  // updates and is halfway through its 120.
  EXPECT_EQ(random_draws(), 604);
  EXPECT_TRUE(scripted_randoms().empty());
  const NameEntryBall& b = nameEntryBalls[0];
  EXPECT_EQ(b.active, 1);
  EXPECT_EQ(b.x, 320.0f);
  EXPECT_EQ(b.y, 120.0f);
  EXPECT_FLOAT_EQ(b.endScale, 2.0f);
  EXPECT_EQ(b.lifetime, 120.0f);
  EXPECT_EQ(b.time, 60.0f);
  // Halfway through its life the ball has half its end scale: 2 * 60 / 120 = 1.
  EXPECT_FLOAT_EQ(b.scale, 1.0f);
  EXPECT_EQ(b.alpha, 64);
  for (int i = 1; i < NAME_ENTRY_BALLS; ++i) EXPECT_EQ(nameEntryBalls[i].active, 0) << i;

  // Sprite 152 is 20 x 10: drawn about the ball's centre at its scale.
  WinSprite s = sprite(3387);
  menuNameEntryBackDrawBall(&back, &s);
  ASSERT_EQ(stretched().size(), 1u);
  EXPECT_EQ(stretched()[0].sprite, 152);
  EXPECT_EQ(stretched()[0].x, 310);
  // The corner is the centre less half the size: 320 - 10 = 310, and 120 - 5 = 115 below.
  EXPECT_EQ(stretched()[0].y, 115);
  EXPECT_EQ(stretched()[0].w, 20);
  EXPECT_EQ(stretched()[0].h, 10);
  EXPECT_EQ(stretched()[0].rgba, 0xFFFFFF40u);

  // Sliding in: nothing moves; ready: a step a frame.
  back.phase = 1;
  menuNameEntryBackCtrl(&back);
  EXPECT_EQ(random_draws(), 604);
  back.phase = 2;
  scripted_randoms().push_back(0.9f);
  menuNameEntryBackCtrl(&back);
  EXPECT_EQ(random_draws(), 605);
  EXPECT_EQ(b.time, 61.0f);
  // The last frame of its lifetime ends a ball: it is no longer drawn.
  nameEntryBalls[0].time = 119.0f;
  // 0.9 starts no ball, so record 0 is not filled again and b still shows the expired one. The
  // step takes its time from 119 to 120, its lifetime.
  scripted_randoms().push_back(0.9f);
  menuNameEntryBackCtrl(&back);
  EXPECT_EQ(b.active, 0);
  stretched().clear();
  menuNameEntryBackDrawBall(&back, &s);
  EXPECT_TRUE(stretched().empty());
}

TEST_F(NameEntryDraw, WhileAllThirtyBallsFloatNoneIsAdded) {
  for (NameEntryBall& b : nameEntryBalls) b = {1, 5, 5, 0.5f, 1, 0xFFFFFF00u, 100, 10, 150};
  WindowWork back{};
  back.id = 111;
  back.phase = 2;
  // 0.0 would start a ball if a record were free. With all thirty in use, the four further numbers
  // must not be drawn.
  scripted_randoms().push_back(0.0f);
  menuNameEntryBackCtrl(&back);
  EXPECT_EQ(random_draws(), 1) << "the check alone";
  for (const NameEntryBall& b : nameEntryBalls) EXPECT_EQ(b.time, 11.0f);
  // One expires; the next step fills its record.
  nameEntryBalls[12].time = 149.0f;
  scripted_randoms().push_back(0.5f);
  menuNameEntryBackCtrl(&back);
  EXPECT_EQ(nameEntryBalls[12].active, 0);
  for (float r : {0.05f, 0.5f, 0.5f, 0.5f, 0.5f}) scripted_randoms().push_back(r);
  menuNameEntryBackCtrl(&back);
  // One draw for the full step, one for the step where the ball expires and five for the spawn
  // make 7.
  EXPECT_EQ(random_draws(), 7);
  EXPECT_EQ(nameEntryBalls[12].active, 1);
  // The new ball is updated in its first step, so its time is 1 and not 0. A lifetime draw of 0.5
  // gives 150, halfway between 120 and 180.
  EXPECT_EQ(nameEntryBalls[12].time, 1.0f);
  EXPECT_EQ(nameEntryBalls[12].lifetime, 150.0f);
  EXPECT_EQ(nameEntryBalls[12].x, 320.0f);
}

// The screen itself, its items bound to the handlers: the origins come from the item table,
// and what is typed shows in the field as it is typed.
TEST_F(NameEntryDraw, TheRunningScreenDrawsTheCursorAtTheGridOriginAndTheNameAsTyped) {
  KXtextureInit(16);
  // Sets just the flags, the link and the handler, so the positions given in SetUp still hold. The
  // items are chained as 1039, 1022, 1040, 1033, and the last has next 0 and flag 0x40.
  auto bind = [&](int id, int next, const void* fn, uint8_t flags = 0) {
    menutest::Item& i = tables.items[id];
    i.flags = flags;
    i.next = int16_t(next);
    i.draw = menutest::fn_addr(fn);
  };
  tables.items[3800] = {0x80, 255, 0, 0, 10, 10, 0, 0, 0, 0, 1039};
  bind(1039, 1022, reinterpret_cast<const void*>(&menuNameEntryDraw50Text));
  bind(1022, 1040, reinterpret_cast<const void*>(&menuNameEntryDraw50Cursor));
  bind(1040, 1033, reinterpret_cast<const void*>(&fn_800268F0));
  bind(1033, 0, reinterpret_cast<const void*>(&fn_80026740), 0x40);
  menu(110, 0, 4, 4, 3800, reinterpret_cast<const void*>(&menuNameEntryCursor),
       reinterpret_cast<const void*>(&menuNameEntryButton), reinterpret_cast<const void*>(&menuNameEntryCtrl));
  const uint32_t balls = menutest::fn_addr(reinterpret_cast<const void*>(&menuNameEntryBackDrawBall));
  tables.items[3390] = {0x40, 255, 0, 0, 640, 480, 0, 0, 0, balls, 0};
  menu(111, 0, 0, 0, 3390, nullptr, nullptr, reinterpret_cast<const void*>(&menuNameEntryBackCtrl));
  install();
  // Not a value the call is expected to return, so an unfinished call can't look like a result.
  int result = -9;
  start([&] { result = menuNameEntryCall(3, 1); });
  ASSERT_TRUE(wait_ready(110));
  EXPECT_FALSE(stretched().empty()) << "balls afloat from the first frame";
  press(kPadRight);
  press(kPadA);  // 'B'
  // Drops the prints of earlier frames, so the checks below see only what the next step draws.
  printed().clear();
  step(0);
  WindowWork* w = windowSearchID(110);
  ASSERT_NE(w, nullptr);
  const WinSprite* cursor = windowSearchItemID(w, 1022);
  ASSERT_NE(cursor, nullptr);
  // Column 1, row 0; the pulse grows the box by at most a quarter.
  const int x = kGridX + 27;
  EXPECT_LE(cursor->x, x);
  // At its largest the pulse adds a quarter of 24, which is 6, and half of that moves the left
  // edge: x lies between 64 and 67. The test allows the range because the phase is running.
  EXPECT_GE(cursor->x, x - kCursorW / 8);
  EXPECT_GE(cursor->y, kGridY - 4);
  EXPECT_LE(cursor->y, kGridY);
  const WinSprite* underline = windowSearchItemID(w, 1033);
  ASSERT_NE(underline, nullptr);
  EXPECT_EQ(underline->x, kName7X + 26);
  std::vector<uint16_t> got;
  for (const Letter& l : letters_printed()) {
    // The grid and the typed letters are white, so a coloured letter at y 0 is the preview. The
    // cursor is still on 'B', which makes the preview a 'B' too.
    if (l.y == 0 && (l.colour & 0xFFFFFF00) != 0xFFFFFF00) got.push_back(l.letter);  // the field's preview
  }
  EXPECT_EQ(got, (std::vector<uint16_t>{'B'}));
  int typed = 0;
  // The grid prints its own 'B' at x 34, in column 1, so x 7 picks out the one in the field. The
  // alpha is 255 here because this is a really opened window, not the hand-built one.
  for (const Letter& l : letters_printed()) typed += l.letter == 'B' && l.x == 7 && l.colour == int32_t(0xFFFFFFFF);
  EXPECT_EQ(typed, 1) << "the typed 'B' in the field's first place";
  // START ends the typing and opens the question in window 17, where A answers yes. The call
  // returns 1 only after that, so the test must go through both steps.
  press(kPadStart);
  ASSERT_TRUE(wait_ready(17));
  press(kPadA);
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(result, 1);
}

}  // namespace
