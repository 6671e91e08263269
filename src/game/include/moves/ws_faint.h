// Fainting, experience and replacement: the opcodes that announce and play a faint and
// clear the fainted creature, hand out experience to the other side, decide the battle
// and let trainers send in replacements, and the per-target reset between the targets of
// one move. The replacement pass and the send-in run as callbacks of the floor's loops.
#pragma once

#include "battle/fight_types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  WS_FAINT_ATTACKER_SCRIPT = 0x803786F4u,
  WS_FAINT_DEFENDER_SCRIPT = 0x80378703u,
  WS_FAINT_FAINTING_SCRIPT = 0x80378712u,
  WS_PENALTY_SCRIPT = 0x80379167u,  // the move that felled a holder of condition 40 loses its PP
  WS_LINKED_FAINT_SCRIPT = 0x80378D54u,  // the attacker goes down with the creature it felled
  WS_LEVEL_UP_SCRIPT = 0x80378724u,
  WS_SEND_IN_SCRIPT = 0x8037879Eu,
};

void wsCmd19(void);
void wsCmd1A(void);
void wsCmd1B(void);
void wsCmd23(void);
void wsCmd24(void);
void wsCmd25(void);

// Floor-loop callbacks of opcode 0x24: a trainer's replacement choices, and the send-in or
// the clearing of a creature that is out of the fight.
u32 _wsCmd24SelectIrekaeSub(FightTrainer* trainer, u32 fightType, void* work);
u32 _fightCheckFaintedFightOutVexlornSub(FightOutVexlorn* creature, u32 fightType, void* work);

#ifdef __cplusplus
}  // extern "C"
#endif
