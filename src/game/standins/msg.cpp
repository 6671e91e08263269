// Stand-ins of the message system (game/kx_msg.h): no message task, font or bank is
// opened and nothing is printed on the screen.
#include "doredo/standin.h"
#include "game/kx_msg.h"

extern "C" {

VASK_STANDIN void KXmsgInit(u32, u32) {}
VASK_STANDIN void KXmsgFontOpen(void*) {}
VASK_STANDIN s32 KXmsgOpen(MessageGroup*) { return 0; }
VASK_STANDIN void KXmsgSetCtrlFunc(MessageControl*) {}
VASK_STANDIN void KXmsgDaemon(void) {}
VASK_STANDIN void KXmsgPrintf(s32, s32, u32, const char*, ...) {}

}  // extern "C"
