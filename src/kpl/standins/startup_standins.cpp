// Stand-ins of the library start-up, which the start-up work builds: a render pass only
// records which pass is current (no pixel format, field mode or pending invalidations).
#include "doredo/standin.h"
#include "kpl/init.h"

namespace {
s32 s_pass = KPL_RP_SCREEN;
}  // namespace

extern "C" {

VASK_STANDIN void KPL_StartRender(s32 pass) { s_pass = pass; }
VASK_STANDIN s32 KPL_GetCurrentRenderPass(void) { return s_pass; }

}  // extern "C"
