// The name keyboard's keys: which set shows, how the pointer steps (and when it is silent),
// page turns, the cursor box and where a mouse or touch point lands on the game's screen.
#include <gtest/gtest.h>

#include "pc_name_keys.h"

namespace {

using namespace pc_name_keys;

// Gives the letter under a key, or 0 when key_at returns anything but 1. The space key, which
// answers 2, and an empty spot, which answers 0, therefore look the same here.
char32_t key(const Keys& k, int32_t line, int32_t pos) {
  char32_t c = 0;
  return key_at(k, line, pos, &c) == 1 ? c : 0;
}

TEST(NameKeys, ShownSetFollowsEmptinessAndShift) {
  struct Case {
    int32_t page;
    bool shift;
    int32_t len;
    char32_t line1_first;
  } cases[] = {
      {kPageLetters, false, 0, U'Q'}, {kPageLetters, false, 1, U'q'}, {kPageLetters, true, 0, U'q'},
      {kPageLetters, true, 3, U'Q'},  {kPageAccents, false, 0, U'À'}, {kPageAccents, false, 2, U'à'},
      {kPageSymbols, false, 0, U'!'}, {kPageSymbols, false, 5, U'!'}, {kPageSymbols, true, 0, U'['},
      {kPageSymbols, true, 5, U'['},
  };
  for (const Case& c : cases) {
    Keys k;
    k.page = c.page;
    k.shift = c.shift;
    k.len = c.len;
    EXPECT_EQ(key(k, 1, 0), c.line1_first) << c.page << " " << c.shift << " " << c.len;
  }
  Keys k;
  EXPECT_EQ(key_at(k, 3, kSpacePos, nullptr), 2);
  EXPECT_EQ(key_at(k, 3, 8, nullptr), 0);
  EXPECT_EQ(key_at(k, 2, 9, nullptr), 0);
  EXPECT_EQ(key_at(k, 1, -1, nullptr), 0);
  EXPECT_EQ(key_at(k, 4, 0, nullptr), 0);
  EXPECT_EQ(last_pos(k, 2), 8);
  EXPECT_EQ(last_pos(k, 3), kSpacePos);
  EXPECT_TRUE(on_pages(U'é'));
  EXPECT_TRUE(on_pages(U'♂'));
  EXPECT_TRUE(on_pages(U'\\'));
  EXPECT_FALSE(on_pages(U'ゆ'));
  EXPECT_FALSE(on_pages(0));
}

TEST(NameKeys, PointerMovesAndSilentSteps) {
  struct Case {
    Pointer from;
    int32_t dx, dy;
    Pointer to;
    bool sound;
  } cases[] = {
      {{2, 8}, +1, 0, {1, kButtons}, true},  // past line 2: the Delete button
      {{1, 9}, +1, 0, {1, kButtons}, true},
      {{1, 0}, -1, 0, {1, kButtons}, true},
      {{0, kButtons}, 0, +1, {1, kButtons}, true},  // Shift to Delete
      {{1, kButtons}, 0, +1, {3, kButtons}, true},  // Delete to OK
      {{3, kButtons}, 0, +1, {3, kButtons}, false},  // from OK nothing
      {{3, kButtons}, 0, -1, {1, kButtons}, true},
      {{1, kButtons}, 0, -1, {0, kButtons}, true},
      {{0, kButtons}, 0, -1, {0, kButtons}, false},  // from Shift nothing
      {{3, kButtons}, -1, 0, {3, kSpacePos}, true},  // the space key
      {{0, kButtons}, -1, 0, {0, 9}, true},
      {{1, kButtons}, +1, 0, {1, 0}, true},
      {{2, kButtons}, 0, +1, {3, kButtons}, true},  // line 2 on the column means Delete
      {{2, 8}, 0, +1, {3, kSpacePos}, true},
      {{1, 9}, 0, +1, {2, 8}, true},
      {{3, kSpacePos}, 0, -1, {2, 7}, true},
      {{0, 4}, 0, -1, {0, 4}, false},
      {{3, 4}, 0, +1, {3, 4}, false},
      {{3, 6}, +1, 0, {3, kSpacePos}, true},
      {{3, kSpacePos}, +1, 0, {3, kButtons}, true},
  };
  for (const Case& c : cases) {
    Keys k;
    k.len = 1;
    // move writes into its pointer, so each row steps a copy and c.from stays readable for the
    // failure text.
    Pointer p = c.from;
    EXPECT_EQ(move(k, p, c.dx, c.dy), c.sound) << c.from.line << "," << c.from.pos << " " << c.dx << c.dy;
    EXPECT_EQ(p.line, c.to.line) << c.from.line << "," << c.from.pos << " " << c.dx << c.dy;
    EXPECT_EQ(p.pos, c.to.pos) << c.from.line << "," << c.from.pos << " " << c.dx << c.dy;
  }
  // The short symbols line skips its empty spots to the space key.
  Keys k;
  k.page = kPageSymbols;
  k.shift = true;
  Pointer p{3, 3};
  EXPECT_TRUE(move(k, p, +1, 0));
  EXPECT_EQ(p.pos, kSpacePos);
  EXPECT_TRUE(move(k, p, -1, 0));
  EXPECT_EQ(p.pos, 3);
  p = {2, 5};
  EXPECT_TRUE(move(k, p, 0, +1));
  EXPECT_EQ(p.pos, kSpacePos);  // no key at 5 on "←↑→↓": the line's last
}

TEST(NameKeys, PageTurnsWrapAndClearShift) {
  Keys k;
  Pointer p{1, 9};
  k.shift = true;
  set_page(k, p, kPageSymbols + 1);
  EXPECT_EQ(k.page, kPageLetters);
  EXPECT_FALSE(k.shift);
  set_page(k, p, kPageLetters - 1);
  EXPECT_EQ(k.page, kPageSymbols);
  EXPECT_EQ(p.pos, 9);
  // Label 0 is one page back and label 4 one page on from the current one, not yet wrapped: from
  // the symbols page, label 4 gives kPageSymbols + 1, which set_page wraps as above. Label 2 names
  // the accents page itself.
  EXPECT_EQ(strip_page(k, 0), kPageSymbols - 1);
  EXPECT_EQ(strip_page(k, 4), kPageSymbols + 1);
  EXPECT_EQ(strip_page(k, 2), kPageAccents);
  p = {kOkLine, kButtons};
  set_page(k, p, kPageAccents);
  EXPECT_EQ(p.pos, kButtons);
}

TEST(NameKeys, CursorBoxPreviewAndFramePieces) {
  int32_t x = 0;
  // The width is passed in and overwritten for the space key (118), so it is set again before the
  // next call.
  float w = 30.7f;
  EXPECT_EQ(cursor_box({3, kSpacePos}, &x, &w), 1);
  EXPECT_EQ(x, 370);
  EXPECT_EQ(w, 118.0f);
  w = 30.7f;
  EXPECT_EQ(cursor_box({1, 2}, &x, &w), 1);
  EXPECT_EQ(x, 37 + 84 - 15 + 36);
  EXPECT_EQ(cursor_box({1, kButtons}, &x, &w), 2);
  EXPECT_EQ(cursor_box({4, 0}, &x, &w), 2);

  Keys k;
  EXPECT_EQ(preview_letter(k, {1, 0}, false), u'Q');
  // The flag suppresses the preview even over a letter. Space and the button column have none
  // either, and 0 stands for no preview.
  EXPECT_EQ(preview_letter(k, {1, 0}, true), 0);
  EXPECT_EQ(preview_letter(k, {3, kSpacePos}, false), 0);
  EXPECT_EQ(preview_letter(k, {0, kButtons}, false), 0);
  k.page = kPageAccents;
  EXPECT_EQ(preview_letter(k, {1, 0}, false), 0xC0);

  for (int32_t type : {7, 8, 10})
    for (int32_t piece = 0; piece < 3; ++piece)
      EXPECT_EQ(piece_opacity(piece, type), piece == 0 && type == 10 ? 255 : 0);

  EXPECT_EQ(kind_rule(0).menu_b, kMenuBLeaves);
  EXPECT_EQ(kind_rule(1).menu_b, kMenuBMustName);
  EXPECT_EQ(kind_rule(3).menu_b, kMenuBNoMenu);
  // A kind without a rule of its own still gets a usable answer: mode -1 and a readable text,
  // never a null one.
  EXPECT_EQ(kind_rule(9).mode, -1);
  EXPECT_STREQ(kind_rule(9).kind, "another person (a mod's)");
}

TEST(NameKeys, ScreenPointsLandOnKeysButtonsAndStrip) {
  Keys k;
  // Only label 2 gets an extent, 300 to 320. The rows below show it catching points 8 to the left
  // (292, but not 291) and as far right as 327.
  k.strip_x0[2] = 300;
  k.strip_x1[2] = 320;
  struct Case {
    int32_t gx, gy;
    Hit what;
    int32_t pos, line, label;
  } cases[] = {
      {73, 319, Hit::Key, 0, 1, 0},  // the first key of line 1, at its centre
      {73 + 21, 319, Hit::Key, 1, 1, 0},  // half a pitch on: the next key
      {27 + 36 + 42 * 9, 290, Hit::Key, 9, 0, 0},
      {48 + 36 + 42 * 9, 360, Hit::None, 0, 0, 0},  // line 2 has no tenth key
      {10, 319, Hit::None, 0, 0, 0},
      {367, 400, Hit::Key, kSpacePos, 3, 0},
      {492, 418, Hit::Key, kSpacePos, 3, 0},
      {550, 300, Hit::Key, kButtons, 0, 0},
      {550, 340, Hit::Key, kButtons, 1, 0},
      {550, 400, Hit::Key, kButtons, 3, 0},
      {550, 371, Hit::None, 0, 0, 0},  // between Delete and OK: line 2's keys, none there
      {550, 250, Hit::None, 0, 0, 0},
      {292, 430, Hit::Strip, 0, 0, 2},
      {327, 414, Hit::Strip, 0, 0, 2},
      {291, 430, Hit::None, 0, 0, 0},
      {300, 278, Hit::None, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const HitResult r = hit(k, c.gx, c.gy);
    EXPECT_EQ(r.what, c.what) << c.gx << "," << c.gy;
    // Position and line count only for a key, and the label only for the strip; the zeros in the
    // other rows are fillers and are not compared.
    if (r.what == Hit::Key) {
      EXPECT_EQ(r.pos, c.pos) << c.gx << "," << c.gy;
      EXPECT_EQ(r.line, c.line) << c.gx << "," << c.gy;
    }
    if (r.what == Hit::Strip) {
      EXPECT_EQ(r.label, c.label) << c.gx << "," << c.gy;
    }
  }
}

}  // namespace
