// Glyph pictures and font metrics from FreeType for the UI font engine.
#include "ui_glyph_build.h"

#include FT_OUTLINE_H

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vask::ui_text {

namespace {

// Sets a FreeType face to a pixel size and turns its glyphs into pixels, bearings and advances,
// together with the line metrics. initialise_face_handle fills the metrics and the starting
// glyphs, and append_glyph adds a single glyph later. Both set the size first, because handles of
// different sizes share one FT_Face and another may have changed it since. A face with nothing but
// fixed strikes yields a factor below 1 when its strike must shrink, and build_glyph and the
// metrics both apply it.
const char* family_of(FT_Face face) { return face->family_name != nullptr ? face->family_name : ""; }
const char* style_of(FT_Face face) { return face->style_name != nullptr ? face->style_name : ""; }

bool set_font_size(FT_Face face, int size, float* factor) {
  // The size is in 1/64 units, so 16 becomes 1024; with both resolutions zero FreeType assumes 72
  // dpi, where a point is a pixel. Success here leaves the caller's factor untouched.
  if (FT_Set_Char_Size(face, 0, FT_F26Dot6(size) * 64, 0, 0) == 0) return true;
  if (FT_HAS_FIXED_SIZES(face) && face->num_fixed_sizes > 0) {
    // A strike's own pixel size is its y_ppem: the emoji font's 109-pixel strike says 128
    // as its height, which counts the line's room.
    std::vector<int> heights;
    for (int i = 0; i < face->num_fixed_sizes; ++i) heights.push_back(int(face->available_sizes[i].y_ppem >> 6));
    const int strike = pick_strike(heights, size);
    if (strike >= 0 && heights[size_t(strike)] > 0) {
      // Size 32 from a 109-pixel strike gives about 0.29. A ratio at or above the threshold
      // becomes 1, so the strike is used at its own size.
      const float f = float(size) / float(heights[size_t(strike)]);
      *factor = f >= kBitmapScalingThreshold ? 1.0f : f;
      if (FT_Select_Size(face, strike) == 0) return true;
    }
  }
  printf("Unable to set the character size '%d' on the font face '%s %s'.\n", size, family_of(face), style_of(face));
  return false;
}

bool build_glyph(FT_Face face, uint32_t index, char32_t character, GlyphMap& glyphs, float factor) {
  // Index 0 is FreeType's answer for a character the face lacks, so such characters never get an
  // entry here.
  if (index == 0) return false;
  // Hinted only up and down: the shaped advances place each glyph by its design, so its
  // picture keeps the design's width and side bearings. Full hinting moved stems sideways
  // (an "h" a pixel wider on its left), and small text read "stand s still w hile".
  if (const FT_Error e = FT_Load_Glyph(face, index, FT_LOAD_COLOR | FT_LOAD_TARGET_LIGHT); e != 0) {
    printf("Unable to load glyph at index '%u' in font face '%s %s'; FreeType error 0x%x.\n", index, family_of(face),
           style_of(face), unsigned(e));
    return false;
  }
  FT_GlyphSlot slot = face->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // The control box encloses the outline and needs no rendering, so a huge picture is refused
    // before memory is spent on it. Its values are in 1/64 pixel.
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    const long width = long((box.xMax - box.xMin) / 64), height = long((box.yMax - box.yMin) / 64);
    if (width > kMaxGlyphSide || height > kMaxGlyphSide) {
      printf("Unable to render glyph at index '%u' in font face '%s %s': its picture would be %ld x %ld pixels.\n",
             index, family_of(face), style_of(face), width, height);
      return false;
    }
  }
  if (const FT_Error e = FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT); e != 0) {
    printf("Unable to render glyph at index '%u' in font face '%s %s'; FreeType error 0x%x.\n", index, family_of(face),
           style_of(face), unsigned(e));
    return false;
  }
  // Entries are keyed by glyph, not character: when two characters share a glyph, the first one's
  // entry stays and the second gets false.
  if (glyphs.count(index) != 0) {
    printf("Glyph index '%u' is already loaded in the font face '%s %s'.\n", index, family_of(face), style_of(face));
    return false;
  }
  GlyphData& data = glyphs[index];
  data.character = character;
  Glyph& g = data.bitmap;
  const FT_Bitmap& bm = slot->bitmap;
  g.bearing = {slot->bitmap_left, slot->bitmap_top};
  g.dimensions = {int(bm.width), int(bm.rows)};
  g.advance = int(slot->advance.x >> 6);
  const bool scaled = factor < 1.0f;
  if (scaled) {
    g.bearing = {int(float(g.bearing.x) * factor), int(float(g.bearing.y) * factor)};
    g.dimensions = {int(float(g.dimensions.x) * factor), int(float(g.dimensions.y) * factor)};
    g.advance = int(float(g.advance) * factor);
  }
  // A glyph without a picture, such as a space, is a success: its entry keeps the advance and has
  // no pixels.
  if (g.dimensions.x * g.dimensions.y == 0) return true;
  int bytes = 1;
  if (bm.pixel_mode == FT_PIXEL_MODE_MONO || bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
    g.format = ColorFormat::A8;
  } else if (bm.pixel_mode == FT_PIXEL_MODE_BGRA) {
    g.format = ColorFormat::RGBA8;
    bytes = 4;
  } else {
    printf("Unable to render glyph on the font face '%s %s': unsupported pixel mode (%d).\n", family_of(face),
           style_of(face), int(bm.pixel_mode));
    return true;
  }
  if (bm.pixel_mode == FT_PIXEL_MODE_MONO && scaled) {
    printf("Unable to render glyph on the font face '%s %s': bitmap scaling unsupported in mono pixel mode.\n",
           family_of(face), style_of(face));
    return true;
  }
  const int w = g.dimensions.x, h = g.dimensions.y;
  g.pixels.assign(size_t(w) * size_t(h) * size_t(bytes), 0);
  const uint8_t* src = bm.buffer;
  if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
    // Each source row is `pitch` bytes long, which may be more than its pixels need. Bits run from
    // the highest down: x = 10 reads byte 1, shifted right by 5.
    for (int y = 0; y < h; ++y, src += bm.pitch) {
      for (int x = 0; x < w; ++x)
        g.pixels[size_t(y) * size_t(w) + size_t(x)] = (src[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
    }
  } else if (!scaled) {
    for (int y = 0; y < h; ++y, src += bm.pitch)
      memcpy(&g.pixels[size_t(y) * size_t(w) * size_t(bytes)], src, size_t(w) * size_t(bytes));
  } else {
    bitmap_downscale(g.pixels.data(), w, h, bm.buffer, int(bm.width), int(bm.rows), bm.pitch, g.format);
  }
  if (g.format == ColorFormat::RGBA8) {
    // FreeType's colour bitmaps are in blue, green, red, alpha order; swapping the first and third
    // bytes gives the RGBA that the format promises.
    for (size_t p = 0; p + 3 < g.pixels.size(); p += 4) std::swap(g.pixels[p], g.pixels[p + 2]);
  }
  return true;
}

// The covered fraction of source cell j by [start, end].
float covered(int j, float start, float end) {
  // For [1.5, 3.25], cell 1 counts 0.5, cell 2 counts 1 and cell 3 counts 0.25, 1.75 in all. When
  // both ends fall in one cell, both cuts apply.
  float f = 1.0f;
  if (j == int(start)) f -= start - float(j);
  if (j == int(end)) f -= float(j + 1) - end;
  return f;
}

}  // namespace

int pick_strike(const std::vector<int>& heights, int size) {
  int best = -1;
  int64_t best_score = 0;
  for (size_t i = 0; i < heights.size(); ++i) {
    const int64_t diff = int64_t(heights[i]) - size;
    // Any strike at least as tall as the size beats every shorter one: for 32, among 20, 40 and
    // 64, the 40 wins with a score of 8. If all are shorter, the tallest has the lowest score.
    const int64_t score = diff >= 0 ? diff : 0x3FFFFFFF - diff;
    if (best < 0 || score < best_score) best = int(i), best_score = score;
  }
  return best;
}

void bitmap_downscale(uint8_t* dst, int nw, int nh, const uint8_t* src, int w, int h, int pitch, ColorFormat format) {
  const int channels = format == ColorFormat::A8 ? 1 : 4;
  // sumscale is one over the source area behind each target pixel, which turns the sum into an
  // average: from 4x4 to 2x2, four cells are summed and multiplied by 0.25.
  const float xscale = float(nw) / float(w), yscale = float(nh) / float(h), sumscale = xscale * yscale;
  float ystart = 0.0f;
  for (int k = 1; k <= nh; ++k) {
    float yend = float(k) / yscale;
    // The last edge is pulled just inside the source, so that int(yend) names the last row instead
    // of one past it: 4 rows end at 3.999, in row 3.
    if (yend >= float(h)) yend = float(h) - 0.001f;
    float xstart = 0.0f;
    for (int o = 1; o <= nw; ++o) {
      float xend = float(o) / xscale;
      if (xend >= float(w)) xend = float(w) - 0.001f;
      for (int c = 0; c < channels; ++c) {
        float sum = 0.0f;
        for (int j = int(ystart); j <= int(yend) && j < h; ++j) {
          const float fy = covered(j, ystart, yend);
          for (int i = int(xstart); i <= int(xend) && i < w; ++i)
            sum += float(src[size_t(j) * size_t(pitch) + size_t(i) * size_t(channels) + size_t(c)]) * fy *
                   covered(i, xstart, xend);
        }
        dst[(size_t(k - 1) * size_t(nw) + size_t(o - 1)) * size_t(channels) + size_t(c)] =
            uint8_t(std::min(sum * sumscale, 255.0f));
      }
      // The next pixel starts exactly where this one ended, so a source cell on the border is
      // split between the two.
      xstart = xend;
    }
    ystart = yend;
  }
}

bool initialise_face_handle(FT_Face face, int size, GlyphMap& glyphs, FontMetrics& metrics, bool load_default_glyphs) {
  metrics.size = size;
  float factor = 1.0f;
  if (!set_font_size(face, size, &factor)) return false;
  if (load_default_glyphs) {
    glyphs.reserve(128);
    // The results are ignored on purpose: a printable ASCII character that the face lacks or can't
    // render is left out, and the handle is still made.
    for (char32_t c = 32; c <= 126; ++c) build_glyph(face, FT_Get_Char_Index(face, c), c, glyphs, factor);
  }
  // This is 0 when the face has no U+FFFD. build_glyph never stores index 0, so the frame drawn
  // below then takes that entry.
  const uint32_t replacement = FT_Get_Char_Index(face, 0xFFFD);
  if (glyphs.count(replacement) == 0) {
    GlyphData& data = glyphs[replacement];
    data.character = 0xFFFD;
    Glyph& g = data.bitmap;
    // Size 18 gives a frame 6 wide and 12 high, standing on the baseline, with an advance of 8
    // that leaves a pixel on either side.
    const int w = size / 3, h = (2 * size) / 3;
    g.format = ColorFormat::A8;
    g.bearing = {1, h};
    g.advance = w + 2;
    // Too small to frame anything (sizes 1 and 2), or larger than any glyph's picture may be:
    // the frame is left empty.
    if (w > 0 && h > 0 && w <= kMaxGlyphSide && h <= kMaxGlyphSide) {
      g.dimensions = {w, h};
      g.pixels.assign(size_t(w) * size_t(h), 0);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          if (x == 0 || y == 0 || x == w - 1 || y == h - 1) g.pixels[size_t(y) * size_t(w) + size_t(x)] = 221;
        }
      }
    }
  }
  const FT_Size_Metrics& m = face->size->metrics;
  // FreeType's size metrics are in 1/64 pixel. Its descender is negative below the baseline, so
  // the sign is turned to make descent a positive distance.
  metrics.ascent = float(m.ascender) / 64.0f * factor;
  metrics.descent = -float(m.descender) / 64.0f * factor;
  metrics.line_spacing = float(m.height) / 64.0f * factor;
  // The underline values are in font units; y_scale brings them to 1/64 pixel. The turned sign
  // makes a position below the baseline positive, and the thickness never falls under one pixel.
  metrics.underline_position = float(FT_MulFix(-face->underline_position, m.y_scale)) / 64.0f * factor;
  metrics.underline_thickness = std::max(1.0f, float(FT_MulFix(face->underline_thickness, m.y_scale)) / 64.0f * factor);
  const FT_UInt x = FT_Get_Char_Index(face, 'x');
  if (x != 0 && FT_Load_Glyph(face, x, 0) == 0) {
    metrics.x_height = float(face->glyph->metrics.height) / 64.0f * factor;
  } else {
    // line_spacing already carries the factor, so it is not applied again.
    metrics.x_height = 0.5f * metrics.line_spacing;
  }
  metrics.has_ellipsis = FT_Get_Char_Index(face, 0x2026) != 0;
  return true;
}

bool append_glyph(FT_Face face, int size, uint32_t index, char32_t character, GlyphMap& glyphs) {
  float factor = 1.0f;
  if (!set_font_size(face, size, &factor)) return false;
  return build_glyph(face, index, character, glyphs, factor);
}

uint32_t glyph_index(FT_Face face, char32_t character) { return FT_Get_Char_Index(face, FT_ULong(character)); }

}  // namespace vask::ui_text
