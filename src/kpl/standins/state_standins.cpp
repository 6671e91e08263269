// Stand-in of the render-state cache, which the material work builds: until the cache
// exists there is nothing cached to forget.
#include "doredo/standin.h"
#include "kpl/state.h"

extern "C" {

VASK_STANDIN void KPL_StateInvalidate(u32) {}

}  // extern "C"
