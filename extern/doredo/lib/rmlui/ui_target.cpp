// The UI render target and the replay of painters' draw data into the renderer; and the
// registration of the UI with the platform's hooks.
#include "doredo/rmlui/ui_target.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "doredo/gfx/ui_hooks.hpp"
#include "doredo/imgui.hpp"
#include "doredo/input/sdl_bridge.hpp"
#include "doredo/log.hpp"
#include "doredo/window.hpp"
#include "imgui_internal.h"
#include "rmlui_log.hpp"

namespace doredo::rmlui {
namespace {

// What the UI keeps between frames. Shutdown drops the renderer, the target with its bind group,
// and the metrics; the painter, the leave handler and the chosen scale stay for a later
// initialize().
struct TargetState {
  std::unique_ptr<RenderInterface> renderer;
  Painter painter;
  std::function<void()> pointerLeave;
  // Zero means no scale was chosen, and sync_metrics() then takes the window's.
  float uiScale = 0;
  Metrics metrics;
  webgpu::TextureWithSampler target;
  // Made from target, so both are replaced together when the surface size changes.
  wgpu::BindGroup copyBindGroup;
  // Reused buffers of the replay.
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  // Mirrors the renderer's layer stack during a replay, with the base layer's handle 0 at the
  // front.
  std::vector<LayerHandle> layers;
  std::vector<FilterHandle> filters;
  std::vector<Vertex> shapeVertices;
  std::vector<int> shapeIndices;
  ShaderDesc gradient;
};
TargetState& state() {
  // Allocated once and not deleted, so no destructor runs at process exit, when the graphics
  // device may be gone; shutdown() lets go of the graphics objects instead.
  static auto* s = new TargetState;
  return *s;
}

// A marker callback: the replay recognises UI commands by it; Dear ImGui never calls it
// because the draw data is never drawn by Dear ImGui's own renderers.
void ui_command_marker(const ImDrawList*, const ImDrawCmd*) {}

// The command a callback carries; false for other callbacks and damaged records.
bool command_of(const ImDrawList& list, const ImDrawCmd& cmd, UiCommand& out) {
  // The size has to match as well as the marker, because the copy below reads a whole UiCommand.
  if (cmd.UserCallback != &ui_command_marker || cmd.UserCallbackDataSize != static_cast<int>(sizeof(UiCommand))) {
    return false;
  }
  // The list's own buffer first: a pointer resolved before the list grew may be stale.
  const void* data = nullptr;
  if (cmd.UserCallbackDataOffset >= 0 &&
      cmd.UserCallbackDataOffset + cmd.UserCallbackDataSize <= list._CallbacksDataBuf.Size) {
    data = list._CallbacksDataBuf.Data + cmd.UserCallbackDataOffset;
  } else if (cmd.UserCallbackDataOffset < 0) {
    data = cmd.UserCallbackData;
  }
  if (data == nullptr) return false;
  // The list holds the command as raw bytes with no promise of alignment, so it is copied out
  // instead of being read through a cast. UiCommand has to stay a type that can be copied this
  // way.
  std::memcpy(static_cast<void*>(&out), data, sizeof(out));
  return true;
}

// The rectangle is left, top, right, bottom. With localTexCoords the corner positions are also the
// texture coordinates, which is how a gradient's shader learns where each pixel lies. The handle
// is the caller's to release.
GeometryHandle rect_geometry(RenderInterface& renderer, const float rect[4], bool localTexCoords) {
  Vertex v[4];
  const float corners[4][2] = {{rect[0], rect[1]}, {rect[2], rect[1]}, {rect[2], rect[3]}, {rect[0], rect[3]}};
  for (int i = 0; i < 4; ++i) {
    v[i].position[0] = corners[i][0], v[i].position[1] = corners[i][1];
    if (localTexCoords) v[i].texCoord[0] = corners[i][0], v[i].texCoord[1] = corners[i][1];
  }
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  return renderer.CompileGeometry(v, indices);
}

// A rectangle with rounded corners as a fan from its centre, each corner an arc of a few
// steps; radii are cut to half the side they lie on.
GeometryHandle rounded_geometry(RenderInterface& renderer, const float rect[4], const float radii[4]) {
  constexpr int kSteps = 8;
  const float w = rect[2] - rect[0], h = rect[3] - rect[1];
  // Written as negations so that a NaN side also takes the plain rectangle.
  if (!(w > 0) || !(h > 0)) return rect_geometry(renderer, rect, false);
  // For a 100 x 40 rectangle this is 20, so a radius of 30 is cut to 20 and two arcs on one side
  // cannot cross.
  const float limit = std::min(w, h) / 2;
  // Corner centres and the angle each arc starts at (y down): top-left, top-right,
  // bottom-right, bottom-left.
  const float start[4] = {3.14159265f, 4.71238898f, 0.0f, 1.57079633f};
  std::vector<Vertex>& v = state().shapeVertices;
  v.clear();
  v.reserve(2 + 4 * (kSteps + 1));
  Vertex centre;
  centre.position[0] = rect[0] + w / 2, centre.position[1] = rect[1] + h / 2;
  v.push_back(centre);
  for (int c = 0; c < 4; ++c) {
    const float r = std::clamp(radii[c], 0.0f, limit);
    const float cx = c == 0 || c == 3 ? rect[0] + r : rect[2] - r;
    const float cy = c < 2 ? rect[1] + r : rect[3] - r;
    // A square corner needs one point, not nine equal ones; the max() below then keeps the angle
    // from becoming 0 / 0.
    const int steps = r > 0 ? kSteps : 0;
    for (int i = 0; i <= steps; ++i) {
      const float a = start[c] + 1.57079633f * float(i) / float(std::max(steps, 1));
      Vertex p;
      p.position[0] = cx + r * std::cos(a), p.position[1] = cy + r * std::sin(a);
      v.push_back(p);
    }
  }
  std::vector<int>& indices = state().shapeIndices;
  indices.clear();
  const int rim = int(v.size()) - 1;
  indices.reserve(size_t(rim) * 3);
  for (int i = 0; i < rim; ++i) {
    // The modulo closes the fan: with four round corners the rim has 36 points, and the last
    // triangle joins point 36 back to point 1.
    indices.push_back(0), indices.push_back(1 + i), indices.push_back(1 + (i + 1) % rim);
  }
  return renderer.CompileGeometry(v, indices);
}

// Carries out one recorded command. Layers must follow each push and pop of the renderer, since
// composites find their source and destination in it; handles is scratch space for the filters of
// one composite.
void run_command(RenderInterface& r, const UiCommand& c, std::vector<LayerHandle>& layers,
                 std::vector<FilterHandle>& handles) {
  const float zero[2] = {0, 0};
  switch (c.kind) {
    case UiCommandKind::PushLayer: layers.push_back(r.PushLayer()); break;
    case UiCommandKind::PopLayer:
      if (!layers.empty()) layers.pop_back();
      r.PopLayer();
      break;
    case UiCommandKind::Composite: {
      handles.clear();
      // The count comes from the record, so it is held to the size of the fixed filter array.
      for (uint32_t i = 0; i < std::min(c.filterCount, MaxCommandFilters); ++i)
        handles.push_back(r.CompileFilter(c.filters[i]));
      // The layer under the top one is the destination of an ordinary composite; 0 is the base
      // layer.
      const LayerHandle below = layers.size() >= 2 ? layers[layers.size() - 2] : 0;
      const LayerHandle top = layers.empty() ? 0 : layers.back();
      if (c.backdrop) {
        // A backdrop copies what is drawn so far, through the filters, into a new layer. That
        // layer stays open, so the element's own content lands on top of it until a later command
        // closes it.
        const LayerHandle pushed = r.PushLayer();
        r.CompositeLayers(top, pushed, CompositeMode::Replace, handles);
        layers.push_back(pushed);
      } else if (!layers.empty()) {
        // An ordinary composite merges the top layer into the one below and closes it; the merge
        // comes first because it reads the layer being popped.
        r.CompositeLayers(top, below, c.mode, handles);
        layers.pop_back();
        r.PopLayer();
      }
      // Released after the composite has used them; the vector keeps its room for the next
      // command.
      for (const FilterHandle h : handles) r.ReleaseFilter(h);
      break;
    }
    case UiCommandKind::EnableClipMask: r.EnableClipMask(c.enable); break;
    case UiCommandKind::ClipMask: {
      // One positive radius is enough for the rounded path, which still gives the other corners a
      // single point.
      const bool round = c.radii[0] > 0 || c.radii[1] > 0 || c.radii[2] > 0 || c.radii[3] > 0;
      const GeometryHandle g = round ? rounded_geometry(r, c.rect, c.radii) : rect_geometry(r, c.rect, false);
      r.RenderToClipMask(c.clip, g, zero);
      r.ReleaseGeometry(g);
      break;
    }
    case UiCommandKind::Gradient: {
      // Written over the last gradient's record of the same kind, whose stops keep their room.
      ShaderDesc& desc = state().gradient;
      const auto fill = [&c](auto& g) {
        g.repeating = c.repeating;
        // Assigning into the existing vector reuses its memory; the count is held to the size of
        // the command's fixed array.
        g.stops.assign(c.stops, c.stops + std::min(c.stopCount, MaxCommandStops));
      };
      // Kind 1 is radial, 2 is conic, and any other value is drawn as linear.
      if (c.gradient == 1) {
        // Only on a change of kind: emplace would destroy the held record together with its stop
        // buffer.
        if (!std::holds_alternative<RadialGradient>(desc)) desc.emplace<RadialGradient>();
        auto& g = std::get<RadialGradient>(desc);
        g.center[0] = c.a[0], g.center[1] = c.a[1], g.radius[0] = c.b[0], g.radius[1] = c.b[1];
        fill(g);
      } else if (c.gradient == 2) {
        if (!std::holds_alternative<ConicGradient>(desc)) desc.emplace<ConicGradient>();
        auto& g = std::get<ConicGradient>(desc);
        g.center[0] = c.a[0], g.center[1] = c.a[1], g.angle = c.angle;
        fill(g);
      } else {
        if (!std::holds_alternative<LinearGradient>(desc)) desc.emplace<LinearGradient>();
        auto& g = std::get<LinearGradient>(desc);
        g.p0[0] = c.a[0], g.p0[1] = c.a[1], g.p1[0] = c.b[0], g.p1[1] = c.b[1];
        fill(g);
      }
      const ShaderHandle shader = r.CompileShader(desc);
      // The gradient's points are passed on in the same coordinates as the rectangle, hence the
      // positions as texture coordinates.
      const GeometryHandle g = rect_geometry(r, c.rect, true);
      r.RenderShader(shader, g, zero, 0);
      r.ReleaseGeometry(g);
      r.ReleaseShader(shader);
      break;
    }
    case UiCommandKind::Image: {
      const float origin[2] = {c.rect[0], c.rect[1]};
      const float size[2] = {c.rect[2] - c.rect[0], c.rect[3] - c.rect[1]};
      // A command holds no more than a handle, so a picture whose texture the renderer does not
      // own is left out.
      if (!r.OwnsTexture(c.texture)) break;
      // Lives for this command alone; its destructor gives back the geometry and any shader at the
      // end of the block.
      ImageDraw image(r, c.texture, c.fit, origin, size);
      image.render(zero, c.colour, c.opacity, c.fadeStart, c.fadeEnd, c.desaturation);
      break;
    }
  }
}

// Dear ImGui's pictures are straight alpha; the renderer's textures are premultiplied.
void take_texture_requests(RenderInterface& r, const ImDrawData& data) {
  if (data.Textures == nullptr) return;
  for (ImTextureData* tex : *data.Textures) {
    // What remains after this is a request to create, update or destroy.
    if (tex->Status == ImTextureStatus_OK || tex->Status == ImTextureStatus_Destroyed) continue;
    const auto owned = static_cast<TextureHandle>(tex->TexID);
    if (tex->Status == ImTextureStatus_WantDestroy) {
      if (r.OwnsTexture(owned)) r.ReleaseTexture(owned);
      // The id is cleared before the status changes, so Dear ImGui does not see a destroyed
      // texture that still names a handle.
      tex->SetTexID(ImTextureID_Invalid);
      tex->SetStatus(ImTextureStatus_Destroyed);
      continue;
    }
    // An update uploads the whole picture again, not just the changed rectangles.
    std::vector<uint8_t> rgba(size_t(tex->Width) * tex->Height * 4);
    const auto* src = static_cast<const uint8_t*>(tex->GetPixels());
    for (size_t i = 0; i < size_t(tex->Width) * tex->Height; ++i) {
      if (tex->Format == ImTextureFormat_RGBA32) {
        std::memcpy(&rgba[i * 4], src + i * 4, 4);
      } else {
        // A one-channel atlas holds coverage: a byte of 128 becomes white with alpha 128, which
        // takes the vertex colour when drawn.
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255, rgba[i * 4 + 3] = src[i];
      }
    }
    premultiply(rgba);
    // An update gets a new texture, so the old one is given back first or it would leak.
    if (tex->Status == ImTextureStatus_WantUpdates && r.OwnsTexture(owned)) r.ReleaseTexture(owned);
    const int size[2] = {tex->Width, tex->Height};
    // Draw commands that refer to the ImTextureData look the id up when drawn, so they pick up
    // this new handle.
    tex->SetTexID(static_cast<ImTextureID>(r.GenerateTexture(rgba, size)));
    tex->SetStatus(ImTextureStatus_OK);
  }
}

// Shapes name the font atlas only for its white texel, which leaves their colours as they
// are: drawn without the texture they give the same bytes for less.
bool only_white_texel(const ImDrawList& list, const ImTextureRef& ref, std::span<const Vertex> vertices) {
  const ImDrawListSharedData* shared = list._Data;
  if (shared == nullptr || shared->FontAtlas == nullptr || ref._TexData == nullptr ||
      ref._TexData != shared->FontAtlas->TexData) {
    return false;
  }
  const ImVec2 white = shared->TexUvWhitePixel;
  // Exact comparison works because replay() copies texture coordinates unchanged and Dear ImGui
  // writes this same value for plain shapes. A single glyph in the batch, or a line drawn from the
  // atlas, keeps the texture.
  for (const Vertex& v : vertices) {
    if (v.texCoord[0] != white.x || v.texCoord[1] != white.y) return false;
  }
  return true;
}

}  // namespace

void add_command(ImDrawList& list, const UiCommand& command) {
  // With a size given, AddCallback copies the bytes into the list, so the command may be a
  // temporary; the cast only meets the signature. The clip rectangle current at this call is
  // stored too, and replay() uses it.
  list.AddCallback(&ui_command_marker, const_cast<UiCommand*>(&command), sizeof(UiCommand));
}

// Asked before the frame begins, because the base layer's content is chosen in BeginFrame and a
// backdrop filter needs the scene in it.
bool has_backdrop(const ImDrawData& data) {
  for (const ImDrawList* list : data.CmdLists) {
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      UiCommand c;
      if (command_of(*list, cmd, c) && c.kind == UiCommandKind::Composite && c.backdrop) return true;
    }
  }
  return false;
}

// Runs the lists in order, giving geometry to the renderer and marked callbacks to run_command. It
// has to be called between BeginFrame and EndFrame, and texture requests go first so that the
// commands find their ids.
void replay(RenderInterface& r, const ImDrawData& data) {
  TargetState& s = state();
  take_texture_requests(r, data);
  std::vector<LayerHandle>& layers = s.layers;
  layers.assign(1, 0);
  const float origin[2] = {0, 0};
  const auto clip_to = [&](const ImDrawCmd& cmd) {
    const float x = data.DisplayPos.x, y = data.DisplayPos.y;
    r.EnableScissorRegion(true);
    // Rounded outwards so that partly covered pixels stay in: a clip from 10.3 to 20.2 becomes 10
    // to 21.
    r.SetScissorRegion(
        {static_cast<int>(std::floor(cmd.ClipRect.x - x)), static_cast<int>(std::floor(cmd.ClipRect.y - y)),
         static_cast<int>(std::ceil(cmd.ClipRect.z - x)), static_cast<int>(std::ceil(cmd.ClipRect.w - y))});
  };
  for (const ImDrawList* list : data.CmdLists) {
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback != nullptr) {
        UiCommand c;
        // Callbacks of other kinds are skipped, not called.
        if (!command_of(*list, cmd, c)) continue;
        // A picture, gradient or composite is drawn under its own command's clip, not under
        // whatever the geometry before it was clipped to: a filter reads and writes only the
        // area its element may ink.
        if (c.kind == UiCommandKind::Image || c.kind == UiCommandKind::Gradient || c.kind == UiCommandKind::Composite) {
          clip_to(cmd);
        } else if (c.kind == UiCommandKind::ClipMask) {
          // A mask is set over the whole frame: what lies outside the shape is cleared too.
          r.EnableScissorRegion(false);
        }
        run_command(r, c, layers, s.filters);
        continue;
      }
      if (cmd.ElemCount == 0) continue;
      clip_to(cmd);
      const float x = data.DisplayPos.x, y = data.DisplayPos.y;
      // Only the vertices this command reaches, re-based, colours premultiplied.
      const uint32_t first = cmd.IdxOffset, count = cmd.ElemCount;
      // Added in 64 bits, since a sum in 32 bits could wrap and pass the test.
      if (uint64_t{first} + count > uint64_t(list->IdxBuffer.Size)) continue;
      uint32_t lo = UINT32_MAX, hi = 0;
      for (uint32_t i = 0; i < count; ++i) {
        // The range is found first so that a small command in a large shared buffer copies few
        // vertices: indices 100, 101, 102, 100, 102, 103 need four and become 0, 1, 2, 0, 2, 3.
        const uint32_t v = cmd.VtxOffset + list->IdxBuffer[int(first + i)];
        lo = std::min(lo, v), hi = std::max(hi, v);
      }
      // One index past the vertex buffer drops the whole command before anything is read; it also
      // keeps the loop below from wrapping at the largest value.
      if (hi >= uint32_t(list->VtxBuffer.Size)) continue;
      s.vertices.resize(hi - lo + 1);
      for (uint32_t v = lo; v <= hi; ++v) {
        const ImDrawVert& in = list->VtxBuffer[int(v)];
        Vertex& out = s.vertices[v - lo];
        out.position[0] = in.pos.x - x, out.position[1] = in.pos.y - y;
        out.texCoord[0] = in.uv.x, out.texCoord[1] = in.uv.y;
        const uint32_t a = (in.col >> IM_COL32_A_SHIFT) & 0xFF;
        // Integer division cuts the fraction: red 200 at alpha 128 gives 100.
        out.colour[0] = static_cast<uint8_t>(((in.col >> IM_COL32_R_SHIFT) & 0xFF) * a / 255);
        out.colour[1] = static_cast<uint8_t>(((in.col >> IM_COL32_G_SHIFT) & 0xFF) * a / 255);
        out.colour[2] = static_cast<uint8_t>(((in.col >> IM_COL32_B_SHIFT) & 0xFF) * a / 255);
        out.colour[3] = static_cast<uint8_t>(a);
      }
      s.indices.resize(count);
      for (uint32_t i = 0; i < count; ++i) s.indices[i] = cmd.VtxOffset + list->IdxBuffer[int(first + i)] - lo;
      // A texture the renderer does not know (another renderer's id) draws as plain white.
      // Text names the font atlas page, whose id the texture requests above just set.
      const ImTextureRef& ref = cmd.TexRef;
      const auto texture = static_cast<TextureHandle>(ref._TexData != nullptr ? ref._TexData->TexID : ref._TexID);
      const bool plain = !r.OwnsTexture(texture) || only_white_texel(*list, ref, s.vertices);
      r.RenderVertices(s.vertices, s.indices, origin, plain ? 0 : texture);
    }
  }
  // The scissor is left off, so the last command's clip does not reach what the renderer does
  // next.
  r.EnableScissorRegion(false);
}

// ---- The target ----

void initialize(const DoredoWindowSize& size) {
  TargetState& s = state();
  // A second call while running changes nothing.
  if (s.renderer) return;
  initialize_pipeline();
  s.renderer = std::make_unique<RenderInterface>();
  // A minimised window can report zero, and render targets need at least one pixel a side.
  const int w = std::max(int(size.native_fb_width), 1), h = std::max(int(size.native_fb_height), 1);
  s.renderer->SetWindowSize(w, h);
  s.renderer->SetRenderTargetFormat(webgpu::graphics_config().surfaceConfiguration.format);
  // Comes after the size and the format are set, so that the device objects can be made for them.
  s.renderer->CreateDeviceObjects();
  s.metrics = {};
  // Needs the renderer in place, as sync_metrics() does nothing without one.
  sync_metrics(w, h);
}

void shutdown() {
  TargetState& s = state();
  if (!s.renderer) return;
  // The renderer goes before the pipeline it was created after, the reverse of initialize().
  s.renderer.reset();
  s.target = {};
  s.copyBindGroup = {};
  s.metrics = {};
  shutdown_pipeline();
}

bool is_initialized() { return state().renderer != nullptr; }

void set_painter(Painter painter) { state().painter = std::move(painter); }

RenderInterface* render_interface() { return state().renderer.get(); }

Metrics metrics() { return state().metrics; }

// Positive values are held to 0.25..4, so 10 becomes 4; zero, negative and NaN values go back to
// the window's scale. It takes effect at the next sync_metrics(), which record_frame() calls.
void set_ui_scale(float scale) { state().uiScale = scale > 0 ? std::clamp(scale, 0.25f, 4.0f) : 0.0f; }

float get_ui_scale() { return state().uiScale; }

void sync_metrics(int width, int height) {
  TargetState& s = state();
  if (!s.renderer || width <= 0 || height <= 0) return;
  s.metrics.width = width;
  s.metrics.height = height;
  // A chosen scale wins, then the window's own, and 1 when there is no window.
  const float ratio = s.uiScale > 0                         ? s.uiScale
                      : window::get_sdl_window() != nullptr ? window::get_window_size().scale
                                                            : 1.0f;
  // The negated test also lets a NaN ratio through to the assignment, which turns it, like zero or
  // less, into 1.
  if (!(ratio == s.metrics.dpRatio)) s.metrics.dpRatio = ratio > 0 ? ratio : 1.0f;
}

void set_pointer_leave(std::function<void()> leave) { state().pointerLeave = std::move(leave); }

void handle_window_event(const SDL_Event& event) {
  if (!is_initialized()) return;
  if (event.type == SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED || event.type == SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED) {
    const DoredoWindowSize size = window::get_window_size();
    sync_metrics(std::max(int(size.native_fb_width), 1), std::max(int(size.native_fb_height), 1));
  }
  // No pointer event follows the mouse out of the window: without this, whatever it last
  // hovered would stay lit until it came back.
  if (event.type == SDL_EVENT_WINDOW_MOUSE_LEAVE) {
    // Called through a copy, so a handler that calls set_pointer_leave() does not destroy itself
    // while it runs.
    const std::function<void()> leave = state().pointerLeave;
    if (leave) leave();
  }
}

// Paints one UI frame into the target. An empty result means there is nothing to show: no
// renderer, no target, or a frame the renderer could not end.
RecordedFrame record_frame(const webgpu::Viewport& presentViewport) {
  TargetState& s = state();
  if (!s.renderer) return {};
  const auto& surface = webgpu::graphics_config().surfaceConfiguration;
  const uint32_t w = std::max(surface.width, 1u), h = std::max(surface.height, 1u);
  // The target follows the surface's size and is kept while that stays the same.
  if (!s.target.view || s.target.size.width != w || s.target.size.height != h) {
    s.target = webgpu::create_render_texture(w, h, false);
    s.copyBindGroup = s.target.view ? webgpu::create_copy_bind_group(s.target) : wgpu::BindGroup{};
    if (!s.target.view) return {};
  }
  // Before the painter, so that it lays out for this frame's size and scale.
  sync_metrics(int(w), int(h));
  // The painter runs before BeginFrame, as its draw data decides what the base layer holds.
  // Without draw data an empty transparent frame is still recorded.
  const ImDrawData* data = s.painter ? s.painter(s.metrics, *s.renderer) : nullptr;
  const BaseLayerContent base =
      data != nullptr && has_backdrop(*data) ? BaseLayerContent::Scene : BaseLayerContent::Transparent;
  s.renderer->SetWindowSize(s.metrics.width, s.metrics.height);
  s.renderer->SetSceneViewport(presentViewport);
  s.renderer->BeginFrame(s.target, webgpu::present_source(), base);
  if (data != nullptr) replay(*s.renderer, *data);
  if (!s.renderer->EndFrame()) return {};
  RecordedFrame frame;
  frame.bindGroup = s.copyBindGroup;
  // True when the target holds the UI alone and has to be laid over the scene; with a backdrop the
  // scene is already in it.
  frame.overlay = base == BaseLayerContent::Transparent;
  frame.target = s.target;
  return frame;
}

// Registers callbacks for the platform to call later; neither the renderer nor the panel is
// started here.
void install() {
  register_pipeline_builder();
  present::UiHooks hooks;
  hooks.createPanelContext = [] { imgui::create_context(); };
  hooks.start = [](const DoredoWindowSize& size) {
    // The panel starts before the UI, and stop takes them down in reverse.
    imgui::initialize();
    initialize(size);
  };
  hooks.stop = [] {
    shutdown();
    imgui::shutdown();
  };
  hooks.beginPanelFrame = [](const DoredoWindowSize& size) { imgui::new_frame(size); };
  hooks.freezePanel = []() -> present::PanelFrame {
    imgui::DrawData frozen = imgui::freeze();
    if (!frozen) return {};
    // The frame is passed on without its type, but the shared pointer remembers how to delete a
    // DrawData, so the last owner frees it properly.
    return std::shared_ptr<const void>(std::make_shared<imgui::DrawData>(std::move(frozen)));
  };
  hooks.recordLayer = [](const webgpu::Viewport& viewport) {
    const RecordedFrame frame = record_frame(viewport);
    return present::UiLayer{frame.bindGroup, frame.overlay, frame.target};
  };
  hooks.drawPanel = [](WGPURenderPassEncoder pass, const present::PanelFrame& panel) {
    // The cast has to name the type that freezePanel stored, as nothing checks it.
    imgui::render(pass, *static_cast<const imgui::DrawData*>(panel.get()));
  };
  present::set_ui_hooks(std::move(hooks));
  // The panel handles each event before the UI does.
  window::set_window_event_hook([](const SDL_Event& event) {
    imgui::process_event(event);
    handle_window_event(event);
  });
  input::sdl::set_cursor_managed_hook(&imgui::set_cursor_managed);
}

}  // namespace doredo::rmlui
