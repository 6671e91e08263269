// The menu backdrop: the scene captured once into a texture when a full-screen menu opens,
// then drawn behind every window and darkened over time, so that the 3D scene can stop
// drawing while the menu is up.
#include "menu/menu.h"
#include "menu/menu_picture.h"

#include "kx/kx_gfx.h"
#include "menu/menu_draw.h"
#include "kx/kx_thread.h"
#include "smooth/smooth_services.h"
#include "vask/bridge/debug.h"

extern "C" {
// These flags are shared by the functions below and polled across threads. Using is raised when a
// capture is requested and holds waiters in their loop, Enable says the texture holds a picture,
// Disp lets it be drawn, and Type is nonzero while a fade runs.
u8 _menuOffScreenUsing = 0;
u8 _menuOffScreenEnable = 0;
u8 _menuOffScreenDisp = 0;
u8 _menuOffScreenType = 0;
u8 backdropOverlay = 0;
f32 backdropStart = 0.0f, backdropNow = 0.0f, backdropTarget = 0.0f;
f32 backdropTime = 0.0f, backdropElapsed = 0.0f;
KXtextureHandle* _menuOffScreenTex = nullptr;
}

namespace {

constexpr s32 kCaptureFormat = 68;

// Runs as the capture's callback. Raising the flag here is what ends the loop in
// menuOffScreenCheckEnable.
u8 captured(KXtextureHandle*, u32, void*) {
  _menuOffScreenEnable = 1;
  return 0;
}

void clear_all() {
  _menuOffScreenUsing = _menuOffScreenEnable = _menuOffScreenDisp = _menuOffScreenType = backdropOverlay = 0;
  backdropStart = backdropNow = backdropTarget = backdropTime = backdropElapsed = 0.0f;
}

}  // namespace

extern "C" {

void menuOffScreenInit(void) {
  // The texture is created once and kept: a later init reuses it, and menuOffScreenRelease drops
  // only the flags.
  if (_menuOffScreenTex == nullptr) _menuOffScreenTex = KXtextureCreate(0, 0, kCaptureFormat, 0, 0);
  clear_all();
}

u8 menuOffScreenCreate(u8 wait) {
  // Clearing comes first so that an Enable left from an earlier capture cannot satisfy the wait.
  // Using must be set before the wait, since its loop runs only while Using is nonzero.
  clear_all();
  _menuOffScreenUsing = 1;
  if (_menuOffScreenTex != nullptr && KXgfxBeginBackFBCapture(_menuOffScreenTex, captured, nullptr) != 0) {
    return menuOffScreenCheckEnable(wait);
  }
  // No capture could start: nothing will be there to wait for.
  return _menuOffScreenEnable;
}

u8 menuOffScreenCheckEnable(u8 wait) {
  if (wait) {
    while (_menuOffScreenUsing && _menuOffScreenEnable == 0) _threadSwitch();
  }
  return _menuOffScreenEnable;
}

u8 menuGetOffScreenFlag(void) { return _menuOffScreenEnable; }

void menuOffScreenFadeSet(f32 targetPercent, f32 seconds) {
  // The new fade starts from the darkness last drawn, so a fade set midway continues without a
  // jump.
  backdropStart = backdropNow;
  backdropTarget = targetPercent;
  backdropNow = 0.0f;
  backdropTime = seconds;
  backdropElapsed = 0.0f;
  _menuOffScreenType = 1;
  // A zero duration becomes 1 of 1 elapsed: the next draw lands on the target and ends the fade,
  // with no division by zero.
  if (seconds == 0.0f) {
    backdropTime = 1.0f;
    backdropElapsed = 1.0f;
  }
}

// Type is cleared by menuOffScreenDraw or menuOffScreenRelease, so waiting here needs drawing to
// go on while this thread yields.
u8 menuOffScreenFadeSync(u8 wait) {
  if (wait) {
    while (_menuOffScreenType != 0) _threadSwitch();
  }
  return _menuOffScreenType;
}

u8 menuOffScreenSetDisp(u8 on) {
  const u8 previous = _menuOffScreenDisp;
  _menuOffScreenDisp = on;
  return previous;
}

u8 menuOffScreenSetPriority(u8 overlay) {
  const u8 previous = backdropOverlay;
  backdropOverlay = overlay;
  return previous;
}

u8 menuOffScreenIsDoing(void) { return _menuOffScreenUsing; }

KXtextureHandle* menuOffScreenGetPtr(void) { return _menuOffScreenTex; }

void menuOffScreenRelease(void) {
  _menuOffScreenType = 0;
  _menuOffScreenUsing = 0;
  _menuOffScreenEnable = 0;
  _menuOffScreenDisp = 0;
}

void menuCreateOffScreen(f32 seconds) {
  menuOffScreenCreate(1);
  menuOffScreenSetDisp(1);
  menuOffScreenSetPriority(0);
  menuOffScreenFadeSet(50.0f, seconds);
}

void menuReleaseOffScreen(f32 seconds) {
  menuOffScreenFadeSet(0.0f, seconds);
  // The fade has to finish before the release, which would clear Type and Disp and cut it short.
  menuOffScreenFadeSync(1);
  menuOffScreenRelease();
}

void menuOffScreenDraw(void) {
  // Time advances before the display test below, so a fade on a hidden backdrop still ends and
  // menuOffScreenFadeSync can return.
  if (_menuOffScreenType != 0) {
    const u32 rate = fn_800D37CC();
    backdropElapsed += f32(KXgetFrameStep()) / f32(rate != 0 ? rate : 60);
    if (backdropElapsed >= backdropTime) {
      backdropElapsed = backdropTime;
      _menuOffScreenType = 0;
    }
  }
  if (!_menuOffScreenDisp || !_menuOffScreenEnable || _menuOffScreenTex == nullptr) return;
  backdropNow = backdropTime != 0.0f ? backdropStart + (backdropTarget - backdropStart) * backdropElapsed / backdropTime
                                     : backdropTarget;
  // Darkness is a percentage: halfway from 0 to 50 gives 25, and 255 - 63.75 truncates to grey
  // 191; the full 50 gives 127.
  const u8 grey = u8(s32(255.0f - backdropNow * 255.0f / 100.0f));
  fn_800D9ED8(backdropOverlay ? 1 : 0);
  gfxSetFlags(3);
  gfxClearFlags(4);
  gfxSetOrtho(0.0f, 0.0f, 640.0f, 480.0f);
  gfxSetBlendMode(0, 1, 0);
  gfxSetUpdates(1, 1, 1);
  gfxSetZMode(1, 3, 1);
  gfxSetCullMode(0);
  gfxSetVtxDesc(menuVtxDesc);
  gfxSetTevStage(0, 0, 0, 0, 0);  // texture x vertex colour
  gfxLoadTexture(0, _menuOffScreenTex);
  pc_vask_2d_tag(0x30000, 0, 1, f32(grey));
  gfxSetPrimitive(6);
  gfxBegin(4);
  const f32 corners[4][4] = {{0, 0, 0, 0}, {640, 0, 1, 0}, {640, 480, 1, 1}, {0, 480, 0, 1}};
  for (const auto& c : corners) {
    gfxVtxPos2f32(c[0], c[1]);
    gfxVtxColor4u8(0, grey, grey, grey, 255);
    gfxVtxTexCoord(0, c[2], c[3]);
    gfxVtxTexCoord(1, 0.0f, 0.0f);
    gfxVtxTexCoord(2, 0.0f, 0.0f);
  }
  gfxEnd();
  pc_vask_2d_tag(0, 0, 0, 0.0f);
  if (!backdropOverlay) gfxSetCoPlanar(0);
  fn_800D9ED8(0);
}

}  // extern "C"
