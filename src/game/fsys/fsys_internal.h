// What the archive system's files share and nothing else sees.
#pragma once

#include <stdint.h>

#include "fsys/fsys_slot.h"
#include "kx/kx_dvd.h"
#include "kx/kx_uses.h"

namespace fsys {

inline u32 round32(u32 v) { return (v + 31u) & ~31u; }

template <typename T>
inline T* P(u32 address) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(address));
}
#define FSYS_A(p) kx_addr32((p), __FILE__, __LINE__)

// Entry record fields (big-endian) and its run-time words.
inline u32 entry_id(const u8* e) { return doredo::load_be32(e + 0x00); }
inline u32 entry_offset(const u8* e) { return doredo::load_be32(e + 0x04); }
inline u32 entry_unpacked(const u8* e) { return doredo::load_be32(e + 0x08); }
inline bool entry_packed(const u8* e) { return (doredo::load_be32(e + 0x0C) & FSYS_ENTRY_PACKED) != 0; }
inline u32 entry_stored(const u8* e) { return doredo::load_be32(e + 0x14); }
inline u32 entry_path_offset(const u8* e) { return doredo::load_be32(e + 0x1C); }
inline u32 entry_group(const u8* e) { return doredo::load_be32(e + 0x20); }
inline u32 entry_size(const u8* e) { return entry_packed(e) ? entry_unpacked(e) : entry_stored(e); }
// The cache keeps an archive's header under the keys (0, 0) and its table of contents
// under (0, 1), the keys an entry of group 0 with id 0 or 1 has as well. Such an entry is
// never cached, or it would be served the header's or the table's bytes, or stand in
// their place: it is read from the disc each time it is loaded.
inline bool entry_keys_taken(const u8* e) { return entry_group(e) == 0 && entry_id(e) <= 1; }
inline FSYSSubEntry* entry_sub(u8* e) { return reinterpret_cast<FSYSSubEntry*>(e + FSYS_SUB_ENTRY_OFFSET); }

inline u32 header_word(const FSYSSlot* s, u32 offset) {
  return doredo::load_be32(reinterpret_cast<const u8*>(&s->header) + offset);
}
inline u32 archive_group(const FSYSSlot* s) { return header_word(s, 0x08); }
inline u32 archive_flags(const FSYSSlot* s) { return header_word(s, 0x10); }
inline u32 archive_region_size(const FSYSSlot* s) { return header_word(s, 0x1C); }
inline u32 archive_file_size(const FSYSSlot* s) { return header_word(s, 0x20); }
inline bool archive_external(const FSYSSlot* s) { return (archive_flags(s) & FSYS_ARCHIVE_EXTERNAL) != 0; }
inline bool archive_preload(const FSYSSlot* s) { return (archive_flags(s) & 0x40000000u) != 0; }

// Engine heap blocks by console address: 0 when the heap has none.
u32 heap_alloc(u32 size);
u32 heap_alloc_high(u32 size);
void heap_free(u32 address);

// An entry's buffer from its group's `alloc`, else an engine resource of (archive
// group, id); 0 when none.
u32 entry_buffer(FSYSSlot* slot, const u8* entry, u32 size);
// The group's `done` for an entry whose data is complete.
void entry_done(FSYSSlot* slot, const u8* entry);

// The external file of an entry of an external archive, or null when the archive has
// none or the path does not lie inside the region.
const char* external_path(FSYSSlot* slot, const u8* entry);
// Whether the disc has a file (not a folder) at the path: only then is it opened, since a
// failed open stops the program.
bool external_file_exists(const char* path);

// Asynchronous read for a slot, remembered so that a failure can issue it again.
BOOL slot_read(FSYSSlot* slot, KXDVDWork* work, u32 buffer, u32 length, u32 offset, KXdvdCallback callback);
// A read of the slot reported failure: issue it again, or after the last retry take
// the disc-error path. Answers 1 when the read was issued again.
int slot_read_failed(FSYSSlot* slot, s32 result);

// Forgets the cache, the arena, the transfers and the job pool (tests).
void cache_reset();
// Forgets which room modules are linked (tests).
void module_reset();

}  // namespace fsys
