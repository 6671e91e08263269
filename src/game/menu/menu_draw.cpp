// The windows' panel, frame and message background, and the menus' vertex format.
#include "menu/menu_draw.h"

#include <math.h>

#include "game/kx_gfx.h"

namespace {

void vertex(f32 x, f32 y, u8 r, u8 g, u8 b, u8 a) {
  gfxVtxPos2f32(x, y);
  gfxVtxColor4u8(0, r, g, b, a);
  for (u8 t = 0; t < 3; ++t) gfxVtxTexCoord(t, 0.0f, 0.0f);
}

void untextured() {
  gfxSetVtxDesc(menuVtxDesc);
  gfxSetTevStage(0, 0, 0, 0, 4);  // the vertex colour alone
}

}  // namespace

extern "C" {

KXVtxDesc* menuVtxDesc = nullptr;

void menuDrawBuildVtxDesc(void) {
  if (menuVtxDesc != nullptr) return;
  menuVtxDesc = gfxVtxDescAlloc();
  if (menuVtxDesc == nullptr) return;
  gfxVtxDescClear(menuVtxDesc);
  gfxVtxDescSetAttr(menuVtxDesc, 1, 0, 0, 4, 0, nullptr, 0);  // x, y as floats
  gfxVtxDescSetAttr(menuVtxDesc, 4, 0, 6, 10, 0, nullptr, 0);  // RGBA8
  for (u32 slot = 6; slot < 9; ++slot) gfxVtxDescSetAttr(menuVtxDesc, slot, 0, 8, 4, 0, nullptr, 0);
}

void menuDrawRectOutline(s32 x, s32 y, s32 w, s32 h, const u8* rgba) {
  if (rgba == nullptr) return;
  untextured();
  gfxSetPrimitive(7);
  gfxBegin(1);
  vertex(f32(x), f32(y), rgba[0], rgba[1], rgba[2], rgba[3]);
  vertex(f32(x + w), f32(y + h), rgba[0], rgba[1], rgba[2], rgba[3]);
  gfxEnd();
}

void windowDrawPanel(s32 x, s32 y, s32 w, s32 h) {
  const u8 black[4] = {0, 0, 0, 192};
  const f32 l = f32(x - 10), t = f32(y - 10), r = f32(x + w + 10), b = f32(y + h + 10);
  menuDrawRectOutline(x - 10, y - 10, w + 20, h + 20, black);
  gfxSetLineWidth(1.0f);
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
  const s32 cx[4] = {x + w, x + w, x, x};
  const s32 cy[4] = {y + h + 2, y, y, y + h + 2};
  f32 outer[32][2], inner[32][2];
  for (int i = 0; i < 32; ++i) {
    const f32 t = f32(i) * 2.0f * 3.14159265f / 32.0f;
    const f32 s = sinf(t), k = cosf(t);
    const int c = i / 8;
    outer[i][0] = f32(cx[c] + s32(30.0f * s));
    outer[i][1] = f32(cy[c] + s32(30.0f * k));
    inner[i][0] = f32(cx[c] + s32(15.0f * s));
    inner[i][1] = f32(cy[c] + s32(15.0f * k));
  }
  untextured();
  gfxSetPrimitive(4);
  gfxBegin(66);
  for (int i = 0; i <= 32; ++i) {
    const int j = i % 32;
    vertex(outer[j][0], outer[j][1], 0, 0, 0, 0);
    vertex(inner[j][0], inner[j][1], 0, 0, 0, alpha);
  }
  gfxEnd();
  gfxSetPrimitive(5);
  gfxBegin(34);
  vertex(f32(x + w / 2), f32(y + h / 2), 0, 0, 0, alpha);
  for (int i = 0; i <= 32; ++i) vertex(inner[i % 32][0], inner[i % 32][1], 0, 0, 0, alpha);
  gfxEnd();
}

}  // extern "C"
