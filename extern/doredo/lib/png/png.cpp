#include "doredo/png.hpp"

#include <png.h>

#include <csetjmp>
#include <span>

#include "doredo/io.hpp"

namespace doredo::png {

namespace {

constexpr uint64_t kChunkLimit = 0x7FFFFFFF;

void append(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  try {
    out->insert(out->end(), data, data + size);
  } catch (...) {
    png_error(png, "out of memory");
  }
}

void no_flush(png_structp) {}

// libpng's failures come back through longjmp to the encoder; its warnings say nothing
// the caller could act on.
void on_write_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_write_warning(png_structp, png_const_charp) {}

// Kept free of C++ objects with destructors between setjmp and the last libpng call, as
// longjmp requires.
bool encode_into(const uint8_t* rgba, uint32_t width, uint32_t height, int level, png_bytep* rows,
                 std::vector<uint8_t>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_write_error, on_write_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_user_limits(png, width, height);
  png_set_write_fn(png, out, append, no_flush);
  if (level >= 0) {
    png_set_compression_level(png, level > 9 ? 9 : level);
    if (level == 0) {
      // Filters only help a compressor; stored blocks would just carry their bytes. The
      // stream is the size of the rows and a few bytes a block, so one buffer of that size
      // makes it one image data chunk.
      png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
      const uint64_t raw = uint64_t(height) * (1 + uint64_t(width) * 4);
      const uint64_t stream = raw + raw / 32 + 1024;
      png_set_compression_buffer_size(png, size_t(stream < kChunkLimit ? stream : kChunkLimit));
    }
  }
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  for (uint32_t y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(rgba + uint64_t(y) * width * 4);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool encode_rgba(const uint8_t* rgba, uint32_t width, uint32_t height, std::vector<uint8_t>& out, int level) {
  if (rgba == nullptr || width == 0 || height == 0) return false;
  if (uint64_t(height) * (1 + uint64_t(width) * 4) > kChunkLimit) return false;
  std::vector<png_bytep> rows(height);
  std::vector<uint8_t> bytes;
  // Stored blocks come out the size of the rows and a little more: taken at once, the
  // encoder's appends neither copy what they wrote nor touch new pages as the stream grows.
  if (level == 0) {
    const uint64_t raw = uint64_t(height) * (1 + uint64_t(width) * 4);
    bytes.reserve(size_t(raw + raw / 32 + 4096));
  }
  if (!encode_into(rgba, width, height, level, rows.data(), &bytes)) return false;
  out.swap(bytes);
  return true;
}

bool write_rgba(const std::filesystem::path& path, const uint8_t* rgba, uint32_t width, uint32_t height, int level) {
  std::vector<uint8_t> bytes;
  if (!encode_rgba(rgba, width, height, bytes, level)) return false;
  return io::write_file_atomic(path, std::span<const uint8_t>(bytes.data(), bytes.size()));
}

}  // namespace doredo::png
