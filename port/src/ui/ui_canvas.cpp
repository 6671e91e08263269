// The presenter's Dear ImGui context, its fonts, pictures and focus ring.
#include "ui_canvas.h"

#include <cfloat>
#include <cstdint>
#include <string>

#include "doredo/log.hpp"
#include "doredo/rmlui/system_interface.hpp"
#include "doredo/rmlui/ui_target.hpp"
#include "doredo/window.hpp"
#include "imgui_internal.h"

namespace vask::ui {
namespace {

constexpr doredo::Module Log("vask::ui");

}  // namespace

UiCanvas::Current::Current(ImGuiContext* context) : m_before(ImGui::GetCurrentContext()) {
  ImGui::SetCurrentContext(context);
}

UiCanvas::Current::~Current() { ImGui::SetCurrentContext(m_before); }

UiCanvas::UiCanvas() {
  ImGuiContext* before = ImGui::GetCurrentContext();
  m_context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.BackendRendererName = "vask_ui";
  // The UI target's replay makes and updates the atlas pages from the frame's requests.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset | ImGuiBackendFlags_RendererHasTextures;
  io.Fonts->AddFontDefault();
  // One empty frame readies the atlas, so text widths can be measured before the first
  // painted frame; its pages reach the renderer with that frame's draw data.
  io.DisplaySize = ImVec2(1, 1);
  io.DeltaTime = 1.0f / 60.0f;
  ImGui::NewFrame();
  ImGui::EndFrame();
  ImGui::SetCurrentContext(before);
}

UiCanvas::~UiCanvas() {
  for (auto& [source, handle] : m_textures) {
    if (m_renderer != nullptr && m_renderer->OwnsTexture(handle)) m_renderer->ReleaseTexture(handle);
  }
  ImGui::DestroyContext(m_context);
}

void UiCanvas::begin(int width, int height, doredo::rmlui::RenderInterface* renderer) {
  if (m_list != nullptr) end();
  m_renderer = renderer;
  m_before = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(m_context);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(float(width > 0 ? width : 1), float(height > 0 ? height : 1));
  io.DeltaTime = 1.0f / 60.0f;
  ImGui::NewFrame();
  m_list = ImGui::GetBackgroundDrawList();
  ImGui::PushFont(io.FontDefault != nullptr ? io.FontDefault : io.Fonts->Fonts[0], kFontSize);
}

const ImDrawData* UiCanvas::end() {
  if (m_list == nullptr) return nullptr;
  ImGui::PopFont();
  m_list = nullptr;
  ImGui::Render();
  const ImDrawData* data = ImGui::GetDrawData();
  ImGui::SetCurrentContext(m_before);
  m_before = nullptr;
  return data;
}

bool UiCanvas::load_font_face(std::string_view path, bool fallback) {
  Current current(m_context);
  ImGuiIO& io = ImGui::GetIO();
  const std::string file(path);
  // Read here so a missing or unreadable file is a logged refusal, not a failed assertion.
  size_t size = 0;
  void* data = ImFileLoadToMemory(file.c_str(), "rb", &size);
  // Dear ImGui asserts on a face of 100 bytes or less: no font is that small.
  if (data == nullptr || size <= 100 || size > size_t(INT32_MAX)) {
    if (data != nullptr) IM_FREE(data);
    Log.warn("Font face '{}' could not be read", file);
    return false;
  }
  const bool main = !fallback && !m_hasFace;
  ImFontConfig config;
  // Until a main face is loaded, faces are merged into the built-in one; afterwards into
  // the main face, where they only give the letters the faces before them lack.
  config.MergeMode = !main;
  ImFont* font = io.Fonts->AddFontFromMemoryTTF(data, int(size), kFontSize, &config);
  if (font == nullptr) {
    Log.warn("Font face '{}' could not be loaded", file);
    return false;
  }
  if (main) {
    ImFontConfig merged;
    merged.MergeMode = true;
    io.Fonts->AddFontDefault(&merged);
    io.FontDefault = font;
    m_hasFace = true;
  }
  return true;
}

ImFont* UiCanvas::font() const {
  Current current(m_context);
  ImGuiIO& io = ImGui::GetIO();
  return io.FontDefault != nullptr ? io.FontDefault : io.Fonts->Fonts[0];
}

float UiCanvas::text_width(std::string_view text) const {
  Current current(m_context);
  ImGuiIO& io = ImGui::GetIO();
  ImFont* f = io.FontDefault != nullptr ? io.FontDefault : io.Fonts->Fonts[0];
  return f->CalcTextSizeA(kFontSize, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

void UiCanvas::draw_text(float x, float y, ImU32 colour, std::string_view text) {
  if (m_list == nullptr) return;
  m_list->AddText(ImVec2(x, y), colour, text.data(), text.data() + text.size());
}

doredo::rmlui::TextureHandle UiCanvas::texture(std::string_view source) {
  const std::string key(source);
  if (const auto it = m_textures.find(key); it != m_textures.end()) return it->second;
  if (m_renderer == nullptr) return 0;
  int dimensions[2] = {0, 0};
  const doredo::rmlui::TextureHandle handle = m_renderer->LoadTexture(dimensions, key);
  // A source that gives nothing is asked again next frame: its provider may have it by then.
  if (handle != 0) m_textures.emplace(key, handle);
  return handle;
}

void UiCanvas::draw_image(std::string_view source, const UiRect& box) {
  if (m_list == nullptr) return;
  const doredo::rmlui::TextureHandle handle = texture(source);
  if (handle == 0) return;
  doredo::rmlui::UiCommand command;
  command.kind = doredo::rmlui::UiCommandKind::Image;
  command.rect[0] = box.left, command.rect[1] = box.top;
  command.rect[2] = box.left + box.width, command.rect[3] = box.top + box.height;
  command.texture = handle;
  doredo::rmlui::add_command(*m_list, command);
}

void UiCanvas::release_texture(std::string_view source) {
  const auto it = m_textures.find(std::string(source));
  if (it == m_textures.end()) return;
  if (m_renderer != nullptr && m_renderer->OwnsTexture(it->second)) m_renderer->ReleaseTexture(it->second);
  m_textures.erase(it);
}

void UiCanvas::draw_focus_ring(const UiRect& box) {
  if (m_list == nullptr || box.width <= 0 || box.height <= 0) return;
  const float pad = kFocusRingWidth;
  m_list->AddRect(ImVec2(box.left - pad, box.top - pad), ImVec2(box.left + box.width + pad, box.top + box.height + pad),
                  kFocusRing, 0.0f, 0, kFocusRingWidth);
}

void UiCanvas::sync_text_input(const RmlElement* field, int content_width, int content_height) {
  if (field == nullptr) {
    if (m_textInput) doredo::rmlui::deactivate_keyboard();
    m_textInput = false;
    m_caret = {-1, -1, -1, -1};
    return;
  }
  const UiRect content = field->box(UiBox::Content);
  const UiRect caret{content.left + text_width(field->value()), content.top, 1, content.height};
  if (m_textInput && caret == m_caret) return;
  // Without a window (tools, tests) there is nothing to place the area in.
  const DoredoWindowSize window =
      doredo::window::get_sdl_window() != nullptr ? doredo::window::get_window_size() : DoredoWindowSize{};
  doredo::rmlui::activate_keyboard(window, content_width, content_height, caret.left, caret.top, caret.height);
  m_textInput = true;
  m_caret = caret;
}

void connect(UiPresenter& presenter, UiCanvas& canvas) {
  presenter.set_texture_release([&canvas](std::string_view source) { canvas.release_texture(source); });
  presenter.set_font_loader([&canvas](std::string_view path, bool fallback) { return canvas.load_font_face(path, fallback); });
  presenter.set_clipboard([] { return doredo::rmlui::clipboard_text(); },
                          [](std::string_view text) { doredo::rmlui::set_clipboard_text(text); });
  presenter.set_after_paint([&canvas](RmlDocument& document) {
    const RmlElement* focused = document.focused_element();
    if (focused != nullptr && focused->visible()) canvas.draw_focus_ring(focused->box(UiBox::Border));
  });
}

const ImDrawData* draw_frame(UiPresenter& presenter, UiCanvas& canvas, const doredo::rmlui::Metrics& metrics,
                             doredo::rmlui::RenderInterface* renderer) {
  presenter.set_dimensions(metrics.width, metrics.height);
  presenter.set_dp_ratio(metrics.dpRatio);
  canvas.begin(metrics.width, metrics.height, renderer);
  presenter.frame();
  const RmlElement* field = nullptr;
  for (const RmlDocument* document : presenter.shown_documents()) {
    const RmlElement* focused = document->focused_element();
    if (focused != nullptr && focused->tag() == "input" && focused->visible()) field = focused;
  }
  canvas.sync_text_input(field, metrics.width, metrics.height);
  return canvas.end();
}

void attach_to_target(UiPresenter& presenter, UiCanvas& canvas) {
  connect(presenter, canvas);
  doredo::rmlui::set_painter([&presenter, &canvas](const doredo::rmlui::Metrics& metrics,
                                                    doredo::rmlui::RenderInterface& renderer) {
    return draw_frame(presenter, canvas, metrics, &renderer);
  });
}

}  // namespace vask::ui
