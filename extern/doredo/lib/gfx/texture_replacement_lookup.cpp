// Lookups of the GX texture cache, the cached GPU textures of selected replacements, and
// report mode: each texture drawn named once as applied (once its replacement loaded) or
// missing, a missing one dumped once under the name that replaces it.
#include "doredo/config.h"
#include "doredo/gfx/dds_io.hpp"
#include "doredo/gfx/texture.hpp"
#include "doredo/gfx/texture_format.hpp"
#include "doredo/io.hpp"
#include "doredo/log.hpp"
#include "texture_replacement_internal.hpp"

namespace doredo::texture::detail {
namespace {

constexpr uint32_t kCandidateLines = 8;

using gfx::texture_replacement::ReplacementResult;

// Used for the block alignment test on raw entries. Only the BC1 result has blocks larger than one
// texel, so that case alone restricts the sides; without BC support the RGBA8 form accepts any
// size.
WGPUTextureFormat raw_upload_format(uint32_t gxFormat, const gfx::TextureCaps& caps) {
  switch (gxFormat) {
    case 8:
    case 9:
    case 10: return WGPUTextureFormat_R16Sint;
    case 0x41: return caps.viewSwizzle ? WGPUTextureFormat_R8Unorm : WGPUTextureFormat_RGBA8Unorm;
    case 0x43: return caps.viewSwizzle ? WGPUTextureFormat_RG8Unorm : WGPUTextureFormat_RGBA8Unorm;
    case 0x4E: return caps.bcTextures ? WGPUTextureFormat_BC1RGBAUnorm : WGPUTextureFormat_RGBA8Unorm;
    default: return WGPUTextureFormat_RGBA8Unorm;
  }
}

// An entry marked as failed is not queued again, or each draw would start the same failing load.
// This takes the job lock while the registry lock is held, so code holding the job lock must not
// ask for the registry's.
void request_full_load_locked(const ReplacementKey& key, const ReplacementEntry& entry) {
  if (!registry().failed.contains(entry.id)) queue_full_load(snapshot_entry(key, entry));
}

// Nullopt means that no entry is selected for the key. A result with a null handle means that an
// entry exists but has no picture to draw yet, or failed. Encoded entries are loaded by the
// workers, with a thumbnail in the meantime if there is one; raw entries are uploaded here at
// once.
std::optional<ReplacementResult> find_replacement_for_key_locked(const ReplacementKey& key, DeferredCalls& calls) {
  Registry& r = registry();
  ReplacementEntry* entry = find_selected_entry_locked(key);
  if (entry == nullptr) return std::nullopt;
  // A cached texture counts only if it came from the entry selected now. One left by another entry
  // is erased below before a new one is made.
  if (auto it = r.cache.find(key); it != r.cache.end() && it->second.id == entry->id) {
    it->second.lastUse = ++r.useClock;
    // A thumbnail on screen asks again at each lookup, which also raises its place in the publish
    // order.
    if (it->second.tier == Tier::Thumbnail) request_full_load_locked(key, *entry);
    return ReplacementResult{it->second.handle, entry->id};
  }
  erase_cache_locked(key);
  if (entry->kind != EntryKind::Raw) {
    gfx::TextureHandle handle;
    if (const auto& thumb = entry->thumbnail;
        thumb && !is_unsupported_texture_format(thumb->format, device_format_support()) &&
        validate_texture_size(thumb->format, thumb->width, thumb->height, entry->label)) {
      handle = create_converted_texture_handle(snapshot_entry(key, *entry), *thumb);
      if (handle) {
        // A thumbnail that includes the base level is already the whole picture, so it is cached
        // as Full and no further load is queued.
        const Tier tier = entry->thumbnailIncludesBase ? Tier::Full : Tier::Thumbnail;
        cache_replacement_locked(key, entry->id, handle, tier, calls);
        if (tier == Tier::Full) return ReplacementResult{handle, entry->id};
      }
    }
    request_full_load_locked(key, *entry);
    return ReplacementResult{handle, entry->id};
  }
  // Raw failures are remembered by id, so later draws return here without trying the upload again.
  if (r.failed.contains(entry->id)) return ReplacementResult{nullptr, entry->id};
  if (entry->bytes.empty() || entry->width == 0 || entry->height == 0 || entry->mipCount == 0) {
    r.failed.insert(entry->id);
    return ReplacementResult{nullptr, entry->id};
  }
  const WGPUTextureFormat format = raw_upload_format(entry->gxFormat, gfx::device_texture_caps());
  const std::string sizeLabel = entry->label.empty() ? fmt::format("{}", entry->id) : entry->label;
  if (!validate_texture_size(format, entry->width, entry->height, sizeLabel)) {
    r.failed.insert(entry->id);
    return ReplacementResult{nullptr, entry->id};
  }
  const std::string label = entry->label.empty() ? fmt::format("TextureReplacement {}", entry->id) : entry->label;
  gfx::TextureHandle handle = gfx::new_static_texture_2d(entry->width, entry->height, entry->mipCount, entry->gxFormat,
                                                         entry->bytes, false, label.c_str());
  if (!handle) {
    r.failed.insert(entry->id);
    return ReplacementResult{nullptr, entry->id};
  }
  handle->isReplacement = true;
  cache_replacement_locked(key, entry->id, handle, Tier::Full, calls);
  return ReplacementResult{handle, entry->id};
}

void report_hit_locked(const TextureSourceKey& key) {
  if (!registry().reportedHits.insert(key).second) return;
  Log.info("texture_replacement: applied {}", format_replacement_filename(key));
}

// True only at the first report of a key, which the caller uses to dump the texture once.
// Registered keys that come close are listed as hints about why none matched.
bool report_missing_key_locked(const TextureSourceKey& key) {
  Registry& r = registry();
  if (!r.reportedMisses.insert(key).second) return false;
  Log.warn("texture_replacement: missing runtime key {}", format_source_key_for_log(key));
  // The rest produces nothing but warnings, so the walk over all entries is skipped when warnings
  // are not logged.
  if (g_config.logLevel > LOG_WARNING || r.entries.empty()) return true;
  uint32_t shown = 0, omitted = 0;
  for (const auto& [registered, list] : r.entries) {
    // Alternative 1 is the source key; pointer keys have no size or hash to compare.
    if (registered.index() != 1) continue;
    const TextureSourceKey& c = std::get<1>(registered);
    if (c.format != key.format || c.hasTlut != key.hasTlut) continue;
    const bool sameSize = c.width == key.width && c.height == key.height;
    const bool sameHash = c.textureHash == key.textureHash;
    // The closest match is named first. For a missing 64x32 key, a 64x32 candidate with another
    // hash is "same dimensions", a 64x16 one "same width/format", and a 32x32 one is not listed.
    const char* reason = sameSize && sameHash   ? "same texture/dimensions"
                         : sameSize             ? "same dimensions"
                         : sameHash             ? "same texture hash"
                         : c.width == key.width ? "same width/format"
                                                : nullptr;
    if (reason == nullptr) continue;
    // Past the eighth line candidates are only counted, for the closing summary.
    if (shown == kCandidateLines) {
      ++omitted;
      continue;
    }
    ++shown;
    const ReplacementEntry* selected = find_selected_entry_locked(registered);
    std::string path;
    if (selected != nullptr) {
      if (selected->kind == EntryKind::Virtual) {
        path = selected->virtualPath;
      } else {
        try {
          path = io::fs_path_to_string(selected->path);
        } catch (const std::exception&) {
          path = selected->path.string();
        }
      }
    }
    Log.warn("texture_replacement: candidate ({}) {} path={}", reason, format_source_key_for_log(c), path);
  }
  if (omitted != 0) {
    Log.warn("texture_replacement: omitted {} additional candidate(s) for missing key {}", omitted,
             format_source_key_for_log(key));
  }
  return true;
}

// The game's texture as RGBA8, read only within its base level and its console region.
void dump_editable_texture_dds_locked(const TextureSourceKey& key, const GXTexObj_& obj) {
  // The size and format are worked out afresh from the object, while the passed key supplies only
  // the file name.
  const TextureSourceKey base = build_source_key_base(obj);
  const uint32_t size = texture_base_level_size(obj);
  if (obj.data == nullptr || size == 0 || !source_in_region(obj.data, size)) return;
  const std::span<const uint8_t> texels(static_cast<const uint8_t*>(obj.data), size);
  gfx::ConvertedTexture converted;
  if (base.format == 8 || base.format == 9 || base.format == 10) {
    const GXTlutObj_* slot = tlut_slot(static_cast<uint32_t>(obj.tlut));
    if (slot == nullptr || slot->data == nullptr) return;
    // Two bytes an entry; the whole palette must lie in the region, not just the entries in use.
    const uint64_t tlutBytes = uint64_t{slot->numEntries} * 2;
    if (!source_in_region(slot->data, tlutBytes)) return;
    converted = gfx::convert_texture_palette(base.format, base.width, base.height, 1, texels,
                                             static_cast<uint32_t>(slot->format), slot->numEntries,
                                             {static_cast<const uint8_t*>(slot->data), size_t(tlutBytes)});
  } else {
    // Converts with default capabilities, not the device's, as the dump is a file and not an
    // upload.
    converted = gfx::convert_texture(base.format, base.width, base.height, 1, texels, gfx::TextureCaps{});
  }
  // The writer is handed the bytes with nothing but the sides, so any other format or length is
  // dropped here.
  if (converted.data.empty() || converted.format != WGPUTextureFormat_RGBA8Unorm ||
      converted.data.size() != gfx::calc_texture_size(WGPUTextureFormat_RGBA8Unorm, base.width, base.height, 1)) {
    return;
  }
  const char* cache = g_config.cachePath != nullptr ? g_config.cachePath : "";
  const std::filesystem::path folder = io::fs_path_from_string(cache) / "texture_dumps";
  gfx::dds::write_rgba8_dds(folder / format_replacement_filename(key), base.width, base.height,
                            {converted.data.data(), converted.data.size()});
}

// Tries the memo first, then the registered keys, and reports the texture as missing only when
// both have nothing.
std::optional<ReplacementResult> find_source_replacement_locked(const GXTexObj_& obj, const TextureSourceKey& key,
                                                                DeferredCalls& calls) {
  Registry& r = registry();
  // Memo answers hold for one generation of the registry, so this must come before the lookup, or
  // a replaced entry could still be drawn.
  if (r.memoGeneration != r.generation) fold_memo_locked();
  if (auto m = r.memo.find(key); m != r.memo.end()) {
    // The set's elements are its keys; the stamp is not part of one.
    MemoHit& hit = **m;
    // Memo hits take their stamp from the same clock as cache hits, so uses on both paths can be
    // compared.
    hit.lastUse = ++r.useClock;
    if (dumps_allowed()) report_hit_locked(key);
    // Owned through the node, which owns the texture's own handle for as long as it lives.
    return ReplacementResult{gfx::TextureHandle(*m, hit.texture), hit.id};
  }
  const std::optional<ReplacementKey> registered = find_source_replacement_key_locked(key);
  if (registered) {
    const uint64_t before = r.generation;
    std::optional<ReplacementResult> result = find_replacement_for_key_locked(*registered, calls);
    // Applied once its picture is there to draw: a file that is still loading is named at
    // the first draw after it loaded, and one that fails to load never is (its loader names
    // the reason).
    if (dumps_allowed() && result && result->handle) report_hit_locked(key);
    // Found whole in the cache, with nothing changed on the way: the next draw of this key
    // gives the same answer until the generation moves.
    if (result && result->handle && r.generation == before) {
      // Thumbnails stay out of the memo: a memo hit returns before
      // find_replacement_for_key_locked, which is what requests the full load.
      if (auto it = r.cache.find(*registered);
          it != r.cache.end() && it->second.tier == Tier::Full && it->second.id == result->id) {
        r.memo.insert(make_memo_hit(key, it->second.handle, it->second.id, it->second.lastUse));
      }
    }
    return result;
  }
  // The order matters: the report gives true once per key, and that limits the dump to one.
  if (dumps_allowed() && report_missing_key_locked(key)) dump_editable_texture_dds_locked(key, obj);
  return std::nullopt;
}

}  // namespace
}  // namespace doredo::texture::detail

namespace doredo::texture::detail {

// Matches by the address of the texel data alone; the contents are not read or hashed.
std::optional<gfx::texture_replacement::ReplacementResult> pointer_lookup(const GXTexObj_& obj) {
  if (obj.data == nullptr) return std::nullopt;
  DeferredCalls calls;  // made after the lock below is released
  std::lock_guard lock(registry().mutex);
  const ReplacementKey key(TexturePointerKey{obj.data});
  if (!registry().entries.contains(key)) return std::nullopt;
  return find_replacement_for_key_locked(key, calls);
}

std::optional<gfx::texture_replacement::ReplacementResult> source_lookup(const GXTexObj_& obj,
                                                                         const TextureSourceKey& key) {
  // Declared ahead of the lock so that it is destroyed after it, as in pointer_lookup; swapping
  // the two would make the calls under the registry lock.
  DeferredCalls calls;
  std::lock_guard lock(registry().mutex);
  // With no source entries only report mode has a use for the search, as it must still name the
  // missing key.
  if (registry().sourceEntryCount == 0 && !dumps_allowed()) return std::nullopt;
  return find_source_replacement_locked(obj, key, calls);
}

}  // namespace doredo::texture::detail
