// Stand-ins of the screen fades (movie/fade.h): a fade ends as soon as it starts.
#include "doredo/standin.h"
#include "movie/fade.h"

extern "C" {

// Keeps no fade state: the setters drop their arguments, and fadeCheck answers 0 for every input,
// before and after a fadeSet alike.
VASK_STANDIN void fadeSet(u16, f32) {}
// The function pointer is dropped without being called, so no work handed over here runs.
VASK_STANDIN void fadeSetEX(u16, void (*)(void), u8, f32, f32) {}
// A loop that waits while this is nonzero ends on its first test.
VASK_STANDIN u8 fadeCheck(u8) { return 0; }
VASK_STANDIN void fadeDaemon(void) {}
VASK_STANDIN void fadeEffectHookFunction_fadeout_in_Init(void) {}
VASK_STANDIN void fadeEffectHookFunction_yoko_Init(void) {}
VASK_STANDIN void fadeEffectHookFunction_tate_Init(void) {}
VASK_STANDIN void fadeEffectHookFunction_ball_Init(void) {}
VASK_STANDIN void fadeEffectHookFunction_boss_Init(void) {}
VASK_STANDIN void fadeEffectHookFunction_mirto_Init(void) {}
VASK_STANDIN void fadeEffectHookFunction_yoko_or_tate_Init(void) {}
VASK_STANDIN void fadeEffectHookFunction_yoko_or_tate_or_ball_Init(void) {}
VASK_STANDIN void fadeEffectHookFunction_trainer_Init(void) {}
VASK_STANDIN void fadeEffectHookFunction_fadein_Init(void) {}

}  // extern "C"
