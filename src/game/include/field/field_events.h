// The room's fixed things and events: the placed objects (treasure boxes and objects a
// story flag opens or hides) with what a box gives, the doors and elevators, the dispatch
// of the events the hero touches, passes or checks, and the small callbacks the game data
// binds by address. The room's characters, the hero's movement and the field scripts call
// them (src/game/field/floor_event.cpp, floor_door.cpp, hero_event.cpp).
#pragma once

#include "field/floor.h"
#include "kx/kx_math.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- The game data's tables (big-endian records, set at start-up)
#define FLOOR_TRESURE_BYTES 28
#define FLOOR_DOOR_BYTES 24
extern u8* floor_tresure_list;
extern u32 floor_tresure_list_number;
extern u8* floor_door_list;
extern u32 floor_door_list_number;
// The disc's objects and doors, placed whole: room for more than the game's rooms hold.
#define FLOOR_TRESURE_MAX 2048
#define FLOOR_DOOR_MAX 512
extern u8 kx_gamedata_floor_objects[FLOOR_TRESURE_MAX * FLOOR_TRESURE_BYTES];
extern u8 kx_gamedata_floor_doors[FLOOR_DOOR_MAX * FLOOR_DOOR_BYTES];

// ---- Placed objects and treasure (floor_event.cpp)
// The record of a placed object of the current room by its resource id (0x7FFF0000 | n),
// or null.
const u8* floorEventGetTresureList(u32 objectResourceId);
// Mode 0 shows the object opened, 1 closed, 2 opens it now and hands out its reward; -1
// for an id that names no object of the room.
s32 floorEventCtrlTresure(u32 group, u32 objectResourceId, u32 mode);
// Places the room's objects on entry, shown or opened by their flags.
void floorInitPeople(const FloorData* record);
// Gives a reward: type 1 items, 2 money, 3 a key item, 4 items without the first message.
s32 floorEventGetTresure(u32 type, u32 item, s32 count);
// Script built-ins 203 and 214: a table entry's item and count, and showing the object of
// a table entry when it belongs to the current room.
s32 floorEventChangeTresure(u32 index, u32 item, u32 count);
void floorEventSetTresureDisp(u32 index, u32 shown);

// ---- Doors and elevators (floor_door.cpp)
// Built-in 96: mode 0 open (checked), 1 show open, 2 close, 3 show closed; 0 done, 1
// locked, -1 failed.
s32 floorEventCtrlDoor(u32 roomId, u32 index, u32 mode);
// Built-in 97: runs an elevator with one rider; the duration in hundredths of a second,
// -1 failed.
s32 floorEventCtrlElevator(u32 roomId, u32 index, u32 command, u32 riderGroup, u32 riderId);
// Built-in 197: an elevator ride alone or with the hero and the partner by the riding flag
// and the direction (0 decide, 1 ride along, 2 to 5 place both on board).
s32 floorEventElevatorMain(u32 roomId, u32 index, u32 command, u32 direction);
s32 floorElevatorSetupCharacters(u32 roomId, u32 index, u32 command, u32 direction);
// Whether the partner can reach the hero, leaving the way (up to two points) in
// floor_elevator_riders.
u32 floorElevatorIsHeroInside(void);
// The elevator constants of the game data (the delay and the time-out in frames), and the
// riders' state kept between calls.
extern f32 floor_elevator_side_offset, floor_elevator_front_offset, floor_elevator_exit_distance;
extern f32 floor_elevator_short_delay, floor_elevator_timeout;
extern f32 floor_elevator_detour_step;
extern f32 floor_elevator_duration_factor, floor_elevator_duration_scale;
typedef struct FloorElevatorRiders {
  KXvec path[2];
  u32 count;
  u8 riding;  // 1 while hero and partner ride together
} FloorElevatorRiders;
extern FloorElevatorRiders floor_elevator_riders;
// Built-in 196: 1 when the partner exists and its way to the hero is clear.
s32 fn_801C9C9C(void);

// ---- Small callbacks bound by the game data
typedef struct KXnpcEventQueue {
  u32 items[13];  // console addresses
  u32 index;
} KXnpcEventQueue;
// The queue's next item while its index is at most 12, else null.
void* fn_80030170(KXnpcEventQueue* queue);
void fn_800301A8(void);
void fn_800301AC(void);
// Stores 0x43E3 in word 19 of the model's words.
void fn_80030370(u32 context, u32* model);

// Sets the room's doors on entry: type 2 shown closed, types 1 and 3 as their open flag
// reads (floor_door.cpp).
void floorEventSetDoorsOnEntry(u32 roomId);

// ---- The hero's events (hero_event.cpp)
// The game data's table of 28-byte big-endian records: kind, room, argument, script and
// the script's four arguments.
#define HERO_EVENT_BYTES 28
extern u8* hero_event_list;
extern u32 hero_event_list_number;
// The hero-event rows from the disc, as stored.
enum { HERO_EVENT_LIST_ROOM = 1024 };
extern u8 kx_gamedata_hero_events[HERO_EVENT_LIST_ROOM * HERO_EVENT_BYTES];
// The last ten events, for the room's debug view; `index` is where the next one goes.
typedef struct HeroEventLogEntry {
  u8 kind;
  u32 argument;
} HeroEventLogEntry;
typedef struct HeroEventLog {
  HeroEventLogEntry entries[10];
  s8 index;
} HeroEventLog;
extern HeroEventLog hero_event_log;
void EvlogSet(u32 kind, u32 argument);
// Runs every script the game data binds to an event of a kind (1 pass, 2 touch, 3 check,
// 4 the field menu's) and argument in the current room, in table order.
void heroDispatchEvent(u32 kind, u32 id);

#ifdef __cplusplus
}  // extern "C"
#endif
