#include "pc_grapheme.h"

namespace {

enum Gcb : uint8_t { OTHER, CR, LF, CONTROL, EXTEND, ZWJ, RI, PREPEND, SPACINGMARK, L, V, T, LV, LVT };
enum Incb : uint8_t { INCB_NONE, INCB_LINKER, INCB_CONSONANT, INCB_EXTEND };
constexpr uint8_t kPict = 16;
constexpr uint8_t kLinker = INCB_LINKER << 5;
constexpr uint8_t kConsonant = INCB_CONSONANT << 5;
constexpr uint8_t kIncbExtend = INCB_EXTEND << 5;

struct Range {
  uint32_t first, last;
  uint8_t value;
};

// The break properties of the scripts and symbols names are typed in: controls, the
// combining marks of the Latin, Greek, Cyrillic, Hebrew and Arabic letters, Devanagari and
// Thai, the Hangul jamo, kana sound marks, variation selectors, regional indicators, emoji
// modifiers, tags and the pictographs. Sorted, not overlapping; a code point in no row is
// OTHER.
const Range kRanges[] = {
    {0x0000, 0x0009, CONTROL}, {0x000A, 0x000A, LF}, {0x000B, 0x000C, CONTROL}, {0x000D, 0x000D, CR},
    {0x000E, 0x001F, CONTROL}, {0x007F, 0x009F, CONTROL}, {0x00A9, 0x00A9, kPict}, {0x00AD, 0x00AD, CONTROL},
    {0x00AE, 0x00AE, kPict}, {0x0300, 0x036F, EXTEND | kIncbExtend}, {0x0483, 0x0489, EXTEND | kIncbExtend},
    {0x0591, 0x05BD, EXTEND | kIncbExtend}, {0x05BF, 0x05BF, EXTEND | kIncbExtend},
    {0x05C1, 0x05C2, EXTEND | kIncbExtend}, {0x05C4, 0x05C5, EXTEND | kIncbExtend},
    {0x05C7, 0x05C7, EXTEND | kIncbExtend}, {0x0600, 0x0605, PREPEND}, {0x0610, 0x061A, EXTEND | kIncbExtend},
    {0x061C, 0x061C, CONTROL}, {0x064B, 0x065F, EXTEND | kIncbExtend}, {0x0670, 0x0670, EXTEND | kIncbExtend},
    {0x06D6, 0x06DC, EXTEND | kIncbExtend}, {0x06DD, 0x06DD, PREPEND}, {0x06DF, 0x06E4, EXTEND | kIncbExtend},
    {0x06E7, 0x06E8, EXTEND | kIncbExtend}, {0x06EA, 0x06ED, EXTEND | kIncbExtend}, {0x070F, 0x070F, PREPEND},
    {0x08E2, 0x08E2, PREPEND}, {0x0900, 0x0902, EXTEND | kIncbExtend}, {0x0903, 0x0903, SPACINGMARK},
    {0x0915, 0x0939, kConsonant}, {0x093A, 0x093A, EXTEND | kIncbExtend}, {0x093B, 0x093B, SPACINGMARK},
    {0x093C, 0x093C, EXTEND | kIncbExtend}, {0x093E, 0x0940, SPACINGMARK}, {0x0941, 0x0948, EXTEND | kIncbExtend},
    {0x0949, 0x094C, SPACINGMARK}, {0x094D, 0x094D, EXTEND | kLinker}, {0x094E, 0x094F, SPACINGMARK},
    {0x0951, 0x0957, EXTEND | kIncbExtend}, {0x0958, 0x095F, kConsonant}, {0x0962, 0x0963, EXTEND | kIncbExtend},
    {0x0978, 0x097F, kConsonant}, {0x0E31, 0x0E31, EXTEND | kIncbExtend}, {0x0E33, 0x0E33, SPACINGMARK},
    {0x0E34, 0x0E3A, EXTEND | kIncbExtend}, {0x0E47, 0x0E4E, EXTEND | kIncbExtend}, {0x1100, 0x115F, L},
    {0x1160, 0x11A7, V}, {0x11A8, 0x11FF, T}, {0x180E, 0x180E, CONTROL}, {0x1AB0, 0x1ACE, EXTEND | kIncbExtend},
    {0x1DC0, 0x1DFF, EXTEND | kIncbExtend}, {0x200B, 0x200B, CONTROL}, {0x200C, 0x200C, EXTEND},
    {0x200D, 0x200D, ZWJ | kIncbExtend}, {0x200E, 0x200F, CONTROL}, {0x2028, 0x202E, CONTROL},
    {0x203C, 0x203C, kPict}, {0x2049, 0x2049, kPict}, {0x2060, 0x206F, CONTROL},
    {0x20D0, 0x20F0, EXTEND | kIncbExtend}, {0x2122, 0x2122, kPict}, {0x2139, 0x2139, kPict},
    {0x2194, 0x2199, kPict}, {0x21A9, 0x21AA, kPict}, {0x231A, 0x231B, kPict}, {0x2328, 0x2328, kPict},
    {0x23CF, 0x23CF, kPict}, {0x23E9, 0x23F3, kPict}, {0x23F8, 0x23FA, kPict}, {0x24C2, 0x24C2, kPict},
    {0x25AA, 0x25AB, kPict}, {0x25B6, 0x25B6, kPict}, {0x25C0, 0x25C0, kPict}, {0x25FB, 0x25FE, kPict},
    {0x2600, 0x2605, kPict}, {0x2607, 0x2612, kPict}, {0x2614, 0x2685, kPict}, {0x2690, 0x2705, kPict},
    {0x2708, 0x2712, kPict}, {0x2714, 0x2714, kPict}, {0x2716, 0x2716, kPict}, {0x271D, 0x271D, kPict},
    {0x2721, 0x2721, kPict}, {0x2728, 0x2728, kPict}, {0x2733, 0x2734, kPict}, {0x2744, 0x2744, kPict},
    {0x2747, 0x2747, kPict}, {0x274C, 0x274C, kPict}, {0x274E, 0x274E, kPict}, {0x2753, 0x2755, kPict},
    {0x2757, 0x2757, kPict}, {0x2763, 0x2767, kPict}, {0x2795, 0x2797, kPict}, {0x27A1, 0x27A1, kPict},
    {0x27B0, 0x27B0, kPict}, {0x27BF, 0x27BF, kPict}, {0x2934, 0x2935, kPict}, {0x2B05, 0x2B07, kPict},
    {0x2B1B, 0x2B1C, kPict}, {0x2B50, 0x2B50, kPict}, {0x2B55, 0x2B55, kPict},
    {0x302A, 0x302F, EXTEND | kIncbExtend}, {0x3030, 0x3030, kPict}, {0x303D, 0x303D, kPict},
    {0x3099, 0x309A, EXTEND | kIncbExtend}, {0x3297, 0x3297, kPict}, {0x3299, 0x3299, kPict},
    {0xA960, 0xA97C, L}, {0xD7B0, 0xD7C6, V}, {0xD7CB, 0xD7FB, T}, {0xD800, 0xDFFF, CONTROL},
    {0xFE00, 0xFE0F, EXTEND | kIncbExtend}, {0xFE20, 0xFE2F, EXTEND | kIncbExtend}, {0xFEFF, 0xFEFF, CONTROL},
    {0xFFF0, 0xFFFB, CONTROL}, {0x110BD, 0x110BD, PREPEND}, {0x110CD, 0x110CD, PREPEND},
    {0x1F000, 0x1F0FF, kPict}, {0x1F10D, 0x1F10F, kPict}, {0x1F12F, 0x1F12F, kPict}, {0x1F16C, 0x1F171, kPict},
    {0x1F17E, 0x1F17F, kPict}, {0x1F18E, 0x1F18E, kPict}, {0x1F191, 0x1F19A, kPict}, {0x1F1AD, 0x1F1E5, kPict},
    {0x1F1E6, 0x1F1FF, RI}, {0x1F201, 0x1F20F, kPict}, {0x1F21A, 0x1F21A, kPict}, {0x1F22F, 0x1F22F, kPict},
    {0x1F232, 0x1F23A, kPict}, {0x1F23C, 0x1F23F, kPict}, {0x1F249, 0x1F3FA, kPict},
    {0x1F3FB, 0x1F3FF, EXTEND | kIncbExtend}, {0x1F400, 0x1F53D, kPict}, {0x1F546, 0x1F64F, kPict},
    {0x1F680, 0x1F6FF, kPict}, {0x1F774, 0x1F77F, kPict}, {0x1F7D5, 0x1F7FF, kPict}, {0x1F80C, 0x1F80F, kPict},
    {0x1F848, 0x1F84F, kPict}, {0x1F85A, 0x1F85F, kPict}, {0x1F888, 0x1F88F, kPict}, {0x1F8AE, 0x1F8FF, kPict},
    {0x1F90C, 0x1F93A, kPict}, {0x1F93C, 0x1F945, kPict}, {0x1F947, 0x1FAFF, kPict}, {0x1FC00, 0x1FFFD, kPict},
    {0xE0000, 0xE001F, CONTROL}, {0xE0020, 0xE007F, EXTEND | kIncbExtend}, {0xE0080, 0xE00FF, CONTROL},
    {0xE0100, 0xE01EF, EXTEND | kIncbExtend}, {0xE01F0, 0xE0FFF, CONTROL},
};

struct Props {
  uint8_t gcb = OTHER;
  bool extpict = false;
  uint8_t incb = INCB_NONE;
};

Props props(uint32_t cp) {
  Props p;
  if (cp >= 0xAC00 && cp <= 0xD7A3) {
    p.gcb = (cp - 0xAC00) % 28 == 0 ? LV : LVT;
    return p;
  }
  size_t lo = 0, hi = sizeof(kRanges) / sizeof(kRanges[0]);
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (cp < kRanges[mid].first) {
      hi = mid;
    } else if (cp > kRanges[mid].last) {
      lo = mid + 1;
    } else {
      p.gcb = kRanges[mid].value & 15;
      p.extpict = (kRanges[mid].value & kPict) != 0;
      p.incb = (kRanges[mid].value >> 5) & 3;
      return p;
    }
  }
  return p;
}

bool control_like(uint8_t g) { return g == CR || g == LF || g == CONTROL; }

struct Walk {
  bool started = false;
  Props prev;
  int32_t ri = 0;
  int32_t emoji = 0;
  int32_t conjunct = 0;

  bool breaks(const Props& p) const {
    if (!started) return true;
    const uint8_t a = prev.gcb, b = p.gcb;
    if (a == CR && b == LF) return false;
    if (control_like(a) || control_like(b)) return true;
    if (a == L && (b == L || b == V || b == LV || b == LVT)) return false;
    if ((a == LV || a == V) && (b == V || b == T)) return false;
    if ((a == LVT || a == T) && b == T) return false;
    if (b == EXTEND || b == ZWJ || b == SPACINGMARK || a == PREPEND) return false;
    if (p.incb == INCB_CONSONANT && conjunct == 2) return false;
    if (p.extpict && a == ZWJ && emoji == 2) return false;
    if (a == RI && b == RI && (ri % 2) == 1) return false;
    return true;
  }

  bool step(uint32_t cp) {
    const Props p = props(cp);
    const bool brk = breaks(p);
    if (p.extpict) {
      emoji = 1;
    } else if (emoji == 1 && p.gcb == EXTEND) {
      emoji = 1;
    } else if (emoji == 1 && p.gcb == ZWJ) {
      emoji = 2;
    } else {
      emoji = 0;
    }
    if (p.incb == INCB_CONSONANT) {
      conjunct = 1;
    } else if ((conjunct == 1 || conjunct == 2) && p.incb == INCB_LINKER) {
      conjunct = 2;
    } else if ((conjunct == 1 || conjunct == 2) && p.incb == INCB_EXTEND) {
      // unchanged
    } else {
      conjunct = 0;
    }
    ri = p.gcb == RI ? ri + 1 : 0;
    prev = p;
    started = true;
    return brk;
  }
};

uint32_t utf8_next(const char* s, size_t len, size_t* pos) {
  const uint8_t b = uint8_t(s[*pos]);
  size_t need = 0;
  uint32_t cp = 0;
  if (b < 0x80) {
    *pos += 1;
    return b;
  }
  if (b >= 0xF0) {
    need = 3;
    cp = b & 7;
  } else if (b >= 0xE0) {
    need = 2;
    cp = b & 15;
  } else if (b >= 0xC0) {
    need = 1;
    cp = b & 31;
  } else {
    *pos += 1;
    return 0xFFFD;
  }
  for (size_t i = 1; i <= need && *pos + i < len; ++i) cp = (cp << 6) | (uint8_t(s[*pos + i]) & 63);
  *pos += need + 1;
  return cp;
}

}  // namespace

int pc_grapheme_starts(const uint32_t* cps, int n, uint8_t* starts) {
  if (cps == nullptr || n <= 0) return 0;
  Walk w;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const bool b = w.step(cps[i]);
    if (b) ++count;
    if (starts != nullptr) starts[i] = b ? 1 : 0;
  }
  return count;
}

int pc_grapheme_count(const uint32_t* cps, int n) { return pc_grapheme_starts(cps, n, nullptr); }

int pc_grapheme_last(const uint32_t* cps, int n) {
  if (cps == nullptr || n <= 0) return 0;
  Walk w;
  int last = 0;
  for (int i = 0; i < n; ++i)
    if (w.step(cps[i])) last = i;
  return last;
}

int pc_grapheme_append(const uint32_t* cps, int n, uint32_t c, int max_letters, int max_hidden) {
  if (cps == nullptr || n < 0) n = 0;
  Walk w;
  int count = 0, last = 0;
  for (int i = 0; i < n; ++i) {
    if (w.step(cps[i])) {
      ++count;
      last = i;
    }
  }
  if (w.step(c)) return count >= max_letters ? PC_GRAPHEME_FULL : PC_GRAPHEME_ADDED;
  return n - 1 - last >= max_hidden ? PC_GRAPHEME_CAPPED : PC_GRAPHEME_ADDED;
}

int pc_grapheme_utf8_count(const char* s, size_t len) {
  if (s == nullptr) return 0;
  Walk w;
  int count = 0;
  size_t pos = 0;
  while (pos < len && s[pos] != 0)
    if (w.step(utf8_next(s, len, &pos))) ++count;
  return count;
}

size_t pc_grapheme_utf8_last(const char* s, size_t len) {
  if (s == nullptr) return 0;
  Walk w;
  size_t last = 0, pos = 0;
  while (pos < len && s[pos] != 0) {
    const size_t at = pos;
    if (w.step(utf8_next(s, len, &pos))) last = at;
  }
  return last;
}
