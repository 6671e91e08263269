// The hooks that the game's record code reads (the flag-changed call, the old cry index),
// kept apart from the start-up's own file so that code reading them does not pull the
// whole start-up, and its sound split, into programs that only run the game's records.
#include "pc_main.h"

extern "C" {

void (*VaskHook_FlagChanged)(int, uint32_t, uint32_t) = nullptr;
int (*VaskHook_OldCryIndex)(void) = nullptr;

}  // extern "C"
