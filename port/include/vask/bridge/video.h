/* What the game calls of the port's video service: the game-frame counter of the retrace
 * wait, and the GX draw sync and performance counters, which the port brings back to the
 * game thread (port/src/video). */
#pragma once

#include <stdint.h>

#include "pelorin/gx_manage.h"
#include "pelorin/gx_state.h"
#include "pelorin/gx_struct.h"
#include "pelorin/mtx.h"
#include "pelorin/types.h"
#include "pelorin/vi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The game frame: calls of VIWaitForRetrace so far. */
extern volatile uint32_t pc_vi_heartbeat;

/* Called once a game frame with the new game frame, when set: after the frame is counted,
 * before the event log. The game's diagnostics keep the one they find and call it first. */
extern void (*pc_vi_frame_hook)(unsigned game_frame);

/* 1 when the frame-time log (VASK_FRAME_TIMES) is on and covers the current game frame. */
int pc_vi_frame_times_active(void);

/* The game's per-frame log of room-model materials, which the engine registers when it has
 * one; the retrace wait calls it with the current game frame before advancing it. */
extern void (*pc_vi_mapobj_tick)(u32 game_frame);

/* Draw sync: the token written into the command stream, read back once the GPU passed it;
 * the callback runs on the game thread with the token. */
void GXSetDrawSync(u16 token);
GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback callback);

/* The GPU's performance counters, as the performance meter reads them; on the PC they
 * count nothing and read 0. */
void GXSetGPMetric(u32 perf0, u32 perf1);
void GXClearGPMetric(void);
u32 GXReadGP0Metric(void);

/* The hand-over of a finished frame (the scene graph's frame copy calls it): ends and
 * presents the recorded GX frame and begins the next. */
void pc_vi_display_copy(void);

/* The game's GX draw-done callback, run on the game thread when an issued draw-done has
 * completed (null removes it); gives the previous one. */
GXDrawDoneCallback fn_800B90A4(GXDrawDoneCallback callback);
/* Waits until everything issued has been drawn; gives up with a log line after 100 ms. */
void GXWaitDrawDone(void);
/* The copy clamp (1 top, 2 bottom); no effect on the PC. */
void GXSetCopyClamp(u32 clamp);

/* The fog range adjustment's table for a screen `width` pixels wide under a projection. */
void GXInitFogAdjTable(GXFogAdjTable* table, u16 width, const Mtx44 projection);

/* The movie player's frame draw: the GX set-up that turns Y, U and V planes into colour,
 * one textured quad of the planes at (x, y), and the GX state restored afterwards. */
void THPGXYuv2RgbSetup(const GXRenderModeObj* rm);
void THPGXYuv2RgbDraw(u8* y_data, u8* u_data, u8* v_data, s16 x, s16 y, s16 texture_width, s16 texture_height,
                      s16 polygon_width, s16 polygon_height);
void THPGXRestore(void);

#ifdef __cplusplus
} /* extern "C" */
#endif
