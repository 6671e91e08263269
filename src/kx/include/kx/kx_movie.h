// Three small services around the engine frame: THP movies played through the console
// movie player, the VTR debug frame control (hold, single step, slow motion) which also
// owns the frame's scene draw, and the performance meter's bars along the screen bottom.
#pragma once

#include "pelorin/types.h"
#include "vask/bridge/hooks.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KxMovieStartArgs {
  const char* path;
  u8 onMemory;
} KxMovieStartArgs;

// The port's value hook VaskHook_SkipMovies (vask/bridge/hooks.h): not 0, every movie is
// skipped.

void KXmovieInit(void);
// Opens and starts a movie. The opening runs on a console thread while the calling KX
// thread yields; returns once the attempt is over, whatever its outcome.
void KXmovieOpen(const char* path, u8 onMemory);
// After the frame's drawing: hands the drawn frame back and ends a finished movie.
void fn_801E16F0(void);
// Draws the current movie frame centred on the screen.
void fn_801E17A8(void);
void KXmovieClose(void);
u8 KXmovieIsActive(void);
s32 KXmovieGetFrame(void);

// VTR modes.
#define VTR_MODE_HOLD 1
#define VTR_MODE_RUN 2
#define VTR_MODE_STEP 3
#define VTR_MODE_SLOW 4

extern u32 _vtrKXgappHdlList[4];
extern u32 _vtrKXgappCount;

void vtrInit(void);
void vtrActivate(void);
void vtrDeactivate(void);
u8 vtrIsActive(void);
s32 vtrGetMode(void);
void vtrSetMode1(void);
void vtrSetMode2(void);
void vtrSetMode3(void);
void vtrSetMode4(void);
u8 vtrGetDisp(void);
void vtrSetDisp(u8 show, u8 bar);
void KXvtrLoadTexture(void);
// Puts a KXgapp task under the VTR's hold; 0 when three are registered already.
s32 KXvtrRegisterKXgapp(u32 taskId);
// The VTR's per-frame update followed by the scene draw.
void fn_801E0FB4(s32 flags, u32 setupCamera, u32 resetQueue);
void _vtrTexDispFunc(u32 taskId, void* param);

// Performance meter.
void fn_80101FB8(u8 divisions);
void fn_80101B88(u32 on);
void fn_80101B90(u32 colour);
void fn_80101D8C(void);
void fn_80101D5C(void);
void fn_80101B34(u16 token);

#ifdef __cplusplus
}  // extern "C"
#endif
