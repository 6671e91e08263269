// Fuzz target: the kanji tracer on pictures from a disc's font. The first two bytes give a
// letter of up to 22 × 22 pixels (the game's kanji cells are 18 and 22; a larger letter
// takes the same paths, only each trace is slower) and the third its scale (2 to 8); the
// rest are its 4-bit pixels, zero where short. The traced shape and its reductions have their sizes, the
// scores stay in their range, and fitting the shape into the letter's own box keeps the
// letter's grid.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc_kanji_trace.h"

namespace {
constexpr int kSide = 22;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int w = data[0] % kSide + 1, h = data[1] % kSide + 1, S = data[2] % 7 + 2;
  const size_t bytes = static_cast<size_t>(h) * static_cast<size_t>((w + 1) / 2);
  std::vector<uint8_t> px(bytes, 0);
  for (size_t i = 0; i < bytes && i + 3 < size; ++i) px[i] = data[i + 3];
  const pc_letters::cjk::Shape16 s = pc_letters::cjk::trace16(w, h, px);
  if (s.mw != 16 * (w + 4) || s.mh != 16 * (h + 4) || s.bin.size() != static_cast<size_t>(s.mw) * s.mh || s.step < 0 ||
      s.step > 4)
    __builtin_trap();
  const std::vector<uint8_t> out = pc_letters::cjk::reduce(s, w, h, S);
  if (out.size() != static_cast<size_t>(w * S) * static_cast<size_t>(h * S)) __builtin_trap();
  const int mush = pc_letters::cjk::mush_points(px, w, h, s);
  const int points = pc_letters::cjk::disc_points(px, w, h, s, (data[2] & 1) ? 22 : 18);
  if (mush < 0 || mush > 7 || points < 0 || points > 7) __builtin_trap();
  const pc_letters::cjk::Shape16 fit = pc_letters::cjk::fit_larger(px, w, h, s);
  if (fit.bin.size() != s.bin.size()) __builtin_trap();
  return 0;
}
