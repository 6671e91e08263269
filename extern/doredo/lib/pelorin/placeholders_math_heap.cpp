// Stand-ins for neighbours of the OS heap that do not exist yet. Each one is a
// placeholder to be replaced by the real routine; delete it here when that lands.
#include "pelorin/types.h"

extern "C" {

// Placeholders, to be replaced by the real heap diagnostics of the debug tools. Without
// them the heap behaves the same; they only record.
void pc_heap_note_create(int, u32) {}
void pc_heap_note_alloc(int, u32, u32, void*) {}
void pc_heap_note_free(int, u32) {}
int pc_heap_census_due(void) { return 0; }
void pc_heap_census(int, int, int, int) {}

}  // extern "C"
