// What the name keyboard draws over the game's name-entry screen: the key grid and its
// space label, the labels beside it (the page strip, the Shift label, the key caps), and
// the name field: the typed name in any script in display order, the composition after
// it, the bars, the preview letter, the red flash and the input method's small words,
// which are pre-rendered into one texture (the word atlas) and drawn as menu sprites.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "doredo/byte_order.hpp"
#include "pc_font_render.h"
#include "pc_grapheme.h"
#include "pc_lowmem.h"
#include "pc_name_keyboard.h"
#include "pc_name_letters.h"
#include "pc_rtl.h"
#include "pc_screens.h"
#include "pc_text_atlas.h"
#include "pc_text_standin.h"

namespace pc_name_keyboard {

namespace {

using pc_name_keys::kLineX0;
using pc_name_keys::kLineY;
using pc_name_keys::kPitch;

// The game's draw callbacks enter through draw_grid, draw_label and draw_name, which return 0 at
// once when the keyboard is off. Letters go through a shared scratch buffer and the game's print
// call, while the input method's words come from an atlas that atlas_for must have built
// beforehand; a text missing there has width 0 and isn't drawn. draw_name joins the typed name and
// the composition, groups them into letters, orders them for display and places them on twelve
// slots. The keyboard state is shared, and drawing also writes the page strip's label positions
// back into it.
constexpr float kWordPx = 11.0f;
constexpr float kNumberPx = 9.0f;
constexpr int32_t kAtlasW = 512;
constexpr int32_t kAtlasMaxH = 1024;
constexpr int32_t kAtlasBuildsMax = 3;
constexpr uint32_t kAtlasTexture = 1330203972u;
constexpr int32_t kNameMax = 12;
constexpr uint32_t kComposeBar = 0xFFD64000u;
constexpr uint32_t kBarSprite = 131, kNextBarSprite = 130;
constexpr uint64_t kFlashMs = 600, kTooLongMs = 2000;

struct TextSprite {
  u8* record = nullptr;
  int32_t w = 0, h = 0;
};
// A position in this list is also the offset from kSpriteText0 under which the game asks for the
// sprite, so s_textIndex and s_texts have to be filled together.
std::vector<TextSprite> s_texts;
std::map<std::string, int32_t> s_textIndex;
std::string s_atlasLang;
bool s_atlasLangSet = false;
int32_t s_atlasBuilds = 0;

// The size is part of the key, so one text can exist at two sizes: "5" at 9 pixels becomes "5@90".
std::string text_key(const std::string& text, float size) { return text + "@" + std::to_string(int(size * 10)); }

// One low-memory buffer for texts the game prints this call (the game keeps no address).
u16* scratch() {
  static u16* buf = nullptr;
  if (buf == nullptr) buf = static_cast<u16*>(pc_lowmem_alloc(160 * 2));
  return buf;
}

// The result is valid until the next units_text or utf8_text call, because both write to the same
// buffer. Measure and print a text before making another.
u16* units_text(const uint16_t* units, int32_t n) {
  u16* t = scratch();
  if (t == nullptr) return nullptr;
  // Leaves room for the terminator within the buffer's 160 units.
  if (n > 158) n = 158;
  for (int32_t i = 0; i < n; ++i) doredo::store_be16(t + i, units[i]);
  doredo::store_be16(t + n, 0);
  return t;
}

u16* utf8_text(const std::string& s) {
  u16* t = scratch();
  if (t == nullptr) return nullptr;
  utf8_to_game(s.c_str(), t);
  return t;
}

// A measured size packs the width in the upper 16 bits and the height in the lower: 0x00400012 is
// 64 wide and 18 high. Going through uint32_t keeps the shift from carrying a sign.
int32_t rect_w(s32 r) { return int32_t(uint32_t(r) >> 16); }
int32_t rect_h(s32 r) { return int32_t(uint32_t(r) & 0xFFFF); }

int32_t measure(const u16* text) {
  return pc_game_ui.measure_kx != nullptr && text != nullptr ? rect_w(pc_game_ui.measure_kx(text)) : 0;
}

void print(int32_t x, int32_t y, uint32_t colour, const u16* text) {
  if (pc_game_ui.print_kx != nullptr && text != nullptr) pc_game_ui.print_kx(x, y, colour, text);
}

// Lists what the atlas can hold. Drawing looks texts up by their exact wording and size, so a word
// added to the drawing code must be added here as well, with the same arguments.
std::vector<std::pair<std::string, float>> ime_texts() {
  std::vector<std::pair<std::string, float>> out;
  out.emplace_back(game_text("game.name_entry.ime_help"), kWordPx);
  out.emplace_back(game_text_with("game.name_entry.ime_too_long", "n", "12"), kWordPx);
  for (const char* mark : {"あ", "가", "中"}) {
    out.emplace_back(game_text_with("game.name_entry.ime_tag", "mark", mark), kWordPx);
  }
  for (char d = '0'; d <= '9'; ++d) out.emplace_back(std::string(1, d), kNumberPx);
  return out;
}

struct Cell {
  std::string key;
  int32_t x, y, w, h;  // the cell in the texture, even sizes
  int32_t pw, ph;  // the picture inside it
  std::vector<uint8_t> coverage;
};

// Renders the words at twice their size, packs them in rows from left to right, and gives each one
// a sprite row that shares the texture but has its own origin and size. The earlier list is
// replaced even when the texture can't be made.
void build_atlas(const std::string& lang) {
  std::vector<Cell> cells;
  int32_t x = 0, y = 0, row_h = 0;
  for (const auto& [text, size] : ime_texts()) {
    int w = 0, h = 0, base = 0;
    uint8_t* px = pc_font_render_line(text.c_str(), size * 2, 100, 650, &w, &h, &base);
    // The limit of 508 leaves room for the border: a width of 508 gives a cell of 510, which still
    // fits in 512.
    if (px == nullptr || w > kAtlasW - 4 || h <= 0 || w <= 0) {
      free(px);
      continue;
    }
    Cell c;
    c.key = text_key(text, size);
    // Rounds up to an even size with at least one clear pixel on each side of the picture, so
    // neighbouring words don't bleed into each other when scaled. Widths 13 and 14 both give 16.
    // Even sizes also halve exactly for drawing.
    c.w = (w + 3) & ~1;
    c.h = (h + 3) & ~1;
    // The next row starts below the tallest cell of the one just finished.
    if (x + c.w > kAtlasW) {
      y += row_h;
      x = 0;
      row_h = 0;
    }
    if (y + c.h > kAtlasMaxH) {
      free(px);
      break;
    }
    c.x = x;
    c.y = y;
    c.pw = w;
    c.ph = h;
    c.coverage.assign(px, px + size_t(w) * size_t(h));
    free(px);
    x += c.w;
    if (c.h > row_h) row_h = c.h;
    cells.push_back(std::move(c));
  }
  // The texture is stored in 4 x 4 tiles, so the height is rounded up to a multiple of 4. An empty
  // atlas still gets 4 lines.
  int32_t height = (y + row_h + 3) & ~3;
  if (height <= 0) height = 4;
  std::vector<uint8_t> rgba(size_t(kAtlasW) * size_t(height) * 4, 0);
  for (const Cell& c : cells) {
    for (int32_t j = 0; j < c.ph; ++j) {
      for (int32_t i = 0; i < c.pw; ++i) {
        // The extra 1 in both directions moves the picture inside its cell's clear border.
        uint8_t* o = &rgba[(size_t(c.y + 1 + j) * kAtlasW + size_t(c.x + 1 + i)) * 4];
        o[0] = o[1] = o[2] = 255;
        o[3] = c.coverage[size_t(j) * size_t(c.pw) + size_t(i)];
      }
    }
  }
  s_texts.clear();
  s_textIndex.clear();
  // The build number is added to the texture id, so a rebuilt atlas doesn't reuse the id of an
  // earlier one.
  u8* base_row = make_sprite(kAtlasTexture + uint32_t(s_atlasBuilds), kAtlasW, height, rgba.data());
  for (const Cell& c : cells) {
    // Indexes from kTextSprites on lie outside the range set aside for words.
    if (base_row == nullptr || int32_t(s_texts.size()) >= kTextSprites) break;
    u8* row = static_cast<u8*>(pc_lowmem_alloc(24));
    if (row == nullptr) break;
    memcpy(row, base_row, 24);
    doredo::store_be16(row + 8, uint16_t(c.x));
    doredo::store_be16(row + 10, uint16_t(c.y));
    doredo::store_be16(row + 12, uint16_t(c.w));
    doredo::store_be16(row + 14, uint16_t(c.h));
    s_textIndex[c.key] = int32_t(s_texts.size());
    // Half the cell's size is the size on screen, as the text was rendered at double size.
    s_texts.push_back({row, c.w / 2, c.h / 2});
  }
  fprintf(stderr, "[name_keyboard] the IME words: %zu texts in one %dx%d texture (%s)%s\n", s_texts.size(), kAtlasW,
          height, lang.c_str(), base_row != nullptr ? "" : ": the texture couldn't be made, the words are left out");
}

const TextSprite* text_sprite(const std::string& text, float size) {
  const auto it = s_textIndex.find(text_key(text, size));
  return it != s_textIndex.end() ? &s_texts[size_t(it->second)] : nullptr;
}

uint32_t with_alpha(uint32_t rgb, uint32_t alpha) { return (rgb & 0xFFFFFF00u) | (alpha & 0xFF); }

void draw_ime_words(u8* window, uint32_t alpha) {
  const ImeState& ime = state().ime;
  int32_t lang = 0;
  // The status call stands first so that it runs, and can report the language, even while the test
  // switch is on.
  const bool open = pc_ime_win32_status(&lang) || ime_test_on();
  const uint32_t first = ime.comp.empty() ? 0 : pc_text_real(ime.comp[0]);
  const char* mark = pc_ime_mark(lang, open, first);
  if (mark != nullptr && pc_game_ui.fill_rect != nullptr) {
    const std::string tag = game_text_with("game.name_entry.ime_tag", "mark", mark);
    const int32_t w = text_width(tag, kWordPx);
    const int32_t u = w + 8;
    const uint32_t pill = with_alpha(0xDCE0E600u, alpha * 230 / 255);
    // Three overlapping rectangles, each a different width and height, make a pill with stepped
    // corners. For a text 20 wide they span 252 to 276, 250 to 278 and 251 to 277, all centred on
    // 264, where the tag is drawn.
    pc_game_ui.fill_rect(s16(272 - w), -29, s16(w + 4), 14, pill, pill);
    pc_game_ui.fill_rect(s16(278 - u), -27, s16(u), 10, pill, pill);
    pc_game_ui.fill_rect(s16(279 - u), -28, s16(u - 2), 12, pill, pill);
    draw_text(window, tag, kWordPx, 278 - u / 2, -28, with_alpha(0x28303800u, alpha));
  }
  const uint64_t now = now_ms();
  // The too-long notice takes the place of the help line for two seconds. Help shows only while
  // something is being composed and there are no candidates.
  if (ime.flash_at != 0 && ime.flash_full && now - ime.flash_at < kTooLongMs) {
    draw_text(window, game_text_with("game.name_entry.ime_too_long", "n", "12"), kWordPx, 134, 45,
              with_alpha(0xFFD0D000u, alpha));
  } else if (!ime.comp.empty() && ime.cands.empty()) {
    draw_text(window, game_text("game.name_entry.ime_help"), kWordPx, 134, 45, with_alpha(0xFFFFFF00u, alpha));
  }
}

// Slots lie 21.5 pixels apart, rounded down: 0, 21, 43, 64 and so on, up to 236 for slot 11.
int32_t slot_x(int32_t i) { return i * 43 / 2; }

}  // namespace

void atlas_for(const std::string& lang) {
  // Each change of language uses up a build, including a return to an earlier one. After the
  // third, the last atlas stays in use whatever the language.
  if ((s_atlasLangSet && s_atlasLang == lang) || s_atlasBuilds >= kAtlasBuildsMax) return;
  // Leaving before the language is recorded lets a later call try again once the game's functions
  // are ready.
  if (pc_game_ui.ready == 0 || pc_game_ui.texture_create == nullptr) return;
  ++s_atlasBuilds;
  s_atlasLang = lang;
  s_atlasLangSet = true;
  build_atlas(lang);
}

u8* text_sprite_row(int32_t i) { return i >= 0 && i < int32_t(s_texts.size()) ? s_texts[size_t(i)].record : nullptr; }
int32_t text_sprite_count() { return int32_t(s_texts.size()); }

int32_t text_width(const std::string& text, float size) {
  const TextSprite* t = text_sprite(text, size);
  return t != nullptr ? t->w : 0;
}

// x is the text's horizontal centre and y its top edge. The low byte of colour carries the alpha.
void draw_text(u8* window, const std::string& text, float size, int32_t x, int32_t y, uint32_t colour) {
  const auto it = s_textIndex.find(text_key(text, size));
  if (it == s_textIndex.end() || pc_game_ui.draw_sprite_sized == nullptr) return;
  const TextSprite& t = s_texts[size_t(it->second)];
  pc_game_ui.draw_sprite_sized(s16(x - t.w / 2), s16(y), s16(t.w), s16(t.h), colour, window,
                               kSpriteText0 + uint32_t(it->second));
}

// Returns 1 when it has drawn the grid itself and 0 when the keyboard is off. Letters are centred
// on their key positions, and positions without a plain letter key are skipped.
s32 draw_grid(void* w) {
  if (!enabled()) return 0;
  u8* window = static_cast<u8*>(w);
  const State& k = state();
  const uint32_t colour = 0xFFFFFF00u | window_alpha(window);
  for (int32_t line = 0; line < pc_name_keys::kLines; ++line) {
    for (int32_t pos = 0; pos < (line == 3 ? 7 : 10); ++pos) {
      char32_t c = 0;
      if (pc_name_keys::key_at(k.keys, line, pos, &c) != 1) continue;
      const uint16_t unit = uint16_t(c);
      u16* text = units_text(&unit, 1);
      const int32_t tw = measure(text);
      print(kLineX0[line] + kPitch * pos - tw / 2, kLineY[line], colour, text);
    }
  }
  u16* label = utf8_text(game_text("game.name_entry.space"));
  const int32_t tw = measure(label);
  const bool keys = k.keys_look;
  u8* sprite = keys ? cap_sprite() : badge_sprite();
  if (sprite != nullptr && pc_game_ui.draw_sprite != nullptr) {
    // The picture is 20 wide and followed by a gap of 5, so picture and label are centred
    // together: a label 40 wide puts the picture at 361 and the text at 386, ending at 426.
    const int32_t px = 393 - (tw + 25) / 2;
    // The two heights put both pictures on the same middle line: 113 + 12 / 2 and 107 + 24 / 2 are
    // both 119.
    pc_game_ui.draw_sprite(s16(px), s16(keys ? 113 : 107), window, keys ? kSpriteSpace : kSpriteY);
    print(px + 25, 105, colour, label);
  } else {
    print(393 - tw / 2, 105, colour, label);
  }
  return 1;
}

// Label 0 is the Shift label, 1 the page strip, and 2 and 3 get just a key cap. For those two it
// returns 0, the same answer as when the keyboard is off.
s32 draw_label(s32 which, void* w, void* draw) {
  if (!enabled()) return 0;
  u8* window = static_cast<u8*>(w);
  State& k = state();
  const uint32_t alpha = window_alpha(window);
  if (which == 2 || which == 3) {
    draw_key_cap(window, which - 1);
    return 0;
  }
  if (which == 0) {
    draw_key_cap(window, 0);
    if (draw == nullptr) return 0;
    int16_t bottom = 0;
    memcpy(&bottom, static_cast<u8*>(draw) + kDrawBottom, 2);
    const uint32_t colour = (k.keys.shift ? 0x46E64600u : 0xFFFFFF00u) | alpha;
    if (k.keys.page == pc_name_keys::kPageSymbols) {
      u16* text = utf8_text(game_text("game.name_entry.more"));
      const int32_t h = pc_game_ui.measure_kx != nullptr && text != nullptr ? rect_h(pc_game_ui.measure_kx(text)) : 0;
      // The text is placed by its bottom edge, so its measured height is subtracted from the
      // bottom taken out of the draw record.
      print(0, bottom - h, colour, text);
    } else if (pc_game_ui.msg_print != nullptr) {
      // The comparison pairs Shift with an empty name: 12016 is chosen for Shift on with no name
      // typed, or off with one, and 12017 for the other two cases.
      const uint32_t key = k.keys.shift == (k.name.len == 0) ? 12016 : 12017;
      const int32_t h = pc_game_ui.msg_rect != nullptr ? rect_h(pc_game_ui.msg_rect(key)) : 0;
      pc_game_ui.msg_print(0, bottom - h, s32(colour), key);
    }
    return 1;
  }
  if (which != 1) return 0;
  int32_t x = 8;
  for (int32_t i = 0; i < pc_name_keys::kStripLabels; ++i) {
    const char* name = i == 0 ? "L" : i == 4 ? "R" : pc_name_keys::kTabs[i - 1];
    u16* text = utf8_text(name);
    const int32_t tw = measure(text);
    uint32_t colour = 0x3C424A00u;
    // The three middle labels are the pages, with the current one in its own colour; the two outer
    // labels keep the default.
    if (i >= 1 && i <= 3) colour = i - 1 == k.keys.page ? 0x00509100u : 0x8CA0B400u;
    print(x, 0, colour | alpha, text);
    // The label's extent is saved in screen coordinates while x itself is relative to the window.
    // A label 10 wide covers 8 to 18, and the next starts at 40.
    k.keys.strip_x0[i] = x + pc_name_keys::kStripX;
    k.keys.strip_x1[i] = x + tw + pc_name_keys::kStripX;
    x += tw + 22;
  }
  draw_choices(window);
  return 1;
}

// Handles type 10 as the name field; for other types it sets the draw record's alpha to 0 and
// reports them as handled. From then on the work runs in stages: collect the text, count letters,
// order them, assign slots, then draw bars and letters.
s32 draw_name(void* w, void* d, s32 type) {
  if (!enabled()) return 0;
  u8* window = static_cast<u8*>(w);
  u8* draw = static_cast<u8*>(d);
  if (type != 10) {
    if (draw != nullptr) draw[kDrawAlpha] = 0;
    return 1;
  }
  if (draw != nullptr) draw[kDrawAlpha] = 255;
  PcNameEntryView v;
  if (!view_of(window, &v)) return 1;
  const bool done = window[kWindowDone] != 0;
  State& k = state();
  // A window not seen before gets fresh state before any of it is read; a finished window doesn't
  // trigger this.
  if (window != k.window && !done) fresh(window, v);
  const uint32_t alpha = window_alpha(window);
  const uint32_t pulse = pc_game_ui.name_pulse != nullptr ? pc_game_ui.name_pulse(window) : 255;
  const PcGameUi& t = pc_game_ui;

  // The shown text: the typed name, then what of the composition fits.
  constexpr int32_t kCap = pc_name_typing::kNameUnits + 64;
  uint32_t cps[kCap];
  uint16_t units[kCap];
  int32_t n = 0;
  for (; n < k.name.len; ++n) {
    units[n] = k.name.full[n];
    cps[n] = pc_text_real(units[n]);
  }
  for (size_t i = 0; !done && i < k.ime.comp.size() && n < kCap; ++i) {
    const uint32_t c = pc_text_real(k.ime.comp[i]);
    const int r = pc_grapheme_append(cps, n, c, kNameMax, pc_name_typing::kHiddenMax);
    // A full name ends the composition here, while a capped unit is dropped alone and the
    // following ones are still tried.
    if (r == PC_GRAPHEME_FULL) break;
    if (r == PC_GRAPHEME_CAPPED) continue;
    cps[n] = c;
    units[n++] = k.ime.comp[i];
  }
  const int32_t comp = n - k.name.len;
  uint8_t starts[kCap];
  const int32_t total_letters = pc_grapheme_starts(cps, n, starts);
  int32_t letter_of[kCap];
  int32_t typed_letters = 0;
  for (int32_t i = 0, l = -1; i < n; ++i) {
    if (starts[i] != 0) ++l;
    letter_of[i] = l < 0 ? 0 : l;
    // A composed mark that joins the last typed letter counts as typed. With "ab" typed and an
    // accent plus "c" composed, the letters are 0, 1, 1, 2 and typed_letters is 2, so only "c" is
    // marked as composed.
    if (i < k.name.len) typed_letters = letter_of[i] + 1;
  }

  // Display order.
  PcShapedItem items[kCap];
  int32_t m = -1;
  if (n > 0 && pc_shape_needed(cps, n) != 0) m = pc_shape_name(cps, n, items, kCap);
  // The shaper's bidi pass and the table pass may disagree on a name's first strong letter;
  // the direction follows whichever ordered the items.
  const bool rtl = n > 0 && (m >= 0 ? pc_shape_base_rtl(cps, n) : pc_rtl_base_rtl(cps, n)) != 0;
  // Used when no shaping is needed or the shaper failed: each item then stands for one code point,
  // with the same logical position as its first and last.
  if (m < 0) {
    uint32_t out[kCap];
    int32_t v2l[kCap];
    m = n > 0 ? pc_rtl_display(cps, n, out, v2l, 0) : 0;
    for (int32_t i = 0; i < m; ++i) items[i] = PcShapedItem{out[i], 0, v2l[i], v2l[i]};
  }
  struct Piece {
    int32_t a, b, first_item, items;
  };
  std::vector<Piece> pieces;
  for (int32_t i = 0; i < m; ++i) {
    const int32_t f = items[i].first >= 0 && items[i].first < n ? items[i].first : 0;
    const int32_t l = items[i].last >= 0 && items[i].last < n ? items[i].last : f;
    int32_t a = letter_of[f], b = letter_of[l];
    if (a > b) std::swap(a, b);
    // Items that share a letter with the previous piece are merged into it, so a base and its
    // marks are printed as one text. An item for letters 1 to 2 followed by one for letter 2 gives
    // a single piece with two items.
    if (!pieces.empty() && a <= pieces.back().b && b >= pieces.back().a) {
      Piece& p = pieces.back();
      p.a = a < p.a ? a : p.a;
      p.b = b > p.b ? b : p.b;
      ++p.items;
    } else {
      pieces.push_back({a, b, i, 1});
    }
  }
  int32_t used = 0;
  // A piece takes one slot for each letter it covers, so a ligature of two letters still uses two
  // slots.
  for (const Piece& p : pieces) used += p.b - p.a + 1;
  if (used > kNameMax) used = kNameMax;
  int32_t next = -1;
  // With three slots used, the next letter goes to slot 3, or to slot 8 in a right-to-left name,
  // whose letters fill 9 to 11. A full name has no next slot and keeps -1.
  if (!done && total_letters < kNameMax) next = rtl ? kNameMax - 1 - used : used;
  if (n == 0 && !done) next = rtl ? kNameMax - 1 : 0;

  bool compose_slot[kNameMax] = {};
  std::vector<int32_t> piece_slot(pieces.size(), 0);
  // Pieces are in display order, so slots are given out left to right in both directions; a
  // right-to-left name just starts further in so that it ends at the last slot.
  for (size_t i = 0, at = size_t(rtl ? kNameMax - used : 0); i < pieces.size(); ++i) {
    const int32_t count = pieces[i].b - pieces[i].a + 1;
    piece_slot[i] = int32_t(at);
    int32_t comp_letters = 0;
    for (int32_t l = pieces[i].a; l <= pieces[i].b; ++l) comp_letters += l >= typed_letters ? 1 : 0;
    for (int32_t j = 0; j < comp_letters; ++j) {
      // Composed letters come last in reading order, which is the right end of a piece, or the
      // left end in a right-to-left name. For a piece of three at slot 4 with one composed letter,
      // that is slot 6 or slot 4.
      const int32_t slot = rtl ? int32_t(at) + j : int32_t(at) + count - 1 - j;
      if (slot >= 0 && slot < kNameMax) compose_slot[slot] = true;
    }
    at += size_t(count);
  }

  uint32_t ink = 0xFFFFFF00u;
  const uint64_t now = now_ms();
  if (k.ime.flash_at != 0 && now - k.ime.flash_at < kFlashMs && t.fill_rect != nullptr) {
    const uint64_t elapsed = now - k.ime.flash_at;
    // Fades from 150 to 0 over the flash time: at 300 ms and full window alpha it gives 75. The
    // check against kFlashMs above keeps the unsigned subtraction from going below zero.
    const uint32_t a = uint32_t(alpha * (150 - 150 * elapsed / kFlashMs) / 255);
    t.fill_rect(-14, -11, 296, 50, with_alpha(0xD0283000u, a), with_alpha(0xD0283000u, a));
    ink = 0xFFC8C800u;
  }
  if (t.draw_sprite_sized != nullptr) {
    for (int32_t i = 0; i < kNameMax; ++i) {
      // The bar for the next letter pulses; the others have the window's steady alpha, tinted
      // where the slot holds a composed letter.
      if (i == next) {
        t.draw_sprite_sized(s16(slot_x(i) - 1), 26, 19, 3, with_alpha(0xFFFFFF00u, alpha * pulse / 255), window,
                            kNextBarSprite);
      } else {
        t.draw_sprite_sized(s16(slot_x(i) - 1), 26, 19, 3,
                            with_alpha(compose_slot[i] ? kComposeBar : 0xFFFFFF00u, alpha), window, kBarSprite);
      }
    }
  }
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    uint16_t text[kCap];
    int32_t tn = 0;
    for (int32_t j = 0; j < p.items && tn < kCap - 1; ++j) {
      const PcShapedItem& it = items[p.first_item + j];
      if (it.cluster != 0) {
        text[tn++] = it.cluster;
      } else if (it.first >= 0 && it.first < n && cps[it.first] == it.cp) {
        text[tn++] = units[it.first];
      } else {
        text[tn++] = it.cp > 0xFFFF ? pc_text_standin(it.cp) : uint16_t(it.cp);
      }
    }
    u16* shown = units_text(text, tn);
    const int32_t tw = measure(shown);
    const int32_t first = piece_slot[i];
    int32_t last = first + (p.b - p.a);
    if (last > kNameMax - 1) last = kNameMax - 1;
    // Centres the text over the bars of its slots. For slots 2 and 3, at 43 and 64, the middle is
    // 52 + 10 = 62, and their bars run from 42 to 82.
    const int32_t x = (slot_x(first) + slot_x(last) - 2) / 2 - tw / 2 + 10;
    // The flash tints pieces that begin with a typed letter; pieces made purely of composition
    // stay white.
    print(x, 0, with_alpha(p.a < typed_letters ? ink : 0xFFFFFF00u, alpha), shown);
  }
  if (!done) {
    draw_ime_words(window, alpha);
    char32_t c = 0;
    const pc_name_keys::Pointer ptr = pointer(v);
    // The preview shows the letter under the pointer in the next slot. It is left out while a
    // composition or candidates are shown, in the keyboard look, and when the name is full.
    if (comp == 0 && k.ime.cands.empty() && !k.keys_look && next >= 0 &&
        pc_name_keys::key_at(k.keys, ptr.line, ptr.pos, &c) == 1) {
      const uint16_t unit = uint16_t(c);
      u16* letter = units_text(&unit, 1);
      const int32_t tw = measure(letter);
      // Adding 9 matches the centre used for a piece in a single slot, so the letter doesn't jump
      // when it is typed.
      print(slot_x(next) - tw / 2 + 9, 0, 0x00FF0000u | (alpha * pulse / 255), letter);
    }
  }
  return 1;
}

}  // namespace pc_name_keyboard
