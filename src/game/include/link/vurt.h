// The uploader of handheld programs: it reads one or two program images from the disc,
// stamps them with the link's handshake word, and boots one on a handheld that waits in
// its boot loader. The channel workers run it for their prepare and boot requests.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { VURT_IMAGE_MAX = 0x20000 };

// Reads the images (second may be null) and stamps them: 0, or 1 after a log line when a
// file is missing, empty, too big or unreadable (that image is then empty).
s32 vurtPrepare(const char* first, const char* second);
// A file's prepared length: rounded up to 8, then to 32.
u32 vurtImageLength(u32 fileLength);
// Writes the handshake word into the program header and makes its check byte again.
void vurtStampHeader(u8* image, u32 handshake);
// A prepared image (which = 0 the first, else the second) and its length.
const u8* vurtImage(s32 which, u32* length);
// 0 when a boot loader answered on the port; 1 no handheld; 1000 cancelled; else the step.
s32 vurtProbe(s32 channel);
// Sends the chosen image to the boot loader: 0 when it took it and left the port.
s32 vurtValidateKey(s32 channel, s32 which);
// Sets the port's link state to off, then 0 when a boot loader answered, 1 no handheld,
// 1000 cancelled, else the step that failed.
s32 vurtProbeChannel(s32 channel);
// 0 when the booted program answered; which = 0 the first image, else the second.
s32 vurtBoot(s32 channel, s32 which);
// Whether the last upload has ended (at once: the transfer ends inside the boot).
s32 tbxLinkUploadDone(void);

#ifdef __cplusplus
}  // extern "C"
#endif
