// Condition slots by condition id, and the move and item use records of a creature on
// the field.
#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_records.h"
#include "game/kx_math.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle_internal.h"
#include "records/effect_records.h"
#include "records/vexlorn.h"
#include "records/waza_data.h"

using namespace battle;

extern "C" {

u8 lbl_8035BBA8[1720];
u32 lbl_80478B48;
u8 lbl_80375A08[8 * 24];
u32 lbl_80478D28;
u8 lbl_80478D30[6 * 8];
u32 lbl_80478D38;

}  // extern "C"

namespace {

const u8* condition_row(u16 id) {
  if (id >= lbl_80478B48 || id >= 86) return nullptr;
  return lbl_8035BBA8 + size_t(id) * 20;
}

// How many slots each owner hands out under the selector that its rows name.
u32 owner_slot_count(u8 kind, u16 selector) {
  switch (kind) {
    case 5:
      if (selector == 216) return 52;
      if (selector == 205 || selector == 124 || selector == 200) return 1;
      return 0;
    case 6: return selector == 42 ? 9 : 0;
    case 7: return selector == 9 ? 1 : 0;
    case 8: return selector == 6 ? 6 : 0;
    default: return 0;
  }
}

// The slot of condition `id` in owner, or null. A row whose slot index lies outside its
// owner's array is refused with a line rather than written past the array.
FieldStatusEntry* slot_of(void* owner, u16 id) {
  if (owner == nullptr || id == 0) return nullptr;
  const u8 kind = joutaiDataBiosGetObjectKind(id);
  const u16 selector = joutaiDataBiosGetStatus(id);
  const u8 index = joutaiDataBiosGetUseBanme(id);
  const u32 array = statusGetStatus(kind, owner, 0, selector, 0);
  if (array == 0) return nullptr;
  const u32 slots = owner_slot_count(kind, selector);
  if (index >= slots) {
    OSReport("[battle] condition %u: slot %u outside its owner's %u slots (kind %u selector %u), refused\n", id, index,
             slots, kind, selector);
    return nullptr;
  }
  return at<FieldStatusEntry>(array) + index;
}

FieldStatusEntry* held_slot(void* owner, u16 id) {
  FieldStatusEntry* s = slot_of(owner, id);
  return s != nullptr && s->id == id ? s : nullptr;
}

}  // namespace

extern "C" {

u8 joutaiDataBiosGetObjectKind(u16 id) { return condition_row(id) ? condition_row(id)[0] : 0; }
u8 joutaiDataBiosGetUseBanme(u16 id) { return condition_row(id) ? condition_row(id)[1] : 0; }
u8 joutaiDataBiosGetWriteMode(u16 id) { return condition_row(id) ? condition_row(id)[2] : 0; }
u8 joutaiDataBiosGetMaxCount(u16 id) { return condition_row(id) ? condition_row(id)[3] : 0; }
u8 joutaiDataBiosGetKaisuuDataId(u16 id) { return condition_row(id) ? condition_row(id)[4] : 0; }
u16 joutaiDataBiosGetStatus(u16 id) { return condition_row(id) ? be16(condition_row(id) + 8) : 0; }
u16 joutaiDataBiosGetSameJoutai(u16 id) { return condition_row(id) ? be16(condition_row(id) + 10) : 0; }
u32 joutaiDataBiosGetName(u16 id) { return condition_row(id) ? be32(condition_row(id) + 16) : 0; }

void joutaiInitAry(FieldStatusEntry* base, u32 count) {
  if (base != nullptr) memset(base, 0, sizeof(FieldStatusEntry) * count);
}

u8 joutaiIsJoutaiDataId(void* owner, u16 id) { return held_slot(owner, id) != nullptr; }

void joutaiInitJoutaiDataId(void* owner, u16 id) {
  if (FieldStatusEntry* s = held_slot(owner, id)) memset(s, 0, sizeof *s);
}

void joutaiWriteJoutaiDataId(void* owner, u16 id, u16 user) {
  FieldStatusEntry* s = slot_of(owner, id);
  if (s == nullptr) return;
  const u8 oldCount = s->count;
  memset(s, 0, sizeof *s);
  s->id = id;
  s->sub_id = user;
  s->byte4 = u8(kaisuuGetKaisuu(joutaiDataBiosGetKaisuuDataId(id)));
  if (joutaiDataBiosGetWriteMode(id) == 4) {
    const u32 raised = u32(oldCount) + 1;
    const u8 most = joutaiDataBiosGetMaxCount(id);
    s->count = u8(raised > most ? most : raised);
  }
}

u32 joutaiCheckWriteJoutaiDataId(void* owner, u16 id) {
  if (id == 0) return 1;
  FieldStatusEntry* s = slot_of(owner, id);
  if (s == nullptr) return 0;
  const u16 cur = s->id;
  switch (joutaiDataBiosGetWriteMode(id)) {
    case 0:
    case 1: return 2;
    case 2: return cur == 0 ? 2 : 1;
    case 3: return cur != 0 && (cur == id || joutaiDataBiosGetSameJoutai(cur) == id) ? 1 : 2;
    case 4: return cur != 0 && cur != id && joutaiDataBiosGetSameJoutai(cur) != id ? 1 : 2;
    default: return 0;
  }
}

u32 joutaiGetBuff(void* owner, u16 id) {
  const FieldStatusEntry* s = held_slot(owner, id);
  return s ? s->value : 0;
}
s32 joutaiGetKaisuuJoutaiDataId(void* owner, u16 id) {
  const FieldStatusEntry* s = held_slot(owner, id);
  return s ? s->byte4 : -1;
}
s32 joutaiGetNowKaisuuJoutaiDataId(void* owner, u16 id) {
  const FieldStatusEntry* s = held_slot(owner, id);
  return s ? s->byte5 : -1;
}
s32 joutaiGetCountAsJoutaiDataId(void* owner, u16 id) {
  const FieldStatusEntry* s = held_slot(owner, id);
  return s ? s->count : -1;
}

u16 joutaiGetIdBuff(void* owner, u16 id) {
  const FieldStatusEntry* s = held_slot(owner, id);
  return s ? s->half_c : 0;
}
u32 joutaiGetUserFightTargetId(void* owner, u16 id) {
  const FieldStatusEntry* s = held_slot(owner, id);
  return s ? s->sub_id : 0;
}
void joutaiSetBuff(void* owner, u16 id, u32 value) {
  if (FieldStatusEntry* s = held_slot(owner, id)) s->value = value;
}
void joutaiSetIdBuff(void* owner, u16 id, u16 value) {
  if (FieldStatusEntry* s = held_slot(owner, id)) s->half_c = value;
}
void joutaiSetKaisuuJoutaiDataId(void* owner, u16 id, s32 value) {
  if (FieldStatusEntry* s = held_slot(owner, id)) s->byte4 = u8(value);
}
void joutaiSetNowKaisuuJoutaiDataId(void* owner, u16 id, s32 value) {
  if (FieldStatusEntry* s = held_slot(owner, id)) s->byte5 = u8(value);
}
void joutaiSetCountAsJoutaiDataId(void* owner, u16 id, s32 value) {
  if (FieldStatusEntry* s = held_slot(owner, id)) s->count = u8(value);
}
void joutaiCopy(void* dst, void* src, u16 id) {
  const FieldStatusEntry* from = held_slot(src, id);
  FieldStatusEntry* to = slot_of(dst, id);
  if (from != nullptr && to != nullptr) *to = *from;
}

// ---- Battle conditions

namespace {

const u8* jouken_row(u16 id) { return id < lbl_80478D28 && id < 8 ? lbl_80375A08 + id * 24 : nullptr; }
const u8* link_row(u16 id) { return id < lbl_80478D38 && id < 8 ? lbl_80478D30 + id * 6 : nullptr; }
u16 h16(const u8* p) {
  u16 v;
  memcpy(&v, p, 2);
  return v;
}

bool compare(u16 rowId, void* target) {
  const u8* row = jouken_row(rowId);
  const s32 a = fightJoukenGetValue(rowId, 0, target);
  const s32 b = fightJoukenGetValue(rowId, 1, target);
  switch (row ? row[0] : 255) {
    case 0: return true;
    case 1: return b == a;
    case 2: return b != a;
    case 3: return b <= a;
    case 4: return b >= a;
    case 5: return b > a;
    case 6: return b < a;
    default: return false;
  }
}

}  // namespace

s32 fightJoukenGetValue(u16 rowId, u32 slot, void* target) {
  const u8* row = jouken_row(rowId);
  if (row == nullptr || slot > 1) return 0;
  const u8* v = row + 4 + slot * 10;
  const u8 kind = v[0];
  const u8 scale = v[1];
  const u16 kake = h16(v + 2);
  const u16 waru = h16(v + 4);
  const u16 constant = h16(v + 6);
  const u16 buff = h16(v + 8);
  s32 value;
  switch (kind) {
    case 1: value = constant; break;
    case 2: value = s32(constant + _fadeEffectGetRandom(u32(buff - constant))); break;
    case 3: {
      void* record = fightTargetGetPtrAsNowFightType(constant, target);
      if (record == nullptr) return 0;
      const u8 status = fightTargetDataBiosGetStatusKid(fightTargetDataBiosGetPtr(constant));
      if (scale != 1) return s32(statusGetStatus(status, record, kake, buff, waru));
      value = s32(statusGetStatus(status, record, 0, buff, 0));
      break;
    }
    default: return 0;
  }
  if (scale == 1) {
    value *= s16(kake);
    if (waru != 0) value /= s16(waru);
  }
  return value;
}

u8 fn_8020A8E0(u16 rowId, void* target) {
  bool result = compare(rowId, target);
  for (u16 link = jouken_row(rowId) ? h16(jouken_row(rowId) + 2) : 0; link != 0;) {
    const u8* l = link_row(link);
    if (l == nullptr) break;
    const bool next = compare(h16(l + 2), target);
    if (l[0] == 1) result = result || next;
    if (l[0] == 2) result = result && next;
    link = h16(l + 4);
  }
  return result ? 1 : 0;
}

// ---- Move record

void fightWazaInitJoutai(FightWaza* w) {
  if (w == nullptr) return;
  joutaiInitAry(w->joutai, 9);
  if (joutaiDataBiosGetStatus(63) == 42 && joutaiCheckWriteJoutaiDataId(w, 63) == 2) joutaiWriteJoutaiDataId(w, 63, 0);
}

void fightWazaInitLoop(FightWaza* w) {
  if (w == nullptr) return;
  fightWazaInitJoutai(w);
  w->critical = 1;
  w->damageValue = 1;
}

void fightWazaInit(FightWaza* w) {
  if (w == nullptr) return;
  memset(w, 0, sizeof *w);
  w->banme = 255;
  fightWazaInitJoutai(w);
  w->critical = 1;
  w->damageValue = 1;
  w->zokusei = 9;
}

void fightWazaCreate(FightWaza* w, u8 slot, u16 moveId, u16 targetId, u8 autoMade) {
  if (w == nullptr) return;
  fightWazaInit(w);
  w->banme = slot;
  w->target = targetId;
  w->motoWaza = w->useWaza = moveId;
  w->iryoku = u16(wazaGetStatus(nullptr, moveId, 7, 0));
  w->zokusei = u16(wazaGetStatus(nullptr, moveId, 3, 0));
  w->autoMake = autoMade;
}

void fightWazaSetUseWazaStatus(FightWaza* w, u16 moveId) {
  if (w == nullptr) return;
  w->useWaza = moveId;
  w->iryoku = u16(wazaGetStatus(nullptr, moveId, 7, 0));
  w->zokusei = u16(wazaGetStatus(nullptr, moveId, 3, 0));
}

u8 fightWazaCheckValid(const FightWaza* w) {
  return w != nullptr && w->motoWaza != 0 && w->motoWaza != 355 && w->useWaza != 0 && w->useWaza != 355 &&
         w->target != 0;
}

void fightWazaBiosCopy(FightWaza* dst, const FightWaza* src) {
  if (dst != nullptr && src != nullptr && dst != src) memcpy(dst, src, sizeof *dst);
}

void fightItemInit(FightItem* item) {
  if (item == nullptr) return;
  item->item = item->target = 0;
  item->count = 0xFFFFFFFFu;
  item->buff = 0;
}

void fightItemCreate(FightItem* item, u16 itemId, u16 targetId, u32 count) {
  if (item == nullptr) return;
  fightItemInit(item);
  item->item = itemId;
  item->target = targetId;
  item->count = count;
}

// ---- Field accessors of the routers

#define WAZA(p) static_cast<const FightWaza*>(p)
#define WWAZA(p) static_cast<FightWaza*>(p)
s32 fightWazaBiosGetWazaBanme(const void* m) { return m ? WAZA(m)->banme : 0; }
u16 fightWazaBiosGetMotoWazaDataId(const void* m) { return m ? WAZA(m)->motoWaza : 0; }
u16 fightWazaBiosGetUseWazaDataId(const void* m) { return m ? WAZA(m)->useWaza : 0; }
u16 fightWazaBiosGetTargetDataId(const void* m) { return m ? WAZA(m)->target : 0; }
u32 fightWazaBiosGetJoutaiPtr(const void* m, u32 i) { return m && i < 9 ? BATTLE_A32(&WAZA(m)->joutai[i]) : 0; }
u8 fightWazaBiosGetCritical(const void* m) { return m ? WAZA(m)->critical : 0; }
u8 fightWazaBiosGetDamageValue(const void* m) { return m ? WAZA(m)->damageValue : 0; }
u32 fightWazaBiosGetDamage(const void* m) { return m ? WAZA(m)->damage : 0; }
u32 fightWazaBiosGetHitDamage(const void* m) { return m ? WAZA(m)->hitDamage : 0; }
u16 fightWazaBiosGetIryoku(const void* m) { return m ? WAZA(m)->iryoku : 0; }
u8 fightWazaBiosGetZokusei(const void* m) { return m ? u8(WAZA(m)->zokusei) : 0; }
u8 fightWazaBiosGetKaisuu(const void* m) { return m ? WAZA(m)->kaisuu : 0; }
u8 fightWazaBiosGetAutoMakeFlag(const void* m) { return m ? WAZA(m)->autoMake : 0; }
void fightWazaBiosSetWazaBanme(void* m, s32 v) {
  if (m) WWAZA(m)->banme = u8(v);
}
void fightWazaBiosSetMotoWazaDataId(void* m, u16 v) {
  if (m) WWAZA(m)->motoWaza = v;
}
void fightWazaBiosSetUseWazaDataId(void* m, u16 v) {
  if (m) WWAZA(m)->useWaza = v;
}
void fightWazaBiosSetTargetDataId(void* m, u16 v) {
  if (m) WWAZA(m)->target = v;
}
void fightWazaBiosSetCritical(void* m, u8 v) {
  if (m) WWAZA(m)->critical = v;
}
void fightWazaBiosSetDamageValue(void* m, u8 v) {
  if (m) WWAZA(m)->damageValue = v;
}
void fightWazaBiosSetDamage(void* m, u32 v) {
  if (m) WWAZA(m)->damage = v;
}
void fightWazaBiosSetHitDamage(void* m, u32 v) {
  if (m) WWAZA(m)->hitDamage = v;
}
void fightWazaBiosSetIryoku(void* m, u16 v) {
  if (m) WWAZA(m)->iryoku = v;
}
void fightWazaBiosSetZokusei(void* m, u8 v) {
  if (m) WWAZA(m)->zokusei = v;
}
void fightWazaBiosSetKaisuu(void* m, u8 v) {
  if (m) WWAZA(m)->kaisuu = v;
}
void fightWazaBiosSetAutoMakeFlag(void* m, u8 v) {
  if (m) WWAZA(m)->autoMake = v;
}

#define ITEM(p) static_cast<const FightItem*>(p)
#define WITEM(p) static_cast<FightItem*>(p)
u16 fightItemBiosGetItemDataId(const void* i) { return i ? ITEM(i)->item : 0; }
u16 fightItemBiosGetTargetDataId(const void* i) { return i ? ITEM(i)->target : 0; }
u16 fightItemBiosGetCount(const void* i) { return i ? u16(ITEM(i)->count) : 0; }
u32 fightItemBiosGetBuff(const void* i) { return i ? ITEM(i)->buff : 0; }
void fightItemBiosSetItemDataId(void* i, u16 v) {
  if (i) WITEM(i)->item = v;
}
void fightItemBiosSetTargetDataId(void* i, u16 v) {
  if (i) WITEM(i)->target = v;
}
void fightItemBiosSetCount(void* i, u16 v) {
  if (i) WITEM(i)->count = v;
}
void fightItemBiosSetBuff(void* i, u32 v) {
  if (i) WITEM(i)->buff = v;
}

}  // extern "C"
