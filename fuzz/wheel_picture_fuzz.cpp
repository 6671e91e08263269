// Fuzz target: the PC screen row's wheel pictures, a mod's PNG files: a source that
// decodes is exactly 600 x 680, and the piece made of it (with itself as the label, and
// alone) is the texture's size.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pc_pc_screen_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> rgba;
  if (!pc_pc_screen::wheel_source(std::span<const uint8_t>(data, size), &rgba)) {
    if (!rgba.empty()) __builtin_trap();
    return 0;
  }
  if (rgba.size() != size_t(pc_pc_screen::kSourceW) * pc_pc_screen::kSourceH * 4) __builtin_trap();
  const size_t piece = size_t(pc_pc_screen::kPieceTexW) * pc_pc_screen::kPieceTexH * 4;
  if (pc_pc_screen::wheel_piece(rgba, rgba).size() != piece) __builtin_trap();
  if (pc_pc_screen::wheel_piece(rgba, {}).size() != piece) __builtin_trap();
  return 0;
}
