// Screen filters, back frame-buffer captures and the movie capture mode. Filters are
// translucent colours laid over the whole screen in the overlay layer by a per-frame task;
// captures copy each finished screen image into a texture for effects that need the last
// picture.
#include <string.h>
#include "kx/data_decl.h"

#include "kx/kx_gapp.h"
#include "kx/kx_gfx.h"
#include "kx/kx_mem.h"
#include "kx/kx_texture.h"
#include "kpl/video.h"
#include "pelorin/gx.h"
#include "pelorin/os.h"

extern "C" {
// Keeps two fixed-size pools. A filter owns one slot, whose index also selects its colour in a
// parallel array, and the draw task sends the slots in order, so a higher slot is drawn after a
// lower one. fn_80168638 must run before filters can be created, because it sets up both arrays,
// the vertex description and the task. The other pool holds captures: KXgfxBackFBDoFrame refreshes
// the texture of each active one, then asks its callback whether to go on. Movie mode stands apart
// and only counts frames.
KXFilterState lbl_804526E0;
KXFilter* lbl_8047B100 = nullptr;
KXbackFBCapture lbl_80400EE0[KXGFX_BACK_CAPTURES];
u8 lbl_8047AAE0 = 0;
}

namespace {

u8 s_movieOn = 0;
u32 s_movieParam = 0;
u32 s_movieFrames = 0;
constexpr u32 kMovieFrames = 18000;

void unlock_free(u16 handle) {
  if (handle == 0) return;
  fn_800E24B0(handle);
  KXmemFree(handle);
}

void recompute_any_active() {
  lbl_8047AAE0 = 0;
  for (const KXbackFBCapture& c : lbl_80400EE0)
    if (c.active) lbl_8047AAE0 = 1;
}

bool copy_format(s32 format) { return (format >= 64 && format <= 69) || format == 144; }

}  // namespace

extern "C" {

// The screen filters' per-frame task: one quadrilateral over the whole screen per drawing
// filter, in its colour, in the overlay layer.
void fn_80168284(u32, void*) {
  KXFilterState& fs = lbl_804526E0;
  if (fs.count == 0 || fs.drawingCount == 0) return;
  gfxSetFlags(1);
  gfxClearFlags(6);
  gfxSetOrtho(0.0f, 0.0f, 640.0f, 480.0f);
  gfxSetBlendMode(1, 6, 7);
  gfxSetUpdates(1, 1, 0);
  gfxSetAlphaCompare(0, 7, 0, 0, 7, 0);
  gfxSetZMode(1, 1, 1);
  fn_800D9ED8(1);
  gfxSetCullMode(0);
  gfxSetVtxDesc(fs.renderState);
  gfxSetPrimitive(6);
  // The count given here must equal the vertices sent below, so drawingCount has to match the
  // number of set drawing flags. Three drawing filters give 12; the u8 capacity limits it to 255 *
  // 4 = 1020, which fits u16.
  gfxBegin(u16(fs.drawingCount * 4));
  for (u32 i = 0; i < fs.capacity; ++i) {
    if (!fs.filters[i].drawing) continue;
    for (u8 corner = 0; corner < 4; ++corner) {
      gfxVtxPos1x8(corner);
      gfxVtxColor1x8(0, u8(i));
    }
  }
  gfxEnd();
  fn_800D9ED8(0);
}

void fn_80168638(u8 capacity) {
  KXFilterState& fs = lbl_804526E0;
  memset(&fs, 0, sizeof fs);
  const u32 bytes = u32(capacity) * 4;
  fs.filterHandle = KXmemAlloc(bytes, 32);
  fs.filters = fs.filterHandle != 0 ? static_cast<KXFilter*>(KXmemLock(fs.filterHandle)) : nullptr;
  // Each step runs only if the one before worked, so the failure branch can pass both handles to
  // unlock_free, which ignores a zero handle. A capacity of 0 ends there too.
  fs.colorHandle = fs.filters != nullptr ? KXmemAlloc(bytes, 32) : 0;
  fs.colors = fs.colorHandle != 0 ? static_cast<u8*>(KXmemLock(fs.colorHandle)) : nullptr;
  if (fs.filters == nullptr || fs.colors == nullptr || capacity == 0) {
    unlock_free(fs.filterHandle);
    unlock_free(fs.colorHandle);
    memset(&fs, 0, sizeof fs);
    return;
  }
  memset(fs.filters, 0, bytes);
  memset(fs.colors, 0, bytes);
  const u16 corners[8] = {0, 0, 0, 480, 640, 480, 640, 0};
  memcpy(fs.viewport, corners, sizeof corners);
  fs.capacity = capacity;
  fs.renderState = gfxVtxDescAlloc();
  if (fs.renderState == nullptr) {
    unlock_free(fs.filterHandle);
    unlock_free(fs.colorHandle);
    memset(&fs, 0, sizeof fs);
    return;
  }
  gfxVtxDescSetAttr(fs.renderState, 1, 1, 0, 2, 0, fs.viewport, 4);
  gfxVtxDescSetAttr(fs.renderState, 4, 1, 6, 10, 0, fs.colors, 4);
  for (u8 i = 0; i < capacity; ++i) fs.filters[i].index = i;
  const u8 clear[4] = {0, 0, 0, 0};
  // This filter takes slot 0 with alpha 0, so it counts as active but is not drawn. A capacity of
  // 8 leaves 7 slots for other callers.
  lbl_8047B100 = KXfilterCreate(clear);
  KXgappCreate(KXGAPP_FRAME, 252, nullptr, fn_80168284);
}

// Takes the lowest free slot and returns null when the pool is full or was not set up. Only a
// non-zero alpha counts towards drawingCount.
KXFilter* KXfilterCreate(const u8 colour[4]) {
  KXFilterState& fs = lbl_804526E0;
  if (fs.filters == nullptr || fs.count >= fs.capacity) return nullptr;
  for (u32 i = 0; i < fs.capacity; ++i) {
    KXFilter& f = fs.filters[i];
    if (f.active) continue;
    memcpy(fs.colors + i * 4, colour, 4);
    f.drawing = 0;
    if (colour[3] != 0) {
      f.drawing = 1;
      fs.drawingCount += 1;
    }
    f.active = 1;
    fs.count += 1;
    return &f;
  }
  return nullptr;
}

void KXfilterSetColor(KXFilter* filter, const u8 colour[4]) {
  KXFilterState& fs = lbl_804526E0;
  if (filter == nullptr || !filter->active) return;
  u8* c = fs.colors + filter->index * 4;
  memcpy(c, colour, 4);
  // The GPU fetches colours from main memory by index, so the new bytes have to leave the CPU
  // cache before they are drawn.
  DCFlushRange(c, 4);
  if (colour[3] != 0) {
    if (!filter->drawing) {
      filter->drawing = 1;
      fs.drawingCount += 1;
    }
  } else if (filter->drawing) {
    GXDrawDone();
    GXInvalidateVtxCache();
    filter->drawing = 0;
    fs.drawingCount -= 1;
  }
}

// The slot is free for the next KXfilterCreate at once and keeps its index, so the caller must
// drop its pointer. Releasing a slot that is still free does nothing.
void KXfilterRelease(KXFilter* filter) {
  KXFilterState& fs = lbl_804526E0;
  if (filter == nullptr || !filter->active) return;
  filter->active = 0;
  if (filter->drawing) {
    GXDrawDone();
    GXInvalidateVtxCache();
    filter->drawing = 0;
    fs.drawingCount -= 1;
  }
  fs.count -= 1;
}

void KXgfxBackFBInit(void) {
  memset(lbl_80400EE0, 0, sizeof lbl_80400EE0);
  lbl_8047AAE0 = 0;
}

// Returns 0 if the format is not accepted (69 passes, 70 does not), the texture is already being
// captured or no slot is free. On success the image stays locked until KXgfxEndBackFBCapture, so
// the texture must outlive the capture.
u8 KXgfxBeginBackFBCapture(KXtextureHandle* texture, KXbackFBCallback callback, void* userData) {
  if (texture == nullptr || !copy_format(texture->format)) return 0;
  for (const KXbackFBCapture& c : lbl_80400EE0)
    if (c.active && c.texture == texture) return 0;
  for (KXbackFBCapture& c : lbl_80400EE0) {
    if (c.active) continue;
    c.active = 1;
    c.texture = texture;
    c.callback = callback;
    c.userData = userData;
    c.frame = 0;
    KXtextureSetWrap(texture, 0, 0);
    KXtextureSetFilter(texture, 2, 2, 0);
    KXtextureLockImage(texture, 0);
    lbl_8047AAE0 = 1;
    return 1;
  }
  return 0;
}

u8 KXgfxEndBackFBCapture(KXtextureHandle* texture) {
  for (KXbackFBCapture& c : lbl_80400EE0) {
    if (!c.active || c.texture != texture) continue;
    KXtextureUnlockImage(texture);
    c.active = 0;
    c.texture = nullptr;
    recompute_any_active();
    return 1;
  }
  return 0;
}

void KXgfxBackFBDoFrame(void) {
  if (lbl_8047AAE0 == 0) return;
  for (KXbackFBCapture& c : lbl_80400EE0) {
    if (!c.active) continue;
    KXtextureConvertFromHW(c.texture, 0);
    // The callback sees the fresh image and a frame number that starts at 0; returning 0 ends the
    // capture. Without a callback it runs until KXgfxEndBackFBCapture is called.
    if (c.callback != nullptr && c.callback(c.texture, c.frame, c.userData) == 0) {
      const u32 frame = c.frame;
      KXgfxEndBackFBCapture(c.texture);
      c.frame = frame + 1;
      continue;
    }
    c.frame += 1;
  }
}

void KXgfxCaptureMovieStart(u32 parameter) {
  s_movieParam = parameter;
  s_movieOn = 1;
  s_movieFrames = 0;
  fn_800D305C(0);
}

void KXgfxCaptureMovieStop(void) {
  s_movieOn = 0;
  fn_800D305C(1);
}

u8 fn_80175FFC(void) { return s_movieOn; }

void KXgfxCaptureUpdate(void) {
  if (s_movieOn != 1) {
    s_movieOn = 0;
    return;
  }
  // A call that finds no finished frame buffer is not counted. The 18000th counted call stops the
  // mode, and a new start counts from 0 again.
  if (KPL_VIXFBImage(KPL_VIGetXFBLastDrawDone()) == nullptr) return;
  // No frame data is written: the count is what the mode keeps.
  s_movieFrames += 1;
  if (s_movieFrames >= kMovieFrames) KXgfxCaptureMovieStop();
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_80400EE0, 0x80400EE0);
VASK_DATA_ZERO(lbl_804526E0, 0x804526E0);
VASK_DATA_ZERO(lbl_8047AAE0, 0x8047AAE0);
