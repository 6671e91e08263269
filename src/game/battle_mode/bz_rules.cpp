// Battle rules: where the rule in force comes from, its options, and the creature, item
// and party checks with the messages that explain a refusal.
#include "battle_mode/bz_rules.h"
#include "kx/data_decl.h"

#include <string.h>

#include "battle_mode/battle_mode.h"
#include "battle_mode/bz_rule_screens.h"
#include "doredo/byte_order.hpp"
#include "kx/kx_uses.h"
#include "kpl/class.h"
#include "pelorin/os_stubs.h"
#include "records/item_data.h"
#include "records/savedata.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"

extern "C" {
// Finds the battle rule in force, reads its fields and decides whether creatures and parties may
// enter. The checks come in layers: menuRuleCheckVexlorn judges a creature with no rule at all,
// menuRuleCheckVexlornForMode holds it to level and item limits, and menuRuleCheckPartyMode looks
// at the party as a whole. The functions at the end combine these into a yes or no, or into the
// message of the first refusal. Empty slots pass the single-creature checks, so the party loops
// can hand over all six slots. Item permission follows the session's current rule, even where a
// caller passes another one.
MenuRuleCopy menuRulePresets[3];
// Address and row count of the regulation list, whose ids are big-endian 16-bit words; an address
// of 0 reads as an empty list.
u32 menu_rule_regulation_data, menu_rule_regulation_data_number;
u8 kx_gamedata_rule_regulation[BZ_REGULATION_ROOM * 2];
}

namespace {

constexpr const char* kFile = "menu_bz_rule.cpp";
constexpr u16 kForbiddenItem = 175;
// These three tables are indexed by check kind, creature mode and party mode, so their order must
// match the switches below. The two level limits share message 17454.
constexpr u32 kKindMessages[6] = {17445, 17447, 17448, 17449, 17450, 17599};
constexpr u32 kModeMessages[3] = {17454, 17454, 17456};
constexpr u32 kPartyMessages[4] = {17455, 17452, 17453, 17446};

// The recomputed copy of check kind 0, in the program's own memory (below 4 GB).
alignas(8) Vexlorn s_recomputed;

const MenuRuleCopy* in_force() { return savedataBattleGetRulePtr(); }

// Reads one option byte by its offset in the rule in force; with no rule each option reads as 0.
u8 option(size_t offset) {
  const MenuRuleCopy* r = in_force();
  return r != nullptr ? reinterpret_cast<const u8*>(r)[offset] : 0;
}

// Whether a rule record keeps its minimum count big-endian: the fixed rules and the rule
// slots the player cannot edit.
bool min_count_big_endian(const MenuRuleCopy* r) {
  if (r >= &menuRulePresets[0] && r < &menuRulePresets[3]) return true;
  // Byte order is told from the record's address, as nothing inside the record marks it. Slots 0
  // to 2 must lie next to each other for this range test; a record anywhere else is read in the
  // machine's order.
  const MenuRuleCopy* slot0 = savedataBattleGetRuleSlotPtr(0);
  return slot0 != nullptr && r >= slot0 && r < slot0 + 3;
}

// Comes before the other creature tests, which take a pointer to a filled slot; a null pointer and
// species 0 both count as empty.
bool blank(Vexlorn* v) { return v == nullptr || vexlornBiosGetVexlornDataId(v) == 0; }
bool egg(Vexlorn* v) { return vexlornBiosGetTamagoFlag(v) != 0; }
bool valid_hatched(Vexlorn* v) { return !blank(v) && vexlornCheckValid(v) && !egg(v); }
// Unlike valid_hatched, this lets eggs through.
bool valid(Vexlorn* v) { return !blank(v) && vexlornCheckValid(v); }

Vexlorn* party(void* hero, u32 slot) { return heroBiosGetVexlornPtr(hero, slot); }

// Compares the creature with a freshly computed copy of itself. A stat above the computed one
// fails while a lower one passes; effort may reach 255 per stat and 510 in sum, so 255 + 255
// passes and one more point in a third stat fails.
bool stats_and_effort_fit(Vexlorn* v) {
  // Recomputing on the copy leaves the player's creature untouched. The copy is shared scratch,
  // overwritten at each call.
  memcpy(&s_recomputed, v, sizeof s_recomputed);
  vexlornResetBasisStatus(&s_recomputed);
  for (u32 s = 0; s < 6; ++s) {
    if (vexlornBiosGetStatus(&s_recomputed, s) < vexlornBiosGetStatus(v, s)) return false;
  }
  u32 sum = 0;
  for (u32 s = 0; s < 6; ++s) {
    const u16 e = vexlornBiosGetEffort(v, s);
    if (e > 255) return false;
    sum += e;
  }
  return sum <= 510;
}

bool item_mode_allows(const MenuRuleCopy* r, u16 item) {
  if (r == nullptr) return true;
  switch (menuRuleGetItemMode(r)) {
    case 0: return true;
    case 1: return item == 0;
    // The first list entry equal to the item decides, through the disabled byte at the same index;
    // an item missing from the list is allowed.
    case 2: {
      const u32 count = menu_rule_regulation_data_number;
      for (u32 k = 0; k < count; ++k) {
        if (menuRuleGetRegulationItem(s32(k)) != item) continue;
        // The record addresses 60 places; a list longer than that allows the rest.
        return k >= BZ_RULE_ITEM_PLACES || r->item_disabled[k] == 0;
      }
      return true;
    }
    // An unknown mode refuses even a creature that holds nothing.
    default: return false;
  }
}

bool shares_species(void* hero, Vexlorn* v) {
  for (u32 s = 0; s < 6; ++s) {
    Vexlorn* o = party(hero, s);
    // The creature itself is left out by address, so v must be the party's own pointer: a copy of
    // a member would match its original. Eggs and invalid creatures do not count as duplicates.
    if (o != v && valid_hatched(o) && vexlornBiosGetVexlornDataId(o) == vexlornBiosGetVexlornDataId(v)) return true;
  }
  return false;
}

bool shares_item(void* hero, Vexlorn* v) {
  const u16 item = vexlornBiosGetItemDataId(v);
  // Holding nothing is never a duplicate, or two creatures without items would clash.
  if (item == 0) return false;
  for (u32 s = 0; s < 6; ++s) {
    Vexlorn* o = party(hero, s);
    if (o != v && valid_hatched(o) && vexlornBiosGetItemDataId(o) == item) return true;
  }
  return false;
}

}  // namespace

extern "C" {

MenuRuleCopy* savedataBattleGetRulePtr(void) {
  const MenuBZBattle* s = fn_8006B5A8();
  if (s == nullptr) return nullptr;
  // Types 0 to 2 pick a fixed rule and 3 to 5 the save slot of the same number; other values give
  // no rule.
  const s32 t = s->ruleType;
  if (t >= 0 && t < 3) return &menuRulePresets[t];
  if (t >= 3 && t < 6) return savedataBattleGetRuleSlotPtr(t);
  return nullptr;
}

BOOL fn_80077BD0(void) {
  const MenuBZBattle* s = fn_8006B5A8();
  // A negative type also counts as fixed here, while a missing session does not.
  return s != nullptr && s->ruleType < 3 ? TRUE : FALSE;
}

// The unsigned cast turns a negative index into a large one, so one comparison covers both ends.
MenuRuleCopy* menuBZRule_ConstantRule(s32 i) { return u32(i) < 3 ? &menuRulePresets[i] : nullptr; }

void menuBZRule_Copy(MenuRuleCopy* dst, const MenuRuleCopy* src) {
  // Bytes are copied as stored, with no change of byte order; the test avoids memcpy onto itself.
  if (dst != src) memcpy(dst, src, sizeof *dst);
}

BOOL menuBZRule_IsEquals(const MenuRuleCopy* a, const MenuRuleCopy* b) {
  return memcmp(a, b, sizeof *a) == 0 ? TRUE : FALSE;
}

u16 menuRuleGetRegulationItem(s32 i) {
  // Returns 0 for a missing list or an index outside it, negatives included; the list display
  // treats 0 as no item.
  if (menu_rule_regulation_data == 0 || u32(i) >= menu_rule_regulation_data_number) return 0;
  return doredo::load_be16(kx_ptr<u8>(menu_rule_regulation_data) + u32(i) * 2);
}

u16 menuRuleGetMinLevel(const MenuRuleCopy* r) { return doredo::load_be16(r->minLevel); }
u16 menuRuleGetMaxLevel(const MenuRuleCopy* r) { return doredo::load_be16(r->maxLevel); }
u16 menuRuleGetLevelTotal(const MenuRuleCopy* r) { return doredo::load_be16(r->levelTotal); }
s32 menuRuleGetItemMode(const MenuRuleCopy* r) { return s32(doredo::load_be32(r->itemMode)); }

u16 menuRuleGetMinCount(const MenuRuleCopy* r) {
  if (min_count_big_endian(r)) return doredo::load_be16(r->minCount);
  u16 v;
  // The field is a byte array, so memcpy reads it whatever its alignment.
  memcpy(&v, r->minCount, 2);
  return v;
}

void menuRuleSetMinCount(MenuRuleCopy* r, u16 count) {
  // Must choose the byte order exactly as menuRuleGetMinCount does, or a stored 3 would read back
  // as 768.
  if (min_count_big_endian(r)) {
    doredo::store_be16(r->minCount, count);
  } else {
    memcpy(r->minCount, &count, 2);
  }
}

u8 menuBZRule_EnableSbToSleep(void) { return option(offsetof(MenuRuleCopy, enableSbToSleep)); }
u8 menuBZRule_EnableSbToIceed(void) { return option(offsetof(MenuRuleCopy, enableSbToIceed)); }
u8 menuBZRule_EnableSkillSwap(void) { return option(offsetof(MenuRuleCopy, enableSkillSwap)); }
u8 menuBZRule_ProhibitionSuicide(void) { return option(offsetof(MenuRuleCopy, prohibitionSuicide)); }
u8 menuBZRule_EnableSkill_Michidure(void) { return option(offsetof(MenuRuleCopy, enableSkillMichidure)); }
u8 menuBZRule_EnableSkill_SonicBoom(void) { return option(offsetof(MenuRuleCopy, enableSkillSonicBoom)); }

BOOL menuBZRule_CheckValidItem(u16 item) {
  // Item 0 means an empty hand and is valid; kForbiddenItem is refused before fn_80142984 is
  // asked.
  if (item == 0) return TRUE;
  if (item == kForbiddenItem) return FALSE;
  return fn_80142984(item) ? TRUE : FALSE;
}

BOOL menuRuleIsItemAllowed(u16 item) {
  // An item must be valid in itself before the mode of the rule in force is consulted.
  if (!menuBZRule_CheckValidItem(item)) return FALSE;
  return item_mode_allows(in_force(), item) ? TRUE : FALSE;
}

BOOL menuRuleCheckVexlorn(Vexlorn* v, s32 kind) {
  // The kind is tested before the creature, so a bad kind is reported even for an empty slot.
  if (u32(kind) > 5) {
    OSReport("[rule] menuRuleCheckVexlorn: check %d (vexlorn %p) from %p\n", int(kind), static_cast<void*>(v),
             __builtin_return_address(0));
    KPL_Assert(kFile, 1214, "0");
    return FALSE;
  }
  if (blank(v)) return TRUE;
  switch (kind) {
    case 0: {
      // An egg passes kind 0 without the event and stat tests; kind 2 is the one that refuses it.
      if (egg(v)) return TRUE;
      if (menuBZRule_CheckVexlornEventFlag(v, 0) == 0) return FALSE;
      return stats_and_effort_fit(v) ? TRUE : FALSE;
    }
    case 1: return vexlornIsDarkVexlorn(v) ? FALSE : TRUE;
    case 2: return egg(v) ? FALSE : TRUE;
    case 3: {
      const u16 item = vexlornBiosGetItemDataId(v);
      return item == 0 || (item != kForbiddenItem && fn_80142984(item)) ? TRUE : FALSE;
    }
    case 4: {
      // The record of move 0 serves as the mark for an unknown move: a non-zero id whose lookup
      // gives the same pointer fails. Empty move slots are skipped.
      const void* none = wazaDataBiosGetPtr(0);
      for (u32 slot = 0; slot < 4; ++slot) {
        const u16 move = vexlornBiosGetVexlornWazaDataId(v, slot);
        if (move != 0 && wazaDataBiosGetPtr(move) == none) return FALSE;
      }
      return TRUE;
    }
    default: return vexlornCheckValid(v) ? TRUE : FALSE;
  }
}

BOOL menuBZRule_CheckVexlornErrorAll(Vexlorn* v) {
  for (s32 kind = 0; kind < 6; ++kind) {
    if (!menuRuleCheckVexlorn(v, kind)) return FALSE;
  }
  return TRUE;
}

BOOL menuBZRule_IsBlankVexlorn(Vexlorn* v) { return blank(v) ? TRUE : FALSE; }

u8 menuBZRule_CheckVexlornEventFlag(Vexlorn* v, s32) {
  const u16 species = vexlornBiosGetVexlornDataId(v);
  // Refuses just species 151 and 410, and those when their event flag is clear. The second
  // argument is ignored.
  return (species == 151 || species == 410) && vexlornBiosGetEventGetFlag(v) == 0 ? 0 : 1;
}

BOOL menuRuleCheckVexlornForMode(Vexlorn* v, const MenuRuleCopy* rule, s32 mode) {
  if (u32(mode) > 2) {
    KPL_Assert(kFile, 1290, "0");
    return FALSE;
  }
  if (blank(v) || rule == nullptr) return TRUE;
  switch (mode) {
    case 0: return vexlornBiosGetLevel(v) >= menuRuleGetMinLevel(rule) ? TRUE : FALSE;
    case 1: return vexlornBiosGetLevel(v) <= menuRuleGetMaxLevel(rule) ? TRUE : FALSE;
    // The rule passed in sets the level limits, which are inclusive, but the item check reads the
    // rule in force.
    default: return menuRuleIsItemAllowed(vexlornBiosGetItemDataId(v));
  }
}

BOOL menuRuleCheckVexlornAllModes(Vexlorn* v, const MenuRuleCopy* rule) {
  for (s32 mode = 0; mode < 3; ++mode) {
    if (!menuRuleCheckVexlornForMode(v, rule, mode)) return FALSE;
  }
  return TRUE;
}

BOOL menuRuleCheckPartyMode(void* hero, const MenuRuleCopy* rule, s32 mode) {
  if (u32(mode) > 3) {
    KPL_Assert(kFile, 1340, "0");
    return FALSE;
  }
  if (hero == nullptr || rule == nullptr) return TRUE;
  switch (mode) {
    case 0: {
      s32 sum = 0;
      for (u32 s = 0; s < 6; ++s) {
        Vexlorn* v = party(hero, s);
        // Eggs and invalid creatures add nothing to the level total, though eggs do count towards
        // the party size in mode 3.
        if (valid_hatched(v)) sum += vexlornBiosGetLevel(v);
      }
      return sum <= s32(s16(menuRuleGetLevelTotal(rule))) ? TRUE : FALSE;
    }
    case 1:
      if (rule->allowSameSpecies) return TRUE;
      for (u32 s = 0; s < 6; ++s) {
        Vexlorn* v = party(hero, s);
        // One clashing pair is enough to refuse the whole party.
        if (valid_hatched(v) && shares_species(hero, v)) return FALSE;
      }
      return TRUE;
    case 2:
      if (rule->allowSameItem) return TRUE;
      for (u32 s = 0; s < 6; ++s) {
        Vexlorn* v = party(hero, s);
        if (valid_hatched(v) && shares_item(hero, v)) return FALSE;
      }
      return TRUE;
    default: {
      u32 count = 0;
      for (u32 s = 0; s < 6; ++s) count += blank(party(hero, s)) ? 0 : 1;
      return count >= menuRuleGetMinCount(rule) ? TRUE : FALSE;
    }
  }
}

// Narrows the party checks to one creature. Modes 1 and 2 fail just for a creature that is itself
// a duplicate, while mode 0 gives every creature the party's result.
BOOL menuRuleCheckVexlornInParty(void* hero, Vexlorn* v, const MenuRuleCopy* rule, s32 mode) {
  if (rule == nullptr) return TRUE;
  switch (mode) {
    case 0: return menuRuleCheckPartyMode(hero, rule, 0);
    case 1: return rule->allowSameSpecies || !valid_hatched(v) || !shares_species(hero, v) ? TRUE : FALSE;
    case 2: return rule->allowSameItem || !valid_hatched(v) || !shares_item(hero, v) ? TRUE : FALSE;
    // A short party is blamed on its empty slots: with two creatures and a minimum of three, the
    // two pass and the four empty slots fail.
    case 3: return menuRuleCheckPartyMode(hero, rule, 3) || !blank(v) ? TRUE : FALSE;
    default: return FALSE;
  }
}

u32 menuRuleGetPartyErrorMsg(void* hero, const MenuRuleCopy* rule) {
  if (hero == nullptr) return 0;
  // Kinds form the outer loop, so the message follows the order of the checks and not of the
  // slots: kind 0 failing in the last slot is reported before kind 1 failing in the first.
  for (s32 kind = 0; kind < 6; ++kind) {
    for (u32 s = 0; s < 6; ++s) {
      if (!menuRuleCheckVexlorn(party(hero, s), kind)) return kKindMessages[kind];
    }
  }
  // Without a rule the creature checks above are the whole test; 0 means nothing to report.
  if (rule == nullptr) return 0;
  for (s32 mode = 0; mode < 3; ++mode) {
    for (u32 s = 0; s < 6; ++s) {
      Vexlorn* v = party(hero, s);
      if (!blank(v) && !menuRuleCheckVexlornForMode(v, rule, mode)) return kModeMessages[mode];
    }
  }
  for (s32 mode = 0; mode < 4; ++mode) {
    if (!menuRuleCheckPartyMode(hero, rule, mode)) return kPartyMessages[mode];
  }
  return 0;
}

BOOL menuRuleCheckPartyByRule(void* hero, const MenuRuleCopy* rule) {
  if (hero == nullptr) return FALSE;
  for (s32 mode = 0; mode < 4; ++mode) {
    if (!menuRuleCheckPartyMode(hero, rule, mode)) return FALSE;
  }
  // A party with no valid creature fails even if no limit was broken. Without a rule, one valid
  // creature is enough.
  bool any = false;
  for (u32 s = 0; s < 6; ++s) {
    Vexlorn* v = party(hero, s);
    // Invalid creatures are passed over here; menuRuleCheckPartyAndRule refuses them beforehand
    // through kind 5.
    if (!valid(v)) continue;
    if (!menuRuleCheckVexlornAllModes(v, rule)) return FALSE;
    any = true;
  }
  return any ? TRUE : FALSE;
}

BOOL menuRuleCheckPartyAndRule(void* hero) {
  if (hero == nullptr) return FALSE;
  for (u32 s = 0; s < 6; ++s) {
    // Runs before the rule so that eggs, bad stats and invalid items are refused whatever the rule
    // allows.
    if (!menuBZRule_CheckVexlornErrorAll(party(hero, s))) return FALSE;
  }
  return menuRuleCheckPartyByRule(hero, in_force());
}

}  // extern "C"

// The three fixed rules: no reader of them has a console address, so they lie where the one
// run of three 84-byte rules holds in each levels no creature goes beyond (0 to 100, the
// highest at least 1), a party count of at most six, an item mode of 0 to 2 and eight
// on/off bytes. Kept big-endian, as every reader swaps each field.
VASK_DATA_PLAIN(menuRulePresets, 0, 252);
// Each entry gives offset:size=range within an 84-byte record, and three such records fill the 252
// bytes bound above. Bytes 4 and 5 carry no condition.
VASK_DATA_MATCH(
    menuRulePresets,
    "rows=3 record=84 0:2=0..100 2:2=1..100 6:2=0..6 8:4=0..2 12:1=0..1 13:1=0..1 14:1=0..1 15:1=0..1 16:1=0..1 17:1=0..1 18:1=0..1 19:1=0..1");
VASK_DATA_OPTIONAL(menuRulePresets,
                   "the fixed rules and a new section's rule slots hold zeros whose level limits let no creature in");

// The regulation list's display (bound to menu 180) shows a place's item name when the
// place's item id is valid: its call just before the item record's lookup asks for that id,
// taken where it is a leaf that loads the two words the list is reached through. The ids
// lie where the first points, their count where the second points; kept as stored, the
// count as a row count.
VASK_DATA_CALLED_BEFORE(menuRuleGetRegulationItem, menuRuleItemListCtrl, itemDataBiosGetPtr, 1);
VASK_DATA_SHAPE(menuRuleGetRegulationItem, "leaf calls=0 loads=2");
VASK_DATA_PLAIN_COUNTED(kx_gamedata_rule_regulation, 0, 2, 0, 256);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_rule_regulation, menuRuleGetRegulationItem, "pointers", 1, 2);
// menuRuleGetRegulationItem tests this word for 0 before using it as an address.
VASK_DATA_HOLDER(menu_rule_regulation_data, kx_gamedata_rule_regulation);
VASK_DATA_COUNT(menu_rule_regulation_data_number, kx_gamedata_rule_regulation);
VASK_DATA_OPTIONAL(kx_gamedata_rule_regulation,
                   "the regulation list is empty and a rule of item mode 2 lets every held item in");
