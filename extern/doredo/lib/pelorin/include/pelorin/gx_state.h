/* The console GX interface's state calls: pixel and vertex formats, matrices, textures,
 * colour combiner, blending, draw-done and draw-sync. */
#ifndef PELORIN_GX_STATE_H
#define PELORIN_GX_STATE_H

#include "pelorin/gx_enum.h"
#include "pelorin/gx_struct.h"
#include "pelorin/mtx.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*GXDrawSyncCallback)(u16 token);

#ifdef __cplusplus
}
#endif

#endif
