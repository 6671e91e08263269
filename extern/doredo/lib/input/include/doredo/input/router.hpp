// The input router: one per process. It keeps every input source (the built-in keyboard,
// mouse and touch, one per connected controller, and synthetic ones) and a stack of layers
// that consumers register by priority (the debug panel, the port's screens, the console
// controller adapter). Events go from the top layer down until one consumes them; held
// inputs keep going to the layers that saw them begin, until they end or the router takes
// them away with a Cancelled event. A layer claims a source for itself through its capture
// query. The router reports no errors and logs nothing; everything runs on the thread that
// pumps window events, and changes asked for inside a layer callback take effect between
// events.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_joystick.h>

#include "doredo/input/event.hpp"

namespace doredo::input {

using LayerId = uint64_t;

enum class EventResult : int32_t { Pass = 0, Consume = 1 };

// What a layer wants of the mouse cursor (the SDL translation shows, hides or captures it).
enum class PointerMode : int32_t { None = 0, Visible = 1, AutoHide = 2, Hidden = 3, Relative = 4 };

using LayerCallback = EventResult (*)(const InputEvent& event, void* userdata);
using LayerCaptureQuery = bool (*)(const InputSource& source, void* userdata);
using LayerPointerQuery = PointerMode (*)(void* userdata);

struct LayerDescriptor {
  const char* label = nullptr;  // copied, never interpreted
  int32_t priority = 0;  // higher sees events first
  LayerCallback onEvent = nullptr;
  LayerCaptureQuery capturesSource = nullptr;  // null never claims
  LayerPointerQuery pointerMode = nullptr;  // null states no preference
  void* userdata = nullptr;
  bool enabled = true;
};

// Registers a layer; 0 without an event handler. The id is valid at once, the layer takes
// part in routing once the change has run (at once outside a layer callback).
LayerId register_layer(const LayerDescriptor& descriptor);
// The layer receives nothing more; it is removed from every route, without Cancelled.
void unregister_layer(LayerId layer);
// Disabling cancels what the layer holds of every source; enabling readmits it.
void set_layer_enabled(LayerId layer, bool enabled);
// Applies pending changes and asks every capture query again (nothing inside a callback).
void reconcile();
// Whether an active layer of a priority strictly above `priority` claims the source now.
bool captured_above(SourceId source, int32_t priority);
// The cursor presentation the layers want.
PointerMode pointer_mode();

InputSource keyboard_source();
InputSource mouse_source();
InputSource touch_source();
// Every live source, in creation order.
std::vector<InputSource> sources();
// A live source's record; empty for removed and unknown ones.
std::optional<InputSource> find_source(SourceId id);
// The name, also of a removed source; empty for an unknown id.
std::string source_name(SourceId id);
SourceId source_for_gamepad(SDL_JoystickID joystick);
SDL_JoystickID gamepad_for_source(SourceId id);
bool raw_button_pressed(SourceId id, SDL_GamepadButton button);
float raw_axis(SourceId id, SDL_GamepadAxis axis);

// Synthetic sources, made and fed by software.
InputSource create_source(InputSource::Kind kind, const std::string& name);
void destroy_source(SourceId id);
// Routes an event of a synthetic source; others are ignored.
void inject(InputEvent event);

// Hooks for the platform layer's window code and SDL translation.
namespace detail {

// Adds the controller source of a newly opened gamepad with what it holds already.
InputSource add_gamepad(SDL_JoystickID joystick, const std::string& name, const SourceState& initial);
void remove_gamepad(SDL_JoystickID joystick);
void remap_gamepad(SDL_JoystickID joystick);
// Routes a translated platform event; `raw` is what current_sdl_event answers meanwhile.
void dispatch(InputEvent event, const SDL_Event* raw);
// The SDL event being routed now, or null.
const SDL_Event* current_sdl_event();
// Releases everything the keyboard, mouse and touch hold, for every layer.
void focus_lost();
// A fresh router: layers, sources, routes and queued work dropped without callbacks; new
// built-in sources; the id counters keep running.
void reset();

}  // namespace detail

}  // namespace doredo::input
