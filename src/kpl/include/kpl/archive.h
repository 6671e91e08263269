/* Scene-graph archives. An archive (one file image per model, camera set or scene) is
 * checked and then parsed in place: its relocation table turns the data block's pointer
 * slots into console addresses, and its public symbols name the descriptions inside. Every
 * description the library reads later is checked against the data blocks parsed here. */
#ifndef KPL_ARCHIVE_H
#define KPL_ARCHIVE_H

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KPL_Archive {
  u8 header[32]; /* as in the file, big-endian */
  u8* data;
  u8* reloc_info;
  u8* public_info;
  u8* extern_info;
  u8* symbols;
  struct KPL_Archive* next;
  const char* name;
  u32 flags;
  u8* top_ptr;
} KPL_Archive;

/* 0 on success; -1 for a null record, a size that differs from the header's, or an
 * archive that fails the soundness check (one line names the field; the buffer is not
 * changed). */
s32 KPL_ArchiveParse(KPL_Archive* archive, u8* buffer, u32 size);
/* The named public symbol's data, or null (also when the archive has no names). */
void* KPL_ArchiveGetPublicAddress(const KPL_Archive* archive, const char* name);

#ifdef __cplusplus
}
#endif

#endif /* KPL_ARCHIVE_H */
