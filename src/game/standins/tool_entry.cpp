// Stand-ins of the battle engine's versus entry buffer (battle/tool_entry.h): nothing to
// build.
#include "battle/tool_entry.h"
#include "doredo/standin.h"

extern "C" {

VASK_STANDIN void toolentryDebugVexlornCreate(void) {}

}  // extern "C"
