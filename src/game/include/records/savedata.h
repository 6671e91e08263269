// The save body (122,832 bytes) that holds everything the game remembers: its section
// map, the game-data record (origin stamp and save header block), the hero record with
// party, pockets and money, and the creation of a new game's save. A null body or record
// means the current save's, but for the section accessors, which need a body. Sections the game has not built yet (mailbox, day care,
// strategy memo, scanned cards, battle-mode record, dark creatures) are initialised by
// their owners' calls.
#pragma once

#include "pelorin/types.h"
#include "records/item_pocket.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  SAVEDATA_SIZE = 122832,
  // The start-up places the current save up to 2,016 bytes into the buffer (a 32-byte
  // step taken from the clock), so the buffer holds that much more than one body.
  SAVEDATA_BUFFER_SIZE = SAVEDATA_SIZE + 2016,
  HERO_SAVE_SIZE = 2840,
  HERO_MONEY_MAX = 9999999,
};

// The current save root and the program's own body buffer.
void* savedataBiosGetNowSavedataPtr(void);
void savedataBiosSetNowSavedataPtr(void* save);
void* savedataBiosGetSavedataBufferPtr(void);
void* savedataBiosGetGamedataPtr(void* body);
// The sections of a body, null for a null body: hero, PC storage, extra ribbons, mailbox,
// day care, strategy memo, scanned cards, battle-mode record, dark creatures and the three
// story-flag buffers.
void* savedataBiosGetHeroPtr(void* body);
void* savedataBiosGetPcboxPtr(void* body);
void* savedataBiosGetExRibbonPtr(void* body);
void* savedataBiosGetMailboxPtr(void* body);
void* savedataBiosGetSodateyaPtr(void* body);
void* savedataBiosGetMemoDataPtr(void* body);
void* savedataBiosGetMirtoPtr(void* body);
void* savedataBiosGetE3E8Ptr(void* body);
void* savedataBiosGetDarkvexlornPtr(void* body);
void* savedataBiosGetFlagLevel0Ptr(void* body);
void* savedataBiosGetFlagLevel1Ptr(void* body);
void* savedataBiosGetFlagLevel2Ptr(void* body);
// Kind 0 the body, 1-6 and 10-16 the sections, 7-9 the flag buffers' word counts.
u32 savedataGetStatus(void* body, s32 kind);
void savedataInit(void* body);
// A null name gives the hero the game data's default name (Shift-JIS, hero_default_name_sjis).
void savedataCreate(void* body, const u16* name);
extern char hero_default_name_sjis[8];

// Game data and its origin stamp.
// Stamp 0, 0, 0, 0 (gamedataAttestInit) and save count 0 (gamedatasaveInit).
void gamedataInit(void* record);
void gamedataAttestInit(void* stamp);
void gamedatasaveInit(void* record);
void gamedataCreate(void* record, u8 version, u8 generation, u8 area, u8 languageArea);
void gamedataAttestCreate(void* stamp, u8 version, u8 generation, u8 area, u8 languageArea);
u32 gamedataGetStatus(void* record, u32 id);
void gamedataSetStatus(void* record, u32 id, u32 value);
u32 gamedatasaveGetStatus(void* record, u32 id);
void gamedatasaveSetStatus(void* record, u32 id, u32 value);
f32 gamedatasaveBiosGetPlaytime(void* record);
void gamedatasaveBiosSetPlaytime(void* record, f32 seconds);
s32 gamedatasaveBiosGetSavecount(void* record);
u32 gamedatasaveBiosGetFloorid(void* record);
void* gamedatasaveBiosGetPtr(void* record);
// The serial of the card last saved to, high word first; compared only for equality.
u64 gamedatasaveBiosGetMemcardID(void* record);
void gamedatasaveBiosSetMemcardID(void* record, u32 high, u32 low);
u32 gamedatasaveBiosGetSavernd(void* record);
void gamedatasaveBiosSetSavernd(void* record, u32 v);
void gamedatasaveBiosSetSavecount(void* record, s32 v);
void gamedatasaveBiosSetFloorid(void* record, u32 v);
u32 gamedatasaveBiosGetPrevfloorid(void* record);
void gamedatasaveBiosSetPrevfloorid(void* record, u32 v);
u8 gamedatasaveBiosGetFloorposindex(void* record);
void gamedatasaveBiosSetFloorposindex(void* record, u8 v);
u8 gamedatasaveBiosGetOptionNoVibration(void* record);
void gamedatasaveBiosSetOptionNoVibration(void* record, u8 v);
u8 gamedatasaveBiosGetOptionAudio(void* record);
void gamedatasaveBiosSetOptionAudio(void* record, u8 v);
// The origin stamp's ids (a null stamp reads 0), and the stamp of a game-data record.
u8 gamedataAttestBiosGetVerId(const void* stamp);
u8 gamedataAttestBiosGetGenId(const void* stamp);
u8 gamedataAttestBiosGetAreaId(const void* stamp);
u8 gamedataAttestBiosGetLangareaId(const void* stamp);
void gamedataAttestBiosSetVerId(void* stamp, u8 v);
void gamedataAttestBiosSetGenId(void* stamp, u8 v);
void gamedataAttestBiosSetAreaId(void* stamp, u8 v);
void gamedataAttestBiosSetLangareaId(void* stamp, u8 v);
void gamedataAttestBiosCopy(void* dst, const void* src);
u32 gamedataBiosGetGamedataAtttestPtr(void* record);
void gamedataBiosSetGamedataAtttestPtr(void* record, const void* stamp);

// The hero record.
u32 heroGetStatus(void* hero, u32 id, u32 index);
void heroSetStatus(void* hero, u32 id, u32 value);
void heroInit(void* hero);
void heroCreate(void* hero, const u16* name, u8 sex);
u8 heroCheckValid(void* hero);
Vexlorn* heroBiosGetVexlornPtr(void* hero, u32 slot);
s32 heroBiosGetVexldoru(void* hero);
void heroBiosSetVexldoru(void* hero, s32 money);
s32 heroBiosGetVexlcoupon(void* hero);
s32 heroBiosGetVexlcouponAll(void* hero);
void heroBiosSetVexlcoupon(void* hero, s32 coupons);
void heroBiosSetVexlcouponAll(void* hero, s32 coupons);
// One field each, null-safe; the pocket slot getters give null for an index out of range.
u16* heroBiosGetNamePtr(void* hero);
void heroBiosSetNamePtr(void* hero, const u16* name);
u32 heroBiosGetRnd(void* hero);
void heroBiosSetRnd(void* hero, u32 id);
ItemBiosData* heroBiosGetItemNormalPtr(void* hero, u32 index);
ItemBiosData* heroBiosGetExtraItemPtr(void* hero, u32 index);
ItemBiosData* heroBiosGetItemBallPtr(void* hero, u32 index);
ItemBiosData* heroBiosGetItemSkillPtr(void* hero, u32 index);
ItemBiosData* heroBiosGetItemSeedPtr(void* hero, u32 index);
ItemBiosData* heroBiosGetItemKoronPtr(void* hero, u32 index);
ItemBiosData* heroBiosGetQuenlaItemPtr(void* hero, u32 index);
u8 heroBiosGetSexDataId(void* hero);
void heroBiosSetSexDataId(void* hero, u8 sex);
u8 heroBiosGetHomePlace(void* hero);
void heroBiosSetHomePlace(void* hero, u8 place);
u8 heroBiosGetQuenlaFlag(void* hero);
void heroBiosSetQuenlaFlag(void* hero, u8 flag);
u16* heroBiosGetQuenlaNamePtr(void* hero);
void heroBiosSetQuenlaNamePtr(void* hero, const u16* name);
u8 heroBiosGetBadge01Flag(void* hero);
u8 heroBiosGetBadge02Flag(void* hero);
u8 heroBiosGetBadge03Flag(void* hero);
u8 heroBiosGetBadge04Flag(void* hero);
u8 heroBiosGetBadge05Flag(void* hero);
u8 heroBiosGetBadge06Flag(void* hero);
u8 heroBiosGetBadge07Flag(void* hero);
u8 heroBiosGetBadge08Flag(void* hero);
void heroBiosSetBadge01Flag(void* hero, u8 flag);
void heroBiosSetBadge02Flag(void* hero, u8 flag);
void heroBiosSetBadge03Flag(void* hero, u8 flag);
void heroBiosSetBadge04Flag(void* hero, u8 flag);
void heroBiosSetBadge05Flag(void* hero, u8 flag);
void heroBiosSetBadge06Flag(void* hero, u8 flag);
void heroBiosSetBadge07Flag(void* hero, u8 flag);
void heroBiosSetBadge08Flag(void* hero, u8 flag);
void heroBiosCopy(void* dst, const void* src);
void heroAddVexldoru(void* hero, s32 n);
// Takes money; the port's money hook, when set, first decides how much is taken.
void heroDecVexldoru(void* hero, s32 n);
void heroAddVexlcoupon(void* hero, s32 n);
void heroDecVexlcoupon(void* hero, s32 n);
// The pick-up ability's check for every valid party creature.
void heroCheckSetMonohiroiAllTemotiVexlorn(void* hero);
// Whether the creature was caught by this hero (its trainer id and name are the hero's).
u8 heroIsMineVexlorn(void* hero, Vexlorn* record);
// The pocket of an item kind with its slot count, stack limit and options.
ItemBiosData* heroItemGetItemKindToItemAryPtr(void* hero, u8 kind, u16* count, u16* max, u8* sortMode, u8* force);
ItemBiosData* heroQuenlaItemGetItemAryPtr(void* hero);
s32 heroItemAddItemDataId(void* hero, u16 item, u16 amount, s16 index);
s32 heroItemDecItemDataId(void* hero, u16 item, u16 amount, s16 index);
s32 heroItemCheckAddItemDataId(void* hero, u16 item);
u8 heroItemCheckHaveItemDataId(void* hero, u16 item);
s32 fn_80129650(void* hero, u16 item, u16 amount, s16 index);  // partner's pocket: add
s32 fn_8012959C(void* hero, u16 item, u16 amount, s16 index);  // partner's pocket: remove
// Swaps slots a and b of a kind's pocket, and of the partner's pocket, when both exist.
void fn_80129948(void* hero, u8 kind, s32 a, s32 b);
void fn_80129514(void* hero, s32 a, s32 b);
// Whether the partner's pocket has room for one more of the item.
u8 fn_80129718(void* hero, u16 item);
u32 heroAddVexlorn(void* hero, const Vexlorn* creature);
s32 heroGetVexlorn(void* hero, const Vexlorn* creature, u8 allowBox);
s32 heroCatchVexlorn(void* hero, Vexlorn* creature, u32 room, u32 ball, u8 allowBox);
void vexlornSetCatchStatus(Vexlorn* record, u32 room, u32 level, u32 ball, u32 trainerSex, u32 trainerId,
                           u32 trainerName);
// The two partner creatures of a new game; each gives what its catch gives.
s32 heroVexlornGetSolvane(void* hero);
s32 heroVexlornGetNoctane(void* hero);

void exribbonInit(void* section);
void exribbonSetNo(u32 n, u8 value);
u8 exribbonGetNo(u32 n);

#ifdef __cplusplus
}  // extern "C"
#endif
