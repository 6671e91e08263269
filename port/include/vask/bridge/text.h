/* What the game calls of the port's text service: the sharp copies of the message
 * engine's two letter atlases, which follow every letter the game copies into them, and
 * the font lab, which sees every font bank the game opens (port/src/text). */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Starts the sharp copies of the two 512 x 512 4-bit letter atlases, whose image data the
 * game hands over in creation order, once, before any letter is drawn. */
void pc_text_atlas_init(const void* image0, const void* image1);

/* A letter the game has just copied into `image` (one of the two atlases) with its cell at
 * (atlasX, atlasY): w x h texels of 4-bit pixels, rows of (w + 1) / 2 bytes. */
void pc_text_atlas_glyph(const void* image, int atlasX, int atlasY, int w, int h, const uint8_t* pixels);

/* Called for every font bank the game opens: warms the sharp atlas with its letters and,
 * when VASK_FONT_LAB names a folder, writes the bank's lab files. A null bank only reads
 * the variable. */
void pc_font_lab_dump(uint16_t fontId, uint8_t cellWidth, uint8_t cellHeight, const uint8_t* bankPtr);

#ifdef __cplusplus
} /* extern "C" */
#endif
