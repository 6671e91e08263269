// The texture cache's resolution of the sampled maps, its cache of texture objects, the
// invalidation counters and bind generation, the frame end and shutdown.
#include "doredo/gx/texture.hpp"

#include <cstdlib>

#include "doredo/gfx/texture_replacement.hpp"
#include "texture_internal.hpp"

namespace doredo::gx::texture {
namespace detail {
namespace {

// Requests are only counted here; apply_pending_invalidations turns them into cache changes. Being
// atomic, the counters can be raised without touching the cache maps.
std::atomic<uint64_t> s_pendingInvalidations{0};
std::atomic<uint64_t> s_pendingCacheClears{0};

// The map's binding still names this object's data at the current generation.
bool fast_path(const TextureBind& bind, const GXTexObj_& obj, uint64_t generation) {
  // Whatever changes the texture choose would pick for an unchanged object has to raise the bind
  // generation, because neither the data nor the address is looked at here. An object with id 0
  // never matches, so it is resolved again for every draw that samples it.
  return bind.generation == generation && obj.texObjId != 0 && bind.texObj.texObjId == obj.texObjId &&
         bind.texObj.texDataVersion == obj.texDataVersion;
}

const GXTlutObj_* tlut_slot(const GXTexObj_& obj) {
  const uint32_t slot = static_cast<uint32_t>(obj.tlut);
  // A slot number outside the loaded palettes gives null, which callers must handle before reading
  // the slot.
  return slot < MaxTluts ? &g_gxState.loadedTluts[slot] : nullptr;
}

// Marks the caches an unchanged binding uses as used this frame.
void touch(const GXTexObj_& obj) {
  // The fast path skips the resolve functions, which otherwise refresh lastUsedFrame. Without
  // this, end_frame would drop the entry of a texture that is still drawn every frame.
  CacheState& s = state();
  if (auto it = s.textureObjects.find(obj.texObjId); it != s.textureObjects.end()) {
    it->second.lastUsedFrame = s.frameCount;
    if (it->second.tlutObjId != 0) {
      if (auto tl = s.tluts.find(it->second.tlutObjId); tl != s.tluts.end()) tl->second.lastUsedFrame = s.frameCount;
    }
  }
  if (!is_index_format(effective_texture(obj).format)) return;
  const GXTlutObj_* slot = tlut_slot(obj);
  if (slot == nullptr) return;
  // An indexed object whose address holds a copied texture uses a palette from the loaded slot, so
  // that palette and the dynamic result have to be marked as well.
  auto copy = g_gxState.copyTextures.find(obj.data);
  if (copy == g_gxState.copyTextures.end()) return;
  if (auto tl = s.tluts.find(slot->tlutObjId); tl != s.tluts.end()) tl->second.lastUsedFrame = s.frameCount;
  touch_dynamic_palette(obj, *slot, copy->second);
}

gfx::TextureHandle choose(const GXTexObj_& obj) {
  const bool index = is_index_format(effective_texture(obj).format);
  const GXTlutObj_* slot = index ? tlut_slot(obj) : nullptr;
  // Copies are looked up by address before anything else, so a copied texture wins over the memory
  // at the same address. Only an indexed format needs a further palette step; other formats use
  // the copy's handle directly.
  if (auto copy = g_gxState.copyTextures.find(obj.data); copy != g_gxState.copyTextures.end()) {
    if (!index) return copy->second.handle;
    if (slot == nullptr || slot->data == nullptr) return nullptr;
    return resolve_dynamic_palette(obj, *slot, copy->second);
  }
  // Null and other very low addresses are taken as having no texel data. The test follows the copy
  // lookup, so it does not apply to an address registered as a copy.
  if (reinterpret_cast<uintptr_t>(obj.data) < 0x10000) return nullptr;
  if (index) {
    if (slot == nullptr || slot->data == nullptr) return nullptr;
    return resolve_static_palette_texture(obj, *slot);
  }
  return resolve_static_texture(obj);
}

}  // namespace

CacheState& state() {
  static CacheState s;
  return s;
}

StatsCounters& stats() {
  static StatsCounters counters;
  return counters;
}

std::atomic<uint64_t>& pending_invalidations() { return s_pendingInvalidations; }
std::atomic<uint64_t>& pending_cache_clears() { return s_pendingCacheClears; }

void apply_pending_invalidations() {
  // The exchange takes and zeroes each counter in one step, so a request arriving afterwards waits
  // for the next call instead of being lost.
  const uint64_t clears = s_pendingCacheClears.exchange(0);
  const uint64_t invalidations = s_pendingInvalidations.exchange(0);
  CacheState& s = state();
  if (clears != 0) {
    s.textureObjects.clear();
    s.replacementUsers.clear();
    // The palette records stay, but their user sets must be emptied because the texture entries
    // they name are gone. The content cache is left alone, so an unchanged texture can still be
    // found there by its content key.
    for (auto& [id, record] : s.tluts) record.staticTextureUsers.clear();
  }
  // Clears raise the generation too, so bindings resolve again after either kind of request: at
  // generation 5, one clear and two invalidations give 8. Zero is stepped over on wrap.
  s.bindGeneration += clears + invalidations;
  if (s.bindGeneration == 0) s.bindGeneration = 1;
}

// Removes the back links from a palette and a replacement to a texture object; an id of 0 means
// there is no such link. It leaves textureObjects alone, so callers may hold a reference into that
// map, but it can erase from tluts and replacementUsers.
void clear_texture_dependency(uint32_t texObjId, uint32_t tlutObjId, uint64_t replacementId) {
  if (texObjId == 0) return;
  CacheState& s = state();
  if (tlutObjId != 0) {
    if (auto it = s.tluts.find(tlutObjId); it != s.tluts.end()) {
      it->second.staticTextureUsers.erase(texObjId);
      // A palette record is dropped once it has neither a texture of its own nor users.
      if (!it->second.tlutTexture.handle && it->second.staticTextureUsers.empty()) s.tluts.erase(it);
    }
  }
  if (replacementId != 0) {
    if (auto it = s.replacementUsers.find(replacementId); it != s.replacementUsers.end()) {
      it->second.erase(texObjId);
      if (it->second.empty()) s.replacementUsers.erase(it);
    }
  }
}

void store_cached_texture(const GXTexObj_& obj, const gfx::TextureHandle& handle, uint32_t tlutObjId,
                          uint32_t tlutDataVersion, uint64_t replacementId) {
  if (obj.texObjId == 0) return;
  CacheState& s = state();
  CachedTextureEntry& entry = s.textureObjects[obj.texObjId];
  // Old links go before new ones are made. If object 7 moves from palette 3 to palette 4, it must
  // leave the user set of 3, or evicting 3 would later erase an entry that no longer depends on
  // it.
  if (entry.tlutObjId != tlutObjId || entry.replacementId != replacementId) {
    clear_texture_dependency(obj.texObjId, entry.tlutObjId, entry.replacementId);
  }
  entry.handle = handle;
  entry.texDataVersion = obj.texDataVersion;
  entry.tlutObjId = tlutObjId;
  entry.tlutDataVersion = tlutDataVersion;
  entry.replacementId = replacementId;
  entry.lastUsedFrame = s.frameCount;
  if (tlutObjId != 0) {
    TlutObjectCache& record = s.tluts[tlutObjId];
    record.staticTextureUsers.insert(obj.texObjId);
    record.lastUsedFrame = s.frameCount;
  }
  if (replacementId != 0) s.replacementUsers[replacementId].insert(obj.texObjId);
}

void erase_texture_object(uint32_t texObjId) {
  CacheState& s = state();
  auto it = s.textureObjects.find(texObjId);
  if (it == s.textureObjects.end()) return;
  // The ids are copied out first because erasing the entry invalidates the iterator.
  const uint32_t tlutObjId = it->second.tlutObjId;
  const uint64_t replacementId = it->second.replacementId;
  s.textureObjects.erase(it);
  clear_texture_dependency(texObjId, tlutObjId, replacementId);
}

// Tries a replacement by pointer first, then by source key. The keys are filled only when the
// pointer lookup finds nothing, so the caller can reuse that hash and must compute its own when
// they are still empty.
gfx::TextureHandle find_replacement(const GXTexObj_& obj, const GXTlutObj_* tlut, std::optional<TextureKeys>& keys,
                                    uint64_t& replacementId) {
  namespace tr = gfx::texture_replacement;
  std::optional<tr::ReplacementResult> result = tr::find_pointer_replacement(obj);
  if (!result) {
    const bool withSource = tr::should_build_source_key();
    keys = hash_texture_source(obj, tlut, withSource);
    if (keys->sourceKey) result = tr::find_source_replacement(obj, *keys->sourceKey);
  }
  if (!result || result->id == 0) return nullptr;
  if (result->handle) {
    count(ReplacementHits);
    replacementId = result->id;
    return result->handle;
  }
  // The id is passed back even without a handle, so the stored entry is listed among the
  // replacement's users and invalidate_replacement can find it.
  replacementId = result->id;  // still loading: the game's own texels for now
  return nullptr;
}

}  // namespace detail

using namespace detail;

gfx::TextureHandle resolve_static_texture(const GXTexObj_& obj) {
  CacheState& s = state();
  if (gfx::TextureHandle hires = vask_hires_texture(obj)) return hires;

  if (obj.texObjId != 0) {
    if (auto it = s.textureObjects.find(obj.texObjId); it != s.textureObjects.end()) {
      CachedTextureEntry& entry = it->second;
      // An entry that was stored with a palette is not reused here, even when the id and data
      // version match.
      if (entry.handle && entry.texDataVersion == obj.texDataVersion && entry.tlutObjId == 0) {
        entry.lastUsedFrame = s.frameCount;
        count(ObjectHits);
        return entry.handle;
      }
    }
  }

  const EffectiveTexture eff = effective_texture(obj);
  const uint64_t size = texture_source_size(eff.format, eff.width, eff.height, eff.mipCount);
  const WGPUTextureFormat gpuFormat =
      gfx::gx_texture_format(eff.format, eff.width, eff.height, gfx::device_texture_caps(), false);
  // Refusal comes before the source is hashed or uploaded. Nothing is cached for a refused object,
  // so the checks run again at its next resolve.
  if (!texture_allowed(obj, eff, gpuFormat) || !source_allowed(obj, obj.data, size, "texels")) return nullptr;

  std::optional<TextureKeys> keys;
  uint64_t replacementId = 0;
  gfx::TextureHandle handle = find_replacement(obj, nullptr, keys, replacementId);
  if (!handle) {
    // The keys are still empty only when a pointer replacement was found but gave no usable
    // handle.
    if (!keys) keys = hash_texture_source(obj, nullptr, false);
    handle = find_content_texture(keys->contentKey);
    if (!handle) {
      handle = gfx::new_static_texture_2d(eff.width, eff.height, eff.mipCount, eff.format,
                                          {static_cast<const uint8_t*>(obj.data), size}, false, "GX Static Texture");
      if (handle) {
        count(Misses);
        count(UploadBytes,
              gfx::calc_texture_size(handle->format, handle->size.width, handle->size.height, handle->mipCount));
        cache_content_texture(keys->contentKey, handle);
      }
    }
  }
  // An evicted object still gets its texture, but storing it would bring back the entry that
  // evict_texture_object erased. A null handle may be stored; the lookup above ignores such an
  // entry and tries again.
  if ((obj.flags & GX_OBJ_FLAG_EVICTED) == 0) store_cached_texture(obj, handle, 0, 0, replacementId);
  return handle;
}

uint64_t current_bind_generation() {
  apply_pending_invalidations();
  return state().bindGeneration;
}

void invalidate_bindings() { s_pendingInvalidations.fetch_add(1); }

void invalidate_replacement(uint64_t replacementId) {
  CacheState& s = state();
  auto it = s.replacementUsers.find(replacementId);
  if (it == s.replacementUsers.end()) return;
  // The set is moved out and its record erased before the loop, so nothing edits the set being
  // walked. That is also why clear_texture_dependency gets 0 for the replacement below.
  const absl::flat_hash_set<uint32_t> users = std::move(it->second);
  s.replacementUsers.erase(it);
  for (uint32_t texObjId : users) {
    auto entry = s.textureObjects.find(texObjId);
    if (entry == s.textureObjects.end()) continue;
    const uint32_t tlutObjId = entry->second.tlutObjId;
    s.textureObjects.erase(entry);
    clear_texture_dependency(texObjId, tlutObjId, 0);
  }
}

void end_frame() {
  const gfx::texture_replacement::StreamingStats streaming = gfx::texture_replacement::process_streaming();
  reset_stats();
  count(PendingLoads, streaming.pendingLoads);
  count(Publishes, streaming.publishes);
  count(PublishBytes, streaming.publishBytes);
  CacheState& s = state();
  s.frameCount += 1;
  apply_pending_invalidations();
  // Ids are gathered first because erasing inside the loop would invalidate its iterator. An entry
  // goes only when its age exceeds the limit; one used in the frame just ended has age 1.
  std::vector<uint32_t> idle;
  for (const auto& [id, entry] : s.textureObjects) {
    if (s.frameCount - entry.lastUsedFrame > ObjectCacheIdleFrames) idle.push_back(id);
  }
  for (uint32_t id : idle) erase_texture_object(id);
  sweep_palettes();
  s.copyCache.sweep();
  s.contentCache.sweep();
  update_cache_stats();
  print_stats_line();
}

void shutdown() {
  clear_copy_texture_cache();
  CacheState& s = state();
  s.copyCache.set_budget(gfx::RenderTextureCacheLimits.bytes);
  s.textureObjects.clear();
  s.tluts.clear();
  s.dynamicPalettes.clear();
  s.spares.clear();
  s.replacementUsers.clear();
  s.contentCache.clear();
  s.contentCache.set_budget(ContentCacheBudgetBytes);
  s.sourceKeys.clear();
  s.refusalsLogged.clear();
  s.frameCount = 0;
  s.bindGeneration = 1;
  // Requests still pending are dropped so they do not act on caches filled after the shutdown.
  s_pendingInvalidations.store(0);
  s_pendingCacheClears.store(0);
  for (auto& value : stats().values) value.store(0);
}

}  // namespace doredo::gx::texture

namespace doredo::gx {

using namespace texture::detail;

WGPUSamplerDescriptor TextureBind::get_descriptor() const {
  return gfx::sampler_descriptor(texObj.mode0, texObj.mode1, ref.get());
}

void resolve_sampled_textures(const DrawShaderInfo& info) {
  // Applied once before the loop, so that the generation compared below already includes earlier
  // requests.
  apply_pending_invalidations();
  for (uint32_t map = 0; map < MaxTextures; ++map) {
    // Bit n stands for map n: a mask of 0b101 resolves maps 0 and 2 and leaves the other bindings
    // as they were.
    if ((info.sampledTextures & (1u << map)) == 0) continue;
    const GXTexObj_ obj = g_gxState.loadedTextures[map];
    TextureBind& bind = g_gxState.textures[map];
    if (fast_path(bind, obj, state().bindGeneration)) {
      // The sampler words may change without a new identity (GXInitTexObjWrapMode or
      // GXInitTexObjFilter and a reload): the console samples with what the load wrote, so
      // the binding takes them and keeps its texture.
      bind.texObj.mode0 = obj.mode0;
      bind.texObj.mode1 = obj.mode1;
      touch(obj);
      continue;
    }
    gfx::TextureHandle handle = choose(obj);
    bind.texObj = obj;
    // The format describes the texture actually bound, which may differ from the object's own:
    // RGBA8 when there is none, and RGBA8_PC when the handle carries no GX format.
    bind.texObj.mFormat = !handle                                         ? uint32_t{GX_TF_RGBA8}
                          : handle->gxFormat == gfx::InvalidTextureFormat ? uint32_t{GX_TF_RGBA8_PC}
                                                                          : handle->gxFormat;
    bind.ref = std::move(handle);
    // A null result is stamped as well, so an object with a nonzero id that could not be resolved
    // is not tried again until its id, data version or the generation changes.
    bind.generation = state().bindGeneration;
  }
}

void evict_texture_object(uint32_t texObjId) {
  erase_texture_object(texObjId);
  // The loaded copies are flagged so that later resolves do not cache them under the evicted id.
  // Bindings keep their reference to the texture.
  for (GXTexObj_& obj : g_gxState.loadedTextures) {
    if (obj.texObjId == texObjId) obj.flags |= GX_OBJ_FLAG_EVICTED;
  }
}

void evict_tlut_object(uint32_t tlutObjId) {
  CacheState& s = state();
  if (auto it = s.tluts.find(tlutObjId); it != s.tluts.end()) {
    // The users are moved out because erasing the record would destroy them. The loop passes 0 as
    // the palette id since that record no longer exists.
    const absl::flat_hash_set<uint32_t> users = std::move(it->second.staticTextureUsers);
    s.tluts.erase(it);
    for (uint32_t texObjId : users) {
      auto entry = s.textureObjects.find(texObjId);
      if (entry == s.textureObjects.end()) continue;
      const uint64_t replacementId = entry->second.replacementId;
      s.textureObjects.erase(entry);
      clear_texture_dependency(texObjId, 0, replacementId);
    }
  }
  for (GXTlutObj_& tlut : g_gxState.loadedTluts) {
    if (tlut.tlutObjId == tlutObjId) tlut.flags |= GX_OBJ_FLAG_EVICTED;
  }
  // Raised even when no record was cached, so that bindings made with this palette are resolved
  // again.
  pending_invalidations().fetch_add(1);
}

// Only files the request; the entries stay until the next apply_pending_invalidations.
void clear_static_texture_cache() { pending_cache_clears().fetch_add(1); }

TextureStats texture_stats() {
  const StatsCounters& c = stats();
  auto v = [&](StatIndex i) { return c.values[i].load(std::memory_order_relaxed); };
  // The values are matched to the fields of TextureStats by position, so both orders must change
  // together. Each counter is loaded separately, so the result is not one consistent snapshot if
  // another thread is counting.
  return {v(UploadBytes),      v(HashedBytes),   v(ObjectHits),        v(ContentHits),         v(ReplacementHits),
          v(Misses),           v(Evictions),     v(ContentCacheBytes), v(ContentCacheEntries), v(CopyCacheBytes),
          v(CopyCacheEntries), v(CopyCacheHits), v(CopyCacheMisses),   v(CopyCacheEvictions),  v(CurrentCopyBytes),
          v(PendingLoads),     v(Publishes),     v(PublishBytes)};
}

}  // namespace doredo::gx
