// Stand-ins of the move-sequence owners and system (moves/move_scripts.h): no owner is
// made, so no model is shown.
#include "doredo/standin.h"
#include "moves/move_scripts.h"

extern "C" {

// Answers the calls on sequence owners and on the sequence system with fixed values and keeps no
// state at all. Both create functions return null, so a caller gets no owner to work with; the
// getters never look at their argument, which is why they can be called with that null owner.
// Setters, start, stop and update do nothing, so a value that was set cannot be read back.
VASK_STANDIN void* wazaSequenceTrainerCreate(u32) { return nullptr; }
VASK_STANDIN void* wazaSequenceVexlornCreate(u32, u32, u8) { return nullptr; }
VASK_STANDIN void wazaSequenceOwnerFree(void*) {}
VASK_STANDIN void* wazaSequenceOwnerGetModel(void*) { return nullptr; }
VASK_STANDIN s32 wazaSequenceOwnerGetSizeClass(void*) { return 0; }
VASK_STANDIN u32 wazaSequenceOwnerGetId(void*) { return 0; }
VASK_STANDIN u8 wazaSequenceOwnerGetFlag77(void*) { return 0; }
VASK_STANDIN u32 wazaSequenceOwnerGet78(void*) { return 0; }
VASK_STANDIN u8 wazaSequenceOwnerIsVisible(void*) { return 0; }
VASK_STANDIN void wazaSequenceOwnerSetVisibility(void*, u8) {}
VASK_STANDIN u8 wazaSequenceOwnerGetFlags(void*) { return 0; }
VASK_STANDIN void wazaSequenceOwnerSetFlags(void*, u8) {}
VASK_STANDIN s8 wazaSequenceOwnerGetFacing(void*) { return 0; }
VASK_STANDIN void wazaSequenceOwnerSetFacing(void*, s8) {}
VASK_STANDIN void wazaSequenceOwnerLoadWaza(void*, u32, u32, u32) {}
VASK_STANDIN void wazaSequenceSysInit(u32) {}
VASK_STANDIN void wazaSequenceSysRelease(void) {}
VASK_STANDIN void wazaSequenceSysUpdate(void) {}
VASK_STANDIN void wazaSequenceSysFreeAll(void) {}
VASK_STANDIN void wazaSequenceSysStartWaza(void*, u32, u32) {}
// Stays 0 even straight after wazaSequenceSysStartWaza, so a loop that waits for the move to
// finish ends at its first check.
VASK_STANDIN u8 wazaSequenceSysIsPlayingWaza(void*, u32, u32) { return 0; }
VASK_STANDIN void wazaSequenceSysStopWaza(void*, u32, u32) {}
VASK_STANDIN void* battleCameraWazaGetOwner(void) { return nullptr; }
VASK_STANDIN void battleCameraStartOwner(void*) {}

}  // extern "C"
