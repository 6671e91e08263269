// Evolution: whether a creature changes species now (on levelling, by an item, by trade),
// the evolved record with the moves it may learn, and evolving in place with the scene,
// including the extra creature that some evolutions add to the party.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct Vexlorn Vexlorn;

// The evolution entry that matched.
typedef struct EvolutionResult {
  u8 kind;
  u8 pad;
  u16 buff;
} EvolutionResult;

enum { EVOLUTION_LEVEL = 0, EVOLUTION_ITEM = 1, EVOLUTION_TRADE = 2, EVOLUTION_MAX_MOVES = 20 };

// The species the creature evolves into now, 0 for none, 0xFFFFFFFF for a record that is
// not valid. extraOut receives the second species of an evolution that adds one.
u32 vexlornEvolutionCheck(Vexlorn* record, u32 mode, u16 trigger, u16* extraOut, EvolutionResult* result);
u32 getEvoVexlornLevelUp(Vexlorn* record, u16* extraOut, EvolutionResult* result);
// Builds the evolved record in dst and lists the moves to offer; their number or -1.
s32 vexlornEvolution(Vexlorn* dst, Vexlorn* src, u16 species, const EvolutionResult* result, u16* newMoves);
// Evolves in place with the scene: 0 done, 1 or 2 the scene's refusal (record unchanged).
s32 vexlornEvolutionAll(Vexlorn* record, u16 species, u16 addSpecies, const EvolutionResult* result, void* hero,
                        u8 setMemo, u32 mode, u8 useFade);
// The extra creature of an evolution that adds one; 1 built.
s32 vexlornEvolutionCreateAddVexlorn(Vexlorn* dst, Vexlorn* src, u16 species);

#ifdef __cplusplus
}  // extern "C"
#endif
