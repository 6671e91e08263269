// Stand-ins of the materials, which the material work builds: display objects load without
// a material (and so draw with whatever state GX holds), and material animations are
// ignored.
#include "doredo/standin.h"
#include "kpl/mobj.h"

extern "C" {

VASK_STANDIN KPL_MObj* KPL_MObjLoadDesc(const KPL_MObjDesc*) { return nullptr; }
VASK_STANDIN void KPL_MObjRemove(KPL_MObj*) {}
VASK_STANDIN void KPL_MObjSetCurrent(KPL_MObj*) {}
VASK_STANDIN void KPL_MObjAddAnim(KPL_MObj*, const KPL_MatAnim*) {}
VASK_STANDIN void KPL_MObjReqAnimByFlags(KPL_MObj*, f32, u32) {}
VASK_STANDIN void KPL_MObjAnim(KPL_MObj*) {}

}  // extern "C"
