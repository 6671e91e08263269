// Stand-ins of the joints an animation object targets, which the joint-tree work builds:
// a target described in the archive is not loaded (the animation runs without one), and
// dropping a target releases it as any scene-graph object.
#include "doredo/standin.h"
#include "kpl/jobj.h"

extern "C" {

VASK_STANDIN KPL_JObj* KPL_JObjLoadJoint(const KPL_Joint*) { return nullptr; }

VASK_STANDIN void KPL_JObjUnref(KPL_JObj* jobj) { KPL_ObjUnref(jobj); }

}  // extern "C"
