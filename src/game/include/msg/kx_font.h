// The game's letters: big-endian font files opened into a few font slots, the glyph of a
// character, and the letter atlas every visible letter is copied into and drawn from
// each frame (two 512 x 512 4-bit textures in the console's tiled layout, alternating).
#pragma once

#include "msg/kx_msg_engine.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// A font id's slot: the cell size of the first record opened for it and the first bank
// of its chain (null when free).
typedef struct FontSlot {
  u16 id;  // 0xFFFF when free
  u8 width;
  u8 height;
  u8* bank;
} FontSlot;

// Opens every record of a font file's chain; the file, or null when a record with id
// 0xFFFF ends it or a bank is already open (the records before stay open).
void* KXmsgFontOpen(void* font);
s32 KXmsgFontClose(void* font);
// 1 when a bank of the font has the code, 0 when none has, -1 without the font.
s32 vask_font_has_glyph(u16 fontId, u16 code);

// The glyph entry (8 big-endian bytes) of a code in the task's font, or null; the bank
// that holds it is stored when asked for.
const u8* _msgGetCodeInfo(MessageTask* task, u16 code, const u8** bank);
// Draws one character at the pen and sets the task's advance.
void msgSetChar(MessageTask* task, u16 code);
// Copies a glyph into the current atlas, draws it, and returns the atlas room it took.
s32 _msgMakeTexture(MessageTask* task, const u8* pixels, s16 width, s16 height, s16 yOffset);

// The port's glyph hooks' support: the font's baseline and cap height, and the glyph
// replacement call.
void vask_font_metrics(MessageTask* task, s16* baseline, s16* capHeight);
void vask_glyph_fetch(MessageTask* task, u16 code, s16 width, const u8** pixels, s16* height, s16* yOffset);

#ifdef __cplusplus
}  // extern "C"
#endif
