#include "pc_name_keys.h"

#include <math.h>

namespace pc_name_keys {

namespace {

// [page][set][line]; set 0 the capitals, set 1 the small letters.
const char32_t* const kPages[kPageCount][2][kLines] = {
    {{U"1234567890", U"QWERTYUIOP", U"ASDFGHJKL", U"ZXCVBNM"},
     {U"1234567890", U"qwertyuiop", U"asdfghjkl", U"zxcvbnm"}},
    {{U"1234567890", U"ÀÁÂÄÇÈÉÊËÑ", U"ÌÍÎÏÒÓÔÖŒ", U"ÙÚÛÜß¿¡"},
     {U"1234567890", U"àáâäçèéêëñ", U"ìíîïòóôöœ", U"ùúûüß¿¡"}},
    {{U"1234567890", U"!?♂♀&@#%+=", U"‥“”‘’()/-", U".,:;*~_"}, {U"1234567890", U"[]<>\"'`^|$", U"«»„‟×\\", U"←↑→↓"}},
};

const NameKindRule kKindRules[] = {
    {0, "player (Tavin)", kMenuBLeaves},
    {1, "partner (Ysa)", kMenuBMustName},
    {2, "Vexlorn nickname", kMenuBNoMenu},
    {3, "box name", kMenuBNoMenu},
};
const NameKindRule kOtherPerson = {-1, "another person (a mod's)", kMenuBMustName};

int32_t length(const char32_t* s) {
  int32_t n = 0;
  while (s != nullptr && s[n] != 0 && n < 16) ++n;
  return n;
}

// The button column has no line 2: that spot means Delete.
int32_t button_line(int32_t line) { return line == 2 ? kDeleteLine : line; }

// A key line's hit for a point already inside the key lines' band.
HitResult key_hit(const Keys& keys, int32_t gx, int32_t line) {
  HitResult r;
  // The space cap covers 370 to 488 on the screen, and 4 units more are accepted on each side. It
  // is tested before the letters because the pitch does not fit it: its centre, 429, would round
  // to position 8, which is no key.
  if (line == 3 && gx >= 366 && gx <= 492) {
    r.what = Hit::Key;
    r.pos = kSpacePos;
    r.line = 3;
    return r;
  }
  const int32_t d = gx - kLineX0[line] - kItemX;
  const long pos = lround(double(d) / double(kPitch));
  if (pos < 0) return r;
  const int32_t centre = kLineX0[line] + kItemX + kPitch * int32_t(pos);
  if (gx - centre > 21 || centre - gx > 21) return r;
  char32_t c = 0;
  if (key_at(keys, line, int32_t(pos), &c) != 1) return r;
  r.what = Hit::Key;
  r.pos = int32_t(pos);
  r.line = line;
  return r;
}

HitResult strip_hit(const Keys& keys, int32_t gx) {
  HitResult r;
  for (int32_t i = 0; i < kStripLabels; ++i) {
    // A label without width, as all are by default, takes no point.
    if (keys.strip_x0[i] >= keys.strip_x1[i]) continue;
    if (gx >= keys.strip_x0[i] - 8 && gx <= keys.strip_x1[i] + 7) {
      r.what = Hit::Strip;
      r.label = i;
      return r;
    }
  }
  return r;
}

}  // namespace

const char* const kTabs[kPageCount] = {"Aa", "ÀÉ", "#?!"};

int32_t shown_set(const Keys& keys) {
  if (keys.page == kPageSymbols) return keys.shift ? 1 : 0;
  // With an empty name and Shift off the capitals show; after the first letter the small ones do.
  // Shift swaps either case.
  return keys.shift == (keys.len == 0) ? 1 : 0;
}

const char32_t* line_keys(int32_t page, int32_t set, int32_t line) {
  if (page < 0 || page >= kPageCount || set < 0 || set > 1 || line < 0 || line >= kLines) return nullptr;
  return kPages[page][set][line];
}

int32_t key_at(const Keys& keys, int32_t line, int32_t pos, char32_t* c) {
  if (line == 3 && pos == kSpacePos) return 2;
  if (pos < 0 || (line == 3 && pos >= kSpacePos)) return 0;
  const char32_t* keys_of_line = line_keys(keys.page, shown_set(keys), line);
  if (keys_of_line == nullptr || pos >= length(keys_of_line)) return 0;
  if (c != nullptr) *c = keys_of_line[pos];
  return 1;
}

int32_t last_pos(const Keys& keys, int32_t line) {
  if (line == 3) return kSpacePos;
  return length(line_keys(keys.page, shown_set(keys), line)) - 1;
}

bool on_pages(char32_t c) {
  if (c == 0) return false;
  for (const auto& page : kPages)
    for (const auto& set : page)
      for (const char32_t* line : set)
        for (int32_t i = 0; line[i] != 0; ++i)
          if (line[i] == c) return true;
  return false;
}

bool move(const Keys& keys, Pointer& p, int32_t dx, int32_t dy) {
  const Pointer was = p;
  if (p.line < 0 || p.line >= kLines) return false;
  if (p.pos == kButtons) {
    // From the column, left or right re-enters the key lines at the last or first key, while up
    // and down stop at Shift and OK.
    const int32_t line = button_line(p.line);
    if (dx > 0) {
      p = {line, 0};
    } else if (dx < 0) {
      p = {line, last_pos(keys, line)};
    } else if (dy > 0) {
      p.line = line == kShiftLine ? kDeleteLine : kOkLine;
    } else if (dy < 0) {
      p.line = line == kOkLine ? kDeleteLine : kShiftLine;
    }
  } else if (dx != 0) {
    const int32_t last = last_pos(keys, p.line);
    // Steps over gaps: right from position 3 of the four arrows passes 4 to 6 and lands on space
    // at 7. Running off either end leads to the button column.
    int32_t pos = p.pos + dx;
    while (pos >= 0 && pos <= last && key_at(keys, p.line, pos, nullptr) == 0) pos += dx;
    if (pos < 0 || pos > last) {
      p = {button_line(p.line), kButtons};
    } else {
      p.pos = pos;
    }
  } else if (dy != 0) {
    const int32_t line = p.line + dy;
    if (line >= 0 && line < kLines) {
      const int32_t last = last_pos(keys, line);
      int32_t pos = p.pos < last ? p.pos : last;
      if (key_at(keys, line, pos, nullptr) == 0) pos = last;
      p = {line, pos};
    }
  }
  return p.line != was.line || p.pos != was.pos;
}

void set_page(Keys& keys, Pointer& p, int32_t page) {
  keys.shift = false;
  // The second modulo brings negatives into range: page -1 gives -1, then 2. Page and Shift must
  // both be set before key_at, which reads them.
  keys.page = ((page % kPageCount) + kPageCount) % kPageCount;
  if (p.pos != kButtons && key_at(keys, p.line, p.pos, nullptr) == 0) p.pos = last_pos(keys, p.line);
}

HitResult hit(const Keys& keys, int32_t gx, int32_t gy) {
  HitResult r;
  if (gx >= 498 && gx <= 620) {
    r.what = Hit::Key;
    r.pos = kButtons;
    if (gy >= 266 && gy <= 312) {
      r.line = kShiftLine;
    } else if (gy >= 322 && gy <= 368) {
      r.line = kDeleteLine;
    } else if (gy >= 375 && gy <= 421) {
      r.line = kOkLine;
    } else if (gy >= 369 && gy <= 374) {
      return key_hit(keys, gx, 2);
    } else if (gy >= 422) {
      return strip_hit(keys, gx);
    } else {
      return HitResult{};
    }
    return r;
  }
  if (gy >= 414 && gy <= 447) {
    r = strip_hit(keys, gx);
    if (r.what != Hit::None) return r;
  }
  if (gy >= 279 && gy <= 418) return key_hit(keys, gx, (gy - 279) / 35);
  return HitResult{};
}

// May return -1 or 3 for the outer labels; set_page wraps these.
int32_t strip_page(const Keys& keys, int32_t label) {
  if (label == 0) return keys.page - 1;
  if (label == kStripLabels - 1) return keys.page + 1;
  return label - 1;
}

// For a letter key, w must already hold the cursor's width, since x is centred from it; for the
// space key w is overwritten.
int32_t cursor_box(const Pointer& p, int32_t* x, float* w) {
  if (p.pos == kButtons || p.line < 0 || p.line >= kLines) return 2;
  if (p.line == 3 && p.pos == kSpacePos) {
    *w = float(kSpaceWidth);
    *x = kSpaceCentre - kSpaceWidth / 2 + kItemX;
    return 1;
  }
  *x = kLineX0[p.line] + kPitch * p.pos - int32_t(*w) / 2 + kItemX;
  return 1;
}

uint16_t preview_letter(const Keys& keys, const Pointer& p, bool keys_look) {
  if (keys_look || p.pos == kButtons) return 0;
  char32_t c = 0;
  // The space key answers 2, so it has no preview.
  if (key_at(keys, p.line, p.pos, &c) != 1) return 0;
  return uint16_t(c & 0xFFFF);
}

uint8_t piece_opacity(int32_t piece, int32_t type) { return piece == 0 && type == 10 ? 255 : 0; }

const NameKindRule& kind_rule(int32_t mode) {
  for (const NameKindRule& r : kKindRules)
    if (r.mode == mode) return r;
  return kOtherPerson;
}

}  // namespace pc_name_keys
