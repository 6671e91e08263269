// Stand-ins of the texture objects, which the texture work builds: descriptions load no
// texture, so materials compile and set up without textures; no texture is current, so
// polygons load no reflection or highlight matrices.
#include "doredo/standin.h"
#include "kpl/tobj.h"

extern "C" {

VASK_STANDIN KPL_TObj* _KPL_TObjGetCurrentByType(KPL_TObj*, u32) { return nullptr; }
VASK_STANDIN KPL_TObj* KPL_TObjLoadDesc(const KPL_TObjDesc*) { return nullptr; }
VASK_STANDIN s32 KPL_TObjAssignResources(KPL_TObj*) { return 0; }
VASK_STANDIN void KPL_TObjSetup(KPL_TObj*) {}
VASK_STANDIN void KPL_TObjSetupTextureCoordGen(KPL_TObj*) {}
VASK_STANDIN void KPL_TObjSetupVolatileTev(KPL_TObj*, u32) {}
VASK_STANDIN void KPL_TObjAnimAll(KPL_TObj*) {}
VASK_STANDIN void KPL_TObjReqAnimAllByFlags(KPL_TObj*, f32, u32) {}
VASK_STANDIN void KPL_TObjAddAnimToList(KPL_TObj*, const KPL_TexAnim*) {}
VASK_STANDIN void KPL_TObjRemoveAll(KPL_TObj*) {}

}  // extern "C"
