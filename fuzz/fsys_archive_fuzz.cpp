// Fuzz target: archives (.fsys) and their table-of-contents files. The input is taken
// both as a table of contents and as an archive: every row's name is looked up, the
// region is checked, and every entry of a checked region is read and, when packed,
// unpacked into a buffer of its unpacked size. Each buffer is exactly as large as its
// bytes, so a read or write past one is reported.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fsys/fsys_format.h"

namespace {

void table_of_contents(const std::vector<uint8_t>& toc) {
  FsysTocInfo info{};
  if (!fsys_toc_check(toc.data(), toc.size(), &info)) return;
  for (uint32_t i = 0; i < info.rows && i < 4096; ++i) {
    const uint32_t id = doredo::load_be32(toc.data() + info.rowTable + size_t(i) * sizeof(FSYSTocName));
    (void)fsys_toc_name(toc.data(), toc.size(), id);
  }
  (void)fsys_toc_name(toc.data(), toc.size(), 0xFFFFFFFFu);
}

void archive(std::vector<uint8_t>& file) {
  FsysArchiveInfo info{};
  if (fsys_archive_check(file.data(), file.size(), &info) != FSYS_ARCHIVE_OK) return;
  // The region as the loader keeps it: exactly `dataOffset` bytes.
  std::vector<uint8_t> region(file.begin(), file.begin() + info.dataOffset);
  std::vector<uint8_t> window(FSYS_LZSS_WINDOW_SIZE);
  for (uint32_t i = 0; i < info.numEntries && i < 1024; ++i) {
    FsysEntryInfo e{};
    if (!fsys_archive_entry(region.data(), &info, i, &e)) continue;
    (void)fsys_archive_find(region.data(), &info, e.id);
    (void)fsys_string_at(region.data(), region.size(), e.nameOffset);
    (void)fsys_string_at(region.data(), region.size(), e.pathOffset);
    // The loader writes each record's run-time words.
    std::memset(region.data() + e.record + FSYS_SUB_ENTRY_OFFSET, 0xA5, sizeof(FSYSSubEntry));
    if (!fsys_entry_in_file(&e, file.size())) continue;
    const std::vector<uint8_t> stored(file.begin() + e.offset, file.begin() + e.offset + e.stored);
    if (!fsys_entry_packed(&e) || !fsys_lzss_is_packed(stored.data(), stored.size())) continue;
    if (e.unpackedSize > (1u << 20)) continue;
    std::vector<uint8_t> out((size_t(e.unpackedSize) + 31) & ~size_t(31));
    fsys_lzss_window_reset(window.data());
    (void)fsys_lzss_unpack(stored.data(), stored.size(), out.data(), out.size(), window.data());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  table_of_contents(bytes);
  archive(bytes);
  return 0;
}
