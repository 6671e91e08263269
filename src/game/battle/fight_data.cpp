// The battle's game-data tables: encounters, fight types and kinds, start wipes, floors,
// sides, targets, trainer kinds, trainers and effect links (the trainer's other records are
// fight_trainer_data.cpp's).
#include "battle/fight_data.h"
#include "fsys/fsys_slot.h"
#include "kx/data_decl.h"

#include "battle/fight_floor.h"
#include "battle_internal.h"
#include "effect/fade.h"

using namespace battle;

extern "C" {

// Each pair is an address word for the rows and a second word holding the address of the row
// count, not the count itself. The lookups below hand both to table_row with the row size.
u32 fight_encount_data, fight_encount_data_number;
u32 fight_type_data, fight_type_data_number;
u32 fight_kind_data, fight_kind_data_number;
u32 fight_floor_data, fight_floor_data_number;
u32 fight_side_data, fight_side_data_number;
u32 fight_target_data, fight_target_data_number;
u32 fight_kouka_data, fight_kouka_data_number;
// Storage for the rows, sized as room times row size. The same row size appears here, in the
// lookup and in the fill at the end of the file, so a change to one must be made in all three.
u8 kx_gamedata_fight_target[FIGHT_TARGET_DATA_ROOM * 8];
u32 kx_gamedata_fight_target_count;
u8 kx_gamedata_fight_kouka[FIGHT_KOUKA_DATA_ROOM * 6];
u32 kx_gamedata_fight_kouka_count;
u8 kx_gamedata_fight_encount[FIGHT_ENCOUNT_DATA_ROOM * 56];
u32 kx_gamedata_fight_encount_count;
u8 kx_gamedata_fight_kind[FIGHT_KIND_DATA_ROOM * 32];
u32 kx_gamedata_fight_kind_count;
u8 kx_gamedata_fight_floor[FIGHT_FLOOR_DATA_ROOM * 24];
u32 kx_gamedata_fight_floor_count;
u8 kx_gamedata_fight_trainer_kind[FIGHT_TRAINER_KIND_DATA_ROOM * 12];
u32 kx_gamedata_fight_trainer_kind_count;
u8 kx_gamedata_fight_type[FIGHT_TYPE_DATA_ROOM * 8];
u32 kx_gamedata_fight_type_count;
u8 kx_gamedata_fight_side[FIGHT_SIDE_DATA_ROOM * 20];
u32 kx_gamedata_fight_side_count;
u32 fight_trainer_kind_data, fight_trainer_kind_data_number;
// The trainers' rows and their count, used by fightTrainerDataBiosGetPtr and
// fightTrainerDataCount.
u32 lbl_80478F24, lbl_80478F20;
u32 lbl_80478F14, lbl_80478F10;
u32 lbl_80478F34, lbl_80478F30;
u32 fight_trainer_ai_value_addsub_data, fight_trainer_ai_value_addsub_data_number;
u8 kx_gamedata_fight_ai_addsub[FIGHT_AI_ADDSUB_RECORDS * 20];
u32 kx_gamedata_fight_ai_addsub_rows;

// These rows hold function pointers of this program, so they are written out here and only their
// count is filled in. Rows 0 and 8 are identical, and the last row runs for 0.1, shorter than the
// others.
FightEncountWipeData fight_encount_wipe_data[11] = {
    {1, 0, 0, 0.5f, fadeEffectHookFunction_fadeout_in_Init},
    {1, 0, 1162, 2.5f, fadeEffectHookFunction_yoko_Init},
    {1, 0, 1162, 2.5f, fadeEffectHookFunction_tate_Init},
    {1, 0, 1127, 2.5f, fadeEffectHookFunction_ball_Init},
    {1, 0, 1162, 2.5f, fadeEffectHookFunction_boss_Init},
    {1, 0, 1162, 2.5f, fadeEffectHookFunction_mirto_Init},
    {1, 0, 1162, 2.5f, fadeEffectHookFunction_yoko_or_tate_Init},
    {1, 0, 1162, 2.5f, fadeEffectHookFunction_yoko_or_tate_or_ball_Init},
    {1, 0, 0, 0.5f, fadeEffectHookFunction_fadeout_in_Init},
    {1, 0, 1162, 2.5f, fadeEffectHookFunction_trainer_Init},
    {0, 0, 0, 0.1f, fadeEffectHookFunction_fadein_Init},
};
// Holds the count itself, unlike the other _number words, which hold an address;
// fightEncountWipeDataBiosGetPtr compares with it directly.
u32 fight_encount_wipe_data_number;

// ---- Encounters

void* fightEncountDataBiosGetPtr(u16 id) { return table_row(fight_encount_data, fight_encount_data_number, id, 56); }
// An encounter row is 56 bytes: a 24-byte head and four trainer slots of 8 bytes. The fields stay
// big-endian, hence be16 and be32, and a null row reads as 0, so a failed lookup can be passed
// straight through these getters.
u8 fightEncountDataBiosGetFightKind(const void* r) { return r ? bytes(r)[0] : 0; }
void fightEncountDataBiosSetFightKind(void* r, u8 v) {
  if (r) wbytes(r)[0] = v;
}
// The byte is the id of a fight type row, as type_record in the floor code uses it, and not a
// trainer id.
u8 fightEncountDataBiosGetTrainer(const void* r) { return r ? bytes(r)[1] : 0; }
void fightEncountDataBiosSetTrainer(void* r, u8 v) {
  if (r) wbytes(r)[1] = v;
}
u8 fightEncountDataBiosGetZenmetuFlag(const void* r) { return r ? bytes(r)[2] : 0; }
u16 fightEncountDataBiosGetFightFloorDataId(const void* r) { return r ? be16(bytes(r) + 4) : 0; }
// The setters write into the loaded table row itself, so each later reader of the same encounter
// sees the new value.
void fightEncountDataBiosSetFightFloorDataId(void* r, u16 v) {
  if (r) put16(wbytes(r) + 4, v);
}
u32 fightEncountDataBiosGetFightName(const void* r) { return r ? be32(bytes(r) + 8) : 0; }
u32 fightEncountDataBiosGetBgmSndId(const void* r) { return r ? be32(bytes(r) + 12) : 0; }
void fightEncountDataBiosSetBgmSndId(void* r, u32 v) {
  if (r) put32(wbytes(r) + 12, v);
}
u32 fightEncountDataBiosGetWipeId(const void* r) { return r ? be32(bytes(r) + 16) : 0; }
u32 fightEncountDataBiosGetSyoukaiWzxDataId(const void* r) { return r ? be32(bytes(r) + 20) : 0; }
void fightEncountDataBiosSetSyoukaiWzxDataId(void* r, u32 v) {
  if (r) put32(wbytes(r) + 20, v);
}
// A slot holds the trainer id at its start and the input device 4 bytes later. Slot 3 has them at
// 48 and 52, which ends the row; a higher slot reads as 0 and its writes are dropped.
u16 fightEncountDataBiosGetFightTrainerDataId(const void* r, u8 slot) {
  return r && slot <= 3 ? be16(bytes(r) + 24 + slot * 8) : 0;
}
void fightEncountDataBiosSetFightTrainerDataId(void* r, u8 slot, u16 v) {
  if (r && slot <= 3) put16(wbytes(r) + 24 + slot * 8, v);
}
u32 fightEncountDataBiosGetKXInputDevice(const void* r, u8 slot) {
  return r && slot <= 3 ? be32(bytes(r) + 28 + slot * 8) : 0;
}
void fightEncountDataBiosSetKXInputDevice(void* r, u8 slot, u32 v) {
  if (r && slot <= 3) put32(wbytes(r) + 28 + slot * 8, v);
}

FightEncountWipeData* fightEncountWipeDataBiosGetPtr(u32 row) {
  // The filled count may differ from the array above, so the row must pass both bounds before the
  // array is indexed.
  if (row >= fight_encount_wipe_data_number || row >= 11) return nullptr;
  return &fight_encount_wipe_data[row];
}
// Wipe rows are native structures, so their fields are read without byte swapping. A null row
// gives 0, and a null hook from fightEncountDataBiosGetWipeFunction.
u8 fightEncountDataBiosGetWipeSnapshotUse(const FightEncountWipeData* r) { return r ? r->snapshotUse : 0; }
u16 fightEncountDataBiosGetWipeEffectSndID(const FightEncountWipeData* r) { return r ? r->wipeEffectSndId : 0; }
f32 fightEncountDataBiosGetWipeEffectTime(const FightEncountWipeData* r) { return r ? r->wipeEffectTime : 0.0f; }
FightWipeHook fightEncountDataBiosGetWipeFunction(const FightEncountWipeData* r) {
  return r ? r->wipeFunction : nullptr;
}

// The encounter names its floor, and selector 7 reads the word at offset 16 of that floor's data
// row. Selectors 1 to 7 use only the id, so no floor record needs to be passed.
u32 fightEncountGetEnvSndDataId(u16 id) {
  const void* e = fightEncountDataBiosGetPtr(id);
  return fightFloorGetStatus(nullptr, fightEncountDataBiosGetFightFloorDataId(e), 7, 0);
}

// Music is chosen by the first source that is not 0: the encounter's own, the floor's, then the
// kinds of the trainers in slot order. With 0 for the first two, a slot 0 trainer whose kind has
// no music and a slot 1 trainer whose kind has 50, the answer is 50.
u32 fightEncountGetBgmSndDataId(u16 id) {
  const void* e = fightEncountDataBiosGetPtr(id);
  if (const u32 own = fightEncountDataBiosGetBgmSndId(e)) return own;
  if (const u32 floor = fightFloorGetStatus(nullptr, fightEncountDataBiosGetFightFloorDataId(e), 6, 0)) return floor;
  for (u8 slot = 0; slot < 4; ++slot) {
    const u16 trainer = fightEncountDataBiosGetFightTrainerDataId(e, slot);
    // An empty slot does not end the search, since a later slot may still hold a trainer; the same
    // goes for a trainer without a kind.
    if (trainer == 0) continue;
    const u16 kind = fightTrainerDataBiosGetKindDataId(fightTrainerDataBiosGetPtr(trainer));
    if (kind == 0) continue;
    if (const u32 music = fightTrainerKindDataBiosGetBgmSndId(fightTrainerKindDataBiosGetPtr(kind))) return music;
  }
  // With no source left the answer is 1, never 0, so callers get a nonzero id even for an
  // encounter that was not found.
  return 1;
}

// ---- Fight types and kinds. Their lookups bound the id by the count word like every
// other table: an id equal to a count that gives the number of records would read past it.

void* fightTypeDataBiosGetPtr(u16 id) { return table_row(fight_type_data, fight_type_data_number, id, 8); }
u8 fightTypeDataBiosGetTrainerNum(const void* r) { return r ? bytes(r)[0] : 0; }
u8 fightTypeDataBiosGetEntryVexlornNum(const void* r) { return r ? bytes(r)[1] : 0; }
u8 fightTypeDataBiosGetFightoutVexlornNum(const void* r) { return r ? bytes(r)[2] : 0; }
u32 fightTypeDataBiosGetName(const void* r) { return r ? be32(bytes(r) + 4) : 0; }
// Multiplies the trainers by the creatures each has out: 2 trainers with 1 each give 2, and 1
// trainer with 2 also gives 2. The product is cut to a byte before it is widened, and a missing
// type gives 0.
u16 fightTypeGetFightSideFightOutVexlornMax(u16 id) {
  const void* r = fightTypeDataBiosGetPtr(id);
  return u16(u8(fightTypeDataBiosGetTrainerNum(r) * fightTypeDataBiosGetFightoutVexlornNum(r)));
}

void* fightKindDataBiosGetPtr(u16 id) { return table_row(fight_kind_data, fight_kind_data_number, id, 32); }
// The first 25 bytes of a kind row are flags; the bound keeps a caller from reading into the name
// at offset 28. fightFloorGetStatus reaches them by number as selector minus 28, so selector 34 is
// offset 6 and selector 52 is offset 24.
u8 fightKindDataBiosGetFlag(const void* r, u32 offset) { return r && offset < 25 ? bytes(r)[offset] : 0; }
// The named getters follow the row's byte order from 0 to 24. Moving an offset here would make a
// getter disagree with the floor's selector for the same flag.
u8 fightKindDataBiosGetBackSaveDataFlag(const void* r) { return fightKindDataBiosGetFlag(r, 0); }
u8 fightKindDataBiosGetDoBadgeCheckFlag(const void* r) { return fightKindDataBiosGetFlag(r, 1); }
u8 fightKindDataBiosGetDoZukanMitaFlag(const void* r) { return fightKindDataBiosGetFlag(r, 2); }
u8 fightKindDataBiosGetDoZukanTukamaetaFlag(const void* r) { return fightKindDataBiosGetFlag(r, 3); }
u8 fightKindDataBiosGetUseItemFlag(const void* r) { return fightKindDataBiosGetFlag(r, 4); }
u8 fightKindDataBiosGetCallFlag(const void* r) { return fightKindDataBiosGetFlag(r, 5); }
u8 fightKindDataBiosGetNigeruFlag(const void* r) { return fightKindDataBiosGetFlag(r, 6); }
u8 fightKindDataBiosGetDrawFlag(const void* r) { return fightKindDataBiosGetFlag(r, 7); }
u8 fightKindDataBiosGetGetExpFlag(const void* r) { return fightKindDataBiosGetFlag(r, 8); }
u8 fightKindDataBiosGetGetOkaneFlag(const void* r) { return fightKindDataBiosGetFlag(r, 9); }
u8 fightKindDataBiosGetOkanePoolFlag(const void* r) { return fightKindDataBiosGetFlag(r, 10); }
u8 fightKindDataBiosGetGetNekoniKobanFlag(const void* r) { return fightKindDataBiosGetFlag(r, 11); }
u8 fightKindDataBiosGetGetFriendFlag(const void* r) { return fightKindDataBiosGetFlag(r, 12); }
u8 fightKindDataBiosGetGetInfectVexlrusFlag(const void* r) { return fightKindDataBiosGetFlag(r, 13); }
u8 fightKindDataBiosGetDoCriticalAttackFlag(const void* r) { return fightKindDataBiosGetFlag(r, 14); }
u8 fightKindDataBiosGetDoQuenlaAiFlag(const void* r) { return fightKindDataBiosGetFlag(r, 15); }
u8 fightKindDataBiosGetDoQuenlaMiyaburiFlag(const void* r) { return fightKindDataBiosGetFlag(r, 16); }
u8 fightKindDataBiosGetDoItemSoubiTokukoutokubouupFlag(const void* r) { return fightKindDataBiosGetFlag(r, 17); }
u8 fightKindDataBiosGetKeikentihueruFlag(const void* r) { return fightKindDataBiosGetFlag(r, 18); }
u8 fightKindDataBiosGetBossFlag(const void* r) { return fightKindDataBiosGetFlag(r, 19); }
u8 fightKindDataBiosGetDorobouFlag(const void* r) { return fightKindDataBiosGetFlag(r, 20); }
u8 fightKindDataBiosGetMonohiroiFlag(const void* r) { return fightKindDataBiosGetFlag(r, 21); }
u8 fightKindDataBiosGetDarkvexlornHypermodeFlag(const void* r) { return fightKindDataBiosGetFlag(r, 22); }
u8 fightKindDataBiosGetVexlornStatusMenuSubbarFlag(const void* r) { return fightKindDataBiosGetFlag(r, 23); }
u8 fightKindDataBiosGetHostEnemyMsgFlag(const void* r) { return fightKindDataBiosGetFlag(r, 24); }
u32 fightKindDataBiosGetName(const void* r) { return r ? be32(bytes(r) + 28) : 0; }

// Holds a value within 0 to 12: -3 becomes 0 and 15 becomes 12.
s32 fightAbicntFitMinMax(s32 value) { return value < 0 ? 0 : value > 12 ? 12 : value; }

// ---- Floors and sides

void* fightFloorDataBiosGetPtr(u16 id) { return table_row(fight_floor_data, fight_floor_data_number, id, 24); }

// The selectors are the ones fightFloorGetStatus forwards for 1 to 7, so the numbering must stay
// the same in both. Only selector 3 uses the index, for the two halfwords at 20 and 22; 6 and 7
// are the words the music and environment sound lookups ask for.
u32 fightFloorDataBiosGetField(const void* r, u32 selector, u32 index) {
  if (r == nullptr) return 0;
  const u8* b = bytes(r);
  switch (selector) {
    case 1: return be32(b + 4);
    case 2: return be16(b + 2);
    case 3: return index <= 1 ? be16(b + 20 + index * 2) : 0;
    case 4: return b[0];
    case 5: return be32(b + 8);
    case 6: return be32(b + 12);
    case 7: return be32(b + 16);
    default: return 0;
  }
}

// Mirrors the getter's offsets, and the two must change together. Values are cut to the field's
// width: 300 written through selector 4 is stored as 44.
void fightFloorDataBiosSetField(void* r, u32 selector, u32 index, u32 value) {
  if (r == nullptr) return;
  u8* b = wbytes(r);
  switch (selector) {
    case 1: put32(b + 4, value); break;
    case 2: put16(b + 2, u16(value)); break;
    case 3:
      // An index above 1 is dropped, because offset 24 is already the next floor's row.
      if (index <= 1) put16(b + 20 + index * 2, u16(value));
      break;
    case 4: b[0] = u8(value); break;
    case 5: put32(b + 8, value); break;
    case 6: put32(b + 12, value); break;
    case 7: put32(b + 16, value); break;
    default: break;
  }
}

void* fightSideDataBiosGetPtr(u16 id) { return table_row(fight_side_data, fight_side_data_number, id, 20); }
u16 fightSideDataBiosGetYrot(const void* r) { return r ? be16(bytes(r)) : 0; }
// Two words for the trainer windows at 4 and 8 are followed by two for the creature windows at 12
// and 16, which ends the 20-byte row; an index above 1 reads as 0.
u32 fightSideDataBiosGetTrainerWindow(const void* r, u32 i) { return r && i <= 1 ? be32(bytes(r) + 4 + i * 4) : 0; }
u32 fightSideDataBiosGetVexlornWindow(const void* r, u32 i) { return r && i <= 1 ? be32(bytes(r) + 12 + i * 4) : 0; }

void* fightTargetDataBiosGetPtr(u16 id) { return table_row(fight_target_data, fight_target_data_number, id, 8); }
u8 fightTargetDataBiosGetStatusKid(const void* r) { return r ? bytes(r)[0] : 0; }
u8 fightTargetDataBiosGetRelativeFlag(const void* r) { return r ? bytes(r)[1] : 0; }
// The word is signed, so 0xFFFFFFFF in the row reads as -1.
s32 fightTargetDataBiosGetBuff(const void* r) { return r ? s32(be32(bytes(r) + 4)) : 0; }

// ---- Trainer kinds and trainers

void* fightTrainerKindDataBiosGetPtr(u16 id) {
  return table_row(fight_trainer_kind_data, fight_trainer_kind_data_number, id, 12);
}
u16 fightTrainerKindDataBiosGetSyoukinBairitu(const void* r) { return r ? be16(bytes(r)) : 0; }
u32 fightTrainerKindDataBiosGetPrefixName(const void* r) { return r ? be32(bytes(r) + 4) : 0; }
// This is the last source fightEncountGetBgmSndDataId tries before its fixed fallback; 0 means
// that the kind has no music of its own.
u32 fightTrainerKindDataBiosGetBgmSndId(const void* r) { return r ? be32(bytes(r) + 8) : 0; }

void* fightTrainerDataBiosGetPtr(u16 id) { return table_row(lbl_80478F24, lbl_80478F20, id, 52); }
// The count word is read without swapping, because count slot 4 has turned it native in place.
// Without a count address the answer is 0.
u32 fightTrainerDataCount(void) { return lbl_80478F20 != 0 ? *at<u32>(lbl_80478F20) : 0; }
u16 fightTrainerDataBiosGetKindDataId(const void* r) { return r ? be16(bytes(r) + 2) : 0; }
// The kind decides the trainer's music as well, so changing it can change what
// fightEncountGetBgmSndDataId answers for this trainer's encounters.
void fightTrainerDataBiosSetKindDataId(void* r, u16 kind) {
  if (r) put16(wbytes(r) + 2, kind);
}
u32 fightTrainerDataBiosGetNameMsgId(const void* r) { return r ? be32(bytes(r) + 8) : 0; }
u16 fightTrainerDataBiosGetAiDataId(const void* r) { return r ? be16(bytes(r) + 6) : 0; }
// Four message ids run from offset 36 to the end of the 52-byte row: index 3 lies at 48.
u32 fightTrainerDataBiosGetFightMsgId(const void* r, u32 i) { return r && i <= 3 ? be32(bytes(r) + 36 + i * 4) : 0; }
u8 fn_801FCCAC(const void* r) { return r ? bytes(r)[0] : 0; }
u16 fn_801FCC3C(const void* r) { return r ? be16(bytes(r) + 4) : 0; }
// Eight halfwords from offset 20; index 7 lies at 34, right before the message ids at 36.
u16 fn_801FCC08(const void* r, u32 i) { return r && i <= 7 ? be16(bytes(r) + 20 + i * 2) : 0; }
u32 fn_801FCBF0(const void* r) { return r ? be32(bytes(r) + 12) : 0; }
u32 fn_801FCBA4(const void* r) { return r ? be32(bytes(r) + 16) : 0; }

void* fightKoukaDataBiosGetPtr(u16 id) { return table_row(fight_kouka_data, fight_kouka_data_number, id, 6); }
// The three fields are read as native halfwords, unlike the other tables here: the fill below
// describes each record as three 2-byte fields. Using be16 here would reverse them.
u16 fightKoukaDataBiosGetFightJoukenDataId(const void* r) { return r ? static_cast<const u16*>(r)[0] : 0; }
u16 fightKoukaDataBiosGetFightTargetDataId(const void* r) { return r ? static_cast<const u16*>(r)[1] : 0; }
u16 fightKoukaDataBiosGetKoukaDataId(const void* r) { return r ? static_cast<const u16*>(r)[2] : 0; }

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_80478F10, 0x80478F10);
VASK_DATA_ZERO(lbl_80478F14, 0x80478F14);
VASK_DATA_ZERO(lbl_80478F20, 0x80478F20);
VASK_DATA_ZERO(lbl_80478F24, 0x80478F24);
VASK_DATA_ZERO(lbl_80478F30, 0x80478F30);
// The trainers', trainer creatures' and AI data's counts lie in the common module,
// big-endian there: count slots 4 to 6 turn them native.
VASK_DATA_NAMES(pc_common_rel_count_slots, 4, lbl_80478F20);
// Words 5 and 6 go with the trainer creatures and the AI data. These counts are turned native
// where they lie, so their holders go on pointing at the original place.
VASK_DATA_NAMES(pc_common_rel_count_slots, 5, lbl_80478F10);
VASK_DATA_NAMES(pc_common_rel_count_slots, 6, lbl_80478F30);
VASK_DATA_ZERO(lbl_80478F34, 0x80478F34);

// The target rows and the effect links lie where the first word their readers load
// points, and each count where the second points (the console keeps the address of a
// table's count): the count filled into a word of the program's, whose address the count
// holder gets. The effect links' reader is the effect step's first call; the target rows'
// the third call of the creature's status window lookup, the first call of a bound
// drawing step.
VASK_DATA_PLAIN_COUNTED(kx_gamedata_fight_target, 0, 8, 0, 64);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_fight_target, fightTargetDataBiosGetPtr, "pointers", 1, 2);
// Only the count is swapped to native order; the target rows stay as stored for be32 in their
// getters.
VASK_DATA_SWAPPED(kx_gamedata_fight_target_count, 0, 4, 4);
VASK_DATA_AT_CODE(kx_gamedata_fight_target_count, fightTargetDataBiosGetPtr, "pointer", 2);
// The holders get the addresses of the array and of its count, which gives
// fightTargetDataBiosGetPtr the two words it passes to table_row. Without them the rows would be
// in place but out of the lookup's reach.
VASK_DATA_HOLDER(fight_target_data, kx_gamedata_fight_target);
VASK_DATA_HOLDER(fight_target_data_number, kx_gamedata_fight_target_count);
VASK_DATA_RECORDS_COUNTED(kx_gamedata_fight_kouka, 0, 6, 6, 0, 1024, "0:2 2:2 4:2");
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_fight_kouka, fightKoukaDataBiosGetPtr, "pointers", 1, 2);
VASK_DATA_SWAPPED(kx_gamedata_fight_kouka_count, 0, 4, 4);
VASK_DATA_AT_CODE(kx_gamedata_fight_kouka_count, fightKoukaDataBiosGetPtr, "pointer", 2);
VASK_DATA_HOLDER(fight_kouka_data, kx_gamedata_fight_kouka);
VASK_DATA_HOLDER(fight_kouka_data_number, kx_gamedata_fight_kouka_count);
// The start wipes' row count: the one word their row reader loads.
VASK_DATA_SWAPPED(fight_encount_wipe_data_number, 0, 4, 4);
// The row reader is matched by a plain load here, not by a pointer as for the other counts, in
// keeping with a word that holds the count directly.
VASK_DATA_AT_CODE(fight_encount_wipe_data_number, fightEncountWipeDataBiosGetPtr, "load", 0);

// The encounters, the battle kinds and the floors lie where the first word each reader
// loads points, their counts where the second points. The encounter's start asks first
// for its encounter, then (after setting up the floor and stopping the mail) for the
// floor's status and the battle kind; the floor's status asks for its row first.
VASK_DATA_PLAIN_COUNTED(kx_gamedata_fight_encount, 0, 56, 0, 1024);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_fight_encount, fightEncountDataBiosGetPtr, "pointers", 1, 2);
// The pattern for a table repeats from here: rows kept as stored, a native count, then the two
// holders. The row size given to the fill has to equal the one in the lookup, 56 for encounters.
VASK_DATA_SWAPPED(kx_gamedata_fight_encount_count, 0, 4, 4);
VASK_DATA_AT_CODE(kx_gamedata_fight_encount_count, fightEncountDataBiosGetPtr, "pointer", 2);
VASK_DATA_HOLDER(fight_encount_data, kx_gamedata_fight_encount);
VASK_DATA_HOLDER(fight_encount_data_number, kx_gamedata_fight_encount_count);
VASK_DATA_PLAIN_COUNTED(kx_gamedata_fight_kind, 0, 32, 0, 256);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_fight_kind, fightKindDataBiosGetPtr, "pointers", 1, 2);
VASK_DATA_SWAPPED(kx_gamedata_fight_kind_count, 0, 4, 4);
VASK_DATA_AT_CODE(kx_gamedata_fight_kind_count, fightKindDataBiosGetPtr, "pointer", 2);
VASK_DATA_HOLDER(fight_kind_data, kx_gamedata_fight_kind);
VASK_DATA_HOLDER(fight_kind_data_number, kx_gamedata_fight_kind_count);
VASK_DATA_PLAIN_COUNTED(kx_gamedata_fight_floor, 0, 24, 0, 512);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_fight_floor, fightFloorDataBiosGetPtr, "pointers", 1, 2);
VASK_DATA_SWAPPED(kx_gamedata_fight_floor_count, 0, 4, 4);
VASK_DATA_AT_CODE(kx_gamedata_fight_floor_count, fightFloorDataBiosGetPtr, "pointer", 2);
VASK_DATA_HOLDER(fight_floor_data, kx_gamedata_fight_floor);
VASK_DATA_HOLDER(fight_floor_data_number, kx_gamedata_fight_floor_count);
// The trainer kinds' reader: the battle music's lookup (the battle music native's first
// call) asks for a trainer's kind four calls after its one call of the floor's status.
VASK_DATA_PLAIN_COUNTED(kx_gamedata_fight_trainer_kind, 0, 12, 0, 256);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_fight_trainer_kind, fightTrainerKindDataBiosGetPtr, "pointers", 1, 2);
VASK_DATA_SWAPPED(kx_gamedata_fight_trainer_kind_count, 0, 4, 4);
VASK_DATA_AT_CODE(kx_gamedata_fight_trainer_kind_count, fightTrainerKindDataBiosGetPtr, "pointer", 2);
VASK_DATA_HOLDER(fight_trainer_kind_data, kx_gamedata_fight_trainer_kind);
VASK_DATA_HOLDER(fight_trainer_kind_data_number, kx_gamedata_fight_trainer_kind_count);
// The distance shows in fightEncountGetBgmSndDataId: after fightFloorGetStatus come the slot's
// trainer id, the trainer's row and its kind id, and the fourth call is
// fightTrainerKindDataBiosGetPtr.
VASK_DATA_CALLED_AFTER(fightTrainerKindDataBiosGetPtr, fightEncountGetBgmSndDataId, fightFloorGetStatus, 4);
// The fight types and the sides: their readers are learned in battle/fight_menu.cpp.
VASK_DATA_PLAIN_COUNTED(kx_gamedata_fight_type, 0, 8, 0, 64);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_fight_type, fightTypeDataBiosGetPtr, "pointers", 1, 2);
VASK_DATA_SWAPPED(kx_gamedata_fight_type_count, 0, 4, 4);
VASK_DATA_AT_CODE(kx_gamedata_fight_type_count, fightTypeDataBiosGetPtr, "pointer", 2);
VASK_DATA_HOLDER(fight_type_data, kx_gamedata_fight_type);
VASK_DATA_HOLDER(fight_type_data_number, kx_gamedata_fight_type_count);
VASK_DATA_PLAIN_COUNTED(kx_gamedata_fight_side, 0, 20, 0, 256);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_fight_side, fightSideDataBiosGetPtr, "pointers", 1, 2);
VASK_DATA_SWAPPED(kx_gamedata_fight_side_count, 0, 4, 4);
VASK_DATA_AT_CODE(kx_gamedata_fight_side_count, fightSideDataBiosGetPtr, "pointer", 2);
VASK_DATA_HOLDER(fight_side_data, kx_gamedata_fight_side);
VASK_DATA_HOLDER(fight_side_data_number, kx_gamedata_fight_side_count);

// The AI's add/sub records: no reader with a console address reaches them but through the
// trainer router, so they lie where the one run of 553 records of 20 bytes holds in every
// record a value the AI adds, between -200 and 200. Kept as stored (the accessors read them
// big-endian); the count holder keeps the address of their count, as the console's does.
VASK_DATA_PLAIN_COUNTED(kx_gamedata_fight_ai_addsub, 0, 20, 0, 553);
// The pattern fixes the run at 553 records, 553 * 20 = 11060 bytes, and checks the signed 4-byte
// value at offset 0 of each.
VASK_DATA_MATCH(kx_gamedata_fight_ai_addsub, "rows=553 0:4s=-200..200");
VASK_DATA_COUNT(kx_gamedata_fight_ai_addsub_rows, kx_gamedata_fight_ai_addsub);
VASK_DATA_HOLDER(fight_trainer_ai_value_addsub_data, kx_gamedata_fight_ai_addsub);
VASK_DATA_HOLDER(fight_trainer_ai_value_addsub_data_number, kx_gamedata_fight_ai_addsub_rows);
VASK_DATA_OPTIONAL(kx_gamedata_fight_ai_addsub, "the computer trainers weigh their moves without the adjustments");
