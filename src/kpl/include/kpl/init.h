/* Library start-up and render passes: cameras read the current pass to decide how the
 * viewport, scissor and projection are loaded (the whole screen, the upper or lower half,
 * or an off-screen target such as the projected shadows). */
#ifndef KPL_INIT_H
#define KPL_INIT_H

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum KPL_RenderPass {
  KPL_RP_SCREEN = 0,
  KPL_RP_TOPHALF = 1,
  KPL_RP_BOTTOMHALF = 2,
  KPL_RP_OFFSCREEN = 3,
} KPL_RenderPass;

void KPL_StartRender(s32 pass);
s32 KPL_GetCurrentRenderPass(void);

#ifdef __cplusplus
}
#endif

#endif /* KPL_INIT_H */
