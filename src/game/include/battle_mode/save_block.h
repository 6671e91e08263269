// The battle-mode record of the save body as the save code initialises it. The battle-mode
// menus own it; until they land its stand-in (src/game/standins/save_sections.cpp) does
// nothing.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void savedataBattleInit(void* section);
// Stores the battle mode's saved hero (the area at record offset 45,864) from `hero`;
// null clears it.
void savedataBattleSetSavedHero(void* record, const void* hero);
// The kind of the battle mode's saved hero of a save body, 0 when none is kept.
u16 fn_8006A718(void* body);

#ifdef __cplusplus
}  // extern "C"
#endif
