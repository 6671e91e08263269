// The platform layer's flat interface: start-up with the back-end walk, the per-frame event
// pump, frame begin and end, the getters and setters, and shutdown; and the presentation
// of each finished frame on the render worker.
#include "doredo/gfx/platform.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include <SDL3/SDL.h>

#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/kept_steps.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/gfx/render_worker.hpp"
#include "doredo/gfx/smooth_camera.hpp"
#include "doredo/gfx/smoothing.hpp"
#include "doredo/gx/fifo.hpp"
#include "doredo/gx/texture.hpp"
#include "doredo/gx/viewport.hpp"
#include "doredo/input/gamepad.hpp"
#include "doredo/log.hpp"
#include "doredo/smooth.hpp"
#include "doredo/system_info.hpp"
#include "doredo/thread.hpp"
#include "doredo/time.hpp"
#include "doredo/vask_dump.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "doredo/webgpu/gpu_cache.hpp"
#include "doredo/webgpu/gpu_prof.hpp"
#include "doredo/window.hpp"

namespace doredo::platform {
namespace {

constexpr Module Log("doredo");

// The order choose_backend walks, first success wins, with the null back-end as the last resort.
// doredo_get_available_backends returns a pointer to this same array, so it has to keep static
// storage.
constexpr DoredoBackend PreferredBackendOrder[] = {BACKEND_D3D12, BACKEND_VULKAN, BACKEND_D3D11, BACKEND_NULL};

// Set at the end of doredo_initialize and cleared by the first doredo_update, which starts the
// gamepad layer at that point.
bool g_initialFrame = false;
// Advances only while the resize stress period is above zero, because the increment sits behind
// that test in doredo_update.
uint64_t g_updateCount = 0;
uint64_t g_resizeCount = 0;

// The resolved texts live as long as the process: g_config points into them.
std::string& kept_text(int which) {
  // Slots as doredo_initialize fills them: 0 application name, 1 user path, 2 cache path, 3
  // resources path. The index is not range-checked, so a new text needs a larger array.
  static std::string texts[4];
  return texts[which];
}

// Storing into a slot again invalidates the pointer handed out for it before. The value arrives as
// its own string, so even a text that points into the slot being replaced has been copied before
// the assignment.
const char* keep(int which, std::string value) {
  kept_text(which) = std::move(value);
  return kept_text(which).c_str();
}

std::string pref_path(const char* app) {
  // SDL allocates this string and leaves it to the caller, hence the copy and the SDL_free. A
  // failed lookup gives null, which becomes an empty path, and SDL_free accepts null.
  char* path = SDL_GetPrefPath(nullptr, app);
  std::string out = path != nullptr ? path : "";
  SDL_free(path);
  return out;
}

uint64_t resize_stress_period() {
  // Read from the environment once, at the first call; later changes to the variable have no
  // effect. "120" gives 120, while "abc", "-5" and an unset variable give 0, which turns the
  // stress run off.
  static const uint64_t period = [] {
    const char* text = std::getenv("VASK_RESIZE_STRESS");
    if (text == nullptr) return uint64_t{0};
    const long long value = std::strtoll(text, nullptr, 10);
    return value > 0 ? static_cast<uint64_t>(value) : uint64_t{0};
  }();
  return period;
}

}  // namespace

bool backend_available(DoredoBackend backend) {
  switch (backend) {
    case BACKEND_D3D11:
    case BACKEND_D3D12:
    case BACKEND_METAL: return false;
    // BACKEND_AUTO also lands here and counts as available, so callers have to filter it out
    // before asking; choose_backend does so.
    default: return true;
  }
}

const char* backend_name(DoredoBackend backend) {
  switch (backend) {
    case BACKEND_AUTO: return "Auto";
    case BACKEND_D3D11: return "D3D11";
    case BACKEND_D3D12: return "D3D12";
    case BACKEND_METAL: return "Metal";
    case BACKEND_VULKAN: return "Vulkan";
    case BACKEND_OPENGL: return "OpenGL";
    case BACKEND_OPENGLES: return "OpenGLES";
    case BACKEND_WEBGPU: return "WebGPU";
    case BACKEND_NULL: return "Null";
  }
  // Reached only by a value outside the listed enumerators. With no default label in the switch,
  // compilers can warn when a new enumerator is missing.
  return "unknown";
}

// Tries the requested back-end first, then the preferred order, and leaves the window of the
// winner open. With Auto requested, D3D12 is skipped and Vulkan is tried; if its window opens but
// its device does not start, that window is destroyed, D3D11 is skipped and Null is tried. An
// empty result means that Null failed as well.
std::optional<DoredoBackend> choose_backend(DoredoBackend desired, bool allowCpu, const BackendSteps& steps) {
  const auto attempt = [&](DoredoBackend backend) {
    if (!backend_available(backend)) {
      // Trying would only fail inside the GPU library; say so plainly and go on.
      Log.info("Backend {} is not available on this system, skipping it", backend_name(backend));
      return false;
    }
    if (!steps.createWindow(backend)) return false;
    if (steps.startDevice(backend, allowCpu)) return true;
    // The window was made for this back-end, so it has to go before the next attempt creates its
    // own. A failed createWindow returns earlier and has nothing to undo.
    steps.destroyWindow();
    return false;
  };
  // Auto is a request for the walk and not a back-end to start, and backend_available would let it
  // through.
  if (desired != BACKEND_AUTO && attempt(desired)) return desired;
  for (const DoredoBackend backend : PreferredBackendOrder) {
    if (attempt(backend)) return backend;
  }
  return std::nullopt;
}

}  // namespace doredo::platform

// ---- Presentation ------------------------------------------------------------------------

namespace doredo::present {
namespace {

constexpr Module Log("doredo");

// The longest acquire, submit and present calls since the last reset, in nanoseconds. They are
// atomic so that timing_maxima can read and clear them while another thread raises them.
std::atomic<uint64_t> g_acquireMaxNs{0};
std::atomic<uint64_t> g_submitMaxNs{0};
std::atomic<uint64_t> g_presentMaxNs{0};
std::atomic<uint64_t> g_presented{0};

// The window layer of the last smoothed step (render worker only): the pictures made
// between steps are shown, and dumped, with the UI and panel that step had.
WindowLayer g_keptLayer;

void raise(std::atomic<uint64_t>& max, uint64_t value) {
  uint64_t seen = max.load();
  // A failed exchange reloads seen, so the loop ends once the value is stored or another thread
  // has stored one at least as large. With max 5 and value 8, a rival write of 9 makes seen 9, the
  // loop stops and 9 stays.
  while (value > seen && !max.compare_exchange_weak(seen, value)) {
  }
}

// WGPU_STRLEN marks the text as null-terminated. The view does not own it, so the text has to
// outlive the call that takes the descriptor.
WGPUStringView label(const char* text) { return WGPUStringView{text, WGPU_STRLEN}; }

// The game present viewport for the current surface: the picture fitted below the inset.
webgpu::Viewport game_viewport() {
  const auto& surface = webgpu::graphics_config().surfaceConfiguration;
  const auto& source = webgpu::present_source();
  return webgpu::calculate_game_present_viewport(surface.width, surface.height, source.size.width, source.size.height);
}

wgpu::CommandEncoder make_encoder(const char* text) {
  WGPUCommandEncoderDescriptor desc{};
  desc.label = label(text);
  // Acquire takes over the reference the C call returns without adding one, so the wrapper's
  // destructor releases the encoder.
  return wgpu::CommandEncoder::Acquire(webgpu::api().wgpuDeviceCreateCommandEncoder(webgpu::device().Get(), &desc));
}

// Finishes the encoder into a command buffer of that label and submits it on the queue.
void submit_encoder(const wgpu::CommandEncoder& encoder, const char* text) {
  WGPUCommandBufferDescriptor desc{};
  desc.label = label(text);
  const wgpu::CommandBuffer commands =
      wgpu::CommandBuffer::Acquire(webgpu::api().wgpuCommandEncoderFinish(encoder.Get(), &desc));
  WGPUCommandBuffer handle = commands.Get();
  webgpu::api().wgpuQueueSubmit(webgpu::queue().Get(), 1, &handle);
}

// A picture between two steps: the kept step drawn again, blended by the planner.
smooth::Blend encode_in_between(float fraction, bool always) {
  wgpu::CommandEncoder encoder = make_encoder("Smoothing in-between encoder");
  uint32_t reaimed = 0;
  bool drew = false;
  // Both reaimed and drew are filled in by this call. Only drew decides on the submission; without
  // it the encoder is dropped unfinished and the game picture stays as it was.
  const uint32_t draws = gfx::encode_kept_step_blended(encoder, fraction, reaimed, always, drew);
  if (drew) submit_encoder(encoder, "Smoothing in-between");
  return {draws, drew, reaimed != 0};
}

// The UI target beside a dumped picture, when it holds the whole window picture (the UI is
// not blended over the game picture but drew it as its background): the file is the
// picture's name with "ui" before its ".ppm". Thumbnails take the game picture alone.
void dump_ui(const wgpu::CommandEncoder& encoder, const WindowLayer& layer, const std::string& path,
             dump::AfterSubmit& afterSubmit) {
  // A UI layer in overlay mode holds no game picture, so a file of it alone would not show the
  // window; nothing is written then, nor when there is no UI target.
  if (!layer.ui.bindGroup || layer.ui.overlay || !layer.ui.target.texture) return;
  if (path.starts_with("thumb:")) return;
  const size_t ext = path.rfind(".ppm");
  // "shot_step.ppm" becomes "shot_stepui.ppm". A path without the extension keeps its whole text,
  // so "shot" becomes "shotui.ppm".
  const std::string file = (ext == std::string::npos ? path : path.substr(0, ext)) + "ui.ppm";
  dump::vask_dump_texture(encoder.Get(), layer.ui.target.texture.Get(), file, afterSubmit);
}

// A picture between two smoothing steps to a file, after its blend: the present source
// copied in an encoder of its own, written once the GPU has mapped the copy.
void dump_smoothing_picture(const char* path) {
  // A null or empty path means that no dump was asked for; present_step, for one, is handed the
  // empty text of an unset prefix.
  if (path == nullptr || path[0] == '\0') return;
  wgpu::CommandEncoder encoder = make_encoder("Smoothing dump encoder");
  std::vector<std::function<void()>> afterSubmit;
  dump::vask_dump_texture(encoder.Get(), webgpu::present_source().texture.Get(), path, afterSubmit);
  dump_ui(encoder, g_keptLayer, path, afterSubmit);
  // The submission has to come before the callbacks, as they wait for a copy that does not run
  // until its commands are on the queue.
  submit_encoder(encoder, "Smoothing dump");
  for (const auto& callback : afterSubmit) {
    if (callback) callback();
  }
}

smooth::KeptState kept_state() {
  switch (gfx::kept_step_state()) {
    case gfx::KeptStep::Replayable: return smooth::KeptState::Replayable;
    case gfx::KeptStep::KeptEfb: return smooth::KeptState::EfbKept;
    case gfx::KeptStep::Resized: return smooth::KeptState::Resized;
    case gfx::KeptStep::Stale: return smooth::KeptState::Stale;
    // None shares the final return with any value the switch does not list, so an unknown state
    // counts as nothing kept.
    case gfx::KeptStep::None: break;
  }
  return smooth::KeptState::None;
}

int64_t smoothing_idle_tick() noexcept { return static_cast<int64_t>(smooth::idle_tick()); }

// The planner's share of the flat statistics record.
void fill_planner_stats(DoredoSmoothStats& out) {
  // One copy of the planner's counters serves the whole record. The restores and capture copies
  // are not part of it; the planner_stats hook sets those itself.
  const gfx::smooth_camera::Stats s = gfx::smooth_camera::stats();
  out.cameras = s.cameras;
  for (int i = 0; i < DOREDO_SMOOTH_CUT_COUNT; ++i) out.cuts[i] = s.cuts[i];
  out.reaimedBlocks = s.blocks, out.looseBlocks = s.looseBlocks, out.overflowBlocks = s.overflow;
  out.blendBytes = s.bytes;
  out.modelTagged = s.modelTagged, out.modelUntagged = s.modelUntagged, out.modelMatched = s.modelMatched;
  out.modelMoved = s.modelMoved, out.modelSnapped = s.modelSnapped, out.modelHeld = s.modelHeld;
  out.modelsSnapped = s.modelsSnapped, out.modelBorrowed = s.modelBorrowed, out.texFollows = s.texFollows;
  out.modelBlockWrites = s.modelBlockWrites, out.looseSameFrustum = s.looseSameFrustum;
  out.looseTagged = s.looseTagged;
  out.particleTagged = s.particleTagged, out.particleBlended = s.particleBlended, out.particleNew = s.particleNew;
  out.particleReused = s.particleReused, out.particleJumped = s.particleJumped, out.particleHeld = s.particleHeld;
  out.scrollBlended = s.scrollBlended, out.scrollWrapped = s.scrollWrapped, out.scrollSnapped = s.scrollSnapped;
  out.scrollUnsteady = s.scrollUnsteady, out.lockedBlocks = s.lockedBlocks;
  out.p2Tagged = s.p2Tagged, out.p2Blended = s.p2Blended, out.p2New = s.p2New, out.p2Swapped = s.p2Swapped;
  out.p2Written = s.p2Written, out.p2VtxDraws = s.p2VtxDraws, out.p2VtxSnapped = s.p2VtxSnapped;
  out.p2MtxBlocks = s.p2MtxBlocks, out.p2VtxWritten = s.p2VtxWritten, out.p2NoSpan = s.p2NoSpan;
  out.twoStepBlocks = s.twoStepBlocks, out.twoStepModels = s.twoStepModels;
  out.colorBlended = s.colorBlended, out.colorHeld = s.colorHeld, out.cornerParticles = s.cornerParticles;
}

void set_present_viewport(WGPURenderPassEncoder pass, const webgpu::Viewport& vp, uint32_t w, uint32_t h) {
  webgpu::api().wgpuRenderPassEncoderSetViewport(pass, vp.left, vp.top, vp.width, vp.height, vp.znear, vp.zfar);
  // The viewport keeps its fractional edges, while the scissor is whole pixels cut to the surface,
  // because WebGPU rejects a scissor rectangle that reaches outside the attachment.
  const Scissor s = present_scissor(vp, w, h);
  webgpu::api().wgpuRenderPassEncoderSetScissorRect(pass, s.x, s.y, s.width, s.height);
}

WGPURenderPassColorAttachment attachment(WGPUTextureView view, WGPULoadOp load) {
  WGPURenderPassColorAttachment a{};
  a.view = view;
  // A zeroed field would mean slice 0, which WebGPU accepts only for 3D views; a 2D view needs the
  // explicit undefined value.
  a.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
  a.loadOp = load;
  a.storeOp = WGPUStoreOp_Store;
  // Used only when the load operation is a clear; a pass that loads ignores it.
  a.clearValue = {0.0, 0.0, 0.0, 0.0};
  return a;
}

// The smoothing's test wipe: the game picture cleared to magenta before a picture between
// steps is blended over it, so that whatever the blend leaves undrawn shows.
void wipe_game_picture() {
  const webgpu::TextureWithSampler& target = webgpu::frame_buffer();
  if (!target.view) return;
  // With multisampling the resolved copy is passed along as the resolve target, so the wipe
  // reaches both textures. With one sample there is nothing to resolve and the view stays null.
  const WGPUTextureView resolve =
      webgpu::graphics_config().msaaSamples > 1 ? webgpu::frame_buffer_resolved().view.Get() : nullptr;
  webgpu::clear_view(target.view.Get(), resolve, WGPUColor{1.0, 0.0, 1.0, 1.0}, "Smoothing test wipe");
}

// The panel's pass over the whole surface, loading what the picture passes left.
void encode_panel_pass(const wgpu::CommandEncoder& encoder, const wgpu::TextureView& view, const PanelFrame& panel,
                       uint32_t w, uint32_t h, const char* name, const char* profileName) {
  const webgpu::Api& a = webgpu::api();
  WGPURenderPassColorAttachment target = attachment(view.Get(), WGPULoadOp_Load);
  WGPURenderPassDescriptor desc{};
  desc.label = label(name);
  desc.colorAttachmentCount = 1;
  desc.colorAttachments = &target;
  // A null profile name leaves the pass without timestamps, as the overlay frames ask for.
  if (profileName != nullptr) desc.timestampWrites = webgpu::gpu_prof::pass_writes(profileName);
  const wgpu::RenderPassEncoder pass =
      wgpu::RenderPassEncoder::Acquire(a.wgpuCommandEncoderBeginRenderPass(encoder.Get(), &desc));
  a.wgpuRenderPassEncoderSetViewport(pass.Get(), 0, 0, static_cast<float>(w), static_cast<float>(h), 0, 1);
  // The pass is opened and closed even without a panel or a draw hook; it then loads and stores
  // the picture unchanged.
  if (panel && ui_hooks().drawPanel) ui_hooks().drawPanel(pass.Get(), panel);
  a.wgpuRenderPassEncoderEnd(pass.Get());
}

UiHooks& hooks_storage() {
  // Built on first use, so hooks can be set during the static initialization of another source
  // file without depending on its order.
  static UiHooks hooks;
  return hooks;
}

}  // namespace

void set_ui_hooks(UiHooks hooks) { hooks_storage() = std::move(hooks); }
const UiHooks& ui_hooks() { return hooks_storage(); }

// Rounds the near edges down and the far edges up so that partly covered pixels stay inside. Left
// 10.4 with width 100.2 ends at 110.6, which gives x 10 and width 101 on a surface wide enough.
Scissor present_scissor(const webgpu::Viewport& vp, uint32_t surfaceWidth, uint32_t surfaceHeight) {
  const auto clamp = [](float value, uint32_t limit) {
    // Converting a float that does not fit an unsigned integer is undefined, so the cases are
    // sorted out before the cast. NaN and both infinities give 0; a finite value at or beyond the
    // limit gives the limit.
    if (!std::isfinite(value) || value < 0.0f) return uint32_t{0};
    return value >= static_cast<float>(limit) ? limit : static_cast<uint32_t>(value);
  };
  const uint32_t x0 = clamp(std::floor(vp.left), surfaceWidth);
  const uint32_t y0 = clamp(std::floor(vp.top), surfaceHeight);
  const uint32_t x1 = clamp(std::ceil(vp.left + vp.width), surfaceWidth);
  const uint32_t y1 = clamp(std::ceil(vp.top + vp.height), surfaceHeight);
  // A viewport lying wholly outside would give a negative size; it clips to nothing.
  return {x0, y0, x1 > x0 ? x1 - x0 : 0, y1 > y0 ? y1 - y0 : 0};
}

// Acquires the surface texture and encodes the window's layers into it. An empty result means
// nothing was encoded, and status then tells submit_and_present how the acquisition ended. The
// caller still owns the encoder and has to finish it.
wgpu::Texture encode_window_picture(const wgpu::CommandEncoder& encoder, const WindowLayer& layer,
                                    WGPUSurfaceGetCurrentTextureStatus& status) {
  const webgpu::Api& a = webgpu::api();
  // Preset so that a window that is not presentable, or a missing surface, reads as an error
  // although no acquisition took place.
  status = WGPUSurfaceGetCurrentTextureStatus_Error;
  wgpu::Texture texture;
  wgpu::TextureView view;
  {
    // Held for the presentable check and the acquisition together, and released before the
    // encoding starts. submit_and_present therefore takes the lock again and repeats the check.
    window::SurfaceLock lock;
    if (window::is_presentable() && webgpu::surface()) {
      WGPUSurfaceTexture acquired{};
      const uint64_t start = SDL_GetTicksNS();
      a.wgpuSurfaceGetCurrentTexture(webgpu::surface().Get(), &acquired);
      raise(g_acquireMaxNs, SDL_GetTicksNS() - start);
      status = acquired.status;
      if (acquired.texture != nullptr) {
        // Owned at once, before the status is looked at, so that a texture turned down below is
        // released when the block ends.
        wgpu::Texture owned = wgpu::Texture::Acquire(acquired.texture);
        // A suboptimal texture is turned down too: the frame is not shown, and the status goes on
        // to handle_surface_status through submit_and_present.
        if (status == WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal) {
          texture = std::move(owned);
          view = wgpu::TextureView::Acquire(a.wgpuTextureCreateView(texture.Get(), nullptr));
        }
      }
    }
  }
  if (!texture || !view) {
    Log.info("Skipping present; window not presentable");
    return {};
  }
  // The size comes from the acquired texture and not from the configuration, so the scissors are
  // cut to what is really drawn on, even when the layer's viewport was worked out earlier for
  // another size.
  const uint32_t w = a.wgpuTextureGetWidth(texture.Get());
  const uint32_t h = a.wgpuTextureGetHeight(texture.Get());
  encode_window_layers(encoder, view, w, h, layer);
  return texture;
}

// Draws the window from the bottom up: game picture, UI, panel. The first two share a pass that
// clears the target, and the panel gets a second pass that loads the result, so the order of the
// passes is the stacking order.
void encode_window_layers(const wgpu::CommandEncoder& encoder, const wgpu::TextureView& view, uint32_t w, uint32_t h,
                          const WindowLayer& layer) {
  const webgpu::Api& a = webgpu::api();

  // A UI layer that holds the game picture under it is drawn in the picture's place.
  const bool uiReplaces = layer.ui.bindGroup && !layer.ui.overlay;
  wgpu::BindGroup group = layer.ui.bindGroup;
  if (!uiReplaces) {
    // Has to be recorded before the blit pass opens, since an encoder takes no other commands
    // while one of its passes is open. It is skipped when the UI layer already contains the
    // picture.
    const webgpu::TextureWithSampler& picture = webgpu::resample_present_source(encoder.Get(), layer.viewport);
    group = webgpu::create_copy_bind_group(picture);
  }
  const webgpu::Viewport whole{0, 0, static_cast<float>(w), static_cast<float>(h), 0, 1};
  // The clear covers the parts of the window outside the picture's viewport, such as the inset at
  // the top, where nothing else is drawn in this pass.
  WGPURenderPassColorAttachment blitTarget = attachment(view.Get(), WGPULoadOp_Clear);
  WGPURenderPassDescriptor blitDesc{};
  blitDesc.label = label(layer.overlayFrame ? "Overlay present blit" : "EFB copy render pass");
  blitDesc.colorAttachmentCount = 1;
  blitDesc.colorAttachments = &blitTarget;
  if (!layer.overlayFrame) blitDesc.timestampWrites = webgpu::gpu_prof::pass_writes("Present blit");
  const wgpu::RenderPassEncoder blit =
      wgpu::RenderPassEncoder::Acquire(a.wgpuCommandEncoderBeginRenderPass(encoder.Get(), &blitDesc));
  a.wgpuRenderPassEncoderSetPipeline(blit.Get(), webgpu::copy_pipeline().Get());
  a.wgpuRenderPassEncoderSetBindGroup(blit.Get(), 0, group.Get(), 0, nullptr);
  // A replacing UI layer covers the full window, inset included; the bare picture stays within its
  // fitted viewport.
  set_present_viewport(blit.Get(), uiReplaces ? whole : layer.viewport, w, h);
  a.wgpuRenderPassEncoderDraw(blit.Get(), 3, 1, 0, 0);
  // An overlay UI is blended over the picture just drawn, so it has to come second. Its colours
  // are premultiplied by alpha, hence the other pipeline, and the viewport is widened to the full
  // window.
  if (layer.ui.bindGroup && layer.ui.overlay) {
    set_present_viewport(blit.Get(), whole, w, h);
    a.wgpuRenderPassEncoderSetPipeline(blit.Get(), webgpu::copy_premultiplied_pipeline().Get());
    a.wgpuRenderPassEncoderSetBindGroup(blit.Get(), 0, layer.ui.bindGroup.Get(), 0, nullptr);
    a.wgpuRenderPassEncoderDraw(blit.Get(), 3, 1, 0, 0);
  }
  a.wgpuRenderPassEncoderEnd(blit.Get());
  if (layer.overlayFrame) {
    encode_panel_pass(encoder, view, layer.panel, w, h, "Overlay ImGui", nullptr);
  } else {
    encode_panel_pass(encoder, view, layer.panel, w, h, "ImGui render pass", "ImGui");
  }
}

// Submits the encoder and runs the callbacks whether or not anything is shown. acquired says that
// an acquisition was tried, texture that it gave a usable image, and stepEncoder that the encoder
// holds a game step's own work. The result is true only when the present call was made.
bool submit_and_present(wgpu::CommandEncoder& encoder, const wgpu::Texture& texture,
                        WGPUSurfaceGetCurrentTextureStatus status, bool acquired, bool stepEncoder,
                        std::vector<std::function<void()>> afterSubmit, const char* commandsLabel) {
  const webgpu::Api& a = webgpu::api();
  // The profiler records its closing commands into the encoder, so this has to precede the finish;
  // its counterpart after_submit has to follow the queue submission.
  if (stepEncoder) webgpu::gpu_prof::frame_end(encoder.Get());
  WGPUCommandBufferDescriptor desc{};
  desc.label = label(commandsLabel);
  wgpu::CommandBuffer commands = wgpu::CommandBuffer::Acquire(a.wgpuCommandEncoderFinish(encoder.Get(), &desc));
  WGPUCommandBuffer handle = commands.Get();
  const uint64_t start = SDL_GetTicksNS();
  a.wgpuQueueSubmit(webgpu::queue().Get(), 1, &handle);
  raise(g_submitMaxNs, SDL_GetTicksNS() - start);
  if (stepEncoder) webgpu::gpu_prof::after_submit();

  bool presented = false;
  // With acquired false, as for a smoothed step's own work, the status is only a placeholder and
  // must not reach handle_surface_status.
  if (acquired && webgpu::surface()) {
    if (texture) {
      bool ok = false;
      {
        window::SurfaceLock lock;
        // The window can change state between the acquisition and this point, as the lock was free
        // in between.
        if (window::is_presentable()) {
          const uint64_t before = SDL_GetTicksNS();
          a.wgpuSurfacePresent(webgpu::surface().Get());
          raise(g_presentMaxNs, SDL_GetTicksNS() - before);
          ok = true;
        }
      }
      if (ok) {
        gfx::after_present();
        g_presented.fetch_add(1);
        presented = true;
      } else {
        Log.warn("Surface present failed");
        // With the surface gone, the next doredo_begin_frame finds none and goes through
        // refresh_surface before it draws again.
        webgpu::release_surface();
      }
    } else {
      (void)webgpu::handle_surface_status(status, false);
    }
  }
  // Dump callbacks depend on copies recorded in this encoder, so they come after its submission;
  // they also run when nothing was presented.
  for (const auto& callback : afterSubmit) {
    if (callback) callback();
  }
  return presented;
}

TimingMaxima timing_maxima(bool reset) {
  // Reading and clearing is one atomic step for each value, so a maximum raised in between is not
  // lost. The three are still taken one after another, not as one snapshot.
  if (reset) return {g_acquireMaxNs.exchange(0), g_submitMaxNs.exchange(0), g_presentMaxNs.exchange(0)};
  return {g_acquireMaxNs.load(), g_submitMaxNs.load(), g_presentMaxNs.load()};
}

// Counts pictures and not game steps: in-between pictures and overlay frames pass through
// submit_and_present as well.
uint64_t presented_frames() { return g_presented.load(); }

// Connects the smoothing scheduler to the renderer. None of the lambdas captures anything, so the
// hooks hold no reference to this function's locals and may be called long after it returns.
void register_smoothing_hooks() {
  smooth::Hooks hooks;
  hooks.keep_steps = [](bool keep) { gfx::set_keep_steps(keep); };
  hooks.draw_log_stamp = [](uint32_t retrace) { gfx::vask_draw_log_stamp(retrace); };
  hooks.idle_hook = [](bool on) { gfx::render_worker::set_idle_hook(on ? &smoothing_idle_tick : nullptr); };
  hooks.plan_kept_step = [](bool history, uint32_t retrace) { gfx::plan_kept_step(history, retrace); };
  hooks.encode_blended = [](float fraction, bool always) { return encode_in_between(fraction, always); };
  hooks.wipe = [] { wipe_game_picture(); };
  hooks.present_mode = [] { return static_cast<int>(webgpu::graphics_config().surfaceConfiguration.presentMode); };
  hooks.present = [] {
    wgpu::CommandEncoder encoder = make_encoder("Smoothing picture encoder");
    WGPUSurfaceGetCurrentTextureStatus status = WGPUSurfaceGetCurrentTextureStatus_Error;
    const wgpu::Texture texture = encode_window_picture(encoder, g_keptLayer, status);
    // stepEncoder is false because the step's own commands were submitted earlier, in the callback
    // of doredo_end_frame; this encoder holds just the window layers.
    return submit_and_present(encoder, texture, status, true, false, {});
  };
  // The same test as uiReplaces in encode_window_layers. While it holds, the window shows the UI
  // target, and a newly blended game picture would not be seen.
  hooks.ui_covers_window = [] { return g_keptLayer.ui.bindGroup && !g_keptLayer.ui.overlay; };
  hooks.kept_state = [] { return kept_state(); };
  hooks.kept_exact = [] { return gfx::kept_step_exact(); };
  hooks.window_minimized = [] { return !window::is_presentable(); };
  hooks.worker_idle = [] { return gfx::render_worker::is_idle(); };
  hooks.on_render_worker = [] { return gfx::render_worker::is_worker_thread(); };
  hooks.gpu_synchronize = [] { gfx::gpu_synchronize(); };
  hooks.two_step_at_one = [] { return gfx::smooth_camera::two_step_at_one(); };
  hooks.planner_wrote_models = [] { return gfx::smooth_camera::last_model_writes() != 0; };
  hooks.last_cut = [](DoredoSmoothCut* out) {
    const gfx::smooth_camera::CutInfo cut = gfx::smooth_camera::last_cut();
    *out = DoredoSmoothCut{cut.sequence, static_cast<int32_t>(cut.reason),
                           cut.retrace,  cut.degrees,
                           cut.eyeJump,  cut.targetJump,
                           cut.distance, cut.fovRatio};
  };
  hooks.planner_stats = [](DoredoSmoothStats* stats) {
    stats->restores = gfx::kept_step_restores();
    stats->captureCopies = gfx::capture_copies();
    fill_planner_stats(*stats);
  };
  hooks.dump_picture = [](const char* path) { dump_smoothing_picture(path); };
  hooks.slot_in_last_item = [](int64_t ns) {
    const gfx::render_worker::LastItem item = gfx::render_worker::last_item();
    // Both ends count as inside: for an item from 100 to 250, 100 and 250 match and 251 does not.
    // An item whose end is not after its start matches nothing.
    return item.endNs > item.startNs && ns >= item.startNs && ns <= item.endNs;
  };
  // The loop in the next hook writes one entry per item type, so the public record's arrays have
  // to match that count; a new item type stops the build here.
  static_assert(sizeof(DoredoSmoothStats::itemMaxNs) / sizeof(int64_t) == gfx::render_worker::ItemTypeCount);
  hooks.item_timing = [](DoredoSmoothStats* stats) {
    const gfx::render_worker::ItemTiming timing = gfx::render_worker::item_timing(true);
    for (size_t i = 0; i < gfx::render_worker::ItemTypeCount; ++i) {
      stats->itemMaxNs[i] = timing.maxNs[i];
      stats->itemTotalNs[i] = timing.totalNs[i];
      stats->itemCount[i] = timing.count[i];
    }
  };
  hooks.present_timing = [](DoredoSmoothStats* stats) {
    // Reading resets the maxima, so each report covers the time since the previous reset.
    const TimingMaxima maxima = timing_maxima(true);
    stats->worstAcquireNs = maxima.acquireNs;
    stats->worstSubmitNs = maxima.submitNs;
    stats->worstPresentNs = maxima.presentNs;
  };
  smooth::set_hooks(hooks);
}

}  // namespace doredo::present

// ---- The flat set ------------------------------------------------------------------------

namespace {

using doredo::platform::Log;
using doredo::present::game_viewport;

}  // namespace

extern "C" {

// Brings the layers up in order of dependence: paths, window layer, events, back-end with its
// window and device, then graphics and UI. config must not be null; it is copied first, and the
// copy's texts and defaults are then filled in.
DoredoInfo doredo_initialize(int, char**, const DoredoConfig* config) {
  using namespace doredo;
  g_config = *config;
  if (g_config.logLevel <= LOG_INFO) Log.info("Doredo initializing");
  log_system_information();

  // Resolved before the two paths below, because pref_path builds their defaults from this name.
  g_config.appName = platform::keep(0, g_config.appName != nullptr ? g_config.appName : "Doredo");
  g_config.userPath = platform::keep(
      1, g_config.userPath != nullptr ? std::string(g_config.userPath) : platform::pref_path(g_config.appName));
  g_config.cachePath = platform::keep(
      2, g_config.cachePath != nullptr ? std::string(g_config.cachePath) : platform::pref_path(g_config.appName));
  if (g_config.resourcesPath != nullptr) {
    g_config.resourcesPath = platform::keep(3, g_config.resourcesPath);
  } else {
    // SDL owns this string, unlike the one from SDL_GetPrefPath, so it is copied and not freed.
    const char* base = SDL_GetBasePath();
    g_config.resourcesPath = platform::keep(3, base != nullptr ? base : "");
  }
  // Zero stands for not set: one sample means no multisampling, and anisotropy falls back to 16.
  if (g_config.msaa == 0) g_config.msaa = 1;
  if (g_config.maxTextureAnisotropy == 0) g_config.maxTextureAnisotropy = 16;

  if (!window::initialize()) Log.fatal("Error initializing window");
  // Reserves two consecutive event numbers and returns the first; 0 means that SDL has none left.
  // The base is stored before the event watch is installed.
  const Uint32 events = SDL_RegisterEvents(2);
  if (events == 0) Log.fatal("Failed to allocate user events: {}", SDL_GetError());
  window::g_sdlCustomEventsStart = events;
  if (!window::initialize_event_watch()) Log.fatal("Error initializing SDL event watch");

  const platform::BackendSteps steps{
      [](DoredoBackend backend) { return window::create_window(backend); },
      [](DoredoBackend backend, bool allowCpu) { return webgpu::initialize(backend, allowCpu); },
      [] { window::destroy_window(); }};
  const std::optional<DoredoBackend> backend =
      platform::choose_backend(g_config.desiredBackend, g_config.allowCpuAdapter, steps);
  // The code below dereferences backend, so it depends on fatal not returning.
  if (!backend) Log.fatal("Error creating window: {}", SDL_GetError());
  log_graphics_adapter();
  if (*backend == BACKEND_NULL && !window::create_renderer()) {
    Log.fatal("Failed to initialize SDL renderer: {}", SDL_GetError());
  }

  // The application gets the window while it is still hidden but after the device has started, and
  // can adjust it before it appears.
  if (g_config.windowCreatedCallback != nullptr) g_config.windowCreatedCallback(window::get_sdl_window());
  window::show_window();
  thread::set_current({"Main thread", thread::Priority::Normal, thread::Affinity::SharedCache});

  gfx::initialize();
  present::register_smoothing_hooks();
  gx::fifo::init();
  const present::UiHooks& ui = present::ui_hooks();
  // The panel context exists before the application's ImGui callback runs, and the UI starts after
  // both; the last two receive the same window size.
  if (ui.createPanelContext) ui.createPanelContext();

  const DoredoWindowSize size = window::get_window_size();
  if (g_config.logLevel <= LOG_INFO) {
    Log.info("Using framebuffer size {}x{} scale {}", size.fb_width, size.fb_height, size.scale);
  }
  if (g_config.imGuiInitCallback != nullptr) g_config.imGuiInitCallback(&size);
  if (ui.start) ui.start(size);

  // Replaces the request with the back-end that started. doredo_get_backend returns this field, so
  // it no longer reports Auto from here on.
  g_config.desiredBackend = *backend;
  platform::g_initialFrame = true;
  webgpu::cache_startup_done();
  DoredoInfo info{};
  info.backend = *backend;
  // The paths in the result point into the kept texts, so the caller must not free them, and a
  // second initialization would replace them.
  info.userPath = g_config.userPath;
  info.cachePath = g_config.cachePath;
  info.window = window::get_sdl_window();
  info.windowSize = size;
  return info;
}

const DoredoEvent* doredo_update(void) {
  using namespace doredo;
  if (platform::g_initialFrame) {
    platform::g_initialFrame = false;
    gamepad::initialize();
  }
  gx::update();
  const uint64_t period = platform::resize_stress_period();
  // With a period of 120, updates 120, 240 and so on resize the window, first to 1280x960, then to
  // 960x720, in turn.
  if (period > 0 && ++platform::g_updateCount % period == 0) {
    const bool large = platform::g_resizeCount % 2 == 0;
    window::set_window_size(large ? 1280 : 960, large ? 960 : 720);
    ++platform::g_resizeCount;
    if (platform::g_resizeCount % 50 == 0) {
      std::fprintf(stderr, "[resize_stress] %llu resizes\n", static_cast<unsigned long long>(platform::g_resizeCount));
    }
  }
  return window::poll_events();
}

// False means that no frame is to be drawn; the command stream and the panel have not been started
// then, since gfx::begin_frame is the last check that can fail.
bool doredo_begin_frame(void) {
  using namespace doredo;
  if (!window::is_presentable()) {
    // A window that cannot be shown gives up its surface, and the refresh below brings it back
    // once it can be. A paused window keeps its surface.
    webgpu::release_surface();
    return false;
  }
  if (window::is_paused()) return false;
  // The surface is tested again after a successful refresh, because success alone is not taken to
  // mean that one exists.
  if (!webgpu::surface() && (!webgpu::refresh_surface(true) || !webgpu::surface())) return false;
  if (!gfx::begin_frame()) return false;
  gx::fifo::begin_frame();
  if (present::ui_hooks().beginPanelFrame) present::ui_hooks().beginPanelFrame(window::get_window_size());
  return true;
}

// Closes the recorded frame and hands its presentation to the render worker. The stream is drained
// before the frame ends, and the panel and UI are captured here, so that the next frame can start
// changing them while this one is still waiting.
void doredo_end_frame(void) {
  using namespace doredo;
  gx::fifo::drain();
  gx::fifo::end_frame();
  gx::texture::end_frame();
  gfx::finish();
  const present::UiHooks& ui = present::ui_hooks();
  // Fixed here so that the UI is recorded for the same viewport the worker later draws with.
  present::WindowLayer layer{game_viewport(), {}, {}};
  if (ui.freezePanel) layer.panel = ui.freezePanel();
  if (ui.recordLayer) layer.ui = ui.recordLayer(layer.viewport);
  std::string framePrefix = dump::take_frame_dump();
  const smooth::Stamp stamp = smooth::take_stamp();
  std::string smoothPrefix = dump::take_smooth_dump();
  // The callback runs after this function has returned, so it captures by value and takes the dump
  // prefixes and the stamp with it.
  gfx::end_frame([layer, framePrefix = std::move(framePrefix), stamp, smoothPrefix = std::move(smoothPrefix)](
                     wgpu::CommandEncoder& encoder, std::vector<std::function<void()>> afterSubmit) {
    const webgpu::TextureWithSampler& source = webgpu::present_source();
    if (!framePrefix.empty()) {
      dump::vask_dump_texture(encoder.Get(), source.texture.Get(), framePrefix + "_render.ppm", afterSubmit);
      const webgpu::TextureWithSampler& picture = webgpu::resample_present_source(encoder.Get(), layer.viewport);
      dump::vask_dump_texture(encoder.Get(), picture.texture.Get(), framePrefix + "_window.ppm", afterSubmit);
      const auto& surface = webgpu::graphics_config().surfaceConfiguration;
      platform::Log.info("frame dump {}: render {}x{}, window picture {}x{} at ({}, {}), surface {}x{}, resampler {}",
                         framePrefix, source.size.width, source.size.height, layer.viewport.width,
                         layer.viewport.height, layer.viewport.left, layer.viewport.top, surface.width, surface.height,
                         webgpu::get_resampler() == SAMPLER_AREA ? "area" : "bilinear");
    }
    if (!smoothPrefix.empty()) {
      dump::vask_dump_texture(encoder.Get(), source.texture.Get(), smoothPrefix + "_step.ppm", afterSubmit);
      present::dump_ui(encoder, layer, smoothPrefix + "_step.ppm", afterSubmit);
    }
    if (smooth::mode() != DOREDO_SMOOTH_OFF) {
      // Stored before present_step, since the pictures it shows and dumps take their UI and panel
      // from here.
      present::g_keptLayer = layer;
      // The step's own work goes first: its pictures, and every replay of the step, read the
      // shared buffers its staging copies fill.
      present::submit_and_present(encoder, {}, WGPUSurfaceGetCurrentTextureStatus_Error, false, true,
                                  std::move(afterSubmit));
      smooth::present_step(stamp, smoothPrefix.c_str());
      return;
    }
    WGPUSurfaceGetCurrentTextureStatus status = WGPUSurfaceGetCurrentTextureStatus_Error;
    wgpu::Texture texture = present::encode_window_picture(encoder, layer, status);
    present::submit_and_present(encoder, texture, status, true, true, std::move(afterSubmit));
    // Nothing is shown again between steps while smoothing is off, so the references to the UI
    // target and the panel are let go.
    present::g_keptLayer = {};
    smooth::frame_unsmoothed();
  });
}

void doredo_keep_efb_next_frame(void) { doredo::gfx::detail::keep_efb_next_frame(); }

void doredo_overlay_frame_begin(void) {
  using namespace doredo;
  if (present::ui_hooks().beginPanelFrame) present::ui_hooks().beginPanelFrame(window::get_window_size());
}

bool doredo_overlay_frame_present(void) {
  using namespace doredo;
  // The last game picture again, with a fresh panel over it; the UI layer stays out.
  present::PanelFrame panel;
  if (present::ui_hooks().freezePanel) panel = present::ui_hooks().freezePanel();
  // Waits for the earlier frames first, so that the checks below and the present source belong to
  // the last finished picture.
  gfx::gpu_synchronize();
  if (!window::is_presentable() || !webgpu::surface()) return false;
  bool presented = false;
  // presented is captured by reference, which holds only because the synchronize below waits for
  // this work before the function returns.
  gfx::render_worker::enqueue_work([&presented, panel] {
    const webgpu::Api& a = webgpu::api();
    WGPUCommandEncoderDescriptor desc{};
    desc.label = WGPUStringView{"Overlay present encoder", WGPU_STRLEN};
    wgpu::CommandEncoder encoder =
        wgpu::CommandEncoder::Acquire(a.wgpuDeviceCreateCommandEncoder(webgpu::device().Get(), &desc));
    WGPUSurfaceGetCurrentTextureStatus status = WGPUSurfaceGetCurrentTextureStatus_Error;
    // The true is overlayFrame: it selects the overlay labels and leaves the passes without
    // timestamps. The empty second member is the UI layer.
    wgpu::Texture texture = present::encode_window_picture(encoder, {game_viewport(), {}, panel, true}, status);
    if (!texture) {
      // Without a texture no layer was encoded; the encoder is still finished and submitted. The
      // command buffer is a raw handle here, not a wrapper, so it is released by hand.
      WGPUCommandBuffer commands = a.wgpuCommandEncoderFinish(encoder.Get(), nullptr);
      a.wgpuQueueSubmit(webgpu::queue().Get(), 1, &commands);
      a.wgpuCommandBufferRelease(commands);
      return;
    }
    presented = present::submit_and_present(encoder, texture, status, true, false, {}, "Overlay command buffer");
  });
  gfx::render_worker::synchronize();
  return presented;
}

SDL_Window* doredo_get_window(void) { return doredo::window::get_sdl_window(); }

DoredoWindowSize doredo_get_window_size(void) {
  // Before a window exists the result is a zeroed size.
  if (doredo::window::get_sdl_window() == nullptr) return DoredoWindowSize{};
  return doredo::window::get_window_size();
}

DoredoBackend doredo_get_backend(void) { return doredo::g_config.desiredBackend; }

const DoredoBackend* doredo_get_available_backends(size_t* count) {
  // count may be null. The array is static and stays with the library, so the caller must not free
  // it.
  if (count != nullptr) *count = std::size(doredo::platform::PreferredBackendOrder);
  return doredo::platform::PreferredBackendOrder;
}

void doredo_set_log_level(DoredoLogLevel level) { doredo::g_config.logLevel = level; }
void doredo_set_pause_on_focus_lost(bool value) { doredo::g_config.pauseOnFocusLost = value; }
void doredo_set_background_input(bool value) {
  // The configuration keeps the choice for later reads, and the window layer is told separately so
  // that it takes effect at once.
  doredo::g_config.allowJoystickBackgroundEvents = value;
  doredo::window::set_background_input(value);
}
void doredo_set_resampler(DoredoSampler sampler) { doredo::webgpu::set_resampler(sampler); }
void doredo_set_timescale(float scale) { doredo::time::set_scale(scale); }
float doredo_get_timescale(void) { return doredo::time::scale(); }
void doredo_set_present_inset_top(uint32_t pixels) { doredo::webgpu::set_present_inset_top(pixels); }
void doredo_set_resize_workaround(uint32_t bits) { doredo::webgpu::set_resize_workaround(bits); }

// Takes the layers down from the top: UI first, window last. The render worker has to be idle
// before the dump pool goes, because queued frames may still be writing dumps, and the GPU layer
// goes before the window its surface belongs to.
void doredo_shutdown(void) {
  using namespace doredo;
  if (present::ui_hooks().stop) present::ui_hooks().stop();
  gx::fifo::shutdown();
  gfx::render_worker::synchronize();
  dump::release_pool();
  gfx::shutdown();
  webgpu::shutdown();
  gamepad::shutdown();
  window::shutdown();
}

}  // extern "C"
