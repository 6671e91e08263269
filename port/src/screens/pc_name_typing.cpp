#include "pc_name_typing.h"

#include "pc_grapheme.h"
#include "pc_text_standin.h"

namespace pc_name_typing {

namespace {

// The typed units as code points, the private-use codes turned back.
int32_t real_cps(const Name& name, uint32_t* out) {
  int32_t n = 0;
  for (int32_t i = 0; i < name.len && i < kNameUnits; ++i) out[n++] = pc_text_real(name.full[i]);
  return n;
}

// Lead bytes from 0xF0 take four bytes, from 0xE0 three, from 0x80 two; continuation bytes
// give their low six bits unchecked, and a sequence cut by the end uses what is there.
uint32_t decode_next(const uint8_t* s, int32_t len, int32_t* pos) {
  const uint8_t b = s[*pos];
  int32_t need = 0;
  uint32_t cp = b;
  if (b >= 0xF0) {
    need = 3;
    cp = b & 7;
  } else if (b >= 0xE0) {
    need = 2;
    cp = b & 15;
  } else if (b >= 0x80) {
    need = 1;
    cp = b & 31;
  }
  ++*pos;
  for (int32_t i = 0; i < need && *pos < len; ++i, ++*pos) cp = (cp << 6) | (s[*pos] & 63);
  return cp;
}

}  // namespace

int32_t add_unit(Name& name, uint16_t unit) {
  if (name.len >= kNameUnits - 1) return PC_GRAPHEME_FULL;
  uint32_t cps[kNameUnits];
  const int32_t n = real_cps(name, cps);
  const int32_t r = pc_grapheme_append(cps, n, pc_text_real(unit), kNameMax, kHiddenMax);
  if (r != PC_GRAPHEME_ADDED) return r;
  name.full[name.len++] = unit;
  name.full[name.len] = 0;
  return 0;
}

int32_t letters(const Name& name) {
  uint32_t cps[kNameUnits];
  return pc_grapheme_count(cps, real_cps(name, cps));
}

bool delete_last(Name& name) {
  if (name.len <= 0) return false;
  uint32_t cps[kNameUnits];
  name.len = pc_grapheme_last(cps, real_cps(name, cps));
  name.full[name.len] = 0;
  return true;
}

Typed type_text(Name& name, const char* utf8, int32_t len, uint16_t space, bool (*drawable)(uint32_t), bool shaped) {
  Typed t;
  const uint8_t* s = reinterpret_cast<const uint8_t*>(utf8);
  bool joined = false;  // a joiner was dropped: the letter it joins goes too
  for (int32_t pos = 0; s != nullptr && pos < len && s[pos] != 0;) {
    const uint32_t c = decode_next(s, len, &pos);
    if (!shaped) {
      if (c == 0x200D) {
        joined = true;
        continue;
      }
      if (pc_text_is_modifier(c) != 0) continue;
      if (joined) {
        joined = false;
        continue;
      }
    }
    uint16_t unit = 0;
    if (c == 0x20 || c == 0x3000) {
      unit = space;
    } else {
      if (c == 0 || (drawable != nullptr && !drawable(c))) continue;
      unit = c > 0xFFFF ? pc_text_standin(c) : uint16_t(c);
      if (unit == 0) continue;
    }
    if (t.capped > 0) {
      ++t.capped;
      continue;
    }
    const int32_t r = add_unit(name, unit);
    if (r == 0) {
      ++t.typed;
    } else if (r == PC_GRAPHEME_CAPPED) {
      ++t.lost;
    } else {
      ++t.capped;
    }
  }
  return t;
}

}  // namespace pc_name_typing
