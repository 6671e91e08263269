/* Start-up of the GX interface, the deferred-register flush and draw-done. */
#ifndef PELORIN_GX_MANAGE_H
#define PELORIN_GX_MANAGE_H

#include "pelorin/gx_struct.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*GXDrawDoneCallback)(void);

/* Resets the API-side record and sends the whole default state; base and size are the
 * console FIFO's and are only remembered. */
GXFifoObj* GXInit(void* base, u32 size);
/* Sends the registers still waiting in the deferred state; does not hand anything over. */
void GXFlush(void);
/* Writes a draw-done marker and waits until the processor has decoded everything. */
void GXDrawDone(void);
/* Writes a draw-done marker and hands the stream over without waiting. */
void GXSetDrawDone(void);
/* Installs the callback the processor thread calls at a draw-done marker; returns the
 * previous one. */
GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback callback);
/* Called on the game thread each time GXSetDrawDone has handed a marker over. */
void DoredoSetDrawDoneIssuedHook(void (*hook)(void));
void GXPixModeSync(void);
void GXTexModeSync(void);

#ifdef __cplusplus
}
#endif

#endif
