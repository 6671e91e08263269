// Room camera lists and the screen texture: the blending of a room's camera points into the
// field camera's height, distance and yaw, the screen's picture rendered through its own
// camera each frame, the debug copy of a room's points, and the small services beside them.
// Points and screen entries stay big-endian in the room data and are read where used.
#include "field/camera_list.h"
#include "kx/data_decl.h"

#include <math.h>
#include <string.h>

#include "doredo/byte_order.hpp"
#include "field/camera.h"
#include "field/floor_read.h"
#include "fsys/fsys_slot.h"
#include "kx/kx_camera.h"
#include "kx/kx_gapp.h"
#include "kx/kx_gfx.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kx/kx_model.h"
#include "kx/kx_res.h"
#include "pelorin/os_stubs.h"

using doredo::load_be16;
using doredo::load_be32;

extern "C" {
u32 lbl_8047AD68;
u32 lbl_8047AD6C;
u8 lbl_8047AD71;
u8 lbl_8047AD70;
f32 lbl_8047AD74;
f32 lbl_8047AD78;
f32 lbl_8047AD7C;

const FieldCameraTexEntry* lbl_8047AD80;
u32 lbl_8047AD84;
const FieldCameraTexEntry* lbl_8047AD88;
KXtextureHandle* lbl_8047AD8C;
void* lbl_8047AD90;
void* lbl_8047AD94;
s32 lbl_80478B40 = -1;

KXFieldWorldResourceState lbl_804083D0;
const u32* lbl_80478E70;
const u8* lbl_80478E74;

char lbl_80272770[FIELD_LOG_TEXT_ROOM];
char lbl_80272000[FIELD_LOG_TEXT_ROOM];
char lbl_8035B4E8[FIELD_LOG_TEXT_ROOM];
KXFloorStateLoad lbl_802727C8[1];
}

namespace {

const u8* at(u32 address) { return reinterpret_cast<const u8*>(uintptr_t(address)); }
u32 addr(const void* p) { return u32(uintptr_t(p)); }
f32 be_float(const u8* p) {
  const u32 bits = load_be32(p);
  f32 f;
  memcpy(&f, &bits, 4);
  return f;
}

struct Point {
  KXvec pos;
  f32 distance, height, rotY;
};
Point point(u32 index) {
  const u8* p = at(lbl_8047AD6C) + 24 * index;
  return Point{{be_float(p), be_float(p + 4), be_float(p + 8)}, be_float(p + 12), be_float(p + 16), be_float(p + 20)};
}

bool list_loaded() { return lbl_8047AD68 != 0 && lbl_8047AD6C != 0; }

// The most points a room's camera list may hold: the count comes with the disc's data and
// the blend walks every point each frame, so a count past any room's few is refused.
constexpr u32 kCameraPointsMax = 1024;

// The room's list: the count and the points behind the two big-endian words.
bool read_list(const FloorData* record, u32* count, u32* points) {
  const u8* list = floorDataBiosGetFieldCameraListPtr(record);
  if (list == nullptr || load_be32(list) == 0) return false;
  *count = load_be32(at(load_be32(list)));
  *points = load_be32(list + 4);
  if (*count > kCameraPointsMax) {
    OSReport("[field] a room's camera list of %u points is refused (at most %u)\n", *count, kCameraPointsMax);
    return false;
  }
  return true;
}

// ---- Screen entries
u16 entry_width(const FieldCameraTexEntry* e) { return load_be16(e->raw); }
u16 entry_height(const FieldCameraTexEntry* e) { return load_be16(e->raw + 2); }
s32 entry_id(const FieldCameraTexEntry* e) { return s32(load_be32(e->raw + 4)); }
u32 entry_texture(const FieldCameraTexEntry* e) { return load_be32(e->raw + 8); }
u32 entry_model(const FieldCameraTexEntry* e) { return load_be32(e->raw + 12); }
u32 entry_anim(const FieldCameraTexEntry* e) { return load_be32(e->raw + 16); }
u32 entry_camera(const FieldCameraTexEntry* e) { return load_be32(e->raw + 20); }

void release_shown() {
  if (lbl_8047AD88 == nullptr) return;
  const u32 group = std093_getCurrentGroupID();
  KXmodelResetTextureChange(KXresGetResource(group, entry_texture(lbl_8047AD88)));
  KXtextureFree(lbl_8047AD8C);
  KXmodelFree(lbl_8047AD90);
  lbl_8047AD8C = nullptr;
  lbl_8047AD90 = nullptr;
  lbl_8047AD94 = nullptr;
  lbl_8047AD88 = nullptr;
  lbl_80478B40 = -1;
}

// Shows the first entry with the channel id; false when there is none or no texture.
bool show(s32 channel) {
  for (u32 i = 0; i < lbl_8047AD84; ++i) {
    const FieldCameraTexEntry* e = &lbl_8047AD80[i];
    if (entry_id(e) != channel) continue;
    KXtextureHandle* texture = KXtextureCreate(entry_width(e), entry_height(e), 68, 0, 0);
    if (texture == nullptr) return false;
    const u32 group = std093_getCurrentGroupID();
    void* model = floorOpenModel(0, entry_model(e));
    KXmodelSetVisibility(model, 0);
    KXmodelLinkTexAnimToAnim(model, 1);
    KXmodelSetAnimIndex(model, s32(entry_anim(e)));
    KXmodelStartAnimation(model);
    lbl_8047AD8C = texture;
    lbl_8047AD90 = model;
    lbl_8047AD94 = KXresGetResource(group, entry_camera(e));
    lbl_8047AD88 = e;
    KXmodelSetTextureChange(KXresGetResource(group, entry_texture(e)), texture);
    lbl_80478B40 = channel;
    return true;
  }
  return false;
}

// ---- The debug copy
void release_copy() {
  KXFieldWorldResourceState& s = lbl_804083D0;
  s.reloadPending = 0;
  if (s.floorId != 0) {
    if (FloorData* record = floorDataBiosGetPtr(s.floorId)) {
      doredo::store_be32(record->raw + 0x1C, s.floorCamera);
      fieldCameraLoadList(record);
    }
  }
  if (s.application != 0) KXgappTerminate(s.application);
  if (s.cameraHandle != 0) {
    fn_800E24B0(s.cameraHandle);
    KXmemFree(s.cameraHandle);
  }
  if (s.workHandle != 0) {
    fn_800E24B0(s.workHandle);
    KXmemFree(s.workHandle);
  }
  s = KXFieldWorldResourceState{};
}

}  // namespace

extern "C" {

// ---- Camera lists ---------------------------------------------------------------------------

void fieldCameraLoadList(const FloorData* record) {
  lbl_8047AD68 = 0;
  lbl_8047AD6C = 0;
  lbl_8047AD70 = 0;
  lbl_8047AD71 = 1;
  lbl_8047AD74 = lbl_8047AD78 = lbl_8047AD7C = 0.0f;
  u32 count, points;
  if (read_list(record, &count, &points)) {
    lbl_8047AD68 = count;
    lbl_8047AD6C = points;
  }
}

void fn_80117154(void) {
  lbl_8047AD68 = 0;
  lbl_8047AD6C = 0;
}

u32 fn_801174C4(void) { return list_loaded() ? 1 : 0; }
u32 fn_801174EC(void) { return lbl_8047AD71; }
void std136_fieldClearFlag_8047ad71(void) { lbl_8047AD71 = 0; }
void fn_80117500(void) {
  lbl_8047AD71 = 1;
  lbl_8047AD70 = 0;
}

u32 floorUpdateFieldCamera(const KXvec* target, f32* height, f32* distance, f32* rotY) {
  if (lbl_8047AD68 == 1) {
    const Point p = point(0);
    *height = p.height;
    *distance = p.distance;
    *rotY = p.rotY;
    return 1;
  }
  f32 sumHeight = 0.0f, sumDistance = 0.0f, sumRot = 0.0f, sumWeight = 0.0f;
  for (u32 i = 0; i < lbl_8047AD68; ++i) {
    const Point p = point(i);
    const f32 d2 = KXvecSquareDistance(&p.pos, target);
    if (d2 <= 1.0f) {
      *height = p.height;
      *distance = p.distance;
      *rotY = p.rotY;
      return 1;
    }
    const f32 w = 0.001f / d2;
    sumHeight += p.height * w;
    sumDistance += p.distance * w;
    sumRot += p.rotY * w;
    sumWeight += w;
  }
  if (sumWeight == 0.0f) {
    KXlogWrite(KXlogGameText(KXlogDiscText(lbl_80272770, sizeof lbl_80272770),
                             "floorUpdateFieldCamera: no camera point to blend\n"));
    return 0;
  }
  const f32 k = 1.0f / sumWeight;
  *height = sumHeight * k;
  *distance = sumDistance * k;
  *rotY = sumRot * k;
  return 1;
}

void fn_801171C8(void) {
  if (!lbl_8047AD71 || KXscene_GetMode() != 0 || !list_loaded()) return;
  if (lbl_8047AD68 == 1) {
    const Point p = point(0);
    cameraSetHeight(p.height);
    cameraSetDistance(p.distance);
    cameraSetRotY(p.rotY);
    return;
  }
  KXvec target;
  KXscene_GetCameraPositionVector(&target);
  f32 height = lbl_8047AD74, distance = lbl_8047AD78, rotY = lbl_8047AD7C;
  if (!floorUpdateFieldCamera(&target, &height, &distance, &rotY)) return;
  if (lbl_8047AD70) {
    lbl_8047AD74 = 0.25f * lbl_8047AD74 + 0.75f * height;
    lbl_8047AD78 = 0.25f * lbl_8047AD78 + 0.75f * distance;
    lbl_8047AD7C = 0.25f * lbl_8047AD7C + 0.75f * rotY;
  } else {
    lbl_8047AD74 = height;
    lbl_8047AD78 = distance;
    lbl_8047AD7C = rotY;
    lbl_8047AD70 = 1;
  }
  cameraSetHeight(lbl_8047AD74);
  cameraSetDistance(lbl_8047AD78);
  cameraSetRotY(lbl_8047AD7C);
}

void fn_80117330(f32 seconds) {
  if (!lbl_8047AD71 || KXscene_GetMode() != 0 || !list_loaded()) return;
  KXvec target;
  if (void* hero = KXresGetResource(0, 100)) {
    KXmodelGetPosition(hero, &target);
  } else {
    KXscene_GetCameraPositionVector(&target);
  }
  KXvec view;
  KXscene_GetCameraViewVector(&view);
  f32 height, distance, rotY;
  if (lbl_8047AD68 == 1) {
    const Point p = point(0);
    height = p.height, distance = p.distance, rotY = p.rotY;
  } else {
    height = cameraGetHeight();
    distance = cameraGetDistance();
    rotY = cameraGetRotY();
    if (!floorUpdateFieldCamera(&target, &height, &distance, &rotY)) return;
  }
  Mtx m;
  KXmtxMakeYRotation(m, rotY);
  const KXvec local{0.0f, height, distance};
  KXvec v;
  KXvecTransform(&v, m, &local);
  KXvec eye;
  KXvecAdd(&eye, &target, &view);
  KXvecAdd(&eye, &eye, &v);
  const KXvec rotation{-atan2f(height, distance), rotY, 0.0f};
  cameraMoveTargetPos(0, &target, seconds);
  cameraMovePosition(0, &eye, seconds);
  cameraMoveRotation(0, &rotation, seconds);
}

// ---- The screen texture ---------------------------------------------------------------------

void tvInitFloor(const FloorData* record) {
  const u8* screen = floorDataBiosGetScreenPtr(record);
  if (screen == nullptr) return;
  const u32 countAt = load_be32(screen);
  const u32 entries = load_be32(screen + 4);
  if (countAt == 0 || entries == 0) return;
  lbl_8047AD80 = reinterpret_cast<const FieldCameraTexEntry*>(at(entries));
  lbl_8047AD84 = load_be32(at(countAt));
  if (lbl_80478B40 == 0) return;
  release_shown();
  show(0);
}

u32 std171_mapSetTextureChange(s32 channel) {
  if (channel == lbl_80478B40) return 1;
  release_shown();
  return show(channel) ? 1 : 0;
}

void tvRender(void) {
  if (lbl_8047AD88 == nullptr || lbl_8047AD90 == nullptr) return;
  const FieldCameraTexEntry* e = lbl_8047AD88;
  fn_800EC134(lbl_8047AD90);
  KXcamera* active = KXcameraGetActiveCamera();
  fn_800D4604(2);
  fn_800D377C(1);
  KXgfxRenderLayer(lbl_8047AD8C, 0);
  u16 scissor[4], viewport[4];
  fn_800D9B24(&scissor[0], &scissor[1], &scissor[2], &scissor[3]);
  fn_800D9AF0(&viewport[0], &viewport[1], &viewport[2], &viewport[3]);
  fn_800D258C(static_cast<KXcamera*>(lbl_8047AD94));
  const u16 right = u16(entry_width(e) - 1), bottom = u16(entry_height(e) - 1);
  gfxSetScissor(0, 0, right, bottom);
  gfxSetViewport(0, 0, right, bottom);
  _cameraLoadCameraMatrix();
  KXmodelDrawModel(lbl_8047AD90, 0x3010);
  KXgfxRenderEnd();
  fn_800D377C(1);
  fn_800D258C(active);
  gfxSetScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
  gfxSetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  _cameraLoadCameraMatrix();
  fn_800D4604(1);
}

void tvRelease(void) {
  release_shown();
  lbl_8047AD80 = nullptr;
  lbl_8047AD84 = 0;
}

void tvRelease2(void*, u32) { tvRelease(); }
u32 fn_80118068(void) { return 0; }
void fn_80118020(void) { fn_800FF4D4(lbl_802727C8[0], tvRelease2, fn_80118068, 1); }

// ---- The debug copy -------------------------------------------------------------------------

void fn_801176C8(u32 roomId) {
  FloorData* record = floorDataBiosGetPtr(roomId);
  release_copy();
  if (record == nullptr) return;
  KXFieldWorldResourceState& s = lbl_804083D0;
  s.application = KXgappCreate(KXGAPP_FRAME, 127, nullptr, fn_8011791C);
  if (s.application == 0) return release_copy();
  s.workHandle = _toolentryAlloc(sizeof(KXFieldCameraWork));
  s.work = static_cast<KXFieldCameraWork*>(s.workHandle != 0 ? KXmemLock(s.workHandle) : nullptr);
  if (s.work == nullptr) return release_copy();
  s.floorId = roomId;
  s.floorCamera = load_be32(record->raw + 0x1C);
  s.work->active = addr(&s.cameraCount);
  s.work->cameras = 0;
  u32 count, points;
  if (!read_list(record, &count, &points) || count == 0) return;
  s.cameraHandle = _toolentryAlloc(count * 24);
  void* copy = s.cameraHandle != 0 ? KXmemLock(s.cameraHandle) : nullptr;
  if (copy == nullptr) return release_copy();
  s.cameraCount = count;
  s.work->cameras = addr(copy);
  memcpy(copy, at(points), count * 24);
}

void fn_8011791C(u32, void*) {
  if (std092_getCurrentRoomID() == lbl_804083D0.floorId && floorDataBiosGetCurrentPtr() != nullptr) return;
  release_copy();
}

u32 fn_80117AD4(void) { return lbl_804083D0.cameraCount; }

s32 gSelected_row;
s32 gSelected_column;
s32 gSelectedMenu_column;
s32 gSaveResult;

// ---- Small services -------------------------------------------------------------------------

const u8* floorCharacterBiosGetByIndex(u32 index) {
  return floorDataBiosGetCharInfo(floorDataBiosGetPtr(std092_getCurrentRoomID()), index);
}

u8 fn_8010C364(void* texture, u32, u32) {
  KXtextureFree(static_cast<KXtextureHandle*>(texture));
  return 1;
}

u32 fn_8010C388(u16 face) {
  if (lbl_80478E70 == nullptr || face >= *lbl_80478E70) {
    // The disc's line names its function through a text of its own; where the disc gives
    // the line but not that text, our name stands in for it.
    const char* name = KXlogDiscText(lbl_8035B4E8, sizeof lbl_8035B4E8);
    KXlogWrite(KXlogGameText(KXlogDiscText(lbl_80272000, sizeof lbl_80272000), "%s: face out of the table\n"),
               name != nullptr ? name : "fn_8010C388");
    return 0;
  }
  if (lbl_80478E74 == nullptr) return 0;
  return lbl_80478E74[u32(face) * 8] >> 7;
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_804083D0, 0x804083D0);
VASK_DATA_ZERO(lbl_8047AD68, 0x8047AD68);
VASK_DATA_ZERO(lbl_8047AD6C, 0x8047AD6C);
VASK_DATA_ZERO(lbl_8047AD70, 0x8047AD70);
VASK_DATA_ZERO(lbl_8047AD71, 0x8047AD71);
VASK_DATA_ZERO(lbl_8047AD74, 0x8047AD74);
VASK_DATA_ZERO(lbl_8047AD78, 0x8047AD78);
VASK_DATA_ZERO(lbl_8047AD7C, 0x8047AD7C);
VASK_DATA_ZERO(lbl_8047AD84, 0x8047AD84);

VASK_DATA_SWAPPED(lbl_80478B40, 0x80478B40, 4, 4);

// The face table lives in the common module, which publishes the address of its count and
// of its entries here; the count is read as a word of the machine, so count slot 7 turns
// the module's big-endian one native, as it does the species'.
VASK_DATA_ZERO(lbl_80478E70, 0x80478E70);
VASK_DATA_NAMES(pc_common_rel_count_slots, 7, lbl_80478E70);
VASK_DATA_ZERO(lbl_80478E74, 0x80478E74);

// The log lines of a blend with no points and of a face out of the table, and the name the
// second prints, at their console addresses; each runs up to the next object the disc
// places, and a line reads its text only up to its end inside that.
VASK_DATA_PLAIN(lbl_80272770, 0x80272770, 128);
VASK_DATA_EXTENT_NEXT(lbl_80272770);
VASK_DATA_PLAIN(lbl_80272000, 0x80272000, 128);
VASK_DATA_EXTENT_NEXT(lbl_80272000);
VASK_DATA_PLAIN(lbl_8035B4E8, 0x8035B4E8, 128);
VASK_DATA_EXTENT_NEXT(lbl_8035B4E8);

// The screen's restore function is the word the disc's table holds: a function of the
// program where the disc names one, or the stand-in that reports its first call.
VASK_DATA_RECORDS(lbl_802727C8, 0x802727C8, 4, 8, 1, "");
VASK_DATA_SLOTS(lbl_802727C8, 0, 0, "0:fn");
