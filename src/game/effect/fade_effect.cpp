// The wipes: each init function installs its hook, which then draws once per frame over
// the finished picture, mostly from the fade's snapshot of the screen.
#include "effect/fade_effect.h"

#include <cmath>

#include "effect/fade_fluid.h"
#include "kx/kx_gfx.h"
#include "kx/kx_math.h"
#include "kx/kx_res.h"
#include "pelorin/gx.h"
#include "kx/data_decl.h"

extern "C" {
// All the wipes share this one record, so only one can run at a time. Each wipe that uses it
// starts by filling it through first_init.
FadeCameraWork _fadeCameraWork;
// One trail for each of the two balls. Point 0 is the ball itself and the other eleven follow it.
FadeTrailWork _fadeTrailWork[2];
}

namespace {

constexpr u32 kBallPicture = 0x0F861200u;
constexpr u32 kMaskPicture = 0x0F871200u;
constexpr f32 kDegrees = 0.017453292f;
constexpr f32 kBallCircumference = 804.247742f;  // 256 pi

FadeCameraWork& work() { return _fadeCameraWork; }

// A zero duration counts as not started, which leaves the wipe fully opaque.
f32 progress(f32 elapsed, f32 duration) { return duration != 0.0f ? elapsed / duration : 0.0f; }

// The overlay's screen-space state that every wipe draws with; only the flags and the
// primitive differ between its flat and its textured quads.
void screen_setup(u32 setFlags, u32 clearFlags, u8 primitive) {
  fn_800D9ED8(1);
  gfxSetFlags(setFlags);
  gfxClearFlags(clearFlags);
  gfxSetOrtho(0.0f, 0.0f, 640.0f, 480.0f);
  gfxSetBlendMode(1, 6, 7);
  gfxSetUpdates(1, 1, 0);
  gfxSetZMode(0, 1, 1);
  gfxSetAlphaCompare(0, 7, 0, 1, 7, 0);
  gfxSetCullMode(0);
  gfxSetPrimitive(primitive);
}

void flat_setup() {
  screen_setup(1, 6, 7);
  gfxSetVtxDesc(nullptr);
}

void rectangle(u8 r, u8 g, u8 b, u8 a) {
  gfxBegin(2);
  gfxVtxPos(0.0f, 0.0f, 0.0f);
  gfxVtxColor4u8(0, r, g, b, a);
  gfxVtxPos(640.0f, 480.0f, 0.0f);
  gfxVtxColor4u8(0, r, g, b, a);
  gfxEnd();
}

void black_quad(f32 t) {
  flat_setup();
  // Opaque at t = 0 and gone at t = 1, so it uncovers the new picture behind it.
  rectangle(0, 0, 0, u8(255 - s32(t * 255.0f)));
  fn_800D9ED8(0);
}

// Scale, then a turn about z, then the move to (x, y).
void load_transform(f32 x, f32 y, f32 scale, f32 angleDegrees) {
  const f32 a = angleDegrees * kDegrees;
  const f32 c = std::cos(a) * scale;
  const f32 s = std::sin(a) * scale;
  Mtx m = {{c, -s, 0.0f, x}, {s, c, 0.0f, y}, {0.0f, 0.0f, scale, 0.0f}};
  // Pushes a matrix, so each caller has to pop it after drawing.
  gfxPushLoadMatrix(m);
}

void textured_setup(KXtextureHandle* texture) {
  screen_setup(3, 4, 4);
  gfxLoadTexture(0, texture);
}

void corner(f32 x, f32 y, f32 s, f32 t, u8 alpha) {
  gfxVtxPos(x, y, 0.0f);
  gfxVtxColor4u8(0, 255, 255, 255, alpha);
  gfxVtxTexCoord(0, s, t);
}

void picture_quad(KXtextureHandle* texture, f32 x, f32 y, f32 scale, f32 angle, f32 fade, f32 blend) {
  // blend weakens this one copy and fade weakens the whole wipe. With both at 0.5, 255 is first
  // cut to 127 and then to 63.
  const u8 alpha = u8(f32(s32(255.0f * (1.0f - blend))) * (1.0f - fade));
  textured_setup(texture);
  load_transform(x, y, scale, angle);
  gfxBegin(4);
  // The corners lie around the origin, so the picture turns and scales about its centre and x, y
  // say where that centre goes.
  corner(-320.0f, -240.0f, 0.0f, 0.0f, alpha);
  corner(321.0f, -240.0f, 1.0f, 0.0f, alpha);
  corner(-320.0f, 241.0f, 0.0f, 1.0f, alpha);
  corner(321.0f, 241.0f, 1.0f, 1.0f, alpha);
  gfxEnd();
  gfxPopMatrix();
  fn_800D9ED8(0);
}

void trail_quad(const FadeTrailPoint& point, u8 alpha) {
  textured_setup(work().tex0);
  load_transform(point.x, point.y, 1.0f, point.angle);
  gfxBegin(4);
  corner(-128.0f, -128.0f, 0.0f, 0.0f, alpha);
  corner(128.0f, -128.0f, 1.0f, 0.0f, alpha);
  corner(-128.0f, 128.0f, 0.0f, 1.0f, alpha);
  corner(128.0f, 128.0f, 1.0f, 1.0f, alpha);
  gfxEnd();
  gfxPopMatrix();
  fn_800D9ED8(0);
}

void first_init(f32 step, f32 target) {
  FadeCameraWork& w = work();
  fn_800D3074(1);
  w.tex0 = static_cast<KXtextureHandle*>(KXresFindById(kBallPicture));
  w.tex1 = static_cast<KXtextureHandle*>(KXresFindById(kMaskPicture));
  // Clears unk0C as well, so sliding_wipe can store its direction only after this call.
  w.frame = w.unk0A = w.unk0C = w.unk0E = 0;
  w.step = step;
  w.value = 0.0f;
  w.target = target;
}

void divide_by_three() {
  // Runs once per wipe, straight after the start values are set. The ball's step of 4 and target
  // of 48 become 1.33 and 16 pixels.
  work().step /= 3.0f;
  work().value /= 3.0f;
  work().target /= 3.0f;
}

// Keeps the texture on the live screen.
u8 follow_screen(KXtextureHandle*, u32, void*) { return 1; }

void slide(f32 p) {
  FadeCameraWork& w = work();
  ++w.frame;
  const f32 s = w.step;
  // value moves by the old step, and only then does the step grow, by up to half a pixel per frame
  // as p nears 1. From a step of 0.1 with p at 0.5, value goes to 0.1 and then 0.45. It stops at
  // target on either side of zero.
  w.value += s;
  if (s >= 0.0f) {
    w.step = s + 0.5f * p;
    if (w.value > w.target) w.value = w.target;
  } else {
    w.step = s - 0.5f * p;
    if (w.value < w.target) w.value = w.target;
  }
}

u8 sliding_wipe(u16 direction, u8 pending, f32 elapsed, f32 duration, KXtextureHandle* texture) {
  // Leaves before the first-frame flag is touched, so nothing is set up or captured without a
  // texture.
  if (texture == nullptr) return pending;
  FadeCameraWork& w = work();
  const f32 p = progress(elapsed, duration);
  if (_fadeEffectFirstFrame) {
    _fadeEffectFirstFrame = 0;
    first_init(0.3f, 128.0f);
    w.unk0C = direction;
    // Half of the runs go the other way. Step and target change sign together, because slide picks
    // its limit by the sign of the step. The direction is swapped within its pair (1 with 2, 4
    // with 8), so the axis stays the same.
    if (_fadeEffectGetRandom(2) == 0) {
      w.step = -w.step;
      w.target = -w.target;
      w.unk0C = direction == 1 ? 2 : direction == 2 ? 1 : direction == 4 ? 8 : 4;
    }
    divide_by_three();
    KXgfxBeginBackFBCapture(texture, follow_screen, nullptr);
  }
  slide(p);
  picture_quad(texture, 320.0f, 240.0f, 1.0f, 0.0f, p, 0.0f);
  const bool alongX = w.unk0C == 1 || w.unk0C == 2;
  // Degrees. The divisor shrinks from 46 to 1 as the fade goes on, so the turn is slow at first (1
  // degree at frame 46 while p is near 0) and fast at the end.
  const f32 angle = f32(w.frame) / ((1.0f - p) * 45.0f + 1.0f);
  // Two weaker copies lie over the still picture. The second one slides half as far again and
  // turns the other way.
  picture_quad(texture, 320.0f + (alongX ? w.value : 0.0f), 240.0f + (alongX ? 0.0f : w.value), 1.0f, angle, p, 0.4f);
  picture_quad(texture, 320.0f + (alongX ? 1.5f * w.value : 0.0f), 240.0f + (alongX ? 0.0f : 1.5f * w.value), 1.0f,
               -1.5f * angle, p, 0.4f);
  // With pending at 0 this is the last call. The capture has to end here, because the daemon
  // releases the texture as soon as the hook returns 0.
  if (pending == 0 && !_fadeEffectFirstFrame) KXgfxEndBackFBCapture(texture);
  return pending;
}

// The trainer wipe's window: the screen shows through a growing square only where the mask
// pattern is more than half opaque.
KXVtxDesc* s_trainerDesc = nullptr;

KXVtxDesc* trainer_descriptor() {
  KXVtxDesc* d = gfxVtxDescAlloc();
  // With no descriptor the trainer wipe still runs, but leaves out the masked window.
  if (d == nullptr) return nullptr;
  gfxVtxDescClear(d);
  gfxVtxDescSetAttr(d, 1, 0, 1, 4, 0, nullptr, 0);  // position x, y, z as floats
  gfxVtxDescSetAttr(d, 4, 0, 6, 10, 0, nullptr, 0);  // colour RGBA8
  gfxVtxDescSetAttr(d, 6, 0, 8, 4, 0, nullptr, 0);  // two texture coordinates
  gfxVtxDescSetAttr(d, 7, 0, 8, 4, 0, nullptr, 0);
  return d;
}

void masked_corner(f32 x, f32 y, f32 s0, f32 t0, f32 s1, f32 t1, u8 alpha) {
  gfxVtxPos(x, y, 0.0f);
  gfxVtxColor4u8(0, 255, 255, 255, alpha);
  gfxVtxTexCoord(0, s0, t0);
  gfxVtxTexCoord(1, s1, t1);
}

void masked_window(KXtextureHandle* texture, f32 p) {
  fn_800D9ED8(1);
  gfxSetFlags(0x80000003u);
  gfxClearFlags(4);
  gfxSetOrtho(0.0f, 0.0f, 640.0f, 480.0f);
  gfxSetBlendMode(1, 6, 7);
  gfxSetUpdates(1, 1, 0);
  gfxSetZMode(0, 1, 1);
  gfxSetAlphaCompare(0, 7, 0, 1, 7, 0);
  // This window needs a descriptor of its own because each vertex carries two texture coordinates,
  // one for the mask and one for the screen picture.
  gfxSetVtxDesc(s_trainerDesc);
  gfxLoadTexMatrix(0, 0, 4, nullptr);
  gfxLoadTexMatrix(1, 0, 5, nullptr);
  gfxLoadTexture(0, work().tex1);
  gfxLoadTexture(1, texture);
  fn_800DC1D4(2);
  // Stage 0: one where the pattern is more than half opaque, its alpha times the vertex alpha.
  gfxSetTevStage(0, 0, 0, 0, 0);
  // The GX compare gives c where a is greater than b and otherwise 0, then adds d. The result goes
  // to register 0, so stage 1 can multiply the screen picture by it.
  fn_800DC0D4(0, GX_CC_TEXA, GX_CC_HALF, GX_CC_ONE, GX_CC_ZERO);
  fn_800DC14C(0, GX_TEV_COMP_R8_GT, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVREG0);
  fn_800DBFD4(0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
  fn_800DC04C(0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVREG0);
  // Stage 1: the screen picture through it.
  gfxSetTevStage(1, 0, 1, 1, 0);
  fn_800DC0D4(1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_ZERO);
  fn_800DC14C(1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
  // The alpha is taken unchanged from register 0, where stage 0 left the pattern's alpha times the
  // vertex alpha.
  fn_800DBFD4(1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
  fn_800DC04C(1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
  gfxSetPrimitive(4);
  // Half the side of the square: 128 pixels at frame 0, 192 at frame 75 and 256 at frame 150.
  const f32 half = 128.0f * (1.0f + f32(work().frame) / 150.0f);
  // The picture's coordinates follow the square's place on the screen, so the picture stays still
  // while the window grows. At frame 75 they run from 0.2 to 0.8 across and from 0.1 to 0.9 down.
  const f32 left = (320.0f - half) / 640.0f, right = (320.0f + half) / 640.0f;
  const f32 top = (240.0f - half) / 480.0f, bottom = (240.0f + half) / 480.0f;
  const u8 alpha = u8((1.0f - p) * 255.0f);
  gfxBegin(4);
  masked_corner(320.0f - half, 240.0f - half, 0.0f, 0.0f, left, top, alpha);
  masked_corner(320.0f + half, 240.0f - half, 1.0f, 0.0f, right, top, alpha);
  masked_corner(320.0f - half, 240.0f + half, 0.0f, 1.0f, left, bottom, alpha);
  masked_corner(320.0f + half, 240.0f + half, 1.0f, 1.0f, right, bottom, alpha);
  gfxEnd();
  // The second stage and the extra flag are undone here, since screen_setup resets neither of them
  // and later quads use a single texture.
  fn_800DC1D4(1);
  gfxClearFlags(0x80000000u);
  fn_800D9ED8(0);
}

}  // namespace

extern "C" {

u32 fn_801C6908(u32 n) { return _fadeEffectGetRandom(n); }

u8 fadeEffectHookFunction_yoko(u8 pending, f32 elapsed, f32 duration, f32, f32, KXtextureHandle* texture) {
  return sliding_wipe(2, pending, elapsed, duration, texture);
}
u8 fadeEffectHookFunction_tate(u8 pending, f32 elapsed, f32 duration, f32, f32, KXtextureHandle* texture) {
  return sliding_wipe(8, pending, elapsed, duration, texture);
}
u8 fadeEffectHookFunction_mirto(u8 pending, f32 elapsed, f32 duration, f32, f32, KXtextureHandle* texture) {
  // Draws exactly what the yoko hook draws, with the same starting direction.
  return sliding_wipe(2, pending, elapsed, duration, texture);
}

u8 fadeEffectHookFunction_trainer(u8 pending, f32 elapsed, f32 duration, f32, f32, KXtextureHandle* texture) {
  if (texture == nullptr) return pending;
  FadeCameraWork& w = work();
  const f32 p = progress(elapsed, duration);
  if (_fadeEffectFirstFrame) {
    _fadeEffectFirstFrame = 0;
    first_init(0.1f, 16.0f);
    divide_by_three();
    KXgfxBeginBackFBCapture(texture, follow_screen, nullptr);
    // A wipe cut short never reached its last call: its descriptor goes back first.
    if (s_trainerDesc != nullptr) gfxVtxDescFree(s_trainerDesc);
    s_trainerDesc = trainer_descriptor();
  }
  // Worked out before drawing, because the descriptor is freed first. The last call therefore
  // draws the three pictures without the window.
  const bool last = pending == 0 && !_fadeEffectFirstFrame;
  if (last && s_trainerDesc != nullptr) {
    gfxVtxDescFree(s_trainerDesc);
    s_trainerDesc = nullptr;
  }
  slide(p);
  picture_quad(texture, 320.0f, 240.0f, 1.0f, 0.0f, p, 0.0f);
  // Two half-strength copies move apart from the centre by the same distance on either side.
  picture_quad(texture, 320.0f + w.value, 240.0f, 1.0f, 0.0f, p, 0.5f);
  picture_quad(texture, 320.0f - w.value, 240.0f, 1.0f, 0.0f, p, 0.5f);
  if (s_trainerDesc != nullptr) masked_window(texture, p);
  if (last) KXgfxEndBackFBCapture(texture);
  return pending;
}

u8 fadeEffectHookFunction_ball(u8 pending, f32 elapsed, f32 duration, f32 hookElapsed, f32 hookDuration,
                               KXtextureHandle* texture) {
  FadeCameraWork& w = work();
  const f32 p = progress(elapsed, duration);
  const f32 h = progress(hookElapsed, hookDuration);
  if (_fadeEffectFirstFrame) {
    _fadeEffectFirstFrame = 0;
    first_init(4.0f, 48.0f);
    divide_by_three();
    for (int b = 0; b < 2; ++b) {
      for (int k = 0; k < 12; ++k) {
        // Ball 0 starts off the left edge and ball 1 off the right, with all twelve points in one
        // place. The alpha drops by 21 for each point, from 255 at the ball to 24 at the end of
        // the tail.
        _fadeTrailWork[b].points[k] =
            FadeTrailPoint{b == 0 ? -128.0f : 768.0f, b == 0 ? 364.0f : 116.0f, 0.0f, 0.0f, 255 - 21 * k};
      }
    }
  }
  ++w.frame;
  w.value = w.value + w.step < w.target ? w.value + w.step : w.target;
  // Drawn before the texture is tested, so a wipe without a snapshot still fades in from black.
  black_quad(p);
  if (texture == nullptr) return pending;
  picture_quad(texture, 320.0f, 240.0f, 1.0f, 0.0f, p, h);
  for (int b = 0; b < 2; ++b) {
    FadeTrailPoint* points = _fadeTrailWork[b].points;
    const f32 dx = b == 0 ? w.value : -w.value;
    // The ball rolls without slipping: its picture is 256 pixels wide, so at the full 16 pixels
    // per frame it turns about 7.2 degrees.
    const f32 turn = dx / kBallCircumference * 360.0f;
    // Goes from the tail to the head, so each point copies its neighbour before that one changes,
    // and the ball is drawn on top. The trail moves up only on every fourth frame, which keeps its
    // points apart.
    for (int k = 11; k >= 1; --k) {
      if ((w.frame & 3) == 0) {
        points[k].x = points[k - 1].x;
        points[k].y = points[k - 1].y;
        points[k].z = points[k - 1].z;
        points[k].angle = points[k - 1].angle;
      }
      trail_quad(points[k], u8(f32(points[k].alpha) * (1.0f - p)));
    }
    FadeTrailPoint& head = points[0];
    head.angle += turn;
    // Together the two tests keep the angle from 0 up to but not including 360. An angle of
    // exactly 0 goes up to 360 and straight back.
    if (head.angle <= 0.0f) head.angle += 360.0f;
    if (head.angle >= 360.0f) head.angle -= 360.0f;
    head.x += dx;
    // The limits lie well outside the 640-pixel screen, so a ball that has crossed it waits out of
    // sight.
    if (head.x < -256.0f) head.x = -256.0f;
    if (head.x > 896.0f) head.x = 896.0f;
    trail_quad(head, u8(f32(head.alpha) * (1.0f - p)));
  }
  return pending;
}

u8 fadeEffectHookFunction_boss(u8 pending, f32 elapsed, f32 duration, f32 hookElapsed, f32 hookDuration,
                               KXtextureHandle* texture) {
  if (texture == nullptr) return pending;
  const f32 p = progress(elapsed, duration);
  const f32 h = progress(hookElapsed, hookDuration);
  if (_fadeEffectFirstFrame) {
    _fadeEffectFirstFrame = 0;
    first_init(0.25f, 32.0f);
    divide_by_three();
    // The field is 40 by 30, the screen's own proportions, with one strong shock in its centre and
    // four of half that strength towards the corners. If it cannot be made, no shock is set.
    if (fadeFluidInit(40, 30, 1.0f, 1.0f, 0.7f, 0.001f)) {
      const FadeFluidPoint centre{20.0f, 15.0f, 0.0f};
      fadeFluidSetShock(&centre, 16.0f);
      const FadeFluidPoint corners[4] = {
          {6.25f, 6.25f, 0.0f}, {33.75f, 23.75f, 0.0f}, {33.75f, 6.25f, 0.0f}, {6.25f, 23.75f, 0.0f}};
      for (const FadeFluidPoint& c : corners) fadeFluidSetShock(&c, 8.0f);
    }
  }
  // The last call gives the field back before the drawing below, which is skipped because pending
  // is no longer 1.
  if (pending == 0 && !_fadeEffectFirstFrame) fadeFluidQuit();
  slide(p);
  black_quad(p);
  // Without a field (the heap had no room for it) only the black quad is drawn.
  if (pending == 1 && fadeFluidReady()) {
    fadeFluidEvaluate();
    fadeFluidDraw(texture, p, h);
  }
  return pending;
}

u8 fadeEffectHookFunction_fadein(u8 pending, f32 elapsed, f32 duration, f32, f32, KXtextureHandle*) {
  black_quad(progress(elapsed, duration));
  return pending;
}

u8 fadeEffectHookFunction_fadeout_in(u8 pending, f32 elapsed, f32 duration, f32 hookElapsed, f32 hookDuration,
                                     KXtextureHandle* texture) {
  const f32 p = progress(elapsed, duration);
  black_quad(p);
  // The old picture lies over the black quad and thins out with the hook's time, so the screen
  // goes from picture to black while the fade's own time uncovers the new scene.
  if (texture != nullptr) picture_quad(texture, 320.0f, 240.0f, 1.0f, 0.0f, p, progress(hookElapsed, hookDuration));
  return pending;
}

u8 fadeEffectHookFunction_Doku(u8 pending, f32 elapsed, f32 duration, f32 hookElapsed, f32 hookDuration,
                               KXtextureHandle*) {
  const f32 h = progress(hookElapsed, hookDuration);
  f32 level;
  // The tint rises to full in the first quarter of the hook's time, holds until the half and then
  // falls to nothing. At h = 0.125 and again at h = 0.75 the level is 0.5.
  if (h <= 0.5f) {
    level = 4.0f * h < 1.0f ? 4.0f * h : 1.0f;
  } else {
    const f32 t = 2.0f * (h - 0.5f);
    level = 1.0f - (t < 1.0f ? t : 1.0f);
  }
  // When started by fadeEffectDokuStart, elapsed stays at 0, since the daemon does not advance
  // mode 4. The last factor is then 1 and the hook's time alone shapes the tint.
  const u8 alpha = u8(f32(u8(level * 255.0f)) * (1.0f - progress(elapsed, duration)));
  fn_800D9ED8(1);
  gfxSetFlags(1);
  gfxClearFlags(6);
  gfxSetOrtho(0.0f, 0.0f, 640.0f, 480.0f);
  gfxSetBlendMode(1, 6, 1);
  gfxSetUpdates(1, 1, 0);
  gfxSetZMode(0, 1, 1);
  gfxSetCullMode(0);
  gfxSetPrimitive(7);
  gfxSetVtxDesc(nullptr);
  rectangle(31, 8, 8, alpha);
  fn_800D9ED8(0);
  if (h >= 1.0f) {
    // Clears pending and mode, which nothing else does for mode 4 when its time is up. Without it
    // a waiting fadeCheck would not return. The 0 returned next makes the daemon drop the hook.
    fadeEffectDokuStop();
    return 0;
  }
  return pending;
}

// These functions run inside fadeSetFunction, after it has cleared the old hook and raised the
// first-frame flag, so the hook installed here starts fresh on the daemon's next pass.
void fadeEffectHookFunction_yoko_Init(void) { fadeSetFunctionOnly(fadeEffectHookFunction_yoko); }
void fadeEffectHookFunction_tate_Init(void) { fadeSetFunctionOnly(fadeEffectHookFunction_tate); }
void fadeEffectHookFunction_yoko_or_tate_Init(void) {
  // The choice is made once per request, so the same wipe runs until it is over.
  fadeSetFunctionOnly(_fadeEffectGetRandom(2) == 0 ? fadeEffectHookFunction_yoko : fadeEffectHookFunction_tate);
}
void fadeEffectHookFunction_yoko_or_tate_or_ball_Init(void) {
  const u32 pick = _fadeEffectGetRandom(3);
  fadeSetFunctionOnly(pick == 0   ? fadeEffectHookFunction_yoko
                      : pick == 1 ? fadeEffectHookFunction_tate
                                  : fadeEffectHookFunction_ball);
}
void fadeEffectHookFunction_ball_Init(void) { fadeSetFunctionOnly(fadeEffectHookFunction_ball); }
void fadeEffectHookFunction_boss_Init(void) { fadeSetFunctionOnly(fadeEffectHookFunction_boss); }
void fadeEffectHookFunction_trainer_Init(void) { fadeSetFunctionOnly(fadeEffectHookFunction_trainer); }
void fadeEffectHookFunction_mirto_Init(void) { fadeSetFunctionOnly(fadeEffectHookFunction_mirto); }
void fadeEffectHookFunction_fadein_Init(void) { fadeSetFunctionOnly(fadeEffectHookFunction_fadein); }
void fadeEffectHookFunction_fadeout_in_Init(void) { fadeSetFunctionOnly(fadeEffectHookFunction_fadeout_in); }
void fadeEffectHookFunction_Doku_Init(void) { fadeSetFunctionOnly(fadeEffectHookFunction_Doku); }

}  // extern "C"

// Filled by the program through its address; the fill never touches it.
VASK_DATA_BUILT(_fadeTrailWork,
                "fadeEffectHookFunction_trainer writes its trail points each frame before it draws them");
