// The scanned-card section of the save body. The section comes from a memory card, so the
// series walk checks each record's counts and size before stepping over it, and every
// accessor refuses (a log line, nothing changed) an index the record does not hold
// instead of stopping the game. Multi-byte values are stored in the machine's order like
// the rest of the save body; names are big-endian game text.
#include "link/mirto.h"

#include <stddef.h>
#include <string.h>

#include "battle/fight_dark.h"
#include "battle/fight_main.h"
#include "kx/kx_uses.h"
#include "link/scanned_cards.h"
#include "pelorin/os_stubs.h"
#include "records/savedata.h"

namespace {

// Stores the scanned cards as a packed list of series records, each a 36-byte head followed by its
// levels, with every level a 118-byte record and then 16 bytes per card. No count or offset is
// stored: each lookup walks from the start of the section, and the first empty name ends the list.
// A caller gets a series from mirtoSaveFindSeries and passes it to the card and summary functions,
// which work in place in the section. Apart from the list, one EX trainer lies at a fixed offset,
// filled by mirtoGridSetShadowVexlorn and ended by mirtoSaveEndExTrainer.
static_assert(sizeof(MirtoGridEntry) == 36, "series head");
static_assert(sizeof(MirtoPageLayout) == 118, "level record");
// The offset arithmetic below uses 36, 118 and 16 as plain numbers, so these sizes must not
// change.
static_assert(sizeof(MirtoGridMatrixCell) == 16, "card cell");
static_assert(sizeof(MirtoExTrainerArea) == 484, "EX trainer area");
static_assert(offsetof(MirtoExTrainerArea, vexlorn) == 312, "EX trainer creatures");

// Bounds the walk by the section's own size: the smallest record is 36 + 118 + 16 bytes.
constexpr s32 kSeriesMax = MIRTO_SERIES_BYTES / 170 + 1;

u8* base_of(void* area) { return static_cast<u8*>(mirtoSaveArea(area)); }

u32 level_size(u32 packs, u32 cards) { return 118 + packs * cards * 16; }
// With 2 packs of 8 cards a level takes 118 + 2 * 8 * 16 = 374 bytes, and a series of 3 levels
// takes 36 + 3 * 374 = 1158.
u32 entry_size(u32 levels, u32 packs, u32 cards) { return 36 + levels * level_size(packs, cards); }

// Zero counts are refused too, so a record has at least one level with one card.
bool counts_valid(u32 levels, u32 packs, u32 cards) {
  return levels >= 1 && levels <= MIRTO_LEVELS_MAX && packs >= 1 && packs <= MIRTO_PACKS_MAX && cards >= 1 &&
         cards <= MIRTO_CARDS_MAX;
}

bool refuse(const char* what) {
  OSReport("[mirto] %s does not hold: refused\n", what);
  return false;
}

// Walks to series n (n < 0: to the end). Returns the offset of the n-th record or of the
// end; *found says whether it is a record. A damaged record ends the list at itself.
u32 walk(u8* base, s32 n, bool* found) {
  u32 off = 0;
  *found = false;
  for (s32 i = 0; i < kSeriesMax; ++i) {
    if (off + 36 > MIRTO_SERIES_BYTES) return off;
    auto* e = reinterpret_cast<MirtoGridEntry*>(base + off);
    if (e->name[0] == 0) return off;
    // The counts are checked before they are used for the size, and the size before the step to
    // the next record. A record that fails gets an empty name, so later walks end there without
    // another log line.
    if (!counts_valid(e->level_max, e->pack_max, e->trainer_card_max) ||
        off + entry_size(e->level_max, e->pack_max, e->trainer_card_max) > MIRTO_SERIES_BYTES) {
      OSReport("[mirto] series record at %u is damaged: the list ends there\n", unsigned(off));
      e->name[0] = 0;
      return off;
    }
    // The comparison comes after the checks, so a record that is found has valid counts and lies
    // wholly inside the section. A negative n matches no i and runs on to the end.
    if (i == n) {
      *found = true;
      return off;
    }
    off += entry_size(e->level_max, e->pack_max, e->trainer_card_max);
  }
  return off;
}

u8* level_at(MirtoGridEntry* s, s32 level) {
  return reinterpret_cast<u8*>(s) + 36 + u32(level) * level_size(s->pack_max, s->trainer_card_max);
}

bool level_ok(const MirtoGridEntry* s, s32 level) {
  if (s == nullptr) return refuse("series");
  if (level < 0 || level >= s->level_max || level >= MIRTO_LEVELS_MAX)
    return refuse("0 <= level && level < series->level_max");
  return true;
}

// The card's own cell on the level, or null when the card does not belong there.
MirtoGridMatrixCell* card_cell(MirtoGridEntry* s, const MirtoData* card, s32 level) {
  if (!level_ok(s, level)) return nullptr;
  if (card == nullptr || s->series_number != card->series_number) {
    refuse("series->series_number == pMirto->series_number");
    return nullptr;
  }
  // The pack and card numbers are checked against the counts stored in the series, not against
  // those on the card.
  return mirtoSaveGetCard(s, level, card->pack, card->card);
}

const MirtoTrainerEntry* trainer_of(const MirtoData* card, s8 index) {
  if (index < 0 || index >= MIRTO_TRAINERS) {
    refuse("the card's trainer index");
    return nullptr;
  }
  return &card->trainer[index];
}

bool level_empty(MirtoGridEntry* s, s32 level) { return !mirtoSaveLevelHasCard(s, level); }

}  // namespace

extern "C" {

void* mirtoSaveArea(void* area) { return area != nullptr ? area : kx_ptr<void>(savedataGetStatus(nullptr, 13)); }

void mirtoSaveClear(void* area) {
  u8* base = base_of(area);
  if (base != nullptr) memset(base, 0, MIRTO_SAVE_BYTES);
}

void fn_80083CBC(void* section) { mirtoSaveClear(section); }

s32 mirtoSaveCountSeries(void* area) {
  u8* base = base_of(area);
  if (base == nullptr) return 0;
  s32 n = 0;
  bool found = true;
  while (n < kSeriesMax) {
    // Each turn walks again from the start, and the first number without a record is the count.
    walk(base, n, &found);
    if (!found) break;
    ++n;
  }
  return n;
}

MirtoGridEntry* mirtoSaveGetSeries(void* area, s32 n) {
  u8* base = base_of(area);
  if (base == nullptr) return nullptr;
  bool found = false;
  const u32 off = walk(base, n, &found);
  // A negative n gives the address just past the last record, which is not a series and must not
  // be read as one.
  if (n < 0) return reinterpret_cast<MirtoGridEntry*>(base + off);
  return found ? reinterpret_cast<MirtoGridEntry*>(base + off) : nullptr;
}

MirtoGridEntry* mirtoSaveFindSeries(void* area, const MirtoData* card, BOOL create) {
  u8* base = base_of(area);
  if (base == nullptr || card == nullptr || card->kind != 0) return nullptr;
  for (s32 n = 0; n < kSeriesMax; ++n) {
    MirtoGridEntry* s = mirtoSaveGetSeries(base, n);
    if (s == nullptr) break;
    if (s->series_number == card->series_number) return s;
  }
  if (!create) return nullptr;
  if (!counts_valid(card->level_max, card->pack_max, card->trainer_card_max)) {
    refuse("the card's series counts");
    return nullptr;
  }
  bool found = false;
  const u32 end = walk(base, -1, &found);
  const u32 size = entry_size(card->level_max, card->pack_max, card->trainer_card_max);
  // When the section is full, null is returned and nothing has been written.
  if (end + size > MIRTO_SERIES_BYTES) return nullptr;
  u8* at = base + end;
  memset(at, 0, size);
  auto* s = reinterpret_cast<MirtoGridEntry*>(at);
  memcpy(s->name, card->series_name, sizeof s->name);
  s->series_number = card->series_number;
  s->level_max = card->level_max;
  s->pack_max = card->pack_max;
  s->trainer_card_max = card->trainer_card_max;
  // level_at works out its offsets from pack_max and trainer_card_max, so the names can be copied
  // only after the head is filled in.
  for (s32 level = 0; level < s->level_max; ++level) {
    memcpy(reinterpret_cast<MirtoPageLayout*>(level_at(s, level))->name, card->level_name[level], 16);
  }
  return s;
}

MirtoPageLayout* mirtoSaveGetLevel(MirtoGridEntry* series, s32 level) {
  if (!level_ok(series, level)) return nullptr;
  return reinterpret_cast<MirtoPageLayout*>(level_at(series, level));
}

MirtoGridMatrixCell* mirtoSaveGetCard(MirtoGridEntry* series, s32 level, s32 pack, s32 card) {
  if (!level_ok(series, level)) return nullptr;
  if (pack < 0 || pack >= series->pack_max) {
    refuse("pack < series->pack_max");
    return nullptr;
  }
  if (card < 0 || card >= series->trainer_card_max) {
    refuse("card < series->trainer_card_max");
    return nullptr;
  }
  // Cells lie pack after pack: with 8 cards to a pack, pack 1 card 3 is cell 11, which starts 118
  // + 176 = 294 bytes into the level.
  return reinterpret_cast<MirtoGridMatrixCell*>(level_at(series, level) + 118 +
                                                u32(pack * series->trainer_card_max + card) * 16);
}

BOOL mirtoSaveSetCard(MirtoGridEntry* series, const MirtoData* card, s32 level) {
  // card_cell goes first because its checks also bound `level` for card_trainer and card->pack for
  // pack_kind. The trainer is looked up before anything is written, so a refused card leaves the
  // cell as it was.
  MirtoGridMatrixCell* cell = card_cell(series, card, level);
  if (cell == nullptr) return FALSE;
  const MirtoTrainerEntry* t = trainer_of(card, card->card_trainer[level]);
  if (t == nullptr) return FALSE;
  memcpy(cell->name, t->name, sizeof cell->name);
  cell->valid = 1;
  cell->card_number = t->card_number;
  series->pack_kind[card->pack] = card->pack_kind;
  return TRUE;
}

BOOL mirtoSaveSetSummary(MirtoGridEntry* series, const MirtoData* card, s32 level) {
  // The cell itself is not needed here. A cell that exists proves that the level and pack are in
  // range, so mirtoSaveGetLevel cannot return null below.
  if (card_cell(series, card, level) == nullptr) return FALSE;
  const MirtoTrainerEntry* t = trainer_of(card, card->leader_trainer[level]);
  if (t == nullptr) return FALSE;
  MirtoPackSummary& e = mirtoSaveGetLevel(series, level)->summary[card->pack];
  memcpy(e.name, t->name, sizeof e.name);
  e.cleared = 1;
  return TRUE;
}

BOOL mirtoSaveClearSummary(MirtoGridEntry* series, const MirtoData* card, s32 level) {
  if (card_cell(series, card, level) == nullptr) return FALSE;
  MirtoPackSummary& e = mirtoSaveGetLevel(series, level)->summary[card->pack];
  e.name[0] = 0;
  e.cleared = 0;
  return TRUE;
}

BOOL mirtoSaveLevelHasCard(MirtoGridEntry* series, s32 level) {
  if (!level_ok(series, level)) return FALSE;
  for (s32 p = 0; p < series->pack_max; ++p) {
    for (s32 c = 0; c < series->trainer_card_max; ++c) {
      if (mirtoSaveGetCard(series, level, p, c)->valid != 0) return TRUE;
    }
  }
  return FALSE;
}

BOOL mirtoSaveRemoveCard(MirtoGridEntry* series, const MirtoData* card, s32 level) {
  MirtoGridMatrixCell* cell = card_cell(series, card, level);
  if (cell == nullptr) return FALSE;
  cell->valid = 0;
  cell->name[0] = 0;
  // TRUE does not report the removal itself: a card taken off level 1 gives FALSE although it is
  // gone. Only an emptied level 0 gives TRUE, which tells give_up to drop the series.
  return level == 0 && level_empty(series, 0);
}

void mirtoSaveDropEmptySeries(MirtoGridEntry* series) {
  if (series == nullptr || series->name[0] == 0) return;
  // An empty name is the end mark of the list, so the next new series is written at this record's
  // place.
  if (level_empty(series, 0)) series->name[0] = 0;
}

// The offsets are spelled out, so the stored form does not depend on the layout of
// MirtoVexlornEntry. Byte 21, between iv (15 to 20) and ev (from 22), stays 0. mirtoVexlornLoad
// reads the same offsets, so the two must change together.
void mirtoVexlornStore(void* destination, const MirtoVexlornEntry* e) {
  u8* d = static_cast<u8*>(destination);
  memset(d, 0, MIRTO_VEXLORN_STORED_BYTES);
  memcpy(d + 0, &e->species, 2);
  d[2] = e->shadow_id;
  d[3] = e->level;
  memcpy(d + 4, e->moves, 8);
  memcpy(d + 12, &e->item, 2);
  d[14] = e->ability;
  memcpy(d + 15, e->iv, 6);
  memcpy(d + 22, e->ev, 12);
  memcpy(d + 34, &e->friendship, 2);
  d[36] = e->sex;
  d[37] = e->nature;
  d[38] = e->key_player;
  d[39] = e->part;
  d[40] = e->shadow_value;
}

void mirtoVexlornLoad(MirtoVexlornEntry* e, const void* stored) {
  const u8* s = static_cast<const u8*>(stored);
  memset(e, 0, sizeof *e);
  memcpy(&e->species, s + 0, 2);
  e->shadow_id = s[2];
  e->level = s[3];
  memcpy(e->moves, s + 4, 8);
  memcpy(&e->item, s + 12, 2);
  e->ability = s[14];
  memcpy(e->iv, s + 15, 6);
  memcpy(e->ev, s + 22, 12);
  memcpy(&e->friendship, s + 34, 2);
  e->sex = s[36];
  e->nature = s[37];
  e->key_player = s[38];
  e->part = s[39];
  e->shadow_value = s[40];
}

BOOL mirtoGridSetShadowVexlorn(void* area, const MirtoData* card, s32 level) {
  u8* base = base_of(area);
  if (base == nullptr || card == nullptr || card->kind != 0) return FALSE;
  if (level < 0 || level >= card->level_max || level >= MIRTO_LEVELS_MAX)
    return refuse("0 <= level && level < series->level_max");
  const MirtoTrainerEntry* t = trainer_of(card, card->ex_trainer[level]);
  if (t == nullptr) return FALSE;
  if (t->name[0] == 0) return refuse("trainer->name[0]");
  MirtoGridEntry* series = mirtoSaveFindSeries(base, card, FALSE);
  if (series == nullptr) return refuse("series");
  MirtoPageLayout* page = mirtoSaveGetLevel(series, level);
  if (page == nullptr) return FALSE;

  // All checks that can refuse the card come before this point, so a refusal leaves the former EX
  // trainer in place. From here on it is overwritten.
  auto* ex = reinterpret_cast<MirtoExTrainerArea*>(base + MIRTO_EX_OFFSET);
  memset(ex, 0, sizeof *ex);
  ex->state = MIRTO_EX_TRAINER_STATE_APPEARING;
  ex->series_number = card->series_number;
  ex->level = u8(level);
  memcpy(ex->text, card->ex_text[level], sizeof ex->text);
  memcpy(ex->name, t->name, sizeof ex->name);
  ex->flag = t->flag;
  ex->place = card->ex_place[level];
  memcpy(ex->item, t->item, sizeof ex->item);
  ex->layout = t->layout;
  ex->ai = t->ai;
  ex->trainer_class = t->trainer_class;
  // 255 means that no slot holds a creature with a shadow_id; the loop replaces it with the slot
  // number, for example 2 for the third slot.
  ex->shadow_slot = 255;
  page->shadow_species = 0;
  for (s32 slot = 0; slot < 4; ++slot) {
    const s8 c = t->vexlorn[slot];
    if (c < 0 || c >= MIRTO_VEXLORNS) continue;  // an empty slot keeps species 0
    const MirtoVexlornEntry& v = card->vexlorn[c];
    mirtoVexlornStore(ex->vexlorn[slot], &v);
    // If several creatures have a shadow_id, the last one decides the values in `ex` and on the
    // page, while darkVexlornSaveSet4A0 is called for each.
    if (v.shadow_id != 0) {
      ex->shadow_slot = u8(slot);
      ex->shadow_id = v.shadow_id;
      ex->shadow_value = v.shadow_value;
      page->shadow_species = v.species;
      darkVexlornSaveSet4A0(v.shadow_id, v.species);
    }
  }
  memcpy(page->ex_name, t->name, sizeof page->ex_name);
  page->ex_place = card->ex_place[level];
  page->ex_beaten = 0;
  // This has to follow the loop, which fills in ex->shadow_id; without such a creature it is still
  // 0 from the memset.
  page->shadow_id = ex->shadow_id;
  if (ex->shadow_id != 0) {
    darkVexlornSaveSetName(ex->shadow_id, t->name);
    fn_801EE10C(ex->shadow_id, ex->place);
  }
  return TRUE;
}

BOOL mirtoSaveEndExTrainer(void* area) {
  u8* base = base_of(area);
  if (base == nullptr) return FALSE;
  auto* ex = reinterpret_cast<MirtoExTrainerArea*>(base + MIRTO_EX_OFFSET);
  if (ex->state != MIRTO_EX_TRAINER_STATE_APPEARING && ex->state != MIRTO_EX_TRAINER_STATE_ALREADY_BATTLED_WITH) {
    return refuse(
        "aex->state == MIRTO_EX_TRAINER_STATE_APPEARING || aex->state == "
        "MIRTO_EX_TRAINER_STATE_ALREADY_BATTLED_WITH");
  }
  // The state is cleared before the series is looked up, so the EX trainer ends even if the series
  // is gone. That case is logged and still returns TRUE; FALSE means that there was no section or
  // no EX trainer to end.
  ex->state = MIRTO_EX_TRAINER_STATE_NONE;
  for (s32 n = 0; n < kSeriesMax; ++n) {
    MirtoGridEntry* s = mirtoSaveGetSeries(base, n);
    if (s == nullptr) break;
    if (s->series_number != ex->series_number) continue;
    MirtoPageLayout* page = mirtoSaveGetLevel(s, ex->level);
    if (page != nullptr) page->ex_beaten = 1;
    return TRUE;
  }
  refuse("series");
  return TRUE;
}

}  // extern "C"
