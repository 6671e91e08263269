// The title menu's LOAD SAVE pellet and its shorter Quit pellet, made at run time from the
// title menu's own texture (the game has no such pictures): the Quit pellet painted out,
// stretched and recoloured to purple with the LOAD word on it, and the Quit pellet cut
// narrower so three buttons fit the bottom row. Languages with their own title pictures on
// a language disc get their own word and Quit; a language disc's texture is outside input,
// so it is measured before a pixel is read. Also the pill painter of the list's tags and
// badge. Game thread only.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace pc_title {

// RGBA, 4 bytes a pixel, rows top to bottom.
struct Pic {
  int w = 0;
  int h = 0;
  std::vector<uint8_t> px;
  uint8_t* at(int x, int y) { return &px[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
  const uint8_t* at(int x, int y) const { return &px[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
};

Pic make_pic(int w, int h);

// Both pellets for the language into texture "VKLS" (240 x 52); false after a log line
// when the title's texture is missing or of no plausible size, or there is no room.
bool make_pictures(const char* lang);
// The language the pellets were last made for ("" before the first).
const std::string& pictures_language();

// A 143 x 50 picture at (x0, y0) of a tiled RGBA8 texture `texW` wide; texels past
// `size` bytes read as 0.
Pic read_rgba8(const uint8_t* texels, size_t size, int texW, int x0, int y0);
// One anti-aliased pill, rows 0-17, at column x of an RGBA buffer `texW` wide.
void draw_pill(uint8_t* rgba, int texW, int x, int width, const uint8_t colour[3]);

// The word painted out of a 143-pixel pellet: columns 35-103 blend columns 34 and 104.
Pic paint_out(const Pic& p);
// Columns 26-42 and 97-115 cut out: 143 columns become 107.
Pic quit_shorter(const Pic& p);
// The LOAD SAVE pellet (107 wide) from the Quit pellet, its blue body recoloured purple.
Pic load_pellet(const Pic& quit);
// The language's LOAD word put in the middle of the pellet; false when there is none.
bool put_word(Pic& pellet, const char* lang);
// The language's Quit pellet from its language disc; false after a log line.
bool language_quit(const char* lang, Pic& out);
// The same from a title texture file already read and sprite 612's rectangle in it: only
// a 143 x 50 piece of an RGBA8 texture whose texels the file holds.
bool quit_from_texture(const char* lang, const uint8_t* file, size_t size, const uint16_t rect[4], Pic& out);
// The short Quit pellet with the language's word moved onto it; false after a log line
// when the language's pill differs from the painted-out pill outside a word's box.
bool quit_shorter_lang(const Pic& usQuit, const Pic& langQuit, Pic& out);

// Hue (in turns), saturation and value, all 0..1.
void rgb_to_hsv(float r, float g, float b, float* h, float* s, float* v);
void hsv_to_rgb(float h, float s, float v, float* r, float* g, float* b);

}  // namespace pc_title
