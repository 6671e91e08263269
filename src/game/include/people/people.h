// The room characters ("people"): one pool of entries made at game start that holds the
// hero, the partner, the room's characters, treasure boxes and small attached models. Every
// other part of the field addresses a character by (group, index); this header is the one
// place that names the entry, the character-model table and the operations on them: the
// pool and lookups, opening and closing, flags, positions, the per-frame update and the
// room push (people.cpp), motion and walking (people_motion.cpp), talking, looking and
// attaching (people_talk.cpp).
#pragma once

#include <stddef.h>

#include "kx/kx_math.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KXlight KXlight;

// One room character. The fields from `visible` through `reserved` are the 192 bytes a
// room push saves raw, so they hold no host pointer: the walk list is kept by its console
// address.
typedef struct PeopleEntry {
  u8 active;
  struct PeopleEntry* selfPtr;  // the character's handle
  void* modelHandle;
  f32 headRotation[3];  // registered with the head joint as its added rotation
  KXvec* threadHandle;  // the look-at target, null when looking nowhere
  KXvec* nextLink;  // the look-at target a talk put aside

  u8 visible;  // 0: suspended (its movement stops while it has a script thread)
  u8 animId;  // 1 while the model is shown
  u8 turning;
  u8 shadowAnimId;  // the human collision enable last given
  u32 flags;
  u32 groupId;
  u32 index;
  u32 scriptRef;  // the object id of the character's model object
  f32 walkSpeed, runSpeed;
  f32 talkRange;  // this frame's movement amount
  f32 targetYaw, turnSpeed;
  s32 walkTargetNode;  // the animation last started
  u16 flagId;  // key of its script thread, 0 none
  s32 shadowId;  // its human collision, -1 none
  u8 state, subState, talkLock, prevState;
  f32 moveSpeed;
  KXvec moveTarget;
  u16 walkListCapacity, walkListCount, walkListHandle;
  u32 walkList;  // console address of the locked walk list
  f32 collisionX, collisionY, collisionZ;
  f32 wanderRadius;
  f32 animBlendFactor;  // wait timer in seconds
  f32 waitBase, waitSpread;
  s32 motionIndex;
  u8 talkSaved, isTalkable, moveType, stuckFrames;
  f32 savedYaw;
  KXvec transform;  // the position at the start of the frame
  f32 targetX, targetY, targetZ;
  f32 headTarget[3];
  u32 walkPathId, walkPathParam;
  s32 walkNodeA, walkNodeB, walkNodeC;  // the carrier: group, resource id, part; -1 free
  u8 reserved[12];

  f32 syncMotion, walkAnimRate;
} PeopleEntry;

#define PEOPLE_SAVED_BYTES 192u
#define PEOPLE_SAVE_RECORD_BYTES 356u

// Flag bits.
#define PEOPLE_NO_TALK 0x00000001u
#define PEOPLE_LOOK_UNLIMITED 0x00000002u
#define PEOPLE_ROOM_CHARACTER 0x00000004u
#define PEOPLE_WALKING 0x00000008u
#define PEOPLE_TALK_LOOK 0x00000010u
#define PEOPLE_TALK_TURN 0x00000020u
#define PEOPLE_TALK_TURN_BACK 0x00000040u
#define PEOPLE_WALLS 0x00000100u
#define PEOPLE_GROUND 0x00000200u
#define PEOPLE_HUMANS 0x00000400u
#define PEOPLE_EVENTS 0x00000800u
#define PEOPLE_STICK 0x40000000u
#define PEOPLE_EVENT_CONTROL 0x80000000u

// ---- The character-model table of the game data (44-byte big-endian records).
extern const u8* peopleInfoData;
extern u32 peopleInfoData_number;
// The character-model rows from the disc, as stored.
enum { PEOPLE_INFO_DATA_ROOM = 1024 };
extern u8 kx_gamedata_people_info[PEOPLE_INFO_DATA_ROOM * 44];
const u8* peopleInfoBiosGetPtr(u32 objectId);
const u8* peopleInfoBiosGetPtrFromIndex(u32 index);
u32 fn_8018F490(const u8* record);
u32 characterModelGetTalkSE(const u8* record);
u32 fn_8018F5FC(const u8* record);
f32 fn_8018F5CC(const u8* record);
f32 fn_8018F5B4(const u8* record);
f32 fn_8018F5E4(const u8* record);
f32 charModelGetHeadPitchMin(const u8* record);
f32 charModelGetHeadYawMin(const u8* record);
f32 charModelGetHeadPitchMax(const u8* record);
f32 charModelGetHeadYawMax(const u8* record);
s32 charModelGetHeadPart(const u8* record);
u32 fn_8018F6B4(const u8* record);
void fn_8018F4C8(const u8* record, u32 kind, s32* animIndex, u32* loop);
u32 fn_8018F470(u32 slot);

// ---- The pool
extern u16 lbl_8047B1FC;
extern PeopleEntry* lbl_8047B200;
extern s32 lbl_8047B1F8;
extern KXlight* lbl_8047B1F0[2];
PeopleEntry* peopleInit(u32 maxPeople);
PeopleEntry* peopleGetEntry(s32 index);
s32 peopleGetMaxCount(void);
PeopleEntry* peopleCreate(void);
u32 peopleFree(PeopleEntry* entry);
PeopleEntry* peopleSearchID(void* handle);
// The handle of (group, index) (its own once-a-run call stack latch).
void* peopleIsInGroup(s32 group, s32 index);
// The entry of (group, index) through the handle lookup, null when there is none.
PeopleEntry* peopleFind(u32 group, u32 index);

// ---- Opening and closing
void* peopleOpen(u32 group, u32 index, u32 objectId);
u32 peopleOpenSub(PeopleEntry* entry, u32 group, u32 index, u32 objectId);
u32 peopleClose(PeopleEntry* entry, u32 releaseWalkList);
u32 peopleCloseByID(u32 group, u32 index);
// Closes every character (1: with its walk list).
void fn_8018DB04(u32 releaseWalkLists);
u32 peopleStartScript(u32 group, u32 index, u32 script, u32 param1, u32 param2);
u32 peopleGetTalkScript(u32 group, u32 index);
u32 peopleGetMoveSctID(u32 group, u32 index);
u32 fn_80183730(void* handle);
u32 fn_80183688(void* handle);

// ---- Flags
u32 peopleTestFlags(const PeopleEntry* entry, u32 mask);
void peopleSetFlags(PeopleEntry* entry, u32 mask);
void peopleClearFlags(PeopleEntry* entry, u32 mask);
void peopleWriteFlags(PeopleEntry* entry, u32 value);
u32 peopleSetFlagsByIndex(u32 group, u32 index, u32 mask);
u32 peopleClearFlagsByIndex(u32 group, u32 index, u32 mask);
u32 peopleTestFlagsByID(u32 group, u32 index, u32 mask);
u32 peopleWriteFlagsByID(u32 group, u32 index, u32 value);
u32 peopleGetFlagsByID(u32 group, u32 index);
u32 peopleIsTreasure(u32 group, u32 index);

// ---- Visibility and collision
u32 peopleSetVisible(u32 group, u32 index, u32 shown);
void fn_8018FB60(PeopleEntry* entry, u32 shown);
void peopleSetHumanCollision(PeopleEntry* entry, u32 enable);
u32 std151_characterFaceDirection(u32 group, u32 index, u32 enable);
u32 peopleRegisterHumanCollision(u32 group, u32 index);

// ---- Positions and rotations
void* peopleGetModel(PeopleEntry* entry);
f32* peopleGetPositionPtr(PeopleEntry* entry);
KXvec* peopleGetPosition(PeopleEntry* entry);  // the rotation vector
void fn_8018FC98(PeopleEntry* entry, KXvec* out);
void peopleApplyPosition(PeopleEntry* entry, const KXvec* position);
void peopleGetRotation(PeopleEntry* entry, KXvec* out);
void peopleApplyRotation(PeopleEntry* entry, const KXvec* rotation);
KXvec* peopleGetTransform(PeopleEntry* entry);
void peopleSetTransform(PeopleEntry* entry, const KXvec* v);
u32 pc_people_object_id(const PeopleEntry* entry);
u32 peopleSetPositionByIndex(u32 group, u32 index, const KXvec* position);
u32 std059_characterSetPosition(u32 group, u32 index, f32 x, f32 y, f32 z);
u32 peopleSetRotation(u32 group, u32 index, const KXvec* rotation);
u32 peopleSetRotationDeg(u32 group, u32 index, f32 x, f32 y, f32 z);
u32 std172_characterGetPosition(u32 group, u32 index, KXvec* out);
u32 peopleGetPositionByIndex(u32 group, u32 index, s32 part, KXvec* out);
u32 peopleGetHeadGroundPos(u32 group, u32 index, KXvec* out);

// ---- The frame and the room push
void peopleUpdateShadows(PeopleEntry* entry);
void fn_8018F30C(void);
u32 peopleBiosGetPushDataSize(void);
void peopleBiosPushData(void* buffer, u32 size);
void peopleBiosPopData(void* buffer, u32 size);
void pc_field_pos_log(const PeopleEntry* entry, const char* kind);

// ---- Motion (people_motion.cpp)
u32 std051_characterSetAnimation(u32 group, u32 index, s32 animIndex, s32 frame, u32 loop);
u32 peopleSetMotion(u32 group, u32 index, s32 animIndex, s32 frame, u32 loop);
u32 std154_characterPlayAnimation(u32 group, u32 index, s32 animIndex, s32 frame, u32 loop);
u32 fn_8018B558(u32 group, u32 index, s32 blendAnimation, s32 animation, u32 frames);
u32 peopleStopAnimation(u32 group, u32 index);
u32 peopleWaitSyncMotion(u32 group, u32 index, u32 wait);
u32 peopleWaitSyncMotionBlend(u32 group, u32 index, u32 wait);
// The standard start of an animation on the character's model.
void peopleStartAnimation(PeopleEntry* entry, s32 animIndex, f32 frame, u32 loop);
void peopleSetMotionIndex(PeopleEntry* entry, s32 kind);
void peopleSetMotionSlot(PeopleEntry* entry, s32 kind);
void peopleUpdateMotion(PeopleEntry* entry, f32 amount);
u32 peopleStartTurn(u32 group, u32 index, f32 yaw, f32 speed);
u32 peopleTurnToPoint(u32 group, u32 index, f32 x, f32 y, f32 z, f32 speed);
u32 std165_characterFaceCharacter(u32 group, u32 index, u32 targetGroup, u32 targetIndex, f32 speed);
u32 std068_characterTurnToAngle(u32 group, u32 index, f32 degrees);
u32 peopleStopTurn(u32 group, u32 index);
void peopleTurnUpdate(PeopleEntry* entry);
// The unwrapped turn target: `angle` in the same turn of the circle as `current`.
f32 peopleUnwrapYaw(f32 current, f32 angle);
u32 peopleSetWalkSpeed(u32 group, u32 index, f32 amount);
f32 peopleAmountFromMove(u32 group, u32 index, const KXvec* move);
// The movement amount of `distance` per retrace for the given walk and run speeds.
f32 peopleAmountFromSpeeds(f32 distance, f32 walkSpeed, f32 runSpeed);
// The distance per retrace of a movement amount (no 50 Hz factor).
f32 peopleSpeedFromAmount(f32 amount, f32 walkSpeed, f32 runSpeed);
u32 peopleSetSpeedFromAmount(u32 group, u32 index, f32 amount);
u32 peopleMoveByVector(u32 group, u32 index, const KXvec* offset, u32 face);
u32 peopleMoveCommit(PeopleEntry* entry, const KXvec* position, const KXvec* from);
u32 std061_characterMoveToPosition(u32 group, u32 index, u32 face, f32 x, f32 y, f32 z);
u32 peopleWalkTo(u32 group, u32 index, u32 face, const KXvec* target);
u32 std177_characterMoveToCharacter(u32 group, u32 index, u32 targetGroup, u32 targetIndex, f32 distance, u32 face);
u32 peopleMoveCheck(u32 group, u32 index, u32 wait);
u32 peopleReserveWalkList(u32 group, u32 index, u32 count);
u32 peopleAddWalkList(u32 group, u32 index, f32 x, f32 y, f32 z);
u32 peopleStartWalkList(u32 group, u32 index, u32 loop);
u32 std075_characterAllocPathAlt(u32 group, u32 index);
u32 peopleStartWander(u32 group, u32 index, f32 radius);
u32 fn_801839A0(u32 group, u32 index, f32 waitBase, f32 waitSpread);
u32 std231_characterSetPathPaused(u32 group, u32 index, u32 pause);
u32 peopleTalkPause(u32 group, u32 index, u32 pause);
void peopleMoveToTarget(PeopleEntry* entry);
void peopleMoveWalkList(PeopleEntry* entry, u32 loop);
void peopleMoveWander(PeopleEntry* entry);
void peopleLookAround(PeopleEntry* entry);

// ---- Talk, look, attachment and event control (people_talk.cpp)
PeopleEntry* peopleFindTalkTarget(u32 group, u32 index, f32 range, f32 fov);
u32 peopleIsBetween(const KXvec* a, const KXvec* b, const KXvec* point, f32 width);
u32 peopleSetTalkable(u32 group, u32 index, u32 enable);
void std054_characterTalk(u32 group, u32 index, u32 messageId);
void std055_characterEndSpeech(u32 group, u32 index);
u32 std181_characterTurnHeadTowardsCharacter(u32 group, u32 index, u32 targetGroup, u32 targetIndex);
u32 std065_characterLookAtPlayer(u32 group, u32 index);
u32 std066_characterLookAtPosition(u32 group, u32 index, s32 x, s32 y, s32 z);
u32 std067_characterStopLookAt(u32 group, u32 index);
u32 std155_characterWaitForLookAt(u32 group, u32 index, u32 wait);
void peopleHeadLookUpdate(PeopleEntry* entry, f32 distance);
void fn_801812C4(PeopleEntry* entry);
u32 peopleCanSee(u32 group, u32 index, f32 range, u32 targetGroup, u32 targetIndex, f32 fov);
u32 peopleGazeHeroCheck(u32 group, u32 index);
// 71: yields the calling script thread once.
void std071_threadYield(void);
u32 std070_characterAttachToCharacter(u32 group, u32 index, u32 carrierGroup, u32 carrierId, s32 part);
u32 std168_characterDetachFromCharacter(u32 group, u32 index);
void peopleAttachPart(void* model, u32 carrierGroup, u32 carrierId, s32 part);
u32 std076_characterEventFlagsClear(u32 group, u32 index);
u32 std077_characterEventFlagsSet(u32 group, u32 index);

#ifdef __cplusplus
}  // extern "C"
#endif

#ifdef __cplusplus
static_assert(offsetof(PeopleEntry, syncMotion) - offsetof(PeopleEntry, visible) == PEOPLE_SAVED_BYTES,
              "the saved part of an entry");
#endif
