/*
 * Turns PNG data, from memory or from a file, into an RGBA8 texture with one mip level. Both entry
 * points give the decoder a sink that pairs a local buffer with into_texture; the decoder asks it
 * for room and writes there, and the buffer is then moved into the result. A failed decode is
 * logged and gives an empty optional.
 */
#include "doredo/gfx/png_io.hpp"

#include <new>
#include <string>

#include "doredo/log.hpp"
#include "doredo/png.hpp"

namespace doredo::gfx::png {
namespace {

constexpr Module Log("doredo::gfx::png");

// The decoder writes the pixels straight into the texture's own buffer, every row of it
// (a picture it cannot finish is thrown away), so the buffer is not cleared first.
uint8_t* into_texture(void* user, size_t bytes) {
  try {
    auto* data = static_cast<ByteBuffer*>(user);
    return data->resize_for_overwrite(bytes) ? data->data() : nullptr;
  } catch (const std::bad_alloc&) {
    // Running out of memory becomes the same null result as a refused resize, so no bad_alloc
    // passes through the decoder that called this.
    return nullptr;
  }
}

ConvertedTexture texture_of(ByteBuffer data, uint32_t width, uint32_t height) {
  ConvertedTexture out;
  out.format = WGPUTextureFormat_RGBA8Unorm;
  out.width = width;
  out.height = height;
  out.mips = 1;
  out.data = std::move(data);
  return out;
}

}  // namespace

std::string failure_line(doredo::png::DecodeStatus status, const std::string& reason) {
  using doredo::png::DecodeStatus;
  switch (status) {
    case DecodeStatus::NoReadStruct: return "png_create_read_struct failed";
    case DecodeStatus::NoInfoStruct: return "png_create_info_struct failed";
    case DecodeStatus::NoHeader: return "libpng unable to read IHDR";
    default:
      // The reader's reason tells a pack's author what to mend in the file.
      return reason.empty() ? std::string("libpng encountered an error") : "libpng encountered an error: " + reason;
  }
}

std::optional<ConvertedTexture> parse_png_bytes(std::span<const uint8_t> bytes, uint32_t maxSide, std::string* why) {
  ByteBuffer data;
  uint32_t width = 0, height = 0;
  std::string error;
  const doredo::png::DecodeStatus status =
      doredo::png::decode_rgba(bytes, doredo::png::PixelSink{&data, into_texture}, width, height, error, maxSide);
  if (status != doredo::png::DecodeStatus::Ok) {
    const std::string line = failure_line(status, error);
    Log.error("{}", line);
    // The caller's string is written only on failure; after a success it still holds whatever it
    // held before.
    if (why != nullptr) *why = line;
    return std::nullopt;
  }
  return texture_of(std::move(data), width, height);
}

std::optional<ConvertedTexture> load_png_file(const std::filesystem::path& path, uint32_t maxSide, std::string* why) {
  ByteBuffer data;
  uint32_t width = 0, height = 0;
  std::string error;
  const doredo::png::DecodeStatus status =
      doredo::png::read_png(path, doredo::png::PixelSink{&data, into_texture}, width, height, error, maxSide);
  // Answered ahead of the general case because failure_line has no text for NoFile and would blame
  // libpng. This is also the one branch that logs the path.
  if (status == doredo::png::DecodeStatus::NoFile) {
    Log.error("failed to open file: {}", path.string());
    if (why != nullptr) *why = "the file cannot be read";
    return std::nullopt;
  }
  if (status != doredo::png::DecodeStatus::Ok) {
    const std::string line = failure_line(status, error);
    Log.error("{}", line);
    if (why != nullptr) *why = line;
    return std::nullopt;
  }
  return texture_of(std::move(data), width, height);
}

}  // namespace doredo::gfx::png
