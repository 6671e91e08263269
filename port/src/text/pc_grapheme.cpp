/*
 * Splits text into clusters by feeding code points one at a time to a small state machine. Each
 * public function starts a fresh Walk at the first code point, because whether two neighbours
 * belong together can hang on a longer run before them (flag halves, emoji joiners, consonant
 * clusters). Walk's step fetches the properties through props, asks breaks about the state so far
 * and only then updates that state. The UTF-8 functions decode with utf8_next on the way and
 * otherwise walk alike.
 */
#include "pc_grapheme.h"

#include <algorithm>

#include "pc_grapheme_table.h"

namespace {

enum Gcb : uint8_t { OTHER, CR, LF, CONTROL, EXTEND, ZWJ, RI, PREPEND, SPACINGMARK, L, V, T, LV, LVT };
enum Incb : uint8_t { INCB_NONE, INCB_LINKER, INCB_CONSONANT, INCB_EXTEND };
constexpr uint8_t kPict = 16;

struct Props {
  uint8_t gcb = OTHER;
  bool extpict = false;
  uint8_t incb = INCB_NONE;
};

// For each block of 256 code points, the first row that ends in it or after it: a code
// point's row, if any, lies between its block's entry and the next block's (plus the row
// that spans both). Made once from the table.
constexpr uint32_t kBlockCount = 0x110000 >> 8;
struct Blocks {
  // One entry more than there are blocks, so that first[block + 1] can be read for the last block
  // too.
  uint16_t first[kBlockCount + 1];
};

const Blocks& blocks() {
  static const Blocks made = [] {
    Blocks b{};
    size_t row = 0;
    for (uint32_t block = 0; block <= kBlockCount; ++block) {
      while (row < kGraphemeRangeCount && kGraphemeRanges[row].last < (block << 8)) ++row;
      b.first[block] = uint16_t(row);
    }
    return b;
  }();
  return made;
}

Props props(uint32_t cp) {
  Props p;
  // Hangul syllables come in groups of 28 with the same lead and vowel: U+AC00 has no final
  // consonant and is LV, the 27 after it are LVT.
  if (cp >= 0xAC00 && cp <= 0xD7A3) {
    p.gcb = (cp - 0xAC00) % 28 == 0 ? LV : LVT;
    return p;
  }
  // The rows of the code point's block of 256, then a binary search among those few.
  const Blocks& b = blocks();
  const uint32_t block = cp >> 8;
  // utf8_next can yield values up to 0x1FFFFF, beyond the index; they get the default properties.
  if (block >= kBlockCount) return p;
  size_t lo = b.first[block], hi = std::min(size_t(b.first[block + 1]) + 1, kGraphemeRangeCount);
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (cp < kGraphemeRanges[mid].first) {
      hi = mid;
    } else if (cp > kGraphemeRanges[mid].last) {
      lo = mid + 1;
    } else {
      p.gcb = kGraphemeRanges[mid].value & 15;
      p.extpict = (kGraphemeRanges[mid].value & kPict) != 0;
      p.incb = (kGraphemeRanges[mid].value >> 5) & 3;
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

  // Judges p against the state before it. The order of the tests matters: CR LF is held together
  // before the control rule can split it, and the control rule comes before the mark rule, so a
  // mark after a line feed begins its own cluster.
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
    // ri counts the indicators up to prev: in a run of four, the second sees 1 and joins, the
    // third sees 2 and breaks, the fourth sees 3 and joins.
    if (a == RI && b == RI && (ri % 2) == 1) return false;
    return true;
  }

  bool step(uint32_t cp) {
    const Props p = props(cp);
    const bool brk = breaks(p);
    // emoji is 1 after a pictograph and the EXTEND marks behind it, and 2 for just the one code
    // point after a ZWJ that follows them.
    if (p.extpict) {
      emoji = 1;
    } else if (emoji == 1 && p.gcb == EXTEND) {
      emoji = 1;
    } else if (emoji == 1 && p.gcb == ZWJ) {
      emoji = 2;
    } else {
      emoji = 0;
    }
    // conjunct is 1 after a consonant and 2 once a linker has followed; a consonant met at 2 joins
    // the cluster and starts the count again at 1.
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
  for (size_t i = 1; i <= need && *pos + i < len; ++i) {
    // A zero byte ends the text even inside a sequence: the walk stops on it.
    if (s[*pos + i] == 0) {
      *pos += i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (uint8_t(s[*pos + i]) & 63);
  }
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
  // The first code point always breaks, so n is at least 1 here. With max_hidden 1, a lone base
  // letter has 0 hidden and takes a mark; with that mark it has 1 and the next is capped.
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

// Returns a byte offset, so cutting the text there drops its last cluster: for "a", "e" and U+0301
// (bytes 61 65 CC 81) it is 1.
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
