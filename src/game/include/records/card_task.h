// The card save task: the one place that loads, saves, checks, creates, repairs and deletes
// the game's card save file (records/card_save.h) through the console card interface. It
// runs as a per-frame engine task, one card request at a time; the screen that starts it
// polls it from its own cooperative thread, and the task's messages and questions open on
// that thread. One task record serves the whole program: a save after a load continues
// the loaded counter, and a save never overwrites a newer save or another card's save.
#pragma once

#include "pelorin/card.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  MEMCARD_WORK_SIZE = 0x1E600,  // one slot image and the three 512-byte header copies
  MEMCARD_WORK_AREA_SIZE = 40960,  // the card interface's mount work area
  MEMCARD_BODY_BUFFER_SIZE = 122832,
  MEMCARD_STATE_DONE = 50,
};

// The task record; field order is the console's.
typedef struct MemcardTaskState {
  s32 task_kind;  // 0 no task
  s32 error_code;  // the next message (type 1-19 or a negative card code); after a question its answer
  s32 task_result;  // 0 running, 1 no save, 2 created, 3 loaded, 4 saved, 5 go on without saving, -1 failed
  s32 state;  // 0-50
  s32 resume_state;  // after the message of state 48 or the wait of state 49
  s32 card_channel;
  s32 mem_size;
  s32 sector_size;
  s32 slot_index;  // -1 none
  s32 retry_count;
  s32 card_result;  // -1 busy
  s32 save_counter;  // counter of the save last loaded or saved
  s32 highest_counter;
  s32 random_delay;
  u32 write_ticks;
  u8 card_removed;
  u8 link_end_sent;
  u8 file_open;
  u8 saved_reset_flag;
  u8 format_requested;
  u8 serial_check_enabled;
  u8 pad[2];
  u64 card_serial;
  u32 work_buffer;  // console addresses
  u32 work_area;
  u32 savedata_status;  // the live save body
  s32 window_kind;
  s32 last_confirmed;  // 50 none, 7 format agreed, 13 re-creation agreed
  u32 task_handle;
  CARDFileInfo file_info;
  CARDStat stat;
  u16 work_handle;  // the engine heap's handles of the two buffers
  u16 area_handle;
} MemcardTaskState;

// The console address of the task record, 0 before memcardInit.
extern u32 _memcardStatusPtr;

// The card file's banner (96 x 32 RGB5A3) and icon (eight 32 x 32 C8 frames and a
// palette): game data, zero until the start-up fills them.
extern u8 sMemcardBanner[6144];
extern u8 sMemcardIcon[8704];

// Once per run: the card interface and the record's place.
void memcardInit(void);
void memcardStartTask(s32 kind, s32 windowKind, s32 channel);
// Starts a task and yields until it ends: its result.
s32 memcardExecTask(s32 kind, s32 windowKind, s32 channel);
// Opens a pending message; the result once the task is done, else 0.
s32 memcardGetTaskResult(void);
void memcardEndTask(void);
// Whether a trade save waits for permission to write its last block.
BOOL memcardIsRetrying(void);
// The trade save's permission (go on) or refusal.
void fn_801D046C(BOOL goOn);
// Whether a card has been used successfully in this run.
BOOL memcardGetFlag41(void);
// The card's detach callback.
void memcardRequestCancel(s32 channel, s32 result);
// A 32-byte aligned, locked body buffer of the engine heap; freeing gives null when done.
void* memcardAllocBuffer(void);
void* memcardFreeBuffer(void* buffer);
// The engine task.
void memcardTaskMain(u32 taskId, void* param);
// Shows the message of a type (the table of the task); for its questions 1 means yes.
s32 _memcardMsgOpen(s32 type);

#ifdef __cplusplus
}  // extern "C"
#endif
