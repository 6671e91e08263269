#include "doredo/png.hpp"

#include <png.h>

#include <array>
#include <csetjmp>
#include <span>

#include "doredo/io.hpp"

namespace doredo::png {

namespace {

constexpr uint64_t kChunkLimit = 0x7FFFFFFF;
constexpr uint32_t kStoredBlock = 65535;  // the most bytes one stored deflate block holds

// Stored blocks need no compressor: the stream is the rows themselves, framed and checked
// here, so a picture costs one pass over its bytes and every file has the same layout.
const uint32_t* crc_table() {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table.data();
}

uint32_t crc(uint32_t reg, const uint8_t* p, size_t n) {
  const uint32_t* table = crc_table();
  for (size_t i = 0; i < n; ++i) reg = (reg >> 8) ^ table[(reg ^ p[i]) & 0xFF];
  return reg;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  out.insert(out.end(), b, b + 4);
}

// Closes the chunk whose length word sits at `at`: its length, then the CRC of its type
// and data.
void end_chunk(std::vector<uint8_t>& out, size_t at) {
  const uint32_t n = uint32_t(out.size() - at - 8);
  for (int k = 0; k < 4; ++k) out[at + size_t(k)] = uint8_t(n >> (24 - 8 * k));
  put32(out, ~crc(0xFFFFFFFFu, out.data() + at + 4, out.size() - at - 4));
}

size_t begin_chunk(std::vector<uint8_t>& out, const char* type) {
  const size_t at = out.size();
  put32(out, 0);
  out.insert(out.end(), type, type + 4);
  return at;
}

struct StoredStream {
  std::vector<uint8_t>& out;
  uint64_t left;  // raw bytes not yet given a block
  uint32_t room = 0;  // bytes the open block still takes
  uint32_t s1 = 1, s2 = 0;

  void put(const uint8_t* p, size_t n) {
    while (n > 0) {
      if (room == 0) {
        room = left < kStoredBlock ? uint32_t(left) : kStoredBlock;
        left -= room;
        const uint8_t head[5] = {uint8_t(left == 0 ? 1 : 0), uint8_t(room), uint8_t(room >> 8), uint8_t(~room),
                                 uint8_t(~room >> 8)};
        out.insert(out.end(), head, head + 5);
      }
      const size_t take = n < room ? n : room;
      out.insert(out.end(), p, p + take);
      // The sums are taken modulo 65,521 only every 5,552 bytes, the most that cannot pass
      // 32 bits in between.
      for (size_t i = 0; i < take;) {
        const size_t run = take - i < 5552 ? take - i : 5552;
        for (const size_t end = i + run; i < end; ++i) {
          s1 += p[i];
          s2 += s1;
        }
        s1 %= 65521;
        s2 %= 65521;
      }
      p += take;
      n -= take;
      room -= uint32_t(take);
    }
  }
};

// Rows of `channels` bytes a pixel: 4 for RGBA (colour type 6), 3 for RGB (colour type 2).
void encode_stored(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t channels, uint64_t raw,
                   std::vector<uint8_t>& out) {
  const uint64_t blocks = (raw + kStoredBlock - 1) / kStoredBlock;
  out.reserve(size_t(raw + 5 * blocks + 63));
  static constexpr uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  out.insert(out.end(), kSignature, kSignature + 8);
  size_t at = begin_chunk(out, "IHDR");
  put32(out, width);
  put32(out, height);
  // 8 bits, RGB or RGBA, deflate, no filters, no interlace
  const uint8_t kinds[5] = {8, uint8_t(channels == 3 ? 2 : 6), 0, 0, 0};
  out.insert(out.end(), kinds, kinds + 5);
  end_chunk(out, at);
  at = begin_chunk(out, "IDAT");
  out.push_back(0x78);
  out.push_back(0x01);
  StoredStream stream{out, raw};
  const uint8_t no_filter = 0;
  for (uint32_t y = 0; y < height; ++y) {
    stream.put(&no_filter, 1);
    stream.put(pixels + uint64_t(y) * width * channels, size_t(width) * channels);
  }
  put32(out, stream.s2 << 16 | stream.s1);
  end_chunk(out, at);
  end_chunk(out, begin_chunk(out, "IEND"));
}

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
  if (level > 0) png_set_compression_level(png, level > 9 ? 9 : level);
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
  const uint64_t raw = uint64_t(height) * (1 + uint64_t(width) * 4);
  if (raw > kChunkLimit) return false;
  std::vector<uint8_t> bytes;
  if (level == 0) {
    encode_stored(rgba, width, height, 4, raw, bytes);
  } else {
    std::vector<png_bytep> rows(height);
    if (!encode_into(rgba, width, height, level, rows.data(), &bytes)) return false;
  }
  out.swap(bytes);
  return true;
}

bool encode_rgb(const uint8_t* rgb, uint32_t width, uint32_t height, std::vector<uint8_t>& out) {
  if (rgb == nullptr || width == 0 || height == 0) return false;
  const uint64_t raw = uint64_t(height) * (1 + uint64_t(width) * 3);
  if (raw > kChunkLimit) return false;
  std::vector<uint8_t> bytes;
  encode_stored(rgb, width, height, 3, raw, bytes);
  out.swap(bytes);
  return true;
}

bool write_rgba(const std::filesystem::path& path, const uint8_t* rgba, uint32_t width, uint32_t height, int level) {
  std::vector<uint8_t> bytes;
  if (!encode_rgba(rgba, width, height, bytes, level)) return false;
  return io::write_file_atomic(path, std::span<const uint8_t>(bytes.data(), bytes.size()));
}

}  // namespace doredo::png
