// The game data tables of a build made without them: nothing to fill, copy, clear or
// relocate. The fill says so when it runs.
#include "pc_data_fill.h"
#include "pc_data_relocate.h"

extern "C" {
const PcDiscFillRow pc_disc_fill_rows[1] = {};
const uint32_t pc_disc_fill_row_count = 0;
const PcDataCopy pc_data_copies[1] = {};
const uint32_t pc_data_copy_count = 0;
const PcDataClear pc_data_clears[1] = {};
const uint32_t pc_data_clear_count = 0;
const PcDataReloc pc_data_relocs[1] = {};
const uint32_t pc_data_reloc_count = 0;
}
