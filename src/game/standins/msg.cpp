// Stand-ins of the message system (game/kx_msg.h): no message task, font or bank is
// opened. Printing is apart (msg_printf.cpp), so that a test can record it with a fake.
#include "doredo/standin.h"
#include "game/kx_msg.h"

extern "C" {

VASK_STANDIN void KXmsgInit(u32, u32) {}
VASK_STANDIN void KXmsgFontOpen(void*) {}
VASK_STANDIN s32 KXmsgOpen(MessageGroup*) { return 0; }
VASK_STANDIN void KXmsgFontClose(void*) {}
VASK_STANDIN s32 KXmsgClose(MessageGroup*) { return 0; }
VASK_STANDIN void KXmsgSetCtrlFunc(MessageControl*) {}
VASK_STANDIN void KXmsgDaemon(void) {}

}  // extern "C"
