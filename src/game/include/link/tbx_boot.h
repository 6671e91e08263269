// The card reader's link on port 2: one of three upload programs from the disc, wrapped in
// its upload header with a checksum, a boot thread that uploads it to the handheld, answers
// the reader's program and receives the scanned card data, and a per-frame step that maps
// the thread's results onto the calling screen's steps.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { TBX_BOOT_HEADER_BYTES = 52, TBX_BOOT_TRAILER_BYTES = 8, TBX_BOOT_REPLY_BYTES = 4160 };

// Game data: the three upload programs' names, the title text (Shift-JIS) and the variant
// byte of the upload header.
extern char tbxBootProgramNames[3][32];
extern u8 tbxBootTitle[32];
extern u8 tbxBootVariant;

// Stores the disc's identity word and loads an upload program: 1 when one is loaded.
s32 tbxBootPrepare(s32 request);
s32 tbxBootLoadImage(s32 request);
// The loaded upload (header, program, trailer) and its length; null when none is loaded.
const u8* tbxBootImage(u32* length);
// One step for the caller's step `code` (0 does nothing): the next step, 0 for none. The
// caller's word `state` is 0 while no thread runs and 1 while one does.
s32 tbxBootRun(s32 code, u32* state);
// Asks a running boot thread to stop at its next check; the steps then report its end.
void tbxBootRequestStop(void);
// Stops and joins the boot thread and frees the image: 0.
s32 tbxBootWaitThread(void);
// The card data of the last exchange that passed its checks (4,160 bytes), and the
// thread's phase.
const u8* tbxBootReply(void);
s32 tbxBootPhase(void);

#ifdef __cplusplus
}  // extern "C"
#endif
