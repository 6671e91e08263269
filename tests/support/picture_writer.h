// Pictures in the formats players hand the program, made by the formats' own encoders
// (libjpeg-turbo, libwebp, giflib), for tests of the one picture reader and its callers.
#pragma once

#include <cstdint>
#include <vector>

namespace vask_test {

// A baseline JPEG of w x h RGBA pixels (alpha dropped).
std::vector<uint8_t> jpeg_from_rgba(int w, int h, const std::vector<uint8_t>& rgba, int quality = 90);
// A still lossless WebP of the pixels, or, with `frames` above 1, an animation of that many
// copies of it.
std::vector<uint8_t> webp_from_rgba(int w, int h, const std::vector<uint8_t>& rgba, int frames = 1);

// A GIF of `frames` frames of w x h pixels, frame i all of colour colours[i] (0xRRGGBB),
// with a clear pixel at (0, 0) in the first.
std::vector<uint8_t> gif_frames(int w, int h, const std::vector<uint32_t>& colours);

}  // namespace vask_test
