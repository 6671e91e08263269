// The room's doors and elevators: the door table of the game data (big-endian, read by
// index against its count), the story flags and collision a door switches, its
// animations, and the elevators that carry the hero alone or with the partner.
#include <cstdlib>
#include <cstring>

#include "doredo/byte_order.hpp"
#include "kx/data_decl.h"
#include "field/field_events.h"
#include "field/field.h"
#include "field/field_map_objects.h"
#include "field/floor.h"
#include "field/floor_read.h"
#include "field/hero_move.h"
#include "people/people.h"
#include "kx/kx_gfx.h"
#include "kx/kx_log.h"
#include "kx/kx_model.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "records/flags.h"

// Runs doors and elevators from a table of packed records: door_at decodes one by index, and the
// two control functions then act on flags, collision, animation, sound and riders. Both find the
// model through the record's resource id and can wait on its animation by yielding the thread.
// floorEventSetDoorsOnEntry puts a room's doors in their resting state through the same door
// control. A null list or an index past the count is refused before any record is read.
u8* floor_door_list = nullptr;
u32 floor_door_list_number = 0;
// The doors as the disc holds them, for the holders above.
u8 kx_gamedata_floor_doors[FLOOR_DOOR_MAX * FLOOR_DOOR_BYTES];

namespace {

// A decoded copy of one record in native order. Animation indices are signed, so a stored 0xFF
// reads as -1 and means no animation.
struct Door {
  s8 openAnim, closeAnim, openEndAnim, closeEndAnim, altA, altB;
  u8 type, part;
  s16 collision;
  u32 openFlag, closeFlag, resource;
};

// On false the output is left untouched, so callers must not read it. The room id at 0x0C is not
// decoded; floorEventSetDoorsOnEntry reads it from the raw record.
bool door_at(u32 index, Door* d) {
  if (floor_door_list == nullptr || index >= floor_door_list_number) return false;
  const u8* r = floor_door_list + index * FLOOR_DOOR_BYTES;
  d->openAnim = s8(r[0]);
  d->closeAnim = s8(r[1]);
  d->openEndAnim = s8(r[2]);
  d->closeEndAnim = s8(r[3]);
  d->altA = s8(r[5]);
  d->altB = s8(r[6]);
  d->type = r[7];
  d->part = r[8];
  d->collision = s16(doredo::load_be16(r + 0x0A));
  d->openFlag = doredo::load_be16(r + 0x0E);
  d->closeFlag = doredo::load_be16(r + 0x10);
  d->resource = doredo::load_be32(r + 0x14);
  return true;
}

// 0 means the door makes no sound, and the caller then starts none.
u32 door_sound(u8 type) {
  if (type == 1 || type == 2) return 68;
  if (type == 3) return 1214;
  return 0;
}

// Plays an animation once at the field's rate; false when the model has none or the index
// is negative.
bool play(void* model, s32 index, f32 frame) {
  if (index < 0 || !KXmodelCanAnimate(model)) return false;
  KXmodelSetAnimIndex(model, index);
  KXmodelSetAnimFrame(model, frame);
  KXmodelSetAnimRate(model, 0.5f);
  KXmodelSetAnimType(model, 0);
  KXmodelStartAnimation(model);
  return true;
}

// The last frame of an animation: its frame count - 1.
bool play_last_frame(void* model, s32 index) {
  if (index < 0 || !KXmodelCanAnimate(model)) return false;
  // The index is set before asking for the frame count, because the count belongs to the selected
  // animation. With 30 frames, play starts at frame 29.
  KXmodelSetAnimIndex(model, index);
  f32 count = 0.0f;
  KXmodelGetFrameCount(model, &count, nullptr);
  return play(model, index, count - 1.0f);
}

// Yields on each pass so that other threads can advance the animation; it must run on a thread
// that may be switched out.
void wait_animation(void* model) {
  while (KXmodelIsAnimating(model)) _threadSwitch();
}

void* door_model(u32 room, const Door& d) {
  if (d.resource == 0) return nullptr;
  return floorGetResource(room, d.resource);
}

s32 duration(void* model) {
  f32 frames = 0.0f;
  KXmodelGetFrameCount(model, &frames, nullptr);
  // Doubles the frame count because play runs at rate 0.5. With 30 frames and a rate of 60 from
  // fn_800D37CC, the result is 30 * 2 / 60 * 100 = 100.
  return s32((frames * 2.0f / f32(fn_800D37CC())) * 100.0f);
}

// Clears the output first, so a model without that part gives a defined position instead of stale
// values.
void joint_position(void* model, u8 part, KXvec* out) {
  out->clear();
  void* joint = KXmodelGetPart(model, part);
  if (joint != nullptr) KXpartGetTransform(joint, out, nullptr, nullptr);
}

}  // namespace

extern "C" {

// Modes 0 and 2 open and close with animation and sound, waiting until the movement ends; modes 1
// and 3 jump to the open or closed end state. It returns 0 when done or when nothing needs doing,
// 1 when mode 0 is refused by the close flag, and -1 on failure. Flags and collision change before
// the model is looked up, so they stay changed even when -1 is returned.
s32 floorEventCtrlDoor(u32 roomId, u32 index, u32 mode) {
  Door d;
  if (!door_at(index, &d)) return -1;
  switch (mode) {
    case 0:
      if (d.openFlag != 0) {
        if (std081_flagCheckTrue(d.openFlag)) return 0;
        if (d.closeFlag != 0 && !std081_flagCheckTrue(d.closeFlag)) return 1;
        std078_flagSetFalse(d.openFlag);
      } else if (d.closeFlag != 0 && !std081_flagCheckTrue(d.closeFlag)) {
        return 1;
      }
      scriptSetCol(d.collision, 0);
      break;
    case 1:
      if (d.openFlag != 0) std078_flagSetFalse(d.openFlag);
      scriptSetCol(d.collision, 0);
      break;
    case 2:
      if (d.openFlag != 0) {
        if (!std081_flagCheckTrue(d.openFlag)) return 0;
        std079_flagSetTrue(d.openFlag);
      }
      scriptSetCol(d.collision, 1);
      break;
    case 3:
      if (d.openFlag != 0) std079_flagSetTrue(d.openFlag);
      scriptSetCol(d.collision, 1);
      break;
    default: break;
  }
  void* model = door_model(roomId, d);
  if (model == nullptr) return -1;
  if (mode == 0 || mode == 2) {
    if (!play(model, mode == 0 ? d.openAnim : d.closeAnim, 0.0f)) return -1;
    if (const u32 sound = door_sound(d.type)) soundStartSE(sound);
    // Both sets of flags are read before the event starts and written back after it ends, so
    // whatever the event changes in them does not outlast the door's movement.
    const u32 heroFlags = peopleGetFlagsByID(0, 100);
    const u32 partnerFlags = peopleGetFlagsByID(0, 101);
    heroMoveInitEvent();
    wait_animation(model);
    heroMoveTermEvent();
    peopleWriteFlagsByID(0, 100, heroFlags);
    peopleWriteFlagsByID(0, 101, partnerFlags);
    return 0;
  }
  if (mode == 1 || mode == 3) {
    // Prefers the dedicated end animation; without one, the last frame of the full opening or
    // closing animation gives the same resting pose.
    const s8 end = mode == 1 ? d.openEndAnim : d.closeEndAnim;
    if (end >= 0) return play(model, end, 0.0f) ? 0 : -1;
    return play_last_frame(model, mode == 1 ? d.openAnim : d.closeAnim) ? 0 : -1;
  }
  return -1;
}

void floorEventSetDoorsOnEntry(u32 roomId) {
  if (floor_door_list == nullptr) return;
  for (u32 i = 0; i < floor_door_list_number; ++i) {
    const u8* r = floor_door_list + i * FLOOR_DOOR_BYTES;
    if (doredo::load_be16(r + 0x0C) != roomId) continue;
    Door d;
    door_at(i, &d);
    if (d.type == 2) {
      floorEventCtrlDoor(roomId, i, 3);
    } else if (d.type == 1 || d.type == 3) {
      // Type 2 doors start closed whatever their flags say. Types 1 and 3 start open only if they
      // have an open flag and its check succeeds; other types are left as the model stands.
      floorEventCtrlDoor(roomId, i, d.openFlag != 0 && std081_flagCheckTrue(d.openFlag) ? 1 : 3);
    }
  }
}

// Commands 1 and 2 take the rider in or out, and adding 0x80 gives the same with the door sound.
// 192 waits for the ride to end. Other values are bits: 4 or 8 picks the animation, 0x10 jumps to
// its last frame, 0x20 attaches the rider, 0x40 waits for the end and 0x80 starts the ride sound.
// So 0xA4 attaches the rider, plays altA and starts sound 69.
s32 floorEventCtrlElevator(u32 roomId, u32 index, u32 command, u32 riderGroup, u32 riderId) {
  Door d;
  if (!door_at(index, &d)) return -1;
  void* model = door_model(roomId, d);
  if (model == nullptr) return -1;
  const bool motor = (command & 0x80u) != 0;
  if (command == 1 || command == 2 || command == 129 || command == 130) {
    play(model, d.openAnim, 0.0f);
    if (motor) soundStartSE(68);
    wait_animation(model);
    KXvec at;
    joint_position(model, d.part, &at);
    if (command & 1u) {
      peopleWalkTo(riderGroup, riderId, 1, &at);
      peopleMoveCheck(riderGroup, riderId, 1);
      peopleStartTurn(riderGroup, riderId, 0.0f, 0.5f);
      peopleMoveCheck(riderGroup, riderId, 1);
    } else {
      // The rider is released from the elevator before being placed at the joint and sent 25 units
      // along z: from z 40 the walk ends at 65.
      std168_characterDetachFromCharacter(riderGroup, riderId);
      peopleSetPositionByIndex(riderGroup, riderId, &at);
      const KXvec out{at.x, at.y, at.z + 25.0f};
      peopleWalkTo(riderGroup, riderId, 1, &out);
      peopleMoveCheck(riderGroup, riderId, 1);
    }
    play(model, d.closeAnim, 0.0f);
    if (motor) soundStartSE(68);
    wait_animation(model);
  } else if (command == 192) {
    wait_animation(model);
    soundStopSE(69);
    soundStartSE(70);
  } else {
    const s8 anim = (command & 4u) ? d.altA : ((command & 8u) ? d.altB : s8(-1));
    if (anim < 0 || !KXmodelCanAnimate(model)) return -1;
    if (command & 0x20u) {
      // Attached before the animation starts so that the rider moves with the part from the first
      // frame; the zero position is then set on the attached rider.
      std070_characterAttachToCharacter(riderGroup, riderId, fn_80113FB4(roomId), d.resource, d.part);
      std059_characterSetPosition(riderGroup, riderId, 0.0f, 0.0f, 0.0f);
    }
    if (command & 0x10u) {
      play_last_frame(model, anim);
    } else {
      play(model, anim, 0.0f);
    }
    if (command & 0x40u) {
      floorEventCtrlElevator(roomId, index, 192, riderGroup, riderId);
    } else if (motor) {
      soundStartSE(69);
    }
  }
  // Without 0x40 the ride is still running here, and the returned length lets the caller time what
  // follows.
  return duration(model);
}

// The ids are fetched only to learn whether the lookup succeeds; if it fails, the answer is 0
// without asking heroMoveChkHinderClear.
s32 fn_801C9C9C(void) {
  u32 group = 0, id = 0;
  if (!heroMoveGetResID(&group, &id, 1)) return 0;
  return heroMoveChkHinderClear(1) != 0 ? 1 : 0;
}

}  // extern "C"

// The doors and elevators lie where the door built-in reads them: the console keeps the
// address of their count and of their first record, and the built-in checks the index
// against the count before it reads the record.
VASK_DATA_PLAIN_COUNTED(kx_gamedata_floor_doors, 0, 24, 0, 512);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_floor_doors, floorEventCtrlDoor, "pointers", 2, 1);
VASK_DATA_HOLDER(floor_door_list, kx_gamedata_floor_doors);
VASK_DATA_COUNT(floor_door_list_number, kx_gamedata_floor_doors);
