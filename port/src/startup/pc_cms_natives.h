// The bridge from the script machine's "callStandard" to the game's standard natives:
// a table of thunks sorted by native address, each calling its native with the integer
// and float arguments the machine laid out, and a generic call for natives without one.
#pragma once

#include <stdint.h>

#include "pc_rel_link.h"
#include "vask/bridge/startup.h"

#ifdef __cplusplus
extern "C" {
#endif

// The argument block the script machine fills before each call (lbl_8047AC38 and the
// two after it) and cms_CallStdTrampoline are in vask/bridge/startup.h.

// Kinds of the generic call's arguments (2 = float, other non-zero = integer, 0 ends),
// for a developer chasing a native without a thunk; null normally.
extern const uint8_t* pc_cms_native_types;

void pc_cms_set_thunks(const PcNativeThunk* table, unsigned count);
uint32_t pc_cms_call_native(const void* native, const uint8_t* types, const uint32_t* ints, const float* floats);
int thunk_order(const void* a, const void* b);

#ifdef __cplusplus
}  // extern "C"
#endif
