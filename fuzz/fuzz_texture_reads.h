// What drawing an engine texture makes the texture cache read, read here, in the fuzz
// target's own instrumented code, so that AddressSanitizer sees every byte: the texels of
// the levels drawing samples (the texture object as the engine's texture loader built it,
// with the level range the engine's texture binding gives it) and the palette. The sizes
// are the texture cache's own, and so are its region checks: a source it would refuse is
// not read. Call `known_memory` once with the target's memory, so that the target's low memory counts as a region
// textures may lie in, as console memory does.
#pragma once

#include <cstdint>

#include "doredo/gx/texture_keys.hpp"
#include "fuzz_low_memory.h"
#include "kx/kx_texture.h"
#include "pelorin/gx.h"
#include "pelorin/gx_struct.h"

namespace vaskfuzz {

inline void known_memory(const LowMemory& memory) {
  doredo::gx::texture::add_source_region(reinterpret_cast<const void*>(memory.base()), LowMemory::kSize);
}

inline uint32_t sum_bytes(const void* data, uint64_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  uint32_t sum = 0;
  for (uint64_t i = 0; i < size; ++i) sum += p[i];
  return sum;
}

// Reads what the texture cache reads of a texture handle the engine's loader returned.
inline uint32_t read_like_the_texture_cache(KXtextureHandle* h) {
  namespace tex = doredo::gx::texture;
  PcKxTextureObjs* o = pc_kx_texture_objs(h);
  GXTexObj obj = o->texObj;
  // The level range the engine's texture binding (gfxLoadTexture) sets before a draw.
  GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0.0f, f32(h->mipLevels > 0 ? h->mipLevels - 1 : 0), 0.0f, GX_FALSE,
                  GX_FALSE, GX_ANISO_1);
  const auto& rec = *reinterpret_cast<const GXTexObj_*>(&obj);
  const tex::EffectiveTexture eff = tex::effective_texture(rec);
  const uint64_t size = tex::texture_source_size(eff.format, eff.width, eff.height, eff.mipCount);
  uint32_t sum = 0;
  if (tex::source_in_region(rec.data, size)) sum += sum_bytes(rec.data, size);
  if (KXtextureHasPalette(h)) {
    const auto& tlut = *reinterpret_cast<const GXTlutObj_*>(&o->tlutObj);
    const uint64_t bytes = tex::tlut_source_size(tlut.numEntries);
    if (tex::source_in_region(tlut.data, bytes)) sum += sum_bytes(tlut.data, bytes);
  }
  return sum;
}

}  // namespace vaskfuzz
