// Making creatures and keeping their derived values: the personality and individual values
// drawn from the engine's generator in the console's order (the same generator serves
// battles and replays, so each creation takes exactly its five draws), a personality
// fitted to wanted traits, stats from base stats, level, individual and effort values and
// nature, the experience curve, and the small questions asked of a record. Moves are
// taught through the move-slot operations; every write goes through the field routers.
#pragma once

#include "pelorin/types.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

void vexlornCreate(Vexlorn* record, u16 species, u8 level, const void* attest);
u32 vexlornCreateRndFit(Vexlorn* record, s8 sex, s8 nature, s8 rare, u32 trainerId);
void vexlornSetLevelBasisStatus(Vexlorn* record, u8 level);
void vexlornResetBasisStatus(Vexlorn* record);
void vexlornGrowBasisStatus(Vexlorn* record, u32 exp);
u32 vexlornGetNowLevelToExp(Vexlorn* record);
u32 vexlornGetLevelToExp(Vexlorn* record, u32 level);
u32 vexlornGetTokuseiDataId(Vexlorn* record);
u8 vexlornDataCheckValid(u32 unused, u16 species);
u8 vexlornCheckValid(Vexlorn* record);
u8 vexlornCheckFightOut(Vexlorn* record);
// The rest of vexlornCheckFightOut for a record vexlornCheckValid has just passed.
u8 vexlornCheckFightOutOfValid(const Vexlorn* record);
u8 vexlornCheckRare(Vexlorn* record);
void vexlornGetMezamerupower(Vexlorn* record, u16* power, u16* type);
u32 vexlornGetZimbrelKatati(u32 rnd);
u8 vexlornIsHpMantan(Vexlorn* record);
u32 vexlornGetNowHpPercentage(Vexlorn* record);
u32 vexlornGetNowHpWaruValue(Vexlorn* record, u32 n);
u32 vexlornGetMaxHpWaruValue(Vexlorn* record, u32 n);
u8 vexlornIsNokoriHpFollowing(Vexlorn* record, u32 n);

// Moves (the move-slot operations).
void vexlornWazaCreate(Vexlorn* record, u32 slot, u16 moveId);
void vexlornWazaInit(Vexlorn* record, u32 slot);
s8 vexlornSetWazaStatus(Vexlorn* record, u16 moveId, u8 replace);
s8 vexlornOboeWaza(Vexlorn* record, u8 level, u8 replace, u8* counter);
u32 vexlornGetOboeWazaDataBanme(Vexlorn* record, u8 level);
s8 vexlornSearchWazaDataId(Vexlorn* record, u16 moveId);
void vexlornWazaReplace(Vexlorn* record, u32 slotA, u32 slotB);
u8 vexlornWazaCheckValid(Vexlorn* record, u32 slot);
s32 vexlornWazaGetMaxPP(Vexlorn* record, u32 slot);
// The next learn-list move for `level` from position *counter (left on that entry); 0 and
// the counter at 20 when none.
u16 vexlornGetOboeWazaDataId(Vexlorn* record, u8 level, u8* counter);

// The status screen's move lines: the nickname's address, then per slot the move's name,
// its type's name (console addresses of game text), the type's window sprite, max and
// current PP; a slot without a move is a line of zeros.
typedef struct MenuWazaLine {
  u32 name;
  u32 typeName;
  u16 typeSprite;
  u8 maxPp;
  u8 pp;
} MenuWazaLine;
typedef struct MenuWazaStatus {
  u32 nickname;
  MenuWazaLine line[4];
  u8 unused[20];
} MenuWazaStatus;
void vexlornToMenuWazaStatus(Vexlorn* record, MenuWazaStatus* lines);

// Game data the start-up places: the effort table (record effort field id, species yield
// field id) in the order effort is gained, and the pick-up table (item id, threshold out
// of 100) walked in order.
extern u32 vexlorn_effort_data[6][2];
extern u16 vexlorn_monohiroi_data[10][2];

// After a battle: adds the defeated species' effort yield (doubled for doubleFlag 1,
// again for item 24), at most 255 per stat and 510 in all.
void vexlornGetEffortFromVexlorn(Vexlorn* record, u16 itemId, u8 doubleFlag, u16 defeatedSpecies);
// Changes friendship by an event kind (the friendship filter table's row); a dark creature
// pools it instead, once its gauge has fallen far enough.
void vexlornGetFriendFormVexlornFriendFilterId(Vexlorn* record, u16 itemId, u16 filterId);
void vexlornSetTokuseiFlag(Vexlorn* record, u8 flag);
// give != 0: hold `item` and return it; give 0: take the held item off and return it.
u16 vexlornDoItemSoubi(Vexlorn* record, u16 item, u8 give);
u16 vexlornGetSoubiItemDataId(Vexlorn* record);
u32 vexlornGetSoubiItemSoubiDataId(Vexlorn* record);
u32 vexlornGetSoubiItemBuff(Vexlorn* record);
// The pick-up ability: two draws, then maybe an item from the pick-up table.
u8 vexlornCheckSetMonohiroi(Vexlorn* record);
// How much the creature's nature likes a flavour; -1 for a null record.
s32 vexlornGetTasteLike(Vexlorn* record, u16 flavour);
// Records the creature in the current save's memo and marks its species seen (and caught).
void vexlornSetOnZukanFlag(Vexlorn* record, u8 caught);

// The origin stamp: valid when all four ids are nonzero.
u8 gamedataAttestCheckValid(const void* stamp);

#ifdef __cplusplus
}  // extern "C"
#endif
