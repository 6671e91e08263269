// Stand-in of the message engine's text lookup (msg/kx_msg_text.h): no texts.
#include "doredo/standin.h"
#include "msg/kx_msg_text.h"

extern "C" {

VASK_STANDIN const u16* KXmsgGetKXchar(u32) { return nullptr; }

}  // extern "C"
