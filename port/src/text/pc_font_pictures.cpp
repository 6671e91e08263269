// Letter pictures from the open fonts: a slot's own faces, the fallback rows (first for
// CJK letters, else as the last resort), colour glyphs reduced to grey, and shaped
// clusters composed from their glyphs. Nothing is cached here; callers keep the results.
#include <math.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>

#include "pc_font_internal.h"

namespace pc_font {

// Renders a code point or a shaped run into a Pic and a whole-pixel advance. draw_missing tries
// faces in order until one succeeds, while draw_cluster places several glyphs of one face in a
// common picture. Outlines are loaded, emboldened, rendered and then copied by grab, in that
// order, because they pass through the face's single glyph slot. Size, axes and s_hint are shared
// state that each drawing sets again. A false result leaves `out` and `advance` untouched.
Pic grab(FT_GlyphSlot slot) {
  Pic p;
  const FT_Bitmap& b = slot->bitmap;
  p.w = int(b.width);
  p.h = int(b.rows);
  p.left = slot->bitmap_left;
  p.top = slot->bitmap_top;
  p.px.resize(size_t(p.w) * size_t(p.h));
  for (int y = 0; y < p.h; ++y) {
    // FreeType may pad its rows, so the source steps by pitch while the copy is packed to the
    // width.
    const uint8_t* row = b.buffer + ptrdiff_t(y) * b.pitch;
    std::copy(row, row + p.w, p.px.begin() + ptrdiff_t(y) * p.w);
  }
  return p;
}

namespace {

// Advances are in 64ths of a pixel and round to the nearest: 95 gives 1, 96 gives 2.
int round_advance(FT_Pos advance) { return int((advance + 32) >> 6); }

// Expects an outline already loaded in the face's slot. `bold` is in 64ths of a pixel and thickens
// only the outline; the advance stays as loaded, so bolder letters are not spaced wider.
bool render_into(FT_Face face, int32_t bold, Pic& out, int& advance) {
  if (bold != 0) FT_Outline_Embolden(&face->glyph->outline, bold);
  const int adv = round_advance(face->glyph->advance.x);
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
  out = grab(face->glyph);
  advance = adv;
  return true;
}

bool draw_chain_face(const Recipe& r, const PcNotoFont* row, FT_Face face, uint32_t cp, float scale, Pic& out,
                     int& advance) {
  if (face == nullptr || FT_Get_Char_Index(face, cp) == 0) return false;
  const float em = r.kanaSize * scale;
  if (row->color != 0) return draw_color_gid(face, FT_Get_Char_Index(face, cp), em, out, advance);
  const bool var = FT_HAS_MULTIPLE_MASTERS(face) && row->wght > 0;
  if (!load_outline(face, cp, em, var, 100, row->wght)) return false;
  // The size test uses the unscaled kanaSize, so the sharp picture of a letter gets the same
  // choice as its plain one. The sum is then scaled with the letter: 14 at scale 4 becomes 56.
  int32_t bold = row->bold + (row->index < 0 && r.kanaSize < 20 ? 14 : 0);
  bold = int32_t(lroundf(float(bold) * scale));
  return render_into(face, bold, out, advance);
}

bool kana_first(uint32_t cp) {
  return cp <= 0xFFFF &&
         ((cp >= 0x3000 && cp <= 0x30FF) || (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x4E00 && cp <= 0x9FFF));
}

}  // namespace

bool draw_face(const Recipe& r, FT_Face face, bool latin, uint32_t cp, float scale, Pic& out, int& advance) {
  if (face == nullptr || FT_Get_Char_Index(face, cp) == 0) return false;
  const float size = scale * (latin ? r.latinSize : r.kanaSize);
  if (!load_outline(face, cp, size, latin && r.latinVar, r.wdth, r.wght)) return false;
  const int32_t bold = int32_t(lroundf(float(latin ? r.latinBold : r.kanaBold) * scale));
  return render_into(face, bold, out, advance);
}

// Shrinks or enlarges the face's first fixed-size colour bitmap to a height of 0.88 em and reduces
// it to grey. With em 32 and a bitmap 128 rows high, d is 0.22 and the picture gets 28 rows. Glyph
// 0, the missing glyph, is refused.
bool draw_color_gid(FT_Face face, FT_UInt gid, float em, Pic& out, int& advance) {
  if (face == nullptr || gid == 0 || face->num_fixed_sizes < 1 || FT_Select_Size(face, 0) != 0) return false;
  if (FT_Load_Glyph(face, gid, FT_LOAD_COLOR) != 0) return false;
  const FT_GlyphSlot g = face->glyph;
  const FT_Bitmap& b = g->bitmap;
  if (b.pixel_mode != FT_PIXEL_MODE_BGRA || b.width == 0 || b.rows == 0) return false;
  const double d = std::max(0.01, double(em) * 0.88 / double(b.rows));
  Pic p;
  p.w = std::max(1, int(lround(double(b.width) * d)));
  p.h = std::max(1, int(lround(double(b.rows) * d)));
  p.left = int(lround(double(g->bitmap_left) * d));
  p.top = int(lround(double(g->bitmap_top) * d));
  p.px.assign(size_t(p.w) * size_t(p.h), 0);
  for (int y = 0; y < p.h; ++y) {
    // Each target pixel averages the source area it covers. At d = 0.22 that is about 4.55 source
    // rows, so row 0 takes source rows 0 to 3 in full and 0.55 of row 4.
    const double y0 = double(y) / d, y1 = double(y + 1) / d;
    for (int x = 0; x < p.w; ++x) {
      const double x0 = double(x) / d, x1 = double(x + 1) / d;
      double sum = 0, area = 0;
      for (int sy = int(floor(y0)); sy < int(ceil(y1)) && sy < int(b.rows); ++sy) {
        if (sy < 0) continue;
        const double oy = std::min(y1, double(sy + 1)) - std::max(y0, double(sy));
        if (oy <= 0) continue;
        const uint8_t* row = b.buffer + ptrdiff_t(sy) * b.pitch;
        for (int sx = int(floor(x0)); sx < int(ceil(x1)) && sx < int(b.width); ++sx) {
          if (sx < 0) continue;
          const double ox = std::min(x1, double(sx + 1)) - std::max(x0, double(sx));
          if (ox <= 0) continue;
          const uint8_t* px = row + sx * 4;
          // Bytes are in the order blue, green, red, alpha. The share of alpha lets opaque black
          // still leave ink, 0.35 * 255 = 89, while opaque white reaches 255.
          const double grey = (0.0722 * px[0] + 0.7152 * px[1] + 0.2126 * px[2]) * 0.65 + 0.35 * px[3];
          sum += grey * ox * oy;
          area += ox * oy;
        }
      }
      // Dividing by the area actually covered keeps the last row and column from fading where they
      // reach past the bitmap.
      const double v = area > 0 ? sum / area : 0;
      p.px[size_t(y) * size_t(p.w) + size_t(x)] = uint8_t(std::clamp(lround(v), 0L, 255L));
    }
  }
  const int glyph_adv = int(lround(double(g->advance.x) / 64.0 * d));
  // The next letter starts at least one pixel after the ink.
  advance = std::max(glyph_adv, p.left + p.w + 1);
  out = std::move(p);
  return true;
}

bool draw_missing(const Recipe& r, uint32_t cp, float scale, Pic& out, int& advance) {
  s_hint = r.hint;
  fallback_init();
  const int rows = fallback_rows();
  // For CJK letters the rows with a negative index go before the slot's own faces. The last loop
  // tries all rows, so those with other indexes still get their turn.
  if (pc_noto_is_cjk(cp)) {
    for (int i = 0; i < rows; ++i) {
      const PcNotoFont* row = pc_noto_font(i);
      if (row->index >= 0) continue;
      if (draw_chain_face(r, row, fallback_face(i, cp), cp, scale, out, advance)) return true;
    }
  }
  const bool kana = kana_first(cp);
  FT_Face first = kana ? r.kana : r.latin;
  FT_Face second = kana ? r.latin : r.kana;
  // The flag must match the face, since it selects the size, axes and boldness: the first face is
  // the Latin one exactly when `kana` is false, the second when it is true.
  if (draw_face(r, first, !kana, cp, scale, out, advance)) return true;
  if (draw_face(r, second, kana, cp, scale, out, advance)) return true;
  for (int i = 0; i < rows; ++i) {
    if (draw_chain_face(r, pc_noto_font(i), fallback_face(i, cp), cp, scale, out, advance)) return true;
  }
  return false;
}

bool draw_cluster(const Recipe& r, const PcShapedRun& run, float scale, Pic& out, int& advance) {
  s_hint = r.hint;
  fallback_init();
  if (run.chain < 0 || run.chain >= fallback_rows() || run.upem <= 0 || run.count <= 0) return false;
  const int count = std::min<int>(run.count, PC_SHAPE_MAX_GLYPHS);
  // Glyph ids mean something only in the face they belong to, so the run's own row and first code
  // point select it, with no other face to fall back on.
  FT_Face face = fallback_face(run.chain, run.first_cp);
  if (face == nullptr) return false;
  const PcNotoFont* row = pc_noto_font(run.chain);
  const float em = r.kanaSize * scale;
  struct Part {
    Pic pic;
    int dx = 0;
    int dy = 0;
  };
  std::vector<Part> parts;
  int total = 0;
  if (row->color != 0) {
    // Colour glyphs are set side by side by their own advances; the run's positions are not used.
    for (int j = 0; j < count; ++j) {
      Part part;
      int adv = 0;
      if (!draw_color_gid(face, run.glyph[j].gid, em, part.pic, adv)) return false;
      part.dx = total;
      total += adv;
      parts.push_back(std::move(part));
    }
  } else {
    if (FT_HAS_MULTIPLE_MASTERS(face) && row->wght > 0) set_axes(face, 100, row->wght);
    // At 72 dpi a point is a pixel, so em 24 is passed as 1536 and gives 24 pixels.
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(lroundf(em * 64.0f)), 72, 72) != 0) return false;
    // Converts font units to pixels: with em 24 and upem 1000, an x of 500 becomes 12.
    const double k = double(em) / double(run.upem);
    for (int j = 0; j < count; ++j) {
      if (FT_Load_Glyph(face, run.glyph[j].gid, load_flags()) != 0) return false;
      if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
      const int32_t bold = int32_t(lroundf(float(row->bold) * scale));
      if (bold != 0) FT_Outline_Embolden(&face->glyph->outline, bold);
      if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
      Part part;
      part.pic = grab(face->glyph);
      part.dx = int(lround(double(run.glyph[j].x) * k));
      part.dy = int(lround(double(run.glyph[j].y) * k));
      parts.push_back(std::move(part));
    }
    total = int(lround(double(run.advance) * k));
  }
  int left = 0, right = 0, top = 0, bottom = 0;
  bool any = false;
  for (const Part& p : parts) {
    if (p.pic.w <= 0 || p.pic.h <= 0) continue;
    // Heights count upward from the baseline: a top of 18 and 20 rows give a bottom of -2.
    const int l = p.pic.left + p.dx, rr = l + p.pic.w, t = p.pic.top + p.dy, b = t - p.pic.h;
    if (!any) {
      left = l, right = rr, top = t, bottom = b;
      any = true;
    } else {
      left = std::min(left, l), right = std::max(right, rr), top = std::max(top, t), bottom = std::min(bottom, b);
    }
  }
  Pic result;
  if (any) {
    result.w = right - left;
    result.h = top - bottom;
    result.left = left;
    result.top = top;
    result.px.assign(size_t(result.w) * size_t(result.h), 0);
    for (const Part& p : parts) {
      for (int y = 0; y < p.pic.h; ++y) {
        for (int x = 0; x < p.pic.w; ++x) {
          // Turns upward heights into rows from the top: with top 18, a part whose top is 10 and
          // dy 3 starts in row 5. The box encloses every part with ink, so no clipping is needed.
          const int ry = top - (p.pic.top + p.dy) + y;
          const int rx = p.pic.left + p.dx + x - left;
          uint8_t& dst = result.px[size_t(ry) * size_t(result.w) + size_t(rx)];
          dst = std::max(dst, p.pic.px[size_t(y) * size_t(p.pic.w) + size_t(x)]);
        }
      }
    }
  }
  // A cluster without ink still succeeds, with an empty picture and an advance of at least 1.
  out = std::move(result);
  advance = std::max(1, total);
  return true;
}

}  // namespace pc_font
