// The game's viewport and scissor are in the console's frame-buffer coordinates; the
// picture is rendered into a target of another size. This maps the one onto the other
// under the port's viewport policy, and keeps both versions in the emulated state.
#pragma once

#include <cstdint>

#include "doredo/gx/frame_types.hpp"
#include "pelorin/gx_enum.h"

namespace doredo::gx {

struct FbSize {
  uint32_t width = 0;
  uint32_t height = 0;

  bool operator==(const FbSize&) const = default;
};

// Any thread; takes effect at the next update().
void set_viewport_policy(DoredoViewportPolicy policy);
// Once per frame, on the thread that drives frames.
void update();

// The off-screen target's size while one is rendered, else the video interface's
// configured frame-buffer size.
FbSize logical_fb_size();

// The mappings under an explicit policy and sizes; the forms without them use the state's
// policy, logical_fb_size() and the render target's size.
webgpu::Viewport map_viewport(const webgpu::Viewport& vp, DoredoViewportPolicy policy, FbSize logical, FbSize target);
gfx::ClipRect map_scissor(const gfx::ClipRect& rect, DoredoViewportPolicy policy, FbSize logical, FbSize target);
webgpu::Viewport map_logical_viewport(const webgpu::Viewport& vp);
gfx::ClipRect map_logical_scissor(const gfx::ClipRect& rect);

}  // namespace doredo::gx

namespace doredo::gx {

// What the mapping needs of the frame core's recording. The frame core registers these when
// it installs itself as the GX draw path's backend, and takes them back when it leaves.
// Unset, nothing is rendered off-screen, the render target is as large as the console's
// 640 x 480 frame buffer, and the mapped viewport and scissor are only kept in the state.
struct RenderTargetHooks {
  bool (*is_offscreen)() = nullptr;
  FbSize (*render_target_size)() = nullptr;
  void (*set_viewport)(const webgpu::Viewport& viewport) = nullptr;
  void (*set_scissor)(const gfx::ClipRect& rect) = nullptr;
};
// Any thread, while the FIFO processor is idle; members left null take the defaults.
void set_render_target_hooks(const RenderTargetHooks& hooks);
// The current render target's size, through the hook.
FbSize render_target_size();

// Where the frame-buffer size of the game's configured video mode comes from: the video
// interface registers it at start-up. Unset, it is the console's 640 x 480.
void set_configured_fb_size_source(void (*source)(uint32_t* width, uint32_t* height));
FbSize configured_fb_size();

}  // namespace doredo::gx
