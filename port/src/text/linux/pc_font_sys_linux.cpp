// Installed fonts on Linux, through fontconfig. Only an exact family and style count, so
// that fontconfig's nearest substitute never stands in for a face the recipes name.
#include <fontconfig/fontconfig.h>
#include <string.h>

#include "pc_font_sys.h"

// Asks fontconfig for the installed fonts that fit the family and style, then compares both names
// byte for byte before the first full match fills path and index. Both outputs stay untouched when
// false comes back, so a caller can use them after true only.
bool pc_font_sys_find(const char* family, const char* style, std::string& path, int& index) {
  if (family == nullptr || style == nullptr || FcInit() == FcFalse) return false;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  bool found = false;
  for (int i = 0; set != nullptr && i < set->nfont && !found; ++i) {
    FcPattern* font = set->fonts[i];
    bool family_ok = false;
    FcChar8* value = nullptr;
    // A font can carry several family names, such as one per language, so the loop walks n until
    // fontconfig has no more; the style gets the same treatment below.
    for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &value) == FcResultMatch; ++n) {
      if (strcmp(reinterpret_cast<const char*>(value), family) == 0) family_ok = true;
    }
    bool style_ok = false;
    for (int n = 0; FcPatternGetString(font, FC_STYLE, n, &value) == FcResultMatch; ++n) {
      if (strcmp(reinterpret_cast<const char*>(value), style) == 0) style_ok = true;
    }
    FcChar8* file = nullptr;
    int face = 0;
    if (family_ok && style_ok && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
      if (FcPatternGetInteger(font, FC_INDEX, 0, &face) != FcResultMatch) face = 0;
      // The string belongs to the font set, so it is copied into path before FcFontSetDestroy
      // frees it.
      path = reinterpret_cast<const char*>(file);
      index = face;
      found = true;
    }
  }
  if (set != nullptr) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}
