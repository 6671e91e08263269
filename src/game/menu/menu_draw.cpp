// The windows' panel, frame and message background, the menus' vertex format, the menu
// models' pictures and the running lights around cursor bars.
#include "menu/menu_draw.h"

#include <math.h>

#include "doredo/byte_order.hpp"
#include "kx/kx_gfx.h"
#include "kx/kx_res.h"
#include "kx/kx_texture.h"
#include "menu/menu_data.h"
#include "menu/win_sprite.h"
#include "pelorin/gx_enum.h"

namespace {

// Sends position, colour, then texture coordinates; call it only between gfxBegin and gfxEnd, as
// many times as the count given to gfxBegin. The zero coordinates are fillers for drawers that
// sample no texture.
void vertex(f32 x, f32 y, u8 r, u8 g, u8 b, u8 a) {
  gfxVtxPos2f32(x, y);
  gfxVtxColor4u8(0, r, g, b, a);
  for (u8 t = 0; t < 3; ++t) gfxVtxTexCoord(t, 0.0f, 0.0f);
}

// This state outlasts the call, so several batches can follow one untextured(), until something
// textured is drawn.
void untextured() {
  gfxSetVtxDesc(menuVtxDesc);
  // Vertex colours on, texturing and lighting off, whatever the screen drew before.
  gfxSetFlags(1);
  gfxClearFlags(6);
  gfxSetTevStage(0, 0, 0, 0, 4);  // the vertex colour alone
}

// A menu sprite record's size and its drawing offsets.
struct SpriteBox {
  // The zeros stand when a sprite has no record: its size and offsets then drop out of the layout
  // sums.
  s32 width = 0, height = 0, dx = 0, dy = 0;
};
SpriteBox sprite_box(u16 id) {
  SpriteBox b;
  if (const u8* r = menuSpriteBiosGetPtr(id)) {
    // The record is big-endian. The sizes are signed 16-bit values, the offsets signed bytes, so
    // an offset byte of 0xFE is -2.
    b.width = s16(doredo::load_be16(r + 12));
    b.height = s16(doredo::load_be16(r + 14));
    b.dx = s8(r[5]);
    b.dy = s8(r[6]);
  }
  return b;
}

// Packs the colour as RGBA with alpha in the lowest byte: alpha 128 gives 0xFFFFFF80.
u32 white_with(u8 alpha) { return 0xFFFFFF00u | alpha; }

constexpr f32 kPi = 3.14159265358979f;

// Place t (0..1) along the capsule outline of width w and height h: the top edge, the
// right half circle, the bottom edge (2 units up, the light's own height) and the left
// half circle, each in proportion to its length.
void capsule_point(f32 t, f32 w, f32 h, f32* x, f32* y) {
  // The half circles have diameter h, so each is pi * h / 2 long. b1, b2 and b3 are the running
  // shares of the outline at which its parts end: w = 100 and h = 20 give an arc of 31.4, a total
  // of 262.8 and bounds of about 0.38, 0.5 and 0.88.
  const f32 arc = kPi * h * 0.5f;
  const f32 total = 2.0f * (w + arc);
  const f32 b1 = w / total, b2 = (w + arc) / total, b3 = (2.0f * w + arc) / total;
  const f32 r = 0.5f * (h - 2.0f);
  if (t < b1) {
    *x = w * (t / b1);
    *y = 0.0f;
  } else if (t < b2) {
    // Runs from -90 to +90 degrees. With y growing downwards, the point goes from top to bottom
    // and bulges right of w by up to r.
    const f32 a = (t - b1) / (b2 - b1) * kPi - kPi * 0.5f;
    *x = w + r * cosf(a);
    *y = 0.5f * h + r * sinf(a);
  } else if (t < b3) {
    *x = (1.0f - (t - b2) / (b3 - b2)) * w;
    *y = h - 2.0f;
  } else {
    // Runs on from 90 to 270 degrees, where the cosine is not positive: the point climbs back to
    // the top, left of 0.
    const f32 a = (t - b3) / (1.0f - b3) * kPi + kPi * 0.5f;
    *x = r * cosf(a);
    *y = 0.5f * h + r * sinf(a);
  }
}

}  // namespace

extern "C" {

// Null until menuDrawBuildVtxDesc has run; the drawers here hand it to gfxSetVtxDesc as it is, so
// the build comes first.
KXVtxDesc* menuVtxDesc = nullptr;

// Builds the format once and returns at once on later calls. If the allocation fails the pointer
// stays null, and the next call tries again.
void menuDrawBuildVtxDesc(void) {
  if (menuVtxDesc != nullptr) return;
  menuVtxDesc = gfxVtxDescAlloc();
  if (menuVtxDesc == nullptr) return;
  gfxVtxDescClear(menuVtxDesc);
  gfxVtxDescSetAttr(menuVtxDesc, 1, 0, 0, 4, 0, nullptr, 0);  // x, y as floats
  gfxVtxDescSetAttr(menuVtxDesc, 4, 0, 6, 10, 0, nullptr, 0);  // RGBA8
  // One texture coordinate, the one every menu stage samples: a vertex that carries three
  // while the stage reads one is drawn by no device here, so every window frame, sprite
  // picture and cursor stayed off the screen. The drawers' other two coordinates are dropped.
  gfxVtxDescSetAttr(menuVtxDesc, 6, 0, 8, 4, 0, nullptr, 0);
}

void menuDrawRectOutline(s32 x, s32 y, s32 w, s32 h, const u8* rgba) {
  if (rgba == nullptr) return;
  untextured();
  gfxSetPrimitive(7);
  // The count is of the corners sent: the draw layer makes the device room for two
  // vertices a corner, the four the pair turns into.
  gfxBegin(2);
  vertex(f32(x), f32(y), rgba[0], rgba[1], rgba[2], rgba[3]);
  vertex(f32(x + w), f32(y + h), rgba[0], rgba[1], rgba[2], rgba[3]);
  gfxEnd();
}

void menuDrawModelPicture(KXtextureHandle* texture, f32 w, f32 h) {
  if (texture == nullptr) return;
  // The reverse of untextured() for texturing: flag 2 is set here because the picture is sampled.
  gfxSetFlags(3);
  gfxClearFlags(4);
  gfxSetVtxDesc(menuVtxDesc);
  gfxSetTevStage(0, 0, 0, 0, 0);
  gfxLoadTexture(0, texture);
  gfxSetPrimitive(7);
  gfxBegin(2);
  gfxVtxPos2f32(0.0f, 0.0f);
  gfxVtxColor4u8(0, 255, 255, 255, 255);
  gfxVtxTexCoord(0, 0.0f, 0.0f);
  gfxVtxPos2f32(w, h);
  gfxVtxColor4u8(0, 255, 255, 255, 255);
  gfxVtxTexCoord(0, 1.0f, 1.0f);
  gfxEnd();
}

// Takes a place t in 0..1 and cuts it to whole units. A MenuMarqueeDot has no sprite id parameter,
// so a callback using this function supplies the id itself.
void menuDrawMarqueeDot(WindowWork* window, const WinSprite* sprite, f32 t, u16 spriteId, u8 alpha) {
  if (sprite == nullptr) return;
  f32 x = 0.0f, y = 0.0f;
  capsule_point(t, f32(sprite->width), f32(sprite->height), &x, &y);
  windowDrawSprite2(s32(x), s32(y), 2, 2, white_with(alpha), window, spriteId, 0);
}

void menuDrawMarqueeTrails(WindowWork* window, WinSprite* sprite, f32 phase, MenuMarqueeDot dot) {
  if (sprite == nullptr || dot == nullptr) return;
  // The same outline length as the total in capsule_point, so 2 / length is a step of two units,
  // the width of one dot. The check below also keeps that division from meeting zero.
  const f32 length = 2.0f * (f32(sprite->width) + kPi * f32(sprite->height) * 0.5f);
  if (length <= 0.0f) return;
  const f32 spacing = 2.0f / length;
  for (s32 trail = 0; trail < 4; ++trail) {
    // Trails start a quarter of the outline apart. One subtraction is enough to wrap t for a phase
    // from 0 up to, but not including, 1.
    f32 t = phase + 0.25f * f32(trail);
    if (t >= 1.0f) t -= 1.0f;
    for (s32 k = 0; k < 45; ++k) {
      // Alpha climbs along the trail from 0 at its tail to 249 at its head (44 / 45 * 255, cut).
      dot(window, sprite, t, u8(s32(f32(k) / 45.0f * 255.0f)));
      t += spacing;
      if (t >= 1.0f) t -= 1.0f;
    }
  }
}

// The six numbers are three points, sent in opaque white, not the corners of a rectangle.
void menuDrawRect(s32 x0, s32 y0, s32 x1, s32 y1, s32 x2, s32 y2) {
  untextured();
  gfxSetPrimitive(3);
  gfxBegin(3);
  vertex(f32(x0), f32(y0), 255, 255, 255, 255);
  vertex(f32(x1), f32(y1), 255, 255, 255, 255);
  vertex(f32(x2), f32(y2), 255, 255, 255, 255);
  gfxEnd();
}

void menuDrawGradient(f32 x0, f32 y0, f32 x1, f32 y1, const u8* top, const u8* bottom) {
  untextured();
  gfxSetPrimitive(6);
  gfxBegin(4);
  vertex(x0, y0, top[0], top[1], top[2], top[3]);
  vertex(x1, y0, top[0], top[1], top[2], top[3]);
  vertex(x1, y1, bottom[0], bottom[1], bottom[2], bottom[3]);
  vertex(x0, y1, bottom[0], bottom[1], bottom[2], bottom[3]);
  gfxEnd();
}

void menuDrawScanLines(s32 width, s32 height, u8 alpha) {
  if (width <= 0 || height < 0) return;
  // One line every 4 units, counting the one at 0: height 10 gives 3 lines, at 0, 4 and 8. The
  // vertex count below must stay twice this number.
  const s32 lines = height / 4 + 1;
  untextured();
  gfxSetLineWidth(1.0f);
  gfxSetPrimitive(1);
  gfxBegin(u16(lines * 2));
  for (s32 i = 0; i < lines; ++i) {
    vertex(0.0f, f32(i * 4), 255, 255, 255, alpha);
    vertex(f32(width), f32(i * 4), 255, 255, 255, alpha);
  }
  gfxEnd();
}

void fn_8001E644(s32 x, s32 y, s32 w, s32 h, u8 alpha) {
  // Scales both strengths with the window's fade: alpha 128 gives a fill of 121 out of 242 and
  // lines of 28 out of 56.
  const f32 c = f32(alpha) / 255.0f;
  const u8 fill = u8(s32(c * 242.0f));
  const f32 l = f32(x - 10), t = f32(y - 10), r = f32(x + w + 10), b = f32(y + h + 10);
  const u8 upper[4] = {0x21, 0x3A, 0x44, fill}, lower[4] = {0x11, 0x27, 0x2B, fill};
  menuDrawGradient(l, t, r, b, upper, lower);
  const u8 line = u8(s32(c * 56.0f));
  // Rounds up, so lines cover the padded height without one on its bottom edge: h = 50 gives 18
  // lines, the last at 68 of 70. They rely on the untextured state that menuDrawGradient has just
  // set.
  const s32 lines = (h + 20 + 3) / 4;
  gfxSetLineWidth(1.0f);
  gfxSetPrimitive(1);
  gfxBegin(u16(lines * 2));
  for (s32 i = 0; i < lines; ++i) {
    const f32 ly = t + f32(i * 4);
    vertex(l, ly, 255, 255, 255, line);
    vertex(r, ly, 255, 255, 255, line);
  }
  gfxEnd();
  // The corners, then the edges between them; the items' offsets place the edges inside
  // the corner pictures.
  const SpriteBox top = sprite_box(187), bottom = sprite_box(184);
  // Half sizes centre the corner pictures on x and x + w, and on the padded panel's top and bottom
  // edges.
  const s32 d = top.width / 2, e = top.height / 2, f = bottom.height / 2;
  windowDrawSprite2(x - d, y - 10 - e, top.width, top.height, white_with(alpha), nullptr, 187, 0);
  windowDrawSprite2(x + w - d, y - 10 - e, top.width, top.height, white_with(alpha), nullptr, 187, 1);
  windowDrawSprite2(x - d, y + h + 10 - f, bottom.width, bottom.height, white_with(alpha), nullptr, 184, 0);
  windowDrawSprite2(x + w - d, y + h + 10 - f, bottom.width, bottom.height, white_with(alpha), nullptr, 184, 1);
  const SpriteBox side = sprite_box(186), edge = sprite_box(183);
  // The sides fill the gap between the corner pictures: y = 100, h = 50, e = 8 and f = 8 give a
  // top of 98 and a height of 54.
  const s32 sideTop = y - 10 + e, sideHeight = (y + h + 10 - f) - sideTop;
  const s32 leftX = x - d + (sprite_box(135).dx - sprite_box(132).dx);
  const s32 rightX = x + w - d + (sprite_box(134).dx - sprite_box(133).dx);
  windowDrawSprite2(leftX, sideTop, side.width, sideHeight, white_with(alpha), nullptr, 186, 0);
  windowDrawSprite2(rightX, sideTop, side.width, sideHeight, white_with(alpha), nullptr, 186, 1);
  const s32 topY = y - 10 - e + (sprite_box(139).dy - sprite_box(132).dy);
  const s32 bottomY = y + h + 10 - f + (sprite_box(138).dy - sprite_box(136).dy);
  windowDrawSprite2(x + d, topY, w - 2 * d, edge.height, white_with(alpha), nullptr, 183, 0);
  windowDrawSprite2(x + d, bottomY, w - 2 * d, edge.height, white_with(alpha), nullptr, 183, 2);
}

void fn_8001DACC(WindowWork*, WinSprite* sprite, f32 shift) {
  if (sprite == nullptr) return;
  auto* tex = static_cast<KXtextureHandle*>(KXresFindById(sprite->textureId));
  auto* shine = static_cast<KXtextureHandle*>(KXresFindById(0xEF1200u));
  // Both textures must be found before any draw state changes, so this early return leaves nothing
  // to restore.
  if (tex == nullptr || shine == nullptr) return;
  KXtextureSetWrap(shine, GX_REPEAT, GX_REPEAT);
  gfxSetVtxDesc(menuVtxDesc);
  gfxLoadTexture(0, tex);
  gfxLoadTexture(1, shine);
  fn_800DC1D4(3);
  // The sprite in the tint, then the shine sampled twice added over it.
  gfxSetTevStage(0, 0, 0, 0, 0);
  // Stage 0 multiplies the texture by the vertex colour, in colour and in alpha.
  fn_800DC0D4(0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
  fn_800DC14C(0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
  fn_800DBFD4(0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
  fn_800DC04C(0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
  for (u8 stage = 1; stage < 3; ++stage) {
    gfxSetTevStage(stage, 0, stage, 1, 0);
    // Adds the shine's colour to the previous stage's result. The alpha stage passes the earlier
    // alpha through, so the shine does not alter the sprite's transparency.
    fn_800DC0D4(stage, GX_CC_TEXC, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
    fn_800DC14C(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    fn_800DBFD4(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    fn_800DC04C(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
  }
  // A sprite's size may be negative, so the quad is built from its absolute value.
  const f32 w = f32(sprite->width < 0 ? -sprite->width : sprite->width);
  const f32 h = f32(sprite->height < 0 ? -sprite->height : sprite->height);
  const f32 a = shift, b = 1.0f - shift;
  const f32 corner[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  const f32 uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  gfxSetPrimitive(6);
  gfxBegin(4);
  for (int i = 0; i < 4; ++i) {
    gfxVtxPos2f32(corner[i][0], corner[i][1]);
    gfxVtxColor4u8(0, 255, 64, 64, 255);
    gfxVtxTexCoord(0, uv[i][0], uv[i][1]);
    gfxVtxTexCoord(1, uv[i][0] + a, uv[i][1] + a);
    gfxVtxTexCoord(2, uv[i][0] + b, uv[i][1] + b);
  }
  gfxEnd();
  // Undoes the 3 set above, so that later single-stage drawers do not inherit the extra stages.
  fn_800DC1D4(1);
}

void windowDrawPanel(s32 x, s32 y, s32 w, s32 h) {
  const u8 black[4] = {0, 0, 0, 192};
  const f32 l = f32(x - 10), t = f32(y - 10), r = f32(x + w + 10), b = f32(y + h + 10);
  menuDrawRectOutline(x - 10, y - 10, w + 20, h + 20, black);
  gfxSetLineWidth(1.0f);
  // Five points for four sides: the first is repeated to close the border. The state comes from
  // menuDrawRectOutline, which must therefore run first.
  gfxSetPrimitive(2);
  gfxBegin(5);
  vertex(l, t, 255, 255, 255, 255);
  vertex(r, t, 255, 255, 255, 255);
  vertex(r, b, 255, 255, 255, 255);
  vertex(l, b, 255, 255, 255, 255);
  vertex(l, t, 255, 255, 255, 255);
  gfxEnd();
}

void msgWinDrawBackground(s32 x, s32 y, s32 w, s32 h, u8 alpha, u8 dim) {
  if (dim) alpha = u8(alpha / 2);
  // Corner centres in the order the angle meets them: bottom right, top right, top left, bottom
  // left. Sine drives x and cosine y, so angle 0 points down.
  const s32 cx[4] = {x + w, x + w, x, x};
  const s32 cy[4] = {y + h + 2, y, y, y + h + 2};
  f32 outer[32][2], inner[32][2];
  for (int i = 0; i < 32; ++i) {
    const f32 t = f32(i) * 2.0f * 3.14159265f / 32.0f;
    const f32 s = sinf(t), k = cosf(t);
    // Eight of the 32 points, 11.25 degrees apart, go to each corner; the jump to the next centre
    // forms the straight side.
    const int c = i / 8;
    outer[i][0] = f32(cx[c] + s32(30.0f * s));
    outer[i][1] = f32(cy[c] + s32(30.0f * k));
    inner[i][0] = f32(cx[c] + s32(15.0f * s));
    inner[i][1] = f32(cy[c] + s32(15.0f * k));
  }
  untextured();
  gfxSetPrimitive(4);
  // 33 pairs, the last repeating the first to close the ring. Alpha falls to 0 at the outer ring,
  // which gives the soft edge.
  gfxBegin(66);
  for (int i = 0; i <= 32; ++i) {
    const int j = i % 32;
    vertex(outer[j][0], outer[j][1], 0, 0, 0, 0);
    vertex(inner[j][0], inner[j][1], 0, 0, 0, alpha);
  }
  gfxEnd();
  gfxSetPrimitive(5);
  // The centre plus 33 inner points, the first one repeated, fill the middle at full alpha.
  gfxBegin(34);
  vertex(f32(x + w / 2), f32(y + h / 2), 0, 0, 0, alpha);
  for (int i = 0; i <= 32; ++i) vertex(inner[i % 32][0], inner[i % 32][1], 0, 0, 0, alpha);
  gfxEnd();
}

}  // extern "C"
