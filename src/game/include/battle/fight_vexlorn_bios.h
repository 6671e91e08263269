// One accessor per field of the battle creature and the creature on the field. The
// creature router sends field ids 203-210 and 213-291 to these, so that the move scripts,
// the AI and the menus, which hold only field ids, reach exactly the field the battle
// engine itself reads; a getter of a null record answers the field's neutral value and a
// setter of a null record does nothing.
#pragma once

#include "battle/fight_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Battle creature (ids 203-210)
u32 fightVexlornBiosGetMotoVexlornPtr(const FightVexlorn* bc);  // 203
// The link is passed as a 32-bit word, not a typed pointer, so on a build with 64-bit pointers a
// host address does not fit and a caller must translate it both ways. Field 204 differs: its
// getter hands out a Vexlorn pointer that can be used directly.
void fightVexlornBiosSetMotoVexlornPtr(FightVexlorn* bc, u32 value);
Vexlorn* fightVexlornBiosGetVexlornBuffPtr(FightVexlorn* bc);  // 204
// The index mirrors the accessor of field 216 so that both condition arrays are asked in one way,
// but this record has a single slot, and a loop bound taken from the 52 slots of field 216 does
// not fit here.
FieldStatusEntry* fightVexlornBiosGetFightJoutaiPtr(FightVexlorn* bc, u32 index);  // 205, index 0 only
// Takes the source slot itself rather than an index, because slot 0 is the sole destination. It
// copies the contents, so the source stays the caller's and later changes to it do not reach this
// record.
void fightVexlornBiosSetFightJoutaiPtr(FightVexlorn* bc, const FieldStatusEntry* source);  // copies a slot
// The result must stay signed: 0 is a usable party index, and -1 kept in a u16 becomes 65535 and
// no longer compares equal to -1.
s16 fightVexlornBiosGetEntryId(const FightVexlorn* bc);  // 206, -1 for null
void fightVexlornBiosSetEntryId(FightVexlorn* bc, s16 value);
u8 fightVexlornBiosGetCatchEntryFlag(const FightVexlorn* bc);  // 207
// The flag is narrowed to eight bits at the call, as in the other u8 setters here. A masked test
// such as x & 0x100 would arrive as 0, so turn it into 0 or 1 first.
void fightVexlornBiosSetCatchEntryFlag(FightVexlorn* bc, u8 value);
u8 fightVexlornBiosGetLevelUpFlag(const FightVexlorn* bc);  // 208
void fightVexlornBiosSetLevelUpFlag(FightVexlorn* bc, u8 value);
u8 fightVexlornBiosGetDarkOutFlag(const FightVexlorn* bc);  // 209
void fightVexlornBiosSetDarkOutFlag(FightVexlorn* bc, u8 value);
u8 fightVexlornBiosGetHokakuFlag(const FightVexlorn* bc);  // 210
void fightVexlornBiosSetHokakuFlag(FightVexlorn* bc, u8 value);

// ---- Creature on the field: inner records (no setters)
FightVexlorn* fightOutVexlornBiosGetFightVexlornHensinBuffPtr(FightOutVexlorn* fo);  // 215
// The index is a slot number from 0 to 51, not a condition id. Ids such as 61 or 65 are in use and
// lie past the last slot, so code that holds an id should go through the routed condition
// functions in battle/fight_vexlorn_services.h.
FieldStatusEntry* fightOutVexlornBiosGetFightoutJoutaiPtr(FightOutVexlorn* fo, u32 index);  // 216, 0-51
// With no setter for the record, changes are made through the returned pointer or by passing it to
// fightWazaCreate and the other fightWaza functions.
FightWaza* fightOutVexlornBiosGetFightWazaPtr(FightOutVexlorn* fo);  // 217
FightItem* fightOutVexlornBiosGetFightItemPtr(FightOutVexlorn* fo);  // 229
// A second move record beside field 217. fightWazaBiosCopy carries a whole move from one to the
// other, which is how a move survives into the next turn after the current record is filled again.
FightWaza* fightOutVexlornBiosGetKeepFightWazaPtr(FightOutVexlorn* fo);  // 248
FightAction* fightOutVexlornBiosGetFightActionBuffPtr(FightOutVexlorn* fo);  // 254
// Returns the address of the word, so this one call serves for reading and for writing; check the
// pointer before storing through it.
u32* fightOutVexlornBiosGetWazaMenuCurPtr(FightOutVexlorn* fo);  // 257
// The index picks one of four memory entries and is not a target id. To find the entry for a given
// opponent, compare the creature each entry names, then use the enemy-memory accessors at the end
// of this header.
FightOutVexlornEnemy* fightOutVexlornBiosGetFightOutVexlornEnemyPtr(FightOutVexlorn* fo, u32 index);  // 290, 0-3

// ---- Creature on the field: the move in use and the move first chosen (218, 219)
u16 fightOutVexlornGetUseWazaDataId(const FightOutVexlorn* fo);
void fightOutVexlornSetUseWazaDataId(FightOutVexlorn* fo, u16 value);
// The matching getter is fightOutVexlornGetMotoWazaDataId in battle/fight_vexlorn.h. Fields 218
// and 219 are set separately, so the move in use can change while the first choice is kept.
void fightOutVexlornSetMotoWazaDataId(FightOutVexlorn* fo, u16 value);

// ---- Creature on the field: indexed fields
s16 fightOutVexlornBiosGetMeetEnemyFightVexlornEntryId(const FightOutVexlorn* fo, u32 index);  // 253, 0-11
// Index and value are both plain integers, so swapped arguments still compile. The stored value is
// a signed party index, and the twelve places are filled one call at a time.
void fightOutVexlornBiosSetMeetEnemyFightVexlornEntryId(FightOutVexlorn* fo, u32 index, s16 value);
u16 fightOutVexlornBiosGetZokuseiDataId(const FightOutVexlorn* fo, u32 index);  // 255, 0-1
void fightOutVexlornBiosSetZokuseiDataId(FightOutVexlorn* fo, u32 index, u16 value);
// The word with no field id.
void fn_801FD830(FightOutVexlorn* fo, u16 value);

// ---- Creature on the field: plain fields (field id after each getter)
u32 fightOutVexlornBiosGetMotoFightVexlornPtr(const FightOutVexlorn* fo);  // 213
// Fields 213 and 214 are separate links: 213 names the battle creature that was sent out, 214 the
// battle copy now in force. A transform can therefore change the second and leave the first to
// identify the creature.
void fightOutVexlornBiosSetMotoFightVexlornPtr(FightOutVexlorn* fo, u32 value);
u32 fightOutVexlornBiosGetFightVexlornPtr(const FightOutVexlorn* fo);  // 214
void fightOutVexlornBiosSetFightVexlornPtr(FightOutVexlorn* fo, u32 value);
u8 fightOutVexlornBiosGetAbicntPhyAtk(const FightOutVexlorn* fo);  // 230
// Fields 230 to 236 are the seven stat stages. A stage is unsigned, so -1 arrives as 255 and a
// caller must test the lower bound before subtracting. The id lists lbl_80279C60, lbl_80279C70 and
// lbl_80279C80 repeat these ids and have to agree with them.
void fightOutVexlornBiosSetAbicntPhyAtk(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetAbicntPhyDef(const FightOutVexlorn* fo);  // 231
void fightOutVexlornBiosSetAbicntPhyDef(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetAbicntSpeAtk(const FightOutVexlorn* fo);  // 232
void fightOutVexlornBiosSetAbicntSpeAtk(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetAbicntSpeDef(const FightOutVexlorn* fo);  // 233
void fightOutVexlornBiosSetAbicntSpeDef(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetAbicntNimbleness(const FightOutVexlorn* fo);  // 234
void fightOutVexlornBiosSetAbicntNimbleness(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetAbicntAverage(const FightOutVexlorn* fo);  // 235
void fightOutVexlornBiosSetAbicntAverage(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetAbicntAvoid(const FightOutVexlorn* fo);  // 236
void fightOutVexlornBiosSetAbicntAvoid(FightOutVexlorn* fo, u8 value);
u16 fightOutVexlornBiosGetFightoutTurnCount(const FightOutVexlorn* fo);  // 237
void fightOutVexlornBiosSetFightoutTurnCount(FightOutVexlorn* fo, u16 value);
u32 fightOutVexlornBiosGetSequencePtr(const FightOutVexlorn* fo);  // 238
// The same sequence enters fightOutVexlornCreate as a void pointer but passes through here as a
// 32-bit word, so the two forms cannot be exchanged without a conversion.
void fightOutVexlornBiosSetSequencePtr(FightOutVexlorn* fo, u32 value);
u16 fightOutVexlornBiosGetSketchWazaDataId(const FightOutVexlorn* fo);  // 239
void fightOutVexlornBiosSetSketchWazaDataId(FightOutVexlorn* fo, u16 value);
u16 fightOutVexlornBiosGetLastSelectWazaDataId(const FightOutVexlorn* fo);  // 240
void fightOutVexlornBiosSetLastSelectWazaDataId(FightOutVexlorn* fo, u16 value);
u16 fightOutVexlornBiosGetLastUseWazaDataId(const FightOutVexlorn* fo);  // 241
void fightOutVexlornBiosSetLastUseWazaDataId(FightOutVexlorn* fo, u16 value);
u16 fightOutVexlornBiosGetLastReceiveWazaTargetDataId(const FightOutVexlorn* fo);  // 242
void fightOutVexlornBiosSetLastReceiveWazaTargetDataId(FightOutVexlorn* fo, u16 value);
u16 fightOutVexlornBiosGetHitWazaDataId(const FightOutVexlorn* fo);  // 243
void fightOutVexlornBiosSetHitWazaDataId(FightOutVexlorn* fo, u16 value);
// Type ids run from 0 to 17, so 0 is a real type and does not by itself mean that no move has hit.
u16 fightOutVexlornBiosGetHitWazaZokuseiDataId(const FightOutVexlorn* fo);  // 244
void fightOutVexlornBiosSetHitWazaZokuseiDataId(FightOutVexlorn* fo, u16 value);
u16 fightOutVexlornBiosGetGamanDamageValue(const FightOutVexlorn* fo);  // 245
// The setter replaces the value and takes 16 bits. A running total has to be bounded before the
// call: 40000 + 40000 = 80000 would arrive as 14464.
void fightOutVexlornBiosSetGamanDamageValue(FightOutVexlorn* fo, u16 value);
u16 fightOutVexlornBiosGetGamanDamageTargetId(const FightOutVexlorn* fo);  // 246
// Value and target id are set by separate calls here and in the pairs 258/259, 260/261, 284/285
// and 286/287. Write both together, or a new amount stands beside the previous target.
void fightOutVexlornBiosSetGamanDamageTargetId(FightOutVexlorn* fo, u16 value);
// One move for the whole creature, apart from the move kept for each opponent in the four entries
// of field 290; setting one here does not name an opponent.
u16 fightOutVexlornBiosGetOumuWazaDataId(const FightOutVexlorn* fo);  // 247
void fightOutVexlornBiosSetOumuWazaDataId(FightOutVexlorn* fo, u16 value);
u8 fightOutVexlornBiosGetNamakeFlag(const FightOutVexlorn* fo);  // 249
void fightOutVexlornBiosSetNamakeFlag(FightOutVexlorn* fo, u8 value);
u16 fightOutVexlornBiosGetUsedItemDataId(const FightOutVexlorn* fo);  // 250
void fightOutVexlornBiosSetUsedItemDataId(FightOutVexlorn* fo, u16 value);
u16 fightOutVexlornBiosGetStockItemDataId(const FightOutVexlorn* fo);  // 251
void fightOutVexlornBiosSetStockItemDataId(FightOutVexlorn* fo, u16 value);
u8 fightOutVexlornBiosGetSuccessCnt(const FightOutVexlorn* fo);  // 252
void fightOutVexlornBiosSetSuccessCnt(FightOutVexlorn* fo, u8 value);
// The function of almost the same name without Bios is declared in battle/fight_vexlorn.h and is a
// separate entry point; this one belongs to the plain field accessors that the router uses.
u16 fightOutVexlornBiosGetTokuseiDataId(const FightOutVexlorn* fo);  // 256
void fightOutVexlornBiosSetTokuseiDataId(FightOutVexlorn* fo, u16 value);
u16 fightOutVexlornBiosGetDamageAtkValue(const FightOutVexlorn* fo);  // 258
void fightOutVexlornBiosSetDamageAtkValue(FightOutVexlorn* fo, u16 value);
u16 fightOutVexlornBiosGetDamageAtkTargetId(const FightOutVexlorn* fo);  // 259
void fightOutVexlornBiosSetDamageAtkTargetId(FightOutVexlorn* fo, u16 value);
u16 fightOutVexlornBiosGetDamageSpeValue(const FightOutVexlorn* fo);  // 260
void fightOutVexlornBiosSetDamageSpeValue(FightOutVexlorn* fo, u16 value);
u16 fightOutVexlornBiosGetDamageSpeTargetId(const FightOutVexlorn* fo);  // 261
void fightOutVexlornBiosSetDamageSpeTargetId(FightOutVexlorn* fo, u16 value);
// The ids of the no-attack flags are also listed in the nine-entry table lbl_80279CA4, so a flag
// added or renumbered here has to be matched there.
u8 fightOutVexlornBiosGetMahiNoAttackFlag(const FightOutVexlorn* fo);  // 262
void fightOutVexlornBiosSetMahiNoAttackFlag(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetKonranMyselfAttackFlag(const FightOutVexlorn* fo);  // 263
void fightOutVexlornBiosSetKonranMyselfAttackFlag(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetOutWazaKoukanaiFlag(const FightOutVexlorn* fo);  // 264
void fightOutVexlornBiosSetOutWazaKoukanaiFlag(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetTameWazaFlag(const FightOutVexlorn* fo);  // 265
void fightOutVexlornBiosSetTameWazaFlag(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetItemNigeruFlag(const FightOutVexlorn* fo);  // 266
void fightOutVexlornBiosSetItemNigeruFlag(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetHuuinNoAttackFlag(const FightOutVexlorn* fo);  // 267
void fightOutVexlornBiosSetHuuinNoAttackFlag(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetMeroMeroNoAttackFlag(const FightOutVexlorn* fo);  // 268
void fightOutVexlornBiosSetMeroMeroNoAttackFlag(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetKanashibariNoAttackFlag(const FightOutVexlorn* fo);  // 269
void fightOutVexlornBiosSetKanashibariNoAttackFlag(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetChouhatsuNoAttackFlag(const FightOutVexlorn* fo);  // 270
void fightOutVexlornBiosSetChouhatsuNoAttackFlag(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetIchamonNoAttackFlag(const FightOutVexlorn* fo);  // 271
void fightOutVexlornBiosSetIchamonNoAttackFlag(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetHirumuNoAttackFlag(const FightOutVexlorn* fo);  // 272
void fightOutVexlornBiosSetHirumuNoAttackFlag(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetPassPpdecFlag(const FightOutVexlorn* fo);  // 273
void fightOutVexlornBiosSetPassPpdecFlag(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetFightActionFlag(const FightOutVexlorn* fo);  // 274
void fightOutVexlornBiosSetFightActionFlag(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetDoClearbodyFlag(const FightOutVexlorn* fo);  // 275
void fightOutVexlornBiosSetDoClearbodyFlag(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetReceivesWazaHiraishinFlag(const FightOutVexlorn* fo);  // 276
void fightOutVexlornBiosSetReceivesWazaHiraishinFlag(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetVanishoffFlag(const FightOutVexlorn* fo);  // 277
void fightOutVexlornBiosSetVanishoffFlag(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetDoIkakuFlag(const FightOutVexlorn* fo);  // 278
void fightOutVexlornBiosSetDoIkakuFlag(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetDoTraceFlag(const FightOutVexlorn* fo);  // 279
void fightOutVexlornBiosSetDoTraceFlag(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetNoPressureFlag(const FightOutVexlorn* fo);  // 280
void fightOutVexlornBiosSetNoPressureFlag(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetIrekaetaFlag(const FightOutVexlorn* fo);  // 281
void fightOutVexlornBiosSetIrekaetaFlag(FightOutVexlorn* fo, u8 value);
u8 fightOutVexlornBiosGetItemKoraetaFlag(const FightOutVexlorn* fo);  // 282
void fightOutVexlornBiosSetItemKoraetaFlag(FightOutVexlorn* fo, u8 value);
// Wider than the 16-bit damage fields, so its value must not be passed to their setters unbounded:
// 70000 would be stored as 4464.
u32 fightOutVexlornBiosGetKaigaraDamageValue(const FightOutVexlorn* fo);  // 283
void fightOutVexlornBiosSetKaigaraDamageValue(FightOutVexlorn* fo, u32 value);
u16 fightOutVexlornBiosGetMyselfDamageAtkValue(const FightOutVexlorn* fo);  // 284
void fightOutVexlornBiosSetMyselfDamageAtkValue(FightOutVexlorn* fo, u16 value);
u16 fightOutVexlornBiosGetMyselfDamageAtkTargetId(const FightOutVexlorn* fo);  // 285
void fightOutVexlornBiosSetMyselfDamageAtkTargetId(FightOutVexlorn* fo, u16 value);
u16 fightOutVexlornBiosGetMyselfDamageSpeValue(const FightOutVexlorn* fo);  // 286
void fightOutVexlornBiosSetMyselfDamageSpeValue(FightOutVexlorn* fo, u16 value);
u16 fightOutVexlornBiosGetMyselfDamageSpeTargetId(const FightOutVexlorn* fo);  // 287
void fightOutVexlornBiosSetMyselfDamageSpeTargetId(FightOutVexlorn* fo, u16 value);
u8 fightOutVexlornBiosGetKizetuFlag(const FightOutVexlorn* fo);  // 288
void fightOutVexlornBiosSetKizetuFlag(FightOutVexlorn* fo, u8 value);
s16 fightOutVexlornBiosGetIrekaeTargetEntryId(const FightOutVexlorn* fo);  // 289
// fightOutVexlornCheckIrekaeReserveFightVexlorn consults this field as well as the switch action,
// so a stale index keeps a party member counted as already reserved.
void fightOutVexlornBiosSetIrekaeTargetEntryId(FightOutVexlorn* fo, s16 value);

// ---- Enemy-memory entry
u32 fightOutVexlornEnemyBiosGetTargetFightOutVexlornPtr(const FightOutVexlornEnemy* e);
void fightOutVexlornEnemyBiosSetTargetFightOutVexlornPtr(FightOutVexlornEnemy* e, u32 value);
u16 fightOutVexlornEnemyBiosGetOumuWazaDataId(const FightOutVexlornEnemy* e);
// Each entry holds one move, so an array of four takes the moves of all entries when they are
// gathered for one creature.
void fightOutVexlornEnemyBiosSetOumuWazaDataId(FightOutVexlornEnemy* e, u16 value);
u16 fightOutVexlornEnemyBiosGetInitHp(const FightOutVexlornEnemy* e);
void fightOutVexlornEnemyBiosSetInitHp(FightOutVexlornEnemy* e, u16 value);
u16 fightOutVexlornEnemyBiosGetDamage(const FightOutVexlornEnemy* e);
// Replaces the total; to add a hit, use fightOutVexlornAddFightOutVexlornEnemyDamage, which takes
// both creatures and the amount.
void fightOutVexlornEnemyBiosSetDamage(FightOutVexlornEnemy* e, u16 value);

// ---- Move-owned conditions of a move record (only conditions kept on a move record)
void fightWazaWriteJoutaiDataId(FightWaza* w, u16 id, u16 user);
u32 fightWazaCheckWriteJoutaiDataId(FightWaza* w, u16 id);
u8 fightWazaIsJoutaiDataId(FightWaza* w, u16 id);
// Clears the one condition named, whereas fightWazaInitJoutai takes no id and fightWazaInitLoop
// prepares the record for the next target.
void fightWazaInitJoutaiDataId(FightWaza* w, u16 id);
u8 fightWazaIsHit(FightWaza* w);
// Whether the move record holds both move-owned conditions 65 and 66.
u8 fightWazaIsJoutaiSousai(FightWaza* w);
// The move results a record may hold together (conditions 64 to 71), and whether it holds
// more than one of them.
extern u16 lbl_80279D08[8];
// Holding 65 alone answers 0 and holding 65 with 66 answers 1. Holding 64 with 67 also answers 1,
// though fightWazaIsJoutaiSousai answers 0 for it, so the two questions are not interchangeable.
u8 fightWazaIsMix(FightWaza* w);
// Clears the record's move-owned conditions for the next target of the move.
void fightWazaInitLoop(FightWaza* w);

#ifdef __cplusplus
}  // extern "C"
#endif
