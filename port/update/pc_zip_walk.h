// The reading side of the zip records, shared by the lookup (pc_zip_find) and the update
// client's unpacker, so that both refuse the same archives. An archive is outside data even
// once a signed manifest vouched for its digest: the walk takes only what a careful reader
// would, and says which entry was wrong and how.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One central record with its local record resolved.
struct PcZipEntry {
  const uint8_t* name;  // not terminated
  uint32_t name_len;
  uint32_t method;
  uint32_t crc;
  uint32_t packed_size;  // bytes of `data`
  uint32_t unpacked_size;
  uint32_t local_offset;  // as the central record states it
  const uint8_t* data;  // the entry's bytes inside the archive, once located
};

// A walk over the central directory of an archive in memory.
struct PcZipCursor {
  const uint8_t* zip = nullptr;
  size_t size = 0;
  size_t pos = 0;  // the next central record
  size_t cd_begin = 0;  // where the central directory lies in the bytes
  size_t cd_end = 0;  // where the central directory must end: the end record
  size_t shift = 0;  // bytes in front of the archive proper, which its offsets leave out
  uint32_t left = 0;  // records still to read
};

// Why an archive was refused: `what` names the fault (a UI text key under "update.unpack."),
// `entry` the entry it was found in (empty for the archive as a whole).
struct PcZipRefusal {
  const char* what = nullptr;
  std::string entry;
};

// How much of an archive an open checks before the walk starts.
enum class PcZipCheck {
  // The end record and every central record; each entry's local record when it is located.
  // A lookup of one entry reads no other entry's bytes.
  Directory,
  // As Directory, and every entry's local record at once, with no two entries sharing a byte:
  // for a reader that takes every entry.
  Whole,
};

// Finds the end record (searched backwards over a comment of up to 65,535 bytes), checks the
// central directory against it, and starts the walk. False, with the reason in `why` when
// given, for an archive that is not whole: no end record, a directory that holds another
// number of records than its end record counts, an encrypted entry, or a stored entry whose
// two sizes differ; with Whole also local and central records that disagree on name,
// method, sizes or checksum, or data that overlaps another entry's. Bytes in front of the
// archive (a stub before it) are allowed and skipped; of two end records that both hold (an
// archive in another's comment) the one whose offsets need no such skip wins.
bool pc_zip_cursor_open(PcZipCursor* cursor, const void* zip, size_t size, PcZipRefusal* why = nullptr,
                        PcZipCheck check = PcZipCheck::Directory);

// The next central record: 1 with *entry filled (its data not yet located), 0 at the end,
// -1 for a record that is malformed or runs past the central directory.
int pc_zip_cursor_next(PcZipCursor* cursor, PcZipEntry* entry);

// Locates the entry's data through its local record, and for a stored entry checks its
// CRC-32 against the bytes. False (with the reason) when the local record lies outside the
// archive, has another signature, names the entry otherwise or disagrees with the central
// record on its method, sizes or checksum, its data would reach the central directory, or a
// stored entry's bytes do not match its checksum. A deflated entry's checksum is its reader's to check, on
// the bytes it inflates.
bool pc_zip_entry_locate(const PcZipCursor* cursor, PcZipEntry* entry, PcZipRefusal* why = nullptr);

// The CRC-32 of zip (zlib's), continued from `crc` (0 to start).
uint32_t pc_zip_crc32(uint32_t crc, const void* data, size_t size);
