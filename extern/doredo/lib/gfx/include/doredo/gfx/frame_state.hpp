// What the caches read of the frame module: the frame counter and the scene target's shape.
#pragma once

#include <atomic>
#include <cstdint>

#include "doredo/gfx/frame_packet.hpp"

namespace doredo::gfx {

// The frame counter: 0xFFFFFFFF until the frame core starts, then 0, one more at the end
// of every frame. The frame module owns its changes.
extern std::atomic<uint32_t> g_frameIndex;
inline constexpr uint32_t NoFrame = 0xFFFFFFFF;

uint32_t current_frame();

// The scene target: the frame buffer's colour (and the normal buffer when it is on), the
// depth-stencil format and sample count of the graphics configuration; key computed.
RenderTargetLayout scene_render_target_layout();

}  // namespace doredo::gfx
