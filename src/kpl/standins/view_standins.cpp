// Stand-ins of the cameras and lights, which the camera and light work builds: no camera is
// current (drawing without a view matrix uses the identity), no light is active (lit
// materials get no light masks and a black ambient), and specular light needs no set-up.
#include "doredo/standin.h"
#include "kpl/cobj.h"
#include "kpl/lobj.h"

extern "C" {

VASK_STANDIN KPL_CObj* KPL_CObjGetCurrent(void) { return nullptr; }
VASK_STANDIN MtxPtr KPL_CObjGetViewingMtxPtr(KPL_CObj*) { return nullptr; }
VASK_STANDIN void KPL_LObjSetupSpecularInit(const Mtx) {}
VASK_STANDIN void KPL_LObjSetupSpecular(KPL_LObj*, GXColor, f32) {}
VASK_STANDIN s32 KPL_LObjGetNbActive(void) { return 0; }
VASK_STANDIN KPL_LObj* KPL_LObjGetActiveByIndex(s32) { return nullptr; }
VASK_STANDIN KPL_LObj* KPL_LObjGetActiveByID(u32) { return nullptr; }
VASK_STANDIN u32 KPL_LObjGetLightMaskDiffuse(void) { return 0; }
VASK_STANDIN u32 KPL_LObjGetLightMaskAlpha(void) { return 0; }
VASK_STANDIN u32 KPL_LObjGetLightMaskSpecular(void) { return 0; }

}  // extern "C"
