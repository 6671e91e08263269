// Fonts and the letter atlas. Font files and glyph tables are read big-endian in place;
// every letter shown is copied into the atlas again each frame, so nothing is cached
// but the missing-glyph reports and the port's font metrics.
#include "msg/kx_font.h"

#include <stdint.h>
#include <string.h>

#include "kx/kx_gfx.h"
#include "kx/kx_mem.h"
#include "msg_internal.h"
#include "pelorin/os_stubs.h"
#include "vask/bridge/startup.h"
#include "vask/bridge/text.h"

namespace {

constexpr u32 kAtlasSize = 512;

FontSlot* slots() { return kx_ptr<FontSlot>(_pMw->fonts); }

FontSlot* slot_of(u16 id) {
  FontSlot* all = slots();
  for (u16 i = 0; all != nullptr && i < _pMw->fontCount; ++i) {
    if (all[i].bank != nullptr && all[i].id == id) return &all[i];
  }
  return nullptr;
}

// A font record's fields; the bank starts 8 bytes in.
u16 record_id(const u8* r) { return doredo::load_be16(r); }
u32 record_next(const u8* r) { return doredo::load_be32(r + 4); }
u8* bank_of(u8* r) { return r + 8; }
u16 bank_count(const u8* b) { return doredo::load_be16(b); }
u8* bank_next(const u8* b) { return kx_ptr<u8>(doredo::load_be32(b + 8)); }
u8* bank_previous(const u8* b) { return kx_ptr<u8>(doredo::load_be32(b + 12)); }
void set_next(u8* b, const u8* v) { doredo::store_be32(b + 8, v != nullptr ? msg_addr(v) : 0); }
void set_previous(u8* b, const u8* v) { doredo::store_be32(b + 12, v != nullptr ? msg_addr(v) : 0); }
const u8* glyph_at(const u8* b, u32 i) { return b + 16 + 8 * i; }

const u8* search(const u8* bank, u16 code) {
  u32 low = 0;
  u32 high = bank_count(bank);
  while (low < high) {
    const u32 middle = (low + high) >> 1;
    const u16 c = doredo::load_be16(glyph_at(bank, middle));
    if (c == code) return glyph_at(bank, middle);
    if (c < code) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return nullptr;
}

const u8* glyph_pixels(const u8* bank, const u8* glyph) {
  return bank + doredo::load_be32(bank + 4) + (doredo::load_be32(glyph + 4) & 0xFFFFFF);
}
s16 glyph_offset(const u8* glyph) { return s8(glyph[4]); }

// A font file holds a few records; a chain longer than this is damaged (the walk follows
// `next` forward, so a font of unknown size would otherwise be read until it faults).
constexpr u32 kMaxFontRecords = 64;

bool s_quiet = false;  // set while closing: a font refused at its opening was never open

bool refuse_font(const u8* font, const char* why, u32 record, u32 value) {
  if (!s_quiet)
    KXlogWrite("[font] font at %08x not opened: record %d %s (%d)\n", msg_addr(font), s32(record), why, s32(value));
  return false;
}

// Every record of a font from the disc, checked before any of its banks opens: in a block
// of the engine heap, each record's head, its bank's head and glyph table and every
// glyph's pixels lie inside the block. A font outside the heap is the game's own data: its
// chain is only bounded in length, and in every font each record starts past the link
// words that opening the one before it writes.
bool font_fits(const u8* font) {
  uint64_t extent = KXmemPcBlockExtent(font);
  if (extent == 0) return refuse_font(font, "is not in a live block of the heap", 0, 0);
  // The game's own fonts are game data the start-up filled: read no further than their
  // object, whatever the disc's bytes claim.
  if (extent == UINT64_MAX && pc_data_extent(font) != 0) extent = pc_data_extent(font);
  const bool sized = extent != UINT64_MAX;
  uint64_t at = 0;
  for (u32 n = 0;; ++n) {
    if (n == kMaxFontRecords) return refuse_font(font, "is one more than a font holds", n, kMaxFontRecords);
    if (sized && at + 8 > extent) return refuse_font(font, "starts past the end of its block", n, s32(at));
    const u8* record = font + at;
    if (record_id(record) == 0xFFFF) return true;
    if (sized) {
      const u8* bank = record + 8;
      if (at + 8 + 16 > extent) return refuse_font(font, "has its bank's head past the end", n, s32(at));
      const u32 count = bank_count(bank);
      if (at + 8 + 16 + 8ull * count > extent) return refuse_font(font, "has glyphs past the end", n, s32(count));
      const uint64_t pixels = at + 8 + doredo::load_be32(bank + 4);
      for (u32 i = 0; i < count; ++i) {
        const u8* g = glyph_at(bank, i);
        const uint64_t bytes = uint64_t((g[2] + 1) / 2) * g[3];
        if (pixels + (doredo::load_be32(g + 4) & 0xFFFFFF) + bytes > extent)
          return refuse_font(font, "has a glyph's pixels past the end", n, s32(i));
      }
    }
    const u32 next = record_next(record);
    if (next == 0) return true;
    // Opening a record writes its bank's links (bytes 16 to 23): the next record must
    // start past this one's bank head and glyph table, or opening it would rewrite glyphs
    // already checked.
    if (next < 24 + 8ull * bank_count(record + 8))
      return refuse_font(font, "has the next record inside its glyph table", n, s32(next));
    at += next;
  }
}

// Missing-glyph reports: a bit per code for fonts 0-7, the last one for the others.
u8 s_reported[8][65536 / 8];
u32 s_lastMissing = 0xFFFFFFFFu;
u32 s_lastClosedFont = 0xFFFFFFFFu;

struct Metrics {
  bool known = false;
  s16 baseline = 0;
  s16 capHeight = 0;
};
Metrics s_metrics[8];

// The byte of the tiled 4-bit atlas that holds texel (x, y) (and its neighbour).
inline u8* atlas_byte(u8* image, s32 x, s32 y) {
  return image + ((y >> 3) * 64 + (x >> 3)) * 32 + (((y & 7) * 8 + (x & 7)) >> 1);
}

// One texel of the atlas; outside it, nothing.
void put_texel(u8* image, s32 x, s32 y, u8 v) {
  if (x < 0 || y < 0 || x >= s32(kAtlasSize) || y >= s32(kAtlasSize)) return;
  u8* p = atlas_byte(image, x, y);
  if (x & 1) {
    *p = u8((*p & 0xF0) | (v & 0x0F));
  } else {
    *p = u8((*p & 0x0F) | (v << 4));
  }
}

void rectangle(s32 x0, s32 y0, s32 x1, s32 y1, const GXColor& c, bool textured, f32 s0, f32 t0, f32 s1, f32 t1) {
  gfxSetPrimitive(7);
  gfxBegin(2);
  gfxVtxPos2s16(s16(x0), s16(y0));
  gfxVtxColor4u8(0, c.r, c.g, c.b, c.a);
  if (textured) gfxVtxTexCoord(0, s0, t0);
  gfxVtxPos2s16(s16(x1), s16(y1));
  gfxVtxColor4u8(0, c.r, c.g, c.b, c.a);
  if (textured) gfxVtxTexCoord(0, s1, t1);
  gfxEnd();
}

}  // namespace

extern "C" {

void* KXmsgFontOpen(void* font) {
  u8* record = static_cast<u8*>(font);
  if (record != nullptr && !font_fits(record)) return nullptr;
  while (record != nullptr) {
    const u16 id = record_id(record);
    if (id == 0xFFFF) return nullptr;
    u8* bank = bank_of(record);
    const u16 count = bank_count(bank);
    OSReport("[font] open id %u (cell %u x %u) from %p, %d slots, %u glyphs U+%04X-U+%04X\n", unsigned(id),
             unsigned(record[2]), unsigned(record[3]), static_cast<void*>(record), int(_pMw->fontCount),
             unsigned(count), count != 0 ? unsigned(doredo::load_be16(glyph_at(bank, 0))) : 0u,
             count != 0 ? unsigned(doredo::load_be16(glyph_at(bank, count - 1u))) : 0u);
    // The port warms its sharp letters from every bank the game opens.
    pc_font_lab_dump(id, record[2], record[3], bank);
    if (FontSlot* slot = slot_of(id)) {
      u8* last = nullptr;
      for (u8* b = slot->bank; b != nullptr; b = bank_next(b)) {
        if (b == bank) return nullptr;
        last = b;
      }
      set_previous(bank, last);
      set_next(bank, nullptr);
      set_next(last, bank);
    } else {
      FontSlot* free = nullptr;
      FontSlot* all = slots();
      for (u16 i = 0; all != nullptr && i < _pMw->fontCount; ++i) {
        if (all[i].bank == nullptr) {
          free = &all[i];
          break;
        }
      }
      if (free == nullptr) {
        KXlogWrite("[font] no free slot for font %d\n", int(id));
      } else {
        free->id = id;
        free->width = record[2];
        free->height = record[3];
        free->bank = bank;
        set_next(bank, nullptr);
        set_previous(bank, nullptr);
      }
    }
    const u32 next = record_next(record);
    record = next != 0 ? record + next : nullptr;
  }
  return font;
}

s32 KXmsgFontClose(void* font) {
  u8* record = static_cast<u8*>(font);
  s_quiet = true;
  const bool opened = record != nullptr && font_fits(record);
  s_quiet = false;
  if (!opened) return 0;
  for (u32 n = 0; record != nullptr && record_id(record) != 0xFFFF && n < kMaxFontRecords; ++n) {
    u8* bank = bank_of(record);
    if (FontSlot* slot = slot_of(record_id(record))) {
      for (u8* b = slot->bank; b != nullptr; b = bank_next(b)) {
        if (b != bank) continue;
        u8* previous = bank_previous(b);
        u8* next = bank_next(b);
        if (previous != nullptr) set_next(previous, next);
        if (next != nullptr) set_previous(next, previous);
        if (slot->bank == b) slot->bank = next;
        if (slot->bank == nullptr) slot->id = 0xFFFF;
        break;
      }
    }
    const u32 next = record_next(record);
    record = next != 0 ? record + next : nullptr;
  }
  return 0;
}

s32 vask_font_has_glyph(u16 fontId, u16 code) {
  if (slots() == nullptr || _pMw->fontCount == 0) return -1;
  const FontSlot* slot = slot_of(fontId);
  if (slot == nullptr) return -1;
  for (const u8* b = slot->bank; b != nullptr; b = bank_next(b)) {
    if (search(b, code) != nullptr) return 1;
  }
  return 0;
}

const u8* _msgGetCodeInfo(MessageTask* t, u16 code, const u8** bankOut) {
  const FontSlot* slot = slot_of(t->fontId);
  if (slot == nullptr) {
    if (s_lastClosedFont != t->fontId) {
      OSReport("[font] font %u not open (code 0x%04X)\n", unsigned(t->fontId), unsigned(code));
      s_lastClosedFont = t->fontId;
    }
    return nullptr;
  }
  for (const u8* b = slot->bank; b != nullptr; b = bank_next(b)) {
    if (const u8* g = search(b, code)) {
      if (bankOut != nullptr) *bankOut = b;
      return g;
    }
  }
  bool report;
  if (t->fontId < 8) {
    u8& bits = s_reported[t->fontId][code >> 3];
    report = (bits & (1u << (code & 7))) == 0;
    bits = u8(bits | (1u << (code & 7)));
  } else {
    const u32 pair = u32(t->fontId) << 16 | code;
    report = pair != s_lastMissing;
    s_lastMissing = pair;
  }
  if (report) {
    OSReport("[font] no glyph 0x%04X in font %u (slot %d of %d), text %p cursor %p depth %u\n", unsigned(code),
             unsigned(t->fontId), int(slot - slots()), int(_pMw->fontCount), kx_ptr<const void>(t->text),
             kx_ptr<const void>(t->textCursor), unsigned(t->textDepth));
  }
  if (VaskHook_GlyphMissing != nullptr && code != 0x0048) {
    s16 baseline = 0;
    s16 capHeight = 0;
    vask_font_metrics(t, &baseline, &capHeight);
    const u8* bank = nullptr;
    const u8* g = VaskHook_GlyphMissing(t->fontId, code, t->cellHeight, baseline, capHeight, &bank);
    if (g != nullptr && bankOut != nullptr) *bankOut = bank;
    return g;
  }
  return nullptr;
}

void vask_font_metrics(MessageTask* t, s16* baseline, s16* capHeight) {
  if (t->fontId > 7) {
    *baseline = t->cellHeight;
    *capHeight = 0;
    return;
  }
  Metrics& m = s_metrics[t->fontId];
  if (!m.known) {
    m.baseline = t->cellHeight;
    m.capHeight = 0;
    const FontSlot* slot = slot_of(t->fontId);
    for (const u8* b = slot != nullptr ? slot->bank : nullptr; b != nullptr; b = bank_next(b)) {
      const u8* g = search(b, 0x0048);
      if (g == nullptr) continue;
      const s32 w = g[2];
      const s32 h = g[3];
      const s32 rowBytes = (w + 1) / 2;
      const u8* pixels = glyph_pixels(b, g);
      s32 firstDark = -1, lastDark = -1, lastAny = -1;
      for (s32 row = 0; row < h; ++row) {
        bool dark = false, any = false;
        for (s32 x = 0; x < w; ++x) {
          const u8 byte = pixels[row * rowBytes + x / 2];
          const u8 v = (x & 1) ? (byte & 0x0F) : (byte >> 4);
          if (v != 0) any = true;
          if (v >= 8) dark = true;
        }
        if (dark) {
          if (firstDark < 0) firstDark = row;
          lastDark = row;
        }
        if (any) lastAny = row;
      }
      if (lastDark >= 0) {
        m.baseline = s16(glyph_offset(g) + lastDark + 1);
        m.capHeight = s16(lastDark - firstDark + 1);
      } else if (lastAny >= 0) {
        m.baseline = s16(glyph_offset(g) + lastAny + 1);
      }
      break;
    }
    m.known = true;
  }
  *baseline = m.baseline;
  *capHeight = m.capHeight;
}

void vask_glyph_fetch(MessageTask* t, u16 code, s16 width, const u8** pixels, s16* height, s16* yOffset) {
  if (VaskHook_GlyphCode != nullptr) VaskHook_GlyphCode(code);
  if (VaskHook_GlyphFetch == nullptr) return;
  s16 baseline = 0;
  s16 capHeight = 0;
  vask_font_metrics(t, &baseline, &capHeight);
  int h = *height;
  int yo = *yOffset;
  VaskHook_GlyphFetch(t->fontId, code, width, t->cellHeight, baseline, capHeight, pixels, &h, &yo);
  *height = s16(h);
  *yOffset = s16(yo);
}

void msgSetChar(MessageTask* t, u16 code) {
  if (code == 0x0020) {
    t->advance = f32(t->cellWidth >> 1) * t->scaleX;
    return;
  }
  const u8* bank = nullptr;
  const u8* g = _msgGetCodeInfo(t, code, &bank);
  if (g != nullptr && bank != nullptr) {
    const s16 w = g[2];
    s16 h = g[3];
    s16 yo = glyph_offset(g);
    const u8* pixels = glyph_pixels(bank, g);
    vask_glyph_fetch(t, code, w, &pixels, &h, &yo);
    _msgMakeTexture(t, pixels, w, h, yo);
    t->advance = f32(w) * t->scaleX;
    return;
  }
  const s32 x0 = s32(t->cursorX);
  const s32 y0 = s32(t->cursorY) + 2;
  const GXColor white{255, 255, 255, 255};
  rectangle(x0, y0, s32(f32(x0) + f32(t->cellWidth) * t->scaleX), s32(f32(y0) + f32(t->cellHeight) * t->scaleY), white,
            false, 0, 0, 0, 0);
  t->advance = f32(t->cellWidth) * t->scaleX + 2.0f;
}

s32 _msgMakeTexture(MessageTask* t, const u8* pixels, s16 w, s16 h, s16 yo) {
  MessageSystem& m = *_pMw;
  if (m.atlasX + w + 2 > 511) {
    m.atlasY = s16(m.atlasY + m.rowHeight + 2);
    m.atlasX = 2;
    m.rowHeight = u8(t->cellHeight + 2);
    if (m.atlasY + m.rowHeight >= 512) m.atlasY = 1;
  }
  if (m.rowHeight < h) m.rowHeight = t->cellHeight;
  u8* image = kx_ptr<u8>(m.image);
  if (image != nullptr && w > 0 && h > 0) {
    const s32 rowBytes = (w + 1) / 2;
    const bool inside = m.atlasX >= 2 && (m.atlasX & 1) == 0 && m.atlasX + w + 2 <= s32(kAtlasSize) && m.atlasY >= 1 &&
                        m.atlasY + h + 1 <= s32(kAtlasSize);
    if (inside) {
      // The pen is even: each glyph byte is one atlas byte (two texels).
      for (s32 row = -1; row <= h; ++row) {
        for (s32 x = -2; x <= w + 1; x += 2) *atlas_byte(image, m.atlasX + x, m.atlasY + row) = 0;
      }
      for (s32 row = 0; row < h; ++row) {
        const u8* line = pixels + row * rowBytes;
        for (s32 b = 0; b < rowBytes; ++b) *atlas_byte(image, m.atlasX + 2 * b, m.atlasY + row) = line[b];
      }
    } else {
      // Texels outside the atlas (a glyph taller than the row keeps free) are clipped.
      for (s32 row = -1; row <= h; ++row) {
        for (s32 x = -2; x <= w + 1; ++x) put_texel(image, m.atlasX + x, m.atlasY + row, 0);
      }
      for (s32 row = 0; row < h; ++row) {
        for (s32 x = 0; x < w; ++x) {
          const u8 byte = pixels[row * rowBytes + x / 2];
          put_texel(image, m.atlasX + x, m.atlasY + row, (x & 1) ? (byte & 0x0F) : (byte >> 4));
        }
      }
    }
  }
  if (image != nullptr) pc_text_atlas_glyph(image, m.atlasX, m.atlasY, w, h, pixels);
  const s32 x0 = s32(t->cursorX);
  const s32 y0 = s32(f32(yo) * t->scaleY + t->cursorY + f32(t->baselineBias));
  const s32 x1 = s32(f32(w) * t->scaleX + f32(x0));
  const s32 y1 = s32(f32(h) * t->scaleY + f32(y0));
  const f32 s0 = f32(m.atlasX) / 512.0f, t0 = f32(m.atlasY) / 512.0f;
  const f32 s1 = f32(m.atlasX + w) / 512.0f, t1 = f32(m.atlasY + h) / 512.0f;
  const u8 alpha = u8(t->color & 0xFF);
  const GXColor shade{0, 0, 0, u8(u32(alpha) * 192 / 255)};
  if (t->shadowMode == 1) {
    rectangle(x0 + 1, y0 + 1, x1 + 1, y1 + 1, shade, true, s0, t0, s1, t1);
  } else if (t->shadowMode == 2) {
    static const s32 kAround[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& d : kAround) rectangle(x0 + d[0], y0 + d[1], x1 + d[0], y1 + d[1], shade, true, s0, t0, s1, t1);
  }
  const GXColor c{u8(t->color >> 24), u8(t->color >> 16), u8(t->color >> 8), alpha};
  rectangle(x0, y0, x1, y1, c, true, s0, t0, s1, t1);
  const s32 used = ((w + 1) >> 1) * 2 + 2;
  m.atlasX = s16(m.atlasX + used);
  return used;
}

}  // extern "C"
