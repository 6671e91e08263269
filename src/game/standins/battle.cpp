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

VASK_STANDIN void fn_801EF5C0(void) {}
VASK_STANDIN u32 fightGetFloorKind(void) { return 0; }
VASK_STANDIN void _fightInitialize(const FloorData*, u32) {}
VASK_STANDIN void fn_801EF488(const FloorData*, u32) {}
VASK_STANDIN void _fightFinalize(const FloorData*, u32) {}
VASK_STANDIN void _wazaViewerInitialize(const FloorData*, u32) {}
VASK_STANDIN void _wazaViewerUpdate(const FloorData*, u32) {}
VASK_STANDIN void _wazaViewerFinalize(const FloorData*, u32) {}

}  // extern "C"
