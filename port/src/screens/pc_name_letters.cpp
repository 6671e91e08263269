/*
 * Folds a typed name into letters the game's fonts draw, using the game's service table for the
 * space, the length limit, the font and the species check. ts_name runs the fold, asking ts_safe
 * about each unit and plain_form for a replacement when that fails. Each service pointer is tested
 * first, so a missing one leads to a fallback.
 */
#include "pc_name_letters.h"

#include "doredo/byte_order.hpp"
#include "pc_name_keys.h"
#include "vask/bridge/game_ui.h"

namespace pc_name_letters {

namespace {

constexpr int32_t kFormMax = 16;
constexpr int32_t kNickname = 2;

// U+00C0-U+017F without their accents; 0 where the letter has no plain form.
constexpr char kLatin[] =
    "AAAAAA\0CEEEEIIIIDNOOOOO\0OUUUUY\0\0aaaaaa\0ceeeeiiiidnooooo\0ouuuuy\0y"  // C0-FF
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi\0\0JjKkkLlLlLlLlLlNnNnNnnNnOoOoOo\0\0"
    "RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";  // 100-17F

// The embedded zeros count as entries, hence sizeof. A digit right after \0 would merge into the
// escape and shift the table.
static_assert(sizeof(kLatin) - 1 == 0x180 - 0xC0, "one entry per letter of U+00C0-U+017F");

}  // namespace

uint16_t game_space() {
  const u16* t = pc_game_ui.msg_kxchar != nullptr ? pc_game_ui.msg_kxchar(kSpaceMessage) : nullptr;
  const uint16_t u = t != nullptr ? doredo::load_be16(t) : 0;
  return u != 0 ? u : 0x20;
}

bool game_symbol(uint32_t c) {
  return c == 0x03B1 || c == 0x03B2 || c == 0x2030 || c == 0x2031 || c == 0x25A1 || (c >= 0x337C && c <= 0x337E) ||
         c == 0xFF3E;
}

uint16_t plain_form(uint16_t c) {
  // U+00C9 reads entry 9, "E"; U+00C6 reads a zero, so it has no plain form.
  if (c >= 0xC0 && c < 0x180) return uint16_t(uint8_t(kLatin[c - 0xC0]));
  if (c >= 0xFF01 && c <= 0xFF5E) return uint16_t(c - 0xFF01 + 0x21);
  return 0;
}

bool ts_safe(uint16_t c, uint16_t space) {
  if (c == space) return true;
  if (game_symbol(c)) return false;
  const int32_t a = pc_game_ui.font_has != nullptr ? pc_game_ui.font_has(0, c) : -1;
  const int32_t b = pc_game_ui.font_has != nullptr ? pc_game_ui.font_has(4, c) : -1;
  // A negative answer means the font could not be asked, so printable ASCII and the keyboard's own
  // keys are accepted instead.
  if (a < 0 || b < 0) return (c >= 0x21 && c <= 0x7E) || pc_name_keys::on_pages(c);
  return a == 1 && b == 1;
}

int32_t ts_name(int32_t kind, const uint16_t* full, int32_t len, uint16_t* out, int32_t cap) {
  if (out == nullptr || cap <= 0) return 0;
  out[0] = 0;
  int32_t limit = pc_game_ui.name_max != nullptr ? pc_game_ui.name_max(kind) : 0;
  if (limit > cap - 1) limit = cap - 1;
  if (limit > kFormMax - 1) limit = kFormMax - 1;
  const uint16_t space = game_space();
  int32_t n = 0, i = 0;
  bool changed = false;
  // The limit counts letters kept, not units read, so dropped ones use up no room.
  for (; full != nullptr && i < len && n < limit; ++i) {
    const uint16_t c = full[i];
    if (ts_safe(c, space)) {
      out[n++] = c;
    } else if (const uint16_t plain = plain_form(c); plain != 0) {
      out[n++] = plain;
      changed = true;
    } else {
      changed = true;
    }
  }
  if (i < len) changed = true;
  // A fold that altered or cut the nickname may spell a species name, so letters come off the end
  // until it does not. If "ABCDE" were one, a folded "ABCDÉ" would end as "ABCD". An unaltered
  // name skips this.
  if (kind == kNickname && changed && pc_game_ui.is_species_name != nullptr) {
    u16 text[kFormMax];
    while (n > 0) {
      for (int32_t k = 0; k < n; ++k) doredo::store_be16(text + k, out[k]);
      doredo::store_be16(text + n, 0);
      if (pc_game_ui.is_species_name(text) == 0) break;
      --n;
    }
  }
  bool only_spaces = true;
  for (int32_t k = 0; k < n; ++k) only_spaces = only_spaces && out[k] == space;
  if (only_spaces) n = 0;
  out[n] = 0;
  return n;
}

}  // namespace pc_name_letters
