// The console SDK's message queue calls; the port's pc_os_sync keeps the messages.
#include "pelorin/os_message.h"

#include "pc_os_sync.h"

extern "C" {

void OSInitMessageQueue(OSMessageQueue* mq, OSMessage* /*msgArray*/, s32 msgCount) { pc_os_queue_init(mq, msgCount); }

BOOL OSSendMessage(OSMessageQueue* mq, OSMessage msg, s32 flags) { return pc_os_queue_send(mq, msg, flags, FALSE); }

BOOL OSJamMessage(OSMessageQueue* mq, OSMessage msg, s32 flags) { return pc_os_queue_send(mq, msg, flags, TRUE); }

BOOL OSReceiveMessage(OSMessageQueue* mq, OSMessage* msg, s32 flags) { return pc_os_queue_receive(mq, msg, flags); }

}  // extern "C"
