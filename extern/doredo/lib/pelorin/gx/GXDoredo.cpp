// The port's own GX calls: debug labels, render-target viewport and scissor, a full
// projection, polygon offset, blocking draws, frame-smoothing tags and off-screen frame
// buffers. Each but the three at the top only appends one port subcommand. The readback
// calls at the end hand over to the GX readback module.
#include <cstring>

#include "doredo/config.h"
#include "doredo/gfx/readback.hpp"
#include "doredo/gx/readback.hpp"
#include "doredo/gx/viewport.hpp"
#include "doredo/log.hpp"
#include "doredo/window.hpp"
#include "gx_write.hpp"
#include "pelorin/gx.h"

using namespace doredo::gx::api;
namespace gx = doredo::gx;

namespace {

void GXWriteString(const char* label) {
  size_t n = std::strlen(label);
  if (n > 0xFFFF) {
    Log.warn("Debug marker size over u16 max, truncating");
    n = 0xFFFF;
  }
  fifo::write_u16(static_cast<u16>(n));
  fifo::write_data(label, static_cast<u32>(n));
}

}  // namespace

extern "C" {

void GXPushDebugGroup(const char* label) {
  write_sub(gx::GX_DOREDO_PUSH_DEBUG_GROUP);
  GXWriteString(label);
}

void GXPopDebugGroup(void) { write_sub(gx::GX_DOREDO_POP_DEBUG_GROUP); }

void GXInsertDebugMarker(const char* label) {
  write_sub(gx::GX_DOREDO_INSERT_DEBUG_MARKER);
  GXWriteString(label);
}

void DoredoSetViewportPolicy(DoredoViewportPolicy policy) { gx::set_viewport_policy(policy); }

void DoredoGetRenderSize(u32* width, u32* height) {
  const DoredoWindowSize size = doredo::window::get_window_size();
  if (width != nullptr) *width = size.fb_width;
  if (height != nullptr) *height = size.fb_height;
}

void DoredoGXSync(void) {
  GXFlush();
  fifo::drain();
}

void DoredoSetDrawsBlocking(bool blocking) {
  write_sub(gx::GX_DOREDO_DRAWS_BLOCKING);
  fifo::write_u8(blocking ? 1 : 0);
}

void GXSetViewportRender(f32 left, f32 top, f32 wd, f32 ht, f32 nearz, f32 farz) {
  write_sub(gx::GX_DOREDO_VIEWPORT_RENDER);
  for (f32 v : {left, top, wd, ht, nearz, farz}) fifo::write_f32(v);
}

void GXSetScissorRender(u32 left, u32 top, u32 wd, u32 ht) {
  write_sub(gx::GX_DOREDO_SCISSOR_RENDER);
  for (u32 v : {left, top, wd, ht}) fifo::write_u32(v);
}

void GXSetProjectionFull(const void* mtx) {
  write_sub(gx::GX_DOREDO_PROJECTION_FULL);
  const auto* bytes = static_cast<const u8*>(mtx);
  for (int i = 0; i < 16; ++i) {
    u32 word;
    std::memcpy(&word, bytes + 4 * i, 4);
    fifo::write_u32(word);
  }
}

void GXQSetPolygonOffset(f32 mFrontOffset, f32 mFrontScale, f32 mBackOffset, f32 mBackScale, f32 mClamp) {
  write_sub(gx::GX_DOREDO_POLYGON_OFFSET);
  for (f32 v : {mFrontOffset, mFrontScale, mBackOffset, mBackScale, mClamp}) fifo::write_f32(v);
}

// The smoothing tags mark the draws that follow in the stream; a recorded list would
// replay them out of context, so they stay out of display lists. They come with every
// draw the game makes, so each is stored in place with one room check; only a stream that
// must grow first takes the value-by-value path.
void GXVaskSmoothCamera(u64 id, s32 renderPass, const f32* view, const f32* interest) {
  if (fifo::in_display_list() || view == nullptr) return;
  const u8 head = gx::CP_CMD_DOREDO;
  const u16 sub = gx::GX_DOREDO_SMOOTH_CAMERA;
  const u32 pass = static_cast<u32>(renderPass);
  if (interest != nullptr
          ? fifo::write_in_place(head, sub, id, pass, view[0], view[1], view[2], view[3], view[4], view[5], view[6],
                                 view[7], view[8], view[9], view[10], view[11], u8{1}, interest[0], interest[1],
                                 interest[2])
          : fifo::write_in_place(head, sub, id, pass, view[0], view[1], view[2], view[3], view[4], view[5], view[6],
                                 view[7], view[8], view[9], view[10], view[11], u8{0})) {
    return;
  }
  write_sub(gx::GX_DOREDO_SMOOTH_CAMERA);
  fifo::write_u64(id);
  fifo::write_u32(pass);
  for (int i = 0; i < 12; ++i) fifo::write_f32(view[i]);
  fifo::write_u8(interest != nullptr ? 1 : 0);
  if (interest != nullptr) {
    for (int i = 0; i < 3; ++i) fifo::write_f32(interest[i]);
  }
}

void GXVaskSmoothModel(u64 jobj, u64 pobj, u64 root, u32 slots) {
  if (fifo::in_display_list()) return;
  if (fifo::write_in_place(gx::CP_CMD_DOREDO, u16{gx::GX_DOREDO_SMOOTH_MODEL}, jobj, pobj, root, slots)) return;
  write_sub(gx::GX_DOREDO_SMOOTH_MODEL);
  fifo::write_u64(jobj);
  fifo::write_u64(pobj);
  fifo::write_u64(root);
  fifo::write_u32(slots);
}

void GXVaskSmoothParticle(u64 particle, u32 guard, u32 life) {
  if (fifo::in_display_list()) return;
  if (fifo::write_in_place(gx::CP_CMD_DOREDO, u16{gx::GX_DOREDO_SMOOTH_PARTICLE}, particle, guard, life)) return;
  write_sub(gx::GX_DOREDO_SMOOTH_PARTICLE);
  fifo::write_u64(particle);
  fifo::write_u32(guard);
  fifo::write_u32(life);
}

void GXVaskSmooth2D(u32 kind, u32 variant, u32 id, u32 valueBits) {
  if (fifo::in_display_list()) return;
  if (fifo::write_in_place(gx::CP_CMD_DOREDO, u16{gx::GX_DOREDO_SMOOTH_2D}, kind, variant, id, valueBits)) return;
  write_sub(gx::GX_DOREDO_SMOOTH_2D);
  for (u32 v : {kind, variant, id, valueBits}) fifo::write_u32(v);
}

// The switch of target must reach the processor without waiting for the next draw.
void GXCreateFrameBuffer(u32 width, u32 height) {
  write_sub(gx::GX_DOREDO_CREATE_FRAMEBUFFER);
  fifo::write_u32(width);
  fifo::write_u32(height);
  fifo::publish();
}

void GXRestoreFrameBuffer(void) {
  write_sub(gx::GX_DOREDO_RESTORE_FRAMEBUFFER);
  fifo::publish();
}

DoredoReadbackStream DoredoReadbackCreateStream(void) { return doredo::gfx::readback::create_stream(); }

void DoredoReadbackDestroyStream(DoredoReadbackStream stream) { doredo::gfx::readback::destroy_stream(stream); }

GXBool DoredoReadbackCapturePeeks(DoredoReadbackStream stream, const DoredoReadbackPeekRequest* requests, u32 count) {
  return gx::readback::capture_peeks(stream, requests, count, sGXData.alphaRead) ? GX_TRUE : GX_FALSE;
}

GXBool DoredoReadbackCaptureCopies(DoredoReadbackStream stream, const DoredoReadbackCopySrc* sources, u32 count) {
  return gx::readback::capture_copies(stream, sources, count) ? GX_TRUE : GX_FALSE;
}

GXBool DoredoReadbackGet(DoredoReadbackStream stream, DoredoReadbackDest* dests, u32 count) {
  return gx::readback::get(stream, dests, count) ? GX_TRUE : GX_FALSE;
}

}  // extern "C"
