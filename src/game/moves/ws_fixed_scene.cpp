// A fixed scene on one creature: a stand-alone sequence on its model, with its status
// window beside it, optionally waited for. Kept apart from the animation player because the
// battle's presentation functions play these scenes without the move-script machine.
#include "battle/fight_floor.h"
#include "battle/fight_menu.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "moves/move_scripts.h"
#include "records/vexlorn.h"

namespace {

constexpr u32 kStandAlonePart = 4;

}  // namespace

extern "C" {

void fn_802221EC(u32 effect, FightOutVexlorn* fo, u8 wait, u8 window) {
  void* owner = fo != nullptr ? kx_ptr<void>(vexlornGetStatus(fo, 0, 238, 0)) : nullptr;
  if (owner == nullptr || wazaSequenceOwnerLoadWaza(owner, effect, kStandAlonePart, 0) == 0) return;
  const u32 type = fightFloorGetStatus(fightFloorGetNowPtr(), 0, 20, 0);
  wazaSequenceSysStartWaza(owner, effect, kStandAlonePart);
  if (window == 1) fn_80265598(fo, type, 1);
  if (wait != 1) return;
  while (wazaSequenceSysIsPlayingWaza(owner, effect, kStandAlonePart) != 0) _threadSwitch();
  wazaSequenceSysStopWaza(owner, effect, kStandAlonePart);
  if (window == 1) fightMenuStatusMenuClose(fo, type, 0);
}

}  // extern "C"
