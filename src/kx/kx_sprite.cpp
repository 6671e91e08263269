// The sprite drawing environment over the immediate-mode layer.
#include "kx/kx_sprite.h"

#include <string.h>

#include "kx/kx_game.h"
#include "kx/kx_gfx.h"
#include "kx/kx_math.h"
#include "vask/bridge/hooks.h"

namespace {

s16 s_originX = 0, s_originY = 0;
f32 s_scaleX = 1.0f, s_scaleY = 1.0f;

// Bounds the value before narrowing, since a negative s32 cast to u16 would turn into a large
// coordinate.
u16 clamp(s32 v, s32 high) { return u16(v < 0 ? 0 : v > high ? high : v); }

}  // namespace

extern "C" {

void fn_800FE6D0(s16 x, s16 y) {
  s_originX = x;
  s_originY = y;
}

void fn_800FE6AC(s16* x, s16* y) {
  if (x != nullptr) *x = s_originX;
  if (y != nullptr) *y = s_originY;
}

void fn_800FE6A0(f32 x, f32 y) {
  s_scaleX = x;
  s_scaleY = y;
}

void fn_800FE35C(void) { gfxSetScissor(0, 0, 639, 479); }

// The size is added before scaling, so the two edges are cut to whole pixels separately: x 10, w
// 100, origin 5 and scale 2 give left 30 and right 230.
void fn_800FE38C(s32 x, s32 y, s32 w, s32 h) {
  const s32 left = s32(f32(x + s_originX) * s_scaleX);
  const s32 top = s32(f32(y + s_originY) * s_scaleY);
  const s32 right = s32(f32(x + s_originX + w) * s_scaleX);
  const s32 bottom = s32(f32(y + s_originY + h) * s_scaleY);
  gfxSetScissor(clamp(left, 639), clamp(top, 479), clamp(right, 639), clamp(bottom, 479));
}

void spriteSetEnv(void) {
  // Every window sets the same view up, frame after frame; the look matrix depends on the
  // origin and the scale alone, so it is made again only when they change.
  static struct {
    // Zero at start-up because the struct is static, which forces the first build.
    bool made;
    s16 x, y;
    f32 sx, sy;
    Mtx look;
  } s_view;
  if (!s_view.made || s_view.x != s_originX || s_view.y != s_originY || s_view.sx != s_scaleX ||
      s_view.sy != s_scaleY) {
    const f32 hw = (640.0f / s_scaleX) * 0.5f;
    const f32 hh = (480.0f / s_scaleY) * 0.5f;
    // 0.2679492 is the tangent of 15 degrees, half the 30 degree view set below, so from this
    // distance the plane z = 0 is 480 / s_scaleY units high: at scale 1, 240 / 0.2679492 is about
    // 895.7. Subtracting the origin makes sprite point (0, 0) appear at the origin on screen.
    const KXvec eye = {hw - f32(s_originX), hh - f32(s_originY), hh / 0.2679492f};
    const KXvec target = {hw - f32(s_originX), hh - f32(s_originY), 0.0f};
    const KXvec up = {0.0f, -1.0f, 0.0f};
    KXmtxLookAt(s_view.look, &eye, &up, &target);
    s_view.made = true;
    s_view.x = s_originX;
    s_view.y = s_originY;
    s_view.sx = s_scaleX;
    s_view.sy = s_scaleY;
  }
  // The downward up vector of the look matrix makes y grow down the screen but mirrors x as well;
  // the negative aspect turns x back.
  gfxSetPerspective(30.0f, -(640.0f / s_scaleX) / (480.0f / s_scaleY), 0.1f, 30000.0f);
  gfxLoadIdentity();
  gfxMultMatrix(s_view.look);
  gfxSetBlendMode(1, 6, 7);
  gfxClearFlags(0x80000000u);
  gfxSetUpdates(2, 2, 1);
  gfxSetAlphaCompare(0, 7, 0, 1, 7, 0);
  gfxSetZMode(0, 2, 0);
  gfxSetCullMode(0);
  if (VaskHook_Ui2DDraw != nullptr) {
    VaskUi2DPiece piece;
    memset(&piece, 0, sizeof piece);
    piece.source = VASK_UI2D_ENV;
    piece.activeWindow = KXgameActiveWindow();
    piece.x = s_originX;
    piece.y = s_originY;
    piece.recordMode = -1;
    // Must be taken in this function's own body: from a helper it would give an address inside
    // spriteSetEnv, not its caller.
    piece.caller = __builtin_return_address(0);
    VaskHook_Ui2DDraw(&piece);
  }
}

}  // extern "C"
