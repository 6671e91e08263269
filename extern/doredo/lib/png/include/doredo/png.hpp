// The product's one PNG writer (8-bit RGBA, through libpng): picture exports of the
// studio and the command-line tool, and any other picture the product saves. Files go
// through the atomic writer, so a target is either its old self or the whole new file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace doredo::png {

// Encodes `height` rows of `width` RGBA pixels (rows from the top, no padding) into
// `out`. False, with `out` untouched, for a null picture, a size of 0, or a picture whose
// raw image data (a filter byte and 4 bytes a pixel per row, counted in 64 bits) would not
// fit in one image data chunk (2^31 - 1 bytes).
bool encode_rgba(const uint8_t* rgba, uint32_t width, uint32_t height, std::vector<uint8_t>& out);

// Encodes as above and writes the file atomically; true when it is complete.
bool write_rgba(const std::filesystem::path& path, const uint8_t* rgba, uint32_t width, uint32_t height);

}  // namespace doredo::png
