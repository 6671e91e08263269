/* The console controller interface (PAD) and the serial interface's probe of a port, as
 * the game's input layer calls them. The PC's controllers and their bindings are not
 * built yet; their stand-ins (pelorin/standins/pad.cpp) report every port as empty. */
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One controller port's state, four per PADRead. */
typedef struct PADStatus {
  u16 button;
  s8 stickX;
  s8 stickY;
  s8 substickX;
  s8 substickY;
  u8 triggerLeft;
  u8 triggerRight;
  u8 analogA;
  u8 analogB;
  s8 err;
  u8 _padding;
} PADStatus;

BOOL PADInit(void);
u32 PADRead(PADStatus* status);
BOOL PADReset(u32 mask);
BOOL PADRecalibrate(u32 mask);
void PADSetAnalogMode(u32 mode);
void PADControlAllMotors(const u32* commands);
/* The serial interface's device type of a port. */
u32 SIProbe(s32 port);

#ifdef __cplusplus
}  /* extern "C" */
#endif
