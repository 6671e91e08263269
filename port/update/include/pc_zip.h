// Zip archives of stored entries: the one archive format of the program. Problem reports
// and the one-file saves are written with pc_zip_write and read back with pc_zip_each and
// pc_zip_find; the update client's unpacker reads the same records (adding deflated
// entries).
// Plain C functions: 1 for success, 0 or null for failure; nothing logs.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

// One entry to write. The caller owns the name and the bytes; they are only read.
typedef struct PcZipFile {
  const char* name;  // UTF-8, stored as given ('/' makes folders)
  const void* data;
  size_t size;
} PcZipFile;

// Writes `count` stored entries to `path` through a temporary file moved over it, so a
// failure leaves an existing archive untouched. count <= 0 writes the 22-byte empty
// archive. Refuses more than 65,535 entries, a name over 65,535 bytes and an archive of
// 4 GiB or more (the format has 16- and 32-bit fields only).
int pc_zip_write(const char* path, const PcZipFile* files, int count);

// 1 when the bytes begin with a local record's signature ("PK\3\4"); nothing else is checked.
int pc_zip_is_zip(const void* data, size_t size);

// The bytes of the stored entry called exactly `name` inside the archive in memory (a
// pointer into `zip`), with its length in *size_out (set to 0 first; may be null). Null
// when the entry is missing, compressed, damaged (CRC-32 or local record) or the archive
// is malformed; never reads outside the `zip_size` bytes.
const void* pc_zip_find(const void* zip, size_t zip_size, const char* name, size_t* size_out);

// Hears one central record: its name (not terminated, may hold any bytes), the method
// and the unpacked size the record states. Returns 0 to stop the walk.
typedef int (*PcZipVisit)(const char* name, size_t name_len, uint32_t method, uint64_t size, void* context);

// Walks the archive's central directory in order, so that a reader can refuse an archive
// for what it holds besides the entries it wants: the records visited, or -1 when the
// archive is malformed or a record runs past its directory (after the records before it
// were visited). `visit` may be null to count.
int pc_zip_each(const void* zip, size_t zip_size, PcZipVisit visit, void* context);

// fopen for UTF-8 paths and modes.
FILE* pc_fopen_utf8(const char* path, const char* mode);

// Sets the last-write time of an existing file to now; never creates one. 1 on success.
int pc_file_touch_utf8(const char* path);

#ifdef __cplusplus
}
#endif
