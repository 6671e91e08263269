// The LOAD word of the title menu, cut letter by letter from a language's battle-menu word
// sheet, traced at eight times its size, outlined and shadowed in the game's colours, and
// scaled down once to the pellet's 25 rows.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pc_lang.h"
#include "pc_title_ink.h"
#include "pc_title_word.h"

namespace pc_title {

namespace {

using ink::Img;
using ink::K;

// One glyph's rectangle on the sheet, in sheet pixels. Some fields count only in one layout: round
// is read when letters sit on a baseline, lineTop when the row has a pitch.
struct Letter {
  const char* glyph;
  int y0, y1, a, b;
  bool round;
  // Goes into the closing log line only; nothing is looked up by it.
  const char* from;
  int lineTop;
  // A second rectangle whose ink is added to the glyph, moved markDx columns to the right and kept
  // on its own rows. An empty range (markA not below markB, as with all zeros) means there is no
  // mark.
  int markY0, markY1, markA, markB, markDx;
};

// A pair of neighbouring letters whose gap, in sheet pixels, replaces kLetterGap.
struct Kern {
  const char* first;
  const char* second;
  int gap;
};

struct WordRow {
  const char* lang;
  const char* text;
  // The exact sheet size the rectangles were measured on; a sheet of any other size is refused,
  // since fixed coordinates would cut the wrong pixels.
  int sheetW, sheetH;
  // The flat letter whose traced height serves as capital height for the round ones. It must be
  // one of the row's glyphs, or null, which counts as height 0.
  const char* cap;
  const Letter* letters;
  // Must equal the length of the letters array, as the loops and lookups trust it.
  int count;
  const Kern* kerns;
  int kernCount;
  // Above 0, each letter is centred in a cell this many sheet pixels wide, and kerns, cap and
  // round are not used. At 0, letters follow one another on a baseline.
  int pitch;
  // Paints the areas enclosed by the edge layer in the edge colour, so the pellet doesn't show
  // through them.
  bool darkHoles;
};

// Where each letter stands on the language's sheet (columns a to b - 1).
constexpr Letter kUs[] = {
    {"L", 5, 21, 211, 220, false, "BREKKATON (top line: the L before its first O)", 0, 0, 0, 0, 0, 0},
    {"O", 5, 21, 221, 235, true, "BREKKATON (top line)", 0, 0, 0, 0, 0, 0},
    {"A", 84, 99, 236, 249, false, "TBX (line 4: TBX VEXLORN)", 0, 0, 0, 0, 0, 0},
    {"D", 188, 208, 144, 157, false, "DOUBLE (DOUBLE BATTLE)", 0, 0, 0, 0, 0, 0},
};
constexpr Kern kUsKerns[] = {{"L", "O", 1}};
// Six rectangles serve the seven letters of CHARGER: letters are found by glyph, so R is listed
// once and the order here is free.
constexpr Letter kFr[] = {
    {"C", 175, 191, 22, 34, true, "ECHANGE (ECHANGE DE VEXLORN)", 0, 0, 0, 0, 0, 0},
    {"H", 175, 191, 34, 46, false, "ECHANGE", 0, 0, 0, 0, 0, 0},
    {"A", 175, 191, 46, 59, false, "ECHANGE", 0, 0, 0, 0, 0, 0},
    {"R", 64, 78, 333, 346, false, "CONTINUER", 0, 0, 0, 0, 0, 0},
    {"G", 175, 191, 72, 85, true, "ECHANGE", 0, 0, 0, 0, 0, 0},
    {"E", 175, 191, 86, 96, false, "ECHANGE", 0, 0, 0, 0, 0, 0},
};
constexpr Letter kDe[] = {
    {"L", 182, 196, 50, 59, false, "DUELL (DUELL/TURNIER)", 0, 0, 0, 0, 0, 0},
    {"A", 212, 226, 37, 51, false, "TBX (TBX-VEXLORN)", 0, 0, 0, 0, 0, 0},
    {"D", 182, 196, 8, 21, false, "DUELL (DUELL/TURNIER)", 0, 0, 0, 0, 0, 0},
    {"E", 243, 257, 275, 286, false, "FORTSETZEN", 0, 0, 0, 0, 0, 0},
    {"N", 243, 257, 287, 298, false, "FORTSETZEN", 0, 0, 0, 0, 0, 0},
};
constexpr Letter kIt[] = {
    {"C", 152, 166, 7, 20, true, "CONTINUA", 0, 0, 0, 0, 0, 0},
    {"A", 99, 113, 124, 137, false, "SCENARIO (SCEGLI SCENARIO)", 0, 0, 0, 0, 0, 0},
    {"R", 99, 113, 138, 150, false, "SCENARIO", 0, 0, 0, 0, 0, 0},
    {"I", 99, 113, 151, 154, false, "SCENARIO", 0, 0, 0, 0, 0, 0},
};
constexpr Letter kEs[] = {
    {"C", 5, 19, 10, 22, true, "CONTINUAR", 0, 0, 0, 0, 0, 0},
    {"A", 5, 19, 94, 107, false, "CONTINUAR", 0, 0, 0, 0, 0, 0},
    {"R", 5, 19, 108, 120, false, "CONTINUAR", 0, 0, 0, 0, 0, 0},
    {"G", 325, 339, 124, 137, true, "JUGADOR (UN SOLO JUGADOR)", 0, 0, 0, 0, 0, 0},
};
// The third glyph is put together from two places: its body from columns 316-329 and its mark from
// columns 244-248, which markDx 81 moves to 325-329.
constexpr Letter kJa[] = {
    {"\xE3\x83\xAD", 156, 171, 107, 121, false,
     "\xE3\x83\x96\xE3\x83\xAC\xE3\x83\x83\xE3\x82\xAB\xE3\x83\x88\xE3\x83\xB3 (\xE3\x83\xB4\xE3\x82\xA7\xE3\x82\xAF"
     "\xE3\x82\xB9\xE3\x83\xAD\xE3\x83\xBC\xE3\x83\xB3\xE3\x83\x96\xE3\x83\xAC\xE3\x83\x83\xE3\x82\xAB\xE3\x83\x88"
     "\xE3\x83\xB3\xE3\x81\xAE)",
     155, 0, 0, 0, 0, 0},
    {"\xE3\x83\xBC", 238, 242, 108, 122, false,
     "\xE3\x82\xAF\xE3\x83\xBC\xE3\x83\x9D\xE3\x83\xB3 (\xE3\x83\xB4\xE3\x82\xA7\xE3\x82\xAF\xE3\x82\xB9\xE3\x82\xAF"
     "\xE3\x83\xBC\xE3\x83\x9D\xE3\x83\xB3)",
     232, 0, 0, 0, 0, 0},
    {"\xE3\x83\x89", 124, 140, 316, 330, false,
     "\xE3\x83\x88 of \xE3\x83\x90\xE3\x83\x88\xE3\x83\xAB (\xE3\x81\xA8\xE3\x82\x82\xE3\x81\xA0\xE3\x81\xA1\xE3\x81\xA8"
     "\xE3\x83\x90\xE3\x83\x88\xE3\x83\xAB) + the dakuten of \xE3\x81\xA0 (\xE3\x81\xA8\xE3\x82\x82\xE3\x81\xA0\xE3\x81"
     "\xA1)",
     124, 124, 128, 244, 249, 81},
};

// The first row is the fallback.
constexpr WordRow kWords[] = {
    {"en", "LOAD", 372, 216, "L", kUs, 4, kUsKerns, 1, 0, false},
    {"fr", "CHARGER", 430, 225, "H", kFr, 6, nullptr, 0, 0, false},
    {"de", "LADEN", 321, 308, "L", kDe, 5, nullptr, 0, 0, false},
    {"it", "CARICA", 231, 411, "A", kIt, 4, nullptr, 0, 0, false},
    {"es", "CARGAR", 240, 400, "A", kEs, 4, nullptr, 0, 0, false},
    {"ja", "\xE3\x83\xAD\xE3\x83\xBC\xE3\x83\x89", 380, 313, nullptr, kJa, 3, nullptr, 0, 20, true},
};

// Margin round the letters, in traced pixels like the outline, edge and shadow sizes below.
// Outline and edge take 20 + 6 and the shadow's drop 8 more, which leaves 16 for its blur; raise
// this when any of them grows.
constexpr int kPad = 50;
constexpr int kOutline = 20;
constexpr int kEdge = 6;
// Rows of the finished word. The literal 25 in the natural width, in the oval's radius and in
// pc_loadsave_word's height must change with it.
constexpr int kHeight = 25;
constexpr float kShadowSigma = 7.2f;
constexpr int kShadowDx = 7, kShadowDy = 8;
constexpr float kShadowOpacity = 0.45f;
constexpr float kShadow[3] = {10, 6, 28};
constexpr float kEdgeRgb[3] = {26, 20, 50};
constexpr float kWhite[3] = {244, 242, 246};
constexpr float kFill[3] = {10, 20, 92};
// This and kSpace are in sheet pixels and are multiplied by K when the letters are laid out.
constexpr int kLetterGap = 2;
constexpr int kSpace = 6;

// One letter of the word, in traced pixels. img points into the traced vector, which must not be
// resized while places are in use.
struct Place {
  const Img* img;
  int x, y;
  bool isO;
};

// Splits UTF-8 text into characters by taking in the continuation bytes (10xxxxxx) after each
// first byte: the nine bytes of the Japanese word give three strings. The ending zero is no
// continuation byte, so the scan stops there.
std::vector<std::string> letters_of(const char* text) {
  std::vector<std::string> out;
  for (const char* p = text; *p != 0;) {
    const char* q = p + 1;
    while ((uint8_t(*q) & 0xC0) == 0x80) ++q;
    out.emplace_back(p, size_t(q - p));
    p = q;
  }
  return out;
}

// The first letter with this glyph, or -1, which callers must check before they index with it.
int index_of(const WordRow& w, const std::string& glyph) {
  for (int i = 0; i < w.count; ++i) {
    if (glyph == w.letters[i].glyph) return i;
  }
  return -1;
}

// The sheet's bytes: the disc's own archive for English, a language disc for the rest.
bool read_sheet(const WordRow& w, std::vector<uint8_t>& out) {
  if (strcmp(w.lang, "en") == 0) {
    const std::vector<uint8_t>* arc = battle_archive();
    if (arc == nullptr) fprintf(stderr, "[load_save] brekkatonbattle_menu.fsys not found on the disc\n");
    // The null test comes first so that a missing archive is not dereferenced; that case logs both
    // lines.
    if (arc == nullptr || !archive_entry(arc->data(), arc->size(), "menu_070", out)) {
      fprintf(stderr, "[load_save] the word sheet (menu_070) isn't on the disc: no word\n");
      return false;
    }
    return true;
  }
  size_t size = 0;
  void* got = pc_word_pictures_read(w.lang, "menu_070", &size);
  if (got == nullptr) {
    fprintf(stderr,
            "[load_save] %s: the language disc's word sheet (menu_070) isn't there (no disc, not read yet, or the "
            "word pictures are off)\n",
            w.lang);
    return false;
  }
  const uint8_t* bytes = static_cast<const uint8_t*>(got);
  // The bytes are copied before the C buffer is freed, so the caller's vector owns its data.
  out.assign(bytes, bytes + size);
  free(got);
  return true;
}

// Each pixel the largest of itself and its mirror images.
void make_symmetric(Img& img) {
  const Img src = img;
  for (int y = 0; y < img.h; ++y) {
    for (int x = 0; x < img.w; ++x) {
      const int mx = img.w - 1 - x, my = img.h - 1 - y;
      img.at(x, y, 0) = std::max({src.get(x, y, 0), src.get(mx, y, 0), src.get(x, my, 0), src.get(mx, my, 0)});
    }
  }
}

// A colour laid at coverage a over the four channels of a pixel.
void lay(float* px, const float rgb[3], float a) {
  if (a <= 0.0f) return;
  // Colours are kept multiplied by their alpha: white 244 laid at 0.5 on an empty pixel gives 122
  // with alpha 0.5, and the division by alpha at the end brings 244 back.
  for (int k = 0; k < 3; ++k) px[k] = rgb[k] * a + px[k] * (1.0f - a);
  px[3] = a + (1.0f - a) * px[3];
}

// The language's row, or the first (English) for an unknown code or none.
const WordRow& row_for(const char* lang) {
  for (const WordRow& w : kWords) {
    // The null test has to come before strcmp, which can't take a null pointer.
    if (lang != nullptr && strcmp(w.lang, lang) == 0) return w;
  }
  return kWords[0];
}

}  // namespace

const char* word_language(const char* lang) { return row_for(lang).lang; }

// Traces each listed letter once, places the letters, builds the layers as masks at K times the
// sheet's size, blends them, crops to what was painted and scales down once. rgba, wOut and
// natural are written only after the last failure exit, so a false return leaves them as they
// were.
bool word_from_sheet(const char* lang, const uint8_t* sheetBytes, size_t size, int maxW, std::vector<uint8_t>& rgba,
                     int* wOut, int* natural) {
  const WordRow& w = row_for(lang);
  // The header is checked against the sheet measured for the language before a pixel is
  // made: a claimed 65,535 x 65,535 would otherwise ask for gigabytes.
  int sw = 0, sh = 0;
  if (!ink::rgb5a3_header(sheetBytes, size, &sw, &sh)) {
    fprintf(stderr, "[load_save] %s: the word sheet (menu_070) isn't as expected: no word\n", w.lang);
    return false;
  }
  if (sw != w.sheetW || sh != w.sheetH) {
    fprintf(stderr, "[load_save] %s: the word sheet is %d x %d, not the measured %d x %d: no word\n", w.lang, sw, sh,
            w.sheetW, w.sheetH);
    return false;
  }
  Img sheet;
  if (!ink::decode_rgb5a3_texture(sheetBytes, size, sheet)) {
    fprintf(stderr, "[load_save] %s: the word sheet (menu_070) isn't as expected: no word\n", w.lang);
    return false;
  }

  // Indexed like w.letters, not like the text, so a letter that occurs twice shares one traced
  // image.
  std::vector<Img> traced(size_t(w.count));
  std::vector<int> inkTop(size_t(w.count), 0);
  for (int i = 0; i < w.count; ++i) {
    const Letter& l = w.letters[i];
    Img shape = ink::letter_shape(sheet, l.y0, l.y1, l.a, l.b);
    if (l.markA < l.markB) {
      for (int y = l.markY0 - 1; y <= l.markY1; ++y) {
        for (int x = l.markA; x < l.markB; ++x) {
          // The shape has a one-pixel margin, so sheet pixel (a, y0) is at (1, 1) in it. For the
          // Japanese mark, column 244 lands at 244 + 81 - 316 + 1 = 10.
          const int sx = x + l.markDx - l.a + 1, sy = y - l.y0 + 1;
          if (sx < 0 || sy < 0 || sx >= shape.w || sy >= shape.h || y < 0 || y >= sheet.h || x < 0 || x >= sheet.w) {
            continue;
          }
          // The larger value is kept, so the mark adds ink and can't erase the body. This has to
          // happen before tracing, so that body and mark are traced as one shape.
          shape.at(sx, sy, 0) = std::max(shape.get(sx, sy, 0), ink::navyness(sheet, x, y));
        }
      }
    }
    // Cropping loses the blank rows above the ink; inkTop keeps their number, which the pitch
    // layout needs to put the letter back at its height.
    traced[size_t(i)] = ink::crop_ink(ink::trace(shape), &inkTop[size_t(i)]);
    // Done after the crop, so the mirror axes run through the middle of the ink.
    if (strcmp(l.glyph, "O") == 0) make_symmetric(traced[size_t(i)]);
  }

  // Every character is checked here, so the layout loop below can index with index_of's result
  // without testing for -1.
  const std::vector<std::string> chars = letters_of(w.text);
  for (const std::string& ch : chars) {
    if (ch != " " && index_of(w, ch) < 0) {
      fprintf(stderr, "[load_save] %s: the letter %s of %s has no place on the sheet: no word\n", w.lang, ch.c_str(),
              w.text);
      return false;
    }
  }
  const int capIndex = w.cap != nullptr ? index_of(w, w.cap) : -1;
  const int cap = capIndex >= 0 ? traced[size_t(capIndex)].h : 0;

  std::vector<Place> places;
  int x = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    if (chars[i] == " ") {
      x += kSpace * K;
      continue;
    }
    const int li = index_of(w, chars[i]);
    const Letter& l = w.letters[li];
    const Img& img = traced[size_t(li)];
    if (w.pitch > 0) {
      // With K at 8 and pitch 20 a cell is 160 wide: a letter 112 wide starts at 24 in the first
      // cell and at 184 in the second. The height counts from the line's top, less the shape's
      // margin row: y0 238 and lineTop 232 give 5 rows, or 40 pixels, plus inkTop.
      places.push_back({&img, (w.pitch * K - img.w) / 2 + int(i) * w.pitch * K,
                        inkTop[size_t(li)] + K * (l.y0 - 1 - l.lineTop), false});
      continue;
    }
    // A round letter taller than the capitals hangs a quarter of the difference below the
    // baseline. At height 132 against 124, lift is -2, so the letter runs from -130 to 2 while the
    // flat ones run from -124 to 0.
    const int lift = l.round ? -int(lround(double(img.h - cap) * 0.25)) : 0;
    places.push_back({&img, x, -img.h - lift, chars[i] == "O"});
    x += img.w;
    if (i + 1 < chars.size()) {
      int gap = kLetterGap;
      for (int k = 0; k < w.kernCount; ++k) {
        if (chars[i] == w.kerns[k].first && chars[i + 1] == w.kerns[k].second) gap = w.kerns[k].gap;
      }
      x += K * gap;
    }
  }
  // Guards places[0] on the next line.
  if (places.empty()) return false;
  int bx0 = places[0].x, by0 = places[0].y, bx1 = bx0 + places[0].img->w, by1 = by0 + places[0].img->h;
  for (const Place& p : places) {
    bx0 = std::min(bx0, p.x), by0 = std::min(by0, p.y);
    bx1 = std::max(bx1, p.x + p.img->w), by1 = std::max(by1, p.y + p.img->h);
  }
  // The baseline layout also takes the origin into the box; blank space this adds is cropped off
  // later.
  if (w.pitch == 0) bx0 = std::min(bx0, 0), by0 = std::min(by0, 0), bx1 = std::max(bx1, 0), by1 = std::max(by1, 0);

  Img m = ink::make(bx1 - bx0 + 2 * kPad, by1 - by0 + 2 * kPad, 1);
  for (const Place& p : places) {
    for (int r = 0; r < p.img->h; ++r) {
      for (int c = 0; c < p.img->w; ++c) {
        // Any ink counts in full, which makes a hard mask; the smooth edges come from the final
        // scaling.
        if (p.img->get(c, r, 0) > 0) m.at(p.x + c - bx0 + kPad, p.y + r - by0 + kPad, 0) = 255.0f;
      }
    }
  }
  const Img white = ink::grow(m, kOutline);
  // Grown from the white layer and not from the letters, so the two widths add up.
  Img edge = ink::grow(white, kEdge);
  if (w.darkHoles) {
    const std::vector<uint8_t> out = ink::outside_of(edge);
    for (size_t i = 0; i < out.size(); ++i) {
      // Runs before the blur, so the shadow is that of the filled shape.
      if (out[i] == 0) edge.p[i] = 255.0f;
    }
  }
  const Img shadow = ink::gauss(edge, kShadowSigma);

  // Finds the middle of the O's hole: pixels in its columns that are neither ink nor outside. It
  // is measured on the letter mask, before the outline grows into the hole. LOAD is the one word
  // with an O, so a single centre is enough.
  double holeX = 0, holeY = 0;
  long holeN = 0;
  const std::vector<uint8_t> outside = ink::outside_of(m);
  for (const Place& p : places) {
    if (!p.isO) continue;
    for (int c = p.x - bx0 + kPad; c < p.x - bx0 + kPad + p.img->w; ++c) {
      for (int r = 0; r < m.h; ++r) {
        const size_t at = size_t(r) * size_t(m.w) + size_t(c);
        if (m.p[at] > 0 || outside[at] != 0) continue;
        holeX += c, holeY += r, ++holeN;
      }
    }
  }

  // The layers and the picture are walked a row at a time (all have m's size, one channel
  // but the picture's four).
  Img out = ink::make(m.w, m.h, 4);
  const size_t mw = size_t(m.w);
  for (int y = 0; y < m.h; ++y) {
    float* px = out.p.data() + size_t(y) * mw * 4;
    const float* edgeRow = edge.p.data() + size_t(y) * mw;
    const float* whiteRow = white.p.data() + size_t(y) * mw;
    const float* fillRow = m.p.data() + size_t(y) * mw;
    // The shadow is read 8 rows up and 7 columns left, which moves it down and right; the first
    // rows have no source and get none.
    const float* shadowRow = y - kShadowDy >= 0 ? shadow.p.data() + size_t(y - kShadowDy) * mw : nullptr;
    for (int x2 = 0; x2 < m.w; ++x2, px += 4) {
      if (shadowRow != nullptr && x2 - kShadowDx >= 0) {
        lay(px, kShadow, shadowRow[x2 - kShadowDx] / 255.0f * kShadowOpacity);
      }
      // Widest layer first: each later one covers the middle of the one before and leaves its rim
      // showing.
      lay(px, kEdgeRgb, edgeRow[x2] / 255.0f);
      lay(px, kWhite, whiteRow[x2] / 255.0f);
      lay(px, kFill, fillRow[x2] / 255.0f);
    }
  }
  // Starts inside out, so ix1 stays -1 when nothing was painted. The box takes in the faint shadow
  // as well, so the 25 rows hold the whole picture and not just the letters.
  int ix0 = out.w, iy0 = out.h, ix1 = -1, iy1 = -1;
  for (int y = 0; y < out.h; ++y) {
    const float* alpha = out.p.data() + size_t(y) * mw * 4 + 3;
    for (int x2 = 0; x2 < out.w; ++x2) {
      if (alpha[size_t(x2) * 4] <= 0) continue;
      ix0 = std::min(ix0, x2), ix1 = std::max(ix1, x2), iy0 = std::min(iy0, y), iy1 = std::max(iy1, y);
    }
  }
  if (ix1 < 0) {
    fprintf(stderr, "[load_save] %s: the word sheet (menu_070) isn't as expected: no word\n", w.lang);
    return false;
  }
  const int boxW = ix1 - ix0 + 1, boxH = iy1 - iy0 + 1;

  if (holeN > 0) {
    // The radius is one finished row, so the oval ends up about 2 rows high and 1.5 columns wide:
    // a box 200 high gives ry 8 and rx 6. It is painted in the fill colour over the outline that
    // grew into the hole.
    const double ry = boxH / 25.0, rx = 0.75 * ry;
    // The half turns a mean of pixel indices into a position measured at pixel centres.
    const double cx = holeX / double(holeN) + 0.5, cy = holeY / double(holeN) + 0.5;
    for (int r = int(cy - ry) - 1; r <= int(cy + ry) + 1; ++r) {
      for (int c = int(cx - rx) - 1; c <= int(cx + rx) + 1; ++c) {
        if (c < 0 || r < 0 || c >= out.w || r >= out.h) continue;
        int hit = 0;
        for (int s = 0; s < 4; ++s) {
          for (int t = 0; t < 4; ++t) {
            // Sixteen sample points a pixel give the oval's rim a coverage in steps of 1/16.
            const double X = c + (s + 0.5) / 4, Y = r + (t + 0.5) / 4;
            const double dx = (X - cx) / rx, dy = (Y - cy) / ry;
            hit += dx * dx + dy * dy <= 1.0;
          }
        }
        const float cov = float(hit) / 16.0f;
        if (cov <= 0.0f) continue;
        for (int k = 0; k < 3; ++k) out.at(c, r, k) = kFill[k] * cov + out.get(c, r, k) * (1.0f - cov);
        out.at(c, r, 3) = (1.0f - cov) * out.get(c, r, 3) + cov;
      }
    }
  }

  Img cut = ink::make(boxW, boxH, 4);
  for (int y = 0; y < boxH; ++y) {
    memcpy(cut.p.data() + size_t(y) * size_t(boxW) * 4, out.p.data() + (size_t(iy0 + y) * mw + size_t(ix0)) * 4,
           size_t(boxW) * 4 * sizeof(float));
  }
  // The width that keeps the proportions at 25 rows: a 600 x 200 box gives 75. With maxW 60 the
  // word is squeezed to 60 across and keeps its full height; a larger maxW never widens it.
  const int nat = int(lround(boxW * 25.0 / boxH));
  const int width = maxW > 0 && maxW < nat ? maxW : nat;
  // Scaling while colours are still multiplied by alpha keeps empty pixels from tinting the rim.
  // Lanczos can overshoot, hence the clamps on alpha and colour below.
  const Img small = ink::resize(cut, width, kHeight, ink::lanczos, 3.0f);
  rgba.assign(size_t(width) * kHeight * 4, 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x2 = 0; x2 < width; ++x2) {
      const float a = std::clamp(small.get(x2, y, 3), 0.0f, 1.0f);
      uint8_t* px = &rgba[(size_t(y) * size_t(width) + size_t(x2)) * 4];
      px[3] = uint8_t(lroundf(a * 255.0f));
      // A trace of alpha that rounds to nothing is transparent, and transparent is black:
      // the pellet's blending would otherwise pick up the colour at its edges.
      for (int k = 0; k < 3; ++k) {
        // Back to straight alpha. A px[3] above 0 means a is above 0 too, so the division is never
        // by zero.
        px[k] = px[3] != 0 ? uint8_t(std::clamp(lroundf(small.get(x2, y, k) / a), 0L, 255L)) : 0;
      }
    }
  }
  if (wOut != nullptr) *wOut = width;
  if (natural != nullptr) *natural = nat;

  std::string sources;
  for (int i = 0; i < w.count; ++i) {
    if (i > 0) sources += "; ";
    sources += std::string(w.letters[i].glyph) + " from " + w.letters[i].from;
  }
  const char* disc = strcmp(w.lang, "en") == 0 ? "US" : strcmp(w.lang, "ja") == 0 ? "Japanese" : "European";
  const std::string squeezed = width < nat ? ", squeezed from " + std::to_string(nat) : "";
  fprintf(stderr, "[load_save] %s: the word %s made from the %s disc's word sheet (%d x %d%s; %s)\n", w.lang, w.text,
          disc, width, kHeight, squeezed.c_str(), sources.c_str());
  return true;
}

}  // namespace pc_title

extern "C" int pc_loadsave_word(const char* lang, int maxW, uint8_t** rgbaOut, int* wOut, int* hOut) {
  // The row is settled first, so an unknown code reads the English sheet and is also drawn with
  // the English rectangles.
  const pc_title::WordRow& row = pc_title::row_for(lang);
  std::vector<uint8_t> sheet;
  if (!pc_title::read_sheet(row, sheet)) return 0;
  std::vector<uint8_t> rgba;
  int width = 0;
  if (!pc_title::word_from_sheet(row.lang, sheet.data(), sheet.size(), maxW, rgba, &width, nullptr)) return 0;
  // The caller frees with delete[], so the pixels go into a new[] array of their own; without a
  // place to hand it to, it is freed here.
  uint8_t* copy = new uint8_t[rgba.size()];
  memcpy(copy, rgba.data(), rgba.size());
  if (rgbaOut != nullptr) {
    *rgbaOut = copy;
  } else {
    delete[] copy;
  }
  if (wOut != nullptr) *wOut = width;
  if (hOut != nullptr) *hOut = 25;
  return 1;
}
