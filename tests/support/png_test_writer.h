// PNG files of any colour type, bit depth and interlacing, written through libpng, for the
// picture reader's tests, fuzz seeds and benchmarks; and a header-only file that claims a
// size, for the reader's limits.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vask_test {

struct PngSpec {
  uint32_t width = 1;
  uint32_t height = 1;
  int bitDepth = 8;
  int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
  bool interlaced = false;
  std::vector<png_color> palette;  // palette pictures
  std::vector<uint8_t> paletteAlpha;  // tRNS of a palette picture
  bool greyKey = false;  // tRNS of a grey picture: grey value `keyGrey` is clear
  uint16_t keyGrey = 0;
  // Rows as libpng takes them for this type and depth (packed, big-endian 16-bit).
  std::vector<std::vector<uint8_t>> rows;
};

namespace png_writer_detail {
inline void append(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}
inline void no_flush(png_structp) {}
inline bool write(const PngSpec& spec, std::vector<png_bytep>* rows, std::vector<uint8_t>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, append, no_flush);
  png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colourType,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty()) png_set_PLTE(png, info, spec.palette.data(), int(spec.palette.size()));
  if (!spec.paletteAlpha.empty()) {
    png_set_tRNS(png, info, spec.paletteAlpha.data(), int(spec.paletteAlpha.size()), nullptr);
  }
  png_color_16 key{};
  key.gray = spec.keyGrey;
  if (spec.greyKey) png_set_tRNS(png, info, nullptr, 0, &key);
  png_set_rows(png, info, rows->data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}
inline uint32_t crc(const uint8_t* data, size_t size) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    c ^= data[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}
inline void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}
}  // namespace png_writer_detail

inline std::vector<uint8_t> write_png(const PngSpec& spec) {
  std::vector<png_bytep> rows;
  for (const auto& row : spec.rows) rows.push_back(const_cast<png_bytep>(row.data()));
  std::vector<uint8_t> out;
  if (!png_writer_detail::write(spec, &rows, &out)) out.clear();
  return out;
}

// An 8-bit RGBA picture from its pixels (rows from the top).
inline std::vector<uint8_t> write_rgba_png(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
  PngSpec spec;
  spec.width = width;
  spec.height = height;
  for (uint32_t y = 0; y < height; ++y) {
    spec.rows.emplace_back(rgba.begin() + size_t{y} * width * 4, rgba.begin() + size_t{y + 1} * width * 4);
  }
  return write_png(spec);
}

// The signature and a valid IHDR chunk claiming the size, and nothing after: a reader that
// looks past the header finds the file cut short.
inline std::vector<uint8_t> png_header_only(uint32_t width, uint32_t height, uint8_t colourType = 6) {
  using namespace png_writer_detail;
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> chunk = {'I', 'H', 'D', 'R'};
  put32(chunk, width);
  put32(chunk, height);
  chunk.insert(chunk.end(), {8, colourType, 0, 0, 0});
  put32(out, 13);
  out.insert(out.end(), chunk.begin(), chunk.end());
  put32(out, crc(chunk.data(), chunk.size()));
  return out;
}

// A header claiming the size, then one chunk of `type` (four letters) that claims `claimed`
// bytes and holds `data` and its checksum: when `data` is shorter than the claim, a chunk that
// runs past the end of its file.
inline std::vector<uint8_t> png_with_chunk(uint32_t width, uint32_t height, const char* type, uint32_t claimed,
                                           const std::vector<uint8_t>& data) {
  using namespace png_writer_detail;
  std::vector<uint8_t> out = png_header_only(width, height);
  std::vector<uint8_t> chunk(type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  put32(out, claimed);
  out.insert(out.end(), chunk.begin(), chunk.end());
  put32(out, crc(chunk.data(), chunk.size()));
  return out;
}

// A header claiming the size, one image data chunk holding `raw` in a stored zlib block
// (at most 65,535 bytes, filter bytes included), and the end chunk: a file whose data runs
// out long before a large claim does.
inline std::vector<uint8_t> png_claiming(uint32_t width, uint32_t height, const std::vector<uint8_t>& raw,
                                         uint8_t colourType = 6) {
  using namespace png_writer_detail;
  std::vector<uint8_t> out = png_header_only(width, height, colourType);
  std::vector<uint8_t> chunk = {'I', 'D', 'A', 'T', 0x78, 0x01, 0x01};
  const uint16_t n = uint16_t(raw.size());
  chunk.insert(chunk.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
  chunk.insert(chunk.end(), raw.begin(), raw.begin() + n);
  uint32_t a = 1, b = 0;
  for (size_t i = 0; i < n; ++i) a = (a + raw[i]) % 65521, b = (b + a) % 65521;
  put32(chunk, b << 16 | a);
  put32(out, uint32_t(chunk.size() - 4));
  out.insert(out.end(), chunk.begin(), chunk.end());
  put32(out, crc(chunk.data(), chunk.size()));
  const uint8_t end[] = {'I', 'E', 'N', 'D'};
  put32(out, 0);
  out.insert(out.end(), end, end + 4);
  put32(out, crc(end, 4));
  return out;
}

}  // namespace vask_test
