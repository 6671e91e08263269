// The port's UI texts and fonts: the texts of the program's own screens and messages by
// key in the chosen language, and the fonts that draw them and the game's letters. The
// texts and fonts are not built yet; their stand-ins (standins/text.cpp) answer every key
// with the key itself and set up no font.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Loads the UI language files: the English one, then the chosen language's over it.
void pc_text_init(void);

// The UI text of a key in the current language, else English, else the key itself; valid
// for the run.
const char* pc_text(const char* key);

// Writes the key's UI text into `out` with each named value put in its place; the name
// and value texts come in pairs, ended by a null name. Always terminates `out`.
char* pc_text_format(char* out, size_t size, const char* key, ...);

// Installs the UI library's font engine (shaping, bidirectional text); before the
// platform layer starts the UI library.
void pc_ui_font_engine_install(void);

// Chooses the fonts that draw the game's letters and sets the glyph hooks it serves.
void pc_font_render_start(void);

#ifdef __cplusplus
}
#endif
