// Helpers shared by the record sources only: big-endian fields of the game data read in
// place, and the species side of the creature routers.
#pragma once

#include "kx/kx_uses.h"
#include "pelorin/types.h"
#include "records/vexlorn_data.h"

namespace records {

inline void put_be16(void* p, u16 v) {
  u8* b = static_cast<u8*>(p);
  b[0] = u8(v >> 8);
  b[1] = u8(v);
}

// The species count, 0 before the data is published.
u32 species_count();
// The species row's name field, a big-endian message key.
constexpr u32 kSpeciesNameAt = 24;
// Whether the species has a row in the published table and the row names it: asked of
// every creature record in most of the battle's searches (thousands of times a turn), so
// read in one look in the caller's code.
inline bool species_named(u16 species) {
  if (lbl_80478F94 == 0 || species == 0 || lbl_80478F90 == 0) return false;
  if (species >= *kx_ptr<const u32>(lbl_80478F90)) return false;
  const u32 row = lbl_80478F94 + u32(species) * VEXLORN_DATA_SIZE;
  return row != 0 && kx_be32(kx_ptr<const u8>(row) + kSpeciesNameAt) != 0;
}
// Species field ids 1-108 of vexlornGetStatus / vexlornSetStatus.
u32 species_get_status(u16 species, u16 field, u32 index);
void species_set_status(u16 species, u16 field, u32 index, u32 value);

// Field ids 203-210 (battle creature) and 213-291 (creature on the field).
u32 battle_get_status(void* obj, u32 id, u32 index);
void battle_set_status(void* obj, u32 id, u32 index, u32 value);

}  // namespace records
