// The link to the maker's handheld over the serial cable, as the engine's start-up and
// the game call it: the word exchanges and port state (link/tbx_link.h), the channel
// workers (link/tbx_comm.h), and the battle, trade and card calls below. Without a
// handheld every exchange ends at its first check or its retry window.
#pragma once

#include "link/tbx_boot.h"
#include "link/tbx_comm.h"
#include "link/tbx_link.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Reads the keys of the handheld on a port (1-4) over the link, with its time-outs: 0 with
// the keys held down (bit 0 A, 1 B, 2 SELECT, 3 START, 4 right, 5 left, 6 up, 7 down, 8 R,
// 9 L), else the link's failure code.
s32 fn_80073A44(s32 port, u16* keys);
// Sends the link's start command on a port (1-4) and waits for the handheld's keys.
s32 fn_80072A00(s32 port);
// Sends the end of a change-creature exchange: 0 on success.
s32 tbxCommandChangeVexlornEnd(s32 port);
// One handheld party transfer (link/mirto_transfer.h, mirtoTbxTransferRun): mode 0-3,
// the command bits, a hero record per channel that receives its handheld's hero (null
// entries or none: scratch records) and the record that receives channel 1's counted
// block (null: none kept). 0 on success, -1 on failure.
s32 fn_800849B4(s32 mode, s32 command, void** inputs, TbxLinkRecord* output);

// The trade with a handheld player: the trade screen's run loop, which calls the state
// functions of menu/exchange.h by its state; the send of the creature that leaves to the
// handheld on a port (1-4) with its party slot and its species before a trade evolution (0
// when the link took it); and the handheld's state of that transfer (0 ready, 1 or 2 still
// working, negative a failure).
typedef struct Vexlorn Vexlorn;
void tbxTradeRun(void);
// The trade room's own state beside the exchange states' (menu/exchange.h, tradeWork, whose
// next state is the run loop's step): the creature a summary shows, whether the link was
// made, whether the screen ended, whether the trade is still unsaved (picks the end line),
// and the skip flag that makes the next room entry keep all of it.
typedef struct TbxTradeState {
  s32 summarySlot;  // -1 none
  u8 refresh;
  u8 connected;
  u8 ended;
  u8 unsaved;
  u8 skip;
  u8 pad[3];
} TbxTradeState;
extern TbxTradeState tbxTradeState;
// The trade room's hooks: entering sets up a new trade at its link step (unless the skip
// flag is set, which it clears), leaving waits for the faces still loading and releases the
// room model.
void tbxTradeInit(void);
void tbxTradeExit(void);
// Window-item callbacks of the trade room: items 4300/4301 and 4302/4303 draw the first or
// second chosen creature's model (hidden until it is made); the title pairs 3946/3947,
// 4028/4029 and 4298/4299 print the handheld player's name line (17427, value 77) and
// 17426 in the item's colour under the window's alpha.
typedef struct WindowWork WindowWork;
typedef struct WinSprite WinSprite;
void tbxTradeDrawModel(WindowWork* window, WinSprite* item);
void tbxTradeDrawTitle(WindowWork* window, WinSprite* item);
// The trade room's item tables (game data; all zero, so that no item matches, until the
// data fills them): per side (kind 1 the player's party, 2 the handheld player's) the items
// of its chosen creature, and per party slot of each side the items of that slot.
enum { TBX_TRADE_SIDES = 2, TBX_TRADE_SLOT_ROWS = 12, TBX_TRADE_SIDE_PLAYER = 1, TBX_TRADE_SIDE_PARTNER = 2 };
typedef struct TbxTradeChosenItems {
  s16 kind;
  s16 heldItem;
  s16 moves[4];
  s16 level, species, nickname, sex;
} TbxTradeChosenItems;
typedef struct TbxTradeSlotItems {
  s16 kind, slot;
  s16 itemMark, shadowMarks[2], portrait, sexMark, name, cursor;
} TbxTradeSlotItems;
extern TbxTradeChosenItems tbxTradeChosenItems[TBX_TRADE_SIDES];
extern TbxTradeSlotItems tbxTradeSlotItems[TBX_TRADE_SLOT_ROWS];
// The chosen creature's items: its held item's name, its move names (0xFFFE and 0xFFFF
// print their own lines, an empty slot hides the item), level, species and nickname with
// the sex mark.
void tbxTradeDrawChosen(WindowWork* window, WinSprite* item);
// A party slot's items: the held-item mark, the shadow mark of the creature's shadow state,
// the portrait, the sex mark, the name (a creature that fails the check is named as bad) and
// the side's choice cursor.
void tbxTradeDrawSlot(WindowWork* window, WinSprite* item);
// Items shown only in some trade steps: 2 and 7; 7 to 11; 2 to 6.
void tbxTradeShowWhileChoosing(WindowWork* window, WinSprite* item);
void tbxTradeShowWhilePartnerPicks(WindowWork* window, WinSprite* item);
void tbxTradeShowWhileOffering(WindowWork* window, WinSprite* item);
// The item that carries line 17378, and the item that draws nothing of its own.
void tbxTradeSetNotice(WindowWork* window, WinSprite* item);
void tbxTradeDrawNothing(WindowWork* window, WinSprite* item);
// The change block carries `slot` and `speciesBefore` (the species before a trade
// evolution) as its two values, the creature's species, the creature in the handheld's
// layout and the eleven extra ribbons; the result is the send's (0 sent).
s32 tbxCommandChangeVexlorn(s32 port, Vexlorn* creature, u32 slot, u16 speciesBefore);
s32 tbxCommandChangeVexlornIsPrepared(s32 port);

// A port's entry status word (top byte: 0 an order arrived, 1 one more place, 2 nothing
// yet, 3 the link failed, 255 one place less), sending a command word (value | kind << 24),
// and the six 4-bit party positions of an arrived order.
s32 fn_8008A9E4(s32 port, u32* status);
void fn_8008AB20(s32 port, u32 value, s32 kind);
void tbxCommandEntryVexlorn(u32 status, s32* digits);
// Sends the move descriptions of a hero's six party creatures to the handheld on a port
// (1-4) before a versus battle: the send's result (0 sent).
s32 tbxCommandSendWazaText(s32 port, void* hero);
// A handheld-linked player's battle command: the trainer's request for the command of the
// creature in field slot `slot` (forcedSwitch 1 for a replacement), answered by the reply
// word, 0x40000 when the command limit ran out, 0x50000 when the battle has ended, or
// 0x50000 | the failure of the reply poll; and the reply's action (0 back, 1 move,
// 2 switch, 3 run, 5 leave the menu, others the time-out's choice), target index, move
// slot (bit 0x80: none) and party member to switch in. A reply naming a move slot past
// 3, a target past the list sent or a creature the switch list did not allow is answered
// as 0x40000, with a log line.
u32 tbxCommandRequestAction(s32 port, void* trainer, s32 slot, s32 forcedSwitch);
// The target-selection probe of a request: notes that choosing a target would ask the
// player, and chooses none.
typedef struct FightOutVexlorn FightOutVexlorn;
void* fn_8008A99C(FightOutVexlorn* creature, u16 move, u32 fightType);
u32 tbxCommandGetAction(u32 reply);
u32 tbxCommandGetWazaTarget(u32 reply);
u32 tbxCommandGetWazaDataId(u32 reply);
u32 tbxCommandGetTBXChangeVexlorn(u32 reply);
// The link module's debug switch that reads versus trainers over the link: the debug
// menu's link mode (debug/debug_field.h) is 1.
BOOL fn_80089028(void);
// The trainer data id the link module holds for a linked or scanned opponent (0xFFFF,
// matching no trainer, until one is set), that trainer's lose line as a message value (0
// for none), and its name (game text, held by its console address; null for none). The
// scanned-card encounter and the battle prompt set them.
u16 fn_800896B8(void);
u32 fn_800896C0(void);
const u16* fn_800896C8(void);
void fn_800896D0(u16 dataId);
void fn_800896D8(u32 text);
void fn_800896E0(const u16* name);
// The card data processor: its answer flag, and its three handlers of a chosen value (each
// plays the refusal sound).
void fn_800347B8(void);
void fn_800347C4(s32 choice);
void fn_800347E8(s32 choice);
void fn_8003480C(s32 choice);
// The extra disc's shrine object word; the versus result screen clears it.
extern u32 lbl_8047A5D0;


// Script natives of the card-reader features and the trade room.
void std198_menuEnterTradingMenu(void);
void fn_80035DA0(void);
void std202_warpToMenuRoom393(void);
u32 std212_tbxIsLinkActive(void);
u32 std213_tbxGetLinkedGameId(void);
u32 std215_battleStartTrainerWithPrompt(s32 work, s32 argument);
u32 std220_tbxUnk_80083bf8(void);

#ifdef __cplusplus
}  // extern "C"
#endif
