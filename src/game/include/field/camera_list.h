// Room camera lists and the screen texture. A room may carry camera points, each with the
// camera height, distance and yaw wanted near it; while the hero walks, the field camera's
// values are blended from them by the target's position and smoothed frame to frame. A
// room may also carry a screen: a model of the room whose texture is replaced by a picture
// that another model, seen through its own camera, renders every frame. A debug copy of a
// room's points and three small services of the same area (a room-character lookup and
// the face-portrait table) live here too.
#pragma once

#include "field/floor.h"
#include "kx/kx_math.h"
#include "kx/kx_texture.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// A camera point of the room data (24 bytes, big-endian f32).
typedef struct FieldCameraPoint {
  u8 raw[24];  // pos x, y, z, distance, height, rotY
} FieldCameraPoint;

// A screen channel of the room data (24 bytes, big-endian).
typedef struct FieldCameraTexEntry {
  u8 raw[24];  // u16 width, u16 height, id, textureRes, modelRes, animIndex, cameraRes
} FieldCameraTexEntry;

// ---- List state
extern u32 lbl_8047AD68;  // point count; 0: no list
extern u32 lbl_8047AD6C;  // address of the points
extern u8 lbl_8047AD71;  // list following on
extern u8 lbl_8047AD70;  // smoothing started
extern f32 lbl_8047AD74;  // smoothed height
extern f32 lbl_8047AD78;  // smoothed distance
extern f32 lbl_8047AD7C;  // smoothed yaw

// ---- Screen state
extern const FieldCameraTexEntry* lbl_8047AD80;  // entries
extern u32 lbl_8047AD84;  // their count
extern const FieldCameraTexEntry* lbl_8047AD88;  // the entry shown, null when none
extern KXtextureHandle* lbl_8047AD8C;  // the picture texture
extern void* lbl_8047AD90;  // the rendered model
extern void* lbl_8047AD94;  // its camera
extern s32 lbl_80478B40;  // the channel shown; -1 after a release

// ---- Camera lists
void fieldCameraLoadList(const FloorData* record);
void fn_80117154(void);
// 1 when a list is loaded.
u32 fn_801174C4(void);
// The list following flag.
u32 fn_801174EC(void);
void std136_fieldClearFlag_8047ad71(void);
// List following on; the smoothing starts again.
void fn_80117500(void);
// The list camera of the frame.
void fn_801171C8(void);
// A move to the list's camera over seconds.
void fn_80117330(f32 seconds);
// Blends the points at the target: 1 values written, 0 none.
u32 floorUpdateFieldCamera(const KXvec* target, f32* height, f32* distance, f32* rotY);

// ---- The screen texture
void tvInitFloor(const FloorData* record);
u32 std171_mapSetTextureChange(s32 channel);
void tvRender(void);
void tvRelease(void);
void tvRelease2(void* buffer, u32 size);
u32 fn_80118068(void);
// Registers the screen's room state handler for field rooms.
void fn_80118020(void);

// ---- The debug copy of a room's points
typedef struct KXFieldCameraWork {
  u32 active;  // address of the copy's count
  u32 cameras;  // address of the copied points
} KXFieldCameraWork;
typedef struct KXFieldWorldResourceState {
  u32 savedCamera;
  KXFieldCameraWork* work;
  u32 cameraCount;
  u16 workHandle;
  u16 cameraHandle;
  u32 floorId;
  u32 floorCamera;  // the room record's camera-list field as it was
  u32 application;  // the per-frame task
  u8 reloadPending;
} KXFieldWorldResourceState;
extern KXFieldWorldResourceState lbl_804083D0;
void fn_801176C8(u32 roomId);
void fn_8011791C(u32 taskId, void* param);
u32 fn_80117AD4(void);
// The field-camera window's selection (menu 202): its row, column and menu column, and the
// result of its last save; the debug menu resets them when it loads another room's list.
extern s32 gSelected_row;
extern s32 gSelected_column;
extern s32 gSelectedMenu_column;
extern s32 gSaveResult;

// ---- Small services
const u8* floorCharacterBiosGetByIndex(u32 index);
u8 fn_8010C364(void* texture, u32 group, u32 id);
u32 fn_8010C388(u16 face);
// The face-portrait table of the game data: a count and 8-byte entries.
extern const u32* lbl_80478E70;
extern const u8* lbl_80478E74;

// The game data's log texts of this area: a blend with no points (lbl_80272770), a face out
// of the table (lbl_80272000) and the name that line prints (lbl_8035B4E8); empty until
// the disc gives them, and the lines then log their own.
enum { FIELD_LOG_TEXT_ROOM = 128 };
extern char lbl_80272770[FIELD_LOG_TEXT_ROOM];
extern char lbl_80272000[FIELD_LOG_TEXT_ROOM];
extern char lbl_8035B4E8[FIELD_LOG_TEXT_ROOM];
// Word 0: the restore function of the screen's room state handler, as the disc names it.
extern KXFloorStateLoad lbl_802727C8[1];

#ifdef __cplusplus
}  // extern "C"
#endif
