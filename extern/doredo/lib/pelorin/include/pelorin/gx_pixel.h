/* Fog, blending, depth and frame-buffer format, and the port's Z log of GX calls. */
#ifndef PELORIN_GX_PIXEL_H
#define PELORIN_GX_PIXEL_H

#include <stdbool.h>

#include "pelorin/gx_enum.h"
#include "pelorin/gx_struct.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void GXSetFog(GXFogType type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor color);
void GXSetFogColor(GXColor color);
void GXSetFogRangeAdj(GXBool enable, u16 center, GXFogAdjTable* table);
void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op);
void GXSetColorUpdate(GXBool enabled);
void GXSetAlphaUpdate(GXBool enabled);
void GXSetDither(GXBool dither);
void GXSetDstAlpha(GXBool enabled, u8 value);
void GXSetZMode(GXBool compare_enable, GXCompare func, GXBool update_enable);
void GXSetZCompLoc(GXBool before_tex);
void GXSetPixelFmt(GXPixelFmt pix_fmt, GXZFmt16 z_fmt);

/* Read-back of the pixel-engine state the setters above last stored, for diagnostics. */
void GXGetBlendMode(GXBlendMode* type, GXBlendFactor* src, GXBlendFactor* dst, GXLogicOp* op);
void GXGetColorUpdate(GXBool* enabled);
void GXGetAlphaUpdate(GXBool* enabled);
void GXGetDither(GXBool* dither);
void GXGetDstAlpha(GXBool* enabled, u8* value);
void GXGetZMode(GXBool* compare_enable, GXCompare* func, GXBool* update_enable);
void GXGetZCompLoc(GXBool* before_tex);
void GXSetFieldMask(GXBool odd_mask, GXBool even_mask);
void GXSetFieldMode(GXBool field_mode, GXBool half_aspect_ratio);

/* The game frame the Z log compares with its range; the retrace wait advances it. */
extern u32 vask_gx_zlog_frame;
/* 1 while VASK_GX_ZLOG selects the current game frame. */
int vask_gx_zlog_on(void);
/* One Z log line with the call's return addresses; callers test vask_gx_zlog_on first. */
void vask_gx_zlog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
/* Forgets the Z log's one-time reading of VASK_GX_ZLOG and its range (tests). */
void vask_gx_zlog_reset(void);

#ifdef __cplusplus
}
#endif

#endif
