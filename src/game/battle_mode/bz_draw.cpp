// Hand-drawn shapes of the battle-mode screens.
#include "battle_mode/bz_draw.h"

#include "kx/kx_gfx.h"
#include "menu/menu_draw.h"

namespace {

// Draws a textured rectangle in one flat tint, the plain form being the tinted one with white and
// the given alpha. State is set before gfxBegin, then exactly four corners follow, clockwise from
// the top left.
void vertex(f32 x, f32 y, const u8* c, f32 s = 0, f32 t = 0) {
  gfxVtxPos2f32(x, y);
  gfxVtxColor4u8(0, c[0], c[1], c[2], c[3]);
  for (u8 slot = 0; slot < 3; ++slot) gfxVtxTexCoord(slot, s, t);
}

}  // namespace

extern "C" {

void menuBZDrawPicture(void* texture, f32 x, f32 y, f32 width, f32 height, u8 alpha) {
  menuBZDrawPictureTinted(texture, x, y, width, height, 0xFFFFFF00u | alpha);
}

void menuBZDrawPictureTinted(void* texture, f32 x, f32 y, f32 width, f32 height, u32 rgba) {
  if (texture == nullptr) return;
  // The colour is unpacked from red down to alpha: 0xFFFFFF80 leaves the texture's colours alone
  // at alpha 128.
  const u8 c[4] = {u8(rgba >> 24), u8(rgba >> 16), u8(rgba >> 8), u8(rgba)};
  gfxSetVtxDesc(menuVtxDesc);
  gfxSetTevStage(0, 0, 0, 0, 0);  // texture x vertex colour
  gfxLoadTexture(0, texture);
  gfxSetPrimitive(6);
  gfxBegin(4);
  vertex(x, y, c, 0, 0);
  vertex(x + width, y, c, 1, 0);
  vertex(x + width, y + height, c, 1, 1);
  vertex(x, y + height, c, 0, 1);
  gfxEnd();
}

}  // extern "C"
