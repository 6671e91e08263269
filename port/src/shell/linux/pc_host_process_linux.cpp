/*
 * Returns the calling process's id, not stored here, so a forked child gets its own.
 */
#include "pc_host_process.h"

#include <unistd.h>

uint32_t pc_host_process_id(void) { return static_cast<uint32_t>(getpid()); }
