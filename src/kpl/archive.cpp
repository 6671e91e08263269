// Archives: the soundness check, relocation in place, public lookup, and the register of
// parsed data blocks that every description read is checked against.
#include <stdio.h>
#include <string.h>

#include <iterator>
#include <map>

#include "kpl/archive.h"
#include "kpl/archive_check.h"
#include "kpl_internal.h"
#include "pelorin/os_stubs.h"

namespace {

// The archive code shares its source file with the world objects on the console, and the
// pointer check names that file.
constexpr const char* kArchiveFile = "src/kpl/kpl_wobj";

// Start and end of every parsed archive's data block. A new archive replaces the ones its
// block overlaps: their memory has been reused.
std::map<u64, u64>& ranges() {
  // Keyed by start address, with the exclusive end as the value. Blocks in the map never overlap,
  // so the entry with the greatest start not above an address is the only one that can contain it.
  static std::map<u64, u64> r;
  return r;
}

}  // namespace

namespace kpl {

void archive_ranges_add(const u8* data, u32 size) {
  if (data == nullptr || size == 0) return;
  const u64 start = reinterpret_cast<uintptr_t>(data);
  const u64 end = start + size;
  auto& r = ranges();
  auto it = r.lower_bound(start);
  // The block that starts earlier overlaps only if it ends beyond start. Adding 150 to 250 steps
  // back to a registered 100 to 200 and erases it, while 100 to 150 merely touches and stays.
  if (it != r.begin() && std::prev(it)->second > start) --it;
  while (it != r.end() && it->first < end) it = r.erase(it);
  // An entry with the same start has been erased by the loop, so this insertion always takes
  // place.
  r.emplace(start, end);
}

void archive_ranges_clear() { ranges().clear(); }

bool in_archive(const void* p, u64 size) {
  const u64 at = reinterpret_cast<uintptr_t>(p);
  const auto& r = ranges();
  auto it = r.upper_bound(at);
  if (it == r.begin()) return false;
  --it;
  // The bytes must lie within one block; two blocks that touch are not joined. The last test
  // refuses a size that makes the sum wrap.
  return at >= it->first && at + size <= it->second && at + size >= at;
}

u32 archive_extent(const void* p) {
  const u64 at = reinterpret_cast<uintptr_t>(p);
  const auto& r = ranges();
  auto it = r.upper_bound(at);
  if (it == r.begin()) return 0;
  --it;
  // The bytes left from p to the end of its block, or 0 when no block holds it. KPL_ByteCodeEval
  // takes this as the length of its code.
  return at < it->second ? u32(it->second - at) : 0;
}

const u8* desc(u32 address, u32 size, const char* what) {
  // Address 0 means that there is nothing to read and is not reported. An address whose bytes are
  // not all inside one block is reported, and the caller gets null in both cases.
  if (address == 0) return nullptr;
  const u8* p = at(address);
  if (!in_archive(p, size)) {
    fault(what);
    return nullptr;
  }
  return p;
}

const u8* desc_ptr(const void* p, u32 size, const char* what) {
  if (p == nullptr) return nullptr;
  if (!in_archive(p, size)) {
    fault(what);
    return nullptr;
  }
  return static_cast<const u8*>(p);
}

}  // namespace kpl

extern "C" {

s32 KPL_ArchiveParse(KPL_Archive* archive, u8* buffer, u32 size) {
  if (archive == nullptr) return -1;
  // Cleared first, so an archive refused below holds no section pointers, only its flags and the
  // copied header.
  memset(archive, 0, sizeof *archive);
  archive->flags = 1;
  if (buffer != nullptr) memcpy(archive->header, buffer, size < 32 ? size : 32);
  if (buffer != nullptr && size >= 4 && kpl::be32(buffer) != size) {
    OSReport("[kpl] archive at %p: the buffer holds %u bytes, its header says %u\n", static_cast<void*>(buffer),
             unsigned(size), unsigned(kpl::be32(buffer)));
    return -1;
  }
  KPL_ArchiveFault fault{};
  // The counts and offsets used below are not tested again, so this check has to come before any
  // pointer is formed from them.
  if (KPL_ArchiveCheck(buffer, size, &fault) != 0) {
    OSReport("[kpl] archive at %p (%u bytes) refused: %s %u is 0x%llX, its bound 0x%llX\n", static_cast<void*>(buffer),
             unsigned(size), fault.field, unsigned(fault.index), static_cast<unsigned long long>(fault.value),
             static_cast<unsigned long long>(fault.limit));
    return -1;
  }
  const u32 data_size = kpl::be32(buffer + 4);
  const u32 nb_reloc = kpl::be32(buffer + 8);
  const u32 nb_public = kpl::be32(buffer + 12);
  const u32 nb_extern = kpl::be32(buffer + 16);
  // The sections follow the 32-byte header in a fixed order, and an empty one takes no room and
  // leaves its pointer null. With 256 data bytes, 10 relocations, 2 public entries and no extern
  // entries, the symbols begin at 32 + 256 + 40 + 16 = 344.
  u32 offset = 32;
  if (data_size != 0) {
    archive->data = buffer + 32;
    offset += data_size;
  }
  if (nb_reloc != 0) {
    archive->reloc_info = buffer + offset;
    offset += 4 * nb_reloc;
  }
  if (nb_public != 0) {
    archive->public_info = buffer + offset;
    offset += 8 * nb_public;
  }
  if (nb_extern != 0) {
    archive->extern_info = buffer + offset;
    offset += 8 * nb_extern;
  }
  if (offset < size) archive->symbols = buffer + offset;
  archive->top_ptr = buffer;
  if (archive->data != nullptr) {
    const u32 base = kpl::addr32(archive->data, kArchiveFile, __LINE__);
    for (u32 i = 0; i < nb_reloc; ++i) {
      u8* slot = archive->data + kpl::be32(archive->reloc_info + 4 * i);
      // Each listed slot holds an offset into the data block and becomes a 32-bit address. This
      // changes the buffer itself, so it must be loaded afresh before it is parsed again.
      kpl::put_be32(slot, kpl::be32(slot) + base);
    }
    kpl::archive_ranges_add(archive->data, data_size);
  }
  return 0;
}

void KPL_ArchiveAddGeometryPC(const u8* data, u32 size) { kpl::archive_ranges_add(data, size); }

u32 KPL_ArchiveExtentPC(const void* p) { return kpl::archive_extent(p); }

void* KPL_ArchiveGetPublicAddress(const KPL_Archive* archive, const char* name) {
  if (archive == nullptr || name == nullptr) return nullptr;
  const u32 nb_public = kpl::be32(archive->header + 12);
  // Without a symbol area there are no names to find.
  if (nb_public == 0 || archive->public_info == nullptr || archive->symbols == nullptr) return nullptr;
  for (u32 i = 0; i < nb_public; ++i) {
    // An entry is two big-endian words: the offset into the data block, then the offset of the
    // name in the symbol area. If a name occurs twice, the first entry wins.
    const u8* entry = archive->public_info + 8 * i;
    const char* symbol = reinterpret_cast<const char*>(archive->symbols + kpl::be32(entry + 4));
    if (strcmp(symbol, name) == 0) return archive->data + kpl::be32(entry);
  }
  return nullptr;
}

}  // extern "C"
