// The event collision id and the model id counter of field scripts.
#include "field/field_script.h"

namespace {
s32 g_eventColId = -1;
s8 g_modelCounter = 0;
}  // namespace

extern "C" {

s32 scriptSetEventColID(s32 id) {
  const s32 previous = g_eventColId;
  g_eventColId = id;
  return previous;
}

s32 scriptGetEventColID(void) { return g_eventColId; }

void fn_801CBA84(void) { g_modelCounter = 0; }

s8 pc_script_model_counter(void) { return g_modelCounter; }

u32 pc_script_next_model_id(void) {
  // The counter is a signed byte: it wraps after 127 like the console's.
  const u32 id = 0x7FFE0000u + u32(s32(g_modelCounter));
  g_modelCounter = s8(g_modelCounter + 1);
  return id;
}

}  // extern "C"
