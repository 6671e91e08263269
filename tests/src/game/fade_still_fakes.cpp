// The screen fade for test programs that fake the graphics layer (the engine, battle,
// move-script and trainer AI tests): the real fade draws, and no menu task runs its frames there, so a fade
// ends as soon as it starts and the wipes install nothing.
#include "effect/fade.h"

extern "C" {

void fadeInit(void) {}
void fadeSet(u16, f32) {}
u8 fadeCheck(u8) { return 0; }
FadeHook fadeSetEX(u16, void (*)(void), u8, f32, f32) { return nullptr; }
void fadeDaemon(void) {}
void fadeEffectDokuStart(void) {}
void fadeEffectHookFunction_fadeout_in_Init(void) {}
void fadeEffectHookFunction_yoko_Init(void) {}
void fadeEffectHookFunction_tate_Init(void) {}
void fadeEffectHookFunction_ball_Init(void) {}
void fadeEffectHookFunction_boss_Init(void) {}
void fadeEffectHookFunction_mirto_Init(void) {}
void fadeEffectHookFunction_yoko_or_tate_Init(void) {}
void fadeEffectHookFunction_yoko_or_tate_or_ball_Init(void) {}
void fadeEffectHookFunction_trainer_Init(void) {}
void fadeEffectHookFunction_fadein_Init(void) {}

}  // extern "C"
