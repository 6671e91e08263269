#include "doredo/gfx/frame_state.hpp"

#include "doredo/webgpu/gpu.hpp"

namespace doredo::gfx {

std::atomic<uint32_t> g_frameIndex{NoFrame};

uint32_t current_frame() { return g_frameIndex.load(std::memory_order_acquire); }

RenderTargetLayout scene_render_target_layout() {
  using namespace doredo::webgpu;
  RenderTargetLayout layout;
  layout.colorAttachmentCount = 1;
  layout.colorAttachments[0] = {ColorAttachmentSemantic::SceneColor, g_frameBuffer.format,
                                g_frameBuffer.size.width, g_frameBuffer.size.height};
  if (g_graphicsConfig.normalBuffer) {
    layout.colorAttachments[1] = {ColorAttachmentSemantic::Normal, g_normalBuffer.format,
                                  g_normalBuffer.size.width, g_normalBuffer.size.height};
    layout.colorAttachmentCount = 2;
  }
  layout.depthStencilFormat = g_graphicsConfig.depthFormat;
  layout.sampleCount = g_graphicsConfig.msaaSamples;
  finalize_render_target_layout(layout);
  return layout;
}

}  // namespace doredo::gfx
