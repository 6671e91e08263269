// The game letters' hooks (pc_main.h), null until pc_font_render_start sets them. Kept out
// of pc_main.cpp so that the fonts, which set them, do not pull the whole start-up (and
// the sound split it starts) into every program that links the platform start.
#include "pc_main.h"

extern "C" {
const uint8_t* (*VaskHook_GlyphMissing)(uint32_t, uint16_t, int, int, int, const uint8_t**) = nullptr;
int (*VaskHook_GlyphFetch)(uint32_t, uint16_t, int, int, int, int, const uint8_t**, int*, int*) = nullptr;
}
