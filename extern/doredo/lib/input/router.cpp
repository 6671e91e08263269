// The router's registries of layers and sources, the change gate, and the public
// operations that read or change them.
#include <algorithm>
#include <utility>

#include "doredo/input/clock.hpp"
#include "router_state.hpp"

namespace doredo::input {
namespace router_internal {
namespace {

// Keeps the input layers, ordered from highest to lowest priority, and the sources that events
// come from, all in one shared Router. Physical devices and synthetic sources are registered here,
// and their events go to the router's dispatch. Since layer callbacks may ask for changes while an
// event is being delivered, most removals and layer changes pass through mutate, which runs them
// at once or queues them in pending. Queued changes capture ids rather than pointers and look the
// record up again when they run. Ids start at 1, which leaves 0 free to report a failed
// registration.
Router g_router(1, 1);

}  // namespace

Router& router() { return g_router; }

Router::Router(LayerId firstLayer, SourceId firstSource) : nextLayer(firstLayer), nextSource(firstSource) {
  // With firstSource at 1 these three get ids 1, 2 and 3, and the next source gets 4. After reset
  // they get new ids, so callers should ask for them again rather than keep them.
  keyboard = add_source(InputSource::Kind::Keyboard, InputSource::Origin::Physical, "Keyboard").info.id;
  mouse = add_source(InputSource::Kind::Mouse, InputSource::Origin::Physical, "Mouse").info.id;
  touch = add_source(InputSource::Kind::Touch, InputSource::Origin::Physical, "Touch").info.id;
}

// Also finds sources that are no longer live. The public find_source filters those out.
Source* Router::find_source(SourceId id) {
  for (const auto& source : sources) {
    if (source->info.id == id) return source.get();
  }
  return nullptr;
}

Source* Router::find_gamepad(SDL_JoystickID joystick) {
  for (const auto& source : sources) {
    // All of these conditions are needed: a disconnected record may still carry the same joystick
    // id, and synthetic controllers must not match.
    if (source->live && source->info.kind == InputSource::Kind::Controller &&
        source->info.origin == InputSource::Origin::Physical && source->joystick == joystick) {
      return source.get();
    }
  }
  return nullptr;
}

Layer* Router::find_layer(LayerId id) {
  for (Layer& layer : layers) {
    if (layer.id == id) return &layer;
  }
  return nullptr;
}

// Returns layers.size() when the id is absent, so the result has to be compared with the size
// before it is used as an index.
size_t Router::layer_index(LayerId id) const {
  for (size_t i = 0; i < layers.size(); ++i) {
    if (layers[i].id == id) return i;
  }
  return layers.size();
}

Route* Router::find_route(SourceId source, RouteKind kind, uint64_t code) {
  for (Route& route : routes) {
    if (route.source == source && route.kind == kind && route.code == code) return &route;
  }
  return nullptr;
}

// Each Source has its own allocation, so the returned reference stays valid when the vector grows.
Source& Router::add_source(InputSource::Kind kind, InputSource::Origin origin, std::string name) {
  auto source = std::make_unique<Source>();
  source->info = InputSource{nextSource++, kind, origin};
  source->name = std::move(name);
  sources.push_back(std::move(source));
  return *sources.back();
}

EventResult Router::call(const Layer& layer, const InputEvent& event) {
  // Copied first: nothing may change the stack during the callback, but the record is not
  // needed once the call has begun.
  const LayerCallback callback = layer.onEvent;
  void* const userdata = layer.userdata;
  // depth counts the callbacks in progress, nested ones included. reconcile uses it to avoid
  // draining in the middle of one.
  ++depth;
  const EventResult result = callback(event, userdata);
  --depth;
  return result;
}

// A change that runs at once is followed by a drain, which picks up whatever was queued in the
// meantime.
void Router::mutate(std::function<void()> change) {
  if (deferring()) {
    pending.push_back(std::move(change));
    return;
  }
  change();
  drain();
}

}  // namespace router_internal

using router_internal::Layer;
using router_internal::router;
using router_internal::Source;

LayerId register_layer(const LayerDescriptor& descriptor) {
  if (descriptor.onEvent == nullptr) return 0;
  auto& r = router();
  Layer layer;
  // The id is handed out before the insertion, so the caller gets a usable id even if the
  // insertion is queued.
  layer.id = r.nextLayer++;
  layer.label = descriptor.label != nullptr ? descriptor.label : "";
  layer.priority = descriptor.priority;
  layer.onEvent = descriptor.onEvent;
  layer.capturesSource = descriptor.capturesSource;
  layer.pointerMode = descriptor.pointerMode;
  layer.userdata = descriptor.userdata;
  layer.enabled = descriptor.enabled;
  const LayerId id = layer.id;
  r.mutate([layer = std::move(layer)]() mutable {
    auto& layers = router().layers;
    // Looks for the first layer of strictly lower priority, so a new layer goes behind existing
    // ones of equal priority. With priorities 10, 5, 5, 1, another 5 lands at index 3, just before
    // the 1.
    const auto at =
        std::find_if(layers.begin(), layers.end(), [&](const Layer& other) { return other.priority < layer.priority; });
    layers.insert(at, std::move(layer));
  });
  return id;
}

void unregister_layer(LayerId id) {
  auto& r = router();
  // Marked at once because the removal itself may wait in pending.
  if (Layer* layer = r.find_layer(id)) layer->retired = true;
  r.mutate([id] { router().forget(id); });
}

void set_layer_enabled(LayerId id, bool enabled) {
  router().mutate([id, enabled] { router().set_enabled(id, enabled); });
}

void reconcile() {
  auto& r = router();
  if (r.depth == 0) r.drain();
}

bool captured_above(SourceId id, int32_t priority) {
  auto& r = router();
  const Source* source = r.find_source(id);
  if (source == nullptr || !source->live) return false;
  for (const Layer& layer : r.layers) {
    // Relies on the descending order: the first layer at or below the given priority ends the
    // search. For priority 5 and layers 10, 5, 1, just the 10 is asked.
    if (layer.priority <= priority) break;
    if (layer.active() && layer.captures(source->info)) return true;
  }
  return false;
}

PointerMode pointer_mode() {
  auto& r = router();
  const Source* mouse = r.find_source(r.mouse);
  // Goes from the top layer down. A layer that answers None passes the choice on to the next one,
  // and if none of them decides, the pointer is visible.
  for (const Layer& layer : r.layers) {
    if (!layer.active()) continue;
    if (mouse != nullptr && mouse->blocked(layer.id)) return PointerMode::Visible;
    const PointerMode mode = layer.pointer_preference();
    if (mode != PointerMode::None) return mode;
  }
  return PointerMode::Visible;
}

// The dereference relies on the constructor having created these three and on removal being
// limited to synthetic sources and gamepads.
InputSource keyboard_source() { return router().find_source(router().keyboard)->info; }
InputSource mouse_source() { return router().find_source(router().mouse)->info; }
InputSource touch_source() { return router().find_source(router().touch)->info; }

std::vector<InputSource> sources() {
  std::vector<InputSource> out;
  for (const auto& source : router().sources) {
    if (source->live) out.push_back(source->info);
  }
  return out;
}

std::optional<InputSource> find_source(SourceId id) {
  const Source* source = router().find_source(id);
  if (source == nullptr || !source->live) return std::nullopt;
  return source->info;
}

std::string source_name(SourceId id) {
  const Source* source = router().find_source(id);
  return source != nullptr ? source->name : std::string();
}

SourceId source_for_gamepad(SDL_JoystickID joystick) {
  const Source* source = router().find_gamepad(joystick);
  return source != nullptr ? source->info.id : kInvalidSourceId;
}

SDL_JoystickID gamepad_for_source(SourceId id) {
  const Source* source = router().find_source(id);
  return source != nullptr && source->live ? source->joystick : 0;
}

bool raw_button_pressed(SourceId id, SDL_GamepadButton button) {
  const Source* source = router().find_source(id);
  // Rejects values outside 0 to 25, including SDL's invalid button, -1, before they reach the
  // state lookup.
  if (source == nullptr || button < 0 || button >= 26) return false;
  return source->raw.button(button);
}

float raw_axis(SourceId id, SDL_GamepadAxis axis) {
  const Source* source = router().find_source(id);
  if (source == nullptr || axis < 0 || axis >= 6) return 0.0f;
  return source->raw.axis(axis);
}

InputSource create_source(InputSource::Kind kind, const std::string& name) {
  auto& r = router();
  Source& source = r.add_source(kind, InputSource::Origin::Synthetic, name);
  // Copied before connect, so the result does not depend on the record afterwards.
  const InputSource info = source.info;
  r.connect(source);
  return info;
}

void destroy_source(SourceId id) {
  auto& r = router();
  const Source* source = r.find_source(id);
  // Physical devices cannot be removed this way; such a request is ignored without a message.
  if (source == nullptr || source->info.origin != InputSource::Origin::Synthetic) return;
  r.mutate([id] { router().remove_source(id); });
}

void inject(InputEvent event) {
  auto& r = router();
  const Source* source = r.find_source(event.source.id);
  // Events are accepted for synthetic sources only, so a caller cannot inject under the id of a
  // physical device.
  if (source == nullptr || source->info.origin != InputSource::Origin::Synthetic) return;
  r.dispatch(std::move(event), nullptr, true);
}

namespace detail {

InputSource add_gamepad(SDL_JoystickID joystick, const std::string& name, const SourceState& initial) {
  auto& r = router();
  // Adding a known joystick again returns the existing source and ignores the new name and state.
  if (const Source* known = r.find_gamepad(joystick)) return known->info;
  Source& source = r.add_source(InputSource::Kind::Controller, InputSource::Origin::Physical, name);
  // The joystick id and initial state are set before connect, so that the source is complete when
  // it is announced.
  source.joystick = joystick;
  source.raw = initial;
  const InputSource info = source.info;
  r.connect(source);
  return info;
}

void remove_gamepad(SDL_JoystickID joystick) {
  auto& r = router();
  if (const Source* source = r.find_gamepad(joystick)) {
    const SourceId id = source->info.id;
    r.mutate([id] { router().remove_source(id); });
  }
}

void remap_gamepad(SDL_JoystickID joystick) {
  auto& r = router();
  if (Source* source = r.find_gamepad(joystick)) {
    r.broadcast(*source, SourceChanged::Change::Remapped);
    r.drain();
  }
}

void dispatch(InputEvent event, const SDL_Event* raw) { router().dispatch(std::move(event), raw, false); }

const SDL_Event* current_sdl_event() { return router().currentRaw; }

void focus_lost() {
  router().mutate([] {
    auto& r = router();
    // Covers just the three fixed devices; gamepads are not cancelled when focus is lost.
    for (const SourceId id : {r.keyboard, r.mouse, r.touch}) {
      if (Source* source = r.find_source(id)) r.cancel_source(*source);
    }
  });
}

void reset() {
  auto& r = router();
  // The counters carry over into the new Router, so an id kept from before the reset cannot match
  // a newer layer or source.
  r = router_internal::Router(r.nextLayer, r.nextSource);
}

}  // namespace detail

}  // namespace doredo::input
