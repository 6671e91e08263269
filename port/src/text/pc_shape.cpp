// Name shaping over the fallback table's fonts: a name is cut into pieces that one font
// shapes, the pieces are put in bidirectional runs (FriBidi), and each piece HarfBuzz
// shapes is grouped into clusters and joined into chunks small enough for one standin code.
#include "pc_shape.h"

#include <fribidi.h>
#include <hb.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "pc_noto.h"
#include "pc_text_standin.h"

namespace {

// One slot per row of the fallback table. The tried flag stays set after a failed open, so a
// missing file is looked for and reported once, and upem stays 0 while font is null.
struct ShapeFont {
  bool tried = false;
  hb_font_t* font = nullptr;
  int32_t upem = 0;
};

// A half-open range of logical code points, end not included, with the fallback row that shapes
// it, or -1 for a code point that goes out unshaped.
struct Seg {
  int start, end, chain;
};

// A cluster, later a chunk, while it is put together. Glyph positions count from its own left
// origin in font units; first and last are logical indices, both included.
struct Raw {
  std::vector<PcShapedGlyph> glyphs;
  int32_t advance = 0;
  int first = 0, last = 0;
};

// Three bytes of tag and five 32-bit numbers: 3 + 5 * 4 = 23. Each glyph then adds 12 bytes.
constexpr size_t kKeyHead = 23;
constexpr size_t kKeyMax = kKeyHead + 12 * PC_SHAPE_MAX_GLYPHS;  // 311

// Guards the fonts, the font choices, the switch and the failure flag below. It is not recursive,
// so an entry point must call pc_shape_enabled before it takes the lock itself.
std::mutex s_lock;
// Fonts are kept for the whole run, and so is their list: it is never destroyed, so that a
// name shaped while the program exits never meets a freed list.
std::vector<ShapeFont>& s_fonts = *new std::vector<ShapeFont>;
// -1 until decide() has read the environment, then 0 or 1.
int s_on = -1;
bool s_logged = false;
// Answers of script_font by code point, the -1 answers included, so a letter that no row serves is
// not searched for again.
std::unordered_map<uint32_t, int> s_known;

// Regional indicators; two in a row make one flag.
bool is_ri(uint32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }
bool lead_jamo(uint32_t c) { return (c >= 0x1100 && c <= 0x115F) || (c >= 0xA960 && c <= 0xA97C); }
bool vt_jamo(uint32_t c) { return (c >= 0x1160 && c <= 0x11FF) || (c >= 0xD7B0 && c <= 0xD7FB); }

bool is_mark(uint32_t c) {
  const hb_unicode_general_category_t gc = hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
  return gc == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK || gc == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK ||
         gc == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK;
}

// Code points that attach to the one before them: the two zero-width joiner controls, modifiers
// and every kind of combining mark.
bool rides(uint32_t c) { return c == 0x200C || c == 0x200D || pc_text_is_modifier(c) != 0 || is_mark(c); }

bool rtl_script(uint32_t c) {
  const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), c);
  return hb_script_get_horizontal_direction(script) == HB_DIRECTION_RTL;
}

int row_where(bool (*pick)(const PcNotoFont&)) {
  for (int i = 0; i < pc_noto_count(); ++i) {
    const PcNotoFont* f = pc_noto_font(i);
    if (f != nullptr && pick(*f)) return i;
  }
  return -1;
}

int emoji_row() {
  // The search runs once and its result is kept, even when it is -1. pc_shape_reset leaves it
  // alone, since it is a table row and not an open font.
  static const int row = row_where([](const PcNotoFont& f) { return f.color != 0; });
  return row;
}
int latin_row() {
  static const int row = row_where([](const PcNotoFont& f) { return strcmp(f.what, "Noto Sans") == 0; });
  return row;
}
int cjk_row() {
  static const int row = row_where([](const PcNotoFont& f) { return strcmp(f.what, "Noto Sans CJK") == 0; });
  return row;
}

// The rows that script_font may choose from: those with ranges of their own, except colour and
// maths.
bool per_script(const PcNotoFont& f) {
  return f.ranges != nullptr && f.color == 0 && strcmp(f.what, "Noto Sans Math") != 0;
}

// The row's font, opened on its first request and kept for the run (null when it can't be).
hb_font_t* font_of(int row, int32_t* upem) {
  // Needs s_lock held, because it may size the list and open a file.
  const PcNotoFont* row_font = pc_noto_font(row);
  if (row_font == nullptr) return nullptr;
  if (s_fonts.empty()) s_fonts.resize(size_t(pc_noto_count()));
  ShapeFont& sf = s_fonts[size_t(row)];
  if (!sf.tried) {
    sf.tried = true;
    char dir[1024];
    const std::string path = std::string(pc_font_dir(dir, sizeof dir)) + row_font->file;
    if (hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str())) {
      // A negative face index is read as face 0.
      hb_face_t* face = hb_face_create(blob, unsigned(std::max(0, int(row_font->index))));
      sf.upem = int32_t(hb_face_get_upem(face));
      sf.font = hb_font_create(face);
      if (row_font->wght > 0.0f) {
        const hb_variation_t axes[2] = {{HB_TAG('w', 'd', 't', 'h'), 100.0f},
                                        {HB_TAG('w', 'g', 'h', 't'), row_font->wght}};
        hb_font_set_variations(sf.font, axes, 2);
      }
      // The font holds its own reference to the face, and the face to the blob, so both live on
      // until pc_shape_reset destroys the font.
      hb_face_destroy(face);
      hb_blob_destroy(blob);
    }
    printf("[shape] %s %s\n", row_font->what,
           sf.font != nullptr ? "opened for shaping" : "not found (Fonts/ next to the exe)");
  }
  if (upem != nullptr) *upem = sf.upem;
  return sf.font;
}

// Takes row -1 and answers false, so callers can pass a row that was not found. Glyph 0 is the
// font's missing-letter box and does not count as a glyph.
bool has_glyph(int row, uint32_t cp) {
  hb_font_t* font = row >= 0 ? font_of(row, nullptr) : nullptr;
  hb_codepoint_t gid = 0;
  return font != nullptr && hb_font_get_nominal_glyph(font, cp, &gid) && gid != 0;
}

// Gives the first per-script row whose ranges cover the code point and whose font really has it,
// or -1. Everything below U+0370 is -1, which takes in Latin letters and the combining marks from
// U+0300; segments() picks a font for those by other rules.
int script_font(uint32_t cp) {
  if (cp < 0x370) return -1;
  if (const auto it = s_known.find(cp); it != s_known.end()) return it->second;
  int chain = -1;
  for (int i = 0; i < pc_noto_count() && chain < 0; ++i) {
    const PcNotoFont* f = pc_noto_font(i);
    if (per_script(*f) && pc_noto_covers(f, cp) && has_glyph(i, cp)) chain = i;
  }
  s_known.emplace(cp, chain);
  return chain;
}

void decide() {
  if (s_on >= 0) return;
  const char* v = getenv("VASK_SHAPING");
  // Only the first character counts: "0" and "0abc" turn shaping off, while an unset or empty
  // variable leaves it on.
  s_on = v != nullptr && v[0] == '0' ? 0 : 1;
  if (s_on == 0) printf("[shape] VASK_SHAPING=0: names drawn without HarfBuzz (pc_rtl.cpp's table pass)\n");
}

// Cuts the name into pieces that cover it from 0 to n in logical order, without gaps or overlaps.
// Each round picks a font for the code point at k, then either emits it alone or extends the piece
// as far as that font may go.
std::vector<Seg> segments(const uint32_t* cps, int n) {
  enum Step { kEmoji, kFallback, kSingle, kExtend };
  std::vector<Seg> out;
  const int emoji = emoji_row();
  int k = 0;
  while (k < n) {
    const uint32_t cp = cps[k];
    int chain = script_font(cp);
    // The emoji font is considered only for code points that no per-script row claimed.
    const bool may_emoji = emoji >= 0 && chain == -1;
    const bool last = k + 1 == n;
    const uint32_t next = last ? 0 : cps[k + 1];
    // A mark or joiner cannot itself be the base that the next one rides on, so a stray mark does
    // not start an emoji or Latin piece.
    const bool next_rides = !last && rides(next) && !rides(cp);
    Step step;
    if (!is_ri(cp)) {
      if (may_emoji) step = last ? kSingle : next_rides ? kEmoji : kFallback;
      else step = chain >= 0 ? kExtend : last ? kSingle : kFallback;
    } else if (last) {
      step = may_emoji || chain == -1 ? kSingle : kExtend;
    } else if (may_emoji) {
      step = next_rides || is_ri(next) ? kEmoji : kFallback;
    } else {
      step = chain >= 0 ? kExtend : kFallback;
    }
    if (step == kEmoji) {
      // The emoji font must have the first code point. "1" followed by U+FE0F and U+20E3 becomes a
      // single keycap piece if that font has a "1"; "e" followed by U+0301 normally fails here and
      // goes on to the Latin test below.
      if (has_glyph(emoji, cp)) {
        chain = emoji;
        step = kExtend;
      } else {
        step = kFallback;
      }
    }
    bool jamo = false;
    if (step == kFallback) {
      // The fallback ends as a lone code point unless one of two cases saves it: a base letter of
      // the Latin font with a mark after it, or a leading Hangul jamo with a vowel or trailing
      // jamo after it.
      step = kSingle;
      if (!last && is_mark(next) && !rides(cp) && !is_ri(cp) && has_glyph(latin_row(), cp)) {
        chain = latin_row();
        step = kExtend;
      } else if (!last && lead_jamo(cp) && vt_jamo(next)) {
        jamo = true;
        if (has_glyph(cjk_row(), cp)) {
          chain = cjk_row();
          step = kExtend;
        }
      }
    }
    if (step == kSingle) {
      out.push_back({k, k + 1, -1});
      ++k;
      continue;
    }
    int i = k + 1;
    // An emoji piece goes on over riders, over whatever follows a U+200D, and over the second
    // indicator of a flag only, so four indicators in a row give two flags. Other pieces go on
    // over letters of the same row and riders the font has: "e", U+0301, "x" stops before the "x",
    // whose script_font is -1.
    for (; i < n; ++i) {
      const uint32_t c = cps[i];
      const bool go = chain == emoji
                          ? rides(c) || cps[i - 1] == 0x200D || (i == k + 1 && is_ri(cp) && is_ri(c))
                          : script_font(c) == chain || (rides(c) && has_glyph(chain, c)) || (jamo && vt_jamo(c));
      if (!go) break;
    }
    out.push_back({k, i, chain});
    k = i;
  }
  return out;
}

// The start is the lowest logical index of the run in both directions.
struct BidiRun {
  int start, length;
  bool rtl;
};

// The name's runs in display order, from FriBidi's levels (bracket pairs included) and its
// visual order; the base direction comes from the first strong letter, else left to right.
bool bidi_runs(const uint32_t* cps, int n, std::vector<BidiRun>& runs) {
  std::vector<FriBidiChar> text(cps, cps + n);
  std::vector<FriBidiCharType> types(static_cast<size_t>(n));
  std::vector<FriBidiBracketType> brackets(static_cast<size_t>(n));
  std::vector<FriBidiLevel> levels(static_cast<size_t>(n));
  std::vector<FriBidiStrIndex> map(static_cast<size_t>(n));
  fribidi_get_bidi_types(text.data(), n, types.data());
  fribidi_get_bracket_types(text.data(), n, types.data(), brackets.data());
  FriBidiParType base = FRIBIDI_PAR_ON;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) == 0) return false;
  // FriBidi permutes the map it is given, so it has to start as the identity; afterwards map[v] is
  // the logical index shown at place v.
  for (int i = 0; i < n; ++i) map[size_t(i)] = i;
  if (fribidi_reorder_line(0, types.data(), n, 0, base, levels.data(), nullptr, map.data()) == 0) return false;
  runs.clear();
  for (int v = 0; v < n;) {
    const int from = map[size_t(v)];
    const FriBidiLevel level = levels[size_t(from)];
    const bool rtl = (level & 1) != 0;
    // A run grows while the level stays the same and the logical index moves by one per place,
    // upward for left to right and downward for right to left.
    int w = v + 1;
    while (w < n && levels[size_t(map[size_t(w)])] == level && map[size_t(w)] == from + (rtl ? v - w : w - v)) ++w;
    const int len = w - v;
    // In a right-to-left run the first place shown holds the highest index. Letters 4 to 6 appear
    // as 6, 5, 4, so from is 6, len is 3 and the start is 6 - 3 + 1 = 4.
    runs.push_back({rtl ? from - len + 1 : from, len, rtl});
    v = w;
  }
  return true;
}

// Low byte first, and read back the same way by get32. Negative positions pass through as their
// unsigned bit pattern.
void put32(std::string& key, uint32_t v) {
  for (int b = 0; b < 4; ++b) key.push_back(char((v >> (8 * b)) & 0xFF));
}

uint32_t get32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Ink of a zero-advance cluster: whether it has any and the sum of its left and right edges.
bool ink_of(hb_font_t* font, const Raw& c, int64_t* centre2) {
  bool any = false;
  int64_t left = 0, right = 0;
  for (const PcShapedGlyph& g : c.glyphs) {
    hb_glyph_extents_t e{};
    // Glyphs without extents or width, such as blanks, leave the edges untouched.
    if (!hb_font_get_glyph_extents(font, g.gid, &e) || e.width == 0) continue;
    const int64_t l = int64_t(e.x_bearing) + g.x, r = l + e.width;
    left = any ? std::min(left, l) : l;
    right = any ? std::max(right, r) : r;
    any = true;
  }
  *centre2 = left + right;
  return any;
}

// Called whenever glyphs move into another cluster, so that its logical range still covers every
// code point it draws.
void widen(Raw& into, const Raw& from) {
  into.first = std::min(into.first, from.first);
  into.last = std::max(into.last, from.last);
}

// Shapes one piece and appends its chunks in display order. On false some chunks may already be in
// items, so the caller has to drop the whole list.
bool shape_piece(const uint32_t* cps, int n, const Seg& seg, bool rtl, std::vector<PcShapedItem>& items) {
  int32_t upem = 0;
  hb_font_t* font = font_of(seg.chain, &upem);
  if (font == nullptr) return false;
  hb_buffer_t* buf = hb_buffer_create();
  // The whole name is passed with the piece marked inside it: letters on either side still count
  // as context for joining, and cluster values come out as indices into cps.
  hb_buffer_add_codepoints(buf, cps, n, unsigned(seg.start), seg.end - seg.start);
  hb_buffer_set_direction(buf, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  // Fills in only what is still unset, here script and language. The direction must be set before
  // this, or it would be guessed from the script instead of taken from the bidi run.
  hb_buffer_guess_segment_properties(buf);
  hb_shape(font, buf, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, nullptr);
  std::vector<unsigned> values;
  values.reserve(count);
  for (unsigned g = 0; g < count; ++g) values.push_back(info[g].cluster);
  // Sorted because right-to-left glyphs come with falling cluster values, while the end of a
  // cluster is found from the next higher value.
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());

  std::vector<Raw> raw;
  bool ok = true;
  for (unsigned g = 0; g < count && ok; ++g) {
    // One letter missing from the font fails the piece, and with it the name.
    if (info[g].codepoint == 0) ok = false;
    if (g == 0 || info[g].cluster != info[g - 1].cluster) {
      Raw r;
      r.first = int(info[g].cluster);
      // A cluster reaches up to the next higher value. In a piece from 2 to 7 with values 2, 3 and
      // 6, cluster 3 covers 3 to 5 and the last one ends at 6.
      const auto above = std::upper_bound(values.begin(), values.end(), info[g].cluster);
      r.last = above != values.end() ? int(*above) - 1 : seg.end - 1;
      raw.push_back(std::move(r));
    }
    Raw& r = raw.back();
    // The advance so far is the pen position inside the cluster, so each glyph is stored relative
    // to the cluster's origin.
    r.glyphs.push_back({info[g].codepoint, r.advance + pos[g].x_offset, pos[g].y_offset});
    r.advance += pos[g].x_advance;
  }

  // Marks and other zero-advance clusters lean on a neighbour: the one after them when their
  // ink sits on or right of their origin, else the one before.
  std::vector<Raw> placed;
  Raw carry;
  bool carrying = false;
  for (size_t j = 0; j < raw.size() && ok; ++j) {
    Raw c = std::move(raw[j]);
    if (carrying) {
      // Carried glyphs need no shift, since their own cluster had zero advance and so shares this
      // one's origin.
      c.glyphs.insert(c.glyphs.begin(), carry.glyphs.begin(), carry.glyphs.end());
      widen(c, carry);
      carrying = false;
    }
    if (c.advance != 0 || c.glyphs.empty()) {
      placed.push_back(std::move(c));
      continue;
    }
    int64_t centre2 = 0;
    const bool inked = ink_of(font, c, &centre2);
    // A cluster without ink goes forward too. With nothing after it, it stands alone.
    if (!inked || centre2 >= 0) {
      if (j + 1 == raw.size()) {
        placed.push_back(std::move(c));
      } else {
        carry = std::move(c);
        carrying = true;
      }
    } else if (!placed.empty()) {
      Raw& prev = placed.back();
      for (PcShapedGlyph g : c.glyphs) {
        // The mark's origin lies at the end of the previous cluster: with an advance of 600 there,
        // a mark at x -300 moves to 300.
        g.x += prev.advance;
        prev.glyphs.push_back(g);
      }
      widen(prev, c);
    } else {
      placed.push_back(std::move(c));
    }
  }

  std::vector<Raw> chunks;
  for (const Raw& c : placed) {
    if (!ok) break;
    // A chunk holds at most 6 ems and PC_SHAPE_MAX_GLYPHS glyphs when clusters are joined: with
    // upem 1000, 5500 plus 600 passes 6000 and starts a new one. A single cluster wider than 6 ems
    // still gets a chunk of its own, but one with too many glyphs fails below.
    if (chunks.empty() || int64_t(chunks.back().advance) + c.advance > 6 * int64_t(upem) ||
        chunks.back().glyphs.size() + c.glyphs.size() > size_t(PC_SHAPE_MAX_GLYPHS)) {
      chunks.push_back(c);
      continue;
    }
    Raw& into = chunks.back();
    for (PcShapedGlyph g : c.glyphs) {
      g.x += into.advance;
      into.glyphs.push_back(g);
    }
    into.advance += c.advance;
    widen(into, c);
  }

  for (const Raw& c : chunks) {
    if (!ok) break;
    if (c.glyphs.size() > size_t(PC_SHAPE_MAX_GLYPHS) || c.first < 0 || c.first >= n) {
      ok = false;
      break;
    }
    const uint32_t first_cp = cps[c.first];
    // The layout must match the offsets read in pc_shape_cluster: chain at 3, first code point at
    // 7, upem at 11, advance at 15, count at 19, glyphs from 23. The key may contain zero bytes,
    // so its size is passed along.
    std::string key("SH1");
    put32(key, uint32_t(seg.chain));
    put32(key, first_cp);
    put32(key, uint32_t(upem));
    put32(key, uint32_t(c.advance));
    put32(key, uint32_t(c.glyphs.size()));
    for (const PcShapedGlyph& g : c.glyphs) {
      put32(key, g.gid);
      put32(key, uint32_t(g.x));
      put32(key, uint32_t(g.y));
    }
    const uint16_t code = pc_text_standin_cluster(key.data(), key.size(), first_cp);
    if (code == 0) {
      ok = false;
      break;
    }
    items.push_back({0, code, c.first, c.last});
  }
  // Reached on failures too, because the loops above break instead of returning; a return there
  // would leak the buffer.
  hb_buffer_destroy(buf);
  return ok;
}

// Needs s_lock held. Pieces are cut again at the borders of the bidi runs, because one HarfBuzz
// buffer has one direction.
bool shape_locked(const uint32_t* cps, int n, std::vector<PcShapedItem>& items) {
  const std::vector<Seg> segs = segments(cps, n);
  std::vector<BidiRun> runs;
  if (!bidi_runs(cps, n, runs)) return false;
  for (const BidiRun& run : runs) {
    const int a = run.start, b = run.start + run.length;
    std::vector<Seg> in;
    for (const Seg& s : segs) {
      // Keeps the part of the piece inside the run: a piece from 2 to 6 and a run from 4 to 9 give
      // 4 to 6.
      if (s.end <= a || s.start >= b) continue;
      in.push_back({std::max(s.start, a), std::min(s.end, b), s.chain});
    }
    // In a right-to-left run the last piece is shown leftmost. Inside a piece HarfBuzz already
    // returns the glyphs in display order.
    if (run.rtl) std::reverse(in.begin(), in.end());
    for (const Seg& s : in) {
      if (s.chain < 0) {
        uint32_t cp = cps[s.start];
        if (run.rtl) {
          // Lone code points skip HarfBuzz, so brackets are mirrored here; other characters come
          // back unchanged.
          cp = hb_unicode_mirroring(hb_unicode_funcs_get_default(), cp);
        }
        items.push_back({cp, 0, s.start, s.start});
      } else if (!shape_piece(cps, n, s, run.rtl, items)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

extern "C" {

int pc_shape_enabled(void) {
  std::lock_guard<std::mutex> lock(s_lock);
  decide();
  return s_on;
}

int pc_shape_needed(const uint32_t* cps, int n) {
  if (cps == nullptr || n < 1 || pc_shape_enabled() == 0) return 0;
  std::lock_guard<std::mutex> lock(s_lock);
  for (int i = 0; i < n; ++i) {
    const uint32_t c = cps[i];
    if (rtl_script(c) || script_font(c) >= 0) return 1;
    if (i == 0) continue;
    const uint32_t before = cps[i - 1];
    // These pairs match the cases segments() can join: "e" with U+0301 needs shaping, the single
    // code point U+00E9 does not.
    if ((rides(c) && !rides(before)) || (is_ri(c) && is_ri(before)) || (vt_jamo(c) && lead_jamo(before))) return 1;
  }
  return 0;
}

int pc_shape_name(const uint32_t* cps, int n, PcShapedItem* out, int max) {
  if (cps == nullptr || out == nullptr || n < 1 || pc_shape_enabled() == 0) return -1;
  std::lock_guard<std::mutex> lock(s_lock);
  std::vector<PcShapedItem> items;
  // All or nothing: out is written only when the whole name was shaped and fits in max items.
  const bool ok = shape_locked(cps, n, items) && items.size() <= size_t(std::max(0, max));
  if (!ok) {
    if (!s_logged) {
      s_logged = true;
      printf("[shape] a name couldn't be shaped (a letter its font lacks, or too long): pc_rtl.cpp's pass instead\n");
    }
    return -1;
  }
  std::copy(items.begin(), items.end(), out);
  return int(items.size());
}

// Uses neither the fonts nor the switch, so it needs no lock and answers even when shaping is off.
int pc_shape_base_rtl(const uint32_t* cps, int n) {
  if (cps == nullptr || n <= 0) return 0;
  std::vector<FriBidiChar> text(cps, cps + n);
  std::vector<FriBidiCharType> types(static_cast<size_t>(n));
  fribidi_get_bidi_types(text.data(), n, types.data());
  return fribidi_get_par_direction(types.data(), n) == FRIBIDI_PAR_RTL ? 1 : 0;
}

int pc_shape_cluster(uint16_t code, PcShapedRun* run) {
  if (run == nullptr) return 0;
  unsigned char key[kKeyMax];
  const size_t len = pc_text_cluster_key(code, key, sizeof key);
  // The tag tells a shaped cluster from other standin keys, and the length check comes first so
  // that the count at byte 19 is really there.
  if (len < kKeyHead || memcmp(key, "SH1", 3) != 0) return 0;
  const uint32_t count = get32(key + 19);
  // The record is ours, so its length is exact: a count that disagrees with it is refused.
  if (count > uint32_t(PC_SHAPE_MAX_GLYPHS) || len != kKeyHead + 12 * size_t(count)) return 0;
  // Glyph slots past the count stay zero.
  memset(run, 0, sizeof *run);
  run->chain = int32_t(get32(key + 3));
  run->first_cp = get32(key + 7);
  run->upem = int32_t(get32(key + 11));
  run->advance = int32_t(get32(key + 15));
  run->count = int32_t(count);
  for (uint32_t g = 0; g < count; ++g) {
    const unsigned char* p = key + kKeyHead + 12 * size_t(g);
    run->glyph[g] = {get32(p), int32_t(get32(p + 4)), int32_t(get32(p + 8))};
  }
  return 1;
}

void pc_shape_reset(void) {
  std::lock_guard<std::mutex> lock(s_lock);
  for (ShapeFont& f : s_fonts) {
    if (f.font != nullptr) hb_font_destroy(f.font);
  }
  s_fonts.clear();
  // The choices depend on which fonts could be opened, so they have to go along with the fonts.
  s_known.clear();
  s_on = -1;
  s_logged = false;
}

}  // extern "C"
