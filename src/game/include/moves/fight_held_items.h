// Held items in battle: the moments at which a creature's hold effect fires besides the
// general check of moves/fight_rules.h (the after-move cure, the attacker's after-damage
// items, the check on entry). The after-move step of a move, the send-in and the battle
// start call them; the item changes battle state and runs its announcing script.
#pragma once

#include "battle/fight_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Game data: the seven stage field ids that the stat restorer resets (creature fields).
extern u16 lbl_80279FD0[7];

// The general check in mode 1 with the creature as the attacking creature for its
// duration (the previous one is put back); 1 always.
u32 fn_80230088(FightOutVexlorn* creature);
// The after-move cure of one creature on the field; 1 always.
u32 _fightOutVexlornSoubiItemEffectSub(FightOutVexlorn* creature);
// The attacker's items after its move did damage: 1 when the damage-share item restored HP.
u8 _wsSoubiItemAfterDamage(FightOutVexlorn* attacker, FightOutVexlorn* defender);

#ifdef __cplusplus
}  // extern "C"
#endif
