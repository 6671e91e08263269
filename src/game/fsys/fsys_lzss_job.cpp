#include "fsys/fsys_lzss_job.h"

#include <stdio.h>
#include <string.h>

#include "doredo/byte_order.hpp"
#include "kx/data_decl.h"

extern "C" {

FSYSLZSSHeader fsysLZSSHeaderRecord;
uint8_t fsysLZSSWindow[FSYS_LZSS_WINDOW_SIZE];

int fn_8017F2C4(void* destination, uint32_t capacity, const void* packed, uint32_t packed_size) {
  const uint32_t comp = doredo::load_be32(&fsysLZSSHeaderRecord.compSize);
  if (packed == nullptr || comp < FSYS_LZSS_HEADER_SIZE || packed_size < FSYS_LZSS_HEADER_SIZE) {
    return FSYS_LZSS_BAD_HEADER;
  }
  uint32_t stream = comp - FSYS_LZSS_HEADER_SIZE;
  const bool truncated = stream > packed_size - FSYS_LZSS_HEADER_SIZE;
  if (truncated) stream = packed_size - FSYS_LZSS_HEADER_SIZE;
  const FsysLzssResult r = fsys_lzss_decode(static_cast<const uint8_t*>(packed) + FSYS_LZSS_HEADER_SIZE, stream,
                                            static_cast<uint8_t*>(destination), capacity, fsysLZSSWindow);
  if (r.status == FSYS_LZSS_OK && truncated) return FSYS_LZSS_TRUNCATED;
  return r.status;
}

void* fsysLZSSDecodeJob(FSYSSlot*, uint32_t entry_id, const void* packed, FSYSSubEntry* sub) {
  if (sub == nullptr || sub->buffer == 0) return nullptr;
  void* destination = reinterpret_cast<void*>(uintptr_t(sub->buffer));
  // The run-time words sit behind the entry's own fields, which bound the decode: the
  // packed bytes the archive stores and the buffer made for the unpacked size.
  const uint8_t* record = reinterpret_cast<const uint8_t*>(sub) - FSYS_SUB_ENTRY_OFFSET;
  const uint32_t stored = doredo::load_be32(record + 0x14);
  const uint64_t rounded = (uint64_t(doredo::load_be32(record + 0x08)) + 31) & ~uint64_t(31);
  const uint32_t capacity = rounded > 0xFFFFFFFFu ? 0xFFFFFFE0u : uint32_t(rounded);

  int status = FSYS_LZSS_BAD_HEADER;
  if (packed != nullptr && stored >= FSYS_LZSS_HEADER_SIZE) {
    memcpy(&fsysLZSSHeaderRecord, packed, sizeof fsysLZSSHeaderRecord);
    fsys_lzss_window_reset(fsysLZSSWindow);
    // The console flushed the data cache over the output here; the PC has nothing to flush.
    status = fn_8017F2C4(destination, capacity, packed, stored);
  }
  if (status != FSYS_LZSS_OK) {
    static const char* const kWhy[] = {"", "its header is too short; nothing decoded",
                                       "its stream runs past its stored bytes; decoded up to their end",
                                       "its stream overflows the entry's buffer; decoded up to its end"};
    fprintf(stderr, "[fsys] packed entry 0x%08X: %s\n", entry_id, kWhy[status]);
  }
  return destination;
}

}  // extern "C"

// Filled by the program through its address; the fill never touches it.
VASK_DATA_BUILT(fsysLZSSWindow, "fsysLZSSDecodeJob resets it and fn_8017F2C4 decodes through it");
