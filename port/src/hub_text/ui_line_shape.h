// The UI text engine's line shaping: the port's screens draw lines in any script and mix
// them with emoji, so each line of UTF-8 is given a face per letter from a chain (the
// drawing face first, then the fallback faces in the order they were added), with marks,
// selectors, modifiers, tags and joined sequences kept with their letter in a face that has
// all of them; it is split into bidirectional runs (FriBidi) and each run is shaped piece by
// piece with HarfBuzz, the whole line being the context. The font engine's face handles
// call it when they measure and when they draw a line. One thread: the one that draws the UI.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vask::ui_text {

enum class Direction { Auto = 0, Ltr = 1, Rtl = 2 };
enum class Kerning { Auto = 0, Normal = 1, None = 2 };

// What a line is shaped with besides its text; letter spacing is the caller's to apply.
struct ShapingContext {
  std::string language;  // BCP 47, empty: HarfBuzz guesses
  Direction text_direction = Direction::Auto;
  Kerning font_kerning = Kerning::Auto;
  float letter_spacing = 0.0f;
};

// One face of the chain; a null face is a chain entry that can't be used.
struct FaceRef {
  FT_Face ft = nullptr;
};

// The chain of one line's faces: entry 0 is the drawing face, entry i (1 and up) the
// fallback face i - 1, loaded the first time it is asked for and never asked for again.
class Faces {
 public:
  using Loader = std::function<FaceRef(int fallback)>;
  Faces(FaceRef primary, int fallbacks, Loader load);
  int size() const { return int(m_list.size()); }
  const FaceRef& operator[](int i);

 private:
  Loader m_load;
  std::vector<FaceRef> m_list;
  std::vector<uint8_t> m_loaded;
};

// One shaped glyph, in pixels of the line's size; y grows downward.
struct LineGlyph {
  int32_t face;  // chain index
  uint32_t gid;
  char32_t ch;  // the first code point of its cluster
  float x_off;
  float y_off;
  float x_adv;
};

// What shaping keeps between lines: the chain index of each code point that starts a
// cluster (-1: no face has it), a HarfBuzz font per FreeType face and size, and the lines
// shaped lately (a screen draws and measures the same labels every frame). The font
// provider owns them and clears them when it shuts down and whenever a fallback face is
// added, so that neither a dead face's font nor an answer about an older chain is used.
class ShapeCaches {
 public:
  ShapeCaches() = default;
  ~ShapeCaches();
  ShapeCaches(const ShapeCaches&) = delete;
  ShapeCaches& operator=(const ShapeCaches&) = delete;

  void clear();
  // The face's HarfBuzz font at `size` pixels (HarfBuzz's OpenType functions, scale
  // size × 64), made once.
  hb_font_t* font(FT_Face face, int size);
  std::unordered_map<char32_t, int>& fallback() { return m_fallback; }
  size_t font_count() const { return m_fonts.size(); }
  // The line shaped on `face` (the chain's drawing face) at `size` in `ctx`, kept from an
  // earlier call over the same chain; null when none is kept.
  const std::vector<LineGlyph>* kept_line(FT_Face face, int size, const ShapingContext& ctx, std::string_view text);
  // Keeps a line for kept_line; the lines kept are bounded, the oldest set dropped whole.
  void keep_line(FT_Face face, int size, const ShapingContext& ctx, std::string_view text,
                 const std::vector<LineGlyph>& line);
  size_t kept_line_count() const { return m_lines.size(); }
  static constexpr size_t kKeptLines = 4096;

 private:
  std::unordered_map<char32_t, int> m_fallback;
  std::unordered_map<std::string, std::vector<LineGlyph>> m_lines;
  std::string m_key;  // the key being looked up, its storage reused
  std::map<std::pair<FT_Face, int>, hb_font_t*> m_fonts;
};

// The next code point of UTF-8 text at `pos`, which it advances: a well-formed sequence
// gives its code point; any other byte gives U+FFFD and advances by one.
char32_t decode_utf8(std::string_view text, size_t* pos);

// Whether the code point rides on the one before it (joiners, selectors, skin tones,
// tags, the keycap and every combining mark).
bool rides(char32_t c);

// The line's glyphs in visual order, left to right.
std::vector<LineGlyph> shape_line(std::string_view text, Faces& faces, int size, const ShapingContext& ctx,
                                  ShapeCaches& caches);

}  // namespace vask::ui_text
