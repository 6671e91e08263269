// The debug menu's move viewer entries: switches of the viewer's control byte, and starting
// and stopping the viewer's room.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The menu room the viewer runs in.
#define DBG_WAZA_VIEWER_ROOM 999u

// Each flips one bit of the viewer's control byte and ends the menu (0): advance the move
// camera with the sequence, the backdrop that holds the room still behind the model, the
// play-state text, and the attach-point dots that show the model's bounds.
s32 dbgMenuWazaViewerAdvanceToggle(s32 index, s32 row);
s32 dbgMenuWazaViewerPauseToggle(s32 index, s32 row);
s32 dbgMenuWazaViewerOverlayToggle(s32 index, s32 row);
s32 dbgMenuWazaViewerBoundsToggle(s32 index, s32 row);
// Closes menu 19 when open; unless the viewer runs, warps to its room and yields a frame.
s32 dbgMenuWazaDebugStart(s32 index, s32 row);
// While the viewer runs, ends the room's script threads as a battle's end does.
s32 dbgMenuWazaDebugStop(s32 index, s32 row);
// Whether the viewer's room is running (its thread exists).
s32 dbgMenuWazaViewerIsActive(void);

#ifdef __cplusplus
}  // extern "C"
#endif
