/* The console GX interface's frame-buffer copies and video scaling. Texture copies are
 * emulated on the FIFO processor; display copies do nothing, because the frame core
 * presents the picture itself. */
#ifndef PELORIN_GX_FRAME_BUFFER_H
#define PELORIN_GX_FRAME_BUFFER_H

#include "pelorin/gx_enum.h"
#include "pelorin/gx_struct.h"
#include "pelorin/types.h"
#include "pelorin/vi.h"

#ifdef __cplusplus
extern "C" {
#endif

#define VI_TVMODE_NTSC_INT 0
#define VI_TVMODE_PAL_INT 4
#define VI_XFBMODE_SF 0
#define VI_XFBMODE_DF 1

/* The console's predefined render modes; writable, as the game may patch them. */
extern GXRenderModeObj GXNtsc480IntDf;
extern GXRenderModeObj GXNtsc480Int;
extern GXRenderModeObj GXPal528IntDf;
extern GXRenderModeObj GXMpal480IntDf;

void GXSetTexCopySrc(u16 left, u16 top, u16 wd, u16 ht);
void GXSetTexCopyDst(u16 wd, u16 ht, GXTexFmt fmt, GXBool mipmap);
void GXSetCopyClear(GXColor color, u32 depth);
void GXCopyTex(void* dest, GXBool clear);

void GXSetDispCopySrc(u16 left, u16 top, u16 wd, u16 ht);
void GXSetDispCopyDst(u16 wd, u16 ht);
void GXSetCopyFilter(GXBool aa, u8 samplePattern[12][2], GXBool vf, u8* vfilter);
void GXSetDispCopyGamma(GXGamma gamma);
u32 GXSetDispCopyYScale(f32 vscale);
void GXCopyDisp(void* dest, GXBool clear);

f32 GXGetYScaleFactor(u16 efbHeight, u16 xfbHeight);
u16 GXGetNumXfbLines(u16 efbHeight, f32 yScale);
void GXAdjustForOverscan(const GXRenderModeObj* rmin, GXRenderModeObj* rmout, u16 hor, u16 ver);

#ifdef __cplusplus
}
#endif

#endif
