// The move viewer's room jobs as the engine tests meet them (rooms of kind 4 register
// them): they do nothing here, so that the viewer and the drawing it pulls stay out of this
// program, whose fakes of the drawing layer would clash with them.
#include "battle/battle.h"

extern "C" {

void _wazaViewerInitialize(const FloorData*, u32) {}
void _wazaViewerUpdate(const FloorData*, u32) {}
void _wazaViewerFinalize(const FloorData*, u32) {}

}  // extern "C"
