// The lens flare of rooms with a sun: a chain of sprites along the line from the sun's
// screen position through the screen centre, and a glare over the whole screen that grows
// as the sun nears the centre. The room loader hands over the flare file (read from the
// disc, so every count and offset is checked against its size before anything is set
// up), the entry position gives the sun and the switch, and one engine task draws it
// each frame.
#include <cmath>
#include <cstring>

#include "battle/battle.h"
#include "doredo/byte_order.hpp"
#include "field/colsys.h"
#include "kx/kx_camera.h"
#include "kx/kx_gapp.h"
#include "kx/kx_gfx.h"
#include "kx/kx_log.h"
#include "kx/kx_texture.h"

namespace {

constexpr u32 kMagic = 0x7B1EE3F0u;  // the file's first four bytes, read big-endian
constexpr u32 kHeaderBytes = 28;
constexpr u32 kElementBytes = 12;
constexpr u32 kTextureEntryBytes = 8;
constexpr u32 kTextureSlots = 64;
constexpr u32 kTextureHeaderBytes = sizeof(KXtextureHandle);

struct FlareState {
  const u8* resource = nullptr;  // the file as loaded
  const u8* elements = nullptr;  // null: nothing to draw
  u16 elementCount = 0;
  u8 loaded = 0;
  u8 enabled = 0;
  KXvec sun{};
  KXtextureHandle* textures[kTextureSlots] = {};
  bool loggedBadId = false;
};

FlareState& state() {
  static FlareState s;
  return s;
}

u16 be16(const u8* p) { return doredo::load_be16(p); }
u32 be32(const u8* p) { return doredo::load_be32(p); }
f32 bef32(const u8* p) {
  const u32 bits = be32(p);
  f32 v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

void log_bad_id_once(const char* what, u32 id) {
  FlareState& s = state();
  if (s.loggedBadId) return;
  s.loggedBadId = true;
  KXlogWrite("flare: %s id %d lies outside the 64-entry texture table; skipped\n", what, s32(id));
}

// Why the texture header at `offset` cannot be loaded from the file, or null: the header,
// its levels (their bytes, not only where they begin) and its palette lie inside the file.
const char* texture_refusal(const u8* file, u32 size, u32 offset) {
  if (offset % 4 != 0 || offset > size || size - offset < kTextureHeaderBytes) return "the header runs past the file";
  return pc_kx_texture_refusal(reinterpret_cast<const KXtextureHandle*>(file + offset), size - offset);
}

// The whole file checked before any set-up: header, element and texture tables, and each
// texture the table names.
bool file_fits(const u8* file, u32 size) {
  if (size < kHeaderBytes) {
    KXlogWrite("flare: file of %d bytes is shorter than its header\n", s32(size));
    return false;
  }
  const u32 textures = be16(file + 4);
  const u32 elements = be16(file + 6);
  const u64 need = u64(kHeaderBytes) + u64(elements) * kElementBytes + u64(textures) * kTextureEntryBytes;
  if (need > size) {
    KXlogWrite("flare: %d elements and %d textures need %d bytes; the file has %d\n", s32(elements), s32(textures),
               s32(need), s32(size));
    return false;
  }
  const u8* entries = file + kHeaderBytes + elements * kElementBytes;
  for (u32 i = 0; i < textures; ++i) {
    const u8* e = entries + i * kTextureEntryBytes;
    if (be16(e) >= kTextureSlots) continue;  // skipped at set-up
    if (const char* why = texture_refusal(file, size, be32(e + 4))) {
      KXlogWrite("flare: texture %d at offset 0x%X does not fit the file: %s\n", s32(i), be32(e + 4), why);
      return false;
    }
  }
  return true;
}

// 0..1, and 0 for a value that is not a number (the file's floats are the disc's).
f32 clamp01(f32 v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

void screen_setup() {
  gfxSetFlags(3);
  gfxClearFlags(4);
  gfxSetOrtho(0.0f, 0.0f, 640.0f, 480.0f);
  gfxSetBlendMode(1, 1, 1);
  gfxSetUpdates(1, 1, 0);
  gfxSetZMode(0, 1, 0);
  gfxSetCullMode(0);
  fn_800D9ED8(1);
  gfxSetPrimitive(4);
}

void corner(f32 x, f32 y, f32 s, f32 t, u8 shade) {
  gfxVtxPos(x, y, 0.0f);
  gfxVtxColor4u8(0, shade, shade, shade, 255);
  gfxVtxTexCoord(0, s, t);
}

void sprite(KXtextureHandle* texture, f32 cx, f32 cy, f32 scale, u8 shade) {
  // The handle's size fields, read in place (what the size getters answer).
  const f32 w = f32(texture->width / 2) * scale;
  const f32 h = f32(texture->height / 2) * scale;
  gfxLoadTexture(0, texture);
  gfxBegin(4);
  corner(cx - w, cy - h, 0.0f, 0.0f, shade);
  corner(cx + w, cy - h, 1.0f, 0.0f, shade);
  corner(cx - w, cy + h, 0.0f, 1.0f, shade);
  corner(cx + w, cy + h, 1.0f, 1.0f, shade);
  gfxEnd();
}

void glare(f32 d, f32 mid, f32 nearD, f32 scale) {
  if (!(d < mid)) return;
  f32 g = scale;
  if (!(d < nearD)) {
    const f32 span = mid - nearD;
    g = span != 0.0f ? ((span - (d - nearD)) / span) * scale : 0.0f;
  }
  g = clamp01(g);
  const u8 shade = u8(s32(g * 255.0f));
  gfxClearFlags(2);
  gfxBegin(4);
  gfxVtxPos(0.0f, 0.0f, 0.0f);
  gfxVtxColor4u8(0, shade, shade, shade, 255);
  gfxVtxPos(640.0f, 0.0f, 0.0f);
  gfxVtxColor4u8(0, shade, shade, shade, 255);
  gfxVtxPos(0.0f, 480.0f, 0.0f);
  gfxVtxColor4u8(0, shade, shade, shade, 255);
  gfxVtxPos(640.0f, 480.0f, 0.0f);
  gfxVtxColor4u8(0, shade, shade, shade, 255);
  gfxEnd();
}

void flare_task(u32, void*) { flareDraw(); }

}  // namespace

extern "C" {

void flareCreateTask(void) {
  FlareState& s = state();
  s.loaded = 0;
  s.enabled = 0;
  KXgappCreate(KXGAPP_FRAME, 240, reinterpret_cast<void*>(uintptr_t(10)), flare_task);
}

void flareInit(void* data, u32 size) {
  FlareState& s = state();
  s.resource = static_cast<const u8*>(data);
  s.elements = nullptr;
  s.elementCount = 0;
  s.loaded = 1;
  s.loggedBadId = false;
  // Handles of an earlier file point into memory released with its room.
  for (auto& t : s.textures) t = nullptr;
  const u8* file = s.resource;
  if (file == nullptr) return;
  if (size < 4 || be32(file) != kMagic) {
    KXlogWrite("flare: the file's magic does not match; no flare\n");
    return;
  }
  if (!file_fits(file, size)) return;
  const u32 textures = be16(file + 4);
  const u32 elements = be16(file + 6);
  const u8* entries = file + kHeaderBytes + elements * kElementBytes;
  for (u32 i = 0; i < textures; ++i) {
    const u8* e = entries + i * kTextureEntryBytes;
    const u32 id = be16(e);
    if (id >= kTextureSlots) {
      log_bad_id_once("texture entry", id);
      continue;
    }
    // Checked again right before it is loaded: converting an earlier header in place may
    // have changed the bytes of one that overlaps it.
    const u32 offset = be32(e + 4);
    auto* header = reinterpret_cast<KXtextureHandle*>(const_cast<u8*>(file) + offset);
    KXtextureHandle* handle = texture_refusal(file, size, offset) == nullptr ? KXtextureLoad(header) : nullptr;
    if (handle == nullptr) break;
    s.textures[id] = handle;
  }
  s.elements = file + kHeaderBytes;
  s.elementCount = u16(elements);
}

void flareRelease(void) { state().loaded = 0; }

void flareSetEnable(u8 enable) { state().enabled = enable; }

void flareSetSunPos(const KXvec* position) {
  if (position != nullptr) state().sun = *position;
}

void flareDraw(void) {
  FlareState& s = state();
  if (!s.loaded || !s.enabled || s.elements == nullptr) return;
  KXRenderCamera* camera = KXcameraGetActiveCamera();
  if (camera == nullptr) return;
  KXvec eye;
  KXcameraGetPosition(camera, &eye);
  const Vec sun{s.sun.x, s.sun.y, s.sun.z};
  const Vec to{eye.x, eye.y, eye.z};
  if (KXcolsys2Sun(&sun, &to) == 1) return;
  KXvec screen{};
  const s32 seen = gfxWorldToScreen(&s.sun, &screen);
  // The engine answers 2 for any point in front of the camera and 1 behind it; a point in
  // front but beyond the screen's edges only lights the glare.
  if (seen != 2) return;
  const bool onScreen = screen.x >= 0.0f && screen.x <= 640.0f && screen.y >= 0.0f && screen.y <= 480.0f;
  const f32 ox = 320.0f - screen.x;
  const f32 oy = 240.0f - screen.y;
  const f32 d = std::sqrt(ox * ox + oy * oy);
  const u8* file = s.resource;
  const f32 far = f32(be32(file + 8));
  const f32 mid = f32(be32(file + 12));
  const f32 nearD = f32(be32(file + 16));
  if ((d > -0.001f && d < 0.001f) || d > far) return;
  screen_setup();
  if (!onScreen) {
    gfxSetBlendMode(2, 1, 1);
    glare(d, mid, nearD, bef32(file + 24));
    fn_800D9ED8(0);
    return;
  }
  const f32 dx = ox / d;
  const f32 dy = oy / d;
  f32 bright = 1.0f;
  if (!(d < mid)) {
    const f32 span = far - mid;
    bright = span != 0.0f ? (span - (d - mid)) / span : 0.0f;
  }
  bright = clamp01(bright);
  const u8 shade = u8(s32(bright * 255.0f));
  for (u32 i = 0; i < s.elementCount; ++i) {
    const u8* e = s.elements + i * kElementBytes;
    const u32 id = be16(e + 2);
    if (id >= kTextureSlots) {
      log_bad_id_once("element texture", id);
      continue;
    }
    KXtextureHandle* texture = s.textures[id];
    if (texture == nullptr) continue;
    f32 cx = screen.x, cy = screen.y;
    if (e[0] != 1) {
      const f32 along = bef32(e + 4) * 0.33333334f * d;
      cx = 320.0f + dx * along;
      cy = 240.0f + dy * along;
    }
    sprite(texture, cx, cy, bef32(e + 8), shade);
  }
  glare(d, mid, nearD, bef32(file + 20));
  fn_800D9ED8(0);
}

}  // extern "C"
