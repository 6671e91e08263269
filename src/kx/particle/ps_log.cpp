// The particle system's diagnostic frame range and per-bank line budgets.
#include "particle/ps_log.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vask/bridge/video.h"

namespace {

// Reads a frame range such as "100-200" from the environment once, then lets callers log only
// inside it and only up to a limit per bank and frame.
int g_read = 0;  // 0 not read yet, 1 a range, -1 none
unsigned g_first = 0, g_last = 0;

}  // namespace

extern "C" {

BOOL psLogRangeSetPC(void) {
  if (g_read == 0) {
    const char* v = getenv("VASK_PTCL_LOG");
    g_read = (v != nullptr && sscanf(v, "%u-%u", &g_first, &g_last) == 2) ? 1 : -1;
  }
  return g_read == 1 ? TRUE : FALSE;
}

BOOL psLogActivePC(u32* frame) {
  psLogRangeSetPC();
  const u32 now = pc_vi_heartbeat;
  if (frame != nullptr) *frame = now;
  return g_read == 1 && now >= g_first && now <= g_last ? TRUE : FALSE;
}

// The first call in a new frame clears all the counts. Banks that are 64 apart share a count.
BOOL psLogTakePC(PsLogBudget* budget, u32 frame, u32 bank, u32 limit) {
  if (budget->frame != frame) {
    budget->frame = frame;
    memset(budget->used, 0, sizeof budget->used);
  }
  u8& used = budget->used[bank & 63];
  if (used >= limit) return FALSE;
  ++used;
  return TRUE;
}

void psLogResetPC(void) { g_read = 0; }

}  // extern "C"
