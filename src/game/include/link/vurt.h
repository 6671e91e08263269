// The uploader of handheld programs: it reads one or two program images from the disc,
// stamps them with the link's handshake word, and boots one on a handheld that waits in
// its boot loader. The channel workers run it for their prepare and boot requests.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// 0 when the images are read (second may be null).
s32 vurtPrepare(const char* first, const char* second);
// Sets the port's link state to off, then 0 when a boot loader answered, 1 no handheld,
// 1000 cancelled, else the step that failed.
s32 vurtProbeChannel(s32 channel);
// 0 when the booted program answered; which = 0 the first image, else the second.
s32 vurtBoot(s32 channel, s32 which);
// Whether the last upload has ended.
s32 tbxLinkUploadDone(void);

#ifdef __cplusplus
}  // extern "C"
#endif
