// This process's facts that several fronts share: the single-instance claim records the
// id beside its window, and the save folders name their staging folders with it, so that
// two programs over one folder never stage into the same place.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

uint32_t pc_host_process_id(void);

#ifdef __cplusplus
}
#endif
