// Stand-ins of the display objects and joint-tree drawing, which the display work builds:
// joints load without display objects, nothing is drawn, and a joint's position matrix is
// the view matrix times its world matrix.
#include "doredo/standin.h"
#include "kpl/dobj.h"

extern "C" {

VASK_STANDIN KPL_DObj* KPL_DObjLoadDesc(const KPL_DObjDesc*) { return nullptr; }
VASK_STANDIN void KPL_DObjResolveRefsAll(KPL_DObj*, const KPL_DObjDesc*) {}
VASK_STANDIN void KPL_DObjRemoveAll(KPL_DObj*) {}
VASK_STANDIN void KPL_DObjAddAnimAll(KPL_DObj*, const u8*, const u8*) {}
VASK_STANDIN void KPL_DObjReqAnimAllByFlags(KPL_DObj*, f32, u32) {}
VASK_STANDIN void KPL_DObjAnimAll(KPL_DObj*) {}

VASK_STANDIN void KPL_DObjCountVertices(const KPL_DObj*, u32* vertices, u32* triangles) {
  if (vertices != nullptr) *vertices = 0;
  if (triangles != nullptr) *triangles = 0;
}

VASK_STANDIN void KPL_JObjMakePositionMtx(KPL_JObj* jobj, const Mtx vmtx, Mtx pmtx) {
  C_MTXConcat(vmtx, jobj->mtx, pmtx);
}

VASK_STANDIN void KPL_JObjDispDObj(KPL_JObj*, const Mtx, const Mtx, u32, u32) {}

}  // extern "C"
