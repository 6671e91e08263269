// The counts of shadow creatures by flag that the top menu and the PC's save window show.
#include "battle/fight_dark.h"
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

}  // extern "C"
