// The reading side of the zip records, shared by the lookup (pc_zip_find) and the update
// client's unpacker, so that both bound every record by the archive's end the same way.
#pragma once

#include <cstddef>
#include <cstdint>

// One central record with its local record resolved.
struct PcZipEntry {
  const uint8_t* name;  // not terminated
  uint32_t name_len;
  uint32_t method;
  uint32_t crc;
  uint32_t packed_size;  // bytes of `data`
  uint32_t unpacked_size;
  uint32_t local_offset;
  const uint8_t* data;  // the entry's bytes inside the archive, once located
};

// A walk over the central directory of an archive in memory.
struct PcZipCursor {
  const uint8_t* zip = nullptr;
  size_t size = 0;
  size_t pos = 0;  // the next central record
  size_t cd_end = 0;  // where the central directory must end: the end record
  uint32_t left = 0;  // records still to read
};

// Finds the end record (searched backwards over a comment of up to 65,535 bytes) and
// starts the walk. False when there is none or the central directory lies outside the
// bytes before it.
bool pc_zip_cursor_open(PcZipCursor* cursor, const void* zip, size_t size);

// The next central record: 1 with *entry filled (its data not yet located), 0 at the end,
// -1 for a record that is malformed or runs past the central directory.
int pc_zip_cursor_next(PcZipCursor* cursor, PcZipEntry* entry);

// Locates the entry's data through its local record. False when the local record lies
// outside the archive, has another signature, or its data would pass the archive's end.
bool pc_zip_entry_locate(const PcZipCursor* cursor, PcZipEntry* entry);
