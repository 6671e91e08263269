// Stand-ins of the console controller interface (pelorin/pad.h): every port reads as
// empty (an error status), and resets, calibration and motors are accepted and ignored.
#include "doredo/standin.h"
#include "pelorin/pad.h"

extern "C" {

VASK_STANDIN BOOL PADInit(void) { return TRUE; }

VASK_STANDIN u32 PADRead(PADStatus* status) {
  for (int i = 0; i < 4; ++i) status[i].err = -1;
  return 0;
}

VASK_STANDIN BOOL PADReset(u32) { return TRUE; }
VASK_STANDIN BOOL PADRecalibrate(u32) { return TRUE; }
VASK_STANDIN void PADSetAnalogMode(u32) {}
VASK_STANDIN void PADControlAllMotors(const u32*) {}
VASK_STANDIN u32 SIProbe(s32) { return 8; }

}  // extern "C"
