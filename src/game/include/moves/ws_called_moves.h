// The opcodes of moves that act through another move (a random one, a party member's, one
// of the user's own while asleep, the last one that hit it, the terrain's) and continue
// with its script, and of those that copy a move, an ability, stat stages or a type, lock
// moves away from the opponents, or take, swap, drop and give back held items. The move
// lists and predicates they share with the trainer AI are moves/fight_move_lists.h.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  WS_TERRAIN_MOVE_SCRIPT = 0x80377EA4u,  // 0xCC names the terrain's move
  WS_STICKY_HOLD_SCRIPT = 0x803798D8u,  // 0xD2 against a defender with ability 60
};

void wsCmd9E(void);
void wsCmdDE(void);
void wsCmd63(void);
void wsCmdA9(void);
void wsCmd7C(void);
void wsCmdCC(void);
void wsCmd9D(void);
void wsCmdAD(void);
void WS_NARIKIRI(void);
void wsCmdDA(void);
void wsCmdDB(void);
void WS_JIKOANJI(void);
void wsCmd90(void);
void wsCmdD2(void);
void wsCmdEA(void);
void wsCmd6A(void);

#ifdef __cplusplus
}  // extern "C"
#endif
