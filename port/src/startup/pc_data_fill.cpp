#include "pc_data_fill.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

// The read table's first row: 128 bytes of four-byte elements.
constexpr uint32_t kFirstRowAddress = 0x802663A0;
constexpr uint32_t kFirstRowSize = 0x80;

const PcDiscFillRow* s_rows = nullptr;
uint32_t s_row_count = 0;
const uint32_t* const* s_room = nullptr;

const PcDiscFillRow* rows_in_use(uint32_t* count) {
  *count = s_rows != nullptr ? s_row_count : pc_disc_fill_row_count;
  return s_rows != nullptr ? s_rows : pc_disc_fill_rows;
}

// The bytes a row writes into its native object.
uint64_t native_bytes(const PcDiscFillRow& row) {
  if (row.kind == PC_DISC_FILL_RECORDS) return uint64_t(row.native_record_size) * row.record_count;
  return row.size;
}

}  // namespace

void pc_disc_fill_set_table(const PcDiscFillRow* rows, uint32_t count, const uint32_t* const* room) {
  s_rows = rows;
  s_row_count = rows != nullptr ? count : 0;
  s_room = rows != nullptr ? room : nullptr;
}

extern "C" uint32_t pc_disc_fill_extent(const void* p) {
  uint32_t count = 0;
  const PcDiscFillRow* rows = rows_in_use(&count);
  const uintptr_t at = reinterpret_cast<uintptr_t>(p);
  for (uint32_t i = 0; i < count; ++i) {
    const uintptr_t start = reinterpret_cast<uintptr_t>(rows[i].destination);
    const uint64_t bytes = native_bytes(rows[i]);
    if (start == 0 || at < start || at - start >= bytes) continue;
    const uint64_t left = bytes - (at - start);
    return left > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(left);
  }
  return 0;
}

extern "C" void pc_disc_fill(void) {
  uint32_t count = 0;
  const PcDiscFillRow* rows = rows_in_use(&count);
  if (count == 0) {
    // The disc passed its identity check, but without the table nothing of its data would
    // reach the game: stop as for the first row, which has no data here.
    fputs(
        "[disc] this build has no game data table (no USA disc image at build time); the game needs a build "
        "made with the USA release RQ4E01\n",
        stderr);
    pc_disc_dol_stop(kFirstRowAddress, kFirstRowSize, 0);
  }
  const uint32_t* const* room = s_rows != nullptr ? s_room : pc_disc_fill_room;
  for (uint32_t i = 0; i < count; ++i) {
    const PcDiscFillRow& row = rows[i];
    // A row larger than its object would write over whatever the program keeps behind it.
    if (room != nullptr && room[i] != nullptr && native_bytes(row) > *room[i]) {
      fprintf(stderr, "[disc] the row at 0x%08X fills %llu bytes into an object of %u: stopping\n", row.address,
              static_cast<unsigned long long>(native_bytes(row)), *room[i]);
      fflush(stderr);
      abort();
    }
    switch (row.kind) {
      case PC_DISC_FILL_PLAIN: pc_disc_dol_read(row.destination, row.address, row.size, row.crc); break;
      case PC_DISC_FILL_SWAPPED:
        pc_disc_dol_read_swapped(row.destination, row.address, row.size, row.element_size, row.crc);
        break;
      case PC_DISC_FILL_RECORDS:
        pc_disc_fill_records(row.destination, row.native_record_size, row.fields, row.field_count, row.address,
                             row.disc_record_size, row.record_count, row.crc);
        break;
    }
  }
}
