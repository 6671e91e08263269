// Stand-ins of what the battle module does not build yet (battle/battle.h): the lens
// flare's task stands in the task list, empty, so that the task order is the program's;
// no lens flare is shown; the move viewer room has no jobs of its own.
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
VASK_STANDIN void flareInit(void*) {}
VASK_STANDIN void flareRelease(void) {}
VASK_STANDIN void flareSetEnable(u8) {}
VASK_STANDIN void flareSetSunPos(const KXvec*) {}
VASK_STANDIN void _wazaViewerInitialize(const FloorData*, u32) {}
VASK_STANDIN void _wazaViewerUpdate(const FloorData*, u32) {}
VASK_STANDIN void _wazaViewerFinalize(const FloorData*, u32) {}

}  // extern "C"
