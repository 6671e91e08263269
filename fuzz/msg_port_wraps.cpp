// The port's sharp letter atlas and font lab, which the message engine feeds as it opens
// fonts and sets letters: the message fuzz targets leave them out through link wraps.
#include <stdint.h>

extern "C" {
void __wrap_pc_text_atlas_init(const void* image0, const void* image1);
void __wrap_pc_text_atlas_glyph(const void* image, int atlasX, int atlasY, int w, int h, const uint8_t* pixels);
void __wrap_pc_font_lab_dump(uint16_t fontId, uint8_t cellWidth, uint8_t cellHeight, const uint8_t* bankPtr);

void __wrap_pc_text_atlas_init(const void*, const void*) {}
void __wrap_pc_text_atlas_glyph(const void*, int, int, int, int, const uint8_t*) {}
void __wrap_pc_font_lab_dump(uint16_t, uint8_t, uint8_t, const uint8_t*) {}
}
