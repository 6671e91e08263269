// The battle-mode record of the save body as the save code initialises it (the layout and
// the rest of its accessors: battle_mode/bz_section.h).
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

void savedataBattleInit(void* section);

#ifdef __cplusplus
}  // extern "C"
#endif
