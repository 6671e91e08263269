// TGA and PSD through stb_image, built with only those readers. Its memory comes from a
// budget of the calling thread, and its bytes from a reader that notes when the decoder asks
// past the file's end: stb_image reads zeros there and would take a cut file for whole.
#include "stb_picture.hpp"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "doredo/io.hpp"
#include "file_head.hpp"

namespace doredo::png::stb {
namespace {

// What one decode's working memory may take: a TGA's pixels as stored beside their RGBA.
constexpr uint64_t kBudget = 2 * MaxDecodeBytes;
thread_local uint64_t t_live = 0;

// A 16-byte header before each block keeps its size (and stb_image's alignment).
void* budget_malloc(size_t bytes) {
  if (bytes > kBudget - t_live) return nullptr;
  auto* block = static_cast<uint64_t*>(std::malloc(bytes + 16));
  if (block == nullptr) return nullptr;
  block[0] = bytes;
  t_live += bytes;
  return block + 2;
}

void budget_free(void* p) {
  if (p == nullptr) return;
  uint64_t* block = static_cast<uint64_t*>(p) - 2;
  t_live -= block[0];
  std::free(block);
}

// The TGA and PSD readers never grow a block; stb_image needs the three all the same.
[[maybe_unused]] void* budget_realloc(void* p, size_t bytes) {
  if (p == nullptr) return budget_malloc(bytes);
  uint64_t* block = static_cast<uint64_t*>(p) - 2;
  const uint64_t old = block[0];
  if (bytes > old && bytes - old > kBudget - t_live) return nullptr;
  auto* grown = static_cast<uint64_t*>(std::realloc(block, bytes + 16));
  if (grown == nullptr) return nullptr;
  grown[0] = bytes;
  t_live = t_live - old + bytes;
  return grown + 2;
}

}  // namespace
}  // namespace doredo::png::stb

#define STBI_ONLY_TGA
#define STBI_ONLY_PSD
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 16384
#define STBI_MALLOC(bytes) doredo::png::stb::budget_malloc(bytes)
#define STBI_REALLOC(p, bytes) doredo::png::stb::budget_realloc(p, bytes)
#define STBI_FREE(p) doredo::png::stb::budget_free(p)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-declarations"
#if defined(__clang__)
// stb_image takes a PSD's colours out of their white matte with a float-to-byte cast that a
// damaged file's colours (below their matte) put out of range: the byte is then meaningless,
// the picture no less whole. Clang's check of such casts (which GCC's undefined-behaviour
// checks leave out) would stop the fuzz runs there.
#pragma clang attribute push(__attribute__((no_sanitize("float-cast-overflow"))), apply_to = function)
#endif
#include <stb/stb_image.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif
#pragma GCC diagnostic pop

namespace doredo::png::stb {
namespace {

constexpr size_t kTgaHeader = 18;
constexpr size_t kPsdHeader = 26;

uint32_t le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t be32(const uint8_t* p) { return be16(p) << 16 | be16(p + 2); }

bool is_psd(std::span<const uint8_t> head) {
  return head.size() >= kPsdHeader && std::memcmp(head.data(), "8BPS", 4) == 0 && be16(head.data() + 4) == 1;
}

int offered(size_t size) { return int(std::min<size_t>(size, INT_MAX)); }

// The fewest bytes a file of this header holds: its header and palette, then its pixels
// stored, or packed at their tightest (a TGA packet repeats one pixel 128 times, a PSD
// packet one byte 128 times). A PSD's sections are read at their places in the file.
uint64_t least_bytes(SDL_IOStream* stream, uint64_t size, std::span<const uint8_t> head, PictureKind kind, uint64_t w,
                     uint64_t h) {
  const uint8_t* b = head.data();
  if (kind == PictureKind::Psd) {
    // The mode data, the resources and the layers, each after its length, then the
    // compression word; a section that runs past the end leaves no room for pixels.
    uint64_t at = kPsdHeader;
    uint8_t word[4];
    for (int section = 0; section < 3; ++section) {
      if (at + 4 > size || !io::read_at(stream, at, word, 4)) return UINT64_MAX;
      at += 4 + uint64_t(be32(word));
    }
    if (at + 2 > size || !io::read_at(stream, at, word, 2)) return UINT64_MAX;
    const bool packed = be16(word) == 1;
    const uint64_t all = be16(b + 12), channels = std::min<uint64_t>(all, 4);
    const uint64_t depth = std::max<uint64_t>(be16(b + 22) / 8, 1);
    return at + 2 + (packed ? all * h * 2 + channels * 2 * ((w * h + 127) / 128) : channels * w * h * depth);
  }
  const bool indexed = b[1] == 1, packed = b[2] >= 8;
  const uint64_t palette = indexed ? uint64_t(le16(b + 3)) + le16(b + 5) * ((uint64_t(b[7]) + 7) / 8) : 0;
  const uint64_t pixel = (uint64_t(b[16]) + 7) / 8;
  return kTgaHeader + b[0] + palette + (packed ? (w * h + 127) / 128 * (1 + pixel) : w * h * pixel);
}

// stb_image's reads of the file, noting a read asked for at its end.
struct Source {
  SDL_IOStream* stream;
  uint64_t size;
  uint64_t at;
  bool pastEnd;
};

int source_read(void* user, char* out, int size) {
  auto* s = static_cast<Source*>(user);
  const size_t want = size_t(std::min<uint64_t>(uint64_t(std::max(size, 0)), s->size - s->at));
  const size_t n = want == 0 ? 0 : SDL_ReadIO(s->stream, out, want);
  if (n == 0) s->pastEnd = true;
  s->at += n;
  return int(n);
}

void source_skip(void* user, int n) {
  auto* s = static_cast<Source*>(user);
  const uint64_t to =
      n < 0 ? s->at - std::min<uint64_t>(s->at, uint64_t(-int64_t(n))) : std::min(s->size, s->at + uint64_t(n));
  // A seek that fails leaves nothing more to read.
  s->at = SDL_SeekIO(s->stream, Sint64(to), SDL_IO_SEEK_SET) == Sint64(to) ? to : s->size;
}

int source_eof(void* user) {
  const auto* s = static_cast<const Source*>(user);
  return s->at >= s->size ? 1 : 0;
}

}  // namespace

PictureKind kind(std::span<const uint8_t> head) {
  if (is_psd(head)) return PictureKind::Psd;
  int w = 0, h = 0, comp = 0;
  if (head.size() >= kTgaHeader && stbi_info_from_memory(head.data(), offered(head.size()), &w, &h, &comp) != 0) {
    return PictureKind::Tga;
  }
  return PictureKind::Unknown;
}

bool size(std::span<const uint8_t> head, PictureKind kind, uint32_t& width, uint32_t& height) {
  if (kind == PictureKind::Psd && head.size() >= kPsdHeader) {
    height = be32(head.data() + 14);
    width = be32(head.data() + 18);
    return true;
  }
  if (kind == PictureKind::Tga && head.size() >= kTgaHeader) {
    width = le16(head.data() + 12);
    height = le16(head.data() + 14);
    return true;
  }
  return false;
}

DecodeStatus decode(SDL_IOStream* stream, uint64_t size, std::span<const uint8_t> head, uint32_t maxSide, Image& out,
                    std::string& error) {
  const PictureKind k = kind(head);
  uint32_t w = 0, h = 0;
  if (k == PictureKind::Unknown || !stb::size(head, k, w, h)) {
    error = "unknown image type";
    return DecodeStatus::NotPng;
  }
  if (w == 0 || h == 0 || w > maxSide || h > maxSide || uint64_t(w) * h * 4 > MaxDecodeBytes) {
    error = "the picture is too large";
    return DecodeStatus::TooLarge;
  }
  if (!detail::budget_holds(w, h, size) || least_bytes(stream, size, head, k, w, h) > size) {
    error = "the file is too short for " + std::to_string(w) + "x" + std::to_string(h) + " pixels";
    return DecodeStatus::Damaged;
  }
  if (SDL_SeekIO(stream, 0, SDL_IO_SEEK_SET) != 0) {
    error = SDL_GetError();
    return DecodeStatus::Damaged;
  }
  Source source{stream, size, 0, false};
  const stbi_io_callbacks io{source_read, source_skip, source_eof};
  int gotW = 0, gotH = 0, comp = 0;
  stbi_uc* pixels = stbi_load_from_callbacks(&io, &source, &gotW, &gotH, &comp, 4);
  if (pixels == nullptr) {
    const char* why = stbi_failure_reason();
    error = why == nullptr ? "the picture cannot be read" : std::strcmp(why, "outofmem") == 0 ? "out of memory" : why;
    return DecodeStatus::Damaged;
  }
  if (source.pastEnd || uint32_t(gotW) != w || uint32_t(gotH) != h) {
    stbi_image_free(pixels);
    error = source.pastEnd ? "the file ends early" : "the picture's size changed while it was read";
    return DecodeStatus::Damaged;
  }
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + size_t(w) * h * 4);
  stbi_image_free(pixels);
  return DecodeStatus::Ok;
}

}  // namespace doredo::png::stb
