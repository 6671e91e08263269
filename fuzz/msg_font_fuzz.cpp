// A font file from random bytes, as a room opens it from the disc: the file lies in a block
// of the engine heap (its size known, as in the game) with a poisoned zone after it. It is
// opened into the message engine's font slots; then every glyph its first banks list that
// the engine finds is set as a letter, which hands the glyph's pixels to the glyph-fetch
// hook (here one that reads every pixel it is given), the font's measures are taken and
// the font is closed. A read past the file, in the walk over its records or in a glyph's
// pixels, is reported by AddressSanitizer.
#include <stdint.h>
#include <string.h>

#include <sanitizer/asan_interface.h>

#include "doredo/byte_order.hpp"
#include "fuzz_low_memory.h"
#include "kx/kx_mem.h"
#include "msg/kx_msg_engine.h"
#include "msg/kx_font.h"
#include "vask/bridge/hooks.h"

namespace {

constexpr size_t kHeap = 2u << 20;
constexpr size_t kMaxFont = 64u << 10;
constexpr size_t kRedZone = 64;
constexpr uint32_t kMaxLetters = 512;

vaskfuzz::LowMemory* g_memory = nullptr;
volatile uint32_t g_sum = 0;

int read_pixels(uint32_t, uint16_t, int width, int, int, int, const uint8_t** pixels, int* height, int*) {
  const size_t n = size_t(width + 1) / 2 * size_t(*height);
  uint32_t s = 0;
  for (size_t i = 0; i < n; ++i) s += (*pixels)[i];
  g_sum = g_sum + s;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vaskfuzz::LowMemory memory;
  g_memory = &memory;
  VaskHook_GlyphFetch = read_pixels;
  if (size > kMaxFont) return 0;
  g_memory->reset();
  uint8_t* heap = g_memory->block(kHeap);
  KXmemInit(0, heap, heap + kHeap);
  if (KXmsgInit(2, 5) != 0) return 0;
  const uint32_t n = uint32_t((size + 31) & ~size_t(31));
  const u16 handle = KXmemAlloc(n != 0 ? n : 32, 32);
  if (handle == 0) return 0;
  auto* font = static_cast<uint8_t*>(KXmemLock(handle));
  // The block may be larger than asked for: the product reads the whole block, so the
  // zone after the block, not after the bytes, is poisoned.
  const uint64_t extent = KXmemPcBlockExtent(font);
  memset(font, 0, size_t(extent));
  memcpy(font, data, size);
  uint8_t* after = font + extent;
  ASAN_POISON_MEMORY_REGION(after, kRedZone);
  KXmsgFontOpen(font);
  // The letters of the first record's bank, as far as the harness can read them itself.
  if (n >= 24) {
    const uint16_t id = doredo::load_be16(font);
    uint32_t count = doredo::load_be16(font + 8);
    if (count > (n - 24) / 8) count = (n - 24) / 8;
    if (count > kMaxLetters) count = kMaxLetters;
    MessageTask task{};
    task.state = 1;
    task.fontId = id;
    task.scaleX = task.scaleY = 1.0f;
    KXmsgSetFontInfo(&task);
    for (uint32_t i = 0; i < count; ++i) {
      const uint16_t code = doredo::load_be16(font + 24 + 8 * i);
      const u8* bank = nullptr;
      // Only letters the engine finds: a missing one is drawn as a box through the
      // graphics layer, which this target does not start.
      if (code == 0x20 || _msgGetCodeInfo(&task, code, &bank) == nullptr) continue;
      msgSetChar(&task, code);
      vask_font_has_glyph(id, code);
    }
    s16 baseline = 0, cap = 0;
    vask_font_metrics(&task, &baseline, &cap);
  }
  KXmsgFontClose(font);
  ASAN_UNPOISON_MEMORY_REGION(after, kRedZone);
  return 0;
}
