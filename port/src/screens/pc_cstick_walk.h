// Right-stick walking: player 1's right stick walks the hero while the main stick rests,
// scaled from the right stick's smaller range, except where the right stick has a use of
// its own (Battle Mode, the P*DA's creature pages, the debug cameras). The handlers are
// reached through the game's stick hooks; they are here for the tests.
#pragma once

#include <stdint.h>

#include "pelorin/types.h"

namespace pc_cstick {

// The right stick's value as the main stick's, at the percent of full speed: scaled by
// 56/44, rounded half away from zero, within -127..127.
int8_t scale_raw(int value, int percent);

// The input read's handler for every pad it reads, before the sticks are smoothed.
void pad_sticks(s32 pad, s8* x, s8* y, s8* rightX, s8* rightY);
// The hero walk's handler: only the test log of the stick it reads (VASK_CSTICK_LOG).
void walk_stick(s8* x, s8* y, s8* rawX, s8* rawY);

// Forgets what was logged and decided (tests).
void reset(void);

}  // namespace pc_cstick
