/* The message engine's work record of every print and measure, in the engine's layout
 * (host-order fields, console addresses): the game's message engine fills it, and the
 * port's message fitting changes a task's start and scale before it prints
 * (VaskHook_MessageFit). */
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// One message being shown, and the work record of every print and measure: the same layout
// on every path, so the control handlers read one record. Addresses are console addresses.
typedef struct MessageTask {
  u8 state;  // 0 free, 1 running, 2 finished
  u8 layoutPass;  // 1 while drawing or measuring, 0 while revealing
  u8 shadowMode;  // 0 none, 1 drop shadow, 2 outline
  s8 talkSound;  // 0-5
  f32 startX, startY;
  f32 cursorX, cursorY;  // the pen; cursorY is the top of the line
  f32 advance;
  s16 rectWidth, rectHeight;
  u32 key;
  u16 fontId;
  u8 cellWidth, cellHeight;
  u32 color;  // red in the top byte
  u32 text;
  u32 pageStart;
  u32 textCursor;
  u32 textStack[3];
  s8 textDepth;
  u8 indentOff;
  s8 lineGap;
  s8 baselineBias;
  u8 mode;  // 0 typewriter; bit value 2: key waits pass by themselves
  u8 keyPressed;
  u8 arrowShown;
  u8 talkSoundOn;
  s16 waitCounter;
  u8 align;  // 0 left, 1 centre, 2 right
  u8 rubyState;  // 0 none, 1 base letters, 2 ruby letters
  f32 rubyX, rubyY;
  u32 rubyText;
  u8 rubyBaseDrawn, rubyDrawn, rubyBaseCount, rubyCount;
  f32 scaleX, scaleY;
} MessageTask;

#ifdef __cplusplus
} /* extern "C" */
#endif
