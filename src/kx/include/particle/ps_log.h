// The particle system's diagnostic lines ("[ptcl]", "[ptclpos]", "[ptclpull]",
// "[ptcldraw]"): VASK_PTCL_LOG names a range of the port's frames ("first-last"), and only
// lines of frames inside it are written, so a problem frame can be looked at without
// drowning the log in every particle of every frame.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Whether lines are wanted now; the frame goes to `frame` (0 when the port counts none).
BOOL psLogActivePC(u32* frame);
// Whether VASK_PTCL_LOG names a range at all: a loop over many particles asks once.
BOOL psLogRangeSetPC(void);
// A line budget of `limit` per bank and frame: whether one more line of `bank` may be
// written. Each kind of line keeps its own counters; they restart when the frame changes.
typedef struct PsLogBudget {
  u32 frame;
  u8 used[64];
} PsLogBudget;
BOOL psLogTakePC(PsLogBudget* budget, u32 frame, u32 bank, u32 limit);
// Reads VASK_PTCL_LOG again (tests).
void psLogResetPC(void);

#ifdef __cplusplus
}  // extern "C"
#endif
