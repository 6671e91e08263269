// The registry of the game side's debug services: one table, set before main and read on
// the game thread afterwards.
#include <stdio.h>

#include "pc_debug.h"

namespace {
const PcDebugApi* s_api = nullptr;
}  // namespace

extern "C" {

void pc_debug_register(const PcDebugApi* api) {
  s_api = api;
  if (api != nullptr) fprintf(stderr, "[debug] game side registered\n");
}
const PcDebugApi* pc_debug_api(void) { return s_api; }

}  // extern "C"
