// The extra disc's gifts and coupon rewards: how many Sylvani gifts the shrine may still
// send to handhelds, the offer of a transfer, and the coupon exchange's rank dialog, whose
// offers follow the coupons earned and the rewards already received. The rank thresholds
// are game data.
#pragma once

#include "pelorin/os_alarm.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  EX_FLAG_SHRINE_OPEN = 2580,
  EX_FLAG_SYLVANI_STORY = 2737,
  EX_FLAG_SYLVANI_SENT = 2738,
  EX_FLAG_REWARD_C = 2739,
  EX_FLAG_REWARD_B = 2740,
  EX_FLAG_REWARD_A = 2741,
  EX_SYLVANI_GIFTS = 48,
};

// Shrine states.
enum {
  EX_SHRINE_LEAVE = 0,
  EX_SHRINE_OFFER = 5,
  EX_SHRINE_RECEIVE = 8,
  EX_SHRINE_TALK = 10,
  EX_SHRINE_SEND = 11,
};

// The coupon exchange's choice: what was received and what the dialog offers.
typedef struct ExDiscCoupon {
  u8 receivedA, receivedB, receivedC;
  u8 offerA, offerB, offerC;
  s32 state;
  // What the rank window shows: where the coupons came from (1 a handheld, 0 the story
  // save), their balance and the rank their all-time total reached (-1 none).
  u8 fromLink;
  u32 balance;
  s32 rank;
} ExDiscCoupon;

ExDiscCoupon* exDiscCoupon(void);
// Game data: ascending all-time coupon thresholds and their count.
extern u32 exDiscRankThresholds[8];
extern u32 exDiscRankCount;
// The highest rank whose threshold the total reaches, or -1.
s32 exDiscRank(u32 allTime);
// The rank dialog: true when the player takes what it offered.
BOOL exDiscCouponRank(BOOL fromLink, u32 allTime);
// Announces the offered rewards (fanfare and line each, naming the hero when they came from
// a handheld) and returns true, or, without room in the bag or the party, says which is
// full, ends the dialog and returns false.
BOOL exDiscCouponGive(BOOL fromLink, BOOL bagOk, BOOL partyOk, const u16* heroName);
// The coupon exchange from the story save: the save is loaded, the rank dialog offers what
// its all-time coupons earned and were not received, the rewards go into the PC item box and
// the party and are saved; a failed save takes them back. Leaves the exchange's next state
// (1 the menu again, 0 leave).
void exDiscCouponMenu(void);
// The coupon record a handheld sends (the counted block): balance, all-time coupons, the
// rewards received (bit 2 A, bit 1 B, bit 0 C), its party count and its item pocket. The
// room its pocket has for an item, walking no further than the pairs the block holds.
typedef struct TbxLinkRecord TbxLinkRecord;
u32 exDiscCouponPocketRoom(TbxLinkRecord* record, u16 item);
// The coupon exchange with a handheld: the transfer brings its hero and coupon record, the
// rank dialog offers by its all-time coupons, the rewards go into its pocket and party and
// the record is sent back. Leaves the exchange's next state.
void exDiscCouponLink(void);
// The coupon exchange room's hooks: entering starts at its menu; the run loop offers the
// exchange from the story save, from a handheld, or its explanation, until the player
// leaves, then goes back to the counter room.
void exDiscCouponInit(void);
void exDiscCouponMain(void);
// Leaving the coupon exchange waits for the running fade.
void exDiscCouponExit(void);
// The rank window's item callbacks: the coupon balance printed in the item's box; the
// source sprite (4288 the story save, 4287 a handheld) and the rank badge (4291 to 4293 for
// ranks 1 to 3, 4290 otherwise) shown only when they match what the dialog read.
typedef struct WindowWork WindowWork;
typedef struct WinSprite WinSprite;
void exDiscCouponPrint(WindowWork* window, WinSprite* sprite);
void exDiscCouponSourceSprite(WindowWork* window, WinSprite* sprite);
void exDiscCouponRankSprite(WindowWork* window, WinSprite* sprite);
// An alarm that wakes a waiting console thread: the thread is kept with the alarm.
typedef struct OSThread OSThread;
typedef struct ExDiscAlarmWait {
  OSAlarm alarm;
  OSThread* thread;
} ExDiscAlarmWait;
void fn_8007C23C(OSAlarm* alarm, OSContext* context);
// Raises the Sylvani gift counter (at most 48): whether the raised value was within 48.
BOOL exShrineIncCounter(void);
u32 exShrineGiftsLeft(void);
// The shrine's offer of a transfer when the story save already has its gift: the next
// shrine state.
s32 exDiscShrineOfferTransfer(void);
// The shrine's gift to a handheld (state 11): the counter is raised and saved first, then
// the Sylvani goes into the handheld's hero record and is sent on channel 1. A failed save
// or send puts the save body back as it was before (counter included) and, after a failed
// send, saves that again. `hero` is the handheld's hero record, `record` the shrine
// record received with it (byte 8 carries the sent bit). True when the gift arrived.
BOOL menuExDiscShrineRun(void* hero, u8* record);
// The shrine's gift to the story save (state 7): with room in the party the Sylvani joins
// it and the save is written; a failed save takes the gift back. True when it was kept.
BOOL exDiscSylvaniEvent(void);
// The shrine room's hooks: entering shows the keeper on the shrine; the run loop opens or
// keeps the shrine shut by flag 2580, gives the story save its gift once every listed
// shadow creature is done, or offers a handheld one over the transfer, then goes back to
// the counter room; leaving waits for the fade.
s32* exDiscShrineState(void);
void exDiscShrineInit(void);
void exDiscShrineMain(void);
void exDiscShrineExit(void);
// State 10: the keeper talks to the handheld's hero (received in state 8): the next state,
// 11 when the player sends the gift.
s32 exDiscSylvaniTransfer(void);
// The title room: its music and camera, then menu 226 leads to the opening (900) for a
// non-zero choice, else to the counter room (801).
void exDiscTitleInit(void);
void exDiscTitleMain(void);
void exDiscTitleExit(void);
// The tool battle's scene: its model, camera and scene mode up, and the model taken down.
void fn_80075A34(void);
void fn_800757F0(void);
// The fight room's run step (919, which the battle modes leave for): the tool battle over
// the current save's battle-mode section, since the room calls its steps with nothing.
void menuToolBattleRoomMain(void);
// The top room: coupons (802), the story's battle (803, once a save with a count loads) or
// back to the title (800); a failed load says so and asks again.
void exDiscTopInit(void);
void exDiscCheckStorySave(void);
void exDiscTopExit(void);
// The shrine's creature model (menu 216), only in the shrine room: open for a species (a
// model already open is closed first), whether the menu is open, closed and freed (also
// under its console name), and toggled (species 3). The tick turns the ready model and
// pulses its light; the draw callback is item 3388's. The model's size is game data, two
// big-endian words.
typedef struct WindowWork WindowWork;
typedef struct WinSprite WinSprite;
extern u8 exShrineModelIds[8];
void exShrineModelOpen(u32 species);
u8 exShrineModelIsOpen(void);
void exShrineModelClose(void);
void fn_8007565C(void);
void exShrineModelToggle(void);
void exShrineModelTick(void);
void exShrineModelDraw(WindowWork* window, WinSprite* item);
// The light's pulse: min(255, 180 + 40 sin(phase)).
u8 exShrineModelAlpha(void);
// The text of a battle-mode rule's kind into message value 55.
void exDiscRuleText(u8 kind);

#ifdef __cplusplus
}  // extern "C"
#endif
