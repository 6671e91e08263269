// The game's message engine over the engine's message banks (kx/kx_msg.h): its set-up,
// the open groups, the tasks that reveal a message letter by letter, the control table the
// texts' escape codes run through, the values they print, and printf-style text. Letters
// and fonts are msg/kx_font.h, measuring and printing msg/kx_msg_print.h.
#pragma once

#include "kx/kx_msg.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Set-up: 0, or -1 without heap memory. The game starts 2 tasks and 5 font slots.
s32 KXmsgInit(u16 tasks, u16 fonts);
s32 KXmsgSetCtrlFunc(MessageControl* controls);
// Appends a group to the open list; null when it is already open.
MessageGroup* KXmsgOpen(MessageGroup* group);
// 0, or -1 when no group is open at all.
s32 KXmsgClose(MessageGroup* group);
// The group record that holds `key`, or null.
MessageGroup* pc_msg_group_of(u32 key);

// Tasks: start one (0, or -1), draw the one showing `key` once a frame, ask and free.
s32 KXmsgExec(u32 key, s8 mode, s8 talkSound);
s32 winMsgDrawMessage(u32 key, u32 keyBits, u32 noAdvance);
s32 msgTaskDraw(MessageTask* task, u32 mode, u32 keyBits, u32 noAdvance);
u32 KXmsgIsCheck(u32 key);
void KXmsgFree(u32 key);
MessageTask* pc_msg_task_of(u32 key);
// End of frame: the other atlas becomes current, the pen goes back to its start.
void KXmsgDaemon(void);

// The task's font slot (cell size, line gap) and colour (constant colour 0).
void KXmsgSetFontInfo(MessageTask* task);
void KXmsgSetColor(MessageTask* task);
void KXmsgInitRuby(MessageTask* task);
void msgDrawRuby(MessageTask* task);

// Stores a value that a control code prints (the slot number is the code's; ids without a
// slot are ignored). The slots themselves are msg/msgctrl.h's.
void msgctrlSetValue(u32 slot, u32 value);

// Printf-style text at (x, y) in font 2; 0.
s32 KXmsgPrintf(s32 x, s32 y, u32 colour, const char* format, ...);

#ifdef __cplusplus
}  // extern "C"
#endif
