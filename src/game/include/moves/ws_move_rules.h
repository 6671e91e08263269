// Opcodes of single moves and move families: applying a battle item to its user, the
// sub-commands that re-point the attacker and the target, seeding, copying the target
// whole, the substitute, learning the target's last move for good, and the faint that
// takes the attacker along.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void wsCmd75(void);
void wsCmd76(void);
void wsCmd7F(void);
void wsCmd9B(void);
void wsCmd9C(void);
void wsCmdA8(void);
void WS_MICHIDURE(void);
void wsCmdAB(void);

#ifdef __cplusplus
}  // extern "C"
#endif
