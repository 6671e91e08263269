// Stand-ins of the owner calls the owner motion player makes (moves/move_scripts.h): no
// owner plays a sequence. Apart from move_sequences.cpp so that tests that fake those
// owners can keep these.
#include "doredo/standin.h"
#include "moves/move_scripts.h"

extern "C" {

VASK_STANDIN u8 wazaSequenceOwnerIsPlaying(void*) { return 0; }
VASK_STANDIN void wazaSequenceOwnerSetAnim(void*, void*) {}
VASK_STANDIN void wazaSequenceOwnerSetState(void*, u8) {}
VASK_STANDIN void wazaSequenceOwnerClearState(void*, u8) {}

}  // extern "C"
