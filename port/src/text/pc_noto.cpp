// The fallback font table and the CJK regional faces.
#include "pc_noto.h"

#include <SDL3/SDL.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <atomic>
#include <string>

#include "pc_paths.h"

namespace {

// Answers which fallback font may draw a code point and which regional CJK face suits it. Callers
// walk this constant table by index, test a row with pc_noto_covers, and for the row with index -1
// ask pc_noto_cjk_face for the face. That choice goes by script first, then the text's language,
// then the system's locales, whose answer is the one piece of changing state, held in an atomic.
// Row order is priority: broad fonts with null ranges stand first, so a script font placed before
// them would be met earlier. Static rows mostly carry bold 16, a quarter pixel, where variable
// rows set weight 500.
const PcNotoFont kChain[81] = {
    {"NotoSans[wdth,wght].ttf", 0, 500.0f, 0, 0, "Noto Sans", nullptr},
    {"NotoSansCJK-Bold.ttc", -1, 0.0f, 0, 0, "Noto Sans CJK", nullptr},
    {"NotoSansSymbols[wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Symbols", nullptr},
    {"NotoSansSymbols2-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Symbols 2", nullptr},
    {"NotoSansThai[wdth,wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Thai", "0E00-0E7F"},
    {"NotoSansDevanagari[wdth,wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Devanagari",
     "0900-097F A8E0-A8FF 11B00-11B5F 1CD0-1CFF"},
    {"NotoSansGeorgian[wdth,wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Georgian", "10A0-10FF 2D00-2D2F 1C90-1CBF"},
    {"NotoSansArmenian[wdth,wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Armenian", "0530-058F FB13-FB17"},
    {"NotoSansArabic[wdth,wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Arabic",
     "0600-06FF 0750-077F 0870-08FF FB50-FDFF FE70-FEFF 10EC0-10EFF"},
    {"NotoSansHebrew[wdth,wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Hebrew", "0590-05FF FB1D-FB4F"},
    {"NotoSansBengali[wdth,wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Bengali", "0980-09FF"},
    {"NotoSansGurmukhi[wdth,wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Gurmukhi", "0A00-0A7F"},
    {"NotoSansGujarati[wdth,wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Gujarati", "0A80-0AFF"},
    {"NotoSansOriya[wdth,wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Oriya", "0B00-0B7F"},
    {"NotoSansTamil[wdth,wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Tamil", "0B80-0BFF 11FC0-11FFF"},
    {"NotoSansTelugu[wdth,wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Telugu", "0C00-0C7F"},
    {"NotoSansKannada[wdth,wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Kannada", "0C80-0CFF"},
    {"NotoSansMalayalam[wdth,wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Malayalam", "0D00-0D7F"},
    {"NotoSansSinhala[wdth,wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Sinhala", "0D80-0DFF 111E0-111FF"},
    {"NotoSansLao[wdth,wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Lao", "0E80-0EFF"},
    {"NotoSerifTibetan[wght].ttf", 0, 500.0f, 0, 0, "Noto Serif Tibetan", "0F00-0FFF"},
    {"NotoSansMyanmar[wdth,wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Myanmar", "1000-109F A9E0-A9FF AA60-AA7F"},
    {"NotoSansEthiopic[wdth,wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Ethiopic",
     "1200-139F 2D80-2DDF AB00-AB2F 1E7E0-1E7FF"},
    {"NotoSansCherokee[wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Cherokee", "13A0-13FF AB70-ABBF"},
    {"NotoSansCanadianAboriginal[wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Canadian Aboriginal",
     "1400-167F 18B0-18FF 11AB0-11ABF"},
    {"NotoSansKhmer[wdth,wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Khmer", "1780-17FF 19E0-19FF"},
    {"NotoSansMongolian-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Mongolian", "1800-18AF 11660-1167F"},
    {"NotoSansTagalog-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Tagalog", "1700-171F"},
    {"NotoSansHanunoo-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Hanunoo", "1720-173F"},
    {"NotoSansBuhid-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Buhid", "1740-175F"},
    {"NotoSansTagbanwa-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Tagbanwa", "1760-177F"},
    {"NotoSansLimbu-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Limbu", "1900-194F"},
    {"NotoSansTaiLe-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Tai Le", "1950-197F"},
    {"NotoSansNewTaiLue[wght].ttf", 0, 500.0f, 0, 0, "Noto Sans New Tai Lue", "1980-19DF"},
    {"NotoSansBuginese-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Buginese", "1A00-1A1F"},
    {"NotoSansTaiTham[wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Tai Tham", "1A20-1AAF"},
    {"NotoSansBalinese[wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Balinese", "1B00-1B7F"},
    {"NotoSansSundanese[wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Sundanese", "1B80-1BBF 1CC0-1CCF"},
    {"NotoSansBatak-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Batak", "1BC0-1BFF"},
    {"NotoSansLepcha-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Lepcha", "1C00-1C4F"},
    {"NotoSansOlChiki[wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Ol Chiki", "1C50-1C7F"},
    {"NotoSansCoptic-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Coptic", "03E2-03EF 2C80-2CFF 102E0-102FF"},
    {"NotoSansTifinagh-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Tifinagh", "2D30-2D7F"},
    {"NotoSansYi-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Yi", "A000-A4CF"},
    {"NotoSansLisu[wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Lisu", "A4D0-A4FF 11FB0-11FBF"},
    {"NotoSansVai-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Vai", "A500-A63F"},
    {"NotoSansBamum[wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Bamum", "A6A0-A6FF 16800-16A3F"},
    {"NotoSansSylotiNagri-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Syloti Nagri", "A800-A82F"},
    {"NotoSansSaurashtra-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Saurashtra", "A880-A8DF"},
    {"NotoSansKayahLi[wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Kayah Li", "A900-A92F"},
    {"NotoSansJavanese[wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Javanese", "A980-A9DF"},
    {"NotoSansCham[wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Cham", "AA00-AA5F"},
    {"NotoSansTaiViet-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Tai Viet", "AA80-AADF"},
    {"NotoSansMeeteiMayek[wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Meetei Mayek", "AAE0-AAFF ABC0-ABFF"},
    {"NotoSansNKo-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans NKo", "07C0-07FF"},
    {"NotoSansThaana[wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Thaana", "0780-07BF"},
    {"NotoSansSyriac[wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Syriac", "0700-074F 0860-086F"},
    {"NotoSansMandaic-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Mandaic", "0840-085F"},
    {"NotoSansOsage-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Osage", "104B0-104FF"},
    {"NotoSansHanifiRohingya[wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Hanifi Rohingya", "10D00-10D3F"},
    {"NotoSerifYezidi[wght].ttf", 0, 500.0f, 0, 0, "Noto Serif Yezidi", "10E80-10EBF"},
    {"NotoSansSoraSompeng[wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Sora Sompeng", "110D0-110FF"},
    {"NotoSansChakma-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Chakma", "11100-1114F"},
    {"NotoSansNewa-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Newa", "11400-1147F"},
    {"NotoSansWarangCiti-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Warang Citi", "118A0-118FF"},
    {"NotoSansSunuwar-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Sunuwar", "11BC0-11BFF"},
    {"NotoSansMasaramGondi-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Masaram Gondi", "11D00-11D5F"},
    {"NotoSansGunjalaGondi[wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Gunjala Gondi", "11D60-11DAF"},
    {"NotoSansTangsa[wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Tangsa", "16A70-16ACF"},
    {"NotoSansBassaVah[wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Bassa Vah", "16AD0-16AFF"},
    {"NotoSansPahawhHmong-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Pahawh Hmong", "16B00-16B8F"},
    {"NotoSansMedefaidrin[wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Medefaidrin", "16E40-16E9F"},
    {"NotoSansMiao-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Miao", "16F00-16F9F"},
    {"NotoSerifNPHmong[wght].ttf", 0, 500.0f, 0, 0, "Noto Serif Nyiakeng Puachue Hmong", "1E100-1E14F"},
    {"NotoSerifToto[wght].ttf", 0, 500.0f, 0, 0, "Noto Serif Toto", "1E290-1E2BF"},
    {"NotoSansWancho-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Wancho", "1E2C0-1E2FF"},
    {"NotoSansNagMundari[wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Nag Mundari", "1E4D0-1E4FF"},
    {"NotoSansMendeKikakui-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Mende Kikakui", "1E800-1E8DF"},
    {"NotoSansAdlam[wght].ttf", 0, 500.0f, 0, 0, "Noto Sans Adlam", "1E900-1E95F"},
    {"NotoSansMath-Regular.ttf", 0, 0.0f, 16, 0, "Noto Sans Math",
     "2190-23FF 25A0-25FF 27C0-27FF 2900-2AFF 1D400-1D7FF 1EE00-1EEFF"},
    {"NotoColorEmoji.ttf", 0, 0.0f, 0, 1, "Noto Color Emoji", nullptr},
};

// -2 not asked yet, -1 no CJK locale, else the face.
std::atomic<int> s_system_face{-2};

// Maps a language tag to a regional face, or -1 when it is not Japanese, Korean or Chinese. Only
// the first two letters are compared, without regard to case. The result must be tested against
// -1, because the Japanese face is 0.
int face_of(const char* language, const char* country) {
  if (language == nullptr) return -1;
  if (strncasecmp(language, "ja", 2) == 0) return PC_NOTO_CJK_JP;
  if (strncasecmp(language, "ko", 2) == 0) return PC_NOTO_CJK_KR;
  if (strncasecmp(language, "zh", 2) != 0) return -1;
  // The country may come apart from the language, as from SDL, or inside the tag, so both are
  // joined and searched as one string: "zh" with "TW" becomes "zh-TW", and "zh-Hant" with no
  // country becomes "zh-Hant-".
  const std::string whole = std::string(language) + "-" + (country != nullptr ? country : "");
  auto has = [&whole](const char* part) { return strcasestr(whole.c_str(), part) != nullptr; };
  // The region is tested before the script. "zh-Hant-HK" contains both HK and Hant, and with the
  // tests swapped it would get the Taiwan face instead of the Hong Kong one.
  if (has("HK") || has("MO")) return PC_NOTO_CJK_HK;
  if (has("Hant") || has("TW")) return PC_NOTO_CJK_TC;
  // Chinese with no region or script that says otherwise, such as plain "zh" or "zh-CN", is taken
  // as simplified.
  return PC_NOTO_CJK_SC;
}

// Asks SDL once and keeps the answer. There is no lock, so threads that arrive together before the
// first store may each ask and each store what they found.
int system_face() {
  int face = s_system_face.load(std::memory_order_acquire);
  if (face != -2) return face;
  // From here -1 means that nothing has been found. It is stored as well, so a system without a
  // CJK locale, or a failed query, is not asked again on every letter.
  face = -1;
  int count = 0;
  if (SDL_Locale** locales = SDL_GetPreferredLocales(&count)) {
    // The locales come in the user's order of preference and the first CJK one ends the loop: for
    // en-US, zh-TW, ja-JP the result is the traditional Chinese face.
    for (int i = 0; i < count && locales[i] != nullptr && face == -1; ++i) {
      face = face_of(locales[i]->language, locales[i]->country);
    }
    // SDL returns the list as a single allocation, so this one call releases the locale entries
    // too; their strings must not be used after it.
    SDL_free(locales);
  }
  s_system_face.store(face, std::memory_order_release);
  return face;
}

}  // namespace

extern "C" {

// Returns out itself, so the call can stand inside an expression. With a null out or size 0 it
// returns a string literal instead, which the caller must not write to.
char* pc_font_dir(char* out, size_t size) {
  if (out == nullptr || size == 0) return const_cast<char*>("");
  pc_paths_get(PC_PLACE_FONTS, nullptr, out, size);
  return out;
}

// This number, the bound in pc_noto_font and the size of kChain must change together when a row is
// added or removed.
int pc_noto_count(void) { return 81; }

// A null return marks the end of the table, and pc_noto_covers accepts it and answers 0.
const PcNotoFont* pc_noto_font(int i) { return i >= 0 && i < 81 ? &kChain[i] : nullptr; }

// Parses the row's range text afresh on each call. A row with null ranges answers 1 for every code
// point, so a yes from it means only that the font is worth trying, not that it holds the glyph.
int pc_noto_covers(const PcNotoFont* font, uint32_t cp) {
  if (font == nullptr) return 0;
  if (font->ranges == nullptr) return 1;
  const char* p = font->ranges;
  while (*p != 0) {
    char* end = nullptr;
    const unsigned long a = strtoul(p, &end, 16);
    // Text that is not a hex number would leave p where it is and the loop would never end, so
    // parsing stops here with no match.
    if (end == p) return 0;
    // A lone number is a range of one code point; a dash replaces the upper end.
    unsigned long b = a;
    p = end;
    if (*p == '-') {
      b = strtoul(p + 1, &end, 16);
      p = end;
    }
    // Both ends belong to the range. For "0900-097F A8E0-A8FF" and U+A8E5 the first pair fails,
    // the space is skipped, and the second pair matches.
    if (a <= cp && cp <= b) return 1;
    while (*p == ' ') ++p;
  }
  return 0;
}

// True for blocks of Han, kana, bopomofo and Hangul with their punctuation and full-width forms.
// U+4DC0 to U+4DFF, the hexagram symbols between the two large Han blocks, are left out on purpose
// of the ranges, and the last range takes in planes 2 and 3 whole.
int pc_noto_is_cjk(uint32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3000 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

// The language of the text wins over the system's. No country is passed, so a region counts only
// when it is part of lang, as in "zh-TW". If neither names a CJK language, the Japanese face is
// used, so the result is always a valid face index.
int pc_noto_cjk_default(const char* lang) {
  const int own = face_of(lang, nullptr);
  if (own != -1) return own;
  const int sys = system_face();
  return sys >= 0 ? sys : PC_NOTO_CJK_JP;
}

// Letters that belong to one script fix the face whatever the language: U+AC00 gives the Korean
// face even for "ja". Han characters are shared between the languages and drawn differently in
// each, so U+4E00 falls through to the language.
int pc_noto_cjk_face(uint32_t cp, const char* lang) {
  if ((cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F) || (cp >= 0xA960 && cp <= 0xA97F) ||
      (cp >= 0xAC00 && cp <= 0xD7FF)) {
    // Hangul syllables and the jamo blocks.
    return PC_NOTO_CJK_KR;
  }
  if ((cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x31F0 && cp <= 0x31FF) || (cp >= 0xFF66 && cp <= 0xFF9F)) {
    // Hiragana, katakana, the phonetic extensions and the half-width katakana.
    return PC_NOTO_CJK_JP;
  }
  // Bopomofo and its extension go to the traditional Chinese face.
  if ((cp >= 0x3100 && cp <= 0x312F) || (cp >= 0x31A0 && cp <= 0x31BF)) return PC_NOTO_CJK_TC;
  return pc_noto_cjk_default(lang);
}

// Puts back the "not asked" value, so the next system_face call reads the locales again.
void pc_noto_system_face_reset(void) { s_system_face.store(-2, std::memory_order_release); }

}  // extern "C"
