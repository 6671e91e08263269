// Battle action support of the move scripts: creating and queueing a follow-up action that
// carries a script, and clearing a creature's per-action counter conditions.
#include <initializer_list>

#include "battle/fight_action.h"
#include "battle/joutai.h"
#include "kx/kx_uses.h"
#include "moves/move_scripts.h"

extern "C" {

u32 fightSeqFightActionCreateAndFlowFifo(const FightActionData* parent, void* actor, u16 kind, u32 buff,
                                         const FightActionData* list, u32 script) {
  FightAction action;
  fightActionInit(&action);
  const u32 made = fightActionCreate(&action, parent, actor, kind, buff, list);
  if (made != 1) return made;
  fightActionBiosSetBuffDataPtr(&action, kx_ptr<void>(script));
  return fightActionFlowFifo(&action);
}

void fightSeqSpecificationActionCounterInit(FightOutVexlorn* creature) {
  if (creature == nullptr) return;
  for (u16 id : {u16(46), u16(21), u16(40)}) {
    if (joutaiIsJoutaiDataId(creature, id)) joutaiInitJoutaiDataId(creature, id);
  }
}

}  // extern "C"
