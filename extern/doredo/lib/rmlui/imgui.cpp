// The panel's Dear ImGui context: start-up with the SDL3 back end and our renderer (or SDL's
// 2D renderer), the input layer, frame begin, the freeze that hands a frame and its texture
// work to the render worker, panel textures and the cursor flag.
#include "doredo/imgui.hpp"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "doredo/gfx/render_worker.hpp"
#include "doredo/input/router.hpp"
#include "doredo/io.hpp"
#include "doredo/log.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/window.hpp"
#include "imgui_frozen.hpp"
#include "imgui_impl_sdl3.h"
#include "imgui_internal.h"
#include "imgui_impl_sdlrenderer3.h"

namespace doredo::imgui {
namespace {

constexpr Module Log("doredo::imgui");

// Decided once in initialize from whether the window has an SDL_Renderer. Each later step branches
// on it, from new_frame and freeze to render, process_event and add_texture, so it must not change
// while a context is live.
bool g_useSdlRenderer = false;
// The window scale of the last new_frame. 0 means no frame has run yet, which keeps the first
// frame from counting as a scale change.
float g_scale = 0;
// Path of the settings file. When it is empty, load_settings and save_settings leave the disk
// alone.
std::string g_imguiSettings;
// Dear ImGui keeps only the pointer given to io.LogFilename, so the string lives here for as long
// as the context does.
std::string g_imguiLog;
// Textures made by add_texture on the SDL renderer path. They are owned here and released in
// shutdown, not one by one.
std::vector<SDL_Texture*> g_sdlTextures;
input::LayerId g_inputLayer = 0;
// True only while the no-cursor-change flag was set by set_cursor_managed, so that a flag set
// elsewhere is never cleared here.
bool g_cursorManaged = false;
uint32_t g_rebuilds = 0;
// Set only when initialize found a window. It guards the SDL3 back end's calls, which need its
// init to have run.
bool g_backendsRunning = false;
// The panels' positions and sizes: a few kilobytes, so anything far larger is not ours.
constexpr uintmax_t kMaxSettingsBytes = 1u << 20;

// A focused text field counts as wanting the keyboard even when the capture flag is off.
bool keyboard_wanted() {
  const ImGuiIO& io = ImGui::GetIO();
  return io.WantCaptureKeyboard || io.WantTextInput;
}

// Answers from the capture flags, which Dear ImGui recomputes in NewFrame, so the answer is the
// state as of the latest frame.
bool layer_captures(const input::InputSource& source, void*) {
  if (ImGui::GetCurrentContext() == nullptr) return false;
  switch (source.kind) {
    case input::InputSource::Kind::Keyboard: return keyboard_wanted();
    case input::InputSource::Kind::Mouse: return ImGui::GetIO().WantCaptureMouse;
    default: return false;
  }
}

// Feeds the event to Dear ImGui first and only then decides whether it goes further. Mouse events
// that Dear ImGui does not want are still passed on after it has seen them, so hover and button
// state stay current.
input::EventResult layer_event(const input::InputEvent& event, void*) {
  if (ImGui::GetCurrentContext() == nullptr) return input::EventResult::Pass;
  const bool keyboard = event.source.kind == input::InputSource::Kind::Keyboard;
  const bool mouse = event.source.kind == input::InputSource::Kind::Mouse;
  if (!keyboard && !mouse) return input::EventResult::Pass;
  // A cancelled source sends no matching release, so held keys or buttons are cleared here or they
  // would stay down. The event still passes, because other layers need the cancellation too.
  if (event.payload.is<input::Cancelled>()) {
    if (mouse) ImGui::GetIO().ClearInputMouse();
    if (keyboard) ImGui::GetIO().ClearInputKeys();
    return input::EventResult::Pass;
  }
  if (const SDL_Event* raw = input::detail::current_sdl_event()) process_event(*raw);
  const bool wanted = mouse ? ImGui::GetIO().WantCaptureMouse : keyboard_wanted();
  return wanted ? input::EventResult::Consume : input::EventResult::Pass;
}

// Straight-alpha RGBA of a texture request's rectangle (alpha-only atlases become white).
std::vector<uint8_t> rgba_of(ImTextureData& tex, int x, int y, int w, int h) {
  std::vector<uint8_t> out(size_t(w) * h * 4);
  for (int row = 0; row < h; ++row) {
    // Each row's address is looked up afresh, because the atlas is wider than the rectangle and
    // its rows are not contiguous for this copy. The output is tightly packed, w * 4 bytes per
    // row.
    const auto* src = static_cast<const uint8_t*>(tex.GetPixelsAt(x, y + row));
    uint8_t* dst = out.data() + size_t(row) * w * 4;
    if (tex.Format == ImTextureFormat_RGBA32) {
      std::memcpy(dst, src, size_t(w) * 4);
    } else {
      // A coverage byte of 128 becomes 255, 255, 255, 128, so the vertex colour alone tints the
      // glyph.
      for (int i = 0; i < w; ++i) dst[i * 4] = dst[i * 4 + 1] = dst[i * 4 + 2] = 255, dst[i * 4 + 3] = src[i];
    }
  }
  return out;
}

// Honours the frame's texture requests: the pixels are copied now, the device work waits
// for the render worker.
void take_texture_requests(std::vector<TextureOp>& ops) {
  for (ImTextureData* tex : ImGui::GetPlatformIO().Textures) {
    // WantDestroy falls through to the branches below; only settled records are skipped.
    if (tex->Status == ImTextureStatus_OK || tex->Status == ImTextureStatus_Destroyed) continue;
    if (tex->Status == ImTextureStatus_WantCreate) {
      TextureOp op;
      op.kind = TextureOp::Kind::Create;
      // The id is handed out here, before any device texture exists, so that freeze can write it
      // into the frame's draw commands at once. The worker creates the texture under the same id
      // later.
      op.id = renderer::next_texture_id();
      op.width = op.w = tex->Width;
      op.height = op.h = tex->Height;
      op.pixels = rgba_of(*tex, 0, 0, tex->Width, tex->Height);
      tex->SetTexID(static_cast<ImTextureID>(op.id));
      // Marking the request as done now keeps the next frame from asking again. From here on the
      // op in this frame's list is the only carrier of the pixels.
      tex->SetStatus(ImTextureStatus_OK);
      ops.push_back(std::move(op));
    } else if (tex->Status == ImTextureStatus_WantUpdates) {
      // One op for each changed rectangle. A 64 by 16 rectangle at (128, 32) carries 64 * 16 * 4 =
      // 4096 bytes, while width and height still give the whole texture's size.
      for (const ImTextureRect& r : tex->Updates) {
        TextureOp op;
        op.kind = TextureOp::Kind::Update;
        op.id = static_cast<uint64_t>(tex->TexID);
        op.width = tex->Width, op.height = tex->Height;
        op.x = r.x, op.y = r.y, op.w = r.w, op.h = r.h;
        op.pixels = rgba_of(*tex, r.x, r.y, r.w, r.h);
        ops.push_back(std::move(op));
      }
      tex->SetStatus(ImTextureStatus_OK);
    } else if (tex->Status == ImTextureStatus_WantDestroy && tex->UnusedFrames > 0) {
      // The wait for UnusedFrames above 0 keeps the texture alive while the frame being frozen may
      // still draw with it.
      TextureOp op;
      op.kind = TextureOp::Kind::Destroy;
      op.id = static_cast<uint64_t>(tex->TexID);
      ops.push_back(std::move(op));
      tex->SetTexID(ImTextureID_Invalid);
      tex->SetStatus(ImTextureStatus_Destroyed);
    }
  }
}

// Every texture Dear ImGui made is made again on the next frame.
void rebuild_device_objects() {
  // The render worker draws with the pipeline: it drops it there, between two frames.
  gfx::render_worker::enqueue_work([] { renderer::invalidate(); });
  for (ImTextureData* tex : ImGui::GetPlatformIO().Textures) {
    // Only these two states have a device texture that should come back. WantCreate has none yet,
    // and WantDestroy keeps its id so that take_texture_requests can release it.
    if (tex->Status == ImTextureStatus_OK || tex->Status == ImTextureStatus_WantUpdates) {
      TextureOp op;
      op.kind = TextureOp::Kind::Destroy;
      op.id = static_cast<uint64_t>(tex->TexID);
      // The old id is destroyed through the queue, while the replacement gets a fresh id in the
      // next freeze, so the two cannot collide.
      gfx::render_worker::enqueue_work([op = std::move(op)] { renderer::apply({op}); });
      tex->SetTexID(ImTextureID_Invalid);
      tex->SetStatus(ImTextureStatus_WantCreate);
    }
  }
  ++g_rebuilds;
}

// "imgui.ini" is read here and written by save_settings rather than by Dear ImGui itself,
// which rewrites the file in place: a crash mid-write would lose the panels' layout.
void load_settings() {
  // An empty path means no user folder was configured.
  if (g_imguiSettings.empty()) return;
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(g_imguiSettings, error);
  if (error) return;  // no file yet
  if (size > kMaxSettingsBytes) {
    Log.warn("{} is {} bytes, more than panel settings take: left unread (rewritten with the panels' layout)",
             g_imguiSettings, size);
    return;
  }
  // Held to the cap on the read itself too: the file may grow between the two looks.
  const std::optional<std::vector<uint8_t>> text = io::read_file(g_imguiSettings, kMaxSettingsBytes);
  if (!text.has_value() || text->size() > kMaxSettingsBytes) return;
  ImGui::LoadIniSettingsFromMemory(reinterpret_cast<const char*>(text->data()), text->size());
}

void save_settings() {
  ImGuiIO& io = ImGui::GetIO();
  // Cleared before the path check, so a context without a settings file does not keep raising the
  // request in each freeze.
  io.WantSaveIniSettings = false;
  if (g_imguiSettings.empty()) return;
  size_t size = 0;
  const char* text = ImGui::SaveIniSettingsToMemory(&size);
  if (!io::write_file_atomic(g_imguiSettings, std::span(reinterpret_cast<const uint8_t*>(text), size))) {
    Log.warn("could not write {}: the panels' layout is kept for the next try", g_imguiSettings);
  }
}

}  // namespace

// The pointer is into the frozen frame and is valid only as long as that frame is held.
const ImDrawData* DrawData::draw_data() const { return m_impl ? &m_impl->header : nullptr; }

int DrawData::total_vertices() const { return m_impl ? m_impl->header.TotalVtxCount : 0; }

bool has_context() { return ImGui::GetCurrentContext() != nullptr; }

uint32_t device_object_rebuilds() { return g_rebuilds; }

// Makes the context and reads the saved layout, but touches no window. initialize must follow
// before events or drawing can work.
void create_context() {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // With no file name Dear ImGui does no file access of its own and raises WantSaveIniSettings
  // instead, which freeze checks after each Render.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // A missing folder leaves the file out rather than writing it beside the program.
  g_imguiSettings.clear();
  if (g_config.userPath != nullptr && g_config.userPath[0] != '\0') {
    g_imguiSettings = std::string(g_config.userPath) + "/imgui.ini";
    load_settings();
  }
  if (g_config.cachePath != nullptr && g_config.cachePath[0] != '\0') {
    g_imguiLog = std::string(g_config.cachePath) + "/imgui.log";
    io.LogFilename = g_imguiLog.c_str();
  }
  g_scale = 0;
}

// Needs the context from create_context and does nothing without it. The input layer is registered
// even when there is no window; process_event then returns false.
void initialize() {
  if (!has_context()) return;
  SDL_Renderer* sdlRenderer = window::get_sdl_renderer();
  SDL_Window* sdlWindow = window::get_sdl_window();
  g_useSdlRenderer = sdlRenderer != nullptr;
  if (sdlWindow != nullptr) {
    if (g_useSdlRenderer) {
      ImGui_ImplSDL3_InitForSDLRenderer(sdlWindow, sdlRenderer);
      ImGui_ImplSDLRenderer3_Init(sdlRenderer);
    } else {
      ImGui_ImplSDL3_InitForOther(sdlWindow);
    }
    g_backendsRunning = true;
  }
  if (!g_useSdlRenderer) {
    ImGuiIO& io = ImGui::GetIO();
    // This renderer has no Dear ImGui back end of its own to announce it, so its abilities are
    // declared here. The textures flag makes Dear ImGui post the requests that
    // take_texture_requests answers, and the vertex offset flag allows draw commands with a
    // non-zero VtxOffset.
    io.BackendRendererName = "doredo_webgpu";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset | ImGuiBackendFlags_RendererHasTextures;
    // Bounds the growth of the font atlas to what the device can create.
    ImGui::GetPlatformIO().Renderer_TextureMaxWidth = static_cast<int>(renderer::max_texture_side());
    ImGui::GetPlatformIO().Renderer_TextureMaxHeight = static_cast<int>(renderer::max_texture_side());
  }
  input::LayerDescriptor layer;
  layer.label = "doredo.imgui";
  layer.priority = 200;
  layer.onEvent = &layer_event;
  layer.capturesSource = &layer_captures;
  g_inputLayer = input::register_layer(layer);
}

void shutdown() {
  // The layer goes first, so no input event is routed here while the context is being taken down.
  if (g_inputLayer != 0) input::unregister_layer(g_inputLayer);
  g_inputLayer = 0;
  if (!has_context()) return;
  if (g_backendsRunning) {
    // The back ends close while the context still exists, since their state hangs off it, and in
    // the reverse order of their start-up.
    if (g_useSdlRenderer) ImGui_ImplSDLRenderer3_Shutdown();
    ImGui_ImplSDL3_Shutdown();
    g_backendsRunning = false;
  }
  ImGuiIO& io = ImGui::GetIO();
  io.BackendRendererName = nullptr;
  io.BackendFlags &= ~(ImGuiBackendFlags_RendererHasVtxOffset | ImGuiBackendFlags_RendererHasTextures);
  // The records are only marked as gone, with no Destroy ops queued, because renderer::shutdown
  // below ends the device side as a whole.
  for (ImTextureData* tex : ImGui::GetPlatformIO().Textures) {
    tex->SetTexID(ImTextureID_Invalid);
    tex->SetStatus(ImTextureStatus_Destroyed);
  }
  // SettingsLoaded is set by the first NewFrame or by a successful load. Without either, saving
  // would overwrite the stored layout with an empty one.
  if (ImGui::GetCurrentContext()->SettingsLoaded) save_settings();
  ImGui::DestroyContext();
  for (SDL_Texture* texture : g_sdlTextures) SDL_DestroyTexture(texture);
  g_sdlTextures.clear();
  // Queued work still calls into the renderer, so the queue is drained before the renderer is shut
  // down.
  gfx::render_worker::synchronize();
  renderer::shutdown();
  g_cursorManaged = false;
  g_scale = 0;
}

// Starts a frame that freeze must end. Display size is in window units and the scale maps it to
// pixels: 1280 units on a 2560 pixel framebuffer give 2.0. A zero side falls back to 1 rather than
// dividing by zero.
void new_frame(const DoredoWindowSize& size) {
  if (!has_context()) return;
  ImVec2 display(static_cast<float>(size.width), static_cast<float>(size.height));
  ImVec2 scale(size.width > 0 ? float(size.native_fb_width) / float(size.width) : 1.0f,
               size.height > 0 ? float(size.native_fb_height) / float(size.height) : 1.0f);
  if (g_useSdlRenderer) {
    SDL_Renderer* r = window::get_sdl_renderer();
    float sx = 0, sy = 0;
    if (r != nullptr && SDL_GetRenderScale(r, &sx, &sy) && sx > 0 && sy > 0 &&
        (std::abs(sx - 1) > 0.0001f || std::abs(sy - 1) > 0.0001f)) {
      int w = 0, h = 0;
      SDL_GetCurrentRenderOutputSize(r, &w, &h);
      // With a render scale set, SDL multiplies the coordinates itself, so the panel lays out in
      // the scaled-down space: a 2560 pixel output at scale 2 gives a display width of 1280.
      scale = ImVec2(sx, sy);
      display = ImVec2(float(w) / sx, float(h) / sy);
    }
    ImGui_ImplSDLRenderer3_NewFrame();
    g_scale = size.scale;
  } else {
    if (size.scale != g_scale) {
      // Going from 1.0 to 1.5 rebuilds the textures; going from 0 does not, as that is the first
      // frame.
      if (g_scale > 0) rebuild_device_objects();
      g_scale = size.scale;
    }
  }
  if (g_backendsRunning) ImGui_ImplSDL3_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  // Written after the SDL3 back end's NewFrame, which fills in the same two fields from the
  // window, and before ImGui::NewFrame reads them.
  io.DisplaySize = display;
  io.DisplayFramebufferScale = scale;
  ImGui::NewFrame();
}

// Ends the frame and copies what it needs for drawing, so the context can start the next one while
// the worker draws this one. An empty DrawData means there was nothing to freeze.
DrawData freeze() {
  if (!has_context()) return {};
  // WithinFrameScope is true only between NewFrame and the frame's end, so a second freeze without
  // a new_frame returns empty instead of rendering twice.
  if (ImGui::GetFrameCount() == 0 || ImGui::GetCurrentContext()->WithinFrameScope == false) return {};
  ImGui::Render();
  if (ImGui::GetIO().WantSaveIniSettings) save_settings();
  ImDrawData* source = ImGui::GetDrawData();
  if (source == nullptr) return {};
  source->FramebufferScale = ImGui::GetIO().DisplayFramebufferScale;
  auto impl = std::make_shared<DrawData::Impl>();
  // Texture requests are settled before the lists are copied, because the copies below need final
  // texture ids. The SDL path does its texture work right here; the other path only records it.
  if (g_useSdlRenderer) {
    for (ImTextureData* tex : ImGui::GetPlatformIO().Textures) {
      if (tex->Status != ImTextureStatus_OK) ImGui_ImplSDLRenderer3_UpdateTexture(tex);
    }
  } else {
    take_texture_requests(impl->textureOps);
  }
  ImDrawData& header = impl->header;
  header.Valid = source->Valid;
  header.TotalIdxCount = source->TotalIdxCount;
  header.TotalVtxCount = source->TotalVtxCount;
  header.DisplayPos = source->DisplayPos;
  header.DisplaySize = source->DisplaySize;
  header.FramebufferScale = source->FramebufferScale;
  header.OwnerViewport = source->OwnerViewport;
  // Left null so that drawing never walks the context's live texture list.
  header.Textures = nullptr;
  for (const ImDrawList* list : source->CmdLists) {
    std::unique_ptr<ImDrawList, ListDeleter> copy(list->CloneOutput());
    // The copy leaves the context's list of lists: it may die on the render worker, or after
    // the context.
    copy->_SetDrawListSharedData(nullptr);
    // CloneOutput copies commands, indices and vertices but not the callback data, so that buffer
    // is copied separately.
    copy->_CallbacksDataBuf = list->_CallbacksDataBuf;
    for (ImDrawCmd& cmd : copy->CmdBuffer) {
      if (cmd.UserCallback != nullptr && cmd.UserCallbackDataOffset >= 0) {
        // The pointer still aims into the original list's buffer, so it is rebuilt from the
        // offset: 16 becomes the copy's Data + 16. A negative offset marks a pointer the caller
        // supplied, which is kept as it is.
        cmd.UserCallbackData = copy->_CallbacksDataBuf.Data + cmd.UserCallbackDataOffset;
      }
      // The live texture records change with the next frame; the copy keeps their ids.
      if (cmd.UserCallback == nullptr) cmd.TexRef = ImTextureRef(cmd.GetTexID());
    }
    // listPointers only refers to the lists; the lists member owns them. Moving the unique_ptr
    // leaves the address unchanged.
    impl->listPointers.push_back(copy.get());
    impl->lists.push_back(std::move(copy));
  }
  header.CmdLists = impl->listPointers;
  header.CmdListsCount = impl->listPointers.Size;
  return DrawData(std::move(impl));
}

// Draws a frozen frame. The SDL path clears, draws and presents by itself and ignores the pass.
void render(WGPURenderPassEncoder pass, const DrawData& data) {
  const DrawData::Impl* impl = data.impl();
  if (impl == nullptr) return;
  if (g_useSdlRenderer) {
    if (impl->header.CmdListsCount == 0) return;
    SDL_Renderer* r = window::get_sdl_renderer();
    if (r == nullptr) return;
    SDL_RenderClear(r);
    ImGui_ImplSDLRenderer3_RenderDrawData(const_cast<ImDrawData*>(&impl->header), r);
    SDL_RenderPresent(r);
    return;
  }
  // Applied before the early return below, even with no pass or nothing to draw: the requests are
  // already marked as done, so skipped ops would never be sent again and later frames would name
  // textures that do not exist.
  renderer::apply(impl->textureOps);
  if (impl->header.CmdListsCount == 0 || pass == nullptr) return;
  webgpu::api().wgpuRenderPassEncoderPushDebugGroup(pass, {"Doredo: Dear Imgui", WGPU_STRLEN});
  renderer::draw(pass, impl->header);
  webgpu::api().wgpuRenderPassEncoderPopDebugGroup(pass);
}

bool process_event(const SDL_Event& event) {
  if (!has_context() || !g_backendsRunning) return false;
  if (g_useSdlRenderer && window::get_sdl_renderer() != nullptr) {
    // The conversion rewrites coordinates in place, so it works on a copy and the caller's event
    // stays in window coordinates. It matches the render scale used in new_frame.
    SDL_Event copy = event;
    SDL_ConvertEventToRenderCoordinates(window::get_sdl_renderer(), &copy);
    return ImGui_ImplSDL3_ProcessEvent(&copy);
  }
  return ImGui_ImplSDL3_ProcessEvent(&event);
}

void set_cursor_managed(bool managed) {
  if (!has_context()) return;
  ImGuiIO& io = ImGui::GetIO();
  if (managed) {
    // The flag is already set, either by an earlier call or by someone else. Returning without
    // claiming it means a later call with false leaves a foreign flag alone.
    if ((io.ConfigFlags & ImGuiConfigFlags_NoMouseCursorChange) != 0) return;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    g_cursorManaged = true;
  } else if (g_cursorManaged) {
    io.ConfigFlags &= ~ImGuiConfigFlags_NoMouseCursorChange;
    g_cursorManaged = false;
  }
}

// Expects width * height * 4 bytes of RGBA and reads them before returning, so the caller may free
// them afterwards. Every refusal returns ImTextureID_Invalid.
ImTextureID add_texture(int width, int height, const uint8_t* pixels) {
  if (!has_context() || pixels == nullptr) return ImTextureID_Invalid;
  // A side of 0 or past the device's limit would be a fatal validation error on the
  // device; the byte count is taken in 64 bits.
  const uint32_t limit = g_useSdlRenderer ? 16384u : renderer::max_texture_side();
  // The signs are tested first, since a negative side cast to uint32_t would turn into a huge
  // number.
  if (width <= 0 || height <= 0 || uint32_t(width) > limit || uint32_t(height) > limit) {
    Log.error("Refused a panel texture of {}x{}: beyond the device's limit of {}", width, height, limit);
    return ImTextureID_Invalid;
  }
  if (g_useSdlRenderer) {
    // ABGR8888 names the packed 32-bit order; on a little-endian machine its bytes lie in memory
    // as R, G, B, A.
    SDL_Texture* texture = SDL_CreateTexture(window::get_sdl_renderer(), SDL_PIXELFORMAT_ABGR8888,
                                             SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr) return ImTextureID_Invalid;
    SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
    SDL_SetTextureScaleMode(texture, SDL_SCALEMODE_LINEAR);
    g_sdlTextures.push_back(texture);
    return static_cast<ImTextureID>(reinterpret_cast<uintptr_t>(texture));
  }
  // The id is returned at once, though the worker creates the texture later. Queue order makes it
  // usable in the next frame.
  const uint64_t id = renderer::next_texture_id();
  // The worker runs after this call returns, so it needs its own pixels. In 32 bits a 32768 by
  // 32768 texture would come to 2^32 bytes and wrap to 0.
  std::vector<uint8_t> copy(pixels, pixels + uint64_t(width) * uint64_t(height) * 4);
  // The upload enters the render worker's queue ahead of every later frame.
  gfx::render_worker::enqueue_work(
      [id, width, height, copy = std::move(copy)] { renderer::create_texture(id, width, height, copy.data()); });
  return static_cast<ImTextureID>(id);
}

}  // namespace doredo::imgui

extern "C" ImTextureID doredo_imgui_add_texture(int width, int height, const uint8_t* pixels) {
  return doredo::imgui::add_texture(width, height, pixels);
}
