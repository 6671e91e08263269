// Dawn's blob cache on disc: the hooks the device hands to Dawn, and closing it.
#pragma once

#include <cstddef>

namespace doredo::webgpu {

// The device's load hook: the stored blob's size, after copying it into `value` when
// `value` is not null and `valueSize` equals that size; 0 when there is none.
size_t load_from_cache(const void* key, size_t keySize, void* value, size_t valueSize, void* userdata);
// The device's store hook: stores or replaces the blob.
void store_to_cache(const void* key, size_t keySize, const void* value, size_t valueSize, void* userdata);
// Deletes the blobs this run neither loaded nor stored, then vacuums or checkpoints.
void cache_prune();
// Closes the cache (after the device is gone).
void cache_shutdown();

namespace detail {
// Forgets that opening failed, so that the next call tries again (a new device start-up).
void cache_clear_broken();
}  // namespace detail

}  // namespace doredo::webgpu
