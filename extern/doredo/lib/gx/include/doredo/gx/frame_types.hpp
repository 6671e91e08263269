// Records of the GPU frame core that the emulated GX state and the draw path hold. The
// frame core itself is not built yet; these are its value types as the GX side sees them,
// kept here so that the state and the draw recording can be written against them now.
#pragma once

#include <cstdint>
#include <memory>

#include "doredo/webgpu/viewport.hpp"

namespace doredo::gfx {

// A byte range inside one of the frame's buffers; size 0 means nothing was stored.
struct Range {
  uint32_t offset = 0;
  uint32_t size = 0;

  bool operator==(const Range&) const = default;
};

// A scissor or copy rectangle in target pixels, origin top left.
struct ClipRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;

  bool operator==(const ClipRect&) const = default;
};

// Identity of a cached pipeline.
using PipelineRef = uint64_t;

// One GPU texture; the GX side only passes handles on. A texture is released with its
// last handle.
struct TextureRef;
using TextureHandle = std::shared_ptr<TextureRef>;

// How frame smoothing reads the vertex bytes of a recorded chunk.
struct VaskSmooth2DLayout {
  uint32_t vtxSize = 0;
  uint8_t posType = 0;
  uint8_t posCount = 0;
  uint8_t posFrac = 0;
  uint8_t clrBytes = 0;
  uint16_t posBytes = 0;

  bool operator==(const VaskSmooth2DLayout&) const = default;
};

}  // namespace doredo::gfx
