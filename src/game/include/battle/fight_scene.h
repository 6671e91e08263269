// The battle scene set aside while another room runs over the battle room (the models on
// the battle grid and their state) and brought back; and the status windows of all
// trainers and creatures opened and closed together with the timer windows.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

u32 fightKXfloorGetPushDataSize(void);
void fightKXfloorPushData(void* buffer);
void fightKXfloorPopData(void* buffer);
void fightMenuOpenInfoMenu(u8 timerMode);
void fightMenuCloseInfoMenu(u8 wait);

#ifdef __cplusplus
}  // extern "C"
#endif
