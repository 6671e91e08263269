// Long names in messages and menus: the game asks before it prints an inserted name, and
// this module answers with the typed name kept beside the game's short one, in the form
// the game's letter drawing can show, or with the species name in the chosen language.
// It follows the status menu's copies of a nickname back to their creature.
#include <stdint.h>
#include <string.h>

#include <map>

#include "doredo/byte_order.hpp"
#include "pc_lowmem.h"
#include "pc_mem.h"
#include "pc_names.h"
#include "pc_names_internal.h"
#include "pc_options.h"
#include "pc_rtl.h"
#include "pc_screens.h"
#include "pc_species.h"
#include "pc_text_atlas.h"
#include "pc_text_standin.h"
#include "vask/bridge/game_ui.h"
#include "vask/bridge/hooks.h"

namespace pc_names {

namespace {

// Answers the game's question about an inserted name with a pointer to big-endian text, or null
// for no replacement. insert tries the sources from the most certain to the least: an earlier
// hook, the name being typed, hero and partner, a known menu copy, the nicknames, the boxes, then
// the species name. A typed name found on the way goes through shown, which turns it into drawable
// units, and low_shown, which keeps one low-memory copy of each form. pc_names_start connects all
// this to the game's hooks and must run before any of it takes effect.
const uint16_t* (*s_prevInsert)(uint32_t, uint32_t) = nullptr;
// Address of a menu's name copy to the key of the creature it was copied from. An address can be
// reused, so insert also checks the text before it trusts an entry.
std::map<uintptr_t, uint64_t> s_copy;
// Shown form to its low copy. Entries are not removed, so a pointer handed to the game stays good
// for the whole run.
std::map<Units, const uint16_t*> s_low;
// The same low copy by the typed units: a name printed every frame is shaped once.
std::map<Units, const uint16_t*> s_lowTyped;

constexpr int kRecordsMax = 128;
constexpr int kBattleMax = 8;
constexpr size_t kLevelAt = 23;  // the battle display's level byte, from its name
constexpr size_t kHpAt = 24;  // and its 16-bit maximum HP
// The same two values inside a creature record, compared with the display's in battle_owner.
constexpr size_t kLevelField = 96;
constexpr size_t kHpField = 140;

bool game_ready() { return pc_game_ui.ready == 1; }

// Calls a listing getter and clamps its count to 0..max, so callers can loop over out without
// checks of their own.
int list(int (*get)(uint8_t**, int), uint8_t** out, int max) {
  if (!game_ready() || get == nullptr) return 0;
  const int n = get(out, max);
  return n < 0 ? 0 : (n > max ? max : n);
}

// The record whose nickname field text is: only a record the game lists, never memory
// guessed from the text's address.
const uint8_t* record_of_field(const uint16_t* text) {
  const uint8_t* field = reinterpret_cast<const uint8_t*>(text);
  uint8_t* records[kRecordsMax] = {};
  const int n = list(pc_game_ui.vexlorn_records, records, kRecordsMax);
  for (int i = 0; i < n; ++i) {
    if (records[i] != nullptr && records[i] + kNickOffset == field) return records[i];
  }
  // Creatures out in battle have their own list, searched only when the first one doesn't hold the
  // address.
  uint8_t* out[kBattleMax] = {};
  const int m = list(pc_game_ui.battle_field_records, out, kBattleMax);
  for (int i = 0; i < m; ++i) {
    if (out[i] != nullptr && out[i] + kNickOffset == field) return out[i];
  }
  return nullptr;
}

// Compares two nickname fields up to their 0 unit or over all 11 units, so a field without a
// terminator is not overrun.
bool same_units(const uint16_t* a, const uint16_t* b) {
  for (size_t i = 0; i < kNickBytes / 2; ++i) {
    const uint16_t x = doredo::load_be16(a + i), y = doredo::load_be16(b + i);
    if (x != y) return false;
    if (x == 0) return true;
  }
  return true;
}

// Which creature out in battle a printed name belongs to; 0 for none.
uint64_t battle_owner(const uint16_t* text) {
  uint8_t* out[kBattleMax] = {};
  const int n = list(pc_game_ui.battle_field_records, out, kBattleMax);
  if (n == 0) return 0;
  const uint8_t* field = reinterpret_cast<const uint8_t*>(text);
  for (int i = 0; i < n; ++i) {
    if (out[i] != nullptr && out[i] + kNickOffset == field) return key_of(out[i]);
  }
  // The text is no record's own field, perhaps a display's copy, so the records are compared by
  // content. Entries with the same creature key count as one creature.
  const uint8_t* matches[kBattleMax];
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const uint8_t* r = out[i];
    if (r == nullptr || !same_units(reinterpret_cast<const uint16_t*>(r + kNickOffset), text)) continue;
    bool twin = false;
    for (int j = 0; j < count; ++j) twin = twin || key_of(matches[j]) == key_of(r);
    if (!twin) matches[count++] = r;
  }
  if (count == 1) return key_of(matches[0]);
  if (count < 2) return 0;
  // The battle display's own level and maximum HP tell them apart, read only where the
  // game's memory is.
  const uint32_t at = uint32_t(reinterpret_cast<uintptr_t>(field));
  // Three bytes cover the level at 23 and the two HP bytes at 24 and 25. The text address came
  // from a 32-bit hook value, so the cast above loses nothing.
  if (!pc_mem_console_range_ok(at + kLevelAt, 3, 0)) return 0;
  const uint8_t level = field[kLevelAt];
  const uint16_t hp = doredo::load_be16(field + kHpAt);
  const uint8_t* fit = nullptr;
  int fits = 0;
  for (int j = 0; j < count; ++j) {
    if (matches[j][kLevelField] == level && doredo::load_be16(matches[j] + kHpField) == hp) {
      fit = matches[j];
      ++fits;
    }
  }
  // Two creatures alike in name, level and maximum HP can't be told apart, and a wrong long name
  // is worse than none.
  return fits == 1 ? key_of(fit) : 0;
}

// Finds the kept nickname for a printed text. A stored form that differs from the species name
// identifies its creature by itself if just one kept entry has it. Where it equals the species
// name, the text may belong to any creature of that species, so the record's address or the battle
// lookup must prove the owner.
const uint16_t* nickname_answer(const uint16_t* text) {
  const auto& nick = kept().nick;
  const uint8_t* around = nullptr;
  bool around_known = false;
  // The record search runs at most once for a text, on first need; a search that found nothing is
  // remembered too.
  auto record_key = [&](uint64_t* key) {
    if (!around_known) {
      around = record_of_field(text);
      around_known = true;
    }
    if (around == nullptr) return false;
    *key = key_of(around);
    return true;
  };
  bool owner_known = false;
  uint64_t owner = 0;
  int candidates = 0;
  const Name* last = nullptr;
  for (const auto& [key, name] : nick) {
    if (!same(text, name.ts)) continue;
    if (name.ts != name.species) {
      ++candidates;
      last = &name;
      continue;
    }
    uint64_t own = 0;
    if (record_key(&own) && own == key) return low_shown(name.full);
    if (!owner_known) {
      owner = battle_owner(text);
      owner_known = true;
    }
    if (owner != 0 && owner == key) return low_shown(name.full);
  }
  // Several nicknames share this stored form, so only the record that holds the text can decide;
  // without it the answer is null and insert goes on to the boxes.
  if (candidates > 1) {
    uint64_t own = 0;
    if (record_key(&own)) {
      const auto it = nick.find(own);
      if (it != nick.end() && same(text, it->second.ts)) return low_shown(it->second.full);
    }
    return nullptr;
  }
  if (candidates == 1) return low_shown(last->full);
  return nullptr;
}

const uint16_t* insert_hook(u32 control, u32 value) { return insert(control, value); }
void name_copy_hook(void* copy, void* record) { menu_name_copy(copy, record); }

}  // namespace

// Tries shaping first, then dropping marks, then right-to-left order; a name that needs none of
// them comes back unchanged. A failed shaping (negative count) falls through to the simpler steps.
Units shown(const Units& units) {
  const int n = int(units.size());
  std::vector<uint32_t> cps(units.size());
  for (int i = 0; i < n; ++i) cps[i] = pc_text_real(units[i]);
  if (n > 0 && pc_shape_needed(cps.data(), n)) {
    std::vector<PcShapedItem> items(units.size());
    const int m = pc_shape_name(cps.data(), n, items.data(), n);
    if (m >= 0) {
      Units out;
      for (int i = 0; i < m && i <= n; ++i) {
        const PcShapedItem& it = items[i];
        // A cluster code stands for a whole group. An unchanged letter keeps its original unit,
        // which preserves its private-use code; a changed one is written as its code point if that
        // fits 16 bits.
        if (it.cluster != 0) out.push_back(it.cluster);
        else if (it.first >= 0 && it.first < n && it.cp == cps[it.first]) out.push_back(units[it.first]);
        else if (it.cp <= 0xFFFF) out.push_back(uint16_t(it.cp));
      }
      return out;
    }
  }
  bool modifiers = false;
  for (uint32_t c : cps) modifiers = modifiers || pc_text_is_modifier(c) != 0;
  if (modifiers) {
    Units left;
    std::vector<uint32_t> left_cps;
    bool after_joiner = false;
    for (int i = 0; i < n; ++i) {
      // Without shaping a letter after a U+200D joiner would appear as a separate one, so it goes
      // with the marks: of A, joiner, B, C the letters A and C are left.
      const bool drop = pc_text_is_modifier(cps[i]) != 0 || after_joiner;
      after_joiner = cps[i] == 0x200D;
      if (drop) continue;
      left.push_back(units[i]);
      left_cps.push_back(cps[i]);
    }
    // The second pass finds no marks, since all were dropped here, so the recursion ends after one
    // step.
    if (!left.empty() && pc_rtl_needed(left_cps.data(), int(left_cps.size()))) return shown(left);
    return left;
  }
  if (n > 0 && pc_rtl_needed(cps.data(), n)) {
    std::vector<uint32_t> out(units.size());
    std::vector<int32_t> vis(units.size());
    const int m = pc_rtl_display(cps.data(), n, out.data(), vis.data(), 0);
    Units result;
    for (int i = 0; i < m && i < n; ++i) {
      const int32_t from = vis[i];
      // vis gives the source index of each displayed letter. If the code point is unchanged the
      // typed unit is reused; a replaced one is encoded anew.
      if (from >= 0 && from < n && out[i] == cps[from]) result.push_back(units[from]);
      else result.push_back(out[i] > 0xFFFF ? pc_text_standin(out[i]) : uint16_t(out[i]));
    }
    return result;
  }
  return units;
}

const uint16_t* low_shown(const Units& units) {
  const auto typed = s_lowTyped.find(units);
  if (typed != s_lowTyped.end()) return typed->second;
  const Units form = shown(units);
  const auto it = s_low.find(form);
  if (it != s_low.end()) {
    s_lowTyped.emplace(units, it->second);
    return it->second;
  }
  // Room for the units and the 0 unit. A failed allocation is not cached, so the next print tries
  // again.
  uint16_t* copy = static_cast<uint16_t*>(pc_lowmem_alloc(form.size() * 2 + 2));
  if (copy == nullptr) return nullptr;
  for (size_t i = 0; i < form.size(); ++i) doredo::store_be16(copy + i, form[i]);
  doredo::store_be16(copy + form.size(), 0);
  s_low.emplace(form, copy);
  s_lowTyped.emplace(units, copy);
  return copy;
}

const uint16_t* insert(uint32_t control, uint32_t value) {
  // A hook installed earlier has the first word; its answer ends the search.
  if (s_prevInsert != nullptr) {
    if (const uint16_t* other = s_prevInsert(control, value)) return other;
  }
  const uint16_t* text = reinterpret_cast<const uint16_t*>(uintptr_t(value));
  if (text == nullptr || doredo::load_be16(text) == 0) return nullptr;
  // The console-accurate preset shows no long names, only the species name in the chosen language.
  if (pc_option_tessaron_accurate()) return pc_species::species_in_language(text);
  uint16_t typed[kFullMax + 1] = {};
  if (pc_name_keyboard_full(text, typed, int32_t(kFullMax + 1)) != 0) return low_shown(take(typed));
  const Kept& k = kept();
  if (k.hero.present() && same(text, k.hero.ts)) return low_shown(k.hero.full);
  if (k.partner.present() && same(text, k.partner.ts)) return low_shown(k.partner.full);
  const auto copied = s_copy.find(uintptr_t(value));
  if (copied != s_copy.end()) {
    const auto it = k.nick.find(copied->second);
    if (it != k.nick.end() && same(text, it->second.ts)) return low_shown(it->second.full);
  }
  if (!k.nick.empty()) {
    if (const uint16_t* answer = nickname_answer(text)) return answer;
  }
  for (const Name& box : k.box) {
    if (box.present() && same(text, box.ts)) return low_shown(box.full);
  }
  return pc_species::species_in_language(text);
}

// Called when a menu copies a nickname. With no nickname kept, the address is erased instead, so
// that an older owner doesn't stay attached to a reused buffer.
void menu_name_copy(void* copy, void* record) {
  if (copy == nullptr || record == nullptr) return;
  if (!kept().nick.empty()) s_copy[uintptr_t(copy)] = key_of(static_cast<const uint8_t*>(record));
  else s_copy.erase(uintptr_t(copy));
}

}  // namespace pc_names

// Call once: a second call would store insert_hook as its own predecessor, and insert would then
// call itself without end. Only the insert hook is chained; the others are replaced.
extern "C" void pc_names_start(void) {
  using namespace pc_names;
  s_prevInsert = VaskHook_MessageInsert;
  VaskHook_MessageInsert = insert_hook;
  VaskHook_CardTaskEnd = card_task_end;
  VaskHook_MenuNameCopy = name_copy_hook;
  VaskHook_MessageFit = message_fit;
  VaskHook_MessageFitRect = message_fit_rect;
}
