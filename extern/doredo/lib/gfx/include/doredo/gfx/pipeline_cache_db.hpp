// pipeline_cache.db: the configurations of every pipeline the program has asked for,
// with the frame of first use; merged at start with the shipped initial_pipeline_cache.db
// and written in batches by a writer thread.
#pragma once

#include <cstdint>

#include "doredo/gfx/byte_buffer.hpp"
#include "doredo/gfx/pipeline_cache.hpp"

namespace doredo::gfx {

inline constexpr int PipelineCacheSchema = 1;

struct PipelineCacheWrite {
  ShaderType type = ShaderType::Clear;
  PipelineRef hash = 0;
  uint32_t configVersion = 0;
  ByteBuffer config;
  uint32_t firstFrameUsed = 0;
};

// Opens, checks the schema of and seeds the database on first use; true while usable.
bool prepare_pipeline_cache_db();
void prune_old_pipeline_cache_versions();
// Hands one type's stored rows of that version to remember_pipeline_config (without
// persisting) in first-use order; damaged rows are dropped. Returns the rows accepted.
uint32_t load_pipeline_cache_entries(uint32_t configVersion, ShaderType type);
bool write_pipeline_cache_record(const PipelineCacheWrite& write);
void enqueue_pipeline_cache_write(PipelineCacheWrite&& write);
// Gives the cache up for this run and closes the connection.
void pipeline_cache_abort();
// True between a successful prepare and giving up.
bool pipeline_cache_usable();
// Clears the given-up state (a new start of the module).
void pipeline_cache_reset_broken();

// The writer thread: started at the end of start-up, stopped (after writing what is
// queued) at shutdown, which then drops anything left and closes the database.
void start_pipeline_cache_writer();
void stop_pipeline_cache_writer();

}  // namespace doredo::gfx
