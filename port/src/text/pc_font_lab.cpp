// Every font bank the game opens: its letters are handed to the sharp atlas ahead of use
// (as the game's pictures or their open-font replacements), and with VASK_FONT_LAB the
// bank is written to a lab file beside the replacements, for comparing them offline. The
// bank comes from the disc: records are read only within its count and a record whose
// pixels would lie outside the game's memory is skipped.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "pc_font_render.h"
#include "vask/bridge/hooks.h"
#include "pc_mem.h"
#include "pc_text_atlas.h"
#include "doredo/byte_order.hpp"

namespace {

// Reads a font bank into Glyph records, feeds each drawable picture to the atlas and, when asked,
// writes the bank to disk. Control enters through pc_font_lab_dump: read_bank fills the vector,
// warm_bank runs whether or not the lab is on, and the file part follows only if VASK_FONT_LAB is
// set. Glyph::px points into the bank itself, so a record must not outlive its bank. The baseline
// and cap height measured from the letter H are passed to both hooks.
struct Glyph {
  uint16_t code = 0;
  uint8_t width = 0;
  uint8_t height = 0;
  int8_t yoff = 0;
  const uint8_t* px = nullptr;  // null: outside the game's memory
  size_t bytes = 0;
};

// Both values are checked against 4 GiB before the casts, because a host address cut to 32 bits
// could look like a game address.
bool readable(const void* p, size_t len) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(p);
  return a < 0x100000000ull && len < 0x100000000ull && pc_mem_console_range_ok(uint32_t(a), uint32_t(len), 0) != 0;
}

uint32_t be32(const uint8_t* p) { return doredo::load_be32(p); }

// The bank's records, or none when its head or record table lies outside the game's memory.
bool read_bank(const uint8_t* bank, std::vector<Glyph>& out) {
  if (!readable(bank, 16)) return false;
  const uint32_t count = uint32_t(bank[0]) << 8 | bank[1];
  // An empty bank counts as read and leaves `out` empty.
  if (count == 0 || !readable(bank, 16 + size_t(count) * 8)) return count == 0;
  const uint32_t data = be32(bank + 4);
  out.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* r = bank + 16 + size_t(i) * 8;
    Glyph& g = out[i];
    g.code = uint16_t(r[0] << 8 | r[1]);
    g.width = r[2];
    g.height = r[3];
    g.yoff = int8_t(r[4]);
    // The 24-bit offset counts from the pixel data, which starts `data` bytes into the bank. Two
    // pixels share a byte and each row fills whole bytes: width 13 and height 20 give 7 * 20 = 140
    // bytes.
    const uint32_t off = uint32_t(r[5]) << 16 | uint32_t(r[6]) << 8 | r[7];
    g.bytes = size_t(g.width + 1) / 2 * g.height;
    const uint8_t* px = bank + size_t(data) + off;
    // A glyph without pixels is still tested with one byte. A failed test only nulls px; the
    // record stays in the list.
    g.px = readable(px, g.bytes == 0 ? 1 : g.bytes) ? px : nullptr;
  }
  return true;
}

struct Measure {
  int baseline;
  int cap;
};

// Takes the measures from the letter H (0x48). With ink in rows 2 to 17 and a yoff of 3, the
// baseline is 17 + 3 + 1 = 21 and the cap height 16. Without a usable H the cap is 0, which
// warm_bank treats as not measured.
Measure measure_h(const std::vector<Glyph>& glyphs, int cellHeight) {
  for (const Glyph& g : glyphs) {
    if (g.code != 0x48 || g.height == 0) continue;
    if (g.px == nullptr) break;
    const size_t stride = size_t(g.width + 1) / 2;
    int first = -1, last = -1;
    for (int y = 0; y < g.height; ++y) {
      for (size_t x = 0; x < stride; ++x) {
        // 0x88 tests the top bit of both packed pixels, so only coverage of 8 or more out of 15
        // counts and faint edge rows do not stretch the measure.
        if ((g.px[size_t(y) * stride + x] & 0x88) != 0) {
          if (first < 0) first = y;
          last = y;
          break;
        }
      }
    }
    if (first < 0) break;
    return {last + g.yoff + 1, last - first + 1};
  }
  return {cellHeight, 0};
}

// The first measured H of a font id below 8 is kept here, so that later banks of that id are
// warmed with the same measures even if they have no H.
int s_known[8];
int s_base[8];
int s_capH[8];

int s_on = -1;
std::string s_dir;
unsigned s_files = 0;

// The glyph-fetch hook's replacement of a glyph, if it answers.
bool replaced(uint16_t fontId, const Glyph& g, int cellHeight, const Measure& m, const uint8_t** px, int* h,
              int* yoff) {
  if (g.width == 0 || g.height == 0 || g.px == nullptr || VaskHook_GlyphFetch == nullptr) return false;
  *px = g.px;
  *h = g.height;
  *yoff = g.yoff;
  return VaskHook_GlyphFetch(fontId, g.code, g.width, cellHeight, m.baseline, m.cap, px, h, yoff) != 0;
}

void warm_bank(uint16_t fontId, uint8_t cellHeight, const std::vector<Glyph>& glyphs) {
  Measure m = measure_h(glyphs, cellHeight);
  if (fontId < 8) {
    if (s_known[fontId] == 0 && m.cap > 0) {
      s_known[fontId] = 1;
      s_base[fontId] = m.baseline;
      s_capH[fontId] = m.cap;
    }
    if (s_known[fontId] != 0) m = {s_base[fontId], s_capH[fontId]};
  }
  for (const Glyph& g : glyphs) {
    if (g.width == 0 || g.height == 0 || g.px == nullptr) continue;
    const uint8_t* px = g.px;
    int h = g.height, yoff = g.yoff;
    if (!replaced(fontId, g, cellHeight, m, &px, &h, &yoff)) {
      px = g.px;
      h = g.height;
    }
    pc_text_atlas_warm(g.width, h, px, g.code);
  }
}

void put(FILE* f, const void* p, size_t n) {
  if (n != 0) fwrite(p, 1, n, f);
}
void put8(FILE* f, unsigned v) { fputc(int(v & 0xFF), f); }
void put16(FILE* f, unsigned v) {
  put8(f, v >> 8);
  put8(f, v);
}
void put32(FILE* f, uint32_t v) {
  put16(f, v >> 16);
  put16(f, v);
}
void head(FILE* f, uint16_t fontId, uint8_t cellWidth, uint8_t cellHeight, uint32_t count) {
  put(f, "VASKLAB1", 8);
  put16(f, fontId);
  put8(f, cellWidth);
  put8(f, cellHeight);
  put32(f, count);
}

}  // namespace

extern "C" void pc_font_lab_dump(uint16_t fontId, uint8_t cellWidth, uint8_t cellHeight, const uint8_t* bankPtr) {
  std::vector<Glyph> glyphs;
  const bool bank_ok = bankPtr != nullptr && read_bank(bankPtr, glyphs);
  if (bank_ok && !glyphs.empty()) warm_bank(fontId, cellHeight, glyphs);
  if (s_on == -1) {
    const char* v = getenv("VASK_FONT_LAB");
    s_on = v != nullptr && *v != 0 ? 1 : 0;
    if (s_on == 1) s_dir = v;
  }
  if (!bank_ok || s_on == 0) return;
  const Measure m = measure_h(glyphs, cellHeight);
  char name[64];
  // The running number keeps apart banks opened under the same font id.
  snprintf(name, sizeof name, "/font%u_%d.lab", unsigned(fontId), int(s_files++));
  FILE* f = fopen((s_dir + name).c_str(), "wb");
  if (f == nullptr) return;
  head(f, fontId, cellWidth, cellHeight, uint32_t(glyphs.size()));
  for (const Glyph& g : glyphs) {
    put16(f, g.code);
    put8(f, g.width);
    put8(f, cellHeight);
    put8(f, unsigned(m.baseline));
    put8(f, unsigned(m.cap));
    put8(f, uint8_t(g.yoff));
    put8(f, g.height);
    if (g.px != nullptr) {
      put(f, g.px, g.bytes);
    } else {
      // The entry's width and height already promise g.bytes bytes, so unreadable pixels are
      // written as zeros to keep the entries in step.
      for (size_t i = 0; i < g.bytes; ++i) put8(f, 0);
    }
    const uint8_t* px = nullptr;
    int h = 0, yoff = 0;
    // A 1 announces a replacement with its own offset and height; its rows keep the stride of the
    // glyph's width. A 0 ends the entry.
    if (replaced(fontId, g, cellHeight, m, &px, &h, &yoff)) {
      put8(f, 1);
      put8(f, unsigned(yoff));
      put8(f, unsigned(h));
      put(f, px, size_t(g.width + 1) / 2 * size_t(h));
    } else {
      put8(f, 0);
    }
  }
  fclose(f);
  printf("[font_lab] font %u: %u glyphs written to %s%s\n", unsigned(fontId), unsigned(glyphs.size()), s_dir.c_str(),
         name);
  if (glyphs.size() <= 300 || VaskHook_GlyphMissing == nullptr) return;
  snprintf(name, sizeof name, "/font%u_missing.lab", unsigned(fontId));
  FILE* mf = fopen((s_dir + name).c_str(), "wb");
  if (mf == nullptr) return;
  static const uint32_t kTests[11] = {0x20AC, 0x00F8, 0x266A, 0x2713, 0x2605, 0x6F22,
                                      0x5B57, 0x8A9E, 0x672C, 0x56F3, 0x9451};
  std::vector<Glyph> drawn;
  for (const uint32_t cp : kTests) {
    const uint8_t* bank = nullptr;
    const uint8_t* rec = VaskHook_GlyphMissing(fontId, uint16_t(cp), cellHeight, m.baseline, m.cap, &bank);
    if (rec == nullptr || bank == nullptr) continue;
    Glyph g;
    g.code = uint16_t(cp);
    g.width = rec[2];
    g.height = rec[3];
    g.yoff = int8_t(rec[4]);
    g.bytes = size_t(g.width + 1) / 2 * g.height;
    // The hook's record has the layout that read_bank parses. The pointer is used only after the
    // last hook call, so the bank must stay in place between calls.
    g.px = bank + be32(bank + 4) + (uint32_t(rec[5]) << 16 | uint32_t(rec[6]) << 8 | rec[7]);
    drawn.push_back(g);
  }
  // Letters the hook declined are left out, so the count is known only now.
  head(mf, fontId, cellWidth, cellHeight, uint32_t(drawn.size()));
  for (const Glyph& g : drawn) {
    put16(mf, g.code);
    put8(mf, g.width);
    put8(mf, cellHeight);
    put8(mf, unsigned(m.baseline));
    put8(mf, unsigned(m.cap));
    put8(mf, uint8_t(g.yoff));
    put8(mf, g.height);
    put(mf, g.px, g.bytes);
    put8(mf, 0);
  }
  fclose(mf);
  printf("[font_lab] font %u: %u of %u part-D test characters drawn\n", unsigned(fontId), unsigned(drawn.size()), 11u);
}
