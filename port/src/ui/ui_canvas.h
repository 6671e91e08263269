// The presenter's picture. The screens' painters draw into a Dear ImGui draw list of the
// presenter's own context, kept apart from the debug panel's so neither sees the other's
// fonts, input or windows. With the UI font engine installed its texts are shaped lines over
// the loaded faces and their fallbacks, in the family, weight and style the documents ask
// for, drawn from the engine's glyph pictures (so Arabic reads right to left and emoji keep
// their colours); without it they are Dear ImGui's, the faces merged into its FreeType font
// as fallbacks. It is the layout's measure of texts and pictures too, so that what is laid
// out is what is drawn. Pictures made for a source live on the UI renderer until released,
// and the focused element gets its ring here so every screen shows focus alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "doredo/input/event.hpp"
#include "doredo/rmlui/render_interface.hpp"
#include "doredo/rmlui/ui_target.hpp"
#include "imgui.h"
#include "ui_doc.h"
#include "ui_layout.h"
#include "ui_presenter.h"

namespace vask::ui_text {
class FaceHandle;
class FontEffect;
class FontEngine;
struct LayerTexture;
}  // namespace vask::ui_text

namespace vask::ui {

class UiCanvas final : public TextMeasure {
 public:
  static constexpr float kFontSize = 16.0f;
  static constexpr ImU32 kFocusRing = IM_COL32(255, 214, 90, 255);
  static constexpr float kFocusRingWidth = 2.0f;

  // Texts go through the installed UI font engine, if any.
  UiCanvas();
  // Texts go through `engine` (null: Dear ImGui's font), which must outlive the canvas.
  explicit UiCanvas(ui_text::FontEngine* engine);
  ~UiCanvas() override;
  UiCanvas(const UiCanvas&) = delete;
  UiCanvas& operator=(const UiCanvas&) = delete;

  // Starts a frame of `width` x `height` pixels; painters draw into draw_list() until end().
  // `renderer` (may be null) makes the pictures of this frame.
  void begin(int width, int height, doredo::rmlui::RenderInterface* renderer);
  // Null outside a frame.
  ImDrawList* draw_list() const { return m_list; }
  bool in_frame() const { return m_list != nullptr; }
  // Closes the frame; the draw data stays valid until the next begin.
  const ImDrawData* end();

  // The first face is the main one; a fallback face only gives letters the ones before lack.
  // `face` picks a face of a collection. Shaped, `weight` picks a variable font's instance
  // (0: every one); Dear ImGui draws a variable face at its default weight.
  bool load_font_face(std::string_view path, bool fallback, int face = 0, int weight = 0);
  // Dear ImGui's font (its text fields draw with it).
  ImFont* font() const;
  // True when texts are shaped by the UI font engine.
  bool shaped() const { return m_engine != nullptr; }
  // The width of `text` in the canvas font at its size, and at `size` pixels.
  float text_width(std::string_view text) const;
  float text_width(std::string_view text, float size) const;
  void draw_text(float x, float y, ImU32 colour, std::string_view text);
  // `text` at `size` pixels in `list`, the top of its line at `y`, as Dear ImGui's AddText.
  void draw_text(ImDrawList& list, float size, float x, float y, ImU32 colour, std::string_view text);
  // The same in a face of the documents: family, weight and style. A family no face was
  // loaded for takes the main one; an italic with no italic face is slanted.
  void draw_text(ImDrawList& list, const FontSpec& font, float x, float y, ImU32 colour, std::string_view text);

  // ---- The layout's measure ----
  float width(std::string_view text, const FontSpec& font) override;
  FontLine line(const FontSpec& font) override;
  bool image_size(std::string_view source, float& width, float& height) override;
  uint64_t generation() const override;
  // The glyph textures the shaped texts drew from, still on the renderer.
  size_t glyph_texture_count() const { return m_glyphTextures.size(); }

  // The picture for a source (a runtime texture, else a PNG file), made once; 0 for none.
  doredo::rmlui::TextureHandle texture(std::string_view source);
  // How a picture is laid into its box: fitted, tinted, faded towards the bottom (from and
  // to, fractions of the box's height) and turned grey.
  struct ImageLook {
    doredo::rmlui::ImageFit fit = doredo::rmlui::ImageFit::Fill;
    StyleColour colour{255, 255, 255, 255};
    float opacity = 1;
    float fade_start = 1, fade_end = 1, desaturation = 0;
  };
  // Draws the picture of `source` over `box`; nothing for a source that gives none.
  void draw_image(std::string_view source, const UiRect& box, const ImageLook& look);
  void release_texture(std::string_view source);
  size_t texture_count() const { return m_textures.size(); }

  void draw_focus_ring(const UiRect& box);

  // Keys and typed text for the focused field's Dear ImGui field; they take effect in the
  // next frame's edit_field.
  void field_input(const doredo::input::InputEvent& event);
  // Whether keys given to field_input still wait for a frame to take them.
  bool field_typing() const;
  // Runs Dear ImGui's text field over the focused `field`'s content box (null: none is
  // focused): the document's value goes in while it is unfocused or changed from outside,
  // each edit goes back out valid UTF-8 within the field's maxlength in letters.
  void edit_field(RmlElement* field);
  // Text input runs while a text field is focused, its area under the caret of Dear ImGui's
  // field; it stops when none is. Asks SDL only when that changes.
  void sync_text_input(const RmlElement* field, int content_width, int content_height);
  bool text_input() const { return m_textInput; }
  // Where the text-input area was last put, in content pixels: the field's caret.
  const UiRect& caret() const { return m_caret; }
  // Dear ImGui's clipboard calls: what a paste reads, where a copy goes.
  const char* clipboard_for_field();
  void copy_from_field(const char* text);
  // Where the fields' copy and paste go (the system's clipboard in the program).
  void set_clipboard(std::function<std::string()> get, std::function<void(std::string_view)> set) {
    m_clipboardGet = std::move(get), m_clipboardSet = std::move(set);
  }

 private:
  // Makes the canvas's context current while it lives; the one before comes back after.
  class Current {
   public:
    explicit Current(ImGuiContext* context);
    ~Current();
    Current(const Current&) = delete;
    Current& operator=(const Current&) = delete;

   private:
    ImGuiContext* m_before;
  };

  // The engine's handle for the main family at `size` pixels; null to draw Dear ImGui's way.
  ui_text::FaceHandle* shaped_handle(float size) const;
  // The handle of a face of the documents; `slant` tells that an italic must be slanted.
  ui_text::FaceHandle* shaped_handle(const FontSpec& font, bool& slant) const;
  void draw_shaped(ImDrawList& list, ui_text::FaceHandle& face, float x, float y, ImU32 colour, std::string_view text,
                   bool slant, int configuration = 0);
  // The handle's layer configuration for a style's letter effects (0: the letters alone).
  int effect_configuration(ui_text::FaceHandle& handle, const FontSpec& font);
  // The renderer's texture of a handle's glyph texture, made again when its version moved.
  doredo::rmlui::TextureHandle glyph_texture(ui_text::FaceHandle& handle, const ui_text::LayerTexture& texture);
  // Glyph textures given up while frames may still draw from them go at the next begin.
  void release_retired_glyph_textures();
  void release_glyph_textures();

  struct GlyphTexture {
    int version = 0;
    doredo::rmlui::TextureHandle texture = 0;
  };
  ui_text::FontEngine* m_engine = nullptr;
  std::string m_family;  // the main face's, lower-cased; empty until one is loaded
  uint64_t m_generation = 0;
  std::map<std::pair<std::pair<const ui_text::FaceHandle*, const ui_text::FontEffect*>, int>, GlyphTexture>
      m_glyphTextures;
  // The letter effects of each effect text at its dp ratio, kept for the run: the handles'
  // layers know them by address. A few dozen at most; past that, texts draw plain.
  std::map<std::pair<std::string, float>, std::vector<std::shared_ptr<const ui_text::FontEffect>>> m_effects;
  std::vector<doredo::rmlui::TextureHandle> m_retired;
  ImGuiContext* m_context = nullptr;
  ImGuiContext* m_before = nullptr;
  ImDrawList* m_list = nullptr;
  doredo::rmlui::RenderInterface* m_renderer = nullptr;
  bool m_hasFace = false;
  bool m_textInput = false;
  UiRect m_caret{-1, -1, -1, -1};
  // The field Dear ImGui edits and what it last wrote: a different value in the document
  // was set from outside and reloads the field.
  const RmlElement* m_field = nullptr;
  bool m_editing = false;  // Dear ImGui's field had the focus last frame
  std::string m_buffer;
  std::string m_written;
  std::string m_clipboard;  // what Dear ImGui reads until the next paste
  std::function<std::string()> m_clipboardGet;
  std::function<void(std::string_view)> m_clipboardSet;
  struct Picture {
    doredo::rmlui::TextureHandle handle = 0;
    int width = 0, height = 0;
  };
  // Looked up by the source's view: a picture drawn each frame costs no key string.
  struct SourceHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Picture, SourceHash, std::equal_to<>> m_textures;
  // Picture files that could not be read: not read again (and their failure not logged again)
  // every frame, until the page releases the source. Kept to a few hundred.
  std::unordered_set<std::string, SourceHash, std::equal_to<>> m_missing;
  uint64_t m_faces = 0;  // faces loaded: the layout's kept widths go with each
};

// The letters' effects of a font-effect text ("shadow(2dp 2dp #00000080), outline(1dp #000)":
// a shadow by its offset and colour, an outline by its width and colour), lengths at the dp
// ratio; one it can't read is left out. At most four.
std::vector<std::shared_ptr<const ui_text::FontEffect>> parse_font_effects(std::string_view text, float dp_ratio);

// The canvas takes the presenter's pictures and faces, the system's clipboard serves its
// fields' copy and paste, and the canvas rings the focused element of
// each shown document after its paint step.
void connect(UiPresenter& presenter, UiCanvas& canvas);
// One frame of the presenter at the target's metrics, laid out and painted into the canvas.
const ImDrawData* draw_frame(UiPresenter& presenter, UiCanvas& canvas, const doredo::rmlui::Metrics& metrics,
                             doredo::rmlui::RenderInterface* renderer);
// Makes the presenter the UI render target's painter (connecting the canvas first); the
// two must outlive it or be detached with doredo::rmlui::set_painter({}).
void attach_to_target(UiPresenter& presenter, UiCanvas& canvas);

}  // namespace vask::ui
