/*
 * Turns a stream of drawing calls into a list of finished quads. State calls leave the blend type,
 * texture and flag in g, gfxBegin copies them into g.current, the vertex calls fill it and gfxEnd
 * appends it to g.quads. Queries answer from g.scene, so a test sets the scene before it runs the
 * callback that KXgappCreate kept in g.task.
 */
#include "flare_fakes.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "doredo/byte_order.hpp"
#include "kx/kx_camera.h"
#include "kx/kx_gapp.h"
#include "kx/kx_gfx.h"
#include "kx/kx_texture.h"

namespace flaretest {

Recorder g;

// This also drops the recorded task and the onTexture hook, so a task has to be created after the
// reset. The texture handles and their counter are left alone.
void reset() { g = Recorder{}; }

namespace {
// Handles of the loaded textures: only width and height matter to the flare.
KXtextureHandle handles[64];
// The counter runs on across resets and wraps at 64, so the 65th load overwrites the first handle.
u32 next = 0;
KXRenderCamera camera;
}  // namespace

}  // namespace flaretest

using flaretest::g;

extern "C" {

void __wrap_fn_800D9ED8(u8 layer) { g.overlay = layer != 0; }
void __wrap_gfxSetFlags(u32) {}
// Clearing bit 2 also makes the next quad count as untextured. flag2Cleared then stays true until
// the recorder is reset, because gfxSetFlags records nothing.
void __wrap_gfxClearFlags(u32 bits) {
  if (bits & 2) g.flag2Cleared = true;
  if (bits & 2) g.textureLoaded = false;
}
void __wrap_gfxSetOrtho(f32, f32, f32, f32) {}
void __wrap_gfxSetBlendMode(u8 type, u8, u8) { g.blend = type; }
void __wrap_gfxSetUpdates(u8, u8, u8) {}
void __wrap_gfxSetZMode(u8, u8, u8) {}
void __wrap_gfxSetCullMode(u8) {}
void __wrap_gfxSetPrimitive(u8) {}
void __wrap_gfxLoadTexture(u32, void* texture) {
  if (g.onTexture != nullptr && texture != nullptr) g.onTexture(static_cast<KXtextureHandle*>(texture));
  g.textureLoaded = texture != nullptr;
  g.textureWidth = texture != nullptr ? static_cast<KXtextureHandle*>(texture)->width : 0;
}
// State is copied here, so a change between begin and end shows only in the next quad.
void __wrap_gfxBegin(u16) {
  g.current = flaretest::Quad{};
  g.current.textured = g.textureLoaded;
  g.current.texture = g.textureWidth;
  g.current.blend = g.blend;
  g.current.flag2Cleared = g.flag2Cleared;
}
void __wrap_gfxVtxPos(f32 x, f32 y, f32) {
  flaretest::Vertex v;
  v.x = x;
  v.y = y;
  g.current.vertices.push_back(v);
}
// Colour and texture coordinates go to the newest vertex, so the position must come first; without
// one they are dropped.
void __wrap_gfxVtxColor4u8(u8, u8 r, u8 gg, u8 b, u8 a) {
  if (g.current.vertices.empty()) return;
  g.current.vertices.back().r = r;
  g.current.vertices.back().g = gg;
  g.current.vertices.back().b = b;
  g.current.vertices.back().a = a;
}
void __wrap_gfxVtxTexCoord(u8, f32 s, f32 t) {
  if (g.current.vertices.empty()) return;
  g.current.vertices.back().s = s;
  g.current.vertices.back().t = t;
}
void __wrap_gfxEnd(void) { g.quads.push_back(g.current); }

KXRenderCamera* __wrap_KXcameraGetActiveCamera(void) { return g.scene.camera ? &flaretest::camera : nullptr; }
void __wrap_KXcameraGetPosition(KXcamera*, KXvec* eye) { eye->set(0.0f, 10.0f, -100.0f); }
u32 __wrap_KXcolsys2Sun(const Vec*, const Vec*) { return g.scene.sunBlocked; }
// The output point is written only when the answer is 2; otherwise the caller's value stays as it
// was.
s32 __wrap_gfxWorldToScreen(const KXvec*, KXvec* screen) {
  if (g.scene.projection == 2) *screen = g.scene.screen;
  return g.scene.projection;
}
// The header is file data, so its sizes are read big-endian: bytes 00 20 give width 32. The handle
// holds them in host order.
KXtextureHandle* __wrap_KXtextureLoad(KXtextureHandle* header) {
  if (g.scene.failTextures || header == nullptr) return nullptr;
  KXtextureHandle& h = flaretest::handles[flaretest::next++ % 64];
  std::memset(&h, 0, sizeof h);
  h.width = doredo::load_be16(&header->width);
  h.height = doredo::load_be16(&header->height);
  return &h;
}
u32 __wrap_KXgappCreate(s32, u8 priority, void*, KXgappCallback callback) {
  ++g.tasks;
  g.taskPriority = priority;
  g.task = callback;
  return g.tasks;
}
// Text beyond 255 characters is cut off.
void __wrap_KXlogWrite(const char* fmt, ...) {
  char text[256];
  va_list args;
  va_start(args, fmt);
  vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  g.log.emplace_back(text);
}

}  // extern "C"
