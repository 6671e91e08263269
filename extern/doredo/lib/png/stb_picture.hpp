// The reader's TGA and PSD pictures, through stb_image built with only those two readers:
// apart from picture.cpp so that the one file holding stb_image's implementation holds
// nothing else, and its allocations can be held to a budget of their own.
#pragma once

#include <SDL3/SDL_iostream.h>

#include <cstdint>
#include <span>
#include <string>

#include "doredo/png.hpp"

namespace doredo::png::stb {

// Tga or Psd when the header is one stb_image reads (TGA has no signature: its header's
// fields must make sense), otherwise Unknown.
PictureKind kind(std::span<const uint8_t> head);
// The size from the header of a kind `kind` returned.
bool size(std::span<const uint8_t> head, PictureKind kind, uint32_t& width, uint32_t& height);
// Decodes to 8-bit RGBA from `stream` (the file from its start; `size` its length, `head` its
// first bytes): the header's size is judged against the limits and the file's size before any
// pixel memory exists, the file is read only as far as the decoder asks, and a file that ends
// before its pixels do is refused.
DecodeStatus decode(SDL_IOStream* stream, uint64_t size, std::span<const uint8_t> head, uint32_t maxSide, Image& out,
                    std::string& error);

}  // namespace doredo::png::stb
