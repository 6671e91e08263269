#include "doredo/gfx/png_io.hpp"

#include <string>
#include <vector>

#include "doredo/io.hpp"
#include "doredo/log.hpp"
#include "doredo/png.hpp"

namespace doredo::gfx::png {
namespace {

constexpr Module Log("doredo::gfx::png");

}  // namespace

std::optional<ConvertedTexture> parse_png_bytes(std::span<const uint8_t> bytes, uint32_t maxSide) {
  doredo::png::Image image;
  std::string error;
  if (doredo::png::decode_rgba(bytes, image, error, maxSide) != doredo::png::DecodeStatus::Ok) {
    Log.error("libpng encountered an error: {}", error);
    return std::nullopt;
  }
  ConvertedTexture out;
  out.format = WGPUTextureFormat_RGBA8Unorm;
  out.width = image.width;
  out.height = image.height;
  out.mips = 1;
  out.data = ByteBuffer(image.rgba.data(), image.rgba.size());
  return out;
}

std::optional<ConvertedTexture> load_png_file(const std::filesystem::path& path, uint32_t maxSide) {
  std::optional<std::vector<uint8_t>> bytes;
  try {
    bytes = io::read_file(path);
  } catch (const std::exception&) {
    bytes.reset();
  }
  if (!bytes) {
    Log.error("failed to open file: {}", path.string());
    return std::nullopt;
  }
  return parse_png_bytes(*bytes, maxSide);
}

}  // namespace doredo::gfx::png
