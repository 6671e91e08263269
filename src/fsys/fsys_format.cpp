#include "fsys/fsys_format.h"

#include <string.h>

#include <algorithm>
#include <vector>

namespace {

// Whether [offset, offset + length) lies inside `size` bytes; computed in 64 bits so that
// no sum of file numbers can wrap round.
bool inside(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }

bool overlap(uint64_t a, uint64_t n, uint64_t b, uint64_t m) { return a < b + m && b < a + n; }

uint64_t s_records_checked = 0;

// A word of the bytes, or 0 when it does not lie wholly inside them.
uint32_t word_or_zero(const uint8_t* base, size_t size, uint64_t offset) {
  return inside(offset, 4, size) ? doredo::load_be32(base + offset) : 0;
}

FsysEntryInfo entry_at(const uint8_t* base, uint32_t record) {
  const uint8_t* r = base + record;
  return {record,
          doredo::load_be32(r + 0x00),
          doredo::load_be32(r + 0x04),
          doredo::load_be32(r + 0x08),
          doredo::load_be32(r + 0x0C),
          doredo::load_be32(r + 0x14),
          doredo::load_be32(r + 0x1C),
          doredo::load_be32(r + 0x20),
          doredo::load_be32(r + 0x24)};
}

}  // namespace

const FsysReadOptions FSYS_READ_GAME = {FSYS_ENTRY_RECORD_SIZE, 0, 0, 0, 0, 0, 0};
const FsysReadOptions FSYS_READ_STUDIO = {80, 100000, 1, 1, 1, 1, 255};

extern "C" uint32_t fsysEntryGetType(uint32_t id) { return (id >> 9) & 0x3F; }

int fsys_toc_check(const uint8_t* toc, size_t size, FsysTocInfo* out) {
  if (toc == nullptr || size < 0x14) return 0;
  const uint32_t rows = doredo::load_be32(toc + 0x08);
  const uint32_t table = doredo::load_be32(toc + 0x10);
  if (!inside(table, uint64_t(rows) * sizeof(FSYSTocName), size)) return 0;
  if (out != nullptr) *out = {rows, table};
  return 1;
}

const char* fsys_toc_name(const uint8_t* toc, size_t size, uint32_t id) {
  FsysTocInfo info;
  if (!fsys_toc_check(toc, size, &info)) return nullptr;
  for (uint32_t i = 0; i < info.rows; ++i) {
    const uint8_t* row = toc + info.rowTable + size_t(i) * sizeof(FSYSTocName);
    if (doredo::load_be32(row) == id) return fsys_string_at(toc, size, doredo::load_be32(row + 4));
  }
  return nullptr;
}

size_t fsys_toc_rows(const uint8_t* toc, size_t size, const FsysReadOptions* options,
                     void (*visit)(void* user, const FsysTocRow* row), void* user) {
  if (toc == nullptr || options == nullptr) return 0;
  size_t visited = 0;
  if (!options->dropDamaged) {
    FsysTocInfo info;
    if (!fsys_toc_check(toc, size, &info)) return 0;
    for (uint32_t i = 0; i < info.rows; ++i) {
      const uint8_t* row = toc + info.rowTable + size_t(i) * sizeof(FSYSTocName);
      const char* name = fsys_string_at(toc, size, doredo::load_be32(row + 4));
      if (name == nullptr) continue;
      const FsysTocRow r = {doredo::load_be32(row), name, strlen(name)};
      if (visit != nullptr) visit(user, &r);
      ++visited;
    }
    return visited;
  }
  if (size < 12) return 0;
  const uint32_t rows = doredo::load_be32(toc + 0x08);
  const uint64_t table = size >= 0x14 ? doredo::load_be32(toc + 0x10) : 0;
  for (uint64_t i = 0; i < rows; ++i) {
    const uint64_t at = table + 8 * i;
    if (!inside(at, 8, size)) break;
    const uint32_t name = doredo::load_be32(toc + at + 4);
    if (name >= size) continue;
    const size_t room = options->maxName != 0 && size - name > options->maxName ? options->maxName : size - name;
    const void* nul = memchr(toc + name, 0, room);
    const size_t length = nul != nullptr ? size_t(static_cast<const uint8_t*>(nul) - (toc + name)) : room;
    const FsysTocRow r = {doredo::load_be32(toc + at), reinterpret_cast<const char*>(toc + name), length};
    if (visit != nullptr) visit(user, &r);
    ++visited;
  }
  return visited;
}

const char* fsys_string_at(const uint8_t* base, size_t size, uint32_t offset) {
  if (base == nullptr || offset >= size) return nullptr;
  const void* end = memchr(base + offset, 0, size - offset);
  return end != nullptr ? reinterpret_cast<const char*>(base + offset) : nullptr;
}

FsysArchiveStatus fsys_archive_check(const uint8_t* region, size_t size, FsysArchiveInfo* out) {
  if (region == nullptr || size < FSYS_HEADER_SIZE) return FSYS_ARCHIVE_SHORT;
  FsysArchiveInfo info{};
  info.groupID = doredo::load_be32(region + 0x08);
  info.numEntries = doredo::load_be32(region + 0x0C);
  info.flags = doredo::load_be32(region + 0x10);
  info.tableOffset = doredo::load_be32(region + 0x18);
  info.dataOffset = doredo::load_be32(region + 0x1C);
  info.fileSize = doredo::load_be32(region + 0x20);
  // Everything the loader follows must lie in the region it keeps, not merely in the
  // bytes that happen to be at hand.
  if (info.dataOffset > size) return FSYS_ARCHIVE_SHORT;
  // The region starts with the header: one that ends inside it would put the table list
  // and the records over the header's own words.
  if (info.dataOffset < FSYS_HEADER_SIZE) return FSYS_ARCHIVE_SHORT;
  const uint64_t limit = info.dataOffset;
  if (!inside(info.tableOffset, 12, limit)) return FSYS_ARCHIVE_BAD_TABLE;
  info.entryOffsets = doredo::load_be32(region + info.tableOffset);
  info.baseSize = doredo::load_be32(region + info.tableOffset + 8);
  if (!inside(info.entryOffsets, uint64_t(info.numEntries) * 4, limit)) return FSYS_ARCHIVE_BAD_OFFSETS;
  for (uint32_t i = 0; i < info.numEntries; ++i) {
    ++s_records_checked;
    const uint32_t record = doredo::load_be32(region + info.entryOffsets + size_t(i) * 4);
    if (!inside(record, FSYS_ENTRY_RECORD_SIZE, limit)) return FSYS_ARCHIVE_BAD_RECORD;
    // The loader writes each record's run-time words: they must not land on the lists
    // that lead to the records.
    if (overlap(record, FSYS_ENTRY_RECORD_SIZE, info.entryOffsets, uint64_t(info.numEntries) * 4) ||
        overlap(record, FSYS_ENTRY_RECORD_SIZE, info.tableOffset, 12)) {
      return FSYS_ARCHIVE_BAD_RECORD;
    }
  }
  // Nor on another entry's record: the state one entry's load writes would land on the
  // other's fields or on its buffer address, which its decode then writes through. Two
  // positions naming one record share its run-time words just the same.
  std::vector<uint32_t> records(info.numEntries);
  for (uint32_t i = 0; i < info.numEntries; ++i) {
    records[i] = doredo::load_be32(region + info.entryOffsets + size_t(i) * 4);
  }
  std::sort(records.begin(), records.end());
  for (size_t i = 1; i < records.size(); ++i) {
    if (records[i] - records[i - 1] < FSYS_ENTRY_RECORD_SIZE) return FSYS_ARCHIVE_BAD_RECORD;
  }
  if (out != nullptr) *out = info;
  return FSYS_ARCHIVE_OK;
}

int64_t fsys_archive_record(const uint8_t* region, const FsysArchiveInfo* info, uint32_t index) {
  if (region == nullptr || info == nullptr || index >= info->numEntries) return -1;
  ++s_records_checked;
  const uint32_t record = doredo::load_be32(region + info->entryOffsets + size_t(index) * 4);
  return inside(record, FSYS_ENTRY_RECORD_SIZE, info->dataOffset) ? int64_t(record) : -1;
}

uint64_t fsys_archive_records_checked(void) { return s_records_checked; }

int fsys_archive_entry(const uint8_t* region, const FsysArchiveInfo* info, uint32_t index, FsysEntryInfo* out) {
  const int64_t at = fsys_archive_record(region, info, index);
  if (at < 0) return 0;
  *out = entry_at(region, uint32_t(at));
  return 1;
}

int64_t fsys_archive_find(const uint8_t* region, const FsysArchiveInfo* info, uint32_t id) {
  if (region == nullptr || info == nullptr) return -1;
  for (uint32_t i = 0; i < info->numEntries; ++i) {
    const int64_t record = fsys_archive_record(region, info, i);
    if (record >= 0 && doredo::load_be32(region + record) == id) return i;
  }
  return -1;
}

int fsys_entry_in_file(const FsysEntryInfo* e, uint64_t file_size) {
  return e != nullptr && inside(e->offset, e->stored, file_size);
}

int fsys_lzss_is_packed(const uint8_t* data, size_t size) {
  return data != nullptr && size >= 4 && memcmp(data, "LZSS", 4) == 0;
}

size_t fsys_archive_list(const uint8_t* data, size_t size, const FsysReadOptions* options,
                         void (*visit)(void* user, uint32_t index, const FsysEntryInfo* entry), void* user) {
  if (data == nullptr || options == nullptr) return 0;
  if (options->requireMagic && (size < 4 || memcmp(data, "FSYS", 4) != 0)) return 0;
  size_t visited = 0;
  if (!options->dropDamaged) {
    FsysArchiveInfo info;
    if (fsys_archive_check(data, size, &info) != FSYS_ARCHIVE_OK) return 0;
    uint32_t count = info.numEntries;
    if (options->maxEntries != 0 && count > options->maxEntries) count = options->maxEntries;
    for (uint32_t i = 0; i < count; ++i) {
      FsysEntryInfo e;
      if (!fsys_archive_entry(data, &info, i, &e)) break;
      if (!inside(e.record, options->recordSize, info.dataOffset)) continue;
      if (visit != nullptr) visit(user, i, &e);
      ++visited;
    }
    return visited;
  }
  // The header words the list needs; a record of recordSize bytes cannot fit in less.
  if (size < 32) return 0;
  uint64_t count = doredo::load_be32(data + 0x0C);
  if (options->maxEntries != 0 && count > options->maxEntries) count = options->maxEntries;
  const uint32_t list = word_or_zero(data, size, doredo::load_be32(data + 0x18));
  for (uint64_t k = 0; k < count; ++k) {
    // Past the bytes the list has no more words: reading them as 0 would make every
    // missing position an entry whose record is the header.
    if (!inside(list + 4 * k, 4, size)) break;
    const uint32_t record = doredo::load_be32(data + list + 4 * k);
    if (!inside(record, options->recordSize, size) || !inside(record, FSYS_ENTRY_RECORD_SIZE, size)) continue;
    const FsysEntryInfo e = entry_at(data, record);
    if (visit != nullptr) visit(user, uint32_t(k), &e);
    ++visited;
  }
  return visited;
}
