/*
 * Turns UI styling into what the renderer takes: glass records into filter parameters in pixels,
 * and a picture's fit, tint, opacity, fade and desaturation into a textured quad and, where
 * needed, a shader. ImageDraw keeps the compiled geometry and shader between frames. Each render
 * compares the texture's size and the final colour with those of the last build and rebuilds the
 * quad on a change, then compares the effect parameters and recompiles the shader on a change. A
 * picture with neither fade nor desaturation is drawn without a shader.
 */
#include "doredo/rmlui/ui_effects.hpp"

#include <algorithm>
#include <cmath>

namespace doredo::rmlui {

// Bezel and refraction are scaled by dpRatio here, while rectSize and radii are copied as they
// come and so have to be in the renderer's pixels already.
GlassFilterParams resolve_glass(const GlassRecord& glass, float dpRatio, const float rectSize[2],
                                const float radii[4]) {
  GlassFilterParams p;
  p.tint = glass.tint;
  p.bezel = glass.bezel.pixels(dpRatio);
  p.refraction = glass.refraction.pixels(dpRatio);
  p.specular = glass.specular;
  p.saturation = glass.saturation;
  p.profile = glass.profile;
  p.dome = glass.dome;
  p.edges = glass.edges;
  std::copy(rectSize, rectSize + 2, p.rectSize);
  std::copy(radii, radii + 4, p.radii);
  return p;
}

// The refraction distance in pixels plus one more: a refraction of 12 pixels gives 13.
float glass_ink_extension(const GlassRecord& glass, float dpRatio) { return glass.refraction.pixels(dpRatio) + 1; }

// Contain takes the smaller scale and leaves bars, Cover the larger and crops through the texture
// coordinates. A 200 x 100 texture in a 100 x 100 box: Contain scales by 0.5 and gives a 100 x 50
// picture 25 down; Cover scales by 1, the picture starts at -50, and u runs from 0.25 to 0.75 over
// the whole box.
ImageQuad fit_image(ImageFit fit, const float origin[2], const float size[2], const float textureSize[2]) {
  ImageQuad q;
  // A side of zero or less would divide by zero below, so the quad goes back as it was
  // constructed, and build() compiles nothing for an empty one.
  if (size[0] <= 0 || size[1] <= 0 || textureSize[0] <= 0 || textureSize[1] <= 0) return q;
  q.empty = false;
  float position[2] = {origin[0], origin[1]};
  float extent[2] = {size[0], size[1]};
  if (fit != ImageFit::Fill) {
    const float sx = size[0] / textureSize[0], sy = size[1] / textureSize[1];
    const float factor = fit == ImageFit::Contain ? std::min(sx, sy) : std::max(sx, sy);
    for (int a = 0; a < 2; ++a) {
      const float picture = textureSize[a] * factor;
      const float offset = std::round((size[a] - picture) * 0.5f);
      const float start = std::max(offset, 0.0f);
      const float end = std::min(size[a], offset + picture);
      q.texCoordMin[a] = (start - offset) / picture;
      q.texCoordMax[a] = (end - offset) / picture;
      position[a] = origin[a] + start;
      extent[a] = end - start;
    }
  }
  for (int a = 0; a < 2; ++a) {
    // Both edges are rounded rather than the extent, so quads that share an edge still meet:
    // position 10.4 with extent 20.3 gives 10 to 31, a width of 21, not 20.
    const float lo = std::round(position[a]), hi = std::round(position[a] + extent[a]);
    q.position[a] = lo;
    q.extent[a] = hi - lo;
  }
  return q;
}

// Gives a colour premultiplied by its alpha times the opacity, with fractions cut off: red 200 and
// alpha 255 at opacity 0.5 give alpha 127 and red 100.
Colour image_vertex_colour(Colour c, float opacity) {
  const float a = std::clamp(c.a * std::clamp(opacity, 0.0f, 1.0f), 0.0f, 255.0f);
  const auto channel = [&](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * a / 255.0f, 0.0f, 255.0f)); };
  return {channel(c.r), channel(c.g), channel(c.b), static_cast<uint8_t>(a)};
}

ImageDraw::ImageDraw(RenderInterface& renderer, TextureHandle texture, ImageFit fit, const float origin[2],
                     const float size[2])
    : m_renderer(renderer), m_texture(texture), m_fit(fit), m_origin{origin[0], origin[1]}, m_size{size[0], size[1]} {
  // Runs after the members it reads are set; the first render() builds again if its colour is
  // another one.
  build(m_colour);
}

ImageDraw::~ImageDraw() {
  m_renderer.ReleaseShader(m_shader);
  m_renderer.ReleaseGeometry(m_geometry);
}

// Records the texture size and colour it built for, which render() compares with. They are stored
// even when the quad is empty, so a texture without a size causes no rebuild on every frame, only
// once its size changes.
void ImageDraw::build(Colour colour) {
  const std::array<int, 2> dims = m_renderer.TextureSize(m_texture);
  m_textureSize[0] = static_cast<float>(dims[0]);
  m_textureSize[1] = static_cast<float>(dims[1]);
  m_colour = colour;
  m_quad = fit_image(m_fit, m_origin, m_size, m_textureSize);
  m_renderer.ReleaseGeometry(m_geometry);
  // Cleared before the early return below, so that an empty quad leaves no released handle behind;
  // render() takes 0 as nothing to draw.
  m_geometry = 0;
  ++m_builds;
  if (m_quad.empty) return;
  Vertex v[4];
  const float x0 = m_quad.position[0], y0 = m_quad.position[1];
  const float x1 = x0 + m_quad.extent[0], y1 = y0 + m_quad.extent[1];
  const float u0 = m_quad.texCoordMin[0], v0 = m_quad.texCoordMin[1], u1 = m_quad.texCoordMax[0],
              v1 = m_quad.texCoordMax[1];
  const float corners[4][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
  for (int i = 0; i < 4; ++i) {
    v[i].position[0] = corners[i][0], v[i].position[1] = corners[i][1];
    v[i].texCoord[0] = corners[i][2], v[i].texCoord[1] = corners[i][3];
    v[i].colour[0] = colour.r, v[i].colour[1] = colour.g, v[i].colour[2] = colour.b, v[i].colour[3] = colour.a;
  }
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  m_geometry = m_renderer.CompileGeometry(v, indices);
}

void ImageDraw::render(const float offset[2], Colour imageColour, float opacity, float fadeStart, float fadeEnd,
                       float desaturation) {
  const Colour colour = image_vertex_colour(imageColour, opacity);
  const std::array<int, 2> dims = m_renderer.TextureSize(m_texture);
  // A runtime texture may change size; so may the colour, which lives in the vertices.
  if (float(dims[0]) != m_textureSize[0] || float(dims[1]) != m_textureSize[1] || !(colour == m_colour)) build(colour);
  if (m_geometry == 0) return;
  // Fade positions are fractions of the box height, not of the fitted picture: a box at y 100 and
  // 200 high with a fade from 0.25 to 0.75 gives 150 and 250.
  const float start = std::clamp(fadeStart, 0.0f, 1.0f), end = std::clamp(fadeEnd, 0.0f, 1.0f);
  const float desat = std::clamp(desaturation, 0.0f, 1.0f);
  const float y0 = m_origin[1] + m_size[1] * start, y1 = m_origin[1] + m_size[1] * end;
  std::array<float, 4> parameters{y0, y1, desat, 1};
  // An end at or before the start means no fade. With desaturation left to do, the shader still
  // runs, and its fourth parameter is 0 instead of 1.
  if (!(end > start)) {
    if (desat == 0) {
      m_renderer.RenderGeometry(m_geometry, offset, m_texture);
      return;
    }
    parameters[3] = 0;
  }
  // The shader depends on these four numbers alone; opacity and tint are in the vertices, so
  // animating them does not recompile it.
  if (m_shader == 0 || parameters != m_parameters) {
    m_parameters = parameters;
    m_renderer.ReleaseShader(m_shader);
    ImageEffectsShader shader;
    std::copy(parameters.begin(), parameters.end(), shader.parameters);
    m_shader = m_renderer.CompileShader(shader);
    ++m_compiles;
  }
  m_renderer.RenderShader(m_shader, m_geometry, offset, m_texture);
}

}  // namespace doredo::rmlui
