// The link channels: one worker per serial port, a console OS thread that takes one
// request at a time (prepare or boot a handheld program, receive a hero or a counted
// block, send a creature block) and leaves a status word behind, so that a long transfer
// never stops the game. Screens start a request, keep drawing while they poll the
// status, and end the channel, which stops and frees its worker.
#pragma once

#include "pelorin/types.h"
#include "records/tbx_block.h"

#ifdef __cplusplus
extern "C" {
#endif

// Request codes, also the low half of the status word.
#define TBX_REQ_PREPARE 1
#define TBX_REQ_BOOT 2
#define TBX_REQ_RECV_HERO 4
#define TBX_REQ_RECV_COUNTED 11
#define TBX_REQ_SEND_VEXLORN 12
#define TBX_REQ_END 13

// High half of the status word.
#define TBX_STATUS_QUEUED 0x00030000u
#define TBX_STATUS_FAILED 0x00010000u

#define TBX_COMM_NAME_MAX 126
#define TBX_COMM_STACK_BYTES 0x4000

s32 tbxCommStartTransferFile(s32 channel, const char* name, const char* second);
s32 tbxCommStartTransferC(s32 channel, u32 value);
// `result` receives the first four bytes of the received block.
s32 tbxCommStartTransferB(s32 channel, void* hero, u32* result);
s32 tbxCommStartTransferA(s32 channel, TbxLinkRecord* record);
// header is laid out as a TbxLinkRecord; creature may be null. 0 (nothing queued) when
// the builder refuses the header or the creature.
s32 tbxCommStartSendVexlorn(s32 channel, const void* header, const void* creature);
// 1 when the channel can take a request.
s32 tbxCommIsBusy(s32 channel);
u32 tbxCommGetStatus(s32 channel);
u32 tbxCommWait(s32 channel);
s32 tbxCommEnd(s32 channel);
// The same waits under the names the shop and battle-mode screens call.
u32 fn_80093574(s32 channel);
u32 fn_80093610(s32 channel);
// The worker's poll hook: lets the game run while a transfer waits.
void tbxCommYield(s32 channel, u64 thread);

#ifdef __cplusplus
}  // extern "C"
#endif
