// Stand-in of the move rules' fixed scene on a creature (moves/move_scripts.h): the scene
// plays on the creature's owner with its status window, as the move rules will play it.
#include "battle/fight_floor.h"
#include "battle/fight_menu.h"
#include "doredo/standin.h"
#include "game/kx_thread.h"
#include "game/kx_uses.h"
#include "moves/move_scripts.h"

extern "C" {

VASK_STANDIN void fn_802221EC(u32 effect, FightOutVexlorn* creature, u8 wait, u8 window) {
  void* owner = creature != nullptr ? kx_ptr<void>(creature->sequence) : nullptr;
  if (owner == nullptr) return;
  const u32 type = fightFloorGetStatus(nullptr, 0, 20, 0);
  wazaSequenceOwnerLoadWaza(owner, effect, 4, 0);
  wazaSequenceSysStartWaza(owner, effect, 4);
  if (window == 1) fn_80265598(creature, type, 1);
  if (wait != 1) return;
  while (wazaSequenceSysIsPlayingWaza(owner, effect, 4)) _threadSwitch();
  wazaSequenceSysStopWaza(owner, effect, 4);
  if (window == 1) fightMenuStatusMenuClose(creature, type, 1);
}

}  // extern "C"
