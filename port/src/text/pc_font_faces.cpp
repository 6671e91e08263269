// The faces of the game's letters: the per-slot recipes, the start-up that opens the
// faces and installs the glyph hooks, font files read once and shared by their faces,
// the fallback rows opened on first need, outlines with axes and hinting, and the sizing
// of a small slot's Latin font to the game's cap height.
#include <SDL3/SDL.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H

#include <map>
#include <string>

#include "pc_font_internal.h"
#include "pc_font_sys.h"
#include "vask/bridge/hooks.h"
#include "pc_lang.h"
#include "pc_text.h"

namespace pc_font {

// Turns font files into sized, hinted FreeType outlines for the game's font slots.
// pc_font_render_start opens the faces, fills s_recipe, applies the tuning text and then sets the
// hooks, in that order, so that a hook finds filled recipes. Faces of one file share its bytes
// through open_face, and the fallback rows open theirs when a covered character first asks. Code
// that draws sets s_hint and calls load_outline, which leaves its result in the face's glyph slot
// until the next load.
Recipe s_recipe[kSlots];
FT_Library s_ft = nullptr;
// Hinting mode that load_flags reads: 1 is light, 2 is none, other values the font's normal
// hinting. It is shared by the faces, so size_to_cap and glyph_fetch set it from the recipe before
// they load.
int s_hint = 0;
FT_Face s_kana0 = nullptr;

namespace {

struct FontFile {
  void* data = nullptr;
  size_t len = 0;
};
std::map<std::string, FontFile> s_font_files;

// A font with an index of its own uses place 0; a collection uses one place per region, 0 to 4.
// tried is kept apart from face so that a failed opening isn't repeated for later letters.
struct Fallback {
  const PcNotoFont* font = nullptr;
  FT_Face face[5] = {};
  bool tried[5] = {};
};
std::vector<Fallback> s_fallback;

bool starts_with_one(const char* name) {
  const char* v = getenv(name);
  return v != nullptr && v[0] == '1';
}

}  // namespace

// glyph_fetch returns 0 for these codes before it looks at a recipe, so the game's own letters
// stay.
bool special(uint32_t cp) {
  switch (cp) {
    case 0x005C:
    case 0x03B1:
    case 0x03B2:
    case 0x2030:
    case 0x2031:
    case 0x25A1:
    case 0x337C:
    case 0x337D:
    case 0x337E:
    case 0xFF3E: return true;
    default: return false;
  }
}

bool ensure_library() { return s_ft != nullptr || FT_Init_FreeType(&s_ft) == 0; }

// FreeType reads a memory face from the caller's buffer for as long as the face lives, so the
// bytes stay in s_font_files and are not freed here. A file that can't be read leaves no entry,
// and a later call tries it again.
FT_Face open_face(const std::string& path, int index) {
  if (s_ft == nullptr) return nullptr;
  auto it = s_font_files.find(path);
  if (it == s_font_files.end()) {
    FontFile file;
    file.data = SDL_LoadFile(path.c_str(), &file.len);
    if (file.data == nullptr) return nullptr;
    it = s_font_files.emplace(path, file).first;
  }
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(s_ft, static_cast<const FT_Byte*>(it->second.data), FT_Long(it->second.len), index, &face) !=
      0) {
    return nullptr;
  }
  return face;
}

// The Windows file names the recipes use, as the families and styles that fontconfig
// knows them by.
FT_Face find_font(const char* file, int index) {
  struct Known {
    const char* file;
    int index;
    const char* family;
    const char* style;
  };
  static const Known kKnown[] = {{"msgothic.ttc", 2, "MS PGothic", "Regular"},
                                 {"BIZ-UDGothicR.ttc", 0, "BIZ UDGothic", "Regular"},
                                 {"BIZ-UDGothicB.ttc", 0, "BIZ UDGothic", "Bold"}};
  for (const Known& k : kKnown) {
    // Name and index must both match: msgothic.ttc with index 2 is known, with index 0 it gives
    // null. The face is then opened with the index fontconfig reports, not the table's, since the
    // installed file may be laid out differently.
    if (strcmp(k.file, file) != 0 || k.index != index) continue;
    std::string path;
    int face_index = 0;
    if (!pc_font_sys_find(k.family, k.style, path, face_index)) return nullptr;
    return open_face(path, face_index);
  }
  return nullptr;
}

FT_Face shipped_font(const char* file, int index) {
  char dir[1024];
  pc_font_dir(dir, sizeof dir);
  if (dir[0] == 0) return nullptr;
  return open_face(std::string(dir) + file, index);
}

void fallback_init() {
  if (!s_fallback.empty()) return;
  s_fallback.resize(size_t(pc_noto_count()));
  for (int i = 0; i < pc_noto_count(); ++i) s_fallback[size_t(i)].font = pc_noto_font(i);
}

int fallback_rows() { return int(s_fallback.size()); }

FT_Face fallback_face(int row, uint32_t cp) {
  if (row < 0 || row >= int(s_fallback.size())) return nullptr;
  Fallback& f = s_fallback[size_t(row)];
  if (!pc_noto_covers(f.font, cp)) return nullptr;
  int slot = 0;
  const bool collection = f.font->index < 0;
  // A negative index marks a collection, whose face depends on the character and the game's text
  // language. The clamp keeps slot within the five places of face and tried.
  if (collection) {
    slot = pc_noto_cjk_face(cp, pc_game_text_language());
    slot = slot < 0 ? 0 : slot > 4 ? 4 : slot;
  }
  if (!f.tried[slot]) {
    // Marked before the opening, so a missing file costs one attempt and one log line.
    f.tried[slot] = true;
    f.face[slot] = shipped_font(f.font->file, collection ? slot : f.font->index);
    static const char* const kRegion[5] = {" JP", " KR", " SC", " TC", " HK"};
    printf("[font_render] part D's last resort: %s%s %s\n", f.font->what, collection ? kRegion[slot] : "",
           f.face[slot] != nullptr ? "opened" : "not in the fonts folder beside the program");
  }
  return f.face[slot];
}

// Sets width and weight in design units, clamps them to the font's range and leaves other axes at
// their defaults. FreeType takes 16.16 fixed point: 110 becomes 7208960. A face without variation
// axes is left alone.
void set_axes(FT_Face face, float wdth, float wght) {
  FT_MM_Var* mm = nullptr;
  if (face == nullptr || !FT_HAS_MULTIPLE_MASTERS(face) || FT_Get_MM_Var(face, &mm) != 0) return;
  std::vector<FT_Fixed> coords(mm->num_axis);
  for (FT_UInt i = 0; i < mm->num_axis; ++i) {
    const FT_Var_Axis& axis = mm->axis[i];
    double v = double(axis.def) / 65536.0;
    if (axis.tag == FT_MAKE_TAG('w', 'd', 't', 'h')) v = wdth;
    if (axis.tag == FT_MAKE_TAG('w', 'g', 'h', 't')) v = wght;
    const double lo = double(axis.minimum) / 65536.0;
    const double hi = double(axis.maximum) / 65536.0;
    v = v < lo ? lo : v > hi ? hi : v;
    coords[i] = FT_Fixed(lround(v * 65536.0));
  }
  FT_Set_Var_Design_Coordinates(face, mm->num_axis, coords.data());
  FT_Done_MM_Var(s_ft, mm);
}

FT_Int32 load_flags() {
  if (s_hint == 1) return FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;
  if (s_hint == 2) return FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
  return FT_LOAD_NO_BITMAP;
}

bool load_outline(FT_Face face, uint32_t cp, float size, bool var, float wdth, float wght) {
  if (face == nullptr) return false;
  if (var) set_axes(face, wdth, wght);
  // Sizes go in as 26.6 fixed point, and at 72 dpi a point is a pixel: 15.5 becomes 992.
  if (!isfinite(size) || FT_Set_Char_Size(face, 0, FT_F26Dot6(lroundf(size * 64.0f)), 72, 72) != 0) return false;
  const FT_UInt gid = FT_Get_Char_Index(face, cp);
  if (gid == 0 || FT_Load_Glyph(face, gid, load_flags()) != 0) return false;
  return face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
}

// Tries 25 sizes from 2 px below the recipe's to 4 px above, in quarter steps, and keeps the one
// whose rendered H is nearest to the target row count. sized is set first, so even a slot without
// a Latin face isn't tried again.
void size_to_cap(Recipe& r, int cap) {
  s_hint = r.hint;
  r.sized = true;
  if (r.latin == nullptr) return;
  const int target = cap + r.capAdjust;
  if (target < 1) return;
  const float base = r.latinSize;
  float best = base;
  int best_err = 1000;
  for (int step = -8; step <= 16; ++step) {
    const float size = base + 0.25f * float(step);
    if (!load_outline(r.latin, 'H', size, r.latinVar, r.wdth, r.wght)) continue;
    // Measured with the slot's emboldening, since that can add rows to the letter as drawn.
    if (r.latinBold != 0) FT_Outline_Embolden(&r.latin->glyph->outline, r.latinBold);
    if (FT_Render_Glyph(r.latin->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
    const FT_Bitmap& b = r.latin->glyph->bitmap;
    int first = -1, last = -1;
    for (unsigned y = 0; y < b.rows; ++y) {
      const uint8_t* row = b.buffer + ptrdiff_t(y) * b.pitch;
      for (unsigned x = 0; x < b.width; ++x) {
        // A row counts once a pixel reaches half coverage, so fainter edge rows don't add height.
        // First row 2 and last row 12 make 11 rows.
        if (row[x] >= 128) {
          if (first < 0) first = int(y);
          last = int(y);
          break;
        }
      }
    }
    if (first < 0) continue;
    const int err = abs(last - first + 1 - target);
    // A tie goes to the size nearer the recipe's: with base 15 and equal errors at 14.5 and 15.25,
    // 15.25 wins.
    if (err < best_err || (err == best_err && fabsf(size - base) < fabsf(best - base))) {
      best_err = err;
      best = size;
    }
  }
  printf("[font_render] a small font sized %.2f px (scored %.2f) so its H is %d rows, as the game's (off by %d)\n",
         double(best), double(base), target, best_err);
  r.latinSize = best;
}

// Reads slots split by semicolons and items by commas: "1:size=16,wght=600;4:cap=-1" changes two
// fields of slot 1 and one of slot 4. Parts without a colon, slots out of range and items without
// an equals sign are skipped.
void apply_tune(const char* tune) {
  if (tune == nullptr) return;
  const std::string all = tune;
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(';', start);
    if (end == std::string::npos) end = all.size();
    const std::string part = all.substr(start, end - start);
    start = end + 1;
    const size_t colon = part.find(':');
    if (part.empty() || colon == std::string::npos) continue;
    const long slot = strtol(part.substr(0, colon).c_str(), nullptr, 10);
    if (slot < 0 || slot >= kSlots) continue;
    Recipe& r = s_recipe[slot];
    const std::string items = part.substr(colon + 1);
    size_t at = 0;
    while (at <= items.size()) {
      size_t comma = items.find(',', at);
      if (comma == std::string::npos) comma = items.size();
      const std::string item = items.substr(at, comma - at);
      at = comma + 1;
      const size_t eq = item.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = item.substr(0, eq);
      const double v = strtod(item.c_str() + eq + 1, nullptr);
      // A value that is no finite number would reach the sizes and the integer fields.
      if (!isfinite(v) || fabs(v) > 1e6) continue;
      if (key == "size") r.latinSize = float(v);
      if (key == "wdth") r.wdth = float(v);
      if (key == "wght") r.wght = float(v);
      if (key == "bold") r.latinBold = int32_t(v);
      if (key == "kbold") r.kanaBold = int32_t(v);
      if (key == "hint") r.hint = int(v);
      if (key == "cap") r.capAdjust = int(v);
    }
  }
}

void reset_for_tests() {
  for (Recipe& r : s_recipe) r = Recipe();
  s_kana0 = nullptr;
  s_hint = 0;
  VaskHook_GlyphMissing = nullptr;
  VaskHook_GlyphFetch = nullptr;
}

}  // namespace pc_font

using namespace pc_font;

extern "C" void pc_font_render_start(void) {
  if (starts_with_one("VASK_ORIGINAL_LETTERS")) {
    printf("[font_render] VASK_ORIGINAL_LETTERS=1: the game's own letters this run\n");
    return;
  }
  if (!ensure_library()) {
    printf("[font_render] FreeType didn't start: the game's own letters\n");
    return;
  }
  FT_Face pgothic = find_font("msgothic.ttc", 2);
  FT_Face biz = find_font("BIZ-UDGothicR.ttc", 0);
  FT_Face biz_bold = find_font("BIZ-UDGothicB.ttc", 0);
  // Three faces over one file's bytes, so the slots' sizes and axis settings don't overwrite one
  // another.
  FT_Face archivo[3] = {shipped_font("Archivo[wdth,wght].ttf", 0), shipped_font("Archivo[wdth,wght].ttf", 0),
                        shipped_font("Archivo[wdth,wght].ttf", 0)};
  FT_Face roboto = shipped_font("Roboto[wdth,wght].ttf", 0);
  struct Row {
    FT_Face latin;
    float size, wdth, wght;
    bool var;
    int32_t bold;
    FT_Face kana;
    float kanaSize;
    bool fit;
  };
  const Row rows[kSlots] = {{pgothic, 22, 100, 400, false, 12, biz, 22, false},
                            {archivo[0], 19, 110, 700, true, 0, biz_bold, 18, true},
                            {archivo[1], 15, 105, 650, true, 0, biz_bold, 13, true},
                            {archivo[2], 18.5f, 62, 650, true, 0, biz_bold, 18, true},
                            {roboto, 15.5f, 85, 700, true, 0, biz_bold, 13, true}};
  for (int i = 0; i < kSlots; ++i) {
    Recipe& r = s_recipe[i];
    r = Recipe();
    r.latin = rows[i].latin;
    r.latinSize = rows[i].size;
    r.wdth = rows[i].wdth;
    r.wght = rows[i].wght;
    r.latinVar = rows[i].var;
    r.latinBold = rows[i].bold;
    r.kana = rows[i].kana;
    r.kanaSize = rows[i].kanaSize;
    // Emboldening is in 1/64 px, so 32 is half a pixel.
    r.kanaBold = 32;
    r.fitSlot = r.cjkWide = r.smallTweaks = rows[i].fit;
  }
  s_kana0 = biz;
  if (const char* tune = getenv("VASK_FONT_TUNE")) {
    // Must follow the loop, which resets the recipes. A tuned size is still the starting point of
    // size_to_cap, which runs at a fitted slot's first letter.
    apply_tune(tune);
    printf("[font_render] VASK_FONT_TUNE=%s (a font lab test run)\n", tune);
  }
  printf("[font_render] font 0: Latin %s, kana %s; fonts 1-3: %s, font 4: %s, their kana: %s\n",
         pgothic != nullptr ? "MS PGothic" : "the game's own (MS PGothic not found)",
         biz != nullptr ? "BIZ UDGothic" : "the game's own (BIZ UDGothic not found)",
         archivo[0] != nullptr ? "Archivo" : "the game's own (Fonts/Archivo not found)",
         roboto != nullptr ? "Roboto" : "the game's own (Fonts/Roboto not found)",
         biz_bold != nullptr ? "BIZ UDGothic Bold" : "the game's own (BIZ UDGothic Bold not found)");
  VaskHook_GlyphMissing = glyph_missing;
  if (starts_with_one("VASK_OPEN_FONTS")) {
    VaskHook_GlyphFetch = glyph_fetch;
    printf("[font_render] VASK_OPEN_FONTS=1: option A's open fonts draw over the game's letters this run\n");
  } else {
    printf("[font_render] the game's own letters (traced sharp at higher resolutions comes with part B)\n");
  }
}
