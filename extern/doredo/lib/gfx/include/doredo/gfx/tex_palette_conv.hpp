// Colour-index textures whose indices live on the GPU (an index texture, or a frame-buffer
// copy whose red channel holds indices) become RGBA8 textures through a small render pass
// that looks each index up in a one-row palette texture. The frame encoder runs a pass's
// requests (tex_palette_conv::ConvRequest, with the frame records) before the pass.
#pragma once

#include "doredo/gfx/frame_packet.hpp"
#include "doredo/webgpu/webgpu.h"

namespace doredo::gfx::tex_palette_conv {

// Builds the three pipelines and the sampler, replacing any that exist.
void initialize();
// Releases them.
void shutdown();
// Encodes the conversion of one request; outside any render pass. An index at or past the
// palette's width gives transparent black.
void run(WGPUCommandEncoder encoder, const ConvRequest& request);

}  // namespace doredo::gfx::tex_palette_conv
