// Line shaping over the face chain: a face per code point, FriBidi's runs, HarfBuzz per piece.
#include "ui_line_shape.h"

#include <fribidi.h>
#include <hb-ft.h>
#include <hb-ot.h>

#include <algorithm>

namespace vask::ui_text {

Faces::Faces(FaceRef primary, int fallbacks, Loader load)
    : m_load(std::move(load)),
      m_list(size_t(std::max(0, fallbacks)) + 1),
      m_loaded(size_t(std::max(0, fallbacks)) + 1, 0) {
  m_list[0] = primary;
  m_loaded[0] = 1;
}

const FaceRef& Faces::operator[](int i) {
  // Marked before loading, so the loader is asked once per slot, whatever it gives. Slot 0 is the
  // primary face, hence slot 3 asks for fallback 2. `i` has to be below size().
  if (m_loaded[size_t(i)] == 0) {
    m_loaded[size_t(i)] = 1;
    if (m_load) m_list[size_t(i)] = m_load(i - 1);
  }
  return m_list[size_t(i)];
}

ShapeCaches::~ShapeCaches() { clear(); }

// The remembered fallback answers are chain indexes and hold for one chain only, so they have to
// go when the chain changes. Destroying a font also gives back its reference to the FreeType face.
void ShapeCaches::clear() {
  for (auto& [key, font] : m_fonts) hb_font_destroy(font);
  m_fonts.clear();
  m_fallback.clear();
  m_lines.clear();
}

namespace {

// Everything a line's shaping depends on besides the chain: the face, the size, the
// context's fields and the text, as bytes.
void line_key(std::string& key, FT_Face face, int size, const ShapingContext& ctx, std::string_view text) {
  key.clear();
  const auto put = [&key](const auto& value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
  put(face);
  put(size);
  put(ctx.text_direction);
  put(ctx.font_kerning);
  put(ctx.letter_spacing);
  // The length goes first so that language and text can't run together: "e" with "nx" differs from
  // "en" with "x".
  put(ctx.language.size());
  key += ctx.language;
  key.append(text.data(), text.size());
}

}  // namespace

const std::vector<LineGlyph>* ShapeCaches::kept_line(FT_Face face, int size, const ShapingContext& ctx,
                                                     std::string_view text) {
  if (m_lines.empty()) return nullptr;
  line_key(m_key, face, size, ctx, text);
  const auto it = m_lines.find(m_key);
  return it != m_lines.end() ? &it->second : nullptr;
}

void ShapeCaches::keep_line(FT_Face face, int size, const ShapingContext& ctx, std::string_view text,
                            const std::vector<LineGlyph>& line) {
  if (m_lines.size() >= kKeptLines) m_lines.clear();
  line_key(m_key, face, size, ctx, text);
  m_lines.emplace(m_key, line);
}

hb_font_t* ShapeCaches::font(FT_Face face, int size) {
  const auto key = std::make_pair(face, size);
  if (const auto it = m_fonts.find(key); it != m_fonts.end()) return it->second;
  // HarfBuzz's own table readers replace the FreeType ones, so the metrics follow the scale set
  // here and not the size the shared face was last set to. The scale is in 64ths of a pixel: at 16
  // pixels an em is 1024, and an advance of 640 is 10 pixels.
  hb_font_t* font = hb_ft_font_create_referenced(face);
  hb_ot_font_set_funcs(font);
  hb_font_set_scale(font, size * 64, size * 64);
  m_fonts.emplace(key, font);
  return font;
}

// Needs *pos below text.size(). A bad sequence costs one byte and gives U+FFFD, so the caller's
// loop always moves on: E2 82 41 gives U+FFFD twice and then A, while E2 82 AC builds up 0x2, 0x82
// and at last U+20AC.
char32_t decode_utf8(std::string_view text, size_t* pos) {
  const auto at = [&](size_t i) { return uint8_t(text[*pos + i]); };
  const size_t left = text.size() - *pos;
  const uint8_t b = at(0);
  size_t need = 0;
  char32_t cp = 0;
  uint8_t lo = 0x80, hi = 0xBF;  // the second byte's range
  if (b < 0x80) {
    *pos += 1;
    return b;
  } else if (b >= 0xC2 && b <= 0xDF) {
    need = 1, cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2, cp = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3, cp = b & 0x07;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    *pos += 1;
    return 0xFFFD;
  }
  if (left <= need || at(1) < lo || at(1) > hi) {
    *pos += 1;
    return 0xFFFD;
  }
  for (size_t i = 1; i <= need; ++i) {
    if (at(i) < 0x80 || at(i) > 0xBF) {
      *pos += 1;
      return 0xFFFD;
    }
    cp = (cp << 6) | (at(i) & 0x3F);
  }
  *pos += need + 1;
  return cp;
}

// True for what has to stay in the face of the character before it: joiners, variation selectors,
// skin tones, tags and marks. If they were split off into another piece, HarfBuzz couldn't combine
// them with their base.
bool rides(char32_t c) {
  if (c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) ||
      (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) || c == 0x20E3) {
    return true;
  }
  const hb_unicode_general_category_t gc = hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
  return gc == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK || gc == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK ||
         gc == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK;
}

namespace {

struct Run {
  int a, b;
  bool rtl;
};

bool shows(char32_t c) {
  return !(c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF));
}

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The line's runs in visual order: the paragraph ends after its first separator, and what
// follows it is one more left-to-right run.
std::vector<Run> bidi_runs(const std::vector<char32_t>& cps, Direction direction) {
  const int n = int(cps.size());
  std::vector<FriBidiChar> text(cps.begin(), cps.end());
  std::vector<FriBidiCharType> types(static_cast<size_t>(n));
  fribidi_get_bidi_types(text.data(), n, types.data());
  int length = n;
  for (int i = 0; i < n; ++i) {
    if (types[size_t(i)] == FRIBIDI_TYPE_BS) {
      length = i + 1;
      break;
    }
  }
  std::vector<FriBidiBracketType> brackets(static_cast<size_t>(length));
  std::vector<FriBidiLevel> levels(static_cast<size_t>(length));
  std::vector<FriBidiStrIndex> map(static_cast<size_t>(length));
  fribidi_get_bracket_types(text.data(), length, types.data(), brackets.data());
  FriBidiParType base = direction == Direction::Rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  std::vector<Run> runs;
  bool ok = fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base, levels.data()) != 0;
  // fribidi_reorder_line permutes this map, so it starts as the identity and ends giving the text
  // index at each visual place. The call may also reset the levels of trailing blanks, so the
  // levels are read only after it.
  for (int i = 0; i < length; ++i) map[size_t(i)] = i;
  ok = ok && fribidi_reorder_line(0, types.data(), length, 0, base, levels.data(), nullptr, map.data()) != 0;
  if (!ok) return {{0, n, false}};
  // A run goes on while the level is the same and the text index moves by one, downwards for rtl:
  // places holding 5, 4, 3 become the run from 3 up to, not including, 6.
  for (int v = 0; v < length;) {
    const int from = map[size_t(v)];
    const FriBidiLevel level = levels[size_t(from)];
    const bool rtl = (level & 1) != 0;
    int w = v + 1;
    while (w < length && levels[size_t(map[size_t(w)])] == level && map[size_t(w)] == from + (rtl ? v - w : w - v)) ++w;
    const int len = w - v;
    runs.push_back({rtl ? from - len + 1 : from, rtl ? from + 1 : from + len, rtl});
    v = w;
  }
  if (length < n) runs.push_back({length, n, false});
  return runs;
}

}  // namespace

// Gives the glyphs in visual order, left to right: each code point gets a face, the line is cut
// into runs of one direction and those into pieces of one face, and each piece is shaped alone.
// The kept lines are neither read nor filled here.
std::vector<LineGlyph> shape_line(std::string_view text, Faces& faces, int size, const ShapingContext& ctx,
                                  ShapeCaches& caches) {
  std::vector<char32_t> cps;
  for (size_t pos = 0; pos < text.size();) cps.push_back(decode_utf8(text, &pos));
  const int n = int(cps.size());
  std::vector<LineGlyph> out;
  if (n == 0) return out;

  const auto has = [&](int f, char32_t c) {
    if (f < 0 || f >= faces.size()) return false;
    const FaceRef& ref = faces[f];
    return ref.ft != nullptr && FT_Get_Char_Index(ref.ft, FT_ULong(c)) != 0;
  };
  const auto face_for = [&](char32_t c) {
    if (has(0, c)) return 0;
    auto& known = caches.fallback();
    // A remembered index skips `has`, which would have loaded the face, so it is loaded here. -1
    // is remembered too, which spares searching the whole chain again for a character no face has.
    if (const auto it = known.find(c); it != known.end() && it->second < faces.size()) {
      if (it->second > 0) (void)faces[it->second];
      return it->second;
    }
    int found = -1;
    for (int k = 1; k < faces.size() && found < 0; ++k) {
      if (has(k, c)) found = k;
    }
    known[c] = found;
    return found;
  };

  std::vector<int> face(size_t(n), 0);
  for (int i = 0; i < n; ++i) {
    if (i > 0 && rides(cps[size_t(i)])) {
      face[size_t(i)] = face[size_t(i - 1)];
      continue;
    }
    // After a zero width joiner the next character stays in the same face if that face has it, so
    // a joined emoji isn't cut in two.
    if (i > 0 && cps[size_t(i - 1)] == 0x200D && has(face[size_t(i - 1)], cps[size_t(i)])) {
      face[size_t(i)] = face[size_t(i - 1)];
      continue;
    }
    int f = face_for(cps[size_t(i)]);
    int end = i + 1;
    while (end < n && rides(cps[size_t(end)])) ++end;
    const auto holds_riders = [&](int k) {
      for (int j = i + 1; j < end; ++j) {
        if (shows(cps[size_t(j)]) && !has(k, cps[size_t(j)])) return false;
      }
      return true;
    };
    // The first face with the base and all its shown riders wins: if the primary has x but not
    // U+0301 and only face 2 has both, x goes to face 2. Without such a face the first choice
    // stays.
    if (end > i + 1 && f >= 0 && !holds_riders(f)) {
      for (int k = 0; k < faces.size(); ++k) {
        if (has(k, cps[size_t(i)]) && holds_riders(k)) {
          f = k;
          break;
        }
      }
    }
    face[size_t(i)] = f >= 0 ? f : 0;
  }

  const std::vector<Run> runs = bidi_runs(cps, ctx.text_direction);
  const bool kern = ctx.font_kerning == Kerning::Normal || (ctx.font_kerning == Kerning::Auto && size >= 14);
  std::vector<hb_feature_t> features;
  if (!kern) {
    hb_feature_t off;
    if (hb_feature_from_string("kern=0", -1, &off)) features.push_back(off);
  }
  const std::vector<uint32_t> text32(cps.begin(), cps.end());
  hb_buffer_t* buf = hb_buffer_create();
  for (const Run& run : runs) {
    std::vector<std::pair<int, int>> pieces;
    for (int j = run.a; j < run.b;) {
      int k = j + 1;
      while (k < run.b && face[size_t(k)] == face[size_t(j)]) ++k;
      pieces.emplace_back(j, k);
      j = k;
    }
    // Pieces are cut in text order, but in an rtl run the last one stands leftmost.
    if (run.rtl) std::reverse(pieces.begin(), pieces.end());
    for (const auto& [p, q] : pieces) {
      const FaceRef& ref = faces[face[size_t(p)]];
      if (ref.ft == nullptr) continue;
      hb_buffer_clear_contents(buf);
      // The whole line goes in with only p to q to be shaped, so letters at a piece's edge see
      // their neighbours for joining, and the clusters count from the start of the line, as the
      // lookup in `cps` needs.
      hb_buffer_add_codepoints(buf, text32.data(), n, unsigned(p), q - p);
      hb_buffer_set_direction(buf, run.rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
      if (!ctx.language.empty()) hb_buffer_set_language(buf, hb_language_from_string(ctx.language.c_str(), -1));
      // Fills in just what is still unset, such as the script. Clearing the buffer dropped
      // direction and language, so both are set again before this for each piece.
      hb_buffer_guess_segment_properties(buf);
      hb_shape(caches.font(ref.ft, size), buf, features.empty() ? nullptr : features.data(), unsigned(features.size()));
      unsigned count = 0;
      const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
      const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, nullptr);
      for (unsigned g = 0; g < count; ++g) {
        const char32_t ch = info[g].cluster < unsigned(n) ? cps[info[g].cluster] : 0xFFFD;
        if (is_control(ch)) continue;
        // HarfBuzz's y goes up and the line's goes down, hence the minus; dividing by 64 turns its
        // units into pixels.
        out.push_back({face[size_t(p)], info[g].codepoint, ch, float(pos[g].x_offset) / 64.0f,
                       -float(pos[g].y_offset) / 64.0f, float(pos[g].x_advance) / 64.0f});
      }
    }
  }
  hb_buffer_destroy(buf);
  return out;
}

}  // namespace vask::ui_text
