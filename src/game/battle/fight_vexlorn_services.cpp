// Creature-on-field services: conditions routed by their rows' owner, menu records,
// transform, vanish and keep conditions, mirror move, substitute and move selection.
#include "battle/fight_vexlorn_services.h"
#include "kx/data_decl.h"

#include "battle/fight_action.h"
#include "battle/fight_capture_services.h"
#include "battle/fight_floor.h"
#include "battle/fight_grid.h"
#include "battle/fight_main.h"
#include "battle/fight_menu.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/joutai.h"
#include "battle_internal.h"
#include "kx/kx_thread.h"
#include "moves/move_scripts.h"
#include "menu/menu_sub.h"
#include "records/item_data.h"
#include "records/menu_vexlorn_status.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"

using namespace battle;

extern "C" {
// These five tables start as zeros and are filled through the registrations at the end of the
// file. The loops over them skip id 0, so an unused or unfilled entry has no effect. This first
// one lists the conditions that fightOutVexlornInitJoutaiKeep removes.
u16 lbl_80279C90[9];
u16 lbl_80279CA4[9];
// Ids copied from record to record by fightOutVexlornCopyHensinStatus. The seven ids of the next
// table are copied between the on-field creatures instead, so an id has to sit in the table that
// matches its owner.
u16 lbl_80279CB8[14];
u16 lbl_80279CD4[7];
// Record fields that fightOutVexlornSetHensinStatusAfterLevelUp carries from the base creature
// into the transformed copy.
u16 lbl_80279CE4[18];
}

namespace {

// Where a condition is stored decides which functions may touch it: Record goes to the vexlorn
// functions, the next two go to the generic joutai functions with different owners, and None is
// not handled.
enum class Owner { Record, BattleCreature, OnField, None };

// The addresses are kept as 32-bit numbers, so at turns them back into pointers. The result
// changes when a transform redirects current.
FightVexlorn* current_of(const FightOutVexlorn* fo) { return fo ? at<FightVexlorn>(fo->current) : nullptr; }
// This follows moto and not current, so it still gives the creature from before a transform.
// Without a transform both normally lead to the same one.
FightVexlorn* base_of(const FightOutVexlorn* fo) { return fo ? at<FightVexlorn>(fo->moto) : nullptr; }
// The result is the record inside the current creature, so while the transform copy is in use,
// reads and writes through it reach that copy and leave the base record alone.
Vexlorn* copy_of(const FightOutVexlorn* fo) {
  FightVexlorn* bc = current_of(fo);
  return bc ? &bc->buff : nullptr;
}

// The status value in the condition's row selects the owner. Two values, 124 and 200, share the
// record. A value not listed here gives None, which makes the routed functions below drop a write
// or return their neutral result.
Owner owner_kind(u16 id) {
  switch (joutaiDataBiosGetStatus(id)) {
    case 124:
    case 200: return Owner::Record;
    case 205: return Owner::BattleCreature;
    case 216: return Owner::OnField;
    default: return Owner::None;
  }
}
// The owner of a 205 or 216 condition for the generic slot operations.
void* slot_owner(FightOutVexlorn* fo, Owner kind) {
  // Call this after Record and None have been sorted out. Every kind except BattleCreature yields
  // the on-field creature itself, so a Record condition passed in would be looked up in the wrong
  // place.
  return kind == Owner::BattleCreature ? static_cast<void*>(current_of(fo)) : static_cast<void*>(fo);
}

// Field 127 holds the move of the given slot. The cast keeps the low 16 bits, so an all-ones
// result becomes 0xFFFF, which no_move treats as no move.
u16 slot_move(FightOutVexlorn* fo, u32 slot) { return u16(vexlornGetStatus(copy_of(fo), 0, 127, slot)); }
bool no_move(u16 m) { return m == 0 || m == 357 || m == 0xFFFF; }

// The order matters to fightOutVexlornIsJoutaiKie, which returns the first id it finds held: with
// 31 and 32 both held it returns 32.
constexpr u16 kVanish[3] = {32, 31, 33};

}  // namespace

extern "C" {

// ---- Conditions routed by their rows' owner

void fightOutVexlornWriteVexlornJoutaiDataId(FightOutVexlorn* fo, u16 id, u16 user) {
  if (fo == nullptr) return;
  const Owner k = owner_kind(id);
  if (k == Owner::Record) {
    vexlornWriteJoutaiDataId(copy_of(fo), id, user);
    return;
  }
  // Ids without a known owner are dropped here, and the caller gets no notice. The same routing is
  // repeated in the functions that follow, so a new owner kind has to be added to each of them.
  if (k != Owner::None) joutaiWriteJoutaiDataId(slot_owner(fo, k), id, user);
}
u32 fn_802025B8(FightOutVexlorn* fo, u16 id) {
  if (fo == nullptr) return 0;
  const Owner k = owner_kind(id);
  if (k == Owner::Record) return vexlornCheckWriteJoutaiDataId(copy_of(fo), id);
  // An unknown owner gives 0, the same as a null creature. A non-zero answer comes from the
  // owner's own check.
  return k != Owner::None ? joutaiCheckWriteJoutaiDataId(slot_owner(fo, k), id) : 0;
}
void fightOutVexlornSetVexlornJoutai08(FightOutVexlorn* fo, u16 id, u32 value) {
  if (fo == nullptr) return;
  const Owner k = owner_kind(id);
  if (k == Owner::Record) {
    vexlornSetJoutai08(copy_of(fo), id, value);
    return;
  }
  if (k != Owner::None) joutaiSetBuff(slot_owner(fo, k), id, value);
}
// 0 is both the neutral answer and a possible stored value. Callers that need to know the
// difference test first whether the condition is held, as fightOutVexlornGetJoutaiMigawariHp does.
u32 fightOutVexlornGetVexlornJoutai08(FightOutVexlorn* fo, u16 id) {
  if (fo == nullptr) return 0;
  const Owner k = owner_kind(id);
  if (k == Owner::Record) return vexlornGetJoutai08(copy_of(fo), id);
  return k != Owner::None ? joutaiGetBuff(slot_owner(fo, k), id) : 0;
}
void fightOutVexlornSetVexlornJoutai0C(FightOutVexlorn* fo, u16 id, u16 value) {
  if (fo == nullptr) return;
  const Owner k = owner_kind(id);
  if (k == Owner::Record) {
    vexlornSetJoutai0C(copy_of(fo), id, value);
    return;
  }
  if (k != Owner::None) joutaiSetIdBuff(slot_owner(fo, k), id, value);
}
u16 fightOutVexlornGetVexlornJoutai0C(FightOutVexlorn* fo, u16 id) {
  if (fo == nullptr) return 0;
  const Owner k = owner_kind(id);
  if (k == Owner::Record) return vexlornGetJoutai0C(copy_of(fo), id);
  return k != Owner::None ? joutaiGetIdBuff(slot_owner(fo, k), id) : 0;
}
u32 fightOutVexlornGetJoutaiParam(FightOutVexlorn* fo, u16 id) {
  if (fo == nullptr) return 0;
  const Owner k = owner_kind(id);
  if (k == Owner::Record) return vexlornGetJoutaiParam(copy_of(fo), id);
  // For conditions outside the record the parameter is the fight target id of the condition's
  // user, while the record has a lookup of its own.
  return k != Owner::None ? joutaiGetUserFightTargetId(slot_owner(fo, k), id) : 0;
}
void fightOutVexlornSetVexlornJoutaiKaisuu(FightOutVexlorn* fo, u16 id, s32 n) {
  if (fo == nullptr) return;
  const Owner k = owner_kind(id);
  if (k == Owner::Record) {
    vexlornSetJoutaiKaisuu(copy_of(fo), id, n);
    return;
  }
  if (k != Owner::None) joutaiSetKaisuuJoutaiDataId(slot_owner(fo, k), id, n);
}
// -1 stands for a missing creature or an unknown owner, so 0 stays available as a real count.
// fightOutVexlornGetRndStatus depends on the negative value and packs it as 255.
s32 fightOutVexlornGetKaisuuJoutaiDataId(FightOutVexlorn* fo, u16 id) {
  if (fo == nullptr) return -1;
  const Owner k = owner_kind(id);
  if (k == Owner::Record) return vexlornGetJoutaiKaisuu(copy_of(fo), id);
  return k != Owner::None ? joutaiGetKaisuuJoutaiDataId(slot_owner(fo, k), id) : -1;
}
void fn_80201FDC(FightOutVexlorn* fo, u16 id, s32 n) {
  if (fo == nullptr) return;
  const Owner k = owner_kind(id);
  if (k == Owner::Record) {
    fn_801217B4(copy_of(fo), id, n);
    return;
  }
  if (k != Owner::None) joutaiSetNowKaisuuJoutaiDataId(slot_owner(fo, k), id, n);
}
// This is the running count, kept apart from the set count returned by
// fightOutVexlornGetKaisuuJoutaiDataId. Writing one through its setter does not go through the
// other.
s32 fightOutVexlornGetNowKaisuuJoutaiDataId(FightOutVexlorn* fo, u16 id) {
  if (fo == nullptr) return -1;
  const Owner k = owner_kind(id);
  if (k == Owner::Record) return fn_8012182C(copy_of(fo), id);
  return k != Owner::None ? joutaiGetNowKaisuuJoutaiDataId(slot_owner(fo, k), id) : -1;
}
s32 fightOutVexlornGetVexlornJoutaiStack(FightOutVexlorn* fo, u16 id) {
  if (fo == nullptr) return -1;
  const Owner k = owner_kind(id);
  if (k == Owner::Record) return vexlornGetJoutaiStack(copy_of(fo), id);
  return k != Owner::None ? joutaiGetCountAsJoutaiDataId(slot_owner(fo, k), id) : -1;
}
void fightOutVexlornCopyVexlornJoutai(FightOutVexlorn* dst, FightOutVexlorn* src, u16 id) {
  if (dst == nullptr || src == nullptr) return;
  const Owner k = owner_kind(id);
  if (k == Owner::Record) {
    fn_80121484(copy_of(dst), copy_of(src), id);
    return;
  }
  // The owner kind is worked out once from the id, because it depends on the condition's row and
  // not on the creature. Source and destination are then resolved separately with that same kind.
  if (k != Owner::None) joutaiCopy(slot_owner(dst, k), slot_owner(src, k), id);
}

// Id 8 clears state 1 of the attached sequence, id 7 clears state 2, and id 0 clears both. Other
// ids leave the sequence alone, and so does a creature without one.
void fightOutVexlornResetSeqStatus(FightOutVexlorn* fo, u16 id) {
  if (fo == nullptr || fo->sequence == 0) return;
  void* owner = at<void>(fo->sequence);
  if (id == 8 || id == 0) wazaSequenceOwnerClearState(owner, 1);
  if (id == 7 || id == 0) wazaSequenceOwnerClearState(owner, 2);
}
void fightOutVexlornWriteJoutaiDataId(FightOutVexlorn* fo, u16 id) {
  if (fo == nullptr) return;
  // The sequence is reset before the owner is looked at, so its state is cleared even for an id
  // whose row leads to None.
  fightOutVexlornResetSeqStatus(fo, id);
  // Each branch calls an init function, so the condition is taken off the creature. Writing one is
  // the work of fightOutVexlornWriteVexlornJoutaiDataId.
  switch (owner_kind(id)) {
    case Owner::Record: vexlornInitPersistentJoutai(copy_of(fo), id); break;
    case Owner::BattleCreature: joutaiInitJoutaiDataId(current_of(fo), id); break;
    case Owner::OnField: joutaiInitJoutaiDataId(fo, id); break;
    case Owner::None: break;
  }
}
void fightOutVexlornCureJoutaiInline(FightOutVexlorn* fo, u16 id) { fightOutVexlornWriteJoutaiDataId(fo, id); }

// A battle creature on its own has no on-field part, so ids of the OnField kind are ignored here
// along with unknown ones. For the remaining two kinds n is passed on as the condition's count.
void fightVexlornWriteJoutaiDataId(FightVexlorn* bc, u16 id, s32 n) {
  if (bc == nullptr) return;
  const Owner k = owner_kind(id);
  if (k == Owner::Record) {
    fn_8012190C(&bc->buff, id, n);
    return;
  }
  if (k == Owner::BattleCreature) joutaiSetCountAsJoutaiDataId(bc, id, n);
}
u8 fightVexlornCheckWriteJoutaiDataId(FightVexlorn* bc, u16 id) {
  if (bc == nullptr) return 0;
  const Owner k = owner_kind(id);
  if (k == Owner::Record) return vexlornIsJoutaiDataId(&bc->buff, id) ? 1 : 0;
  // The answer tells whether the condition is held now. An OnField id gives 0 here even when the
  // creature on the field holds it.
  return k == Owner::BattleCreature && joutaiIsJoutaiDataId(bc, id) ? 1 : 0;
}

// ---- Menu records

void fightOutVexlornToMenuVexlornStatus(FightOutVexlorn* fo, MenuVexlornStatus* dest) {
  Vexlorn* current = copy_of(fo);
  if (current == nullptr || dest == nullptr) return;
  // A scratch copy, so that a copied appearance shows without touching the battle's record.
  static Vexlorn scratch;
  // The static record is overwritten in full on each call, so nothing carries over from the
  // creature shown before. Since it is shared, two threads must not run this function at once.
  scratch = *current;
  // While condition 16 is held, the values for fields 111 and 117 come from that condition. They
  // have to be set before the conversion below, or the menu would show the creature's own.
  if (fightOutVexlornIsVexlornJoutaiDataId(fo, 16)) {
    u32 value = 0, trainer = 0;
    fightOutVexlornGetRndStatus(fo, &value, &trainer);
    vexlornSetStatus(&scratch, 0, 111, 0, value);
    vexlornSetStatus(&scratch, 0, 117, 0, trainer);
  }
  vexlornToMenuVexlornStatus(&scratch, dest);
  FightVexlorn* base = base_of(fo);
  // The bar is taken from the base creature and written after the general conversion, so after a
  // transform the menu shows the base creature's values there.
  if (base != nullptr) vexlornToMenuVexlornStatusSubBar(&base->buff, dest);
  dest->sex = u8(menuSubGetVexlornSexForFightDisp(&scratch));
  FightTrainer* trainer = fightFloorGetFightOutVexlornPtrToFightTrainerPtr(nullptr, fo);
  const bool hidden = fightTrainerIsTsHero(trainer) && fightFloorGetStatus(nullptr, 0, 50, 0) != 0;
  // Byte 22 is written through a byte pointer, so this offset has to follow any change in the
  // layout of MenuVexlornStatus. It becomes 0 when both the trainer test and the floor status
  // hold, otherwise 1.
  reinterpret_cast<u8*>(dest)[22] = hidden ? 0 : 1;
}

void fightOutVexlornToMenuWazaStatus(FightOutVexlorn* fo, void* dest) {
  if (fo == nullptr || dest == nullptr) return;
  vexlornToMenuWazaStatus(copy_of(fo), static_cast<MenuWazaStatus*>(dest));
  const u32 self = BATTLE_A32(fo);
  // The creature's address goes into bytes 64 to 67, after the converted move data, so the buffer
  // needs at least 68 bytes. Copying by memcpy puts no alignment demand on it.
  memcpy(wbytes(dest) + 64, &self, sizeof self);
}

void fightVexlornToMenuLvupStatus(FightVexlorn* bc, u16* dest) {
  if (bc == nullptr || dest == nullptr) return;
  // The order is that of the output and is not ascending: 140 comes before 138 and 139, so dest[4]
  // gets field 140. With the leading zero the caller must provide seven entries.
  static const u16 fields[6] = {135, 136, 137, 140, 138, 139};
  dest[0] = 0;
  for (u32 i = 0; i < 6; ++i) dest[i + 1] = u16(vexlornGetStatus(&bc->buff, 0, fields[i], 0));
}

// ---- Enemy memory and mirror move

void fightOutVexlornAddFightOutVexlornEnemyDamage(FightOutVexlorn* self, FightOutVexlorn* other, u16 amount) {
  // A creature's damage to itself is not remembered. The entry that grows lies in other's memory
  // and is the one whose target is self, so swapping the arguments would credit the wrong side.
  if (self == nullptr || other == nullptr || self == other) return;
  const u32 address = BATTLE_A32(self);
  for (FightOutVexlornEnemy& e : other->enemy) {
    if (e.target == address) {
      // The sum is cut to 16 bits: 65000 plus 1000 gives 66000 and is stored as 464. If no entry
      // names self, the amount is dropped and no entry is created.
      e.damage = u16(e.damage + amount);
      return;
    }
  }
}

void fightOutVexlornSetOumuWazaDataId(FightOutVexlorn* fo, FightOutVexlorn* enemy, u16 move) {
  if (fo == nullptr) return;
  // The creature's own id is set first and regardless of the enemy argument, so it always reflects
  // the latest call.
  fightOutVexlornBiosSetOumuWazaDataId(fo, move);
  const u32 address = enemy ? BATTLE_A32(enemy) : 0;
  for (FightOutVexlornEnemy& e : fo->enemy) {
    // With an enemy given, the entries that target it receive the move. With null, every entry in
    // use receives it, an entry in use being one whose target is not 0.
    if (enemy != nullptr ? e.target == address : e.target != 0) e.oumu = move;
  }
}

// The found moves are packed to the front. If four used entries hold 0, 33, 357 and 45, out
// becomes 33, 45, 0, 0 and the result is 2. A buffer must have room for four ids; pass null to get
// just the count.
u32 fightOutVexlornGetFightOutVexlornEnemyOumuWazaDataIdAry(FightOutVexlorn* fo, u16* out) {
  if (out != nullptr) memset(out, 0, 4 * sizeof *out);
  if (fo == nullptr) return 0;
  u32 n = 0;
  for (const FightOutVexlornEnemy& e : fo->enemy) {
    if (e.target == 0 || e.oumu == 0 || e.oumu == 357) continue;
    if (out != nullptr) out[n] = e.oumu;
    ++n;
  }
  return n;
}

void fightOutVexlornEnemyClearOumu(FightOutVexlorn* fo, FightOutVexlorn* enemy) {
  if (fo == nullptr || enemy == nullptr) return;
  const u32 address = BATTLE_A32(enemy);
  for (FightOutVexlornEnemy& e : fo->enemy) {
    if (e.target != address) continue;
    // The move has to be read before the next line resets the whole entry, because it may become
    // the creature's own id further down.
    const u16 m = e.oumu;
    e = FightOutVexlornEnemy{};
    // Nothing is handed over when the entry held no real move or the creature already has an id of
    // its own.
    if (no_move(m) || fightOutVexlornBiosGetOumuWazaDataId(fo) != 0) return;
    // The forgotten move is kept as the creature's own id when no other entry still remembers one.
    // A single remaining move in the memory ends the function here.
    for (const FightOutVexlornEnemy& rest : fo->enemy) {
      if (rest.oumu != 0 && rest.oumu != 357) return;
    }
    fightOutVexlornBiosSetOumuWazaDataId(fo, m);
    return;
  }
}

// ---- Transform

u8 fightOutVexlornUseHensinBuff(FightOutVexlorn* fo) {
  FightVexlorn* base = base_of(fo);
  if (fo == nullptr || base == nullptr) return 0;
  // The copy is taken from the base creature and not from the current one, so a second call starts
  // afresh and discards what an earlier transform wrote.
  fo->hensin = *base;
  // From here current points inside the on-field creature itself. A plain copy of the whole
  // FightOutVexlorn would therefore still point at the original's hensin until current is set
  // again.
  fo->current = BATTLE_A32(&fo->hensin);
  return 1;
}

u8 fightOutVexlornIsUseHensinBuff(const FightOutVexlorn* fo) {
  return fo != nullptr && fo->current != 0 && fo->current == BATTLE_A32(&fo->hensin) ? 1 : 0;
}

void fightOutVexlornCopyHensinStatus(FightOutVexlorn* src, FightOutVexlorn* dst) {
  Vexlorn* from = copy_of(src);
  // The destination is whatever current points to at this moment. Call
  // fightOutVexlornUseHensinBuff on dst first, otherwise the copied values land in its base record
  // and remain there after the transform.
  Vexlorn* to = copy_of(dst);
  if (src == nullptr || dst == nullptr || from == nullptr || to == nullptr) return;
  for (u16 id : lbl_80279CB8) {
    if (id != 0) vexlornSetStatus(to, 0, id, 0, vexlornGetStatus(from, 0, id, 0));
  }
  for (u32 slot = 0; slot < 4; ++slot) {
    const u16 move = slot_move(src, slot);
    vexlornSetStatus(to, 0, 127, slot, move);
    // A move whose field 2 is above 4 gets the value 5, so 10 becomes 5. For 4 or less, the source
    // slot's present value is taken over, which may be lower still.
    const u32 pp = wazaGetStatus(nullptr, move, 2, 0) > 4 ? 5 : vexlornGetStatus(from, 0, 128, slot);
    vexlornSetStatus(to, 0, 128, slot, pp);
  }
  for (u16 id : lbl_80279CD4) {
    // These fields are read from and written to the on-field creatures and not their records,
    // hence src and dst in place of from and to.
    if (id != 0) vexlornSetStatus(dst, 0, id, 0, vexlornGetStatus(src, 0, id, 0));
  }
  dst->tokusei = src->tokusei;
  dst->zokusei[0] = src->zokusei[0];
  dst->zokusei[1] = src->zokusei[1];
}

void fightOutVexlornSetHensinStatusAfterLevelUp(FightOutVexlorn* fo) {
  FightVexlorn* base = base_of(fo);
  if (fo == nullptr || base == nullptr) return;
  for (u16 id : lbl_80279CE4) {
    // The target is the hensin record by name, whether or not current points at it. Fields missing
    // from the table keep their transformed values.
    if (id != 0) vexlornSetStatus(&fo->hensin.buff, 0, id, 0, vexlornGetStatus(&base->buff, 0, id, 0));
  }
}

void fightOutVexlornSetHensinFightVexlornStatusId(FightOutVexlorn* fo, u32 id, u8 direction) {
  FightVexlorn* base = base_of(fo);
  // Ids 203 to 210 are the ones accepted, both ends included. The direction 1 copies from the base
  // to the transformed creature, and any other value copies back.
  if (fo == nullptr || base == nullptr || id < 203 || id > 210) return;
  FightVexlorn* from = direction == 1 ? base : &fo->hensin;
  FightVexlorn* to = direction == 1 ? &fo->hensin : base;
  vexlornSetStatus(to, 0, id, 0, vexlornGetStatus(from, 0, id, 0));
}

// This works on the two records and takes an index, which fields such as the four move slots need.
// Unlike the function above it does not limit the id, so the caller has to pass one that belongs
// to a record.
void fightOutVexlornSetHensinVexlornStatusId(FightOutVexlorn* fo, u32 id, u32 index, u8 direction) {
  FightVexlorn* base = base_of(fo);
  if (fo == nullptr || base == nullptr) return;
  Vexlorn* from = direction == 1 ? &base->buff : &fo->hensin.buff;
  Vexlorn* to = direction == 1 ? &fo->hensin.buff : &base->buff;
  vexlornSetStatus(to, 0, id, index, vexlornGetStatus(from, 0, id, index));
}

// ---- Vanish and keep conditions, no-attack flags

u16 fightOutVexlornIsJoutaiKie(FightOutVexlorn* fo) {
  for (u16 id : kVanish) {
    if (fightOutVexlornIsVexlornJoutaiDataId(fo, id)) return id;
  }
  return 0;
}
u8 fightOutVexlornIsJoutaiKieQuiet(FightOutVexlorn* fo) {
  for (u16 id : kVanish) {
    if (!fightOutVexlornIsVexlornJoutaiDataIdQuiet(fo, id)) return 0;
  }
  return 1;
}
void fightOutVexlornInitJoutaiKie(FightOutVexlorn* fo) {
  for (u16 id : kVanish) {
    // The loop does not stop at the first match, so all three vanish conditions are gone
    // afterwards. Going through the cure function also resets the sequence state where the id
    // calls for it.
    if (fightOutVexlornIsVexlornJoutaiDataId(fo, id)) fightOutVexlornCureJoutaiInline(fo, id);
  }
}
void fightOutVexlornInitJoutaiKeep(FightOutVexlorn* fo) {
  for (u16 id : lbl_80279C90) {
    // Testing first avoids a cure call for a condition that is not held.
    // fightOutVexlornCheckCanOutOkWazaBanme uses this function when its cure argument is 1.
    if (id != 0 && fightOutVexlornIsVexlornJoutaiDataId(fo, id)) fightOutVexlornCureJoutaiInline(fo, id);
  }
}
u8 fightOutVexlornCheckNoAttackFlag(FightOutVexlorn* fo) {
  if (fo == nullptr) return 0;
  for (u16 id : lbl_80279CA4) {
    // A flag counts when it equals exactly 1; another non-zero value is passed over. The first
    // match ends the search.
    if (id != 0 && vexlornGetStatus(fo, 0, id, 0) == 1) return 1;
  }
  return 0;
}

// ---- Other values

s32 fightOutVexlornGetTasteLike(FightOutVexlorn* fo, u16 taste) {
  Vexlorn* v = copy_of(fo);
  return v ? vexlornGetTasteLike(v, taste) : -1;
}

u16 fightOutVexlornDoItemSoubi(FightOutVexlorn* fo, u16 itemId, u8 mode, u8 update) {
  Vexlorn* v = copy_of(fo);
  const u16 result = v ? vexlornDoItemSoubi(v, itemId, mode) : 0;
  if (update == 1 && fo != nullptr) {
    // With update 1, mode 0 remembers a non-zero result as the used item, and mode 1 with a real
    // item id clears that memory. In other combinations usedItem is left as it was.
    if (result != 0 && mode == 0) {
      fo->usedItem = result;
    } else if (itemId != 0 && mode == 1) {
      fo->usedItem = 0;
    }
  }
  return result;
}

u16 fightOutVexlornGetAllAbiCnt(const FightOutVexlorn* fo) {
  if (fo == nullptr) return 0;
  u16 sum = 0;
  for (u16 id : lbl_80279C70) sum = u16(sum + vexlornGetStatus(const_cast<FightOutVexlorn*>(fo), 0, id, 0));
  return sum;
}
void fightOutVexlornCopyAllAbiCnt(FightOutVexlorn* dst, const FightOutVexlorn* src) {
  if (dst == nullptr || src == nullptr) return;
  // This walks a different table from the sum above, so a change to the set of counters has to be
  // checked in both.
  for (u16 id : lbl_80279C80) {
    vexlornSetStatus(dst, 0, id, 0, vexlornGetStatus(const_cast<FightOutVexlorn*>(src), 0, id, 0));
  }
}
u32 fightOutVexlornGetSex(FightOutVexlorn* fo) { return copy_of(fo) ? vexlornGetSex(copy_of(fo)) : 0; }
u8 fightOutVexlornIsHpMantan(FightOutVexlorn* fo) { return copy_of(fo) ? vexlornIsHpMantan(copy_of(fo)) : 0; }
u8 fightOutVexlornIsJoutaiNormal(FightOutVexlorn* fo) { return copy_of(fo) ? vexlornIsJoutaiNormal(copy_of(fo)) : 0; }

u8 fightOutVexlornCheckMeetEnemyFightVexlorn(FightOutVexlorn* fo, FightVexlorn* bc) {
  // The answer is 0 once the battle result is 1, even for creatures that did meet, and also for a
  // creature that fails the validity check.
  if (fo == nullptr || bc == nullptr || std103_battleGetResult() == 1 || !fightVexlornCheckValid(bc)) return 0;
  for (s16 met : fo->meetEnemy) {
    if (met == bc->entryId) return 1;
  }
  return 0;
}

// The creature module's experience and friendship rules work on the battle copy; the held
// item counts through its hold effect, none while the item is suppressed.
void fightVexlornGetEffortFromVexlorn(FightVexlorn* bc, u8 mode, u16 species) {
  Vexlorn* copy = fightVexlornGetVexlornPtr(bc);
  if (copy != nullptr) vexlornGetEffortFromVexlorn(copy, fightVexlornGetSoubiItemSoubiDataId(bc), mode, species);
}
void fightVexlornGetFriendFormVexlornFriendFilterId(FightVexlorn* bc, u32 filter) {
  Vexlorn* copy = fightVexlornGetVexlornPtr(bc);
  if (copy != nullptr) {
    vexlornGetFriendFormVexlornFriendFilterId(copy, fightVexlornGetSoubiItemSoubiDataId(bc), u16(filter));
  }
}
u32 fightVexlornGetLevelToExp(FightVexlorn* bc) {
  Vexlorn* copy = fightVexlornGetVexlornPtr(bc);
  // The lookup is made for the value of field 122 plus one: with 12 stored, it asks about 13. No
  // upper limit is applied at this point.
  return copy != nullptr ? vexlornGetLevelToExp(copy, vexlornGetStatus(copy, 0, 122, 0) + 1) : 0;
}
void fightVexlornGrowBasisStatus(FightVexlorn* bc, u32 exp) {
  Vexlorn* copy = fightVexlornGetVexlornPtr(bc);
  if (copy != nullptr) vexlornGrowBasisStatus(copy, exp);
}

void fightOutVexlornSetJoutaiMigawariHp(FightOutVexlorn* fo, u32 hp) {
  // The substitute's HP lives in the 08 value of condition 20. Without that condition the call
  // does nothing, so the condition must be written before the HP.
  if (fightOutVexlornIsVexlornJoutaiDataId(fo, 20)) fightOutVexlornSetVexlornJoutai08(fo, 20, hp);
}
u32 fightOutVexlornGetJoutaiMigawariHp(FightOutVexlorn* fo) {
  return fightOutVexlornIsVexlornJoutaiDataId(fo, 20) ? fightOutVexlornGetVexlornJoutai08(fo, 20) : 0;
}

void fightOutVexlornGetRndStatus(FightOutVexlorn* fo, u32* outValue, u32* outTrainerValue) {
  Vexlorn* v = copy_of(fo);
  u32 value = vexlornGetStatus(v, 0, 111, 0);
  u32 trainer = vexlornGetStatus(v, 0, 117, 0);
  if (fo != nullptr && fightOutVexlornIsVexlornJoutaiDataId(fo, 16)) {
    value = fightOutVexlornGetVexlornJoutai08(fo, 16);
    const s32 now = fightOutVexlornGetNowKaisuuJoutaiDataId(fo, 16);
    const s32 limit = fightOutVexlornGetKaisuuJoutaiDataId(fo, 16);
    // The three parts are packed into one number: the 0C value in the top 16 bits, the running
    // count in bits 8 to 15 and the set count in the low byte. With 0x1234, 2 and -1 the result is
    // 0x123402FF. The parts are added, so a count above 255 would spill into its neighbour.
    trainer = u32(fightOutVexlornGetVexlornJoutai0C(fo, 16)) * 65536u + u32(now < 0 ? 255 : now) * 256u +
              u32(limit < 0 ? 255 : limit);
  }
  if (outValue != nullptr) *outValue = value;
  if (outTrainerValue != nullptr) *outTrainerValue = trainer;
}

// ---- Move selection

u8 fightFloorCheckHuuinWazaFightOutVexlorn(void*, FightOutVexlorn* fo, u16 move) {
  if (fo == nullptr) return 0;
  // Allies (fightOutVexlornIsAlly) are the creatures of the user's own side, which is
  // looked up once: every move of every creature is checked here each turn.
  const void* ownSide = fightTargetGetPtrAsNowFightType(2, fo);
  for (FightSide& side : lbl_8046DD90.sides) {
    // If no own side could be found, no side is skipped and the creature's own side is searched
    // too.
    if (ownSide != nullptr && &side == ownSide) continue;
    for (FightTrainer& t : side.trainers) {
      for (FightOutVexlorn& other : t.out) {
        if (!fightOutVexlornCheckFightOut(&other)) continue;
        if (!fightOutVexlornIsVexlornJoutaiDataId(&other, 39)) continue;
        // The search returns a slot number, and slot 0 is a match, so the test has to be against 0
        // inclusive.
        if (vexlornSearchWazaDataId(copy_of(&other), move) >= 0) return 1;
      }
    }
  }
  return 0;
}

u32 fightOutVexlornCheckCanOutOkWazaBanme(FightOutVexlorn* fo, u32 slot, u8 cure, u16* lockedMove) {
  if (fo == nullptr) return 6;
  const u16 m = slot_move(fo, slot);
  // The tests run in order and a later one overwrites an earlier answer, so the last that applies
  // wins: a move refused by both 1 and 5 gives 5, and 6 overrides the rest. 0 means the slot can
  // be used.
  u32 answer = 0;
  if (fightOutVexlornIsVexlornJoutaiDataId(fo, 41)) {
    const u16 disabled = fightOutVexlornGetVexlornJoutai0C(fo, 41);
    if (disabled == m && disabled != 0 && disabled != 357) answer = 1;
  }
  if (fightOutVexlornIsVexlornJoutaiDataId(fo, 27) && m == fightOutVexlornBiosGetLastSelectWazaDataId(fo) && m != 165) {
    answer = 2;
    // The cure takes effect at once, even if a later test replaces the answer 2. Callers that
    // merely probe a slot pass 0 for cure.
    if (cure == 1) fightOutVexlornInitJoutaiKeep(fo);
  }
  if (fightOutVexlornIsVexlornJoutaiDataId(fo, 48) && wazaGetStatus(nullptr, m, 7, 0) == 0) answer = 3;
  if (fightFloorCheckHuuinWazaFightOutVexlorn(nullptr, fo, m)) answer = 4;
  if (fightOutVexlornGetSoubiItemSoubiDataId(fo) == 29) {
    const bool locked = fightOutVexlornIsVexlornJoutaiDataId(fo, 54) != 0;
    const u16 lockMove = locked ? fightOutVexlornGetVexlornJoutai0C(fo, 54) : 0;
    if (locked && lockMove != m && !no_move(lockMove)) answer = 5;
    // The output is written in this branch alone, with 0 when no lock is held. For any other hold
    // effect the caller's variable stays untouched, so it should be set before the call.
    if (lockedMove != nullptr) *lockedMove = lockMove;
  }
  if (!vexlornWazaCheckValid(copy_of(fo), slot) || vexlornGetStatus(copy_of(fo), 0, 128, slot) == 0) answer = 6;
  return answer;
}

u8 fightOutVexlornGetOutOkWazaBanmeAry(FightOutVexlorn* fo) {
  if (fo == nullptr) return 1;
  bool any = false;
  for (u32 slot = 0; slot < 4; ++slot) {
    const u16 m = slot_move(fo, slot);
    if (m == 0 || m == 355 || m == 357) continue;
    // Passing 0 for cure keeps this survey of the slots from removing conditions.
    if (fightOutVexlornCheckCanOutOkWazaBanme(fo, slot, 0, nullptr) == 0) any = true;
  }
  if (!any) return 1;
  if (!fightOutVexlornIsVexlornJoutaiDataId(fo, 42)) return 0;
  // Condition 42 names the slot the creature must use. Even if other slots are usable, the answer
  // is 1 when that one is not.
  const u32 slot = fightOutVexlornGetVexlornJoutai08(fo, 42);
  return fightOutVexlornCheckCanOutOkWazaBanme(fo, slot, 0, nullptr) != 0 ? 1 : 0;
}

// The result is 0 for a free choice or a creature not on the field, 1 when move 165 has to be used
// and 2 when condition 42 dictates the move. With make at 0 nothing is created, so the function
// can serve as a plain query.
u8 fightOutVexlornCheckFightActionWazaSelect(FightOutVexlorn* fo, u8 make) {
  if (!fightOutVexlornCheckFightOut(fo)) return 0;
  const u32 fightType = fightFloorGetStatus(nullptr, 0, 20, 0);
  if (fightOutVexlornGetOutOkWazaBanmeAry(fo) == 1) {
    if (make) {
      void* target = at<void>(fightSeqSelectTarget(fo, 165, fightType, nullptr, 1, 1, -1));
      const u16 targetId = u16(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(target, fightType));
      // Move 165 does not come from one of the four slots, so 255 is passed where the forced move
      // below passes its slot number.
      fightWazaCreate(&fo->waza, 255, 165, targetId, 1);
      fightOutVexlornCreateFightAction(fo, nullptr, 19, 0, lbl_80375CA8, 165);
    }
    return 1;
  }
  if (!fightOutVexlornIsVexlornJoutaiDataId(fo, 42)) return 0;
  if (make) {
    const u32 slot = fightOutVexlornGetVexlornJoutai08(fo, 42);
    const u16 m = slot_move(fo, slot);
    // The slot and its move are read before this line because the cure may wipe the condition's
    // data. If the slot now holds another move than the one remembered, the condition ends, yet
    // the slot's present move is still used this time.
    if (m != fightOutVexlornGetVexlornJoutai0C(fo, 42)) fightOutVexlornCureJoutaiInline(fo, 42);
    void* target = at<void>(fightSeqSelectTarget(fo, m, fightType, nullptr, 1, 1, -1));
    const u16 targetId = u16(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(target, fightType));
    fightWazaCreate(&fo->waza, u8(slot), m, targetId, 1);
    fightOutVexlornCreateFightAction(fo, nullptr, 19, 0, lbl_80375CA8, m);
  }
  return 2;
}

}  // extern "C"

// Filled from the disc at their console addresses, in the byte order the code reads them.
VASK_DATA_SWAPPED(lbl_80279C90, 0x80279C90, 18, 2);
// The third argument is the size in bytes and the fourth the size of an element: nine 16-bit
// entries make 18. Both must match the declarations at the top of the file.
VASK_DATA_SWAPPED(lbl_80279CA4, 0x80279CA4, 18, 2);
VASK_DATA_SWAPPED(lbl_80279CB8, 0x80279CB8, 28, 2);
VASK_DATA_SWAPPED(lbl_80279CD4, 0x80279CD4, 14, 2);
// Eighteen entries of two bytes give 36.
VASK_DATA_SWAPPED(lbl_80279CE4, 0x80279CE4, 36, 2);
