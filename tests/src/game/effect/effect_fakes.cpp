/*
 * Puts recorders in place of the engine calls that the effects make, all writing to the single
 * global g. A draw is built in steps: the primitive, matrix and texture calls leave their state in
 * g, gfxBegin copies that state into g.current, the vertex calls append to it, and gfxEnd files it
 * in g.draws. Other fields work the other way: a test sets the clock, random answers, allocation
 * failures or yield behaviour, and the wrappers answer from them. Nothing here resets g, so a
 * fixture assigns a fresh Recorder before each test.
 */
#include "effect_fakes.h"

#include <cstdarg>
#include <cstdio>

#include <gtest/gtest.h>

#include "kx/kx_gfx.h"
#include "kx/kx_texture.h"
#include "effect/fade.h"

namespace effecttest {

Recorder g;

// Returns copies, so a result stays valid while later frames add to g.draws.
std::vector<Draw> draws_of(u8 primitive) {
  std::vector<Draw> out;
  for (const Draw& d : g.draws) {
    if (d.primitive == primitive) out.push_back(d);
  }
  return out;
}

}  // namespace effecttest

using effecttest::g;

extern "C" {

u16 __real_KXmemAlloc(u32 size, u16 alignment);

void __wrap_fn_800D9ED8(u8 layer) { g.overlayOn = layer != 0; }
void __wrap_gfxSetFlags(u32) {}
void __wrap_gfxClearFlags(u32) {}
void __wrap_gfxSetOrtho(f32, f32, f32, f32) {}
void __wrap_gfxSetBlendMode(u8, u8, u8) {}
void __wrap_gfxSetUpdates(u8, u8, u8) {}
void __wrap_gfxSetZMode(u8, u8, u8) {}
void __wrap_gfxSetCullMode(u8) {}
void __wrap_gfxSetAlphaCompare(u8, u8, u8, u8, u8, u8) {}
void __wrap_gfxSetPrimitive(u8 kind) { g.primitive = kind; }
void __wrap_gfxSetVtxDesc(KXVtxDesc*) {}
void __wrap_gfxLoadTexture(u32, void*) { g.textureLoaded = true; }
// The matrix is row-major with three rows of four, so the translation is the fourth column.
void __wrap_gfxPushLoadMatrix(const Mtx m) {
  g.mtxX = m[0][3];
  g.mtxY = m[1][3];
}
// Keeps no stack: a pop returns the translation to zero, not to that of an outer push.
void __wrap_gfxPopMatrix(void) { g.mtxX = g.mtxY = 0; }
void __wrap_spriteSetEnv(void) {}
void __wrap_gfxBegin(u16 count) {
  EXPECT_TRUE(g.overlayOn);
  g.current = effecttest::Draw{};
  g.current.primitive = g.primitive;
  g.current.count = count;
  g.current.translateX = g.mtxX;
  g.current.translateY = g.mtxY;
  g.current.textured = g.textureLoaded;
}
// The position opens a new vertex. Colour and texture coordinates go to back(), so they must
// follow their position.
void __wrap_gfxVtxPos(f32 x, f32 y, f32 z) { g.current.vertices.push_back(effecttest::Vertex{x, y, z}); }
void __wrap_gfxVtxColor4u8(u8, u8 r, u8 gg, u8 b, u8 a) {
  effecttest::Vertex& v = g.current.vertices.back();
  v.r = r;
  v.g = gg;
  v.b = b;
  v.a = a;
}
void __wrap_gfxVtxTexCoord(u8 slot, f32 s, f32 t) {
  if (slot != 1) return;
  g.current.vertices.back().s1 = s;
  g.current.vertices.back().t1 = t;
}
// A refused request is not counted, so descriptorsTaken holds just those handed out and can be
// compared with descriptorsFreed.
KXVtxDesc* __wrap_gfxVtxDescAlloc(void) {
  static KXVtxDesc desc;
  if (g.noDescriptors) return nullptr;
  ++g.descriptorsTaken;
  return &desc;
}
void __wrap_gfxVtxDescFree(KXVtxDesc*) { ++g.descriptorsFreed; }
void __wrap_gfxLoadTexMatrix(u8, u8, u8, const Mtx) {}
void __wrap_fn_800DC1D4(u8 count) { g.stageCounts.push_back(count); }
void __wrap_gfxVtxNormal3f32(f32, f32, f32) {}
// Clearing textureLoaded makes each draw load its own texture to count as textured; the primitive
// and the matrix carry over to the next draw.
void __wrap_gfxEnd(void) {
  EXPECT_EQ(g.current.vertices.size(), g.current.count);
  g.draws.push_back(g.current);
  g.textureLoaded = false;
}
u32 __wrap_KXgetFrameStep(void) { return g.frameStep; }
u32 __wrap_fn_800D37CC(void) { return g.rate; }
u32 __wrap_fn_800D3074(u32) { return 0; }
u32 __wrap_soundStartSE(u32 id) {
  g.sounds.push_back(id);
  return 1;
}
// Reduces the listed answer to the caller's range: 7 asked with n = 5 gives 2. With n = 0 it comes
// back whole, which also avoids a division by zero.
u32 __wrap__fadeEffectGetRandom(u32 n) {
  const u32 v = g.nextRandom < g.randoms.size() ? g.randoms[g.nextRandom++] : 0;
  return n != 0 ? v % n : v;
}
void* __wrap_KXresFindById(u32) { return nullptr; }
KXtextureHandle* __wrap_KXtextureCreate(s32, s32, s32, s32, u8) {
  static u8 texture[64];
  return reinterpret_cast<KXtextureHandle*>(texture);
}
void __wrap_KXtextureFree(KXtextureHandle*) {}
// The callback runs before this returns, so whatever it reads through user must be ready before
// the capture is begun.
u8 __wrap_KXgfxBeginBackFBCapture(KXtextureHandle* texture, KXbackFBCallback callback, void* user) {
  ++g.capturesBegun;
  // One frame is delivered at once; a callback that keeps it follows the screen.
  if (callback(texture, 0, user) != 0) ++g.captures;
  return 1;
}
u8 __wrap_KXgfxEndBackFBCapture(KXtextureHandle*) {
  --g.captures;
  return 1;
}
// Numbers the calls from 0, refused ones included: failAllocsFrom = 2 lets calls 0 and 1 through
// and gives handle 0 from call 2 on.
u16 __wrap_KXmemAlloc(u32 size, u16 alignment) {
  const int n = g.allocs++;
  if (g.failAllocsFrom >= 0 && n >= g.failAllocsFrom) return 0;
  return __real_KXmemAlloc(size, alignment);
}
// With daemonOnYield set, each yield runs one fade frame, so a loop that waits for the fade can
// end although the test has a single thread.
void __wrap__threadSwitch(void) {
  ++g.yields;
  if (g.daemonOnYield) fadeDaemon();
}
void __wrap_OSReport(const char* fmt, ...) {
  char text[256];
  va_list args;
  va_start(args, fmt);
  vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  g.log.emplace_back(text);
}
// Kind is written in upper-case hex: kind 26, variant 1, id 3 and value 0.5 give "1A 1 3 0.5".
void __wrap_pc_vask_2d_tag(int32_t kind, uint32_t variant, uint32_t id, float value) {
  char text[64];
  snprintf(text, sizeof text, "%X %u %u %g", unsigned(kind), variant, id, double(value));
  g.tags.emplace_back(text);
}

}  // extern "C"
