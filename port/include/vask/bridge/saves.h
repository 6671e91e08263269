/* What the game calls of the port's saves: the byte order of a stored save body, the
 * table of the body's 16- and 32-bit fields, which the game keeps in host order and the
 * card holds big-endian. The card save module swaps a body with it before a save and after
 * a load, and the port's own save tools read stored bodies through the same table. Also
 * the record of a save's facts that the card save module reads for the port's save slots,
 * and the card task's record for the card log. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { PC_SAVE_BODY_SIZE = 122832 };

typedef struct PcSaveSwapField {
  uint32_t offset; /* from the body's start */
  uint32_t width; /* 2 or 4 */
} PcSaveSwapField;

/* What the port's save slots show of a card save file: its newest save's facts as the
 * game reads them. The game's card save module reads them (the port cannot verify a save
 * without the game's digest and scramble) and the program registers that reader with the
 * save slots before anything lists them. */
enum { PC_SAVE_TRAINER_LETTERS = 10, PC_SAVE_STORY_WORDS = 384 };

typedef struct PcSaveFacts {
  int has_save; /* the file holds a save, sound or not */
  int damaged; /* the file, or its newest save, does not verify */
  uint16_t trainer[PC_SAVE_TRAINER_LETTERS + 1]; /* the hero's name: letter codes, 0 ended */
  uint32_t play_seconds;
  uint32_t floor_id; /* the room the save was made in */
  int32_t save_count;
  uint32_t story_flags[PC_SAVE_STORY_WORDS];
} PcSaveFacts;

/* Reads the facts of the card save file's bytes (the file's data after its 64-byte GCI
 * entry, `size` bytes). Fills *out in every case; 1 when it holds a save that verifies
 * (has_save and not damaged), else 0. Must not change the bytes, nor any state the game's
 * own card task reads. */
typedef int (*PcSaveFactsReader)(const void* file, size_t size, PcSaveFacts* out);

/* Makes the card save file (`size` bytes, the data after its GCI entry) with `body` (a
 * save body in host order) as its newest save, as the game's card task would write it,
 * into `out` (PC_SAVE_FILE_SIZE bytes): 1, or 0 when `file` is no sound card save file of
 * the game. The port's autosaves make their files with it; the game's card save module
 * provides it and the program registers it. */
enum { PC_SAVE_FILE_SIZE = 0x60000 };
typedef int (*PcSaveFileMaker)(const void* file, size_t size, const void* body, void* out);

/* The card task's start tells the card timing model where the address of its task record
 * lives (the game's _memcardStatusPtr). */
void pc_card_timing_set_task(uint32_t* status_pointer);

/* Swaps, in place, the byte order of every field of the table; twice restores the body. */
void pc_save_swap_fields(void* body);

/* The table, ascending by offset, fields never overlapping. */
const PcSaveSwapField* pc_save_swap_table(size_t* count);

#ifdef __cplusplus
} /* extern "C" */
#endif
