// Stand-ins of the cameras, which the camera work builds: no camera is current (drawing and
// lighting without a view matrix use the identity).
#include "doredo/standin.h"
#include "kpl/cobj.h"

extern "C" {

VASK_STANDIN KPL_CObj* KPL_CObjGetCurrent(void) { return nullptr; }
VASK_STANDIN MtxPtr KPL_CObjGetViewingMtxPtr(KPL_CObj*) { return nullptr; }

}  // extern "C"
