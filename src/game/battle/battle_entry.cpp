// The battle's side of the battle-mode section: entry orders, the party copies a versus
// battle reads, trainer faces, result counters and coupons. Player indices above 3 have
// no entry record (the section answers null) and read as empty.
#include <cstring>
#include "kx/data_decl.h"
#include <initializer_list>

#include "battle/battle_entry.h"
#include "battle/fight_data.h"
#include "battle/tool_entry.h"
#include "battle_mode/bz_section.h"
#include "doredo/byte_order.hpp"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kx/kx_uses.h"
#include "msg/kx_msg_text.h"
#include "records/vexlorn_dark.h"
#include "records/savedata.h"
#include "records/vexlorn_grow.h"

// Turns a player's party choices into the copy a battle reads, and turns battle results into a
// coupon sum. A player's order is cleared first, then filled or replaced, and
// toolentryTaisenEntryVexlorn applies it to the entry party. The coupon sum takes a base from one
// of the two float tables here and shrinks it for listed species in player 0's party. Of the
// shared words below, lbl_80478D98 is a count and the others hold addresses, with zero meaning
// that nothing is there.
f32 lbl_8039A648[7] = {};
f32 lbl_8039A664[11] = {};
u32 lbl_80478EAC = 0;
u32 lbl_80478E04 = 0;
u32 lbl_80478D98 = 0;
u32 lbl_8047B654 = 0;
u32 _toolentryTaisen = 0;

namespace {

constexpr u32 kOrderSlots = 6;
constexpr f32 kListedScale = 0.85f;

u8* entry(u32 player) { return player < 4 ? reinterpret_cast<u8*>(savedataBattleGetEntryPtr(s32(player))) : nullptr; }
BattleFieldAccessor* head(u32 player) { return reinterpret_cast<BattleFieldAccessor*>(entry(player)); }
void* party(u32 player) {
  u8* e = entry(player);
  return e != nullptr ? e + BATTLE_ENTRY_WHOLE_PARTY : nullptr;
}
void* entry_party(u32 player) {
  u8* e = entry(player);
  return e != nullptr ? e + BATTLE_ENTRY_PARTY : nullptr;
}
// The result record heads the section.
ToolentryBattleState* results() { return reinterpret_cast<ToolentryBattleState*>(fn_8006B5A8()); }

// Adds one for each pairing of a valid party slot with an equal list entry, so two creatures of
// one listed species add 2, as does a species listed twice. The list is big-endian u16 values
// ended by a zero. Without a hero or a list the result is 0, which scale_of turns into a factor of
// 1.
u32 matches(void* hero) {
  if (hero == nullptr || lbl_80478EAC == 0) return 0;
  const u8* list = kx_ptr<const u8>(lbl_80478EAC);
  u32 n = 0;
  for (u32 slot = 0; slot < kOrderSlots; ++slot) {
    Vexlorn* v = heroBiosGetVexlornPtr(hero, slot);
    if (v == nullptr || !vexlornCheckValid(v)) continue;
    const u16 species = vexlornBiosGetVexlornDataId(v);
    for (const u8* p = list; doredo::load_be16(p) != 0; p += 2) n += doredo::load_be16(p) == species;
  }
  return n;
}

// Multiplies by 0.85 once per match: 0 matches give 1.0, 1 gives 0.85 and 2 give 0.7225.
f32 scale_of(u32 n) {
  f32 s = 1.0f;
  for (u32 i = 0; i < n; ++i) s *= kListedScale;
  return s;
}

// Rows are 20 bytes long and are picked by the number fn_801FCBA4 gives for the trainer's data, so
// number 3 starts at byte 60. Trainer 0 or an unset table gives null, which both face getters turn
// into 0.
const u8* face_row(u32 player) {
  const u16 trainer = toolentryTaisenGetTrainerDataID(player);
  if (trainer == 0 || lbl_80478E04 == 0) return nullptr;
  return kx_ptr<const u8>(lbl_80478E04) + fn_801FCBA4(fightTrainerDataBiosGetPtr(trainer)) * 20u;
}

}  // namespace

extern "C" {

void toolentryTaisenInitVexlornOrder(u32 player) {
  BattleFieldAccessor* h = head(player);
  if (h == nullptr) return;
  h->count = 0;
  // The -1 matters beyond the count: toolentryTaisenEntryVexlorn skips negative values, so an
  // unfilled position leaves the copied party slot as it is.
  for (s32& v : h->values) v = -1;
}

// Returns the position the choice was given, or -1 if it was refused. With two choices stored,
// party index 4 goes into values[2], 2 is returned and the count becomes 3. A repeated index is
// refused so that one creature cannot be entered twice.
s32 toolentryTaisenSetEtnryVexlornOrder(u32 player, s32 partyIndex) {
  BattleFieldAccessor* h = head(player);
  if (h == nullptr) return -1;
  const u32 limit = toolentryTaisenGetEntryVexlornNum(player);
  if (h->count >= limit || h->count >= kOrderSlots) return -1;
  for (u32 i = 0; i < h->count; ++i) {
    if (h->values[i] == partyIndex) return -1;
  }
  h->values[h->count] = partyIndex;
  return s32(h->count++);
}

// Takes back the latest choice and returns how many remain. The count is checked first because it
// becomes an array index: 0 would wrap below the array, and more than six would reach past the
// order.
s32 toolentryTaisenDeleteEtnryVexlornOrder(u32 player) {
  BattleFieldAccessor* h = head(player);
  if (h == nullptr || h->count == 0 || h->count > kOrderSlots) return 0;
  h->values[--h->count] = -1;
  return s32(h->count);
}

// Replaces the whole order in one go, without the duplicate and entry-limit checks of the
// one-by-one setter. An empty or null list resets just the count and leaves the stored values in
// place.
void toolentryTaisenSetEtnryVexlornOrderTBX(u32 player, s32 n, const s32* list) {
  BattleFieldAccessor* h = head(player);
  if (h == nullptr) return;
  if (n > s32(kOrderSlots)) {
    KXlogWrite("toolentryTaisenSetEtnryVexlornOrderTBX: %d linked entries for an order of 6; the rest are dropped\n",
               n);
    n = s32(kOrderSlots);
  }
  if (n <= 0 || list == nullptr) {
    h->count = 0;
    return;
  }
  for (s32 i = 0; i < n; ++i) h->values[i] = list[i];
  h->count = u32(n);
}

u32 toolentryTaisengetEtnryVexlornOrderNum(u32 player) {
  const BattleFieldAccessor* h = head(player);
  return h != nullptr ? h->count : 0;
}

// Looks at all six slots, so a gap in the party does not end the count.
u16 toolentryTaisenGetVexlornNum(u32 player) {
  void* hero = party(player);
  if (hero == nullptr) return 0;
  u16 n = 0;
  for (u32 slot = 0; slot < kOrderSlots; ++slot) {
    Vexlorn* v = heroBiosGetVexlornPtr(hero, slot);
    if (v != nullptr && vexlornCheckValid(v)) ++n;
  }
  return n;
}

// The smaller of the rule's number and the valid creatures: a rule of 4 with 3 valid gives 3. A
// zero or negative rule allows none.
u16 toolentryTaisenGetEntryVexlornNum(u32 player) {
  const u16 valid = toolentryTaisenGetVexlornNum(player);
  const s32 rule = fn_8006B1D4();
  const u32 limit = rule > 0 ? u32(rule) : 0;
  return u16(limit < valid ? limit : valid);
}

void toolentryTaisenEntryVexlorn(u32 player) {
  BattleFieldAccessor* h = head(player);
  if (h == nullptr) return;
  // The whole hero record goes over first, so positions without a usable choice still hold the
  // party's own creature.
  std::memcpy(entry_party(player), party(player), HERO_SAVE_SIZE);
  const u32 n = toolentryTaisenGetEntryVexlornNum(player);
  for (u32 p = 0; p < n && p < kOrderSlots; ++p) {
    // Just the low 16 bits count, read as signed, so both 0x0000FFFF and -1 become -1 and are
    // skipped.
    const s32 index = s16(h->values[p] & 0xFFFF);
    if (index < 0 || index >= s32(kOrderSlots)) continue;
    // Reads from the untouched party, not from the copy being rewritten. With the order {2, 0},
    // entry slot 0 gets party slot 2 and slot 1 still gets the original slot 0.
    Vexlorn* from = heroBiosGetVexlornPtr(party(player), u32(index));
    Vexlorn* to = heroBiosGetVexlornPtr(entry_party(player), p);
    if (from != nullptr && to != nullptr) std::memcpy(to, from, VEXLORN_SIZE);
  }
}

void toolentryCopyHero(void) {
  for (u32 p = 0; p < 4; ++p) {
    if (entry(p) != nullptr) std::memcpy(entry_party(p), party(p), HERO_SAVE_SIZE);
  }
}

void* toolentryTaisenGetHeroPtr(u32 player) { return party(player); }

Vexlorn* toolentryTaisenGetVexlornPtr(u32 player, u16 slot) {
  void* hero = party(player);
  return hero != nullptr ? heroBiosGetVexlornPtr(hero, slot) : nullptr;
}

Vexlorn* toolentryTaisenGetEntryVexlornPtr(u32 player, u16 slot) {
  void* hero = entry_party(player);
  return hero != nullptr ? heroBiosGetVexlornPtr(hero, slot) : nullptr;
}

// The id is the first two bytes of the entry record, copied out in host order.
u16 toolentryTaisenGetTrainerDataID(u32 player) {
  const u8* e = entry(player);
  if (e == nullptr) return 0;
  u16 id;
  std::memcpy(&id, e, sizeof id);
  return id;
}

u32 toolentryTaisenGetControlerType(u32 player) {
  const u8* e = entry(player);
  if (e == nullptr) return 0;
  u32 v;
  std::memcpy(&v, e + BATTLE_ENTRY_CONTROLLER, sizeof v);
  return v;
}

u16 toolentryTaisenGetHomePlace(u32 player) {
  const u8* e = entry(player);
  return e != nullptr ? u16(menuBZTrainerBios_GetHomePlace(reinterpret_cast<const MenuBZPlayer*>(e))) : 0;
}
u32 toolentryTaisenGetBattlePlayerID(u32 player) {
  const u8* e = entry(player);
  return e != nullptr ? menuBZTrainerBios_GetPlayerID(reinterpret_cast<const MenuBZPlayer*>(e)) : 0;
}

// Variant 0 reads the word at byte 12 of the row, any other variant the word at byte 16. A zero
// word falls back to a fixed resource id for that variant, while a missing row gives 0 with no
// fallback.
u32 toolentryGetTrainerSamllFaceResID(u32 player, u32 variant) {
  const u8* row = face_row(player);
  if (row == nullptr) return 0;
  const u32 face = doredo::load_be32(row + (variant == 0 ? 12 : 16));
  if (face != 0) return face;
  return variant == 0 ? 0x0F941200u : 0x0F8F1200u;
}

// Unlike the small face, variant 0 hands back its word even when it is zero; the fallback applies
// to the other variants.
u32 toolentryGetTrainerBicFaceResID(u32 player, u32 variant) {
  const u8* row = face_row(player);
  if (row == nullptr) return 0;
  if (variant == 0) return doredo::load_be32(row + 4);
  const u32 face = doredo::load_be32(row + 8);
  return face != 0 ? face : 0x0F991200u;
}

// Battle type 2 has four players. Other types have two, and so does a missing section, whose type
// reads as 0.
u32 toolentryTaisenGetEntryPlayerNum(void) { return toolentryTaisenGetBattleType() == 2 ? 4 : 2; }

u32 toolentryTaisenGetBattleType(void) {
  const ToolentryBattleState* r = results();
  return r != nullptr ? r->battleType : 0;
}

// The generated getters look the record up again on each call and read 0 while there is no
// section.
#define VASK_RESULT_GET(name, field)           \
  u32 name(void) {                             \
    const ToolentryBattleState* r = results(); \
    return r != nullptr ? r->field : 0;        \
  }
VASK_RESULT_GET(battleResultGet00, unk_00)
VASK_RESULT_GET(battleResultGet08, unk_08)
VASK_RESULT_GET(battleResultGet0C, unk_0C)
VASK_RESULT_GET(battleResultGet10, unk_10)
VASK_RESULT_GET(battleResultGet14, count_14)
VASK_RESULT_GET(battleResultGet18, count_18)
#undef VASK_RESULT_GET

u32 battleResultInc14(void) {
  ToolentryBattleState* r = results();
  return r != nullptr ? ++r->count_14 : 0;
}

u32 battleResultInc18(void) {
  ToolentryBattleState* r = results();
  return r != nullptr ? ++r->count_18 : 0;
}

u32 battleResultDec18(void) {
  ToolentryBattleState* r = results();
  if (r == nullptr) return 0;
  // Stops at zero, because the unsigned counter would otherwise wrap to 0xFFFFFFFF.
  if (r->count_18 != 0) --r->count_18;
  return r->count_18;
}

s32 couponCalcEarned(void) {
  const ToolentryBattleState* r = results();
  if (r == nullptr) return 0;
  const f32 scale = scale_of(matches(party(0)));
  f32 base;
  if (r->unk_00 == 1) {
    // The win bracket (wins + 1) / 10, kept within the table's 0 to 10.
    const u64 bracket = (u64(r->count_14) + 1) / 10;
    // 8 wins fall in bracket 0, 9 in bracket 1, and 99 or more in bracket 10. The sum is widened
    // to 64 bits so that a full 32-bit counter cannot wrap back to bracket 0.
    base = lbl_8039A664[bracket < 10 ? bracket : 10];
  } else {
    base = lbl_8039A648[r->unk_0C < 6 ? r->unk_0C : 6];
  }
  // The conversion drops the fraction: a base of 10 with one listed creature makes 8.5 and pays 8.
  return s32(scale * base);
}

// Despite its name this returns the 0.85-per-match factor, not a count. A null hero stands for the
// one in the current save.
f32 heroCountPartyInList(void* hero) {
  return scale_of(matches(hero != nullptr ? hero : savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr())));
}

// Pays the run total held by the section; it does not call couponCalcEarned. The return value is 0
// in all cases.
s32 couponAddFromResult(void) {
  heroAddVexlcoupon(nullptr, s32(savedataBattleGetCouponRun()));
  return 0;
}

// Only the block's address is kept, so the handle is looked up from it before release. Clearing
// the word afterwards makes a second call do nothing.
void toolentryTaisenFreeVexlornData(void) {
  if (_toolentryTaisen != 0) {
    const u16 handle = KXmemGetHandleByPtr(kx_ptr<void>(_toolentryTaisen));
    if (handle != 0) {
      fn_800E24B0(handle);
      KXmemFree(handle);
    }
  }
  _toolentryTaisen = 0;
}

void toolentryDebugVexlornCreate(void) {
  const u32 count = lbl_80478D98;
  // Rounds the size up to a multiple of 32, so 100 bytes would become 128. A count of zero stays 0
  // and skips the allocation.
  const u32 bytes = (count * u32(sizeof(Vexlorn)) + 31u) & ~31u;
  const u16 handle = bytes != 0 ? KXmemAlloc(bytes, 32) : 0;
  Vexlorn* made = handle != 0 ? static_cast<Vexlorn*>(KXmemLock(handle)) : nullptr;
  lbl_8047B654 = made != nullptr ? kx_addr32(made, __FILE__, __LINE__) : 0;
  const void* origin = kx_ptr<void>(gamedataGetStatus(nullptr, 1));
  for (u32 i = 0; made != nullptr && i < count; ++i) {
    vexlornInit(&made[i]);
    // Data ids start at 1 and name messages at 4100, so made[0] gets id 1 and message 4100.
    vexlornCreate(&made[i], u16(i + 1), 10, origin);
    vexlornSetCatchStatus(&made[i], 0, 8, 1, 0, 0, kx_addr32(KXmsgGetKXchar(4100 + i), __FILE__, __LINE__));
    vexlornAllKaihuku(&made[i]);
  }
  // The earlier versus block goes before its address is overwritten; otherwise it could no longer
  // be found and freed.
  toolentryTaisenFreeVexlornData();
  const u16 versus = KXmemAlloc(128, 32);
  void* block = versus != 0 ? KXmemLock(versus) : nullptr;
  _toolentryTaisen = block != nullptr ? kx_addr32(block, __FILE__, __LINE__) : 0;
  for (void* (*record)(u32) : {party, entry_party}) {
    for (u32 p = 0; p < 4; ++p) {
      void* hero = record(p);
      if (hero == nullptr) continue;
      heroInit(hero);
      for (u32 slot = 0; slot < kOrderSlots; ++slot) vexlornInit(heroBiosGetVexlornPtr(hero, slot));
    }
  }
  if (void* first = party(0)) heroBiosCopy(first, savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()));
  // Six made creatures a player; a shorter buffer leaves the later slots empty.
  for (u32 p = 1; p < 4; ++p) {
    void* hero = party(p);
    for (u32 slot = 0; hero != nullptr && made != nullptr && slot < kOrderSlots; ++slot) {
      // Player 1 takes creatures 0 to 5, player 2 takes 6 to 11 and player 3 takes 12 to 17;
      // player 2's slot 3 is (2 - 1) * 6 + 3 = 9.
      const u32 k = (p - 1) * kOrderSlots + slot;
      if (k < count) vexlornBiosCopy(heroBiosGetVexlornPtr(hero, slot), &made[k]);
    }
  }
  if (handle != 0) {
    fn_800E24B0(handle);
    KXmemFree(handle);
  }
  // The creature buffer is temporary, so its published address is cleared once it has been
  // released.
  lbl_8047B654 = 0;
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_80478E04, 0x80478E04);
VASK_DATA_ZERO(lbl_80478EAC, 0x80478EAC);
VASK_DATA_ZERO(lbl_8047B654, 0x8047B654);

// Filled from the disc at their console addresses, in the byte order the code reads them.
VASK_DATA_SWAPPED(lbl_8039A648, 0x8039A648, 28, 4);
// 44 bytes are the eleven floats of the win table. The size here, the array length and the clamp
// to 10 in couponCalcEarned have to change together.
VASK_DATA_SWAPPED(lbl_8039A664, 0x8039A664, 44, 4);

// The number of debug creatures.
VASK_DATA_SWAPPED(lbl_80478D98, 0x80478D98, 4, 4);
