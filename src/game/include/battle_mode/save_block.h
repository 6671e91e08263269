// The battle-mode record of the save body as the save code initialises it. The battle-mode
// menus own it; until they land its stand-in (src/game/standins/save_sections.cpp) does
// nothing.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

void savedataBattleInit(void* section);

#ifdef __cplusplus
}  // extern "C"
#endif
