/*
 * Builds a small game disc in memory from invented content. The format writers turn plain values
 * into big-endian byte vectors, usually reserving a header or offset table and filling in each
 * offset once the position of its target is known. game_disc puts its tables into two images, Dol
 * by console address and Rel by position, wraps these and the other files in archives, and hands
 * the list back in GameDisc's options. The parts find each other only by number: archive, entry,
 * text, face and sound ids in the tables have to match the ids given to the archives and banks
 * further down. container is separate and wraps a finished image in a disc format.
 */
#include "support/game_disc_writer.h"
#include "support/wzx_writer.h"

#include "support/studio_model_writer.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <iterator>

#include <stdexcept>

namespace gamedisc {

namespace {

// Positions handed to Rel count from this byte of the module, so position 68 lies at byte 6288 of
// the file.
constexpr uint32_t kSec4 = 6220;
// The data section covers 0x80260000 up to, but not including, 0x80480000; each table address
// written through Dol has to lie in that range.
constexpr uint32_t kDataLoad = 0x80260000, kDataSize = 0x220000;

// Copies the float's bits into an integer first, so that be32 can store them most significant byte
// first on any host.
void put_float(Bytes& b, size_t at, float f) {
  uint32_t v;
  memcpy(&v, &f, 4);
  be32(b, at, v);
}

// Rounds the size up to the next multiple of n and fills the gap with zeros; 33 bytes aligned to
// 32 become 64, and 64 stay 64. n must not be 0.
void align(Bytes& b, size_t n) { b.resize((b.size() + n - 1) / n * n, 0); }

// The main executable under construction: one text section and the data section that
// holds the tables, written by console address.
struct Dol {
  // The 0x100-byte header and the 0x100 bytes of text take the first 0x200 bytes; the data section
  // follows and starts out as zeros, so a table row that isn't written reads as 0.
  Bytes file = Bytes(0x200 + kDataSize, 0);
  Dol() {
    // The DOL header keeps file offsets, load addresses and sizes in three parallel arrays, with
    // text sections before data sections. 0x00, 0x48 and 0x90 describe the first text section,
    // 0x1C, 0x64 and 0xAC the first data section, and 0xE0 is the entry point.
    be32(file, 0x00, 0x100);
    be32(file, 0x48, 0x80003100);
    be32(file, 0x90, 0x100);
    be32(file, 0x1C, 0x200);
    be32(file, 0x64, kDataLoad);
    be32(file, 0xAC, kDataSize);
    be32(file, 0xE0, 0x80003100);
  }
  // Turns a console address into a file offset: 0x80478CF0 gives 0x200 + 0x218CF0 = 0x218EF0. An
  // address below kDataLoad would wrap around to a huge offset.
  size_t at(uint32_t addr) const { return 0x200 + (addr - kDataLoad); }
  void w(uint32_t addr, uint32_t v) { be32(file, at(addr), v); }
  void h(uint32_t addr, uint16_t v) { be16(file, at(addr), v); }
  // Unlike w and h, which go through the growing be32 and be16, this indexes the file directly, so
  // the address must already lie inside it.
  void b(uint32_t addr, uint8_t v) { file[at(addr)] = v; }
};

// The common module under construction, written by position. Its size ends right behind the last
// table count, the word at 0x14A6EC, so writes at the positions used here don't make it grow.
struct Rel {
  Bytes m = Bytes(0x14A6F0 + kSec4, 0);
  // The pointer stays good only while m keeps its size; a w or h past the end would reallocate the
  // vector and leave it dangling.
  uint8_t* p(uint32_t pos) { return m.data() + pos + kSec4; }
  void w(uint32_t pos, uint32_t v) { be32(m, pos + kSec4, v); }
  void h(uint32_t pos, uint16_t v) { be16(m, pos + kSec4, v); }
  // Copies without a bounds check, so the caller has to make sure that the bytes fit before the
  // next table and the module's end.
  void put(uint32_t pos, const Bytes& bytes) { memcpy(p(pos), bytes.data(), bytes.size()); }
};

// Cells of 6 x 6 pixels don't line up with the 4 x 4 tiles of the texel format, so a mistake in
// tile order shows up in the picture.
uint16_t checker(int x, int y) { return ((x / 6 + y / 6) % 2) ? 0xFC00 : 0x83E0; }  // opaque red / green
// The set top bit selects RGB5A3's opaque form with 5 bits per channel: red follows x, green
// follows y and blue stays 7. Both ramps start again every 32 pixels.
uint16_t gradient(int x, int y) { return uint16_t(0x8000 | ((x & 31) << 10) | ((y & 31) << 5) | 7); }
// With the top bit clear, a texel has 3 bits of alpha and 4 per channel. Alpha runs through 0 to 7
// along x + y, while the colour stays 0xABC.
uint16_t translucent(int x, int y) { return uint16_t(((x + y) & 7) << 12 | 0x0ABC); }

}  // namespace

// Grows the vector with zeros when the value doesn't fit, so the same call patches a header field
// or, with at equal to the size, appends. Bytes skipped over on the way become 0.
void be16(Bytes& b, size_t at, uint16_t v) {
  if (b.size() < at + 2) b.resize(at + 2, 0);
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}

void be32(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4, 0);
  b[at] = uint8_t(v >> 24);
  b[at + 1] = uint8_t(v >> 16);
  b[at + 2] = uint8_t(v >> 8);
  b[at + 3] = uint8_t(v);
}

// Decodes UTF-8 into 16-bit units, choosing the sequence length by the lead byte. C3 A9 gives (3
// << 6) | 0x29 = 0x00E9. The input must be well-formed and use at most three bytes per character,
// since the following bytes are read without a check.
std::vector<uint16_t> units_of(const std::string& s) {
  std::vector<uint16_t> u;
  for (size_t i = 0; i < s.size();) {
    const uint8_t c = uint8_t(s[i]);
    if (c < 0x80) {
      u.push_back(c);
      i += 1;
    } else if (c < 0xE0) {
      u.push_back(uint16_t(((c & 0x1F) << 6) | (uint8_t(s[i + 1]) & 0x3F)));
      i += 2;
    } else {
      u.push_back(uint16_t(((c & 0x0F) << 12) | ((uint8_t(s[i + 1]) & 0x3F) << 6) | (uint8_t(s[i + 2]) & 0x3F)));
      i += 3;
    }
  }
  return u;
}

// Writes for each part the code, its operands and then its letters. Code 7 with operand 1F and the
// letter A gives FF FF 07 1F 00 41. A negative code writes no escape, and no closing 0 is added,
// because message_bank appends that itself.
Bytes text_bytes(const std::vector<TextPart>& parts) {
  Bytes b;
  for (const TextPart& p : parts) {
    if (p.code >= 0) b.push_back(0xFF), b.push_back(0xFF), b.push_back(uint8_t(p.code));
    b.insert(b.end(), p.operands.begin(), p.operands.end());
    for (uint16_t u : units_of(p.letters)) b.push_back(uint8_t(u >> 8)), b.push_back(uint8_t(u));
  }
  return b;
}

// Value 10 becomes 'A' at byte 20 and the full-width A, 0xFF21, at byte 52; the second table
// starts 32 bytes after the first.
Bytes digit_letters() {
  Bytes b(64, 0);
  for (uint16_t v = 0; v < 16; ++v) {
    be16(b, 2 * v, uint16_t(v < 10 ? '0' + v : 'A' + v - 10));
    be16(b, 32 + 2 * v, uint16_t(v < 10 ? 0xFF10 + v : 0xFF21 + v - 10));
  }
  return b;
}

Bytes message_bank(const std::vector<Message>& unsorted, uint16_t id, uint8_t font) {
  // A bank's table is in the order of its message ids, which the game's lookup halves.
  std::vector<Message> messages = unsorted;
  // The stable sort keeps messages that share an id in the order they were given.
  std::stable_sort(messages.begin(), messages.end(), [](const Message& a, const Message& b) { return a.id < b.id; });
  Bytes b(16 + 8 * messages.size(), 0);
  be16(b, 0, id);
  b[3] = font;
  // The count field has 16 bits, so a bank can hold at most 65535 messages.
  be16(b, 4, uint16_t(messages.size()));
  for (size_t i = 0; i < messages.size(); ++i) {
    be32(b, 16 + 8 * i, messages[i].id);
    // Texts are appended one after another, so the current size is where this text will start,
    // counted from the bank's first byte. In a bank of one message that is 16 + 8 = 24.
    be32(b, 16 + 8 * i + 4, uint32_t(b.size()));
    for (uint16_t u : messages[i].units) {
      b.push_back(uint8_t(u >> 8));
      b.push_back(uint8_t(u));
    }
    // Units and bytes are both written, units first; a message normally fills just one of them.
    // The closing 0 unit follows in either case, even after an empty text.
    b.insert(b.end(), messages[i].bytes.begin(), messages[i].bytes.end());
    b.push_back(0);
    b.push_back(0);
  }
  return b;
}

// Each record is a 24-byte header, 8 bytes per glyph and then the pixels, padded to 4 bytes.
// Glyphs are written in the given order, so the caller must have sorted them by code.
Bytes font_file(const std::vector<FontRecord>& records, bool endMarker) {
  Bytes b;
  auto u8 = [&](uint8_t v) { b.push_back(v); };
  auto u16 = [&](uint16_t v) { u8(uint8_t(v >> 8)), u8(uint8_t(v)); };
  auto u32 = [&](uint32_t v) { u16(uint16_t(v >> 16)), u16(uint16_t(v)); };
  for (size_t r = 0; r < records.size(); ++r) {
    const FontRecord& f = records[r];
    const size_t start = b.size();
    // The zero word is the distance to the next record, which isn't known until the pixels have
    // been written; it is patched at the end of the loop.
    u16(f.id), u8(f.cellWidth), u8(f.cellHeight), u32(0);
    const uint32_t count = uint32_t(f.glyphs.size());
    // The pixel offset counts from byte 8 of the record, not from its start: with 2 glyphs it is
    // 32, and the pixels begin at byte 24 + 16 = 40.
    u16(uint16_t(count)), u16(0), u32(16 + 8 * count), u32(0), u32(0);
    uint32_t at = 0;
    for (const FontGlyph& g : f.glyphs) {
      // One word holds the signed vertical offset in its top byte and the glyph's pixel position
      // in the low 24 bits, so a record's pixels must stay below 16 MiB. A yOffset of -1 at
      // position 5 gives 0xFF000005.
      u16(g.code), u8(g.width), u8(g.height), u32(uint32_t(uint8_t(g.yOffset)) << 24 | at);
      at += uint32_t(g.pixels.size());
    }
    // Must go through the glyphs in the same order as the loop above, which has already fixed
    // their positions.
    for (const FontGlyph& g : f.glyphs) b.insert(b.end(), g.pixels.begin(), g.pixels.end());
    while (b.size() % 4) u8(0);
    // The last record keeps a distance of 0 unless an end marker follows it.
    if (r + 1 < records.size() || endMarker) be32(b, start + 4, uint32_t(b.size() - start));
  }
  if (endMarker) {
    // The marker is as long as a record header, 24 bytes, and its own distance to a next record is
    // 0.
    u16(0xFFFF), u16(0);
    for (int i = 0; i < 5; ++i) u32(0);
  }
  return b;
}

Bytes texture_file(uint16_t w, uint16_t h, uint32_t kx_format, const Bytes& texels, const Bytes& palette,
                   uint32_t palette_format) {
  Bytes b(128, 0);
  be16(b, 0, w);
  be16(b, 2, h);
  be32(b, 8, kx_format);
  be32(b, 12, palette_format);
  // Texels start right behind the header. The palette's offset, at byte 72, stays 0 when there is
  // no palette, while the palette format is written either way.
  be32(b, 40, 128);
  b.insert(b.end(), texels.begin(), texels.end());
  if (!palette.empty()) {
    be32(b, 72, uint32_t(b.size()));
    b.insert(b.end(), palette.begin(), palette.end());
  }
  return b;
}

// Emits whole 4 x 4 tiles, left to right and top to bottom, each row by row. Sizes round up, so a
// 6 x 6 picture gives 2 x 2 tiles or 128 bytes, and f is also called for x and y of 6 and 7,
// outside the picture.
Bytes rgb5a3_texels(int w, int h, uint16_t (*f)(int x, int y)) {
  Bytes b;
  for (int ty = 0; ty < (h + 3) / 4; ++ty)
    for (int tx = 0; tx < (w + 3) / 4; ++tx)
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
          const uint16_t v = f(tx * 4 + x, ty * 4 + y);
          b.push_back(uint8_t(v >> 8));
          b.push_back(uint8_t(v));
        }
  return b;
}

// A frame is one header byte and 7 bytes of two samples each, and a started frame is written in
// full: 100 samples take 8 frames or 64 bytes, 30 take 3 frames or 24 bytes. The pattern runs on
// across frames, and nibbles must not be empty.
Bytes adpcm_frames(uint32_t count, const std::vector<int8_t>& nibbles) {
  Bytes b;
  size_t k = 0;
  for (uint32_t done = 0; done < count; done += 14) {
    b.push_back(0);  // predictor 0, scale 0
    for (int i = 0; i < 7; ++i) {
      // Masking keeps the low four bits of the two's complement value, so -8 becomes 8 and -1
      // becomes 15; values must lie in -8 to 7.
      const uint8_t hi = uint8_t(nibbles[k++ % nibbles.size()]) & 15;
      const uint8_t lo = uint8_t(nibbles[k++ % nibbles.size()]) & 15;
      b.push_back(uint8_t(hi << 4 | lo));
    }
  }
  return b;
}

SoundBank sound_bank(uint16_t fx, uint16_t macro, uint16_t sample, uint8_t key, uint8_t root, uint16_t rate,
                     uint32_t count, uint32_t sample_offset, bool empty_group_first) {
  SoundBank s;
  size_t group = 0;
  if (empty_group_first) {
    // A sound-effect group that names the effect without a macro, and then the real one.
    be32(s.proj, 0, 64);
    be16(s.proj, 6, 1);
    be32(s.proj, 28, 40);
    be16(s.proj, 40, 1);
    be16(s.proj, 44, fx);
    be16(s.proj, 46, 0xFFFF);
    group = 64;
  }
  be32(s.proj, group, 0xFFFFFFFF);
  be16(s.proj, group + 6, 1);
  // The effect table's offset counts from the start of the project, not of the group, so it is 40
  // or, behind the empty group, 104.
  be32(s.proj, group + 28, uint32_t(group + 40));
  // Two effects follow in rows of 10 bytes, at 44 and 54 from the group's start. The wanted one is
  // second, so a reader that just takes the first row gets the wrong macro.
  be16(s.proj, group + 40, 2);
  be16(s.proj, group + 44, uint16_t(fx + 0x100));  // another effect first
  be16(s.proj, group + 46, 0x3FFF);
  be16(s.proj, group + 54, fx);
  be16(s.proj, group + 56, macro);
  // The resize has to come before the key is stored, because plain indexing doesn't grow the
  // vector.
  s.proj.resize(group + 64, 0);
  s.proj[group + 62] = uint8_t(0x80 | key);  // only the low 7 bits are the key

  be32(s.pool, 0, 4);
  // A macro of another id, then the one that plays the sample.
  be32(s.pool, 4, 16);
  be16(s.pool, 8, uint16_t(macro + 1));
  // Each macro begins with its own size, which leads to the next: 4 + 16 = 20, and this one of 32
  // bytes ends at 52. Its three 8-byte commands start at 28, 36 and 44.
  be32(s.pool, 20, 32);
  be16(s.pool, 24, macro);
  s.pool.resize(52, 0);
  s.pool[28 + 3] = 0x0C;  // an unrelated command
  // A command's number is its fourth byte, and the sample id takes the two bytes just before it.
  be16(s.pool, 36 + 1, sample);
  s.pool[36 + 3] = 0x10;
  s.pool[44 + 3] = 0x00;  // the macro's end

  // Directory rows are 32 bytes long: another sample first, the wanted one at 32, and an id of
  // 0xFFFF at 64 that closes the list.
  be16(s.sdir, 0, uint16_t(sample + 1));
  be16(s.sdir, 32, sample);
  be32(s.sdir, 32 + 4, sample_offset);
  s.sdir.resize(96, 0);
  s.sdir[32 + 12] = root;
  be16(s.sdir, 32 + 14, rate);
  // The sample count has 24 bits; the mask leaves the word's top byte 0.
  be32(s.sdir, 32 + 16, count & 0xFFFFFF);
  // Points at the 48 zero bytes that the last resize adds at the end of the directory.
  be32(s.sdir, 32 + 28, 104);
  be16(s.sdir, 64, 0xFFFF);
  s.sdir.resize(104 + 48, 0);
  return s;
}

Bytes emitter_record(uint16_t type, uint16_t group, const Bytes& program) {
  Bytes b(60, 0);
  be16(b, 0, type);
  be16(b, 2, group);
  be16(b, 4, 30);
  be16(b, 6, 12);
  be32(b, 8, 0x00010002);
  const float f[12] = {-0.5f, 0.98f, 1.0f, 2.0f, 3.0f, 4.5f, 0.25f, -2.0f, 8.0f, 1.5f, 2.5f, 3.5f};
  // The twelve floats fill bytes 12 to 59, the rest of the fixed part, so the program starts at
  // byte 60.
  for (int i = 0; i < 12; ++i) put_float(b, 12 + 4 * size_t(i), f[i]);
  b.insert(b.end(), program.begin(), program.end());
  return b;
}

// Lays out a header, an emitter block at 0x20, a texture block on a 32-byte boundary and a list of
// references. Emitter offsets count from the emitter block, image and group offsets from the
// texture block, and the header's from the file's start.
Bytes particle_file(uint16_t version, uint32_t first_id, const std::vector<Bytes>& emitters,
                    const std::vector<ParticleGroup>& groups, const std::vector<uint32_t>& refs) {
  Bytes b(0x20, 0);
  memcpy(b.data(), "GPT1", 4);
  const size_t desc = 0x20;
  be16(b, desc, version);
  size_t table;
  // Version 0 has no first id, so its emitter table starts 4 bytes earlier in the block.
  if (version != 0) {
    be32(b, desc + 4, first_id);
    be32(b, desc + 8, uint32_t(emitters.size()));
    table = desc + 12;
  } else {
    be32(b, desc + 4, uint32_t(emitters.size()));
    table = desc + 8;
  }
  b.resize(table + 4 * emitters.size(), 0);
  for (size_t i = 0; i < emitters.size(); ++i) {
    // An empty slot keeps the offset 0 from the resize, but still takes up its place in the table,
    // so the ids of later slots don't shift.
    if (emitters[i].empty()) continue;
    // Programs can have odd lengths: living_program has 25 bytes, which makes a record of 85, and
    // the next one needs padding to start on a word.
    align(b, 4);
    be32(b, table + 4 * i, uint32_t(b.size() - desc));
    b.insert(b.end(), emitters[i].begin(), emitters[i].end());
  }
  align(b, 32);
  const size_t tex = b.size();
  be32(b, 4, uint32_t(desc));
  be32(b, 8, uint32_t(tex));
  be32(b, tex, uint32_t(groups.size()));
  b.resize(tex + 4 + 4 * groups.size(), 0);
  for (size_t g = 0; g < groups.size(); ++g) {
    const ParticleGroup& grp = groups[g];
    align(b, 32);
    const size_t gp = b.size();
    be32(b, tex + 4 + 4 * g, uint32_t(gp - tex));
    const bool paletted = grp.fmt == 8 || grp.fmt == 9 || grp.fmt == 10;
    be32(b, gp, grp.num);
    be32(b, gp + 4, grp.fmt);
    be32(b, gp + 8, 2);
    be32(b, gp + 12, grp.w);
    be32(b, gp + 16, grp.h);
    // A group with palettes of its own ignores the shared one, and formats other than 8, 9 and 10
    // get neither. The flag at byte 22 is 1 only for the shared case.
    const bool own = paletted && !grp.palettes.empty();
    be16(b, gp + 20, own ? grp.palnum : 0);
    be16(b, gp + 22, paletted && !own ? 1 : 0);
    // Number of palette offsets behind the image offsets. Format 9 with 3 images, palettes of its
    // own and palnum 0 gets one per image, so 6 offsets in all, and the first image starts at gp +
    // 64.
    const size_t pals = !paletted ? 0 : !own ? 1 : grp.palnum != 0 ? grp.palnum : grp.num;
    const size_t entries = grp.num + pals;
    b.resize(gp + 24 + 4 * entries, 0);
    // Images beyond num are dropped, and missing ones leave their offset 0.
    for (size_t k = 0; k < grp.images.size() && k < grp.num; ++k) {
      align(b, 32);
      be32(b, gp + 24 + 4 * k, uint32_t(b.size() - tex));
      b.insert(b.end(), grp.images[k].begin(), grp.images[k].end());
    }
    if (own) {
      for (size_t k = 0; k < grp.palettes.size() && k < pals; ++k) {
        align(b, 32);
        be32(b, gp + 24 + 4 * (grp.num + k), uint32_t(b.size() - tex));
        b.insert(b.end(), grp.palettes[k].begin(), grp.palettes[k].end());
      }
    } else if (paletted) {
      align(b, 32);
      be32(b, gp + 24 + 4 * grp.num, uint32_t(b.size() - tex));
      b.insert(b.end(), grp.palette.begin(), grp.palette.end());
    }
  }
  align(b, 32);
  // Taken after the padding, so the stored size covers it and the references begin exactly where
  // the texture block ends.
  be32(b, 12, uint32_t(b.size() - tex));
  be32(b, 16, uint32_t(b.size()));
  // Writing at the current size appends, one word per reference.
  for (uint32_t r : refs) be32(b, b.size(), r);
  return b;
}

// A particle program that lives: a size ramp, a colour ramp, image 1 of its group, three
// steps sideways, then a wait its life ends.
static Bytes living_program() {
  Bytes p = {0xA0, 0x08, 0,    0,    0, 0, 0xCF, 0x06, 0xFF, 0x80, 0x00, 0xC8, 0x43,
             0x01, 0xFA, 0x03, 0x89, 0, 0, 0,    0,    0x02, 0xFB, 0x3F, 0xFF};
  // The zero bytes at 2 to 5 and 17 to 20 are room for these two floats; changing the bytes before
  // them means moving these positions as well.
  put_float(p, 2, 4.0f);
  put_float(p, 17, 0.5f);
  return p;
}

// Move 1's effect script: an entry of every kind, effects of every kind and form, a
// model that fails to load, a leaves effect and a bolt of 7 updates.
static Bytes effect_script() {
  const Bytes tex = texture_file(8, 4, 144, rgb5a3_texels(8, 4, gradient));
  ParticleGroup g;
  g.num = 2;
  g.images = {Bytes(32, 0x33), Bytes(32, 0xC4)};
  // Slots count from id 40, and the middle one is left empty. Each image is 32 bytes, exactly one
  // 4 x 4 tile of 16-bit texels.
  const Bytes bank = particle_file(64, 40, {emitter_record(1, 0, living_program()), {}, emitter_record(2, 0, {})}, {g});
  // Makes an entry with the settings shared by the list below; entries that need more are named
  // variables, changed before they join it.
  auto e = [](int32_t type, wzxw::Payload p, int32_t key = 0) {
    wzxw::Entry x;
    x.type = type;
    x.key = key;
    x.length_index = 1;
    x.payload = std::move(p);
    return x;
  };
  wzxw::Entry linked = e(3, wzxw::particles(42, 3, bank, false, true));
  linked.form = 2;
  // The link key 5 is also the key given to the unlinked particle entry in the list below.
  linked.bank_link = 5;
  linked.link_key = 5;
  linked.flags = 1;
  linked.part = 2;
  linked.timing[0] = -6;
  wzxw::Entry carried = e(2, wzxw::model(1, modeltest::creature_model(0), 1, 1, 0x11), 3);
  carried.attach = 2;
  carried.timing[1] = 4;
  wzxw::BoltParams bolt;
  bolt.count = 2;
  wzxw::LeavesParams leaves;
  leaves.count = 6;
  leaves.fade_start = 30;
  wzxw::File f;
  f.slot = 3;
  f.mode = 0;
  f.camera_size = 40;
  f.flags = 0x04000002;
  f.entries = {
      e(1, wzxw::value(0, 30)),
      carried,
      e(2, wzxw::model(0, Bytes(96, 0xAB))),
      e(3, wzxw::particles(40, 1, bank), 5),
      linked,
      e(5, wzxw::sound(7, 0, 1)),
      e(6, wzxw::control(2)),
      e(4, wzxw::fade(20, 3, {{{0x11, 0x22, 0x33, 0x44}, {0xFF, 0x80, 0, 0xFF}, 10}, {{0}, {9, 9, 9, 9}, -1}})),
      e(4, wzxw::bolt(14, bolt, tex)),
      e(4, wzxw::leaves(60, leaves, modeltest::creature_model(1))),
      e(4, wzxw::envmap(30, 1, 2, {{0, 1, 10}, {1, 0.5f, -1}})),
      e(4, wzxw::blur(30, 3, {{0, 1, 10}, {1, 0, -3}}, 0)),
      e(4, wzxw::blur(30, 1, {}, 0, 0.5f)),
      e(4, wzxw::billboard(30, 1, 2, 1, modeltest::creature_model(2))),
      e(4, wzxw::warp(24, 2, 1.5f, 0.25f, 2, tex)),
      e(4, wzxw::effect(3, 20))};
  return wzxw::write(f);
}

GameDisc game_disc(int species, int moves, int archive_mb, int messages, int model_variant, bool hand_overs) {
  // Row 385 of the species and rows 0 to 5 of the moves are filled by hand, so smaller tables
  // can't hold them; the remainder by moves - 1 further down also needs more than one move.
  if (species < 386 || moves < 6) throw std::invalid_argument("table sizes");
  Dol dol;
  Rel rel;
  std::vector<Message> names, extra;

  // Species: row 1 carries everything the dumps show; 2 and 3 the picture and cry cases.
  const uint32_t kSpecies = 0x121A04, kMoves = 0x11C7C4;
  rel.w(0x14A6E0, uint32_t(species));
  for (int i = 0; i < species; ++i) {
    uint8_t* r = rel.p(kSpecies + 284 * uint32_t(i));
    auto w32 = [&](int at, uint32_t v) {
      r[at] = uint8_t(v >> 24);
      r[at + 1] = uint8_t(v >> 16);
      r[at + 2] = uint8_t(v >> 8);
      r[at + 3] = uint8_t(v);
    };
    auto w16 = [&](int at, uint16_t v) {
      r[at] = uint8_t(v >> 8);
      r[at + 1] = uint8_t(v);
    };
    // Text ids come in ranges by kind: species names from 1000, a second species text from 2000,
    // move names from 3000 and move descriptions from 4000.
    w32(24, 1000 + uint32_t(i));
    w32(28, 2000 + uint32_t(i));
    w16(18, uint16_t(i));
    w16(20, uint16_t(i + 1));
    // Ordinary species get a name, one move and no picture. Species 0 to 3, 201 and 385 go on to
    // the detailed part, and their names are added after the loop.
    if (i >= 4 && i != 201 && i != 385) {
      names.push_back({1000 + uint32_t(i), units_of("MON" + std::to_string(i))});
      w16(14, 1);  // the unmarked cry row: no cry
      // Picks a move from 1 to moves - 1 and never the empty move 0: with 6 moves, species 4
      // learns move 5 and species 5 move 1. The level, 1 to 50, sits two bytes before it.
      w16(186 + 2, uint16_t(1 + i % (moves - 1)));
      r[186] = uint8_t(1 + i % 50);
      continue;
    }
    r[0] = 3;
    r[1] = 45;
    r[2] = 31;
    w16(6, 64);
    w16(8, 70);
    w16(10, 7);
    w16(12, 69);
    // Rows of the cry table below: species 1 takes the marked row 0, species 2 the unmarked row 1
    // and the rest row 2.
    w16(14, uint16_t(i == 1 ? 0 : i == 2 ? 1 : 2));
    // The model number, which picks a row in the executable's model table: 5 leads to archive
    // 0x2100 and 300 to 0x2203.
    w32(44, i == 385 ? 300 : 5);
    r[48] = 12;
    r[49] = 3;
    r[50] = 1;
    r[51] = 0;
    for (int k = 0; k < 6; ++k) w16(132 + 2 * k, uint16_t(45 + 5 * k));
    if (i == 1) {
      w16(112, 7);
      r[52] = 1;
      r[52 + 50] = 1;  // machine 0 and the first hidden machine
      w16(116, 3);
      const uint8_t evo[2][5] = {{4, 0, 16, 0, 2}, {7, 0, 7, 0, 3}};
      // Only columns 0, 2 and 4 of evo are used, as a byte and two 16-bit values in rows of 6
      // bytes.
      for (int k = 0; k < 2; ++k) {
        r[156 + 6 * k] = evo[k][0];
        w16(158 + 6 * k, uint16_t(evo[k][2]));
        w16(160 + 6 * k, uint16_t(evo[k][4]));
      }
      r[186] = 5;
      w16(188, 1);  // level 5, move 1
      r[194] = 9;
      w16(196, 2);  // entry 1 empty, entry 2: level 9, move 2
    }
    // Faces: normal and shiny mug shots and PC pictures.
    const uint16_t mug[4][2] = {{0, 0}, {1, 2}, {3, 3}, {4, 4}};
    for (int k = 0; k < 2; ++k) {
      r[268 + 8 * k] = uint8_t(k + 1);
      if (i < 4) w16(270 + 8 * k, mug[i][k]);
      // Entry ids of the body archive: species 1 has a picture for each look, species 2 the same
      // one twice, and 0 stands for none.
      w32(272 + 8 * k, i == 1 ? 0x100u + uint32_t(k) : i == 2 ? 0x102u : 0);
    }
  }
  names.push_back({1000, units_of("?")});
  // The tab, the quote and the two-byte letter test how a reader of names copes with characters
  // that need escaping or decoding.
  names.push_back({1001, units_of("Bul\tba\"\xC3\xA9")});
  names.push_back({1002, units_of("IVY")});
  names.push_back({1003, units_of("VENU")});
  names.push_back({1201, units_of("RUNIQ")});
  names.push_back({1385, units_of("VARI")});
  names.push_back({2001, units_of("Seed")});

  // Moves: a physical, a special, a status move, one unnamed and one of power 1.
  rel.w(0x14A6D4, uint32_t(moves));
  struct MoveRow {
    int8_t prio;
    uint8_t pp, type, acc;
    int16_t power;
    const char* name;
  };
  const MoveRow kRows[6] = {{0, 0, 0, 0, 0, "-"},          {0, 35, 0, 95, 40, "TACKLE"},
                            {0, 25, 10, 100, 40, "EMBER"}, {0, 40, 0, 100, 0, "GROWL"},
                            {1, 10, 2, 90, 60, "????"},    {-1, 15, 0, 0, 1, "DOUBLE-EDGE o'neil"}};
  for (int i = 0; i < moves; ++i) {
    Bytes row(56, 0);
    // Moves past the sixth repeat rows 1 to 5, so move 6 copies row 2 and none repeats the empty
    // row 0.
    const MoveRow& m = kRows[i < 6 ? i : 1 + i % 5];
    // A negative priority is stored as two's complement, so -1 becomes 0xFF.
    row[0] = uint8_t(m.prio);
    row[1] = m.pp;
    row[2] = m.type;
    row[3] = 1;
    row[4] = m.acc;
    row[5] = 10;
    row[6] = 1;
    be16(row, 22, uint16_t(m.power));
    be16(row, 26, 7);
    be32(row, 32, 3000 + uint32_t(i));
    be32(row, 44, 4000 + uint32_t(i));
    be32(row, 48, 0x1E000 + uint32_t(i));
    rel.put(kMoves + 56 * uint32_t(i), row);
    names.push_back({3000 + uint32_t(i), units_of(i < 6 ? m.name : "MOVE" + std::to_string(i))});
    names.push_back({4000 + uint32_t(i), units_of("Does a thing.")});
  }

  // Menu faces: 1 an 84 x 42 face, 2 the lower half of an 84 x 84 one, 3 a face 30 rows
  // tall, 4 one only 42 wide.
  rel.w(0x14A65C, 5);
  // Flag byte and texture id per face; the ids are those of the face archive below, and 0x80 marks
  // the face that is a lower half.
  const uint32_t faces[5][2] = {{0, 0}, {0, 0x200}, {0x80, 0x201}, {0, 0x202}, {0, 0x203}};
  for (uint32_t k = 0; k < 5; ++k) {
    rel.p(68 + 8 * k)[0] = uint8_t(faces[k][0]);
    rel.w(68 + 8 * k + 4, faces[k][1]);
  }

  // Cries: row 0 in the first bank, row 1 unmarked, row 2 only in the second bank.
  rel.w(0x14A6EC, 3);
  // Mark and sound-effect id. 0x10 is the effect of the first sound bank and 0x12 that of the
  // second; 0x11 belongs to the unmarked row.
  const uint16_t cries[3][2] = {{0x80, 0x10}, {0x00, 0x11}, {0x80, 0x12}};
  for (uint32_t k = 0; k < 3; ++k) {
    rel.p(0x13FE08 + 12 * k)[0] = uint8_t(cries[k][0]);
    rel.h(0x13FE08 + 12 * k + 4, cries[k][1]);
  }

  // Texts: the three banks of the module.
  Bytes bank1;
  {
    // "<00>Hello<07:1F> world<00>": escapes of code 0 and of code 7 with its argument.
    Bytes b(16 + 8, 0);
    be16(b, 4, 1);
    be32(b, 16, 0x10);
    // The one text starts right behind the 16-byte header and its single 8-byte table row.
    be32(b, 20, 24);
    const uint8_t text[] = {0xFF, 0xFF, 0x00,  // <00>
                            0x00, 'H',  0x00, 'e',  0x00, 'l', 0x00, 'l', 0x00, 'o',  // Hello
                            0xFF, 0xFF, 0x07, 0x1F,  // <07:1F>
                            0x00, ' ',  0x00, 'w',  0x00, 'o', 0x00, 'r', 0x00, 'l',
                            0x00, 'd',  0xFF, 0xFF, 0x00,  // <00>
                            0x00, 0x00};
    b.insert(b.end(), std::begin(text), std::end(text));
    bank1 = b;
  }
  const Bytes bank0 = message_bank(names);
  const Bytes bank2 = message_bank({{0x30, units_of("OVERGROW")},
                                    {0x31, units_of("Ups grass moves.")},
                                    {0x40, units_of("FIRE STONE")},
                                    {0x41, units_of("KING'S ROCK")}});
  // The names bank may use the 51056 bytes up to the next bank. Larger table sizes add names, and
  // without this check the bank would run into the one behind it.
  if (bank0.size() > 0x647B4 - 0x58044) throw std::length_error("names bank");
  rel.put(0x58044, bank0);
  rel.put(0x647B4, bank1);
  rel.put(0x76C94, bank2);

  // The main executable's tables.
  dol.w(0x80478CF0, 3);  // forms of the species with many forms
  for (uint32_t f = 0; f < 3; ++f) {
    // Archive and entry of each form's model, 0x2001 to 0x2003 with entries 0x10 to 0x12, matching
    // the archives built in the loop over f near the end.
    dol.w(0x80374E40 + 8 * f, 0x2001 + f);
    dol.w(0x80374E40 + 8 * f + 4, 0x10 + f);
    dol.w(0x802676F0 + 8 * f, 0x100);
    dol.w(0x802676F0 + 8 * f + 4, 0x101);
    dol.h(0x8035B478 + 4 * f, 1);
    dol.h(0x8035B478 + 4 * f + 2, 2);
  }
  const uint32_t qmz[][3] = {{5, 0x2100, 1}, {300, 0x2203, 1}, {414, 0x2200, 1}, {415, 0x2201, 1}, {416, 0x2202, 1}};
  for (const auto& q : qmz) {
    // Model rows are 12 bytes long and start with archive and entry; 414 to 416 are the weather
    // forms.
    dol.w(0x80370BD0 + 12 * q[0], q[1]);
    dol.w(0x80370BD0 + 12 * q[0] + 4, q[2]);
  }
  // The rare (shiny) table: an early row for model 5 that a later one overrides, and 201's.
  const uint32_t rare[3][3] = {{5, 0x2101, 9}, {201, 0x2004, 0x20}, {5, 0x2101, 2}};
  for (uint32_t r = 0; r < 3; ++r) {
    dol.h(0x80374F20 + 12 * r, uint16_t(rare[r][0]));
    dol.w(0x80374F20 + 12 * r + 4, rare[r][1]);
    dol.w(0x80374F20 + 12 * r + 8, rare[r][2]);
  }
  dol.w(0x8035F5E0 + 12 * 1 + 4, 0x30);
  dol.w(0x8035F5E0 + 12 * 1 + 8, 0x31);
  // A type's row is 44 bytes: 8 of its own data and 18 matchup values of two bytes. The three
  // exceptions below have to come after the loop, which fills every cell with the same value.
  for (uint32_t t = 0; t < 18; ++t) {
    dol.b(0x8035B500 + 44 * t, t == 0 ? 1 : t == 10 ? 2 : t == 2 ? 1 : 0);
    for (uint32_t d = 0; d < 18; ++d) dol.h(0x8035B500 + 44 * t + 8 + 2 * d, 0x40);
  }
  dol.h(0x8035B500 + 44 * 0 + 8 + 2 * 5, 0x42);
  dol.h(0x8035B500 + 44 * 0 + 8 + 2 * 7, 0x43);
  dol.h(0x8035B500 + 44 * 10 + 8 + 2 * 12, 0x41);
  // The moves of machine 0 and machine 50, the two that species 1 can use: moves 1 and 3.
  dol.w(0x80368018 + 4, 1);
  dol.w(0x80368018 + 8 * 50 + 4, 3);
  dol.w(0x80478BD8, 10);
  dol.w(0x80478BB0, 5);
  // Entries 7 and 9 map to rows 2 and 3 of the 40-byte table below, which lead to the texts 0x40
  // and 0x41 of the module's third bank.
  dol.h(0x803681E8 + 2 * 7, 2);
  dol.h(0x803681E8 + 2 * 9, 3);
  dol.w(0x80363CF8 + 40 * 2, 0x40);
  dol.w(0x80363CF8 + 40 * 3, 0x41);
  // Move effects: move 1 in the general place, move 2 by its second part with an own
  // version for model 5.
  dol.w(0x8036E150 + 28 * 1 + 4, 0x1000);
  dol.w(0x8036E150 + 28 * 1 + 8, 0x77);
  dol.w(0x8036E150 + 28 * 2 + 20, 0x1000);
  dol.w(0x8036E150 + 28 * 2 + 24, 0x77);
  // The hand-overs' moves, all with move 1's script: two-turn 13 (parts 1 and 3), two-part
  // 164 and follow-up 71 (parts 1 to 3), and follow-up 72 without a target part.
  using MoveParts = std::vector<std::pair<uint32_t, std::vector<uint32_t>>>;
  for (const auto& [move, parts] :
       hand_overs ? MoveParts{{13, {1, 3}}, {164, {1, 2, 3}}, {71, {1, 2, 3}}, {72, {1, 3}}} : MoveParts{}) {
    for (uint32_t part : parts) {
      // Part n has its archive at 8n - 4 and its entry at 8n in the move's 28-byte row, so part 1
      // uses bytes 4 and 8 and part 3 bytes 20 and 24.
      dol.w(0x8036E150 + 28 * move + 8 * part - 4, 0x1000);
      dol.w(0x8036E150 + 28 * move + 8 * part, 0x77);
    }
  }
  dol.h(0x80373750 + 16 * 300 + 2, 5);
  dol.h(0x80373750 + 16 * 300 + 4, 2);
  dol.w(0x80373750 + 16 * 300 + 8, 0x1000);
  // Entry 0x78 is the separate script with the single sound.
  dol.w(0x80373750 + 16 * 300 + 12, 0x78);

  // Archives.
  const SoundBank first = sound_bank(0x10, 5, 7, 60, 60, 200, 100, 0);
  // Its key lies 12 above the root, an octave, while the first bank plays at its root. The offset
  // 64 is the length of the zeros put in front of its samples below.
  const SoundBank second = sound_bank(0x12, 6, 9, 72, 60, 200, 30, 64, true);
  std::vector<int8_t> wave;
  // Gives 0, 0, 1, -1, 2, -2 up to 6, -6: the values fit a nibble, and 14 of them fill one frame,
  // so all frames come out alike.
  for (int k = 0; k < 14; ++k) wave.push_back(int8_t(k % 2 ? -k / 2 : k / 2));
  Bytes samp1 = adpcm_frames(100, wave);
  Bytes samp2(64, 0);
  const Bytes more = adpcm_frames(30, {7, -8, 3});
  samp2.insert(samp2.end(), more.begin(), more.end());

  using fsys_test::Entry;
  // The module's bytes go into the archive here, so writes to rel must come before this point.
  // Packed and plain entries are mixed so that readers meet both.
  const Bytes common =
      fsys_test::build_archive(0x0100, {Entry{0x101, 0, rel.m, true, "common_rel", ""},
                                        Entry{0x102, 0x20, first.proj, false, "snd_se_nakigoe_proj", ""},
                                        Entry{0x103, 0x20, first.pool, true, "snd_se_nakigoe_pool", ""},
                                        Entry{0x104, 0x20, first.sdir, false, "snd_se_nakigoe_sdir", ""},
                                        Entry{0x105, 0x20, second.proj, false, "snd_se_nakigoe2_proj", ""},
                                        Entry{0x106, 0x20, second.pool, false, "snd_se_nakigoe2_pool", ""},
                                        Entry{0x107, 0x20, second.sdir, false, "snd_se_nakigoe2_sdir", ""}});
  const Bytes script = effect_script();
  wzxw::File own;
  own.slot = 20;  // not a slot
  wzxw::Entry sound;
  sound.type = 5;
  sound.payload = wzxw::sound(12, 1);
  own.entries = {sound};
  const Bytes own_script = wzxw::write(own);
  // The two messages are given in the wrong order on purpose; message_bank puts 0x10 before 0x20.
  const Bytes pda = fsys_test::build_archive(
      0x1000,
      {Entry{0x501, 5, message_bank({{0x20, units_of("PDA")}, {0x10, units_of("hidden")}}), true, "pda_msg", ""},
       Entry{0x77, 0x1E, script, false, "wzx_a", ""}, Entry{0x78, 0x1E, own_script, false, "wzx_b", ""}});
  const Bytes face = fsys_test::build_archive(
      0x1100, {Entry{0x200, 9, texture_file(84, 42, 144, rgb5a3_texels(84, 42, checker)), true, "face_a", ""},
               Entry{0x201, 9, texture_file(84, 84, 144, rgb5a3_texels(84, 84, gradient)), false, "face_b", ""},
               Entry{0x202, 9, texture_file(42, 30, 144, rgb5a3_texels(42, 30, translucent)), false, "face_c", ""},
               Entry{0x203, 9, texture_file(42, 42, 144, rgb5a3_texels(42, 42, checker)), false, "face_d", ""},
               Entry{0x100, 9, texture_file(8, 8, 144, rgb5a3_texels(8, 8, checker)), false, "hidden_by_body", ""}});
  // Entry 0x100 also exists in the face archive with another picture, so which one a reader gets
  // depends on the archive it looks in.
  const Bytes body = fsys_test::build_archive(
      0x1200, {Entry{0x100, 9, texture_file(20, 12, 144, rgb5a3_texels(20, 12, gradient)), true, "body_a", ""},
               Entry{0x101, 9, texture_file(12, 20, 144, rgb5a3_texels(12, 20, translucent)), false, "body_b", ""},
               Entry{0x102, 9, texture_file(6, 6, 144, rgb5a3_texels(6, 6, checker)), false, "body_c", ""}});
  // Each name plus ".fsys" is a file added below. The face, body and filler archives have no row
  // here.
  const Bytes toc = fsys_test::build_toc({{0x100, "common"},
                                          {0x1000, "pda_menu"},
                                          {0x2001, "pkx_runiq_a"},
                                          {0x2002, "pkx_runiq_b"},
                                          {0x2003, "pkx_runiq_c"},
                                          {0x2100, "pkx_bulba"},
                                          {0x2200, "pkx_vari_f"},
                                          {0x2201, "pkx_vari_w"},
                                          {0x2202, "pkx_vari_i"},
                                          {0x2203, "pkx_vari"},
                                          {0x2101, "pkx_bulba_rare"},
                                          {0x2004, "pkx_runiq_rare"}});

  // Species models: species 1 with its particle bank (and a bare model beside it for the
  // archive reader), its shiny model, the three forms of 201 and its shiny model, 385 and
  // its weather forms.
  const int v = model_variant;
  ParticleGroup sparks;
  sparks.num = 3;
  // Two images for three places leave the third image's offset at 0.
  sparks.images = {Bytes(32, 0x7C), Bytes(32, 0xE3)};
  const Bytes bank =
      particle_file(64, 4, {emitter_record(1, 0, living_program()), emitter_record(2, 0, living_program())}, {sparks});
  auto model_archive = [&](uint32_t archive, uint32_t entry, const Bytes& file, bool packed) {
    return fsys_test::build_archive(archive, {Entry{entry, 4, file, packed, "model", ""}});
  };
  // The bare model uses variant v + 3, the same as the second form of 201, so the two can't be
  // told apart by their variant.
  const Bytes bulba =
      fsys_test::build_archive(0x2100, {Entry{1, 4, modeltest::creature_file(v, false, bank), true, "model", ""},
                                        Entry{7, 4, modeltest::creature_model(v + 3), false, "bare", ""}});
  std::vector<std::pair<std::string, Bytes>> models = {
      {"pkx_bulba.fsys", bulba},
      {"pkx_bulba_rare.fsys", model_archive(0x2101, 2, modeltest::creature_file(v + 1, true), false)},
      {"pkx_runiq_rare.fsys", model_archive(0x2004, 0x20, modeltest::creature_file(v + 5, true), false)},
      {"pkx_vari.fsys", model_archive(0x2203, 1, modeltest::creature_file(v + 6, false), true)}};
  // Only the middle form of 201 is packed. The letters f, w and i follow the order of archives
  // 0x2200 to 0x2202 in the table of contents.
  for (int f = 0; f < 3; ++f) {
    models.push_back(
        {std::string("pkx_runiq_") + char('a' + f) + ".fsys",
         model_archive(0x2001 + uint32_t(f), 0x10 + uint32_t(f), modeltest::creature_file(v + 2 + f, false), f == 1)});
    models.push_back({std::string("pkx_vari_") + "fwi"[f] + ".fsys",
                      model_archive(0x2200 + uint32_t(f), 1, modeltest::creature_file(v + 7 + f, false), false)});
  }

  GameDisc disc;
  disc.options.game_id = "RQ4E01";
  disc.options.dol = dol.file;
  // The .samp files lie outside the archives; apart from the extension, their names are those of
  // the bank entries in the common archive, without the _proj, _pool and _sdir endings.
  disc.options.files = {{"KXfsys.toc", toc},
                        {"common.fsys", common},
                        {"pda_menu.fsys", pda},
                        {"vexl_face.fsys", face},
                        {"vexl_body.fsys", body},
                        {"sound/snd_se_nakigoe.samp", samp1},
                        {"sound/snd_se_nakigoe2.samp", samp2}};
  for (auto& m : models) disc.options.files.push_back(std::move(m));
  // Filler archives of about 1 MB each with a packed message bank, for the benchmark's scan.
  uint32_t next_id = 100000;
  for (int a = 0; archive_mb > 0 && a * 1 < archive_mb; ++a) {
    std::vector<Entry> entries;
    for (int e = 0; e < 4; ++e)
      entries.push_back(Entry{uint32_t(0x9000 + a * 8 + e), 0x30, fsys_test::text_like(250000, uint32_t(a * 8 + e)),
                              false, "filler", ""});
    std::vector<Message> bank;
    // Integer division drops the remainder: 1000 messages over 3 archives give 333 each, 999 in
    // all.
    const int per = messages / (archive_mb > 0 ? archive_mb : 1);
    for (int k = 0; k < per; ++k) bank.push_back({next_id++, units_of("Message text of the filler bank.")});
    entries.push_back(Entry{uint32_t(0xA000 + a), 5, message_bank(bank), true, "msg", ""});
    char name[32];
    snprintf(name, sizeof name, "fill/archive_%03d.fsys", a);
    disc.options.files.push_back({name, fsys_test::build_archive(uint32_t(0x3000 + a), entries)});
  }
  return disc;
}

// "iso" is the plain image, and "ciso" and "gcz" use blocks of 0x8000 bytes. "wia" and "rvz" share
// one writer: wia is stored uncompressed, rvz with Zstandard. Any other name throws.
Bytes container(const nodtest::Image& img, const std::string& kind) {
  if (kind == "iso") return img.flat();
  if (kind == "ciso") return nodtest::write_ciso(img, 0x8000);
  if (kind == "gcz") return nodtest::write_gcz(img, 0x8000);
  nodtest::WiaOptions o;
  o.rvz = kind == "rvz";
  o.method = o.rvz ? nodtest::kZstd : nodtest::kNone;
  if (kind == "wia" || kind == "rvz") return nodtest::write_wia(img, o);
  throw std::invalid_argument("container " + kind);
}

}  // namespace gamedisc
