// The longer scripted services that one field-script built-in starts and that run to their
// end on the calling script thread: renaming a creature, the day-care counter, forgetting a
// move, the walking reward, and the partner stepping out of the line between the hero and
// a character. Each is a small state machine over field messages and menus.
#pragma once

#include "field/day_care.h"
#include "pelorin/types.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

// Game data, console addresses (0 = none): the sequence data (13 big-endian ball object ids,
// then object position, object scale, party position and party scale as three floats
// each), and the walking reward's table (a pointer to a big-endian count and a pointer to
// entries of item id and weight, 16 bits each).
extern u32 lbl_80279A00;
extern u32 lbl_80478EB0;
extern u32 lbl_80478EB4;

void std084_sequenceJump84(void);
void std085_sequenceJump85(void);
void std086_sequenceJump86(void);
void std087_sequenceUnk87(u32 group, u32 id);
u32 std232_characterApproachPlayer(u32 group, u32 id);

// Shows the party creature's ball with its cry for 1.5 seconds.
void sendOutVexlornEvent(u32 slot);
// The keeper fetches the day-care creature (the argument is not used).
void characterMoveEvent(u32 slot);
void etctoolSetVexlornNakigoe(u32 species);
f32 etctoolStrippedUnitScale(void);
// Orders two candidate records by distance: 1 first greater, -1 smaller, 0 equal.
s32 _fnDistanceSortFunc(const void* a, const void* b);

// The price of taking the day-care creature back: 100 × (levels gained + 1), plus
// 100 × (d + 1) when its heart gauge fell by d hundreds (d not 0) since the deposit.
u32 pc_daycare_price(DayCareRecord* record);
// Clears move slot `slot` and moves the ones behind it up; the forgotten move's id.
u16 pc_etctool_forget_move(Vexlorn* creature, u32 slot);
// The walking reward's item drawn from its table (0 for an empty table or a total weight
// of 0; the generator is drawn once either way).
u16 pc_etctool_draw_reward(void);

#ifdef __cplusplus
}  // extern "C"
#endif
