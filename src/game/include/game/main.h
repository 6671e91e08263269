// The game's entry: engine start-up, the engine's own per-frame tasks, the game thread,
// and the exception report and panic routine.
#pragma once

#include <stdarg.h>

#include "pelorin/os_context.h"
#include "pelorin/os_stubs.h"
#include "pelorin/types.h"
#include "vask/bridge/hooks.h"

#ifdef __cplusplus
extern "C" {
#endif

// The engine's small global state.
extern u8 mainResetAllowed;
extern u8 mainResetArmed;
extern u8 mainPlaytimeCounting;
extern u8 mainFrameRateLock;
extern s32 mainClearCounter;
extern u16 mainErrorNumber;
extern u32 mainErrorWords[2];
extern OSContext mainErrorContext;
extern char mainReportBuffer[4096];

// The port's hook VaskHook_AfterGappUpdate (vask/bridge/hooks.h) is called after every
// KXgappUpdate of the main loop when set.

int vask_game_main(int argc, char** argv);
// The first start-up step: the game's services for the port (smoothing, random draws, the
// event log, the debug toolkit) and, with the debug tools on, the debug menu's table.
void mainRegisterPortServices(void);
// The debug menu table's installer, set from the table's own file before main (null in a
// program without it), so that nothing of the start names the menus and their actions.
extern void (*mainDebugMenuInstall)(void);
// Start-up steps up to the main loop, then the loop; never returns.
void mainSystemInit(void);
// The start-up steps of mainSystemInit without the loop.
void mainSystemStart(void);
// The arena, the engine heap, the OS heap, the log and scratch memory: the start-up
// steps of vask_game_main before mainSystemInit.
void mainMemoryInit(int argc, char** argv);
// Registers the engine's services with the scene graph (kpl/engine.h); part of
// mainMemoryInit, before anything can panic.
void mainRegisterSceneGraphEngine(void);
// Registers the game's services with the engine (kx/kx_game.h); part of mainMemoryInit,
// before the engine starts.
void mainRegisterEngineServices(void);
u32 mainGameThread(void);

void fn_8000604C(u32 taskId, void* param);
void fn_80005FFC(u32 taskId, void* param);
void mainLogicTask(u32 taskId, void* param);
void mainClearExceptionVectors(u32 taskId, void* param);
void mainRetraceLogic(u32 taskId, void* param);
void mainRetraceDraw(u32 taskId, void* param);
void mainCheckResetButton(u32 taskId, void* param);

u8 mainSetPauseFlag(u8 newVal);
u8 fn_800056D4(void);
void fn_800056E4(u8 val);
void gamedataSetPlaytime(f32 seconds);
u32 fn_80005748(void);

void errorInit(void);
void errorExceptionHandler(OSError error, OSContext* context, ...);
void errorDecrementerHandler(__OSException exception, OSContext* context);
void errorReportThreadMain(void);
#ifdef __cplusplus
[[noreturn]]
#endif
void errorPanicStop(const char* file, s32 line, const char* format, ...);
void fn_8000609C(void);

#ifdef __cplusplus
}  // extern "C"
#endif
