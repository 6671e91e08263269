// The GX side of frame-buffer readback: captures of frame-buffer points (peeks) and of copy
// textures are recorded into the command stream on the game thread, decoded into GPU
// readback jobs where the FIFO processor reaches them, and their results read by key.
//
// Capture payloads can come from a display list on the disc, so the decoders bound the item
// count and the result bytes before they allocate anything.
#pragma once

#include <cstdint>
#include <optional>

#include "doredo/byte_reader.hpp"
#include "pelorin/gx_enum.h"
#include "pelorin/gx_struct.h"

namespace doredo::gx::readback {

// Most requests or sources in one capture, and most result bytes of one copy capture.
inline constexpr uint32_t MaxCaptureItems = 4096;
inline constexpr uint32_t MaxCapturePayload = 0x2000000;

enum class Family : uint32_t { Bpp4 = 0, Bpp8 = 1, Bpp16 = 2, Bpp32 = 3 };
enum class Encoding : uint32_t { Red = 0, Nibble = 1, NibblePairAR = 2, PairAR = 3, RGB565 = 4, RGB5A3 = 5, RGBA8 = 6 };

// How a copy format lies in the console's memory. `rawColor`: the channels are copied
// unchanged, so a copy of an RGBA6 frame buffer is quantised to 6 bits first.
struct Format {
  Family family = Family::Bpp8;
  Encoding encoding = Encoding::Red;
  uint32_t tileWidth = 0;
  uint32_t tileHeight = 0;
  uint32_t tileBytes = 0;
  bool rawColor = false;
};

// The layout of a GX copy format; none for formats without a native readback.
std::optional<Format> format_info(uint32_t fmt);

// Game thread. False (with a warning, nothing recorded) for bad arguments; false without a
// message when the device has no readback.
bool capture_peeks(DoredoReadbackStream stream, const DoredoReadbackPeekRequest* requests, uint32_t count,
                   GXAlphaReadMode alphaRead);
bool capture_copies(DoredoReadbackStream stream, const DoredoReadbackCopySrc* sources, uint32_t count);
// Any thread: copies each key's result of the stream's newest finished capture.
bool get(DoredoReadbackStream stream, DoredoReadbackDest* dests, uint32_t count);

// FIFO processor thread: each reads its own payload from the stream reader.
void handle_capture_peeks(ByteReader& reader);
void handle_capture_copies(ByteReader& reader);

}  // namespace doredo::gx::readback
