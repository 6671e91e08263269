#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <SDL3/SDL_error.h>
#include <new>

#include "doredo/io.hpp"
#include "doredo/png.hpp"
#include "file_head.hpp"

namespace doredo::png {

namespace {

constexpr size_t kSignatureSize = 8;

// Deflate packs at most 1,032 bytes into one: a file of n bytes holds at most 1,032 n bytes
// of image data, whatever its header claims.
constexpr uint64_t kDeflateMost = 1032;
// libpng reads a chunk other than the image data whole into one block before it looks at it
// (a text, a profile): no such chunk of a picture comes near this.
constexpr uint64_t kChunkMost = uint64_t{16} << 20;

// The chunks as their bytes pass on to libpng, so that each chunk's length is judged against
// the file and the chunk budget before libpng has seen its header: libpng itself only warns
// of a length past its limit, and then reserves and clears the claimed bytes.
struct ChunkWalk {
  uint64_t at;  // the stream's position: the bytes handed to libpng so far
  uint64_t next;  // where the next chunk's header begins
  uint8_t head[8];  // that header as it arrives
};

// Everything the decoding frame shares with libpng's callbacks; plain data only, since
// libpng's errors leave that frame through longjmp. The bytes come from memory, or from a
// file read as libpng asks for them, so that nothing after the picture's end is read.
struct ReadState {
  const uint8_t* data;
  size_t size;
  SDL_IOStream* stream;
  uint64_t fileBytes;
  size_t at;
  DecodeStatus status;
  uint32_t maxSide;
  PixelSink sink;
  ChunkWalk walk;
  char message[160];
};

uint32_t be32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

// A chunk's type for a reason: its four letters, anything else as '?'.
void chunk_name(const uint8_t* type, char* out) {
  for (int i = 0; i < 4; ++i) {
    const uint8_t c = type[i];
    out[i] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? char(c) : '?';
  }
  out[4] = 0;
}

// Follows the chunks over the bytes just handed on ([walk.at, walk.at + length) of the
// stream, now in `bytes`), refusing a chunk whose claim the file or the budget cannot hold
// as soon as its header is complete.
void follow_chunks(png_structp png, ReadState* state, const uint8_t* bytes, size_t length) {
  ChunkWalk& walk = state->walk;
  const uint64_t end = walk.at + length;
  // One header at most ends in each pass; every chunk takes 12 bytes at the least, so the
  // passes are bounded by the bytes handed on.
  while (walk.next < end && walk.next + 8 > walk.at) {
    const uint64_t from = std::max(walk.at, walk.next), to = std::min(end, walk.next + 8);
    std::memcpy(walk.head + (from - walk.next), bytes + (from - walk.at), size_t(to - from));
    if (to < walk.next + 8) break;
    const uint64_t claim = be32(walk.head);
    const bool imageData = std::memcmp(walk.head + 4, "IDAT", 4) == 0;
    char name[5];
    chunk_name(walk.head + 4, name);
    if (walk.next + 12 + claim > state->fileBytes) {
      std::snprintf(state->message, sizeof state->message, "the %s chunk (%llu bytes) runs past the end of the file",
                    name, static_cast<unsigned long long>(claim));
      state->status = DecodeStatus::Damaged;
      png_longjmp(png, 1);
    }
    if (!imageData && claim > kChunkMost) {
      std::snprintf(state->message, sizeof state->message,
                    "the %s chunk (%llu bytes) is larger than a picture's chunk takes", name,
                    static_cast<unsigned long long>(claim));
      state->status = DecodeStatus::Damaged;
      png_longjmp(png, 1);
    }
    walk.next += 12 + claim;
  }
  walk.at = end;
}

// The bytes in memory first (a file's are its first ones), then the file's.
void read_bytes(png_structp png, png_bytep out, png_size_t length) {
  auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
  const size_t held = std::min<size_t>(length, state->size - state->at);
  if (held != 0) std::memcpy(out, state->data + state->at, held);
  state->at += held;
  if (held < length && (state->stream == nullptr || !io::read_exact(state->stream, out + held, length - held))) {
    png_error(png, "the file ends early");
  }
  follow_chunks(png, state, out, length);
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

bool within_limits(const ReadState* state, uint64_t width, uint64_t height) {
  return width <= state->maxSide && height <= state->maxSide && width * height * 4 <= MaxDecodeBytes;
}

// The bits of the pixels a header claims (filter bytes and an interlaced picture's padding
// left out, so that it is never more than a whole file holds) against what the file can hold,
// and their RGBA against what the file's size pays for.
bool file_holds(const ReadState* state, uint64_t width, uint64_t height, int depth, int colour) {
  const uint64_t channels = colour == PNG_COLOR_TYPE_RGB_ALPHA    ? 4
                            : colour == PNG_COLOR_TYPE_RGB        ? 3
                            : colour == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                  : 1;
  return width * height * channels * uint64_t(depth) / 8 <= state->fileBytes * kDeflateMost &&
         detail::budget_holds(width, height, state->fileBytes);
}

void too_large(ReadState* state, uint64_t width, uint64_t height) {
  state->status = DecodeStatus::TooLarge;
  std::snprintf(state->message, sizeof state->message, "%llux%llu pixels is beyond the limit of %u a side and %llu MiB",
                static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
                unsigned(state->maxSide), static_cast<unsigned long long>(MaxDecodeBytes >> 20));
}

// The setjmp and every libpng call live in this one frame, which holds no object with a
// destructor; the sink is asked for the pixels only after the header passed the limits and
// the file's size.
bool decode_into(ReadState* state, uint32_t* width, uint32_t* height, std::vector<png_bytep>* rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, on_error, on_warning);
  if (png == nullptr) {
    state->status = DecodeStatus::NoReadStruct;
    std::snprintf(state->message, sizeof state->message, "libpng could not make its read structure");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    state->status = DecodeStatus::NoInfoStruct;
    std::snprintf(state->message, sizeof state->message, "libpng could not make its info structure");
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
  // Without the header's fields the sizes below would be zeros taken as a picture.
  if (png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr) == 0) {
    state->status = DecodeStatus::NoHeader;
    std::snprintf(state->message, sizeof state->message, "the header cannot be read");
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  if (!within_limits(state, w, h)) {
    too_large(state, w, h);
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  if (!file_holds(state, w, h, depth, colour)) {
    state->status = DecodeStatus::Damaged;
    std::snprintf(state->message, sizeof state->message, "the file is too short for %ux%u pixels", unsigned(w),
                  unsigned(h));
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
  uint8_t* pixels = state->sink.reserve(state->sink.user, size_t{w} * h * 4);
  if (pixels == nullptr) png_error(png, "out of memory");
  rows->resize(h);
  for (png_uint_32 y = 0; y < h; ++y) (*rows)[y] = pixels + size_t{y} * w * 4;
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  *width = w;
  *height = h;
  return true;
}

uint8_t* into_vector(void* user, size_t bytes) {
  try {
    auto* pixels = static_cast<std::vector<uint8_t>*>(user);
    pixels->resize(bytes);
    return pixels->data();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

DecodeStatus finish(ReadState& state, bool decoded, std::string& error) {
  if (decoded) return DecodeStatus::Ok;
  if (state.status == DecodeStatus::Ok) {
    error = "out of memory";
    return DecodeStatus::Damaged;
  }
  error = state.message;
  return state.status;
}

// The signature, and the header chunk's size judged before libpng reads on, so that neither
// it nor we ask for memory on a claim past the limits; then the decode.
DecodeStatus decode(ReadState& state, uint32_t& width, uint32_t& height, std::string& error) {
  if (state.size < kSignatureSize || png_sig_cmp(state.data, 0, kSignatureSize) != 0) {
    error = "not a PNG file";
    return DecodeStatus::NotPng;
  }
  if (state.size >= 24 && std::memcmp(state.data + 12, "IHDR", 4) == 0) {
    const uint32_t w = be32(state.data + 16), h = be32(state.data + 20);
    if (!within_limits(&state, w, h)) {
      too_large(&state, w, h);
      error = state.message;
      return state.status;
    }
  }
  std::vector<png_bytep> rows;
  return finish(state, decode_into(&state, &width, &height, &rows), error);
}

}  // namespace

DecodeStatus decode_rgba(std::span<const uint8_t> bytes, const PixelSink& sink, uint32_t& width, uint32_t& height,
                         std::string& error, uint32_t maxSide) {
  ReadState state{bytes.data(),
                  bytes.size(),
                  nullptr,
                  bytes.size(),
                  0,
                  DecodeStatus::Ok,
                  std::min(maxSide, MaxDecodeSide),
                  sink,
                  {0, kSignatureSize, {}},
                  {}};
  return decode(state, width, height, error);
}

DecodeStatus decode_rgba(std::span<const uint8_t> bytes, Image& out, std::string& error, uint32_t maxSide) {
  std::vector<uint8_t> pixels;
  uint32_t width = 0, height = 0;
  const DecodeStatus status = decode_rgba(bytes, PixelSink{&pixels, into_vector}, width, height, error, maxSide);
  if (status != DecodeStatus::Ok) return status;
  out.width = width;
  out.height = height;
  out.rgba = std::move(pixels);
  return DecodeStatus::Ok;
}

namespace detail {

DecodeStatus open_with_head(const std::filesystem::path& path, uint8_t* head, size_t room, FileHead& out,
                            std::string& error) {
  try {
    out.stream = io::open_file(path, "rb");
  } catch (const std::exception& e) {
    error = e.what();
    return DecodeStatus::NoFile;
  }
  const int64_t size = out.stream ? SDL_GetIOSize(out.stream.get()) : -1;
  if (size < 0) {
    error = SDL_GetError();
    return DecodeStatus::NoFile;
  }
  out.size = uint64_t(size);
  out.got = size_t(std::min<uint64_t>(out.size, room));
  if (!io::read_exact(out.stream.get(), head, out.got)) {
    error = SDL_GetError();
    return DecodeStatus::NoFile;
  }
  return DecodeStatus::Ok;
}

}  // namespace detail

DecodeStatus read_png(const std::filesystem::path& path, const PixelSink& sink, uint32_t& width, uint32_t& height,
                      std::string& error, uint32_t maxSide) {
  // The signature and the header chunk, read ahead to be judged as in memory.
  uint8_t head[33];
  detail::FileHead file;
  if (const DecodeStatus opened = detail::open_with_head(path, head, sizeof head, file, error);
      opened != DecodeStatus::Ok)
    return opened;
  ReadState state{head,
                  file.got,
                  file.stream.get(),
                  file.size,
                  0,
                  DecodeStatus::Ok,
                  std::min(maxSide, MaxDecodeSide),
                  sink,
                  {0, kSignatureSize, {}},
                  {}};
  return decode(state, width, height, error);
}

DecodeStatus read_rgba(const std::filesystem::path& path, Image& out, std::string& error, uint32_t maxSide) {
  std::vector<uint8_t> pixels;
  uint32_t width = 0, height = 0;
  const DecodeStatus status = read_png(path, PixelSink{&pixels, into_vector}, width, height, error, maxSide);
  if (status != DecodeStatus::Ok) return status;
  out.width = width;
  out.height = height;
  out.rgba = std::move(pixels);
  return DecodeStatus::Ok;
}

}  // namespace doredo::png
