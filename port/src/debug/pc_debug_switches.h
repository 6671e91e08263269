/* The debug tools' switches that the game's record code reads: the battle log switch and
 * the depth counter by which the random-draw recorder tells a creature's creation from
 * battle draws. The tools are not built yet; their stand-ins
 * (port/src/standins/pc_debug_switches.cpp) keep the log off and the counter plain. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Non-zero when VASK_BATTLE_LOG is set or the event log is on. */
int pc_battle_log_on(void);
/* Raised while a creature is being made; the recorder does not count draws above 0. */
extern int32_t pc_create_depth;

#ifdef __cplusplus
}  /* extern "C" */
#endif
