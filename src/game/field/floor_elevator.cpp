// Elevators that carry the hero and the partner together: which way a ride goes (alone or
// with both riders), placing both on the platform, walking the partner on board around
// whatever stands between it and the hero, and leaving together. The distances, delays,
// time-outs and duration factors are the game data's: constants the riding functions load.
#include <cmath>
#include <cstdlib>

#include "doredo/byte_order.hpp"
#include "kx/data_decl.h"
#include "field/field.h"
#include "field/field_events.h"
#include "field/floor_read.h"
#include "field/hero_move.h"
#include "people/people.h"
#include "kx/kx_gfx.h"
#include "kx/kx_model.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "pelorin/os_stubs.h"

f32 floor_elevator_side_offset = 0, floor_elevator_front_offset = 0, floor_elevator_exit_distance = 0;
f32 floor_elevator_short_delay = 0, floor_elevator_timeout = 0;
f32 floor_elevator_detour_step = 0;
f32 floor_elevator_duration_factor = 0, floor_elevator_duration_scale = 0;
FloorElevatorRiders floor_elevator_riders = {};

namespace {

constexpr u32 kHero = 100;
constexpr u32 kPartner = 101;

bool event_log() {
  static const bool on = [] {
    const char* v = getenv("VASK_EVENT_LOG");
    return v != nullptr && v[0] != '\0' && v[0] != '0';
  }();
  return on;
}

void wait_frames(f32 frames) {
  for (f32 t = 0.0f; t < frames; t += f32(KXgetFrameStep())) _threadSwitch();
}

// Waits for a character's move, at most the time-out.
void wait_move(u32 index) {
  for (f32 t = 0.0f; peopleMoveCheck(0, index, 0) != 0 && t < floor_elevator_timeout; t += f32(KXgetFrameStep())) {
    _threadSwitch();
  }
}

void play(void* model, s8 index, f32 frame = 0.0f) {
  if (index < 0 || !KXmodelCanAnimate(model)) return;
  KXmodelSetAnimIndex(model, index);
  KXmodelSetAnimFrame(model, frame);
  KXmodelSetAnimRate(model, 0.5f);
  KXmodelSetAnimType(model, 0);
  KXmodelStartAnimation(model);
}

// The current animation's length turned into time by the game data's factors.
s32 duration(void* model) {
  f32 frames = 0.0f;
  KXmodelGetFrameCount(model, &frames, nullptr);
  return s32(frames * floor_elevator_duration_factor / f32(fn_800D37CC()) * floor_elevator_duration_scale);
}

bool partner_exists() {
  u32 group = 0, id = 0;
  return heroMoveGetResID(&group, &id, 1) != 0;
}

}  // namespace

extern "C" {

u32 floorElevatorIsHeroInside(void) {
  FloorElevatorRiders& r = floor_elevator_riders;
  if (heroMoveChkHinderClear(1)) {
    r.count = 0;
    return 1;
  }
  KXvec partner, hero;
  std172_characterGetPosition(0, kPartner, &partner);
  std172_characterGetPosition(0, kHero, &hero);
  if (fn_8012B19C(1, nullptr, &hero, 2.0f)) {
    r.path[0] = hero;
    r.count = 1;
    return 1;
  }
  // Detours beside the midpoint, on the line at right angles to the two, on the side of
  // whichever lies further along x.
  const f32 dx = hero.x - partner.x, dz = hero.z - partner.z;
  const f32 len = std::sqrt(dx * dx + dz * dz);
  if (!(len > 0.0f)) return 0;
  const f32 side = hero.x > partner.x ? 1.0f : -1.0f;
  const f32 px = -dz / len * side, pz = dx / len * side;
  const KXvec mid{(hero.x + partner.x) * 0.5f, (hero.y + partner.y) * 0.5f, (hero.z + partner.z) * 0.5f};
  for (int k = 1; k <= 10; ++k) {
    const f32 step = floor_elevator_detour_step * f32(k);
    const KXvec detour{mid.x + px * step, mid.y, mid.z + pz * step};
    if (fn_8012B19C(1, nullptr, &detour, 2.0f) && fn_8012B19C(1, &detour, &hero, 2.0f)) {
      r.path[0] = detour;
      r.path[1] = hero;
      r.count = 2;
      return 1;
    }
  }
  return 0;
}

s32 floorElevatorSetupCharacters(u32 roomId, u32 index, u32 command, u32 direction) {
  if (floor_door_list == nullptr || index >= floor_door_list_number) return -1;
  const u8* record = floor_door_list + index * FLOOR_DOOR_BYTES;
  const u32 resource = doredo::load_be32(record + 0x14);
  void* model = resource != 0 ? floorGetResource(roomId, resource) : nullptr;
  if (model == nullptr) return -1;
  const u32 group = fn_80113FB4(roomId);
  const s32 part = record[8];
  if (direction >= 2 && direction <= 5) {
    std070_characterAttachToCharacter(0, kHero, group, resource, part);
    std070_characterAttachToCharacter(0, kPartner, group, resource, part);
    const f32 sign = (direction == 2 || direction == 4) ? 1.0f : -1.0f;
    if (direction <= 3) {
      std059_characterSetPosition(0, kHero, 0.0f, 0.0f, sign * floor_elevator_front_offset);
      std059_characterSetPosition(0, kPartner, 0.0f, 0.0f, -sign * floor_elevator_front_offset);
    } else {
      std059_characterSetPosition(0, kHero, sign * floor_elevator_side_offset, 0.0f, 0.0f);
      std059_characterSetPosition(0, kPartner, -sign * floor_elevator_side_offset, 0.0f, 0.0f);
    }
    std067_characterStopLookAt(0, kPartner);
    if (!(command & 0x8000u)) play(model, s8(command & 0xFFu));
    return 0;
  }
  const bool motor = (command & 0x80u) != 0;
  if (command == 1 || command == 2 || command == 129 || command == 130) {
    play(model, s8(record[0]));
    if (motor) soundStartSE(68);
    while (KXmodelIsAnimating(model) && !KXmodelHasAnimationEnded(model)) _threadSwitch();
    KXvec at;
    at.clear();
    if (void* joint = KXmodelGetPart(model, part)) KXpartGetTransform(joint, &at, nullptr, nullptr);
    if (command & 1u) {
      std067_characterStopLookAt(0, kPartner);
      const KXvec heroPlace{at.x, at.y, at.z - floor_elevator_front_offset};
      peopleWalkTo(0, kHero, 1, &heroPlace);
      wait_frames(floor_elevator_short_delay);
      for (u32 i = 0; i < floor_elevator_riders.count && i < 2; ++i) {
        peopleWalkTo(0, kPartner, 1, &floor_elevator_riders.path[i]);
        wait_move(kPartner);
      }
      const KXvec partnerPlace{at.x, at.y, at.z + floor_elevator_front_offset};
      peopleWalkTo(0, kPartner, 1, &partnerPlace);
      wait_move(kHero);
      wait_move(kPartner);
      peopleStartTurn(0, kHero, 0.0f, 0.5f);
      peopleStartTurn(0, kPartner, 0.0f, 0.5f);
      wait_move(kHero);
      wait_move(kPartner);
    } else {
      std168_characterDetachFromCharacter(0, kHero);
      std168_characterDetachFromCharacter(0, kPartner);
      std065_characterLookAtPlayer(0, kPartner);
      const KXvec heroPlace{at.x, at.y, at.z + floor_elevator_front_offset};
      const KXvec partnerPlace{at.x, at.y, at.z - floor_elevator_front_offset};
      peopleSetPositionByIndex(0, kHero, &heroPlace);
      peopleSetPositionByIndex(0, kPartner, &partnerPlace);
      const KXvec heroOut{heroPlace.x, heroPlace.y, heroPlace.z + floor_elevator_exit_distance};
      const KXvec partnerOut{partnerPlace.x, partnerPlace.y, partnerPlace.z + floor_elevator_exit_distance};
      peopleWalkTo(0, kHero, 1, &heroOut);
      wait_frames(floor_elevator_short_delay);
      peopleWalkTo(0, kPartner, 1, &partnerOut);
      wait_move(kHero);
      wait_move(kPartner);
      floor_elevator_riders.riding = 0;
    }
    play(model, s8(record[1]));
    if (motor) soundStartSE(68);
    while (KXmodelIsAnimating(model)) _threadSwitch();
    return duration(model);
  }
  if (command == 192) {
    while (KXmodelIsAnimating(model)) _threadSwitch();
    soundStopSE(69);
    soundStartSE(70);
    return duration(model);
  }
  if (command == 256) return duration(model);
  const s8 anim = (command & 4u) ? s8(record[5]) : ((command & 8u) ? s8(record[6]) : s8(-1));
  if (anim < 0 || !KXmodelCanAnimate(model)) return -1;
  if (command & 0x20u) {
    // Both ride: the hero in front for direction 1.
    const f32 front = direction == 1 ? floor_elevator_front_offset : -floor_elevator_front_offset;
    std070_characterAttachToCharacter(0, kHero, group, resource, part);
    std070_characterAttachToCharacter(0, kPartner, group, resource, part);
    std059_characterSetPosition(0, kHero, 0.0f, 0.0f, front);
    std059_characterSetPosition(0, kPartner, 0.0f, 0.0f, -front);
    std067_characterStopLookAt(0, kPartner);
  }
  if (command & 0x10u) {
    KXmodelSetAnimIndex(model, anim);
    f32 count = 0.0f;
    KXmodelGetFrameCount(model, &count, nullptr);
    play(model, anim, count - 1.0f);
  } else {
    play(model, anim);
  }
  if (command & 0x40u) {
    floorElevatorSetupCharacters(roomId, index, 192, direction);
  } else if (motor) {
    soundStartSE(69);
  }
  return duration(model);
}

s32 floorEventElevatorMain(u32 roomId, u32 index, u32 command, u32 direction) {
  u8& riding = floor_elevator_riders.riding;
  auto alone = [&] { return floorEventCtrlElevator(roomId, index, command, 0, kHero); };
  auto together = [&] { return floorElevatorSetupCharacters(roomId, index, command, direction); };
  auto direction_one = [&] {
    if (partner_exists()) {
      riding = 1;
      return together();
    }
    return riding == 0 ? alone() : together();
  };
  s32 result;
  if (direction >= 2 && direction <= 5) {
    result = together();
  } else if (command & 1u) {
    if (!partner_exists()) {
      riding = 0;
      result = direction == 1 ? direction_one() : alone();
    } else if (direction != 0) {
      riding = 1;
      result = direction == 1 ? direction_one() : together();
    } else if (floorElevatorIsHeroInside()) {
      riding = 1;
      result = together();
    } else {
      riding = 0;
      result = alone();
    }
  } else {
    result = direction == 1 ? direction_one() : (riding ? together() : alone());
  }
  if (event_log()) {
    OSReport("[elevator] main room %d lift %d mode 0x%X dir %u: %s -> %d\n", s32(roomId), s32(index), command,
             direction, riding ? "setup characters" : "control", result);
  }
  return result;
}

}  // extern "C"

// The riding functions, learned from the elevator main (built-in 197): the one it calls
// that walks the partner by the path test (fn_8012B19C), and the one it calls that stops the
// partner's look-at. Their constants are the floats each loads that are finite, above 0 and
// none of the literals its steps give (the rate and the turn speed 0.5, the last frame's 1;
// the reach 2, the midpoint's 0.5 and the detours' 1 to 10), in the order its steps use
// them; a compiler that loads them in another order, keeps two of one value as one or adds
// a literal of its own makes the count differ, and they are left at zero.
VASK_DATA_CALLED(floorElevatorIsHeroInside, floorEventElevatorMain, 0);
VASK_DATA_SHAPE(floorElevatorIsHeroInside, "frame calls:fn_8012B19C");
VASK_DATA_CALLED(floorElevatorSetupCharacters, floorEventElevatorMain, 0);
VASK_DATA_SHAPE(floorElevatorSetupCharacters, "frame calls:std067_characterStopLookAt");
VASK_DATA_SWAPPED(floor_elevator_detour_step, 0, 4, 4);
VASK_DATA_AT_CODE(floor_elevator_detour_step, floorElevatorIsHeroInside, "float 0.5 1 2 10", 0);
VASK_DATA_SWAPPED(floor_elevator_side_offset, 0, 4, 4);
VASK_DATA_AT_CODE(floor_elevator_side_offset, floorElevatorSetupCharacters, "float 0.5 1", 1);
VASK_DATA_SWAPPED(floor_elevator_front_offset, 0, 4, 4);
VASK_DATA_AT_CODE(floor_elevator_front_offset, floorElevatorSetupCharacters, "float 0.5 1", 2);
VASK_DATA_SWAPPED(floor_elevator_short_delay, 0, 4, 4);
VASK_DATA_AT_CODE(floor_elevator_short_delay, floorElevatorSetupCharacters, "float 0.5 1", 3);
VASK_DATA_SWAPPED(floor_elevator_timeout, 0, 4, 4);
VASK_DATA_AT_CODE(floor_elevator_timeout, floorElevatorSetupCharacters, "float 0.5 1", 4);
VASK_DATA_SWAPPED(floor_elevator_exit_distance, 0, 4, 4);
VASK_DATA_AT_CODE(floor_elevator_exit_distance, floorElevatorSetupCharacters, "float 0.5 1", 5);
VASK_DATA_SWAPPED(floor_elevator_duration_factor, 0, 4, 4);
VASK_DATA_AT_CODE(floor_elevator_duration_factor, floorElevatorSetupCharacters, "float 0.5 1", 6);
VASK_DATA_SWAPPED(floor_elevator_duration_scale, 0, 4, 4);
VASK_DATA_AT_CODE(floor_elevator_duration_scale, floorElevatorSetupCharacters, "float 0.5 1", 7);
