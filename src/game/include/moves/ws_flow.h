// The move scripts' own control flow and their access to work variables and records:
// jumps, the repeat counter, compares, stores, bit operations, copies, waits, sub-scripts,
// the type and ability tests, the inert opcodes and the six status access opcodes. Every
// other opcode group leaves its results in variables these opcodes combine.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void wsCmd26(void);
void wsCmd27(void);
void wsCmd28(void);
void wsCmd29(void);
void wsCmd2A(void);
void wsCmd2B(void);
void wsCmd2C(void);
void wsCmd2D(void);
void wsCmd2E(void);
void wsCmd2F(void);
void wsCmd30(void);
void wsCmd31(void);
void wsCmd32(void);
void wsCmd33(void);
void wsCmd34(void);
void wsCmd35(void);
void wsCmd36(void);
void wsCmd37(void);
void wsCmd38(void);
void wsCmd39(void);
void wsCmd3A(void);
void wsCmd3B(void);
void wsCmd41(void);
void wsCmd42(void);
void wsCmd43(void);
void wsCmdF1(void);
void wsCmdF2(void);
void wsCmdF3(void);
void wsCmdF4(void);
void wsCmdF5(void);
void WS_STATUS_GET8(void);
void WS_STATUS_GET16(void);
void WS_STATUS_GET32(void);
void WS_STATUS_SET8(void);
void WS_STATUS_SET16(void);
void WS_STATUS_SET32(void);

#ifdef __cplusplus
}  // extern "C"
#endif
