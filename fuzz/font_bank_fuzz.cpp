// Fuzz target: a font bank as the game opens it from the disc. The input is the bank: it
// is warmed (every record through the glyph-fetch hook, whose stand-in here reads every
// pixel it is given) and written to the font lab. The bank lies at the end of a mapping
// below 4 GB with a guard page after it, and the game-memory check answers for exactly
// that mapping, so that any read past the bank faults.
#include <sys/mman.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_scratch.h"
#include "pc_font_render.h"
#include "vask/bridge/hooks.h"
#include "pc_mem.h"
#include "pc_text_atlas.h"

namespace {

constexpr size_t kMap = 1u << 20;
uint8_t* g_map = nullptr;
size_t g_size = 0;
volatile uint32_t g_sum = 0;

int fetch(uint32_t, uint16_t, int width, int, int, int, const uint8_t** pixels, int* height, int*) {
  const size_t n = size_t(width + 1) / 2 * size_t(*height);
  uint32_t s = 0;
  for (size_t i = 0; i < n; ++i) s += (*pixels)[i];
  g_sum = g_sum + s;
  return 0;
}

}  // namespace

// The fuzz program's own answers for the functions the lab module calls.
extern "C" int pc_mem_console_range_ok(uint32_t address, uint32_t length, int) {
  const uintptr_t lo = reinterpret_cast<uintptr_t>(g_map + kMap - g_size);
  const uint64_t end = uint64_t(address) + (length != 0 ? length : 1);
  return address >= lo && end <= reinterpret_cast<uintptr_t>(g_map + kMap) ? 1 : 0;
}
extern "C" void pc_text_atlas_warm(int w, int h, const uint8_t* px, uint16_t) {
  uint32_t s = 0;
  for (size_t i = 0; i < size_t(w + 1) / 2 * size_t(h); ++i) s += px[i];
  g_sum = g_sum + s;
}
extern "C" {
const uint8_t* (*VaskHook_GlyphMissing)(uint32_t, uint16_t, int, int, int, const uint8_t**) = nullptr;
int (*VaskHook_GlyphFetch)(uint32_t, uint16_t, int, int, int, int, const uint8_t**, int*, int*) = nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (g_map == nullptr) {
    void* m = mmap(nullptr, kMap + 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    if (m == MAP_FAILED) abort();
    g_map = static_cast<uint8_t*>(m);
    mprotect(g_map + kMap, 4096, PROT_NONE);
    setenv("VASK_FONT_LAB", vaskfuzz::scratch().c_str(), 1);
    VaskHook_GlyphFetch = fetch;
  }
  if (size < 3 || size - 2 > kMap) return 0;
  g_size = size - 2;
  uint8_t* bank = g_map + kMap - g_size;
  memcpy(bank, data + 2, g_size);
  pc_font_lab_dump(uint16_t(data[0] % 10), data[1], uint8_t(data[1] ^ 0x5A), bank);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(vaskfuzz::scratch(), ec)) {
    std::filesystem::remove(entry.path(), ec);
  }
  return 0;
}
