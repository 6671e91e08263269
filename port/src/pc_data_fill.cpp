/*
 * Walks a table of rows and, by each row's kind, has one of three readers fill the row's
 * destination from the disc; a table set beforehand replaces the built-in one.
 */
#include "pc_data_fill.h"

#include <stdio.h>

namespace {

const PcDiscFillRow* s_rows = nullptr;
uint32_t s_row_count = 0;

}  // namespace

void pc_disc_fill_set_table(const PcDiscFillRow* rows, uint32_t count) {
  s_rows = rows;
  // Null rows bring the built-in table back, whatever count came with them.
  s_row_count = rows != nullptr ? count : 0;
}

extern "C" void pc_disc_fill(void) {
  const PcDiscFillRow* rows = s_rows != nullptr ? s_rows : pc_disc_fill_rows;
  // Chosen by the same test as the rows, so a set table with count 0 is reported as empty instead
  // of falling back to the built-in rows.
  const uint32_t count = s_rows != nullptr ? s_row_count : pc_disc_fill_row_count;
  if (count == 0) {
    fputs("[disc] this build has no game data table (no USA disc image at build time): the game's data stays "
          "empty; the game needs a build made with the USA release RQ4E01\n",
          stderr);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const PcDiscFillRow& row = rows[i];
    switch (row.kind) {
      case PC_DISC_FILL_PLAIN:
        pc_disc_dol_read(row.destination, row.address, row.size, row.crc);
        break;
      case PC_DISC_FILL_SWAPPED:
        pc_disc_dol_read_swapped(row.destination, row.address, row.size, row.element_size, row.crc);
        break;
      case PC_DISC_FILL_RECORDS:
        // Native and disc record sizes are passed separately, since the two layouts can differ.
        pc_disc_fill_records(row.destination, row.native_record_size, row.fields, row.field_count, row.address,
                             row.disc_record_size, row.record_count, row.crc);
        break;
    }
  }
}
