// Small value types of the frame core that recorders, the encoder, the pipeline cache and
// the GX draw path pass around. They sit with the base headers so that the GX emulation,
// which the frame core builds on, names the same types.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "doredo/webgpu/webgpu.h"

namespace doredo {

// Unsigned 64-bit hash used as an id (pipelines, bind groups).
using HashType = uint64_t;

}  // namespace doredo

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

// Identity of a render pipeline: configuration and target layout together.
using PipelineRef = HashType;
// Identity of a cached bind group.
using BindGroupRef = HashType;
// Identifiers of run-time draw and encoder-task types: the slot's generation in the upper
// 32 bits, its index in the lower; 0 is never valid.
using DrawTypeId = uint64_t;
using EncoderTaskId = uint64_t;

// One GPU texture with its views; shared by whoever still draws from it.
struct TextureRef;
using TextureHandle = std::shared_ptr<TextureRef>;

enum class ColorAttachmentSemantic : uint8_t {
  SceneColor = 0,
  Normal = 1,
  Auxiliary = 2,
};

struct ColorAttachmentLayout {
  ColorAttachmentSemantic semantic = ColorAttachmentSemantic::Auxiliary;
  WGPUTextureFormat format = WGPUTextureFormat_Undefined;
  uint32_t width = 0;
  uint32_t height = 0;
};

inline constexpr uint32_t MaxColorAttachments = 8;

// The shape of a render target; part of every pipeline's identity. `key` is valid only
// after finalize_render_target_layout (frame core).
struct RenderTargetLayout {
  uint64_t key = 0;
  uint32_t colorAttachmentCount = 0;
  std::array<ColorAttachmentLayout, MaxColorAttachments> colorAttachments{};
  WGPUTextureFormat depthStencilFormat = WGPUTextureFormat_Undefined;
  uint32_t sampleCount = 1;
};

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

extern "C" {
// Per-frame statistics of the flat interface.
typedef struct DoredoStats {
  uint32_t queuedPipelines;
  uint32_t createdPipelines;
  uint32_t drawCallCount;
  uint32_t mergedDrawCallCount;
  uint32_t lastVertSize;
  uint32_t lastUniformSize;
  uint32_t lastIndexSize;
  uint32_t lastStorageSize;
  uint32_t lastTextureUploadSize;
  uint32_t lastSpillPushes;  // pushes that went to overflow buffers in the last frame
  uint32_t lastSpillBytes;
} DoredoStats;
}
