// The health thread's performance log path for the problem report. A file of its own, so
// that the report's tests can give the path a double of their own.
#include "pc_debug.h"
#include "pc_health.h"

extern "C" const char* pc_health_perf_path(void) { return pc_health::shared_path(); }
