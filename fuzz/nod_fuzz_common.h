// What every disc-image fuzz target does with its input: open it as a disc and read
// whatever it offers, bounded so that one input stays quick.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "nod.h"

namespace nodfuzz {

struct Input {
  const uint8_t* data;
  size_t size;
};

inline NodDiscStream stream_of(Input* in) {
  NodDiscStream s{};
  s.user_data = in;
  s.read_at = [](void* u, uint64_t off, void* out, size_t len) -> int64_t {
    auto* i = static_cast<Input*>(u);
    if (off > i->size) return -1;
    size_t n = std::min<size_t>(len, i->size - size_t(off));
    if (n) std::memcpy(out, i->data + off, n);
    return int64_t(n);
  };
  s.stream_len = [](void* u) -> int64_t { return int64_t(static_cast<Input*>(u)->size); };
  s.close = nullptr;
  return s;
}

inline uint64_t mix(uint64_t h) { return h * 6364136223846793005ull + 1442695040888963407ull; }

inline void read_some(NodHandle* h, int64_t at, std::vector<uint8_t>& buf, size_t budget) {
  if (nod_seek(h, at, 0) != at) return;
  while (budget > 0) {
    int64_t n = nod_read(h, buf.data(), std::min(buf.size(), budget));
    if (n <= 0) return;
    budget -= size_t(n);
  }
}

inline void exercise(const uint8_t* data, size_t size) {
  Input in{data, size};
  NodDiscStream s = stream_of(&in);
  NodHandle* disc = nullptr;
  if (nod_disc_open_stream(&s, nullptr, &disc) != NOD_RESULT_OK) {
    (void)nod_error_message();
    return;
  }
  NodDiscHeader hdr;
  nod_disc_header(disc, &hdr);
  std::vector<uint8_t> buf(0x10000);

  // Raw disc reads at places picked from the input, and at the very end.
  const int64_t disc_size = nod_seek(disc, 0, 2);
  uint64_t h = size;
  for (size_t i = 0; i < std::min<size_t>(size, 64); ++i) h = mix(h ^ data[i]);
  for (int i = 0; i < 3 && disc_size > 0; ++i, h = mix(h))
    read_some(disc, int64_t(h % uint64_t(disc_size)), buf, 0x30000);
  if (disc_size > 0) read_some(disc, disc_size - 1, buf, 16);

  NodHandle* part = nullptr;
  if (nod_disc_open_partition_kind(disc, 0, nullptr, &part) == NOD_RESULT_OK) {
    NodPartitionMeta meta;
    if (nod_partition_meta(part, &meta) == NOD_RESULT_OK) {
      // Touch every byte, so a blob that is shorter than it claims shows up.
      volatile uint8_t sink = 0;
      for (const NodBlob& b : {meta.raw_boot, meta.raw_bi2, meta.raw_apploader, meta.raw_dol, meta.raw_fst})
        for (size_t i = 0; i < b.size; ++i) sink = sink ^ b.data[i];
    }
    std::vector<uint32_t> files;
    nod_partition_iterate_fst(
        part,
        [](uint32_t i, NodNodeKind k, const char* name, uint32_t, void* u) -> uint32_t {
          auto* f = static_cast<std::vector<uint32_t>*>(u);
          (void)std::strlen(name);
          if (k == NOD_NODE_KIND_FILE && f->size() < 32) f->push_back(i);
          return i + 1;
        },
        &files);
    size_t budget = 4 << 20;
    for (uint32_t i : files) {
      NodHandle* fh = nullptr;
      if (nod_partition_open_file(part, i, &fh) != NOD_RESULT_OK) continue;
      const int64_t len = nod_seek(fh, 0, 2);
      const size_t take = std::min<size_t>(budget, 1 << 20);
      read_some(fh, 0, buf, take);
      budget -= take;
      if (len > 8) read_some(fh, len - 8, buf, 8);
      nod_free(fh);
      if (budget == 0) break;
    }
    nod_free(part);
  }
  nod_free(disc);
}

// Runs the input with its first bytes forced to a container's magic, so that each
// target stays on its own parser.
inline void exercise_with_magic(const uint8_t* data, size_t size, const char* magic, size_t magic_len) {
  std::vector<uint8_t> copy(data, data + size);
  if (copy.size() < magic_len) copy.resize(magic_len);
  std::memcpy(copy.data(), magic, magic_len);
  exercise(copy.data(), copy.size());
}

}  // namespace nodfuzz
