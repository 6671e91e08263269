// The event collision id and the model id counter of field scripts.
#include "field/field_script.h"

#include "kx/data_decl.h"

namespace {
s8 g_modelCounter = 0;
}  // namespace

extern "C" {

// Game data: the disc's start value; the script native that reads it says where it lies.
s32 _scriptEventColID = -1;

s32 scriptSetEventColID(s32 id) {
  const s32 previous = _scriptEventColID;
  _scriptEventColID = id;
  return previous;
}

s32 scriptGetEventColID(void) { return _scriptEventColID; }

void fn_801CBA84(void) { g_modelCounter = 0; }

s8 pc_script_model_counter(void) { return g_modelCounter; }

u32 pc_script_next_model_id(void) {
  // The counter is a signed byte: it wraps after 127 like the console's.
  const u32 id = 0x7FFE0000u + u32(s32(g_modelCounter));
  g_modelCounter = s8(g_modelCounter + 1);
  return id;
}

}  // extern "C"

VASK_DATA_SWAPPED(_scriptEventColID, 0, 4, 4);
VASK_DATA_AT_CODE(_scriptEventColID, scriptGetEventColID, "load", 0);
