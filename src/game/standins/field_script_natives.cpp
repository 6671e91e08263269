// Stand-ins of the field script built-ins that the room's doors call
// (field/field_script.h): the collision switch goes straight to the collision object.
#include "doredo/standin.h"
#include "field/colsys.h"
#include "field/field_script.h"

extern "C" {

VASK_STANDIN s32 scriptSetCol(s32 index, u32 enable) {
  return index < 0 ? index : s32(KXcolsys2SetObjEnable(index, enable));
}

}  // extern "C"
