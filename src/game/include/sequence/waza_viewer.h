// The move viewer: the game's own tool for looking at move-effect sequences outside a
// battle, in a room of kind 4. In the file mode (engine minor version 2) it loads an owner
// resource and a sequence file named in a command file and polls that file for new
// commands; in the model mode it builds a user and a target from the work area the port's
// viewer fills and plays a move's parts on them. The sequence code reports its failures
// here for display.
#pragma once

#include "moves/waza_effect.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Failure bits the sequence code reports (collected only in the file mode's engine).
enum {
  WAZA_VIEWER_ERROR_KIND = 0x1,  // a bad entry kind
  WAZA_VIEWER_ERROR_JOINT = 0x2,  // a missing attach joint
  WAZA_VIEWER_ERROR_NO_MODEL = 0x4,  // an owner without a model
  WAZA_VIEWER_ERROR_PARTICLES = 0x20,  // a failed particle entry
  WAZA_VIEWER_ERROR_EFFECT = 0x80,  // a failed effect entry
  WAZA_VIEWER_ERROR_SOUND = 0x100,  // a failed sound
  WAZA_VIEWER_ERROR_NO_ANIMATION = 0x200,  // a model without joint animations
  WAZA_VIEWER_ERROR_NO_TEXTURE_ANIMATION = 0x400,  // a model without texture animations
};

// Control byte bits.
enum {
  WAZA_VIEWER_SHOW_ATTACH = 0x1,
  WAZA_VIEWER_CAMERA = 0x2,  // the sequence drives the move camera
  WAZA_VIEWER_SHOW_STATE = 0x4,
  WAZA_VIEWER_BACKDROP = 0x8,
};

// The work area the port's viewer writes and the model mode reads (32-bit words).
typedef struct WazaViewerWork {
  u32 owner[2];  // console addresses of the user (slot 0) and the target (slot 1)
  u32 slot;  // current slot
  u32 rebuild;
  u32 playThrough;
  u32 userSide;  // 0 trainer, else creature
  u32 userModel;
  u32 motion;
  u32 playMotion;  // non-zero: the play button plays `motion` instead
  u32 userShiny;
  u32 targetSide;
  u32 targetModel;
  u32 targetShiny;
  u32 sequenceId;
  u32 variant;
  u32 partSelector;  // 1: part 3 on the user; 2: part 4 on the user; else parts 1 and 2
  u32 ownerOnly;  // build the user alone and look at it
  u32 resourceHandle;  // heap handle of the loaded owner resource
} WazaViewerWork;

// A camera preset of the game data: the scene camera's direction, position and view.
typedef struct WazaViewerCamPreset {
  f32 direction[3], position[3], view[3];
} WazaViewerCamPreset;

// The viewer's state.
typedef struct WazaViewerState {
  u8 mode;  // 0 file mode, 1 model mode
  u8 ctrl;
  s8 attachPoint;  // -1 all
  u8 loadState;  // 0 nothing, 1 owner, 2 owner and sequence
  u32 errors;
  s32 countdown;  // ticks to the next poll of the command file
  u32 thread;  // console address of the viewer's KX thread
  u32 task;
  u32 filter;  // console address of the full-screen colour filter
  u8 vtrWasActive;
  u8 pad[3];
  u16 sequenceHandle;  // heap handle of the loaded sequence file
  u16 pad2;
  char sequencePath[512];
  char modelPath[512];
  char colourPath[512];
  u32 options[2];
  u8 backdropShown;  // the room's models are hidden behind the backdrop
  s8 moveUp, moveSide;  // the free camera's steady moves: -1, 0 or 1 along each axis
  u8 pad3;
} WazaViewerState;

extern WazaViewerState wazaViewerState;
extern WazaViewerWork wazaViewerWork;
// Game data: the command file's path and the camera presets 0 to 2.
extern char wazaViewerCommandPath[512];
extern WazaViewerCamPreset wazaViewerCamPresets[3];

// The command file's layout: word 0 the new-command flag (1), word 1 unused, three paths of
// 512 bytes from byte 8, a 64-bit options word at byte 1544.
#define WAZA_VIEWER_COMMAND_BYTES 1552
#define WAZA_VIEWER_COLOUR_BYTES 20

void wazaViewerSetErrorFlag(u32 bits);

// Game data: the error lines' texts by bit (0x1 to 0x400) and the frame-control tool's
// fourth state; empty until start-up fills them.
#define WAZA_VIEWER_ERROR_BITS 11
extern char wazaViewerErrorTexts[WAZA_VIEWER_ERROR_BITS][64];
extern char wazaViewerOtherStateText[64];

void wazaViewerThread(void);
// The per-frame task (kind 1, priority 127).
void wazaViewerUpdate(u32 taskId, void* param);
void wazaViewerInit(void);
void wazaViewerResetAndLoad(void);
u8 wazaViewerLoadSequenceFiles(u32 slot);
u8 wazaViewerApplyColorFile(void);
void wazaViewerUpdateModels(void);
void wazaViewerUpdatePlayMode(void);
// Reads the command file and, when it holds a new command, resets and loads from it.
void wazaViewerPollCommandFile(void);
// Pad 1: the file mode's free camera, the motion slot, the attach point and play.
void wazaViewerUpdateInput(void);
// Overlays: attach points, the backdrop (bit 3), the error lines, the frame-control state
// and the owner's motion slot.
void wazaViewerDrawAttachPoints(WazaEffect* owner);
void wazaViewerDrawBackdrop(WazaEffect* owner);
void wazaViewerDrawErrors(void);
void wazaViewerDrawPlayState(void);
void wazaViewerDrawMotionSlot(WazaEffect* owner);
// The attach points' size for GXSetPointSize: 255 x min(1, 256 f / (distance x fov)), f from
// the size class.
f32 wazaViewerAttachPointSize(s32 sizeClass, f32 distance, f32 fov);

#ifdef __cplusplus
}  // extern "C"
#endif
