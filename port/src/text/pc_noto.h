// The fallback font table: the open font files that stand behind the game's own letters
// and the port's pages, in the order callers try them, with the letters each one is meant
// for; and the choice of the CJK collection's regional face for a letter and a language.
// The table is constant, so every function here runs on any thread without a lock.
#pragma once

#include <stdint.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// One row of the table.
typedef struct PcNotoFont {
  const char* file;  // file name inside the fonts folder
  int32_t index;  // face index; -1: a CJK collection whose face is chosen per letter
  float wght;  // weight axis value for a variable font; 0: leave the axes
  int32_t bold;  // emboldening of a static font's outlines, 1/64 pixel at scale 1
  int32_t color;  // 1 for the colour emoji font
  const char* what;  // the font's name for log lines
  const char* ranges;  // "0E00-0E7F 1234 ...", or null: the font's own map decides
} PcNotoFont;

// The regional faces of the CJK collection, also their face index in its file.
enum { PC_NOTO_CJK_JP = 0, PC_NOTO_CJK_KR = 1, PC_NOTO_CJK_SC = 2, PC_NOTO_CJK_TC = 3, PC_NOTO_CJK_HK = 4 };

// The fonts folder (the fonts place) with its separator; "" for a null out or size 0.
char* pc_font_dir(char* out, size_t size);

int pc_noto_count(void);  // 81
const PcNotoFont* pc_noto_font(int i);  // null outside 0..80
int pc_noto_covers(const PcNotoFont* font, uint32_t cp);
int pc_noto_is_cjk(uint32_t c);  // try the CJK collection first
int pc_noto_cjk_face(uint32_t cp, const char* lang);
int pc_noto_cjk_default(const char* lang);

// The system's CJK face is asked of the preferred locales once per run; forget it (tests).
void pc_noto_system_face_reset(void);

#ifdef __cplusplus
}
#endif
