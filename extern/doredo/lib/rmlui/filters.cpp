// Filters, blur, layer compositing, gradients and image effects of the render interface.
// Filter chains ping-pong between two frame-sized work targets and blur in place with a
// third; a composite takes the cheapest way its filter list allows.
#include <algorithm>
#include <cmath>

#include "doredo/gfx/recording.hpp"
#include "doredo/log.hpp"
#include "doredo/rmlui/render_interface.hpp"
#include "doredo/webgpu/api.hpp"
#include "rmlui_log.hpp"

namespace doredo::rmlui {
namespace {

// Turns filter and shader descriptions into records behind opaque handles, and records the render
// passes that draw with them. CompositeLayers drops the filters that change nothing, then either
// draws the source layer straight into the destination or copies it to work target 0 and lets
// RenderFilters run the list. A pass cannot sample the texture it writes, which is why the picture
// keeps changing targets and why the index RenderFilters returns matters. Released records wait in
// spare lists, and the next compile overwrites them whole.
constexpr float BlurReduction = 0.6666667f;
// Bounds the shift in 1 << levels: ten halvings shrink each side by 1024, which a sigma of about
// 1536 first reaches.
constexpr int MaxBlurHalvings = 10;
const float NoBlend[4] = {0, 0, 0, 0};

// Shared by all glass filters and read when a glass block is pushed, so a change shows in the
// blocks pushed after it. It is kept at about unit length.
std::array<float, 2> g_glassLightDir = {-0.7071f, -0.7071f};

using Matrix = std::array<float, 16>;

Matrix identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// From four rows of four, into column-major storage.
Matrix from_rows(const float rows[4][4]) {
  Matrix m{};
  for (int r = 0; r < 4; ++r) {
    // The fourth column, which holds the constant offsets, lands at indices 12 to 15: rows[0][3]
    // goes to m[12].
    for (int c = 0; c < 4; ++c) m[size_t(c * 4 + r)] = rows[r][c];
  }
  return m;
}

// The product applies b first and a second to a column of colour. CompositeLayers relies on this
// order when it folds a list of filters into one matrix.
Matrix multiply(const Matrix& a, const Matrix& b) {
  Matrix out{};
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[size_t(k * 4 + r)] * b[size_t(c * 4 + k)];
      out[size_t(c * 4 + r)] = sum;
    }
  }
  return out;
}

// The division rounds down: a channel of 200 at alpha 128 is 25600 / 255, stored as 100. At alpha
// 0 the colour becomes zero too.
Colour premultiplied(Colour c) {
  return {static_cast<uint8_t>(c.r * c.a / 255), static_cast<uint8_t>(c.g * c.a / 255),
          static_cast<uint8_t>(c.b * c.a / 255), c.a};
}

const gfx::Range& range_of(const gfx::Range& r) { return r; }

}  // namespace

// Scales the vector to unit length, so (3, 4) is stored as (0.6, 0.8).
void set_glass_light_dir(float x, float y) {
  const float length = std::sqrt(x * x + y * y);
  // Written as a negated test so that a NaN length also returns here; the direction set before
  // then stays in force.
  if (!(length > 0.0001f)) return;
  g_glassLightDir = {x / length, y / length};
}

std::array<float, 2> glass_light_dir() { return g_glassLightDir; }

// The four results are for the top, right, bottom and left edges, in that order, with y growing
// downwards: 1 where the edge effect is kept, 0 where it is dropped.
std::array<float, 4> glass_edge_fades(float edges, const float centre[2], const float half[2], const float frame[2]) {
  std::array<float, 4> fades{};
  // A negative value asks for the edges to be worked out: one that lies within a pixel of the
  // frame's border, or beyond it, gets 0. In a frame 1920 wide, a centre of 1820 with a half width
  // of 100 puts the right edge at 1920, past 1919, so fades[1] is 0.
  if (edges < 0) {
    fades[0] = centre[1] - half[1] <= 1 ? 0.0f : 1.0f;
    fades[1] = frame[0] - 1 <= centre[0] + half[0] ? 0.0f : 1.0f;
    fades[2] = frame[1] - 1 <= centre[1] + half[1] ? 0.0f : 1.0f;
    fades[3] = centre[0] - half[0] <= 1 ? 0.0f : 1.0f;
  } else {
    // Otherwise the number is a set of bits, lowest first in the same order: 5 keeps the top and
    // bottom edges and gives {1, 0, 1, 0}.
    const int bits = static_cast<int>(edges);
    for (int i = 0; i < 4; ++i) fades[i] = (bits & (1 << i)) != 0 ? 1.0f : 0.0f;
  }
  return fades;
}

// ---- Records ----

std::array<float, 16> color_matrix(const ColorMatrixFilter& f) {
  // In the tables below each row makes one output channel, and the columns weigh the input's red,
  // green, blue and alpha. The last row passes alpha through unchanged in each kind.
  float v = f.value;
  switch (f.kind) {
    case ColorMatrixKind::Brightness: {
      const float rows[4][4] = {{v, 0, 0, 0}, {0, v, 0, 0}, {0, 0, v, 0}, {0, 0, 0, 1}};
      return from_rows(rows);
    }
    case ColorMatrixKind::Contrast: {
      // The offset keeps mid-grey in place. At v = 2 it is -0.5, so for an opaque pixel 0.5 stays
      // 0.5 while 0.75 goes to 1 and 0.25 to 0.
      const float o = 0.5f - 0.5f * v;
      const float rows[4][4] = {{v, 0, 0, o}, {0, v, 0, o}, {0, 0, v, o}, {0, 0, 0, 1}};
      return from_rows(rows);
    }
    case ColorMatrixKind::Invert: {
      // Past 1 the slope would go beyond a full inversion, so v is held to 0..1. At 1 the slope is
      // -1 and the offset 1, which maps x to 1 - x; at 0.5 the slope is 0 and each opaque colour
      // becomes mid-grey.
      v = std::clamp(v, 0.0f, 1.0f);
      const float d = 1 - 2 * v;
      const float rows[4][4] = {{d, 0, 0, v}, {0, d, 0, v}, {0, 0, d, v}, {0, 0, 0, 1}};
      return from_rows(rows);
    }
    case ColorMatrixKind::Grayscale: {
      // r is the share of the original colour that remains: v = 0 gives the identity, v = 1 three
      // equal rows. The weights of a row add up to 1, so greys and white keep their brightness.
      const float r = 1 - v;
      const float rows[4][4] = {{0.2126f * v + r, 0.7152f * v, 0.0722f * v, 0},
                                {0.2126f * v, 0.7152f * v + r, 0.0722f * v, 0},
                                {0.2126f * v, 0.7152f * v, 0.0722f * v + r, 0},
                                {0, 0, 0, 1}};
      return from_rows(rows);
    }
    case ColorMatrixKind::Sepia: {
      // Mixed as for grayscale, but these rows do not add up to 1: at v = 1 opaque white gives
      // 1.351 in red and 1.203 in green, above the displayable range, and 0.937 in blue.
      const float r = 1 - v;
      const float rows[4][4] = {{0.393f * v + r, 0.769f * v, 0.189f * v, 0},
                                {0.349f * v, 0.686f * v + r, 0.168f * v, 0},
                                {0.272f * v, 0.534f * v, 0.131f * v + r, 0},
                                {0, 0, 0, 1}};
      return from_rows(rows);
    }
    case ColorMatrixKind::Saturate: {
      // v = 1 is the identity, and v = 0 makes all three rows the same grey. Above 1 the weights
      // of the other channels turn negative, which drives colours further from grey.
      const float rows[4][4] = {{0.213f + 0.787f * v, 0.715f - 0.715f * v, 0.072f - 0.072f * v, 0},
                                {0.213f - 0.213f * v, 0.715f + 0.285f * v, 0.072f - 0.072f * v, 0},
                                {0.213f - 0.213f * v, 0.715f - 0.715f * v, 0.072f + 0.928f * v, 0},
                                {0, 0, 0, 1}};
      return from_rows(rows);
    }
    case ColorMatrixKind::HueRotate: {
      // The angle is in radians. In each row the cosine terms cancel out and so do the sine terms,
      // leaving a sum of 1, so greys do not change; at 0 the matrix is the identity.
      const float c = std::cos(v), s = std::sin(v);
      const float rows[4][4] = {
          {0.213f + 0.787f * c - 0.213f * s, 0.715f - 0.715f * c - 0.715f * s, 0.072f - 0.072f * c + 0.928f * s, 0},
          {0.213f - 0.213f * c + 0.143f * s, 0.715f + 0.285f * c + 0.140f * s, 0.072f - 0.072f * c - 0.283f * s, 0},
          {0.213f - 0.213f * c - 0.787f * s, 0.715f - 0.715f * c + 0.715f * s, 0.072f + 0.928f * c + 0.072f * s, 0},
          {0, 0, 0, 1}};
      return from_rows(rows);
    }
  }
  // Reached only by a kind outside the cases above; filter_is_active then drops the identity as a
  // filter that does nothing.
  return identity();
}

// Fills only the fields its filter type uses and leaves the rest at the record's defaults, so
// readers must look at type first. Shadow and tint colours are premultiplied here, once, because
// compositing blends premultiplied colour.
CompiledFilter compile_filter_record(const FilterDesc& desc) {
  CompiledFilter out;
  if (const auto* f = std::get_if<OpacityFilter>(&desc)) {
    out.type = FilterType::Opacity;
    out.opacity = f->value;
  } else if (const auto* f = std::get_if<BlurFilter>(&desc)) {
    out.type = FilterType::Blur;
    out.sigma = f->sigma;
  } else if (const auto* f = std::get_if<DropShadowFilter>(&desc)) {
    out.type = FilterType::DropShadow;
    out.sigma = f->sigma;
    out.offset[0] = f->offset[0], out.offset[1] = f->offset[1];
    out.color = premultiplied(f->colour);
  } else if (const auto* f = std::get_if<ColorMatrixFilter>(&desc)) {
    out.type = FilterType::ColorMatrix;
    out.colorMatrix = color_matrix(*f);
  } else if (const auto* f = std::get_if<GlassFilterParams>(&desc)) {
    out.type = FilterType::Glass;
    out.color = premultiplied(f->tint);
    out.bezel = f->bezel, out.refraction = f->refraction, out.specular = f->specular;
    out.saturation = f->saturation, out.profile = f->profile, out.dome = f->dome, out.edges = f->edges;
    std::copy(f->rectSize, f->rectSize + 2, out.rectSize);
    std::copy(f->radii, f->radii + 4, out.radii);
  }
  return out;
}

// Tells whether a filter would change the picture. CompositeLayers leaves out those that would
// not, which can turn a costly filtered composite into a direct draw.
bool filter_is_active(const CompiledFilter& f) {
  switch (f.type) {
    // Only an opacity near 1 is idle. An opacity of 0 counts as active, since it has to hide the
    // layer.
    case FilterType::Opacity: return std::abs(f.opacity - 1) > FilterEpsilon;
    // The same limit as in plan_blur, which draws nothing below it; keep the two in step.
    case FilterType::Blur: return f.sigma >= 0.5f;
    case FilterType::ColorMatrix: {
      const Matrix id = identity();
      for (size_t i = 0; i < 16; ++i) {
        if (std::abs(f.colorMatrix[i] - id[i]) > FilterEpsilon) return true;
      }
      return false;
    }
    case FilterType::Glass:
      // Glass is idle only when all of its effects are: one visible part, such as a tint with some
      // alpha, is enough to need the pass.
      return !(f.refraction < 0.5f && f.specular <= FilterEpsilon && f.color.a == 0 &&
               std::abs(f.saturation - 1) <= FilterEpsilon && std::abs(f.dome) <= FilterEpsilon);
    // A shadow with no blur still shows, and a mask's effect depends on its texture, so neither
    // can be ruled out from the numbers in the record.
    case FilterType::DropShadow:
    case FilterType::MaskImage: return true;
  }
  return true;
}

// Gives no record for a gradient without stops; CompileShader turns that into handle 0, which
// RenderShader ignores.
std::optional<CompiledShader> compile_shader_record(const ShaderDesc& desc) {
  CompiledShader out;
  if (const auto* e = std::get_if<ImageEffectsShader>(&desc)) {
    out.imageEffects = true;
    std::copy(e->parameters, e->parameters + 4, out.image.parameters);
    return out;
  }
  const std::vector<ColourStop>* stops = nullptr;
  bool repeating = false;
  GradientUniformBlock& g = out.gradient;
  if (const auto* l = std::get_if<LinearGradient>(&desc)) {
    // Functions 0, 1 and 2 are the linear, radial and conic shapes. A repeat adds 3 at the end, so
    // a repeating radial gradient is 4; a new shape has to keep that spacing.
    g.function = 0;
    g.p[0] = l->p0[0], g.p[1] = l->p0[1];
    // v holds the way from start to end, not the end point: from (10, 0) to (110, 0) it is (100,
    // 0).
    g.v[0] = l->p1[0] - l->p0[0], g.v[1] = l->p1[1] - l->p0[1];
    stops = &l->stops, repeating = l->repeating;
  } else if (const auto* r = std::get_if<RadialGradient>(&desc)) {
    g.function = 1;
    g.p[0] = r->center[0], g.p[1] = r->center[1];
    // Stored as reciprocals, so a radius of 50 becomes 0.02.
    g.v[0] = 1.0f / r->radius[0], g.v[1] = 1.0f / r->radius[1];
    stops = &r->stops, repeating = r->repeating;
  } else if (const auto* c = std::get_if<ConicGradient>(&desc)) {
    g.function = 2;
    g.p[0] = c->center[0], g.p[1] = c->center[1];
    // The start angle goes in as its cosine and sine, which spares the shader the trigonometry.
    g.v[0] = std::cos(c->angle), g.v[1] = std::sin(c->angle);
    stops = &c->stops, repeating = c->repeating;
  }
  if (stops == nullptr || stops->empty()) return std::nullopt;
  // The uniform block has room for MaxGradientStops. Stops beyond that are dropped, and the last
  // one kept then serves as the end in the repeat test below.
  g.numStops = static_cast<int32_t>(std::min<size_t>(stops->size(), MaxGradientStops));
  for (int32_t i = 0; i < g.numStops; ++i) {
    const ColourStop& stop = (*stops)[size_t(i)];
    g.stopColors[i][0] = stop.colour.r / 255.0f;
    g.stopColors[i][1] = stop.colour.g / 255.0f;
    g.stopColors[i][2] = stop.colour.b / 255.0f;
    g.stopColors[i][3] = stop.colour.a / 255.0f;
    g.stopPositions[i] = stop.position;
  }
  // A repeat of no length would divide by zero in the shader and colour the area with
  // what that gives: stops that meet are drawn once, as the hard edge they make. One stop
  // is one colour whatever the repeat.
  if (repeating && (g.numStops == 1 || g.stopPositions[g.numStops - 1] != g.stopPositions[0])) g.function += 3;
  return out;
}

// ---- Blur ----

std::array<float, 4> blur_weights(float radius) {
  // Near zero the exponent below would divide by almost nothing, or by zero; all the weight goes
  // to the centre instead, which leaves the picture as it was.
  if (std::abs(radius) < 0.1f) return {1, 0, 0, 0};
  std::array<float, 4> w{};
  // A Gaussian at distances 0 to 3, with the radius as its standard deviation.
  for (int k = 0; k < 4; ++k) w[size_t(k)] = std::exp(-float(k * k) / (2 * radius * radius));
  // The centre is sampled once and each other distance on both sides, seven samples in all.
  // Dividing by this sum makes them total 1, so the blur neither brightens nor darkens: at radius
  // 1 the sum is about 2.506 and the centre weighs about 0.399.
  const float sum = w[0] + 2 * (w[1] + w[2] + w[3]);
  for (float& v : w) v /= sum;
  return w;
}

// Works out a blur without drawing: halve the picture some times, blur the small copy with a small
// kernel, stretch it back. A sigma of 10 gives n = 6 and two halvings, leaving a sigma of 2.5 for
// the reduced picture. RenderBlur follows the plan step by step.
BlurPlan plan_blur(float sigma, Rectangle region) {
  BlurPlan plan;
  sigma = std::max(sigma, 0.0f);
  if (sigma < 0.5f || region.right <= region.left || region.bottom <= region.top) return plan;
  const int n = static_cast<int>(sigma * BlurReduction);
  if (n > 0) {
    // The cast rounds the logarithm down, so n = 1 gives no halving and n = 6 gives two.
    plan.levels = std::min(static_cast<int>(std::log2(static_cast<float>(n))), MaxBlurHalvings);
    sigma /= static_cast<float>(1 << plan.levels);
  }
  plan.sigma = sigma;
  // The cap applies to what is left after the halvings; plan.sigma keeps the uncapped value.
  plan.radius = std::min(sigma, static_cast<float>(MaxBlurRadius));
  if (plan.radius == 0) return plan;
  plan.draws = true;
  plan.weights = blur_weights(plan.radius);
  Rectangle r = region;
  for (int i = 0; i < plan.levels; ++i) {
    // Near edges round up and far edges down, so the reduced rectangle holds only texels made
    // wholly from inside the region: 5..11 becomes 3..5, whose texels cover 6..10. The max calls
    // stop a thin rectangle from turning inside out, though it may become empty.
    r.left = (r.left + 1) / 2;
    r.top = (r.top + 1) / 2;
    r.right = std::max(r.right / 2, r.left);
    r.bottom = std::max(r.bottom / 2, r.top);
  }
  plan.reduced = r;
  // The halvings ping-pong between the two targets, the first writing the scratch one: an
  // even count leaves the image where it was.
  plan.transfer = plan.levels % 2 == 0;
  const Rectangle back{r.left << plan.levels, r.top << plan.levels, r.right << plan.levels, r.bottom << plan.levels};
  // Rounding may have lost a strip at the edges. With one halving 5..11 comes back as 6..10, which
  // differs from the region and asks for the extra pass; 4..12 comes back exactly.
  plan.powerOfTwoPass = !(back == region);
  return plan;
}

// Gives the texture coordinates of the first and last texel centres in a region. Samples clamped
// to them do not blend in texels from outside it: in a viewport 100 wide starting at 0, the region
// 10..20 gives 0.105 to 0.195.
TexCoordLimits RenderInterface::GetPostprocessTexCoordLimits(Rectangle region) const {
  const float vw = std::max(1.0f, m_viewport.width), vh = std::max(1.0f, m_viewport.height);
  // The window's size is the bound when it is known, the viewport's otherwise.
  const int maxW = m_windowSize[0] > 0 ? m_windowSize[0] : static_cast<int>(vw);
  const int maxH = m_windowSize[1] > 0 ? m_windowSize[1] : static_cast<int>(vh);
  Rectangle c;
  c.left = std::clamp(region.left, 0, maxW);
  c.top = std::clamp(region.top, 0, maxH);
  // Raising the right edge to the left one first turns a reversed region into an empty one.
  c.right = std::min(std::max(region.right, c.left), maxW);
  c.bottom = std::min(std::max(region.bottom, c.top), maxH);
  TexCoordLimits out;
  const float hx = 0.5f / vw, hy = 0.5f / vh;
  if (c.right > c.left && c.bottom > c.top) {
    out.min[0] = std::clamp((c.left + 0.5f - m_viewport.left) / vw, hx, 1 - hx);
    out.min[1] = std::clamp((c.top + 0.5f - m_viewport.top) / vh, hy, 1 - hy);
    out.max[0] = std::clamp((c.right - 0.5f - m_viewport.left) / vw, hx, 1 - hx);
    out.max[1] = std::clamp((c.bottom - 0.5f - m_viewport.top) / vh, hy, 1 - hy);
  } else {
    // An empty region collapses both limits onto one texel centre, so the minimum never exceeds
    // the maximum.
    out.min[0] = out.max[0] = hx;
    out.min[1] = out.max[1] = hy;
  }
  return out;
}

// Blurs the active scissor region and leaves the result in sourceDestination; temp is overwritten
// and must be a different target. A clearing pass wipes its whole target whatever the scissor, so
// the picture outside the region is lost. If the plan draws nothing, both targets stay as they
// were.
void RenderInterface::RenderBlur(float sigma, RenderTarget& sourceDestination, RenderTarget& temp) {
  const Rectangle region = GetActiveScissorRegion();
  const BlurPlan plan = plan_blur(sigma, region);
  if (!plan.draws) return;
  const webgpu::Viewport v = m_viewport;
  const auto pipeline = [&](PipelineKind kind, VertexLayoutKind layout) {
    return config(kind, 1, layout, StencilMode::None, BlendMode::None);
  };
  const PipelineConfig blit = pipeline(PipelineKind::Blit, VertexLayoutKind::Fullscreen);
  const PipelineConfig regionBlit = pipeline(PipelineKind::RegionBlit, VertexLayoutKind::Fullscreen);
  // Each halving draws the whole source into the top-left quarter of the viewport.
  Rectangle r = region;
  for (int i = 0; i < plan.levels; ++i) {
    // Even steps write temp and odd ones write back, so after an odd number of halvings the
    // picture is in temp, where the vertical pass reads it.
    const RenderTarget& from = i % 2 == 0 ? sourceDestination : temp;
    const RenderTarget& to = i % 2 == 0 ? temp : sourceDestination;
    // The rounding has to match plan_blur's loop, since plan.powerOfTwoPass was decided from the
    // rectangle computed there.
    r.left = (r.left + 1) / 2;
    r.top = (r.top + 1) / 2;
    r.right = std::max(r.right / 2, r.left);
    r.bottom = std::max(r.bottom / 2, r.top);
    BeginRenderTargetPass(to.view, WGPULoadOp_Clear, "RmlUi blur downsample pass");
    // The viewport is the same half size at each step, but the source already holds a shrunken
    // picture, so the reductions multiply: after three halvings it fills an eighth of each side.
    gfx::set_viewport(
        {v.left, v.top, std::max(1.0f, v.width * 0.5f), std::max(1.0f, v.height * 0.5f), v.znear, v.zfar});
    ApplyScissorRegion(r);
    DrawFullscreenTexture(texture_bind_group_ref(from.view), blit, 0, {}, false, NoBlend, false);
  }
  // Also runs with no halving at all, where the picture is still in sourceDestination at full size
  // and the vertical pass needs it in temp.
  if (plan.transfer) {
    BeginRenderTargetPass(temp.view, WGPULoadOp_Clear, "RmlUi blur transfer pass");
    gfx::set_viewport(v);
    ApplyScissorRegion(r);
    DrawFullscreenTexture(texture_bind_group_ref(sourceDestination.view), blit, 0, {}, false, NoBlend, false);
  }
  RenderTarget& a = sourceDestination;
  RenderTarget& b = temp;
  // Limits of the reduced rectangle, not of the region: beyond it lie pixels that do not belong to
  // the small picture.
  const TexCoordLimits limits = GetPostprocessTexCoordLimits(r);
  const auto push_blur = [&](float dx, float dy, float radius, const float lo[2], const float hi[2]) {
    BlurUniformBlock block;
    block.texelOffset[0] = dx, block.texelOffset[1] = dy;
    block.radius = radius;
    std::copy(lo, lo + 2, block.texCoordMin);
    std::copy(hi, hi + 2, block.texCoordMax);
    std::copy(plan.weights.begin(), plan.weights.end(), block.weights);
    return gfx::push_uniform(reinterpret_cast<const uint8_t*>(&block), sizeof(block));
  };
  const PipelineConfig blur = pipeline(PipelineKind::Blur, VertexLayoutKind::BlurFullscreen);
  // The offset is one texel along a single axis. A Gaussian splits into a vertical and a
  // horizontal pass, so twice seven weights do the work of 49. The spread lies in plan.weights;
  // the 3.0 is the same for each sigma.
  const gfx::Range vertical = push_blur(0, 1.0f / std::max(1.0f, v.height), 3.0f, limits.min, limits.max);
  BeginRenderTargetPass(a.view, WGPULoadOp_Clear, "RmlUi vertical blur pass");
  ApplyScissorRegion(r);
  DrawFullscreenTexture(texture_bind_group_ref(b.view), blur, uniform_bind_group_ref(), vertical, true, NoBlend, false);
  const gfx::Range horizontal = push_blur(1.0f / std::max(1.0f, v.width), 0, 3.0f, limits.min, limits.max);
  // The second direction writes temp again, so that the way back can read temp and write
  // sourceDestination.
  BeginRenderTargetPass(b.view, WGPULoadOp_Clear, "RmlUi horizontal blur pass");
  ApplyScissorRegion(r);
  DrawFullscreenTexture(texture_bind_group_ref(a.view), blur, uniform_bind_group_ref(), horizontal, true, NoBlend,
                        false);
  // The way back: the reduced rectangle stretched over the region.
  const int maxW = m_windowSize[0] > 0 ? m_windowSize[0] : static_cast<int>(v.width);
  const int maxH = m_windowSize[1] > 0 ? m_windowSize[1] : static_cast<int>(v.height);
  Rectangle c;
  c.left = std::clamp(r.left, 0, maxW);
  c.top = std::clamp(r.top, 0, maxH);
  c.right = std::min(std::max(r.right, c.left), maxW);
  c.bottom = std::min(std::max(r.bottom, c.top), maxH);
  const float vw = std::max(1.0f, v.width), vh = std::max(1.0f, v.height);
  // These are the outer edges of the reduced rectangle, without the half-texel inset of the limits
  // above, because the whole rectangle is to be stretched.
  const float lo[2] = {(c.left - v.left) / vw, (c.top - v.top) / vh};
  const float hi[2] = {(c.right - v.left) / vw, (c.bottom - v.top) / vh};
  const gfx::Range back = push_blur(0, 0, 0, lo, hi);
  BeginRenderTargetPass(a.view, WGPULoadOp_Clear, "RmlUi blur upscale pass");
  // With the region as the viewport, a fullscreen draw covers exactly the region.
  gfx::set_viewport({float(region.left), float(region.top), float(region.right - region.left),
                     float(region.bottom - region.top), 0, 1});
  ApplyScissorRegion(region);
  DrawFullscreenTexture(texture_bind_group_ref(b.view), regionBlit, uniform_bind_group_ref(), back, true, NoBlend,
                        false);
  // When the region is no exact multiple of the reduction, the stretch above is slightly out of
  // scale. This pass draws the picture again at its true place and size, and its loading start
  // keeps the first result in the strip it leaves uncovered: for 5..11 it redraws 6..10.
  if (plan.powerOfTwoPass) {
    const int L = plan.levels;
    const Rectangle scaled{r.left << L, r.top << L, r.right << L, r.bottom << L};
    // A reduced rectangle may have become empty; one pixel is the least size used for the viewport
    // and scissor.
    const int w = std::max(1, scaled.right - scaled.left), h = std::max(1, scaled.bottom - scaled.top);
    BeginRenderTargetPass(a.view, WGPULoadOp_Load, "RmlUi blur power-of-two upscale pass");
    gfx::set_viewport({float(scaled.left), float(scaled.top), float(w), float(h), 0, 1});
    ApplyScissorRegion({scaled.left, scaled.top, scaled.left + w, scaled.top + h});
    DrawFullscreenTexture(texture_bind_group_ref(b.view), regionBlit, uniform_bind_group_ref(), back, true, NoBlend,
                          false);
  }
}

// ---- Filters ----

FilterHandle RenderInterface::CompileFilter(const FilterDesc& desc) {
  ++m_calls.compileFilter;
  // The handle is the record's address, and the record belongs to the handle's holder until
  // ReleaseFilter takes it back.
  if (m_spareFilters.empty()) return reinterpret_cast<FilterHandle>(new CompiledFilter(compile_filter_record(desc)));
  // release() gives up ownership before pop_back, which then removes only an empty pointer. The
  // assignment below replaces the whole record, so nothing of the filter before remains.
  CompiledFilter* record = m_spareFilters.back().release();
  m_spareFilters.pop_back();
  *record = compile_filter_record(desc);
  return reinterpret_cast<FilterHandle>(record);
}

// Takes ownership back, so the handle must not be used afterwards: the same address may soon stand
// for another filter. A null handle is ignored, and with a full spare list the record is deleted
// on return.
void RenderInterface::ReleaseFilter(FilterHandle filter) {
  std::unique_ptr<CompiledFilter> record(reinterpret_cast<CompiledFilter*>(filter));
  if (record == nullptr || m_spareFilters.size() >= KeptRecords) return;
  // A mask image's snapshot is let go now, as deleting the record did, so that its pool may
  // hand it out again.
  record->mask.reset();
  m_spareFilters.push_back(std::move(record));
}

// Copies the layer on top of the stack into a texture of its own and returns a mask filter that
// shares it. Later drawing to the layer does not alter the mask. Returns 0 outside a frame or
// without a valid layer.
FilterHandle RenderInterface::SaveLayerAsMaskImage() {
  if (!m_frameActive) {
    RenderLog.warn("RmlUi requested SaveLayerAsMaskImage outside a frame");
    return 0;
  }
  const LayerHandle layer = m_layerStack.empty() ? m_activeLayer : m_layerStack.back();
  if (!valid_layer(layer)) {
    RenderLog.warn("RmlUi requested SaveLayerAsMaskImage with invalid layer handle {}", layer);
    return 0;
  }
  EnsureFrameRenderingStarted();
  // A use count of 1 means that only the pool holds the snapshot. Such snapshots go when the
  // frame's size has changed; one still held by a filter stays until a later call finds it free.
  std::erase_if(m_maskSnapshots, [&](const std::shared_ptr<MaskSnapshot>& s) {
    return s.use_count() == 1 && (s->size.width != m_frameSize.width || s->size.height != m_frameSize.height);
  });
  std::shared_ptr<MaskSnapshot> snapshot;
  for (const auto& s : m_maskSnapshots) {
    // No size test is needed: the free snapshots of another size have just been erased.
    if (s.use_count() == 1) {
      snapshot = s;
      break;
    }
  }
  if (!snapshot) {
    snapshot = std::make_shared<MaskSnapshot>();
    WGPUTextureDescriptor desc{};
    desc.label = {"RmlUi Mask Snapshot", WGPU_STRLEN};
    desc.dimension = WGPUTextureDimension_2D;
    desc.size = m_frameSize;
    desc.format = m_renderTargetFormat;
    desc.usage = WGPUTextureUsage_TextureBinding | WGPUTextureUsage_RenderAttachment;
    desc.mipLevelCount = 1;
    desc.sampleCount = 1;
    snapshot->texture = wgpu::Texture::Acquire(webgpu::api().wgpuDeviceCreateTexture(webgpu::device().Get(), &desc));
    snapshot->view = wgpu::TextureView::Acquire(webgpu::api().wgpuTextureCreateView(snapshot->texture.Get(), nullptr));
    snapshot->size = m_frameSize;
    // The pool's own reference keeps the texture alive after the filter is released, so the next
    // mask can use it again.
    m_maskSnapshots.push_back(snapshot);
  }
  BeginRenderTargetPass(snapshot->view, WGPULoadOp_Clear, "RmlUi mask image save pass");
  DrawFullscreenTexture(texture_bind_group_ref(m_layers[layer].view),
                        config(PipelineKind::Blit, 1, VertexLayoutKind::Fullscreen, StencilMode::None, BlendMode::None),
                        0, {}, false, NoBlend, false);
  EndActivePass();
  m_activeLayer = layer;
  auto* filter = new CompiledFilter;
  filter->type = FilterType::MaskImage;
  // Moving the pointer leaves two owners, the pool and this filter; a further one would keep the
  // count from returning to 1 on release.
  filter->mask = std::move(snapshot);
  return reinterpret_cast<FilterHandle>(filter);
}

// Finds where the glass rectangle lies and pushes its uniforms. The record holds only the
// rectangle's size, so its centre is derived from the scissor region, taken as the rectangle
// widened on each side by the reach of the whole filter list.
gfx::Range RenderInterface::push_glass_block(const CompiledFilter& glass,
                                             std::span<const CompiledFilter* const> filters) {
  // The reach adds up over the list. A shadow with sigma 4 and offset (2, 6) adds 12 + 6 = 18
  // pixels, a blur at least 3; opacity, colour and mask filters add nothing.
  float e = 0;
  for (const CompiledFilter* f : filters) {
    switch (f->type) {
      case FilterType::DropShadow: e += 3 * f->sigma + std::max(std::abs(f->offset[0]), std::abs(f->offset[1])); break;
      case FilterType::Blur: e += 3 * std::max(1.0f, f->sigma); break;
      case FilterType::Glass: e += f->refraction + 1; break;
      default: break;
    }
  }
  const float h[2] = {glass.rectSize[0] / 2, glass.rectSize[1] / 2};
  const int lows[2] = {m_scissorRegion.left, m_scissorRegion.top};
  const int highs[2] = {m_scissorRegion.right, m_scissorRegion.bottom};
  const float frame[2] = {static_cast<float>(m_frameSize.width), static_cast<float>(m_frameSize.height)};
  GlassUniformBlock block;
  for (int axis = 0; axis < 2; ++axis) {
    float centre;
    // A scissor edge at the frame's border may have been cut there and says nothing about the
    // rectangle, so the centre is measured from an edge that lies inside. With a left edge of 100,
    // a reach of 18 and a width of 200 it is 100 + 18 + 100 = 218. If both edges touch the border,
    // the middle is taken.
    if (lows[axis] > 0.5f) {
      centre = lows[axis] + e + h[axis];
    } else if (highs[axis] < frame[axis] - 0.5f) {
      centre = highs[axis] - e - h[axis];
    } else {
      centre = (lows[axis] + highs[axis]) * 0.5f;
    }
    block.rectCenter[axis] = centre;
    block.rectHalfSize[axis] = h[axis];
  }
  std::copy(glass.radii, glass.radii + 4, block.cornerRadii);
  block.tintColor[0] = glass.color.r / 255.0f;
  block.tintColor[1] = glass.color.g / 255.0f;
  block.tintColor[2] = glass.color.b / 255.0f;
  block.tintColor[3] = glass.color.a / 255.0f;
  block.frameSize[0] = frame[0], block.frameSize[1] = frame[1];
  const TexCoordLimits limits = GetPostprocessTexCoordLimits();
  std::copy(limits.min, limits.min + 2, block.texCoordMin);
  std::copy(limits.max, limits.max + 2, block.texCoordMax);
  block.bezelWidth = glass.bezel, block.refraction = glass.refraction, block.specular = glass.specular;
  block.saturation = glass.saturation, block.profile = glass.profile, block.dome = glass.dome;
  // Needs the centres found above, since automatic edges are judged by the rectangle's place in
  // the frame.
  const std::array<float, 4> fades = glass_edge_fades(glass.edges, block.rectCenter, h, frame);
  std::copy(fades.begin(), fades.end(), block.edgeFades);
  block.lightDir[0] = g_glassLightDir[0], block.lightDir[1] = g_glassLightDir[1];
  return gfx::push_uniform(reinterpret_cast<const uint8_t*>(&block), sizeof(block));
}

// Runs the filters in order over the picture in work target 0 and returns the index, 0 or 1, of
// the target that holds the result. Target 2 is scratch space for blurs. An empty list returns 0
// with the picture untouched.
size_t RenderInterface::RenderFilters(std::span<const CompiledFilter* const> filters) {
  std::array<RenderTarget, 3>& targets = m_postprocessTargets;
  size_t source = 0;
  const auto pipeline = [&](PipelineKind kind, BlendMode blend = BlendMode::None) {
    return config(kind, 1, VertexLayoutKind::Fullscreen, StencilMode::None, blend);
  };
  for (const CompiledFilter* f : filters) {
    if (f == nullptr) continue;
    const size_t destination = 1 - source;
    RenderTarget& src = targets[source];
    RenderTarget& dst = targets[destination];
    const gfx::BindGroupRef srcGroup = texture_bind_group_ref(src.view);
    switch (f->type) {
      case FilterType::Opacity:
      case FilterType::ColorMatrix: {
        SimpleFilterUniformBlock block;
        const bool opacity = f->type == FilterType::Opacity;
        // One shader serves both kinds: an opacity goes with the identity matrix, a colour matrix
        // with an opacity of 1.
        const Matrix m = opacity ? identity() : f->colorMatrix;
        std::copy(m.begin(), m.end(), block.matrix);
        block.opacity[0] = opacity ? f->opacity : 1.0f;
        const gfx::Range range = gfx::push_uniform(reinterpret_cast<const uint8_t*>(&block), sizeof(block));
        BeginRenderTargetPass(dst.view, WGPULoadOp_Clear, opacity ? "RmlUi opacity pass" : "RmlUi color matrix pass");
        DrawFullscreenTexture(srcGroup, pipeline(PipelineKind::SimpleFilter), uniform_bind_group_ref(), range, true,
                              NoBlend, false);
        source = destination;
        break;
      }
      // The blur ends in the target it started from, so source does not change here as it does
      // after the other passes.
      case FilterType::Blur: RenderBlur(f->sigma, src, targets[2]); break;
      case FilterType::DropShadow: {
        DropShadowUniformBlock block;
        block.color[0] = f->color.r / 255.0f;
        block.color[1] = f->color.g / 255.0f;
        block.color[2] = f->color.b / 255.0f;
        block.color[3] = f->color.a / 255.0f;
        const float vw = std::max(1.0f, m_viewport.width), vh = std::max(1.0f, m_viewport.height);
        // Pixels become a fraction of the viewport: 10 pixels of 1000 are 0.01.
        block.uvOffset[0] = f->offset[0] / vw;
        block.uvOffset[1] = f->offset[1] / vh;
        const TexCoordLimits limits = GetPostprocessTexCoordLimits();
        std::copy(limits.min, limits.min + 2, block.texCoordMin);
        std::copy(limits.max, limits.max + 2, block.texCoordMax);
        if (f->offset[0] > 0) block.texCoordMin[0] += 1.0f / vw;
        if (f->offset[0] < 0) block.texCoordMax[0] -= 1.0f / vw;
        const gfx::Range range = gfx::push_uniform(reinterpret_cast<const uint8_t*>(&block), sizeof(block));
        BeginRenderTargetPass(dst.view, WGPULoadOp_Clear, "RmlUi drop shadow pass");
        DrawFullscreenTexture(srcGroup, pipeline(PipelineKind::DropShadow), uniform_bind_group_ref(), range, true,
                              NoBlend, false);
        // The order matters: the shadow alone is in dst and is blurred there, then the untouched
        // source is blended over it. The last pass has to load dst, as clearing would erase the
        // shadow.
        RenderBlur(f->sigma, dst, targets[2]);
        BeginRenderTargetPass(dst.view, WGPULoadOp_Load, "RmlUi drop shadow source composite pass");
        DrawFullscreenTexture(srcGroup, pipeline(PipelineKind::Blit, BlendMode::Premultiplied), 0, {}, false, NoBlend,
                              false);
        source = destination;
        break;
      }
      case FilterType::MaskImage: {
        // A mask record always has its snapshot; without one there is nothing to read.
        if (!f->mask) break;
        BeginRenderTargetPass(dst.view, WGPULoadOp_Clear, "RmlUi mask image pass");
        DrawFullscreenTexture(srcGroup, pipeline(PipelineKind::MaskImage), texture_bind_group_ref(f->mask->view), {},
                              false, NoBlend, false);
        source = destination;
        break;
      }
      case FilterType::Glass: {
        const gfx::Range range = push_glass_block(*f, filters);
        BeginRenderTargetPass(dst.view, WGPULoadOp_Clear, "RmlUi glass pass");
        DrawFullscreenTexture(srcGroup, pipeline(PipelineKind::Glass), uniform_bind_group_ref(), range, true, NoBlend,
                              false);
        source = destination;
        break;
      }
    }
  }
  // Closes the last filter's pass, so that the caller can sample the target it wrote.
  EndActivePass();
  return source;
}

// ---- Compositing ----

void RenderInterface::CompositeLayers(LayerHandle source, LayerHandle destination, CompositeMode mode,
                                      std::span<const FilterHandle> filters) {
  ++m_calls.compositeLayers;
  // Handles are indices into m_layers, so testing the larger one covers both.
  if (std::max(source, destination) >= m_layers.size()) {
    RenderLog.warn("RmlUi requested composite with invalid layer handles: {} -> {}", source, destination);
    return;
  }
  EnsureFrameRenderingStarted();
  // Outside a frame, or from a layer that has no target this frame, nothing is drawn.
  if (!m_frameActive || !valid_layer(source) || !valid_layer(destination)) return;
  // The destination need not be the layer on top of the stack; the top is kept here to make it
  // active again at the end.
  const LayerHandle top = m_layerStack.empty() ? 0 : m_layerStack.back();
  // The list of the composite before, with its room.
  std::vector<const CompiledFilter*>& active = m_activeFilters;
  active.clear();
  for (const FilterHandle handle : filters) {
    const auto* f = reinterpret_cast<const CompiledFilter*>(handle);
    // The list borrows the records and is good only for this call, since a filter may be released
    // afterwards.
    if (f != nullptr && filter_is_active(*f)) active.push_back(f);
  }
  // Any mode other than Blend replaces what the destination holds instead of blending over it.
  const BlendMode blend = mode == CompositeMode::Blend ? BlendMode::Premultiplied : BlendMode::None;
  const auto composite = [&](PipelineKind kind) {
    // Draws into a layer obey the clip's stencil; those into the work targets use none.
    return config(kind, 4, VertexLayoutKind::Fullscreen, clip_stencil(), blend);
  };
  // Opacity and colour matrices need only the pixel itself, not its neighbours or another texture,
  // so a list made of them alone folds into one draw.
  const bool simple = !active.empty() && std::all_of(active.begin(), active.end(), [](const CompiledFilter* f) {
    return f->type == FilterType::Opacity || f->type == FilterType::ColorMatrix;
  });
  // A layer composited onto itself cannot be read and written in one pass: it always takes
  // the general way.
  if (source != destination && active.empty()) {
    BeginLayerPass(destination, WGPULoadOp_Load, "RmlUi layer direct composite pass", false, true);
    DrawFullscreenTexture(texture_bind_group_ref(m_layers[source].view), composite(PipelineKind::Blit), 0, {}, false,
                          NoBlend, false);
  } else if (source != destination && active.size() == 1 && active[0]->type == FilterType::MaskImage &&
             active[0]->mask) {
    BeginLayerPass(destination, WGPULoadOp_Load, "RmlUi mask composite pass", false, true);
    DrawFullscreenTexture(texture_bind_group_ref(m_layers[source].view), composite(PipelineKind::MaskImage),
                          texture_bind_group_ref(active[0]->mask->view), {}, false, NoBlend, false);
  } else if (source != destination && simple) {
    Matrix m = identity();
    float opacity = 1;
    for (const CompiledFilter* f : active) {
      if (f->type == FilterType::ColorMatrix) {
        // The newer filter goes on the left, so it acts after those already gathered; swapping the
        // arguments would reverse the list.
        m = multiply(f->colorMatrix, m);
      } else {
        // Opacities multiply: 0.5 and 0.8 make 0.4.
        opacity *= f->opacity;
      }
    }
    SimpleFilterUniformBlock block;
    std::copy(m.begin(), m.end(), block.matrix);
    block.opacity[0] = opacity;
    const gfx::Range range = gfx::push_uniform(reinterpret_cast<const uint8_t*>(&block), sizeof(block));
    BeginLayerPass(destination, WGPULoadOp_Load, "RmlUi simple filter composite pass", false, true);
    DrawFullscreenTexture(texture_bind_group_ref(m_layers[source].view), composite(PipelineKind::SimpleFilter),
                          uniform_bind_group_ref(), range, true, NoBlend, false);
  } else {
    // RenderFilters expects its picture in target 0. The copy also separates reading from writing
    // when a layer is composited onto itself.
    BeginRenderTargetPass(m_postprocessTargets[0].view, WGPULoadOp_Clear, "RmlUi layer copy pass");
    DrawFullscreenTexture(
        texture_bind_group_ref(m_layers[source].view),
        config(PipelineKind::Blit, 1, VertexLayoutKind::Fullscreen, StencilMode::None, BlendMode::None), 0, {}, false,
        NoBlend, false);
    const size_t result = RenderFilters(active);
    BeginLayerPass(destination, WGPULoadOp_Load, "RmlUi layer composite pass", false, true);
    DrawFullscreenTexture(texture_bind_group_ref(m_postprocessTargets[result].view), composite(PipelineKind::Blit), 0,
                          {}, false, NoBlend, false);
  }
  // The composite left the destination active. Without this step the next drawing would go there
  // rather than to the layer on top of the stack.
  if (top != destination) {
    EndActivePass();
    m_activeLayer = top;
  }
}

// ---- Shaders ----

ShaderHandle RenderInterface::CompileShader(const ShaderDesc& desc) {
  ++m_calls.compileShader;
  std::optional<CompiledShader> record = compile_shader_record(desc);
  // A description that gives no record yields the null handle, and the spare list is left alone.
  if (!record) return 0;
  if (m_spareShaders.empty()) return reinterpret_cast<ShaderHandle>(new CompiledShader(*record));
  CompiledShader* kept = m_spareShaders.back().release();
  m_spareShaders.pop_back();
  *kept = *record;
  return reinterpret_cast<ShaderHandle>(kept);
}

// Works as ReleaseFilter does: the record is kept for the next CompileShader while there is room
// and deleted otherwise, and the handle is dead either way.
void RenderInterface::ReleaseShader(ShaderHandle shader) {
  std::unique_ptr<CompiledShader> record(reinterpret_cast<CompiledShader*>(shader));
  if (record != nullptr && m_spareShaders.size() < KeptRecords) m_spareShaders.push_back(std::move(record));
}

void RenderInterface::RenderShader(ShaderHandle shader, GeometryHandle geometry, const float translation[2],
                                   TextureHandle texture) {
  ++m_calls.renderShader;
  const auto* record = reinterpret_cast<const CompiledShader*>(shader);
  auto* geo = reinterpret_cast<GeometryData*>(geometry);
  if (record == nullptr || geo == nullptr) return;
  // Image effects draw with the caller's texture through DrawGeometry. Gradients make no use of
  // the texture and build their own draw below, with the gradient block as the second bind group.
  if (record->imageEffects) {
    EnsureActiveLayerPass("RmlUi resumed shader layer pass");
    if (!m_passActive) return;
    const gfx::Range block = gfx::push_uniform(reinterpret_cast<const uint8_t*>(&record->image), sizeof(record->image));
    DrawGeometry(
        geometry, translation, texture,
        config(PipelineKind::ImageEffects, 4, VertexLayoutKind::Geometry, clip_stencil(), BlendMode::Premultiplied),
        range_of(block));
    return;
  }
  EnsureActiveLayerPass("RmlUi resumed shader layer pass");
  // Without an open pass there is nothing to record into, and empty geometry is dropped before
  // anything is pushed for it.
  if (!m_passActive || geo->indices.empty() || geo->vertices.empty()) return;
  DrawData draw;
  draw.pipeline = find_pipeline(
      config(PipelineKind::Gradient, 4, VertexLayoutKind::Geometry, clip_stencil(), BlendMode::Premultiplied));
  draw.uniformRange = SetupRenderState(translation);
  const gfx::Range block =
      gfx::push_uniform(reinterpret_cast<const uint8_t*>(&record->gradient), sizeof(record->gradient));
  draw.vertexRange =
      gfx::push_verts(reinterpret_cast<const uint8_t*>(geo->vertices.data()), geo->vertices.size() * sizeof(Vertex), 4);
  draw.indexRange = gfx::push_indices(reinterpret_cast<const uint8_t*>(geo->indices.data()),
                                      geo->indices.size() * sizeof(uint32_t), 4);
  draw.bindGroup1 = uniform_bind_group_ref();
  // The bind group is the shared one for uniforms; the offset is what selects this gradient's
  // block in it, and the mask marks that group as taking an offset.
  draw.bindGroup1DynamicOffset = block.offset;
  draw.dynamicBindGroupMask = DynamicGroup1;
  draw.drawKind = static_cast<uint32_t>(DrawKind::Geometry);
  draw.indexCount = static_cast<uint32_t>(geo->indices.size());
  draw.stencilRef = m_stencilRef;
  draw.hasBlendConstant = 1;
  push_draw(draw);
  TraceDraw(PipelineKind::Gradient);
}

}  // namespace doredo::rmlui
