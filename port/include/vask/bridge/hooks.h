/* The game's hooks into the port: the VaskHook_* variables through which the game code
 * calls the port at fixed points. Each starts null (or 0), which means the console
 * behaviour; the port's feature start calls fill them during the platform start, and the
 * shell owns the variables themselves (port/src/shell/pc_hooks.cpp). What each hook means
 * is said where the game reads it. The sound engine's volume hook lives with the engine
 * (kaisyn/kaisyn.h). */
#pragma once

#include <stdint.h>

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MessageGroup MessageGroup;
typedef struct MessageTask MessageTask;

/* ---- The engine's main loop, resources and random draws */
extern void (*VaskHook_AfterGappUpdate)(void);
extern void* (*VaskHook_ResourceMissing)(u32 id);
extern u32 VaskHook_FixedRngSeed;
extern int VaskHook_FixedRngSeedSet;

/* ---- Movies */
extern int VaskHook_SkipMovies;

/* ---- Fades */
/* Asked by fadeSet: nonzero replaces the fade of that type with an immediate black cover. */
extern int (*VaskHook_FadeHold)(u16 type);
/* Asked by fadeSet for the length in seconds of a fade of that type. */
extern f32 (*VaskHook_FadeDuration)(u16 type, f32 seconds);

/* ---- Message texts */
extern const u16* (*VaskHook_MessageText)(u32 key, const u16* text);
extern const u16* (*VaskHook_MessageExtra)(u32 key, MessageGroup** bank);
extern const u16* (*VaskHook_MessageInsert)(u32 code, u32 value);
extern void (*VaskHook_MessageMeasured)(uint32_t message_id, const uint16_t* text, uint32_t value);
extern void (*VaskHook_BattleMessage)(uint32_t message_id);
/* Raised while a text is looked up for copying (not for display). */
extern int VaskHook_MessageForCopy;
/* A task or print record is set up and about to be drawn: may change it. */
extern void (*VaskHook_MessageFit)(u32 key, MessageTask* task);
/* A measured message's packed size (width << 16 | height): the size to use instead. */
extern u32 (*VaskHook_MessageFitRect)(u32 key, u32 rect);
/* Which field the game is printing, for the name fitting: 341 while the status screen
   prints the original trainer's name, 0 otherwise. */
extern u32 VaskHook_PrintPlace;

/* ---- Battles */
/* With the smooth-battle-start option: requests the portraits of the creatures each
 * trainer of a side will send out (side, trainers per side, creatures out per trainer). */
extern void (*VaskHook_BattlePreloadPortraits)(u32 side, u32 trainersPerSide, u32 outPerTrainer);
/* True when the status windows are to open before the battle's start post. */
extern int (*VaskHook_BattleStatusEarly)(void);
/* Whether the "smooth_battle_start" setting is on: the game side's battle-start hooks
 * answer only while it is. */
int pc_option_smooth_battle_start(void);
/* The move viewer: once per loop of its thread with the viewer's state, and once per frame
 * with the current owner in the model mode. */
extern void (*VaskHook_WazaViewerThread)(void* state);
extern void (*VaskHook_WazaViewerDraw)(void* owner);

/* ---- The archive cache */
extern u32 (*VaskHook_FsysCacheRoom)(u32 size, u32 archive, u32 key1, u32 key2);
extern void (*VaskHook_FsysCacheReserved)(u32 aram, u32 room, u32 size);

/* ---- Controllers and the window */
extern void (*VaskHook_PadSticks)(s32 id, s8* stickX, s8* stickY, s8* substickX, s8* substickY);
extern void (*VaskHook_WindowReady)(uint32_t window_id);

/* ---- Story flags, talks and cries */
extern void (*VaskHook_FlagChanged)(int flag_id, uint32_t old_value, uint32_t new_value);
extern void (*VaskHook_TalkStarted)(uint32_t a, uint32_t b);

/* ---- Rooms: asked on each running pass of a room at run step 1 to 4 (room id, depth,
 * 1 while running, 1 while a hero event runs; a positive answer links to that room, a
 * negative one fades in, -2 also restores the music volume); told when a room's entry
 * scripts have ended (room id, depth); asked for the first room (its answer replaces it);
 * and told of each room chosen next, before it loads. */
extern int32_t (*VaskHook_RoomLeave)(uint32_t room, uint32_t depth, uint32_t running, uint32_t heroEvent);
extern void (*VaskHook_RoomEntryDone)(uint32_t room, uint32_t depth);
extern uint32_t (*VaskHook_FirstRoom)(uint32_t room);
extern void (*pc_room_entered_hook)(uint32_t room);
extern void (*VaskHook_CharacterTalk)(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e);
extern int (*VaskHook_OldCryIndex)(void);
/* ---- The hero's walk: may change the stick as read (stick x and y, raw x and y); told 1
 * before and 0 after each hero event script; asked for a forced talk target (a room
 * character's entry) once after a debug talk request, else null. */
extern void (*VaskHook_WalkStick)(s8* x, s8* y, s8* rawX, s8* rawY);
extern void (*VaskHook_HeroEventScript)(uint32_t running);
extern void* (*VaskHook_TalkTarget)(void);

/* ---- The hero's money: given the amount about to be taken, the amount actually taken */
extern s32 (*VaskHook_MoneyTaken)(s32 amount);

/* ---- The game's letters: a letter no bank of the font has (a glyph record in a bank of
 * the game's layout, *bank set; null: none), and a replacement of a letter about to be
 * drawn (non-zero with the in-out picture, height and first row replaced). */
extern void (*VaskHook_GlyphCode)(uint16_t code);
extern const uint8_t* (*VaskHook_GlyphMissing)(uint32_t fontId, uint16_t code, int cellHeight, int baseline,
                                               int capHeight, const uint8_t** bank);
extern int (*VaskHook_GlyphFetch)(uint32_t fontId, uint16_t code, int width, int cellHeight, int baseline,
                                  int capHeight, const uint8_t** pixels, int* height, int* yOffset);

/* ---- The scene graph: a camera became current (camera, render pass, its viewing matrix,
   its interest point or null; the result is not used); around each drawn polygon (the
   current joint and the polygon, then two nulls); before every random draw (the seed
   word); and the random state the frame-time replay posts for the coming frame, taken once
   when pending. */
extern int (*VaskHook_CameraSet)(const void* camera, int render_pass, const float (*view)[4], const float* interest);
extern void (*VaskHook_ModelDraw)(const void* joint, const void* polygon);
extern void (*VaskHook_RngBeforeDraw)(uint32_t* seed);
extern uint32_t VaskHook_RngFrameState;
extern int VaskHook_RngFrameStatePending;

/* ---- Battle rules: MoveDamage replaces a move's damage after the spread (attacker on
   side 0, defender on side 0, the damage, the defender's HP); ExpGained replaces every
   experience gain. Unset: the damage and the gain stay. */
extern int32_t (*VaskHook_MoveDamage)(int attackerSide0, int defenderSide0, int32_t damage, uint16_t hp);
extern uint32_t (*VaskHook_ExpGained)(uint32_t gained);
/* ItemUseKeeps non-zero for the item id: a battle item used by a trainer stays in the bag;
   CatchCertain non-zero: the capture throw catches. Unset: the item is taken, the throw
   is decided by its odds. */
extern int (*VaskHook_ItemUseKeeps)(uint16_t item);
extern int (*VaskHook_CatchCertain)(void);


/* ---- Frame pacing: the console frame-timing replay steers the engine's retrace wait.
   FrameSkipWait non-zero: wait for no retrace this frame; FrameRetraces: the retraces the
   frame is to last at least; FrameStep non-zero: the frame step to report. */
extern int (*VaskHook_FrameSkipWait)(void);
extern int (*VaskHook_FrameRetraces)(void);
extern int (*VaskHook_FrameStep)(void);

/* ---- 2D pieces: the game tells the port where its 2D drawing is set up (sprite
   environment, orthographic projections, windows, sprites), and replays the frame
   smoothing's 2D tags (kind, variant, id, a float's bits). */
#define VASK_UI2D_SPRITE 1
#define VASK_UI2D_ORTHO 2
#define VASK_UI2D_ENV 3
#define VASK_UI2D_WINDOW 4
typedef struct VaskUi2DPiece {
  u32 source;
  u32 window;
  u32 activeWindow;
  s32 item;
  u32 texture;
  u32 primitive;
  s16 cropX, cropY, x, y, w, h;
  s32 recordMode;
  u32 flags;
  const void* caller;
} VaskUi2DPiece;
extern void (*VaskHook_Ui2DDraw)(const VaskUi2DPiece* piece);
extern void (*VaskHook_2DPiece)(u32 kind, u32 variant, u32 id, u32 valueBits);

/* ---- Windows and menus: told when a window becomes ready; asked whether a closing
   window ends its slide-out at once (nonzero), which pressed keys cancel a standard menu
   like B, and whether a window's cursor wraps (nonzero); asked for menu, item (kind 0) and
   sprite (kind 1) records beyond the game's tables and for a replacement of a table sprite
   (null keeps the table's); may change an item sprite's box and a cursor's position; told
   of the box of a message window about to be drawn. Records given back are big-endian in
   the tables' layouts and stay valid while windows use them. */
extern s32 (*VaskHook_WindowCloseNow)(u32 window_id);
extern u32 (*VaskHook_MenuBackKeys)(u32 window_id);
extern s32 (*VaskHook_MenuWrap)(u32 window_id);
extern void* (*VaskHook_MenuDataExtra)(u32 menu_id);
extern void* (*VaskHook_MenuExtra)(s32 kind, u32 id);
extern void* (*VaskHook_MenuSprite)(u32 sprite_id, void* record);
extern void (*VaskHook_ItemSpriteBox)(s32 item_id, s32 sprite_id, s16* x, s16* y, s16* width, s16* height);
// The battle-start screen's header pieces: may move or resize a visible piece (item id,
// header index, position and size).
extern void (*VaskHook_StadiumHeader)(s32 item_id, s32 header_index, s16* x, s16* y, s16* width, s16* height);
extern void (*VaskHook_CursorSpriteAt)(const void* item, s16* x, s16* y);
extern void (*VaskHook_MessageBox)(u32 key, s32 width, s32 height);
// The PC menu's rows beyond the console's four: asked for the cursor step first (&choice,
// keys: bit 1 next row, bit 0 previous; nonzero: handled), for the wheel's target angle and
// its step and spread factors (choice, &target, &step factor, &spread; all start as the
// game's own), and for the cursor's place of a row above 3 (row, &x, &y).
extern s32 (*VaskHook_PcMenuCursor)(s8* choice, u16 keys);
extern void (*VaskHook_PcMenuWheel)(s32 choice, f32* target, f32* step_factor, f32* spread);
extern void (*VaskHook_PcMenuRowPlace)(s32 row, f32* x, f32* y);
// The PC menu: told when it starts and ends; asked when a row above 3 was taken (nonzero
// leaves the menu) and whether the screen's windows close all at once; told of the save
// step's stages (0 before the question, 1 after it, 2 before the card is written, 3 after).
extern void (*VaskHook_PcMenuOpen)(void);
extern s32 (*VaskHook_PcMenuChoice)(s32 row);
extern void (*VaskHook_PcMenuExit)(void);
extern s32 (*VaskHook_PcMenuCloseTogether)(void);
extern void (*VaskHook_PcSaveStep)(s32 step);
// Machines in the bag: asked before one is used (item; nonzero skips the sound, the two
// messages and the question) and for how many of a non-hidden one a successful use takes
// (item, 1; null: 1).
extern int (*VaskHook_TmSkipAsk)(uint16_t item);
extern int (*VaskHook_TmUsedCount)(uint16_t item, int used);
// The restoring ceremony: asked before the player chooses the creature; a party slot of 0
// or more is taken without the party menu. Null or negative: the player chooses.
extern int (*VaskHook_RelivePickSlot)(void);

/* ---- The card save task: told of every task start (kind) before anything else and of
   every end (kind, result) before its buffers are freed; asked before each of its messages
   (message type, task kind): nonzero suppresses it, and a suppressed question counts as
   no. */
extern void (*VaskHook_CardTaskStart)(s32 kind);
extern void (*VaskHook_CardTaskEnd)(s32 kind, s32 result);
extern s32 (*VaskHook_CardMessageSkip)(s32 type, s32 kind);

/* ---- Menu creatures: told right after a creature's nickname was copied into a menu summary
   (summary, creature record): what it leaves in the summary's name is shown. Faces: asked
   before a loaded face is drawn (key; nonzero draws nothing) and for a texture to draw in
   place of a face not loaded (key, resource id; null draws nothing); asked whether to defer a
   face load (key; nonzero: later) and, after a refused load, whether to queue it again (the
   game always does); asked in a wait for a battle face whether to request it again. */
extern void (*VaskHook_MenuNameCopy)(void* summary, void* record);
extern s32 (*VaskHook_FaceDrawHold)(u16 key);
extern void* (*VaskHook_FaceStandIn)(u16 key, u32 resource);
extern s32 (*VaskHook_PortraitDeferRequest)(u16 key);
extern s32 (*VaskHook_PortraitRequestRefused)(u16 key);
extern s32 (*VaskHook_PortraitWaitRestart)(void);

/* ---- Top menu and options: told when the top menu opens; asked to go on after a cancel
   or a port row (nonzero: the menu goes on with the state it left); for a help line's key
   (0: the game's) and told after the game's help line was drawn; for the continue
   question's key, the initial answers of the continue and new-game questions and the
   place a continued game starts (1 with a room: there); told of the options' phases (0
   start, 1 cancelled, 2 end); asked to handle the options' keys and whether a cancel keeps
   the changed settings. VaskHook_NameEntryCaller is 1 while the new game's name entry
   runs. */
typedef struct VaskFieldSpot {
  u32 room;
  u32 previousRoom;
  u32 entry;
  f32 x, y, z;
  s32 facingDegrees;
} VaskFieldSpot;
extern void (*VaskHook_TopMenuOpen)(void);
extern s32 (*VaskHook_TopMenuChoice)(s32 choice, s32* state);
extern u32 (*VaskHook_TopMenuHelp)(s32 choice);
extern void (*VaskHook_TopMenuHelpDrawn)(s32 choice, u32 key, u8 alpha, void* item);
extern u32 (*VaskHook_ContinueQuestion)(u32 key);
extern s32 (*VaskHook_ContinueInitialAnswer)(s32 answer);
extern s32 (*VaskHook_ContinueSpot)(VaskFieldSpot* spot);
extern s32 (*VaskHook_NewGameInitialAnswer)(s32 answer, s32 saveExists);
extern u32 VaskHook_NameEntryCaller;
extern void (*VaskHook_OptionsScreen)(s32 phase);
extern s32 (*VaskHook_OptionsKeys)(void* optionWork, u32 repeatKeys);
extern s32 (*VaskHook_OptionsCancelKeeps)(void);

/* ---- Field pause menu: told of its steps (0 open, 1 before the party menu, 2 after it:
   nonzero with an event queues that event for the hero and leaves, 3 closing) and which
   window runs; asked what a port row (choice 3 and up) is (1: the PC menu), for the item
   of a port row, whether to open the menu again after a PC visit and whether the music
   comes back at the end; given the spot to come back to before the PC room, null after. */
extern s32 (*VaskHook_PauseMenuStep)(s32 step, u32* event, u32* argument);
extern void (*VaskHook_FieldMenuOpen)(s32 window);
extern s32 (*VaskHook_FieldMenuChoice)(s32 choice);
extern s32 (*VaskHook_FieldMenuItem)(s32 row);
extern void (*VaskHook_FieldMenuSpot)(VaskFieldSpot* spot);
extern s32 (*VaskHook_FieldMenuReopen)(void);
extern s32 (*VaskHook_FieldMenuUnduckMusic)(void);

/* ---- Party menu: asked for the starting slot of a selectable list (0-5 with a creature,
   else ignored) and, frame by frame before the list opens, whether to wait for portraits;
   told before the creature sub-menu opens; asked about a sub-menu item the game does not
   know (nonzero ends the party menu); asked whether an item given to hold stays in the
   bag (nonzero); asked for the move-machine label key of a pane. */
extern s32 (*VaskHook_PartyCursorStart)(s32 mode, u16 item);
extern s32 (*VaskHook_PartyPortraitWait)(s32 source, s32 frames);
extern void (*VaskHook_PartySubmenuOpen)(s32 menu, s32 slot);
extern s32 (*VaskHook_PartySubmenuChoice)(s32 item, s32 slot);
extern u32 (*VaskHook_TmLabel)(u32 key, void* creature, u16 item);

/* ---- Bag: asked after an item's option list was built (entries, count, room, page, bag
   mode, item) for the list's new length; asked after each use or give while its keep-using
   mode runs (nonzero: run it again on *row); told of the party list kept around item uses
   (step 0 before a keep-using loop, 1 opened with its result, 2 asked before closing and 4
   after the loop, nonzero keeping it or closing the kept one; 3 before an evolution);
   asked for the scent list's first row; told after a scent was used. */
extern s32 (*VaskHook_BagOptions)(void* out, s32 count, s32 max, s32 page, s32 mode, u16 item);
extern s32 (*VaskHook_ItemUseAgain)(s32 kind, u16 item, s32 page, s32 slot, s32 result, s32* row);
extern s32 (*VaskHook_PartyListHold)(s32 step, s32 slot);
extern s32 (*VaskHook_ScentListOpen)(u16* items, s32 count);
extern void (*VaskHook_ScentUsed)(u16 item, s32 slot);

/* ---- Name entry: asked to handle a frame of the letter grid (nonzero: handled) and
   whether the preset list may be left with B; VaskHook_NameMenuCanLeave holds that answer
   while the list is open; told when B left the list and after a name was stored (the
   creature record for a nickname, else null). Drawing: each asked first, nonzero meaning
   the hook did it: the letter grid (window); the grid cursor's box (window, x, y, width,
   height in and out: 1 pulses with the box given back, other nonzero hides it); a name
   field of layout length 7, 8 or 10 (window, item, length); the preview letter after the
   name (window, letter out); a layout piece (part 0 frame, 1 letter slot, 2 underline,
   length, window, item: the hook set the item); a label (which 0 the X-button label with
   its item, 1-3 the fixed labels with a null item). */
extern s32 (*VaskHook_NameEntryInput)(void* window);
extern s32 (*VaskHook_NameEntryListBack)(s32 kind, s32 index, u32 caller);
extern s32 VaskHook_NameMenuCanLeave;
extern void (*VaskHook_NameMenuLeft)(void);
extern void (*VaskHook_NameEntryCommit)(s32 kind, s32 index, const u16* name, void* creature);
extern s32 (*VaskHook_NameEntryDrawGrid)(void* window);
extern s32 (*VaskHook_NameEntryCursorBox)(void* window, s32* x, s32* y, f32* width, f32* height);
extern s32 (*VaskHook_NameEntryDrawName)(void* window, void* item, s32 length);
extern s32 (*VaskHook_NameEntryPreview)(void* window, u16* letter);
extern s32 (*VaskHook_NameEntryPiece)(s32 part, s32 length, void* window, void* item);
extern s32 (*VaskHook_NameEntryDrawLabel)(s32 which, void* window, void* item);

/* ---- Particles */
/* Brackets every drawn particle: (particle, bank << 16 | family id, life) before it is
 * drawn, (null, 0, 0) after. */
extern void (*VaskHook_ParticleDraw)(void* particle, u32 id, u32 life);

#ifdef __cplusplus
} /* extern "C" */
#endif
