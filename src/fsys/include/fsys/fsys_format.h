// The .fsys archive format, its table-of-contents file and its LZSS packing: the one
// reader of these files for the game, the studio and the command-line tool. The game's
// loader and the studio read the same files with different tolerances; those are the
// FsysReadOptions below, not separate readers.
//
// Archives come from the user's disc, so nothing here trusts a number it reads: every
// offset and count is checked against the bytes actually given before it is followed, and
// the decoder never reads past its input nor writes past its output. Nothing here touches
// console memory or keeps state between calls (but a count of the records it has
// checked), so a host build compiles this as it is.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "doredo/byte_order.hpp"

// ---- Records as they lie in the files ---------------------------------------------------
// Every word of these is big-endian, except the run-time words of FSYSSubEntry, which the
// loader owns and keeps in native order.

typedef struct FSYSTocName {
  uint32_t fileHandle;  // the archive's id
  uint32_t nameOffset;  // its NUL-terminated disc path, without extension
} FSYSTocName;

typedef struct FSYSArchiveHeader {
  uint32_t magic;  // "FSYS"; the game's loader never tests it
  uint32_t version;
  uint32_t groupID;  // the archive's own id
  uint32_t numEntries;  //
  uint32_t flags;  // bit 0: entries are replaced by external disc files
  uint32_t unk14;
  uint32_t tableOffset;  // the three-word table list
  uint32_t dataOffset;  // size of the table-of-contents region kept in memory
  uint32_t fileSize;  // room the archive needs in the archive cache
  uint8_t rest[28];
} FSYSArchiveHeader;

typedef struct FSYSSubEntry {
  uint32_t state;
  uint32_t buffer;  // console address of the entry's data
  uint32_t ready;  // 1 when an external file replaced the entry
} FSYSSubEntry;

typedef struct FSYSFileEntry {
  uint32_t id;  // bits 9 to 14: the entry's type
  uint32_t offset;
  uint32_t unpackedSize;
  uint32_t flags;  // bit 31: packed with LZSS
  uint32_t reserved10;
  uint32_t stored;
  uint32_t reserved18;
  uint32_t pathOffset;  // external entries: the replacing file's disc path
  uint32_t groupID;
  uint32_t nameOffset;
  FSYSSubEntry sub;
} FSYSFileEntry;

typedef struct FSYSLZSSHeader {
  uint32_t magic;  // "LZSS"
  uint32_t decompSize;
  uint32_t compSize;  // these 16 bytes included
  uint32_t field_0C;
} FSYSLZSSHeader;

static_assert(sizeof(FSYSArchiveHeader) == 0x40, "the archive header is read as 64 bytes");
static_assert(sizeof(FSYSFileEntry) == 0x34, "an entry record is 40 bytes and 12 of run-time state");
static_assert(sizeof(FSYSLZSSHeader) == 0x10, "packed data starts with 16 header bytes");

constexpr uint32_t FSYS_HEADER_SIZE = 0x40;
constexpr uint32_t FSYS_ENTRY_RECORD_SIZE = 0x34;
constexpr uint32_t FSYS_SUB_ENTRY_OFFSET = 0x28;  // the run-time words behind an entry's fields
constexpr uint32_t FSYS_ARCHIVE_EXTERNAL = 0x1;  // archive flags
constexpr uint32_t FSYS_ENTRY_PACKED = 0x80000000u;
constexpr uint32_t FSYS_LZSS_HEADER_SIZE = 0x10;
constexpr size_t FSYS_LZSS_WINDOW_SIZE = 0x1000;
constexpr size_t FSYS_LZSS_WINDOW_START = 0xFEE;  // first window position written; bytes below it are reset

extern "C" uint32_t fsysEntryGetType(uint32_t id);

// ---- How a reader takes damaged or odd files ---------------------------------------------

typedef struct FsysReadOptions {
  uint32_t recordSize;  // bytes of an entry record that must lie inside the checked bytes
  uint32_t maxEntries;  // table positions looked at, at most (0: every one the header names)
  uint8_t requireMagic;  // the archive must begin with "FSYS"
  // Damage costs only what it touches: the whole file bounds every read (not only the
  // table region), a table-list word outside the bytes reads as 0, the entry list ends
  // where the bytes end, an entry whose record lies outside is left out instead of the
  // archive being refused, table rows are read until the first that does not fit, and
  // names may end at the end of the bytes.
  uint8_t dropDamaged;
  uint8_t lastIdWins;  // of table-of-contents rows with one id, the last names the archive
  uint8_t wholeStream;  // LZSS: every byte after the 16-byte header is stream, whatever compSize says
  // Bytes of a table-of-contents name looked at under dropDamaged, at most (0: up to the
  // end of the bytes): every row may name one long run of bytes of its own.
  uint32_t maxName;
} FsysReadOptions;

// The game's loader: what it keeps in memory must hold every record it may follow.
extern const FsysReadOptions FSYS_READ_GAME;
// The studio and the command-line tool: list what can be read of a damaged archive.
extern const FsysReadOptions FSYS_READ_STUDIO;

// ---- Table-of-contents file -------------------------------------------------------------

typedef struct FsysTocInfo {
  uint32_t rows;
  uint32_t rowTable;
} FsysTocInfo;

// 1 when the file holds its header and its whole row table; fills *out.
int fsys_toc_check(const uint8_t* toc, size_t size, FsysTocInfo* out);

// The name of the first row with this id, or null when no row has it, the file is not
// usable, or that row's name does not end inside the file.
const char* fsys_toc_name(const uint8_t* toc, size_t size, uint32_t id);

// One readable row of the table: its id and its name (`nameLength` bytes at `name`, not
// necessarily NUL-terminated when the options allow names that end with the file).
typedef struct FsysTocRow {
  uint32_t id;
  const char* name;
  size_t nameLength;
} FsysTocRow;

// Calls `visit` for every readable row in table order and answers how many it visited.
// Under FSYS_READ_GAME an unusable table has no rows and a row whose name does not end
// inside the file is passed over; under dropDamaged rows end at the first one that does
// not fit and a table shorter than 20 bytes starts its rows at 0. Which row of an id
// counts is the caller's choice: `lastIdWins` tells it.
size_t fsys_toc_rows(const uint8_t* toc, size_t size, const FsysReadOptions* options,
                     void (*visit)(void* user, const FsysTocRow* row), void* user);

// ---- Archives ---------------------------------------------------------------------------

typedef enum FsysArchiveStatus {
  FSYS_ARCHIVE_OK = 0,
  FSYS_ARCHIVE_SHORT,  // fewer bytes than the header or than `dataOffset`, or a
  // `dataOffset` inside the header
  FSYS_ARCHIVE_BAD_TABLE,  // the table list lies outside the region
  FSYS_ARCHIVE_BAD_OFFSETS,  // the entry offset array lies outside the region
  FSYS_ARCHIVE_BAD_RECORD,  // an entry record lies outside the region, or over the table
  // list, the entry offset array or another entry's record
} FsysArchiveStatus;

typedef struct FsysArchiveInfo {
  uint32_t groupID;
  uint32_t numEntries;
  uint32_t flags;
  uint32_t tableOffset;
  uint32_t dataOffset;  // the region's size
  uint32_t fileSize;
  uint32_t entryOffsets;  // offset of the entry offset array
  uint32_t baseSize;  // the table list's third word
} FsysArchiveInfo;

typedef struct FsysEntryInfo {
  uint32_t record;  // offset of the entry record in the region
  uint32_t id;
  uint32_t offset;
  uint32_t unpackedSize;
  uint32_t flags;
  uint32_t stored;
  uint32_t pathOffset;
  uint32_t groupID;
  uint32_t nameOffset;
} FsysEntryInfo;

// Checks an archive's table-of-contents region (its first `dataOffset` bytes; more may
// follow): the header, the table list, the entry offset array and every entry record
// must lie inside the region, and no two records may share a byte. Once this answers
// FSYS_ARCHIVE_OK the records may be followed in place.
FsysArchiveStatus fsys_archive_check(const uint8_t* region, size_t size, FsysArchiveInfo* out);

// Offset of entry `index`'s record in a checked region, checked again on its own (a
// loader's run-time words may since lie over the offset array): -1 when the index is
// out of range or the record is not inside the region. Costs the same for any index,
// so a pass over the entries stays linear in their number.
int64_t fsys_archive_record(const uint8_t* region, const FsysArchiveInfo* info, uint32_t index);

// Entry records looked at by the calls above since the program started: the loader's
// work, which tests and benchmarks measure.
uint64_t fsys_archive_records_checked(void);

// Entry `index` of a checked region: 1, or 0 when the index is out of range or its
// record is no longer inside the region.
int fsys_archive_entry(const uint8_t* region, const FsysArchiveInfo* info, uint32_t index, FsysEntryInfo* out);

// Position of the first entry with this id in the entry offset array, or -1.
int64_t fsys_archive_find(const uint8_t* region, const FsysArchiveInfo* info, uint32_t id);

// Lists an archive's entries under the options: calls `visit` with each entry's position
// in the entry table and its record, in table order. Under FSYS_READ_GAME this is
// fsys_archive_check followed by every entry (nothing is visited unless the check
// passes); under dropDamaged, positions whose record does not lie inside the bytes are
// skipped and the rest are visited. Answers the number visited.
size_t fsys_archive_list(const uint8_t* data, size_t size, const FsysReadOptions* options,
                         void (*visit)(void* user, uint32_t index, const FsysEntryInfo* entry), void* user);

inline int fsys_entry_packed(const FsysEntryInfo* e) { return (e->flags & FSYS_ENTRY_PACKED) != 0; }

// Bytes the entry yields once loaded.
inline uint32_t fsys_entry_size(const FsysEntryInfo* e) { return fsys_entry_packed(e) ? e->unpackedSize : e->stored; }

// 1 when the entry's stored bytes lie inside an archive file of `file_size` bytes.
int fsys_entry_in_file(const FsysEntryInfo* e, uint64_t file_size);

// The NUL-terminated string at `offset`, or null when it does not end inside the bytes.
const char* fsys_string_at(const uint8_t* base, size_t size, uint32_t offset);

// ---- LZSS -------------------------------------------------------------------------------

typedef enum FsysLzssStatus {
  FSYS_LZSS_OK = 0,  // the stream ended
  FSYS_LZSS_BAD_HEADER,  // fewer than 16 bytes, or `compSize` below 16
  FSYS_LZSS_TRUNCATED,  // `compSize` promised more bytes than were given; the rest decoded
  FSYS_LZSS_OVERFLOW,  // the stream would write past the output; stopped at its end
} FsysLzssStatus;

typedef struct FsysLzssResult {
  FsysLzssStatus status;
  size_t written;  // output bytes
  size_t consumed;  // stream bytes (after the header)
} FsysLzssResult;

// Resets what every decode starts from: window bytes 0 to 0xFED. The last 18 bytes keep
// what the previous decode left, as the game's shared window does.
void fsys_lzss_window_reset(uint8_t* window);

// Decodes a bare stream. `window` (4,096 bytes) is the state the stream starts from and
// receives the state it ends in; null starts from an all-zero window.
FsysLzssResult fsys_lzss_decode(const uint8_t* in, size_t in_size, uint8_t* out, size_t out_capacity, uint8_t* window);

// Decodes packed data that begins with its FSYSLZSSHeader; the stream is `compSize` - 16
// bytes long, cut to the bytes given.
FsysLzssResult fsys_lzss_unpack(const uint8_t* packed, size_t packed_size, uint8_t* out, size_t out_capacity,
                                uint8_t* window);

// Packed data under the options: as fsys_lzss_unpack, except that with wholeStream every
// byte after the header is decoded (compSize is not read) and a short header gives an
// empty FSYS_LZSS_OK result.
FsysLzssResult fsys_lzss_unpack_with(const uint8_t* packed, size_t packed_size, const FsysReadOptions* options,
                                     uint8_t* out, size_t out_capacity, uint8_t* window);

// The most a stream of `stream_size` bytes can unpack to: 18 bytes for every 2 bytes of
// reference, so a decoder's output never needs more room than this.
inline size_t fsys_lzss_max_output(size_t stream_size) { return stream_size / 2 * 18 + 18; }

// 1 when the bytes begin with the "LZSS" magic.
int fsys_lzss_is_packed(const uint8_t* data, size_t size);
