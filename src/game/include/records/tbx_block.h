// The blocks exchanged with the maker's handheld over the link cable (counters, flags and
// a list of pairs, optionally one creature), the hero data the handheld sends back, and
// the fixed gift creatures. A block comes from a peer, so one whose pair count is not one
// of the two the link knows is refused rather than trusted.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { TBX_PAIRS_MAX = 50, TBX_CREATURE_SIZE = 100, TBX_HERO_SIZE = 631 };

// The game's side of a block, in host order.
typedef struct TbxLinkRecord {
  u32 word[3];  // word 2 bit 0x10: the clear flag
  u16 kept;  // the value that travels with the count
  u16 count;  // 30 or 50
  u16 pair[TBX_PAIRS_MAX][2];  // (first, second)
} TbxLinkRecord;

// Writes the outgoing block (16 + 4 x count bytes, 112 more with a creature). 0 with
// nothing written for an invalid creature or a count other than 30 or 50.
s32 fn_80089048(u8* block, const TbxLinkRecord* record, const void* creature);
// Reads an incoming block into the record, then applies the debug switches. 0 with the
// record unchanged for a count other than 30 or 50.
s32 fn_80089380(TbxLinkRecord* record, const u8* block);
// Stores the hero data from the handheld (631 bytes) into a hero record.
void tbxReceiveHero(void* hero, const u8* data);

// The gift creatures; each returns what delivering it returns (heroGetVexlorn).
s32 heroVexlornGetSylvani(void* hero);
s32 heroVexlornGetVoltrin(void* hero);
s32 heroVexlornGetSunvale(void* hero);
s32 heroVexlornGetZindle(void* hero);

#ifdef __cplusplus
}  // extern "C"
#endif
