// The presenter's Dear ImGui context, its fonts, pictures and focus ring.
#include "ui_canvas.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <cstdint>
#include <string>

#include "doredo/log.hpp"
#include "doredo/rmlui/system_interface.hpp"
#include "doredo/rmlui/ui_target.hpp"
#include "doredo/window.hpp"
#include "imgui_internal.h"
#include "ui_font_engine.h"

namespace vask::ui {
namespace {

constexpr doredo::Module Log("vask::ui");

struct FieldEdit {
  std::string* buffer;
  long max;
};

// Grows the std::string under the field, and takes back letters typed or pasted past the
// maxlength: the ones just before the caret, which are the ones that arrived.
int field_callback(ImGuiInputTextCallbackData* data) {
  auto* edit = static_cast<FieldEdit*>(data->UserData);
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    edit->buffer->resize(size_t(data->BufTextLen));
    data->Buf = edit->buffer->data();
    return 0;
  }
  if (data->EventFlag != ImGuiInputTextFlags_CallbackEdit || edit->max < 0) return 0;
  const std::string_view text(data->Buf, size_t(data->BufTextLen));
  long excess = long(utf8_letters(text)) - edit->max;
  if (excess <= 0) return 0;
  int start = data->CursorPos;
  while (excess > 0 && start > 0) {
    --start;
    while (start > 0 && (static_cast<uint8_t>(data->Buf[start]) & 0xC0) == 0x80) --start;
    --excess;
  }
  if (start < data->CursorPos) data->DeleteChars(start, data->CursorPos - start);
  if (excess > 0) {
    const std::string kept = clean_utf8(std::string_view(data->Buf, size_t(data->BufTextLen)), edit->max);
    data->DeleteChars(0, data->BufTextLen);
    data->InsertChars(0, kept.data(), kept.data() + kept.size());
  }
  return 0;
}

const char* clipboard_get(ImGuiContext* context) {
  ImGuiContext* before = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context);
  auto* canvas = static_cast<UiCanvas*>(ImGui::GetPlatformIO().Platform_ClipboardUserData);
  ImGui::SetCurrentContext(before);
  return canvas->clipboard_for_field();
}

void clipboard_set(ImGuiContext* context, const char* text) {
  ImGuiContext* before = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context);
  auto* canvas = static_cast<UiCanvas*>(ImGui::GetPlatformIO().Platform_ClipboardUserData);
  ImGui::SetCurrentContext(before);
  canvas->copy_from_field(text);
}

}  // namespace

UiCanvas::Current::Current(ImGuiContext* context) : m_before(ImGui::GetCurrentContext()) {
  ImGui::SetCurrentContext(context);
}

UiCanvas::Current::~Current() { ImGui::SetCurrentContext(m_before); }

UiCanvas::UiCanvas() : UiCanvas(ui_text::installed_font_engine()) {}

UiCanvas::UiCanvas(ui_text::FontEngine* engine) {
  // An engine whose FreeType can't start leaves the canvas on Dear ImGui's letters.
  if (engine != nullptr && engine->initialize()) m_engine = engine, m_generation = engine->generation();
  ImGuiContext* before = ImGui::GetCurrentContext();
  m_context = ImGui::CreateContext();
  // Dear ImGui keeps the context that was current (the debug panel's, in the program):
  // everything below belongs to the canvas's own.
  ImGui::SetCurrentContext(m_context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.BackendRendererName = "vask_ui";
  // The UI target's replay makes and updates the atlas pages from the frame's requests.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset | ImGuiBackendFlags_RendererHasTextures;
  io.Fonts->AddFontDefault();
  // Keys arrive in runs between frames; each goes in the order it came.
  io.ConfigInputTrickleEventQueue = true;
  ImGuiPlatformIO& platform = ImGui::GetPlatformIO();
  platform.Platform_ClipboardUserData = this;
  platform.Platform_GetClipboardTextFn = clipboard_get;
  platform.Platform_SetClipboardTextFn = clipboard_set;
  // One empty frame readies the atlas, so text widths can be measured before the first
  // painted frame; its pages reach the renderer with that frame's draw data.
  io.DisplaySize = ImVec2(1, 1);
  io.DeltaTime = 1.0f / 60.0f;
  ImGui::NewFrame();
  ImGui::EndFrame();
  ImGui::SetCurrentContext(before);
}

UiCanvas::~UiCanvas() {
  for (auto& [source, picture] : m_textures) {
    if (m_renderer != nullptr && m_renderer->OwnsTexture(picture.handle)) m_renderer->ReleaseTexture(picture.handle);
  }
  release_glyph_textures();
  release_retired_glyph_textures();
  if (m_engine != nullptr) m_engine->shutdown();
  ImGui::DestroyContext(m_context);
}

void UiCanvas::begin(int width, int height, doredo::rmlui::RenderInterface* renderer) {
  if (m_list != nullptr) end();
  // The frame that drew from them has been replayed by now.
  release_retired_glyph_textures();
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

bool UiCanvas::load_font_face(std::string_view path, bool fallback, int face, int weight) {
  ++m_faces;
  if (m_engine != nullptr) {
    // The engine draws the texts; Dear ImGui's font only serves the text fields, so a face
    // the engine refuses (a weight the font lacks, say) is refused as a whole.
    if (!m_engine->load_font_face(std::string(path), face < 0 ? 0 : face, fallback, weight)) return false;
    if (!fallback && m_family.empty() && m_engine->provider() != nullptr)
      m_family = m_engine->provider()->last_family();
  }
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
  config.FontNo = face < 0 ? 0 : static_cast<unsigned>(face);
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
  if (shaped_handle(kFontSize) != nullptr) return text_width(text, kFontSize);
  Current current(m_context);
  ImGuiIO& io = ImGui::GetIO();
  ImFont* f = io.FontDefault != nullptr ? io.FontDefault : io.Fonts->Fonts[0];
  return f->CalcTextSizeA(kFontSize, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

void UiCanvas::draw_text(float x, float y, ImU32 colour, std::string_view text) {
  if (m_list == nullptr) return;
  draw_text(*m_list, kFontSize, x, y, colour, text);
}

doredo::rmlui::TextureHandle UiCanvas::texture(std::string_view source) {
  if (const auto it = m_textures.find(source); it != m_textures.end()) return it->second.handle;
  if (m_renderer == nullptr) return 0;
  // A picture of a scheme nobody serves yet is no file either: asking the renderer would
  // only log its failure again every frame.
  const std::string_view scheme = doredo::rmlui::source_scheme(source);
  if (!scheme.empty() && !doredo::rmlui::has_texture_provider(scheme)) return 0;
  if (scheme.empty() && m_missing.find(source) != m_missing.end()) return 0;
  const std::string key(source);
  int dimensions[2] = {0, 0};
  const doredo::rmlui::TextureHandle handle = m_renderer->LoadTexture(dimensions, key);
  // A provider's source that gives nothing is asked again next frame: its provider may have
  // it by then. A file that could not be read is not.
  constexpr size_t kMaxMissing = 256;
  if (handle != 0) {
    m_textures.emplace(key, Picture{handle, dimensions[0], dimensions[1]});
  } else if (scheme.empty() && m_missing.size() < kMaxMissing) {
    m_missing.insert(key);
  }
  return handle;
}

bool UiCanvas::image_size(std::string_view source, float& width, float& height) {
  const auto it = m_textures.find(source);
  if (it == m_textures.end() || it->second.width <= 0 || it->second.height <= 0) return false;
  width = float(it->second.width), height = float(it->second.height);
  return true;
}

void UiCanvas::draw_image(std::string_view source, const UiRect& box, const ImageLook& look) {
  if (m_list == nullptr || box.width <= 0 || box.height <= 0) return;
  const doredo::rmlui::TextureHandle handle = texture(source);
  if (handle == 0) return;
  doredo::rmlui::UiCommand command;
  command.kind = doredo::rmlui::UiCommandKind::Image;
  command.rect[0] = box.left, command.rect[1] = box.top;
  command.rect[2] = box.left + box.width, command.rect[3] = box.top + box.height;
  command.texture = handle;
  command.fit = look.fit;
  command.colour = {look.colour.r, look.colour.g, look.colour.b, look.colour.a};
  command.opacity = look.opacity;
  command.fadeStart = look.fade_start, command.fadeEnd = look.fade_end, command.desaturation = look.desaturation;
  doredo::rmlui::add_command(*m_list, command);
}

void UiCanvas::release_texture(std::string_view source) {
  if (const auto missing = m_missing.find(source); missing != m_missing.end()) m_missing.erase(missing);
  const auto it = m_textures.find(std::string(source));
  if (it == m_textures.end()) return;
  if (m_renderer != nullptr && m_renderer->OwnsTexture(it->second.handle))
    m_renderer->ReleaseTexture(it->second.handle);
  m_textures.erase(it);
}

void UiCanvas::draw_focus_ring(const UiRect& box) {
  if (m_list == nullptr || box.width <= 0 || box.height <= 0) return;
  const float pad = kFocusRingWidth;
  m_list->AddRect(ImVec2(box.left - pad, box.top - pad), ImVec2(box.left + box.width + pad, box.top + box.height + pad),
                  kFocusRing, 0.0f, 0, kFocusRingWidth);
}

const char* UiCanvas::clipboard_for_field() {
  m_clipboard = m_clipboardGet ? m_clipboardGet() : std::string{};
  return m_clipboard.c_str();
}

void UiCanvas::copy_from_field(const char* text) {
  if (m_clipboardSet && text != nullptr) m_clipboardSet(text);
}

void UiCanvas::field_input(const doredo::input::InputEvent& event) {
  Current current(m_context);
  ImGuiIO& io = ImGui::GetIO();
  if (const auto* k = event.payload.get_if<doredo::input::KeyChanged>()) {
    io.AddKeyEvent(ImGuiMod_Ctrl, (k->modifiers & SDL_KMOD_CTRL) != 0);
    io.AddKeyEvent(ImGuiMod_Shift, (k->modifiers & SDL_KMOD_SHIFT) != 0);
    io.AddKeyEvent(ImGuiMod_Alt, (k->modifiers & SDL_KMOD_ALT) != 0);
    io.AddKeyEvent(ImGuiMod_Super, (k->modifiers & SDL_KMOD_GUI) != 0);
    const ImGuiKey key = doredo::rmlui::imgui_key(k->keycode);
    if (key != ImGuiKey_None) io.AddKeyEvent(key, k->pressed);
    return;
  }
  if (const auto* t = event.payload.get_if<doredo::input::TextInput>()) {
    // Dear ImGui decodes to letters itself, a bad byte to the replacement letter; the field
    // holds one line, so line breaks add nothing.
    std::string typed;
    for (const char c : t->text) {
      if (c != '\n' && c != '\r' && c != '\0') typed += c;
    }
    if (!typed.empty()) io.AddInputCharactersUTF8(typed.c_str());
  }
}

bool UiCanvas::field_typing() const {
  Current current(m_context);
  return !GImGui->InputEventsQueue.empty();
}

void UiCanvas::edit_field(RmlElement* field) {
  if (m_list == nullptr) return;
  if (field == nullptr) {
    m_field = nullptr;
    m_editing = false;
    return;
  }
  const UiRect box = field->box(UiBox::Content);
  const long max = max_letters(*field);
  ImGui::SetNextWindowPos(ImVec2(box.left, box.top));
  ImGui::SetNextWindowSize(ImVec2(std::max(box.width, 1.0f), std::max(box.height, 1.0f)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, std::max(0.0f, (box.height - kFontSize) / 2)));
  ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
  ImGui::Begin("##vask_field", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollWithMouse);
  const ImGuiID id = ImGui::GetID("##value");
  // Focus gone straight from one field to another: the one field of Dear ImGui's still
  // edits the first, whose text must not reach the second.
  if (m_field != field && ImGui::GetActiveID() == id) ImGui::ClearActiveID();
  ImGuiInputTextState* state = ImGui::GetInputTextState(id);
  const bool active = ImGui::GetActiveID() == id && state != nullptr && m_field == field;
  const std::string value = field->value();
  bool reload = false;
  if (!active) {
    // The field starts from the document's value; Dear ImGui takes it from the next frame.
    m_buffer = clean_utf8(value, max);
    ImGui::SetKeyboardFocusHere();
  } else if (value != m_written) {
    m_buffer = clean_utf8(value, max);
    reload = true;
  }
  // Focus from the document, unlike Dear ImGui's tabbing, puts the caret at the end.
  if (active && !m_editing) reload = true;
  if (active && (reload || field->select_all_pending())) {
    if (field->select_all_pending()) {
      field->take_select_all();
      state->ReloadUserBufAndSelectAll();
    } else {
      state->ReloadUserBufAndMoveToEnd();
    }
  }
  m_field = field;
  m_editing = active;
  ImGui::SetNextItemWidth(-FLT_MIN);
  FieldEdit edit{&m_buffer, max};
  ImGui::InputText("##value", m_buffer.data(), m_buffer.capacity() + 1,
                   ImGuiInputTextFlags_CallbackResize | ImGuiInputTextFlags_CallbackEdit, field_callback, &edit);
  const bool escaped = ImGui::IsItemDeactivated() && ImGui::IsKeyPressed(ImGuiKey_Escape, false);
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
  m_buffer.resize(std::strlen(m_buffer.c_str()));
  // Escape gives the focus back and keeps the value: Dear ImGui's field would go back to
  // what it held when it took the focus, losing what was typed and set since.
  if (escaped) {
    m_written = value;
    field->blur();
    return;
  }
  m_written = clean_utf8(m_buffer, max);
  if (active && m_written != value) field->set_value(m_written);
  if (!active) m_written = value;
}

void UiCanvas::sync_text_input(const RmlElement* field, int content_width, int content_height) {
  if (field == nullptr) {
    if (m_textInput) doredo::rmlui::deactivate_keyboard();
    m_textInput = false;
    m_caret = {-1, -1, -1, -1};
    return;
  }
  // Dear ImGui says where its caret is once the field edits; until then, the field's start.
  const UiRect content = field->box(UiBox::Content);
  UiRect caret{content.left, content.top, 1, content.height};
  {
    Current current(m_context);
    const ImGuiPlatformImeData& ime = GImGui->PlatformImeData;
    if (ime.WantVisible) caret = {ime.InputPos.x, ime.InputPos.y, 1, ime.InputLineHeight};
  }
  if (m_textInput && caret == m_caret) return;
  // Without a window (tools, tests) there is nothing to place the area in.
  const DoredoWindowSize window =
      doredo::window::get_sdl_window() != nullptr ? doredo::window::get_window_size() : DoredoWindowSize{};
  doredo::rmlui::activate_keyboard(window, content_width, content_height, caret.left, caret.top, caret.height);
  m_textInput = true;
  m_caret = caret;
}

void connect(UiPresenter& presenter, UiCanvas& canvas) {
  presenter.set_text_measure(&canvas);
  presenter.set_cursor_hook([](bool pointer) { doredo::rmlui::set_mouse_cursor(pointer ? "pointer" : "default"); });
  presenter.set_texture_release([&canvas](std::string_view source) { canvas.release_texture(source); });
  presenter.set_font_loader([&canvas](std::string_view path, bool fallback, int face, int weight) {
    return canvas.load_font_face(path, fallback, face, weight);
  });
  canvas.set_clipboard([] { return doredo::rmlui::clipboard_text(); },
                       [](std::string_view text) { doredo::rmlui::set_clipboard_text(text); });
  presenter.set_field_input([&canvas](const doredo::input::InputEvent& event) { canvas.field_input(event); });
  presenter.set_field_typing([&canvas] { return canvas.field_typing(); });
  presenter.set_after_paint([&canvas](RmlDocument& document) {
    const RmlElement* focused = document.focused_element();
    if (focused != nullptr && focused->visible()) canvas.draw_focus_ring(focused->box(UiBox::Border));
  });
}

const ImDrawData* draw_frame(UiPresenter& presenter, UiCanvas& canvas, const doredo::rmlui::Metrics& metrics,
                             doredo::rmlui::RenderInterface* renderer) {
  presenter.set_dimensions(metrics.width, metrics.height);
  presenter.set_dp_ratio(metrics.dpRatio);
  // What the last frame's field took lets a click held behind it through, before this
  // frame lays the page out.
  presenter.release_held_input();
  canvas.begin(metrics.width, metrics.height, renderer);
  presenter.frame();
  RmlElement* field = nullptr;
  for (RmlDocument* document : presenter.shown_now()) {
    RmlElement* focused = document->focused_element();
    if (focused != nullptr && focused->tag() == "input" && focused->visible()) field = focused;
  }
  canvas.edit_field(field);
  canvas.sync_text_input(field, metrics.width, metrics.height);
  return canvas.end();
}

void attach_to_target(UiPresenter& presenter, UiCanvas& canvas) {
  connect(presenter, canvas);
  doredo::rmlui::set_painter(
      [&presenter, &canvas](const doredo::rmlui::Metrics& metrics, doredo::rmlui::RenderInterface& renderer) {
        return draw_frame(presenter, canvas, metrics, &renderer);
      });
  doredo::rmlui::set_pointer_leave([&presenter] { presenter.pointer_leave(); });
}

}  // namespace vask::ui
