// Dawn's blob cache on disc: the hooks the device hands to Dawn, and closing it.
#pragma once

#include <cstddef>

namespace doredo::webgpu {

// The device's load hook: the stored blob's size, after copying it into `value` when
// `value` is not null and `valueSize` equals that size; 0 when there is none or its row is
// damaged (the row is then deleted). A copy that follows a size call on the same thread
// gets exactly the blob that call measured.
size_t load_from_cache(const void* key, size_t keySize, void* value, size_t valueSize, void* userdata);
// The device's store hook: stores or replaces the blob.
void store_to_cache(const void* key, size_t keySize, const void* value, size_t valueSize, void* userdata);
// Deletes the blobs this run neither loaded nor stored, then vacuums or checkpoints.
void cache_prune();
// The blobs this run was sure to ask for have been asked for: its close prunes what it
// has not used by then. Pruning sooner would drop the blobs the run asks for later (its own
// interface, pipelines first met after that moment), to compile and store them again. A
// run that never gets here, or never closes, keeps every row.
void cache_prune_at_close();
// The graphics start-up is over: a crash from now on is no reason for the next start to
// set the cache aside.
void cache_startup_done();
// Closes the cache (after the device is gone), pruning first when the run asked for it.
void cache_shutdown();

namespace detail {
// Forgets that opening failed and that the start-up is over, as a new process would: the
// next call opens the database again, looking for the previous start's marker first.
void cache_clear_broken();
}  // namespace detail

}  // namespace doredo::webgpu
