// The battle-camera log's hook pointer, in a file of its own: the move camera reads it in
// every program that plays moves, and only the log's own file needs the sequence owners'
// records the log reads.
#include "debug/bcam_log.h"

extern "C" {

void (*pc_bcam_hook)(int32_t, void*, void*, uint32_t, const float*, const float*, const float*) = nullptr;

}  // extern "C"
