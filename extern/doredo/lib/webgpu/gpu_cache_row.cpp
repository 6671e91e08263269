// Checks a blob cache row against its own columns and a budget before anything is
// allocated for it, so that a torn, cut or forged row is refused instead of reaching Dawn.
#include "doredo/webgpu/gpu_cache_row.hpp"

#include <cstring>

#include <fmt/format.h>
#include <xxhash.h>
#include <zstd.h>

namespace doredo::webgpu {

int64_t cache_blob_checksum(std::span<const uint8_t> blob, uint64_t keySeed) {
  const uint64_t hash = XXH3_64bits_withSeed(blob.data(), blob.size(), keySeed);
  int64_t value;
  std::memcpy(&value, &hash, sizeof(value));
  return value;
}

bool encode_cache_row(std::span<const uint8_t> blob, std::vector<uint8_t>& buffer, CacheRowFields& row,
                      std::string& error) {
  if (blob.empty() || blob.size() > MaxCachedBlobSize) {
    error = fmt::format("A Dawn blob of {} bytes is not kept", blob.size());
    return false;
  }
  const size_t bound = ZSTD_compressBound(blob.size());
  if (ZSTD_isError(bound)) {
    error = fmt::format("Failed to calculate ZSTD_compressBound: {}", ZSTD_getErrorName(bound));
    return false;
  }
  if (buffer.size() < bound) {
    buffer.resize(bound);
  }
  const size_t compressedSize = ZSTD_compress(buffer.data(), bound, blob.data(), blob.size(), 0);
  if (ZSTD_isError(compressedSize)) {
    error = fmt::format("ZSTD compression error: {}", ZSTD_getErrorName(compressedSize));
    return false;
  }
  const bool compressed = compressedSize < blob.size();
  row.value = compressed ? std::span<const uint8_t>(buffer.data(), compressedSize) : blob;
  row.size = static_cast<int64_t>(blob.size());
  row.compressed = compressed ? 1 : 0;
  row.checksum = cache_blob_checksum(blob, row.keySeed);
  return true;
}

std::string decode_cache_row(const CacheRowFields& row, std::vector<uint8_t>& blob) {
  blob.clear();
  if (row.size <= 0 || static_cast<uint64_t>(row.size) > MaxCachedBlobSize) {
    return fmt::format("Cache entry claims {} bytes", row.size);
  }
  const size_t size = static_cast<size_t>(row.size);
  if (row.compressed == 0) {
    if (row.value.empty()) {
      return "Cache entry is missing raw value data";
    }
    // Fewer stored bytes than the size would have the copy read past them.
    if (row.value.size() != size) {
      return fmt::format("Cache entry's raw value has {} bytes, expected {}", row.value.size(), size);
    }
    blob.assign(row.value.begin(), row.value.end());
  } else if (row.compressed == 1) {
    // A frame that says it holds another size is refused before the buffer is made; the
    // buffer itself is bounded by the budget checked above.
    const unsigned long long content = ZSTD_getFrameContentSize(row.value.data(), row.value.size());
    if (content != ZSTD_CONTENTSIZE_ERROR && content != ZSTD_CONTENTSIZE_UNKNOWN && content != size) {
      return fmt::format("zstd decompression size mismatch: expected {}, got {}", size, content);
    }
    blob.resize(size);
    const size_t result = ZSTD_decompress(blob.data(), blob.size(), row.value.data(), row.value.size());
    if (ZSTD_isError(result)) {
      blob.clear();
      return fmt::format("zstd decompression error: {}", ZSTD_getErrorName(result));
    }
    if (result != size) {
      blob.clear();
      return fmt::format("zstd decompression size mismatch: expected {}, got {}", size, result);
    }
  } else {
    return fmt::format("Cache entry's compression flag is {}", row.compressed);
  }
  if (cache_blob_checksum(blob, row.keySeed) != row.checksum) {
    blob.clear();
    return "Cache entry's checksum does not match its bytes";
  }
  return {};
}

}  // namespace doredo::webgpu
