// The UI render target: the layer of the port's screens, recorded once a frame into a
// surface-sized texture that the present step blends over the game picture, or draws in its
// place when the layer already holds the picture as its backdrop. Its content comes from a
// painter (the screens' presenter, or a test) as Dear ImGui draw data; the replay turns every
// draw command into a geometry draw and the UI commands painters add as callbacks (layers,
// composites with filters, clip masks, gradients, pictures) into the renderer's operations.
#pragma once

#include <cstdint>
#include <functional>

#include <SDL3/SDL_events.h>

#include "doredo/config.h"
#include "doredo/rmlui/render_interface.hpp"
#include "doredo/rmlui/ui_effects.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "imgui.h"

namespace doredo::rmlui {

struct RecordedFrame {
  wgpu::BindGroup bindGroup;  // null when there is nothing to show
  bool overlay = false;
  webgpu::TextureWithSampler target;
};

// The UI's size in pixels and its density-independent pixel ratio.
struct Metrics {
  int width = 0;
  int height = 0;
  float dpRatio = 1;
};

// Returns this frame's UI content (valid until the call returns to the target), or null for
// none. `renderer` makes the textures the content names.
using Painter = std::function<const ImDrawData*(const Metrics& metrics, RenderInterface& renderer)>;

void initialize(const DoredoWindowSize& size);
void shutdown();
bool is_initialized();
void set_painter(Painter painter);
// Main thread, at the end of a frame: updates and renders the UI for the game picture's
// viewport.
RecordedFrame record_frame(const webgpu::Viewport& presentViewport);
// A scale above 0 is clamped to 0.25..4; 0, below 0 or NaN follows the display scale.
void set_ui_scale(float scale);
float get_ui_scale();
void handle_window_event(const SDL_Event& event);
// Who is told that the mouse left the window (the screens' presenter, which ends its hover);
// empty for nobody.
void set_pointer_leave(std::function<void()> leave);
Metrics metrics();
// Sets the metrics for the wanted size (nothing for a size of 0 or less).
void sync_metrics(int width, int height);
RenderInterface* render_interface();

// ---- UI commands: callbacks a painter adds to its draw list ----
enum class UiCommandKind : uint32_t {
  PushLayer = 0,
  PopLayer = 1,
  // The top layer onto the one beneath through the filters, then popped; with `backdrop`, a
  // new layer filled from the one beneath through the filters instead (the painter draws on
  // it and lays it back with a plain composite).
  Composite = 2,
  EnableClipMask = 3,
  ClipMask = 4,
  Gradient = 5,
  Image = 6,
};

inline constexpr uint32_t MaxCommandFilters = 4;
inline constexpr uint32_t MaxCommandStops = 16;

struct UiCommand {
  UiCommandKind kind = UiCommandKind::PushLayer;
  // Composite
  uint32_t filterCount = 0;
  FilterDesc filters[MaxCommandFilters];
  CompositeMode mode = CompositeMode::Blend;
  bool backdrop = false;
  // EnableClipMask
  bool enable = false;
  // ClipMask, Gradient, Image: a rectangle in UI pixels (left, top, right, bottom)
  ClipMaskOperation clip = ClipMaskOperation::Set;
  float rect[4] = {0, 0, 0, 0};
  // ClipMask: the rectangle's corner radii in pixels (top-left, top-right, bottom-right,
  // bottom-left): a rounded box masks what its corners cut off.
  float radii[4] = {0, 0, 0, 0};
  // Gradient: 0 linear (p0, p1), 1 radial (centre, radius), 2 conic (centre, angle)
  uint32_t gradient = 0;
  float a[2] = {0, 0}, b[2] = {0, 0};
  float angle = 0;
  bool repeating = false;
  uint32_t stopCount = 0;
  ColourStop stops[MaxCommandStops];
  // Image
  TextureHandle texture = 0;
  ImageFit fit = ImageFit::Fill;
  Colour colour{255, 255, 255, 255};
  float opacity = 1;
  float fadeStart = 1, fadeEnd = 1, desaturation = 0;
};

// Adds a command to a draw list (the record is copied into the list).
void add_command(ImDrawList& list, const UiCommand& command);
// True when the draw data holds a composite that reads the layer beneath (a backdrop).
bool has_backdrop(const ImDrawData& data);
// Turns draw data into the renderer's operations (inside a frame of the renderer).
void replay(RenderInterface& renderer, const ImDrawData& data);

// Registers the UI with the platform: the frame core's UI hooks, the window's event hook
// and the input layer's cursor call. The program calls it before the platform starts.
void install();

}  // namespace doredo::rmlui
