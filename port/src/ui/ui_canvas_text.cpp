// The canvas's texts: shaped lines from the UI font engine's glyph layers, or Dear ImGui's.
#include <cmath>
#include <memory>
#include <vector>

#include "ui_canvas.h"
#include "ui_font_effect.h"
#include "ui_font_engine.h"
#include "ui_style.h"

namespace vask::ui {
namespace {

// Handles are whole pixels; no screen asks for letters taller than this.
constexpr int kLargestTextSize = 512;

// The shifts come from Dear ImGui's own macros, so the unpacking follows whichever channel order
// the build packs. Alpha is carried beside the colour and is not multiplied into it.
ui_text::Colour straight_colour(ImU32 colour) {
  return ui_text::Colour{uint8_t((colour >> IM_COL32_R_SHIFT) & 0xFF), uint8_t((colour >> IM_COL32_G_SHIFT) & 0xFF),
                         uint8_t((colour >> IM_COL32_B_SHIFT) & 0xFF), uint8_t((colour >> IM_COL32_A_SHIFT) & 0xFF)};
}

// Rounds to the nearest pixel and holds the result in 1 to 512: 13.5 gives 14, 0.3 gives 1 and 900
// gives 512.
int whole_size(float size) {
  const long px = std::lround(size);
  return px < 1 ? 1 : (px > kLargestTextSize ? kLargestTextSize : int(px));
}

// How far an italic without an italic face leans: a fifth of the height above the baseline.
constexpr float kSlant = 0.2f;

// A length of an effect in pixels: px, dp at the ratio, or a bare 0.
bool effect_length(std::string_view w, float dp, float& out) {
  Length l;
  if (!parse_length(w, l)) return false;
  // A bare number other than 0 is refused, since it has no unit to scale by. At a ratio of 1.5,
  // 2dp becomes 3 pixels.
  if (l.unit == Unit::Px) out = l.value;
  else if (l.unit == Unit::Dp) out = l.value * dp;
  else if (l.unit == Unit::Number && l.value == 0) out = 0;
  else return false;
  // The limit is on the scaled length: 40dp at a ratio of 2 is 80 pixels and is refused. `out` may
  // be written even then, so callers must look at the result first.
  return std::isfinite(out) && std::fabs(out) <= 64;
}

}  // namespace

// Reads calls of the form name(values) from left to right and returns one effect for each valid
// call, in text order. A call with an unknown name or a bad value is skipped and reading goes on
// after it; a missing parenthesis ends the reading and keeps what was found.
std::vector<std::shared_ptr<const ui_text::FontEffect>> parse_font_effects(std::string_view text, float dp) {
  constexpr size_t kMaxEffects = 4;
  std::vector<std::shared_ptr<const ui_text::FontEffect>> out;
  size_t i = 0;
  // Skipped calls count towards the limit too, so a fifth call is not read even when an earlier
  // one gave no effect.
  for (size_t calls = 0; i < text.size() && calls < kMaxEffects; ++calls) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '\t' || text[i] == '\n')) ++i;
    const size_t open = text.find('(', i);
    if (open == std::string_view::npos) break;
    size_t close = open + 1;
    // Counting depth lets a colour with parentheses of its own stand among the values without
    // ending the call at its closing parenthesis.
    for (int depth = 1; close < text.size(); ++close) {
      if (text[close] == '(') ++depth;
      if (text[close] == ')' && --depth == 0) break;
    }
    if (close >= text.size()) break;
    std::string_view name = text.substr(i, open - i);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    const std::string_view args = text.substr(open + 1, close - open - 1);
    // Moved past the call before its values are judged, so that the `continue` for a bad value
    // cannot read the same call again.
    i = close + 1;
    // The values: words apart at spaces outside a colour's parentheses.
    float lengths[2] = {0, 0};
    int n = 0;
    // Opaque black stands when the call names no colour.
    StyleColour colour{0, 0, 0, 255};
    bool ok = true;
    for (size_t k = 0, words = 0; k < args.size() && ok && words < 8; ++words) {
      while (k < args.size() && args[k] == ' ') ++k;
      size_t end = k;
      for (int depth = 0; end < args.size() && (depth > 0 || args[end] != ' '); ++end) {
        if (args[end] == '(') ++depth;
        if (args[end] == ')' && depth > 0) --depth;
      }
      if (end == k) break;
      const std::string_view word = args.substr(k, end - k);
      k = end;
      StyleColour c;
      float f = 0;
      // A colour may stand before or after the lengths, and the last one given wins. A third
      // length, or a word that is neither, spoils the whole call.
      if (parse_colour(word, c)) colour = c;
      else if (n < 2 && effect_length(word, dp, f)) lengths[n++] = f;
      else ok = false;
    }
    if (!ok) continue;
    const ui_text::Colour tint{colour.r, colour.g, colour.b, colour.a};
    // A shadow needs exactly two lengths, its x and y offsets. An outline needs one of at least
    // half a pixel, because anything smaller would round to a width of 0.
    if (name == "shadow" && n == 2) {
      out.push_back(std::make_shared<ui_text::ShadowEffect>(
          ui_text::Vec2i{int(std::lround(lengths[0])), int(std::lround(lengths[1]))}, tint));
    } else if (name == "outline" && n == 1 && lengths[0] >= 0.5f) {
      out.push_back(std::make_shared<ui_text::OutlineEffect>(int(std::lround(lengths[0])), tint));
    }
  }
  return out;
}

// Null tells the caller to fall back on Dear ImGui's font. The test is written as !(size > 0) so
// that NaN is refused along with zero and negative sizes.
ui_text::FaceHandle* UiCanvas::shaped_handle(float size) const {
  if (m_engine == nullptr || m_family.empty() || !(size > 0)) return nullptr;
  return m_engine->font_face_handle(m_family, ui_text::FontStyle::Normal, 400, whole_size(size));
}

// Looks for the asked family first, then for the canvas's own. `slant` comes back true when an
// italic was asked for but an upright face was found, and the drawing must then lean the letters
// itself.
ui_text::FaceHandle* UiCanvas::shaped_handle(const FontSpec& font, bool& slant) const {
  slant = false;
  if (m_engine == nullptr || m_family.empty() || !(font.size > 0)) return nullptr;
  const int size = whole_size(font.size);
  const int weight = font.weight > 0 ? font.weight : 400;
  const std::string family = font.family.empty() ? m_family : std::string(font.family);
  const auto face = [&](const std::string& name) -> ui_text::FaceHandle* {
    if (font.italic) {
      if (ui_text::FaceHandle* h = m_engine->font_face_handle(name, ui_text::FontStyle::Italic, weight, size)) return h;
    }
    ui_text::FaceHandle* h = m_engine->font_face_handle(name, ui_text::FontStyle::Normal, weight, size);
    // Written on each upright lookup, so after the fallback it speaks of the face returned and not
    // of the one that failed.
    slant = h != nullptr && font.italic;
    return h;
  };
  if (ui_text::FaceHandle* h = face(family)) return h;
  return family == m_family ? nullptr : face(m_family);
}

// Folds two counters into one number, so a change in either shows. With an engine generation of 3
// and m_faces at 2 it is 3 * 1048576 + 2 = 3145730; the parts stay apart while m_faces is below
// 1048576.
uint64_t UiCanvas::generation() const { return (m_engine != nullptr ? m_engine->generation() << 20 : 0) + m_faces; }

float UiCanvas::width(std::string_view text, const FontSpec& font) {
  bool slant = false;
  ui_text::FaceHandle* handle = shaped_handle(font, slant);
  // Without a shaped face the width at kFontSize is scaled linearly; weight and italic play no
  // part in it.
  if (handle == nullptr) return text_width(text) * font.size / kFontSize;
  return float(handle->string_width(text, ui_text::ShapingContext{}));
}

FontLine UiCanvas::line(const FontSpec& font) {
  bool slant = false;
  if (ui_text::FaceHandle* handle = shaped_handle(font, slant)) {
    const ui_text::FontMetrics& m = handle->metrics();
    return {float(m.ascent), float(m.descent), float(m.line_spacing)};
  }
  ImFont* f = this->font();
  Current current(m_context);
  ImFontBaked* baked = f->GetFontBaked(font.size);
  if (baked == nullptr) return {font.size * 0.8f, font.size * 0.2f, font.size * 1.2f};
  // Dear ImGui keeps the descent as a negative number below the baseline, while FontLine holds it
  // as a positive length.
  return {baked->Ascent, -baked->Descent, font.size};
}

void UiCanvas::draw_text(ImDrawList& list, const FontSpec& font, float x, float y, ImU32 colour,
                         std::string_view text) {
  bool slant = false;
  ui_text::FaceHandle* handle = shaped_handle(font, slant);
  if (handle == nullptr) {
    // The end pointer is passed because a string_view need not end in a zero byte.
    list.AddText(this->font(), font.size, ImVec2(x, y), colour, text.data(), text.data() + text.size());
    return;
  }
  draw_shaped(list, *handle, x, y, colour, text, slant, font.effects.empty() ? 0 : effect_configuration(*handle, font));
}

// Turns the effects' text into the face's layer configuration, where 0 means plain text. Parsed
// lists are kept by text and dp together, because parsing already turns dp lengths into pixels.
int UiCanvas::effect_configuration(ui_text::FaceHandle& handle, const FontSpec& font) {
  constexpr size_t kMaxEffectTexts = 48;
  auto it = m_effects.find({std::string(font.effects), font.dp});
  if (it == m_effects.end()) {
    // The table does not grow past 48 texts: a new one then draws without effects, while those
    // already kept go on working.
    if (m_effects.size() >= kMaxEffectTexts) return 0;
    it =
        m_effects.emplace(std::make_pair(std::string(font.effects), font.dp), parse_font_effects(font.effects, font.dp))
            .first;
  }
  // A text that parsed to nothing is kept as an empty list, so it is not parsed again at each
  // draw.
  return it->second.empty() ? 0 : handle.generate_layer_configuration(it->second);
}


float UiCanvas::text_width(std::string_view text, float size) const {
  ui_text::FaceHandle* handle = shaped_handle(size);
  if (handle == nullptr) return text_width(text) * size / kFontSize;
  return float(handle->string_width(text, ui_text::ShapingContext{}));
}

void UiCanvas::draw_text(ImDrawList& list, float size, float x, float y, ImU32 colour, std::string_view text) {
  ui_text::FaceHandle* handle = shaped_handle(size);
  if (handle == nullptr) {
    list.AddText(font(), size, ImVec2(x, y), colour, text.data(), text.data() + text.size());
    return;
  }
  draw_shaped(list, *handle, x, y, colour, text, false);
}

void UiCanvas::draw_shaped(ImDrawList& list, ui_text::FaceHandle& face, float x, float y, ImU32 colour,
                           std::string_view text, bool slant, int configuration) {
  ui_text::FaceHandle* handle = &face;
  std::vector<ui_text::TextMesh> meshes;
  // The engine's pen sits on the baseline; Dear ImGui's position is the line's top.
  handle->generate_string(meshes, text, ui_text::Vec2f{x, y + handle->metrics().ascent}, straight_colour(colour),
                          ui_text::ShapingContext{}, configuration);
  if (m_renderer == nullptr) return;
  // The engine gives one mesh per glyph texture. A mesh whose texture cannot be had is left out
  // and the others are still drawn.
  for (const ui_text::TextMesh& mesh : meshes) {
    if (mesh.quads.empty()) continue;
    const doredo::rmlui::TextureHandle texture = glyph_texture(*handle, mesh.texture);
    if (texture == 0) continue;
    // The quads' colours are straight, as every colour in the draw list: the replay
    // premultiplies them, and the glyph textures are premultiplied already.
    list.PushTexture(ImTextureRef(static_cast<ImTextureID>(texture)));
    const int n = int(mesh.quads.size());
    // Each quad writes six indices and four vertices in either branch below, so the reservation
    // must match the quad count exactly: 10 quads take 60 and 40.
    list.PrimReserve(n * 6, n * 4);
    const float baseline = y + handle->metrics().ascent;
    for (const ui_text::TextQuad& q : mesh.quads) {
      const ImU32 c = IM_COL32(q.colour.r, q.colour.g, q.colour.b, q.colour.a);
      if (!slant) {
        list.PrimRectUV(ImVec2(q.position.x, q.position.y), ImVec2(q.position.x + q.size.x, q.position.y + q.size.y),
                        ImVec2(q.uv0.x, q.uv0.y), ImVec2(q.uv1.x, q.uv1.y), c);
        continue;
      }
      // Each corner leans by its height above the baseline.
      const float top = q.position.y, bottom = q.position.y + q.size.y;
      // A top edge 10 pixels above the baseline moves 2 to the right, and a bottom edge 5 below it
      // moves 1 to the left, so the baseline itself stays put.
      const float lean_top = (baseline - top) * kSlant, lean_bottom = (baseline - bottom) * kSlant;
      list.PrimQuadUV(ImVec2(q.position.x + lean_top, top), ImVec2(q.position.x + q.size.x + lean_top, top),
                      ImVec2(q.position.x + q.size.x + lean_bottom, bottom), ImVec2(q.position.x + lean_bottom, bottom),
                      ImVec2(q.uv0.x, q.uv0.y), ImVec2(q.uv1.x, q.uv0.y), ImVec2(q.uv1.x, q.uv1.y),
                      ImVec2(q.uv0.x, q.uv1.y), c);
    }
    list.PopTexture();
  }
}

// Returns the renderer's texture for one layer of a face, making it on first use or when the
// layer's version has moved on. 0 means there is nothing to draw with.
doredo::rmlui::TextureHandle UiCanvas::glyph_texture(ui_text::FaceHandle& handle, const ui_text::LayerTexture& layer) {
  if (m_renderer == nullptr || m_engine == nullptr || layer.index < 0) return 0;
  // Faces or glyph pictures that went may have left their handles' addresses to new ones.
  if (m_engine->generation() != m_generation) {
    release_glyph_textures();
    m_generation = m_engine->generation();
  }
  // Taken after the clearing above, which would otherwise leave this reference pointing into an
  // emptied map.
  GlyphTexture& kept = m_glyphTextures[{{&handle, layer.effect}, layer.index}];
  if (kept.texture != 0 && kept.version == layer.version && m_renderer->OwnsTexture(kept.texture)) return kept.texture;
  // The old texture is set aside and not released here, since a draw list filled earlier may still
  // name it.
  if (kept.texture != 0) m_retired.push_back(kept.texture);
  kept.texture = 0;
  std::vector<uint8_t> pixels;
  ui_text::Vec2i dimensions;
  // A texture asked for with an old version gives nothing: its glyph boxes moved since.
  if (!handle.generate_layer_texture(pixels, dimensions, layer.index, layer.version, layer.effect) ||
      dimensions.x <= 0 || dimensions.y <= 0 || pixels.size() < size_t(dimensions.x) * size_t(dimensions.y) * 4) {
    // The entry stays with texture 0, so the next call tries again.
    return 0;
  }
  const int size[2] = {dimensions.x, dimensions.y};
  kept.texture = m_renderer->GenerateTexture(pixels, size);
  kept.version = layer.version;
  return kept.texture;
}

// Frees what glyph_texture() and release_glyph_textures() set aside. Call it when no draw list
// still to be rendered names those textures. Handles the present renderer does not own are dropped
// without a release.
void UiCanvas::release_retired_glyph_textures() {
  for (const doredo::rmlui::TextureHandle texture : m_retired) {
    if (m_renderer != nullptr && m_renderer->OwnsTexture(texture)) m_renderer->ReleaseTexture(texture);
  }
  m_retired.clear();
}

void UiCanvas::release_glyph_textures() {
  for (const auto& [key, kept] : m_glyphTextures) {
    if (kept.texture != 0) m_retired.push_back(kept.texture);
  }
  m_glyphTextures.clear();
}

}  // namespace vask::ui
