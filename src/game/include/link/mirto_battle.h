// Battles against scanned cards: the card room's run of battles (a card read each time,
// the opponent chosen to match the party, a rematch every sixth win, coupons at streak
// milestones) and the EX trainer's battle that a field script starts. The opponent's
// trainer and creatures are written into the game's trainer record 9 and its creature
// records, the one trainer the battle engine reads for a card, so that a card needs no
// trainer of its own in the game data.
#pragma once

#include "link/mirto.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The room's run states.
enum {
  MIRTO_ROOM_LEAVE = 0,
  MIRTO_ROOM_TOP = 1,
  MIRTO_ROOM_COLLECT = 2,
  MIRTO_ROOM_NEW_RUN = 3,
  MIRTO_ROOM_READ_FAILED = 4,
  MIRTO_ROOM_READ = 5,
  MIRTO_ROOM_READ_CANCELLED = 6,
  MIRTO_ROOM_PLACE_CARD = 7,
  MIRTO_ROOM_NOT_COLLECTED = 8,
  MIRTO_ROOM_ALREADY_USED = 9,
  MIRTO_ROOM_ACCEPTED = 10,
  MIRTO_ROOM_BATTLE = 11,
  MIRTO_ROOM_LOST = 12,
  MIRTO_ROOM_WON = 13,
  MIRTO_ROOM_REMATCH = 14,
};

enum {
  MIRTO_READ_FAILED = 0,
  MIRTO_READ_CANCELLED = 1,
  MIRTO_READ_DONE = 2,
};

#define MIRTO_USED_CARDS 5
#define MIRTO_USED_COMPARED 4
#define MIRTO_PLACE_UNITS 80
#define MIRTO_CARD_ENCOUNTER 521
#define MIRTO_EX_ENCOUNTER 561
#define MIRTO_TRAINER_RECORD 9

typedef struct SysvarsFloorHistory {
  u8 series_number;
  u8 pack;
  u8 card;
} SysvarsFloorHistory;

// The cards already used in a run; only the first four are compared, the fifth and later
// cards all land in the last entry.
typedef struct SysvarsFloorHistoryList {
  SysvarsFloorHistory entry[MIRTO_USED_CARDS];
  u32 count;
} SysvarsFloorHistoryList;

// An earlier opponent in the save area's history, oldest first.
typedef struct SysvarsOpponentSnapshot {
  u8 series_number;
  u8 pack;
  u8 card;
  u8 level_found;
  u8 level;
  u8 reserved0;
  u16 name[6];
  u8 flag;
  u8 reserved1;
  u16 item[4];
  u8 layout;
  u8 reserved2;
  u16 ai;
  u8 trainer_class;
  u8 reserved3;
  u8 vexlorn[4][MIRTO_VEXLORN_STORED_BYTES];
} SysvarsOpponentSnapshot;

// The room's globals. Texts are big-endian game characters ending in 0.
typedef struct MirtoRoom {
  s32 state;
  u8 byScript;
  u8 runActive;
  u8 fadeNeeded;
  u8 battleHappened;
  u8 rematch;
  u8 resetRequest;
  s8 level;
  u8 reserved;
  u32 streak;
  u32 best;
  u32 floor;
  u16 place[MIRTO_PLACE_UNITS + 2];
  u16 heldItems[6];
  SysvarsFloorHistoryList used;
} MirtoRoom;

MirtoRoom* mirtoRoom(void);

// The card room's item callbacks: rank badges by the all-time coupons against the four
// ascending thresholds (game data), the top menu's sprite (state 1 only; item 1996 takes
// its message from the values by menu 164's cursor, game data), the best streak, the
// current streak (standing out while above the best) and the coupon balance, each capped
// at 9,999,999, and the place name into message value 55.
typedef struct WindowWork WindowWork;
typedef struct WinSprite WinSprite;
#define MIRTO_TOP_MENU_VALUES 8
extern u32 mirtoRankThresholds[4];
extern u32 mirtoTopMenuValues[MIRTO_TOP_MENU_VALUES];
// 0-3, or -1 below the first threshold.
s32 mirtoRankOf(u32 allTime);
void mirtoRankSpriteDisp(WindowWork* window, WinSprite* sprite);
void mirtoTopSpriteDisp(WindowWork* window, WinSprite* sprite);
void mirtoPrintBestStreak(WindowWork* window, WinSprite* sprite);
void mirtoPrintStreak(WindowWork* window, WinSprite* sprite);
void mirtoPrintCoupons(WindowWork* window, WinSprite* sprite);
void mirtoSetPlaceValue(WindowWork* window, WinSprite* sprite);
// The record the last card read was decoded into.
extern MirtoData mirtoCardData;

// The room's callbacks; the run returns when the room is left.
void mirtoMenuInit(void);
void mirtoBattleRun(void);
void mirtoMenuExit(void);
// One pass of card collection: 0 the room is left (a failed read, a full collection, an
// EX trainer appeared), 1 back to the top menu, 2 call again.
s32 _sysvarsProcessData(void);
// Reads one card through the handheld and decodes it into mirtoCardData: MIRTO_READ_*.
// A card the decoder refused is reported as cancelled, so the player scans again.
s32 mirtoReadCard(void);
// Chooses the opponent and runs the battle: state 13 after a win, 12 otherwise.
void mirtoBattleSelectCard(void);
// Writes the trainer into encounter `encounterId` and trainer record 9 with its creatures
// (four, or null for the card's creatures by the trainer's indexes) and starts the
// battle: its result.
u32 mirtoBuildTrainerEncounter(const MirtoTrainerEntry* trainer, u16 encounterId, const MirtoVexlornEntry* creatures);
void mirtoBuildTrainerVexlorn(void* record, const MirtoVexlornEntry* creature);
// The step after a win: state 14 when a rematch is due, else coupons at milestones and
// state 5.
void mirtoAwardCoupons(void);
void mirtoHistoryAdd(BOOL levelFound, s32 level, const MirtoTrainerEntry* trainer);
void mirtoHistoryChooseOpponent(BOOL* levelFound, s32* level, s32* trainer);
void mirtoRequestReset(void);
// Forgets the run's card, used cards, place name and held items.
void sysvarsMirtoPoolOrder(void);
// The read card's place in the used-card list: true when it was already used, else it is
// written in and counted.
BOOL mirtoUsedCardsCheckAndAdd(const MirtoData* card);
// The party's highest level among its valid creatures, at least 1.
u32 mirtoPartyLevel(void);
// Yields frames until their steps add up to `seconds`.
void mirtoWait(f32 seconds);
// The run's screen (menu 165) opened afresh after a battle, once the fade has ended.
void mirtoRoomReopenRun(void);
// The best streak recorded when the run's streak beats it: fanfare, save area, message.
void mirtoRecordBestStreak(void);

// The EX trainer's battle as the field scripts start it: a stored creature goes into a
// trainer creature record unless it is a shadow creature already caught (false, species
// cleared).
BOOL tbxBuildTrainerVexlorn(void* record, const void* stored);
// Game data: the characters that stand for the EX trainer's classes, (value, key) pairs.
extern u8 tbxLinkCharacterTable[16][2];
u8 tbxLinkCharacterFor(u8 key);

#ifdef __cplusplus
}  // extern "C"
#endif
