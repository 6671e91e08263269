// Helpers shared by the record sources only: big-endian fields of the game data read in
// place, and the species side of the creature routers.
#pragma once

#include "kx/kx_uses.h"
#include "pelorin/types.h"

namespace records {

inline void put_be16(void* p, u16 v) {
  u8* b = static_cast<u8*>(p);
  b[0] = u8(v >> 8);
  b[1] = u8(v);
}

// The species count, 0 before the data is published.
u32 species_count();
// Whether the species has a row in the published table and the row names it: asked of
// every creature record in most of the battle's searches, so read in one look.
bool species_named(u16 species);
// Species field ids 1-108 of vexlornGetStatus / vexlornSetStatus.
u32 species_get_status(u16 species, u16 field, u32 index);
void species_set_status(u16 species, u16 field, u32 index, u32 value);

// Field ids 203-210 (battle creature) and 213-291 (creature on the field).
u32 battle_get_status(void* obj, u32 id, u32 index);
void battle_set_status(void* obj, u32 id, u32 index, u32 value);

}  // namespace records
