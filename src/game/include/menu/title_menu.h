// The game's first two rooms: the title room (the opening animation, the title artwork and
// its blinking prompt, the card check) and the top-menu room (new game, continue, the
// battle modes, options) with the options screen (stereo or mono, vibration), and the
// callbacks their menu records name. The title sequence runs on the title room's script
// thread, the top menu on its room's main thread: every wait yields. The port reaches in
// only through the VaskHook_TopMenu*, Continue*, NewGame* and Options* hooks
// (vask/bridge/hooks.h); unset, the console behaviour.
#pragma once

#include "menu/win_sprite.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The title room's sliding artwork: each of the six offsets moves toward its target.
typedef struct TitleMenuWork {
  f32 offset[6];
  f32 target[6];
} TitleMenuWork;

// Game data of the title layout, big-endian as on the disc: the base x of the artwork items
// 3835-3853, and the two values the continue screen's hero model is set up with.
#define TITLE_ARTWORK_ITEMS 19

// The title sequence's state (1000 when it has ended; 40 when the music ended unattended)
// and the artwork variant 0-3, which every entry to the title room advances.
#define TITLE_STATE_DONE 1000
extern s32 titleState;
extern s32 titleVariant;
extern TitleMenuWork titleMenuWork;
// Game time of the last frame in seconds, the prompt's blink phase (0 up to 1), the time
// without a key, the sequence's wait and the opening model's animation time.
extern f32 titleFrameTime;
extern f32 titleBlink;
extern f32 titleIdleTime;
extern f32 titleWaitTime;
extern f32 titleModelTime;
// The opening model, and whether its opening was skipped (by a key or by the request).
extern void* titleModel;
extern u8 titleOpeningSkipped;
// The battle archives' preload has finished.
extern u8 titlePreloadDone;
// Game data: the layout above, and whether artwork items of no variant stay shown.
extern u16 titleArtworkX[TITLE_ARTWORK_ITEMS];
extern u16 titleModelPlace[2];
extern u8 titleShowOthers;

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

// The title room's start, main thread (never returns) and exit.
void titleInit(void);
void titleMain(void);
void titleExit(void);
// The title room's script built-in: runs the opening and the prompt until the title state
// reaches its end.
void std021_newGameIntroSequence(void);
// The top-menu room's start, main thread (the top menu's choice) and exit.
void titleIntroStart(void);
s32 titleTopMenuMain(void);
void titleTopMenuExit(void);
// Runs the top menu until it leaves; the choice. Its state is passed to
// VaskHook_TopMenuChoice as a pointer to this s32.
s32 titleMenuMain(void);
// The options screen.
void titleNewContinueSelect(void);
// The option row; the small setters of the title's state.
s32 titleGetState(void);
void fn_800205B8(s32 value);
void fn_800216E0(s32 value);
void fn_800205C0(s32 value);
void fn_8002060C(void);
s32 fn_80020E9C(void);

// The callbacks the menu records name: the title's per-frame update, the prompt's keys
// (the button handler of the prompt menus) and the artwork items; top menu items, help
// lines, the options' keys and animation, and the options' items.
void fn_8001EF78(WindowWork* window);
void fn_8001F1E8(WindowWork* window);
void fn_8001F304(WindowWork* window, WinSprite* sprite);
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
