/* The port's own additions to the GX interface, and the console's FIFO management, which
 * has nothing to manage here because the command FIFO is the port's. */
#ifndef PELORIN_GX_DOREDO_H
#define PELORIN_GX_DOREDO_H

#include <stdbool.h>

#include "pelorin/gx_enum.h"
#include "pelorin/gx_struct.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void GXPushDebugGroup(const char* label);
void GXPopDebugGroup(void);
void GXInsertDebugMarker(const char* label);
void DoredoSetViewportPolicy(DoredoViewportPolicy policy);
void DoredoGetRenderSize(u32* width, u32* height);
/* Sends pending state and waits until the processor has decoded everything. */
void DoredoGXSync(void);
void DoredoSetDrawsBlocking(bool blocking);
void GXSetViewportRender(f32 left, f32 top, f32 wd, f32 ht, f32 nearz, f32 farz);
void GXSetScissorRender(u32 left, u32 top, u32 wd, u32 ht);
/* mtx: sixteen floats, the 4 x 4 projection row by row. */
void GXSetProjectionFull(const void* mtx);
void GXQSetPolygonOffset(f32 mFrontOffset, f32 mFrontScale, f32 mBackOffset, f32 mBackScale, f32 mClamp);
/* view: three rows of four floats; interest: a point, or null. */
void GXVaskSmoothCamera(u64 id, s32 renderPass, const f32* view, const f32* interest);
void GXVaskSmoothModel(u64 jobj, u64 pobj, u64 root, u32 slots);
void GXVaskSmoothParticle(u64 particle, u32 guard, u32 life);
void GXVaskSmooth2D(u32 kind, u32 variant, u32 id, u32 valueBits);
void GXCreateFrameBuffer(u32 width, u32 height);
void GXRestoreFrameBuffer(void);

/* Readback without a stall: captures are recorded into the command stream and their results
 * read some frames later, the newest finished capture of the stream by key. The captures
 * return GX_TRUE when recorded; DoredoReadbackGet returns GX_TRUE when at least one result
 * was delivered. */
DoredoReadbackStream DoredoReadbackCreateStream(void);
void DoredoReadbackDestroyStream(DoredoReadbackStream stream);
GXBool DoredoReadbackCapturePeeks(DoredoReadbackStream stream, const DoredoReadbackPeekRequest* requests, u32 count);
GXBool DoredoReadbackCaptureCopies(DoredoReadbackStream stream, const DoredoReadbackCopySrc* sources, u32 count);
GXBool DoredoReadbackGet(DoredoReadbackStream stream, DoredoReadbackDest* dests, u32 count);

void GXInitFifoBase(GXFifoObj* fifo, void* base, u32 size);
void GXInitFifoPtrs(GXFifoObj* fifo, void* readPtr, void* writePtr);
void GXSetCPUFifo(GXFifoObj* fifo);
void GXSetGPFifo(GXFifoObj* fifo);
GXFifoObj* GXGetCPUFifo(void);
GXFifoObj* GXGetGPFifo(void);
void GXSaveCPUFifo(GXFifoObj* fifo);
void GXGetFifoPtrs(GXFifoObj* fifo, void** readPtr, void** writePtr);
void GXGetGPStatus(GXBool* overhi, GXBool* underlow, GXBool* readIdle, GXBool* cmdIdle, GXBool* brkpt);
void GXPokeAlphaRead(GXAlphaReadMode mode);

#ifdef __cplusplus
}
#endif

#endif
