// The opcodes of moves whose effect the native rules compute: a level-scaled random
// damage, damage returned to the creature that last hit the user, locking a target's last
// move out or in, sharing HP, taking a type that resists the last hit and keeping a
// target from leaving. Each leaves its result in the battle records for the script.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  WS_SHARED_HP_LOSS = 0x8047B608u,  // s32: the defender's HP loss of the HP-sharing rule
};

// Retaliation: aims the attacker's move at the creature whose stored damage (creature
// fields `targetField`, its relative target id, and `damageField`) it returns twice over,
// and advances past the branch target; without a dealer able to take it, marks the
// attacker pressure-free (field 280) and jumps.
void fightSeqAimStoredTarget(u32 targetField, u32 damageField);

void wsCmdA0(void);
void wsCmdA1(void);
void wsCmdA2(void);
void wsCmdA3(void);
void wsCmdA4(void);
void wsCmdA5(void);
void wsCmdA6(void);
void wsCmdA7(void);

#ifdef __cplusplus
}  // extern "C"
#endif
