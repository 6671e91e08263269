// The room-module resolver's rows of a build made without them: the rows come from the
// supported disc's room modules, and this build has none. Apart from the other empty
// tables, so that the module linker's fuzz target links it alone.
#include "pc_rel_link.h"

extern "C" {
const PcRelMainRow pc_rel_main_table[1] = {{0, nullptr}};
const unsigned pc_rel_main_table_count = 0;
}
