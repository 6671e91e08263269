// The game's decode of one packed archive entry: the shared window and header record
// that every decode goes through, one at a time on the game thread.
#pragma once

#include <stdint.h>

#include "fsys/fsys_format.h"

struct FSYSSlot;

#ifdef __cplusplus
extern "C" {
#endif

// The header of the packed entry being decoded and the window all decodes share.
extern FSYSLZSSHeader fsysLZSSHeaderRecord;
extern uint8_t fsysLZSSWindow[FSYS_LZSS_WINDOW_SIZE];

// Decodes the stream of `packed` into `destination`, taking its length from the shared
// header record. The stream is cut to the `packed_size` bytes that exist and the output
// to `capacity`; the answer is the FsysLzssStatus of the decode.
int fn_8017F2C4(void* destination, uint32_t capacity, const void* packed, uint32_t packed_size);

// Unpacks one entry into its run-time `buffer`: null when the entry has no buffer,
// otherwise the buffer. A malformed stream is decoded as far as it stays inside the
// entry's stored bytes and inside its buffer (`unpackedSize` rounded up to 32), and the
// entry is named in a log line.
void* fsysLZSSDecodeJob(struct FSYSSlot* slot, uint32_t entry_id, const void* packed, FSYSSubEntry* sub);

#ifdef __cplusplus
}  // extern "C"
#endif
