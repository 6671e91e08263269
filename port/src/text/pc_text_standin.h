// Standin letters: the game's text holds one 16-bit code per letter, so a code point above
// U+FFFF or a shaped cluster of several code points gets a private-use code (U+E000 to
// U+F8FF) that the port remembers, and the letter drawing maps it back. Codes keep their
// meaning for the run; any thread.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// cp itself up to U+FFFF, else its standin; 0 when all 6,400 codes are taken.
uint16_t pc_text_standin(uint32_t cp);

// The same for a letter read from a stored file (a save's extras.ini): a new code only while
// more than a reserve is left, so that a file full of rare letters can never take the codes
// that letters typed later and shaped names need; 0 past that.
uint16_t pc_text_standin_stored(uint32_t cp);

// The code of a cluster key (the same key, the same code); 0 for a null or empty key or
// when all codes are taken. first_cp is what pc_text_real answers for it.
uint16_t pc_text_standin_cluster(const void* key, size_t len, uint32_t first_cp);

// The code point a standin stands for; any other code unchanged.
uint32_t pc_text_real(uint16_t code);

int pc_text_is_standin(uint16_t code);

// Copies a cluster standin's key into out when it fits cap; its length, else 0.
size_t pc_text_cluster_key(uint16_t code, void* out, size_t cap);

// Code points that ride on the letter before them (joiners, selectors, skin tones, tags).
int pc_text_is_modifier(uint32_t c);

#ifdef __cplusplus
}
#endif
