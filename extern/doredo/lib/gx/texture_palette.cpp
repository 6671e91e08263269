// Colour-index textures: static palette textures expanded on the CPU and cached by object
// (with the palette's identity and version) and by content (with the palette's bytes);
// dynamic palette textures converted on the GPU from a frame-buffer copy before the pass
// that draws them, again whenever the copy changes; and the one-row palette textures and
// TLUT records they use.
#include <algorithm>

#include <xxhash.h>

#include "doredo/gfx/tex_palette_conv.hpp"
#include "texture_internal.hpp"

namespace doredo::gx::texture {
namespace detail {
namespace {

constexpr const char* kStaticLabel = "GX Static Palette Texture";

// The palette of a TLUT slot as a one-row texture; null when it cannot be made.
gfx::TextureHandle make_tlut_texture(const GXTexObj_& obj, const GXTlutObj_& tlut) {
  // A palette entry takes two bytes, so 16 entries make 32 bytes.
  const uint64_t size = tlut_source_size(tlut.numEntries);
  if (tlut.numEntries == 0) {
    // Bit 62 keeps TLUT ids apart from texture object ids, which share this set; addresses of
    // objects without an id are marked with bit 63.
    if (state().refusalsLogged.insert(uint64_t{tlut.tlutObjId} | (uint64_t{1} << 62)).second) {
      Log.warn("TLUT object {} has no entries: texture object {} binds no texture", tlut.tlutObjId, obj.texObjId);
    }
    return nullptr;
  }
  // The range check has to come before the upload, which reads the palette's bytes.
  if (!source_allowed(obj, tlut.data, size, "palette")) return nullptr;
  return gfx::new_static_texture_2d(tlut.numEntries, 1, 1, gfx::tlut_texture_format(static_cast<uint32_t>(tlut.format)),
                                    {static_cast<const uint8_t*>(tlut.data), size}, true, "Loaded TLUT");
}

// The key joins the copy texture's identity with the palette's bytes, format and entry count, but
// not the TLUT object's id, so two TLUT objects with equal contents share one converted texture.
// An edited palette gets a new key, and the old entry idles until the sweep.
DynamicPaletteKey make_dynamic_palette_key(const GXTexObj_& obj, const CopyTextureRef& copy, uint16_t tlutEntries,
                                           const void* tlutData, uint32_t tlutFormat) {
  DynamicPaletteKey key;
  key.sourceIdentity = copy.handle.get();
  const bool noImage = obj.image0 == 0xFFFFFFFFu;
  // Explicit sizes win over the packed register word, which stores each side minus one. For image0
  // 0x907C3F the low ten bits are 63, giving width 64, the next ten are 31, giving height 32, and
  // the format is 9. A word of all ones means no image and gives 0.
  key.width = obj.mWidth != 0 ? obj.mWidth : noImage ? 0 : (obj.image0 & 0x3FF) + 1;
  key.height = obj.mHeight != 0 ? obj.mHeight : noImage ? 0 : ((obj.image0 >> 10) & 0x3FF) + 1;
  key.format = obj.mFormat != 0xFFFFFFFFu ? obj.mFormat : (obj.image0 >> 20) & 0xF;
  key.tlutFormat = tlutFormat;
  key.tlutEntries = tlutEntries;
  const uint64_t size = tlut_source_size(tlutEntries);
  // A palette past the end of its region is never read (its texture was refused).
  const bool readable = size != 0 && tlutData != nullptr && source_in_region(tlutData, size);
  key.tlutHash = readable ? XXH3_64bits(tlutData, size) : 0;
  return key;
}

// Erases the cached textures decoded on the CPU with this record's palette: the palette
// now also serves a dynamic palette, whose texture is made from the slot's current data.
void drop_static_users(TlutObjectCache& record) {
  CacheState& s = state();
  // The set is moved out first, so the loop walks a local copy that no change to the record can
  // disturb.
  const absl::flat_hash_set<uint32_t> users = std::move(record.staticTextureUsers);
  record.staticTextureUsers.clear();
  for (uint32_t texObjId : users) {
    auto entry = s.textureObjects.find(texObjId);
    if (entry == s.textureObjects.end()) continue;
    // Copied before the erase, which destroys the entry it is read from.
    const uint64_t replacementId = entry->second.replacementId;
    s.textureObjects.erase(entry);
    // The TLUT id is passed as 0 because this record's user set has already been emptied above.
    clear_texture_dependency(texObjId, 0, replacementId);
  }
}

}  // namespace

// Returns the converted texture for a copy drawn through a palette, queueing a GPU conversion only
// when the entry has not yet seen the copy's current revision. The caller gets null when the copy
// has no texture, or when the palette or target texture cannot be made.
gfx::TextureHandle resolve_dynamic_palette(const GXTexObj_& obj, const GXTlutObj_& tlut, const CopyTextureRef& copy) {
  CacheState& s = state();
  if (!copy.handle) return nullptr;

  gfx::TextureHandle tlutTexture;
  if (tlut.tlutObjId != 0) {
    TlutObjectCache& record = s.tluts[tlut.tlutObjId];
    record.lastUsedFrame = s.frameCount;
    // The version decides whether the uploaded palette is still current. A failed upload leaves a
    // null handle, so the next call tries again even at the same version.
    if (record.tlutTexture.handle && record.tlutTexture.tlutDataVersion == tlut.tlutDataVersion) {
      tlutTexture = record.tlutTexture.handle;
    } else {
      if (!record.staticTextureUsers.empty()) drop_static_users(record);
      tlutTexture = make_tlut_texture(obj, tlut);
      record.tlutTexture = {tlutTexture, tlut.tlutDataVersion};
    }
  } else {
    // Without an id there is no record to keep the palette in, so it is uploaded on every call.
    tlutTexture = make_tlut_texture(obj, tlut);
  }
  // Leaving before the map lookup keeps a failed palette from creating an empty entry.
  if (!tlutTexture) return nullptr;

  const DynamicPaletteKey key =
      make_dynamic_palette_key(obj, copy, tlut.numEntries, tlut.data, static_cast<uint32_t>(tlut.format));
  DynamicPaletteEntry& entry = s.dynamicPalettes[key];
  entry.lastUsedFrame = s.frameCount;
  if (!entry.handle) {
    const uint32_t width = copy.handle->size.width, height = copy.handle->size.height;
    // Spares are matched on the copy texture's size, not the object's, since the target is created
    // with the copy's dimensions.
    auto spare = std::find_if(s.spares.begin(), s.spares.end(), [&](const gfx::TextureHandle& t) {
      return t->size.width == width && t->size.height == height;
    });
    if (spare != s.spares.end()) {
      entry.handle = std::move(*spare);
      s.spares.erase(spare);
    } else {
      entry.handle = gfx::new_conv_texture(width, height, GX_TF_RGBA8, "GX Dynamic Palette Texture");
    }
    // A spare still holds the picture of its former key. Marking it as never converted forces a
    // conversion before it is drawn.
    entry.sourceRevision = 0xFFFFFFFF;
    if (!entry.handle) return nullptr;
  }
  if (entry.sourceRevision != copy.revision) {
    gfx::tex_palette_conv::ConvRequest request;
    request.variant = key.format == GX_TF_C4 ? gfx::tex_palette_conv::Variant::FromFloat4
                                             : gfx::tex_palette_conv::Variant::FromFloat8;
    request.src = copy.handle;
    request.dst = entry.handle;
    request.tlut = tlutTexture;
    draw_backend().queue_palette_conv(request);
    entry.sourceRevision = copy.revision;
  }
  return entry.handle;
}

// Only refreshes the last use, so that the sweep spares an entry still being drawn; a missing
// entry is not created. The key must be built exactly as in resolve_dynamic_palette or the lookup
// would miss.
void touch_dynamic_palette(const GXTexObj_& obj, const GXTlutObj_& tlut, const CopyTextureRef& copy) {
  CacheState& s = state();
  const DynamicPaletteKey key =
      make_dynamic_palette_key(obj, copy, tlut.numEntries, tlut.data, static_cast<uint32_t>(tlut.format));
  if (auto it = s.dynamicPalettes.find(key); it != s.dynamicPalettes.end()) it->second.lastUsedFrame = s.frameCount;
}

// Hands the texture to the spares while there is room and otherwise releases this reference. The
// entry stays in the map with a null handle, so callers erase it themselves.
void retire_dynamic_palette(DynamicPaletteEntry& entry) {
  CacheState& s = state();
  if (entry.handle && s.spares.size() < DynamicPaletteMaxSpares) s.spares.push_back(std::move(entry.handle));
  entry.handle = nullptr;
}

void sweep_palettes() {
  CacheState& s = state();
  for (auto it = s.dynamicPalettes.begin(); it != s.dynamicPalettes.end();) {
    if (s.frameCount - it->second.lastUsedFrame > DynamicPaletteIdleFrames) {
      retire_dynamic_palette(it->second);
      // The iterator steps on before the erase, because erasing invalidates the iterator to the
      // removed element.
      s.dynamicPalettes.erase(it++);
    } else {
      ++it;
    }
  }
  // A record with static users stays however long it idles, since it is the list of textures that
  // depend on that palette.
  absl::erase_if(s.tluts, [&](const auto& record) {
    return s.frameCount - record.second.lastUsedFrame > ObjectCacheIdleFrames &&
           record.second.staticTextureUsers.empty();
  });
}

}  // namespace detail

using namespace detail;

// Tries the object's own entry, then a replacement, then the content cache, and decodes on the CPU
// only when all three fail.
gfx::TextureHandle resolve_static_palette_texture(const GXTexObj_& obj, const GXTlutObj_& tlut) {
  CacheState& s = state();
  if (obj.texObjId != 0) {
    if (auto it = s.textureObjects.find(obj.texObjId); it != s.textureObjects.end()) {
      CachedTextureEntry& entry = it->second;
      if (entry.handle && entry.texDataVersion == obj.texDataVersion && entry.tlutObjId == tlut.tlutObjId &&
          entry.tlutDataVersion == tlut.tlutDataVersion) {
        entry.lastUsedFrame = s.frameCount;
        // The palette's record is refreshed too, as a hit here never touches it otherwise.
        if (auto record = s.tluts.find(tlut.tlutObjId); record != s.tluts.end()) {
          record->second.lastUsedFrame = s.frameCount;
        }
        count(ObjectHits);
        return entry.handle;
      }
    }
  }

  const EffectiveTexture eff = effective_texture(obj);
  const uint64_t size = texture_source_size(eff.format, eff.width, eff.height, eff.mipCount);
  const uint64_t tlutSize = tlut_source_size(tlut.numEntries);
  // Both ranges are checked before the hashing and decoding below read any texel or palette byte.
  if (!texture_allowed(obj, eff, WGPUTextureFormat_RGBA8Unorm) || !source_allowed(obj, obj.data, size, "texels") ||
      !source_allowed(obj, tlut.data, tlutSize, "palette")) {
    return nullptr;
  }

  std::optional<TextureKeys> keys;
  uint64_t replacementId = 0;
  gfx::TextureHandle handle = find_replacement(obj, &tlut, keys, replacementId);
  if (!handle) {
    // The lookup may already have computed the keys; reusing them avoids hashing the texels twice.
    // The content cache needs no source key, hence false.
    if (!keys) keys = hash_texture_source(obj, &tlut, false);
    handle = find_content_texture(keys->contentKey);
    if (!handle) {
      gfx::ConvertedTexture converted = gfx::convert_texture_palette(
          eff.format, eff.width, eff.height, eff.mipCount, {static_cast<const uint8_t*>(obj.data), size},
          static_cast<uint32_t>(tlut.format), tlut.numEntries, {static_cast<const uint8_t*>(tlut.data), tlutSize});
      if (converted.data.empty()) {
        if (s.refusalsLogged.insert(uint64_t{tlut.tlutObjId} | (uint64_t{1} << 62)).second) {
          Log.warn("texture object {} with TLUT object {} ({} entries) expands to nothing; no texture", obj.texObjId,
                   tlut.tlutObjId, tlut.numEntries);
        }
        return nullptr;
      }
      handle = gfx::new_static_texture_2d(eff.width, eff.height, eff.mipCount, GX_TF_RGBA8_PC,
                                          {converted.data.data(), converted.data.size()}, false, kStaticLabel);
      if (!handle) return nullptr;
      // Set before the texture is cached, so later hits on the shared handle see it as well.
      handle->hasArbitraryMips = converted.hasArbitraryMips;
      count(Misses);
      count(UploadBytes,
            gfx::calc_texture_size(handle->format, handle->size.width, handle->size.height, handle->mipCount));
      cache_content_texture(keys->contentKey, handle);
    }
  }
  // If either object is flagged as evicted, the result is returned without an object entry. The
  // next call resolves it again, though a decoded texture may still come from the content cache.
  if ((obj.flags & GX_OBJ_FLAG_EVICTED) == 0 && (tlut.flags & GX_OBJ_FLAG_EVICTED) == 0) {
    store_cached_texture(obj, handle, tlut.tlutObjId, tlut.tlutDataVersion, replacementId);
  }
  return handle;
}

}  // namespace doredo::gx::texture
