// What the move viewer draws over the scene: the owner's attach points, a plain grey
// backdrop in place of the room, the failures the sequence code reported, the frame-control
// state and the owner's motion slot.
#include <math.h>

#include "field/camera.h"
#include "field/floor_read.h"
#include "kx/kx_gfx.h"
#include "kx/kx_model.h"
#include "kx/kx_movie.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sprite.h"
#include "sequence/waza_viewer.h"
#include "sequence_internal.h"
#include "kx/data_decl.h"

extern "C" {

// Draws the viewer's overlays from wazaViewerState. The attach points and the backdrop are drawn
// in world space: each computes its geometry first, then calls begin_world, issues one primitive
// and calls end_world. The error list, play state and motion slot are text at fixed screen
// positions and need no camera. The backdrop also writes to the shared state, recording whether
// the room is currently hidden.
char wazaViewerErrorTexts[WAZA_VIEWER_ERROR_BITS][64] = {};
char wazaViewerOtherStateText[64] = {};

}  // extern "C"

namespace {

using namespace seqsys;

constexpr u32 kStateColour = 0xff0000a0u;
constexpr u32 kErrorColour = 0xff4040ffu;
constexpr u32 kSlotColour = 0xffffffffu;
constexpr f32 kTextScale = 1.5f;

KXvec sub(const KXvec& a, const KXvec& b) { return KXvec{a.x - b.x, a.y - b.y, a.z - b.z}; }
KXvec add(const KXvec& a, const KXvec& b) { return KXvec{a.x + b.x, a.y + b.y, a.z + b.z}; }
KXvec scaled(const KXvec& a, f32 s) { return KXvec{a.x * s, a.y * s, a.z * s}; }
f32 length(const KXvec& a) { return sqrtf(a.x * a.x + a.y * a.y + a.z * a.z); }
KXvec cross(const KXvec& a, const KXvec& b) {
  return KXvec{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero vector stays zero instead of dividing by zero; the backdrop relies on this to detect a
// view with no usable right axis.
KXvec unit(const KXvec& a) {
  const f32 l = length(a);
  return l > 0.0f ? scaled(a, 1.0f / l) : KXvec{0.0f, 0.0f, 0.0f};
}

// The point-size factor of a size class: bigger owners get bigger points.
f32 size_factor(s32 size_class) {
  switch (size_class) {
    case -2: return 0.5f;
    case -1: return 0.75f;
    case 1: return 1.3333f;
    case 2: return 2.0f;
    case 3: return 4.0f;
    default: return 1.0f;
  }
}

// Immediate drawing in world space with the active camera's view; false without a camera.
bool begin_world() {
  MtxPtr view = gfxGetCameraMatrix(0);
  // Returns before the matrix push, so end_world may follow only a true result.
  if (view == nullptr) return false;
  gfxPushLoadMatrix(view);
  gfxSetVtxDesc(nullptr);
  gfxSetFlags(1);
  gfxClearFlags(6);
  gfxSetCullMode(0);
  gfxSetBlendMode(1, 6, 7);
  fn_800D9ED8(0);
  return true;
}

void end_world() {
  gfxPopMatrix();
  gfxSetZMode(1, 2, 1);
}

// The text scale outlives the call, so it goes back to 1 for later printing. Passing the text
// through "%s" keeps a percent sign in it from being read as a format.
void print(s32 x, s32 y, u32 colour, const char* text) {
  fn_800FE6A0(kTextScale, kTextScale);
  KXmsgPrintf(x, y, colour, "%s", text);
  fn_800FE6A0(1.0f, 1.0f);
}

void show_room_model(u32 kind, u32, u32, void* resource, void* arg) {
  if (kind == 1) KXmodelSetVisibility(resource, *static_cast<const u8*>(arg));
}

}  // namespace

extern "C" {

// The result lies between 0 and 255, shrinking as distance times fov grows. At class 0, distance
// 10 and fov 45, k is 256 / 450, about 0.57, giving about 145; class 2 doubles k past 1, so it is
// capped at 255. A product of zero or less also gives 255.
f32 wazaViewerAttachPointSize(s32 sizeClass, f32 distance, f32 fov) {
  const f32 d = distance * fov;
  const f32 k = d > 0.0f ? 256.0f * size_factor(sizeClass) / d : 1.0f;
  return 255.0f * (k < 1.0f ? k : 1.0f);
}

void wazaViewerDrawAttachPoints(WazaEffect* o) {
  void* model = model_of(o);
  if (model == nullptr || wazaSequenceOwnerMotionRecord(o, o->motionPhase) == nullptr) return;
  const s32 selected = wazaViewerState.attachPoint;
  KXvec points[16];
  u32 n = 0;
  for (s32 i = 0; i < 16; ++i) {
    // A negative selection shows every attach point; otherwise only the chosen index passes.
    if (selected >= 0 && i != selected) continue;
    const s32 joint = attach_joint(o, i);
    void* part = joint >= 0 ? KXmodelGetPart(model, joint) : nullptr;
    if (part == nullptr) continue;
    KXvec rotation, scale;
    KXpartGetTransform(part, &points[n], &rotation, &scale);
    KXpartFree(part);
    // Advances only for joints that were found, so the points stay packed and n is the exact
    // vertex count.
    ++n;
  }
  // n is tested first, so an empty set never pushes a matrix that nothing would pop.
  if (n == 0 || !begin_world()) return;
  gfxSetZMode(0, 2, 1);
  gfxSetPointSize(wazaViewerAttachPointSize(o->sizeClass, cameraGetDistance(), lbl_80452EC8.fov) / 6.0f);
  gfxSetPrimitive(0);
  gfxBegin(u16(n));
  for (u32 i = 0; i < n; ++i) {
    gfxVtxPos(points[i].x, points[i].y, points[i].z);
    gfxVtxColor4u8(0, 255, 255, 0, 255);
  }
  gfxEnd();
  end_world();
}

void wazaViewerDrawBackdrop(WazaEffect* o) {
  const u8 on = (wazaViewerState.ctrl & WAZA_VIEWER_BACKDROP) ? 1 : 0;
  // Room visibility changes only when the flag flips. This must still run once after the flag is
  // cleared, or the room stays hidden.
  if (on != wazaViewerState.backdropShown) {
    // The room's own models would show through around the grey quad.
    const u8 room_visible = on ? 0 : 1;
    floorMapResourceDataIterate(show_room_model, const_cast<u8*>(&room_visible));
    wazaViewerState.backdropShown = on;
  }
  if (!on) return;
  KXvec eye, at, view;
  KXscene_GetCameraDirectionVector(&eye);
  KXscene_GetCameraPositionVector(&at);
  KXscene_GetCameraViewVector(&view);
  const KXvec look = add(at, view);
  const KXvec towards = sub(look, eye);
  f32 owner_size = 0.0f;
  if (void* model = model_of(o)) {
    if (const KXbound* b = KXmodelGetBound(static_cast<KXmodel*>(model))) owner_size = length(b->size);
  }
  // Adding the owner's size puts the quad farther behind the point looked at. With 10 to that
  // point and a size of 2, reach is 12: the centre lies 22 from the eye and the quad is 18 wide by
  // 12 high.
  const f32 reach = length(towards) + owner_size;
  const KXvec forward = unit(towards);
  const KXvec right = unit(cross(forward, KXvec{0.0f, 1.0f, 0.0f}));
  const KXvec up = cross(right, forward);
  // Looking straight up or down makes the cross product with the vertical axis zero, so no quad
  // can be oriented and none is drawn.
  if (reach <= 0.0f || length(right) == 0.0f || !begin_world()) return;
  const KXvec centre = add(look, scaled(forward, reach));
  const KXvec w = scaled(right, 0.75f * reach), h = scaled(up, 0.5f * reach);
  const KXvec corners[4] = {sub(add(centre, h), w), add(add(centre, h), w), sub(sub(centre, h), w),
                            add(sub(centre, h), w)};
  gfxSetZMode(1, 2, 1);
  gfxSetPrimitive(4);
  gfxBegin(4);
  for (const KXvec& c : corners) {
    gfxVtxPos(c.x, c.y, c.z);
    gfxVtxColor4u8(0, 127, 127, 127, 255);
  }
  gfxEnd();
  end_world();
}

void wazaViewerDrawErrors(void) {
  s32 y = 16;
  for (u32 bit = 0; bit < WAZA_VIEWER_ERROR_BITS; ++bit) {
    // Only set bits take a row: with bits 0 and 5 set, their texts land at y 16 and 29.
    if ((wazaViewerState.errors & (1u << bit)) == 0) continue;
    print(10, y, kErrorColour, wazaViewerErrorTexts[bit]);
    y += 13;
  }
}

void wazaViewerDrawPlayState(void) {
  const char* text;
  switch (vtrGetMode()) {
    case 1: text = "PAUSED"; break;
    case 2: text = "PLAYING"; break;
    case 3: text = "STEP"; break;
    default: text = wazaViewerOtherStateText; break;
  }
  print(200, 16, kStateColour, text);
}

void wazaViewerDrawMotionSlot(WazaEffect* o) {
  if (o == nullptr || o->level == 0) return;
  // Printed without setting a scale, so it relies on print having restored 1.
  KXmsgPrintf(10, 450, kSlotColour, "motion %d/%d", s32(o->motionPhase), s32(o->level));
}

}  // extern "C"

// Read only by the move viewer, the game's own developer tool, and placed by no
// declaration: they stay zero, and the build's report names them.
VASK_DATA_NOT_PLACED(
    wazaViewerErrorTexts,
    "read only by the move viewer the game's own developer tool: wazaViewerDrawErrors has no console address the build learns");
VASK_DATA_NOT_PLACED(
    wazaViewerOtherStateText,
    "read only by the move viewer the game's own developer tool: wazaViewerDrawPlayState has no console address the build learns");
