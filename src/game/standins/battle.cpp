// Stand-ins of the battle engine (battle/battle.h): its task stands in the task list,
// empty, so that the task order is the program's.
#include "battle/battle.h"
#include "doredo/standin.h"
#include "game/kx_gapp.h"

namespace {
void empty_task(u32, void*) {}
}  // namespace

extern "C" {

VASK_STANDIN void flareCreateTask(void) {
  KXgappCreate(KXGAPP_FRAME, 240, reinterpret_cast<void*>(10), empty_task);
}

}  // extern "C"
