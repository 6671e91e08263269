// The battle-menu archive's entries and texture headers, over bytes in memory.
#include <string.h>

#include "doredo/byte_order.hpp"
#include "fsys/fsys_format.h"
#include "pc_title_word.h"

namespace pc_title {

namespace {

constexpr size_t kTextureHeader = 128;
constexpr size_t kUnpackBound = 9;  // output bytes per input byte at most

// The walk the title pictures take: records of 40 bytes, the magic required, and a damaged
// position costs only itself.
constexpr FsysReadOptions kTitleRead = {40, 0, 1, 1, 0, 1, 0};

struct Lookup {
  const uint8_t* arc;
  size_t size;
  const char* name;
  bool found;
  FsysEntryInfo entry;
  uint32_t next;  // the table position the walk reaches next when nothing was left out
  bool stopped;  // a record before the name's didn't fit: the search ends there
};

void look(void* user, uint32_t index, const FsysEntryInfo* e) {
  auto* l = static_cast<Lookup*>(user);
  if (l->found || l->stopped) return;
  if (index != l->next) {
    l->stopped = true;
    return;
  }
  l->next = index + 1;
  const char* stored = fsys_string_at(l->arc, l->size, e->nameOffset);
  if (stored == nullptr || strcmp(stored, l->name) != 0) return;
  l->found = true;
  l->entry = *e;
}

}  // namespace

std::vector<uint8_t> unpack(const uint8_t* packed, size_t size) {
  std::vector<uint8_t> out;
  if (packed == nullptr || size <= FSYS_LZSS_HEADER_SIZE) return out;
  out.resize(size * kUnpackBound);
  const FsysLzssResult r =
      fsys_lzss_decode(packed + FSYS_LZSS_HEADER_SIZE, size - FSYS_LZSS_HEADER_SIZE, out.data(), out.size(), nullptr);
  out.resize(r.written);
  out.shrink_to_fit();
  return out;
}

bool archive_entry(const uint8_t* arc, size_t size, const char* name, std::vector<uint8_t>& out) {
  if (arc == nullptr || name == nullptr || size < 32 || memcmp(arc, "FSYS", 4) != 0) return false;
  Lookup l{arc, size, name, false, {}, 0, false};
  fsys_archive_list(arc, size, &kTitleRead, look, &l);
  // The bound is taken in 64 bits: an offset and a size that wrap past 4 GB are outside.
  if (!l.found || !fsys_entry_in_file(&l.entry, size)) return false;
  const uint8_t* data = arc + l.entry.offset;
  if (fsys_entry_packed(&l.entry)) {
    out = unpack(data, l.entry.stored);
  } else {
    out.assign(data, data + l.entry.stored);
  }
  return true;
}

bool archive_texture(const uint8_t* arc, size_t size, const char* name, Texture& out) {
  std::vector<uint8_t> e;
  if (!archive_entry(arc, size, name, e) || e.size() < kTextureHeader) return false;
  const uint32_t off0 = doredo::load_be32(e.data() + 40);
  const size_t offset = off0 != 0 ? off0 : kTextureHeader;
  if (offset >= e.size()) return false;
  out.w = doredo::load_be16(e.data());
  out.h = doredo::load_be16(e.data() + 2);
  out.format = int(doredo::load_be32(e.data() + 8));
  for (int k = 0; k < 5; ++k) out.sampling[k] = doredo::load_be32(e.data() + 16 + 4 * k);
  out.texels.assign(e.begin() + ptrdiff_t(offset), e.end());
  return true;
}

}  // namespace pc_title
