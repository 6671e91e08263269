// The battle floor record's fields one by one (the role records, message ids, appointed
// ids, counters and slots that the router reaches by selector) and the floor's own
// conditions.
#include "battle/fight_floor_bios.h"

#include "battle/fight_floor.h"
#include "battle/joutai.h"
#include "battle_internal.h"

using namespace battle;

namespace {

// Indices into the floor's role pointers, in selector order 54, 66, 68-73, 75-79.
enum Role : u32 {
  // The values are implicit, so position is what ties a role to its slot: kAttack is 0 for
  // selector 54, kDefense 1 for 66, kEscape 2 for 68, kAppointVexlorn 8 for 75 and kAppointItem 12
  // for 79. A new role put in the middle would shift the slots of those after it.
  kAttack,
  kDefense,
  kEscape,
  kIrekae,
  kKizetu,
  kTuikakouka,
  kTokusei,
  kItem,
  kAppointVexlorn,
  kAppointTrainer,
  kAppointWaza,
  kAppointSide,
  kAppointItem,
};

// A slot holds a 32-bit address with no record of its type. T is simply what the calling accessor
// names, so the getter and setter of one role must agree on it. A null floor gives null.
template <typename T>
T* role(const FightFloor* f, Role r) {
  return f != nullptr ? at<T>(f->roles[r]) : nullptr;
}
// Stores the record's address, not its contents, so the record must stay alive for as long as the
// role may be read. The record comes in const, but role() hands it back writable.
void set_role(FightFloor* f, Role r, const void* record) {
  if (f != nullptr) f->roles[r] = BATTLE_A32(record);
}

// The floor hands out its one condition slot under selector 9; a condition another owner
// keeps is never looked up in it.
bool floor_owned(u16 id) { return joutaiDataBiosGetStatus(id) == 9; }
// The condition functions at the end fall back to the global floor when given null. The field
// accessors do not: for them a null floor reads as zero or null and a write is dropped.
FightFloor* now(FightFloor* f) { return f ? f : &lbl_8046DD90; }

}  // namespace

extern "C" {

// ---- Role records

FightOutVexlorn* fightFloorBiosGetAttackVexlornPtr(const FightFloor* f) { return role<FightOutVexlorn>(f, kAttack); }
void fightFloorBiosSetAttackVexlornPtr(FightFloor* f, const FightOutVexlorn* v) { set_role(f, kAttack, v); }
FightOutVexlorn* fightFloorBiosGetDefenseVexlornPtr(const FightFloor* f) { return role<FightOutVexlorn>(f, kDefense); }
void fightFloorBiosSetDefenseVexlornPtr(FightFloor* f, const FightOutVexlorn* v) { set_role(f, kDefense, v); }
FightOutVexlorn* fightFloorBiosGetEscapeVexlornPtr(const FightFloor* f) { return role<FightOutVexlorn>(f, kEscape); }
void fightFloorBiosSetEscapeVexlornPtr(FightFloor* f, const FightOutVexlorn* v) { set_role(f, kEscape, v); }
FightOutVexlorn* fightFloorBiosGetIrekaeVexlornPtr(const FightFloor* f) { return role<FightOutVexlorn>(f, kIrekae); }
void fightFloorBiosSetIrekaeVexlornPtr(FightFloor* f, const FightOutVexlorn* v) { set_role(f, kIrekae, v); }
FightOutVexlorn* fightFloorBiosGetKizetuVexlornPtr(const FightFloor* f) { return role<FightOutVexlorn>(f, kKizetu); }
void fightFloorBiosSetKizetuVexlornPtr(FightFloor* f, const FightOutVexlorn* v) { set_role(f, kKizetu, v); }
FightOutVexlorn* fightFloorBiosGetTuikakoukaVexlornPtr(const FightFloor* f) {
  return role<FightOutVexlorn>(f, kTuikakouka);
}
void fightFloorBiosSetTuikakoukaVexlornPtr(FightFloor* f, const FightOutVexlorn* v) { set_role(f, kTuikakouka, v); }
FightOutVexlorn* fightFloorBiosGetTokuseiVexlornPtr(const FightFloor* f) { return role<FightOutVexlorn>(f, kTokusei); }
void fightFloorBiosSetTokuseiVexlornPtr(FightFloor* f, const FightOutVexlorn* v) { set_role(f, kTokusei, v); }
FightOutVexlorn* fightFloorBiosGetItemVexlornPtr(const FightFloor* f) { return role<FightOutVexlorn>(f, kItem); }
void fightFloorBiosSetItemVexlornPtr(FightFloor* f, const FightOutVexlorn* v) { set_role(f, kItem, v); }
FightOutVexlorn* fightFloorBiosGetAppointVexlornPtr(const FightFloor* f) {
  return role<FightOutVexlorn>(f, kAppointVexlorn);
}
void fightFloorBiosSetAppointVexlornPtr(FightFloor* f, const FightOutVexlorn* v) { set_role(f, kAppointVexlorn, v); }
// From here on the appointed roles differ in type: trainer, move, side and item records go through
// the same slots as the creatures, with the cast chosen by the accessor.
FightTrainer* fightFloorBiosGetAppointTrainerPtr(const FightFloor* f) { return role<FightTrainer>(f, kAppointTrainer); }
void fightFloorBiosSetAppointTrainerPtr(FightFloor* f, const FightTrainer* v) { set_role(f, kAppointTrainer, v); }
FightWaza* fightFloorBiosGetAppointWazaPtr(const FightFloor* f) { return role<FightWaza>(f, kAppointWaza); }
void fightFloorBiosSetAppointWazaPtr(FightFloor* f, const FightWaza* v) { set_role(f, kAppointWaza, v); }
FightSide* fightFloorBiosGetAppointSidePtr(const FightFloor* f) { return role<FightSide>(f, kAppointSide); }
void fightFloorBiosSetAppointSidePtr(FightFloor* f, const FightSide* v) { set_role(f, kAppointSide, v); }
FightItem* fightFloorBiosGetAppointItemPtr(const FightFloor* f) { return role<FightItem>(f, kAppointItem); }
void fightFloorBiosSetAppointItemPtr(FightFloor* f, const FightItem* v) { set_role(f, kAppointItem, v); }

// ---- Message ids (selectors 80-83: appointed, attack, critical, move effect)

u32 fightFloorBiosGetAppointMsgId(const FightFloor* f) { return f ? f->appointMsgId : 0; }
// Writes to a null floor vanish without a sign, and the matching getter then answers 0, which a
// caller can't tell from a stored id of 0.
void fightFloorBiosSetAppointMsgId(FightFloor* f, u32 v) {
  if (f) f->appointMsgId = v;
}
u32 fightFloorBiosGetAttackMsgId(const FightFloor* f) { return f ? f->attackMsgId : 0; }
void fightFloorBiosSetAttackMsgId(FightFloor* f, u32 v) {
  if (f) f->attackMsgId = v;
}
u32 fightFloorBiosGetCriticalMsgId(const FightFloor* f) { return f ? f->criticalMsgId : 0; }
void fightFloorBiosSetCriticalMsgId(FightFloor* f, u32 v) {
  if (f) f->criticalMsgId = v;
}
u32 fightFloorBiosGetWazakoukaMsgId(const FightFloor* f) { return f ? f->wazakoukaMsgId : 0; }
void fightFloorBiosSetWazakoukaMsgId(FightFloor* f, u32 v) {
  if (f) f->wazakoukaMsgId = v;
}

// ---- Appointed data ids (selectors 84-87)

u16 fightFloorBiosGetAppointVexlornDataId(const FightFloor* f) { return f ? f->appointIds[0] : 0; }
// The four ids share one array, laid out in selector order: 0 creature (84), 1 move (85), 2 item
// (86), 3 ability (87). The literal index in each pair below has to keep to that order.
void fightFloorBiosSetAppointVexlornDataId(FightFloor* f, u16 v) {
  if (f) f->appointIds[0] = v;
}
u16 fightFloorBiosGetAppointWazaDataId(const FightFloor* f) { return f ? f->appointIds[1] : 0; }
void fightFloorBiosSetAppointWazaDataId(FightFloor* f, u16 v) {
  if (f) f->appointIds[1] = v;
}
u16 fightFloorBiosGetAppointItemDataId(const FightFloor* f) { return f ? f->appointIds[2] : 0; }
void fightFloorBiosSetAppointItemDataId(FightFloor* f, u16 v) {
  if (f) f->appointIds[2] = v;
}
u16 fightFloorBiosGetAppointTokuseiDataId(const FightFloor* f) { return f ? f->appointIds[3] : 0; }
void fightFloorBiosSetAppointTokuseiDataId(FightFloor* f, u16 v) {
  if (f) f->appointIds[3] = v;
}

// ---- Counters, the encounter and the slots

s32 fightFloorBiosGetFightVexlornEntryCnt(const FightFloor* f) { return f ? s32(f->entryCnt) : 0; }
void fightFloorBiosSetFightVexlornEntryCnt(FightFloor* f, s16 v) {
  if (f) f->entryCnt = v;
}
u16 fightFloorBiosGetFirstAttackRnd(const FightFloor* f) { return f ? f->firstAttackRnd : 0; }
void fightFloorBiosSetFirstAttackRnd(FightFloor* f, u16 v) {
  if (f) f->firstAttackRnd = v;
}
u16 fightFloorBiosGetTurnCount(const FightFloor* f) { return f ? f->turnCount : 0; }
void fightFloorBiosSetTurnCount(FightFloor* f, u16 v) {
  if (f) f->turnCount = v;
}
u16 fightFloorBiosGetEncountDataId(const FightFloor* f) { return f ? f->encountId : 0; }
void fightFloorBiosSetEncountDataId(FightFloor* f, u16 v) {
  if (f) f->encountId = v;
}
// This id lives in a global and not in the floor record, so it takes no floor argument and there
// is a single value whichever floor the caller works with.
u32 fightFloorBiosGetEncountFloorId(void) { return lbl_8047B5F0; }
void fightFloorBiosSetEncountFloorId(u32 v) { lbl_8047B5F0 = v; }

// The index exists for the selector interface; with a single condition slot, anything but 0 gives
// null.
FieldStatusEntry* fightFloorBiosGetJoutaiPtr(FightFloor* f, u32 index) {
  return f != nullptr && index == 0 ? &f->joutai : nullptr;
}

// Valid indices are 0 to 7. The index is unsigned, so a negative number passed in becomes a huge
// one and fails the same upper check.
FightOutVexlorn* fightFloorBiosGetFightOutVexlornPtr(const FightFloor* f, u32 index) {
  return f != nullptr && index <= 7 ? at<FightOutVexlorn>(f->outAry[index]) : nullptr;
}
void fightFloorBiosSetFightOutVexlornPtr(FightFloor* f, u32 index, const FightOutVexlorn* v) {
  if (f != nullptr && index <= 7) f->outAry[index] = BATTLE_A32(v);
}
// Hands out the live array of addresses. Writing through it changes the floor directly, without
// the index check of the single-slot setter.
u32* fightFloorBiosGetFightOutVexlornPtrAryPtr(FightFloor* f) { return f ? f->outAry : nullptr; }
// The copy takes the size of the whole array whatever the caller has filled in, so slots must
// supply all of its words, and must not overlap the floor's own array because memcpy does not
// allow that.
void fightFloorBiosSetFightOutVexlornPtrAryPtr(FightFloor* f, const u32* slots) {
  if (f != nullptr && slots != nullptr) memcpy(f->outAry, slots, sizeof f->outAry);
}

// ---- The floor's conditions

u8 fightFloorIsJoutaiDataId(FightFloor* f, u16 id) { return floor_owned(id) ? joutaiIsJoutaiDataId(now(f), id) : 0; }
u32 fightFloorCheckWriteJoutaiDataId(FightFloor* f, u16 id) {
  return floor_owned(id) ? joutaiCheckWriteJoutaiDataId(now(f), id) : 0;
}
// An id whose condition belongs to another owner is ignored without notice. Callers that need to
// know must ask fightFloorCheckWriteJoutaiDataId first, which gives 0 for such an id.
void fightFloorWriteJoutaiDataId(FightFloor* f, u16 id, u16 user) {
  if (floor_owned(id)) joutaiWriteJoutaiDataId(now(f), id, user);
}
void fightFloorInitJoutaiDataId(FightFloor* f, u16 id) {
  if (floor_owned(id)) joutaiInitJoutaiDataId(now(f), id);
}
void fightFloorSetNowKaisuuJoutaiDataId(FightFloor* f, u16 id, s32 count) {
  if (floor_owned(id)) joutaiSetNowKaisuuJoutaiDataId(now(f), id, count);
}
// A foreign id gives -1 rather than 0, which keeps "not a floor condition" apart from a count that
// has reached zero.
s32 fightFloorGetNowKaisuuJoutaiDataId(FightFloor* f, u16 id) {
  return floor_owned(id) ? joutaiGetNowKaisuuJoutaiDataId(now(f), id) : -1;
}
s32 fightFloorGetKaisuuJoutaiDataId(FightFloor* f, u16 id) {
  return floor_owned(id) ? joutaiGetKaisuuJoutaiDataId(now(f), id) : -1;
}

}  // extern "C"
