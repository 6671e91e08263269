/* The console GX interface's texture and TLUT objects and texture-coordinate scales. */
#ifndef PELORIN_GX_TEXTURE_H
#define PELORIN_GX_TEXTURE_H

#include "pelorin/gx_enum.h"
#include "pelorin/gx_struct.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void GXInitTexObj(GXTexObj* obj, const void* data, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS,
                  GXTexWrapMode wrapT, GXBool mipmap);
void GXInitTexObjCI(GXTexObj* obj, const void* data, u16 width, u16 height, GXCITexFmt format, GXTexWrapMode wrapS,
                    GXTexWrapMode wrapT, GXBool mipmap, u32 tlut);
void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt, f32 minLod, f32 maxLod, f32 lodBias,
                     GXBool biasClamp, GXBool doEdgeLod, GXAnisotropy maxAniso);
void GXInitTexObjData(GXTexObj* obj, const void* data);
void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode wrapS, GXTexWrapMode wrapT);
void GXInitTexObjTlut(GXTexObj* obj, u32 tlut);
void GXInitTexObjFilter(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt);
void GXInitTexObjMaxLOD(GXTexObj* obj, f32 maxLod);
void GXInitTexObjMinLOD(GXTexObj* obj, f32 minLod);
void GXInitTexObjLODBias(GXTexObj* obj, f32 lodBias);
void GXInitTexObjBiasClamp(GXTexObj* obj, GXBool biasClamp);
void GXInitTexObjEdgeLOD(GXTexObj* obj, GXBool doEdgeLod);
void GXInitTexObjMaxAniso(GXTexObj* obj, GXAnisotropy maxAniso);
void GXInitTexObjUserData(GXTexObj* obj, void* userData);
void* GXGetTexObjUserData(const GXTexObj* obj);
/* Binds the object to a texture map; writes the map's register addresses into it. */
void GXLoadTexObj(GXTexObj* obj, GXTexMapID id);
u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, GXBool mipmap, u8 maxLod);
/* There is no texture memory: the texture cache follows data versions instead. */
void GXInvalidateTexAll(void);

void GXInitTlutObj(GXTlutObj* obj, const void* data, GXTlutFmt format, u16 entries);
void GXInitTlutObjData(GXTlutObj* obj, const void* data);
void GXLoadTlut(const GXTlutObj* obj, u32 idx);

void GXSetTexCoordScaleManually(GXTexCoordID coord, GXBool enable, u16 ss, u16 ts);
void GXSetTexCoordCylWrap(GXTexCoordID coord, GXBool sEnable, GXBool tEnable);
void GXSetTexCoordBias(GXTexCoordID coord, GXBool sEnable, GXBool tEnable);
void __GXFlushTextureState(void);

#ifdef __cplusplus
}

namespace doredo::gx::detail {
/* Sets the next identities handed out, so that tests can reach the wrap of a counter. */
void set_next_object_ids(u32 texObjId, u32 tlutObjId);
}  // namespace doredo::gx::detail
#endif

#endif
