// The game's entries into the heap diagnostics: the OS heap's diagnostics table, the KX
// heap's calls and the report, all on one shared state fed by the process's own clock,
// stacks and error output.
#include <stdlib.h>

#include "pc_crash_sys.h"
#include "pc_debug.h"
#include "pc_heap.h"
#include "pelorin/os_alloc.h"
#include "vask/bridge/debug.h"
#include "vask/bridge/video.h"

namespace pc_heap {
namespace {

uint32_t game_frame() { return pc_vi_heartbeat; }
const char* read_env(const char* name) { return getenv(name); }
void report_at_exit() { atexit(pc_heap_report); }

void os_created(int heap, u32 heap_size) { shared().created(heap, heap_size); }
void os_allocated(int heap, u32 requested, u32 cell_size, void* caller) {
  shared().allocated(heap, requested, cell_size, caller);
}
void os_freed(int heap, u32 cell_size) { shared().freed(heap, cell_size); }
int os_census_due() { return shared().census_due() ? 1 : 0; }
void os_census(int heap, int is_free, int cell_size, int last) {
  shared().census(heap, is_free != 0, cell_size, last != 0);
}

constexpr DoredoHeapDiagnostics kTable = {os_created, os_allocated, os_freed, os_census_due, os_census};

}  // namespace

Diagnostics& shared() {
  static Diagnostics diagnostics(
      Sources{stderr, read_env, game_frame, pc_crash_sys_capture_here, report_at_exit, read_memory});
  return diagnostics;
}

}  // namespace pc_heap

extern "C" {

void pc_heap_start(void) { doredo_heap_set_diagnostics(&pc_heap::kTable); }
void pc_heap_report(void) { pc_heap::shared().report(); }

int pc_heap_kxmem_check_on(const char* where) { return pc_heap::shared().kx_check_on(where) ? 1 : 0; }
void pc_heap_kxmem_check_fail(const char* where, const void* block, u32 size, const void* next, u32 index) {
  pc_heap::shared().kx_check_fail(where, block, size, next, index);
}
int pc_heap_kxmem_due(void) { return pc_heap::shared().kx_due() ? 1 : 0; }
void pc_heap_kxmem_report(u32 freeTotal, u32 largest, u32 blocks, u32 failedSize, u32 lowest, u32 highestEnd) {
  pc_heap::shared().kx_report(freeTotal, largest, blocks, failedSize, lowest, highestEnd);
}
void pc_heap_kxmem_watch(const void* address, u32 size, int kind) { pc_heap::shared().kx_watch(address, size, kind); }
// The engine passes the size it asked for; the block's own claim is not at hand there.
void pc_heap_kxmem_bad(const void* block, u32 size, u32 allocationSize) {
  pc_heap::shared().kx_bad(block, size, allocationSize);
}
void pc_heap_kxmem_chain(u32 index, const void* block, u32 size, const void* next) {
  pc_heap::shared().kx_chain(index, block, size, next);
}

}  // extern "C"
