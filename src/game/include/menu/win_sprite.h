// Window sprites and slide sequences: the fixed pool every window's item and cursor
// sprites come from (so drawing a menu never allocates), and the interpreter of the small
// big-endian command lists that move, fade, scale and show windows and sprites, ticked once
// per retrace so menus keep console timing at any frame rate.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define WIN_SPRITE_POOL_SIZE 360

// The state of one running sequence (every sprite and every window holds one). `commands`
// is the console address of the first 12-byte command, 0 when idle.
typedef struct WinSeqState {
  u32 commands;
  s16 commandIndex;
  s16 delay;
  u8 positionMode;
  u8 colorMode;
  u8 scaleMode;
  u8 loopActive;
  s16 startX, startY, endX, endY;
  s16 positionFrame, positionDuration;
  u8 startColor[4];
  u8 endColor[4];
  s16 colorFrame, colorDuration;
  f32 startScaleX, startScaleY, endScaleX, endScaleY;
  s16 scaleFrame, scaleDuration;
  s16 loopCount;
  u8 enabled;  // set by the hold command: the sequence no longer counts as moving
} WinSeqState;

// What a sequence moves: copied out of a window or sprite before the ticks and back after.
typedef struct WinSeqTarget {
  s16 x, y;
  u8 color[4];
  s16 baseX, baseY;  // where the record places it (the move-home command)
  f32 scaleX, scaleY;
  u32 image;
  s16 imageX, imageY, imageW, imageH;
  u8 flags;  // 0x02 visible
} WinSeqTarget;

// One pool node. `next` is the console address of the next sprite of the same list.
typedef struct WinSprite {
  u32 next;
  u8 flags;  // 0x01 in use, 0x02 visible, 0x04 set at creation
  u8 drawFlags;  // 0x01 texture, 0x02 primitive, 0x08 draw callback
  s16 itemId;
  u32 primitive;
  WinSeqState sequence;
  u32 drawCallback;
  u32 drawArg;  // message key printed in the box, 0 for none
  s16 x, y, width, height;
  u32 textureId;
  s16 cropX, cropY, cropWidth, cropHeight;
  u8 color[4];
  f32 scaleX, scaleY;
  f32 rotation;
  u8 kind;
} WinSprite;

// Allocates and zeroes the pool; without a heap block it logs and the pool stays absent.
void winSpriteInit(void);
// A new node (flags 0x07, white, scale 1) appended to the list whose head address is
// given; null for a null head, no pool, or no free node (logged).
WinSprite* winSpriteAdd(u32* head);
// Frees every node of the list and empties it.
void winSpriteRelease(u32* head);
void winSpriteSetDisp(WinSprite* sprite, u8 on);
u8 winSpriteGetDisp(const WinSprite* sprite);
// One tick of a sequence on its target; nothing while the state is idle.
void _winSeqMoveSub(WinSeqTarget* target, WinSeqState* state);

typedef struct WindowWork WindowWork;

// Builds the window's item sprites from its menu's item chain: 0, or 1 when the pool ran
// out (the window then has none).
s32 _windowCreateItemSprite(WindowWork* window);
// Rebuilds the cursor sprites for the selectable item under the cursor (nothing changes
// when there is no such item).
void windowCreateCursorSprite(WindowWork* window);
// The size of the box around the items and their messages of a chain.
void _winCalcWindowSize(const u8* firstItem, s16* width, s16* height);
// Id 0 stops the state; another id restarts it at that sequence (idle beyond the table).
void winSetSequence(WinSeqState* state, u16 sequenceId);
// Starts a sequence on the window (0 when not open), on all its item sprites, or on the
// item sprite of an item id (a null window: on every pool sprite of that item id), each
// stepped at once by the frame step.
s32 winSeqSetMenu(s32 windowId, u16 sequenceId);
void fn_80107F38(s32 windowId, u16 sequenceId);
void fn_801081F8(WindowWork* window, s16 itemId, u16 sequenceId);
// The per-frame step of the window's sequence and of all its sprites' sequences.
void winSeqMoveMenu(WindowWork* window);
// Stops the sequences of the window's cursor sprites.
void fn_80106F98(s32 windowId);
// 1 while the window's own sequence runs or an item sprite runs one that has not marked
// itself idle; 0 otherwise (and for a missing window).
s32 winSeqCheckMove(s32 windowId);
s32 fn_80107170(s32 windowId, s16 itemId);
// Whether the window (or one item sprite) runs that sequence.
s32 winSeqIsCheck(s32 windowId, u16 sequenceId);
s32 fn_80107E78(WindowWork* window, s16 itemId, u16 sequenceId);

// Drawing: one sprite of a window's list, its textured quad, and a menu sprite record
// drawn outside any list (flip bit 0x01 mirrors horizontally, 0x02 vertically; window
// null: a neutral white window at the current origin).
void winSpriteDraw(WindowWork* window, WinSprite* sprite);
void winSpriteDrawTexture(WindowWork* window, WinSprite* sprite);
void windowDrawSprite(s32 x, s32 y, WindowWork* window, u16 spriteId, u32 flip);
void windowDrawSprite2(s32 x, s32 y, s32 width, s32 height, u32 rgba, WindowWork* window, u16 spriteId, u32 flip);
// While set, textured sprites bind this texture instead of their own.
extern void* pc_win_sprite_stand_in;
// The draw callback of the decoration items: 105, 106, 118 and 119 turn a degree a call;
// 107, 120 and 131 draw faint lines every 4 pixels and 104, 117 and 130 a dark gradient
// over the sprite's box, both only while the window and the sprite are fully opaque.
void fn_80105634(WindowWork* window, WinSprite* sprite);

#ifdef __cplusplus
}  // extern "C"
#endif
