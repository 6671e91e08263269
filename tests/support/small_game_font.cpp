// The small game's letters: the printable ASCII letters of an open font the build installs,
// drawn at the fixture's build into the game's own font format, each pixel on or off (full
// intensity or none), so that every picture of the small game shows words a person reads
// and a frame shows each lit pixel of a letter in the letter's own colour.
#include <stdio.h>
#include <stdlib.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H

#include <algorithm>
#include <vector>

#include "support/small_game.h"

namespace smallgame {

namespace {

// The face's pixel size: capitals nine pixels high, descenders inside the cell.
constexpr int kPixelSize = 13;

gamedisc::FontGlyph draw(FT_Face face, uint16_t code) {
  gamedisc::FontGlyph g;
  g.code = code;
  g.width = kCellWidth / 2;
  g.height = 0;
  g.yOffset = 0;
  if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) return g;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& b = slot->bitmap;
  const int advance = int((slot->advance.x + 32) >> 6);
  // A glyph's width is also its advance: the picture starts at the pen and reaches at least
  // to the next letter's pen, wider only where the letter's ink does.
  const int left = std::max(0, int(slot->bitmap_left));
  const int width = std::clamp(std::max(advance, left + int(b.width)), 1, 255);
  // Rows from the cell's top: the baseline lies kBaseline rows down; ink above the cell or
  // below it is cut.
  int top = kBaseline - int(slot->bitmap_top), first = 0, rows = int(b.rows);
  if (top < 0) first = -top, rows -= first, top = 0;
  rows = std::clamp(rows, 0, int(kCellHeight) - top);
  g.width = uint8_t(width);
  g.height = uint8_t(rows);
  g.yOffset = int8_t(top);
  const int stride = (width + 1) / 2;
  g.pixels.assign(size_t(stride) * size_t(rows), 0);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < int(b.width); ++x) {
      const int at = left + x;
      const uint8_t* row = b.buffer + ptrdiff_t(first + y) * b.pitch;
      if (at >= width || ((row[x / 8] >> (7 - x % 8)) & 1) == 0) continue;
      g.pixels[size_t(y) * stride + size_t(at / 2)] |= (at % 2 == 0) ? 0xF0 : 0x0F;
    }
  return g;
}

std::vector<gamedisc::FontGlyph> draw_letters() {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, VASK_SMALL_GAME_LETTERS, 0, &face) != 0 ||
      FT_Set_Pixel_Sizes(face, 0, kPixelSize) != 0) {
    // Without its letters the small game would show nothing a test could read: stop here,
    // at the build, rather than make a disc of blank words.
    fprintf(stderr, "small game: the letters' font %s does not open (tools/deps.sh installs it)\n",
            VASK_SMALL_GAME_LETTERS);
    abort();
  }
  // A variable face is drawn at its bold weight (a face without axes as it is).
  FT_MM_Var* axes = nullptr;
  if (FT_HAS_MULTIPLE_MASTERS(face) && FT_Get_MM_Var(face, &axes) == 0) {
    std::vector<FT_Fixed> at(axes->num_axis);
    for (FT_UInt i = 0; i < axes->num_axis; ++i) {
      const FT_Var_Axis& a = axes->axis[i];
      at[i] = a.tag == FT_MAKE_TAG('w', 'g', 'h', 't') ? std::clamp<FT_Fixed>(700 << 16, a.minimum, a.maximum) : a.def;
    }
    FT_Set_Var_Design_Coordinates(face, axes->num_axis, at.data());
    FT_Done_MM_Var(library, axes);
  }
  std::vector<gamedisc::FontGlyph> glyphs;
  for (uint16_t c = 0x20; c < 0x7F; ++c) glyphs.push_back(draw(face, c));
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return glyphs;
}

}  // namespace

const std::vector<gamedisc::FontGlyph>& letters() {
  static const std::vector<gamedisc::FontGlyph> glyphs = draw_letters();
  return glyphs;
}

}  // namespace smallgame
