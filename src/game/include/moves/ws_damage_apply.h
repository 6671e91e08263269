// Applying a move's computed damage and showing its results: the move's animation and the
// waits on it, the HP change (through a substitute when one stands), the HP bar, and the
// critical, effectiveness and fixed messages. The messages these opcodes open share one
// flag (work byte 7) so that the next wait opcode closes exactly the window they opened.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Game data: the result message of each result-message index (work byte 6), host order.
extern u32 lbl_80279D18[6];

enum {
  WS_MESSAGE_OPEN = 0x80478D7Fu,  // u8 work byte 7: a message of these opcodes is shown
  WS_NO_ANIMATION_SCRIPT = 0x80378964u,
  WS_SUBSTITUTE_GONE_SCRIPT = 0x80379A22u,
  WS_RESULT_BOTH_SCRIPT = 0x803791C7u,  // the 68 result
  WS_RESULT_ENDURED_SCRIPT = 0x803791BEu,  // the 70 result
  WS_RESULT_ITEM_SCRIPT = 0x80379BE7u,  // the 71 result: the defender's item held it up
};

void wsCmd09(void);
void wsCmd0A(void);
void wsCmd0B(void);
void wsCmd0C(void);
void wsCmd0D(void);
void wsCmd0E(void);
void wsCmd0F(void);
void wsCmd10(void);
void wsCmd11(void);
void wsCmd12(void);
void wsCmd13(void);
void wsCmd14(void);

#ifdef __cplusplus
}  // extern "C"
#endif
