// The engine's message banks: message groups (big-endian tables of numbered texts), the
// records of the message system and its tasks, the one lookup of a text by its message key,
// text copies with insertions expanded, and the handheld link's character maps. The game's
// message engine that shows them (its tasks, fonts, control table and printing) is
// msg/kx_msg_engine.h.
#pragma once

#include "pelorin/types.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/msg_task.h"

#ifdef __cplusplus
extern "C" {
#endif

// One bank as loaded (big-endian); `next` and `previous` are written when it is opened.
typedef struct MessageEntry {
  u32 key;  // the message number (low 20 bits of the message key)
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

// A row of the control table, indexed by the control code (0x00-0x5E; later codes are
// skipped wherever a text is read).
typedef struct MessageControl {
  u32 flags;
  u32 handler;  // MessageControlFunc
  u8 unk08[8];
} MessageControl;

#define KXMSG_CONTROL_COUNT 0x5F

// MessageTask, the work record of every print and measure, is the port's too (its message
// fitting changes a task's place and scale): vask/bridge/msg_task.h.

// The message system: tasks, font slots, open groups, the two letter atlases and the pen
// in the one being written, the control table.
typedef struct MessageSystem {
  u16 taskCount;
  u16 taskHandle;
  u16 fontCount;
  u16 fontHandle;
  u32 groups;  // first open group
  u32 textures[2];  // KXtextureHandle*
  u32 image;  // the current atlas's pixels while locked
  s16 atlasX, atlasY;
  u8 rowHeight;
  s8 textureIndex;
  u8 reserved[2];
  u32 tasks;
  u32 fonts;
  u32 controls;
} MessageSystem;

extern MessageSystem* _pMw;
// The work record of text copies.
extern MessageTask _msgExpand;

// The handheld link's character maps (game data): mode 1 and every other mode.
extern u16 lbl_80271300[256];
extern u16 lbl_80271500[256];

// The port's hooks VaskHook_MessageText, VaskHook_MessageExtra and VaskHook_MessageInsert
// (vask/bridge/hooks.h) may give other texts for a key, a group's extra texts and an
// inserted text.

// The one message lookup: the text of `key` in the open groups (then the text hook), else
// the extra-message hook's; the group that holds it is stored when `group` is given (the
// extra hook then gets the pointer too). Null for key 0 or no text.
const u8* _msgLookup(u32 key, MessageGroup** group);

u8* KXmsgGetText(u8* destination, s32 capacity, u32 key);

// Banks from the disc, checked as they open: the bank's heap block must hold its head, its
// entry table and the first unit of every text, and while it is open no text is read past
// the block's end. A bank outside the engine heap is the game's own data and keeps the
// console's reading. 1 when the bank may open; 0 after a log line.
s32 pc_msg_bank_enter(MessageGroup* group);
// The bank closes: its texts are no longer bounded by it.
void pc_msg_bank_leave(MessageGroup* group);
// Whether `length` bytes of text at `cursor` may be read: 0 only when the cursor lies in an
// open bank and they would pass its end. Every reader of message text asks before it reads.
s32 pc_msg_text_fits(u32 cursor, u32 length);
// The line for a text that a reader cut at its bank's end, once for each key in a row.
void pc_msg_text_cut(u32 key);
// Faults of one reading of a message that its text can repeat without end (a message that
// inserts itself): each is logged once a message and kind, with the times that reading made
// it (for PC_MSG_FAULT_DEEP, the first code refused), or the units it stopped at (for
// PC_MSG_FAULT_LONG).
enum { PC_MSG_FAULT_DEEP = 0, PC_MSG_FAULT_LONG = 1 };
void pc_msg_fault(u32 key, u32 fault, u32 code, u32 count);
u32 KXcharToTBX(void* outbuf, const u16* src, s32 mode);
u32 KXcharFromTBX(void* outbuf, const u8* src, s32 count, s32 mode);

#ifdef __cplusplus
}  // extern "C"
#endif
