// The UI renderer's WGSL texts. Colours are premultiplied throughout; every shader names
// its sampler `s` and its texture `t`.
#include "doredo/rmlui/pipeline.hpp"

#include <string>

namespace doredo::rmlui {
namespace {

// The translation is added to the position before the matrix applies, so the matrix also
// transforms the translation. The untranslated position goes out at location 2, where the image
// effects shader measures its fade. The Uniforms struct is written out again in the three fragment
// shaders that read gamma, and all four copies must keep one layout, since they read the same
// binding.
constexpr const char* kVertexSource = R"(
struct Uniforms { mvp: mat4x4f, translation: vec4f, gamma: f32 };
@group(0) @binding(0) var<uniform> u: Uniforms;
struct VertexOut {
  @builtin(position) position: vec4f,
  @location(0) color: vec4f,
  @location(1) uv: vec2f,
  @location(2) local_position: vec2f,
};
@vertex
fn main(@location(0) position: vec2f, @location(1) uv: vec2f, @location(2) color: vec4f) -> VertexOut {
  var out: VertexOut;
  out.position = u.mvp * vec4f(u.translation.xy + position, 0.0, 1.0);
  out.color = color;
  out.uv = uv;
  out.local_position = position;
  return out;
}
)";

// Draws one oversized triangle from the vertex index alone, so a draw needs three vertices and no
// vertex buffer. Its corners reach -3 and 3 in clip space with uv reaching 2, so the visible
// square gets uv 0 to 1: clip (1, -1) lands on uv (1, 1). The top row has v = 0.
constexpr const char* kFullscreenVertexSource = R"(
struct VertexOut { @builtin(position) position: vec4f, @location(0) uv: vec2f };
@vertex
fn main(@builtin(vertex_index) index: u32) -> VertexOut {
  var positions = array<vec2f, 3>(vec2f(-1.0, 1.0), vec2f(-1.0, -3.0), vec2f(3.0, 1.0));
  var uvs = array<vec2f, 3>(vec2f(0.0, 0.0), vec2f(0.0, 2.0), vec2f(2.0, 0.0));
  var out: VertexOut;
  out.position = vec4f(positions[index], 0.0, 1.0);
  out.uv = uvs[index];
  return out;
}
)";

// The same triangle, with the seven tap positions worked out per vertex; the offset is constant,
// so interpolation keeps them exact. uv0 is three steps forward, uv3 the centre and uv6 three
// steps back, an order the fragment body's weights depend on. The block at group 2 is read by the
// vertex stage as well as the fragment stage, so its binding must be visible to both, and its
// struct must match the one in kBlurBindings.
constexpr const char* kBlurVertexSource = R"(
struct BlurUniforms {
  texel_offset: vec2f, radius: f32, padding: f32,
  tex_coord_min: vec2f, tex_coord_max: vec2f, weights: vec4f,
};
@group(2) @binding(0) var<uniform> b: BlurUniforms;
struct VertexOut {
  @builtin(position) position: vec4f,
  @location(0) uv0: vec2f, @location(1) uv1: vec2f, @location(2) uv2: vec2f, @location(3) uv3: vec2f,
  @location(4) uv4: vec2f, @location(5) uv5: vec2f, @location(6) uv6: vec2f,
};
@vertex
fn main(@builtin(vertex_index) index: u32) -> VertexOut {
  var positions = array<vec2f, 3>(vec2f(-1.0, 1.0), vec2f(-1.0, -3.0), vec2f(3.0, 1.0));
  var uvs = array<vec2f, 3>(vec2f(0.0, 0.0), vec2f(0.0, 2.0), vec2f(2.0, 0.0));
  let uv = uvs[index];
  var out: VertexOut;
  out.position = vec4f(positions[index], 0.0, 1.0);
  out.uv0 = uv + 3.0 * b.texel_offset;
  out.uv1 = uv + 2.0 * b.texel_offset;
  out.uv2 = uv + 1.0 * b.texel_offset;
  out.uv3 = uv;
  out.uv4 = uv - 1.0 * b.texel_offset;
  out.uv5 = uv - 2.0 * b.texel_offset;
  out.uv6 = uv - 3.0 * b.texel_offset;
  return out;
}
)";

// Gamma raises only rgb, as already multiplied by alpha, and leaves alpha alone: with gamma 2, a
// channel of 0.5 becomes 0.25. A gamma of exactly 1.0 skips the power.
constexpr const char* kFragmentSource = R"(
struct Uniforms { mvp: mat4x4f, translation: vec4f, gamma: f32 };
@group(0) @binding(0) var<uniform> u: Uniforms;
@group(0) @binding(1) var s: sampler;
@group(1) @binding(0) var t: texture_2d<f32>;
@fragment
fn main(@location(0) color: vec4f, @location(1) uv: vec2f) -> @location(0) vec4f {
  let c = color * textureSample(t, s, uv);
  if (u.gamma == 1.0) { return c; }
  return vec4f(pow(c.rgb, vec3f(u.gamma)), c.a);
}
)";

// Functions 0 and 3 project on v, 1 and 4 take a distance scaled by v, and the rest an angle; 3
// and up repeat. Linear v (100, 0) and w (25, 7) give t = 2500 / 10000 = 0.25, so v must not be
// zero there. Repeating with stops from 0.2 to 0.6 turns t = 1.1 into 0.3. Positions pack four to
// a vector, stop 6 being [1][2]; they must ascend, and num_stops must be 1 to 16. With gamma other
// than 1, an 8 by 8 ordered dither shifts rgb by at most half of 1/255.
constexpr const char* kGradientFragmentSource = R"(
struct Uniforms { mvp: mat4x4f, translation: vec4f, gamma: f32 };
struct GradientUniforms {
  function: i32, num_stops: i32, p: vec2f, v: vec2f, padding: vec2f,
  stop_colors: array<vec4f, 16>, stop_positions: array<vec4f, 4>,
};
@group(0) @binding(0) var<uniform> u: Uniforms;
@group(1) @binding(0) var<uniform> g: GradientUniforms;
const PI = 3.14159265;
fn stop_position(i: i32) -> f32 { return g.stop_positions[i / 4][i % 4]; }
// Two stops at one position make a hard edge rather than a division by zero.
fn blend_at(lo: f32, hi: f32, t: f32) -> f32 {
  if (hi <= lo) { return step(hi, t); }
  return smoothstep(lo, hi, t);
}
@fragment
fn main(@builtin(position) frag: vec4f, @location(0) color: vec4f, @location(1) uv: vec2f) -> @location(0) vec4f {
  let w = uv - g.p;
  var t = 0.0;
  if (g.function == 0 || g.function == 3) {
    t = dot(g.v, w) / dot(g.v, g.v);
  } else if (g.function == 1 || g.function == 4) {
    t = length(g.v * w);
  } else {
    let r = vec2f(g.v.x * w.x + g.v.y * w.y, -g.v.y * w.x + g.v.x * w.y);
    t = 0.5 + atan2(-r.x, r.y) / (2.0 * PI);
  }
  if (g.function >= 3) {
    let t0 = stop_position(0);
    let t1 = stop_position(g.num_stops - 1);
    let span = t1 - t0;
    if (span > 0.0) { t = t0 + (t - t0) - span * floor((t - t0) / span); }
  }
  var c = g.stop_colors[0];
  for (var i = 1; i < 16; i++) {
    if (i >= g.num_stops) { break; }
    c = mix(c, g.stop_colors[i], blend_at(stop_position(i - 1), stop_position(i), t));
  }
  var result = color * c;
  if (u.gamma == 1.0) { return result; }
  let rgb = pow(result.rgb, vec3f(u.gamma));
  let px = vec2u(frag.xy) % vec2u(8u);
  let z = px.x ^ px.y;
  let index = ((z & 1u) << 5u) | ((px.y & 1u) << 4u) | ((z & 2u) << 2u) | ((px.y & 2u) << 1u) |
              ((z & 4u) >> 1u) | ((px.y & 4u) >> 2u);
  let offset = (f32(index) / 64.0 - 0.5) / 255.0;
  return vec4f(clamp(rgb + vec3f(offset), vec3f(0.0), vec3f(1.0)), result.a);
}
)";

// Copies the texture with its alpha. The sampler and texture keep the group and binding numbers
// the other shaders use, and binding 0 of group 0 goes unread here.
constexpr const char* kBlitFragmentSource = R"(
@group(0) @binding(1) var s: sampler;
@group(1) @binding(0) var t: texture_2d<f32>;
@fragment
fn main(@location(0) uv: vec2f) -> @location(0) vec4f { return textureSample(t, s, uv); }
)";

// Alpha becomes 1 without dividing rgb by the old alpha, so a premultiplied (0.5, 0.5, 0.5, 0.5)
// comes out as (0.5, 0.5, 0.5, 1), as if laid over black.
constexpr const char* kOpaqueBlitFragmentSource = R"(
@group(0) @binding(1) var s: sampler;
@group(1) @binding(0) var t: texture_2d<f32>;
@fragment
fn main(@location(0) uv: vec2f) -> @location(0) vec4f { return vec4f(textureSample(t, s, uv).rgb, 1.0); }
)";

// Mode 1 averages the texels under each target pixel, weighted by overlap; other modes sample
// once. The fragment position is a pixel centre, so half a pixel either way spans its footprint:
// shrinking 300 texels to 100 pixels, the first pixel covers texels 0 to 2 at full weight. The
// loops visit at most 16 texels per axis, and dividing by the summed weight keeps the brightness.
// A pixel outside the frame has an empty footprint and comes out opaque black in mode 1.
constexpr const char* kSeedResampleFragmentSource = R"(
struct SeedUniforms {
  sampler_mode: u32, frame_width: f32, frame_height: f32, _pad: u32,
  frame_left: f32, frame_top: f32, _pad2: vec2u,
};
@group(0) @binding(1) var s: sampler;
@group(1) @binding(0) var t: texture_2d<f32>;
@group(2) @binding(0) var<uniform> seed: SeedUniforms;
fn area_average(p: vec2f) -> vec4f {
  let target_size = max(vec2f(seed.frame_width, seed.frame_height), vec2f(1.0));
  let local = p - vec2f(seed.frame_left, seed.frame_top);
  let dims = vec2f(textureDimensions(t, 0));
  let lo = clamp((local - 0.5) / target_size, vec2f(0.0), vec2f(1.0)) * dims;
  let hi = clamp((local + 0.5) / target_size, vec2f(0.0), vec2f(1.0)) * dims;
  let first = vec2i(floor(lo));
  let last = vec2i(ceil(hi));
  let max_texel = vec2i(dims) - vec2i(1);
  var sum = vec4f(0.0);
  var total = 0.0;
  for (var iy = 0; iy < 16; iy++) {
    let y = first.y + iy;
    if (y >= last.y) { break; }
    let wy = max(min(hi.y, f32(y + 1)) - max(lo.y, f32(y)), 0.0);
    for (var ix = 0; ix < 16; ix++) {
      let x = first.x + ix;
      if (x >= last.x) { break; }
      let wx = max(min(hi.x, f32(x + 1)) - max(lo.x, f32(x)), 0.0);
      let texel = clamp(vec2i(x, y), vec2i(0), max_texel);
      sum += textureLoad(t, texel, 0) * (wx * wy);
      total += wx * wy;
    }
  }
  return sum / max(total, 0.000001);
}
@fragment
fn main(@builtin(position) frag: vec4f, @location(0) uv: vec2f) -> @location(0) vec4f {
  let bilinear = textureSample(t, s, uv);
  if (seed.sampler_mode == 1u) { return vec4f(area_average(frag.xy).rgb, 1.0); }
  return vec4f(bilinear.rgb, 1.0);
}
)";

// The matrix works on premultiplied colour, so its fourth column is scaled by alpha and an added
// constant fades out with the pixel. The alpha the matrix yields is dropped for the sampled one.
// Opacity then scales all four channels, which keeps the result premultiplied; only its x is read.
constexpr const char* kSimpleFilterFragmentSource = R"(
struct SimpleFilterUniforms { matrix: mat4x4f, opacity: vec4f };
@group(0) @binding(1) var s: sampler;
@group(1) @binding(0) var t: texture_2d<f32>;
@group(2) @binding(0) var<uniform> f: SimpleFilterUniforms;
@fragment
fn main(@location(0) uv: vec2f) -> @location(0) vec4f {
  let c = textureSample(t, s, uv);
  return vec4f((f.matrix * c).rgb, c.a) * f.opacity.x;
}
)";

// The blur's uniform block and bindings, which the shaders that take a BlurUniformBlock share.
constexpr const char* kBlurBindings = R"(
struct BlurUniforms {
  texel_offset: vec2f, radius: f32, padding: f32,
  tex_coord_min: vec2f, tex_coord_max: vec2f, weights: vec4f,
};
@group(0) @binding(1) var s: sampler;
@group(1) @binding(0) var t: texture_2d<f32>;
@group(2) @binding(0) var<uniform> b: BlurUniforms;
)";

// Takes s, t and b from kBlurBindings, so it compiles only once joined to them. A tap outside the
// region counts as zero and the rest are not rescaled, so the blur fades at the region's edges.
// The sample is multiplied by the test rather than skipped, because textureSample may not sit
// behind a branch that varies by pixel. Brightness holds when weights[0] plus twice the other
// three comes to 1.
constexpr const char* kBlurFragmentBody = R"(
fn tap(c: vec2f, w: f32) -> vec4f {
  let inside = step(b.tex_coord_min, c) * step(c, b.tex_coord_max);
  return textureSample(t, s, c) * (w * inside.x * inside.y);
}
@fragment
fn main(@location(0) uv0: vec2f, @location(1) uv1: vec2f, @location(2) uv2: vec2f, @location(3) uv3: vec2f,
        @location(4) uv4: vec2f, @location(5) uv5: vec2f, @location(6) uv6: vec2f) -> @location(0) vec4f {
  return tap(uv0, b.weights[3]) + tap(uv1, b.weights[2]) + tap(uv2, b.weights[1]) + tap(uv3, b.weights[0]) +
         tap(uv4, b.weights[1]) + tap(uv5, b.weights[2]) + tap(uv6, b.weights[3]);
}
)";

// Stretches the region between the two texture coordinates over the whole viewport: from (0.25, 0)
// to (0.75, 0.5), uv (0.5, 0.5) samples (0.5, 0.25). It reads nothing else from the blur's block.
constexpr const char* kRegionBlitFragmentBody = R"(
@fragment
fn main(@location(0) uv: vec2f) -> @location(0) vec4f {
  return textureSample(t, s, mix(b.tex_coord_min, b.tex_coord_max, uv));
}
)";

// A shader of the blur's family: its bindings, then its body; made once, kept for the run.
template <const char* const& Body>
const char* with_blur_bindings() {
  // Each Body instantiates its own function and so its own static string; the two sources never
  // overwrite each other.
  static const std::string source = std::string(kBlurBindings) + Body;
  // The string is not changed after it is built, so the pointer stays valid and callers treat it
  // like the constant sources, with nothing to free.
  return source.c_str();
}

constexpr const char* kDropShadowFragmentSource = R"(
struct DropShadowUniforms { color: vec4f, uv_offset: vec2f, tex_coord_min: vec2f, tex_coord_max: vec2f };
@group(0) @binding(1) var s: sampler;
@group(1) @binding(0) var t: texture_2d<f32>;
@group(2) @binding(0) var<uniform> d: DropShadowUniforms;
@fragment
fn main(@location(0) uv: vec2f) -> @location(0) vec4f {
  let c = uv - d.uv_offset;
  let inside = step(d.tex_coord_min, c) * step(c, d.tex_coord_max);
  return d.color * (textureSample(t, s, c).a * inside.x * inside.y);
}
)";

// Group 2 holds a texture here, not the uniform block other shaders put there, so the pipeline
// needs its own layout for it. Both textures are read at the same uv and must cover the same area;
// the mask's rgb is ignored.
constexpr const char* kMaskImageFragmentSource = R"(
@group(0) @binding(1) var s: sampler;
@group(1) @binding(0) var t: texture_2d<f32>;
@group(2) @binding(0) var mask_t: texture_2d<f32>;
@fragment
fn main(@location(0) uv: vec2f) -> @location(0) vec4f {
  return textureSample(t, s, uv) * textureSample(mask_t, s, uv).a;
}
)";

// Distances are in pixels from the rectangle's centre, negative inside. Corner radii run clockwise
// from top left, edge fades clockwise from the top. x goes from 0 at the edge to 1 at the bezel's
// inner side; the height curve's slope there bends the ray as glass of index 1.5 would. At the
// slope limit of 4 the bend's tangent is about 0.718, so dividing by TAN_BEND_MAX makes refraction
// roughly the largest edge shift in pixels. Changing either constant means recomputing the other.
// The last mix blends to the plain backdrop across 1.5 pixels.
constexpr const char* kGlassFragmentSource = R"(
struct GlassUniforms {
  rect_center: vec2f, rect_half_size: vec2f, corner_radii: vec4f, tint: vec4f,
  frame_size: vec2f, tex_coord_min: vec2f, tex_coord_max: vec2f,
  bezel_width: f32, refraction: f32, specular: f32, saturation: f32, profile: f32, dome: f32,
  edge_fades: vec4f, light_dir: vec2f, padding: vec2f,
};
@group(0) @binding(1) var s: sampler;
@group(1) @binding(0) var t: texture_2d<f32>;
@group(2) @binding(0) var<uniform> glass: GlassUniforms;
const SLOPE_MAX = 4.0;
const TAN_BEND_MAX = 0.7185;
fn corner_radius(p: vec2f) -> f32 {
  if (p.x < 0.0 && p.y < 0.0) { return glass.corner_radii.x; }
  if (p.y < 0.0) { return glass.corner_radii.y; }
  if (p.x >= 0.0) { return glass.corner_radii.z; }
  return glass.corner_radii.w;
}
fn distance_to_shape(p: vec2f) -> f32 {
  let r = corner_radius(p);
  let q = abs(p) - glass.rect_half_size + vec2f(r);
  return length(max(q, vec2f(0.0))) + min(max(q.x, q.y), 0.0) - r;
}
fn convex(x: f32) -> f32 { return pow(max(1.0 - pow(1.0 - x, 4.0), 0.0), 0.25); }
fn height(x: f32) -> f32 {
  let c = convex(x);
  let lip = mix(c, 1.0 - c, smoothstep(0.0, 1.0, x));
  return mix(c, lip, glass.profile);
}
@fragment
fn main(@location(0) uv: vec2f) -> @location(0) vec4f {
  let p = uv * glass.frame_size - glass.rect_center;
  let d = distance_to_shape(p);
  let grad = vec2f(distance_to_shape(p + vec2f(0.5, 0.0)) - distance_to_shape(p - vec2f(0.5, 0.0)),
                   distance_to_shape(p + vec2f(0.0, 0.5)) - distance_to_shape(p - vec2f(0.0, 0.5)));
  let n = grad / max(length(grad), 0.0001);
  let fade = mix(1.0, glass.edge_fades.x, clamp(-n.y, 0.0, 1.0)) * mix(1.0, glass.edge_fades.y, clamp(n.x, 0.0, 1.0)) *
             mix(1.0, glass.edge_fades.z, clamp(n.y, 0.0, 1.0)) * mix(1.0, glass.edge_fades.w, clamp(-n.x, 0.0, 1.0));
  let x = clamp(-d, 0.0, glass.bezel_width) / max(glass.bezel_width, 1.0);
  let inv = 1.0 - x;
  let slope = clamp((height(min(x + 0.005, 1.0)) - height(max(x - 0.005, 0.0))) / 0.01, -SLOPE_MAX, SLOPE_MAX);
  let theta = atan(abs(slope));
  let bend = theta - asin(clamp(sin(theta) / 1.5, -1.0, 1.0));
  let displacement = glass.refraction * tan(bend) / TAN_BEND_MAX * sign(slope) * fade;
  let dome = -p * glass.dome;
  let refracted = clamp(uv + (n * displacement + dome) / glass.frame_size, glass.tex_coord_min, glass.tex_coord_max);
  let backdrop = textureSample(t, s, clamp(uv, glass.tex_coord_min, glass.tex_coord_max));
  var c = textureSample(t, s, refracted);
  let luma = dot(c.rgb, vec3f(0.2126, 0.7152, 0.0722));
  c = vec4f(mix(vec3f(luma), c.rgb, glass.saturation), c.a);
  let k = glass.tint * mix(1.0, mix(0.35, 1.0, smoothstep(0.0, 1.0, x)), fade);
  c = vec4f(k.rgb + c.rgb * (1.0 - k.a), k.a + c.a * (1.0 - k.a));
  let rim = glass.specular * mix(0.4, 1.0, 0.5 + 0.5 * dot(n, glass.light_dir)) * inv * inv * fade;
  c = vec4f(c.rgb + vec3f(rim), c.a);
  return mix(backdrop, c, 1.0 - smoothstep(-0.75, 0.75, d));
}
)";

// Parameter z mixes towards grey, after gamma. When w is above 0, the image fades from full at
// local y = x to nothing at y: from 100 to 140, a pixel at 110 keeps 30 / 40 = 0.75. All four
// channels scale together to stay premultiplied. Equal ends give a hard edge through the minimum
// span.
constexpr const char* kImageEffectsFragmentSource = R"(
struct Uniforms { mvp: mat4x4f, translation: vec4f, gamma: f32 };
struct ImageEffects { parameters: vec4f };
@group(0) @binding(0) var<uniform> u: Uniforms;
@group(0) @binding(1) var s: sampler;
@group(1) @binding(0) var t: texture_2d<f32>;
@group(2) @binding(0) var<uniform> e: ImageEffects;
@fragment
fn main(@location(0) color: vec4f, @location(1) uv: vec2f, @location(2) local_position: vec2f) -> @location(0) vec4f {
  var c = color * textureSample(t, s, uv);
  if (u.gamma != 1.0) { c = vec4f(pow(c.rgb, vec3f(u.gamma)), c.a); }
  let gray = dot(c.rgb, vec3f(0.2126, 0.7152, 0.0722));
  c = vec4f(mix(c.rgb, vec3f(gray), e.parameters.z), c.a);
  if (e.parameters.w > 0.0) {
    let span = max(e.parameters.y - e.parameters.x, 0.000001);
    c = c * clamp((e.parameters.y - local_position.y) / span, 0.0, 1.0);
  }
  return c;
}
)";

}  // namespace

// The choice must suit the fragment shader: Geometry sends colour at location 0 and uv at 1, while
// the full-screen ones send uv at 0. Under the blur layout, location 0 holds the shifted uv0, so a
// region blit needs the plain one.
const char* vertex_source(uint32_t vertexLayout) {
  switch (static_cast<VertexLayoutKind>(vertexLayout)) {
    case VertexLayoutKind::Geometry: return kVertexSource;
    case VertexLayoutKind::BlurFullscreen: return kBlurVertexSource;
    // Also takes any number that names no layout.
    default: return kFullscreenVertexSource;
  }
}

// The switch has no default, which lets a compiler warn when a new PipelineKind lacks a case.
const char* fragment_source(uint32_t kind) {
  switch (static_cast<PipelineKind>(kind)) {
    case PipelineKind::Geometry: return kFragmentSource;
    case PipelineKind::Gradient: return kGradientFragmentSource;
    case PipelineKind::Blit: return kBlitFragmentSource;
    case PipelineKind::OpaqueBlit: return kOpaqueBlitFragmentSource;
    case PipelineKind::SeedResample: return kSeedResampleFragmentSource;
    case PipelineKind::SimpleFilter: return kSimpleFilterFragmentSource;
    case PipelineKind::Blur: return with_blur_bindings<kBlurFragmentBody>();
    // Reads the blur's block, so a region blit must bind one at group 2, unlike the other blits.
    case PipelineKind::RegionBlit: return with_blur_bindings<kRegionBlitFragmentBody>();
    case PipelineKind::DropShadow: return kDropShadowFragmentSource;
    case PipelineKind::MaskImage: return kMaskImageFragmentSource;
    case PipelineKind::Glass: return kGlassFragmentSource;
    case PipelineKind::ImageEffects: return kImageEffectsFragmentSource;
  }
  // Reached only by a number with no case above, which gets the plain copy rather than a null
  // pointer.
  return kBlitFragmentSource;
}

}  // namespace doredo::rmlui
