// PNG pictures of texture packs as textures ready for upload: 8-bit RGBA, one level. The
// decoding is the product's one image reader (doredo::png), which judges the header's size
// against its limits and the file's size before any pixel memory exists, reads a file only
// as far as the picture goes, and writes the pixels once, into the texture's own buffer;
// this adds the texture record and the pack's log lines.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "doredo/gfx/texture_convert.hpp"

namespace doredo::png {
enum class DecodeStatus : uint8_t;
}

namespace doredo::gfx::png {

// `maxSide`: the largest side the caller can use (the device's); a header claiming more is
// refused before decoding, as is one past the reader's own limits. A refusal is logged; with
// `why` given its line is kept there too, for the caller's line about the file.
std::optional<ConvertedTexture> parse_png_bytes(std::span<const uint8_t> bytes, uint32_t maxSide = UINT32_MAX,
                                                std::string* why = nullptr);
std::optional<ConvertedTexture> load_png_file(const std::filesystem::path& path, uint32_t maxSide = UINT32_MAX,
                                              std::string* why = nullptr);

// The line a refused picture is logged with: libpng's own words for the step it stopped at
// (its structures not made, its header not queried), else "libpng encountered an error" and
// the reader's reason.
std::string failure_line(doredo::png::DecodeStatus status, const std::string& reason);

}  // namespace doredo::gfx::png
