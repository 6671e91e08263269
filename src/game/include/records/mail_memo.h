// The mailbox and the strategy memo of the save body as the save code calls them. They
// are not built yet; their stand-ins (src/game/standins/save_sections.cpp) leave the
// sections as they are and record nothing.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void mailInitMailbox(void* mailbox);
void memoInit(void* memo);
// Records a creature the player met in the current save's strategy memo.
void memoDataSet(const void* creature);
// Ends the mail-receive scene (with the room that showed it).
void mailMainReceiveTerminate(void);

#ifdef __cplusplus
}  // extern "C"
#endif
