// Small pieces of console behaviour that the scene-graph library expects: the
// panic-context hook and the vertex-array size records.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "pelorin/gx_geometry.h"
#include "pelorin/os_context.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Scene graph ------------------------------------------------------------------------

// The scene-graph library's panic context, which KPL_SaveContext clears. The scene graph
// is not built yet; its stand-in is standins/scene_graph.cpp.
extern OSContext lbl_80465080;

// Placeholders of the scene-graph records until that library is built: the fields the
// array scan reads.
typedef struct KPL_PObj {
  struct KPL_PObj* next;
  const uint8_t* verts;  // big-endian vertex description list, 24 bytes an entry
  uint32_t n_display;    // display list length in 32-byte units
  const uint8_t* display;
} KPL_PObj;

typedef struct KPL_DObj {
  struct KPL_DObj* next;
  KPL_PObj* pobj;
} KPL_DObj;

typedef struct KPL_JObj {
  uint32_t flags;
  void* u;
  struct KPL_JObj* next;
  struct KPL_JObj* child;
} KPL_JObj;

// ---- The host routines ------------------------------------------------------------------

#define PC_KPL_MAX_ARRAYS 8192

typedef struct ArraySize {
  uint32_t data;
  uint32_t size;
} ArraySize;

void KPL_SaveContext(void);
void pc_kpl_scan_arrays(const KPL_JObj* root);
uint32_t pc_kpl_array_size(uint32_t address);
uint32_t pc_kpl_array_count(void);
void fn_800B84E0(uint32_t attr, uint32_t address, uint8_t stride);

#ifdef __cplusplus
}  // extern "C"
#endif
