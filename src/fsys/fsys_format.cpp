#include "fsys/fsys_format.h"

#include <string.h>

namespace {

// Whether [offset, offset + length) lies inside `size` bytes; computed in 64 bits so that
// no sum of file numbers can wrap round.
bool inside(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }

}  // namespace

extern "C" uint32_t fsysEntryGetType(uint32_t id) { return (id >> 9) & 0x3F; }

int fsys_toc_check(const uint8_t* toc, size_t size, FsysTocInfo* out) {
  if (toc == nullptr || size < 0x14) return 0;
  const uint32_t rows = fsys_be32(toc + 0x08);
  const uint32_t table = fsys_be32(toc + 0x10);
  if (!inside(table, uint64_t(rows) * sizeof(FSYSTocName), size)) return 0;
  if (out != nullptr) *out = {rows, table};
  return 1;
}

const char* fsys_toc_name(const uint8_t* toc, size_t size, uint32_t id) {
  FsysTocInfo info;
  if (!fsys_toc_check(toc, size, &info)) return nullptr;
  for (uint32_t i = 0; i < info.rows; ++i) {
    const uint8_t* row = toc + info.rowTable + size_t(i) * sizeof(FSYSTocName);
    if (fsys_be32(row) == id) return fsys_string_at(toc, size, fsys_be32(row + 4));
  }
  return nullptr;
}

const char* fsys_string_at(const uint8_t* base, size_t size, uint32_t offset) {
  if (base == nullptr || offset >= size) return nullptr;
  const void* end = memchr(base + offset, 0, size - offset);
  return end != nullptr ? reinterpret_cast<const char*>(base + offset) : nullptr;
}

FsysArchiveStatus fsys_archive_check(const uint8_t* region, size_t size, FsysArchiveInfo* out) {
  if (region == nullptr || size < FSYS_HEADER_SIZE) return FSYS_ARCHIVE_SHORT;
  FsysArchiveInfo info{};
  info.groupID = fsys_be32(region + 0x08);
  info.numEntries = fsys_be32(region + 0x0C);
  info.flags = fsys_be32(region + 0x10);
  info.tableOffset = fsys_be32(region + 0x18);
  info.dataOffset = fsys_be32(region + 0x1C);
  info.fileSize = fsys_be32(region + 0x20);
  // Everything the loader follows must lie in the region it keeps, not merely in the
  // bytes that happen to be at hand.
  if (info.dataOffset > size) return FSYS_ARCHIVE_SHORT;
  const uint64_t limit = info.dataOffset;
  if (!inside(info.tableOffset, 12, limit)) return FSYS_ARCHIVE_BAD_TABLE;
  info.entryOffsets = fsys_be32(region + info.tableOffset);
  info.baseSize = fsys_be32(region + info.tableOffset + 8);
  if (!inside(info.entryOffsets, uint64_t(info.numEntries) * 4, limit)) return FSYS_ARCHIVE_BAD_OFFSETS;
  for (uint32_t i = 0; i < info.numEntries; ++i) {
    const uint32_t record = fsys_be32(region + info.entryOffsets + size_t(i) * 4);
    if (!inside(record, FSYS_ENTRY_RECORD_SIZE, limit)) return FSYS_ARCHIVE_BAD_RECORD;
  }
  if (out != nullptr) *out = info;
  return FSYS_ARCHIVE_OK;
}

int fsys_archive_entry(const uint8_t* region, const FsysArchiveInfo* info, uint32_t index, FsysEntryInfo* out) {
  if (region == nullptr || info == nullptr || index >= info->numEntries) return 0;
  const uint32_t record = fsys_be32(region + info->entryOffsets + size_t(index) * 4);
  const uint8_t* r = region + record;
  *out = {record,
          fsys_be32(r + 0x00),
          fsys_be32(r + 0x04),
          fsys_be32(r + 0x08),
          fsys_be32(r + 0x0C),
          fsys_be32(r + 0x14),
          fsys_be32(r + 0x1C),
          fsys_be32(r + 0x20),
          fsys_be32(r + 0x24)};
  return 1;
}

int64_t fsys_archive_find(const uint8_t* region, const FsysArchiveInfo* info, uint32_t id) {
  if (region == nullptr || info == nullptr) return -1;
  for (uint32_t i = 0; i < info->numEntries; ++i) {
    const uint32_t record = fsys_be32(region + info->entryOffsets + size_t(i) * 4);
    if (fsys_be32(region + record) == id) return i;
  }
  return -1;
}

int fsys_entry_in_file(const FsysEntryInfo* e, uint64_t file_size) {
  return e != nullptr && inside(e->offset, e->stored, file_size);
}

int fsys_lzss_is_packed(const uint8_t* data, size_t size) {
  return data != nullptr && size >= 4 && memcmp(data, "LZSS", 4) == 0;
}
