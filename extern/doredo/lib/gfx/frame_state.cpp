/*
 * Holds the current frame index and describes the scene's render targets from the graphics
 * configuration.
 */
#include "doredo/gfx/frame_state.hpp"

#include "doredo/webgpu/gpu.hpp"

namespace doredo::gfx {

std::atomic<uint32_t> g_frameIndex{NoFrame};

// Acquire order: a reader that sees an index stored with release also sees the writes made before
// it.
uint32_t current_frame() { return g_frameIndex.load(std::memory_order_acquire); }

RenderTargetLayout scene_render_target_layout() {
  using namespace doredo::webgpu;
  RenderTargetLayout layout;
  layout.colorAttachmentCount = 1;
  layout.colorAttachments[0] = {ColorAttachmentSemantic::SceneColor, webgpu::frame_buffer().format,
                                webgpu::frame_buffer().size.width, webgpu::frame_buffer().size.height};
  // The normal target, if configured, always takes slot 1, after the scene colour.
  if (webgpu::graphics_config().normalBuffer) {
    layout.colorAttachments[1] = {ColorAttachmentSemantic::Normal, webgpu::normal_buffer().format,
                                  webgpu::normal_buffer().size.width, webgpu::normal_buffer().size.height};
    layout.colorAttachmentCount = 2;
  }
  layout.depthStencilFormat = webgpu::graphics_config().depthFormat;
  layout.sampleCount = webgpu::graphics_config().msaaSamples;
  // Has to come last, since the key is hashed from the fields set above.
  finalize_render_target_layout(layout);
  return layout;
}

}  // namespace doredo::gfx
