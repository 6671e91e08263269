// Render pipelines by id. A configuration (GX state, clear state or UI state) and the
// render target's layout give a 64-bit id at once; the pipeline behind it is built by the
// configuration owner's create function, on the pipeline worker thread (or a few per frame
// where there is none), and handed to the encoder once it exists. Every configuration is
// remembered with the frame of its first use, so that the next start can build them all
// ahead, in that order.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <type_traits>

#include "doredo/gfx/frame_packet.hpp"
#include "doredo/gfx/types.hpp"
#include "doredo/webgpu/wgpu.hpp"

namespace doredo::gfx {

enum class ShaderType : uint8_t {
  Clear = 0,
  GX = 1,
  Rml = 2,
};
inline constexpr size_t ShaderTypeCount = 3;

enum class PipelinePriority : uint8_t {
  Background = 0,
  Normal = 1,
  Blocking = 2,
};

// The record sizes and current versions of the three configuration types. A record's
// `version` is its first member (a little-endian u32).
inline constexpr uint32_t ClearPipelineConfigVersion = 5;
inline constexpr uint32_t GXPipelineConfigVersion = 13;
inline constexpr uint32_t RmlPipelineConfigVersion = 3;
inline constexpr size_t ClearPipelineConfigSize = 8;
inline constexpr size_t GXPipelineConfigSize = 2772;
inline constexpr size_t RmlPipelineConfigSize = 36;
// The UI's pipeline kinds a record may name (its kind enum, whose side checks it against this).
inline constexpr uint32_t RmlPipelineKindCount = 12;

namespace clear {

struct PipelineConfig {
  uint32_t version = ClearPipelineConfigVersion;
  bool clearColor = false;
  bool clearAlpha = false;
  bool clearDepth = false;
  uint8_t _pad = 0;
};
static_assert(sizeof(PipelineConfig) == ClearPipelineConfigSize);

}  // namespace clear

// A configuration record as the bytes the cache hashes and stores.
template <typename Config>
std::span<const uint8_t> config_bytes(const Config& config) {
  static_assert(std::is_trivially_copyable_v<Config>);
  return {reinterpret_cast<const uint8_t*>(&config), sizeof(Config)};
}

struct CompiledPipeline {
  wgpu::RenderPipeline main;
  // Declared after `main` so that it is released first.
  wgpu::RenderPipeline prepass;

  uint32_t count() const { return (main ? 1u : 0u) + (prepass ? 1u : 0u); }
};

// Builds the pipeline of one configuration record (exactly the type's size) for a target
// layout; UI pipelines get the scene layout and ignore it. Null pipelines mean the build
// failed; their draws are skipped.
using PipelineCreateFunction =
    std::function<CompiledPipeline(std::span<const uint8_t> config, const RenderTargetLayout& layout)>;

// Installs the owner's create function of a type (an empty one removes it). Set before
// initialize_pipeline_cache, which starts building remembered configurations.
void set_pipeline_create_function(ShaderType type, PipelineCreateFunction create);

// Why the owner of a type cannot build a record whose fields are all in range (empty
// when it can), e.g. because its shader generator would refuse the combination.
using PipelineCheckFunction = std::function<std::string(std::span<const uint8_t> config)>;

// Installs the owner's check of a type (an empty one removes it), beside its create
// function.
void set_pipeline_check_function(ShaderType type, PipelineCheckFunction check);

// The current version and the byte length of a type's record (0 for no such type).
uint32_t pipeline_config_version(ShaderType type);
size_t pipeline_config_size(ShaderType type);

// Why a stored record cannot be used (empty when it can): the size, the version and
// every field's range are checked, then the owner's check, so that a damaged cache file
// never reaches a shader generator that would refuse it.
std::string check_pipeline_config(ShaderType type, std::span<const uint8_t> config);

// The cache key: XXH3 of the record's bytes seeded with the type.
uint64_t pipeline_cache_key(ShaderType type, std::span<const uint8_t> config);
// The runtime id: for clear and GX the layout key hashed with the cache key as seed; for
// the UI the cache key itself.
PipelineRef pipeline_runtime_key(ShaderType type, uint64_t cacheKey, const RenderTargetLayout& layout);

// Clear and GX lookups: remembered at the current frame, then resolved for the layout,
// waiting for the build when `blocking`.
PipelineRef find_pipeline(const clear::PipelineConfig& config, const RenderTargetLayout& layout, bool blocking);
PipelineRef find_pipeline(ShaderType type, std::span<const uint8_t> config, const RenderTargetLayout& layout,
                          bool blocking);
// UI lookups are always built before they return.
PipelineRef find_ui_pipeline(std::span<const uint8_t> config);
// True with the id when the GX pipeline is built; otherwise queues it and answers false.
bool find_pipeline_if_ready(std::span<const uint8_t> gxConfig, const RenderTargetLayout& layout, PipelineRef& id);
// New references to the built pipelines of an id; false while it is not built (or the
// build produced nothing).
bool get_pipeline(PipelineRef id, CompiledPipeline& pipeline);

void begin_pipeline_frame();
void end_pipeline_frame();
// Queues every known configuration for background building, in first-use order.
void rebuild_pipeline_cache();
void initialize_pipeline_cache();
void shutdown_pipeline_cache();
void pipeline_worker();
void notify_pipeline_ready(bool queued, uint32_t pipelineCount);

// Remembers a configuration with the frame of its first use; with `persist` a new or
// earlier use is handed to the database writer.
void remember_pipeline_config(ShaderType type, std::span<const uint8_t> config, uint32_t firstFrame, bool persist);

// Pipelines queued and not yet built, and pipeline objects built, since start-up.
struct PipelineCounts {
  uint32_t queued = 0;
  uint32_t created = 0;
};
PipelineCounts pipeline_counts();

// At most this many pipeline objects are built per frame where there is no worker thread.
inline constexpr uint32_t BuildPipelinesPerFrame = 5;

}  // namespace doredo::gfx
