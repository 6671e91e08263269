/* The soundness check of a scene-graph archive, a pure function of its bytes and size:
 * every section inside the file, every relocated slot and the offset it holds inside the
 * data block, public offsets inside the data block and their names inside the symbol
 * area and terminated (the external table only has to fit: nothing reads it). The game's parser runs it before it changes a byte; it
 * sits in a library of its own, below the game and beside the archive readers, so that the
 * studio's reader of the same format can run the same check. */
#ifndef KPL_ARCHIVE_CHECK_H
#define KPL_ARCHIVE_CHECK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KPL_ARCHIVE_HEADER_SIZE 32

/* The first field found unsound: its name ("file_size", "relocation slot" ...), the table
 * entry it belongs to (0 for header fields), the value found and the bound it broke. */
typedef struct KPL_ArchiveFault {
  const char* field;
  uint32_t index;
  uint64_t value;
  uint64_t limit;
} KPL_ArchiveFault;

/* 0 when the archive is sound; -1 with the fault filled (when given) otherwise. Reads only
 * bytes[0, size) and writes nothing else. */
int KPL_ArchiveCheck(const uint8_t* bytes, uint64_t size, KPL_ArchiveFault* fault);

#ifdef __cplusplus
}
#endif

#endif /* KPL_ARCHIVE_CHECK_H */
