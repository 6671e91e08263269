// Rooms: the room manager that owns the running room, its stack of suspended rooms and
// every room's entry, run and leave jobs; the room records of the game data with their
// accessors; the room change record and the links between rooms; the room set-up that
// registers a room's jobs when it is entered. Game code reaches the manager only through
// the requests and queries here; the manager itself is one KX thread that never ends.
#pragma once

#include <stdint.h>

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// A room record of the game data (76 bytes, big-endian, swapped at each access).
typedef struct FloorData {
  u8 raw[0x4C];
} FloorData;

// One stacked room.
typedef struct KXFloorContext {
  const FloorData* floorDataEntry;  // null when the id was not found
  u32 floorId;  // owner id: room id + 0x5001
  u16 resMemHandle;  // engine heap handle of the state a push saved
  u8 doFadeIn;  // suspended by a push, or entered by one
  u8 doFadeOut;  // resumed by a pop, until its entry completes
  s32 isActive;  // run step 0..6
} KXFloorContext;

// A function job is called with the current room's record and the job's own owner id.
typedef void (*KXFloorJobFunc)(const FloorData* record, u32 owner);

// One room job slot.
typedef struct KXFloorResource {
  struct KXFloorResource* prev;
  struct KXFloorResource* next;
  s32 active;  // 0 free, 1 entry, 3 run, 5 leave
  s32 status;  // 0 function, 1 field script
  u32 floorId;
  u8 priority;
  u8 pending;
  uintptr_t callback;  // the function, or the script function id
  struct KXThread* modelHandle;
  u16 textureHandle;
} KXFloorResource;

// A room state handler: restores (data, size), saves (buffer, size), sizes the state.
typedef void (*KXFloorStateLoad)(void* data, u32 size);
typedef void (*KXFloorStateSave)(void* buffer, u32 size);
typedef u32 (*KXFloorStateSize)(void);
typedef struct KXFloorResHandler {
  u8 typeId;
  KXFloorStateLoad loadFunc;
  KXFloorStateSave saveFunc;
  KXFloorStateSize sizeFunc;
} KXFloorResHandler;

enum KXFloorState {
  KXFLOOR_STATE_IDLE = 0,
  KXFLOOR_STATE_LOADING = 1,
  KXFLOOR_STATE_RUNNING = 2,
  KXFLOOR_STATE_UNLOADING = 3,
  KXFLOOR_STATE_TRANSITIONING = 4,
  KXFLOOR_STATE_FINALIZING = 5,
};

// ---- Start-up
struct KXThread* fn_800FF828(u32 contexts, u32 entrySlots, u32 runSlots, u32 leaveSlots);
void fn_800FF81C(void* entries, u32 count);
void fn_801128A0(void);
void KXfloorOpen(u32 roomId);
void KXfloorStart(void);
// The engine log line of the open of a room the table does not hold, as the disc's code
// forms it; null until the disc gives it, and the line then logs its own.
typedef struct FloorManagerTexts {
  const char* openNoRoom;
} FloorManagerTexts;
extern FloorManagerTexts floorManagerTexts;

// ---- Requests
void floorRequestChange(u32 roomId);
void std098_mapWarpToMenuRoom(u32 roomId);
void floorBattleEndTerminateScripts(void);

// ---- Jobs
void fn_800FF3C0(u8 priority, u32 owner, KXFloorJobFunc func);
void fn_800FF2A0(u8 priority, u32 owner, KXFloorJobFunc func);
void fn_800FF178(u8 priority, u32 owner, KXFloorJobFunc func);
void fn_800FEF8C(u8 priority, u32 owner, u32 script);
void fn_800FEE68(u8 priority, u32 owner, u32 script);
void fn_800FED3C(u8 priority, u32 owner, u32 script);
void floorTerminateTasks(KXFloorJobFunc func);
void fn_800FEC34(u32 script);
void fn_800FECB8(u32 script);
void fn_800FF4D4(KXFloorStateLoad load, KXFloorStateSave save, KXFloorStateSize size, u8 kind);

// ---- Queries
u32 std092_getCurrentRoomID(void);
// The current room's owner id (the group of room-bound threads).
u32 floorGetCurrentContext(void);
s32 fn_800FF52C(void);
s32 fn_800FF540(void);
u8 fn_800FF548(void);
u8 fn_800FF554(void);
s32 pc_floor_step(void);
BOOL floorCheckFightKind(u32 roomId);
// The manager state (KXFloorState).
s32 pc_floor_manager_state(void);

// ---- Fade scripts and frame rate
void floorSetFadeScript(u32 outScript, u32 inScript);
void fn_80112780(void);
void fn_80112844(const FloorData* record, u32 owner);
void flooSetFrameRate(void);
void floorCheckFade(void);

// ---- Manager internals reached by tests and the debug tools
extern KXFloorContext* lbl_8047ACA4;  // the contexts
extern u32 lbl_8047ACA8;  // their count
extern KXFloorResource* lbl_8047ACB0;  // the job slots
extern s32 lbl_8047ACC4;  // depth
extern KXFloorContext* lbl_8047ACC8;  // current context
extern KXFloorResource* lbl_8047ACCC;  // job list head
extern u32 lbl_80478B18;  // requested room, 0xFFFFFFFF none
void _floorManagerThread(void);
s32 fn_80100B24(KXFloorContext* context);
void fn_801123D4(const FloorData* record, u32 mode);

// ---- Room records
// The installed room table: its count and its i-th record (null past the count).
u32 pc_floor_room_count(void);
FloorData* pc_floor_room_at(u32 index);
// The room a new start opens (the version's own, or the one a debug tool asks for), and
// whether the installed room table holds a room, asked without the miss's log: the
// start-up checks the first room before opening it.
u32 pc_floor_first_room(void);
BOOL pc_floor_room_known(u32 roomId);
// The room's record, or null, looked up without a line (the accessor below logs a miss).
FloorData* pc_floor_room_find(u32 roomId);
FloorData* floorDataBiosGetPtr(u32 roomId);
FloorData* floorDataBiosGetCurrentPtr(void);
u32 floorDataBiosGetFloorKind(const FloorData* record);
u32 floorDataBiosGetFloorID(const FloorData* record);
u32 floorDataBiosGetGroupID(const FloorData* record);
u32 floorDataBiosGetFileGroupID(const FloorData* record);
u32 floorDataBiosGetMapResID(const FloorData* record);
void floorDataBiosSetMapResID(FloorData* record, u32 id);
u32 floorDataBiosGetArea(const FloorData* record);
u32 floorDataBiosGetPlaceName(const FloorData* record);
u32 floorDataBiosGetSoundSctID(const FloorData* record);
u32 floorDataBiosGetModifySctID(const FloorData* record);
u32 floorDataBiosGetPreSctID(const FloorData* record);
u32 floorDataBiosGetMainSctID(const FloorData* record);
void floorDataBiosSetMainSctID(FloorData* record, u32 id);
u32 floorDataBiosGetPostSctID(const FloorData* record);
u32 floorDataBiosGetPreFunc(const FloorData* record);
u32 floorDataBiosGetMainFunc(const FloorData* record);
u32 floorDataBiosGetPostFunc(const FloorData* record);
const u8* floorDataBiosGetPosListPtr(const FloorData* record);
const u8* floorDataBiosGetFieldCameraListPtr(const FloorData* record);
// The room's screen-texture record, null when it has none.
const u8* floorDataBiosGetScreenPtr(const FloorData* record);
u32 floorDataBiosGetCharNum(const FloorData* record);
const u8* floorDataBiosGetCharInfo(const FloorData* record, u32 index);
u32 floorDataBiosGetSunResID(const FloorData* record);
u32 floorDataBiosGetShadowLightID(const FloorData* record);
u32 floorDataBiosGetShadowReciveID(const FloorData* record, u32 index);
u32 floorDataBiosGetShadowReciveNum(const FloorData* record);

// ---- Room characters' records (36 bytes each)
const u8* floorCharacterGetInfo(u32 group, u32 index);
u32 floorCharacterBiosGetVisibility(const u8* record);
void floorCharacterBiosSetVisibility(u8* record, u32 visible);
u32 floorCharacterBiosGetLoadInit(const u8* record);
u32 floorCharacterBiosGetTalkWallThrough(const u8* record);
u32 floorCharacterBiosGetMoveType(const u8* record);
u32 floorCharacterBiosGetTalkStartType(const u8* record);
u32 floorCharacterBiosGetTalkEndType(const u8* record);
u32 floorCharacterBiosGetLookAtPlayer(const u8* record);
void floorCharacterBiosGetRot(const u8* record, f32 out[3]);
u32 floorCharacterBiosGetPeopleInfoIndex(const u8* record);
// The character-model record that the people-info index names (null without one).
const u8* floorCharacterBiosGetPeopleInfoPtr(const u8* record);
u32 floorCharacterBiosGetNameID(const u8* record);
u32 floorCharacterBiosGetMoveSctID(const u8* record);
u32 floorCharacterBiosGetTalkSctID(const u8* record);
void floorCharacterBiosGetPos(const u8* record, f32 out[3]);
void floorCharacterBiosSetPos(u8* record, const f32 pos[3]);

// ---- The room change record
typedef struct FloorChangeInfo {
  u32 prevFloorId;
  u32 nextFloorId;
  u8 useEntryList;
  u32 nextPosIndex;
  f32 heroPos[3];
  f32 heroRot[3];
  u32 fadeInScript;
  u32 fadeOutScript;
  u32 unused[3];
  // The 22 bytes from here to pendingFlag are cleared together by the room-leave hook.
  u32 returnFloorId;
  u32 returnSecondId;
  u8 returnPosIndex;
  u32 pendingFloorId;
  u32 pendingSecondId;
  u8 pendingPosIndex;
  u8 pendingFlag;
} FloorChangeInfo;
extern FloorChangeInfo _floorChangeInfo;

void floorLink(u32 roomId, u32 entryIndex);
void floorLinkWithSE(u32 roomId, u32 entryIndex, u32 withSound);
void floorChangePos(u32 roomId, s32 direction, f32 x, f32 y, f32 z);
u32 floorGetNextFloorID(void);
u32 floorGetNextPosIndex(void);
u32 floorGetPrevFloorID(void);
void floorSetPrevFloorID(u32 roomId);
u32 floorGetPlaceName(u32 roomId);
void std128_mapSetReturnMap(u32 room, u32 second, u32 index);
void fn_8011418C(u32* room, u32* second, u32* index);
void std161_fieldSetPending(u32 room, u32 second, u32 index);
void std162_fieldClearPending(void);
void std246_saveSetStatus578(u32 room, u32 second, u32 index);
void floorReturnToSavedRoom(void);

// ---- Room set-up and the jobs of entered rooms
void floorResolveEntryPosition(const FloorData* record, u32 owner);
void fn_801129AC(const FloorData* record, u32 owner);
void floorStartMainThread(const FloorData* record, u32 owner);

#ifdef __cplusplus
}  // extern "C"
#endif
