// The wheel piece of an added PC screen row: its two source pictures (a mod's or the
// player's files) decoded and checked, and the piece made of them, kept apart from the
// game's textures so that the fuzz target reaches them.
#pragma once

#include <stdint.h>

#include <span>
#include <vector>

namespace pc_pc_screen {

constexpr int kSourceW = 600, kSourceH = 680;
constexpr int kPieceW = 150, kPieceH = 170, kPieceTexW = 152, kPieceTexH = 172;

// The RGBA pixels of a picture file's bytes when it decodes and is kSourceW x kSourceH;
// false, with rgba emptied, otherwise.
bool wheel_source(std::span<const uint8_t> bytes, std::vector<uint8_t>* rgba);

// The 152 x 172 RGBA piece: each pixel of its top-left 150 x 170 a 4 x 4 block of the
// sources, the label over the icon. An empty label is fully transparent; an icon of the
// wrong size gives an empty piece.
std::vector<uint8_t> wheel_piece(const std::vector<uint8_t>& icon, const std::vector<uint8_t>& label);

}  // namespace pc_pc_screen
