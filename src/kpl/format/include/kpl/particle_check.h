/* The soundness check of a particle file ("GPT1", big-endian as on the disc), a pure
 * function of its bytes and size, and the entry-count rule of its texture groups. The
 * game runs the check before it swaps a byte of the file in place; the studio's reader of
 * the same files counts group entries with the same rule, so the two can never disagree
 * about where a group's palettes are. */
#ifndef KPL_PARTICLE_CHECK_H
#define KPL_PARTICLE_CHECK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KPL_PARTICLE_HEADER_SIZE 20
#define KPL_PARTICLE_LIST_HEAD 60
#define KPL_PARTICLE_GROUP_HEAD 24

/* Entries of a texture group (images, then palettes): the palette formats 8, 9 and 10 add
 * one shared palette (palflag bit 0), palnum palettes, or one per image; others none. */
uint64_t KPL_ParticleGroupEntries(uint32_t fmt, uint32_t num, uint16_t palnum, uint16_t palflag);

/* Bytes of one image of a GX texture format (whole tiles), and of one palette of the
 * palette formats; 0 for a format the particle drawer does not know. */
uint64_t KPL_ParticleImageBytes(uint32_t fmt, uint32_t width, uint32_t height);
uint64_t KPL_ParticlePaletteBytes(uint32_t fmt);

/* The first field found unsound: its name, the table entry it belongs to (0 for header
 * fields), the value found and the bound it broke. */
typedef struct KPL_ParticleFault {
  const char* field;
  uint32_t index;
  uint64_t value;
  uint64_t limit;
} KPL_ParticleFault;

/* 0 when every offset and count of the file stays inside its `size` bytes: the header's
 * offsets, the command bank's table and each command list's 60-byte head, the texture
 * bank inside the file, its group table, each group's head, entry table, images and
 * palettes, and the reference table's start. -1 with the fault filled (when given)
 * otherwise. The magic and the version are the caller's business. Reads only
 * bytes[0, size). */
int KPL_ParticleFileCheck(const uint8_t* bytes, uint64_t size, KPL_ParticleFault* fault);

#ifdef __cplusplus
}
#endif

#endif /* KPL_PARTICLE_CHECK_H */
