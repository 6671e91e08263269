// The battle's game-data tables: encounters, fight types and kinds, start wipes, floors,
// sides, targets, trainer kinds, trainers, trainer creatures, AI data and effect links.
#include "battle/fight_data.h"

#include "battle/fight_floor.h"
#include "battle_internal.h"
#include "movie/fade.h"

using namespace battle;

extern "C" {

u32 fight_encount_data, fight_encount_data_number;
u32 fight_type_data, fight_type_data_number;
u32 fight_kind_data, fight_kind_data_number;
u32 fight_floor_data, fight_floor_data_number;
u32 fight_side_data, fight_side_data_number;
u32 fight_target_data, fight_target_data_number;
u32 fight_kouka_data, fight_kouka_data_number;
u32 fight_trainer_kind_data, fight_trainer_kind_data_number;
u32 lbl_80478F24, lbl_80478F20;
u32 lbl_80478F14, lbl_80478F10;
u32 lbl_80478F34, lbl_80478F30;
u32 fight_trainer_ai_value_addsub_data, fight_trainer_ai_value_addsub_data_number;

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
u32 fight_encount_wipe_data_number;

// ---- Encounters

void* fightEncountDataBiosGetPtr(u16 id) { return table_row(fight_encount_data, fight_encount_data_number, id, 56); }
u8 fightEncountDataBiosGetFightKind(const void* r) { return r ? bytes(r)[0] : 0; }
void fightEncountDataBiosSetFightKind(void* r, u8 v) {
  if (r) wbytes(r)[0] = v;
}
u8 fightEncountDataBiosGetTrainer(const void* r) { return r ? bytes(r)[1] : 0; }
void fightEncountDataBiosSetTrainer(void* r, u8 v) {
  if (r) wbytes(r)[1] = v;
}
u8 fightEncountDataBiosGetZenmetuFlag(const void* r) { return r ? bytes(r)[2] : 0; }
u16 fightEncountDataBiosGetFightFloorDataId(const void* r) { return r ? be16(bytes(r) + 4) : 0; }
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
  if (row >= fight_encount_wipe_data_number || row >= 11) return nullptr;
  return &fight_encount_wipe_data[row];
}
u8 fightEncountDataBiosGetWipeSnapshotUse(const FightEncountWipeData* r) { return r ? r->snapshotUse : 0; }
u16 fightEncountDataBiosGetWipeEffectSndID(const FightEncountWipeData* r) { return r ? r->wipeEffectSndId : 0; }
f32 fightEncountDataBiosGetWipeEffectTime(const FightEncountWipeData* r) { return r ? r->wipeEffectTime : 0.0f; }
FightWipeHook fightEncountDataBiosGetWipeFunction(const FightEncountWipeData* r) {
  return r ? r->wipeFunction : nullptr;
}

u32 fightEncountGetEnvSndDataId(u16 id) {
  const void* e = fightEncountDataBiosGetPtr(id);
  return fightFloorGetStatus(nullptr, fightEncountDataBiosGetFightFloorDataId(e), 7, 0);
}

u32 fightEncountGetBgmSndDataId(u16 id) {
  const void* e = fightEncountDataBiosGetPtr(id);
  if (const u32 own = fightEncountDataBiosGetBgmSndId(e)) return own;
  if (const u32 floor = fightFloorGetStatus(nullptr, fightEncountDataBiosGetFightFloorDataId(e), 6, 0)) return floor;
  for (u8 slot = 0; slot < 4; ++slot) {
    const u16 trainer = fightEncountDataBiosGetFightTrainerDataId(e, slot);
    if (trainer == 0) continue;
    const u16 kind = fightTrainerDataBiosGetKindDataId(fightTrainerDataBiosGetPtr(trainer));
    if (kind == 0) continue;
    if (const u32 music = fightTrainerKindDataBiosGetBgmSndId(fightTrainerKindDataBiosGetPtr(kind))) return music;
  }
  return 1;
}

// ---- Fight types and kinds. Their lookups bound the id by the count word like every
// other table: an id equal to a count that gives the number of records would read past it.

void* fightTypeDataBiosGetPtr(u16 id) { return table_row(fight_type_data, fight_type_data_number, id, 8); }
u8 fightTypeDataBiosGetTrainerNum(const void* r) { return r ? bytes(r)[0] : 0; }
u8 fightTypeDataBiosGetEntryVexlornNum(const void* r) { return r ? bytes(r)[1] : 0; }
u8 fightTypeDataBiosGetFightoutVexlornNum(const void* r) { return r ? bytes(r)[2] : 0; }
u32 fightTypeDataBiosGetName(const void* r) { return r ? be32(bytes(r) + 4) : 0; }
u16 fightTypeGetFightSideFightOutVexlornMax(u16 id) {
  const void* r = fightTypeDataBiosGetPtr(id);
  return u16(u8(fightTypeDataBiosGetTrainerNum(r) * fightTypeDataBiosGetFightoutVexlornNum(r)));
}

void* fightKindDataBiosGetPtr(u16 id) { return table_row(fight_kind_data, fight_kind_data_number, id, 32); }
u8 fightKindDataBiosGetFlag(const void* r, u32 offset) { return r && offset < 25 ? bytes(r)[offset] : 0; }
u8 fightKindDataBiosGetDrawFlag(const void* r) { return fightKindDataBiosGetFlag(r, 7); }
u32 fightKindDataBiosGetName(const void* r) { return r ? be32(bytes(r) + 28) : 0; }

s32 fightAbicntFitMinMax(s32 value) { return value < 0 ? 0 : value > 12 ? 12 : value; }

// ---- Floors and sides

void* fightFloorDataBiosGetPtr(u16 id) { return table_row(fight_floor_data, fight_floor_data_number, id, 24); }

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

void fightFloorDataBiosSetField(void* r, u32 selector, u32 index, u32 value) {
  if (r == nullptr) return;
  u8* b = wbytes(r);
  switch (selector) {
    case 1: put32(b + 4, value); break;
    case 2: put16(b + 2, u16(value)); break;
    case 3:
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
u32 fightSideDataBiosGetTrainerWindow(const void* r, u32 i) { return r && i <= 1 ? be32(bytes(r) + 4 + i * 4) : 0; }
u32 fightSideDataBiosGetVexlornWindow(const void* r, u32 i) { return r && i <= 1 ? be32(bytes(r) + 12 + i * 4) : 0; }

void* fightTargetDataBiosGetPtr(u16 id) { return table_row(fight_target_data, fight_target_data_number, id, 8); }
u8 fightTargetDataBiosGetStatusKid(const void* r) { return r ? bytes(r)[0] : 0; }
u8 fightTargetDataBiosGetRelativeFlag(const void* r) { return r ? bytes(r)[1] : 0; }
s32 fightTargetDataBiosGetBuff(const void* r) { return r ? s32(be32(bytes(r) + 4)) : 0; }

// ---- Trainer kinds, trainers, trainer creatures, AI data

void* fightTrainerKindDataBiosGetPtr(u16 id) {
  return table_row(fight_trainer_kind_data, fight_trainer_kind_data_number, id, 12);
}
u16 fightTrainerKindDataBiosGetSyoukinBairitu(const void* r) { return r ? be16(bytes(r)) : 0; }
u32 fightTrainerKindDataBiosGetPrefixName(const void* r) { return r ? be32(bytes(r) + 4) : 0; }
u32 fightTrainerKindDataBiosGetBgmSndId(const void* r) { return r ? be32(bytes(r) + 8) : 0; }

void* fightTrainerDataBiosGetPtr(u16 id) { return table_row(lbl_80478F24, lbl_80478F20, id, 52); }
u16 fightTrainerDataBiosGetKindDataId(const void* r) { return r ? be16(bytes(r) + 2) : 0; }
void fightTrainerDataBiosSetKindDataId(void* r, u16 kind) {
  if (r) put16(wbytes(r) + 2, kind);
}
u32 fightTrainerDataBiosGetNameMsgId(const void* r) { return r ? be32(bytes(r) + 8) : 0; }
u16 fightTrainerDataBiosGetAiDataId(const void* r) { return r ? be16(bytes(r) + 6) : 0; }
u32 fightTrainerDataBiosGetFightMsgId(const void* r, u32 i) { return r && i <= 3 ? be32(bytes(r) + 36 + i * 4) : 0; }
u8 fn_801FCCAC(const void* r) { return r ? bytes(r)[0] : 0; }
u16 fn_801FCC3C(const void* r) { return r ? be16(bytes(r) + 4) : 0; }
u16 fn_801FCC08(const void* r, u32 i) { return r && i <= 7 ? be16(bytes(r) + 20 + i * 2) : 0; }
u32 fn_801FCBF0(const void* r) { return r ? be32(bytes(r) + 12) : 0; }
u32 fn_801FCBA4(const void* r) { return r ? be32(bytes(r) + 16) : 0; }

void* fightTrainerVexlornDataBiosGetPtr(u16 id) { return table_row(lbl_80478F14, lbl_80478F10, id, 80); }
void* fightTrainerAiDataBiosGetPtr(u16 id) { return table_row(lbl_80478F34, lbl_80478F30, id, 40); }
void* fightTrainerAiValueAddsubDataBiosGetPtr(u16 id) {
  return table_row(fight_trainer_ai_value_addsub_data, fight_trainer_ai_value_addsub_data_number, id, 20);
}

namespace {

// Trainer-creature field: (offset, width, signed) by selector 14-29.
u32 creature_field(const u8* b, u16 sel, u32 i, bool& ok) {
  ok = true;
  switch (sel) {
    case 14: return be32(b + 20);
    case 15: return i <= 5 ? u32(s32(s8(b[28 + i]))) : (ok = false, 0u);
    case 16: return i <= 5 ? u32(s32(s16(be16(b + 34 + i * 2)))) : (ok = false, 0u);
    case 17: return b[4];
    case 18: return be16(b + 12);
    case 19: return b[3];
    case 20: return u32(s32(s8(b[0])));
    case 21: return be16(b + 10);
    case 22: return be32(b + 16);
    case 23: return i <= 3 ? be32(b + 48 + i * 8 + 4) : (ok = false, 0u);
    case 24: return i <= 3 ? b[48 + i * 8] : (ok = false, 0u);
    case 25: return u32(s32(s16(be16(b + 8))));
    case 26: return u32(s32(s8(b[1])));
    case 27: return u32(s32(s8(b[2])));
    case 28: return b[5];
    case 29: return b[6];
    default: return ok = false, 0u;
  }
}

}  // namespace

u32 fightTrainerVexlornDataBiosGetNickname(const void* r) {
  bool ok;
  return r ? creature_field(bytes(r), 14, 0, ok) : 0;
}
u16 fightTrainerVexlornDataBiosGetDarkVexlornFlag(const void* r) {
  bool ok;
  return r ? u16(creature_field(bytes(r), 19, 0, ok)) : 0;
}

u32 fightTrainerDataGetStatus(u16 dataId, u16 sel, u32 i) {
  if (sel >= 1 && sel <= 9) {
    const u8* b = static_cast<const u8*>(fightTrainerDataBiosGetPtr(dataId));
    if (b == nullptr) return 0;
    switch (sel) {
      case 1: return b[0];
      case 2: return be16(b + 6);
      case 3: return be32(b + 8);
      case 4: return be16(b + 2);
      case 5: return be16(b + 4);
      case 6: return i <= 7 ? be16(b + 20 + i * 2) : 0;
      case 7: return be32(b + 12);
      case 8: return i <= 3 ? be32(b + 36 + i * 4) : 0;
      case 9: return be32(b + 16);
    }
  }
  if (sel >= 14 && sel <= 29) {
    const u8* b = static_cast<const u8*>(fightTrainerVexlornDataBiosGetPtr(dataId));
    bool ok;
    if (b == nullptr) {
      // Signed fields of a missing record read -1.
      return (sel == 15 || sel == 16 || sel == 20 || sel == 22 || sel == 23 || sel == 25 || sel == 26 || sel == 27)
                 ? 0xFFFFFFFFu
                 : 0;
    }
    return creature_field(b, sel, i, ok);
  }
  if (sel >= 31 && sel <= 60) {
    const u8* b = static_cast<const u8*>(fightTrainerAiDataBiosGetPtr(dataId));
    if (b == nullptr) return 0;
    if (sel <= 56) return b[sel - 31];
    if (i > 1) return 0;
    switch (sel) {
      case 57: return b[32 + i * 2];
      case 58: return b[33 + i * 2];
      case 59: return b[36 + i * 2];
      case 60: return b[37 + i * 2];
    }
  }
  if (sel >= 62 && sel <= 65) {
    const u8* b = static_cast<const u8*>(fightTrainerAiValueAddsubDataBiosGetPtr(dataId));
    if (b == nullptr) return 0;
    switch (sel) {
      case 62: return be32(b);
      case 63: return be32(b + 12);
      case 64: return be32(b + 4);
      case 65: return be32(b + 8);
    }
  }
  return 0;
}

void fightTrainerDataSetStatus(u16 dataId, u16 sel, u32 i, u32 v) {
  if (sel >= 1 && sel <= 9) {
    u8* b = static_cast<u8*>(fightTrainerDataBiosGetPtr(dataId));
    if (b == nullptr) return;
    switch (sel) {
      case 1: b[0] = u8(v); break;
      case 2: put16(b + 6, u16(v)); break;
      case 3: put32(b + 8, v); break;
      case 4: put16(b + 2, u16(v)); break;
      case 5: put16(b + 4, u16(v)); break;
      case 6:
        if (i <= 7) put16(b + 20 + i * 2, u16(v));
        break;
      case 7: put32(b + 12, v); break;
      case 8:
        if (i <= 3) put32(b + 36 + i * 4, v);
        break;
      case 9: put32(b + 16, v); break;
    }
  } else if (sel >= 31 && sel <= 56) {
    if (u8* b = static_cast<u8*>(fightTrainerAiDataBiosGetPtr(dataId))) b[sel - 31] = u8(v);
  }
}

void* fightKoukaDataBiosGetPtr(u16 id) { return table_row(fight_kouka_data, fight_kouka_data_number, id, 6); }
u16 fightKoukaDataBiosGetFightJoukenDataId(const void* r) { return r ? static_cast<const u16*>(r)[0] : 0; }
u16 fightKoukaDataBiosGetFightTargetDataId(const void* r) { return r ? static_cast<const u16*>(r)[1] : 0; }
u16 fightKoukaDataBiosGetKoukaDataId(const void* r) { return r ? static_cast<const u16*>(r)[2] : 0; }

}  // extern "C"
