// Whole lines of text in the open Latin font for the port's additions to game screens,
// and whether a letter can be drawn at all (the name keyboard offers only those).
#include <stdlib.h>
#include <string.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <vector>

#include "pc_font_internal.h"
#include "pc_font_render.h"
#include "pc_lang.h"
#include "pc_text_standin.h"

using namespace pc_font;

namespace {

// Turns UTF-8 text into one 8-bit coverage picture, and answers whether a single letter has a face
// that can draw it. For a line, the text is decoded to code points, each is rendered from the
// first face that has it and kept with its pen position while a bounding box grows, and then all
// pictures are merged into one buffer. That buffer comes from calloc and passes to the caller.
std::vector<uint32_t> decode(const char* s) {
  std::vector<uint32_t> out;
  const auto* p = reinterpret_cast<const uint8_t*>(s);
  while (*p != 0) {
    const uint8_t lead = *p++;
    if (lead < 0xC0) {
      out.push_back(lead & 0x7F);
      continue;
    }
    int more = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    // For the bytes E3 81 82 the lead gives 3, then 0xC1, then 0x3042. A sequence cut short stops
    // before the terminating zero, which is no continuation byte.
    uint32_t cp = lead & (more == 1 ? 0x1F : more == 2 ? 0x0F : 0x07);
    while (more-- > 0 && *p >= 0x80 && *p <= 0xBF) cp = (cp << 6) | (*p++ & 0x3F);
    out.push_back(cp);
  }
  return out;
}

}  // namespace

extern "C" uint8_t* pc_font_render_line(const char* utf8, float size, float wdth, float wght, int* w, int* h,
                                        int* baseline) {
  if (!ensure_library()) return nullptr;
  static FT_Face archivo = nullptr;
  if (archivo == nullptr) archivo = shipped_font("Archivo[wdth,wght].ttf", 0);
  if (archivo == nullptr || utf8 == nullptr || *utf8 == 0) return nullptr;
  // The letter drawing functions set this shared value from their recipe, so each line sets it
  // again.
  s_hint = 1;
  struct Placed {
    Pic pic;
    int x;
  };
  std::vector<Placed> placed;
  // The box starts at the origin, so a first letter's left bearing stays as blank columns.
  int pen = 0, left = 0, right = 0, above = 0, below = 0;
  for (const uint32_t cp : decode(utf8)) {
    FT_Face face = nullptr;
    bool axes = false;
    if (FT_Get_Char_Index(archivo, cp) != 0) {
      face = archivo;
      axes = true;
    } else if (s_kana0 != nullptr && FT_Get_Char_Index(s_kana0, cp) != 0) {
      face = s_kana0;
    } else {
      fallback_init();
      for (int i = 0; i < fallback_rows() && face == nullptr; ++i) {
        // Colour rows are passed over because a line is built from rendered outlines only.
        if (pc_noto_font(i)->color != 0) continue;
        FT_Face f = fallback_face(i, cp);
        if (f != nullptr && FT_Get_Char_Index(f, cp) != 0) face = f;
      }
    }
    // A letter without a usable face is left out and the pen does not move.
    if (face == nullptr || !load_outline(face, cp, size, axes, wdth, wght)) continue;
    const FT_Pos adv = face->glyph->advance.x;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
    // The picture is copied out at once, since the next load into this face overwrites its glyph
    // slot.
    Placed p{grab(face->glyph), pen};
    left = std::min(left, pen + p.pic.left);
    right = std::max(right, pen + p.pic.left + p.pic.w);
    above = std::max(above, p.pic.top);
    below = std::max(below, p.pic.h - p.pic.top);
    placed.push_back(std::move(p));
    pen += int((adv + 32) >> 6);
  }
  if (placed.empty() || right <= left || above + below <= 0) return nullptr;
  const int W = right - left, H = above + below;
  auto* out = static_cast<uint8_t*>(calloc(size_t(W) * size_t(H), 1));
  if (out == nullptr) return nullptr;
  for (const Placed& p : placed) {
    for (int y = 0; y < p.pic.h; ++y) {
      for (int x = 0; x < p.pic.w; ++x) {
        const int row = above - p.pic.top + y;
        const int col = p.x + p.pic.left + x - left;
        if (row < 0 || row >= H || col < 0 || col >= W) continue;
        uint8_t& d = out[size_t(row) * size_t(W) + size_t(col)];
        // Taking the larger value keeps the ink of both letters where their boxes overlap.
        d = std::max(d, p.pic.px[size_t(y) * size_t(p.pic.w) + size_t(x)]);
      }
    }
  }
  *w = W;
  *h = H;
  *baseline = above;
  return out;
}

extern "C" int pc_font_render_can_draw_cp(uint32_t cp) {
  if (cp <= 0xFFFF) {
    if (special(cp)) return 0;
    if (pc_region_font_has(0, uint16_t(cp))) return 1;
  }
  // Without the FreeType library only the region font's letters, checked above, count as drawable.
  if (s_ft == nullptr) return 0;
  const Recipe& r = s_recipe[0];
  if ((r.latin != nullptr && FT_Get_Char_Index(r.latin, cp) != 0) ||
      (r.kana != nullptr && FT_Get_Char_Index(r.kana, cp) != 0)) {
    return 1;
  }
  fallback_init();
  // Colour rows count here, unlike in pc_font_render_line.
  for (int i = 0; i < fallback_rows(); ++i) {
    FT_Face f = fallback_face(i, cp);
    if (f != nullptr && FT_Get_Char_Index(f, cp) != 0) return 1;
  }
  return 0;
}

extern "C" int pc_font_render_can_draw(uint16_t code) { return pc_font_render_can_draw_cp(pc_text_real(code)); }
