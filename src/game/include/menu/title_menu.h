// The top menu that the game starts in (new game, continue, the battle modes, options) and
// the options screen (stereo or mono, vibration), with the callbacks their menu records
// name. Both are flows on the top-menu room's cooperative thread: every wait yields. The
// port reaches in only through the VaskHook_TopMenu*, Continue*, NewGame* and Options*
// hooks (vask/bridge/hooks.h); unset, the console behaviour.
#pragma once

#include "menu/win_sprite.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The options screen's animation record.
typedef struct TitleOptionWork {
  s32 row;  // 0 sound, 1 vibration, 2 done, -1 closed
  s32 wobbleCount;
  s32 wobbleToggle;
  f32 iconAngle;
  f32 amplitude;  // 12 degrees in radians, or 0
  f32 frameTime;
  f32 wobbleTimer;
  f32 pulse;
  f32 frequency;
} TitleOptionWork;

// The top menu's state: the choice (its cursor; -1 after a cancel), the context (1 while
// the top menu runs, 4 in the options, 5 in the new-game question), the cursor the next
// visit restores, the request that the next title skips its opening, the help line index.
extern s32 titleMenuChoice;
extern s32 titleMenuContext;
extern s32 titleSavedCursor;
extern s32 titleRequest;
extern s32 titleHelpIndex;
extern TitleOptionWork titleOptionWork;

// Game data: the help keys of the top menu's six rows and of the three option rows, the
// title help messages by help line index, and the layout of the sound and vibration marks
// (x, y of stereo, mono, vibration on, vibration off).
extern u32 titleHelpKeys[6];
extern u32 titleOptionHelpKeys[3];
extern u32 titleHelpLines[4];
extern s16 titleOptionMarks[4][2];

// Runs the top menu until it leaves; the choice. Its state is passed to
// VaskHook_TopMenuChoice as a pointer to this s32.
s32 titleMenuMain(void);
// The title room's script built-in: runs the opening and the prompt until the title state
// reaches its end.
void std021_newGameIntroSequence(void);
// The options screen.
void titleNewContinueSelect(void);
// The option row; the small setters of the title's state.
s32 titleGetState(void);
void fn_800205B8(s32 value);
void fn_800216E0(s32 value);
void fn_800205C0(s32 value);
void fn_8002060C(void);
s32 fn_80020E9C(void);

// The callbacks the menu records name: top menu items, help lines, the options' keys and
// animation, and the options' items.
void titleDrawContinueInfo(WindowWork* window, WinSprite* sprite);
void titleDrawOptionHelp(WindowWork* window, WinSprite* sprite);
void fn_800205C8(WindowWork* window, WinSprite* sprite);
void fn_80020618(WindowWork* window);
void fn_8002092C(WindowWork* window, WinSprite* sprite);
void fn_800209BC(WindowWork* window, WinSprite* sprite);
void fn_80020A4C(WindowWork* window, WinSprite* sprite);
void fn_80020ADC(WindowWork* window, WinSprite* sprite);
void fn_80020B34(WindowWork* window, WinSprite* sprite);
void fn_80020B8C(WindowWork* window, WinSprite* sprite);
void menuOptionDrawSoundMode(WindowWork* window, WinSprite* sprite);

#ifdef __cplusplus
}  // extern "C"
#endif
