// The one screen fade: its record, the requests that start it, the wait for it, and the
// per-frame advance and drawing that the menu system's drawing task runs.
#include "effect/fade.h"

#include <cstdlib>

#include "kx/kx_gapp.h"
#include "kx/kx_gfx.h"
#include "kx/kx_sound.h"
#include "kx/kx_texture.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"
#include "pelorin/os_stubs.h"
#include "pelorin/vi.h"
#include "smooth/smooth_services.h"
#include "vask/bridge/debug.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/video.h"

extern "C" {
// Shared by the requests, the daemon and the hooks. pending is 1 while a fade runs. mode 0 is
// idle, 1 a colour fade in, 2 a colour fade out, and 3 and 4 leave the picture to a hook.
FadeState _fadeWork;
const FadeColor sFadeWhite = {255, 255, 255, 255};
const FadeColor sFadeBlack = {0, 0, 0, 255};
// Raised by fadeSetFunction and lowered by a hook that has state to set up on its first call.
u8 _fadeEffectFirstFrame;
}

namespace {

constexpr u16 kTypeOut = 1u << 0;
constexpr u16 kTypeBlack = 1u << 1;
constexpr u16 kTypeHook = 1u << 3;
constexpr s32 kSnapshotFormat = 68;
constexpr u32 kDokuSound = 84;

// Type 3 (out and black) gives mode 2, and type 9 (out and hook) gives mode 4.
u8 mode_of(u16 type) {
  if ((type & kTypeHook) != 0) return (type & kTypeOut) != 0 ? 4 : 3;
  return (type & kTypeOut) != 0 ? 2 : 1;
}

// VASK_FADE_LOG, read on the first trace.
bool trace_on() {
  static const bool on = [] {
    const char* v = std::getenv("VASK_FADE_LOG");
    return v != nullptr && v[0] != '\0' && v[0] != '0';
  }();
  return on;
}

void fadeCheckLogPC(const char* word) {
  if (!trace_on()) return;
  // The task is printed as its low byte, so 0x100 can stand for "no task" without clashing with a
  // real one.
  const u32 task = pc_gapp_current_task();
  OSReport("[fade_check] %s frame %u retrace %u pending %u task 0x%X\n", word, unsigned(pc_vi_heartbeat),
           unsigned(VIGetRetraceCount()), unsigned(_fadeWork.pending), task != 0 ? task & 0xFFu : 0x100u);
}

f32 frame_seconds() { return f32(KXgetFrameStep()) / f32(fn_800D37CC()); }

void release_texture(KXtextureHandle* texture) {
  // The menu's off-screen texture is only borrowed by _fadeSnapshot, so it must not be freed here.
  if (texture != nullptr && texture != menuOffScreenGetPtr()) KXtextureFree(texture);
}

u8 s_snapshotDone;

u8 myBackFB(KXtextureHandle*, u32, void*) {
  s_snapshotDone = 1;
  return 0;
}

// One frame of the back buffer into the fade's texture; the caller's engine thread waits
// for it.
void _fadeSnapshot() {
  KXtextureHandle* texture = _fadeWork.texture;
  // The record holds no texture while the capture runs. If none can be created it stays null, and
  // the hooks are then called with a null texture.
  _fadeWork.texture = nullptr;
  if (!menuOffScreenIsDoing() && menuOffScreenGetPtr() != nullptr) {
    texture = menuOffScreenGetPtr();
  } else if (texture == nullptr) {
    texture = KXtextureCreate(0, 0, kSnapshotFormat, 0, 0);
    if (texture == nullptr) return;
  }
  // Lowered before the capture begins. Lowered afterwards, it could wipe out a callback that had
  // already come, and the loop would never end.
  s_snapshotDone = 0;
  if (KXgfxBeginBackFBCapture(texture, myBackFB, nullptr) != 0) {
    while (s_snapshotDone == 0) _threadSwitch();
  }
  _fadeWork.texture = texture;
}

void draw_colour_quad() {
  // A zero duration counts as finished. Halfway through, a fade out has alpha 127 and a fade in
  // 128.
  const f32 progress = _fadeWork.duration != 0.0f ? _fadeWork.elapsed / _fadeWork.duration : 1.0f;
  u8 alpha = u8(s32(progress * 255.0f));
  if ((_fadeWork.type & kTypeOut) == 0) alpha = u8(255 - alpha);
  const FadeColor& colour = (_fadeWork.type & kTypeBlack) != 0 ? sFadeBlack : sFadeWhite;
  fn_800D9ED8(1);
  gfxSetFlags(1);
  gfxClearFlags(6);
  gfxSetOrtho(0.0f, 0.0f, 640.0f, 480.0f);
  gfxSetBlendMode(1, 6, 7);
  gfxSetUpdates(1, 1, 0);
  gfxSetZMode(0, 1, 1);
  gfxSetCullMode(0);
  gfxSetPrimitive(7);
  gfxSetVtxDesc(nullptr);
  pc_vask_2d_tag(0x30000, 0, 2, f32(alpha));
  gfxBegin(2);
  gfxVtxPos(0.0f, 0.0f, 0.0f);
  gfxVtxColor4u8(0, colour.r, colour.g, colour.b, alpha);
  gfxVtxPos(640.0f, 480.0f, 0.0f);
  gfxVtxColor4u8(0, colour.r, colour.g, colour.b, alpha);
  gfxEnd();
  pc_vask_2d_tag(0, 0, 0, 0.0f);
  fn_800D9ED8(0);
}

}  // namespace

extern "C" {

void fadeInit(void) { _fadeWork = FadeState{}; }

void fadeSet(u16 type, f32 seconds) {
  // A held fade becomes an immediate black fade out: with a duration of 0 the quad is opaque at
  // once, and the next fadeDaemon clears pending.
  if (VaskHook_FadeHold != nullptr && VaskHook_FadeHold(type) != 0) {
    OSReport("[fade] set type 0x%X duration %d/100\n", 3u, 0);
    fadeCheckLogPC("set");
    _fadeWork.pending = 1;
    _fadeWork.type = 3;
    _fadeWork.duration = 0.0f;
    _fadeWork.elapsed = 0.0f;
    _fadeWork.mode = 2;
    return;
  }
  if (VaskHook_FadeDuration != nullptr) seconds = VaskHook_FadeDuration(type, seconds);
  OSReport("[fade] set type 0x%X duration %d/100\n", unsigned(type), int(seconds * 100.0f));
  fadeCheckLogPC("set");
  _fadeWork.pending = 1;
  _fadeWork.type = type;
  _fadeWork.duration = seconds;
  _fadeWork.elapsed = 0.0f;
  _fadeWork.mode = mode_of(type);
}

FadeHook fadeSetFunction(void (*init)(void), u8 snapshot, u16 type, f32 hookSeconds) {
  // A null init only asks for the current hook and changes nothing.
  if (init == nullptr) return _fadeWork.hook;
  _fadeWork.pending = 1;
  _fadeWork.type = type;
  _fadeWork.hookDuration = hookSeconds;
  _fadeWork.hookElapsed = 0.0f;
  _fadeWork.mode = 0;
  const FadeHook previous = _fadeWork.hook;
  // Removed before the snapshot, which gives way to other threads while it waits. The daemon could
  // otherwise still run the old hook without its texture.
  _fadeWork.hook = nullptr;
  if (snapshot == 1) {
    _fadeSnapshot();
  } else {
    release_texture(_fadeWork.texture);
    _fadeWork.texture = nullptr;
  }
  _fadeEffectFirstFrame = 1;
  init();
  return previous;
}

FadeHook fadeSetEX(u16 type, void (*init)(void), u8 snapshot, f32 seconds, f32 hookSeconds) {
  const FadeHook previous = fadeSetFunction(init, snapshot, type, hookSeconds);
  // Must come second: fadeSetFunction sets mode to 0, and this call sets the mode that belongs to
  // the type.
  fadeSet(type, seconds);
  return previous;
}

void fadeSetFunctionOnly(FadeHook hook) { _fadeWork.hook = hook; }

u8 fadeCheck(u8 wait) {
  if (wait == 0) return _fadeWork.pending;
  fadeCheckLogPC("wait");
  // pending is lowered by the daemon, so the caller must be a thread that can give way to it. One
  // more switch follows even if no fade was running.
  while (_fadeWork.pending == 1) {
    _threadSwitch();
    fadeCheckLogPC("woke");
  }
  _threadSwitch();
  fadeCheckLogPC("return");
  return _fadeWork.pending;
}

void fadeEffectDokuStart(void) {
  if (_fadeWork.mode != 0) return;
  // Type 9 gives mode 4, whose time fadeDaemon does not advance. The hook ends it by calling
  // fadeEffectDokuStop when its own time is up.
  fadeSetEX(9, fadeEffectHookFunction_Doku_Init, 0, 1.0f, 0.5f);
  soundStartSE(kDokuSound);
}

void fadeEffectDokuStop(void) {
  if (_fadeWork.mode != 4) return;
  _fadeWork.pending = 0;
  _fadeWork.mode = 0;
}

void fadeDaemon(void) {
  FadeState& w = _fadeWork;
  if (w.pending == 1 && (w.mode == 1 || w.mode == 2 || w.mode == 3)) {
    w.elapsed += frame_seconds();
    if (w.elapsed >= w.duration) {
      w.elapsed = w.duration;
      w.pending = 0;
      // A finished fade out stays in mode 2 with elapsed equal to duration, so the screen remains
      // covered until the next request.
      w.mode = (w.type & kTypeOut) != 0 ? 2 : 0;
    }
  }
  if (w.hook != nullptr) {
    w.hookElapsed += frame_seconds();
    if (w.hookElapsed > w.hookDuration) w.hookElapsed = w.hookDuration;
    const FadeHook hook = w.hook;
    const bool tagged = hook == fadeEffectHookFunction_ball;
    if (tagged) pc_vask_2d_tag(0x30000, 0, 3, 0.0f);
    // Hooks mostly return pending, so each gets one last call with pending at 0 to release what it
    // holds. The daemon then drops the hook and the texture.
    const u8 keep = hook(w.pending, w.elapsed, w.duration, w.hookElapsed, w.hookDuration, w.texture);
    if (tagged) pc_vask_2d_tag(0, 0, 0, 0.0f);
    if (keep == 0) {
      w.hook = nullptr;
      release_texture(w.texture);
      w.texture = nullptr;
    }
  }
  if (w.mode == 1 || w.mode == 2) draw_colour_quad();
}

}  // extern "C"
