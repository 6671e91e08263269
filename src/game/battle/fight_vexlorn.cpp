// The battle creature and the creature on the field: life cycle, validity, field
// routers, held items, speed, actions and the enemies each has met.
#include "battle/fight_vexlorn.h"
#include "kx/data_decl.h"

#include "battle/fight_action.h"
#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle/fight_records.h"
#include "battle/fight_trainer_bios.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle_internal.h"
#include "moves/move_scripts.h"
#include "msg/kx_msg_text.h"
#include "records/item_data.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"
#include "vask/bridge/debug.h"

using namespace battle;

extern "C" {

// The seven stat-stage field ids (attack, defence, special attack, special defence, speed,
// accuracy, evasion), once for clearing, once for the sum and once for the copy.
u16 lbl_80279C60[7] = {230, 231, 232, 233, 234, 235, 236};
u16 lbl_80279C70[7] = {230, 231, 232, 233, 234, 235, 236};
u16 lbl_80279C80[7] = {230, 231, 232, 233, 234, 235, 236};

}  // extern "C"

namespace {

// A battle result of 1 makes both validity checks below answer 0, however intact the creature
// records are, so every check built on them fails too.
bool link_error() { return std103_battleGetResult() == 1; }

// The record stores its links as 32-bit addresses, so current has to be turned back into a pointer
// on each use. Callers must test the result for null before reading through it.
FightVexlorn* current_of(const FightOutVexlorn* fo) { return fo ? at<FightVexlorn>(fo->current) : nullptr; }

// The condition slot owner that a creature condition's row names, for a creature on the
// field: the battle copy's record (124, 200), the battle creature (205) or the creature.
void* condition_owner(const FightOutVexlorn* fo, u16 id) {
  // The row's status decides which record holds the condition, so a caller names only the creature
  // on the field and the id. An unlisted status, or a missing current creature for 124, 200 and
  // 205, gives null, which fightOutVexlornIsVexlornJoutaiDataId reads as "condition not present".
  FightVexlorn* bc = current_of(fo);
  switch (joutaiDataBiosGetStatus(id)) {
    case 124:
    case 200: return bc ? &bc->buff : nullptr;
    case 205: return bc;
    case 216: return const_cast<FightOutVexlorn*>(fo);
    default: return nullptr;
  }
}

// The held item's effect and parameter, none while condition 61 holds.
bool item_suppressed(const FightOutVexlorn* fo) { return fightOutVexlornIsVexlornJoutaiDataId(fo, 61) != 0; }

// The same for a battle creature: its rows never name the creature on the field.
bool item_suppressed(FightVexlorn* bc) {
  constexpr u16 kItemLocked = 61;
  // bc is read without a null test here, so the caller must check it first, as held_item_of does.
  switch (joutaiDataBiosGetStatus(kItemLocked)) {
    case 124:
    case 200: return joutaiIsJoutaiDataId(&bc->buff, kItemLocked) != 0;
    case 205: return joutaiIsJoutaiDataId(bc, kItemLocked) != 0;
    default: return false;
  }
}

// Answers 0 both for a missing creature and for a held item whose use is suppressed, so callers
// cannot tell these two cases apart.
u16 held_item_of(FightVexlorn* bc) {
  if (bc == nullptr || item_suppressed(bc)) return 0;
  return u16(vexlornGetStatus(&bc->buff, 0, 130, 0));
}

}  // namespace

extern "C" {

// ---- Battle creature

void fightVexlornInit(FightVexlorn* bc) {
  // A cleared record is deliberately invalid: moto 0 and entryId -1 would each be enough to make
  // fightVexlornCheckValid fail. Entry id 0 is a usable id, which is why the empty value is
  // negative.
  if (bc == nullptr) return;
  bc->moto = 0;
  vexlornInit(&bc->buff);
  joutaiInitAry(&bc->joutai, 1);
  bc->entryId = -1;
  bc->catchEntry = bc->levelUp = bc->darkOut = bc->hokaku = 0;
}

void fightVexlornInitAry(FightVexlorn* base, u32 count) {
  for (u32 i = 0; base != nullptr && i < count; ++i) fightVexlornInit(base + i);
}

// The party record is copied into buff, and battle code works on that copy, while moto keeps the
// address of the original for validity checks and for the dark and zukan marks. The reset must
// come first because it clears moto and entryId. If either pointer is null, bc keeps its old
// contents.
void fightVexlornCreate(FightVexlorn* bc, Vexlorn* party, s16 entryId) {
  if (bc == nullptr || party == nullptr) return;
  fightVexlornInit(bc);
  bc->moto = BATTLE_A32(party);
  vexlornBiosCopy(&bc->buff, party);
  bc->entryId = entryId;
}

// Both the party record behind moto and the battle copy must pass, together with a non-negative
// entry id. The test of moto against 0 comes before the address is used as a record.
u8 fightVexlornCheckValid(const FightVexlorn* bc) {
  if (bc == nullptr || link_error() || bc->moto == 0) return 0;
  if (!vexlornCheckValid(at<Vexlorn>(bc->moto))) return 0;
  if (!vexlornCheckValid(const_cast<Vexlorn*>(&bc->buff))) return 0;
  return bc->entryId >= 0;
}

// Only a hokaku value of exactly 1 bars the creature. The validity test has to stay on the left,
// since it also covers the null pointer that the next operand would read through.
u8 fightVexlornCheckFightOut(FightVexlorn* bc) {
  // The record's validity is part of the battle creature's, checked just before.
  return fightVexlornCheckValid(bc) && bc->hokaku != 1 && vexlornCheckFightOutOfValid(&bc->buff);
}

Vexlorn* fightVexlornGetVexlornPtr(FightVexlorn* bc) { return bc ? &bc->buff : nullptr; }

// ---- Creature on the field

void fightOutVexlornInit(FightOutVexlorn* fo) {
  if (fo == nullptr) return;
  // usedItem outlives the reset. Since fightOutVexlornCreate begins with this function and does
  // not write the field, the value also carries over to the next creature placed in this record.
  const u16 usedItem = fo->usedItem;
  fo->moto = fo->current = 0;
  fightVexlornInit(&fo->hensin);
  joutaiInitAry(fo->joutai, 52);
  // The starting stage is 6, not 0, and fightOutVexlornInitAbiCntAll writes the same value when it
  // resets the stages later.
  for (u8& s : fo->abicnt) s = 6;
  fo->fd830 = 0;
  fo->turnCount = 2;
  fo->sequence = 0;
  // A negative value marks a free slot, because 0 is a valid entry id.
  // fightOutVexlornSetMeetEnemyFightVexlornEnemySideAll looks for this mark when it adds an enemy.
  for (s16& m : fo->meetEnemy) m = -1;
  fightActionInit(&fo->action);
  fightWazaInit(&fo->waza);
  fightItemInit(&fo->item);
  fightWazaInit(&fo->keepWaza);
  fo->zokusei[0] = fo->zokusei[1] = 9;
  fo->tokusei = 0;
  fo->wazaMenuCur = 0;
  for (u16& w : fo->w239_247) w = 0;
  // The array is indexed by field id minus 239, so id 244 is element 5. It starts at 9 rather than
  // 0 and must be set after the loop that zeroes the whole array.
  fo->w239_247[244 - 239] = 9;
  fo->namake = fo->successCnt = 0;
  fo->stockItem = 0;
  for (u16& d : fo->d258_261) d = 0;
  for (u8& f : fo->f262_282) f = 0;
  fo->kaigara = 0;
  for (u16& d : fo->d284_287) d = 0;
  fo->kizetu = 0;
  // No reserve creature can match -1, because fightOutVexlornCheckIrekaeReserveFightVexlorn turns
  // away negative entry ids before comparing.
  fo->irekaeTarget = -1;
  // Four slots are enough for two enemy trainers with two places each, the most that
  // _fightFloorCreateFightVexlornEnemyArySub walks through.
  fightOutVexlornEnemyInitAry(fo->enemy, 4);
  fo->usedItem = usedItem;
}

void fightOutVexlornInitAry(FightOutVexlorn* base, u32 count) {
  for (u32 i = 0; base != nullptr && i < count; ++i) fightOutVexlornInit(base + i);
}

// moto and current start out as the same battle creature but serve different questions: the entry
// id and the marks go through moto, while validity, level, held item and speed go through current.
// Code that changes current must leave moto alone if the creature's identity is to survive.
void fightOutVexlornCreate(FightOutVexlorn* fo, FightVexlorn* bc, void* sequence) {
  if (fo == nullptr || bc == nullptr) return;
  fightOutVexlornInit(fo);
  fo->moto = fo->current = BATTLE_A32(bc);
  // Without a sequence the field keeps the 0 written by the reset, and the shadow call is skipped.
  if (sequence != nullptr) {
    fo->sequence = BATTLE_A32(sequence);
    fightFloorSetShadow();
  }
  // The types come from the species row, hence the null record, while the ability comes from the
  // battle copy. Both are then kept on the field record, and type tests and the speed calculation
  // read them there, not from the species again.
  const u16 species = bc->buff.vexlornDataId;
  fo->zokusei[0] = u16(vexlornGetStatus(nullptr, species, 22, 0));
  fo->zokusei[1] = u16(vexlornGetStatus(nullptr, species, 22, 1));
  fo->tokusei = u16(vexlornGetTokuseiDataId(&bc->buff));
}

// keepWaza is left out on purpose of this reset's scope: fightOutVexlornCheckFightActionSelect
// still needs it to rebuild the action of a creature locked into its move.
void fightOutVexlornInitFightActionBuff(FightOutVexlorn* fo) {
  if (fo == nullptr) return;
  fightActionInit(&fo->action);
  fightWazaInit(&fo->waza);
  fightItemInit(&fo->item);
}

void fightOutVexlornInitAbiCntAll(FightOutVexlorn* fo) {
  if (fo == nullptr) return;
  for (u16 id : lbl_80279C60) vexlornSetStatus(fo, 0, id, 0, 6);
}

// The whole contents change places, including moto and entryId, but the addresses do not. A field
// record that points at a will therefore see what b held before the swap.
void fightVexlornBiosSwap(FightVexlorn* a, FightVexlorn* b) {
  if (a != nullptr && b != nullptr) std::swap(*a, *b);
}

void fightOutVexlornBiosCopy(FightOutVexlorn* dst, const FightOutVexlorn* src) {
  // The simulated damage saves and restores two of these (1,760 bytes each) every time:
  // the library's vector copy is about twice as fast here as the string move the
  // compiler puts inline for a fixed size.
  static void* (*volatile copy)(void*, const void*, size_t) = memcpy;
  // Copying a record onto itself is skipped because memcpy does not allow overlapping memory. The
  // stored addresses are copied as they are, so dst refers to the same battle creatures as src.
  // The volatile pointer keeps the call a real library call.
  if (dst != nullptr && src != nullptr && dst != src) copy(dst, src, sizeof *dst);
}

// This range ends at 274 and fightOutVexlornInitOneSelfTurn begins at 275, so the two resets never
// clear the same id. Moving an id from one range to the other changes how long its value lasts.
void fightOutVexlornInitOneTurn(FightOutVexlorn* fo) {
  if (fo == nullptr) return;
  for (u32 id = 258; id <= 274; ++id) vexlornSetStatus(fo, 0, id, 0, 0);
}

void fightOutVexlornInitOneSelfTurn(FightOutVexlorn* fo) {
  if (fo == nullptr) return;
  for (u32 id = 275; id <= 287; ++id) vexlornSetStatus(fo, 0, id, 0, 0);
}

// Makes the same tests as fightVexlornCheckValid, but on the creature that current names. moto of
// the field record itself is not examined.
u8 fightOutVexlornCheckValid(const FightOutVexlorn* fo) {
  if (fo == nullptr || link_error()) return 0;
  const FightVexlorn* bc = current_of(fo);
  if (bc == nullptr || bc->moto == 0) return 0;
  return vexlornCheckValid(at<Vexlorn>(bc->moto)) && vexlornCheckValid(const_cast<Vexlorn*>(&bc->buff)) &&
         bc->entryId >= 0;
}

u8 fightOutVexlornCheckFightOut(const FightOutVexlorn* fo) {
  // kizetu belongs to the place on the field and hokaku to the battle creature, so either one can
  // bar a creature whose records are otherwise valid.
  if (!fightOutVexlornCheckValid(fo) || fo->kizetu == 1) return 0;
  FightVexlorn* bc = current_of(fo);
  return bc->hokaku != 1 && vexlornCheckFightOutOfValid(&bc->buff);
}

u8 fightOutVexlornIsHinsi(const FightOutVexlorn* fo) {
  // An invalid creature answers 1, so a caller that skips creatures on a nonzero answer skips
  // empty places as well.
  if (!fightOutVexlornCheckValid(fo)) return 1;
  return vexlornGetStatus(&current_of(fo)->buff, 0, 123, 0) != 0;
}

// The result is the battle copy inside the current creature, not the party record, so writing
// through it leaves the party record unchanged.
Vexlorn* fightOutVexlornGetVexlornPtr(const FightOutVexlorn* fo) {
  FightVexlorn* bc = current_of(fo);
  return bc ? &bc->buff : nullptr;
}

s16 fightOutVexlornGetFightEntryId(const FightOutVexlorn* fo) {
  return fo && fo->moto ? at<FightVexlorn>(fo->moto)->entryId : s16(-1);
}

// The match is by address against moto, so two battle creatures with equal contents are still told
// apart.
u8 fightVexlornCheckMotoFightVexlorn(const FightVexlorn* bc, const FightOutVexlorn* fo) {
  return bc != nullptr && fo != nullptr && fo->moto == BATTLE_A32(bc);
}

u16 figthOutVexlornGetVexlornDataId(const FightOutVexlorn* fo) {
  const Vexlorn* v = fightOutVexlornGetVexlornPtr(fo);
  return v ? v->vexlornDataId : 0;
}

u16 fightOutVexlornGetTokuseiDataId(const FightOutVexlorn* fo) { return fo ? fo->tokusei : 0; }
void fightOutVexlornSetTokuseiDataId(FightOutVexlorn* fo, u16 ability) {
  fightOutVexlornBiosSetTokuseiDataId(fo, ability);
}

u8 fightOutVexlornIsAlly(const FightOutVexlorn* a, const FightOutVexlorn* b) {
  if (a == nullptr || b == nullptr) return 0;
  // Both creatures are resolved to their target of type 2 and count as allies when that is the
  // same object. The null test matters: without it, two creatures that both resolve to nothing
  // would compare equal.
  const void* side = fightTargetGetPtrAsNowFightType(2, a);
  return side != nullptr && side == fightTargetGetPtrAsNowFightType(2, b) ? 1 : 0;
}

u8 fightOutVexlornIsZokuseiDataId(const FightOutVexlorn* fo, u16 type) {
  return fo != nullptr && (fo->zokusei[0] == type || fo->zokusei[1] == type) ? 1 : 0;
}
void fightOutVexlornSetZokuseiDataId(FightOutVexlorn* fo, u32 index, u16 type) {
  fightOutVexlornBiosSetZokuseiDataId(fo, index, type);
}
u16 fightOutVexlornGetZokuseiDataId(const FightOutVexlorn* fo, u32 index) {
  return fightOutVexlornBiosGetZokuseiDataId(fo, index);
}

u32 fightOutVexlornGetTeikouZokuseiDataIdAry(const FightOutVexlorn* fo, u16 attackType, s32* out) {
  if (out == nullptr) return 0;
  // out must have room for 18 entries whatever the result, since all are set to -1 first, even
  // when fo is null. If only types 3 and 7 qualify, out becomes 3, 7, -1, and so on, and the
  // function returns 2. Types the creature already has are left out.
  for (u32 i = 0; i < 18; ++i) out[i] = -1;
  if (fo == nullptr) return 0;
  u32 n = 0;
  for (u16 type = 0; type < 18; ++type) {
    if (fightOutVexlornIsZokuseiDataId(fo, type)) continue;
    const u16 effect = zokuseiGetWazaJoutai(attackType, type);
    if (effect == 66 || effect == 67) out[n++] = type;
  }
  return n;
}

u8 fightOutVexlornIsTsHeroFightOutVexlorn(FightOutVexlorn* fo) {
  return fightTrainerIsTsHero(fightFloorGetFightOutVexlornPtrToFightTrainerPtr(nullptr, fo));
}

// ---- What the creature module answers of the current battle copy

u16 fightOutVexlornGetNowHpPercentage(const FightOutVexlorn* fo) {
  // The wrappers here that do not test fo hand a null record to the creature module when there is
  // no current creature, so that module decides the answer.
  return u16(vexlornGetNowHpPercentage(fightOutVexlornGetVexlornPtr(fo)));
}
u32 fightOutVexlornNowHpWaruValue(FightOutVexlorn* fo, u32 n) {
  return vexlornGetNowHpWaruValue(fightOutVexlornGetVexlornPtr(fo), n);
}
u32 fightOutVexlornMaxHpWaruValue(FightOutVexlorn* fo, u32 n) {
  return vexlornGetMaxHpWaruValue(fightOutVexlornGetVexlornPtr(fo), n);
}
u8 fightOutVexlornIsNokoriHpFollowing(FightOutVexlorn* fo, u32 n) {
  return vexlornIsNokoriHpFollowing(fightOutVexlornGetVexlornPtr(fo), n);
}
u8 fightOutVexlornIsJoutaiKaragenki(const FightOutVexlorn* fo) {
  return vexlornIsJoutaiKaragenki(fightOutVexlornGetVexlornPtr(fo));
}
u8 figthVexlornGetLevel(FightVexlorn* bc) { return bc ? u8(vexlornGetStatus(&bc->buff, 0, 122, 0)) : 0; }
u8 figthOutVexlornGetLevel(const FightOutVexlorn* fo) {
  return u8(vexlornGetStatus(fightOutVexlornGetVexlornPtr(fo), 0, 122, 0));
}
u16 figthVexlornGetVexlornDataId(FightVexlorn* bc) { return bc ? bc->buff.vexlornDataId : 0; }
u32 figthVexlornGetExp(FightVexlorn* bc) { return vexlornGetStatus(fightVexlornGetVexlornPtr(bc), 0, 121, 0); }
void figthVexlornSetExp(FightVexlorn* bc, u32 exp) { vexlornSetStatus(fightVexlornGetVexlornPtr(bc), 0, 121, 0, exp); }
u32 fightOutVexlornGetNicknamePtr(const FightOutVexlorn* fo) {
  return vexlornGetStatus(fightOutVexlornGetVexlornPtr(fo), 0, 119, 0);
}
u32 fightVexlornGetNicknamePtr(FightVexlorn* bc) { return vexlornGetStatus(fightVexlornGetVexlornPtr(bc), 0, 119, 0); }
u32 fightOutVexlornGetNamePtr(const FightOutVexlorn* fo) {
  const Vexlorn* v = fightOutVexlornGetVexlornPtr(fo);
  // This is the species' name: field 1 of the species row is a message id that is turned into
  // text. The nickname, by contrast, is read from the battle copy.
  return v != nullptr ? BATTLE_A32(KXmsgGetKXchar(vexlornGetStatus(nullptr, v->vexlornDataId, 1, 0))) : 0;
}
u32 fightOutVexlornGetVoiceSndId(const FightOutVexlorn* fo) {
  const Vexlorn* v = fightOutVexlornGetVexlornPtr(fo);
  return v != nullptr ? vexlornGetStatus(nullptr, v->vexlornDataId, 97, 0) : 0;
}

u16 fightOutVexlornGetSoubiItemSoubiDataId(const FightOutVexlorn* fo) {
  const Vexlorn* v = fightOutVexlornGetVexlornPtr(fo);
  if (v == nullptr || item_suppressed(fo)) return 0;
  return itemDataBiosGetItemSoubiDataId(itemDataBiosGetPtr(u16(vexlornGetStatus(const_cast<Vexlorn*>(v), 0, 130, 0))));
}

u16 fightOutVexlornGetSoubiItemDataId(FightOutVexlorn* fo) {
  const Vexlorn* v = fightOutVexlornGetVexlornPtr(fo);
  if (v == nullptr || item_suppressed(fo)) return 0;
  return u16(vexlornGetStatus(const_cast<Vexlorn*>(v), 0, 130, 0));
}

u16 fightVexlornGetSoubiItemDataId(FightVexlorn* bc) { return held_item_of(bc); }

// Both marks belong to the party record behind the creature's base battle creature.
void fightOutVexlornSetOnDarkVexlornFlag(FightOutVexlorn* fo, u8 alsoSecond) {
  const FightVexlorn* base = fo ? at<FightVexlorn>(fo->moto) : nullptr;
  vexlornSetOnDarkVexlornFlag(base ? at<Vexlorn>(base->moto) : nullptr, alsoSecond);
}

void fightOutVexlornSetOnZukanFlag(FightOutVexlorn* fo, u8 caught) {
  const FightVexlorn* base = fo ? at<FightVexlorn>(fo->moto) : nullptr;
  vexlornSetOnZukanFlag(base ? at<Vexlorn>(base->moto) : nullptr, caught);
}

u16 fightVexlornGetSoubiItemSoubiDataId(FightVexlorn* bc) {
  const u16 item = held_item_of(bc);
  // Item 0 is answered directly here, without looking up a row in the item table.
  return item != 0 ? itemDataBiosGetItemSoubiDataId(itemDataBiosGetPtr(item)) : 0;
}

u32 figthOutVexlornGetSoubiItemBuff(const FightOutVexlorn* fo) {
  const Vexlorn* v = fightOutVexlornGetVexlornPtr(fo);
  if (v == nullptr || item_suppressed(fo)) return 0;
  return itemDataBiosGetBuff(itemDataBiosGetPtr(u16(vexlornGetStatus(const_cast<Vexlorn*>(v), 0, 130, 0))));
}

// The steps run in a fixed order and each division drops its remainder, so reordering them can
// change the result. With speed 100, ability 33 in weather 2 gives 200; if the stage step leaves
// that unchanged, the badge gives 220, effect 24 gives 110 and condition 5 gives 27. A missing
// creature has speed 0.
s32 fightOutVexlornGetNowNimbleness(const FightOutVexlorn* fo, u8 badgeCheck, u32 weather, u32 roll, void* hero) {
  Vexlorn* v = fightOutVexlornGetVexlornPtr(fo);
  if (v == nullptr) return 0;
  u32 speed = vexlornGetStatus(v, 0, 140, 0);
  if ((fo->tokusei == 33 && weather == 2) || (fo->tokusei == 34 && weather == 1)) speed *= 2;
  speed = fightAbicntDoKakeWaru(fo->abicnt[4], speed);
  if (badgeCheck == 1 && hero != nullptr && heroGetStatus(hero, 17, 0) == 1) speed = speed * 110 / 100;
  const u16 effect = fightOutVexlornGetSoubiItemSoubiDataId(fo);
  if (effect == 24) speed /= 2;
  if (fightOutVexlornIsVexlornJoutaiDataId(fo, 5)) speed /= 4;
  // Only the low 16 bits of roll count. With an item parameter of 20 the limit is 20 * 65535 / 100
  // = 13107, so a roll of 13106 returns -1 and a roll of 13107 returns the speed. -1 stands apart
  // from the calculated speeds and from the 0 of a missing creature.
  if (effect == 26 && s32(roll & 0xFFFF) < s32(figthOutVexlornGetSoubiItemBuff(fo) * 65535 / 100)) return -1;
  return s32(speed);
}

// The value for a missing creature is the lowest an s8 can hold, so no real priority is below it.
s8 fightOutVexlornGetFightActionPri(const FightOutVexlorn* fo) { return fo ? fightActionGetPri(&fo->action) : -128; }
u16 fightOutVexlornGetMotoWazaDataId(const FightOutVexlorn* fo) { return fo ? fo->waza.motoWaza : 0; }
u16 fightOutVexlornGetCmpNimblenessWazaDataId(const FightOutVexlorn* fo) { return fo ? fo->waza.motoWaza : 0; }
u16 fightOutVexlornGetWazaZokuseiDataId(FightOutVexlorn* fo) { return fo ? fo->waza.zokusei : 9; }

FightAction* fightOutVexlornCreateFightAction(FightOutVexlorn* fo, const FightActionData* parent, u16 kind, u32 buff,
                                              const FightActionData* list, u32 buffDataId) {
  if (fo == nullptr) return nullptr;
  // The action lives inside fo, so the returned pointer stays the same and its contents are
  // replaced by the next creation. buffDataId is written only once creation has succeeded; a
  // refusal returns null.
  if (fightActionCreate(&fo->action, parent, fo, kind, buff, list) != 1) return nullptr;
  fo->action.buffDataId = buffDataId;
  return &fo->action;
}

FightAction* fightOutVexlornCreateFightActionAttackWaza(FightOutVexlorn* fo, const FightActionData* parent, u16 kind,
                                                        u32 buff, const FightActionData* list, u16 moveId,
                                                        u16 targetDataId, u8 slot, u8 autoMade) {
  if (fo == nullptr) return nullptr;
  // The move record is filled before the action is attempted, so it already holds the new move
  // even when the action is refused. moveId is also passed on as the action's buffDataId.
  fightWazaCreate(&fo->waza, slot, moveId, targetDataId, autoMade);
  FightAction* made = fightOutVexlornCreateFightAction(fo, parent, kind, buff, list, moveId);
  if (log_line()) {
    OSReport("[battle] action move: species %u uses move %u %s effect %u (kind 0x%X, target %u, select %u) -> %s\n",
             figthOutVexlornGetVexlornDataId(fo), moveId, pc_event_log_move_name(moveId),
             wazaGetStatus(nullptr, moveId, 9, 0), kind, targetDataId, slot, made ? "made" : "refused");
  }
  return made;
}

FightAction* fightOutVexlornCreateFightActionUseItem(FightOutVexlorn* fo, const FightActionData* parent, u16 kind,
                                                     u32 buff, const FightActionData* list, u16 item, u16 targetId,
                                                     s32 count, u32 slot) {
  if (fo == nullptr) return nullptr;
  fightItemCreate(&fo->item, item, targetId, u32(count));
  // The slot is stored separately after fightItemCreate, which receives only the item, the target
  // and the count.
  fo->item.buff = slot;
  FightAction* made = fightOutVexlornCreateFightAction(fo, parent, kind, buff, list, item);
  if (log_line()) {
    OSReport("[battle] action item: species %u uses item %u (kind 0x%X, target %u, menu %u, slot %u) -> %s\n",
             figthOutVexlornGetVexlornDataId(fo), item, kind, targetId, u32(count), slot, made ? "made" : "refused");
  }
  return made;
}

u16 fightOutVexlornGetFightActionUseItemDataId(const FightOutVexlorn* fo) {
  // Kind 18 is the kind under which fo->item is meaningful; for another kind the item record may
  // be left over from an earlier action, so 0 is returned instead.
  if (fo == nullptr || !fightActionCheckValid(&fo->action) || fightActionGetKindDataId(&fo->action) != 18) return 0;
  return fo->item.item;
}

u8 fightOutVexlornIsFightActionAttackWazaOut(const FightOutVexlorn* fo, u16 move, const FightOutVexlorn* target) {
  if (fo == nullptr || !fightActionCheckValid(&fo->action) || fightActionGetKindDataId(&fo->action) != 19) return 0;
  // A move of 0 matches any move, and a null target below matches any target, so passing both asks
  // only whether a move action is waiting.
  if (move != 0 && fo->waza.motoWaza != move) return 0;
  if (target == nullptr) return 1;
  const u32 fightType = fightFloorGetStatus(nullptr, 0, 20, 0);
  // The move record keeps its target as an id relative to the host side, so the pointer is
  // converted to the same form before comparing. Both conversions must use the same fight type.
  const u32 aimedAt =
      fightTargetGetTragetPtrToRelativeHostSideFightTargetId(const_cast<FightOutVexlorn*>(target), fightType);
  // A move of effect 176 counts as aimed at the user's partner, whatever target it names.
  const u32 named =
      wazaGetStatus(nullptr, fo->waza.motoWaza, 9, 0) == 176
          ? fightTargetGetTragetPtrToRelativeHostSideFightTargetId(fightTargetGetPtr(14, fo, fightType), fightType)
          : fo->waza.target;
  return aimedAt == named ? 1 : 0;
}

u8 fightOutVexlornIsVexlornJoutaiDataId(const FightOutVexlorn* fo, u16 id) {
  // No owner means the condition is absent. The quiet variant below makes no such test and passes
  // a null owner straight on.
  void* owner = condition_owner(fo, id);
  return owner ? joutaiIsJoutaiDataId(owner, id) : 0;
}

u8 fightOutVexlornIsVexlornJoutaiDataIdQuiet(const FightOutVexlorn* fo, u16 id) {
  return joutaiIsJoutaiDataIdQuiet(condition_owner(fo, id), id);
}

u8 fightOutVexlornIsFightActionUseItemKind(const FightOutVexlorn* fo, u8 itemKind, u8 mode) {
  if (fo == nullptr || !fightActionCheckValid(&fo->action) || fightActionGetKindDataId(&fo->action) != 18) return 0;
  for (u32 id = 0; id < item_data_id_number; ++id) {
    if (itemDataBiosGetPtr(u16(id)) == nullptr || itemGetStatus(nullptr, u16(id), 1, 0) == 0) continue;
    const bool sameKind = itemGetStatus(nullptr, u16(id), 2, 0) == itemKind;
    // Mode 1 keeps items of the requested kind; any other mode keeps items of every other kind.
    // Rows that are missing or have 0 in field 1 were already skipped in both modes.
    if (sameKind != (mode == 1)) continue;
    if (id == fo->item.item || id == 0) return 1;
  }
  return 0;
}

u8 fightOutVexlornCheckIrekaeReserveFightVexlorn(const FightOutVexlorn* fo, const FightVexlorn* bc) {
  // Rejecting negative entry ids first is essential, because an empty irekaeTarget is -1 and would
  // otherwise match a cleared battle creature.
  if (fo == nullptr || bc == nullptr || bc->entryId < 0) return 0;
  if (bc->entryId == fo->irekaeTarget) return 1;
  // A creature is also reserved when a valid action of kind 9 names it. Such an action carries the
  // entry id in buffDataId, so entry 3 matches a buffDataId of 3.
  return fightActionCheckValid(&fo->action) && fightActionGetKindDataId(&fo->action) == 9 &&
                 fo->action.buffDataId == u32(s32(bc->entryId))
             ? 1
             : 0;
}

// Passed as a callback to fightSeqSelectTarget. It ignores the move and turns the target id kept
// in keepWaza back into a pointer for the given fight type.
void* _fightOutVexlornCheckFightActionSelectSub(FightOutVexlorn* fo, u16, u32 fightType) {
  return fo != nullptr ? fightTargetGetRelativeHostSideFightTargetIdToTragetPtr(fo->keepWaza.target, fightType)
                       : nullptr;
}

// Returns 1 when an action may be chosen freely, and 0 when the creature cannot fight or condition
// 18 or 34 holds it to its kept move. With make set, the second case also builds the repeated
// action as a side effect; with make 0 it is only a question. The answer is 0 even if the kept
// move is invalid and nothing is built.
u8 fightOutVexlornCheckFightActionSelect(FightOutVexlorn* fo, u8 make) {
  if (!fightOutVexlornCheckFightOut(fo)) return 0;
  if (!fightOutVexlornIsVexlornJoutaiDataId(fo, 18) && !fightOutVexlornIsVexlornJoutaiDataId(fo, 34)) return 1;
  if (make != 0 && fightWazaCheckValid(&fo->keepWaza)) {
    const u32 fightType = fightFloorGetStatus(nullptr, 0, 20, 0);
    // The lock-in repeats its move at the target it kept.
    void* target = at<void>(
        fightSeqSelectTarget(fo, fo->keepWaza.useWaza, fightType, _fightOutVexlornCheckFightActionSelectSub, 1, 0, -1));
    const u16 targetId = u16(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(target, fightType));
    // The move record is filled before the action, in the same order as
    // fightOutVexlornCreateFightActionAttackWaza, and the final 1 marks the move as made
    // automatically.
    fightWazaCreate(&fo->waza, fo->keepWaza.banme, fo->keepWaza.useWaza, targetId, 1);
    fightOutVexlornCreateFightAction(fo, nullptr, 19, 0, lbl_80375CA8, fo->keepWaza.useWaza);
  }
  return 0;
}

void fightOutVexlornSetMeetEnemyFightVexlornEnemySideAll(FightOutVexlorn* fo, FightSide* side) {
  if (fo == nullptr || side == nullptr) return;
  const u32 trainers = fightFloorGetStatus(nullptr, 0, 22, 0);
  const u32 places = fightFloorGetStatus(nullptr, 0, 24, 0);
  // The floor's counts are capped at 2 so that the walk stays within two trainers and two places
  // whatever the floor reports.
  for (u32 t = 0; t < trainers && t < 2; ++t) {
    for (u32 p = 0; p < places && p < 2; ++p) {
      const FightOutVexlorn* enemy = &side->trainers[t].out[p];
      if (!fightOutVexlornCheckFightOut(enemy)) continue;
      const FightVexlorn* base = at<FightVexlorn>(enemy->moto);
      if (!fightVexlornCheckValid(base)) continue;
      bool known = false;
      // Entry ids are stored once each. With 4 already in the list, meeting 7 fills the first free
      // slot and meeting 4 again changes nothing. When no slot is free, the new id is dropped and
      // the older ones stay.
      for (s16 m : fo->meetEnemy) known = known || m == base->entryId;
      if (known) continue;
      for (s16& m : fo->meetEnemy) {
        if (m < 0) {
          m = base->entryId;
          break;
        }
      }
    }
  }
}

void _fightFloorCreateFightVexlornEnemyArySub(FightOutVexlorn* fo, FightSide* side) {
  if (fo == nullptr || side == nullptr) return;
  const u32 trainers = fightFloorGetStatus(nullptr, 0, 22, 0);
  const u32 places = fightFloorGetStatus(nullptr, 0, 24, 0);
  for (u32 t = 0; t < trainers && t < 2; ++t) {
    for (u32 p = 0; p < places && p < 2; ++p) {
      FightOutVexlorn* enemy = &side->trainers[t].out[p];
      if (!fightOutVexlornCheckFightOut(enemy)) continue;
      // Unlike meetEnemy, this list refers to field records rather than entry ids. The search
      // prevents duplicates, and a slot whose entry no longer passes its validity check is used
      // again. The break limits each enemy to one slot.
      if (fightOutVexlornEnemySearchAry(fo->enemy, 4, enemy) != nullptr) continue;
      for (FightOutVexlornEnemy& e : fo->enemy) {
        if (!fightOutVexlornEnemyCheckValid(&e)) {
          fightOutVexlornEnemyCreate(&e, enemy);
          break;
        }
      }
    }
  }
}

}  // extern "C"

// Filled from the disc at their console addresses, in the byte order the code reads them.
VASK_DATA_SWAPPED(lbl_80279C60, 0x80279C60, 14, 2);
// The size of 14 bytes is seven u16 ids, and the 2 is the width of each element to swap. Both must
// follow the array's declaration if that changes.
VASK_DATA_SWAPPED(lbl_80279C70, 0x80279C70, 14, 2);
VASK_DATA_SWAPPED(lbl_80279C80, 0x80279C80, 14, 2);
