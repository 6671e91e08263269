// The port's two effects for its screens as typed helpers: the glass record (a refracting
// panel over what lies behind it) with its defaults in density-independent pixels, and the
// image draw that fits a picture into a box, tints it and, only when asked, fades it towards
// the bottom or turns it grey through the image-effects shader.
#pragma once

#include <array>
#include <cstdint>

#include "doredo/rmlui/render_interface.hpp"

namespace doredo::rmlui {

// A length in density-independent pixels or in pixels.
struct Length {
  float value = 0;
  bool dp = true;
  float pixels(float dpRatio) const { return dp ? value * dpRatio : value; }
};

struct GlassRecord {
  Length bezel{30, true};
  Length refraction{35, true};
  float specular = 0.3f;
  Colour tint{0, 0, 0, 0};
  float saturation = 1;
  float profile = 0;  // 0 convex, 1 lip
  float dome = 0;
  float edges = -1;  // -1 automatic, else bits: 1 top, 2 right, 4 bottom, 8 left
};

// The filter parameters of a glass record for an element box of `rectSize` pixels with its
// border radii (top-left, top-right, bottom-right, bottom-left) at a density ratio.
GlassFilterParams resolve_glass(const GlassRecord& glass, float dpRatio, const float rectSize[2], const float radii[4]);
// How far the element's ink grows on every side: the refraction in pixels plus one.
float glass_ink_extension(const GlassRecord& glass, float dpRatio);

enum class ImageFit : uint8_t { Fill = 0, Contain = 1, Cover = 2 };

struct ImageQuad {
  bool empty = true;
  float position[2] = {0, 0};
  float extent[2] = {0, 0};
  float texCoordMin[2] = {0, 0};
  float texCoordMax[2] = {1, 1};
};
// The quad of a picture of `textureSize` fitted into the paint area at `origin` of `size`,
// snapped to whole pixels.
ImageQuad fit_image(ImageFit fit, const float origin[2], const float size[2], const float textureSize[2]);
// The premultiplied vertex colour of an image colour (straight alpha) at an opacity.
Colour image_vertex_colour(Colour imageColour, float opacity);

// One decorated element's image: rebuilt when the texture's size changes, its shader
// compiled again only when the fade or desaturation change.
class ImageDraw {
 public:
  ImageDraw(RenderInterface& renderer, TextureHandle texture, ImageFit fit, const float origin[2], const float size[2]);
  ~ImageDraw();
  ImageDraw(const ImageDraw&) = delete;
  ImageDraw& operator=(const ImageDraw&) = delete;

  // Draws at the element's offset with its colour, opacity, fade rows (fractions of the
  // paint height) and desaturation, each clamped to 0..1.
  void render(const float offset[2], Colour imageColour, float opacity, float fadeStart, float fadeEnd,
              float desaturation);

  // Another texture for the same element (a runtime texture made again, perhaps at another
  // size); the next draw rebuilds the quad when the size differs.
  void set_texture(TextureHandle texture) { m_texture = texture; }

  uint32_t geometry_builds() const { return m_builds; }
  uint32_t shader_compiles() const { return m_compiles; }
  bool uses_shader() const { return m_shader != 0; }
  const ImageQuad& quad() const { return m_quad; }

 private:
  void build(Colour colour);

  RenderInterface& m_renderer;
  TextureHandle m_texture;
  ImageFit m_fit;
  float m_origin[2];
  float m_size[2];
  float m_textureSize[2] = {0, 0};
  Colour m_colour{255, 255, 255, 255};
  ImageQuad m_quad;
  GeometryHandle m_geometry = 0;
  ShaderHandle m_shader = 0;
  std::array<float, 4> m_parameters{};
  uint32_t m_builds = 0;
  uint32_t m_compiles = 0;
};

}  // namespace doredo::rmlui
