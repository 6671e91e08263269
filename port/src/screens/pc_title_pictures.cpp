// The LOAD SAVE and short Quit pellets, cut and repainted from the title menu's texture.
#include "pc_title_pictures.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "doredo/byte_order.hpp"
#include "pc_lang.h"
#include "pc_name_keyboard.h"
#include "pc_title_word.h"
#include "vask/bridge/game_ui.h"

namespace pc_title {

namespace {

// Cuts the Quit pill out of the loaded title texture and makes two 107-pixel pellets from it,
// packed side by side in one registered texture. make_pictures drives it all: read_rgba8 cuts the
// pill, load_pellet wipes, narrows and recolours it, and put_word writes LOAD on it. For languages
// with their own word, language_quit and quit_shorter_lang make the second pellet; if any of those
// steps fails, both pellets fall back to English together. pictures_language reports the last
// language that was carried through to the end.
constexpr uint32_t kTexTopMenu = 0x0C5D1200;
constexpr int kQuitCropX = 1, kQuitCropY = 60, kQuitW = 143, kQuitH = 50;
constexpr int kNewW = 107;
constexpr int kAtlasW = 240, kAtlasH = 52;
// The first pellet fills atlas columns 0-106 and the second 120-226, so 13 clear columns keep them
// apart.
constexpr int kQuit2X = 120;
constexpr int kMaxWord = 74;
// The two margins and the widest word fill the pellet exactly: 18 + 74 + 15 = 107.
constexpr int kRoomL = 18, kRoomR = 15;
constexpr int kSpriteQuit = 612;
constexpr uint32_t kTexId = 0x564B4C53;  // "VKLS"
constexpr uint32_t kResGroup = 0x564B;  // "VK"
constexpr uint32_t kFormatRgba8 = 0x45;
constexpr float kPi = 3.1415927f;

// Set only at the end of a successful make_pictures, so a failed attempt leaves the previous
// language here.
std::string s_picLang;

// Whole codes are compared, so a longer tag such as "de-AT" gets the English pictures.
bool own_word_language(const char* lang) {
  if (lang == nullptr) return false;
  for (const char* l : {"de", "fr", "it", "es", "ja"}) {
    if (strcmp(l, lang) == 0) return true;
  }
  return false;
}

// The lower limits are the far edges of the Quit crop, 1 + 143 = 144 and 60 + 50 = 110, so a size
// accepted here contains the whole crop.
bool plausible(int w, int h) { return w >= 144 && w <= 1024 && h >= 110 && h <= 1024; }

uint8_t clamp_round(double v) { return uint8_t(std::clamp(lround(v), 0L, 255L)); }

bool same_pixel(const Pic& a, const Pic& b, int x, int y) { return memcmp(a.at(x, y), b.at(x, y), 4) == 0; }

// Three-lobe Lanczos rows squeezed to n columns, premultiplied floats (4 a pixel).
std::vector<float> squeeze_rows(const std::vector<float>& src, int w, int h, int n) {
  std::vector<float> out(size_t(n) * size_t(h) * 4, 0.0f);
  // When shrinking, the kernel widens with the scale so that no source column is skipped: 148
  // columns to 74 gives scale 2 and a reach of 6 source columns on each side.
  const float scale = float(w) / float(n), fs = std::max(scale, 1.0f);
  auto weight = [](float t) {
    if (t == 0.0f) return 1.0f;
    if (fabsf(t) >= 3.0f) return 0.0f;
    return 3.0f * sinf(kPi * t) * sinf(kPi * t / 3.0f) / (kPi * t * kPi * t);
  };
  for (int o = 0; o < n; ++o) {
    const float centre = (float(o) + 0.5f) * scale;
    const int from = std::max(int(floorf(centre - 3.0f * fs)), 0);
    const int to = std::min(int(ceilf(centre + 3.0f * fs)), w) - 1;
    float sum = 0.0f;
    for (int s = from; s <= to; ++s) sum += weight((float(s) - centre + 0.5f) / fs);
    // Dividing by the sum keeps full strength at the edges, where part of the kernel falls outside
    // the row; a zero sum would divide by zero.
    if (sum == 0.0f) sum = 1.0f;
    for (int y = 0; y < h; ++y) {
      for (int k = 0; k < 4; ++k) {
        float acc = 0.0f;
        for (int s = from; s <= to; ++s) {
          acc += weight((float(s) - centre + 0.5f) / fs) * src[(size_t(y) * size_t(w) + size_t(s)) * 4 + size_t(k)];
        }
        out[(size_t(y) * size_t(n) + size_t(o)) * 4 + size_t(k)] = acc / sum;
      }
    }
  }
  return out;
}

}  // namespace

Pic make_pic(int w, int h) {
  Pic p;
  p.w = std::max(w, 0);
  p.h = std::max(h, 0);
  p.px.assign(size_t(p.w) * size_t(p.h) * 4, 0);
  return p;
}

const std::string& pictures_language() { return s_picLang; }

// Tiles are 4 x 4 pixels in 64 bytes: 32 bytes of alpha and red pairs, then 32 of green and blue
// pairs. With texW 240, pixel (1, 60) lies in tile 900, at byte 57600, as its pixel 1: alpha and
// red at 57602 and 57603, green and blue at 57634 and 57635. Pixels whose tile runs past `size`
// stay transparent.
Pic read_rgba8(const uint8_t* texels, size_t size, int texW, int x0, int y0) {
  Pic p = make_pic(kQuitW, kQuitH);
  const uint64_t tilesX = uint64_t((texW + 3) / 4);
  for (int row = 0; row < kQuitH; ++row) {
    for (int col = 0; col < kQuitW; ++col) {
      const int x = x0 + col, y = y0 + row;
      if (x < 0 || y < 0) continue;
      const uint64_t tile = (tilesX * uint64_t(y / 4) + uint64_t(x / 4)) * 64;
      const uint64_t i = uint64_t((y % 4) * 4 + x % 4);
      if (tile + 64 > size) continue;
      uint8_t* o = p.at(col, row);
      o[3] = texels[tile + 2 * i];
      o[0] = texels[tile + 2 * i + 1];
      o[1] = texels[tile + 32 + 2 * i];
      o[2] = texels[tile + 32 + 2 * i + 1];
    }
  }
  return p;
}

// Draws an 18-row pill from row 0 of `rgba` and checks no bounds, so the caller must provide those
// rows and keep x + width within texW.
void draw_pill(uint8_t* rgba, int texW, int x, int width, const uint8_t colour[3]) {
  if (width <= 0) return;
  const float half = float(width) / 2.0f;
  for (int row = 0; row < 18; ++row) {
    for (int col = 0; col < width; ++col) {
      int inside = 0, rim = 0;
      for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
          // Sixteen samples a pixel give smooth edges. g is the signed distance to a rectangle
          // with corners of radius 4, negative inside; samples less than one pixel deep count as
          // rim.
          const float px = float(col) + (float(i) + 0.5f) / 4.0f, py = float(row) + (float(j) + 0.5f) / 4.0f;
          const float dy = fabsf(py - 9.0f) - 5.0f, dx = fabsf(px - half) - (half - 4.0f);
          const float g = hypotf(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f) - 4.0f;
          inside += g < 0.0f;
          rim += g > -1.0f && g < 0.0f;
        }
      }
      if (inside == 0) continue;
      uint8_t* o = rgba + (size_t(row) * size_t(texW) + size_t(x + col)) * 4;
      // The rim share lightens the colour by up to 40% towards white: a channel of 100 on a pixel
      // that is all rim becomes 162. Coverage goes into alpha alone, so 8 samples of 16 give 128.
      for (int k = 0; k < 3; ++k) o[k] = clamp_round(colour[k] + (255.0 - colour[k]) * (rim * 0.4 / inside));
      o[3] = clamp_round(255.0 * inside / 16.0);
    }
  }
}

// Wipes the word by blending each row from column 34 to column 104, which leaves the shading from
// top to bottom as it was. Column 69 takes half of each. Pictures too narrow to have column 104
// come back unchanged.
Pic paint_out(const Pic& p) {
  Pic out = p;
  if (p.w < 105) return out;
  for (int y = 0; y < p.h; ++y) {
    for (int x = 35; x <= 103; ++x) {
      const double e = (x - 34) / 70.0;
      for (int k = 0; k < 4; ++k) out.at(x, y)[k] = clamp_round(p.at(34, y)[k] * (1 - e) + p.at(104, y)[k] * e);
    }
  }
  return out;
}

// Drops columns 26-42 (17) and 97-115 (19), 36 in all, which brings the 143-pixel pill to 107.
// Both round ends and the columns between the cuts are copied untouched.
Pic quit_shorter(const Pic& p) {
  Pic out = make_pic(p.w - 36, p.h);
  for (int y = 0; y < p.h; ++y) {
    int o = 0;
    for (int x = 0; x < p.w && o < out.w; ++x) {
      if ((x >= 26 && x <= 42) || (x >= 97 && x <= 115)) continue;
      memcpy(out.at(o++, y), p.at(x, y), 4);
    }
  }
  return out;
}

// All values run from 0 to 1, hue included. Greys have no hue and get 0, and black gets saturation
// 0 instead of a division by zero.
void rgb_to_hsv(float r, float g, float b, float* h, float* s, float* v) {
  const float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  *v = mx;
  *s = mx > 0.0f ? d / mx : 0.0f;
  float hue = 0.0f;
  if (d > 0.0f) {
    if (mx == r) {
      hue = fmodf((g - b) / d, 6.0f);
    } else if (mx == g) {
      hue = (b - r) / d + 2.0f;
    } else {
      hue = (r - g) / d + 4.0f;
    }
    hue /= 6.0f;
    // fmodf keeps the sign of its input, so reds that lean to blue come out negative: (1, 0, 0.5)
    // gives -0.083, wrapped here to 0.917.
    if (hue < 0.0f) hue += 1.0f;
  }
  *h = hue;
}

void hsv_to_rgb(float h, float s, float v, float* r, float* g, float* b) {
  const float c = s * v;
  const float h6 = h * 6.0f;
  const float x = c * (1.0f - fabsf(fmodf(h6, 2.0f) - 1.0f));
  const float m = v - c;
  float rr = 0, gg = 0, bb = 0;
  // The remainder sends a hue of exactly 1 back to sector 0, the same red as hue 0.
  switch (int(floorf(h6)) % 6) {
    case 0: rr = c, gg = x; break;
    case 1: rr = x, gg = c; break;
    case 2: gg = c, bb = x; break;
    case 3: gg = x, bb = c; break;
    case 4: rr = x, bb = c; break;
    default: rr = c, bb = x; break;
  }
  *r = rr + m, *g = gg + m, *b = bb + m;
}

Pic load_pellet(const Pic& quit) {
  const Pic e = paint_out(quit);
  Pic out = make_pic(kNewW, e.h);
  for (int y = 0; y < e.h; ++y) {
    for (int x = 0; x < kNewW; ++x) {
      // Both ends keep their pixels and the middle repeats one column: for a 143-pixel pill, x
      // 0-29 come from the same columns, x 77-106 from 113-142, and the rest from column 71. That
      // is even only because the word was painted out first.
      const int from = x <= 29 ? x : x >= 77 ? e.w - kNewW + x : e.w / 2;
      if (from >= 0 && from < e.w) memcpy(out.at(x, y), e.at(from, y), 4);
    }
  }
  // The body: the fill from the middle stops at the dark grey rim and at transparency.
  std::vector<uint8_t> mark(size_t(out.w) * size_t(out.h), 0);
  // Marking is finished before any pixel is recoloured, since the fill's stopping test reads the
  // original colours. Only a marked pixel pushes its neighbours, so the fill ends.
  std::vector<std::pair<int, int>> stack{{out.w / 2, 20}};
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    stack.pop_back();
    if (x < 0 || y < 0 || x >= out.w || y >= out.h || mark[size_t(y) * size_t(out.w) + size_t(x)] != 0) continue;
    const uint8_t* p = out.at(x, y);
    float h, s, v;
    rgb_to_hsv(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, &h, &s, &v);
    // Grey counts as rim only when it is also dark; bright, nearly white pixels let the fill
    // through, so highlights don't cut the body apart.
    if (p[3] < 200 || (s < 0.12f && v < 0.82f)) continue;
    mark[size_t(y) * size_t(out.w) + size_t(x)] = 1;
    stack.push_back({x + 1, y});
    stack.push_back({x - 1, y});
    stack.push_back({x, y + 1});
    stack.push_back({x, y - 1});
  }
  float bh, bs, bv, th, ts, tv;
  // The pill's blue and the violet it becomes. Pixels are scaled by the ratio of the two, so
  // shading survives: one of exactly 90, 149, 197 ends at about 98, 52, 197, and paler ones stay
  // paler.
  rgb_to_hsv(90 / 255.0f, 149 / 255.0f, 197 / 255.0f, &bh, &bs, &bv);
  rgb_to_hsv(98 / 255.0f, 52 / 255.0f, 197 / 255.0f, &th, &ts, &tv);
  for (int y = 0; y < out.h; ++y) {
    for (int x = 0; x < out.w; ++x) {
      if (mark[size_t(y) * size_t(out.w) + size_t(x)] == 0) continue;
      uint8_t* p = out.at(x, y);
      float h, s, v;
      rgb_to_hsv(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, &h, &s, &v);
      // Marked pixels that aren't blue, or have almost no colour, keep their look; white
      // highlights stay white.
      if (!(h > 0.45f && h < 0.75f && s > 0.05f)) continue;
      float r, g, b;
      hsv_to_rgb(th, std::min(s * ts / bs, 1.0f), std::min(v * tv / bv, 1.0f), &r, &g, &b);
      p[0] = uint8_t(std::clamp(r * 255.0f, 0.0f, 255.0f));
      p[1] = uint8_t(std::clamp(g * 255.0f, 0.0f, 255.0f));
      p[2] = uint8_t(std::clamp(b * 255.0f, 0.0f, 255.0f));
    }
  }
  return out;
}

// Returns false with the pellet untouched when there is no word for `lang`. Otherwise the word's
// buffer belongs to this function, which must release it with delete[].
bool put_word(Pic& pellet, const char* lang) {
  uint8_t* word = nullptr;
  int ww = 0, wh = 0;
  if (pc_loadsave_word(lang, kMaxWord, &word, &ww, &wh) == 0) return false;
  int left = -1, right = -1;
  // The word is centred on the opaque part of row 19 rather than on the picture, so a soft or
  // transparent margin doesn't push it aside. With opaque columns 2-104 and a 60-pixel word, x0 is
  // 53.5 - 30, rounded to 24.
  for (int x = 0; x < pellet.w && pellet.h > 19; ++x) {
    if (pellet.at(x, 19)[3] <= 200) continue;
    if (left < 0) left = x;
    right = x;
  }
  if (left < 0) left = 0, right = pellet.w - 1;
  const int x0 = int(lround((left + right + 1) / 2.0 - ww / 2.0));
  const int y0 = int(lround(19.5 - wh / 2.0));
  for (int y = 0; y < wh; ++y) {
    for (int x = 0; x < ww; ++x) {
      const int px = x0 + x, py = y0 + y;
      if (px < 0 || py < 0 || px >= pellet.w || py >= pellet.h) continue;
      const uint8_t* s = word + (size_t(y) * size_t(ww) + size_t(x)) * 4;
      uint8_t* d = pellet.at(px, py);
      // Both pictures hold straight alpha, so colours are weighted by their alphas and divided by
      // the result's. Over clear pixels the word therefore keeps its own colour.
      const double a = s[3] / 255.0, da = d[3] / 255.0, oa = (1 - a) * da + a;
      for (int k = 0; k < 3; ++k) d[k] = oa > 0 ? clamp_round((d[k] * da * (1 - a) + s[k] * a) / oa) : 0;
      d[3] = clamp_round(oa * 255.0);
    }
  }
  delete[] word;
  return true;
}

bool quit_from_texture(const char* lang, const uint8_t* file, size_t size, const uint16_t rect[4], Pic& out) {
  // Header fields beyond `size` read as 0, and a format of 0 is refused below, so a truncated file
  // fails before any texel is read.
  const int width = size >= 4 ? doredo::load_be16(file) : 0;
  const int height = size >= 4 ? doredo::load_be16(file + 2) : 0;
  const uint32_t format = size >= 12 ? doredo::load_be32(file + 8) : 0;
  uint64_t offset = 128;
  if (size >= 44 && doredo::load_be32(file + 40) != 0) offset = doredo::load_be32(file + 40);
  const int x = rect[0], y = rect[1], w = rect[2], h = rect[3];
  // Measured in 64 bits: the offset and the texel bytes of a large claim wrap in 32.
  const uint64_t need = offset + 64ull * uint64_t((width + 3) / 4) * uint64_t((height + 3) / 4);
  // The piece must have the exact size of the US pill, because the wiping and cutting columns are
  // fixed. x + 142 and y + 49 are its last column and row, which must lie inside the sheet.
  if (format != kFormatRgba8 || w != kQuitW || h != kQuitH || x + 142 >= width || y + 49 >= height || need > size) {
    fprintf(stderr,
            "[load_save] %s: the language's Quit picture isn't as measured (%d x %d format %02x, piece %d,%d %dx%d): "
            "the US Quit\n",
            lang, width, height, unsigned(format), x, y, w, h);
    return false;
  }
  out = read_rgba8(file + offset, size_t(need - offset), width, x, y);
  return true;
}

bool language_quit(const char* lang, Pic& out) {
  uint16_t rect[4] = {};
  size_t size = 0;
  void* file = pc_word_pictures_piece(lang, kSpriteQuit, rect, &size);
  if (file == nullptr) {
    fprintf(stderr,
            "[load_save] %s: the language's Quit picture isn't there (no disc, not read yet, or the word pictures are "
            "off)\n",
            lang);
    return false;
  }
  const bool ok = quit_from_texture(lang, static_cast<const uint8_t*>(file), size, rect, out);
  // The piece comes from malloc, unlike put_word's buffer. The pixels are already copied into
  // `out` by now.
  free(file);
  return ok;
}

bool quit_shorter_lang(const Pic& usQuit, const Pic& langQuit, Pic& out) {
  (void)usQuit;
  const Pic plain = paint_out(langQuit);
  int wl = -1, wr = -1, wt = -1, wb = -1;
  for (int y = 0; y < langQuit.h; ++y) {
    for (int x = 0; x < langQuit.w; ++x) {
      // The word is found as whatever paint_out changed: any pixel that differs from the wiped
      // pill belongs to it, shadow and soft edges included.
      if (same_pixel(langQuit, plain, x, y)) continue;
      if (wl < 0 || x < wl) wl = x;
      wr = std::max(wr, x);
      if (wt < 0) wt = y;
      wb = y;
    }
  }
  // Without any difference there is no word to move; one that reaches the top or bottom row means
  // the pill itself differs, and its box can't be trusted.
  if (wr == -1 || wr >= 133 || wl <= 9 || wt <= 0 || wb >= 49) {
    fprintf(stderr,
            "[load_save] the language's Quit pill differs outside its word (x %d-%d, rows %d-%d): the US Quit\n", wl,
            wr, wt, wb);
    return false;
  }
  out = quit_shorter(plain);
  const int ww = wr - wl + 1, wh = wb - wt + 1, dw = std::min(ww, kMaxWord);
  // 18 is half of the 36 columns cut out, so the word keeps its place relative to the pill's
  // middle. A word on columns 40-99 starts at 70 - 18 - 30 = 22. The two limits then keep the
  // margins; at the full 74 pixels they leave x0 = 18 alone.
  int x0 = int(lround((wl + wr + 1) * 0.5 - kRoomL - dw * 0.5));
  x0 = std::max(x0, kRoomL);
  x0 = std::min(x0, kNewW - kRoomR - dw);
  std::vector<float> layer(size_t(ww) * size_t(wh) * 4, 0.0f);
  for (int y = 0; y < wh; ++y) {
    for (int x = 0; x < ww; ++x) {
      if (same_pixel(langQuit, plain, wl + x, wt + y)) continue;
      const uint8_t* p = langQuit.at(wl + x, wt + y);
      const float a = p[3] / 255.0f;
      float* l = &layer[(size_t(y) * size_t(ww) + size_t(x)) * 4];
      // Colours are multiplied by alpha before squeezing, so that clear pixels, left at 0, don't
      // darken the word's edges.
      l[0] = p[0] * a, l[1] = p[1] * a, l[2] = p[2] * a, l[3] = a;
    }
  }
  if (ww > kMaxWord) layer = squeeze_rows(layer, ww, wh, kMaxWord);
  for (int y = 0; y < wh; ++y) {
    for (int x = 0; x < dw; ++x) {
      const float* l = &layer[(size_t(y) * size_t(dw) + size_t(x)) * 4];
      // The Lanczos kernel has negative lobes and can overshoot, so alpha is capped at 1 and
      // colours below are held to 0-255.
      const float a = std::min(l[3], 1.0f);
      const int px = x0 + x, py = wt + y;
      if (a <= 0.0f || px < 0 || py < 0 || px >= out.w || py >= out.h) continue;
      uint8_t* d = out.at(px, py);
      const double da = d[3] / 255.0, oa = da * (1 - a) + a;
      for (int k = 0; k < 3; ++k) {
        d[k] = oa > 0 ? clamp_round(std::clamp((d[k] * da * (1 - a) + std::max(l[k], 0.0f)) / oa, 0.0, 255.0)) : 0;
      }
      d[3] = clamp_round(oa * 255.0);
    }
  }
  fprintf(stderr, "[load_save] the language's Quit word (%d px wide%s) on the 107 px pellet at x %d\n", ww,
          ww > kMaxWord ? ", squeezed to 74" : "", x0);
  return true;
}

bool make_pictures(const char* lang) {
  if (lang == nullptr) lang = "en";
  u8* tex = pc_game_ui.resource_find != nullptr ? pc_game_ui.resource_find(kTexTopMenu) : nullptr;
  if (tex == nullptr || pc_game_ui.texture_lock == nullptr) {
    fprintf(stderr, "[load_save] the title's texture 0x%08X isn't loaded: no LOAD SAVE\n", unsigned(kTexTopMenu));
    return false;
  }
  int w = doredo::load_be16(tex), h = doredo::load_be16(tex + 2);
  uint32_t format = doredo::load_be32(tex + 8);
  if (!plausible(w, h)) {
    // The record may hold its size in the host's order.
    const int sw = ((w & 0xFF) << 8) | (w >> 8), sh = ((h & 0xFF) << 8) | (h >> 8);
    if (!plausible(sw, sh)) {
      fprintf(stderr, "[load_save] the title's texture has an unexpected size (%d x %d / %d x %d): no LOAD SAVE\n", w,
              h, sw, sh);
      return false;
    }
    w = sw, h = sh;
    format = doredo::byte_swapped(format);
  }
  fprintf(stderr, "[load_save] title texture %d x %d (format word %08x)\n", w, h, unsigned(doredo::load_be32(tex + 8)));
  // The pellets are cut as tiled RGBA8 from texels of that size: a texture of another
  // format holds fewer bytes than that reading would take.
  if (format != kFormatRgba8) {
    fprintf(stderr,
            "[load_save] the title's texture is not the tiled RGBA8 it is cut from (format %02x): no LOAD SAVE\n",
            unsigned(format));
    return false;
  }
  const uint8_t* texels = static_cast<const uint8_t*>(pc_game_ui.texture_lock(tex));
  const size_t bytes = size_t((w + 3) / 4) * size_t((h + 3) / 4) * 64;
  // A failed lock gives a clear picture instead of a null read. The pixels are copied here, so the
  // texture can be unlocked before any drawing.
  const Pic quit = texels != nullptr ? read_rgba8(texels, bytes, w, kQuitCropX, kQuitCropY) : make_pic(kQuitW, kQuitH);
  if (pc_game_ui.texture_unlock != nullptr) pc_game_ui.texture_unlock(tex);

  Pic load = load_pellet(quit);
  Pic quit2;
  bool own = false;
  if (own_word_language(lang)) {
    // The word goes on a copy: if the language's Quit then fails, `load` is still blank for the
    // English word. LOAD and Quit thus never end up in different languages.
    Pic withWord = load, langQuit;
    if (put_word(withWord, lang) && language_quit(lang, langQuit) && quit_shorter_lang(quit, langQuit, quit2)) {
      load = withWord;
      own = true;
    } else {
      fprintf(stderr, "[load_save] %s: LOAD and Quit stay English (the reason is above)\n", lang);
    }
  }
  if (!own) {
    quit2 = quit_shorter(quit);
    (void)put_word(load, "en");
  }

  std::vector<uint8_t> atlas(size_t(kAtlasW) * kAtlasH * 4, 0);
  for (int y = 0; y < kQuitH; ++y) {
    memcpy(&atlas[size_t(y) * kAtlasW * 4], load.at(0, y), size_t(kNewW) * 4);
    // Each row copies 107 pixels from both pellets, so both must be exactly kNewW wide;
    // quit_shorter gives that from a 143-pixel pill.
    memcpy(&atlas[(size_t(y) * kAtlasW + kQuit2X) * 4], quit2.at(0, y), size_t(kNewW) * 4);
  }
  // resource_find can't be null here, since the title texture was found through it. A texture made
  // by an earlier call is found again and repainted, and only a new one is registered.
  u8* t = pc_game_ui.resource_find(kTexId);
  const bool made = t == nullptr;
  if (made && pc_game_ui.texture_create != nullptr)
    t = static_cast<u8*>(pc_game_ui.texture_create(kAtlasW, kAtlasH, 0x45));
  if (t == nullptr) {
    fprintf(stderr, "[load_save] no room for LOAD SAVE's texture: no LOAD SAVE\n");
    return false;
  }
  pc_name_keyboard::write_rgba8_tiles(static_cast<uint8_t*>(pc_game_ui.texture_lock(t)), atlas.data(), kAtlasW,
                                      kAtlasH);
  if (pc_game_ui.texture_unlock != nullptr) pc_game_ui.texture_unlock(t);
  if (made && pc_game_ui.resource_register != nullptr) pc_game_ui.resource_register(t, kResGroup, kTexId);
  // This is the language asked for, even when the pellets fell back to English.
  s_picLang = lang;
  fprintf(stderr, "[load_save] the pellets made for the language \"%s\" (%s)\n", lang,
          own ? "its own word and Quit" : "LOAD and Quit");
  return true;
}

}  // namespace pc_title
