// Letters the game's fonts lack: drawn from the open fonts into 4-bit cells of the game's
// own bank layout, in a 4 MiB arena per slot that never moves, so that the records handed
// to the game stay valid for the run. Arena and records come from the low-memory area, as
// everything the game may point at does.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <unordered_map>

#include "pc_font_internal.h"
#include "pc_lowmem.h"
#include "pc_lang.h"
#include "pc_text_standin.h"

namespace pc_font {
namespace {

constexpr size_t kMissingArena = 4u << 20;

struct MissingBank {
  uint8_t* arena = nullptr;
  size_t used = 16;
  std::unordered_map<uint16_t, uint8_t*> entries;  // the records, never freed
};
MissingBank s_missing[kSlots];
std::set<uint32_t> s_fallback_logged;

void partd_dump(unsigned slot, uint32_t cp, int w, int h, const uint8_t* px, int scale) {
  static const char* dir = [] {
    const char* v = getenv("VASK_PARTD_DUMP");
    return v != nullptr && *v != 0 ? v : nullptr;
  }();
  if (dir == nullptr || h < 1 || w < 0) return;
  char path[1200];
  snprintf(path, sizeof path, "%s/font%u_U+%04X_%dx.pgm", dir, slot, cp, scale);
  FILE* f = fopen(path, "wb");
  if (f == nullptr) return;
  fprintf(f, "P5\n%d %d\n255\n", w, h);
  fwrite(px, 1, size_t(w) * size_t(h), f);
  fclose(f);
}

}  // namespace

const uint8_t* glyph_missing(uint32_t fontId, uint16_t code, int cellHeight, int baseline, int capHeight,
                             const uint8_t** outBank) {
  if (fontId >= uint32_t(kSlots) || cellHeight < 1) return nullptr;
  if (const uint8_t* region = pc_region_font_glyph(int(fontId), code, cellHeight, outBank)) return region;
  Recipe& r = s_recipe[fontId];
  if (r.fitSlot && !r.sized) size_to_cap(r, capHeight);
  MissingBank& bank = s_missing[fontId];
  if (bank.arena == nullptr) {
    bank.arena = static_cast<uint8_t*>(pc_lowmem_alloc(kMissingArena));
    if (bank.arena == nullptr) return nullptr;
    bank.arena[7] = 16;
    bank.used = 16;
  }
  if (auto it = bank.entries.find(code); it != bank.entries.end()) {
    if (outBank != nullptr) *outBank = bank.arena;
    return it->second;
  }
  const uint32_t cp = pc_text_real(code);
  PcShapedRun run{};
  const bool cluster = pc_shape_cluster(code, &run) != 0;
  const int desc = int(lroundf(float(cellHeight) * 0.14f));
  const int maxRows = desc >= 1 ? cellHeight + 1 : cellHeight;
  const int roomTop = baseline - cellHeight;

  Pic pic;
  int advance = 0;
  float k = 1.0f;
  auto draw = [&](float scale) {
    return cluster ? draw_cluster(r, run, scale, pic, advance) : draw_missing(r, cp, scale, pic, advance);
  };
  bool drawn = draw(k);
  bool ever_drawn = drawn;
  for (int shrinks = 0; drawn && pic.h > maxRows && shrinks < 4; ++shrinks) {
    k *= (float(maxRows) / float(pic.h)) * 0.98f;
    drawn = draw(k);
  }
  if (!drawn) {
    if (s_fallback_logged.insert(cp).second) {
      printf("[font_render] no font has U+%04X: left out (point 4: never a box; add a font that covers it)\n", cp);
    }
  }
  if (!drawn || pic.h > maxRows) pic = Pic();
  const bool blank = pic.w == 0 || pic.h == 0;

  int width, rows, yoff;
  if (blank) {
    rows = 1;
    yoff = baseline - 1;
    width = std::max(1, ever_drawn ? advance : 0);
  } else {
    const int inkTop = baseline - pic.top;
    const int boxTop = baseline + desc - pic.h;
    yoff = std::min(boxTop, pic.top > cellHeight ? roomTop : inkTop);
    // The record's row count is a byte: a cell of 255 rows would allow 256.
    rows = std::min(std::min(pic.h + 1, maxRows), 255);
    if (advance <= 1 && pic.left < 0) {
      width = std::max(1, pic.w);
    } else {
      width = std::max(std::max(1, advance), pic.left + pic.w);
    }
  }
  width = std::min(width, 255);
  // The record keeps the y offset in a signed byte. A letter that sits lower in a tall cell
  // than the byte reaches keeps its place through blank rows above its ink; one that sits
  // higher loses the rows above the byte's reach, which lie outside the cell anyway.
  const int inkRows = rows;
  int lead = 0, cut = 0;
  if (yoff > 127) {
    lead = std::min(yoff - 127, 255 - rows);
    rows += lead;
    yoff = std::min(yoff - lead, 127);
  } else if (yoff < -128) {
    cut = std::min(-128 - yoff, rows - 1);
    rows -= cut;
    yoff = std::max(yoff + cut, -128);
  }
  // A combining mark that reaches left of its origin is moved right by `shift` so that its
  // ink starts at column 0; any other letter's ink starts at its own left bearing.
  const bool mark = !blank && advance <= 1 && pic.left < 0;
  const int shift = mark ? -pic.left : 0;
  const int first_col = blank ? 0 : mark ? 0 : pic.left;
  const size_t stride = size_t(width + 1) / 2;
  const size_t bytes = stride * size_t(rows);
  if (bank.used + bytes > kMissingArena) return nullptr;
  uint8_t* px = bank.arena + bank.used;
  for (int y = cut; y < pic.h && y < inkRows; ++y) {
    const int row = y + lead - cut;
    for (int x = 0; x < pic.w; ++x) {
      const int col = first_col + x;
      if (col < 0 || col >= width) continue;
      const unsigned v = pic.px[size_t(y) * size_t(pic.w) + size_t(x)];
      const uint8_t n = uint8_t((v * 15 + 127) / 255);
      uint8_t& b = px[size_t(row) * stride + size_t(col) / 2];
      b = uint8_t(col % 2 == 0 ? (b & 0x0F) | (n << 4) : (b & 0xF0) | n);
    }
  }
  auto* record = static_cast<uint8_t*>(pc_lowmem_alloc(8));
  if (record == nullptr) return nullptr;
  const size_t data = bank.used - 16;
  record[0] = uint8_t(code >> 8);
  record[1] = uint8_t(code);
  record[2] = uint8_t(width);
  record[3] = uint8_t(rows);
  record[4] = uint8_t(int8_t(yoff));  // within the byte's range, above
  record[5] = uint8_t(data >> 16);
  record[6] = uint8_t(data >> 8);
  record[7] = uint8_t(data);
  uint8_t* rec = record;
  bank.entries.emplace(code, rec);
  bank.used += bytes;

  if (cluster) {
    const PcNotoFont* row = pc_noto_font(run.chain);
    printf("[font_render] part D: font %u U+%04X (shaped cluster from U+%04X, %d glyph%s, %s) drawn\n", fontId,
           unsigned(code), run.first_cp, run.count, run.count == 1 ? "" : "s", row != nullptr ? row->what : "?");
  } else if (cp == code) {
    printf("[font_render] part D: font %u U+%04X drawn from the open fonts\n", fontId, unsigned(code));
  } else {
    printf("[font_render] part D: font %u U+%04X (stand-in for U+%05X) drawn from the open fonts\n", fontId,
           unsigned(code), cp);
  }
  const uint32_t dump_cp = cluster ? code : cp;
  const int S = pc_text_atlas_scale();
  if (S >= 2 && !blank) {
    Pic sharp;
    int sharp_adv = 0;
    const bool ok = cluster ? draw_cluster(r, run, float(S) * k, sharp, sharp_adv)
                            : draw_missing(r, cp, float(S) * k, sharp, sharp_adv);
    if (ok) {
      const int sw = S * width, sh = S * rows;
      std::vector<uint8_t> big(size_t(sw) * size_t(sh), 0);
      int y0 = S * pic.top - sharp.top;
      if (sharp.h <= S * inkRows) y0 = std::clamp(y0, 0, S * inkRows - sharp.h);
      y0 += S * (lead - cut);
      const int x0 = S * shift + sharp.left;
      for (int y = 0; y < sharp.h; ++y) {
        for (int x = 0; x < sharp.w; ++x) {
          const int ty = y0 + y, tx = x0 + x;
          if (ty < 0 || ty >= sh || tx < 0 || tx >= sw) continue;
          big[size_t(ty) * size_t(sw) + size_t(tx)] = sharp.px[size_t(y) * size_t(sharp.w) + size_t(x)];
        }
      }
      pc_text_atlas_provide(width, rows, px, big.data(), S);
      partd_dump(fontId, dump_cp, sw, sh, big.data(), S);
    }
  }
  std::vector<uint8_t> wide(size_t(width) * size_t(rows));
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t b = px[size_t(y) * stride + size_t(x) / 2];
      wide[size_t(y) * size_t(width) + size_t(x)] = uint8_t(((x % 2 == 0) ? (b >> 4) : (b & 0x0F)) * 17);
    }
  }
  partd_dump(fontId, dump_cp, width, rows, wide.data(), 1);
  if (outBank != nullptr) *outBank = bank.arena;
  return rec;
}

}  // namespace pc_font
