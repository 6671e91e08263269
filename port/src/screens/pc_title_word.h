// The title menu's LOAD SAVE pictures are cut from the battle-menu archive on the disc
// (the word sheet "menu_070" and the bag pictures "menu_010"). The archive is read whole
// once, while the pictures are made, and dropped after, so the menu holds no memory for it
// in play. The LOAD word is drawn here from a language's word sheet, since the game has no
// such word. The walks over archive and sheet bytes are kept apart from the disc reads so
// that they can be checked, and fuzzed, on bytes alone. Game thread only.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

extern "C" {

// A texture entry of the battle-menu archive: 1 with *texels a new[] array (the caller
// delete[]s it) of the *bytes texel bytes after the entry's header, the width, height,
// format code and the five sampling words; 0 with nothing handed out.
int pc_title_battle_texture(const char* entry, uint8_t** texels, int* w, int* h, int* format, int* bytes,
                            uint32_t sampling[5]);
// Drops the archive read for the pictures; the next need reads it from the disc again.
void pc_title_disc_done(void);
// The LOAD word of a language ("en", "fr", "de", "it", "es", "ja"; another code or null is
// English) in the lettering of the game's battle menus, at most maxW pixels wide (0 or less:
// its natural width) and 25 high: 1 with *rgbaOut a new[] array of straight-alpha RGBA
// rows (the caller delete[]s it); 0 after a log line, with nothing handed out.
int pc_loadsave_word(const char* lang, int maxW, uint8_t** rgbaOut, int* wOut, int* hOut);

}  // extern "C"

namespace pc_title {

// The header of a texture entry and its texels.
struct Texture {
  int w = 0;
  int h = 0;
  int format = 0;
  uint32_t sampling[5] = {};
  std::vector<uint8_t> texels;
};

// Packed entries of the game's archives: the 16-byte header's sizes are not trusted, the
// stream is decoded to its end into at most nine times its length.
std::vector<uint8_t> unpack(const uint8_t* packed, size_t size);

// The first entry named exactly `name` (a prefix is no match), unpacked when packed.
bool archive_entry(const uint8_t* arc, size_t size, const char* name, std::vector<uint8_t>& out);

// A named texture entry of an archive in memory: false for a missing entry, one shorter
// than its 128-byte header or one whose texel offset is not inside it.
bool archive_texture(const uint8_t* arc, size_t size, const char* name, Texture& out);

// A whole disc file, by its name or with "/" in front; false when neither opens or the
// read comes short.
bool read_disc_file(const char* name, std::vector<uint8_t>& out);

// The battle-menu archive, read on the first need: null when it is not on the disc.
const std::vector<uint8_t>* battle_archive();

// The language code whose word is drawn for `lang`: its own, or "en".
const char* word_language(const char* lang);
// The word drawn from a sheet's texture entry already read: false after the log line of a
// header that isn't the 16-bit sheet, a sheet of another size than the one measured for
// the language (checked before any pixel is made), or a sheet without ink. *wOut gets the
// width and *natural the width before any squeeze (either may be null).
bool word_from_sheet(const char* lang, const uint8_t* sheet, size_t size, int maxW, std::vector<uint8_t>& rgba,
                     int* wOut, int* natural);

}  // namespace pc_title
