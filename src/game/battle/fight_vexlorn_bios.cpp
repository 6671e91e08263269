// The field accessors of the battle creature and the creature on the field.
#include "battle/fight_vexlorn_bios.h"
#include "kx/data_decl.h"

#include "battle/joutai.h"
#include "battle_internal.h"

using namespace battle;

namespace {

// Move-owned conditions are the ones whose rows name the move record as their owner.
bool move_owned(u16 id) { return joutaiDataBiosGetStatus(id) == 42; }

}  // namespace

extern "C" {

// ---- Battle creature

u32 fightVexlornBiosGetMotoVexlornPtr(const FightVexlorn* bc) { return bc ? bc->moto : 0; }
// The value is an address kept as a 32-bit number and stored as given, with zero accepted. A null
// creature makes the call do nothing, the pattern the setters below share, so a caller gets no
// sign that the write was dropped.
void fightVexlornBiosSetMotoVexlornPtr(FightVexlorn* bc, u32 value) {
  if (bc != nullptr) bc->moto = value;
}
// The result points at the record embedded in the creature, not at a copy. Writes through it
// change the battle creature directly, and the pointer lasts no longer than the creature does.
Vexlorn* fightVexlornBiosGetVexlornBuffPtr(FightVexlorn* bc) { return bc ? &bc->buff : nullptr; }
// A battle creature holds a single condition entry, so index 0 is the one that resolves. Index 1
// and up give null, which a caller that walks indices must test before it reads.
FieldStatusEntry* fightVexlornBiosGetFightJoutaiPtr(FightVexlorn* bc, u32 index) {
  return bc != nullptr && index == 0 ? &bc->joutai : nullptr;
}
// The whole entry is overwritten, every field included, so nothing of the earlier condition
// survives. The source must be a separate entry, because memcpy does not allow overlapping memory.
void fightVexlornBiosSetFightJoutaiPtr(FightVexlorn* bc, const FieldStatusEntry* source) {
  if (bc != nullptr && source != nullptr) memcpy(&bc->joutai, source, sizeof bc->joutai);
}
// Null gives -1 instead of 0, so a caller can tell a missing creature from one whose entry id is
// 0. fightOutVexlornCheckMeetEnemyFightVexlorn compares this same id with the ids in meetEnemy.
s16 fightVexlornBiosGetEntryId(const FightVexlorn* bc) { return bc ? bc->entryId : -1; }
void fightVexlornBiosSetEntryId(FightVexlorn* bc, s16 value) {
  if (bc != nullptr) bc->entryId = value;
}
u8 fightVexlornBiosGetCatchEntryFlag(const FightVexlorn* bc) { return bc ? bc->catchEntry : 0; }
// The byte is stored unchanged and is not reduced to 0 or 1. Code that compares a flag with
// exactly 1 therefore depends on callers passing 0 or 1.
void fightVexlornBiosSetCatchEntryFlag(FightVexlorn* bc, u8 value) {
  if (bc != nullptr) bc->catchEntry = value;
}
u8 fightVexlornBiosGetLevelUpFlag(const FightVexlorn* bc) { return bc ? bc->levelUp : 0; }
void fightVexlornBiosSetLevelUpFlag(FightVexlorn* bc, u8 value) {
  if (bc != nullptr) bc->levelUp = value;
}
// Null reads as 0, the same answer as a flag that is not set, so this getter cannot tell the two
// cases apart.
u8 fightVexlornBiosGetDarkOutFlag(const FightVexlorn* bc) { return bc ? bc->darkOut : 0; }
void fightVexlornBiosSetDarkOutFlag(FightVexlorn* bc, u8 value) {
  if (bc != nullptr) bc->darkOut = value;
}
u8 fightVexlornBiosGetHokakuFlag(const FightVexlorn* bc) { return bc ? bc->hokaku : 0; }
void fightVexlornBiosSetHokakuFlag(FightVexlorn* bc, u8 value) {
  if (bc != nullptr) bc->hokaku = value;
}

// ---- Creature on the field: inner records

FightVexlorn* fightOutVexlornBiosGetFightVexlornHensinBuffPtr(FightOutVexlorn* fo) {
  // This is the embedded second creature, returned whether or not it is in use. The field named
  // current decides which creature the battle reads; fightOutVexlornUseHensinBuff fills this one
  // and points current at it.
  return fo ? &fo->hensin : nullptr;
}
FieldStatusEntry* fightOutVexlornBiosGetFightoutJoutaiPtr(FightOutVexlorn* fo, u32 index) {
  // Valid indices run from 0 to 51. The index is unsigned, so a caller's -1 arrives as 4294967295
  // and fails the same test, which is why one comparison covers both ends.
  return fo != nullptr && index < 52 ? &fo->joutai[index] : nullptr;
}
// The result points inside the on-field creature. It is also the owner that the fightWaza
// condition functions at the end of this file expect, and the record that
// fightOutVexlornCheckFightActionWazaSelect fills for a forced move.
FightWaza* fightOutVexlornBiosGetFightWazaPtr(FightOutVexlorn* fo) { return fo ? &fo->waza : nullptr; }
FightItem* fightOutVexlornBiosGetFightItemPtr(FightOutVexlorn* fo) { return fo ? &fo->item : nullptr; }
// The kept move is a separate record from the one in use, so writing through one pointer leaves
// the other record as it was.
FightWaza* fightOutVexlornBiosGetKeepFightWazaPtr(FightOutVexlorn* fo) { return fo ? &fo->keepWaza : nullptr; }
FightAction* fightOutVexlornBiosGetFightActionBuffPtr(FightOutVexlorn* fo) { return fo ? &fo->action : nullptr; }
u32* fightOutVexlornBiosGetWazaMenuCurPtr(FightOutVexlorn* fo) { return fo ? &fo->wazaMenuCur : nullptr; }
FightOutVexlornEnemy* fightOutVexlornBiosGetFightOutVexlornEnemyPtr(FightOutVexlorn* fo, u32 index) {
  // There are four enemy entries, and index 4 already gives null. The entries are found by their
  // target address and not by position, so a caller looking for one opponent has to compare
  // targets.
  return fo != nullptr && index < 4 ? &fo->enemy[index] : nullptr;
}

// ---- The move in use and the move first chosen

u16 fightOutVexlornGetUseWazaDataId(const FightOutVexlorn* fo) { return fo ? fo->waza.useWaza : 0; }
// This changes the move in use and leaves motoWaza alone, so the move first chosen can still be
// told apart after the used move has been replaced.
void fightOutVexlornSetUseWazaDataId(FightOutVexlorn* fo, u16 value) {
  if (fo != nullptr) fo->waza.useWaza = value;
}
// The counterpart of the setter above: it records the first choice and does not touch useWaza.
// Code that wants both ids to agree has to call both setters.
void fightOutVexlornSetMotoWazaDataId(FightOutVexlorn* fo, u16 value) {
  if (fo != nullptr) fo->waza.motoWaza = value;
}

// ---- Indexed fields

s16 fightOutVexlornBiosGetMeetEnemyFightVexlornEntryId(const FightOutVexlorn* fo, u32 index) {
  // Twelve entries are readable, 0 to 11. An index outside them gives the same -1 as a null
  // creature, so the result alone does not say which of the two happened.
  return fo != nullptr && index < 12 ? fo->meetEnemy[index] : -1;
}
void fightOutVexlornBiosSetMeetEnemyFightVexlornEntryId(FightOutVexlorn* fo, u32 index, s16 value) {
  // An index of 12 or more is dropped silently, which keeps the write inside the array. A
  // thirteenth id is not recorded anywhere.
  if (fo != nullptr && index < 12) fo->meetEnemy[index] = value;
}
u16 fightOutVexlornBiosGetZokuseiDataId(const FightOutVexlorn* fo, u32 index) {
  // A creature has two of these ids, at index 0 and 1. For index 2 and up the result is 0, which
  // is not distinguishable from a stored 0.
  return fo != nullptr && index <= 1 ? fo->zokusei[index] : 0;
}
void fightOutVexlornBiosSetZokuseiDataId(FightOutVexlorn* fo, u32 index, u16 value) {
  // The two ids are independent: setting index 0 does not copy to or clear index 1. To change a
  // creature's pair fully, write both, as fightOutVexlornCopyHensinStatus does.
  if (fo != nullptr && index <= 1) fo->zokusei[index] = value;
}
void fn_801FD830(FightOutVexlorn* fo, u16 value) {
  if (fo != nullptr) fo->fd830 = value;
}

// ---- Plain fields

u32 fightOutVexlornBiosGetMotoFightVexlornPtr(const FightOutVexlorn* fo) { return fo ? fo->moto : 0; }

// The number is the address that base_of in the services turns back into a FightVexlorn. It stays
// the source for the transform functions while current may point elsewhere, so changing it changes
// what they copy from.
void fightOutVexlornBiosSetMotoFightVexlornPtr(FightOutVexlorn* fo, u32 value) {
  if (fo != nullptr) fo->moto = value;
}

// This is the creature whose record the services read through copy_of. It equals the address of
// the embedded hensin creature while fightOutVexlornIsUseHensinBuff returns 1.
u32 fightOutVexlornBiosGetFightVexlornPtr(const FightOutVexlorn* fo) { return fo ? fo->current : 0; }

// Storing a new address redirects every later lookup through current_of and copy_of. Neither moto
// nor the hensin contents change here, so for a transform hensin has to be filled as well, as
// fightOutVexlornUseHensinBuff does.
void fightOutVexlornBiosSetFightVexlornPtr(FightOutVexlorn* fo, u32 value) {
  if (fo != nullptr) fo->current = value;
}

// The seven counters share the array abicnt at fixed positions 0 to 6, in the order of the
// accessor pairs that follow. A getter and its setter must keep the same index, or one counter
// would silently change another.
u8 fightOutVexlornBiosGetAbicntPhyAtk(const FightOutVexlorn* fo) { return fo ? fo->abicnt[0] : 0; }

// No limit is applied to the count. A wider value is cut to a byte on the way in, so 300 would be
// stored as 44, and range checks belong before the call.
void fightOutVexlornBiosSetAbicntPhyAtk(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->abicnt[0] = value;
}

u8 fightOutVexlornBiosGetAbicntPhyDef(const FightOutVexlorn* fo) { return fo ? fo->abicnt[1] : 0; }

void fightOutVexlornBiosSetAbicntPhyDef(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->abicnt[1] = value;
}

u8 fightOutVexlornBiosGetAbicntSpeAtk(const FightOutVexlorn* fo) { return fo ? fo->abicnt[2] : 0; }

void fightOutVexlornBiosSetAbicntSpeAtk(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->abicnt[2] = value;
}

u8 fightOutVexlornBiosGetAbicntSpeDef(const FightOutVexlorn* fo) { return fo ? fo->abicnt[3] : 0; }

void fightOutVexlornBiosSetAbicntSpeDef(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->abicnt[3] = value;
}

u8 fightOutVexlornBiosGetAbicntNimbleness(const FightOutVexlorn* fo) { return fo ? fo->abicnt[4] : 0; }

void fightOutVexlornBiosSetAbicntNimbleness(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->abicnt[4] = value;
}

u8 fightOutVexlornBiosGetAbicntAverage(const FightOutVexlorn* fo) { return fo ? fo->abicnt[5] : 0; }

void fightOutVexlornBiosSetAbicntAverage(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->abicnt[5] = value;
}

// Position 6 is the last counter used here. Null reads as 0 for this and the other six, the same
// as a stored count of 0.
u8 fightOutVexlornBiosGetAbicntAvoid(const FightOutVexlorn* fo) { return fo ? fo->abicnt[6] : 0; }

void fightOutVexlornBiosSetAbicntAvoid(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->abicnt[6] = value;
}

u16 fightOutVexlornBiosGetFightoutTurnCount(const FightOutVexlorn* fo) { return fo ? fo->turnCount : 0; }

// The count is replaced, not increased, so a caller that advances it reads, adds and writes back.
// The field is 16 bits wide, so 65535 plus one is stored as 0.
void fightOutVexlornBiosSetFightoutTurnCount(FightOutVexlorn* fo, u16 value) {
  if (fo != nullptr) fo->turnCount = value;
}

// Zero means that no sequence is attached. fightOutVexlornResetSeqStatus tests for it and returns
// before it resolves the address.
u32 fightOutVexlornBiosGetSequencePtr(const FightOutVexlorn* fo) { return fo ? fo->sequence : 0; }

void fightOutVexlornBiosSetSequencePtr(FightOutVexlorn* fo, u32 value) {
  if (fo != nullptr) fo->sequence = value;
}

// Nine 16-bit values share the array w239_247 at positions 0 to 8. They are of mixed kinds, with
// move ids, a type id, a damage amount and target ids side by side, so the array must not be
// looped over as if it held moves.
u16 fightOutVexlornBiosGetSketchWazaDataId(const FightOutVexlorn* fo) { return fo ? fo->w239_247[0] : 0; }

void fightOutVexlornBiosSetSketchWazaDataId(FightOutVexlorn* fo, u16 value) {
  if (fo != nullptr) fo->w239_247[0] = value;
}

// fightOutVexlornCheckCanOutOkWazaBanme compares this id with a slot's move while condition 27 is
// held, so a stale value here would refuse the wrong move.
u16 fightOutVexlornBiosGetLastSelectWazaDataId(const FightOutVexlorn* fo) { return fo ? fo->w239_247[1] : 0; }

void fightOutVexlornBiosSetLastSelectWazaDataId(FightOutVexlorn* fo, u16 value) {
  if (fo != nullptr) fo->w239_247[1] = value;
}

// The last used move has its own position, apart from the last selected one, because a selected
// move need not be the one that is carried out.
u16 fightOutVexlornBiosGetLastUseWazaDataId(const FightOutVexlorn* fo) { return fo ? fo->w239_247[2] : 0; }

void fightOutVexlornBiosSetLastUseWazaDataId(FightOutVexlorn* fo, u16 value) {
  if (fo != nullptr) fo->w239_247[2] = value;
}

u16 fightOutVexlornBiosGetLastReceiveWazaTargetDataId(const FightOutVexlorn* fo) { return fo ? fo->w239_247[3] : 0; }

void fightOutVexlornBiosSetLastReceiveWazaTargetDataId(FightOutVexlorn* fo, u16 value) {
  if (fo != nullptr) fo->w239_247[3] = value;
}

u16 fightOutVexlornBiosGetHitWazaDataId(const FightOutVexlorn* fo) { return fo ? fo->w239_247[4] : 0; }

void fightOutVexlornBiosSetHitWazaDataId(FightOutVexlorn* fo, u16 value) {
  if (fo != nullptr) fo->w239_247[4] = value;
}

// A null creature gives 9 here and not 0 as with the neighbouring getters. A caller that tests
// this result for 0 would not notice the null case.
u16 fightOutVexlornBiosGetHitWazaZokuseiDataId(const FightOutVexlorn* fo) { return fo ? fo->w239_247[5] : 9; }

void fightOutVexlornBiosSetHitWazaZokuseiDataId(FightOutVexlorn* fo, u16 value) {
  if (fo != nullptr) fo->w239_247[5] = value;
}

u16 fightOutVexlornBiosGetGamanDamageValue(const FightOutVexlorn* fo) { return fo ? fo->w239_247[6] : 0; }

// The amount is replaced and not accumulated. Since the field ends at 65535, a caller that sums
// damage has to limit the total itself before storing it.
void fightOutVexlornBiosSetGamanDamageValue(FightOutVexlorn* fo, u16 value) {
  if (fo != nullptr) fo->w239_247[6] = value;
}

u16 fightOutVexlornBiosGetGamanDamageTargetId(const FightOutVexlorn* fo) { return fo ? fo->w239_247[7] : 0; }

void fightOutVexlornBiosSetGamanDamageTargetId(FightOutVexlorn* fo, u16 value) {
  if (fo != nullptr) fo->w239_247[7] = value;
}

u16 fightOutVexlornBiosGetOumuWazaDataId(const FightOutVexlorn* fo) { return fo ? fo->w239_247[8] : 0; }

// This writes the creature's own mirror move id and nothing else. fightOutVexlornSetOumuWazaDataId
// in the services also updates the matching enemy entries, and is the one to call when both must
// agree.
void fightOutVexlornBiosSetOumuWazaDataId(FightOutVexlorn* fo, u16 value) {
  if (fo != nullptr) fo->w239_247[8] = value;
}

u8 fightOutVexlornBiosGetNamakeFlag(const FightOutVexlorn* fo) { return fo ? fo->namake : 0; }

void fightOutVexlornBiosSetNamakeFlag(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->namake = value;
}

u16 fightOutVexlornBiosGetUsedItemDataId(const FightOutVexlorn* fo) { return fo ? fo->usedItem : 0; }

// fightOutVexlornDoItemSoubi writes this same field directly when its update argument is 1, so a
// value set here can be replaced or cleared by a later change of the held item.
void fightOutVexlornBiosSetUsedItemDataId(FightOutVexlorn* fo, u16 value) {
  if (fo != nullptr) fo->usedItem = value;
}

u16 fightOutVexlornBiosGetStockItemDataId(const FightOutVexlorn* fo) { return fo ? fo->stockItem : 0; }

void fightOutVexlornBiosSetStockItemDataId(FightOutVexlorn* fo, u16 value) {
  if (fo != nullptr) fo->stockItem = value;
}

u8 fightOutVexlornBiosGetSuccessCnt(const FightOutVexlorn* fo) { return fo ? fo->successCnt : 0; }

void fightOutVexlornBiosSetSuccessCnt(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->successCnt = value;
}

u16 fightOutVexlornBiosGetTokuseiDataId(const FightOutVexlorn* fo) { return fo ? fo->tokusei : 0; }

// The id belongs to the creature on the field and not to its record.
// fightOutVexlornCopyHensinStatus therefore copies it separately, after the record fields.
void fightOutVexlornBiosSetTokuseiDataId(FightOutVexlorn* fo, u16 value) {
  if (fo != nullptr) fo->tokusei = value;
}

// The four entries of d258_261 form two pairs: 0 and 1 are the physical amount and its target id,
// 2 and 3 the special amount and its target id.
u16 fightOutVexlornBiosGetDamageAtkValue(const FightOutVexlorn* fo) { return fo ? fo->d258_261[0] : 0; }

// The amount and the target id are stored by separate calls. Both halves of a pair have to be
// written for one hit, otherwise the new amount stands beside the target of an earlier one.
void fightOutVexlornBiosSetDamageAtkValue(FightOutVexlorn* fo, u16 value) {
  if (fo != nullptr) fo->d258_261[0] = value;
}

u16 fightOutVexlornBiosGetDamageAtkTargetId(const FightOutVexlorn* fo) { return fo ? fo->d258_261[1] : 0; }

void fightOutVexlornBiosSetDamageAtkTargetId(FightOutVexlorn* fo, u16 value) {
  if (fo != nullptr) fo->d258_261[1] = value;
}

u16 fightOutVexlornBiosGetDamageSpeValue(const FightOutVexlorn* fo) { return fo ? fo->d258_261[2] : 0; }

void fightOutVexlornBiosSetDamageSpeValue(FightOutVexlorn* fo, u16 value) {
  if (fo != nullptr) fo->d258_261[2] = value;
}

u16 fightOutVexlornBiosGetDamageSpeTargetId(const FightOutVexlorn* fo) { return fo ? fo->d258_261[3] : 0; }

void fightOutVexlornBiosSetDamageSpeTargetId(FightOutVexlorn* fo, u16 value) {
  if (fo != nullptr) fo->d258_261[3] = value;
}

// Twenty-one byte flags share f262_282 at positions 0 to 20, one getter and setter pair for each.
// A new flag needs a position of its own, since a reused index would tie two unrelated flags
// together.
u8 fightOutVexlornBiosGetMahiNoAttackFlag(const FightOutVexlorn* fo) { return fo ? fo->f262_282[0] : 0; }

void fightOutVexlornBiosSetMahiNoAttackFlag(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->f262_282[0] = value;
}

u8 fightOutVexlornBiosGetKonranMyselfAttackFlag(const FightOutVexlorn* fo) { return fo ? fo->f262_282[1] : 0; }

void fightOutVexlornBiosSetKonranMyselfAttackFlag(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->f262_282[1] = value;
}

u8 fightOutVexlornBiosGetOutWazaKoukanaiFlag(const FightOutVexlorn* fo) { return fo ? fo->f262_282[2] : 0; }

void fightOutVexlornBiosSetOutWazaKoukanaiFlag(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->f262_282[2] = value;
}

u8 fightOutVexlornBiosGetTameWazaFlag(const FightOutVexlorn* fo) { return fo ? fo->f262_282[3] : 0; }

void fightOutVexlornBiosSetTameWazaFlag(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->f262_282[3] = value;
}

u8 fightOutVexlornBiosGetItemNigeruFlag(const FightOutVexlorn* fo) { return fo ? fo->f262_282[4] : 0; }

void fightOutVexlornBiosSetItemNigeruFlag(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->f262_282[4] = value;
}

u8 fightOutVexlornBiosGetHuuinNoAttackFlag(const FightOutVexlorn* fo) { return fo ? fo->f262_282[5] : 0; }

void fightOutVexlornBiosSetHuuinNoAttackFlag(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->f262_282[5] = value;
}

u8 fightOutVexlornBiosGetMeroMeroNoAttackFlag(const FightOutVexlorn* fo) { return fo ? fo->f262_282[6] : 0; }

void fightOutVexlornBiosSetMeroMeroNoAttackFlag(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->f262_282[6] = value;
}

u8 fightOutVexlornBiosGetKanashibariNoAttackFlag(const FightOutVexlorn* fo) { return fo ? fo->f262_282[7] : 0; }

void fightOutVexlornBiosSetKanashibariNoAttackFlag(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->f262_282[7] = value;
}

u8 fightOutVexlornBiosGetChouhatsuNoAttackFlag(const FightOutVexlorn* fo) { return fo ? fo->f262_282[8] : 0; }

void fightOutVexlornBiosSetChouhatsuNoAttackFlag(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->f262_282[8] = value;
}

u8 fightOutVexlornBiosGetIchamonNoAttackFlag(const FightOutVexlorn* fo) { return fo ? fo->f262_282[9] : 0; }

void fightOutVexlornBiosSetIchamonNoAttackFlag(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->f262_282[9] = value;
}

u8 fightOutVexlornBiosGetHirumuNoAttackFlag(const FightOutVexlorn* fo) { return fo ? fo->f262_282[10] : 0; }

void fightOutVexlornBiosSetHirumuNoAttackFlag(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->f262_282[10] = value;
}

u8 fightOutVexlornBiosGetPassPpdecFlag(const FightOutVexlorn* fo) { return fo ? fo->f262_282[11] : 0; }

// Like its siblings this setter touches a single byte. Nothing in these accessors resets the flags
// as a group, so a flag stays set until some code writes it again.
void fightOutVexlornBiosSetPassPpdecFlag(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->f262_282[11] = value;
}

u8 fightOutVexlornBiosGetFightActionFlag(const FightOutVexlorn* fo) { return fo ? fo->f262_282[12] : 0; }

void fightOutVexlornBiosSetFightActionFlag(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->f262_282[12] = value;
}

u8 fightOutVexlornBiosGetDoClearbodyFlag(const FightOutVexlorn* fo) { return fo ? fo->f262_282[13] : 0; }

void fightOutVexlornBiosSetDoClearbodyFlag(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->f262_282[13] = value;
}

u8 fightOutVexlornBiosGetReceivesWazaHiraishinFlag(const FightOutVexlorn* fo) { return fo ? fo->f262_282[14] : 0; }

void fightOutVexlornBiosSetReceivesWazaHiraishinFlag(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->f262_282[14] = value;
}

u8 fightOutVexlornBiosGetVanishoffFlag(const FightOutVexlorn* fo) { return fo ? fo->f262_282[15] : 0; }

void fightOutVexlornBiosSetVanishoffFlag(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->f262_282[15] = value;
}

u8 fightOutVexlornBiosGetDoIkakuFlag(const FightOutVexlorn* fo) { return fo ? fo->f262_282[16] : 0; }

void fightOutVexlornBiosSetDoIkakuFlag(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->f262_282[16] = value;
}

u8 fightOutVexlornBiosGetDoTraceFlag(const FightOutVexlorn* fo) { return fo ? fo->f262_282[17] : 0; }

void fightOutVexlornBiosSetDoTraceFlag(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->f262_282[17] = value;
}

u8 fightOutVexlornBiosGetNoPressureFlag(const FightOutVexlorn* fo) { return fo ? fo->f262_282[18] : 0; }

void fightOutVexlornBiosSetNoPressureFlag(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->f262_282[18] = value;
}

u8 fightOutVexlornBiosGetIrekaetaFlag(const FightOutVexlorn* fo) { return fo ? fo->f262_282[19] : 0; }

void fightOutVexlornBiosSetIrekaetaFlag(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->f262_282[19] = value;
}

// Position 20 is the last flag used in the shared array, and null again reads as not set.
u8 fightOutVexlornBiosGetItemKoraetaFlag(const FightOutVexlorn* fo) { return fo ? fo->f262_282[20] : 0; }

void fightOutVexlornBiosSetItemKoraetaFlag(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->f262_282[20] = value;
}

u32 fightOutVexlornBiosGetKaigaraDamageValue(const FightOutVexlorn* fo) { return fo ? fo->kaigara : 0; }

// This amount is 32 bits wide while the other damage amounts in this file are 16. Passing it on
// through one of those setters would lose everything above 65535.
void fightOutVexlornBiosSetKaigaraDamageValue(FightOutVexlorn* fo, u32 value) {
  if (fo != nullptr) fo->kaigara = value;
}

// d284_287 repeats the layout of d258_261: physical amount, its target id, special amount, its
// target id. The two arrays are separate, so writing one does not update the other.
u16 fightOutVexlornBiosGetMyselfDamageAtkValue(const FightOutVexlorn* fo) { return fo ? fo->d284_287[0] : 0; }

void fightOutVexlornBiosSetMyselfDamageAtkValue(FightOutVexlorn* fo, u16 value) {
  if (fo != nullptr) fo->d284_287[0] = value;
}

u16 fightOutVexlornBiosGetMyselfDamageAtkTargetId(const FightOutVexlorn* fo) { return fo ? fo->d284_287[1] : 0; }

void fightOutVexlornBiosSetMyselfDamageAtkTargetId(FightOutVexlorn* fo, u16 value) {
  if (fo != nullptr) fo->d284_287[1] = value;
}

u16 fightOutVexlornBiosGetMyselfDamageSpeValue(const FightOutVexlorn* fo) { return fo ? fo->d284_287[2] : 0; }

void fightOutVexlornBiosSetMyselfDamageSpeValue(FightOutVexlorn* fo, u16 value) {
  if (fo != nullptr) fo->d284_287[2] = value;
}

u16 fightOutVexlornBiosGetMyselfDamageSpeTargetId(const FightOutVexlorn* fo) { return fo ? fo->d284_287[3] : 0; }

void fightOutVexlornBiosSetMyselfDamageSpeTargetId(FightOutVexlorn* fo, u16 value) {
  if (fo != nullptr) fo->d284_287[3] = value;
}

u8 fightOutVexlornBiosGetKizetuFlag(const FightOutVexlorn* fo) { return fo ? fo->kizetu : 0; }

void fightOutVexlornBiosSetKizetuFlag(FightOutVexlorn* fo, u8 value) {
  if (fo != nullptr) fo->kizetu = value;
}

// Null gives -1, so entry id 0 remains distinguishable from a missing creature. Any other result
// is the stored number, which is not checked against the existing entries.
s16 fightOutVexlornBiosGetIrekaeTargetEntryId(const FightOutVexlorn* fo) { return fo ? fo->irekaeTarget : -1; }

void fightOutVexlornBiosSetIrekaeTargetEntryId(FightOutVexlorn* fo, s16 value) {
  if (fo != nullptr) fo->irekaeTarget = value;
}

// ---- Enemy-memory entry

u32 fightOutVexlornEnemyBiosGetTargetFightOutVexlornPtr(const FightOutVexlornEnemy* e) { return e ? e->target : 0; }
// The address is what identifies an entry: the services search for an opponent by comparing it,
// and they treat 0 as an entry not in use. Changing it leaves oumu, initHp and damage in place, so
// the old values would then count for the new target.
void fightOutVexlornEnemyBiosSetTargetFightOutVexlornPtr(FightOutVexlornEnemy* e, u32 value) {
  if (e != nullptr) e->target = value;
}
u16 fightOutVexlornEnemyBiosGetOumuWazaDataId(const FightOutVexlornEnemy* e) { return e ? e->oumu : 0; }
// This sets the move remembered for one opponent. The creature's own mirror move id is a different
// field and does not follow.
void fightOutVexlornEnemyBiosSetOumuWazaDataId(FightOutVexlornEnemy* e, u16 value) {
  if (e != nullptr) e->oumu = value;
}
u16 fightOutVexlornEnemyBiosGetInitHp(const FightOutVexlornEnemy* e) { return e ? e->initHp : 0; }
void fightOutVexlornEnemyBiosSetInitHp(FightOutVexlornEnemy* e, u16 value) {
  if (e != nullptr) e->initHp = value;
}
u16 fightOutVexlornEnemyBiosGetDamage(const FightOutVexlornEnemy* e) { return e ? e->damage : 0; }
// The stored total is replaced. fightOutVexlornAddFightOutVexlornEnemyDamage is the function that
// adds to it.
void fightOutVexlornEnemyBiosSetDamage(FightOutVexlornEnemy* e, u16 value) {
  if (e != nullptr) e->damage = value;
}

// ---- Move-owned conditions

void fightWazaWriteJoutaiDataId(FightWaza* w, u16 id, u16 user) {
  // An id whose row does not name the move record as owner is ignored, so a creature's condition
  // cannot be written into a move. The caller is not told of the refusal.
  if (w != nullptr && move_owned(id)) joutaiWriteJoutaiDataId(w, id, user);
}
u32 fightWazaCheckWriteJoutaiDataId(FightWaza* w, u16 id) {
  // An id owned by something else and a null move both give 0, before the general check is
  // reached. Other results come from that check unchanged.
  return w != nullptr && move_owned(id) ? joutaiCheckWriteJoutaiDataId(w, id) : 0;
}
u8 fightWazaIsJoutaiDataId(FightWaza* w, u16 id) {
  // The ownership test runs first, so an id that belongs to a creature reads as not held here even
  // if a creature holds it. The answer is reduced to 0 or 1, which fightWazaIsMix relies on when
  // it adds the answers up.
  return w != nullptr && move_owned(id) && joutaiIsJoutaiDataId(w, id) ? 1 : 0;
}
void fightWazaInitJoutaiDataId(FightWaza* w, u16 id) {
  if (w != nullptr && move_owned(id)) joutaiInitJoutaiDataId(w, id);
}
u8 fightWazaIsHit(FightWaza* w) {
  // The move counts as a hit unless at least one of conditions 64, 67 and 69 is held. Since each
  // check gives 0 for a null move, null is reported as a hit.
  return fightWazaIsJoutaiDataId(w, 64) || fightWazaIsJoutaiDataId(w, 67) || fightWazaIsJoutaiDataId(w, 69) ? 0 : 1;
}

u8 fightWazaIsJoutaiSousai(FightWaza* w) {
  // Both 65 and 66 must be held together. With 65 alone the result is 0.
  return fightWazaIsJoutaiDataId(w, 65) && fightWazaIsJoutaiDataId(w, 66) ? 1 : 0;
}

// The eight ids that fightWazaIsMix counts. The registration at the end of the file covers 16
// bytes, eight entries of two, so a change in length has to be made in both places.
u16 lbl_80279D08[8] = {64, 65, 66, 67, 68, 69, 70, 71};

// Each held condition adds 1, and the answer is 1 from two upwards. A move with 65 and 66 gives
// held = 2 and so 1, while 64 alone gives held = 1 and so 0. A null move holds nothing and gives
// 0.
u8 fightWazaIsMix(FightWaza* w) {
  u32 held = 0;
  for (u16 id : lbl_80279D08) held += fightWazaIsJoutaiDataId(w, id);
  return held > 1 ? 1 : 0;
}

}  // extern "C"

// Filled from the disc at their console addresses, in the byte order the code reads them.
VASK_DATA_SWAPPED(lbl_80279D08, 0x80279D08, 16, 2);
