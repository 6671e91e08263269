// DDS files of texture packs: the whole chain for full loads, only its small end (the mip
// tail) for thumbnails, read from disk as just the header and the tail's bytes; and the
// uncompressed RGBA writer of the packs' report mode. Every refusal is silent: the callers
// say what failed, with the reason the readers give them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "doredo/gfx/byte_buffer.hpp"
#include "doredo/gfx/texture_convert.hpp"

namespace doredo::gfx::dds {

inline constexpr uint32_t kDDSMagic = 0x20534444;

struct ParsedDDS {
  WGPUTextureFormat format = WGPUTextureFormat_Undefined;
  uint32_t dataOffset = 0;  // 128, or 148 after a DX10 header
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t mips = 1;
};

struct MipTailLayout {
  uint64_t dataOffset = 0;
  uint64_t dataSize = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t mips = 0;
  bool includesBase = false;
};

struct MipTail {
  ConvertedTexture texture;
  bool includesBase = false;
};

// The most all levels of one file may take: a texture of more would cost its bytes again on
// the way to the device, in one frame. As much as the picture reader lets a picture take.
inline constexpr uint64_t MaxTextureBytes = uint64_t{256} << 20;

// Levels of a full chain: 1 plus the halvings until both sides are 1.
uint32_t max_mip_count(uint32_t width, uint32_t height);
// `why`, when given, gets a refusal's reason in a few words, for the caller's log line.
std::optional<ParsedDDS> parse_dds_header(std::span<const uint8_t> bytes, std::string* why = nullptr);
// `maxSide`: the largest side the caller can use (the device's); a header claiming more, or
// levels beyond MaxTextureBytes, are refused before any level is copied.
std::optional<ConvertedTexture> parse_dds_bytes(std::span<const uint8_t> bytes, uint32_t maxSide = UINT32_MAX,
                                                std::string* why = nullptr);
// The header is read and judged first; the levels are then read once, into the texture's
// own buffer, and what follows them is never read.
std::optional<ConvertedTexture> load_dds_file(const std::filesystem::path& path, uint32_t maxSide = UINT32_MAX,
                                              std::string* why = nullptr);

// The first level whose larger side is at most `limit`, and the byte range from it on.
std::optional<uint32_t> mip_tail_start(const ParsedDDS& parsed, uint32_t limit);
std::optional<MipTailLayout> mip_tail_layout(const ParsedDDS& parsed, uint32_t limit);
std::optional<MipTail> slice_mip_tail(std::span<const uint8_t> bytes, const ParsedDDS& parsed, uint32_t limit);
std::optional<MipTail> parse_dds_mip_tail(std::span<const uint8_t> bytes, uint32_t limit);
std::optional<MipTail> load_dds_mip_tail(const std::filesystem::path& path, uint32_t limit);

// An uncompressed 32-bit RGBA file of the given RGBA8 pixels (rows from the top).
ByteBuffer encode_rgba8_dds(uint32_t width, uint32_t height, std::span<const uint8_t> pixels);
bool write_rgba8_dds(const std::filesystem::path& path, uint32_t width, uint32_t height,
                     std::span<const uint8_t> pixels);

}  // namespace doredo::gfx::dds
