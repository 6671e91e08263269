// Drawing one window sprite: its blend, callback, textured quad, primitive and message,
// modulated by the window's colour; menu sprite records drawn outside any list; and the
// decoration items' callback.
#include <math.h>
#include "kx/data_decl.h"
#include "menu/menu_data.h"
#include <string.h>

#include <initializer_list>
#include <utility>

#include "kx/kx_gfx.h"
#include "kx/kx_res.h"
#include "kx/kx_sprite.h"
#include "kx/kx_texture.h"
#include "menu/menu_draw.h"
#include "menu_internal.h"
#include "msg/kx_msg_print.h"
#include "pelorin/os_stubs.h"
#include "smooth/smooth_services.h"
#include "vask/bridge/debug.h"
#include "vask/bridge/hooks.h"

using namespace menu;

extern "C" {
void* pc_win_sprite_stand_in = nullptr;
}

namespace {

// Under VASK_CURSOR_LOG the sprites of items 1580-1596 and 2177 are told each time what they
// are drawn with changes: one remembered hash of window alpha, colour, flags and place an item.
void tell_sprite_draw(const WindowWork* window, const WinSprite* sprite) {
  const s32 item = sprite->itemId;
  s32 slot = -1;
  if (item >= 1580 && item <= 1596) slot = item - 1580;
  if (item == 2177) slot = 17;
  if (slot < 0) return;
  static u32 s_told[18];
  static bool s_any[18];
  u32 hash = 2166136261u;
  const auto mix = [&hash](u32 v) { hash = (hash ^ v) * 16777619u; };
  mix(window->color[3]);
  for (int i = 0; i < 4; ++i) mix(sprite->color[i]);
  mix(sprite->drawFlags);
  mix(u32(u16(sprite->x)) | u32(u16(sprite->y)) << 16);
  mix(u32(u16(window->x)) | u32(u16(window->y)) << 16);
  if (s_any[slot] && s_told[slot] == hash) return;
  s_any[slot] = true;
  s_told[slot] = hash;
  const bool found = sprite->textureId != 0 && KXresFindById(sprite->textureId) != nullptr;
  OSReport(
      "[spritedraw] item %d rgba %02x%02x%02x%02x ctx %02x%02x%02x%02x drawFlags %u kind %u tex %08x found %d at %d,%d "
      "size %d,%d ctx at %d,%d scale %g,%g rot %g\n",
      int(item), unsigned(sprite->color[0]), unsigned(sprite->color[1]), unsigned(sprite->color[2]),
      unsigned(sprite->color[3]), unsigned(window->color[0]), unsigned(window->color[1]), unsigned(window->color[2]),
      unsigned(window->color[3]), unsigned(sprite->drawFlags), unsigned(sprite->kind), unsigned(sprite->textureId),
      found ? 1 : 0, int(sprite->x), int(sprite->y), int(sprite->width), int(sprite->height), int(window->x),
      int(window->y), double(sprite->scaleX), double(sprite->scaleY), double(sprite->rotation));
}


void set_blend(u8 kind) {
  switch (kind) {
    case 1:
      gfxSetAlphaCompare(1, 6, 0, 1, 0, 0);
      gfxSetBlendMode(1, 4, 0);
      break;
    case 2: gfxSetBlendMode(1, 6, 1); break;
    default: gfxSetBlendMode(1, 6, 7); break;
  }
}

struct Rgba {
  u8 c[4];
};

Rgba modulate(const WindowWork* w, const WinSprite* s) {
  Rgba out;
  for (int i = 0; i < 4; ++i) out.c[i] = u8(u32(s->color[i]) * w->color[i] / 255);
  return out;
}

void vertex(f32 x, f32 y, const Rgba& c, f32 u, f32 v) {
  gfxVtxPos2f32(x, y);
  gfxVtxColor4u8(0, c.c[0], c.c[1], c.c[2], c.c[3]);
  for (u8 t = 0; t < 3; ++t) gfxVtxTexCoord(t, u, v);
}

void solid(const Rgba& c, u8 primitive, std::initializer_list<std::pair<f32, f32>> points) {
  gfxSetVtxDesc(menuVtxDesc);
  // Vertex colours on, texturing and lighting off, whatever the screen drew before: a lit
  // model leaves the colour to its lights, and a box with no colour channel draws nothing.
  gfxSetFlags(1);
  gfxClearFlags(6);
  gfxSetTevStage(0, 0, 0, 0, 4);
  gfxSetPrimitive(primitive);
  gfxBegin(u16(points.size()));
  for (const auto& [x, y] : points) vertex(x, y, c, 0.0f, 0.0f);
  gfxEnd();
}

// The texture range of one axis: the crop as it is when drawn at its own size, else inset
// by a texel on each side so that filtering does not bleed in the neighbours.
void range(s16 crop, s16 cropSize, s32 drawn, u16 size, f32* a, f32* b) {
  const f32 n = size != 0 ? f32(size) : 1.0f;
  if (cropSize == drawn) {
    *a = f32(crop) / n;
    *b = f32(crop + cropSize) / n;
  } else {
    const s32 inner = cropSize - 2 > 0 ? cropSize - 2 : 0;
    *a = f32(crop + 1) / n;
    *b = f32(crop + 1 + inner) / n;
  }
}

constexpr f32 kPi = 3.14159265358979f;

}  // namespace

extern "C" {

void winSpriteDrawTexture(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  const Rgba c = modulate(window, sprite);
  auto* tex = static_cast<KXtextureHandle*>(pc_win_sprite_stand_in != nullptr ? pc_win_sprite_stand_in
                                                                              : KXresFindById(sprite->textureId));
  const s32 aw = sprite->width < 0 ? -sprite->width : sprite->width;
  const s32 ah = sprite->height < 0 ? -sprite->height : sprite->height;
  f32 u0 = 0.0f, u1 = 1.0f, v0 = 0.0f, v1 = 1.0f;
  gfxSetVtxDesc(menuVtxDesc);
  if (tex != nullptr) {
    range(sprite->cropX, sprite->cropWidth, aw, tex->width, &u0, &u1);
    range(sprite->cropY, sprite->cropHeight, ah, tex->height, &v0, &v1);
    // Texture coordinate 0 and vertex colours on, lighting off, whatever was drawn before
    // (a fade's quad leaves texturing off, and the quad would show as a flat box).
    gfxSetFlags(3);
    gfxClearFlags(4);
    gfxSetTevStage(0, 0, 0, 0, 0);  // texture x vertex colour
    gfxLoadTexture(0, tex);
  } else {
    gfxSetTevStage(0, 0, 0, 0, 4);
  }
  if (sprite->width < 0) std::swap(u0, u1);
  if (sprite->height < 0) std::swap(v0, v1);
  // Scaled and turned about the quad's centre.
  const f32 cx = f32(sprite->x) + f32(aw) * 0.5f, cy = f32(sprite->y) + f32(ah) * 0.5f;
  const f32 hw = f32(aw) * sprite->scaleX * 0.5f, hh = f32(ah) * sprite->scaleY * 0.5f;
  const f32 cs = cosf(sprite->rotation), sn = sinf(sprite->rotation);
  const f32 corner[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
  const f32 uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  gfxSetPrimitive(6);
  gfxBegin(4);
  for (int i = 0; i < 4; ++i) {
    const f32 x = cx + corner[i][0] * cs - corner[i][1] * sn;
    const f32 y = cy + corner[i][0] * sn + corner[i][1] * cs;
    vertex(x, y, c, uv[i][0], uv[i][1]);
  }
  gfxEnd();
}

void winSpriteDraw(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  if (cursor_log_on()) tell_sprite_draw(window, sprite);
  set_blend(sprite->kind);
  if ((sprite->drawFlags & 0x08) && sprite->drawCallback != 0) {
    // What the callback draws (its boxes and sprites as much as its texts, which set the
    // view for themselves) stands at its item's place: the view follows the origin there
    // and back, else a bar drawn after a text stands where the text's item is.
    fn_800FE6D0(s16(window->x + sprite->x), s16(window->y + sprite->y));
    spriteSetEnv();
    set_blend(sprite->kind);
    reinterpret_cast<SpriteFn>(uintptr_t(sprite->drawCallback))(window, sprite);
    fn_800FE6D0(window->x, window->y);
    spriteSetEnv();
    set_blend(sprite->kind);
  }
  if ((sprite->flags & 0x02) == 0) return;
  const Rgba c = modulate(window, sprite);
  if (c.c[3] == 0) return;
  const s32 aw = sprite->width < 0 ? -sprite->width : sprite->width;
  const s32 ah = sprite->height < 0 ? -sprite->height : sprite->height;
  if (VaskHook_Ui2DDraw != nullptr) {
    VaskUi2DPiece piece;
    memset(&piece, 0, sizeof piece);
    piece.source = VASK_UI2D_SPRITE;
    piece.window = u32(window->id);
    piece.activeWindow = u32(winSysWork.activeID);
    piece.item = sprite->itemId;
    piece.texture = (sprite->drawFlags & 0x01) ? sprite->textureId : 0;
    piece.primitive = (sprite->drawFlags & 0x02) ? sprite->primitive : 0;
    piece.cropX = sprite->cropX;
    piece.cropY = sprite->cropY;
    piece.x = s16(s32(f32(window->x + sprite->x) + (f32(aw) - f32(aw) * sprite->scaleX) * 0.5f));
    piece.y = s16(s32(f32(window->y + sprite->y) + (f32(ah) - f32(ah) * sprite->scaleY) * 0.5f));
    piece.w = s16(s32(f32(aw) * sprite->scaleX));
    piece.h = s16(s32(f32(ah) * sprite->scaleY));
    piece.recordMode = -1;
    piece.caller = __builtin_return_address(0);
    VaskHook_Ui2DDraw(&piece);
  }
  if (sprite->drawFlags & 0x01) winSpriteDrawTexture(window, sprite);
  if (sprite->drawFlags & 0x02) {
    const f32 x = sprite->x, y = sprite->y;
    const Rgba tint = {{u8(u32(c.c[0]) * u16(sprite->cropX) / 255), u8(u32(c.c[1]) * u16(sprite->cropY) / 255),
                        u8(u32(c.c[2]) * u16(sprite->cropWidth) / 255), c.c[3]}};
    switch (sprite->primitive) {
      case 0x10000:
        solid(c, 3, {{x, y}, {x + sprite->cropX, y + sprite->cropY}, {x + sprite->width, y + sprite->height}});
        break;
      case 0x10001: windowDrawPanel(sprite->x, sprite->y, sprite->width, sprite->height); break;
      case 0x10002: solid(tint, 7, {{x, y}, {x + sprite->width, y + sprite->height}}); break;
      case 0x10003:
        gfxSetLineWidth(1.0f);
        solid(tint, 1, {{x, y}, {f32(sprite->width), f32(sprite->height)}});
        break;
      case 0x10004: fn_8001E644(sprite->x, sprite->y, sprite->width, sprite->height, c.c[3]); break;
      default: break;
    }
  }
  if (sprite->drawArg != 0) {
    const u32 rgba = (u32(c.c[0]) << 24) | (u32(c.c[1]) << 16) | (u32(c.c[2]) << 8) | c.c[3];
    KXmsgPrintRect(sprite->x, sprite->y, sprite->width, sprite->height, s32(rgba), sprite->drawArg);
  }
}

void windowDrawSprite2(s32 x, s32 y, s32 width, s32 height, u32 rgba, WindowWork* window, u16 spriteId, u32 flip) {
  const u8* r = menuSpriteBiosGetPtr(spriteId);
  if (r == nullptr) return;
  WinSprite node;
  memset(&node, 0, sizeof node);
  node.flags = 0x07;
  node.scaleX = node.scaleY = 1.0f;
  node.x = s16(x + s8(r[5]));
  node.y = s16(y + s8(r[6]));
  node.width = s16((flip & 0x01) ? -width : width);
  node.height = s16((flip & 0x02) ? -height : height);
  node.cropX = s16(doredo::load_be16(r + 8));
  node.cropY = s16(doredo::load_be16(r + 10));
  node.cropWidth = s16(doredo::load_be16(r + 12));
  node.cropHeight = s16(doredo::load_be16(r + 14));
  const u16 head = doredo::load_be16(r);
  if (((head >> 12) & 3) == 1) {
    node.drawFlags = 0x01;
    node.textureId = doredo::load_be32(r + 16);
  } else if (((head >> 12) & 3) == 2) {
    node.drawFlags = 0x02;
    node.primitive = doredo::load_be32(r + 16);
  }
  node.color[0] = u8(rgba >> 24);
  node.color[1] = u8(rgba >> 16);
  node.color[2] = u8(rgba >> 8);
  node.color[3] = u8(u32(u8(rgba)) * r[7] / 255);
  // The tag names the caller's window by its console address (0 for none, and never the
  // neutral stand-in below); window slots live in the console's low memory.
  const uintptr_t windowAddress = reinterpret_cast<uintptr_t>(window);
  const u32 tagWindow = windowAddress <= 0xFFFFFFFFu ? u32(windowAddress) : 0;
  WindowWork neutral;
  if (window == nullptr) {
    memset(&neutral, 0, sizeof neutral);
    memset(neutral.color, 255, 4);
    neutral.scaleX = neutral.scaleY = 1.0f;
    fn_800FE6AC(&neutral.x, &neutral.y);
    window = &neutral;
  }
  pc_vask_2d_tag(s32(0x40000u | spriteId), 0, tagWindow, 0.0f);
  winSpriteDraw(window, &node);
  pc_vask_2d_tag(0, 0, 0, 0.0f);
}

void windowDrawSprite(s32 x, s32 y, WindowWork* window, u16 spriteId, u32 flip) {
  if (spriteId == 0) return;
  const u8* r = menuSpriteBiosGetPtr(spriteId);
  if (r == nullptr) return;
  windowDrawSprite2(x, y, s16(doredo::load_be16(r + 12)), s16(doredo::load_be16(r + 14)), 0xFFFFFFFFu, window, spriteId,
                    flip);
}

void fn_80105634(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  // 1 only while both alphas are 255: any fade hides the lines and the gradient at once.
  const u32 f = u32(window->color[3]) * sprite->color[3] / 65025;
  switch (sprite->itemId - 104) {
    case 1:
    case 2:
    case 14:
    case 15:  // the turning rings
      sprite->rotation = fmodf(sprite->rotation + kPi / 180.0f, 2.0f * kPi);
      break;
    case 3:
    case 16:
    case 27:  // the lines
      menuDrawScanLines(sprite->width, sprite->height, u8(56 * f));
      break;
    case 0:
    case 13:
    case 26: {  // the gradient
      const u8 top[4] = {0x21, 0x3A, 0x44, u8(0xF2 * f)}, bottom[4] = {0x11, 0x27, 0x2B, u8(0xF2 * f)};
      menuDrawGradient(0.0f, 0.0f, f32(sprite->width), f32(sprite->height), top, bottom);
      fn_800FE35C();
      break;
    }
    default: break;
  }
}

}  // extern "C"

// The decoration items turn, stripe and tint through one drawing function.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "104-107 117-120 130-131", fn_80105634);
