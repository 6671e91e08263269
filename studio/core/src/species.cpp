// The game tables: species, moves, abilities, types, items, machines, move effects and
// evolution kinds, read at the supported release's fixed places in the common module
// (section-4 positions) and in the main executable (console addresses).
#include "internal.hpp"
#include "tables.hpp"

namespace vask {

namespace {

// Looks up fixed-size big-endian rows by index and unpacks them into the public records. Species
// and move rows come from the common module, which Disc::rel loads once and caches; table_rows
// hands out pointers into that cache, so code that follows them holds the disc's lock. Ability,
// type, item and machine lookups read the executable by address instead. The exported functions
// check the handle first, then call the helpers in namespace vask. Move effects and one species'
// forms also need the disc's table of contents, loaded before it is searched.
constexpr uint32_t kSpeciesOff = 0x121A04, kSpeciesSize = 284, kSpeciesCount = 0x14A6E0;
constexpr uint32_t kMovesOff = 0x11C7C4, kMoveSize = 56, kMovesCount = 0x14A6D4;
constexpr uint32_t kAbilityTable = 0x8035F5E0, kAbilitySize = 12, kAbilityCount = 78;
constexpr uint32_t kTypeTable = 0x8035B500, kTypeSize = 44, kTypeCount = 18;
constexpr uint32_t kMachineTable = 0x80368018, kMachineCount = 58;
// 9968 bytes are 356 rows of 28, which is why vask_move_effect reads this table only for moves
// below 356.
constexpr uint32_t kMoveEffects = 0x8036E150, kMoveEffectSize = 28, kMoveEffectsSize = 9968;
constexpr uint32_t kOwnEffects = 0x80373750, kOwnEffectSize = 16;
constexpr uint32_t kItemCount = 0x80478BD8, kItemRecordCount = 0x80478BB0;
constexpr uint32_t kItemSlots = 0x803681E8, kItemRecords = 0x80363CF8, kItemRecordSize = 40;
constexpr uint32_t kRuniqFormCount = 0x80478CF0;
constexpr uint32_t kVaricellModels[3] = {415, 414, 416};
// Archive name endings by form number: varicell_model looks for "_f" for form 1, "_w" for form 2
// and "_i" for form 3. The name decides, so the order of kVaricellModels need not follow the
// forms.
constexpr const char* kOrder[4] = {"", "_f", "_w", "_i"};

uint16_t h(const uint8_t* row, size_t at) { return doredo::load_be16(row + at); }
uint32_t w(const uint8_t* row, size_t at) { return doredo::load_be32(row + at); }

}  // namespace

// Loads the common module on the first call and returns the cached bytes afterwards. The flag is
// set before the read, so a failed load is not tried again and later calls get the empty buffer.
// The lock is recursive because callers such as species_row already hold it.
const Bytes& Disc::rel() {
  std::lock_guard<std::recursive_mutex> hold(lock);
  if (rel_loaded) return common_rel;
  rel_loaded = true;
  Bytes arc;
  if (!read_archive("common", arc)) return common_rel;
  for (const FsysEntry& e : fsys_entries(arc)) {
    if (e.name != "common_rel") continue;
    common_rel = fsys_load(arc, e);
    break;
  }
  return common_rel;
}

// Collects a pointer to each whole row of a table whose row count is itself a word in the module.
// Both offsets are relative to kSec4. An overlong count stops at the first row that does not fit,
// so each pointer has size readable bytes behind it; an empty module gives no rows. The pointers
// die with any change to rel.
std::vector<const uint8_t*> table_rows(const Bytes& rel, uint32_t off, uint32_t count_off, uint32_t size) {
  std::vector<const uint8_t*> rows;
  if (rel.size() < uint64_t(count_off) + kSec4 + 4) return rows;
  const uint32_t count = doredo::load_be32(rel.data() + count_off + kSec4);
  for (uint64_t k = 0; k < count; ++k) {
    const uint64_t at = uint64_t(off) + kSec4 + k * size;
    if (!inside(at, size, rel.size())) break;
    rows.push_back(rel.data() + at);
  }
  return rows;
}

std::vector<const uint8_t*> species_rows(const Bytes& rel) {
  return table_rows(rel, kSpeciesOff, kSpeciesCount, kSpeciesSize);
}
std::vector<const uint8_t*> move_rows(const Bytes& rel) { return table_rows(rel, kMovesOff, kMovesCount, kMoveSize); }

// Needs a full 284-byte row, since the last face ends at 268 + 2 * 8 = 284. The five evolutions
// fill 156 to 185 and the 20 level moves start right behind them at 186.
void species_from_row(const uint8_t* r, int index, VaskSpecies* s) {
  *s = VaskSpecies{};
  s->index = index;
  s->national_kiv = h(r, 18);
  s->lumeria_first = h(r, 20);
  s->growth_rate = r[0];
  s->catch_rate = r[1];
  s->gender_ratio = r[2];
  s->exp_yield = h(r, 6);
  s->base_friendship = h(r, 8);
  s->height = h(r, 10);
  s->weight = h(r, 12);
  s->cry = h(r, 14);
  s->name_msg = w(r, 24);
  s->category_msg = w(r, 28);
  s->kiv_text_msg = w(r, 32);
  s->model_id = w(r, 44);
  for (int i = 0; i < 2; ++i) {
    s->types[i] = r[48 + i];
    s->abilities[i] = r[50 + i];
    s->held_items[i] = h(r, 112 + 2 * i);
  }
  for (int i = 0; i < 6; ++i) {
    s->base_stats[i] = h(r, 132 + 2 * i);
    s->effort[i] = h(r, 144 + 2 * i);
  }
  for (int i = 0; i < 5; ++i) {
    const uint8_t* e = r + 156 + 6 * i;
    s->evolutions[i] = {e[0], h(e, 2), h(e, 4)};
  }
  for (int i = 0; i < 20; ++i) {
    const uint8_t* e = r + 186 + 4 * i;
    s->level_moves[i] = {e[0], h(e, 2)};
  }
  for (int i = 0; i < 2; ++i) {
    const uint8_t* e = r + 268 + 8 * i;
    s->faces[i] = {e[0], h(e, 2), w(e, 4)};
  }
  // One byte for each of the kMachineCount machines.
  memcpy(s->machines, r + 52, 58);
  for (int i = 0; i < 8; ++i) s->egg_moves[i] = h(r, 116 + 2 * i);
}

void move_from_row(const uint8_t* r, int index, VaskMove* m) {
  *m = VaskMove{};
  m->index = index;
  // A signed byte: 0xFF is priority -1.
  m->priority = int8_t(r[0]);
  m->pp = r[1];
  m->type = r[2];
  m->target = r[3];
  m->accuracy = r[4];
  m->effect_chance = r[5];
  m->contact = r[6];
  m->power = int16_t(h(r, 22));
  m->effect = h(r, 26);
  m->name_msg = w(r, 32);
  m->desc_msg = w(r, 44);
  m->wzx_id = w(r, 48);
}

// A null output is skipped. On failure neither output is written.
int ability_messages(const Bytes& dol, int ability, uint32_t* name_msg, uint32_t* desc_msg) {
  if (ability < 0 || ability >= int(kAbilityCount)) return 0;
  Bytes row;
  if (!dol_read(dol, kAbilityTable + kAbilitySize * uint32_t(ability), kAbilitySize, row)) return 0;
  if (name_msg != nullptr) *name_msg = doredo::load_be32(row.data() + 4);
  if (desc_msg != nullptr) *desc_msg = doredo::load_be32(row.data() + 8);
  return 1;
}

// Returns the damage factor in tenths: 20 doubles, 5 halves, 0 cancels, and any other code counts
// as the normal 10; -1 means a bad type or a failed read. A row has 8 bytes of its own, then one
// halfword per defender: 8 + 18 * 2 = 44. Attacker 2 against defender 3 reads byte 2 * 44 + 8 + 6
// = 102 of the table.
int type_effect(const Bytes& dol, int attacker, int defender) {
  if (attacker < 0 || attacker >= int(kTypeCount) || defender < 0 || defender >= int(kTypeCount)) return -1;
  uint16_t code;
  if (!dol_half(dol, kTypeTable + kTypeSize * uint32_t(attacker) + 8 + 2 * uint32_t(defender), &code)) return -1;
  switch (code) {
    case 0x41: return 20;
    case 0x42: return 5;
    case 0x43: return 0;
    default: return 10;
  }
}

int type_category(const Bytes& dol, int type) {
  if (type < 0 || type >= int(kTypeCount)) return -1;
  Bytes b;
  if (!dol_read(dol, kTypeTable + kTypeSize * uint32_t(type), 1, b)) return -1;
  return b[0];
}

// Goes through two tables: the item number picks a halfword slot, and the slot picks a 40-byte
// record whose first word is the name message. Item 5 with slot 12 reads the record at byte 480.
// Both indices are checked against counts held in the executable, and a slot that cannot be read
// falls back to record 0.
uint32_t item_name_msg(const Bytes& dol, int item) {
  if (item < 0) return 0;
  uint32_t items, records;
  if (!dol_word(dol, kItemCount, &items) || !dol_word(dol, kItemRecordCount, &records)) return 0;
  if (uint32_t(item) >= items) return 0;
  uint16_t slot = 0;
  if (!dol_half(dol, kItemSlots + 2 * uint32_t(item), &slot)) slot = 0;
  if (slot >= records) return 0;
  uint32_t name = 0;
  return dol_word(dol, kItemRecords + kItemRecordSize * uint32_t(slot), &name) ? name : 0;
}

uint32_t machine_move(const Bytes& dol, int machine) {
  if (machine < 0 || machine >= int(kMachineCount)) return 0;
  uint32_t move = 0;
  return dol_word(dol, kMachineTable + 8 * uint32_t(machine) + 4, &move) ? move : 0;
}

// A count that cannot be read or lies outside 1..28 becomes 1, so form 0 stays usable and a wild
// value cannot widen the range form_count allows.
int runiq_form_count(const Bytes& dol) {
  uint32_t n = 0;
  if (!dol_word(dol, kRuniqFormCount, &n) || n < 1 || n > 28) return 1;
  return int(n);
}

int form_count(Disc& d, int species) {
  if (species == kVaricell) return 4;
  if (species == kRuniq) return runiq_form_count(d.dol);
  return 1;
}

// Copies the row while the lock is held, so the caller can go on reading it after the lock is
// released.
bool species_row(Disc& d, int species, Bytes& out) {
  std::lock_guard<std::recursive_mutex> hold(d.lock);
  const std::vector<const uint8_t*> rows = species_rows(d.rel());
  if (species < 0 || size_t(species) >= rows.size()) return false;
  out.assign(rows[size_t(species)], rows[size_t(species)] + kSpeciesSize);
  return true;
}

// The bound is worked out in 64 bits, so a huge model id cannot wrap round into the table. The
// outputs are written only on success.
bool qmz_row(Disc& d, uint32_t model_id, uint32_t* archive_id, uint32_t* entry_id) {
  Bytes row;
  if (model_id * 12ull + 12 > kQmzTableSize || !d.dol_read(kQmzTable + 12 * model_id, 12, row)) return false;
  *archive_id = doredo::load_be32(row.data());
  *entry_id = doredo::load_be32(row.data() + 4);
  return true;
}

// Finds a form's model through the name of the archive it lives in: each candidate id leads to an
// archive id, and the table of contents gives that archive's name. Returns 0 for form 0, whose
// model id is in the species row, and when no name matches.
uint32_t varicell_model(Disc& d, int form) {
  if (form < 1 || form > 3) return 0;
  std::lock_guard<std::recursive_mutex> hold(d.lock);
  d.load_toc();
  for (uint32_t id : kVaricellModels) {
    uint32_t archive_id, entry_id;
    if (!qmz_row(d, id, &archive_id, &entry_id)) continue;
    const auto name = d.toc.find(archive_id);
    if (name != d.toc.end() && name->second.ends_with(kOrder[form])) return id;
  }
  return 0;
}

}  // namespace vask

using vask::guarded;

extern "C" int vask_species_count(VaskDisc* od) {
  if (od == nullptr) return 0;
  return guarded(0, [&] {
    std::lock_guard<std::recursive_mutex> hold(od->d.lock);
    return int(vask::species_rows(od->d.rel()).size());
  });
}

extern "C" int vask_species_get(VaskDisc* od, int index, VaskSpecies* out) {
  if (od == nullptr || out == nullptr) return 0;
  return guarded(0, [&] {
    vask::Bytes row;
    if (!vask::species_row(od->d, index, row)) return 0;
    vask::species_from_row(row.data(), index, out);
    return 1;
  });
}

extern "C" int vask_species_raw(VaskDisc* od, int index, uint8_t* out284) {
  // The caller's buffer is checked too: a null one is a failure, not a crash.
  if (od == nullptr || out284 == nullptr) return 0;
  return guarded(0, [&] {
    vask::Bytes row;
    if (!vask::species_row(od->d, index, row)) return 0;
    memcpy(out284, row.data(), row.size());
    return 1;
  });
}

extern "C" int vask_species_form_count(VaskDisc* od, int species) {
  if (od == nullptr) return 0;
  return vask::form_count(od->d, species);
}

// Only kVaricell has separate model ids by form; for any other species the form is ignored and the
// row's own id is returned.
extern "C" uint32_t vask_species_form_model_id(VaskDisc* od, int species, int form) {
  if (od == nullptr) return 0;
  return guarded<uint32_t>(0, [&]() -> uint32_t {
    if (species == vask::kVaricell && form > 0) return vask::varicell_model(od->d, form);
    vask::Bytes row;
    if (!vask::species_row(od->d, species, row)) return 0;
    return doredo::load_be32(row.data() + 44);
  });
}

extern "C" int vask_move_count(VaskDisc* od) {
  if (od == nullptr) return 0;
  return guarded(0, [&] {
    std::lock_guard<std::recursive_mutex> hold(od->d.lock);
    return int(vask::move_rows(od->d.rel()).size());
  });
}

// Decodes straight from the shared module, so the lock is held until the record is filled.
extern "C" int vask_move_get(VaskDisc* od, int move, VaskMove* out) {
  if (od == nullptr || out == nullptr || move < 0) return 0;
  return guarded(0, [&] {
    std::lock_guard<std::recursive_mutex> hold(od->d.lock);
    const std::vector<const uint8_t*> rows = vask::move_rows(od->d.rel());
    if (size_t(move) >= rows.size()) return 0;
    vask::move_from_row(rows[size_t(move)], move, out);
    return 1;
  });
}

extern "C" int vask_ability_count(VaskDisc* od) { return od != nullptr ? int(vask::kAbilityCount) : 0; }

extern "C" int vask_ability_messages(VaskDisc* od, int ability, uint32_t* name_msg, uint32_t* desc_msg) {
  if (od == nullptr) return 0;
  return guarded(0, [&] { return vask::ability_messages(od->d.dol, ability, name_msg, desc_msg); });
}

extern "C" int vask_type_effect(VaskDisc* od, int attacker, int defender) {
  if (od == nullptr) return -1;
  return guarded(-1, [&] { return vask::type_effect(od->d.dol, attacker, defender); });
}

extern "C" int vask_type_category(VaskDisc* od, int type) {
  if (od == nullptr) return -1;
  return guarded(-1, [&] { return vask::type_category(od->d.dol, type); });
}

extern "C" uint32_t vask_item_name_msg(VaskDisc* od, int item) {
  if (od == nullptr) return 0;
  return guarded<uint32_t>(0, [&] { return vask::item_name_msg(od->d.dol, item); });
}

extern "C" uint32_t vask_machine_move(VaskDisc* od, int machine) {
  if (od == nullptr) return 0;
  return guarded<uint32_t>(0, [&] { return vask::machine_move(od->d.dol, machine); });
}

// Picks the effect script of a move, preferring one made for the given model. The move's general
// row gives a default archive and entry, a matching row in kOwnEffects may replace them, and the
// table of contents turns the archive id into a name. Once the arguments pass, out is cleared even
// if the result is 0. A move of 356 or above has no general row and succeeds only through an own
// row.
extern "C" int vask_move_effect(VaskDisc* od, int move, uint32_t model_id, VaskMoveEffect* out) {
  if (out == nullptr || move <= 0 || od == nullptr) return 0;
  return guarded(0, [&] {
    using namespace vask;
    Disc& d = od->d;
    std::lock_guard<std::recursive_mutex> hold(d.lock);
    *out = VaskMoveEffect{};
    out->slot = -1;
    uint32_t archive_id = 0, entry_id = 0, first = 1, last = 283;
    Bytes row;
    if (move < 356 && uint32_t(move) * kMoveEffectSize + kMoveEffectSize <= kMoveEffectsSize &&
        d.dol_read(kMoveEffects + kMoveEffectSize * uint32_t(move), kMoveEffectSize, row)) {
      archive_id = doredo::load_be32(row.data() + 4);
      entry_id = doredo::load_be32(row.data() + 8);
      // A row without a first archive uses its second id pair, and the own rows are then searched
      // from 300 to 349 instead of 1 to 283.
      if (archive_id == 0) {
        archive_id = doredo::load_be32(row.data() + 20);
        entry_id = doredo::load_be32(row.data() + 24);
        first = 300;
        last = 349;
      }
    }
    for (uint32_t r = first; r <= last; ++r) {
      Bytes own;
      if (!d.dol_read(kOwnEffects + kOwnEffectSize * r, kOwnEffectSize, own)) break;
      if (own[0] != 0 || doredo::load_be16(own.data() + 2) != model_id ||
          doredo::load_be16(own.data() + 4) != uint32_t(move))
        continue;
      const uint32_t a = doredo::load_be32(own.data() + 8), e = doredo::load_be32(own.data() + 12);
      // The first matching row ends the search even when its ids are zero; the defaults then stay
      // in force.
      if (a != 0 && e != 0) {
        archive_id = a;
        entry_id = e;
        out->own_version = 1;
      }
      break;
    }
    if (archive_id == 0) return 0;
    d.load_toc();
    const auto name = d.toc.find(archive_id);
    if (name == d.toc.end()) return 0;
    put_text(out->archive, sizeof out->archive, name->second);
    out->entry_id = entry_id;
    Bytes script;
    // The script is optional: if it is missing, shorter than 116 bytes or names a slot above 16,
    // slot stays -1 and the call still succeeds.
    if (find_entry(d, archive_id, entry_id, script) && script.size() >= 116) {
      const uint32_t slot = doredo::load_be32(script.data() + 112);
      if (slot <= 16) out->slot = int32_t(slot);
    }
    return 1;
  });
}

// The four functions from here on describe the same kinds 1 to 15 and must stay in step. Kind 6,
// for example, is a trade here, fires on a trade and takes an item as its parameter.
extern "C" VaskEvoCategory vask_evo_category(int kind) {
  static const VaskEvoCategory k[16] = {
      VASK_EVO_NONE,        VASK_EVO_FRIENDSHIP, VASK_EVO_FRIENDSHIP, VASK_EVO_FRIENDSHIP,
      VASK_EVO_LEVEL,       VASK_EVO_TRADE,      VASK_EVO_TRADE,      VASK_EVO_ITEM,
      VASK_EVO_STATS,       VASK_EVO_STATS,      VASK_EVO_STATS,      VASK_EVO_PERSONALITY,
      VASK_EVO_PERSONALITY, VASK_EVO_LEVEL,      VASK_EVO_EXTRA,      VASK_EVO_BEAUTY};
  return kind >= 1 && kind <= 15 ? k[kind] : VASK_EVO_NONE;
}

extern "C" VaskEvoTrigger vask_evo_trigger(int kind) {
  if (kind < 1 || kind > 15) return VASK_EVO_ON_NONE;
  if (kind == 5 || kind == 6) return VASK_EVO_ON_TRADE;
  if (kind == 7) return VASK_EVO_ON_ITEM;
  return VASK_EVO_ON_LEVEL_UP;
}

extern "C" VaskEvoParam vask_evo_param(int kind) {
  if (kind == 4 || (kind >= 8 && kind <= 14)) return VASK_EVO_PARAM_LEVEL;
  if (kind == 6 || kind == 7) return VASK_EVO_PARAM_ITEM;
  if (kind == 15) return VASK_EVO_PARAM_VALUE;
  return VASK_EVO_PARAM_NONE;
}

extern "C" int vask_evo_works_in_brekkaton(int kind) {
  return kind >= 1 && kind <= 15 && kind != 2 && kind != 3 && kind != 13 ? 1 : 0;
}
