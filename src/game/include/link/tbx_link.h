// The lowest layer of the link to the maker's handheld: exchanges of 4-byte words on one
// serial port with fixed time-outs and numbered results, and the per-port link state that
// the main module's per-frame task polls. The channel workers, the battle commands and the
// program uploader stand on it. Every wait loop calls the channel's poll hook and gives up
// when the channel's cancel flag is set, so a worker can be stopped and never holds the
// game thread for long.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Results. 1 to 22 name the step that failed; 1000 and above the channel's cancel flag.
#define TBX_LINK_OK 0
#define TBX_LINK_NOT_READY (-1)
#define TBX_LINK_NO_HANDHELD 1
#define TBX_LINK_BAD_ECHO 15
// A counted block whose count does not fit the caller's buffer: refused before any
// payload word is stored.
#define TBX_LINK_BLOCK_TOO_LARGE 23
#define TBX_LINK_CANCELLED 1000

// Link states of a port.
#define TBX_PORT_OFF 0
#define TBX_PORT_POLL_KEYS 1
#define TBX_PORT_BUSY 2
#define TBX_PORT_KEEP_ALIVE 3

// Serial status bits.
#define TBX_STATUS_RECV 0x08
#define TBX_STATUS_SEND 0x02

// Commands.
#define TBX_CMD_KEEP_ALIVE 0x11
#define TBX_CMD_SEND_COUNTED 0x22
#define TBX_CMD_RECV_COUNTED 0x33
#define TBX_CMD_WAIT_DONE 0x44
#define TBX_CMD_SEND_CHANGE 0x55
#define TBX_CMD_START 0x60
#define TBX_CMD_SEND_BLOCK 0x66
#define TBX_CMD_SEND_VALUE 0x77
#define TBX_CMD_SEND_TEXT 0x88
#define TBX_CMD_RECV_HERO 0x99
#define TBX_CMD_READ_KEYS 0xAA

// Block sizes.
#define TBX_HERO_BLOCK_BYTES 632
#define TBX_CHANGE_BLOCK_BYTES 120
#define TBX_TEXT_BLOCK_BYTES 1920
#define TBX_COUNTED_HEADER_BYTES 16
#define TBX_COUNTED_CREATURE_BYTES 112

// Ticks of the time base (40,500,000 a second).
#define TBX_TICKS_1MS 40500u
#define TBX_TICKS_5MS 202500u
#define TBX_TICKS_100MS 4050000u
#define TBX_TICKS_3S 121500000u
#define TBX_TICKS_30S 1215000000u

typedef void (*TbxPollHook)(s32 channel, u64 argument);

// Per-channel hook and cancel flag (channels 0 to 3; others are ignored).
void tbxLinkSetPollHook(s32 channel, u64 argument, TbxPollHook hook);
void tbxLinkSetCancel(s32 channel, s32 value);
s32 tbxLinkGetCancel(s32 channel);
// The word the handheld's program opens every exchange with; the uploader sets it.
void tbxLinkSetHandshake(u32 word);
u32 tbxLinkGetHandshake(void);

// The handshake that opens every command.
s32 tbxLinkConnect(s32 channel);
// The sent length is 16 + 4 x count bytes (count: bytes 14-15), 112 more when the
// creature field (bytes 12-13) is not 0.
s32 tbxLinkSendCounted(s32 channel, const u8* block);
// The received block must fit `capacity` bytes, header included.
s32 tbxLinkRecvCounted(s32 channel, u8* buffer, u32 capacity);
s32 tbxLinkRecvCountedKeyed(s32 channel, u8* buffer, u32 capacity);
s32 tbxLinkWaitDone(s32 channel);
s32 tbxLinkSendChange(s32 channel, const u8* thirtyWords);
s32 tbxLinkStart(s32 channel);
s32 tbxLinkSendBlock(s32 channel, const u8* block, u32 byteLength);
s32 tbxLinkSendValue(s32 channel, u32 value);
s32 tbxLinkSendText(s32 channel, const u8* text);
s32 tbxLinkRecvHero(s32 channel, u8* buffer);
s32 tbxLinkRecvHeroKeyed(s32 channel, u8* buffer);
s32 tbxLinkReadKeys(s32 channel, u16* keys);
// Sleeps 1 ms, then looks for one word: -1 nothing yet, 0 the handheld sent 0.
s32 tbxLinkCheckReady(s32 channel);
// The check with the port's retry count (port 1-4): up to ten answers of 1 or 2 read as -1.
s32 tbxLinkCheckReadyRetry(s32 port);
s32 tbxLinkPollReply(s32 channel, u8* reply);
s32 _HLX_EntryGetStatus(s32 channel, u8* reply);
s32 tbxLinkKeepAlive(s32 channel);

// Port state (ports 1 to 4).
s32 tbxCommandSetKeyState(s32 port, s32 state);
s32 tbxLinkGetKeyState(s32 port);
void tbxLinkClearRetry(s32 port);
u16 tbxCommandKeyPressed(s32 port);
// The per-frame poll of one port: 0 good, else the failure it saw.
s32 tbxLinkPollPort(s32 port);
// The per-frame poll as the main module's task calls it.
void fn_8008AC34(s32 port);
// 1 when the port is linked and its last poll was good.
s32 fn_8008ABA0(s32 port);

#ifdef __cplusplus
}  // extern "C"
#endif
