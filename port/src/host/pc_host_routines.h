// Small pieces of console behaviour that the scene-graph library expects: the
// panic-context hook and the vertex-array size records. The scan reads the library's joint,
// display-object and polygon records (kpl/types.h, a header of layouts only: the library
// lies above the port).
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "kpl/types.h"
#include "pelorin/gx_geometry.h"
#include "pelorin/os_context.h"
#include "vask/bridge/host.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Scene graph ------------------------------------------------------------------------

// The scene graph's panic context is in vask/bridge/host.h.

// ---- The host routines ------------------------------------------------------------------

#define PC_KPL_MAX_ARRAYS 8192

typedef struct ArraySize {
  uint32_t data;
  uint32_t size;
} ArraySize;

void pc_kpl_scan_arrays(const KPL_JObj* root);
uint32_t pc_kpl_array_size(uint32_t address);
uint32_t pc_kpl_array_count(void);

#ifdef __cplusplus
}  // extern "C"
#endif
