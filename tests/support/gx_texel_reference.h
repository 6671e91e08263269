// A reference reader of the console's texel formats for the texture tests, written from the
// format description: each texel's bytes are found from its (x, y) and level, not by
// walking blocks as the decoders do. Source bytes that are not there read as missing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace gx_ref {

using Rgba = std::array<uint8_t, 4>;

// Bytes of `mips` levels of a texture of this format (the formats of the decoder table).
size_t source_size(uint32_t format, uint32_t width, uint32_t height, uint32_t mips);
// Where level `level` starts in the source.
size_t level_offset(uint32_t format, uint32_t width, uint32_t height, uint32_t level);

// The RGBA8 texel at (x, y) of a level of a colour format (CMPR, the linear PC formats,
// and BC1 decoded with the CMPR palette rule but a transparent-black fourth colour); none
// when its bytes are missing.
std::optional<Rgba> texel(uint32_t format, const std::vector<uint8_t>& src, uint32_t width, uint32_t height,
                          uint32_t level, uint32_t x, uint32_t y);
// The palette index at (x, y) of a level of a colour-index format; none when missing.
std::optional<uint16_t> index(uint32_t format, const std::vector<uint8_t>& src, uint32_t width, uint32_t height,
                              uint32_t level, uint32_t x, uint32_t y);
// Entry i of a palette in GX_TL_IA8 (0), GX_TL_RGB565 (1) or GX_TL_RGB5A3 (2).
Rgba tlut_entry(uint32_t tlutFormat, const std::vector<uint8_t>& tlut, uint32_t i);

// Every level of a colour format in the decoders' output layout (missing texels zero).
std::vector<uint8_t> decode_rgba(uint32_t format, const std::vector<uint8_t>& src, uint32_t width, uint32_t height,
                                 uint32_t mips);
// Every level of a colour-index format expanded through the palette (an index at or past
// the entry count, or a missing one, is transparent black).
std::vector<uint8_t> decode_palette(uint32_t format, const std::vector<uint8_t>& src, uint32_t width, uint32_t height,
                                    uint32_t mips, uint32_t tlutFormat, const std::vector<uint8_t>& tlut,
                                    uint32_t entries);

// Standard BC1 (thirds between the end points) of texel (x, y) of level 0, for comparing
// what a GPU samples from an uploaded BC1 texture.
Rgba bc1_standard(const std::vector<uint8_t>& src, uint32_t width, uint32_t x, uint32_t y);

// `size` random bytes from a fixed seed.
std::vector<uint8_t> random_bytes(size_t size, uint32_t seed);

}  // namespace gx_ref
