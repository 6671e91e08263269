// Whether the attacking creature acts at all: the ordered checks of its conditions before
// a move (sleep, freeze, flinch, confusion ...), the hyper-mode behaviour of a dark
// creature, the PP check, the bounce, steal and protection rules (opcode 0x00), then the
// move's announcement (0x02) and its PP deduction (0x03). A check that only shows a message
// leaves the position on 0x00, and the step counter makes the next run resume after it.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Console addresses of the fixed scripts the checks continue at or run nested.
enum {
  WS_SCRIPT_CANNOT_FIGHT = 0x80375FBFu,
  WS_SCRIPT_ABILITY_43 = 0x8037989Eu,
  WS_SCRIPT_NO_PP = 0x80379021u,
  WS_SCRIPT_ASLEEP = 0x80379217u,
  WS_SCRIPT_FROZEN = 0x803792A0u,
  WS_SCRIPT_REST_TURN = 0x80379992u,
  WS_SCRIPT_CONDITION_18 = 0x80376D00u,
  WS_SCRIPT_FLINCHED = 0x803792F2u,
  WS_SCRIPT_DISABLED = 0x80378D14u,
  WS_SCRIPT_CONDITION_48 = 0x8037903Au,
  WS_SCRIPT_SEALED = 0x8037914Fu,
  WS_SCRIPT_CONFUSION = 0x80379332u,
  WS_SCRIPT_PARALYSED = 0x803792DFu,
  WS_SCRIPT_INFATUATED = 0x803793EAu,
  WS_SCRIPT_STORING = 0x80378C23u,
  WS_SCRIPT_RELEASING = 0x80378C3Bu,
  WS_SCRIPT_STORE_FAILED = 0x80378CB6u,
  WS_SCRIPT_DARK_CHECK = 0x80379212u,
  WS_SCRIPT_HYPER_OTHER_MOVE = 0x803799EDu,
  WS_SCRIPT_HYPER_HURT = 0x803799EFu,
  WS_SCRIPT_HYPER_REFUSED = 0x803799F4u,
  WS_SCRIPT_HYPER_WITHDRAWN = 0x803799FEu,
  WS_SCRIPT_WAKES = 0x8037922Au,
  WS_SCRIPT_THAWS = 0x803792B3u,
  WS_SCRIPT_CONFUSION_ENDS = 0x80379388u,
  WS_SCRIPT_INFATUATION = 0x803793D7u,
  WS_SCRIPT_BOUNCED = 0x8037917Bu,
  WS_SCRIPT_DRAWN = 0x803796F3u,
  WS_SCRIPT_ANNOUNCE = 0x80378964u,
};

void WS_HITCHECK(void);
void wsCmd02(void);
void wsCmd03(void);
// The pre-move condition checks from the step counter on: 0 when they all passed, 1 or 2
// when one acted (it set the position or ran a message script).
u32 _wsHitCheckJoutaiSub(void);
// The hyper-mode roll: 0 the creature obeys, 1 it does something else and the move ends,
// 2 it uses a random move instead or hurts itself.
u32 _wsHitCheckSub(u32 attacker);

#ifdef __cplusplus
}  // extern "C"
#endif
