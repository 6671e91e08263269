// Writers of the game's own files for tests, fuzz seeds and benchmarks: message banks,
// texture files, sound banks, the common module's tables and the main executable's, put
// together into a small game disc. Nothing here comes from a real disc; the layouts are
// the ones the studio core reads, filled with invented content.
#pragma once

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "support/disc_image_fixture.h"
#include "support/fsys_test_writer.h"

namespace gamedisc {

using Bytes = std::vector<uint8_t>;

void be16(Bytes& b, size_t at, uint16_t v);
void be32(Bytes& b, size_t at, uint32_t v);

// A message bank: ids with texts of 16-bit units (use 0xFFFF, code, args for control codes);
// the bank's own id and the font its texts are drawn in go into its header.
struct Message {
  uint32_t id;
  std::vector<uint16_t> units;  // without the closing 0
  // The text as bytes instead, when it holds a control code: the code's byte after its
  // 0xFFFF leaves the letters after it at odd offsets, which units cannot say.
  Bytes bytes = {};
};
// A text's bytes: letters as 16-bit units, each code as 0xFFFF, its byte and its operands'
// bytes, before the letters of its part.
struct TextPart {
  std::string letters;
  int code = -1;
  Bytes operands = {};
};
Bytes text_bytes(const std::vector<TextPart>& parts);
std::vector<uint16_t> units_of(const std::string& ascii_or_utf8);
// The number codes' two digit tables as the executable holds them: big-endian game
// characters for the values 0-15, the letters 0-9 and A-F, then their full-width forms.
Bytes digit_letters();
// The bank's table comes out in the order of the message ids, whatever the order given.
Bytes message_bank(const std::vector<Message>& messages, uint16_t id = 0, uint8_t font = 0);

// A font file: records in order (id, cell size, the offset of the next record, then a bank
// of glyph records sorted by code and their 4-bit pixels), ended by a record of id 0xFFFF
// when asked.
struct FontGlyph {
  uint16_t code;
  uint8_t width;
  uint8_t height;
  int8_t yOffset;
  std::vector<uint8_t> pixels;  // rows of (width + 1) / 2 bytes
};
struct FontRecord {
  uint16_t id;
  uint8_t cellWidth;
  uint8_t cellHeight;
  std::vector<FontGlyph> glyphs;  // sorted by code
};
Bytes font_file(const std::vector<FontRecord>& records, bool endMarker = false);

// A texture file of the game (128-byte header) around GX texel data and a palette.
Bytes texture_file(uint16_t w, uint16_t h, uint32_t kx_format, const Bytes& texels, const Bytes& palette = {},
                   uint32_t palette_format = 2);
// RGB5A3 texels of a w x h picture whose pixel (x, y) has the value f(x, y).
Bytes rgb5a3_texels(int w, int h, uint16_t (*f)(int x, int y));

// DSP-ADPCM frames of `count` samples at scale 0 with the given nibbles (repeating).
Bytes adpcm_frames(uint32_t count, const std::vector<int8_t>& nibbles);

// A sound bank (project, macro pool, sample directory) that plays one sample for `fx`.
struct SoundBank {
  Bytes proj, pool, sdir;
};
SoundBank sound_bank(uint16_t fx, uint16_t macro, uint16_t sample, uint8_t key, uint8_t root, uint16_t rate,
                     uint32_t count, uint32_t sample_offset, bool empty_group_first = false);

// A particle file ("GPT1"): emitter records by slot (empty bytes: an empty slot) and
// texture groups of RGB5A3 images of the given size.
struct ParticleGroup {
  uint32_t fmt = 5;
  uint32_t w = 4, h = 4;
  uint32_t num = 1;
  std::vector<Bytes> images;  // texel data; fewer than num leaves the rest absent (offset 0)
  Bytes palette;  // paletted formats: one shared palette (flag bit 0)
  // Paletted formats without a shared palette: palnum palettes (0: one per image), written
  // after the images; used when not empty, in place of `palette`.
  std::vector<Bytes> palettes;
  uint16_t palnum = 0;
};
Bytes particle_file(uint16_t version, uint32_t first_id, const std::vector<Bytes>& emitters,
                    const std::vector<ParticleGroup>& groups, const std::vector<uint32_t>& refs = {});
// An emitter record: the 60-byte fixed part (type, group, lives, kind, twelve floats) and a program.
Bytes emitter_record(uint16_t type, uint16_t group, const Bytes& program);

// The game disc of the studio's tests: its files and main executable, and what they hold.
struct GameDisc {
  nodtest::ImageOptions options;  // files, dol and game id filled
};
// `archive_mb` adds archives of filler text with message banks until about that many MiB
// (0: none); `species` and `moves` set the table sizes (at least those the tests name).
// The species models (1, the forms of 201 and 385, shiny 1 and 201) are creature models;
// `model_variant` shifts their variants, for a second disc with other models.
// `hand_overs` adds effect scripts for a two-turn (13), a two-part (164) and two follow-up
// moves (71 with a target part, 72 without), all move 1's script.
GameDisc game_disc(int species = 386, int moves = 6, int archive_mb = 0, int messages = 0, int model_variant = 0,
                   bool hand_overs = false);

// Writes the image in a container: "iso", "ciso", "gcz", "wia" or "rvz".
Bytes container(const nodtest::Image& img, const std::string& kind);

}  // namespace gamedisc
