// The engine's textures: a 128-byte handle per texture in console memory (the same layout,
// big-endian, heads a texture inside game data) with its size, engine format, palette, mip
// levels, filters and wraps, the addresses of its pixel levels, and the GX objects it is
// drawn through. Textures are created for render-to-texture effects and screen copies,
// loaded from game data, lent to the CPU, filled from the frame buffer, and converted
// between the hardware tile layout and plain rows.
#pragma once

#include "pelorin/gx.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KXtextureHandle {
  u16 width, height;
  u8 bitsPerPixel;
  u8 mipLevels;  // levels including level 0
  u8 inUse;
  u8 dirty;  // GX object (re)initialised, or filters or wraps changed
  s32 format;
  u32 tlutFormat;  // 1 IA8, 2 RGB565, 3 RGB5A3
  u32 wrapS, wrapT;
  u32 minFilter, magFilter, mipFilter;
  u16 memHandle;
  u16 pad;
  u32 mipData[8];  // console addresses of the levels (offsets in game data)
  u32 tlutData;
  u32 totalSize;
  u16 refCount;
  u16 unk52;
  u8 gxTexObj[32];  // the tag word once converted
  u8 gxTlutObj[12];
} KXtextureHandle;

// The host's GX objects of one handle.
typedef struct PcKxTextureObjs {
  GXTexObj texObj;
  GXTlutObj tlutObj;
} PcKxTextureObjs;

// The pool.
extern KXtextureHandle* lbl_8047ABF4;
extern u32 lbl_8047ABF8;
extern u16 lbl_8047ABF0;

void KXtextureInit(u32 count);
KXtextureHandle* KXtextureCreate(s32 width, s32 height, s32 format, s32 tlutFormat, u8 mipLevels);
KXtextureHandle* KXtextureLoad(KXtextureHandle* header);
void fn_800EFD14(KXtextureHandle* handle, u16 memHandle);
void KXtextureFree(KXtextureHandle* handle);
void* KXtextureLockImage(KXtextureHandle* handle, u8 level);
void KXtextureUnlockImage(KXtextureHandle* handle);
void KXtextureSetFilter(KXtextureHandle* handle, u32 minFilter, u32 magFilter, u32 mipFilter);
void KXtextureSetWrap(KXtextureHandle* handle, u32 wrapS, u32 wrapT);
u16 KXtextureGetXsize(const KXtextureHandle* handle);
u16 KXtextureGetYsize(const KXtextureHandle* handle);
s32 KXtextureGetFormat(const KXtextureHandle* handle);
u32 KXtextureGetTlutFormat(const KXtextureHandle* handle);
u32 KXtextureGetMiplevels(const KXtextureHandle* handle);
s32 KXtextureGetGXformat(const KXtextureHandle* handle, u8 forDrawing);
u8 KXtextureConvertFromHW(KXtextureHandle* handle, u8 clear);
void fn_800EF098(KXtextureHandle* handle);
void KXtextureConvertToHW(KXtextureHandle* handle);
PcKxTextureObjs* pc_kx_texture_objs(KXtextureHandle* handle);
// Whether the format draws through a palette.
u8 KXtextureHasPalette(const KXtextureHandle* handle);
// Why a texture header at the start of `bytes` bytes of game data cannot be loaded, or null
// when it can: its size and format must be ones the engine draws, and every level it names
// (with the chain of levels the GPU reads from the first) and its palette must lie inside
// those bytes. A header converted before is read as converted, its addresses against the
// same bytes.
const char* pc_kx_texture_refusal(const KXtextureHandle* header, u32 bytes);
// KXtextureLoad for a header that heads `bytes` bytes of game data; null, with a log line
// that says why, when pc_kx_texture_refusal refuses it.
KXtextureHandle* pc_kx_texture_load_checked(KXtextureHandle* header, u32 bytes);

#ifdef __cplusplus
}  // extern "C"
#endif
