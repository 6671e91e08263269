// The game letters' font machinery as its modules share it: the per-slot recipes, the
// faces and files, the fallback rows, outline loading and the letter pictures. Only the
// text modules and their tests include this.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdint.h>

#include <string>
#include <vector>

#include "pc_noto.h"
#include "pc_text_atlas.h"

namespace pc_font {

struct Recipe {
  FT_Face latin = nullptr;
  float latinSize = 0;
  bool latinVar = false;
  float wdth = 100;
  float wght = 400;
  int32_t latinBold = 0;
  FT_Face kana = nullptr;
  float kanaSize = 0;
  int32_t kanaBold = 0;
  bool fitSlot = false;
  bool cjkWide = false;
  bool smallTweaks = false;
  bool sized = false;
  int hint = 0;
  int capAdjust = 0;
};

constexpr int kSlots = 5;
extern Recipe s_recipe[kSlots];
extern FT_Library s_ft;
extern int s_hint;
// Slot 0's kana face (BIZ UDGothic Regular), which also draws lines' kana.
extern FT_Face s_kana0;

// One picture of a letter: 8-bit coverage, rows top down.
struct Pic {
  int w = 0;
  int h = 0;
  int left = 0;
  int top = 0;
  std::vector<uint8_t> px;
};

// The game's letters that always stay the game's own.
bool special(uint32_t cp);

// Applies a VASK_FONT_TUNE value to the recipes.
void apply_tune(const char* tune);

// Creates the FreeType library when none exists; false on failure.
bool ensure_library();

FT_Face shipped_font(const char* file, int index);
FT_Face find_font(const char* file, int index);
FT_Face open_face(const std::string& path, int index);

void fallback_init();
FT_Face fallback_face(int row, uint32_t cp);
int fallback_rows();

void set_axes(FT_Face face, float wdth, float wght);
bool load_outline(FT_Face face, uint32_t cp, float size, bool var, float wdth, float wght);
void size_to_cap(Recipe& r, int cap);
FT_Int32 load_flags();

Pic grab(FT_GlyphSlot slot);
bool draw_face(const Recipe& r, FT_Face face, bool latin, uint32_t cp, float scale, Pic& out, int& advance);
bool draw_color_gid(FT_Face face, FT_UInt gid, float em, Pic& out, int& advance);
bool draw_missing(const Recipe& r, uint32_t cp, float scale, Pic& out, int& advance);
bool draw_cluster(const Recipe& r, const PcShapedRun& run, float scale, Pic& out, int& advance);

// The missing-letter and glyph-fetch hooks.
const uint8_t* glyph_missing(uint32_t fontId, uint16_t code, int cellHeight, int baseline, int capHeight,
                             const uint8_t** outBank);
int glyph_fetch(uint32_t fontId, uint16_t code, int width, int cellHeight, int baseline, int capHeight,
                const uint8_t** pixels, int* height, int* yOffset);

// Back to the state before pc_font_render_start: no faces, no hooks, recipes at their
// initial values, caches and banks kept (their pointers stay valid) but no longer found
// (tests).
void reset_for_tests();

}  // namespace pc_font
