// Creature records in the handheld's own 100-byte layout: its packing of small values into
// bit fields, its character set, its checksum, and the scramble and section order that
// hang on the creature's personality. Sending a creature, the change-creature block and
// the hero block from the handheld convert through here.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct Vexlorn Vexlorn;

enum { TBX_VEXLORN_SIZE = 100 };

// Writes the record (a Vexlorn in, 100 bytes out): non-zero when written, 0 with 100 zero
// bytes for a creature that fails its check.
s32 vexlconvVexlornToTBX(const void* creature, u8* record);
// Clears the creature and, when the record holds one, fills it from the record. The
// record itself is left as it came.
void vexlconvVexlornFromTBX(void* creature, const u8* record);
// A name (game text at a console address) in the handheld's characters of a language
// area: `size` bytes, 0xFF after a shorter one, zeros after.
void vexlconvNameToTBX(u8* out, u32 size, u32 address, s32 languageArea);
// The handheld's condition code of a creature.
u16 tbxVexlornConditonFromTS(Vexlorn* creature);

#ifdef __cplusplus
}  // extern "C"
#endif
