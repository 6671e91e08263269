// The one screen fade and the start-wipe hooks, as the battle and the field start them.
// The fades are not built yet; their stand-ins (src/game/standins/fade.cpp) never leave a
// fade pending.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void fadeSet(u16 type, f32 seconds);
void fadeSetEX(u16 type, void (*hook)(void), u8 snapshot, f32 seconds, f32 hookSeconds);
u8 fadeCheck(u8 wait);
// Advances the current fade or wipe and draws it in 2D (the menu daemon calls it among
// its windows, so that topmost windows draw above it).
void fadeDaemon(void);
void fadeEffectHookFunction_fadeout_in_Init(void);
void fadeEffectHookFunction_yoko_Init(void);
void fadeEffectHookFunction_tate_Init(void);
void fadeEffectHookFunction_ball_Init(void);
void fadeEffectHookFunction_boss_Init(void);
void fadeEffectHookFunction_mirto_Init(void);
void fadeEffectHookFunction_yoko_or_tate_Init(void);
void fadeEffectHookFunction_yoko_or_tate_or_ball_Init(void);
void fadeEffectHookFunction_trainer_Init(void);
void fadeEffectHookFunction_fadein_Init(void);

#ifdef __cplusplus
}  // extern "C"
#endif
