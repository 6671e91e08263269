// The opcodes of switching: whether a trainer can switch, the choice of the replacement
// (menu or trainer AI), the withdrawal with its animations, the newcomer built in the
// leaving creature's place (keeping stages and conditions when a move passes them on),
// its appearance, the hazards and appearance abilities, the forced switch, and the cry,
// condition, damage and visibility animations of a creature.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Game data: the eleven creature conditions a move that passes them on carries over.
extern u16 lbl_80279FE0[11];

enum {
  WS_HAZARD_ATTACKER_SCRIPT = 0x80378D7Cu,  // the hazard's damage to target 17 or 20
  WS_HAZARD_DEFENDER_SCRIPT = 0x80378DAFu,  // to target 18
  WS_HAZARD_OTHER_SCRIPT = 0x80378DE2u,  // to any other
  WS_FORCED_SWITCH_SCRIPT = 0x80378CCEu,  // 0x8F drove the defender out
};

void wsCmd4F(void);
void wsCmd50(void);
void wsCmd4C(void);
void wsCmd4B(void);
void wsCmd58(void);
void wsCmd4D(void);
void wsCmd4E(void);
void wsCmd52(void);
void wsCmd8F(void);
void wsCmd64(void);
void wsCmd65(void);
void wsCmd66(void);
void wsCmd6F(void);
void wsCmd56(void);
void wsCmd5C(void);

#ifdef __cplusplus
}  // extern "C"
#endif
