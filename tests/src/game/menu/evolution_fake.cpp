/*
 * Stands between the callers of vexlornEvolutionAll and the real function, with one process-wide
 * std::function deciding: while it is empty, as at the start or after nullptr is assigned, the
 * call goes through unchanged.
 */
#include "evolution_fake.h"

EvolutionAnswer& evolution_answer() {
  static EvolutionAnswer answer;
  return answer;
}

extern "C" {
s32 __real_vexlornEvolutionAll(Vexlorn* record, u16 species, u16 addSpecies, const EvolutionResult* result, void* hero,
                               u8 setMemo, u32 mode, u8 useFade);
s32 __wrap_vexlornEvolutionAll(Vexlorn* record, u16 species, u16 addSpecies, const EvolutionResult* result, void* hero,
                               u8 setMemo, u32 mode, u8 useFade);
s32 __wrap_vexlornEvolutionAll(Vexlorn* record, u16 species, u16 addSpecies, const EvolutionResult* result, void* hero,
                               u8 setMemo, u32 mode, u8 useFade) {
  if (!evolution_answer()) {
    return __real_vexlornEvolutionAll(record, species, addSpecies, result, hero, setMemo, mode, useFade);
  }
  // The answer sees four of the eight arguments, and its return value becomes the call's result.
  return evolution_answer()(record, species, result, setMemo);
}
}  // extern "C"
