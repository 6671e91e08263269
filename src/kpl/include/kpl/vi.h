/* The library's video record: the display settings of the next frame and the states of
 * the frame buffers. Cameras read its current render mode (frame-buffer width, embedded
 * frame-buffer height, field rendering) to scale their 640x480 viewports; the engine's
 * movie wrapper reads it too. It opens with the current render mode (GXRenderModeObj). */
#ifndef KPL_VI_H
#define KPL_VI_H

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

extern u8 lbl_80466BC0[];

#ifdef __cplusplus
}
#endif

#endif /* KPL_VI_H */
