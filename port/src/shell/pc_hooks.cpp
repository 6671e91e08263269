// The game's hook variables (vask/bridge/hooks.h), all null or 0 until a feature start
// call of the platform start fills them.
#include "vask/bridge/game_ui.h"
#include "vask/bridge/hooks.h"

extern "C" {

// Filled by the game before main (src/game/pc_game_ui); zero until then.
PcGameUi pc_game_ui;

void (*VaskHook_AfterGappUpdate)(void) = nullptr;
void* (*VaskHook_ResourceMissing)(u32) = nullptr;
u32 VaskHook_FixedRngSeed = 0;
int VaskHook_FixedRngSeedSet = 0;

int VaskHook_SkipMovies = 0;
int (*VaskHook_FadeHold)(u16) = nullptr;
f32 (*VaskHook_FadeDuration)(u16, f32) = nullptr;

const u16* (*VaskHook_MessageText)(u32, const u16*) = nullptr;
const u16* (*VaskHook_MessageExtra)(u32, MessageGroup**) = nullptr;
const u16* (*VaskHook_MessageInsert)(u32, u32) = nullptr;
void (*VaskHook_MessageMeasured)(uint32_t, const uint16_t*, uint32_t) = nullptr;
int VaskHook_MessageForCopy = 0;
void (*VaskHook_MessageFit)(u32, MessageTask*) = nullptr;
u32 (*VaskHook_MessageFitRect)(u32, u32) = nullptr;
u32 VaskHook_PrintPlace = 0;
void (*VaskHook_BattleMessage)(uint32_t) = nullptr;
void (*VaskHook_BattlePreloadPortraits)(u32, u32, u32) = nullptr;
int (*VaskHook_BattleStatusEarly)(void) = nullptr;
void (*VaskHook_WazaViewerThread)(void*) = nullptr;
void (*VaskHook_WazaViewerDraw)(void*) = nullptr;
int32_t (*VaskHook_MoveDamage)(int, int, int32_t, uint16_t) = nullptr;
uint32_t (*VaskHook_ExpGained)(uint32_t) = nullptr;
int (*VaskHook_ItemUseKeeps)(uint16_t) = nullptr;
int (*VaskHook_CatchCertain)(void) = nullptr;

u32 (*VaskHook_FsysCacheRoom)(u32, u32, u32, u32) = nullptr;
void (*VaskHook_FsysCacheReserved)(u32, u32, u32) = nullptr;

void (*VaskHook_PadSticks)(s32, s8*, s8*, s8*, s8*) = nullptr;
void (*VaskHook_WindowReady)(uint32_t) = nullptr;

void (*VaskHook_FlagChanged)(int, uint32_t, uint32_t) = nullptr;
void (*VaskHook_TalkStarted)(uint32_t, uint32_t) = nullptr;
int32_t (*VaskHook_RoomLeave)(uint32_t, uint32_t, uint32_t, uint32_t) = nullptr;
void (*VaskHook_RoomEntryDone)(uint32_t, uint32_t) = nullptr;
uint32_t (*VaskHook_FirstRoom)(uint32_t) = nullptr;
void (*pc_room_entered_hook)(uint32_t) = nullptr;
void (*VaskHook_CharacterTalk)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) = nullptr;
int (*VaskHook_OldCryIndex)(void) = nullptr;
void (*VaskHook_WalkStick)(s8*, s8*, s8*, s8*) = nullptr;
void (*VaskHook_HeroEventScript)(uint32_t) = nullptr;
void* (*VaskHook_TalkTarget)(void) = nullptr;
s32 (*VaskHook_MoneyTaken)(s32) = nullptr;

void (*VaskHook_GlyphCode)(uint16_t) = nullptr;
const uint8_t* (*VaskHook_GlyphMissing)(uint32_t, uint16_t, int, int, int, const uint8_t**) = nullptr;
int (*VaskHook_GlyphFetch)(uint32_t, uint16_t, int, int, int, int, const uint8_t**, int*, int*) = nullptr;

int (*VaskHook_CameraSet)(const void*, int, const float (*)[4], const float*) = nullptr;
void (*VaskHook_ModelDraw)(const void*, const void*) = nullptr;
void (*VaskHook_RngBeforeDraw)(uint32_t*) = nullptr;
uint32_t VaskHook_RngFrameState = 0;
int VaskHook_RngFrameStatePending = 0;

int (*VaskHook_FrameSkipWait)(void) = nullptr;
int (*VaskHook_FrameRetraces)(void) = nullptr;
int (*VaskHook_FrameStep)(void) = nullptr;
void (*VaskHook_Ui2DDraw)(const VaskUi2DPiece*) = nullptr;
void (*VaskHook_2DPiece)(u32, u32, u32, u32) = nullptr;
s32 (*VaskHook_WindowCloseNow)(u32) = nullptr;
u32 (*VaskHook_MenuBackKeys)(u32) = nullptr;
s32 (*VaskHook_MenuWrap)(u32) = nullptr;
void* (*VaskHook_MenuDataExtra)(u32) = nullptr;
void* (*VaskHook_MenuExtra)(s32, u32) = nullptr;
void* (*VaskHook_MenuSprite)(u32, void*) = nullptr;
void (*VaskHook_ItemSpriteBox)(s32, s32, s16*, s16*, s16*, s16*) = nullptr;
void (*VaskHook_StadiumHeader)(s32, s32, s16*, s16*, s16*, s16*) = nullptr;
void (*VaskHook_CursorSpriteAt)(const void*, s16*, s16*) = nullptr;
void (*VaskHook_MessageBox)(u32, s32, s32) = nullptr;
s32 (*VaskHook_PcMenuCursor)(s8*, u16) = nullptr;
void (*VaskHook_PcMenuWheel)(s32, f32*, f32*, f32*) = nullptr;
void (*VaskHook_PcMenuRowPlace)(s32, f32*, f32*) = nullptr;
void (*VaskHook_PcMenuOpen)(void) = nullptr;
s32 (*VaskHook_PcMenuChoice)(s32) = nullptr;
void (*VaskHook_PcMenuExit)(void) = nullptr;
s32 (*VaskHook_PcMenuCloseTogether)(void) = nullptr;
void (*VaskHook_PcSaveStep)(s32) = nullptr;
int (*VaskHook_TmSkipAsk)(uint16_t) = nullptr;
int (*VaskHook_TmUsedCount)(uint16_t, int) = nullptr;
int (*VaskHook_RelivePickSlot)(void) = nullptr;
void (*VaskHook_CardTaskStart)(s32) = nullptr;
void (*VaskHook_CardTaskEnd)(s32, s32) = nullptr;
s32 (*VaskHook_CardMessageSkip)(s32, s32) = nullptr;
void (*VaskHook_MenuNameCopy)(void*, void*) = nullptr;
s32 (*VaskHook_FaceDrawHold)(u16) = nullptr;
void* (*VaskHook_FaceStandIn)(u16, u32) = nullptr;
s32 (*VaskHook_PortraitDeferRequest)(u16) = nullptr;
s32 (*VaskHook_PortraitRequestRefused)(u16) = nullptr;
s32 (*VaskHook_PortraitWaitRestart)(void) = nullptr;
void (*VaskHook_TopMenuOpen)(void) = nullptr;
s32 (*VaskHook_TopMenuChoice)(s32, s32*) = nullptr;
u32 (*VaskHook_TopMenuHelp)(s32) = nullptr;
void (*VaskHook_TopMenuHelpDrawn)(s32, u32, u8, void*) = nullptr;
u32 (*VaskHook_ContinueQuestion)(u32) = nullptr;
s32 (*VaskHook_ContinueInitialAnswer)(s32) = nullptr;
s32 (*VaskHook_ContinueSpot)(VaskFieldSpot*) = nullptr;
s32 (*VaskHook_NewGameInitialAnswer)(s32, s32) = nullptr;
u32 VaskHook_NameEntryCaller = 0;
void (*VaskHook_OptionsScreen)(s32) = nullptr;
s32 (*VaskHook_OptionsKeys)(void*, u32) = nullptr;
s32 (*VaskHook_OptionsCancelKeeps)(void) = nullptr;
s32 (*VaskHook_PauseMenuStep)(s32, u32*, u32*) = nullptr;
void (*VaskHook_FieldMenuOpen)(s32) = nullptr;
s32 (*VaskHook_FieldMenuChoice)(s32) = nullptr;
s32 (*VaskHook_FieldMenuItem)(s32) = nullptr;
void (*VaskHook_FieldMenuSpot)(VaskFieldSpot*) = nullptr;
s32 (*VaskHook_FieldMenuReopen)(void) = nullptr;
s32 (*VaskHook_FieldMenuUnduckMusic)(void) = nullptr;
s32 (*VaskHook_PartyCursorStart)(s32, u16) = nullptr;
s32 (*VaskHook_PartyPortraitWait)(s32, s32) = nullptr;
void (*VaskHook_PartySubmenuOpen)(s32, s32) = nullptr;
s32 (*VaskHook_PartySubmenuChoice)(s32, s32) = nullptr;
u32 (*VaskHook_TmLabel)(u32, void*, u16) = nullptr;
s32 (*VaskHook_BagOptions)(void*, s32, s32, s32, s32, u16) = nullptr;
s32 (*VaskHook_ItemUseAgain)(s32, u16, s32, s32, s32, s32*) = nullptr;
s32 (*VaskHook_PartyListHold)(s32, s32) = nullptr;
s32 (*VaskHook_ScentListOpen)(u16*, s32) = nullptr;
void (*VaskHook_ScentUsed)(u16, s32) = nullptr;
s32 (*VaskHook_NameEntryInput)(void*) = nullptr;
s32 (*VaskHook_NameEntryListBack)(s32, s32, u32) = nullptr;
s32 VaskHook_NameMenuCanLeave = 0;
void (*VaskHook_NameMenuLeft)(void) = nullptr;
void (*VaskHook_NameEntryCommit)(s32, s32, const u16*, void*) = nullptr;
s32 (*VaskHook_NameEntryDrawGrid)(void*) = nullptr;
s32 (*VaskHook_NameEntryCursorBox)(void*, s32*, s32*, f32*, f32*) = nullptr;
s32 (*VaskHook_NameEntryDrawName)(void*, void*, s32) = nullptr;
s32 (*VaskHook_NameEntryPreview)(void*, u16*) = nullptr;
s32 (*VaskHook_NameEntryPiece)(s32, s32, void*, void*) = nullptr;
s32 (*VaskHook_NameEntryDrawLabel)(s32, void*, void*) = nullptr;
void (*VaskHook_ParticleDraw)(void*, u32, u32) = nullptr;

}  // extern "C"
