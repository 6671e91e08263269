// Writers of the archive formats for tests and benchmarks only: an LZSS packer (greedy,
// hash chains) and builders of archives and table-of-contents files. The product reads
// these formats; it never writes them.
#pragma once

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fsys_test {

using Bytes = std::vector<uint8_t>;

inline void put32(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  b[at] = uint8_t(v >> 24);
  b[at + 1] = uint8_t(v >> 16);
  b[at + 2] = uint8_t(v >> 8);
  b[at + 3] = uint8_t(v);
}

inline size_t align32(size_t v) { return (v + 31) & ~size_t(31); }

// The bare stream: flag bytes with bit 0 first, 1 = literal, 0 = reference.
inline Bytes lzss_encode(const uint8_t* data, size_t n) {
  constexpr size_t kMaxLength = 18;
  constexpr size_t kMaxDistance = 4095;
  constexpr int kDepth = 32;
  Bytes out;
  out.reserve(n + n / 8 + 16);
  std::vector<int32_t> head(1 << 15, -1);
  std::vector<int32_t> prev(n, -1);
  auto hash = [&](size_t k) { return ((data[k] << 10) ^ (data[k + 1] << 5) ^ data[k + 2]) & 0x7FFF; };
  auto insert = [&](size_t k) {
    if (k + 2 < n) {
      const int h = hash(k);
      prev[k] = head[h];
      head[h] = int32_t(k);
    }
  };
  size_t flag_at = 0;
  int bit = 8;
  size_t i = 0;
  while (i < n) {
    if (bit == 8) {
      flag_at = out.size();
      out.push_back(0);
      bit = 0;
    }
    size_t best = 0;
    size_t best_distance = 0;
    if (i + 2 < n) {
      const size_t limit = n - i < kMaxLength ? n - i : kMaxLength;
      int depth = 0;
      for (int32_t c = head[hash(i)]; c >= 0 && depth < kDepth; c = prev[size_t(c)], ++depth) {
        const size_t distance = i - size_t(c);
        if (distance > kMaxDistance) break;
        size_t length = 0;
        while (length < limit && data[size_t(c) + length] == data[i + length]) ++length;
        if (length > best) {
          best = length;
          best_distance = distance;
          if (length == limit) break;
        }
      }
    }
    if (best >= 3) {
      const size_t position = (0xFEE + i - best_distance) & 0xFFF;
      out.push_back(uint8_t(position));
      out.push_back(uint8_t(((position >> 4) & 0xF0) | (best - 3)));
      for (size_t k = 0; k < best; ++k) insert(i + k);
      i += best;
    } else {
      out[flag_at] |= uint8_t(1u << bit);
      out.push_back(data[i]);
      insert(i);
      ++i;
    }
    ++bit;
  }
  return out;
}

// Packed data as an archive stores it: the 16-byte header, then the stream.
inline Bytes lzss_pack(const Bytes& data) {
  const Bytes stream = lzss_encode(data.data(), data.size());
  Bytes out(16 + stream.size());
  memcpy(out.data(), "LZSS", 4);
  put32(out, 4, uint32_t(data.size()));
  put32(out, 8, uint32_t(stream.size() + 16));
  std::copy(stream.begin(), stream.end(), out.begin() + 16);
  return out;
}

struct Entry {
  uint32_t id = 0;
  uint32_t group = 0;
  Bytes data;
  bool packed = false;
  std::string name;
  std::string path;  // external entries
};

// Where the builder put things, for tests that break them on purpose.
struct Layout {
  size_t table = 0;
  size_t offsets = 0;
  std::vector<size_t> records;
  size_t region = 0;  // dataOffset
};

// An archive: header, table list, entry offsets, records and strings in the
// table-of-contents region, then each entry's stored bytes at a 32-byte boundary.
inline Bytes build_archive(uint32_t archive_id, const std::vector<Entry>& entries, bool external = false,
                           Layout* layout = nullptr) {
  Layout l;
  Bytes b(0x40, 0);
  memcpy(b.data(), "FSYS", 4);
  put32(b, 0x04, 0x01000000);
  put32(b, 0x08, archive_id);
  put32(b, 0x0C, uint32_t(entries.size()));
  put32(b, 0x10, external ? 1u : 0u);
  l.table = 0x40;
  l.offsets = 0x50;
  put32(b, 0x18, uint32_t(l.table));
  b.resize(l.offsets + 4 * entries.size(), 0);
  size_t at = align32(b.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    l.records.push_back(at);
    put32(b, l.offsets + 4 * i, uint32_t(at));
    at += 0x34;
    b.resize(at, 0);
  }
  std::vector<uint32_t> names;
  std::vector<uint32_t> paths;
  for (const Entry& e : entries) {
    names.push_back(uint32_t(b.size()));
    b.insert(b.end(), e.name.begin(), e.name.end());
    b.push_back(0);
    paths.push_back(uint32_t(b.size()));
    b.insert(b.end(), e.path.begin(), e.path.end());
    b.push_back(0);
  }
  l.region = align32(b.size());
  b.resize(l.region, 0);
  put32(b, 0x1C, uint32_t(l.region));
  std::vector<Bytes> stored;
  uint32_t sum = 0;
  for (const Entry& e : entries) {
    stored.push_back(e.packed ? lzss_pack(e.data) : e.data);
    sum += uint32_t(stored.back().size());
  }
  put32(b, l.table, uint32_t(l.offsets));
  put32(b, l.table + 4, 0);
  put32(b, l.table + 8, uint32_t(l.region));
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    const size_t r = l.records[i];
    const size_t offset = align32(b.size());
    b.resize(offset, 0);
    b.insert(b.end(), stored[i].begin(), stored[i].end());
    put32(b, r + 0x00, e.id);
    put32(b, r + 0x04, uint32_t(offset));
    put32(b, r + 0x08, uint32_t(e.data.size()));
    put32(b, r + 0x0C, e.packed ? 0x80000000u : 0u);
    put32(b, r + 0x14, uint32_t(stored[i].size()));
    put32(b, r + 0x1C, paths[i]);
    put32(b, r + 0x20, e.group);
    put32(b, r + 0x24, names[i]);
    // Run-time words hold junk on purpose: the loader must ignore them.
    put32(b, r + 0x28, 0xDEADBEEF);
    put32(b, r + 0x2C, 0xDEADBEEF);
    put32(b, r + 0x30, 0xDEADBEEF);
  }
  put32(b, 0x20, uint32_t(l.region) + sum);
  b.resize(align32(b.size()), 0);
  if (layout != nullptr) *layout = l;
  return b;
}

struct TocRow {
  uint32_t id;
  std::string name;
};

inline Bytes build_toc(const std::vector<TocRow>& rows) {
  Bytes b(0x20, 0);
  put32(b, 0x08, uint32_t(rows.size()));
  put32(b, 0x10, 0x20);
  b.resize(0x20 + 8 * rows.size(), 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    put32(b, 0x20 + 8 * i, rows[i].id);
    put32(b, 0x20 + 8 * i + 4, uint32_t(b.size()));
    b.insert(b.end(), rows[i].name.begin(), rows[i].name.end());
    b.push_back(0);
  }
  return b;
}

// Sample data of the two kinds archives mostly hold.
inline Bytes text_like(size_t n, uint32_t seed) {
  static const char* const kWords[] = {"the ",  "field ", "vexlorn ", "battle ", "menu ", "trainer ", "item ",
                                       "move ", "power ", "\n",       "script ", "0x1F ", "room ",    "camera "};
  Bytes out;
  out.reserve(n);
  uint32_t s = seed;
  while (out.size() < n) {
    s = s * 1103515245u + 12345u;
    const char* w = kWords[(s >> 16) % (sizeof kWords / sizeof kWords[0])];
    for (const char* c = w; *c != 0 && out.size() < n; ++c) out.push_back(uint8_t(*c));
  }
  return out;
}

// A room module of version 3 with a zero-filled section of 64 bytes: a code and a data
// section, start code that publishes the address of its data section in the main program's
// word `main_global` and end code that clears it. With `sections` above 32 the linker
// refuses it; `prolog` is what its start-code field holds (0 for code that is only run by
// the linker).
inline Bytes room_module(uint32_t main_global, uint32_t sections = 3, uint32_t prolog = 0) {
  enum : uint8_t { LO = 4, HA = 6, SECTION = 202, END = 203 };
  auto rel = [](Bytes& b, size_t at, uint16_t offset, uint8_t type, uint8_t section, uint32_t addend) {
    b[at] = uint8_t(offset >> 8), b[at + 1] = uint8_t(offset);
    b[at + 2] = type, b[at + 3] = section;
    put32(b, at + 4, addend);
  };
  Bytes m(0x300, 0);
  put32(m, 0x00, 5);
  put32(m, 0x0C, sections);
  put32(m, 0x10, 0x50);
  put32(m, 0x1C, 3);  // moved into a resource of its own with room for its BSS
  put32(m, 0x20, 0x40);
  put32(m, 0x48, 0x2C0);
  put32(m, 0x28, 0x100);
  put32(m, 0x2C, 16);
  m[0x30] = 1, m[0x31] = 1;
  // A linked module's start code is run by the linker, which clears these words; a
  // refused one keeps them.
  put32(m, 0x34, prolog);
  put32(m, 0x38, 0x40);
  put32(m, 0x58, 0x200 | 1), put32(m, 0x5C, 0x80);
  put32(m, 0x60, 0x280), put32(m, 0x64, 0x40);
  put32(m, 0x100, 5), put32(m, 0x104, 0x120);
  put32(m, 0x108, 0), put32(m, 0x10C, 0x150);
  rel(m, 0x120, 0, SECTION, 1, 0);
  rel(m, 0x128, 0x0A, HA, 2, 0);
  rel(m, 0x130, 4, LO, 2, 0);
  rel(m, 0x138, 0, END, 0, 0);
  rel(m, 0x150, 0, SECTION, 1, 0);
  rel(m, 0x158, 2, HA, 0, main_global);
  rel(m, 0x160, 4, LO, 0, main_global);
  rel(m, 0x168, 0x3C, HA, 0, main_global);
  rel(m, 0x170, 4, LO, 0, main_global);
  rel(m, 0x178, 0, END, 0, 0);
  const uint32_t code[] = {0x3C600000, 0x38630000, 0x3C800000, 0x38840000, 0x9421FFF0, 0x90810008,
                           0x7C3F0B78, 0x80BF0008, 0x90A30000, 0x38210010, 0x4E800020};
  for (size_t i = 0; i < sizeof code / 4; ++i) put32(m, 0x200 + 4 * i, code[i]);
  const uint32_t end_code[] = {0x3C600000, 0x38630000, 0x38000000, 0x90030000, 0x4E800020};
  for (size_t i = 0; i < sizeof end_code / 4; ++i) put32(m, 0x240 + 4 * i, end_code[i]);
  return m;
}

// A texture: smooth gradients with a little noise and some flat runs.
inline Bytes image_like(size_t n, uint32_t seed) {
  Bytes out(n);
  uint32_t s = seed;
  for (size_t i = 0; i < n; ++i) {
    s = s * 1664525u + 1013904223u;
    const size_t x = i % 256;
    const size_t y = i / 256;
    const uint8_t base = uint8_t((x / 4 + y / 8) & 0xFF);
    out[i] = (y / 16) % 3 == 0 ? uint8_t(0x80) : uint8_t(base + ((s >> 29) & 1));
  }
  return out;
}

}  // namespace fsys_test
