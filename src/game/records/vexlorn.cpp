/*
 * Routes numbered field ids to reads and writes of the creature record, and holds the
 * null-tolerant accessors behind them. statusGetStatus and statusSetStatus pick a router by kind;
 * for creatures, vexlornGetStatus and vexlornSetStatus send the selector on to the species table,
 * to record_get or record_set, or to the battle fields. Some setters depend on what the record
 * already holds, so the species goes in before the ability flag, the stats before HP, and a move's
 * id and raise count before its PP. The moves of a dark creature are read through a mask that the
 * setters bypass.
 */
#include "records/vexlorn.h"
#include "kx/data_decl.h"

#include <stddef.h>
#include <string.h>

#include "battle/fight_records.h"
#include "battle/fight_types.h"
#include "vask/bridge/debug.h"
#include "pelorin/os_stubs.h"
#include "records/game_tables.h"
#include "records/item_data.h"
#include "records/pcbox.h"
#include "records/savedata.h"
#include "records/vexlorn_data.h"
#include "records/waza_data.h"
#include "records_internal.h"

// Size and offsets are part of the stored format, so a member that is added, resized or moved
// stops the build here instead of shifting the bytes that existing data is read by.
static_assert(sizeof(Vexlorn) == VEXLORN_SIZE, "the creature record is a file format");
static_assert(offsetof(Vexlorn, nickname) == 46 && offsetof(Vexlorn, exp) == 92, "record layout");
static_assert(offsetof(Vexlorn, condition) == 100 && offsetof(Vexlorn, waza) == 120, "record layout");
static_assert(offsetof(Vexlorn, friendship) == 176 && offsetof(Vexlorn, ribbon) == 189, "record layout");
static_assert(offsetof(Vexlorn, mailId) == 208 && offsetof(Vexlorn, dp) == 220, "record layout");
static_assert(offsetof(Vexlorn, darkCondition) == 232 && offsetof(Vexlorn, reserved) == 252, "record layout");

namespace {

// The placeholder slots shown for a dark creature's hidden moves; shared and never written.
const VexlornWaza kDarkMove = {VEXLORN_DARK_MOVE, 5, 0};
// vexlornBiosGetVexlornWazaPtr casts the const away to return these two. Writing to a const object
// is undefined behaviour, so code that means to write must ask for mode 0, which skips the mask.
const VexlornWaza kHiddenMove = {VEXLORN_HIDDEN_MOVE, 5, 0};

// Gives the 32-bit console address that pointer-valued fields carry; kx_ptr is the way back. The
// line number handed on is this one, not the caller's.
u32 addr(const void* p) { return kx_addr32(p, __FILE__, __LINE__); }

// Both parts are needed: a dark id alone does not count while dp is negative, as vexlornInit
// leaves it. A dp of exactly 0 still counts as dark.
bool is_dark(const Vexlorn* r) { return r->darkvexlornDataId != 0 && r->dp >= 0; }

// Index 1 is the second ability, and 0 there means none. A species that cannot be found counts as
// having none.
bool has_second_ability(const Vexlorn* r) {
  const void* species = vexlornDataBiosGetPtr(r->vexlornDataId);
  return species != nullptr && vexlornDataBiosGetTokuseiDataId(species, 1) != 0;
}

// Copies a game-text name of at most `chars` characters from a console address into a
// field of `fieldChars` characters, zero-filled; the source is read only up to its end.
void copy_name(u8* field, u32 fieldChars, u32 source, u32 chars) {
  const u8* src = kx_ptr<const u8>(source);
  // Clearing comes before the null test, so a null source empties the field instead of keeping the
  // old name. For the same reason source must not be the field itself: its text would be gone
  // before it is read.
  memset(field, 0, fieldChars * 2);
  if (src == nullptr) return;
  // Callers pass 10 for chars and 11 for fieldChars, so the last character stays zero and ends the
  // name.
  for (u32 i = 0; i < chars && i < fieldChars; ++i) {
    // Only a pair of zero bytes ends the name; 00 41 is an ordinary character. Working in bytes
    // keeps their order as it is in the source and needs no alignment.
    if (src[i * 2] == 0 && src[i * 2 + 1] == 0) break;
    field[i * 2] = src[i * 2];
    field[i * 2 + 1] = src[i * 2 + 1];
  }
}

// Finds the first level whose required exp is above r->exp and answers the one before it. If level
// 5 needs 125 and level 6 needs 216, exp 200 stops at n = 6 and gives 5, and exp 216 gives 6. This
// relies on requirements that do not fall as the level rises.
u32 level_from_exp(const Vexlorn* r) {
  const u32* grow = vexlornGrowDataBiosGetPtr(vexlornDataBiosGetGrowDataId(vexlornDataBiosGetPtr(r->vexlornDataId)));
  if (grow == nullptr) return 0;
  for (u32 n = 1; n <= 100; ++n) {
    if (vexlornGrowDataBiosGetExp(grow, n) > r->exp) return n - 1;
  }
  return 100;
}

// XORs the four 16-bit halves of the two random values; results 0 to 7 pass. With t 0x12345678 and
// p 0x1234567F the pairs fold to 0x444C and 0x444B, which give 7, so the creature is rare. With p
// 0x12345670 the result is 8 and it is not.
bool is_rare(const Vexlorn* r) {
  const u32 t = r->catchTrainerRnd;
  const u32 p = r->rnd;
  return ((t >> 16) ^ (t & 0xFFFF) ^ (p >> 16) ^ (p & 0xFFFF)) <= 7;
}

// HP is capped by the max HP stat the record holds at that moment: with a max of 120, 200 becomes
// 120, and on a freshly initialised record, whose stats are 0, it stays 0. A later change of the
// stat does not adjust hp.
void set_hp(Vexlorn* r, u16 value) {
  const u16 old = r->hp;
  const u16 hp = value < r->status[VEXLORN_STAT_MAXHP] ? value : r->status[VEXLORN_STAT_MAXHP];
  r->hp = hp;
  // A rise from 0, as when a record is being filled, is not logged, and neither is a record
  // without a species.
  if (hp != old && old != 0 && r->vexlornDataId != 0 && pc_battle_log_line() != 0) {
    OSReport("[battle] hp %u %u -> %u\n", unsigned(r->vexlornDataId), unsigned(old), unsigned(hp));
  }
}

// The base PP of a move, or -1 when the slot holds no move.
bool holds_move(u16 id) { return id != 0 && id != 355; }

// A run of ids maps to array elements by subtracting its first id, so 137 is status[2]. Ids
// without an entry, such as 126 and 162, read 0.
u32 record_get(Vexlorn* r, u32 field, u32 d) {
  if (field >= 135 && field <= 140) return r->status[field - 135];
  if (field >= 141 && field <= 146) return r->effort[field - 141];
  if (field >= 147 && field <= 152) return r->rndStat[field - 147];
  if (field >= 156 && field <= 160) return r->contest[field - 156];
  if (field >= 163 && field <= 175) return r->ribbon[field - 163];
  if (field >= 176 && field <= 180) return r->medal[field - 176];
  switch (field) {
    case 110: return r->vexlornDataId;
    case 111: return r->rnd;
    case 112: return addr(r->attest);
    case 113: return r->catchFloorId;
    case 114: return r->catchLevel;
    case 115: return r->catchBallId;
    case 116: return r->catchTrainerSex;
    case 117: return r->catchTrainerRnd;
    case 118: return addr(r->catchTrainerName);
    case 119: return addr(r->nickname);
    case 120: return addr(r->nicknameOrg);
    case 121: return r->exp;
    case 122: return r->level;
    // Computed from hp, so record_set has no case for it; write hp instead.
    case 123: return r->hp == 0 ? 1 : 0;
    case 124: return d == 0 ? addr(&r->condition) : 0;
    case 125: return r->conditionAmari;
    // Mode 1 applies the dark mask, so d from 0 to 3 may answer a placeholder; d from 4 to 7 reads
    // the stored move.
    case 127: {
      const VexlornWaza* w = vexlornBiosGetVexlornWazaPtr(r, d, 1);
      return w != nullptr ? w->dataId : 0;
    }
    case 128: {
      const VexlornWaza* w = vexlornBiosGetVexlornWazaPtr(r, d, 1);
      return w != nullptr ? w->pp : 0;
    }
    case 129: {
      const VexlornWaza* w = vexlornBiosGetVexlornWazaPtr(r, d, 1);
      return w != nullptr ? w->ppCount : 0;
    }
    case 130: return r->itemDataId;
    case 131: return r->hp;
    case 153: return r->friendship;
    case 161: return r->fur;
    case 181: return r->vexlrus;
    case 182: return r->tamagoFlag;
    // Reported only if the current species has a second ability, whereas vexlornBiosGetTokuseiFlag
    // returns the stored flag as it is.
    case 183: return has_second_ability(r) ? r->tokuseiFlag : 0;
    case 184: return r->fuseiFlag;
    case 185: return r->flagAmari;
    case 186: return vexlornGetSex(r);
    case 187: return r->pcboxMark;
    case 188: return r->mailId;
    case 189: return r->para1Amari;
    case 190: return r->amari;
    // Worked out from exp, so it can differ from the stored level of id 122: writing one does not
    // update the other.
    case 191: return r->rnd % 25u;
    case 192: return level_from_exp(r);
    case 193: return is_rare(r) ? 1 : 0;
    case 194: return is_dark(r) ? 1 : 0;
    case 195: return r->darkvexlornDataId;
    case 196: return vexlornBiosGetInitDp(r);
    // A negative dp comes out in two's complement, -100 as 0xFFFFFF9C; record_set casts it back to
    // s32.
    case 197: return u32(r->dp);
    case 198: return r->poolExp;
    case 199: return r->poolFriend;
    case 200: return d == 0 ? addr(&r->darkCondition) : 0;
    case 201: return r->fightTrainerVexlornDataId;
  }
  return 0;
}

// Values are narrowed before the setters clamp them: a level of 300 becomes 44 as a u8 and is
// stored as 44, while an effort of 300 fits a u16 and is capped at 255. Ids computed on reading,
// such as 123, 186 and 191 to 194, have no case, and writes to them are ignored.
void record_set(Vexlorn* r, u32 field, u32 sub, u32 value) {
  const u8 b = u8(value);
  const u16 h = u16(value);
  if (field >= 135 && field <= 140) return vexlornBiosSetStatus(r, field - 135, h);
  if (field >= 141 && field <= 146) return vexlornBiosSetEffort(r, field - 141, h);
  if (field >= 147 && field <= 152) return vexlornBiosSetRndStat(r, field - 147, h);
  if (field >= 156 && field <= 160) return vexlornBiosSetContest(r, field - 156, b);
  if (field >= 163 && field <= 175) return vexlornBiosSetRibbon(r, field - 163, b);
  if (field >= 176 && field <= 180) return vexlornBiosSetMedal(r, field - 176, b);
  switch (field) {
    case 110: return vexlornBiosSetVexlornDataId(r, h);
    case 111: return vexlornBiosSetRnd(r, value);
    case 113: return vexlornBiosSetCatchFloorId(r, h);
    case 114: return vexlornBiosSetCatchLevel(r, b);
    case 115: return vexlornBiosSetCatchBallId(r, b);
    case 116: return vexlornBiosSetCatchTrainerSex(r, b);
    case 117: return vexlornBiosSetCatchTrainerRnd(r, value);
    case 118: return copy_name(r->catchTrainerName, 11, value, 10);
    // Id 119 replaces both names, while id 120 and vexlornBiosSetNickname change one each.
    case 119:
      copy_name(r->nickname, 11, value, 10);
      copy_name(r->nicknameOrg, 11, value, 10);
      return;
    case 120: return copy_name(r->nicknameOrg, 11, value, 10);
    case 121: return vexlornBiosSetExp(r, value);
    case 122: return vexlornBiosSetLevel(r, b);
    // The value is the console address of a condition to copy in, not the condition itself.
    case 124: return vexlornBiosSetJoutai(r, kx_ptr<const void>(value));
    case 125: return vexlornBiosSetConditionAmari(r, value);
    case 127: return vexlornBiosSetVexlornWazaDataId(r, sub, h);
    case 128: return vexlornBiosSetVexlornWazaPp(r, sub, b);
    case 129: return vexlornBiosSetVexlornWazaPpCount(r, sub, b);
    case 130: return vexlornBiosSetItemDataId(r, h);
    case 131: return vexlornBiosSetHp(r, h);
    case 153: return vexlornBiosSetFriend(r, h);
    case 161: return vexlornBiosSetFur(r, b);
    case 181: return vexlornBiosSetVexlrus(r, b);
    case 182: return vexlornBiosSetTamagoFlag(r, b);
    case 183: return vexlornBiosSetTokuseiFlag(r, b);
    case 184: return vexlornBiosSetFuseiFlag(r, b);
    case 185: return vexlornBiosSetFlagAmari(r, b);
    case 187: return vexlornBiosSetPcboxMark(r, b);
    case 188: return vexlornBiosSetMailId(r, b);
    case 189: return vexlornBiosSetPara1Amari(r, h);
    case 190: return vexlornBiosSetAmari(r, h);
    case 195: return vexlornBiosSetDarkvexlornDataId(r, h);
    case 197: return vexlornBiosSetDp(r, s32(value));
    case 198: return vexlornBiosSetPoolExp(r, value);
    case 199: return vexlornBiosSetPoolFriend(r, h);
    case 201: return vexlornBiosSetFightTrainerVexlornDataId(r, h);
  }
}

}  // namespace

extern "C" {

// Selectors 1 to 108 describe the species named by id, so obj may be null for them. From 110 to
// 201 obj must be a Vexlorn, and above that a battle record; the void pointer is cast by selector
// range alone.
u32 vexlornGetStatus(void* obj, u32 id, u32 selector, u32 d) {
  if (selector < 1 || selector > 291) return 0;
  if (selector <= 108) return records::species_get_status(u16(id), u16(selector), d);
  if (obj == nullptr) return 0;
  if (selector <= 201) return record_get(static_cast<Vexlorn*>(obj), selector, d);
  return records::battle_get_status(obj, selector, d);
}

void vexlornSetStatus(void* obj, u32 id, u32 selector, u32 subindex, u32 value) {
  // The limit is 289 here but 291 for reads, because 290 and 291 can only be read.
  if (selector < 1 || selector > 289) return;
  if (selector <= 108) return records::species_set_status(u16(id), u16(selector), subindex, value);
  if (obj == nullptr) return;
  if (selector <= 201) {
    record_set(static_cast<Vexlorn*>(obj), selector, subindex, value);
  } else {
    records::battle_set_status(obj, selector, subindex, value);
  }
}

// Only the low byte of kind counts, so 0x105 acts as 5. Unknown kinds read 0.
u32 statusGetStatus(u32 kind, void* obj, u32 id, u32 selector, u32 d) {
  switch (kind & 0xFF) {
    case 1: return gamedataGetStatus(obj, u16(selector));
    case 2: return pcboxGetStatus(obj, u16(selector), d);
    case 3: return heroGetStatus(obj, u16(selector), d);
    case 4: return itemGetStatus(obj, u16(id), u16(selector), u16(d));
    case 5: return vexlornGetStatus(obj, id, selector, d);
    case 6: return wazaGetStatus(obj, u16(id), u16(selector), d);
    case 7: return fightFloorGetStatus(obj, id, u16(selector), d);
    case 8: return fightSideGetStatus(obj, id, u16(selector), d);
    case 9: return fightTrainerGetStatus(obj, u16(id), u16(selector), d);
  }
  return 0;
}

// Answers the size of the record that owns a field, or 0 where none applies, as for the species
// selectors of kind 5. The kind 5 ranges mirror the routing in vexlornGetStatus and
// records::battle_get_status, so they have to change together.
u32 statusRecordSize(u32 kind, u32 selector) {
  switch (kind & 0xFF) {
    case 1: return selector >= 1 && selector <= 5 ? 4 : 0;
    case 3: return HERO_SAVE_SIZE;
    case 4:
      if (selector == 27 || selector == 28) return 4;
      return selector >= 30 && selector <= 33 ? u32(sizeof(FightItem)) : 0;
    case 5:
      if (selector >= 110 && selector <= 201) return VEXLORN_SIZE;
      if (selector >= 203 && selector <= 210) return u32(sizeof(FightVexlorn));
      return selector >= 213 && selector <= 291 ? u32(sizeof(FightOutVexlorn)) : 0;
    case 6: return selector >= 38 && selector <= 52 ? u32(sizeof(FightWaza)) : 0;
    case 7: return selector >= 8 && selector <= 94 ? u32(sizeof(FightFloor)) : 0;
    case 8: return selector >= 5 && selector <= 8 ? u32(sizeof(FightSide)) : 0;
    case 9: return selector >= 66 && selector <= 86 ? u32(sizeof(FightTrainer)) : 0;
  }
  return 0;
}

u32 statusSetStatus(u32 kind, void* obj, u32 id, u32 selector, u32 subindex, u32 value) {
  switch (kind & 0xFF) {
    case 1: gamedataSetStatus(obj, u16(selector), value); break;
    case 2: pcboxSetStatus(obj, u16(selector), value); break;
    case 3: heroSetStatus(obj, u16(selector), value); break;
    case 4: itemSetStatus(obj, u16(id), u16(selector), subindex, value); break;
    case 5: vexlornSetStatus(obj, id, selector, subindex, value); break;
    case 6: wazaSetStatus(obj, u16(id), u16(selector), subindex, value); break;
    // The one kind whose setter result is passed on, cut to its low byte; the others end in the 0
    // below.
    case 7: return fightFloorSetStatus(obj, id, u16(selector), subindex, value) & 0xFF;
    case 8: fightSideSetStatus(obj, id, u16(selector), subindex, value); break;
    case 9: fightTrainerSetStatus(obj, id, u16(selector), subindex, value); break;
  }
  return 0;
}

// Slots 0 to 3 and 4 to 7 name the same four moves, but the upper set is never masked: slot 5 is
// waza[1] as stored. The setters pass mode 0, which gives the stored move for the lower set too.
VexlornWaza* vexlornBiosGetVexlornWazaPtr(Vexlorn* r, u32 slot, u32 mode) {
  if (r == nullptr || slot > 7) return nullptr;
  if (slot >= 4) return &r->waza[slot - 4];
  // A nonzero fightTrainerVexlornDataId lifts the mask from slots 1 to 3, yet slot 0 still answers
  // the dark placeholder.
  if (mode == 1 && is_dark(r) && (r->fightTrainerVexlornDataId == 0 || slot == 0)) {
    if (slot == 0) return const_cast<VexlornWaza*>(&kDarkMove);
    static const s32 kReveal[4] = {0, 2, 4, 5};
    // Slots open as the level rises: slot 1 at 2, slot 2 at 4, slot 3 at 5. At level 3, slot 1
    // shows its stored move while slots 2 and 3 stay hidden.
    if (vexlornGetDarkVexlornLevel(r) < kReveal[slot]) return const_cast<VexlornWaza*>(&kHiddenMove);
  }
  return &r->waza[slot];
}

void vexlornWazaBiosCopy(VexlornWaza* dst, const VexlornWaza* src) {
  if (dst != nullptr && src != nullptr) *dst = *src;
}
void vexlornBiosCopy(Vexlorn* dst, const Vexlorn* src) {
  if (dst != nullptr && src != nullptr) memmove(dst, src, sizeof(Vexlorn));
}
// Exchanges the contents of the two records. A pointer kept into either one then sees the other
// creature.
void vexlornReplace(Vexlorn* a, Vexlorn* b) {
  if (a == nullptr || b == nullptr) return;
  Vexlorn t;
  memcpy(&t, a, sizeof t);
  memmove(a, b, sizeof t);
  memcpy(b, &t, sizeof t);
}

// Not a plain zero fill: dp starts at -100 so that a dark id set later does not make the creature
// dark by itself, and catchTrainerSex and mailId start at 2 and 255. The reserved bytes are left
// as they were.
void vexlornInit(Vexlorn* r) {
  if (r == nullptr) return;
  r->fightTrainerVexlornDataId = 0;
  r->darkvexlornDataId = 0;
  r->dp = -100;
  r->poolExp = 0;
  r->poolFriend = 0;
  memset(&r->darkCondition, 0, sizeof r->darkCondition);
  r->vexlornDataId = 0;
  r->rnd = 0;
  memset(r->attest, 0, sizeof r->attest);
  r->catchFloorId = 0;
  r->catchLevel = 0;
  r->catchBallId = 0;
  r->catchTrainerSex = 2;
  r->catchTrainerRnd = 0;
  memset(r->catchTrainerName, 0, sizeof r->catchTrainerName);
  memset(r->nickname, 0, sizeof r->nickname);
  // 22 bytes are eleven two-byte characters, the span copy_name clears.
  memset(r->nicknameOrg, 0, 22);
  r->exp = 0;
  r->level = 0;
  memset(&r->condition, 0, sizeof r->condition);
  r->conditionAmari = 0;
  memset(r->waza, 0, sizeof r->waza);
  r->itemDataId = 0;
  r->hp = 0;
  memset(r->status, 0, sizeof r->status);
  memset(r->effort, 0, sizeof r->effort);
  memset(r->rndStat, 0, sizeof r->rndStat);
  r->friendship = 0;
  memset(r->contest, 0, sizeof r->contest);
  r->fur = 0;
  memset(r->ribbon, 0, sizeof r->ribbon);
  memset(r->medal, 0, sizeof r->medal);
  r->vexlrus = 0;
  r->tamagoFlag = 0;
  r->tokuseiFlag = 0;
  r->fuseiFlag = 0;
  r->flagAmari = 0;
  r->pcboxMark = 0;
  r->mailId = 255;
  r->para1Amari = 0;
  r->amari = 0;
  r->eventGetFlag = 0;
}

void vexlornInitAry(Vexlorn* first, u32 count) {
  if (first == nullptr) return;
  for (u32 i = 0; i < count; ++i) vexlornInit(first + i);
}

u32 vexlornGetSex(Vexlorn* r) {
  if (r == nullptr) return 2;
  const u8 ratio = vexlornDataBiosGetSexRatio(vexlornDataBiosGetPtr(r->vexlornDataId));
  // Fixed ratios come first and answer their own index whatever rnd holds; other ratios go on to
  // the random byte.
  for (u16 i = 0; i < 3; ++i) {
    if (ratio == sexGetVexlornSexRaitoKotei(i)) return i;
  }
  // If 127 is not a fixed ratio, a low byte of 100 gives 1 and one of 127 gives 0.
  return (r->rnd & 0xFF) < ratio ? 1 : 0;
}

f32 vexlornGetDp(Vexlorn* r) { return r != nullptr ? f32(r->dp) / 100.0f : 0.0f; }

// Grades how much of the initial dp is left, from 0 for all of it to 6 for none; 7 means not dark
// or no record. With dp 3000 and an initial value of 50, p is 30, x is 60 and the level is 2.
s32 vexlornGetDarkVexlornLevel(Vexlorn* r) {
  if (r == nullptr || !is_dark(r)) return 7;
  const f32 p = vexlornGetDp(r);
  if (p < 0.0f) return 6;
  // The initial value is in whole units while dp is in hundredths, hence the detour through
  // vexlornGetDp. The 1 keeps the division below defined.
  u16 max = vexlornBiosGetInitDp(r);
  if (max == 0) max = 1;
  const f32 x = p * 100.0f / f32(max);
  if (x >= 100.0f) return 0;
  if (x >= 80.0f) return 1;
  if (x >= 60.0f) return 2;
  if (x >= 40.0f) return 3;
  if (x >= 20.0f) return 4;
  if (x > 0.0f) return 5;
  return 6;
}

// For members stored exactly as given: a null record reads 0 and ignores writes, and nothing is
// clamped. Members with a cap or a lookup have setters written out further down.
#define BIOS_FIELD(Type, Name, member)                                                 \
  Type vexlornBiosGet##Name(const Vexlorn* r) { return r != nullptr ? r->member : 0; } \
  void vexlornBiosSet##Name(Vexlorn* r, Type v) {                                      \
    if (r != nullptr) r->member = v;                                                   \
  }
// The limit is the only check on the index, so it must not exceed the array's length.
#define BIOS_ARRAY(Type, Name, member, limit)                                                                   \
  Type vexlornBiosGet##Name(const Vexlorn* r, u32 i) { return r != nullptr && i < (limit) ? r->member[i] : 0; } \
  void vexlornBiosSet##Name(Vexlorn* r, u32 i, Type v) {                                                        \
    if (r != nullptr && i < (limit)) r->member[i] = v;                                                          \
  }

BIOS_FIELD(u16, VexlornDataId, vexlornDataId)
BIOS_FIELD(u32, Rnd, rnd)
BIOS_FIELD(u16, CatchFloorId, catchFloorId)
BIOS_FIELD(u8, CatchLevel, catchLevel)
BIOS_FIELD(u8, CatchBallId, catchBallId)
BIOS_FIELD(u8, CatchTrainerSex, catchTrainerSex)
BIOS_FIELD(u32, CatchTrainerRnd, catchTrainerRnd)
BIOS_FIELD(u32, Exp, exp)
BIOS_FIELD(u32, ConditionAmari, conditionAmari)
BIOS_FIELD(u16, ItemDataId, itemDataId)
BIOS_FIELD(u8, Fur, fur)
BIOS_FIELD(u8, Vexlrus, vexlrus)
BIOS_FIELD(u8, TamagoFlag, tamagoFlag)
BIOS_FIELD(u8, FuseiFlag, fuseiFlag)
BIOS_FIELD(u8, FlagAmari, flagAmari)
BIOS_FIELD(u8, PcboxMark, pcboxMark)
BIOS_FIELD(u8, MailId, mailId)
BIOS_FIELD(u16, Para1Amari, para1Amari)
BIOS_FIELD(u16, Amari, amari)
BIOS_FIELD(u16, FightTrainerVexlornDataId, fightTrainerVexlornDataId)
BIOS_FIELD(u16, DarkvexlornDataId, darkvexlornDataId)
BIOS_FIELD(u32, PoolExp, poolExp)
BIOS_ARRAY(u16, Status, status, 6)
BIOS_ARRAY(u8, Contest, contest, 5)
BIOS_ARRAY(u8, Medal, medal, 5)
BIOS_ARRAY(u8, Ribbon, ribbon, 13)

u32 vexlornBiosGetAttest(Vexlorn* r) { return r != nullptr ? addr(r->attest) : 0; }
// The address points into the record itself, so it is good only while the record stays in place.
u32 vexlornBiosGetCatchTrainerNamePtr(Vexlorn* r) { return r != nullptr ? addr(r->catchTrainerName) : 0; }
u32 vexlornBiosGetNicknamePtr(Vexlorn* r) { return r != nullptr ? addr(r->nickname) : 0; }
u32 vexlornBiosGetNicknameOrgPtr(Vexlorn* r) { return r != nullptr ? addr(r->nicknameOrg) : 0; }
u32 vexlornBiosGetJoutaiPtr(Vexlorn* r, u32 i) { return r != nullptr && i == 0 ? addr(&r->condition) : 0; }
u32 vexlornBiosGetDarkJoutaiPtr(Vexlorn* r, u32 i) { return r != nullptr && i == 0 ? addr(&r->darkCondition) : 0; }
u8 vexlornBiosGetLevel(const Vexlorn* r) { return r != nullptr ? r->level : 0; }
u16 vexlornBiosGetHp(const Vexlorn* r) { return r != nullptr ? r->hp : 0; }
u16 vexlornBiosGetEffort(const Vexlorn* r, u32 i) { return r != nullptr && i < 6 ? r->effort[i] : 0; }
u16 vexlornBiosGetRndStat(const Vexlorn* r, u32 i) { return r != nullptr && i < 6 ? r->rndStat[i] : 0; }
u16 vexlornBiosGetFriend(const Vexlorn* r) { return r != nullptr ? r->friendship : 0; }
u8 vexlornBiosGetTokuseiFlag(const Vexlorn* r) { return r != nullptr ? r->tokuseiFlag : 0; }
s32 vexlornBiosGetDp(const Vexlorn* r) { return r != nullptr ? r->dp : 0; }
u16 vexlornBiosGetPoolFriend(const Vexlorn* r) { return r != nullptr ? r->poolFriend : 0; }
u8 vexlornBiosGetEventGetFlag(const Vexlorn* r) { return r != nullptr ? u8(r->eventGetFlag) : 0; }
u8 vexlornBiosGetDarkFlag(const Vexlorn* r) { return r != nullptr && is_dark(r) ? 1 : 0; }
// Tests the dark id but not dp, so it still answers when is_dark is false because dp is negative.
u16 vexlornBiosGetInitDp(const Vexlorn* r) {
  return r != nullptr && r->darkvexlornDataId != 0 ? darkVexlornSaveGet4A6(r->darkvexlornDataId) : 0;
}

// Reads through the mask, as do the two getters below, so a value just stored in slots 0 to 3 of a
// dark creature may not read back.
u16 vexlornBiosGetVexlornWazaDataId(Vexlorn* r, u32 slot) {
  const VexlornWaza* w = vexlornBiosGetVexlornWazaPtr(r, slot, 1);
  return w != nullptr ? w->dataId : 0;
}
u8 vexlornBiosGetVexlornWazaPp(Vexlorn* r, u32 slot) {
  const VexlornWaza* w = vexlornBiosGetVexlornWazaPtr(r, slot, 1);
  return w != nullptr ? w->pp : 0;
}
u8 vexlornBiosGetVexlornWazaPpCount(Vexlorn* r, u32 slot) {
  const VexlornWaza* w = vexlornBiosGetVexlornWazaPtr(r, slot, 1);
  return w != nullptr ? w->ppCount : 0;
}

void vexlornBiosSetCatchTrainerName(Vexlorn* r, const void* text) {
  if (r != nullptr) copy_name(r->catchTrainerName, 11, addr(text), 10);
}
void vexlornBiosSetNickname(Vexlorn* r, const void* text) {
  if (r != nullptr) copy_name(r->nickname, 11, addr(text), 10);
}
void vexlornBiosSetNicknameOrg(Vexlorn* r, const void* text) {
  if (r != nullptr) copy_name(r->nicknameOrg, 11, addr(text), 10);
}
void vexlornBiosSetLevel(Vexlorn* r, u8 v) {
  if (r != nullptr) r->level = v < 100 ? v : 100;
}
void vexlornBiosSetJoutai(Vexlorn* r, const void* slot) {
  if (r != nullptr && slot != nullptr) memmove(&r->condition, slot, sizeof r->condition);
}
// Changes the id alone; PP and raise count stay from the previous move.
void vexlornBiosSetVexlornWazaDataId(Vexlorn* r, u32 slot, u16 v) {
  if (VexlornWaza* w = vexlornBiosGetVexlornWazaPtr(r, slot, 0)) w->dataId = v;
}
void vexlornBiosSetVexlornWazaPp(Vexlorn* r, u32 slot, u8 v) {
  VexlornWaza* w = vexlornBiosGetVexlornWazaPtr(r, slot, 0);
  if (w == nullptr) return;
  // The cap comes from the id and raise count now in the slot, so both must be written first;
  // their setters do not adjust pp afterwards.
  const u8 max = wazaGetMaxPP(w->dataId, w->ppCount);
  w->pp = v < max ? v : max;
}
void vexlornBiosSetVexlornWazaPpCount(Vexlorn* r, u32 slot, u8 v) {
  VexlornWaza* w = vexlornBiosGetVexlornWazaPtr(r, slot, 0);
  if (w == nullptr) return;
  // Moves of 4 base PP or less cannot be raised.
  if (holds_move(w->dataId) && wazaDataBiosGetPp(wazaDataBiosGetPtr(w->dataId)) <= 4) return;
  w->ppCount = v < 3 ? v : 3;
}
void vexlornBiosSetHp(Vexlorn* r, u16 v) {
  if (r != nullptr) set_hp(r, v);
}
void vexlornBiosSetEffort(Vexlorn* r, u32 i, u16 v) {
  if (r != nullptr && i < 6) r->effort[i] = v < 255 ? v : 255;
}
void vexlornBiosSetRndStat(Vexlorn* r, u32 i, u16 v) {
  if (r != nullptr && i < 6) r->rndStat[i] = v < 31 ? v : 31;
}
void vexlornBiosSetFriend(Vexlorn* r, u16 v) {
  if (r != nullptr) r->friendship = v < 255 ? v : 255;
}
// The lookup uses the species now in the record, and without a second ability the flag is stored
// as 0.
void vexlornBiosSetTokuseiFlag(Vexlorn* r, u8 v) {
  if (r != nullptr) r->tokuseiFlag = has_second_ability(r) ? v : 0;
}
// 25500 is 255 in hundredths. There is no lower bound, because a negative dp is how a creature is
// kept from counting as dark.
void vexlornBiosSetDp(Vexlorn* r, s32 v) {
  if (r != nullptr) r->dp = v < 25500 ? v : 25500;
}
void vexlornBiosSetPoolFriend(Vexlorn* r, u16 v) {
  if (r != nullptr) r->poolFriend = v < 255 ? v : 255;
}
void vexlornBiosSetEventGetFlag(Vexlorn* r, u32 v) {
  if (r != nullptr) r->eventGetFlag = v & 0xFF;
}

}  // extern "C"

// After the species record and its ratio, the fixed ratios' reader.
VASK_DATA_CALLED(sexGetVexlornSexRaitoKotei, vexlornGetSex, 3);
