// Message banks: big-endian tables of numbered texts, and the lookup of a text by its
// message key with the control codes that insert other texts expanded.
#pragma once

#include "pelorin/types.h"
#include "vask/bridge/hooks.h"

#ifdef __cplusplus
extern "C" {
#endif

// One bank as loaded (big-endian); `next` and `previous` are written when it is opened.
typedef struct MessageEntry {
  u32 key;     // the message number (low 20 bits of the message key)
  u32 offset;  // from the bank's start to the text
} MessageEntry;

typedef struct MessageGroup {
  u16 id;
  u8 reserved_02;
  u8 fontId;
  u16 count;
  u8 reserved_06[2];
  u32 next;
  u32 previous;
  MessageEntry entries[1];
} MessageGroup;

#define KXMSG_MEASURE (1u << 27)
#define KXMSG_EXECUTE (1u << 28)
#define KXMSG_STOP (1u << 29)
#define KXMSG_MODE(flags) ((flags) >> 30)

struct MessageTask;
typedef u32 (*MessageControlFunc)(struct MessageTask* task);

// A row of the control table, indexed by the control code.
typedef struct MessageControl {
  u32 flags;
  u32 handler;  // MessageControlFunc
  u8 unk08[8];
} MessageControl;

// The expansion state of the message task that text lookup uses; a control's handler
// reads its parameter bytes through `cursor` and leaves it after them.
typedef struct MessageTask {
  u32 key;
  u8 fontId;
  u8 textDepth;
  u8 unk06[2];
  u32 textStart;
  u32 cursor;
  u32 textStack[3];
  f32 scaleX;
  f32 scaleY;
} MessageTask;

// The message system's open banks (first bank's address) and control table.
extern u32 _msgGroups;
extern u32 _msgControls;
extern MessageTask _msgExpand;

// The handheld link's character maps (game data): mode 1 and every other mode.
extern u16 lbl_80271300[256];
extern u16 lbl_80271500[256];

// The port's hooks VaskHook_MessageText, VaskHook_MessageExtra and VaskHook_MessageInsert
// (vask/bridge/hooks.h) may give other texts for a key, a bank's extra texts and an
// inserted text.

u8* KXmsgGetText(u8* destination, s32 capacity, u32 key);
u32 KXcharToTBX(void* outbuf, const u16* src, s32 mode);
u32 KXcharFromTBX(void* outbuf, const u8* src, s32 count, s32 mode);

// The message system: its tasks and fonts, the bank chain, the control table, its task
// and the on-screen print. It is not built yet; its stand-ins
// (src/game/standins/msg.cpp) show nothing.
void KXmsgInit(u32 tasks, u32 fonts);
// A value slot that the control codes print (the slot number is the code's).
void msgctrlSetValue(u32 slot, u32 value);
void KXmsgFontOpen(void* font);
s32 KXmsgOpen(MessageGroup* bank);
void KXmsgFontClose(void* font);
s32 KXmsgClose(MessageGroup* bank);
void KXmsgSetCtrlFunc(MessageControl* controls);
void KXmsgDaemon(void);
void KXmsgPrintf(s32 x, s32 y, u32 colour, const char* format, ...);

#ifdef __cplusplus
}  // extern "C"
#endif
