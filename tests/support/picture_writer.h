// Pictures in the formats players hand the program, made by the formats' own encoders
// (libjpeg-turbo, libwebp, giflib, SDL for BMP) and, for TGA and PSD, which have none here, written by
// hand from their layouts: for tests of the one picture reader, its callers and its fuzz
// seeds.
#pragma once

#include <cstdint>
#include <vector>

namespace vask_test {

// A baseline (or progressive) JPEG of w x h RGBA pixels (alpha dropped), Huffman or
// arithmetic coded.
std::vector<uint8_t> jpeg_from_rgba(int w, int h, const std::vector<uint8_t>& rgba, int quality = 90,
                                    bool progressive = false, bool arithmetic = false);
// A still lossless WebP of the pixels, or, with `frames` above 1, an animation of that many
// copies of it.
std::vector<uint8_t> webp_from_rgba(int w, int h, const std::vector<uint8_t>& rgba, int frames = 1);
// A still lossy WebP of the pixels' colours (alpha dropped): a plain VP8 chunk.
std::vector<uint8_t> webp_lossy_from_rgba(int w, int h, const std::vector<uint8_t>& rgba, int quality = 80);

// A GIF of `frames` frames of w x h pixels, frame i all of colour colours[i] (0xRRGGBB),
// with a clear pixel at (0, 0) in the first.
std::vector<uint8_t> gif_frames(int w, int h, const std::vector<uint32_t>& colours);

// A 24-bit BMP of w x h pixels of one colour, through SDL's writer.
std::vector<uint8_t> bmp_solid(int w, int h, uint8_t r, uint8_t g, uint8_t b);

// A TGA of w x h RGBA pixels: 32-bit with alpha or 24-bit without, rows from the top or
// (as most writers store them) from the bottom, stored or run-length packed (runs of equal
// pixels as repeat packets, the rest as raw packets).
struct TgaSpec {
  bool alpha = true;
  bool topFirst = true;
  bool packed = false;
};
std::vector<uint8_t> tga_from_rgba(int w, int h, const std::vector<uint8_t>& rgba, const TgaSpec& spec = {});

// A PSD of w x h RGBA pixels in RGB mode: 8 or 16 bits a channel, 3 channels or 4 (with
// alpha), stored raw or packed (PackBits rows, as Photoshop writes them).
struct PsdSpec {
  bool alpha = true;
  int depth = 8;
  bool packed = false;
};
std::vector<uint8_t> psd_from_rgba(int w, int h, const std::vector<uint8_t>& rgba, const PsdSpec& spec = {});

}  // namespace vask_test
