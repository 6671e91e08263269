#include "kpl/archive_check.h"

#include <string.h>

#include <algorithm>
#include <vector>

#include "doredo/byte_order.hpp"

namespace {

uint32_t be32(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return doredo::to_from_big_endian(v);
}

int fail(KPL_ArchiveFault* fault, const char* field, uint32_t index, uint64_t value, uint64_t limit) {
  if (fault != nullptr) *fault = KPL_ArchiveFault{field, index, value, limit};
  return -1;
}

// A name at `offset` of the symbol area must start inside it and end with a zero there.
bool name_sound(const uint8_t* symbols, uint64_t area, uint32_t offset) {
  if (offset >= area) return false;
  return memchr(symbols + offset, 0, size_t(area - offset)) != nullptr;
}

int check_table(const uint8_t* table, uint32_t count, uint64_t data_size, const uint8_t* symbols, uint64_t area,
                const char* offset_field, const char* name_field, KPL_ArchiveFault* fault) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t offset = be32(table + 8 * uint64_t(i));
    const uint32_t symbol = be32(table + 8 * uint64_t(i) + 4);
    if (offset >= data_size) return fail(fault, offset_field, i, offset, data_size);
    if (symbols != nullptr && !name_sound(symbols, area, symbol)) return fail(fault, name_field, i, symbol, area);
  }
  return 0;
}

}  // namespace

extern "C" int KPL_ArchiveCheck(const uint8_t* bytes, uint64_t size, KPL_ArchiveFault* fault) {
  if (bytes == nullptr || size < KPL_ARCHIVE_HEADER_SIZE) {
    return fail(fault, "header", 0, size, KPL_ARCHIVE_HEADER_SIZE);
  }
  const uint64_t file_size = be32(bytes);
  const uint64_t data_size = be32(bytes + 4);
  const uint32_t nb_reloc = be32(bytes + 8);
  const uint32_t nb_public = be32(bytes + 12);
  const uint32_t nb_extern = be32(bytes + 16);
  if (file_size != size) return fail(fault, "file_size", 0, file_size, size);

  // Sections follow one another from offset 32; all sums in 64 bits.
  uint64_t offset = KPL_ARCHIVE_HEADER_SIZE + data_size;
  if (offset > file_size) return fail(fault, "data_size", 0, data_size, file_size - KPL_ARCHIVE_HEADER_SIZE);
  const uint64_t reloc_at = offset;
  offset += 4 * uint64_t(nb_reloc);
  if (offset > file_size) return fail(fault, "nb_reloc", 0, nb_reloc, (file_size - reloc_at) / 4);
  const uint64_t public_at = offset;
  offset += 8 * uint64_t(nb_public);
  if (offset > file_size) return fail(fault, "nb_public", 0, nb_public, (file_size - public_at) / 8);
  const uint64_t extern_at = offset;
  offset += 8 * uint64_t(nb_extern);
  if (offset > file_size) return fail(fault, "nb_extern", 0, nb_extern, (file_size - extern_at) / 8);
  const uint8_t* symbols = offset < file_size ? bytes + offset : nullptr;
  const uint64_t area = file_size - offset;

  // Each relocated slot lies whole in the data block, holds an offset inside it, and no
  // two slots share a byte (a slot relocated twice, or one that overlaps another, would
  // change after it was checked).
  const uint8_t* data = bytes + KPL_ARCHIVE_HEADER_SIZE;
  std::vector<uint32_t> slots;
  slots.reserve(nb_reloc);
  for (uint32_t i = 0; i < nb_reloc; ++i) {
    const uint32_t slot = be32(bytes + reloc_at + 4 * uint64_t(i));
    if (uint64_t(slot) + 4 > data_size) return fail(fault, "relocation slot", i, slot, data_size);
    const uint32_t target = be32(data + slot);
    if (target >= data_size) return fail(fault, "relocation target", i, target, data_size);
    slots.push_back(slot);
  }
  std::sort(slots.begin(), slots.end());
  for (size_t i = 1; i < slots.size(); ++i) {
    if (slots[i] - slots[i - 1] < 4) return fail(fault, "relocation slot overlap", uint32_t(i), slots[i], slots[i - 1]);
  }

  // The external table only has to fit: nothing resolves its entries, so what they hold
  // cannot reach a read and an archive is not refused for it.
  return check_table(bytes + public_at, nb_public, data_size, symbols, area, "public offset", "public name", fault);
}
