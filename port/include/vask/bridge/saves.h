/* What the game calls of the port's saves: the byte order of a stored save body, the
 * table of the body's 16- and 32-bit fields, which the game keeps in host order and the
 * card holds big-endian. The card save module swaps a body with it before a save and after
 * a load, and the port's own save tools read stored bodies through the same table. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { PC_SAVE_BODY_SIZE = 122832 };

typedef struct PcSaveSwapField {
  uint32_t offset; /* from the body's start */
  uint32_t width;  /* 2 or 4 */
} PcSaveSwapField;

/* The card task's start tells the card timing model where the address of its task record
 * lives (the game's _memcardStatusPtr). */
void pc_card_timing_set_task(uint32_t* status_pointer);

/* Swaps, in place, the byte order of every field of the table; twice restores the body. */
void pc_save_swap_fields(void* body);

/* The table, ascending by offset, fields never overlapping. */
const PcSaveSwapField* pc_save_swap_table(size_t* count);

#ifdef __cplusplus
}  /* extern "C" */
#endif
