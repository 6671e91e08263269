// Stand-in of the health thread's performance record (pc_debug.h): there is none yet. A
// file of its own, so that a test can give the record a double of its own.
#include "doredo/standin.h"
#include "pc_debug.h"

extern "C" {

VASK_STANDIN const char* pc_health_perf_path(void) { return ""; }

}  // extern "C"
