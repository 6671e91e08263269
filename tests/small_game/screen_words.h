// Reading the small game's words off its frames: a text laid out in the small disc's letters
// as the game lays it out, and where a frame shows exactly that text. A check that finds its
// line this way fails on a wrong, a missing or a cut word, and on letters of no font.
#pragma once

#include <stdint.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "doredo/png.hpp"
#include "support/small_game.h"

namespace screenwords {

// A text as the game draws it in the small game's letters: the pen at (0, 0), each letter's
// glyph at the pen (its rows from its vertical offset), the pen moving on by the glyph's
// width, by half a cell for a space; a cell high.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> lit;  // h rows of w
  size_t count = 0;  // lit pixels
};

inline Picture picture_of(const std::string& text) {
  const std::vector<gamedisc::FontGlyph>& glyphs = smallgame::letters();
  auto glyph = [&](char c) -> const gamedisc::FontGlyph* {
    for (const gamedisc::FontGlyph& g : glyphs)
      if (g.code == uint8_t(c)) return &g;
    return nullptr;
  };
  Picture p;
  p.h = smallgame::kCellHeight;
  for (const char c : text) {
    const gamedisc::FontGlyph* g = glyph(c);
    p.w += c == ' ' || g == nullptr ? smallgame::kCellWidth / 2 : g->width;
  }
  p.lit.assign(size_t(p.w) * size_t(p.h), 0);
  int pen = 0;
  for (const char c : text) {
    const gamedisc::FontGlyph* g = glyph(c);
    if (c == ' ' || g == nullptr) {
      pen += smallgame::kCellWidth / 2;
      continue;
    }
    const int stride = (g->width + 1) / 2;
    for (int y = 0; y < g->height; ++y)
      for (int x = 0; x < g->width; ++x) {
        const uint8_t b = g->pixels[size_t(y) * stride + size_t(x / 2)];
        const int v = (x % 2 == 0) ? b >> 4 : b & 0x0F;
        const int row = g->yOffset + y;
        if (v >= 8 && row >= 0 && row < p.h) p.lit[size_t(row) * p.w + size_t(pen + x)] = 1;
      }
    pen += g->width;
  }
  for (const uint8_t v : p.lit) p.count += v;
  return p;
}

// Where a frame shows a text: the pen's place (the text's top left) that fits best with the
// first letter's leftmost ink inside `area`, the picture's lit pixels that the frame does not
// show in the letters' colour there (`missing`), and the pixels in that colour where the
// picture has none (`extra`: another word's letters, the rest of a longer one, a word before
// or after it), over the picture's rows and two more above and below, from its margin left
// of it to its margin right of it. `shown` when neither has a pixel: the frame shows that
// text, letter for letter, and no other there. The margins are two cells either side, room
// for a word before or after the text with its blank; a single letter read among the letters
// of a word beside it takes narrower ones.
struct Found {
  bool shown = false;
  int x = -1, y = -1;
  size_t missing = 0, extra = 0, lit = 0;
};

struct Colour {
  uint8_t r = 255, g = 255, b = 255;
};

inline bool is(const doredo::png::Image& f, int x, int y, const Colour& c, int near) {
  if (x < 0 || y < 0 || x >= int(f.width) || y >= int(f.height)) return false;
  const uint8_t* p = &f.rgba[(size_t(y) * f.width + size_t(x)) * 4];
  return std::abs(p[0] - c.r) <= near && std::abs(p[1] - c.g) <= near && std::abs(p[2] - c.b) <= near;
}

struct Margins {
  int left = 2 * smallgame::kCellWidth, right = 2 * smallgame::kCellWidth, rows = 2;
};
// The margins of a single letter among a word's: two pixels left of it, half a cell right.
inline constexpr Margins kLetterMargins{2, smallgame::kCellWidth / 2, 0};

inline Found find(const doredo::png::Image& f, const smallgame::TextBox& area, const std::string& text,
                  const Colour& colour = {}, int near = 0, const Margins& margins = {}) {
  Found best;
  const Picture p = picture_of(text);
  best.lit = p.count;
  if (p.count == 0 || f.rgba.empty()) return best;
  // The top lit pixel of the picture's leftmost lit column anchors each try at a pixel of
  // the colour: the first letter's, near the pen whatever the letters after it.
  int ax = -1, ay = 0;
  for (int x = 0; x < p.w && ax < 0; ++x)
    for (int y = 0; y < p.h; ++y)
      if (p.lit[size_t(y) * p.w + size_t(x)] != 0) {
        ax = x, ay = y;
        break;
      }
  size_t best_cost = SIZE_MAX;
  for (int y = std::max(0, int(area.y)); y < area.y + area.h && y < int(f.height); ++y)
    for (int x = std::max(0, int(area.x)); x < area.x + area.w && x < int(f.width); ++x) {
      if (!is(f, x, y, colour, near)) continue;
      const int px = x - ax, py = y - ay;
      size_t missing = 0, extra = 0;
      for (int v = -margins.rows; v < p.h + margins.rows && missing + extra < best_cost; ++v)
        for (int u = -margins.left; u < p.w + margins.right; ++u) {
          const bool want = u >= 0 && u < p.w && v >= 0 && v < p.h && p.lit[size_t(v) * p.w + size_t(u)] != 0;
          const bool got = is(f, px + u, py + v, colour, near);
          missing += want && !got ? 1 : 0;
          extra += got && !want ? 1 : 0;
        }
      if (missing + extra < best_cost) {
        best_cost = missing + extra;
        best.x = px, best.y = py, best.missing = missing, best.extra = extra;
      }
    }
  best.shown = best.x >= 0 && best.missing == 0 && best.extra == 0;
  return best;
}

inline std::string describe(const Found& f, const std::string& text) {
  if (f.x < 0) return "\"" + text + "\": no pixel of its letters";
  return "\"" + text + "\" at " + std::to_string(f.x) + "," + std::to_string(f.y) + ": " + std::to_string(f.missing) +
         " of its " + std::to_string(f.lit) + " pixels missing, " + std::to_string(f.extra) + " others lit";
}

}  // namespace screenwords
