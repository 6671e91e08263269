// Fuzz target: the letter tracer on pictures from a disc's font. The first two bytes give
// a letter of up to 32 × 32 pixels and the third its scale (2 to 8); the rest are its
// 4-bit pixels, zero where short. The sharp picture has its size, and counting strokes
// and holes on any mask of the input stays inside it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc_letter_trace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int w = data[0] % 32 + 1, h = data[1] % 32 + 1, S = data[2] % 7 + 2;
  const size_t bytes = static_cast<size_t>(h) * static_cast<size_t>((w + 1) / 2);
  std::vector<uint8_t> px(bytes, 0);
  for (size_t i = 0; i < bytes && i + 3 < size; ++i) px[i] = data[i + 3];
  const std::vector<uint8_t> out = pc_letters::trace(w, h, px, S);
  if (out.size() != static_cast<size_t>(w * S) * static_cast<size_t>(h * S)) __builtin_trap();
  std::vector<uint8_t> ink(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (size_t i = 0; i < ink.size(); ++i) ink[i] = (px[i / 2 % bytes] >> ((i & 1) * 4)) & 1;
  const auto t = pc_letters::topology(ink, w, h, 1 + data[2] % 3);
  if (t.first < 0 || t.second < 0 || t.first + t.second > w * h) __builtin_trap();
  return 0;
}
