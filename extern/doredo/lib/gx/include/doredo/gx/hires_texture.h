/* High-resolution textures: the port's own code (the text system, for its sharp font
 * atlases) registers an 8-bit picture that it keeps up to date to be drawn in place of the
 * game texture whose data lies at `gameData`. Part of the platform's flat interface; any
 * thread, also while draws are being resolved. */
#ifndef DOREDO_GX_HIRES_TEXTURE_H
#define DOREDO_GX_HIRES_TEXTURE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Hands over the rectangle of the picture changed since the previous call and forgets it:
 * rect[0..3] = left, top, right, bottom (right and bottom exclusive); an empty rectangle
 * means nothing changed. Called on the FIFO processor thread, never under the registry's
 * lock, so the registering code may hold its own lock while it registers. */
typedef void (*DoredoTakeDirtyRect)(const void* gameData, uint32_t* rect);

/* Inserts or replaces the picture for `gameData` (one byte a pixel, `width` bytes a row);
 * a replaced picture's texture is made again at its next use. */
void doredo_vask_hires_texture_register(const void* gameData, const uint8_t* pixels, uint32_t width, uint32_t height,
                                        DoredoTakeDirtyRect takeDirty);
/* Forgets the picture for `gameData`; once this returns its pixels are no longer read. */
void doredo_vask_hires_texture_unregister(const void* gameData);

#ifdef __cplusplus
}
#endif

#endif
