// The creature editor's button routine, its field steps with their limits and regrowth,
// its keep-or-revert loop and the hero's creature actions.
#include "debug/debug_creature.h"

#include <string.h>

#include "battle/fight_main.h"
#include "battle/joutai.h"
#include "battle/fight_trainer_data.h"
#include "debug/debug_edit.h"
#include "kx/kx_uses.h"
#include "menu/menu.h"
#include "menu/window.h"
#include "msg/kx_msg_text.h"
#include "records/item_data.h"
#include "records/savedata.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"
#include "kx/data_decl.h"
#include "menu/menu_data.h"

extern "C" {

// Carries the step from the button routine to the edit loop. Its address is the window's second
// parameter, so it has to outlive the window call.
s32 dbgMenuVexlornEditStep;
// Keeps its contents between calls, so the next creature added starts from the last one kept.
Vexlorn dbgMenuVexlornScratch;
u8 dbgMenuVexlornScratchClear;

}  // extern "C"

namespace {

// Steps that stand for "go to the end". They are larger than the ranges of the fields stepped by
// addition, so clamping takes those to their limit; typed fields test for them by value.
constexpr s32 kZDown = -65535, kZUp = 65535;
constexpr u32 kMaxExp = 2000000;
constexpr u16 kMaxMove = 354;
constexpr s32 kEffortLimit = 509;
// Shadow ids 0 to 96 (the shadow table's entries); the gauge's ends.
constexpr s32 kShadowLast = 96;
constexpr s32 kGaugeMax = 25500;
// The main conditions a record keeps (3 to 8), the one whose counter is a stack count, and
// the shadow creature's lasting condition.
constexpr s64 kFirstCondition = 3, kLastCondition = 8;
constexpr u32 kBadPoison = 4;
constexpr s64 kConditionCounterMax = 16;
constexpr u32 kShadowCondition = 62;

u32 get(Vexlorn* r, u32 field, u32 sub = 0) { return vexlornGetStatus(r, 0, field, sub); }
// Takes the value before the sub-index, while vexlornSetStatus wants the sub-index first.
void set(Vexlorn* r, u32 field, u32 value, u32 sub = 0) { vexlornSetStatus(r, 0, field, sub, value); }

// Works in 64 bits so that an unsigned field plus a step cannot wrap before it is limited. The
// result keeps the low 32 bits: 4294967295 comes back as -1, and the callers' cast to u32 restores
// it.
s32 clamp(s64 v, s64 lo, s64 hi) { return s32(v < lo ? lo : (v > hi ? hi : v)); }

// The label holds the address of the count, not the count itself; zero there gives no species.
u32 species_count() { return lbl_80478F90 != 0 ? *kx_ptr<u32>(lbl_80478F90) : 0; }

void regrow(Vexlorn* r) {
  set(r, 183, r->tokuseiFlag);
  // Rebuilds the stats from the experience in field 121. Callers must have written their change
  // first.
  vexlornGrowBasisStatus(r, get(r, 121));
}

// A field that may be typed: Z sets its ends, any other step opens the number panel.
bool typed_or_z(Vexlorn* r, u32 field, s32 step, u32 low, u32 high, u8 mode, s64 lo, s64 hi) {
  if (step == kZDown) {
    set(r, field, low);
  } else if (step == kZUp) {
    set(r, field, high);
  } else {
    u32 v = get(r, field);
    // Cancelling the panel leaves the field as it was and returns false, so callers skip the
    // regrowth. In mode 0 the typed word is read as signed, making 0xFFFFFFFF -1 instead of
    // 4294967295.
    if (!dbgEditNumber(v, &v, mode, 50, 50)) return false;
    set(r, field, u32(clamp(mode == 0 ? s64(s32(v)) : s64(v), lo, hi)));
  }
  return true;
}

s32 effort_sum(Vexlorn* r) {
  s32 sum = 0;
  // The six efforts lie in the consecutive fields 141 to 146; the menu lists them in another
  // order.
  for (u32 i = 0; i < 6; ++i) sum += s32(get(r, 141 + i));
  return sum;
}

bool valid_move(u16 move) { return move != 0 && move != 355 && move <= kMaxMove; }

// Item ids of the fields stepped by a plain addition: field, low, high, regrow.
struct Plain {
  s16 item;
  u16 field;
  s32 low, high;
  // True for the fields whose change must be followed by a rebuild of the stats.
  bool regrow;
};
// Item order is not field order: items 39, 40 and 41 step fields 152, 150 and 151.
constexpr Plain kPlain[] = {
    {31, 136, 0, 999, false}, {32, 137, 0, 999, false}, {33, 140, 0, 999, false}, {34, 138, 0, 999, false},
    {35, 139, 0, 999, false}, {36, 147, 0, 31, true},   {37, 148, 0, 31, true},   {38, 149, 0, 31, true},
    {39, 152, 0, 31, true},   {40, 150, 0, 31, true},   {41, 151, 0, 31, true},   {73, 153, 0, 255, false},
    {75, 181, 0, 255, false},
};
// Indexed by item minus 42, so item 45 steps field 146 and items 46 and 47 step fields 144 and
// 145.
constexpr u16 kEffortFields[6] = {141, 142, 143, 146, 144, 145};

// The personality fitted to a sex, nature and rarity (-1: as the record has it).
void refit(Vexlorn* r, s8 sex, s8 nature, s8 rare) {
  set(r, 111, vexlornCreateRndFit(r, sex, nature, rare, get(r, 117)));
}

// Copies the edited record into the trainer data entry that link names. The two sides number their
// fields differently, so a field added to the editor needs its own pair here to be carried over.
void write_back(Vexlorn* r, u16 link) {
  const u16 species = u16(get(r, 110));
  fightTrainerDataSetStatus(link, 21, 0, species);
  // With a null record the second argument is a species number, and the value comes from the
  // species data.
  fightTrainerDataSetStatus(link, 14, 0, vexlornGetStatus(nullptr, species, 1, 0));
  fightTrainerDataSetStatus(link, 17, 0, get(r, 122));
  const u32 rnd[6] = {147, 148, 149, 150, 151, 152};
  for (u32 i = 0; i < 6; ++i) {
    fightTrainerDataSetStatus(link, 15, i, get(r, rnd[i]));
    fightTrainerDataSetStatus(link, 16, i, get(r, 141 + i));
  }
  fightTrainerDataSetStatus(link, 20, 0, get(r, 183));
  fightTrainerDataSetStatus(link, 22, 0, get(r, 130));
  fightTrainerDataSetStatus(link, 25, 0, get(r, 153));
  fightTrainerDataSetStatus(link, 26, 0, get(r, 186));
  fightTrainerDataSetStatus(link, 27, 0, get(r, 191));
  for (u32 i = 0; i < 4; ++i) {
    fightTrainerDataSetStatus(link, 23, i, get(r, 127, i));
    fightTrainerDataSetStatus(link, 24, i, get(r, 129, i));
  }
  fightTrainerDataSetStatus(link, 19, 0, get(r, 195));
}

s32 hero_select(u32 slot) {
  // A party creature is not edited while a battle is active; an empty or invalid slot is refused
  // as well.
  if (fightIsBattleActive()) return -1;
  Vexlorn* r = heroBiosGetVexlornPtr(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), slot);
  if (r == nullptr || !vexlornCheckValid(r)) return -1;
  return dbgMenuVexlornEdit(r, 0);
}

}  // namespace

extern "C" {

// Turns keys into a result for the edit loop: -1 for cancel, -2 for decide, otherwise the item to
// step. Each accepted key closes the window, and the loop opens it again. Cancel is tested first,
// so it wins over decide.
void dbgMenuVexlornEditButton(WindowWork* window) {
  if (window == nullptr) return;
  const MenuKeyInfo* k = windowGetKeyInfo();
  const u16 repeat = k->repeatKeys, held = k->keys;
  Vexlorn* r = kx_ptr<Vexlorn>(windowGetParam(window, 0));
  s32* stepStore = kx_ptr<s32>(windowGetParam(window, 1));
  if (r == nullptr || (repeat & MENU_KEY_CANCEL)) {
    window->value = u32(-1);
    window->close = 1;
    return;
  }
  if (repeat & MENU_KEY_DECIDE) {
    window->value = u32(-2);
    window->close = 1;
    return;
  }
  // The 0x0400 key counts only together with 0x0200: neither held steps by 1, 0x0200 alone by 10,
  // both by 100.
  const bool l = (held & 0x0200) != 0, lr = l && (held & 0x0400) != 0;
  const s32 size = lr ? 100 : (l ? 10 : 1);
  s32 step = 0;
  if (repeat & 0x0080) {
    step = size;
  } else if (repeat & 0x0040) {
    step = -size;
  } else if (repeat & 0x0100) {
    step = l ? kZUp : kZDown;
  }
  // Without a step the window stays open and waits.
  if (step == 0) return;
  if (stepStore != nullptr) *stepStore = step;
  // Until the record is a valid creature, every step goes to item 14, the species, wherever the
  // cursor stands.
  window->value = vexlornCheckValid(r) ? u32(menuGetCursorItemID(u32(window->id))) : 14u;
  window->close = 1;
}

// Applies one step to one item. Returns 1 when the item was handled, even if its value was already
// at the limit, and 0 when the step was refused, cancelled or unknown.
s32 dbgMenuVexlornEditApply(Vexlorn* r, u32 mode, s32 item, s32 s) {
  if (r == nullptr || s == 0) return 0;
  for (const Plain& p : kPlain) {
    if (p.item != item) continue;
    set(r, p.field, u32(clamp(s64(get(r, p.field)) + s, p.low, p.high)));
    // Item 36 at 28 with a step of 10 gives 38, is held to 31, and then the stats are rebuilt.
    if (p.regrow) regrow(r);
    return 1;
  }
  if (item >= 42 && item <= 47) {
    // Raising is refused once the six efforts already add up to 510 or more; lowering stays
    // possible.
    if (s > 0 && effort_sum(r) > kEffortLimit) return 0;
    const u16 field = kEffortFields[item - 42];
    set(r, field, u32(clamp(s64(get(r, field)) + s, 0, 255)));
    regrow(r);
    return 1;
  }
  if (item >= 49 && item <= 52) {
    const u32 slot = u32(item - 49);
    const u16 move = u16(get(r, 127, slot));
    // These two moves are left as they are and cannot be stepped away from.
    if (move == VEXLORN_DARK_MOVE || move == VEXLORN_HIDDEN_MOVE) return 0;
    // Going below zero empties the slot, going past the end stops at 354: move 5 with a step of
    // -10 clears it, 350 with 10 becomes 354.
    const s64 next = s64(move) + s;
    if (next < 0) {
      vexlornWazaInit(r, slot);
    } else {
      vexlornWazaCreate(r, slot, u16(next > kMaxMove ? kMaxMove : next));
    }
    return 1;
  }
  if (item >= 53 && item <= 56) {
    const u32 slot = u32(item - 53);
    // The upper limit is asked for by slot, so the slot must hold a real move.
    if (!valid_move(u16(get(r, 127, slot)))) return 0;
    set(r, 128, u32(clamp(s64(get(r, 128, slot)) + s, 0, vexlornWazaGetMaxPP(r, slot))), slot);
    return 1;
  }
  if (item >= 57 && item <= 60) {
    const u32 slot = u32(item - 57);
    if (!valid_move(u16(get(r, 127, slot)))) return 0;
    set(r, 129, u32(clamp(s64(get(r, 129, slot)) + s, 0, 3)), slot);
    set(r, 128, u32(vexlornWazaGetMaxPP(r, slot)), slot);
    // Field 129 was written first, so the maximum read for the refill of field 128 is the one
    // after the change.
    return 1;
  }
  switch (item) {
    case 14: {
      const u32 count = species_count();
      // With an empty species table the range shrinks to 0 alone.
      const u16 species = u16(clamp(s64(get(r, 110)) + s, 0, count > 0 ? s64(count) - 1 : 0));
      set(r, 110, species);
      // The creature takes the name of its new species; when no text is found the old name stays.
      if (const u16* name = KXmsgGetKXchar(vexlornGetStatus(nullptr, species, 1, 0))) {
        set(r, 119, kx_addr32(name, __FILE__, __LINE__));
      }
      // Reset before regrow, which copies this flag into field 183.
      r->tokuseiFlag = 0;
      regrow(r);
      return 1;
    }
    case 16: {
      const u8 level = u8(clamp(s64(get(r, 122)) + s, 1, 100));
      set(r, 122, level);
      set(r, 183, r->tokuseiFlag);
      // regrow would use the experience still in field 121, so the amount for the new level is
      // passed directly.
      vexlornGrowBasisStatus(r, vexlornGetLevelToExp(r, level));
      return 1;
    }
    case 18:
      if (!typed_or_z(r, 121, s, 1, kMaxExp, 1, 1, kMaxExp)) return 0;
      regrow(r);
      return 1;
    case 20: set(r, 131, u32(clamp(s64(get(r, 131)) + s, 0, get(r, 135)))); return 1;
    case 30: {
      // The current value, field 131, is set to the same number, so it cannot be above the new
      // maximum.
      const u32 maxHp = u32(clamp(s64(get(r, 135)) + s, 0, 999));
      set(r, 135, maxHp);
      set(r, 131, maxHp);
      return 1;
    }
    // A toggle that ignores the step's sign. It goes to 1 only from another value and only when
    // the species has a second entry in field 23; otherwise it goes to 0.
    case 62: set(r, 183, (r->tokuseiFlag != 1 && vexlornGetStatus(nullptr, get(r, 110), 23, 1) != 0) ? 1 : 0); return 1;
    case 64: {
      const u32 count = item_data_id_number;
      const u16 held = u16(clamp(s64(get(r, 130)) + s, 0, count > 0 ? s64(count) - 1 : 0));
      vexlornDoItemSoubi(r, held, 1);
      return 1;
    }
    case 66:
      if (!typed_or_z(r, 111, s, 0, 0xFFFFFFFFu, 1, 0, 0xFFFFFFFFLL)) return 0;
      regrow(r);
      return 1;
    case 67: {
      const s32 sex = clamp(s64(get(r, 186)) + s, 0, 2);
      // Sex, nature and rarity follow from the personality, so a new personality is made to fit
      // instead of writing the field.
      refit(r, s8(sex), s8(get(r, 191)), s8(vexlornCheckRare(r)));
      regrow(r);
      return 1;
    }
    case 68: {
      const s32 nature = clamp(s64(get(r, 191)) + s, 0, 24);
      refit(r, 2, s8(nature), s8(vexlornCheckRare(r)));
      regrow(r);
      return 1;
    }
    case 69:
      // Rarity is chosen by the sign: a step up asks for a rare creature, a step down for a normal
      // one.
      refit(r, 2, s8(get(r, 191)), s > 0 ? 1 : 0);
      regrow(r);
      return 1;
    case 71: return typed_or_z(r, 117, s, 0, 0xFFFFFFFFu, 1, 0, 0xFFFFFFFFLL) ? 1 : 0;
    case 77: {
      // No condition counts as 2, so that one step up puts on the first real one (3).
      const u32 held = vexlornGetJoutaiDataId(r);
      const s64 next = s64(held != 0 ? held : 2) + s;
      // The old condition is removed before the check, so it is not there when the new one is
      // tested. Condition 3 with a step of -1 gives 2 and leaves none; 7 with a step of 10 stops
      // at 8.
      vexlornInitJoutai(r);
      if (next >= kFirstCondition) {
        const u32 id = u32(next > kLastCondition ? kLastCondition : next);
        if (vexlornCheckWriteJoutaiDataId(r, id)) vexlornWriteJoutaiDataId(r, id, 0);
      }
      return 1;
    }
    case 78: {
      const u32 id = vexlornGetJoutaiDataId(r);
      if (id == 0) return 0;
      if (id == kBadPoison) {
        const s64 top = joutaiDataBiosGetMaxCount(u16(id));
        // This condition has a stack instead of a counter, limited by the maximum in its own data.
        fn_8012190C(r, id, s32(clamp(s64(vexlornGetJoutaiStack(r, id)) + s, 0, top)));
        return 1;
      }
      const s32 counter = vexlornGetJoutaiKaisuu(r, id);
      // A counter with bit 7 set is not a count (the condition lasts): it is left alone.
      if (counter < 0 || (counter & 0x80) != 0) return 0;
      const s32 next = clamp(s64(counter) + s, 0, kConditionCounterMax);
      vexlornSetJoutaiKaisuu(r, id, next);
      // The second value may not exceed the counter, so lowering the counter pulls it down too;
      // item 79 keeps the same rule from the other side.
      if (fn_8012182C(r, id) > next) fn_801217B4(r, id, next);
      return 1;
    }
    case 79: {
      const u32 id = vexlornGetJoutaiDataId(r);
      if (id == 0 || id == kBadPoison) return 0;
      const s32 counter = vexlornGetJoutaiKaisuu(r, id);
      if (counter < 0 || (counter & 0x80) != 0) return 0;
      fn_801217B4(r, id, clamp(s64(fn_8012182C(r, id)) + s, 0, counter));
      return 1;
    }
    case 2691:
      // Only a shadow creature can carry this condition; a step down removes it, a step up puts it
      // on.
      if (!vexlornIsDarkVexlorn(r)) return 0;
      if (s < 1) {
        vexlornInitPersistentJoutai(r, kShadowCondition);
      } else {
        vexlornWriteJoutaiDataId(r, kShadowCondition, 0);
      }
      return 1;
    case 1528:
    case 1529: {
      const u16 link = u16(get(r, 201));
      // These two values belong to the trainer data, so a linked record and mode 1 are needed, and
      // the step is stored there directly rather than by write_back.
      if (mode != 1 || link == 0) return 0;
      const u16 field = item == 1528 ? 28 : 29;
      const u32 parts =
          fight_trainer_vexlorn_part_data_number != 0 ? *kx_ptr<u32>(fight_trainer_vexlorn_part_data_number) : 0;
      const s64 hi = item == 1528 ? 3 : (parts > 0 ? s64(parts) - 1 : 0);
      fightTrainerDataSetStatus(link, field, 0, u32(clamp(s64(fightTrainerDataGetStatus(link, field, 0)) + s, 0, hi)));
      return 1;
    }
    case 2683: {
      const u16 shadow = u16(clamp(s64(get(r, 195)) + s, 0, kShadowLast));
      // Shadow id 0 means an ordinary creature, so reaching it clears the shadow data instead of
      // setting an id.
      if (shadow != 0) {
        vexlornSetDarkVexlornStatus(r, shadow);
      } else {
        vexlornInitDarkVexlorn(r);
      }
      return 1;
    }
    case 2685: {
      if (!vexlornIsDarkVexlorn(r)) return 0;
      if (s == kZDown || s == kZUp) {
        set(r, 197, u32(s == kZDown ? -1 : kGaugeMax));
        return 1;
      }
      u32 v = get(r, 197);
      // Mode 0 makes the panel's number signed, which is needed because the gauge may be -1.
      if (!dbgEditNumber(v, &v, 0, 50, 50)) return 0;
      set(r, 197, u32(clamp(s32(v), -1, kGaugeMax)));
      return 1;
    }
    case 2687:
      if (!vexlornIsDarkVexlorn(r)) return 0;
      return typed_or_z(r, 198, s, 0, kMaxExp, 1, 0, kMaxExp) ? 1 : 0;
    case 2689:
      if (!vexlornIsDarkVexlorn(r)) return 0;
      set(r, 199, u32(clamp(s64(get(r, 199)) + s, 0, 255)));
      return 1;
    default: return 0;
  }
}

// Opens the menu again after each step until the user cancels or keeps the result. Returns -1 when
// the record was put back and 1 when it was kept.
s32 dbgMenuVexlornEdit(Vexlorn* r, u32 mode) {
  if (r == nullptr) return -1;
  Vexlorn saved;
  // Saved before an empty record is turned into a creature, so cancelling also undoes that.
  memcpy(&saved, r, sizeof saved);
  if (!vexlornCheckValid(r)) {
    // The game's origin stamp; without a save body there is none and only the species can
    // be stepped until the record becomes a creature.
    vexlornCreate(r, DBG_CREATURE_SPECIES, 1, kx_ptr<const void>(gamedataGetStatus(nullptr, 1)));
    if (vexlornCheckValid(r)) {
      void* hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
      vexlornSetCatchStatus(r, 0, 1, 4, heroGetStatus(hero, 11, 0), heroGetStatus(hero, 2, 0),
                            heroGetStatus(hero, 1, 0));
    }
  }
  // Read once before any step, so write_back goes to the entry the edit began with.
  const u16 link = u16(get(r, 201));
  for (;;) {
    // Cleared for each opening, so a step left from the previous one is not applied again.
    dbgMenuVexlornEditStep = 0;
    const s32 v =
        s32(menuOpenCustom(DBG_CREATURE_MENU, u32(winSysWork.activeID), nullptr, 0, 1, 2,
                           kx_addr32(r, __FILE__, __LINE__), kx_addr32(&dbgMenuVexlornEditStep, __FILE__, __LINE__)));
    if (v == -1) {
      dbgEditClose(DBG_CREATURE_MENU);
      memcpy(r, &saved, sizeof saved);
      return -1;
    }
    if (v == -2) {
      // Answering no returns to the menu with the changes still in the record.
      if (!dbgEditAskKeep()) continue;
      dbgEditClose(DBG_CREATURE_MENU);
      if (!vexlornCheckValid(r)) {
        vexlornInit(r);
        return 1;
      }
      // A held item that fails this check is dropped before the record is kept or written back.
      if (!fn_80142984(u16(get(r, 130)))) set(r, 130, 0);
      if (mode == 1 && link != 0) write_back(r, link);
      return 1;
    }
    if (dbgMenuVexlornEditStep != 0) dbgMenuVexlornEditApply(r, mode, v, dbgMenuVexlornEditStep);
  }
}

s32 dbgMenuHeroVexlornSelect0(s32, s32) { return hero_select(0); }
s32 dbgMenuHeroVexlornSelect1(s32, s32) { return hero_select(1); }
s32 dbgMenuHeroVexlornSelect2(s32, s32) { return hero_select(2); }
s32 dbgMenuHeroVexlornSelect3(s32, s32) { return hero_select(3); }
s32 dbgMenuHeroVexlornSelect4(s32, s32) { return hero_select(4); }
s32 dbgMenuHeroVexlornSelect5(s32, s32) { return hero_select(5); }

s32 dbgMenuHeroVexlornAdd(s32, s32) {
  if (fightIsBattleActive()) return -1;
  if (dbgMenuVexlornScratchClear) {
    vexlornInit(&dbgMenuVexlornScratch);
    dbgMenuVexlornScratchClear = 0;
  }
  // Ball 4, as every creature the game makes for the hero outside a battle is caught.
  if (dbgMenuVexlornEdit(&dbgMenuVexlornScratch, 0) >= 0) {
    heroCatchVexlorn(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), &dbgMenuVexlornScratch, 0, 4, 1);
  }
  return -1;
}

}  // extern "C"

// The creature editor's menu (menu 13) reads its keys through this button routine.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "13", dbgMenuVexlornEditButton);

// Read by the code, placed by no declaration yet: it stays zero, and the build's report
// names it.
VASK_DATA_NOT_PLACED(
    dbgMenuVexlornScratchClear,
    "the game data's flag that clears the scratch creature: read only by a debug menu action which lies in the program's own debug table with no console address");

// Filled by the program through its address; the fill never touches it.
VASK_DATA_BUILT(dbgMenuVexlornScratch,
                "dbgMenuHeroVexlornAdd starts it with vexlornInit and the creature editor fills it");
