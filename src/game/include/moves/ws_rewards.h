// The opcodes of the level-up and end-of-battle scripts (learning the moves of a new
// level, the level-up window, scattered money), the message opcodes that name creatures,
// the announcement of an ability, sounds and fanfares, and the opcodes that only advance.
// The level-up state they share with the experience rules lives here at its console
// names, native order.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The battle creature being levelled (console address, 0 when none), the stats it had
// before the level-up (the level-up window's record: a word, then six stats), the move to
// learn and the learn-list index.
extern u32 lbl_8047B64C;
extern u16 lbl_80478278[7];
extern u16 lbl_8047B61C;
extern u8 lbl_8047B642;

enum {
  WS_SCATTERED_MONEY_SCRIPT = 0x8037939Cu,
  WS_CANNOT_FORGET_MESSAGE = 30261,
};

void WS_WAZAOBOE_CHECK(void);
// Prize money; naming a creature and its trainer with the variant of the damage it dealt
// (0x74) or of the opponents' remaining HP (0x73).
void wsCmd5D(void);
void wsCmd74(void);
void wsCmd73(void);
void wsCmd5A(void);
void wsCmd5B(void);
void wsCmd71(void);
void wsCmd6C(void);
void wsCmd91(void);
void wsCmd51(void);
void wsCmdE1(void);
void wsCmd54(void);
void wsCmd55(void);
// The inert opcodes: each advances by its length and does nothing else.
void wsCmd53(void);
void wsCmd57(void);
void wsCmd5E(void);
void wsCmd60(void);
void wsCmd61(void);
void wsCmd62(void);
void wsCmd67(void);
void wsCmd6B(void);
void wsCmd6D(void);
void wsCmd6E(void);
void wsCmd70(void);
void wsCmd72(void);
void wsCmd83(void);
void wsCmdE5(void);
void wsCmdEC(void);

#ifdef __cplusplus
}  // extern "C"
#endif
