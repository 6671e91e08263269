// The game's initialised data, read at start-up from the disc's main executable into the
// native objects that stand for the console's data objects. Every row is checked against
// the CRC-32 its bytes have on the supported revision before anything is written.
#pragma once

#include <stdint.h>

#include "pc_disc_check.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum PcDiscFillKind {
  PC_DISC_FILL_PLAIN = 0,  // copied as stored (the game reads it big-endian)
  PC_DISC_FILL_SWAPPED = 1,  // byte order reversed inside each element
  PC_DISC_FILL_RECORDS = 2,  // record by record through a field list
} PcDiscFillKind;

typedef struct PcDiscFillRow {
  uint32_t kind;  // PcDiscFillKind
  void* destination;
  uint32_t address;  // console address in the main executable
  uint32_t size;  // plain and swapped: bytes on disc
  uint32_t element_size;  // swapped: 2 or 4
  uint32_t native_record_size;  // records from here on
  const PcDiscField* fields;
  uint32_t field_count;
  uint32_t disc_record_size;
  uint32_t record_count;
  uint32_t crc;  // of the bytes as stored
} PcDiscFillRow;

// The read table, in ascending console address; generated with the build (empty when the
// build had no USA disc).
extern const PcDiscFillRow pc_disc_fill_rows[];
extern const uint32_t pc_disc_fill_row_count;
// Beside each row, the size of its native object (null where it is not known); the fill
// refuses a row that would write past its object.
extern const uint32_t* const pc_disc_fill_room[];

// Runs the read table in order; stops the program at the first row that is missing or
// differs (the rows before it stay written).
void pc_disc_fill(void);

// Bytes from p to the end of the native object of the read table that holds it; 0 when
// none does.
uint32_t pc_disc_fill_extent(const void* p);

#ifdef __cplusplus
}  // extern "C"

// Replaces the read table and the objects' sizes beside it (null: back to the build's).
// For tests.
void pc_disc_fill_set_table(const PcDiscFillRow* rows, uint32_t count, const uint32_t* const* room = nullptr);
#endif
