// Field ids 203-210 and 213-291 of the creature routers: each id reaches the accessor of
// the battle creature or the creature on the field that owns the field. Inner records
// answer their 32-bit console address.
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "records/waza_data.h"
#include "records_internal.h"

namespace {

// Null answers 0, so a caller can tell an absent inner record from one that has an address.
u32 addr(const void* p) { return p != nullptr ? kx_addr32(p, __FILE__, __LINE__) : 0; }

// Id 203 is handed back as the u32 the accessor gives, with no conversion, while 204 and 205 yield
// host pointers that need addr. The index matters to 205 alone.
u32 battle_creature_get(FightVexlorn* bc, u32 id, u32 index) {
  switch (id) {
    case 203: return fightVexlornBiosGetMotoVexlornPtr(bc);
    case 204: return addr(fightVexlornBiosGetVexlornBuffPtr(bc));
    case 205: return addr(fightVexlornBiosGetFightJoutaiPtr(bc, index));
    // Widened with its sign, so an entry id of -1 reads 0xFFFFFFFF; the s16 cast in
    // battle_creature_set turns that back into -1.
    case 206: return u32(s32(fightVexlornBiosGetEntryId(bc)));
    case 207: return fightVexlornBiosGetCatchEntryFlag(bc);
    case 208: return fightVexlornBiosGetLevelUpFlag(bc);
    case 209: return fightVexlornBiosGetDarkOutFlag(bc);
    case 210: return fightVexlornBiosGetHokakuFlag(bc);
    default: return 0;
  }
}

// Id 204 has no case: the buffer is reached through the address that reading gives, and a write to
// the id is ignored. Flags keep their low byte only, so 256 is passed on as 0.
void battle_creature_set(FightVexlorn* bc, u32 id, u32 value) {
  switch (id) {
    case 203: return fightVexlornBiosSetMotoVexlornPtr(bc, value);
    // The value is the console address of an entry and is resolved to a host pointer first.
    // Reading 205 takes an index, but writing it does not.
    case 205: return fightVexlornBiosSetFightJoutaiPtr(bc, kx_ptr<FieldStatusEntry>(value));
    case 206: return fightVexlornBiosSetEntryId(bc, s16(value));
    case 207: return fightVexlornBiosSetCatchEntryFlag(bc, u8(value));
    case 208: return fightVexlornBiosSetLevelUpFlag(bc, u8(value));
    case 209: return fightVexlornBiosSetDarkOutFlag(bc, u8(value));
    case 210: return fightVexlornBiosSetHokakuFlag(bc, u8(value));
    default: return;
  }
}

// Ids that read a field of the move record in use through the move router.
u16 move_field(u32 id) {
  // No mapped field number is 0, so 0 can tell the callers that the id is not a move field. The
  // mapping is not a fixed offset: 220 gives 44 but 221 gives 43, so a new id needs its own case.
  switch (id) {
    case 220: return 44;
    case 221: return 43;
    case 225: return 45;
    case 226: return 47;
    case 227: return 41;
    case 228: return 46;
    default: return 0;
  }
}

// Move fields are answered first, and the remaining ids come from the switch. Id 223 has no case
// and reads 0, because it is a reset request that only on_field_set acts on.
u32 on_field_get(FightOutVexlorn* fo, u32 id, u32 index) {
  // These field numbers belong to the move record in battle, so the record itself is passed as the
  // object and the move id and last argument are 0.
  if (const u16 field = move_field(id)) return wazaGetStatus(fightOutVexlornBiosGetFightWazaPtr(fo), 0, field, 0);
  switch (id) {
    case 215: return addr(fightOutVexlornBiosGetFightVexlornHensinBuffPtr(fo));
    case 216: return addr(fightOutVexlornBiosGetFightoutJoutaiPtr(fo, index));
    case 217: return addr(fightOutVexlornBiosGetFightWazaPtr(fo));
    case 218: return fightOutVexlornGetUseWazaDataId(fo);
    case 219: return fightOutVexlornGetMotoWazaDataId(fo);
    // The index is not a position here but the id of the condition to look for in the move.
    case 222: return fightWazaIsJoutaiDataId(fightOutVexlornBiosGetFightWazaPtr(fo), u16(index));
    case 224:
      // Without a move in use the answer is 0, and fightWazaIsHit is not called.
      return fightOutVexlornBiosGetFightWazaPtr(fo) ? fightWazaIsHit(fightOutVexlornBiosGetFightWazaPtr(fo)) : 0;
    case 229: return addr(fightOutVexlornBiosGetFightItemPtr(fo));
    case 248: return addr(fightOutVexlornBiosGetKeepFightWazaPtr(fo));
    // Only the low byte of the index is used, so 0x102 asks for entry 2. The result is widened
    // with its sign, as for id 206.
    case 253: return u32(s32(fightOutVexlornBiosGetMeetEnemyFightVexlornEntryId(fo, index & 0xFF)));
    case 254: return addr(fightOutVexlornBiosGetFightActionBuffPtr(fo));
    case 255: return fightOutVexlornBiosGetZokuseiDataId(fo, index & 0xFF);
    case 257: return addr(fightOutVexlornBiosGetWazaMenuCurPtr(fo));
    // The index goes through whole, unlike 253 and 255, which keep its low byte.
    case 290: return addr(fightOutVexlornBiosGetFightOutVexlornEnemyPtr(fo, index));
    // The answer of a check, not a stored field; like 290 it lies above the last id that
    // battle_set_status lets through.
    case 291: return fightOutVexlornCheckFightOut(fo);
    // Ids 213 and 214 are already u32 values, so they skip addr, and on_field_set stores them
    // unconverted as well.
    case 213: return fightOutVexlornBiosGetMotoFightVexlornPtr(fo);
    case 214: return fightOutVexlornBiosGetFightVexlornPtr(fo);
    // A new field here needs a matching case in on_field_set if it can be written, and an id
    // inside the range tested by battle_get_status; otherwise it silently reads 0.
    case 230: return fightOutVexlornBiosGetAbicntPhyAtk(fo);
    case 231: return fightOutVexlornBiosGetAbicntPhyDef(fo);
    case 232: return fightOutVexlornBiosGetAbicntSpeAtk(fo);
    case 233: return fightOutVexlornBiosGetAbicntSpeDef(fo);
    case 234: return fightOutVexlornBiosGetAbicntNimbleness(fo);
    case 235: return fightOutVexlornBiosGetAbicntAverage(fo);
    case 236: return fightOutVexlornBiosGetAbicntAvoid(fo);
    case 237: return fightOutVexlornBiosGetFightoutTurnCount(fo);
    case 238: return fightOutVexlornBiosGetSequencePtr(fo);
    case 239: return fightOutVexlornBiosGetSketchWazaDataId(fo);
    case 240: return fightOutVexlornBiosGetLastSelectWazaDataId(fo);
    case 241: return fightOutVexlornBiosGetLastUseWazaDataId(fo);
    case 242: return fightOutVexlornBiosGetLastReceiveWazaTargetDataId(fo);
    case 243: return fightOutVexlornBiosGetHitWazaDataId(fo);
    case 244: return fightOutVexlornBiosGetHitWazaZokuseiDataId(fo);
    case 245: return fightOutVexlornBiosGetGamanDamageValue(fo);
    case 246: return fightOutVexlornBiosGetGamanDamageTargetId(fo);
    case 247: return fightOutVexlornBiosGetOumuWazaDataId(fo);
    case 249: return fightOutVexlornBiosGetNamakeFlag(fo);
    case 250: return fightOutVexlornBiosGetUsedItemDataId(fo);
    case 251: return fightOutVexlornBiosGetStockItemDataId(fo);
    case 252: return fightOutVexlornBiosGetSuccessCnt(fo);
    case 256: return fightOutVexlornBiosGetTokuseiDataId(fo);
    case 258: return fightOutVexlornBiosGetDamageAtkValue(fo);
    case 259: return fightOutVexlornBiosGetDamageAtkTargetId(fo);
    case 260: return fightOutVexlornBiosGetDamageSpeValue(fo);
    case 261: return fightOutVexlornBiosGetDamageSpeTargetId(fo);
    case 262: return fightOutVexlornBiosGetMahiNoAttackFlag(fo);
    case 263: return fightOutVexlornBiosGetKonranMyselfAttackFlag(fo);
    case 264: return fightOutVexlornBiosGetOutWazaKoukanaiFlag(fo);
    case 265: return fightOutVexlornBiosGetTameWazaFlag(fo);
    case 266: return fightOutVexlornBiosGetItemNigeruFlag(fo);
    case 267: return fightOutVexlornBiosGetHuuinNoAttackFlag(fo);
    case 268: return fightOutVexlornBiosGetMeroMeroNoAttackFlag(fo);
    case 269: return fightOutVexlornBiosGetKanashibariNoAttackFlag(fo);
    case 270: return fightOutVexlornBiosGetChouhatsuNoAttackFlag(fo);
    case 271: return fightOutVexlornBiosGetIchamonNoAttackFlag(fo);
    case 272: return fightOutVexlornBiosGetHirumuNoAttackFlag(fo);
    case 273: return fightOutVexlornBiosGetPassPpdecFlag(fo);
    case 274: return fightOutVexlornBiosGetFightActionFlag(fo);
    case 275: return fightOutVexlornBiosGetDoClearbodyFlag(fo);
    case 276: return fightOutVexlornBiosGetReceivesWazaHiraishinFlag(fo);
    case 277: return fightOutVexlornBiosGetVanishoffFlag(fo);
    case 278: return fightOutVexlornBiosGetDoIkakuFlag(fo);
    case 279: return fightOutVexlornBiosGetDoTraceFlag(fo);
    case 280: return fightOutVexlornBiosGetNoPressureFlag(fo);
    case 281: return fightOutVexlornBiosGetIrekaetaFlag(fo);
    case 282: return fightOutVexlornBiosGetItemKoraetaFlag(fo);
    case 283: return fightOutVexlornBiosGetKaigaraDamageValue(fo);
    case 284: return fightOutVexlornBiosGetMyselfDamageAtkValue(fo);
    case 285: return fightOutVexlornBiosGetMyselfDamageAtkTargetId(fo);
    case 286: return fightOutVexlornBiosGetMyselfDamageSpeValue(fo);
    case 287: return fightOutVexlornBiosGetMyselfDamageSpeTargetId(fo);
    case 288: return fightOutVexlornBiosGetKizetuFlag(fo);
    // Signed like 253: -1 comes out as 0xFFFFFFFF.
    case 289: return u32(s32(fightOutVexlornBiosGetIrekaeTargetEntryId(fo)));
    default: return 0;
  }
}

// Ids that answer the address of an inner record, such as 215 to 217, 229 and 248, have no case,
// nor has the hit test 224, so writing them does nothing. Changes to an inner record go through
// its own address.
void on_field_set(FightOutVexlorn* fo, u32 id, u32 index, u32 value) {
  FightWaza* move = fightOutVexlornBiosGetFightWazaPtr(fo);
  // Writes to move fields leave through the move router and never reach the switch. For id 226 the
  // value is cut to 16 bits first, so 70000 arrives as 4464; the other fields are passed on whole.
  if (const u16 field = move_field(id)) {
    // Power is a 16-bit field of the move record.
    return wazaSetStatus(move, 0, field, 0, id == 226 ? u16(value) : value);
  }
  switch (id) {
    case 218: return fightOutVexlornSetUseWazaDataId(fo, u16(value));
    case 219: return fightOutVexlornSetMotoWazaDataId(fo, u16(value));
    case 222:
      // The index picks the condition and the value is what gets written. Unless the check answers
      // 2 the write is dropped, and the caller is not told.
      if (fightWazaCheckWriteJoutaiDataId(move, u16(index)) == 2)
        fightWazaWriteJoutaiDataId(move, u16(index), u16(value));
      return;
    // The value, not the index, steers this one: 0 resets the conditions of the whole move, while
    // 12 resets condition 12 alone, and only if the move has it.
    case 223:
      if (move == nullptr) return;
      if (value == 0) return fightWazaInitJoutai(move);
      if (fightWazaIsJoutaiDataId(move, u16(value))) fightWazaInitJoutaiDataId(move, u16(value));
      return;
    // The index is cut to its low byte exactly as in the read, so both reach the same entry.
    case 253: return fightOutVexlornBiosSetMeetEnemyFightVexlornEntryId(fo, index & 0xFF, s16(value));
    case 255: return fightOutVexlornBiosSetZokuseiDataId(fo, index & 0xFF, u16(value));
    case 213: return fightOutVexlornBiosSetMotoFightVexlornPtr(fo, value);
    case 214: return fightOutVexlornBiosSetFightVexlornPtr(fo, value);
    // The u8 casts in this group wrap and do not saturate: 257 is passed on as 1. A caller that
    // counts up or down has to keep the value in range itself.
    case 230: return fightOutVexlornBiosSetAbicntPhyAtk(fo, u8(value));
    case 231: return fightOutVexlornBiosSetAbicntPhyDef(fo, u8(value));
    case 232: return fightOutVexlornBiosSetAbicntSpeAtk(fo, u8(value));
    case 233: return fightOutVexlornBiosSetAbicntSpeDef(fo, u8(value));
    case 234: return fightOutVexlornBiosSetAbicntNimbleness(fo, u8(value));
    case 235: return fightOutVexlornBiosSetAbicntAverage(fo, u8(value));
    case 236: return fightOutVexlornBiosSetAbicntAvoid(fo, u8(value));
    case 237: return fightOutVexlornBiosSetFightoutTurnCount(fo, u16(value));
    case 238: return fightOutVexlornBiosSetSequencePtr(fo, value);
    case 239: return fightOutVexlornBiosSetSketchWazaDataId(fo, u16(value));
    case 240: return fightOutVexlornBiosSetLastSelectWazaDataId(fo, u16(value));
    case 241: return fightOutVexlornBiosSetLastUseWazaDataId(fo, u16(value));
    case 242: return fightOutVexlornBiosSetLastReceiveWazaTargetDataId(fo, u16(value));
    case 243: return fightOutVexlornBiosSetHitWazaDataId(fo, u16(value));
    case 244: return fightOutVexlornBiosSetHitWazaZokuseiDataId(fo, u16(value));
    case 245: return fightOutVexlornBiosSetGamanDamageValue(fo, u16(value));
    case 246: return fightOutVexlornBiosSetGamanDamageTargetId(fo, u16(value));
    case 247: return fightOutVexlornBiosSetOumuWazaDataId(fo, u16(value));
    case 249: return fightOutVexlornBiosSetNamakeFlag(fo, u8(value));
    case 250: return fightOutVexlornBiosSetUsedItemDataId(fo, u16(value));
    case 251: return fightOutVexlornBiosSetStockItemDataId(fo, u16(value));
    case 252: return fightOutVexlornBiosSetSuccessCnt(fo, u8(value));
    case 256: return fightOutVexlornBiosSetTokuseiDataId(fo, u16(value));
    // Damage values and target ids are cut to 16 bits, so 65536 would be passed on as 0.
    case 258: return fightOutVexlornBiosSetDamageAtkValue(fo, u16(value));
    case 259: return fightOutVexlornBiosSetDamageAtkTargetId(fo, u16(value));
    case 260: return fightOutVexlornBiosSetDamageSpeValue(fo, u16(value));
    case 261: return fightOutVexlornBiosSetDamageSpeTargetId(fo, u16(value));
    case 262: return fightOutVexlornBiosSetMahiNoAttackFlag(fo, u8(value));
    case 263: return fightOutVexlornBiosSetKonranMyselfAttackFlag(fo, u8(value));
    case 264: return fightOutVexlornBiosSetOutWazaKoukanaiFlag(fo, u8(value));
    case 265: return fightOutVexlornBiosSetTameWazaFlag(fo, u8(value));
    case 266: return fightOutVexlornBiosSetItemNigeruFlag(fo, u8(value));
    case 267: return fightOutVexlornBiosSetHuuinNoAttackFlag(fo, u8(value));
    case 268: return fightOutVexlornBiosSetMeroMeroNoAttackFlag(fo, u8(value));
    case 269: return fightOutVexlornBiosSetKanashibariNoAttackFlag(fo, u8(value));
    case 270: return fightOutVexlornBiosSetChouhatsuNoAttackFlag(fo, u8(value));
    case 271: return fightOutVexlornBiosSetIchamonNoAttackFlag(fo, u8(value));
    case 272: return fightOutVexlornBiosSetHirumuNoAttackFlag(fo, u8(value));
    case 273: return fightOutVexlornBiosSetPassPpdecFlag(fo, u8(value));
    case 274: return fightOutVexlornBiosSetFightActionFlag(fo, u8(value));
    case 275: return fightOutVexlornBiosSetDoClearbodyFlag(fo, u8(value));
    case 276: return fightOutVexlornBiosSetReceivesWazaHiraishinFlag(fo, u8(value));
    case 277: return fightOutVexlornBiosSetVanishoffFlag(fo, u8(value));
    case 278: return fightOutVexlornBiosSetDoIkakuFlag(fo, u8(value));
    case 279: return fightOutVexlornBiosSetDoTraceFlag(fo, u8(value));
    case 280: return fightOutVexlornBiosSetNoPressureFlag(fo, u8(value));
    case 281: return fightOutVexlornBiosSetIrekaetaFlag(fo, u8(value));
    case 282: return fightOutVexlornBiosSetItemKoraetaFlag(fo, u8(value));
    // Passed on at its full 32 bits, unlike the damage values of 258, 260, 284 and 286, which are
    // narrowed to 16.
    case 283: return fightOutVexlornBiosSetKaigaraDamageValue(fo, value);
    case 284: return fightOutVexlornBiosSetMyselfDamageAtkValue(fo, u16(value));
    case 285: return fightOutVexlornBiosSetMyselfDamageAtkTargetId(fo, u16(value));
    case 286: return fightOutVexlornBiosSetMyselfDamageSpeValue(fo, u16(value));
    case 287: return fightOutVexlornBiosSetMyselfDamageSpeTargetId(fo, u16(value));
    case 288: return fightOutVexlornBiosSetKizetuFlag(fo, u8(value));
    // The low 16 bits are taken as a signed number, so 0xFFFF and 0xFFFFFFFF are both passed on as
    // -1.
    case 289: return fightOutVexlornBiosSetIrekaeTargetEntryId(fo, s16(value));
    default: return;
  }
}

}  // namespace

namespace records {

// The id alone decides which type obj is cast to, so a caller must pair 203 to 210 with a
// FightVexlorn and 213 to 291 with a FightOutVexlorn. Ids 202, 211 and 212 belong to neither and
// read 0. vexlornGetStatus has already turned a null obj away before calling this.
u32 battle_get_status(void* obj, u32 id, u32 index) {
  if (id >= 203 && id <= 210) return battle_creature_get(static_cast<FightVexlorn*>(obj), id, index);
  if (id >= 213 && id <= 291) return on_field_get(static_cast<FightOutVexlorn*>(obj), id, index);
  return 0;
}

// Takes the same pairing of id and object type as battle_get_status. Ids between or beyond the two
// ranges are ignored without a report.
void battle_set_status(void* obj, u32 id, u32 index, u32 value) {
  if (obj == nullptr) return;
  if (id >= 203 && id <= 210) return battle_creature_set(static_cast<FightVexlorn*>(obj), id, value);
  // Stops at 289, the limit vexlornSetStatus uses too; raising one without the other has no effect
  // on calls that come through that router.
  if (id >= 213 && id <= 289) return on_field_set(static_cast<FightOutVexlorn*>(obj), id, index, value);
}

}  // namespace records
