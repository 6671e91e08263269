// The console's fixed-size message queues. The messages are kept by the port, not in the
// game's array; the game's record is identified by its address only.
#ifndef PELORIN_OS_MESSAGE_H
#define PELORIN_OS_MESSAGE_H

#include "pelorin/os_thread.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void* OSMessage;

typedef struct OSMessageQueue {
  OSThreadQueue queueSend;
  OSThreadQueue queueReceive;
  OSMessage* msgArray;
  s32 msgCount;
  s32 firstIndex;
  s32 usedCount;
} OSMessageQueue;

// Bit 0 of the flags: wait on a full (send) or empty (receive) queue instead of
// returning FALSE.
#define OS_MESSAGE_NOBLOCK 0
#define OS_MESSAGE_BLOCK 1

// At most this many messages per queue.
#define OS_MESSAGE_QUEUE_MAX 64

// (Re)starts the queue empty with room for msgCount messages; msgArray is not used.
void OSInitMessageQueue(OSMessageQueue* mq, OSMessage* msgArray, s32 msgCount);
// Appends the message.
BOOL OSSendMessage(OSMessageQueue* mq, OSMessage msg, s32 flags);
// Puts the message in front of the others.
BOOL OSJamMessage(OSMessageQueue* mq, OSMessage msg, s32 flags);
// Takes the oldest message; msg may be null.
BOOL OSReceiveMessage(OSMessageQueue* mq, OSMessage* msg, s32 flags);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // PELORIN_OS_MESSAGE_H
