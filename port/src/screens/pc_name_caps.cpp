// The name keyboard's small pictures that the game's data lacks (the pad's Y badge, a
// space-bar cap and the Shift, Backspace and Enter key caps), drawn by distance with 4 x 4
// samples a pixel, written in the console's tiled 32-bit layout into game textures, and
// served to the game's sprite lookup under sprite indexes of their own. Each picture is
// tried once; a failed one stays missing and its label is drawn without it.
#include <math.h>
#include <string.h>

#include <functional>

#include "doredo/byte_order.hpp"
#include "pc_lowmem.h"
#include "pc_name_keyboard.h"

namespace pc_name_keyboard {

namespace {

// Shapes are described as distance functions, sampled into RGBA pixels by render, and turned by
// make_sprite into a texture plus a 24-byte sprite row. The drawing code asks for a picture first,
// which builds it once and keeps the row; the game then looks the index up through menu_extra,
// which returns that row or passes the request to the handler installed before it. pictures_reset
// clears the rows and the tried flags, so the next draw builds them again.
constexpr int32_t kTextureFormat = 69;  // 32-bit RGBA
constexpr uint32_t kResGroup = uint32_t('V') << 8 | uint32_t('K');
constexpr uint32_t kTemplateSprite = 192;
constexpr int32_t kSpriteRowBytes = 24;

// Packs four characters with the first in the top byte: "VKYB" becomes 0x564B5942.
constexpr uint32_t tex_id(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
         uint32_t(uint8_t(s[3]));
}

u8* s_badgeSprite = nullptr;
u8* s_capSprite = nullptr;
bool s_badgeTried = false, s_capTried = false;
u8* s_keySprites[3] = {};
bool s_keysTried = false;
void* (*s_prevMenuExtra)(s32, u32) = nullptr;

// Screen centres of the three key caps and the screen y of the labels they sit on.
constexpr int32_t kCentreX[3] = {521, 522, 521};
constexpr int32_t kCentreY[3] = {289, 345, 402};
constexpr int32_t kLabelY[3] = {278, 334, 389};

struct P {
  float x, y;
};

// Projects p onto the segment and clamps t to 0..1, so beyond an end the distance is to that end
// point and strokes get round caps. A segment of zero length is treated as a point.
float seg_dist(P p, P a, P b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len2 = dx * dx + dy * dy;
  float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  const float ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
  return sqrtf(ex * ex + ey * ey);
}

// Returns the distance to the nearest edge, whichever side p is on. The inside flag flips for each
// edge crossed by a ray going right from p. The first test rejects horizontal edges, which also
// keeps the division from having a zero divisor.
float poly_dist(P p, const P* pts, int n, bool* inside) {
  float best = 1e9f;
  bool in = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const float d = seg_dist(p, pts[j], pts[i]);
    if (d < best) best = d;
    if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
        p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x) {
      in = !in;
    }
  }
  if (inside != nullptr) *inside = in;
  return best;
}

// Signed distance to a box centred on the origin: negative inside, zero on the edge. For half
// sizes 10 and 6 with radius 3, the centre gives qx = -7 and qy = -3, so the result is -3 - 3 =
// -6, the distance to the top edge.
float rounded_box(float x, float y, float hx, float hy, float r) {
  const float qx = fabsf(x) - hx + r, qy = fabsf(y) - hy + r;
  const float ox = qx > 0 ? qx : 0, oy = qy > 0 ? qy : 0;
  const float in = qx > qy ? qx : qy;
  return sqrtf(ox * ox + oy * oy) + (in < 0 ? in : 0) - r;
}

struct Rgb {
  int r, g, b;
};

// A sample's colour, or false outside the shape; x and y from the picture's corner.
using Shader = std::function<bool(float x, float y, Rgb* c)>;

std::vector<uint8_t> render(int32_t w, int32_t h, const Shader& shade) {
  std::vector<uint8_t> out(size_t(w) * size_t(h) * 4, 0);
  for (int32_t py = 0; py < h; ++py) {
    for (int32_t px = 0; px < w; ++px) {
      int count = 0, r = 0, g = 0, b = 0;
      for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
          Rgb c{};
          if (!shade(float(px) + (float(i) + 0.5f) / 4.0f, float(py) + (float(j) + 0.5f) / 4.0f, &c)) continue;
          ++count;
          r += c.r;
          g += c.g;
          b += c.b;
        }
      }
      // A pixel with no sample inside stays transparent black from the vector's initial zeros.
      if (count == 0) continue;
      uint8_t* o = &out[(size_t(py) * size_t(w) + size_t(px)) * 4];
      // The colour is averaged over the samples inside the shape alone, so edge pixels fade
      // through alpha without darkening. Adding count / 2 rounds to nearest.
      o[0] = uint8_t((r + count / 2) / count);
      o[1] = uint8_t((g + count / 2) / count);
      o[2] = uint8_t((b + count / 2) / count);
      // Coverage becomes alpha: 16 samples give 255 and 8 give (2040 + 8) / 16 = 128.
      o[3] = uint8_t((count * 255 + 8) / 16);
    }
  }
  return out;
}

constexpr Rgb kBorder{0x2C, 0x2C, 0x32}, kFace{0xD6, 0xD8, 0xDC}, kInk{0x1E, 0x1E, 0x22};

// An ellipse with a letter made of three strokes. The order of the tests gives the layers: light
// stroke first, then a dark outline one pixel wider, then the face, and the rim for what is left.
bool badge(float x, float y, Rgb* c) {
  const float dx = x - 10, dy = y - 12;
  if ((dx / 9.5f) * (dx / 9.5f) + (dy / 11.5f) * (dy / 11.5f) >= 1) return false;
  const P p{x, y};
  float d = seg_dist(p, {7, 7.8f}, {10, 12.3f});
  d = fminf(d, seg_dist(p, {13, 7.8f}, {10, 12.3f}));
  d = fminf(d, seg_dist(p, {10, 12.3f}, {10, 16.6f}));
  if (d < 0.85f) {
    *c = {0xF8, 0xF8, 0xF8};
  } else if (d < 1.85f) {
    *c = {0x28, 0x28, 0x2D};
  } else if ((dx / 8.25f) * (dx / 8.25f) + (dy / 10.25f) * (dy / 10.25f) < 1) {
    *c = {0xC4, 0xC6, 0xCC};
  } else {
    *c = {0x2C, 0x2C, 0x32};
  }
  return true;
}

bool space_cap(float x, float y, Rgb* c) {
  const float d = rounded_box(x - 10, y - 6, 10, 6, 3);
  if (d >= 0) return false;
  *c = d > -1.2f ? kBorder : kFace;
  return true;
}

// The points are relative to the cap's centre, with y growing downwards. Signs 0 and 1 are drawn
// as outlines about 1.6 pixels wide; sign 2 has a filled arrow head, which is why it uses the
// inside flag.
bool key_sign(int which, P p) {
  if (which == 0) {
    static const P arrow[] = {{0, -9}, {8, 0}, {4, 0}, {4, 8}, {-4, 8}, {-4, 0}, {-8, 0}};
    return poly_dist(p, arrow, 7, nullptr) < 0.8f;
  }
  if (which == 1) {
    static const P sign[] = {{-11, 0}, {-5, -6}, {10, -6}, {10, 6}, {-5, 6}};
    return poly_dist(p, sign, 5, nullptr) < 0.8f || seg_dist(p, {-1, -3}, {5, 3}) < 0.8f ||
           seg_dist(p, {-1, 3}, {5, -3}) < 0.8f;
  }
  static const P head[] = {{-10, 3}, {-5, -1.5f}, {-5, 7.5f}};
  bool inside = false;
  poly_dist(p, head, 3, &inside);
  return inside || seg_dist(p, {8, -7}, {8, 3}) < 0.9f || seg_dist(p, {8, 3}, {-6, 3}) < 0.9f;
}

bool key_cap(int which, float x, float y, Rgb* c) {
  const P p{x - 16, y - 14};
  const float d = rounded_box(p.x, p.y, 16, 14, 4);
  if (d >= 0) return false;
  *c = key_sign(which, p) ? kInk : d > -1.3f ? kBorder : kFace;
  return true;
}

u8* make_picture(int32_t which, uint32_t texture_id) {
  int32_t w = 0, h = 0;
  const std::vector<uint8_t> rgba = picture(which, &w, &h);
  return make_sprite(texture_id, w, h, rgba.data());
}

}  // namespace

// Each 4 x 4 tile takes 64 bytes: sixteen alpha-red pairs, then sixteen green-blue pairs. Tiles
// run left to right, then down. A 20 x 12 picture has 5 x 3 tiles, or 960 bytes. Positions beyond
// the picture in a partly filled tile are written as zeros, so dst must hold whole tiles.
void write_rgba8_tiles(uint8_t* dst, const uint8_t* rgba, int32_t w, int32_t h) {
  const int32_t tiles_x = (w + 3) / 4, tiles_y = (h + 3) / 4;
  for (int32_t ty = 0; ty < tiles_y; ++ty) {
    for (int32_t tx = 0; tx < tiles_x; ++tx) {
      uint8_t* tile = dst + (size_t(ty) * size_t(tiles_x) + size_t(tx)) * 64;
      for (int32_t k = 0; k < 16; ++k) {
        const int32_t x = tx * 4 + k % 4, y = ty * 4 + k / 4;
        uint8_t px[4] = {0, 0, 0, 0};
        if (x < w && y < h) memcpy(px, rgba + (size_t(y) * size_t(w) + size_t(x)) * 4, 4);
        tile[k * 2] = px[3];
        tile[k * 2 + 1] = px[0];
        tile[32 + k * 2] = px[1];
        tile[32 + k * 2 + 1] = px[2];
      }
    }
  }
}

// Picture 0 is the badge, 1 the space cap and 2 to 4 the key caps, whose key_sign number is which
// - 2.
std::vector<uint8_t> picture(int32_t which, int32_t* w, int32_t* h) {
  if (which == 0) {
    *w = 20, *h = 24;
    return render(20, 24, badge);
  }
  if (which == 1) {
    *w = 20, *h = 12;
    return render(20, 12, space_cap);
  }
  *w = 32, *h = 28;
  const int key = which - 2;
  return render(32, 28, [key](float x, float y, Rgb* c) { return key_cap(key, x, y, c); });
}

// Returns a row for the whole texture, or null when a needed game function, the template, the
// texture or the memory is missing.
u8* make_sprite(uint32_t texture_id, int32_t w, int32_t h, const uint8_t* rgba) {
  const PcGameUi& t = pc_game_ui;
  if (t.ready == 0 || t.texture_create == nullptr || t.menu_sprite == nullptr || rgba == nullptr) return nullptr;
  const u8* model = t.menu_sprite(kTemplateSprite);
  if (model == nullptr) return nullptr;
  void* texture = t.texture_create(w, h, kTextureFormat);
  if (texture == nullptr) return nullptr;
  if (t.texture_lock != nullptr) {
    if (auto* pixels = static_cast<uint8_t*>(t.texture_lock(texture))) {
      write_rgba8_tiles(pixels, rgba, w, h);
      if (t.texture_unlock != nullptr) t.texture_unlock(texture);
    }
  }
  if (t.resource_register != nullptr) t.resource_register(static_cast<u8*>(texture), kResGroup, texture_id);
  u8* row = static_cast<u8*>(pc_lowmem_alloc(kSpriteRowBytes));
  if (row == nullptr) return nullptr;
  // Fields not set below are inherited from the template's row. The ones set are stored
  // big-endian: the origin at 8 and 10, the size at 12 and 14, and the texture id at 16.
  memcpy(row, model, kSpriteRowBytes);
  row[7] = 255;
  doredo::store_be16(row + 8, 0);
  doredo::store_be16(row + 10, 0);
  doredo::store_be16(row + 12, uint16_t(w));
  doredo::store_be16(row + 14, uint16_t(h));
  doredo::store_be32(row + 16, texture_id);
  return row;
}

u8* badge_sprite() {
  if (!s_badgeTried) {
    // Marked before the attempt, so a failure isn't repeated on each draw.
    s_badgeTried = true;
    s_badgeSprite = make_picture(0, tex_id("VKYB"));
  }
  return s_badgeSprite;
}

u8* cap_sprite() {
  if (!s_capTried) {
    s_capTried = true;
    s_capSprite = make_picture(1, tex_id("VKSB"));
  }
  return s_capSprite;
}

void draw_key_cap(u8* window, int32_t which) {
  if (!state().keys_look || which < 0 || which > 2) return;
  if (!s_keysTried) {
    s_keysTried = true;
    static const char ids[3][5] = {"VKK1", "VKK2", "VKK3"};
    for (int i = 0; i < 3; ++i) s_keySprites[i] = make_picture(2 + i, tex_id(ids[i]));
  }
  // The caps are shown as a set: if one picture failed, none is drawn.
  if (s_keySprites[0] == nullptr || s_keySprites[1] == nullptr || s_keySprites[2] == nullptr) return;
  if (pc_game_ui.draw_sprite == nullptr) return;
  // Subtracting 14, half the cap's height, turns its centre into its top edge, and subtracting
  // kLabelY makes that relative to the label. For the first cap this gives y = 289 - 14 - 278 =
  // -3.
  pc_game_ui.draw_sprite(s16(kCentreX[which] - 568), s16(kCentreY[which] - 14 - kLabelY[which]), window,
                         kSpriteKeyShift + uint32_t(which));
}

void pictures_reset() {
  s_badgeSprite = s_capSprite = nullptr;
  s_badgeTried = s_capTried = s_keysTried = false;
  for (u8*& k : s_keySprites) k = nullptr;
}

void set_prev_menu_extra(void* (*prev)(s32, u32)) {
  // Storing menu_extra as its own predecessor would make it call itself without end for an index
  // it doesn't know.
  if (prev != menu_extra) s_prevMenuExtra = prev;
}

// Looks up rows but doesn't build them, so an index has a picture only after its sprite function
// or the atlas build has run. A null row falls through to the previous handler.
void* menu_extra(int32_t kind, uint32_t index) {
  if (kind == 1) {
    u8* row = nullptr;
    if (index >= kSpriteText0 && index < kSpriteText0 + uint32_t(text_sprite_count())) {
      row = text_sprite_row(int32_t(index - kSpriteText0));
    } else if (index == kSpriteY) {
      row = s_badgeSprite;
    } else if (index == kSpriteSpace) {
      row = s_capSprite;
    } else if (index >= kSpriteKeyShift && index < kSpriteKeyShift + 3) {
      row = s_keySprites[index - kSpriteKeyShift];
    }
    if (row != nullptr) return row;
  }
  return s_prevMenuExtra != nullptr ? s_prevMenuExtra(kind, index) : nullptr;
}

void show_icons(u8* window, bool show) {
  if (pc_game_ui.window_piece_alpha == nullptr || window == nullptr) return;
  const u8 a = show ? 255 : 0;
  pc_game_ui.window_piece_alpha(window, 33, 42, a);
  pc_game_ui.window_piece_alpha(window, 36, 35, a);
  pc_game_ui.window_piece_alpha(window, 38, 33, a);
}

}  // namespace pc_name_keyboard
