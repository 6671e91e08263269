// Stand-ins of the room's placed objects and event dispatch (field/field_events.h): a room
// has no object and no event runs.
#include "doredo/standin.h"
#include "field/field_events.h"

extern "C" {

VASK_STANDIN const u8* floorEventGetTresureList(u32) { return nullptr; }
VASK_STANDIN s32 floorEventCtrlTresure(u32, u32, u32) { return -1; }
VASK_STANDIN void floorInitPeople(const FloorData*) {}
VASK_STANDIN void heroDispatchEvent(u32, u32) {}
VASK_STANDIN u32 std223_askYesNoThenWarp395(void) { return 0; }

}  // extern "C"
