// Texture packs: pictures that replace game textures, registered under a key of the
// texture's contents (or its data address), found by the GX texture cache, loaded on
// worker threads and published at frame ends within an upload budget. The GX cache sits
// above this library: it registers the few calls back into it (cache hooks) and remembers
// what it took under the replacement's id until the service says the picture changed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "doredo/gfx/types.hpp"
#include "doredo/xxh64.hpp"
#include "pelorin/gx_struct.h"

namespace doredo::texture {

// What identifies a texture to the packs: its base level's bytes, the part of its palette
// those bytes index, its size and format.
struct TextureSourceKey {
  uint64_t textureHash = 0;
  uint64_t tlutHash = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t format = 0;
  bool hasTlut = false;
  bool operator==(const TextureSourceKey&) const = default;
  template <typename H>
  friend H AbslHashValue(H h, const TextureSourceKey& k) {
    return H::combine(std::move(h), k.textureHash, k.tlutHash, k.width, k.height, k.format, k.hasTlut);
  }
};

// A texture named by the address of its texels in console memory; null is never a key.
struct TexturePointerKey {
  const void* data = nullptr;
  bool operator==(const TexturePointerKey&) const = default;
  template <typename H>
  friend H AbslHashValue(H h, const TexturePointerKey& k) {
    return H::combine(std::move(h), k.data);
  }
};

using ReplacementKey = std::variant<TexturePointerKey, TextureSourceKey>;

// The hash-map hash of a key: the alternative's index mixed with all of its fields.
struct ReplacementKeyHash {
  size_t operator()(const ReplacementKey& key) const;
};

// A "$" in a pack name: any texture content, any palette.
inline constexpr uint64_t kReplacementWildcardTextureHash = 0xFFFFFFFFFFFFFFFFull;
inline constexpr uint64_t kReplacementWildcardTlutHash = 0xFFFFFFFFFFFFFFFEull;

// Pack file names: "tex1_WxH[_m]_T[_P]_F[_arb].(png|dds)".
std::optional<TextureSourceKey> parse_replacement_filename(std::string_view name);
std::string format_replacement_filename(const TextureSourceKey& key);
std::string format_source_key_for_log(const TextureSourceKey& key);

// The base level's byte count of a texture object, its key without the palette hash, and
// the hash of the palette entries its base level uses (none when the palette falls short).
uint32_t texture_base_level_size(const GXTexObj_& obj);
TextureSourceKey build_source_key_base(const GXTexObj_& obj);
std::optional<uint64_t> compute_referenced_tlut_hash(const GXTexObj_& obj, std::span<const uint8_t> tlut);
// The whole key, the palette hash from `tlut` (none when empty): for C8 and C4 textures from
// one pass over the texels, which gives the hash and the indices' range together.
TextureSourceKey build_source_key_with_tlut(const GXTexObj_& obj, std::span<const uint8_t> tlut);
// The range of palette indices (lo, hi widened to take it) that bytes of these bounds hold in
// a C8 or C4 texture; nothing for another format or no bytes.
void palette_index_bounds(uint32_t format, const Xxh64ByteBounds& bytes, uint32_t& lo, uint32_t& hi);
// The key with the palette hash from the TLUT slot the object names in the GX state.
TextureSourceKey build_source_key(const GXTexObj_& obj);

struct ReplacementOptions {
  int32_t priority = 0;  // higher wins
};

// Texels the caller keeps alive and unchanged while registered; the label is copied.
struct RawTextureReplacement {
  std::span<const uint8_t> bytes;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t mipCount = 0;
  uint32_t gxFormat = 0;
  std::string_view label;
};

struct ReplacementRegistration {
  uint64_t id = 0;  // 0: nothing was registered
  ReplacementKey key;
};

struct ReplacementGroup {
  std::vector<ReplacementRegistration> registrations;
};

// Fills `out` with the whole file at `path`; true on success. Runs on a texture worker,
// never two at once for one registration.
struct VirtualFileSource {
  bool (*read)(void* userData, const char* path, std::vector<uint8_t>& out) = nullptr;
  void* userData = nullptr;
};

enum class EntryKind : uint32_t { Raw = 0, File = 1, Virtual = 2 };

ReplacementRegistration register_replacement(const ReplacementKey& key, const RawTextureReplacement& raw,
                                             const ReplacementOptions& options);
ReplacementRegistration register_virtual_replacement(std::string_view path, const VirtualFileSource& source,
                                                     const ReplacementOptions& options);
// Removal returns after every read callback of the removed entries has returned.
void unregister_replacement(const ReplacementRegistration& registration);
void unregister_replacements(std::span<const ReplacementRegistration> registrations);
void unregister_replacements(const ReplacementGroup& group);
void unregister_replacements(const ReplacementKey& key);
void clear_replacements();
bool has_replacement(const GXTexObj_* obj, const GXTlutObj_* tlut);

// Registers every pack file under `root` (names only; no picture is opened), the first
// sorted path winning among files of one key.
ReplacementGroup load_replacement_directory(const std::filesystem::path& root, const ReplacementOptions& options);
void reload_replacement_directory(const std::filesystem::path& root, ReplacementGroup& group,
                                  const ReplacementOptions& options);

}  // namespace doredo::texture

namespace doredo::gfx::texture_replacement {

// A replacement found: its texture (null while it is still loading) and the id under which
// the cache remembers it (0 is never a replacement).
struct ReplacementResult {
  TextureHandle handle;
  uint64_t id = 0;
};

struct StreamingStats {
  uint64_t pendingLoads = 0;
  uint64_t publishes = 0;
  uint64_t publishBytes = 0;
};

// Replacements load on worker threads and are published at frame ends.
inline constexpr bool AsyncTextureReplacements = true;
// The side of the service's thumbnails.
inline constexpr uint32_t ReplacementThumbnailDim = 64;
// The most replacement bytes one frame end publishes.
inline constexpr uint64_t ReplacementPublishBudgetBytes = 12582912;
// The most bytes of replacement textures kept.
inline constexpr uint64_t ReplacementCacheBudgetBytes = 4294967296ull;

// The calls back into the GX texture cache, which registers them; unset ones do nothing.
// None is called while this service holds a lock.
struct CacheHooks {
  void (*invalidateReplacement)(uint64_t id) = nullptr;
  void (*invalidateBindings)() = nullptr;
  void (*clearStaticTextureCache)() = nullptr;
  // The loaded TLUT of a slot (0 to 19), null when there is none.
  const GXTlutObj_* (*tlutSlot)(uint32_t slot) = nullptr;
  // Whether `size` bytes at `data` stay inside the console region they start in.
  bool (*sourceInRegion)(const void* data, uint64_t size) = nullptr;
};
void set_cache_hooks(const CacheHooks& hooks);

// A replacement registered for the object's data address; none when the object has no
// data address. May start a load.
std::optional<ReplacementResult> find_pointer_replacement(const GXTexObj_& obj);
// A replacement matching the source key (and, in report mode, its report and dump).
std::optional<ReplacementResult> find_source_replacement(const GXTexObj_& obj, const texture::TextureSourceKey& key);
// Whether lookups need a source key at all (packs keyed by source key, or texture dumps).
bool should_build_source_key();
bool has_replacement(const GXTexObj_& obj);
bool has_replacement(const GXTexObj_& obj, const GXTlutObj_& tlut);
// The pack name that would replace a texture.
std::string build_texture_replacement_name(const GXTexObj_& obj);
std::string build_texture_replacement_name(const texture::TextureSourceKey& key);
// Once per frame end on the game thread: publishes the pictures that finished loading.
StreamingStats process_streaming();
// Clears every replacement and stops the workers; the next load request starts them again.
void shutdown();

namespace testing {
void set_workers_paused(bool paused);
// The pool's size from its next start (0: by the processor count).
void set_worker_count(uint32_t count);
// Waits until at least `count` finished jobs of `id` wait for process_streaming.
bool wait_for_completions(uint64_t id, uint32_t count, uint32_t timeoutMs);
// The pool's size for a processor count.
uint32_t worker_count_for(uint32_t hardwareThreads);
uint32_t running_workers();
}  // namespace testing

}  // namespace doredo::gfx::texture_replacement
