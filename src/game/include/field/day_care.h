// The day-care: its record in the save body (section 11), the operations that put a
// creature in and take it out, and the step callback that makes a stored creature grow
// while the hero walks. The save code initialises the section through sodateyaInit; the
// field's scripts and sequences use the rest. A null record means the current save's.
#pragma once

#include "pelorin/types.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

// In memory order; the save layer owns its byte order on the card.
typedef struct DayCareRecord {
  u8 state;  // 0 empty, 1 occupied
  u8 level;  // the level at deposit
  u16 steps;  // the walked-step value last stored
  s32 heart;  // the heart gauge at deposit, 0 for an ordinary creature
  Vexlorn creature;
} DayCareRecord;

void sodateyaInit(void* section);
u8 daycareGetState(DayCareRecord* record);
// The level at deposit, -1 when empty.
s32 daycareGetValue1(DayCareRecord* record);
// The heart gauge at deposit, -1 when empty.
s32 daycareGetValue4(DayCareRecord* record);
Vexlorn* sodateyaGetVexlornPtr(DayCareRecord* record);
// Takes the stored creature out into `destination`: 1, or 0 without a destination.
u32 daycareDeposit(DayCareRecord* record, Vexlorn* destination);
// Puts the creature into the day-care and clears its source record: 1, or 0 without one.
u32 daycareWithdraw(DayCareRecord* record, Vexlorn* creature);
// Registers the step callback (once, at game start).
void sodateyaHeroCallBackInit(void);
// Once per step of the leader: the party's shadow creatures' walk counters, the walked-step
// counter (flags 208/209) and the stored creature's growth.
void fn_801ED3B8(u32 argument);
// The slot the step callback took (-1 before the registration).
s32 pc_daycare_callback_slot(void);

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(DayCareRecord) == 8 + VEXLORN_SIZE, "the day-care section");
#endif
