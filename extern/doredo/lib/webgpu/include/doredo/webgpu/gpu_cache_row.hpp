// The value of one row of Dawn's blob cache (dawn_cache.db): how a blob is kept, and how
// a row read back from the file is checked and turned into the blob again. The file is
// outside input (it lies on the player's disc and a killed or crashed run may have left
// it), and Dawn takes what it is handed without a check of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace doredo::webgpu {

// The largest blob kept or handed back. Dawn's blobs are compiled shaders and pipeline
// caches, well under a megabyte each; a row claiming more is damaged.
inline constexpr size_t MaxCachedBlobSize = size_t{64} << 20;

// A row's columns as the file holds them, and the seed its key gives the checksum.
struct CacheRowFields {
  uint64_t keySeed = 0;
  std::span<const uint8_t> value;
  int64_t size = 0;
  int64_t compressed = 0;
  int64_t checksum = 0;
};

// The checksum a row keeps of its blob: of the blob's bytes, not the stored ones, so that
// the decompression is checked too, and seeded by the key, so that a row that went with
// another key does not pass for it.
int64_t cache_blob_checksum(std::span<const uint8_t> blob, uint64_t keySeed);

// The columns to store for `blob` (`row.keySeed` set by the caller): a zstd frame in
// `buffer` when that is smaller, else the blob itself. False, with `error` set, when the
// blob cannot be kept.
bool encode_cache_row(std::span<const uint8_t> blob, std::vector<uint8_t>& buffer, CacheRowFields& row,
                      std::string& error);

// Fills `blob` with exactly the bytes one whole store kept in `row`. Empty when the row is
// sound, else why it is damaged (and `blob` is left empty).
std::string decode_cache_row(const CacheRowFields& row, std::vector<uint8_t>& blob);

}  // namespace doredo::webgpu
