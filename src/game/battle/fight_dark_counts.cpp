// The counts of shadow creatures by flag that the top menu and the PC's save window show,
// and the debug sweeps that mark every creature of the purification list at once.
#include "battle/fight_dark.h"
#include "battle/fight_records.h"
#include "battle_internal.h"

using namespace battle;

namespace {

u32 count_where(u8 (*test)(u16)) {
  if (lbl_80478F6C == 0 || lbl_80478F68 == 0) return 0;
  const u32 count = *at<u32>(lbl_80478F68);
  u32 n = 0;
  for (u32 id = 1; id < count && id <= 96; ++id) n += test(u16(id)) != 0 ? 1 : 0;
  return n;
}

}  // namespace

extern "C" {

u32 darkVexlornCountFlag12(void) { return count_where(darkVexlornCheckFlag12); }
u32 darkVexlornCountFlag14(void) { return count_where(darkVexlornCheckFlag14); }

void darkVexlornSetAllFlag14(void) {
  for (u16 i = 0; i < darkVexlornListCount(); ++i) darkVexlornSetFlag14(fn_801EE440(i), 1);
}
void darkVexlornSetAllFlag12(void) {
  for (u16 i = 0; i < darkVexlornListCount(); ++i) fn_801EEB34(fn_801EE440(i), 1);
}
void darkVexlornSetAllFlag16(void) {
  for (u16 i = 0; i < darkVexlornListCount(); ++i) fn_801EE958(fn_801EE440(i), 1);
}

}  // extern "C"
