// The frame core's side of the GX draw path: pipelines through the pipeline cache, uniform
// blocks, texture bind groups and the recording of GX draws into the frame packet, and the
// encoding of those draws on the render worker.
#pragma once

#include <cstdint>

#include "doredo/gfx/frame_packet.hpp"
#include "doredo/gx/draw.hpp"

namespace doredo::gfx {

// The payload of a GX draw command. The immediates travel in the uniform buffer, next to
// the draw's uniform block; a draw whose bytes could not be recorded is kept but skipped.
struct GxDrawRecord {
  gx::DrawData data;
  uint32_t immediateOffset = 0;
  uint16_t dropped = 0;
  uint16_t spillState = 0;
};
static_assert(sizeof(GxDrawRecord) <= detail::InlineDrawPayloadSize);

// Makes the frame core the GX draw path's backend and the render target of its viewport
// mapping, and registers the GX pipelines' create function with the pipeline cache; the
// uninstall undoes all three.
void install_gx_backend();
void uninstall_gx_backend();
gx::DrawBackend& gx_backend();

}  // namespace doredo::gfx

namespace doredo::gx {
// The draw encoder of GX draw commands (payload: a gfx::GxDrawRecord).
void render(const void* payload, WGPURenderPassEncoder pass, const gfx::detail::RenderPass& renderPass);
}  // namespace doredo::gx
