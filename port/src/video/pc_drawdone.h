// Draw-done and draw-sync brought back to the game thread, the GX performance counters,
// the fog range-adjustment table and the movie player's frame draw.
//
// The GX decoder reports a draw-done on its own thread. Under the real clock the report
// is posted as a console interrupt and the game's callback runs at the game thread's next
// interrupt point. Under the replay clock the report only raises a count, and the game
// thread delivers it at interrupt points after draining the decoder, so the callback runs
// at the same points on every machine however fast the decoder is.
#pragma once

#include "pelorin/gx.h"
#include "pelorin/mtx.h"
#include "pelorin/types.h"
#include "pelorin/vi.h"
#include "vask/bridge/video.h"

#ifdef __cplusplus
extern "C" {
#endif

// fn_800B90A4, GXWaitDrawDone, GXSetCopyClamp, GXSetDrawSync, GXSetDrawSyncCallback and the counters the
// game reads are in vask/bridge/video.h.
u16 GXReadDrawSync(void);

u32 GXReadGP1Metric(void);
void GXReadGPMetric(u32* cnt0, u32* cnt1);

// Called at every replay-clock retrace.
void pc_gx_virtual_retrace(void);
// The draw-done step of a replay-clock retrace. Draw-dones are delivered at the interrupt
// point that runs the retrace, after it, never by the retrace itself: the step only calls
// pc_gx_virtual_retrace.
void pc_vi_draw_done_retrace_step(void);

// The movie player's frame draw (THPGXYuv2RgbSetup and friends) is in vask/bridge/video.h.

// Tests: forgets every callback, count and token, and the movie's texture size.
void pc_drawdone_reset(void);

#ifdef __cplusplus
}  // extern "C"
#endif
