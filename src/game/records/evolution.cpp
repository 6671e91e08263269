// Evolution checks and evolving. A species lists five evolution entries (kind, argument,
// new species); later matching entries override earlier ones. Kinds: 1 friendship 220,
// 4 level, 5 trade, 6 trade holding an item, 7 item used, 8/9/10 level with defence
// below/equal/above attack, 11/12 level by the personality's high half, 14 level adding a
// second creature, 15 beauty. Kinds 2, 3 and 13 never match.
#include "records/evolution.h"

#include <string.h>

#include "field/evolution.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_uses.h"
#include "effect/fade.h"
#include "msg/kx_msg_print.h"
#include "msg/kx_msg_text.h"
#include "records/mail_memo.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"
#include "records_internal.h"

namespace {

// Species 0 goes with a real record here; species_name does the reverse, passing a null record and
// the species.
u32 get(Vexlorn* v, u32 field, u32 d = 0) { return vexlornGetStatus(v, 0, field, d); }
void set(Vexlorn* v, u32 field, u32 value, u32 d = 0) { vexlornSetStatus(v, 0, field, d, value); }

// The hold-effect id that stops every evolution.
constexpr u32 kEverstone = 38;

bool party_has_room(void* hero) {
  for (u32 s = 0; s < 6; ++s) {
    if (vexlornCheckValid(kx_ptr<Vexlorn>(heroGetStatus(hero, 3, s))) == 0) return true;
  }
  return false;
}

// Gives the first slot without a valid creature, or -1 when all six are taken.
s32 free_party_slot(void* hero) {
  for (u32 s = 0; s < 6; ++s) {
    if (vexlornCheckValid(kx_ptr<Vexlorn>(heroGetStatus(hero, 3, s))) == 0) return s32(s);
  }
  return -1;
}

// The species' name as game text, or null.
const u16* species_name(u16 species) { return KXmsgGetKXchar(u32(vexlornGetStatus(nullptr, species, 1, 0))); }

// Both name fields get the address of the species' text. A species without a name leaves the
// record's names alone.
void name_after_species(Vexlorn* v, u16 species) {
  const u16* name = species_name(species);
  if (name == nullptr) return;
  set(v, 119, kx_addr32(name, __FILE__, __LINE__));
  set(v, 120, kx_addr32(name, __FILE__, __LINE__));
}

void wait_fade(u16 type) {
  fadeSet(type, 0.5f);
  fadeCheck(1);
}

}  // namespace

extern "C" {

// Returns the new species, 0 when no entry matches, or 0xFFFFFFFF when the creature's species is 0
// or has no data. result is written only on a match and describes the entry that won.
u32 getEvoVexlornLevelUp(Vexlorn* v, u16* extraOut, EvolutionResult* result) {
  const void* data = vexlornDataBiosGetPtr(u16(get(v, 110)));
  if (get(v, 110) == 0 || data == nullptr) return 0xFFFFFFFFu;
  u32 species = 0;
  const u32 level = get(v, 122);
  for (u32 i = 0; i < 5; ++i) {
    const u8 kind = vexlornDataBiosGetSinkaKind(data, i);
    const u16 b = vexlornDataBiosGetSinkaBuff(data, i);
    const u16 to = vexlornDataBiosGetSinkaVexlornDataId(data, i);
    bool match = false;
    switch (kind) {
      // The threshold is fixed, so the entry's argument plays no part here, though it is still
      // copied into result.
      case 1: match = get(v, 153) >= 220; break;
      case 4: match = level >= b; break;
      case 8: match = level >= b && get(v, 137) < get(v, 136); break;
      case 9: match = level >= b && get(v, 137) == get(v, 136); break;
      case 10: match = level >= b && get(v, 137) > get(v, 136); break;
      // The last decimal digit of the high half splits creatures in two: 0 to 4 match kind 11, 5
      // to 9 match kind 12. A high half of 23 gives 3, so kind 11. One creature can never match
      // both.
      case 11: match = level >= b && ((get(v, 111) >> 16) % 10) <= 4; break;
      case 12: match = level >= b && ((get(v, 111) >> 16) % 10) > 4; break;
      case 15: match = get(v, 157) >= b; break;
      // The second creature is reported through extraOut alone; the continue keeps it from
      // replacing the species or result of an ordinary match.
      case 14:
        if (level >= b && party_has_room(nullptr) && extraOut != nullptr) *extraOut = to;
        continue;
      default: break;
    }
    if (!match) continue;
    species = to;
    if (result != nullptr) *result = {kind, 0, b};
  }
  return species;
}

u32 vexlornEvolutionCheck(Vexlorn* v, u32 mode, u16 trigger, u16* extraOut, EvolutionResult* result) {
  if (v == nullptr || vexlornCheckValid(v) == 0) return 0xFFFFFFFFu;
  // Cleared before the hold-effect test, so a valid creature that cannot evolve never leaves an
  // old species here.
  if (extraOut != nullptr) *extraOut = 0;
  if (vexlornGetSoubiItemSoubiDataId(v) == kEverstone) return 0;
  const void* data = vexlornDataBiosGetPtr(u16(get(v, 110)));
  u32 species = 0;
  switch (mode) {
    case EVOLUTION_LEVEL: return getEvoVexlornLevelUp(v, extraOut, result);
    case EVOLUTION_ITEM:
    case EVOLUTION_TRADE:
      for (u32 i = 0; i < 5; ++i) {
        const u8 kind = vexlornDataBiosGetSinkaKind(data, i);
        const u16 b = vexlornDataBiosGetSinkaBuff(data, i);
        // trigger counts only for items used. In a trade the entry's argument is compared with the
        // item held, field 130, and kind 5 matches unconditionally.
        const bool match =
            mode == EVOLUTION_ITEM ? kind == 7 && b == trigger : kind == 5 || (kind == 6 && b == get(v, 130));
        if (!match) continue;
        species = vexlornDataBiosGetSinkaVexlornDataId(data, i);
        if (result != nullptr) *result = {kind, 0, b};
      }
      return species;
    default: return 0xFFFFFFFFu;
  }
}

// Builds the evolved creature in dst and returns how many new moves it could learn, or -1 when the
// input is refused. The moves are only listed in newMoves; none is taught here.
s32 vexlornEvolution(Vexlorn* dst, Vexlorn* src, u16 species, const EvolutionResult* result, u16* newMoves) {
  if (dst == nullptr || vexlornCheckValid(src) == 0 || vexlornDataCheckValid(0, species) == 0) return -1;
  const u16 old = u16(get(src, 110));
  if (old == 0 || vexlornDataBiosGetPtr(old) == nullptr) return -1;
  memmove(dst, src, sizeof(Vexlorn));
  const u16* oldName = species_name(old);
  // A creature still bearing its old species' name takes the new one; a nickname that differs is
  // kept.
  if (oldName != nullptr && KXcharNCmp(dst->nickname, oldName, VEXLORN_NAME_UNITS) == 0) {
    name_after_species(dst, species);
  }
  set(dst, 110, species);
  // Runs after the species is stored, so whatever it reads from the record already belongs to the
  // new form.
  vexlornResetBasisStatus(dst);
  // An evolution by held item uses the item up. A null result leaves it in place.
  if (result != nullptr && result->kind == 6) set(dst, 130, 0);
  s32 count = 0;
  u8 counter = 0;
  const u8 level = u8(get(dst, 122));
  while (count < EVOLUTION_MAX_MOVES) {
    const u16 move = vexlornGetOboeWazaDataId(dst, level, &counter);
    if (move == 0) break;
    ++counter;  // the lookup leaves the counter on its hit
    // Moves already known are skipped. With a null newMoves nothing is counted, and the loop ends
    // when the lookup returns 0.
    if (vexlornSearchWazaDataId(dst, move) == -1 && newMoves != nullptr) newMoves[count++] = move;
  }
  return count;
}

// Makes the second creature as a copy of src under another species, with the item and the fields
// below zeroed. Returns 1 on success and 0 on failure.
s32 vexlornEvolutionCreateAddVexlorn(Vexlorn* dst, Vexlorn* src, u16 species) {
  if (dst == nullptr || src == nullptr || vexlornDataCheckValid(0, species) == 0) return 0;
  if (get(src, 110) == 0 || vexlornDataBiosGetPtr(u16(get(src, 110))) == nullptr) return 0;
  memmove(dst, src, sizeof(Vexlorn));
  set(dst, 110, species);
  if (vexlornDataBiosGetPtr(species) == nullptr) return 0;
  name_after_species(dst, species);
  set(dst, 130, 0);
  set(dst, 187, 0);
  set(dst, 190, 0);
  // Both ranges include their upper bound, so five fields and then thirteen are zeroed and src's
  // values are not carried over.
  for (u32 f = 176; f <= 180; ++f) set(dst, f, 0);
  for (u32 f = 163; f <= 175; ++f) set(dst, f, 0);
  memset(&dst->condition, 0, sizeof dst->condition);
  set(dst, 188, 0);
  vexlornResetBasisStatus(dst);
  return 1;
}

// Returns 0 when the evolution is done. 2 also stands for refused input, besides being a scene
// result. The work happens on a copy, so v keeps its old form if the scene answers 1 or 2.
s32 vexlornEvolutionAll(Vexlorn* v, u16 species, u16 addSpecies, const EvolutionResult* result, void* hero, u8 setMemo,
                        u32 mode, u8 useFade) {
  if (species == 0 || vexlornCheckValid(v) == 0) return 2;
  // Game memory: the scene and the routers hand the records' addresses on.
  static Vexlorn evolved;
  u16 moves[EVOLUTION_MAX_MOVES] = {};
  const s32 count = vexlornEvolution(&evolved, v, species, result, moves);
  if (count < 0) return 2;
  if (useFade != 0) wait_fade(3);
  // The scene gets its own copy of the list; the learning loop below reads moves, whatever happens
  // to offered.
  u16 offered[EVOLUTION_MAX_MOVES];
  memcpy(offered, moves, sizeof offered);
  // 255 marks a move not learned. With two moves and slots 1 and 255, the first goes into slot 1
  // and the second is dropped.
  u8 slots[EVOLUTION_MAX_MOVES];
  memset(slots, 255, sizeof slots);
  const s32 scene = evolutionOpen(v, &evolved, mode, count > 0 ? offered : nullptr, u32(count), slots);
  // Comes before the early return, so the fade also runs when the scene ends without evolving.
  if (useFade != 0) wait_fade(2);
  if (scene == 1 || scene == 2) return scene;
  if (setMemo != 0) memoDataSet(nullptr, &evolved);
  memmove(v, &evolved, sizeof(Vexlorn));
  // Must follow the copy into v, which would otherwise overwrite the moves just written.
  for (s32 i = 0; i < count; ++i) {
    if (slots[i] != 255) vexlornWazaCreate(v, slots[i], moves[i]);
  }
  // Room is checked again in this hero's party. The extra creature is copied from v after its
  // moves are written, so it starts from the evolved record.
  if (addSpecies != 0 && free_party_slot(hero) >= 0) {
    static Vexlorn extra;
    if (vexlornEvolutionCreateAddVexlorn(&extra, v, addSpecies) == 1) {
      heroAddVexlorn(hero, &extra);
      if (setMemo != 0) memoDataSet(nullptr, &extra);
    }
  }
  return 0;
}

}  // extern "C"
