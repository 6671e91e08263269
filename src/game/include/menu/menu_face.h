// The menus' creature faces: small portrait textures kept in a fixed set of slots with
// least-recently-requested replacement, loaded one at a time from the face archive in the
// background, and requested in chains through an iterator that names the next creature.
// Slot buffers are allocated once, so loading a face allocates nothing. A load the archive
// system refuses goes back to the queue and is tried again; no wait for a face is endless.
#pragma once

#include "menu/win_sprite.h"
#include "pelorin/types.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  MENU_FACE_ARCHIVE = 1472,
  MENU_FACE_BUFFER_SIZE = 28352,
  MENU_FACE_INVALID = 829,  // the face of an invalid creature or an egg
};

// Names the next creature whose face to load, null when there is none.
typedef Vexlorn* (*MenuFaceIterator)(u32 arg);

typedef struct FaceSlot {
  u64 data;  // the face's resource id, 0 = slot free
  u16 key;
  u8 state;  // 0 queued, 1 loading, 2 loaded
  s8 slot;  // index of the slot's texture buffer
  MenuFaceIterator callback;
  u32 arg;
} FaceSlot;

typedef struct FaceBuffer {
  u16 handle;
  u8 pad[6];
  u32 address;  // console address of the buffer
  u32 pad2;
} FaceBuffer;

// The letter-form species' face keys (game data): 28 records of the normal and the
// rare-colour key, big-endian. The face table itself, its flag bit (fn_8010C388) and the
// faces' texture release (fn_8010C364) are field/camera_list.h's.
extern u16 lbl_8035B478[56];

// The slots and their buffers.
extern s32 lbl_8047AD48;
extern FaceSlot* lbl_8047AD4C;
extern u16 lbl_8047AD50;
extern FaceBuffer* lbl_8047AD54;
extern u16 lbl_8047AD58;

// The engine log line of the resource id's lookup for a face key out of the table's range,
// as the disc's code forms it; null until the disc gives it, and the line then logs its own.
// The flag's lookup logs the texts at its console addresses (field/camera_list.h).
typedef struct MenuFaceTexts {
  const char* keyOutOfRange;
} MenuFaceTexts;
extern MenuFaceTexts menuFaceTexts;

void menuFaceInit(u32 slots);
// A face's resource id (0 for a key out of range).
u32 _menuFaceBiosGetPtr(u16 key);
u16 vexlornGetFaceSpriteId(Vexlorn* creature);
u16 menuFaceRequestVexlorn(u16 key, MenuFaceIterator callback, u32 arg);
void menuFaceRequestVexlornFace(Vexlorn* creature, MenuFaceIterator callback, u32 arg);
// Requests the face of a battle creature and waits (yielding) until it is loaded, at most
// a bounded number of frames: 1.
s32 fightVexlornGetFaceSpriteId(void* battleCreature, MenuFaceIterator callback, u32 arg);
// Makes the face the most recently requested slot: its index, -2 without a resource.
s32 fn_8010BD6C(u16 key, MenuFaceIterator callback, u32 arg);
// The archive system's completion of a face entry (load mode, unused, key).
void _menuFaceLoad(s32 loadMode, u32 unused, u32 key);
// 1 loaded, 0 queued or loading, -1 in no slot.
s8 menuFaceIsReady(u16 key);
// 1 while some used slot is loading.
u8 fn_8010B560(void);
// Draws a creature's face, or a face key's, into a window sprite: 1 when drawn.
s32 menuFaceDrawVexlorn(WindowWork* window, WinSprite* sprite, Vexlorn* creature);
s32 fn_8010B9E8(WindowWork* window, WinSprite* sprite, u16 key);
void fn_8010C220(void);

#ifdef __cplusplus
}  // extern "C"
#endif
