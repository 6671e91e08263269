/* Records of the console GX interface that the game allocates and passes in. */
#ifndef PELORIN_GX_STRUCT_H
#define PELORIN_GX_STRUCT_H

#include "pelorin/gx_enum.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct GXColor {
  u8 r, g, b, a;
} GXColor;
typedef struct GXColorS10 {
  s16 r, g, b, a;
} GXColorS10;
/* The texture and TLUT views below hold host pointers, so these blocks are kept on an
 * 8-byte boundary. */
#if defined(__cplusplus)
#define PELORIN_GX_ALIGN8 alignas(8)
#else
#define PELORIN_GX_ALIGN8 _Alignas(8)
#endif
typedef struct GXTexObj {
  PELORIN_GX_ALIGN8 u32 dummy[16];
} GXTexObj;
typedef struct GXTlutObj {
  PELORIN_GX_ALIGN8 u32 dummy[10];
} GXTlutObj;

/* What a GXTexObj holds. The register images keep the console's bit layout so that a load
 * is the console's register writes; the rest describes the object to the texture cache,
 * which keys decoded textures on texObjId and re-decodes when texDataVersion moves. */
typedef struct GXTexObj_ {
  u32 mode0; /* wrap, filters, LOD bias, anisotropy; register address in bits 24-31 */
  u32 mode1; /* min/max LOD x 16 */
  u32 image0; /* width - 1, height - 1, low format bits; 0xFF in bits 24-31 until loaded */
  u32 image3;
  const void* userData;
  const void* data; /* texels in the console's tiled layout, in the caller's memory */
  u32 mWidth;
  u32 mHeight;
  u32 mFormat; /* GXTexFmt or GXCITexFmt; 0xFFFFFFFF when unset */
  GXTlut tlut; /* TLUT slot of a colour-indexed object */
  u32 texObjId; /* never 0 once initialised; never reused */
  u32 texDataVersion; /* raised whenever the texels behind data may have changed */
  u8 flags; /* GX_TEXOBJ_FLAG_* */
} GXTexObj_;

typedef struct GXTlutObj_ {
  u32 tlut; /* TLUT register image: palette format in bits 10-11 */
  u32 loadTlut0; /* TLUT load register 0 image */
  u16 numEntries;
  const void* data; /* palette entries as the console stores them, in the caller's memory */
  GXTlutFmt format;
  u32 tlutObjId; /* never 0 once initialised; never reused */
  u32 tlutDataVersion; /* raised whenever the entries behind data may have changed */
  u8 flags; /* only GX_OBJ_FLAG_EVICTED, and only in the emulated state's copies */
} GXTlutObj_;

#define GX_TEXOBJ_FLAG_MIPMAP 0x01
#define GX_TEXOBJ_FLAG_DIRECT 0x02
/* Never set by the interface: the emulated state marks its copy of an object whose cache
 * entry was evicted. */
#define GX_OBJ_FLAG_EVICTED 0x80
/* Opaque to the game; the lighting calls view its first 52 bytes as their own layout. */
typedef struct GXLightObj {
  u32 dummy[16];
} GXLightObj;
/* The command FIFO is the port's own, so nothing reads this record. */
typedef struct GXFifoObj {
  u8 pad[128];
} GXFifoObj;
typedef struct GXFogAdjTable {
  u16 r[10];
} GXFogAdjTable;

/* Lists of vertex descriptor entries and attribute formats, ended by GX_VA_NULL. */
typedef struct GXVtxDescList {
  GXAttr attr;
  GXAttrType type;
} GXVtxDescList;
typedef struct GXVtxAttrFmtList {
  GXAttr attr;
  GXCompCnt cnt;
  GXCompType type;
  u8 frac;
} GXVtxAttrFmtList;

/* The port's readback of frame-buffer points and copies: a stream of captures whose newest
 * finished results are read by key (DoredoReadbackCreateStream and its companions). */
typedef u64 DoredoReadbackStream;
typedef struct DoredoReadbackPeekRequest {
  u64 key;
  DoredoReadbackPeekKind kind;
  u16 x;
  u16 y;
} DoredoReadbackPeekRequest;
/* src: the destination address the game gave GXCopyTex. */
typedef struct DoredoReadbackCopySrc {
  u64 key;
  const void* src;
} DoredoReadbackCopySrc;
/* size: the bytes expected; found: set when a result of that size was copied to dest. */
typedef struct DoredoReadbackDest {
  u64 key;
  void* dest;
  u32 size;
  GXBool found;
} DoredoReadbackDest;

#ifdef __cplusplus
}
static_assert(sizeof(GXTexObj_) <= sizeof(GXTexObj) && alignof(GXTexObj_) <= alignof(GXTexObj),
              "GXTexObj_ must fit inside GXTexObj");
static_assert(sizeof(GXTlutObj_) <= sizeof(GXTlutObj) && alignof(GXTlutObj_) <= alignof(GXTlutObj),
              "GXTlutObj_ must fit inside GXTlutObj");
#endif

#endif
