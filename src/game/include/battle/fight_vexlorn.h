// The creature on the field and the battle creature, their move and item use records and
// the condition slots that every battle record carries. The creature router sends field
// ids 203-210 and 213-291 here, the move router ids 38-52 and the item router ids 30-33
// (battle/fight_records.h); everything the move scripts, AI and menus know of a creature
// in battle passes through these.
#pragma once

#include "battle/fight_records.h"
#include "battle/fight_types.h"
#include "battle/joutai.h"

#ifdef __cplusplus
extern "C" {
#endif

// The condition data table (86 rows of 20 bytes, big-endian) and its row count.
extern u8 lbl_8035BBA8[1720];
extern u32 lbl_80478B48;

// Game data: the seven stat-stage field ids (230-236), for clearing the stages, for their
// sum and for their copy.
extern u16 lbl_80279C60[7];
extern u16 lbl_80279C70[7];
extern u16 lbl_80279C80[7];

// ---- Battle creature
void fightVexlornInit(FightVexlorn* bc);
void fightVexlornInitAry(FightVexlorn* base, u32 count);
void fightVexlornCreate(FightVexlorn* bc, Vexlorn* party, s16 entryId);
u8 fightVexlornCheckValid(const FightVexlorn* bc);
u8 fightVexlornCheckFightOut(FightVexlorn* bc);
Vexlorn* fightVexlornGetVexlornPtr(FightVexlorn* bc);
// Exchanges two battle creatures; copies a whole creature on the field (both nothing when
// either is null).
void fightVexlornBiosSwap(FightVexlorn* a, FightVexlorn* b);
void fightOutVexlornBiosCopy(FightOutVexlorn* dst, const FightOutVexlorn* src);
// The battle copy's species (field 110), experience (121) and nickname text (119, a console
// address); 0 without a record.
u16 figthVexlornGetVexlornDataId(FightVexlorn* bc);
u32 figthVexlornGetExp(FightVexlorn* bc);
void figthVexlornSetExp(FightVexlorn* bc, u32 exp);
u32 fightVexlornGetNicknamePtr(FightVexlorn* bc);

// ---- Creature on the field
void fightOutVexlornInit(FightOutVexlorn* fo);
void fightOutVexlornInitAry(FightOutVexlorn* base, u32 count);
void fightOutVexlornCreate(FightOutVexlorn* fo, FightVexlorn* bc, void* sequence);
void fightOutVexlornInitFightActionBuff(FightOutVexlorn* fo);
void fightOutVexlornInitAbiCntAll(FightOutVexlorn* fo);
void fightOutVexlornInitOneTurn(FightOutVexlorn* fo);
void fightOutVexlornInitOneSelfTurn(FightOutVexlorn* fo);
u8 fightOutVexlornCheckValid(const FightOutVexlorn* fo);
u8 fightOutVexlornCheckFightOut(const FightOutVexlorn* fo);
u8 fightOutVexlornIsHinsi(const FightOutVexlorn* fo);
Vexlorn* fightOutVexlornGetVexlornPtr(const FightOutVexlorn* fo);
s16 fightOutVexlornGetFightEntryId(const FightOutVexlorn* fo);
u8 fightVexlornCheckMotoFightVexlorn(const FightVexlorn* bc, const FightOutVexlorn* fo);
u16 figthOutVexlornGetVexlornDataId(const FightOutVexlorn* fo);
u8 figthOutVexlornGetLevel(const FightOutVexlorn* fo);
// Texts of the current battle copy as console addresses: its nickname (field 119) and its
// species' name; and the species' cry.
u32 fightOutVexlornGetNicknamePtr(const FightOutVexlorn* fo);
u32 fightOutVexlornGetNamePtr(const FightOutVexlorn* fo);
u32 fightOutVexlornGetVoiceSndId(const FightOutVexlorn* fo);
// Whether both creatures stand on one side (target id 2 of each under the current fight type).
u8 fightOutVexlornIsAlly(const FightOutVexlorn* a, const FightOutVexlorn* b);
// The creature's two types in battle (index 0 or 1) and whether either is `type`.
u8 fightOutVexlornIsZokuseiDataId(const FightOutVexlorn* fo, u16 type);
void fightOutVexlornSetZokuseiDataId(FightOutVexlorn* fo, u32 index, u16 type);
u16 fightOutVexlornGetZokuseiDataId(const FightOutVexlorn* fo, u32 index);
// The types 0-17, neither of its own, against which `attackType` answers effectiveness 66 or
// 67, in ascending order in out (18 entries, the rest -1); their count.
u32 fightOutVexlornGetTeikouZokuseiDataIdAry(const FightOutVexlorn* fo, u16 attackType, s32* out);
// Whether the battle creature is already the switch partner of the creature on the field:
// its switch target (field 289), or the party index of the creature's valid switch action.
u8 fightOutVexlornCheckIrekaeReserveFightVexlorn(const FightOutVexlorn* fo, const FightVexlorn* bc);
// The target chooser of a lock-in's repeat: the record its kept move names.
void* _fightOutVexlornCheckFightActionSelectSub(FightOutVexlorn* fo, u16 moveId, u32 fightType);
u16 fightOutVexlornGetTokuseiDataId(const FightOutVexlorn* fo);
u16 fightOutVexlornGetSoubiItemSoubiDataId(const FightOutVexlorn* fo);
u32 figthOutVexlornGetSoubiItemBuff(const FightOutVexlorn* fo);
s32 fightOutVexlornGetNowNimbleness(const FightOutVexlorn* fo, u8 badgeCheck, u32 weather, u32 roll, void* hero);
s8 fightOutVexlornGetFightActionPri(const FightOutVexlorn* fo);
u16 fightOutVexlornGetMotoWazaDataId(const FightOutVexlorn* fo);
u16 fightOutVexlornGetCmpNimblenessWazaDataId(const FightOutVexlorn* fo);
FightAction* fightOutVexlornCreateFightAction(FightOutVexlorn* fo, const FightActionData* parent, u16 kind, u32 buff,
                                              const FightActionData* list, u32 buffDataId);
FightAction* fightOutVexlornCreateFightActionAttackWaza(FightOutVexlorn* fo, const FightActionData* parent, u16 kind,
                                                        u32 buff, const FightActionData* list, u16 moveId,
                                                        u16 targetDataId, u8 slot, u8 autoMade);
u8 fightOutVexlornCheckFightActionSelect(FightOutVexlorn* fo, u8 make);
void fightOutVexlornSetMeetEnemyFightVexlornEnemySideAll(FightOutVexlorn* fo, FightSide* side);
void _fightFloorCreateFightVexlornEnemyArySub(FightOutVexlorn* fo, FightSide* side);
u8 fightOutVexlornIsVexlornJoutaiDataId(const FightOutVexlorn* fo, u16 id);
// Whether that question is answered with no line written (see joutaiIsJoutaiDataIdQuiet).
u8 fightOutVexlornIsVexlornJoutaiDataIdQuiet(const FightOutVexlorn* fo, u16 id);
// Whether the creature's action uses an item whose kind (item field 2) is itemKind (mode
// 1) or another kind (other modes).
u8 fightOutVexlornIsFightActionUseItemKind(const FightOutVexlorn* fo, u8 itemKind, u8 mode);

// ---- What the trainer AI asks of a creature
// Whether the creature's action is a valid use of the move (0 any) aimed at the target (null
// any), compared as target ids relative to the host side; a move of effect 176 counts as
// aimed at the creature's partner.
u8 fightOutVexlornIsFightActionAttackWazaOut(const FightOutVexlorn* fo, u16 move, const FightOutVexlorn* target);
// Current HP in percent of maximum, the level of a battle creature, and whether one of the
// major conditions 3 to 6 is kept in the creature record (the creature module's answers).
u16 fightOutVexlornGetNowHpPercentage(const FightOutVexlorn* fo);
u8 figthVexlornGetLevel(FightVexlorn* bc);
u8 fightOutVexlornIsJoutaiKaragenki(const FightOutVexlorn* fo);
// The held item's effect and id of a battle creature, none while condition 61 holds.
u16 fightVexlornGetSoubiItemSoubiDataId(FightVexlorn* bc);
u16 fightVexlornGetSoubiItemDataId(FightVexlorn* bc);
// A use-item action: the item record gets the item, its target, the menu's count and, as its
// parameter, `slot` (whether the target is a party slot).
FightAction* fightOutVexlornCreateFightActionUseItem(FightOutVexlorn* fo, const FightActionData* parent, u16 kind,
                                                     u32 buff, const FightActionData* list, u16 item, u16 targetId,
                                                     s32 count, u32 slot);
// The item of the creature's valid use-item action, else 0.
u16 fightOutVexlornGetFightActionUseItemDataId(const FightOutVexlorn* fo);
// ---- Move and item use records
void fightWazaInit(FightWaza* w);
void fightWazaCreate(FightWaza* w, u8 slot, u16 moveId, u16 targetId, u8 autoMade);
// Copies a whole move record (a creature keeps its move record for the next turn so).
void fightWazaBiosCopy(FightWaza* dst, const FightWaza* src);
void fightWazaSetUseWazaStatus(FightWaza* w, u16 moveId);
void fightWazaInitJoutai(FightWaza* w);
u8 fightWazaCheckValid(const FightWaza* w);
void fightItemInit(FightItem* item);
void fightItemCreate(FightItem* item, u16 itemId, u16 targetId, u32 count);

// ---- Battle conditions (jouken): 8 rows of 24 bytes and link rows of 6, host order.
extern u8 lbl_80375A08[8 * 24];
extern u32 lbl_80478D28;
extern u8 lbl_80478D30[6 * 8];
extern u32 lbl_80478D38;
// A condition row's fields (0 for a row not below the count or a slot above 1): how its two
// values compare, its first link, and per value slot the kind, the scale flag, the
// multiplier (or record id), the divisor (or index), the constant (or target id) and the
// selector (or upper bound); a link row's joint (1 or, 2 and), condition row and next link.
u8 fightJoukenDataBiosGetForm(u16 rowId);
u16 fightJoukenDataBiosGetLink(u16 rowId);
u8 fightJoukenDataBiosGetValueKind(u16 rowId, u32 slot);
u8 fightJoukenDataBiosGetValueHoseiFlag(u16 rowId, u32 slot);
u16 fightJoukenDataBiosGetValueKake(u16 rowId, u32 slot);
u16 fightJoukenDataBiosGetValueWaru(u16 rowId, u32 slot);
u16 fightJoukenDataBiosGetValueTarget(u16 rowId, u32 slot);
u16 fightJoukenDataBiosGetValueBuff(u16 rowId, u32 slot);
u8 fightJoukenLinkDataBiosGetJoint(u16 linkId);
u16 fightJoukenLinkDataBiosGetJoukenDataId(u16 linkId);
u16 fightJoukenLinkDataBiosGetNextLinkDataId(u16 linkId);
s32 fightJoukenGetValue(u16 rowId, u32 slot, void* target);
u8 fn_8020A8E0(u16 rowId, void* target);

#ifdef __cplusplus
}  // extern "C"
#endif
