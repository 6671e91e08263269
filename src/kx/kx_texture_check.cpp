// The check of texture headers that come inside game data, before the engine's texture
// module converts one: its own file, so that programs which replace the module (tests)
// still check what they load.
#include <string.h>

#include "kx/kx_log.h"
#include "kx/kx_texture.h"
#include "kx_texture_formats.h"
#include "pelorin/gx.h"

using kxtexture::Format;
using kxtexture::format_of;
using kxtexture::kTag;
using kxtexture::swap16;
using kxtexture::swap32;

extern "C" {

const char* pc_kx_texture_refusal(const KXtextureHandle* header, u32 bytes) {
  if (header == nullptr) return "there is no header";
  if (bytes < sizeof(KXtextureHandle)) return "the data is shorter than a texture header";
  u32 tag;
  memcpy(&tag, header->gxTexObj, 4);
  const bool converted = tag == kTag;
  const auto half = [converted](u16 v) { return converted ? v : swap16(v); };
  const auto word = [converted](u32 v) { return converted ? v : swap32(v); };
  const u64 base = reinterpret_cast<uintptr_t>(header);
  // An offset of the disc's header, or an address of a converted one, as an offset.
  const auto offset_of = [&](u32 v) -> u64 { return converted ? (v >= base ? u64(v) - base : ~u64(0)) : u64(v); };
  const u32 width = half(header->width), height = half(header->height);
  if (width == 0 || height == 0 || width > 1024 || height > 1024) return "its size is not one GX draws";
  const Format* f = format_of(s32(word(u32(header->format))));
  if (f == nullptr) return "its format is not one the engine knows";
  if (header->mipLevels == 0) return "it has no level";
  const u32 levels = header->mipLevels < 8 ? header->mipLevels : 8;
  const GXBool mip = header->mipLevels > 1 ? GX_TRUE : GX_FALSE;
  // The GPU reads the chain of all levels from the first, as GX lays them out.
  const u64 first = offset_of(word(header->mipData[0]));
  const u64 chain = GXGetTexBufferSize(u16(width), u16(height), u32(f->gx), mip, header->mipLevels);
  if (first > bytes || chain > bytes - first) return "its levels run past the data";
  for (u32 l = 1; l < levels; ++l) {
    const u64 at = offset_of(word(header->mipData[l]));
    const u32 w = width >> l != 0 ? width >> l : 1, h = height >> l != 0 ? height >> l : 1;
    if (at > bytes || GXGetTexBufferSize(u16(w), u16(h), u32(f->gx), GX_FALSE, 0) > bytes - at)
      return "a level runs past the data";
  }
  const u32 tlut = word(header->tlutData);
  if (f->entries != 0) {
    const u64 at = tlut != 0 ? offset_of(tlut) : ~u64(0);
    if (at > bytes || u64(f->entries) * 2 > bytes - at) return "its palette runs past the data";
  } else if (tlut != 0 && offset_of(tlut) > bytes) {
    return "its palette word points past the data";
  }
  return nullptr;
}

KXtextureHandle* pc_kx_texture_load_checked(KXtextureHandle* header, u32 bytes) {
  if (const char* why = pc_kx_texture_refusal(header, bytes)) {
    KXlogWrite("KXtexture: texture at 0x%X of %d bytes refused: %s\n", u32(reinterpret_cast<uintptr_t>(header)),
               s32(bytes), why);
    return nullptr;
  }
  return KXtextureLoad(header);
}

}  // extern "C"
