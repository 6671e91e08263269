// Completes the game's data after the fill: copies the regions that the game reads at
// their console addresses into console memory, clears some bytes there, and stores the
// native address of every pointer target into its slot, in the byte order in which the
// game code reads that slot.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PcDataReloc {
  uint64_t slot;  // native address of the 4-byte field to patch; 0 is skipped
  uint64_t value;  // native address to store; must lie below 4 GB
  uint32_t big_endian;  // non-zero: most significant byte first
} PcDataReloc;

// A region of the main executable copied into console memory at its own address.
typedef struct PcDataCopy {
  uint32_t address;
  uint32_t size;
  uint32_t element_size;  // 0: as stored; else the byte order is reversed per element
  uint32_t crc;
} PcDataCopy;

// Console memory bytes first..last (inclusive) cleared after the copies.
typedef struct PcDataClear {
  uint32_t first;
  uint32_t last;
} PcDataClear;

// Generated with the build (empty when the build had no USA disc).
extern const PcDataCopy pc_data_copies[];
extern const uint32_t pc_data_copy_count;
extern const PcDataClear pc_data_clears[];
extern const uint32_t pc_data_clear_count;
extern const PcDataReloc pc_data_relocs[];
extern const uint32_t pc_data_reloc_count;

// The fill, the copies, the clears and the relocations, in this order.
void pc_data_relocate(void);

#ifdef __cplusplus
}  // extern "C"

struct PcDataTables {
  const PcDataCopy* copies;
  uint32_t copy_count;
  const PcDataClear* clears;
  uint32_t clear_count;
  const PcDataReloc* relocs;
  uint32_t reloc_count;
};

// Replaces the build's tables (null: back to them). For tests.
void pc_data_relocate_set_tables(const PcDataTables* tables);
#endif
