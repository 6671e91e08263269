// WGSL text shared by the GPU texture conversions (copies and palettes): one triangle that
// covers the target, with texture coordinates 0 to 1 over it, and the console's intensity
// of a colour, so that both conversions agree on them; and the console's 24-bit Z of a depth
// value, which the depth copies and the readback of depth points share.
#pragma once

namespace doredo::gfx::wgsl {

inline constexpr const char* kFullscreenTriangle = R"(
struct VertexOutput {
    @builtin(position) pos: vec4f,
    @location(0) uv: vec2f,
};

var<private> positions: array<vec2f, 3> = array<vec2f, 3>(vec2f(-1.0, 1.0), vec2f(-1.0, -3.0), vec2f(3.0, 1.0));
var<private> uvs: array<vec2f, 3> = array<vec2f, 3>(vec2f(0.0, 0.0), vec2f(0.0, 2.0), vec2f(2.0, 0.0));
)";

inline constexpr const char* kIntensity = R"(
fn intensity(rgb: vec3f) -> f32 {
    return dot(rgb, vec3f(0.257, 0.504, 0.098)) + 16.0 / 255.0;
}
)";

// Depth is stored reversed (1 is near); the console's Z grows with distance.
inline constexpr const char* kZ24FromDepth = R"(
fn gx_z24_from_depth(depth: f32) -> u32 {
    return min(u32(clamp(1.0 - depth, 0.0, 1.0) * 16777215.0 + 0.5), 0xFFFFFFu);
}
)";

}  // namespace doredo::gfx::wgsl
