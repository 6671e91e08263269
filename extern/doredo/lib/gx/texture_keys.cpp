// Content and source keys of texture objects, and the checks that come before any byte of
// a texture is read: the source range stays in its console region, and the device can make
// a texture of that size.
#include "doredo/gx/texture_keys.hpp"

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>

#include <xxhash.h>

#include "doredo/gfx/texture_convert.hpp"
#include "doredo/xxh64.hpp"
#include "texture_internal.hpp"

namespace doredo::gx::texture {
namespace {

struct Region {
  uintptr_t begin;
  uintptr_t end;  // exclusive
};
// The console address map as the game sees it: the low-memory area of the port's
// game-visible objects, main memory (24 MiB) and the locked cache.
constexpr Region kConsoleRegions[] = {
    {0x40000000u, 0x60000000u},
    {0x80000000u, 0x81800000u},
    {0xE0000000u, 0xE0004000u},
};

uint32_t chain_length(uint32_t width, uint32_t height) {
  uint32_t levels = 1;
  for (uint32_t side = std::max(width, height); side > 1; side >>= 1) ++levels;
  return levels;
}

Hash128 hash128(const void* data, uint64_t size) {
  const XXH128_hash_t h = XXH3_128bits(size != 0 ? data : nullptr, size);
  return {h.low64, h.high64};
}

// The base level's source hash and the range of palette indices it uses, as the minimum
// and maximum ("none", maximum 0 and minimum 0xFFFFFFFF, for other formats and an empty
// level); C8 and C4 levels are read once for both.
uint64_t hash_and_index_range(uint32_t format, const uint8_t* bytes, uint64_t size, uint32_t& minIndex,
                              uint32_t& maxIndex) {
  minIndex = 0xFFFFFFFF;
  maxIndex = 0;
  if (format == GX_TF_C8 || format == GX_TF_C4) {
    doredo::Xxh64ByteBounds bounds;
    const uint64_t hash = doredo::xxh64_with_bounds(size != 0 ? bytes : nullptr, size, 0, bounds);
    if (size != 0) doredo::texture::palette_index_bounds(format, bounds, minIndex, maxIndex);
    return hash;
  }
  if (format == GX_TF_C14X2) {
    for (uint64_t i = 0; i + 1 < size; i += 2) {
      const uint32_t index = ((uint32_t{bytes[i]} << 8) | bytes[i + 1]) & 0x3FFF;
      minIndex = std::min(minIndex, index);
      maxIndex = std::max(maxIndex, index);
    }
  }
  return doredo::xxh64(size != 0 ? bytes : nullptr, size, 0);
}

}  // namespace

EffectiveTexture effective_texture(const GXTexObj_& obj) {
  EffectiveTexture eff;
  const bool noImage = obj.image0 == 0xFFFFFFFFu;
  eff.width = obj.mWidth != 0 ? obj.mWidth : noImage ? 0 : (obj.image0 & 0x3FF) + 1;
  eff.height = obj.mHeight != 0 ? obj.mHeight : noImage ? 0 : ((obj.image0 >> 10) & 0x3FF) + 1;
  eff.format = obj.mFormat != 0xFFFFFFFFu ? obj.mFormat : (obj.image0 >> 20) & 0xF;
  if ((obj.flags & GX_TEXOBJ_FLAG_MIPMAP) != 0) {
    eff.mipCount = static_cast<uint32_t>(static_cast<float>((obj.mode1 >> 8) & 0xFF) * 0.0625f) + 1;
    if (eff.width != 0 && eff.height != 0) eff.mipCount = std::min(eff.mipCount, chain_length(eff.width, eff.height));
  }
  return eff;
}

uint64_t texture_source_size(uint32_t format, uint32_t width, uint32_t height, uint32_t mipCount) {
  return gfx::gx_source_size(format, width, height, mipCount);
}

uint64_t tlut_source_size(uint16_t numEntries) { return uint64_t{numEntries} * 2; }

TextureKeys hash_texture_source(const GXTexObj_& obj, const GXTlutObj_* tlut, bool buildSourceKey) {
  detail::CacheState& s = detail::state();
  const EffectiveTexture eff = effective_texture(obj);
  const auto* bytes = static_cast<const uint8_t*>(obj.data);
  const uint64_t size = texture_source_size(eff.format, eff.width, eff.height, eff.mipCount);
  TextureKeys keys;
  TextureContentKey& key = keys.contentKey;
  key.textureHash = hash128(bytes, size);
  detail::count(detail::HashedBytes, size);
  key.width = eff.width;
  key.height = eff.height;
  key.format = eff.format;
  key.mipCount = eff.mipCount;

  uint32_t minIndex = 0xFFFFFFFF, maxIndex = 0;
  if (buildSourceKey) {
    if (auto it = s.sourceKeys.find(key.textureHash); it != s.sourceKeys.end()) {
      keys.sourceKey = it->second.sourceKey;
      minIndex = it->second.minTlutIndex;
      maxIndex = it->second.maxTlutIndex;
    } else {
      const uint64_t base = texture_source_size(eff.format, eff.width, eff.height, 1);
      doredo::texture::TextureSourceKey source;
      source.textureHash = hash_and_index_range(eff.format, bytes, base, minIndex, maxIndex);
      source.width = eff.width;
      source.height = eff.height;
      source.format = eff.format;
      source.hasTlut = detail::is_index_format(eff.format);
      if (s.sourceKeys.size() >= SourceKeyCacheMaxEntries) s.sourceKeys.clear();
      s.sourceKeys.emplace(key.textureHash, detail::SourceKeyCacheEntry{source, minIndex, maxIndex});
      keys.sourceKey = source;
    }
  }

  if (tlut != nullptr) {
    const auto* tlutBytes = static_cast<const uint8_t*>(tlut->data);
    const uint64_t tlutSize = tlut_source_size(tlut->numEntries);
    key.tlutHash = hash128(tlutBytes, tlutSize);
    key.tlutEntries = tlut->numEntries;
    key.tlutFormat = static_cast<uint32_t>(tlut->format);
    detail::count(detail::HashedBytes, tlutSize);
    if (keys.sourceKey && minIndex != 0xFFFFFFFF) {
      const uint64_t start = uint64_t{minIndex} * 2;
      const uint64_t length = (uint64_t{maxIndex} - minIndex + 1) * 2;
      if (start + length <= tlutSize) keys.sourceKey->tlutHash = doredo::xxh64(tlutBytes + start, length, 0);
    }
  }
  return keys;
}

namespace {

// Regions added beside the console's, start to end. A region that overlaps earlier ones
// replaces them: their memory has been given to something else.
struct AddedRegions {
  std::mutex lock;
  std::map<uintptr_t, uintptr_t> ranges;
};
AddedRegions& added() {
  static AddedRegions a;
  return a;
}

}  // namespace

bool add_source_region(const void* begin, uint64_t size) {
  const auto at = reinterpret_cast<uintptr_t>(begin);
  if (begin == nullptr || size == 0 || size > UINTPTR_MAX - at) return false;
  const uintptr_t end = at + static_cast<uintptr_t>(size);
  AddedRegions& a = added();
  std::lock_guard<std::mutex> hold(a.lock);
  auto it = a.ranges.lower_bound(at);
  if (it != a.ranges.begin() && std::prev(it)->second > at) --it;
  while (it != a.ranges.end() && it->first < end) it = a.ranges.erase(it);
  a.ranges.emplace(at, end);
  return true;
}

bool source_in_region(const void* data, uint64_t size) {
  const auto begin = reinterpret_cast<uintptr_t>(data);
  for (const Region& region : kConsoleRegions) {
    if (begin >= region.begin && begin < region.end) return size <= region.end - begin;
  }
  AddedRegions& a = added();
  std::lock_guard<std::mutex> hold(a.lock);
  auto it = a.ranges.upper_bound(begin);
  if (it == a.ranges.begin()) return false;
  --it;
  // An address no region holds names memory nothing vouches for (a damaged description's
  // word): it is never read.
  return begin < it->second && size <= it->second - begin;
}

namespace detail {
namespace {

// The object's identity for "log once": its id, or its data address when it has none.
uint64_t refusal_id(const GXTexObj_& obj) {
  return obj.texObjId != 0 ? obj.texObjId : (reinterpret_cast<uintptr_t>(obj.data) | (uint64_t{1} << 63));
}

}  // namespace

bool is_index_format(uint32_t format) { return format == GX_TF_C4 || format == GX_TF_C8 || format == GX_TF_C14X2; }

bool texture_allowed(const GXTexObj_& obj, const EffectiveTexture& eff, WGPUTextureFormat gpuFormat) {
  const char* why = gfx::gx_format_layout(eff.format).blockBytes == 0
                        ? "its format cannot be read from memory"
                        : gfx::texture_refusal(eff.width, eff.height, eff.mipCount, gpuFormat);
  if (why == nullptr) return true;
  if (state().refusalsLogged.insert(refusal_id(obj)).second) {
    Log.warn("texture object {} at {} ({} {}x{}, {} levels) binds no texture: {}", obj.texObjId, fmt::ptr(obj.data),
             gfx::gx_format_name(eff.format), eff.width, eff.height, eff.mipCount, why);
  }
  return false;
}

bool source_allowed(const GXTexObj_& obj, const void* data, uint64_t size, const char* what) {
  if (source_in_region(data, size)) return true;
  if (state().refusalsLogged.insert(refusal_id(obj)).second) {
    Log.warn("texture object {}: its {} of {} bytes at {} runs past the end of its memory region; no texture",
             obj.texObjId, what, size, fmt::ptr(data));
  }
  return false;
}

}  // namespace detail
}  // namespace doredo::gx::texture
