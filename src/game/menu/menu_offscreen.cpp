// The menu backdrop: the scene captured once into a texture when a full-screen menu opens,
// then drawn behind every window and darkened over time, so that the 3D scene can stop
// drawing while the menu is up.
#include "menu/menu.h"
#include "menu/menu_picture.h"

#include "game/kx_gfx.h"
#include "menu/menu_draw.h"
#include "game/kx_thread.h"
#include "vask/bridge/debug.h"

extern "C" {
MenuOffScreenState _menuOffScreen;
KXtextureHandle* _menuOffScreenTex = nullptr;
}

namespace {

constexpr s32 kCaptureFormat = 68;

MenuOffScreenState& st() { return _menuOffScreen; }

u8 captured(KXtextureHandle*, u32, void*) {
  st().enable = 1;
  return 0;
}

void clear_all() {
  MenuOffScreenState& s = st();
  s = MenuOffScreenState{};
}

}  // namespace

extern "C" {

void menuOffScreenInit(void) {
  if (_menuOffScreenTex == nullptr) _menuOffScreenTex = KXtextureCreate(0, 0, kCaptureFormat, 0, 0);
  clear_all();
}

u8 menuOffScreenCreate(u8 wait) {
  clear_all();
  st().using_ = 1;
  if (_menuOffScreenTex != nullptr && KXgfxBeginBackFBCapture(_menuOffScreenTex, captured, nullptr) != 0) {
    return menuOffScreenCheckEnable(wait);
  }
  // No capture could start: nothing will be there to wait for.
  return st().enable;
}

u8 menuOffScreenCheckEnable(u8 wait) {
  if (wait) {
    while (st().using_ && st().enable == 0) _threadSwitch();
  }
  return st().enable;
}

u8 menuGetOffScreenFlag(void) { return st().enable; }

void menuOffScreenFadeSet(f32 targetPercent, f32 seconds) {
  MenuOffScreenState& s = st();
  s.start = s.now;
  s.target = targetPercent;
  s.now = 0.0f;
  s.time = seconds;
  s.elapsed = 0.0f;
  s.type = 1;
  if (seconds == 0.0f) {
    s.time = 1.0f;
    s.elapsed = 1.0f;
  }
}

u8 menuOffScreenFadeSync(u8 wait) {
  if (wait) {
    while (st().type != 0) _threadSwitch();
  }
  return st().type;
}

u8 menuOffScreenSetDisp(u8 on) {
  const u8 previous = st().disp;
  st().disp = on;
  return previous;
}

u8 menuOffScreenSetPriority(u8 overlay) {
  const u8 previous = st().overlay;
  st().overlay = overlay;
  return previous;
}

u8 menuOffScreenIsDoing(void) { return st().using_; }

KXtextureHandle* menuOffScreenGetPtr(void) { return _menuOffScreenTex; }

void menuOffScreenRelease(void) {
  MenuOffScreenState& s = st();
  s.type = 0;
  s.using_ = 0;
  s.enable = 0;
  s.disp = 0;
}

void menuCreateOffScreen(f32 seconds) {
  menuOffScreenCreate(1);
  menuOffScreenSetDisp(1);
  menuOffScreenSetPriority(0);
  menuOffScreenFadeSet(50.0f, seconds);
}

void menuReleaseOffScreen(f32 seconds) {
  menuOffScreenFadeSet(0.0f, seconds);
  menuOffScreenFadeSync(1);
  menuOffScreenRelease();
}

void menuOffScreenDraw(void) {
  MenuOffScreenState& s = st();
  if (s.type != 0) {
    const u32 rate = fn_800D37CC();
    s.elapsed += f32(KXgetFrameStep()) / f32(rate != 0 ? rate : 60);
    if (s.elapsed >= s.time) {
      s.elapsed = s.time;
      s.type = 0;
    }
  }
  if (!s.disp || !s.enable || _menuOffScreenTex == nullptr) return;
  s.now = s.time != 0.0f ? s.start + (s.target - s.start) * s.elapsed / s.time : s.target;
  const u8 grey = u8(s32(255.0f - s.now * 255.0f / 100.0f));
  fn_800D9ED8(s.overlay ? 1 : 0);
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
  if (!s.overlay) gfxSetCoPlanar(0);
  fn_800D9ED8(0);
}

}  // extern "C"
