// The console SDK's message queue calls; the host keeps the messages (pelorin/host.h).
#include "pelorin/os_message.h"

#include "host_calls.hpp"

using pelorin::host::need;

extern "C" {

void OSInitMessageQueue(OSMessageQueue* mq, OSMessage* /*msgArray*/, s32 msgCount) {
  need(&PelorinHost::queue_init, "OSInitMessageQueue")(mq, msgCount);
}

BOOL OSSendMessage(OSMessageQueue* mq, OSMessage msg, s32 flags) {
  return need(&PelorinHost::queue_send, "OSSendMessage")(mq, msg, flags, FALSE);
}

BOOL OSJamMessage(OSMessageQueue* mq, OSMessage msg, s32 flags) {
  return need(&PelorinHost::queue_send, "OSJamMessage")(mq, msg, flags, TRUE);
}

BOOL OSReceiveMessage(OSMessageQueue* mq, OSMessage* msg, s32 flags) {
  return need(&PelorinHost::queue_receive, "OSReceiveMessage")(mq, msg, flags);
}

}  // extern "C"
