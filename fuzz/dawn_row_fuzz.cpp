// Fuzz target: rows of Dawn's blob cache (dawn_cache.db) through the row check that stands
// between the file and Dawn. The first byte picks the shape of the rest:
//   0: a row as the file may hold it: size (8 bytes, little-endian), compression flag
//      (1 byte), checksum (8 bytes), then the stored value (under the key seed 0);
//   1: a blob, kept as the cache keeps it and read back;
//   2: a place (2 bytes) and a value (1 byte), then a blob: kept, that byte of its stored
//      value changed, and read back.
// A row the check accepts must give exactly its claimed size with its checksum, and a
// row that was kept must read back as the blob kept or not at all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "doredo/webgpu/gpu_cache_row.hpp"

namespace webgpu = doredo::webgpu;

namespace {

int64_t read_le(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  int64_t s;
  std::memcpy(&s, &v, sizeof(s));
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t shape = data[0] % 3;
  std::vector<uint8_t> blob;
  if (shape == 0) {
    if (size < 18) return 0;
    webgpu::CacheRowFields row;
    row.size = read_le(data + 1);
    row.compressed = data[9];
    row.checksum = read_le(data + 10);
    row.value = {data + 18, size - 18};
    if (webgpu::decode_cache_row(row, blob).empty() &&
        (int64_t(blob.size()) != row.size || webgpu::cache_blob_checksum(blob, 0) != row.checksum)) {
      std::abort();
    }
    return 0;
  }
  const size_t skip = shape == 1 ? 1 : 4;
  if (size < skip) return 0;
  const std::vector<uint8_t> kept(data + skip, data + size);
  std::vector<uint8_t> buffer;
  webgpu::CacheRowFields row;
  std::string error;
  if (!webgpu::encode_cache_row(kept, buffer, row, error)) return 0;
  std::vector<uint8_t> stored(row.value.begin(), row.value.end());
  if (shape == 2 && !stored.empty()) {
    stored[((size_t(data[1]) << 8) | data[2]) % stored.size()] ^= data[3] | 1;
  }
  row.value = stored;
  const std::string problem = webgpu::decode_cache_row(row, blob);
  if (shape == 1 ? (!problem.empty() || blob != kept) : (problem.empty() && blob != kept)) {
    std::abort();
  }
  return 0;
}
