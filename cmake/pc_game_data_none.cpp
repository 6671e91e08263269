// The game data tables of a build made without them: nothing to fill, copy, clear,
// relocate or publish (the resolver's rows are in pc_rel_main_table_none.cpp). The fill
// says so when it runs.
#include "pc_data_fill.h"
#include "pc_data_holders.h"
#include "pc_data_relocate.h"

extern "C" {
const PcDiscFillRow pc_disc_fill_rows[1] = {};
const uint32_t pc_disc_fill_row_count = 0;
const uint32_t* const pc_disc_fill_room[1] = {nullptr};
const PcDataCopy pc_data_copies[1] = {};
const uint32_t pc_data_copy_count = 0;
const PcDataClear pc_data_clears[1] = {};
const uint32_t pc_data_clear_count = 0;
const PcDataReloc pc_data_relocs[1] = {};
const uint32_t pc_data_reloc_count = 0;
const PcDataHolder pc_data_holders[1] = {};
const uint32_t pc_data_holder_count = 0;
const uint32_t pc_data_unplaced_count = 0;
}
