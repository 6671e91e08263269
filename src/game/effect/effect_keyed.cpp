// The colour filter, the environment map and blur: key lists on the engine heap stepped by
// the frame step, applied to the screen's filter slot, to models' modulation colour, to a
// model's reflection blend, or to the screen persistence and model afterimages.
#include "effect/effect_keyed.h"

#include "effect_support.h"
#include "effect/kx_effect.h"
#include "kx/kx_gfx.h"
#include "kx/kx_log.h"
#include "kx/kx_material.h"
#include "kx/kx_model.h"
#include "kx/kx_texture.h"
#include "kpl/state.h"

namespace {

using fx::at;

// Marks a key that never runs out: step_keys stays on it with the counter at 0, so keys queued
// behind it are not reached.
constexpr s32 kHold = -1;

// Appends at the tail, so keys play in the order they were added. If the heap has no block, the
// list stays as it was and the result is FALSE.
BOOL add_key(u32* head, u32 from, u32 to, s32 time) {
  u16 h = 0;
  auto* k = static_cast<EffectKey*>(fx::heap_block(sizeof(EffectKey), &h));
  if (k == nullptr) return FALSE;
  // The block carries its own heap handle, because effectFreeKeysPC has nothing but the list to
  // free it by.
  k->from = from, k->to = to, k->time = time, k->memHandle = h, k->next = 0;
  if (*head == 0) {
    *head = FX_ADDR(k);
    return TRUE;
  }
  EffectKey* tail = at<EffectKey>(*head);
  while (tail->next != 0) tail = at<EffectKey>(tail->next);
  tail->next = FX_ADDR(k);
  return TRUE;
}

// Keys hold their two ends as 32-bit words. Filter keys store colours there, the environment map
// and blur store the bit pattern of a float, which bitsf turns back.
u32 fbits(f32 v) {
  u32 b;
  memcpy(&b, &v, 4);
  return b;
}
f32 bitsf(u32 b) {
  f32 v;
  memcpy(&v, &b, 4);
  return v;
}

// Steps the current key by the counter; false past the last key (the last key stays current).
bool step_keys(u32* current, s32* inKey) {
  EffectKey* k = at<EffectKey>(*current);
  if (k == nullptr) return false;
  if (k->time == kHold) {
    *inKey = 0;
    return true;
  }
  // One step may cross several keys, and the surplus carries over: with keys of 10 and 5, a
  // counter of 12 becomes 2 in the second key. A key of time 0 is passed at once.
  while (*inKey >= k->time) {
    *inKey -= k->time;
    EffectKey* next = at<EffectKey>(k->next);
    // The last key's time is already subtracted here, so a further call would start that key
    // again. The update callbacks return FALSE at this point instead of stepping on.
    if (next == nullptr) return false;
    k = next;
    *current = FX_ADDR(k);
    // The surplus is dropped on a hold key. The break is needed because 0 >= -1 is true, and the
    // loop would otherwise walk past the hold.
    if (k->time == kHold) {
      *inKey = 0;
      break;
    }
  }
  return true;
}

f32 fraction(const EffectKey* k, s32 inKey) {
  // Covers hold keys (-1) as well as time 0, which would divide by zero. Both read as the key's
  // start value.
  if (k->time <= 0) return 0.0f;
  const f32 f = f32(inKey) / f32(k->time);
  // The updates raise the counter after using it, so a reader between two updates can find it past
  // the end: 12 of 10 gives 1, not 1.2.
  return f < 1.0f ? f : 1.0f;
}

// Blends each of the four bytes on its own, so no channel carries into its neighbour. The result
// is truncated: 0 to 255 at 0.5 gives 127.
u32 mix_colour(u32 from, u32 to, f32 f) {
  u32 out = 0;
  for (int c = 0; c < 4; ++c) {
    const f32 a = f32((from >> (8 * c)) & 0xFF), b = f32((to >> (8 * c)) & 0xFF);
    out |= u32(u8(a + (b - a) * f)) << (8 * c);
  }
  return out;
}

f32 key_value(u32 current, s32 inKey) {
  const EffectKey* k = at<EffectKey>(current);
  if (k == nullptr) return 0.0f;
  const f32 a = bitsf(k->from), b = bitsf(k->to);
  return a + (b - a) * fraction(k, inKey);
}

// ---- Filter

KPL_PEDesc g_alphaBlend = {0, 0, 0, 0, 1, 4, 5, 0, 1, 7, 0, 7};

// Mode 0 writes to the screen filter slot made by filterStart; any other mode writes the same
// colour to each listed model.
void apply_colour(EffectFilter* f, u32 word) {
  u8 c[4];
  fx::colour_bytes(word, c);
  if (f->mode == 0) {
    KXfilterSetColor(at<KXFilter>(f->filter), c);
    return;
  }
  if (f->keepModulation != 0) {
    for (int i = 0; i < 3; ++i) {
      // The key colour is an offset around 128 here: a base of 200 with a key of 100 gives 172,
      // and 128 leaves the base unchanged. The sum is clamped because it can leave the byte range.
      const s32 v = s32(f->baseColour[i]) + s32(c[i]) - 128;
      c[i] = u8(v < 0 ? 0 : v > 255 ? 255 : v);
    }
    // Alpha scales instead of shifting: a key alpha of 128 on a base of 128 gives 64, and 255
    // keeps the base.
    c[3] = u8(u32(c[3]) * f->baseColour[3] / 255);
  }
  for (u32 i = 0; i < f->modelCount && i < 16; ++i)
    if (f->models[i] != 0) KXmodelSetModulationColor(at<KXmodel>(f->models[i]), c);
}

// ---- Blur

constexpr s32 kScreenW = 640, kScreenH = 480;

// Called back with the EffectBlur given to KXgfxBeginBackFBCapture, so that block must stay in
// place until _blurStop ends the capture. It draws the captured picture over the whole screen,
// with the current key value as alpha.
u8 blur_capture(KXtextureHandle* texture, u32, void* user) {
  auto* b = static_cast<EffectBlur*>(user);
  const f32 alpha = blurGetValuePC(b) * 255.0f;
  fn_800D9ED8(1);
  gfxSetOrtho(0, 0, f32(kScreenW), f32(kScreenH));
  gfxSetBlendMode(1, 6, 7);
  gfxSetZMode(0, 1, 1);
  gfxLoadTexture(0, texture);
  gfxSetPrimitive(7);
  gfxBegin(2);
  // Clamped before the cast, since converting a float outside 0..255 to u8 is undefined. A key
  // value of 0.5 gives 127.
  const u8 a = u8(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
  gfxVtxPos(0, 0, 0);
  gfxVtxColor4u8(0, 255, 255, 255, a);
  gfxVtxTexCoord(0, 0, 0);
  gfxVtxPos(f32(kScreenW), f32(kScreenH), 0);
  gfxVtxColor4u8(0, 255, 255, 255, a);
  gfxVtxTexCoord(0, 1, 1);
  gfxEnd();
  fn_800D9ED8(0);
  return b->capture != 0 ? 1 : 0;
}

// The shared screen texture of the environment maps, counted by the effects set up.
KXtextureHandle* g_envTexture = nullptr;
// Raised by envMapEffectInit and lowered by _envMapDestroy; the texture is freed when it returns
// to 0.
u32 g_envUsers = 0;

}  // namespace

extern "C" {

void effectFreeKeysPC(u32* head) {
  EffectKey* k = at<EffectKey>(*head);
  while (k != nullptr) {
    // Link and handle are read before the free, as both lie inside the block being freed.
    EffectKey* next = at<EffectKey>(k->next);
    u16 h = k->memHandle;
    fx::heap_free(&h);
    k = next;
  }
  *head = 0;
}

BOOL filterAddKey(EffectFilter* f, u32 from, u32 to, s32 time) {
  // A hold key shows only its start colour, so both ends are set to the midpoint first. Holds of
  // the environment map and blur get no such averaging and stay on their from value.
  if (time == kHold) from = to = mix_colour(from, to, 0.5f);
  return add_key(&f->keys, from, to, time);
}

BOOL envMapAddKey(EffectEnvMap* m, s32 time, f32 from, f32 to) {
  return add_key(&m->keys, fbits(from), fbits(to), time);
}
BOOL blurAddKey(EffectBlur* b, s32 time, f32 from, f32 to) { return add_key(&b->keys, fbits(from), fbits(to), time); }

BOOL filterIsHolding(const EffectFilter* f) {
  const EffectKey* k = at<EffectKey>(f->current);
  return k != nullptr && k->time == kHold;
}

// Returns 0 when no key is current, which is also a valid colour word; filterIsHolding tells a
// hold apart from a running key.
u32 filterGetColorPC(const EffectFilter* f) {
  const EffectKey* k = at<EffectKey>(f->current);
  return k != nullptr ? mix_colour(k->from, k->to, fraction(k, f->inKey)) : 0;
}

f32 envMapGetValuePC(const EffectEnvMap* m) { return key_value(m->current, m->inKey); }
f32 blurGetValuePC(const EffectBlur* b) { return key_value(b->current, b->inKey); }

u16 filterEffectCreate(const void* initial) {
  const u16 id = KXeffectCreate(initial, sizeof(EffectFilter));
  if (id == 0) return 0;
  KXeffectSetCallbacks(id, nullptr, _filterDestroy, filterStart, _filterStop, nullptr, _filterUpdate, nullptr);
  KXeffectSetup(id, 0);
  return id;
}

BOOL filterStart(void* data, u32) {
  auto* f = static_cast<EffectFilter*>(data);
  const EffectKey* first = at<EffectKey>(f->keys);
  // An empty list is refused here, which lets _filterUpdate read the current key without a null
  // test.
  if (first == nullptr) return FALSE;
  u8 c[4];
  fx::colour_bytes(first->from, c);
  if (f->mode == 0) {
    KXFilter* slot = KXfilterCreate(c);
    if (slot == nullptr) {
      KXlogWrite("filterStart: no free screen filter\n");
      return FALSE;
    }
    f->filter = FX_ADDR(slot);
  } else {
    for (u32 i = 0; i < f->modelCount && i < 16; ++i) {
      auto* m = at<KXmodel>(f->models[i]);
      if (m == nullptr) continue;
      if (f->usePE != 0) KXmodelSetPEdescr(m, &g_alphaBlend);
      // With keepModulation set, the models' modulation is not switched on here, and apply_colour
      // works from baseColour instead. _filterStop tests the same flags, so they must not change
      // while the effect runs.
      if (f->keepModulation == 0) KXmodelEnableModulation(m, c);
    }
  }
  f->current = f->keys;
  f->inKey = 0;
  return TRUE;
}

BOOL _filterUpdate(void* data, u32 step) {
  auto* f = static_cast<EffectFilter*>(data);
  if (!step_keys(&f->current, &f->inKey)) {
    // step_keys leaves the last key current, so its exact end colour is written before the effect
    // finishes. Otherwise the screen would keep the blend of the update before.
    apply_colour(f, at<EffectKey>(f->current)->to);
    return FALSE;
  }
  apply_colour(f, filterGetColorPC(f));
  // Advancing after the colour is applied makes the first update show the start of the key. A key
  // of 4 stepped by 1 shows 0, 1/4, 1/2 and 3/4, then the next key or the end colour.
  f->inKey += s32(step);
  return TRUE;
}

void _filterStop(void* data) {
  auto* f = static_cast<EffectFilter*>(data);
  if (f->mode == 0) {
    KXfilterRelease(at<KXFilter>(f->filter));
    f->filter = 0;
    return;
  }
  // Models may still be read by a frame in flight, so the GPU finishes before their modulation and
  // pixel settings are put back.
  fx::gpu_wait();
  for (u32 i = 0; i < f->modelCount && i < 16; ++i) {
    auto* m = at<KXmodel>(f->models[i]);
    if (m == nullptr) continue;
    if (f->keepModulation == 0) KXmodelDisableModulation(m);
    if (f->usePE != 0) KXmodelResetPEdescr(m);
  }
}

// Keys are kept through a stop and freed only here, because filterStart begins again from the head
// of the list.
void _filterDestroy(void* data) { effectFreeKeysPC(&static_cast<EffectFilter*>(data)->keys); }

// ---- Environment map

u16 envMapEffectCreate(const void* initial) {
  const u16 id = KXeffectCreate(initial, sizeof(EffectEnvMap));
  if (id == 0) return 0;
  KXeffectSetCallbacks(id, envMapEffectInit, _envMapDestroy, envMapEffectStart, _envMapStop, nullptr, _envMapUpdate,
                       nullptr);
  KXeffectSetup(id, 0);
  return id;
}

BOOL envMapEffectInit(void* data, u32) {
  auto* m = static_cast<EffectEnvMap*>(data);
  // The first effect set up creates the texture and later ones share it. A failure frees this
  // effect's keys and leaves the user count alone.
  if (g_envTexture == nullptr) g_envTexture = KXtextureCreate(kScreenW, kScreenH, 68, 0, 1);
  if (g_envTexture == nullptr) {
    effectFreeKeysPC(&m->keys);
    return FALSE;
  }
  ++g_envUsers;
  return TRUE;
}

BOOL envMapEffectStart(void* data, u32) {
  auto* m = static_cast<EffectEnvMap*>(data);
  m->current = m->keys;
  m->inKey = 0;
  const EffectKey* first = at<EffectKey>(m->keys);
  if (m->model == 0 || g_envTexture == nullptr || first == nullptr) {
    KXlogWrite("envMapEffectStart: no model or texture\n");
    return FALSE;
  }
  // Switched on with the first key's start value, so the model has its reflection before the first
  // update.
  KXmodelEnableEnvMap(at<KXmodel>(m->model), s32(m->mode), s32(m->type), g_envTexture, bitsf(first->from));
  return TRUE;
}

BOOL _envMapUpdate(void* data, u32 step) {
  auto* m = static_cast<EffectEnvMap*>(data);
  if (!step_keys(&m->current, &m->inKey)) return FALSE;
  const f32 value = envMapGetValuePC(m);
  if (g_envTexture != nullptr && m->model != 0) {
    auto* model = at<KXmodel>(m->model);
    const u8 shown = KXmodelGetVisibility(model);
    // The model is hidden while the scene is drawn into the texture, so that it does not appear in
    // its own reflection. The earlier visibility is put back, which keeps a hidden model hidden.
    KXmodelSetVisibility(model, 0);
    KXgfxRenderLayer(g_envTexture, 1);
    MtxPtr camera = gfxGetCameraMatrix(0);
    if (camera != nullptr) {
      gfxPushLoadMatrix(camera);
      KXmodelDrawAll(0x3010, 0);
      gfxPopMatrix();
    }
    KXgfxRenderLayer(nullptr, 1);
    KXmodelSetVisibility(model, shown);
    // Enabled again on each update, as this call is what passes the new blend value to the model.
    KXmodelEnableEnvMap(model, s32(m->mode), s32(m->type), g_envTexture, value);
  }
  m->inKey += s32(step);
  return TRUE;
}

void _envMapStop(void* data) {
  auto* m = static_cast<EffectEnvMap*>(data);
  // Detaches this model only. The texture stays, since other environment maps may be using it.
  if (m->model != 0) KXmodelDisableEnvMap(at<KXmodel>(m->model));
}

void _envMapDestroy(void* data) {
  effectFreeKeysPC(&static_cast<EffectEnvMap*>(data)->keys);
  // The test for > 0 keeps the unsigned count from wrapping. Only the last user frees the texture,
  // once the GPU has finished with it.
  if (g_envUsers > 0 && --g_envUsers == 0 && g_envTexture != nullptr) {
    fx::gpu_wait();
    KXtextureFree(g_envTexture);
    g_envTexture = nullptr;
  }
}

// ---- Blur

u16 blurEffectCreate(const void* initial) {
  const u16 id = KXeffectCreate(initial, sizeof(EffectBlur));
  if (id == 0) return 0;
  KXeffectSetCallbacks(id, _blurInit, _blurDestroy, blurEffectStart, _blurStop, nullptr, _blurUpdate, _blurRender);
  KXeffectSetup(id, 0);
  return id;
}

BOOL _blurInit(void* data, u32) {
  auto* b = static_cast<EffectBlur*>(data);
  // A model blur needs no texture; its work list is made at the start.
  if (b->screen == 0) return TRUE;
  KXtextureHandle* t = KXtextureCreate(0, 0, 68, 0, 1);
  b->capture = FX_ADDR(t);
  return t != nullptr;
}

BOOL blurEffectStart(void* data, u32) {
  auto* b = static_cast<EffectBlur*>(data);
  b->current = b->keys;
  b->inKey = 0;
  if (b->keys == 0) return FALSE;
  if (b->screen != 0) {
    if (b->capture == 0) return FALSE;
    return KXgfxBeginBackFBCapture(at<KXtextureHandle>(b->capture), blur_capture, b) != 0;
  }
  if (b->model == 0) return FALSE;
  u32 count = 0;
  // The work block is read by _blurRender as an array of materialCount material pointers. If it is
  // 0 the effect still runs, but draws no afterimages.
  b->work = FX_ADDR(KXmodelBlurCreateWork(at<KXmodel>(b->model), &count));
  b->materialCount = count;
  return TRUE;
}

BOOL _blurUpdate(void* data, u32 step) {
  auto* b = static_cast<EffectBlur*>(data);
  // Only the key is stepped here; the value is read when drawing, by blur_capture for the screen
  // and by _blurRender for a model.
  if (!step_keys(&b->current, &b->inKey)) return FALSE;
  b->inKey += s32(step);
  return TRUE;
}

// Turns a trail length in seconds into a number of frames, rounded to nearest: 0.1 at 2 retraces
// per frame is 0.1 * 30 + 0.5, so 3 copies. Retrace counts outside 1..4 give none.
u32 blurAfterimageCountPC(f32 value, u32 retraces) {
  if (retraces < 1 || retraces > 4) return 0;
  const f32 copies = value * (60.0f / f32(retraces)) + 0.5f;
  return copies > 0 ? u32(copies) : 0;
}

// Opacity grows with the square of the position, from the oldest copy to the newest: of 4 copies
// the first gets 0.03125 and the last 0.5.
f32 blurAfterimageAlphaPC(u32 j, u32 count) {
  if (count == 0) return 0.0f;
  const f32 f = f32(j) / f32(count);
  return f * f * 0.5f;
}

void _blurRender(void* data) {
  auto* b = static_cast<EffectBlur*>(data);
  if (b->screen != 0 || b->model == 0 || b->work == 0) return;
  void* model = at<void>(b->model);
  // The copies are earlier poses of the running animation, so a model that stands still has no
  // trail.
  if (!KXmodelIsAnimating(model)) return;
  u32 copies = blurAfterimageCountPC(blurGetValuePC(b), fn_800D3068());
  if (copies == 0) return;
  const f32 rate = KXmodelGetAnimRate(model);
  const f32 now = KXmodelGetAnimFrame(model);
  f32 first = now - f32(copies) * rate;
  // The trail cannot begin before frame 0. At frame 2.5 with rate 1, 4 copies would start at -1.5,
  // so 2 copies are drawn from frame 0.
  if (first < 0.0f) {
    copies = rate > 0.0f ? u32(now / rate) : 0;
    first = 0.0f;
  }
  auto** materials = at<KXmaterial*>(b->work);
  for (u32 i = 0; i < b->materialCount; ++i) {
    KXmaterialSetFlags(materials[i], KXmaterialGetFlags(materials[i]) | 0x20);
    // Flags and alpha are changed for the copies only; the loop after the drawing restores both
    // before the model itself is drawn.
    KXmaterialStoreAlpha(materials[i]);
  }
  static KPL_PEDesc blurPE = {0, 0, 0, 0, 1, 4, 5, 0, 1, 7, 0, 7};
  KXmodelSetPEdescr(static_cast<KXmodel*>(model), &blurPE);
  f32 frame = first;
  // The half-step margin keeps rounding in the summed frame from putting a copy on the current
  // pose. At frame 10 with rate 1 and 4 copies, it draws 6, 7, 8 and 9 and stops below 9.5.
  for (u32 j = 1; j <= copies && frame < now - rate * 0.5f; ++j, frame += rate) {
    for (u32 i = 0; i < b->materialCount; ++i) KXmaterialSetAlpha(materials[i], blurAfterimageAlphaPC(j, copies));
    KXmodelSetAnimFrame(model, frame);
    KXmodelDrawModel(model, 0);
  }
  for (u32 i = 0; i < b->materialCount; ++i) {
    KXmaterialResetAlpha(materials[i]);
    KXmaterialResetFlags(materials[i]);
  }
  KXmodelResetPEdescr(static_cast<KXmodel*>(model));
  // The animation returns to its real frame, and the model is drawn last, over its own trail.
  KXmodelSetAnimFrame(model, now);
  KXmodelDrawModel(model, 0);
}

void _blurStop(void* data) {
  auto* b = static_cast<EffectBlur*>(data);
  if (b->screen != 0) {
    KXgfxEndBackFBCapture(at<KXtextureHandle>(b->capture));
  } else if (b->model != 0 && b->work != 0) {
    fn_800E5790(at<KXmodel>(b->model));
    // Cleared so that _blurRender no longer uses the material list after the stop.
    b->work = 0;
  }
}

void _blurDestroy(void* data) {
  auto* b = static_cast<EffectBlur*>(data);
  if (b->capture != 0) {
    fx::gpu_wait();
    KXtextureFree(at<KXtextureHandle>(b->capture));
    b->capture = 0;
  }
  effectFreeKeysPC(&b->keys);
}

}  // extern "C"
