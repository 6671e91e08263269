/*
 * Reads DDS textures from memory or from a file, cuts off the small end of their mip chain, and
 * writes plain RGBA8 DDS files. Every reader goes through parse_dds_header, which settles the
 * format, the size, the level count and where the pixels start; only then are level sizes computed
 * and checked against the bytes present. The full loaders also apply a side limit and a byte
 * budget and can report why a texture was refused, while the mip-tail readers fail silently. The
 * file loaders fetch the header first and then just the levels they need.
 */
#include "doredo/gfx/dds_io.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "doredo/byte_order.hpp"
#include "doredo/gfx/texture_format.hpp"
#include "doredo/io.hpp"

namespace doredo::gfx::dds {
namespace {

// The 4-byte magic and the 124-byte header make 128; a DX10 header adds 20 more, so pixels start
// at one of these two offsets.
constexpr uint32_t kHeaderEnd = 128;
constexpr uint32_t kDx10End = 148;
constexpr uint32_t kDDSDMipmapCount = 0x20000;
constexpr uint32_t kDDSCapsComplex = 0x8;
constexpr uint32_t kDDSCapsMipmap = 0x400000;
constexpr uint32_t kDDSCaps2Cubemap = 0x200;
constexpr uint32_t kDDSCaps2Volume = 0x200000;
constexpr uint32_t kPfFourCC = 0x4;
constexpr uint32_t kPfRgb = 0x40;

// Packs the first character into the lowest byte, matching how word() loads it: "DXT1" becomes
// 0x31545844.
constexpr uint32_t fourcc(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
         uint32_t(uint8_t(s[3])) << 24;
}

// Does no bounds check; callers must know that offset + 4 lies within the bytes.
uint32_t word(std::span<const uint8_t> bytes, size_t offset) { return load_le32(bytes.data() + offset); }

// A refusal's reason, for the callers' log lines.
std::nullopt_t refuse(std::string* why, std::string text) {
  // The nullopt_t result converts to any empty optional, so callers can refuse in one return
  // statement. A null `why` drops the reason.
  if (why != nullptr) *why = std::move(text);
  return std::nullopt;
}

// Maps DXGI numbers to WebGPU formats; a number not handled here gives nothing, and the caller
// refuses the file.
std::optional<WGPUTextureFormat> resolve_dx10_format(uint32_t dxgi) {
  switch (dxgi) {
    case 28: return WGPUTextureFormat_RGBA8Unorm;
    case 71: return WGPUTextureFormat_BC1RGBAUnorm;
    case 74: return WGPUTextureFormat_BC2RGBAUnorm;
    case 77: return WGPUTextureFormat_BC3RGBAUnorm;
    case 80: return WGPUTextureFormat_BC4RUnorm;
    case 83: return WGPUTextureFormat_BC5RGUnorm;
    case 87: return WGPUTextureFormat_BGRA8Unorm;
    case 98: return WGPUTextureFormat_BC7RGBAUnorm;
    default: break;
  }
  // DXGI spaces the 14 ASTC block sizes four numbers apart, with unorm and sRGB as the middle
  // pair, while WebGPU lists the two variants back to back. For 139, k is 1 and srgb is 1, giving
  // the ASTC4x4Unorm value plus 3, which is 5x4 sRGB.
  if (dxgi >= 134 && dxgi < 134 + 4 * 14 && (dxgi - 134) % 4 < 2) {
    const uint32_t k = (dxgi - 134) / 4;
    const uint32_t srgb = (dxgi - 134) % 4;
    return static_cast<WGPUTextureFormat>(WGPUTextureFormat_ASTC4x4Unorm + 2 * k + srgb);
  }
  return std::nullopt;
}

// The format and where the pixels start.
std::optional<std::pair<WGPUTextureFormat, uint32_t>> resolve_dds_layout(std::span<const uint8_t> bytes,
                                                                         std::string* why) {
  // Needs the full 128 bytes, which parse_dds_header has checked. A four-character code takes
  // precedence over the channel masks.
  const uint32_t pfFlags = word(bytes, 80);
  if ((pfFlags & kPfFourCC) != 0) {
    const uint32_t code = word(bytes, 84);
    if (code == fourcc("DXT1")) return std::pair{WGPUTextureFormat_BC1RGBAUnorm, kHeaderEnd};
    if (code == fourcc("DXT3")) return std::pair{WGPUTextureFormat_BC2RGBAUnorm, kHeaderEnd};
    if (code == fourcc("DXT5")) return std::pair{WGPUTextureFormat_BC3RGBAUnorm, kHeaderEnd};
    if (code == fourcc("ATI1") || code == fourcc("BC4U")) return std::pair{WGPUTextureFormat_BC4RUnorm, kHeaderEnd};
    if (code == fourcc("ATI2")) return std::pair{WGPUTextureFormat_BC5RGUnorm, kHeaderEnd};
    if (code != fourcc("DX10")) return refuse(why, "its four-character code is not one of the formats read");
    // Only this branch reads past byte 128, so the longer header is checked here.
    if (bytes.size() < kDx10End) return refuse(why, "its DX10 header is cut short");
    // Resource dimension 3 is a 2D texture, and the array size must be 1.
    if (word(bytes, 132) != 3 || word(bytes, 140) != 1) {
      return refuse(why, "its DX10 header is not one 2D texture");
    }
    const std::optional<WGPUTextureFormat> format = resolve_dx10_format(word(bytes, 128));
    if (!format) return refuse(why, fmt::format("its DXGI format {} is not one of the formats read", word(bytes, 128)));
    return std::pair{*format, kDx10End};
  }
  const uint32_t r = word(bytes, 92), g = word(bytes, 96), b = word(bytes, 100), a = word(bytes, 104);
  if ((pfFlags & kPfRgb) != 0 && word(bytes, 88) == 32 && g == 0x0000FF00 && a == 0xFF000000) {
    // Masks apply to a little-endian word, so a red mask of 0x000000FF means red is the first byte
    // in memory: RGBA order. Red at 0x00FF0000 is the third byte: BGRA.
    if (r == 0x000000FF && b == 0x00FF0000) return std::pair{WGPUTextureFormat_RGBA8Unorm, kHeaderEnd};
    if (r == 0x00FF0000 && b == 0x000000FF) return std::pair{WGPUTextureFormat_BGRA8Unorm, kHeaderEnd};
  }
  return refuse(why, "its pixels are not 32-bit RGBA or BGRA");
}

// The bytes of all levels, within the budget.
uint64_t chain_bytes(const ParsedDDS& parsed, std::string* why) {
  // A result of 0 stands for refusal, with the reason already stored, so callers need only test
  // for 0.
  const uint64_t size = calc_texture_size(parsed.format, parsed.width, parsed.height, parsed.mips);
  if (size == 0) {
    refuse(why, "its levels have no size");
    return 0;
  }
  if (size > MaxTextureBytes) {
    // The size is rounded up to whole MiB, so one byte over 64 MiB reads as 65.
    refuse(why, fmt::format("its {} levels of {}x{} take {} MiB, beyond the {} MiB a texture may take", parsed.mips,
                            parsed.width, parsed.height, (size + (1 << 20) - 1) >> 20, MaxTextureBytes >> 20));
    return 0;
  }
  return size;
}

bool within_side(const ParsedDDS& parsed, uint32_t maxSide, std::string* why) {
  if (parsed.width <= maxSide && parsed.height <= maxSide) return true;
  refuse(why, fmt::format("it is {}x{}, beyond the device's {} a side", parsed.width, parsed.height, maxSide));
  return false;
}

bool holds_levels(uint64_t available, uint64_t size, std::string* why) {
  if (available >= size) return true;
  refuse(why, fmt::format("the file ends {} bytes before its levels do", size - available));
  return false;
}

}  // namespace

// Halves both sides, holding each at 1, until both are 1: 8x2, 4x1, 2x1, 1x1 makes 4 levels.
// 32-bit sides give at most 32.
uint32_t max_mip_count(uint32_t width, uint32_t height) {
  uint32_t levels = 1;
  while (width > 1 || height > 1) {
    width = std::max(width >> 1, 1u);
    height = std::max(height >> 1, 1u);
    ++levels;
  }
  return levels;
}

std::optional<ParsedDDS> parse_dds_header(std::span<const uint8_t> bytes, std::string* why) {
  // The length test must come first, since it makes every later read below byte 128 valid.
  if (bytes.size() < kHeaderEnd || word(bytes, 0) != kDDSMagic) return refuse(why, "it is not a DDS file");
  const uint32_t height = word(bytes, 12), width = word(bytes, 16);
  if (word(bytes, 4) != 124 || word(bytes, 76) != 32) return refuse(why, "its header is damaged");
  if (width == 0 || height == 0) return refuse(why, "it has no width or height");
  if ((word(bytes, 112) & (kDDSCaps2Cubemap | kDDSCaps2Volume)) != 0) {
    return refuse(why, "it is a cube map or a volume");
  }
  const auto layout = resolve_dds_layout(bytes, why);
  if (!layout) return std::nullopt;
  uint32_t mips = word(bytes, 28);
  // A count of 0 or 1 both mean a single level, and then the mipmap flags are not looked at.
  if (mips <= 1) {
    mips = 1;
  } else {
    const uint32_t caps = word(bytes, 108);
    if ((word(bytes, 8) & kDDSDMipmapCount) == 0 || (caps & kDDSCapsComplex) == 0 || (caps & kDDSCapsMipmap) == 0) {
      return refuse(why, fmt::format("its {} levels lack the mipmap flags", mips));
    }
    // This bound also keeps later shifts by a level number below 32.
    if (mips > max_mip_count(width, height)) {
      return refuse(why, fmt::format("its {} levels are more than a {}x{} chain holds", mips, width, height));
    }
  }
  return ParsedDDS{layout->first, layout->second, width, height, mips};
}

std::optional<ConvertedTexture> parse_dds_bytes(std::span<const uint8_t> bytes, uint32_t maxSide, std::string* why) {
  const std::optional<ParsedDDS> parsed = parse_dds_header(bytes, why);
  if (!parsed || !within_side(*parsed, maxSide, why)) return std::nullopt;
  const uint64_t size = chain_bytes(*parsed, why);
  // The subtraction cannot wrap: a parsed header proves that at least dataOffset bytes are
  // present. Bytes after the last level are allowed and not copied.
  if (size == 0 || !holds_levels(bytes.size() - parsed->dataOffset, size, why)) return std::nullopt;
  ConvertedTexture out;
  out.format = parsed->format;
  out.width = parsed->width;
  out.height = parsed->height;
  out.mips = parsed->mips;
  out.data = ByteBuffer(bytes.data() + parsed->dataOffset, size);
  return out;
}

// The header first, judged before anything else is read; then the levels, read once
// straight into the texture's buffer (what follows them is never read).
std::optional<ConvertedTexture> load_dds_file(const std::filesystem::path& path, uint32_t maxSide, std::string* why) {
  try {
    io::Stream stream = io::open_file(path, "rb");
    // A stream that failed to open takes the same refusal path as an unknown size.
    const int64_t size = stream ? SDL_GetIOSize(stream.get()) : -1;
    if (size < 0) return refuse(why, fmt::format("it cannot be read: {}", SDL_GetError()));
    uint8_t header[kDx10End] = {};
    // A file shorter than 148 bytes passes on its true length, so the parser judges it just as it
    // would the same bytes in memory.
    const uint64_t headerBytes = std::min<uint64_t>(uint64_t(size), kDx10End);
    if (!io::read_at(stream.get(), 0, header, headerBytes)) {
      return refuse(why, fmt::format("it cannot be read: {}", SDL_GetError()));
    }
    const std::optional<ParsedDDS> parsed = parse_dds_header({header, size_t(headerBytes)}, why);
    if (!parsed || !within_side(*parsed, maxSide, why)) return std::nullopt;
    const uint64_t bytes = chain_bytes(*parsed, why);
    // Compared with the whole file's size, not the header bytes read, and done before the buffer
    // is allocated.
    if (bytes == 0 || !holds_levels(uint64_t(size) - parsed->dataOffset, bytes, why)) return std::nullopt;
    ByteBuffer data;
    if (!data.resize(bytes) || !io::read_at(stream.get(), parsed->dataOffset, data.data(), bytes)) {
      return refuse(why, fmt::format("its levels cannot be read: {}", SDL_GetError()));
    }
    ConvertedTexture out;
    out.format = parsed->format;
    out.width = parsed->width;
    out.height = parsed->height;
    out.mips = parsed->mips;
    out.data = std::move(data);
    return out;
  } catch (const std::exception& e) {
    return refuse(why, fmt::format("it cannot be read: {}", e.what()));
  }
}

// Finds the first stored level whose longer side fits the limit: 1024x512 with limit 256 gives
// level 2, at 256x128. There is none when the limit is 0 or even the smallest stored level is too
// large.
std::optional<uint32_t> mip_tail_start(const ParsedDDS& parsed, uint32_t limit) {
  if (limit == 0) return std::nullopt;
  for (uint32_t level = 0; level < parsed.mips && level < 32; ++level) {
    const uint32_t side = std::max({parsed.width >> level, parsed.height >> level, 1u});
    if (side <= limit) return level;
  }
  return std::nullopt;
}

std::optional<MipTailLayout> mip_tail_layout(const ParsedDDS& parsed, uint32_t limit) {
  const std::optional<uint32_t> start = mip_tail_start(parsed, limit);
  if (!start) return std::nullopt;
  const uint32_t s = *start;
  // Levels lie largest first, so the bytes of the first s levels are what must be skipped. For
  // 1024x1024 RGBA8 and limit 256, s is 2 and the prefix is 4194304 + 1048576 = 5242880; after a
  // 128-byte header the tail starts at 5243008.
  const uint64_t prefix = s == 0 ? 0 : calc_texture_size(parsed.format, parsed.width, parsed.height, s);
  const uint32_t w = std::max(parsed.width >> s, 1u), h = std::max(parsed.height >> s, 1u);
  const uint64_t tail = calc_texture_size(parsed.format, w, h, parsed.mips - s);
  // Checked before the sum below, so the offset cannot overflow.
  if (tail == 0 || prefix > UINT64_MAX - parsed.dataOffset) return std::nullopt;
  return MipTailLayout{parsed.dataOffset + prefix, tail, w, h, parsed.mips - s, s == 0};
}

namespace {

// Takes over the buffer; size and level count come from the layout, so the tail stands as a
// texture of its own whose level 0 is the first level kept.
MipTail make_tail(const ParsedDDS& parsed, const MipTailLayout& layout, ByteBuffer data) {
  MipTail out;
  out.texture.format = parsed.format;
  out.texture.width = layout.width;
  out.texture.height = layout.height;
  out.texture.mips = layout.mips;
  out.texture.data = std::move(data);
  out.includesBase = layout.includesBase;
  return out;
}

}  // namespace

std::optional<MipTail> slice_mip_tail(std::span<const uint8_t> bytes, const ParsedDDS& parsed, uint32_t limit) {
  const std::optional<MipTailLayout> layout = mip_tail_layout(parsed, limit);
  // The offset is compared first so that the subtraction after it cannot wrap.
  if (!layout || layout->dataOffset > bytes.size() || layout->dataSize > bytes.size() - layout->dataOffset) {
    return std::nullopt;
  }
  return make_tail(parsed, *layout, ByteBuffer(bytes.data() + layout->dataOffset, layout->dataSize));
}

std::optional<MipTail> parse_dds_mip_tail(std::span<const uint8_t> bytes, uint32_t limit) {
  const std::optional<ParsedDDS> parsed = parse_dds_header(bytes);
  if (!parsed) return std::nullopt;
  return slice_mip_tail(bytes, *parsed, limit);
}

// Reads the header and the tail only; the larger levels before the tail are never fetched.
std::optional<MipTail> load_dds_mip_tail(const std::filesystem::path& path, uint32_t limit) {
  try {
    io::Stream stream = io::open_file(path, "rb");
    if (!stream) return std::nullopt;
    const int64_t size = SDL_GetIOSize(stream.get());
    if (size <= 0) return std::nullopt;
    uint8_t header[kDx10End] = {};
    const uint64_t headerBytes = std::min<uint64_t>(uint64_t(size), kDx10End);
    if (!io::read_at(stream.get(), 0, header, headerBytes)) return std::nullopt;
    const std::optional<ParsedDDS> parsed = parse_dds_header({header, size_t(headerBytes)});
    if (!parsed) return std::nullopt;
    const std::optional<MipTailLayout> layout = mip_tail_layout(*parsed, limit);
    if (!layout || layout->dataOffset > uint64_t(size) || layout->dataSize > uint64_t(size) - layout->dataOffset) {
      return std::nullopt;
    }
    ByteBuffer data;
    if (!data.resize(layout->dataSize) ||
        !io::read_at(stream.get(), layout->dataOffset, data.data(), layout->dataSize)) {
      return std::nullopt;
    }
    return make_tail(*parsed, *layout, std::move(data));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

ByteBuffer encode_rgba8_dds(uint32_t width, uint32_t height, std::span<const uint8_t> pixels) {
  ByteBuffer out;
  // Growing also clears the bytes, so header fields not set below are 0. The pointer is taken
  // afterwards because resizing may move the memory.
  out.resize(kHeaderEnd + pixels.size());
  uint8_t* p = out.data();
  auto put = [p](size_t offset, uint32_t value) {
    // Stores the low byte first whatever the host's byte order.
    for (int i = 0; i < 4; ++i) p[offset + i] = uint8_t(value >> (8 * i));
  };
  put(0, kDDSMagic);
  put(4, 124);
  // Marks caps, height, width, pitch and pixel format as present.
  put(8, 0x100F);
  put(12, height);
  put(16, width);
  put(20, width * 4);
  put(28, 1);
  put(76, 32);
  // The RGB flag 0x40 plus the alpha flag 0x1. With 32 bits and the masks below, parse_dds_header
  // reads the result back as RGBA8 with one level.
  put(80, 0x41);
  put(88, 32);
  put(92, 0x000000FF);
  put(96, 0x0000FF00);
  put(100, 0x00FF0000);
  put(104, 0xFF000000);
  put(108, 0x1000);
  if (!pixels.empty()) std::memcpy(p + kHeaderEnd, pixels.data(), pixels.size());
  return out;
}

bool write_rgba8_dds(const std::filesystem::path& path, uint32_t width, uint32_t height,
                     std::span<const uint8_t> pixels) {
  const ByteBuffer file = encode_rgba8_dds(width, height, pixels);
  try {
    return io::write_file(path, {file.data(), file.size()});
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace doredo::gfx::dds
