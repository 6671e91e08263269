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
webgpu::Viewport map_viewport(const webgpu::Viewport& vp, DoredoViewportPolicy policy, FbSize logical,
                              FbSize target);
gfx::ClipRect map_scissor(const gfx::ClipRect& rect, DoredoViewportPolicy policy, FbSize logical, FbSize target);
webgpu::Viewport map_logical_viewport(const webgpu::Viewport& vp);
gfx::ClipRect map_logical_scissor(const gfx::ClipRect& rect);

}  // namespace doredo::gx

// What the mapping asks of its neighbours: the video interface, the frame recording and
// the window layer.
namespace doredo::vi {
gx::FbSize configured_fb_size();
}
namespace doredo::gfx {
bool is_offscreen();
gx::FbSize get_render_target_size();
void set_viewport(const webgpu::Viewport& viewport);
void set_scissor(const ClipRect& rect);
}  // namespace doredo::gfx
namespace doredo::window {
void set_frame_buffer_aspect_fit(bool fit);
}
