// The open fonts over the game's own letters (on request): each letter the game draws is
// drawn again with its slot's faces and fitted into the game's cell, so that widths and
// line breaks stay the game's. The money sign is built from the Latin "P". Replacement
// pictures live in the low-memory area, since the game keeps the pointers it is given.
#include <math.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <unordered_map>

#include "pc_font_internal.h"
#include "pc_lowmem.h"

namespace pc_font {
namespace {

// Redraws a letter in the low-memory area and hands it back through the in-out pixels, height and
// yOffset; 0 leaves the game's letter as it is. glyph_fetch checks the cache, measures the game's
// ink, picks a face by the slot's recipe, fits the outline in fitted slots and passes the rendered
// picture to place, which packs and caches it. Refusals met while drawing are cached too, with
// null bits, so such a letter isn't tried again.
struct Cached {
  uint8_t* bits = nullptr;  // null: the game's own letter
  int16_t height = 0;
  int16_t yOffset = 0;
};
std::unordered_map<uint64_t, Cached> s_cache;

int decline_empty(uint64_t key) {
  s_cache.emplace(key, Cached());
  return 0;
}

// Rounds 26.6 fixed point to whole pixels: 96, which is 1.5 px, gives 2.
int round64(FT_Pos v) { return int((v + 32) >> 6); }

// Places a picture into the game's cell and caches it; the in-out values take it.
int place(uint64_t key, const Pic& pic, int width, int cellHeight, int baseline, const uint8_t** pixels, int* height,
          int* yOffset) {
  // Row in the cell where the picture starts: baseline 18 and top 15 give 3. The result covers the
  // game's rows and the picture's together.
  const int dy = baseline - pic.top;
  int top = std::min(*yOffset, dy);
  int bottom = std::max(*yOffset + *height, dy + pic.h);
  if (bottom - top > cellHeight + 1) {
    // Too tall: rows are cut from the bottom if the game's rows still fit, else from the top. With
    // cellHeight 24, game rows from 2 up to 22 and picture rows from -3 up to 24, the result runs
    // from -3 up to 22.
    if (top + cellHeight + 1 >= *yOffset + *height) {
      bottom = top + cellHeight + 1;
    } else {
      top = bottom - cellHeight - 1;
    }
  }
  const size_t stride = size_t(width + 1) / 2;
  const size_t bytes = stride * size_t(std::max(0, bottom - top));
  Cached c;
  c.bits = bytes != 0 ? static_cast<uint8_t*>(pc_lowmem_alloc(bytes)) : nullptr;
  if (c.bits == nullptr) return decline_empty(key);
  for (int y = 0; y < pic.h; ++y) {
    const int row = dy - top + y;
    if (row < 0 || row >= bottom - top) continue;
    for (int x = 0; x < pic.w; ++x) {
      const int col = pic.left + x;
      if (col < 0 || col >= width) continue;
      const unsigned v = pic.px[size_t(y) * size_t(pic.w) + size_t(x)];
      // Pixels are 4 bits, two to a byte with the left one in the high half. Coverage is rounded,
      // not cut: 128 gives 8.
      const uint8_t n = uint8_t((v * 15 + 127) / 255);
      uint8_t& b = c.bits[size_t(row) * stride + size_t(col) / 2];
      b = uint8_t(col % 2 == 0 ? (b & 0x0F) | (n << 4) : (b & 0xF0) | n);
    }
  }
  c.height = int16_t(bottom - top);
  c.yOffset = int16_t(top);
  Cached& kept = s_cache[key];
  kept = c;
  *pixels = kept.bits;
  *height = kept.height;
  *yOffset = kept.yOffset;
  return 1;
}

void scale_x(FT_Outline* outline, double ratio) {
  FT_Matrix m = {FT_Fixed(lround(ratio * 65536.0)), 0, 0, 0x10000};
  FT_Outline_Transform(outline, &m);
}

int money_sign(const Recipe& r, uint64_t key, int width, int cellHeight, int baseline, const uint8_t** pixels,
               int* height, int* yOffset) {
  if (r.latin == nullptr || !load_outline(r.latin, 'P', r.latinSize, r.latinVar, r.wdth, r.wght)) {
    return decline_empty(key);
  }
  if (r.latinBold != 0) FT_Outline_Embolden(&r.latin->glyph->outline, r.latinBold);
  const FT_Pos p_advance = r.latin->glyph->advance.x;
  if (FT_Render_Glyph(r.latin->glyph, FT_RENDER_MODE_NORMAL) != 0) return decline_empty(key);
  const Pic p = grab(r.latin->glyph);
  if (p.w == 0 || p.h <= 2) return decline_empty(key);
  const int H = p.h;
  // The bowl of the P ends higher up, so the last row holds the stem alone; its first run of
  // half-covered pixels gives the stem's place and thickness.
  const uint8_t* bottom_row = &p.px[size_t(H - 1) * size_t(p.w)];
  int s0 = -1, s1 = -1;
  for (int x = 0; x < p.w; ++x) {
    if (bottom_row[x] >= 128) {
      s0 = x;
      s1 = x;
      while (s1 + 1 < p.w && bottom_row[s1 + 1] >= 128) ++s1;
      break;
    }
  }
  if (s0 < 0) return decline_empty(key);
  const int stem = s1 - s0 + 1;
  // Bars and tail scale with the letter: H = 14 gives bars 2 rows thick at rows 9 and 12 in a
  // picture 16 rows high. With stem columns 2 to 3, pad is 3 and reach 6, so the bars span columns
  // 3 to 9.
  const int t = std::max(1, int(lround(0.14 * H)));
  const int y1 = int(lround(0.64 * H));
  const int y2 = int(lround(0.86 * H));
  const int newH = std::max(int(lround(1.12 * H)), y2 + t);
  const int pad = int(lround(1.2 * stem)) + 1;
  const int reach = int(lround(s1 + 1.4 * stem));
  const int rightPart = std::max(p.w, reach + 1);
  const int newW = pad + rightPart;
  Pic s;
  s.w = newW;
  s.h = newH;
  s.px.assign(size_t(newW) * size_t(newH), 0);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < p.w; ++x)
      s.px[size_t(y) * size_t(newW) + size_t(pad + x)] = p.px[size_t(y) * size_t(p.w) + size_t(x)];
  }
  auto fill = [&s](int ya, int yb, int xa, int xb) {
    ya = std::max(0, ya), yb = std::min(s.h, yb), xa = std::max(0, xa), xb = std::min(s.w, xb);
    for (int y = ya; y < yb; ++y) {
      for (int x = xa; x < xb; ++x) s.px[size_t(y) * size_t(s.w) + size_t(x)] = 255;
    }
  };
  const int barL = pad + s0 - int(lround(1.2 * stem));
  const int barR = pad + reach + 1;
  fill(y1, y1 + t, barL, barR);
  fill(y2, y2 + t, barL, barR);
  fill(H - 1, newH, pad + s0, pad + s1 + 1);
  s.top = p.top;
  if (r.fitSlot) {
    const int lb = p.left - pad;
    // Spare width is shared in the proportion of the side bearings: room 6 with 1 left and 2 right
    // gives a left of 2. Bearings that sum to zero or less centre the sign, which also avoids
    // dividing by zero.
    const int rb = std::max(0, round64(p_advance) - p.left - rightPart);
    const int room = width - newW;
    if (rb + lb <= 0) {
      s.left = room / 2;
    } else {
      const int lbc = std::max(0, lb);
      s.left = int(lround(double(room) * lbc / double(rb + lbc)));
    }
  } else {
    s.left = p.left - pad;
  }
  return place(key, s, width, cellHeight, baseline, pixels, height, yOffset);
}

}  // namespace

int glyph_fetch(uint32_t fontId, uint16_t code, int width, int cellHeight, int baseline, int capHeight,
                const uint8_t** pixels, int* height, int* yOffset) {
  if (fontId >= uint32_t(kSlots) || width < 1 || special(code) || height == nullptr || *height < 1 ||
      pixels == nullptr || *pixels == nullptr || yOffset == nullptr) {
    return 0;
  }
  Recipe& r = s_recipe[fontId];
  if (r.latin == nullptr && r.kana == nullptr) return 0;
  // Sized here and not at start-up, because the cap height comes with the call.
  if (r.fitSlot && !r.sized) size_to_cap(r, capHeight);
  // Built before place changes height and yOffset, which are part of it. The recipe isn't, so a
  // recipe changed later doesn't touch letters already cached.
  const uint64_t key = (uint64_t(fontId & 0xFF) << 56) | (uint64_t(uint8_t(*height)) << 48) |
                       (uint64_t(uint8_t(*yOffset)) << 40) | (uint64_t(uint32_t(width) & 0xFFFF) << 24) |
                       (uint64_t(uint8_t(baseline)) << 16) | code;
  if (auto it = s_cache.find(key); it != s_cache.end()) {
    if (it->second.bits == nullptr) return 0;
    *pixels = it->second.bits;
    *height = it->second.height;
    *yOffset = it->second.yOffset;
    return 1;
  }
  const size_t stride = size_t(width + 1) / 2;
  const uint8_t* game = *pixels;
  bool blank = true;
  int inkL = -1, inkR = -1;
  for (int y = 0; y < *height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t b = game[size_t(y) * stride + size_t(x) / 2];
      const int v = x % 2 == 0 ? b >> 4 : b & 0x0F;
      if (v != 0) blank = false;
      // Ink needs more than 3 of 15, so faint edges don't widen the measured span. A letter with
      // nothing but faint pixels isn't blank but has no span, and is placed by its bearings.
      if (v > 3) {
        if (inkL < 0 || x < inkL) inkL = x;
        if (x > inkR) inkR = x;
      }
    }
  }
  if (blank) return decline_empty(key);
  s_hint = r.hint;
  if (code == 0x24 || code == 0xFF04) return money_sign(r, key, width, cellHeight, baseline, pixels, height, yOffset);

  uint32_t cp = code;
  bool kanaFirst = false;
  if (r.smallTweaks && (code == 0x7C || code == 0x7E)) {
    cp = code == 0x7C ? 0xA6 : 0x2DC;
  } else {
    kanaFirst = (code >= 0x3000 && code <= 0x30FF) ||
                (r.cjkWide && ((code >= 0xFF00 && code <= 0xFFEF) || (code >= 0x4E00 && code <= 0x9FFF)));
  }
  // The second face serves when the first lacks the character or can't load it.
  const FT_Face order[2] = {kanaFirst ? r.kana : r.latin, kanaFirst ? r.latin : r.kana};
  for (FT_Face face : order) {
    if (face == nullptr || FT_Get_Char_Index(face, cp) == 0) continue;
    const bool latin = face == r.latin;
    const float size = latin ? r.latinSize : r.kanaSize;
    const bool var = latin && r.latinVar;
    if (!load_outline(face, cp, size, var, r.wdth, r.wght)) continue;
    const int32_t bold = latin ? r.latinBold : r.kanaBold;
    if (r.fitSlot) {
      FT_BBox box;
      FT_Outline_Get_CBox(&face->glyph->outline, &box);
      FT_Pos ink = box.xMax - box.xMin;
      FT_Pos advance = face->glyph->advance.x;
      const FT_Pos cell = FT_Pos(width) * 64;
      const bool gameInk = inkL >= 0 && inkL <= inkR;
      bool failed = false;
      // Squeezing thins the strokes, so a variable font is loaded heavier first: weight 700 at
      // ratio 0.8 becomes 875, with 900 as the limit. The heavier ink is measured again before the
      // squeeze, which stops at 0.75.
      auto narrow = [&](FT_Pos fit) {
        if (r.latinVar) {
          const double ratio = std::max(0.75, double(fit) / double(ink));
          const float w2 = std::min(900.0f, float(r.wght + r.wght * (1.0 - ratio) / ratio));
          if (!load_outline(face, cp, size, true, r.wdth, w2)) {
            failed = true;
            return;
          }
          FT_Outline_Get_CBox(&face->glyph->outline, &box);
          ink = box.xMax - box.xMin;
          advance = face->glyph->advance.x;
        }
        const double ratio = std::max(0.75, double(fit) / double(std::max<FT_Pos>(1, ink)));
        if (ratio < 1) {
          scale_x(&face->glyph->outline, ratio);
          FT_Outline_Get_CBox(&face->glyph->outline, &box);
          ink = box.xMax - box.xMin;
          advance = FT_Pos(lround(double(advance) * ratio));
        }
      };
      // Squeezes without a lower limit what narrow left too wide, then centres the ink in the
      // span.
      auto box_place = [&](FT_Pos start, FT_Pos fit) {
        if (fit < ink) {
          scale_x(&face->glyph->outline, double(fit) / double(ink));
          FT_Outline_Get_CBox(&face->glyph->outline, &box);
          ink = box.xMax - box.xMin;
        }
        FT_Outline_Translate(&face->glyph->outline, (fit - ink) / 2 + start + bold / 2 - box.xMin, 0);
      };
      // Shares the spare width by the bearings: 32 left, 96 right and 256 spare put the ink at 64,
      // one pixel in.
      auto bearing_place = [&]() {
        const FT_Pos lb = std::max<FT_Pos>(0, box.xMin);
        const FT_Pos rb = std::max<FT_Pos>(0, advance - box.xMax);
        const FT_Pos room = cell - ink;
        const FT_Pos edge = lb == 0 && rb == 0 ? room / 2 : FT_Pos(double(room) * double(lb) / double(lb + rb));
        FT_Outline_Translate(&face->glyph->outline, edge - box.xMin, 0);
      };
      if (latin && gameInk) {
        // Emboldening comes after the fit and widens the ink, so its strength is taken off first;
        // the span stays at least one pixel.
        const FT_Pos fit = std::max<FT_Pos>(64, FT_Pos(inkR - inkL + 1) * 64 - r.latinBold);
        if (ink > fit) narrow(fit);
        if (failed) continue;
        box_place(FT_Pos(inkL) * 64, fit);
      } else if (latin) {
        const FT_Pos fit = cell - 32;
        if (ink > fit) narrow(fit);
        if (failed) continue;
        bearing_place();
      } else if (gameInk) {
        box_place(FT_Pos(inkL) * 64, std::max<FT_Pos>(64, FT_Pos(inkR - inkL + 1) * 64 - r.kanaBold));
      } else {
        bearing_place();
      }
    }
    if (bold != 0) FT_Outline_Embolden(&face->glyph->outline, bold);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
    return place(key, grab(face->glyph), width, cellHeight, baseline, pixels, height, yOffset);
  }
  // No face could draw it: remembered, so the game's letter stays for this key.
  return decline_empty(key);
}

}  // namespace pc_font
