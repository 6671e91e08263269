// The battle's information windows beside the command menus: the creature panels (menus
// 69-74) whose HP and experience bars animate toward new values while moves play out, the
// ball rows (241-244) and the two time-limit windows (266 whole battle, 267 current
// command). The battle engine opens them; move scripts start and wait for the bars; the
// per-frame and draw handlers are bound to the menus through the menu data.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct WindowWork WindowWork;
typedef struct WinSprite WinSprite;

// A panel's bar counters, kept in its window's free work.
typedef struct WindowDisplayAnim {
  s16 start;
  s16 duration;  // frames; 0 when no HP animation runs
  s16 time;
  u16 frame;  // counts 0-1199
  u32 expStart;
  s16 expDuration;
  s16 expTime;
} WindowDisplayAnim;

enum {
  MENU_FIGHT_TOTAL_TIMER = 266,
  MENU_FIGHT_COUNT_DOWN = 267,
  MENU_FIGHT_EXP_SOUND = 1232,
};

void menuFightStatusStartAnimHP(s32 windowId, s16 hp);
// 0 once the window is gone or its animation ended; without wait 1 while it runs; with
// wait yields each frame until it ends.
u32 menuFightStatusWaitAnimeHP(s32 windowId, u8 wait);
void menuFightStatusStartAnimEXP(s32 windowId, u32 exp);
u32 menuFightStatusWaitAnimeEXP(s32 windowId, u8 wait);
void menuFightStatusSetHP(s32 windowId, u16 hp);
// The panel's counters, copied out (0 when the window is not open).
u8 menuFightStatusGetAnim(s32 windowId, WindowDisplayAnim* out);

// The panels' per-frame handler: keeps the opening record, counts the bar animations.
void fn_800129A8(WindowWork* window);
// The panels' sprite gate by the panel record's mode and flag.
void fn_80012858(WindowWork* window, WinSprite* sprite);
// The draw callback of the vertical select list (menu 231): message ids in the window's
// memory, parameter 0 the panel style, parameter 2 the entry count (at most the menu's
// type field); an entry of 0 leaves a 20-unit gap.
void fn_80012B94(WindowWork* window);

// The timers' per-frame and draw handlers, and the text "mm:ss" of a number of seconds
// (game characters, big-endian, five and the end mark; outside 0-99 minutes clamped).
void menuFightCtrlTimer(WindowWork* window);
void menuFightDrawTimer(WindowWork* window, WinSprite* sprite);
void menuFightTimerText(u16* text, s32 seconds);

// The ball rows: the 6-byte slot states are copied on the first frame; each ball item
// draws the sprite of its slot's state.
void menuFightCtrlBall(WindowWork* window);
void menuFightDrawBall(WindowWork* window, WinSprite* sprite);

#ifdef __cplusplus
}  // extern "C"
#endif
