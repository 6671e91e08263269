// Stand-in of the texture objects, which the texture work builds: no texture is current,
// so polygons load no reflection or highlight matrices.
#include "doredo/standin.h"
#include "kpl/tobj.h"

extern "C" {

VASK_STANDIN KPL_TObj* _KPL_TObjGetCurrentByType(KPL_TObj*, u32) { return nullptr; }

}  // extern "C"
