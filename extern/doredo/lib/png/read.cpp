#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include <SDL3/SDL_error.h>
#include <optional>

#include "doredo/io.hpp"
#include "doredo/png.hpp"

namespace doredo::png {

namespace {

constexpr size_t kSignatureSize = 8;

// Everything the decoding frame shares with libpng's callbacks; plain data only, since
// libpng's errors leave that frame through longjmp.
struct ReadState {
  const uint8_t* data;
  size_t size;
  size_t at;
  DecodeStatus status;
  uint32_t maxSide;
  char message[160];
};

void read_bytes(png_structp png, png_bytep out, png_size_t length) {
  auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
  if (length > state->size - state->at) png_error(png, "the file ends early");
  std::memcpy(out, state->data + state->at, length);
  state->at += length;
}

void on_error(png_structp png, png_const_charp message) {
  auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
  if (state->status == DecodeStatus::Ok) {
    state->status = DecodeStatus::Damaged;
    std::snprintf(state->message, sizeof state->message, "%s", message != nullptr ? message : "unknown error");
  }
  png_longjmp(png, 1);
}
void on_warning(png_structp, png_const_charp) {}

uint32_t be32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

bool within_limits(const ReadState* state, uint64_t width, uint64_t height) {
  return width <= state->maxSide && height <= state->maxSide && width * height * 4 <= MaxDecodeBytes;
}

void too_large(ReadState* state, uint64_t width, uint64_t height) {
  state->status = DecodeStatus::TooLarge;
  std::snprintf(state->message, sizeof state->message, "%llux%llu pixels is beyond the limit of %u a side and %llu MiB",
                static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
                unsigned(state->maxSide), static_cast<unsigned long long>(MaxDecodeBytes >> 20));
}

// The setjmp and every libpng call live in this one frame, which holds no object with a
// destructor; the pixels go into `pixels` only after the header passed the limits.
bool decode_into(ReadState* state, uint32_t* width, uint32_t* height, std::vector<uint8_t>* pixels,
                 std::vector<png_bytep>* rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, on_error, on_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_user_limits(png, state->maxSide, state->maxSide);
  png_set_chunk_cache_max(png, 1000);
  png_set_chunk_malloc_max(png, 16u << 20);
  png_set_read_fn(png, state, read_bytes);
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
  if (!within_limits(state, w, h)) {
    too_large(state, w, h);
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_strip_16(png);
  png_set_packing(png);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t{w} * 4) png_error(png, "unexpected row layout");
  pixels->resize(size_t{w} * h * 4);
  rows->resize(h);
  for (png_uint_32 y = 0; y < h; ++y) (*rows)[y] = pixels->data() + size_t{y} * w * 4;
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  *width = w;
  *height = h;
  return true;
}

}  // namespace

DecodeStatus decode_rgba(std::span<const uint8_t> bytes, Image& out, std::string& error, uint32_t maxSide) {
  if (bytes.size() < kSignatureSize || png_sig_cmp(bytes.data(), 0, kSignatureSize) != 0) {
    error = "not a PNG file";
    return DecodeStatus::NotPng;
  }
  ReadState state{bytes.data(), bytes.size(), 0, DecodeStatus::Ok, std::min(maxSide, MaxDecodeSide), {}};
  // The header chunk must come first; its size is judged before libpng reads on, so that
  // neither it nor we ask for memory on a claim past the limits.
  if (bytes.size() >= 24 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
    const uint32_t w = be32(bytes.data() + 16), h = be32(bytes.data() + 20);
    if (!within_limits(&state, w, h)) {
      too_large(&state, w, h);
      error = state.message;
      return state.status;
    }
  }
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::vector<png_bytep> rows;
  if (!decode_into(&state, &width, &height, &pixels, &rows)) {
    if (state.status == DecodeStatus::Ok) {
      error = "out of memory";
      return DecodeStatus::Damaged;
    }
    error = state.message;
    return state.status;
  }
  out.width = width;
  out.height = height;
  out.rgba = std::move(pixels);
  return DecodeStatus::Ok;
}

DecodeStatus read_rgba(const std::filesystem::path& path, Image& out, std::string& error) {
  std::optional<std::vector<uint8_t>> bytes;
  try {
    bytes = io::read_file(path);
  } catch (const std::exception& e) {
    error = e.what();
    return DecodeStatus::Damaged;
  }
  if (!bytes) {
    error = SDL_GetError();
    return DecodeStatus::Damaged;
  }
  return decode_rgba(*bytes, out, error);
}

}  // namespace doredo::png
