/* Culling, clipping, scissor, the port's release calls and the texture-object getters. */
#ifndef PELORIN_GX_CULL_H
#define PELORIN_GX_CULL_H

#include "pelorin/gx_enum.h"
#include "pelorin/gx_struct.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void GXSetScissor(u32 left, u32 top, u32 width, u32 height);
void GXSetScissorBoxOffset(s32 x, s32 y);
void GXSetCullMode(GXCullMode mode);
void GXSetClipMode(GXClipMode mode);
void GXSetCoPlanar(GXBool enable);
void GXGetCullMode(GXCullMode* mode);
void GXGetScissor(u32* left, u32* top, u32* wd, u32* ht);

/* Hand the emulator's copy of an object back; the object itself stays the caller's. */
void GXDestroyTexObj(GXTexObj* obj);
void GXDestroyTlutObj(GXTlutObj* obj);
void GXDestroyCopyTex(void* dest);

void* GXGetTexObjData(const GXTexObj* tex_obj);
u16 GXGetTexObjWidth(const GXTexObj* tex_obj);
u16 GXGetTexObjHeight(const GXTexObj* tex_obj);
GXTexFmt GXGetTexObjFmt(const GXTexObj* tex_obj);
GXTexWrapMode GXGetTexObjWrapS(const GXTexObj* tex_obj);
GXTexWrapMode GXGetTexObjWrapT(const GXTexObj* tex_obj);
GXBool GXGetTexObjMipMap(const GXTexObj* tex_obj);
u32 GXGetTexObjTlut(const GXTexObj* tex_obj);
void GXGetTexObjAll(const GXTexObj* tex_obj, void** image_ptr, u16* width, u16* height, GXTexFmt* format,
                    GXTexWrapMode* wrap_s, GXTexWrapMode* wrap_t, u8* mipmap);

#ifdef __cplusplus
}
#endif

#endif
