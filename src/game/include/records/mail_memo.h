// The hero's mail and strategy memo as data: the mail table of the game data (which mail
// may arrive when, and what opening it does), the mailbox section of the save body and
// the memo section that lists every species met. Counts and ids read from a save are
// bounded by their arrays wherever they are used, since a save from a card is outside
// input. A null memo means the current save's; the mailbox is always the current save's.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  MAIL_DATA_SIZE = 44,
  MAILBOX_CAPACITY = 512,
  MAILBOX_SIZE = 1096,
  MEMO_CAPACITY = 500,
  MEMO_SIZE = 6004,
};

// Game data the start-up places: the mail table (console address of the big-endian
// records, and their count), the dark-creature groups (4-byte entries: value, spare,
// big-endian id) and the receive tunes (pairs of big-endian words).
extern u32 mailData;
extern u32 mailData_number;
extern u32 mailShadowGroupData;
extern u32 mailShadowGroupData_number;
extern u32 mailReceiveTuneData;
extern u32 mailReceiveTuneData_number;
// The mails, the dark-creature groups and the receive tunes as the disc holds them, for the
// holders above: room for every mail id and for more groups and tunes than the game names.
#define MAIL_GROUP_ENTRIES_MAX 1024
#define MAIL_TUNES_MAX 64
extern u8 kx_gamedata_mail[MAILBOX_CAPACITY * MAIL_DATA_SIZE];
extern u8 kx_gamedata_mail_groups[MAIL_GROUP_ENTRIES_MAX * 4];
extern u8 kx_gamedata_mail_tunes[MAIL_TUNES_MAX * 8];

// The mail table; an id outside it gives 0xFF, 0xFFFF or 0xFFFFFFFF for the condition
// fields and 0 for the texts and the attached group.
u32 mailGetNbMailData(void);
u8 mailGetSendCondType(s32 mail);
u8 mailDataBiosGet01(s32 mail);  // counter test
u16 mailDataBiosGet04(s32 mail);  // counter test value
u16 mailGetSendRate(s32 mail);
u16 mailDataBiosGet08(s32 mail);  // new mailbox counter when opened
u32 mailGetSenderName(s32 mail);
u32 mailGetSubject(s32 mail);
u32 mailGetContents(s32 mail);
u32 mailGetAttachFileGroup(s32 mail);
s32 mailGetSendCondition(s32 mail);
u32 mailDataBiosGet20(s32 mail);  // story flag set when opened
u32 mailDataBiosGet24(s32 mail);  // script run when opened
u32 mailDataBiosGet28(s32 mail);  // hero auto-event queued when opened
// The mail's dark-creature group: its size (0xFFFF without one), and entry k's id and
// value byte (-1 out of range).
u32 fn_801D19A4(s32 mail);
s32 shadowGroupGetEntryId(s32 mail, s32 k);
s32 shadowGroupGetEntryByte(s32 mail, s32 k);
// The receive tunes: their count and the two words of pair i (0 past the count).
u32 mailGetMailCount(void);
u32 mailGetEntryField0(u32 i);
u32 mailGetEntryField4(u32 i);

// The mailbox (section 10).
void mailInitMailbox(void* mailbox);
u32 mailGetNbMailInMailbox(void);
s32 mailGetMailIDInMailbox(s32 i);
u8 mailAddMailbox(s32 mail);
u8 mailChkReceiveMail(s32 mail);
s32 mailGetReceiveNumber(s32 mail);
u8 fn_801D1B78(s32 mail);  // read mark
void fn_801D1C20(s32 mail);  // sets the read mark
// The mail's opening when first read: sets its story flag and the mailbox counter, marks
// and advances the shadow creatures it names, runs its script and queues its hero event.
void fn_801D228C(s32 mail);
void mailSetFlag442(u8 mode);
u8 mailGetSortMode(void);
void fn_801D167C(u32 index);  // receive tune index, kept only below the tune count
u8 mailGetCurrentIndex(void);
void fn_801D1364(u16 counter);
u16 mailBiosGetCounter(void);
// Whether a mail may arrive now: not yet received, the step's draw (0-1, or -1 to ignore
// the rate) under its send rate, the counter test and the send condition.
u8 chkMailSend(s32 mail, f32 step);

// Mail arrival (mail_receive.cpp). `mailMainInit` hooks the send test onto the hero's
// steps and resets the scene; the senders add what passes and start the arrival scene
// (tune, blinking notice, rumble), which `fn_801D2404` draws and advances every frame and
// `mailMainReceiveTerminate` cuts short.
void mailMainInit(void);
void mailMainSendAllMail(void);
void mailMainSendByScrpt(s32 mail);
void mailMainReceiveStart(void);
void mailMainReceiveTerminate(void);
void fn_801D2404(void);

// The strategy memo (section 12).
void memoInit(void* memo);
// Adds the creature's species, marked new, unless the memo lists it already.
void memoDataSet(void* memo, const void* creature);
// 1 when any entry was marked new; clears the marks.
u8 memoDataSetMemoFlag(void* memo);
u32 memoDataGetCount(void* memo);
u32 memoDataGetVexlornID(void* memo, u32 n);
u32 memoDataGetVexlornTrainerRndFromID(void* memo, u16 species);
u32 memoDataGetVexlornRndFromID(void* memo, u16 species);
void memoInitDebug(void);
void memoGetScaleAngle(u16 species, f32* scale, f32* angle);

#ifdef __cplusplus
}  // extern "C"
#endif
