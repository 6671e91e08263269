// What the message engine's tests record of its drawing, sounds and window calls (the
// link routes those calls here), the atlas textures they hand it, and writers of fonts
// and message groups in the game's big-endian layouts.
#pragma once

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "src/kx/kx_test_support.h"
#include "kx/kx_gfx.h"
#include "kx/kx_texture.h"
#include "support/game_disc_writer.h"

struct DrawnRect {
  uint8_t primitive;
  const KXVtxDesc* desc;  // the vertex description selected at its begin
  int16_t x0, y0, x1, y1;
  uint8_t rgba[4];
  bool textured;
  float s0, t0, s1, t1;
  uint32_t flags;  // the drawing flags set at its begin
};

// A letter handed to the port's sharp atlas, and a font bank handed to its font lab.
struct SharpGlyph {
  const void* image;
  int x, y, w, h;
  const uint8_t* pixels;
};
struct FontLabCall {
  uint16_t id;
  uint8_t cellWidth, cellHeight;
  const uint8_t* bank;
};

struct MsgFakes {
  std::vector<DrawnRect> rects;
  std::vector<std::string> sounds;  // "start 87", "stop 87", "music 5"
  std::vector<std::vector<int32_t>> sprites;  // x, y, sprite id
  uint32_t frameStep = 1;
  uint32_t window10Open = 0;
  uint32_t soundStatus = 0;
  int locks = 0;
  int unlocks = 0;
  std::vector<std::pair<const void*, const void*>> atlasInits;
  std::vector<SharpGlyph> sharpGlyphs;
  std::vector<FontLabCall> fontLab;
  const KXVtxDesc* selectedDesc = nullptr;  // what gfxSetVtxDesc chose last
  uint32_t flags = 0;  // the drawing flags gfxSetFlags and gfxClearFlags leave
};
MsgFakes& msg_fakes();

// The two atlas images (512 x 512 4-bit texels) with guard bytes after each.
constexpr size_t kAtlasBytes = 512 * 512 / 2;
constexpr size_t kAtlasGuard = 4096;
uint8_t* fake_atlas(int index);
// One texel of an atlas image in the console's tiled layout.
uint8_t atlas_texel(const uint8_t* image, int x, int y);

namespace msgtest {

using Glyph = gamedisc::FontGlyph;
using FontRecord = gamedisc::FontRecord;

// A font file of the records in order, ended by a record with id 0xFFFF when asked.
uint8_t* font_file(const std::vector<FontRecord>& records, bool endMarker = false);

// A game text: ASCII letters, then the tail's bytes, then the terminator.
kxtest::Bytes text(const char* ascii, kxtest::Bytes tail = {});
kxtest::Bytes code(uint8_t c);

// A message group of (entry key, text) pairs sorted by key.
uint8_t* group(uint16_t id, uint8_t fontId, const std::vector<std::pair<uint32_t, kxtest::Bytes>>& messages);

// A game text as ASCII ('#' for other characters).
std::string ascii(const uint8_t* text);

// Engine heap, message system (2 tasks, 5 fonts) with the game's control table, fakes reset.
class Engine : public kxtest::EngineHeap {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace msgtest
