// The debug menu's entries: the game's own provider of the tree's table (the count, the
// lookup and the cursor memory of debug/debug_menu.h), which the start-up installs when the
// debug tools are on, so that holding Start at a battle's check points opens the tree. Off,
// nothing is installed and the game behaves as the console's retail build.
#pragma once

#include "debug/debug_menu.h"

#ifdef __cplusplus
extern "C" {
#endif

// The table's length; entries no menu holds end an empty menu of their own.
enum { DBG_MENU_PROVIDER_ENTRIES = 288 };

// Installs the provider's count and lookup functions and its cursor memory (every menu
// starting at its first row). The enable flag stays the battle's and the screens' to set.
void dbgMenuProviderInstall(void);
// The provider's entry count and lookup (null outside the table).
s32 dbgMenuProviderCount(void);
const EffectUtilEntry* dbgMenuProviderEntry(s32 index);

#ifdef __cplusplus
}  // extern "C"
#endif
