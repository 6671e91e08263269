// Stand-ins of what the battle module does not build yet (battle/battle.h): the move
// viewer room has no jobs of its own.
#include "battle/battle.h"
#include "doredo/standin.h"

extern "C" {

VASK_STANDIN void _wazaViewerInitialize(const FloorData*, u32) {}
VASK_STANDIN void _wazaViewerUpdate(const FloorData*, u32) {}
VASK_STANDIN void _wazaViewerFinalize(const FloorData*, u32) {}

}  // extern "C"
