// Stand-ins of the handheld program uploader (link/vurt.h): the images count as read, no
// boot loader ever answers and no boot succeeds.
#include "doredo/standin.h"
#include "link/tbx_link.h"
#include "link/vurt.h"
#include "pelorin/pad.h"

extern "C" {

VASK_STANDIN s32 vurtPrepare(const char*, const char*) { return 0; }
VASK_STANDIN s32 vurtProbeChannel(s32 channel) {
  tbxCommandSetKeyState(channel + 1, TBX_PORT_OFF);
  if (SIProbe(channel) != SI_HANDHELD) return TBX_LINK_NO_HANDHELD;
  return tbxLinkGetCancel(channel) != 0 ? TBX_LINK_CANCELLED : TBX_LINK_NO_HANDHELD;
}
VASK_STANDIN s32 vurtBoot(s32, s32) { return 22; }
VASK_STANDIN s32 tbxLinkUploadDone(void) { return 1; }

}  // extern "C"
